#pragma once

#include "MenuLookAndFeel.h"
#include "PresetFolder.h"
#include "ProgramAccess.h"
#include "plugin/ProductInfo.h"
#include "plugin/SharedConstants.h"
#include "ui_kit/Button/Hamburger.h"
#include "ui_kit/MessageBoxes.h"
#include "ui_kit/WindowPlacementKeeper.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <cmath>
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
    using Access = Panel::ProgramAccess<ProcessorType>;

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
        buildMenuItemTexts();
        hamburgerButton_ = std::make_unique<Zorvan::Button::Hamburger>();
        addAndMakeVisible (*hamburgerButton_);
        hamburgerButton_->onClick = [this] { showTopMenu(); };
    }

    ~Preset() override = default;

    void paint (juce::Graphics&) override {}
    void resized() override { hamburgerButton_->setBounds (getLocalBounds()); }

    /** The preset list that a save rescans and selects from; the top bar
        hands it over once both exist. */
    template <typename ListType>
    void setPresetList (ListType* list)
    {
        refreshList = [list] { list->refreshPresetList(); };
        showName = [list] (const juce::String& path) { list->showPresetName (path); };
    }

    /** The top menu with its size sub-menu, as showTopMenu shows it. */
    juce::PopupMenu buildTopMenu()
    {
        juce::PopupMenu menu, sizeMenu;
        for (int id : std::initializer_list<int> { savePresetId, savePresetAsId, 0, presetFolderId, 0, userManualId, 0, visitSiteId, 0 })
            addItemOrSeparator (menu, id);
        for (int id : std::initializer_list<int> { resizeSmallId, resizeMediumId, resizeLargeId, resizeXLargeId, 0, setDefaultSizeId })
            addItemOrSeparator (sizeMenu, id);

        menu.addSubMenu (itemTexts_[sizeMenuId], sizeMenu, true);
        menu.addSeparator();
        menu.setLookAndFeel (&lookAndFeel_);
        return menu;
    }

    /** Shows the top menu at the menu button; the choice arrives later. */
    void showTopMenu()
    {
        juce::Component::SafePointer<Preset> safeThis (this);
        buildTopMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (hamburgerButton_.get()),
                                      [safeThis] (int result)
                                      {
                                          if (safeThis != nullptr)
                                              safeThis->handleTopMenuResult (result);
                                      });
    }

    /** Carries out a menu choice; 0 (dismissed) and unknown identifiers do
        nothing. */
    void handleTopMenuResult (int id)
    {
        switch (id)
        {
            case savePresetId: askAndSavePreset(); break;
            case savePresetAsId: chooseFileAndSavePreset(); break;
            case presetFolderId: ProductInfo::presetsFolder().getChildFile (ProductInfo::productId).startAsProcess(); break;
            case userManualId: openUserManual(); break;
            case visitSiteId: juce::URL (ProductInfo::makerSiteUrl).launchInDefaultBrowser(); break;
            case resizeSmallId: resizeEditor (0.7071); break;
            case resizeMediumId: editor.setSize (baseWidth, baseHeight); break;
            case resizeLargeId: resizeEditor (1.4142); break;
            case resizeXLargeId: editor.setSize (2 * baseWidth, 2 * baseHeight); break;
            case setDefaultSizeId: storeCurrentSizeAsDefault(); break;
            default: break;
        }
    }

    /** Writes the active page as a preset file at path (relative paths lie
        in the user preset folder) and makes it the page's preset. A write
        that fails is reported and leaves the page's preset as it was.
        Returns whether the file was written. */
    bool savePresetToFile (const juce::String& path)
    {
        const auto failure = writePresetFile (processor, path);
        if (failure.isNotEmpty())
        {
            showFailure (failure);
            return false;
        }

        if (refreshList)
        {
            refreshList();
            showName (path);
        }
        return true;
    }

    /** The part of a save that needs only the processor: writes its active
        page to path and makes that the page's preset. Returns what to tell
        the user when the write failed, empty when it was written. An editor
        opened later shows the result from the processor. */
    static juce::String writePresetFile (ProcessorType& p, const juce::String& path)
    {
        const auto document = Access::createPresetXml (p);
        const auto target = Access::resolve (path);

        target.getParentDirectory().createDirectory();
        if (document == nullptr || ! document->writeTo (target))
            return "The preset could not be saved to\n" + target.getFullPathName();

        Access::setActivePresetPath (p, path);
        Access::raiseModifiedCheck (p);
        return {};
    }

    /** Shows, in a box of this menu, a failure that was kept for the next
        editor because none was open to show it. */
    void showKeptFailure()
    {
        const auto failure = Access::takeKeptFailure (processor);
        if (failure.isNotEmpty())
            showFailure (failure);
    }

    /** What "Save Preset As..." does with the file chosen in its dialog: an
        empty choice (the dialog was cancelled) does nothing, and a name typed
        without an extension gets the preset extension, so the preset shows
        up in the list. The dialog asked about the name as typed; when the
        extension leads to a preset that already exists, that preset is only
        overwritten after the same question "Save Preset" asks. */
    void saveToChosenFile (const juce::File& chosen)
    {
        if (chosen.getFileName().isEmpty())
            return;

        const auto target = chosen.getFileExtension().isEmpty()
                                ? chosen.withFileExtension (Access::presetExtension (processor))
                                : chosen;

        if (target == chosen || ! target.exists())
        {
            savePresetToFile (target.getFullPathName());
            return;
        }

        askThenSave (target.getFileNameWithoutExtension(), target.getFullPathName());
    }

    /** Whether a window is this component's open top menu: menu windows draw
        with the look of the menu that opened them, and this look is ours. */
    bool isOwnMenuWindow (const juce::Component& window) const
    {
        return window.getName() == "menu" && &window.getLookAndFeel() == &lookAndFeel_;
    }

    /** How "Save Preset As..." opens its dialog. */
    static constexpr int saveDialogFlags = juce::FileBrowserComponent::saveMode
                                           | juce::FileBrowserComponent::canSelectFiles
                                           | juce::FileBrowserComponent::warnAboutOverwriting;

    /** The dialog of the last "Save Preset As...", or nullptr. */
    juce::FileChooser* getFileChooser() const noexcept { return fileChooser_.get(); }

    ProcessorType& processor;
    EditorType& editor;
    int baseWidth, baseHeight;

