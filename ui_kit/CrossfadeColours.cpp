#include "ui_kit/CrossfadeColours.h"

#include "plugin/SharedConstants.h"

#include <cmath>

namespace Zorvan
{
namespace
{
constexpr float goldenRatio = 1.6180340f;

float clampUnit (float x)
{
    return std::isnan (x) ? 0.0f : juce::jlimit (0.0f, 1.0f, x);
}
} // namespace

CrossfadeColours::CrossfadeColours()
    : baseColour (greyColour),
      targetColour (orangeColour),
      exponent (1.0f / goldenRatio)
{
    update (0.0f);
}

void CrossfadeColours::update (float c)
{
    // With k = ln 0.1 / ln 0.5 an even split (0.5 ^ k) mixes in only a tenth
    // of the target colour: orange shows once a share is clearly the larger.
    const float mixExponent = std::log (0.1f) / std::log (0.5f);
    const float shares[2] = { clampUnit (c), clampUnit (1.0f - c) };

    for (int i = 0; i < 2; ++i)
    {
        const float amount = clampUnit (std::pow (shares[i], exponent));
        const float mix = clampUnit (std::pow (shares[i], mixExponent));
        colours[i] = baseColour.darker (amount).interpolatedWith (targetColour, mix);
    }
}
} // namespace Zorvan
