#pragma once

#include "ui_kit/LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Zorvan::Pavlore::Menu
{
/** Look of the top menu. It also carries the compact selector look of the
    product line's small combo boxes: at rest a short label ("IN", "OS",
    "FXQL" by mode) over a bar that lights while the selector is engaged, and
    the selected item's text while the pointer is over the box. */
class LookAndFeel : public Zorvan::LookAndFeel
{
public:
    /** The resting label of a selector mode; empty for unknown modes. */
    static juce::String labelForMode (int mode);

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    int mode = 0;
    bool highlighted = false;
};
} // namespace Zorvan::Pavlore::Menu