private:
    LookAndFeel lookAndFeel_;

public:
    std::unique_ptr<Zorvan::Button::Hamburger> hamburgerButton_;

private:
    std::unique_ptr<juce::FileChooser> fileChooser_;
    IndexTextMap itemTexts_;
    std::function<void()> refreshList;
    std::function<void (const juce::String&)> showName;
    // Last, so the boxes go first when the menu is taken down.
    OwnedBoxes boxes_;

    void buildMenuItemTexts()
    {
        itemTexts_ = IndexTextMap { { savePresetId, "Save Preset" },
                                    { savePresetAsId, "Save Preset As..." },
                                    { presetFolderId, "Go to Preset Folder..." },
                                    { resizeSmallId, "Resize to Small" },
                                    { resizeMediumId, "Resize to Medium" },
                                    { resizeLargeId, "Resize to Large" },
                                    { resizeXLargeId, "Resize to X-Large" },
                                    { setDefaultSizeId, "Set current as default" },
                                    { userManualId, "User Manual" },
                                    { visitSiteId, "Visit Zorvan" },
                                    { sizeMenuId, "User Interface Size" } };
    }

    void addItemOrSeparator (juce::PopupMenu& menu, int id) const
    {
        if (id == 0)
            menu.addSeparator();
        else
            menu.addItem (id, itemTexts_[id], true, false);
    }

    // The page's path may come from a project someone else wrote: only a
    // preset of the user's own folder is saved over after the question; any
    // other path gets the dialog instead, so no other file is ever replaced.
    void askAndSavePreset()
    {
        const auto path = Access::activePresetPath (processor);
        const auto target = Access::resolve (path);

        if (Zorvan::List::PresetFolder::isUserPresetFile (target))
            askThenSave (target.getFileNameWithoutExtension(), path);
        else
            chooseFileAndSavePreset();
    }

    void showFailure (const juce::String& failure)
    {
        boxes_.add (Zorvan::showOkNotice (NoticeText::productDisplayName, failure, this, {},
                                          (int) juce::MessageBoxIconType::WarningIcon));
    }

    /** Asks before a preset is overwritten and saves to path on "YES".

        The answer arrives from the message loop after the box has closed:
        by then the host may have closed the editor, and this menu with it,
        or deleted the processor too. A "YES" the user gave is still written
        while the processor lives (it holds all a preset is); once the
        processor is gone there is nothing left to save, and the answer does
        nothing. A question still open when the menu goes is taken down with
        it, unanswered, which reads as "NO".

        A write that fails with no menu left gets no box: nothing would own
        it, and the host may unload the plug-in while it is still up. It goes
        to the log (the host's standard error), and the processor keeps it
        for the next editor, which shows it in a box of its own. */
    void askThenSave (const juce::String& presetName, const juce::String& path)
    {
        juce::Component::SafePointer<Preset> safeThis (this);
        juce::WeakReference<ProcessorType> weakProcessor (&processor);
        boxes_.add (Zorvan::askOverwritePreset (presetName, this,
                                                [safeThis, weakProcessor, path] (int answer)
                                                {
                                                    if (answer != 0)
                                                        return;

                                                    if (safeThis != nullptr)
                                                        safeThis->savePresetToFile (path);
                                                    else if (auto* p = weakProcessor.get())
                                                        keepFailureForNextEditor (*p, writePresetFile (*p, path));
                                                }));
    }

    static void keepFailureForNextEditor (ProcessorType& p, const juce::String& failure)
    {
        if (failure.isEmpty())
            return;
        juce::Logger::writeToLog (juce::String (NoticeText::productDisplayName) + ": " + failure.replace ("\n", " "));
        Access::keepFailure (p, failure);
    }

    void chooseFileAndSavePreset()
    {
        const auto folder = ProductInfo::presetsFolder().getChildFile (ProductInfo::productId);
        if (! folder.isDirectory())
            folder.createDirectory();

        fileChooser_ = std::make_unique<juce::FileChooser> ("Save", folder, "*." + Access::presetExtension (processor),
                                                            true, false, nullptr);
        // Without canSelectFiles the framework's own browser, which Linux
        // uses when it has no native dialog, lists folders only: the presets
        // already there could be neither seen nor picked. Picking one asks
        // before it is overwritten, as a native save dialog does.
        juce::Component::SafePointer<Preset> safeThis (this);
        fileChooser_->launchAsync (saveDialogFlags,
                                   [safeThis] (const juce::FileChooser& chooser)
                                   {
                                       if (safeThis != nullptr)
                                           safeThis->saveToChosenFile (chooser.getResult());
                                   });
        // The framework's own browser, used where the system has no dialog,
        // is a window of this process, front-most and modal once launched.
        if (auto* browser = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent()))
            WindowPlacementKeeper::attachTo (*browser);
    }

    void openUserManual()
    {
        const auto manual = ProductInfo::userManualsFolder().getChildFile (ProductInfo::productId + " Manual.pdf");
        if (manual.existsAsFile())
            manual.startAsProcess();
        else
            boxes_.add (Zorvan::showUserManualNotFound (nullptr));
    }

    void resizeEditor (double factor)
    {
        // nearbyint rounds halves to even under the default rounding mode.
        editor.setSize ((int) std::nearbyint (baseWidth * factor), (int) std::nearbyint (baseHeight * factor));
    }

    void storeCurrentSizeAsDefault()
    {
        // The editor's own size: the top-level window of a Linux host or of
        // the Standalone adds a title bar, which would make the stored size
        // taller than any editor.
        editor.defaultWidth = editor.getWidth();
        editor.defaultHeight = editor.getHeight();
        editor.savePluginProperties();
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Preset)
};
} // namespace Zorvan::Pavlore::Menu
