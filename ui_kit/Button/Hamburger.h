#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Zorvan::Button
{
/** The three-bar menu button. Its toggle state does not change its
    look. */
class Hamburger : public juce::DrawableButton
{
public:
    Hamburger();
    ~Hamburger() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Hamburger)
};
} // namespace Zorvan::Button
