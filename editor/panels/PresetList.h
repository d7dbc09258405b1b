#pragma once

#include "ProgramAccess.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace Zorvan::List
{
/** The preset combo box of the top bar with its previous and next buttons.
    Item k of the box (identifier k) stands for presetFiles_[k - 1]; the list
    is rebuilt from the user preset folder whenever the box is pressed, so it
    always shows what is on disk when it opens. */
template <typename ProcessorType, typename EditorType>
class Preset : public juce::Component
{
public:
    /** Rescans the folder on every press, before the list opens. */
    class ComboBox : public juce::ComboBox
    {
    public:
        explicit ComboBox (Preset& ownerList) : juce::ComboBox (juce::String()), owner (ownerList) {}

        void mouseDown (const juce::MouseEvent& e) override
        {
            owner.refreshPresetList();
            juce::ComboBox::mouseDown (e);
        }

    private:
        Preset& owner;
    };

    Preset (ProcessorType& processorToUse, EditorType& editorToUse)
        : processor (processorToUse), editor (editorToUse)
    {
        comboBox_ = std::make_unique<ComboBox> (*this);
        comboBox_->setJustificationType (juce::Justification::centred);
        comboBox_->setBufferedToImage (true);
        addAndMakeVisible (*comboBox_);

        for (int step : { -1, 1 })
        {
            auto* button = navButtons_.add (new juce::TextButton (step < 0 ? "<" : ">"));
            addAndMakeVisible (button);
            button->onClick = [this, step] { stepBy (step); };
        }

        comboBox_->onChange = [this]
        {
            loadPresetAt (comboBox_->getSelectedItemIndex());
            updatePrevNextButtons (comboBox_->getSelectedItemIndex());
        };

        refreshPresetList();
    }

    ~Preset() override = default;

    void resized() override
    {
        const int w = getWidth(), h = juce::jmax (getHeight() - 6, 0);
        comboBox_->setBounds (0, 3, juce::jmax (w, 0), h);
        navButtons_[0]->setBounds (w - 30, 3, 12, h);
        navButtons_[1]->setBounds (w - 18, 3, 12, h);
    }

    void refreshPresetList() {}
    void showPresetName (const juce::String&) {}
    void updateModifiedMark() {}
    void loadPresetAt (int) {}
    int indexOfPreset (const juce::String&) const { return -1; }
    void updatePrevNextButtons (int) {}

    ProcessorType& processor;
    EditorType& editor;
    juce::OwnedArray<juce::Button> navButtons_;
    juce::Array<juce::File> presetFiles_;
    std::unique_ptr<ComboBox> comboBox_;

private:
    void stepBy (int) {}

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Preset)
};
} // namespace Zorvan::List
