#pragma once

#include "SwitchLabelLayout.h"
#include "plugin/SharedConstants.h"
#include "ui_kit/LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace Zorvan::Control
{
/** A labelled on/off switch: its text over a thin bar that lights orange
    while the switch is on. The owner sets the text and handles the click of
    button_, whose toggle state is the switch's state. */
template <typename ProcessorType>
class Toggle : public juce::Component
{
public:
    class LookAndFeel : public Zorvan::LookAndFeel
    {
    public:
        juce::Font getTextButtonFont (juce::TextButton&, int) override
        {
            return juce::Font (openSansSemiBold()).withHeight (15.0f).withExtraKerningFactor (0.01f);
        }

        void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isOver, bool isDown) override
        {
            const auto bounds = button.getBoundsInParent();
            const auto layout = Pavlore::Panel::SwitchLabelLayout::forArea (bounds, 0);

            g.setColour (button.getToggleState() ? orangeColour : greyColour.darker (1.0f));
            g.fillRoundedRectangle (layout.bar, 0.1f);

            g.setFont (getTextButtonFont (button, bounds.getHeight()));
            g.setColour (isOver ? (isDown ? greyColour.darker (0.5f) : juce::Colours::white) : greyColour);
            g.drawText (button.getButtonText(), layout.text, juce::Justification::centred, true);
        }
    };

    explicit Toggle (ProcessorType& processorToUse) : processor (processorToUse)
    {
        button_ = std::make_unique<juce::TextButton>();
        button_->setLookAndFeel (&lookAndFeel_);
        button_->setClickingTogglesState (true);
        addAndMakeVisible (*button_);
    }

    ~Toggle() override { button_->setLookAndFeel (nullptr); }

    void resized() override { button_->setBounds (getLocalBounds()); }

    ProcessorType& processor;
    std::unique_ptr<juce::TextButton> button_;

private:
    LookAndFeel lookAndFeel_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Toggle)
};
} // namespace Zorvan::Control
