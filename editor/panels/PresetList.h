#pragma once

#include "PresetFolder.h"
#include "ProgramAccess.h"
#include "plugin/BoundedXmlParser.h"
#include "ui_kit/MessageBoxes.h"
#include "ui_kit/Button/Next.h"
#include "ui_kit/Button/Prev.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace Zorvan::List
{
/** The preset combo box of the top bar with its previous and next buttons.
    Item index i (identifier i + 1) stands for presetFiles_[i]; the list is
    rebuilt from the user preset folder whenever the box is pressed, so it
    always shows what is on disk when it opens. Choosing an item loads that
    file into the active page of the current program. */
template <typename ProcessorType, typename EditorType>
class Preset : public juce::Component
{
    using Access = Pavlore::Panel::ProgramAccess<ProcessorType>;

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

        void showPopup() override
        {
            popupLook = &getLookAndFeel();
            juce::ComboBox::showPopup();
        }

        /** Whether a window is this box's open list. The list draws with the
            look the box had when it opened (the editor's own), which tells it
            apart from another editor's list even while this editor is being
            taken down and has already let go of its look. */
        bool isOwnPopupWindow (const juce::Component& window) const
        {
            return isPopupActive() && window.getName() == "menu" && &window.getLookAndFeel() == popupLook;
        }

    private:
        Preset& owner;
        const juce::LookAndFeel* popupLook = nullptr;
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
            auto* button = navButtons_.add (step < 0 ? static_cast<juce::Button*> (new Zorvan::Button::Prev())
                                                     : static_cast<juce::Button*> (new Zorvan::Button::Next()));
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
        navButtons_[0]->setBounds (w - 30, 3, juce::jmax (juce::jmin (12, w - 6 - (w - 30)), 0), h);
        navButtons_[1]->setBounds (w - 18, 3, juce::jmax (juce::jmin (12, w - 6 - (w - 18)), 0), h);
    }

    /** Rescans the preset folder, rebuilds the items, selects the active
        page's preset and updates the buttons and the modified mark. */
    void refreshPresetList()
    {
        presetFiles_.clear();
        comboBox_->clear (juce::dontSendNotification);

        int counter = 0;
        PresetFolder::scanPresetFolder (*comboBox_->getRootMenu(), PresetFolder::folder(), counter,
                                        PresetFolder::filePattern(), presetFiles_, true);

        comboBox_->setSelectedItemIndex (indexOfPreset (Access::activePresetPath (processor)),
                                         juce::dontSendNotification);
        updatePrevNextButtons (comboBox_->getSelectedItemIndex());
        updateModifiedMark();
    }

    /** Shows the name of the preset at path, without loading anything, and
        sets the arrows for it: every road that changes the shown preset (a
        page switch, a program change or state restore from the host, a load,
        a save) comes through here, and the arrows step from that preset. */
    void showPresetName (const juce::String& path)
    {
        const int index = indexOfPreset (path);
        const auto name = juce::isPositiveAndBelow (index, presetFiles_.size())
                              ? presetFiles_.getReference (index).getFileNameWithoutExtension()
                              : juce::String();
        comboBox_->setText (name, juce::dontSendNotification);
        updatePrevNextButtons (index);
    }

    /** Marks the active page's preset with "*" while the live values differ
        from its file, and takes the mark away when they match again. */
    void updateModifiedMark()
    {
        const int index = indexOfPreset (Access::activePresetPath (processor));
        if (! juce::isPositiveAndBelow (index, presetFiles_.size()))
            return;

        const auto file = presetFiles_[index];
        if (! file.existsAsFile())
            return;

        const auto document = BoundedXmlParser::parse (file);
        const auto name = file.getFileNameWithoutExtension();

        if (Access::isPresetModified (processor, document.get()))
        {
            comboBox_->changeItemText (index + 1, name + "*");
            comboBox_->setText (name + "*", juce::dontSendNotification);
        }
        else if (comboBox_->getText() != name)
        {
            comboBox_->changeItemText (index + 1, name);
            comboBox_->setText (name, juce::dontSendNotification);
        }
    }

    /** Loads presetFiles_[index] into the active page. A file that is
        missing, does not parse or is refused leaves the page's preset as it
        was, so a later "Save Preset" cannot overwrite a file that is not
        ours. */
    void loadPresetAt (int index)
    {
        Access::raiseControlRefresh (processor);
        Access::raiseModifiedCheck (processor);
        processor.updateHostDisplay();

        if (! applyPresetFileAt (index))
            showPresetName (Access::activePresetPath (processor));
    }

    /** The index in presetFiles_ of a preset path; failing that, the index of
        the default preset; failing that, -1. */
    int indexOfPreset (const juce::String& path) const
    {
        const int index = PresetFolder::indexOfFile (presetFiles_, Access::resolve (path));
        return index >= 0 ? index : PresetFolder::indexOfFile (presetFiles_, PresetFolder::defaultPresetFile());
    }

    /** Previous is off on the first item, next on the last; with no items
        and nothing selected, -1 counts as the last. */
    void updatePrevNextButtons (int index)
    {
        const int lastIndex = comboBox_->getNumItems() - 1;
        navButtons_[0]->setEnabled (index != 0);
        navButtons_[1]->setEnabled (index == 0 || index != lastIndex);
    }

    ProcessorType& processor;
    EditorType& editor;
    juce::OwnedArray<juce::Button> navButtons_;
    juce::Array<juce::File> presetFiles_;
    std::unique_ptr<ComboBox> comboBox_;

private:
    /** Applies presetFiles_[index] to the active page and makes it the
        page's preset; false, with nothing changed, when there is no such
        file or it is not a preset of ours. */
    bool applyPresetFileAt (int index)
    {
        if (! juce::isPositiveAndBelow (index, presetFiles_.size()))
            return false;

        const auto file = presetFiles_[index];
        if (! file.existsAsFile())
            return false;

        const auto document = BoundedXmlParser::parse (file);
        bool newerVersion = false;
        if (! Access::loadPreset (processor, document.get(), newerVersion))
            return false;

        Access::setActivePresetPath (processor, file.getFullPathName());

        if (newerVersion)
            boxes_.add (Zorvan::showNewerVersionWarning (file.getFileName(), nullptr, {}));
        return true;
    }

    // Steps from the active page's preset rather than from what the box
    // shows: after a save elsewhere the two can differ. A file that cannot
    // be loaded keeps the page's preset, so stepping to it would leave the
    // arrows facing it for ever: such files are passed over, and with none
    // loadable left in that direction nothing changes.
    void stepBy (int step)
    {
        const int from = indexOfPreset (Access::activePresetPath (processor));

        for (int index = from + step; juce::isPositiveAndBelow (index, presetFiles_.size()); index += step)
        {
            if (! applyPresetFileAt (index))
                continue;

            Access::raiseControlRefresh (processor);
            Access::raiseModifiedCheck (processor);
            processor.updateHostDisplay();
            comboBox_->setSelectedItemIndex (index, juce::dontSendNotification);
            updatePrevNextButtons (index);
            return;
        }
    }

    // The newer-version warnings this list showed, taken down with it.
    OwnedBoxes boxes_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Preset)
};
} // namespace Zorvan::List
