/*
 * Builds the editor's top strip and wires its parts together. The preset menu is handed the preset
 * list, and the page buttons' clicks go through selectPage. selectPage switches the processor's
 * page, then refreshes the list's shown name and the lit button. The layout is fixed in design
 * units, and the list fills the gap between the menu and the page selector.
 */
#pragma once

#include "AboutBox.h"
#include "Page.h"
#include "PresetList.h"
#include "PresetMenu.h"
#include "ProgramAccess.h"
#include "TopOptions.h"
#include "plugin/SharedConstants.h"
#include "ui_kit/Button/Gear.h"
#include "ui_kit/Button/Logo.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace Zorvan::Pavlore::Panel
{
/** The strip across the top of the editor: logo (About box), menu, preset
    list, A / B pages and the settings gear. It lays itself out in a design
    space of 530 x 30; the editor scales it with a transform. */
template <typename ProcessorType, typename EditorType>
class Top : public juce::Component
{
public:
    Top (ProcessorType& processorToUse, EditorType& editorToUse, const TopOptions& optionsToUse)
        : processor (processorToUse), editor (editorToUse), options (optionsToUse)
    {
        setComponentID ("TOP");

        logoButton_ = std::make_unique<Zorvan::Button::Logo>();
        // The About box is raised over the editor, and the options decide whether the extra credit
        // is shown.
        logoButton_->onClick = [this] { About::showAboutBox (&editor, options.showExtraCredit); };
        addAndMakeVisible (*logoButton_);

        presetMenu_ = std::make_unique<Menu::Preset<ProcessorType, EditorType>> (processor, editor,
                                                                                   options.baseWidth,
                                                                                   options.baseHeight);
        addAndMakeVisible (*presetMenu_);

        presetList_ = std::make_unique<List::Preset<ProcessorType, EditorType>> (processor, editor);
        addAndMakeVisible (*presetList_);
        // The list is built after the menu, so the menu can only be told about it here.
        presetMenu_->setPresetList (presetList_.get());

        pageSelector_ = std::make_unique<Zorvan::Page<ProcessorType>> (processor);
        addAndMakeVisible (*pageSelector_);
        // Page leaves its page buttons' onClick to its owner, so here they are routed through
        // selectPage.
        pageSelector_->pageButtons_[0]->onClick = [this] { selectPage (0); };
        pageSelector_->pageButtons_[1]->onClick = [this] { selectPage (1); };

        gearButton_ = std::make_unique<Zorvan::Button::Gear>();
        addChildComponent (*gearButton_);
        // The gear is added hidden and is shown only when the options ask for it.
        gearButton_->setVisible (options.showGear);
    }

    ~Top() override = default;

    void paint (juce::Graphics& g) override { g.fillAll (blackColour); }

    void resized() override
    {
        auto area = getLocalBounds();
        const auto whole = area;
        logoButton_->setBounds (area.removeFromLeft (30));
        area.removeFromLeft (5 + 60 + 5);
        // At width 530 the menu's slot runs from x 100 to 130, and reduced(4) shrinks it to a 22 x
        // 22 box at (104, 4).
        presetMenu_->setBounds (area.removeFromLeft (30).reduced (4));
        gearButton_->setBounds (whole.withLeft (whole.getRight() - 30));
        pageSelector_->setBounds (whole.withLeft (whole.getRight() - 127));
        // At width 530 the list gets min(400, 403 - 126) = 277, and the jmax keeps a cramped width
        // from going negative.
        const int listWidth = juce::jmin (area.getWidth(), pageSelector_->getX() - presetMenu_->getRight());
        presetList_->setBounds (area.withWidth (juce::jmax (listWidth, 0)));
    }

    /** Makes page 0 (A) or 1 (B) active and reapplies its stored values. */
    void selectPage (int page)
    {
        using Access = ProgramAccess<ProcessorType>;
        // Switching first makes activePresetPath answer for the new page before its name is shown.
        Access::switchToPage (processor, page);
        presetList_->showPresetName (Access::activePresetPath (processor));
        // The processor's page, not the clicked radio button, decides which button ends up lit.
        pageSelector_->lightActivePage();
    }

    ProcessorType& processor;
    EditorType& editor;
    TopOptions options;
    std::unique_ptr<Zorvan::Button::Logo> logoButton_;
    std::unique_ptr<Menu::Preset<ProcessorType, EditorType>> presetMenu_;
    std::unique_ptr<List::Preset<ProcessorType, EditorType>> presetList_;
    std::unique_ptr<Zorvan::Page<ProcessorType>> pageSelector_;
    std::unique_ptr<Zorvan::Button::Gear> gearButton_;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Top)
};
} // namespace Zorvan::Pavlore::Panel
