#pragma once

#include "editor/PopupMenuFont2xLaf.h"
#include "ui_kit/ZorvanKnob.h"

/** A filmstrip knob whose frames show a name instead of a pointer (the scale
    and interval displays). It drags like any knob; a plain click, a press and
    release on the same pixel, opens a menu of every value by name.

    The menu's choice arrives through the slider's value, so the owner listens
    to the knob as to any other. */
class ZorvanNameMenuKnob : public ZorvanKnob
{
public:
    using PopupMenuFont2xLaf = ::PopupMenuFont2xLaf;

    /** Both displays take a name and keep it to themselves: their component
        name stays empty. The texts are in index order; the menu lists them
        from the highest index down when highestFirst is set. */
    ZorvanNameMenuKnob (double step, const juce::StringArray& textsByIndex, bool highestFirst);
    ~ZorvanNameMenuKnob() override;

    int getNumPositions() const noexcept { return texts.size(); }

    /** The position the knob shows, 0 to getNumPositions() - 1. */
    int getCurrentIndex() const;

    /** The name of a position; empty outside the positions. */
    juce::String getTextOf (int index) const { return texts[index]; }

    virtual double valueOfIndex (int index) const = 0;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** Every position by name, in display order, ticked at the current one;
        item id = position + 1. */
    juce::PopupMenu buildNameMenu();

    /** Opens that menu at the knob; a choice sets the knob's value. */
    void showNameMenu();

    /** Whether a window is this knob's open menu: menu windows draw with the
        look of the menu that opened them, and this look is the knob's own. */
    bool isOwnMenuWindow (const juce::Component& window) const;

    /** What a menu result does: item id n > 0 selects position n - 1 and
        notifies the listeners synchronously; 0 (dismissed) does nothing. */
    void handleMenuResult (int itemId);

    static constexpr juce::Point<int> noPress { -1000, -1000 };

    PopupMenuFont2xLaf popupMenuFont2xLaf_;
    juce::Point<int> pressPosition { noPress };

private:
    const juce::StringArray texts;
    const bool listHighestFirst;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorvanNameMenuKnob)
};
