#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Zorvan::Button
{
/** The page-copy arrow between the page buttons: it points right while
    its toggle state is off (copy A to B) and left while it is on (copy
    B to A). */
class Copy : public juce::DrawableButton
{
public:
    Copy();
    ~Copy() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Copy)
};
} // namespace Zorvan::Button
