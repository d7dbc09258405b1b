#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Zorvan
{
/** A ten-segment LED level meter drawn from the shared meter shapes and
    colours over a faint picture of the whole bar. */
class Meter : public juce::Component
{
public:
    Meter() = default;
    ~Meter() override = default;

    /** 0.1 per segment, truncated: 0.35 lights three, 1.0 all ten. Levels
        above 1 light ten; a level that is not a number lights none; a level
        of -0.1 or below switches the meter off, faint bar included. */
    void setLevel (const float& level);
    int getLitSegments() const noexcept { return litSegments; }

    void paint (juce::Graphics&) override;

    static constexpr int segmentCount = 10;

private:
    int litSegments = 0;
    std::unique_ptr<juce::DrawableComposite> drawable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Meter)
};
} // namespace Zorvan
