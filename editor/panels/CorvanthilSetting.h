/*
 * Builds the strip's eight labels and six knobs from two constructor tables whose rows point at
 * the unique_ptr members to fill, then adds the two toggles by hand. resized places every child at
 * fixed coordinates in the 530 x 71 design space. The three pan knobs borrow the panel's LR
 * look-and-feel, and the destructor hands it back. The static text helpers turn a knob value into
 * the popup readout shown while the knob is dragged or hovered.
 */
#pragma once

#include "ControlToggle.h"
#include "LookAndFeelLR.h"
#include "plugin/SharedConstants.h"
#include "ui_kit/Knob.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <cmath>
#include <functional>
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
    using Knob = Zorvan::Knob;
    using Toggle = Zorvan::Control::Toggle<ProcessorType>;

    /** "L = 50.00%, R = 50.00%" for a pan knob at x = 0.5. */
    static juce::String panReadoutText (float x)
    {
        // x is used as given, so the two shares always add up to 100. For example, x = 0.25 gives
        // "L = 75.00%, R = 25.00%".
        const float left = (1.0f - x) * 100.0f;
        const float right = x * 100.0f;
        return "L = " + juce::String (left, 2) + "%, R = " + juce::String (right, 2) + "%";
    }

    /** The reference pitch in Hz, 400 to 480, for a knob value. */
    static juce::String referenceFrequencyText (double x)
    {
        // nearbyint rounds halves to even under the default rounding mode.
        return juce::String ((int) std::nearbyint ((float) x * 80.0f + 400.0f));
    }

    CorvanthilSetting (ProcessorType& processorToUse, EditorType& editorToUse)
        : processor (processorToUse), editor (editorToUse)
    {
        setComponentID ("FXSETTINGS");

        // Each row pairs a member slot with its caption. H1 and H2 each appear twice because the
        // pan group and the delay group have separate labels.
        const std::pair<std::unique_ptr<juce::Label>*, const char*> labels[] {
            { &referenceFrequencyLabel_, "REF. FREQ." }, { &dryPanningLabel_, "DRY" },
            { &harmony1PanningLabel_, "H1" },            { &harmony2PanningLabel_, "H2" },
            { &harmony1DelayLabel_, "H1" },              { &harmony2DelayLabel_, "H2" },
            { &panningLabel_, "PANNING" },               { &delayLabel_, "DELAY" }
        };
        // Each label starts with an empty name and text. The caption is then set without
        // notification, since nothing listens to the label yet.
        for (const auto& [label, text] : labels)
        {
            *label = std::make_unique<juce::Label> (juce::String(), juce::String());
            (*label)->setFont (juce::Font (openSansRegular()).withHeight (14.0f));
            (*label)->setText (text, juce::dontSendNotification);
            (*label)->setJustificationType (juce::Justification::centred);
            // The double dereference goes from the slot pointer to the unique_ptr, then to the
            // label itself.
            addAndMakeVisible (**label);
        }

        // Both readouts are wrapped as std::function so that one table can hold either one. An
        // empty function means the knob keeps its default text.
        const std::function<juce::String (double)> panText = [] (double v) { return panReadoutText ((float) v); };
        const std::function<juce::String (double)> frequencyText = referenceFrequencyText;
        // The pans double-click back to the centre. The delays go back to 0 with the default text.
        // The reference frequency goes back to 0.5, which reads 0.5 * 80 + 400 = 440 Hz.
        const KnobSetUp knobs[] {
            { &dryPanningKnob_, &lookAndFeelLR_, 0.5, panText },
            { &harmony1PanningKnob_, &lookAndFeelLR_, 0.5, panText },
            { &harmony1DelayKnob_, nullptr, 0.0, nullptr },
            { &harmony2PanningKnob_, &lookAndFeelLR_, 0.5, panText },
            { &harmony2DelayKnob_, nullptr, 0.0, nullptr },
            { &referenceFrequencyKnob_, nullptr, 0.5, frequencyText }
        };
        for (const auto& setUp : knobs)
        {
            // Stores the new knob in its member and binds a local reference to it in the same
            // statement.
            auto& knob = *setUp.knob = makeKnob();
            // A null look-and-feel keeps the one the knob inherits from its parent.
            if (setUp.lookAndFeel != nullptr)
                knob->setLookAndFeel (setUp.lookAndFeel);
            knob->setDoubleClickReturnValue (true, setUp.doubleClickValue);
            // An empty std::function tests false, so the delay knobs keep the Knob's own value
            // text.
            if (setUp.valueText)
                knob->textFromValueFunction = setUp.valueText;
            // The popup shows on drag and on hover, with no parent component, and the hover
            // readout disappears after 2000 ms.
            knob->setPopupDisplayEnabled (true, true, nullptr, 2000);
            addAndMakeVisible (*knob);
        }

        // Only the caption is set here; the editor handles the clicks.
        lowpassDryInToggle_ = std::make_unique<Toggle> (processor);
        lowpassDryInToggle_->button_->setButtonText ("LPF DRY IN");
        addAndMakeVisible (*lowpassDryInToggle_);
        linkOnToggle_ = std::make_unique<Toggle> (processor);
        linkOnToggle_->button_->setButtonText ("LR PITCH TRACKER LINK");
        addAndMakeVisible (*linkOnToggle_);
    }

    ~CorvanthilSetting() override
    {
        // The pan knobs borrow lookAndFeelLR_, which outlives them only
        // because it is declared first; take it back explicitly all the same.
        for (auto* knob : { dryPanningKnob_.get(), harmony1PanningKnob_.get(), harmony2PanningKnob_.get() })
            knob->setLookAndFeel (nullptr);
    }

    // Half-transparent black, so whatever lies behind the strip still shows through.
    void paint (juce::Graphics& g) override { g.fillAll (blackColour.withAlpha (0.5f)); }

    // No coordinate depends on the panel's actual size. All of them assume the 530 x 71 design
    // space.
    void resized() override
    {
        // All knobs are 30 x 30 at y = 21. The pans sit side by side from x = 145 to 235, and the
        // delays from 265 to 325.
        const std::pair<juce::Component*, juce::Rectangle<int>> knobPlaces[] {
            { referenceFrequencyKnob_.get(), { 20, 21, 30, 30 } }, { dryPanningKnob_.get(), { 145, 21, 30, 30 } },
            { harmony1PanningKnob_.get(), { 175, 21, 30, 30 } },   { harmony2PanningKnob_.get(), { 205, 21, 30, 30 } },
            { harmony1DelayKnob_.get(), { 265, 21, 30, 30 } },     { harmony2DelayKnob_.get(), { 295, 21, 30, 30 } }
        };
        for (const auto& [component, bounds] : knobPlaces)
            component->setBounds (bounds);

        // Each knob's name sits above it; the captions sit under their group.
        const std::pair<juce::Label*, juce::Component*> namesAbove[] {
            { dryPanningLabel_.get(), dryPanningKnob_.get() },
            { harmony1PanningLabel_.get(), harmony1PanningKnob_.get() },
            { harmony2PanningLabel_.get(), harmony2PanningKnob_.get() },
            { harmony1DelayLabel_.get(), harmony1DelayKnob_.get() },
            { harmony2DelayLabel_.get(), harmony2DelayKnob_.get() }
        };
        // Each name is 20 high at y = 1, which ends exactly where its knob starts at y = 21.
        for (const auto& [label, knob] : namesAbove)
            label->setBounds (knob->getX(), 1, 30, 20);

        // A 60-wide caption starting 15 left of a 30-wide knob is centred on it: 5 + 30 = 20 + 15.
        // Every caption starts at y = 51, the knobs' bottom edge.
        referenceFrequencyLabel_->setBounds (referenceFrequencyKnob_->getX() - 15, 51, 60, 20);
        // At 90 wide, the caption spans all three pan knobs; the next caption spans the two delay
        // knobs at 60 wide.
        panningLabel_->setBounds (dryPanningKnob_->getX(), 51, 90, 20);
        delayLabel_->setBounds (harmony1DelayKnob_->getX(), 51, 60, 20);
        // Both toggles end at x = 525, leaving a 5-pixel margin on the right.
        lowpassDryInToggle_->setBounds (445, 1, 80, 30);
        linkOnToggle_->setBounds (385, 31, 140, 30);
    }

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
    // One row of the knob table. Its knob field points at the member to fill; a null lookAndFeel
    // and an empty valueText both keep the defaults.
    struct KnobSetUp
    {
        std::unique_ptr<Knob>* knob;
        juce::LookAndFeel* lookAndFeel;
        double doubleClickValue;
        std::function<juce::String (double)> valueText;
    };

    static std::unique_ptr<Knob> makeKnob() { return std::make_unique<Knob>(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvanthilSetting)
};
} // namespace Zorvan::Pavlore::Panel::Settings
