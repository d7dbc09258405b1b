#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Zorvan::Pavlore::Panel::Settings
{
/** Look of the pan knobs: two arcs of five ticks each that light up as the
    value leans left or right of the centre. */
class LookAndFeelLR : public juce::LookAndFeel_V4
{
};
} // namespace Zorvan::Pavlore::Panel::Settings
