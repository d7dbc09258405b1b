#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Zorvan::Pavlore::Menu
{
/** Look of the top menu; it also carries the compact selector look of the
    product line's small combo boxes (a short label over a bar that lights
    while the selector is engaged). */
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    int mode = 0;
    bool highlighted = false;
};
} // namespace Zorvan::Pavlore::Menu
