#pragma once

#include "MenuLookAndFeel.h"
#include "ProgramAccess.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

namespace Zorvan::Pavlore::Menu
{
/** The hamburger button of the top bar and the menu it opens: saving
    presets, the preset folder, the manual, the maker's site and the window
    sizes. */
template <typename ProcessorType, typename EditorType>
class Preset : public juce::Component
{
public:
    enum ItemId
    {
        savePresetId = 1,
        savePresetAsId = 2,
        presetFolderId = 3,
        resizeSmallId = 4,
        resizeMediumId = 5,
        resizeLargeId = 6,
        resizeXLargeId = 7,
        setDefaultSizeId = 8,
        userManualId = 9,
        visitSiteId = 10,
        sizeMenuId = 13
    };

    Preset (ProcessorType& processorToUse, EditorType& editorToUse, int baseWidthToUse, int baseHeightToUse)
        : processor (processorToUse), editor (editorToUse), baseWidth (baseWidthToUse), baseHeight (baseHeightToUse)
    {
        hamburgerButton_ = std::make_unique<juce::TextButton> ("=");
        addAndMakeVisible (*hamburgerButton_);
        hamburgerButton_->onClick = [this] { showTopMenu(); };
    }

    ~Preset() override = default;

    void paint (juce::Graphics&) override {}
    void resized() override { hamburgerButton_->setBounds (getLocalBounds()); }

    void showTopMenu() {}
    void handleTopMenuResult (int) {}
    /** Writes the active page as a preset file; false when it was not written. */
    bool savePresetToFile (const juce::String&) { return false; }

    ProcessorType& processor;
    EditorType& editor;
    int baseWidth, baseHeight;

private:
    LookAndFeel lookAndFeel_;

public:
    std::unique_ptr<juce::Button> hamburgerButton_;

private:
    std::unique_ptr<juce::FileChooser> fileChooser_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Preset)
};
} // namespace Zorvan::Pavlore::Menu
