#pragma once

#include "ProgramAccess.h"
#include "plugin/SharedConstants.h"
#include "ui_kit/Button/Copy.h"
#include "ui_kit/LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <memory>

namespace Zorvan
{
/** The A / B page selector of the top bar: two page buttons and, between
    them, the copy button whose arrow points from the active page to the
    other one. The owner attaches the page buttons' clicks (the page switch
    needs the preset list, which lives beside this component). */
template <typename ProcessorType>
class Page : public juce::Component,
             private juce::Value::Listener
{
public:
    /** Page buttons draw only their letter: white when on, dim when off,
        grey under the pointer. */
    class LookAndFeel : public Zorvan::LookAndFeel
    {
    public:
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}

        void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isOver, bool) override
        {
            g.setFont (getTextButtonFont (button, button.getHeight()));
            g.setColour (isOver ? greyColour
                                : (button.getToggleState() ? juce::Colours::white : greyColour.darker (0.5f)));
            g.drawText (button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(),
                        juce::Justification::centred, true);
        }
    };

    explicit Page (ProcessorType& processorToUse)
        : processor (processorToUse)
    {
        copyButton_ = std::make_unique<Zorvan::Button::Copy>();
        copyButton_->setBufferedToImage (true);
        addAndMakeVisible (*copyButton_);

        for (int i = 0; i < 2; ++i)
        {
            auto& button = pageButtons_[(size_t) i];
            button = std::make_unique<juce::TextButton> (pageNames_[i]);
            button->setButtonText (pageNames_[i]);
            button->setRadioGroupId (99999, juce::sendNotification);
            button->setClickingTogglesState (true);
            button->setLookAndFeel (&lookAndFeel_);
            addAndMakeVisible (*button);
        }

        copyButton_->onClick = [this] { copyFromActivePage(); };
        lightActivePage();

        // Whoever points the arrow at the active page (the editor's refresh
        // after a host program change or a state restore) relights the page
        // buttons with it, so a lit button never names a page that is not
        // active.
        copyButton_->getToggleStateValue().addListener (this);
    }

    ~Page() override
    {
        copyButton_->getToggleStateValue().removeListener (this);
        for (auto& button : pageButtons_)
            button->setLookAndFeel (nullptr);
    }

    void resized() override
    {
        auto area = getLocalBounds();
        pageButtons_[0]->setBounds (area.removeFromLeft (30));
        copyButton_->setBounds (area.removeFromLeft (12));
        pageButtons_[1]->setBounds (area.removeFromLeft (30));
    }

    /** Lights the button of the current program's active page and points the
        copy arrow away from it, without calling any click callback. */
    void lightActivePage()
    {
        const int page = Pavlore::Panel::ProgramAccess<ProcessorType>::activePage (processor);
        pageButtons_[(size_t) page]->setToggleState (true, juce::dontSendNotification);
        pageButtons_[(size_t) (1 - page)]->setToggleState (false, juce::dontSendNotification);
        copyButton_->setToggleState (page == 1, juce::dontSendNotification);
    }

    /** Copies the stored values of page `from` onto page `to` of the current
        program; the target keeps its preset path. */
    static void copyPage (ProcessorType& p, int from, int to)
    {
        Pavlore::Panel::ProgramAccess<ProcessorType>::copyPage (p, from, to);
    }

    ProcessorType& processor;
    std::array<std::unique_ptr<juce::TextButton>, 2> pageButtons_;
    std::unique_ptr<Zorvan::Button::Copy> copyButton_;
    const juce::StringArray pageNames_ { "A", "B" };

private:
    void valueChanged (juce::Value&) override { lightActivePage(); }

    void copyFromActivePage()
    {
        // The page the processor calls active is the truth: a host program
        // change or a state restore can leave a lit button that is stale.
        const int from = Pavlore::Panel::ProgramAccess<ProcessorType>::activePage (processor);
        copyPage (processor, from, 1 - from);
    }

    LookAndFeel lookAndFeel_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Page)
};
} // namespace Zorvan
