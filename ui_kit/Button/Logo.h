#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Zorvan::Button
{
/** The maker's mark; under the pointer it grows and turns red. Its
    toggle state does not change its look. */
class Logo : public juce::DrawableButton
{
public:
    Logo();
    ~Logo() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Logo)
};
} // namespace Zorvan::Button
