#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Zorvan::Button
{
/** The settings gear; under the pointer it turns half a tooth and
    lights up. Its toggle state does not change its look. */
class Gear : public juce::DrawableButton
{
public:
    Gear();
    ~Gear() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Gear)
};
} // namespace Zorvan::Button
