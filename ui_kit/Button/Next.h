#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Zorvan::Button
{
/** The right-pointing step arrow. Its toggle state does not change its
    look. */
class Next : public juce::DrawableButton
{
public:
    Next();
    ~Next() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Next)
};
} // namespace Zorvan::Button
