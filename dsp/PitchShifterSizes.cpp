#include "dsp/PitchShifterSizes.h"

#include <algorithm>
#include <cmath>

PitchShifterSizes PitchShifterSizes::forSampleRate (float sampleRate) noexcept
{
    PitchShifterSizes sizes;

    // The quotients are formed in single precision on purpose: 44100 / 40 is
    // exactly 1102.5, and the rounding of such halves decides the ring length.
    const float ringQuotient = sampleRate / 40.0f;
    const float downQuotient = sampleRate / 45.0f;
    sizes.ringLength = static_cast<int> (std::round (ringQuotient));
    sizes.downSpliceBase = static_cast<int> (std::round (downQuotient));
    sizes.upSearchLength = static_cast<int> (std::round (static_cast<double> (sizes.ringLength) * 0.25));
    sizes.downSearchLength = static_cast<int> (std::round (static_cast<double> (sizes.downSpliceBase) * 0.25));
    sizes.workLength = std::max (sizes.upSearchLength, sizes.downSearchLength);
    sizes.shortCrossfadeLength = static_cast<int> (std::floor (static_cast<double> (sizes.upSearchLength) * 0.1));
    sizes.longCrossfadeLength = sizes.downSearchLength;

    // Rates of the 48 kHz family keep the distance tuned for 48000 Hz, the
    // others the one for 44100 Hz; at double and quadruple rates the distance
    // and the search stride scale so that they keep their duration and cost.
    const auto roundedRate = static_cast<long> (std::round (sampleRate));
    const bool is48kFamily = roundedRate > 0 && roundedRate % 24000 == 0;
    const int baseDistance = is48kFamily ? 100 : 92;
    const float baseRate = is48kFamily ? 48000.0f : 44100.0f;
    const int rateFactor = sampleRate < 68100.0f ? 1 : static_cast<int> (std::round (sampleRate / baseRate));

    sizes.upSpliceDistance = baseDistance * rateFactor;
    sizes.searchStep = 3 * rateFactor;
    return sizes;
}
