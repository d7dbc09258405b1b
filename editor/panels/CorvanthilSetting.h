#pragma once

#include "ControlToggle.h"
#include "LookAndFeelLR.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace Zorvan::Pavlore::Panel::Settings
{
/** The strip under the top bar with the secondary controls: reference
    pitch, the three pans, the two voice delays and two switches. The panel
    builds, places and draws them; the editor binds them to parameters. It
    lays itself out in a design space of 530 x 71. */
template <typename ProcessorType, typename EditorType>
class CorvanthilSetting : public juce::Component
{
public:
    using Knob = juce::Slider;
    using Toggle = Zorvan::Control::Toggle<ProcessorType>;

    CorvanthilSetting (ProcessorType& processorToUse, EditorType& editorToUse)
        : processor (processorToUse), editor (editorToUse)
    {
        setComponentID ("FXSETTINGS");

        for (auto* label : { &referenceFrequencyLabel_, &dryPanningLabel_, &harmony1PanningLabel_,
                             &harmony2PanningLabel_, &harmony1DelayLabel_, &harmony2DelayLabel_,
                             &panningLabel_, &delayLabel_ })
        {
            *label = std::make_unique<juce::Label>();
            addAndMakeVisible (**label);
        }

        for (auto* knob : { &dryPanningKnob_, &harmony1PanningKnob_, &harmony1DelayKnob_,
                            &harmony2PanningKnob_, &harmony2DelayKnob_, &referenceFrequencyKnob_ })
        {
            *knob = std::make_unique<Knob>();
            addAndMakeVisible (**knob);
        }

        lowpassDryInToggle_ = std::make_unique<Toggle> (processor);
        lowpassDryInToggle_->button_->setButtonText ("LPF DRY IN");
        addAndMakeVisible (*lowpassDryInToggle_);
        linkOnToggle_ = std::make_unique<Toggle> (processor);
        linkOnToggle_->button_->setButtonText ("LR PITCH TRACKER LINK");
        addAndMakeVisible (*linkOnToggle_);
    }

    ~CorvanthilSetting() override = default;

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black.withAlpha (0.5f)); }
    void resized() override {}

private:
    LookAndFeelLR lookAndFeelLR_;

public:
    ProcessorType& processor;
    EditorType& editor;

    std::unique_ptr<juce::Label> referenceFrequencyLabel_, panningLabel_, dryPanningLabel_,
        harmony1PanningLabel_, harmony2PanningLabel_, delayLabel_, harmony1DelayLabel_, harmony2DelayLabel_;

    std::unique_ptr<Knob> dryPanningKnob_, harmony1PanningKnob_, harmony1DelayKnob_, harmony2PanningKnob_,
        harmony2DelayKnob_, referenceFrequencyKnob_;

    std::unique_ptr<Toggle> linkOnToggle_, lowpassDryInToggle_;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvanthilSetting)
};
} // namespace Zorvan::Pavlore::Panel::Settings
