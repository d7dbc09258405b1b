#pragma once

#include "ui_kit/LookAndFeel.h"

/** The menus of the scale and interval displays. Those displays live in the
    editor's half-scale container and a menu follows its target's scale, so
    twice the kit's popup font shows at the kit's size in a window at scale 1. */
class PopupMenuFont2xLaf : public Zorvan::LookAndFeel
{
public:
    juce::Font getPopupMenuFont() override { return makePopupFont2x(); }

    /** Open Sans SemiBold at 28, extra kerning 0.05: the kit's popup font at
        twice its height. */
    static juce::Font makePopupFont2x();
};
