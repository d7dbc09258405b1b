#pragma once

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
    class LookAndFeel : public juce::LookAndFeel_V4
    {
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
