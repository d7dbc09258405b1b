#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Zorvan::Button
{
/** The left-pointing step arrow. Its toggle state does not change its
    look. */
class Prev : public juce::DrawableButton
{
public:
    Prev();
    ~Prev() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Prev)
};
} // namespace Zorvan::Button
