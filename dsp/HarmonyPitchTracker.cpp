/*
 * Runs the tracker's per-sample path. Each frame passes two low-passes and a high-pass, and a
 * non-finite result restarts them. Every decimation-th filtered sample is scaled into the window.
 * When the window fills, YIN runs per channel, each ratio is corrected to the scale, and the
 * window slides back by the hop so that four new decimated samples bring the next detection.
 * prepare sizes the filters, windows and detectors for a rate. reset re-arms the counter and
 * windows, and the first frame afterwards rebuilds the ratios from the base intervals.
 */
#include "dsp/HarmonyPitchTracker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "dsp/ScaleIntervals.h"

namespace
{
constexpr float lowpassHz = 2200.0f;
constexpr float highpassHz = 20.0f;
constexpr float filterQ = 0.707f;
constexpr float windowSeconds = 0.035f;
constexpr int detectionHop = 4;

// The decimated samples are small after band-limiting; scaling them keeps
// YIN's float sums well away from denormals.
constexpr double decimatedGain = 10.0;

// Rejects NaN and infinite rates as well as rates below minSampleRate.
bool isUsableRate (float rate) noexcept
{
    return std::isfinite (rate) && rate >= HarmonyPitchTracker::minSampleRate;
}
} // namespace

HarmonyPitchTracker::HarmonyPitchTracker()
{
    lowpassA.resetAll();
    lowpassB.resetAll();
    highpass.resetAll();
}

HarmonyPitchTracker::~HarmonyPitchTracker() = default;

int HarmonyPitchTracker::decimationFor (float rate) noexcept
{
    if (! isUsableRate (rate))
        return 0;

    const auto rounded = (std::int64_t) std::nearbyint ((double) rate);
    // Worked cases: 44100 is a multiple of 22050, so 88200 / 11025 = 8; 48000 is not, so 96000 /
    // 12000 = 8; 96000 gives 16. Integer division truncates, so 50000 gives 100000 / 12000 = 8.
    return (int) (rounded % 22050 == 0 ? (2 * rounded) / 11025 : (2 * rounded) / 12000);
}

int HarmonyPitchTracker::windowSizeFor (float rate) noexcept
{
    const int factor = decimationFor (rate);
    if (factor <= 0)
        return 0;

    // An even length keeps the detector's half-window exact.
    const int size = (int) std::nearbyint (rate / (float) factor * windowSeconds);
    return size % 2 != 0 ? size + 1 : size;
}

void HarmonyPitchTracker::prepare (float newSampleRate)
{
    sampleRate = newSampleRate;

    if (! isUsableRate (newSampleRate))
    {
        // Refuse rather than divide by a zero decimation: tracking then only
        // plays the uncorrected base intervals.
        detectorLeft.reset();
        detectorRight.reset();
        windowLeft.reset();
        windowRight.reset();
        decimatedRate = 0.0f;
        return;
    }

    struct FilterSetting { BiquadFilter& filter; int type; float frequency; };
    const FilterSetting settings[] = {
        { lowpassA, BiquadFilter::lowPass, lowpassHz },
        { lowpassB, BiquadFilter::lowPass, lowpassHz },
        { highpass, BiquadFilter::highPass, highpassHz },
    };
    // Each filter runs at the full input rate because filtering happens before decimation; the two
    // low-passes in series give a steeper cut than one.
    for (const auto& setting : settings)
    {
        setting.filter.setSampleRate (newSampleRate);
        setting.filter.setup (setting.type, setting.frequency, filterQ, 0.0f);
        setting.filter.update();
    }

    const int newDecimation = decimationFor (newSampleRate);
    const float newDecimatedRate = newSampleRate / (float) newDecimation;
    const int newWindowSize = windowSizeFor (newSampleRate);

    // The host re-prepares from the audio callback when a longer block
    // arrives; at an unchanged rate fresh zeroed windows and equal detectors
    // are had without allocating.
    const bool sameShape = isPrepared() && newWindowSize == windowSize && newDecimatedRate == decimatedRate;
    decimation = newDecimation;
    decimatedRate = newDecimatedRate;
    windowSize = newWindowSize;

    if (sameShape)
    {
        std::fill (windowLeft.get(), windowLeft.get() + windowSize, 0.0f);
        std::fill (windowRight.get(), windowRight.get() + windowSize, 0.0f);
    }
    else
    {
        windowLeft.reset (new float[(size_t) windowSize]());
        windowRight.reset (new float[(size_t) windowSize]());
        // Detectors are built for one decimated rate and window length, so they are rebuilt only
        // when the shape changes.
        detectorLeft = std::make_unique<YinPitchDetector> (decimatedRate, windowSize, detectorThreshold);
        detectorRight = std::make_unique<YinPitchDetector> (decimatedRate, windowSize, detectorThreshold);
    }

    hopSize = detectionHop;
    // shiftWindow drops hopSize samples and filling resumes at windowSize minus detectionHop, so
    // the two must agree: each detection sees four new decimated samples. With a 194-sample
    // window, filling restarts at 190.
    restartIndex = fillIndex = windowSize - detectionHop;
}

void HarmonyPitchTracker::reset()
{
    lowpassA.reset();
    lowpassB.reset();
    highpass.reset();

    // Take the very next input sample, so detection timing after a reset does
    // not depend on where the counter stood.
    decimationCounter = decimation - 1;
    fillIndex = restartIndex;

    if (isPrepared())
    {
        std::fill (windowLeft.get(), windowLeft.get() + windowSize, 0.0f);
        std::fill (windowRight.get(), windowRight.get() + windowSize, 0.0f);
    }

    // The next frame rebuilds both ratios from the base intervals, discarding any correction.
    recomputeRatios = true;
}

void HarmonyPitchTracker::setReferenceFrequency (float hz) noexcept
{
    // Written so a NaN lands on the lower bound.
    referenceHz = hz >= minReferenceHz ? (hz <= maxReferenceHz ? hz : maxReferenceHz) : minReferenceHz;
    referenceInverse = 1.0f / referenceHz;
}

int HarmonyPitchTracker::pitchClassOf (float frequencyHz) const noexcept
{
    // For example, 261.63 Hz against 440: log2 (0.5946) ≈ -0.75, times 12 gives -9 semitones, so
    // fromA is 0, which is C.
    const float semitones = std::round (std::log2 (frequencyHz * referenceInverse) * 12.0f);
    const int fromA = (int) semitones + 9;
    // The double modulo handles negative counts: -10 semitones gives fromA -1, and (-1 % 12 + 12)
    // % 12 = 11.
    return ((fromA % 12) + 12) % 12;
}

void HarmonyPitchTracker::applyRecomputeIfArmed() noexcept
{
    if (! recomputeRatios)
        return;

    // semitoneFactor is 1/12, so interval 7 gives 2^(7/12) ≈ 1.498. setIntervals does not arm
    // this; new intervals reach the ratios at the next in-range detection or after the next reset.
    ratio1 = std::pow (2.0f, (float) interval1 * semitoneFactor);
    ratio2 = std::pow (2.0f, (float) interval2 * semitoneFactor);
    recomputeRatios = false;
}

bool HarmonyPitchTracker::takeDecimatedSample() noexcept
{
    // With decimation 8 this is true on every eighth call; a counter left at decimation - 1 makes
    // the very next call true.
    if (++decimationCounter < decimation)
        return false;

    decimationCounter = 0;
    return true;
}

float HarmonyPitchTracker::correctedRatio (int interval, int key, int scale, float detectedHz, float currentRatio) const noexcept
{
    // Written negated so that a NaN detection also fails; it and any pitch outside 10..2500 Hz
    // leave the ratio as it was.
    if (! (detectedHz >= minDetectedHz && detectedHz <= maxDetectedHz))
        return currentRatio;

    const int correction = getScaleCorrection (interval, key, scale, pitchClassOf (detectedHz));
    return std::pow (2.0f, (float) (interval + correction) * semitoneFactor);
}

void HarmonyPitchTracker::shiftWindow (float* window) noexcept
{
    // Slides the newest windowSize - hopSize samples to the front; the last hopSize slots keep old
    // values until filling from restartIndex overwrites them.
    std::memmove (window, window + hopSize, sizeof (float) * (size_t) (windowSize - hopSize));
}

void HarmonyPitchTracker::restartFiltersIfNonFinite (double& left, double& right) noexcept
{
    // A non-finite sample would stick in the filters' histories and silence
    // the detector for good: restart the filters and treat it as silence.
    if (std::isfinite (left) && std::isfinite (right))
        return;

    lowpassA.reset();
    lowpassB.reset();
    highpass.reset();
    // Only a non-finite channel becomes 0; a finite partner keeps its value even though the
    // filters it passed through are now cleared.
    left = std::isfinite (left) ? left : 0.0;
    right = std::isfinite (right) ? right : 0.0;
}

void HarmonyPitchTracker::trackMono (double sample, int key, int scale, float& ratio1Out, float& ratio2Out) noexcept
{
    trackFrame<false> (sample, 0.0, key, scale, ratio1Out, ratio2Out);
}

void HarmonyPitchTracker::trackStereo (double left, double right, int key, int scale, float& ratio1Out, float& ratio2Out) noexcept
{
    trackFrame<true> (left, right, key, scale, ratio1Out, ratio2Out);
}

template <bool Stereo>
void HarmonyPitchTracker::trackFrame (double left, double right, int key, int scale, float& ratio1Out, float& ratio2Out) noexcept
{
    // Runs even while unprepared, so an unprepared tracker returns the base interval ratios rather
    // than the initial zeros.
    applyRecomputeIfArmed();

    if (isPrepared())
    {
        if constexpr (Stereo)
        {
            lowpassA.processStereo (left, right);
            lowpassB.processStereo (left, right);
            highpass.processStereo (left, right);
        }
        else
        {
            lowpassA.processMono (left);
            lowpassB.processMono (left);
            highpass.processMono (left);
        }

        restartFiltersIfNonFinite (left, right);

        if (takeDecimatedSample())
        {
            // The stored value is the filtered sample times the decimation factor and
            // decimatedGain, for example 80 times at factor 8.
            windowLeft[(size_t) fillIndex] = (float) (left * decimation * decimatedGain);
            if constexpr (Stereo)
                windowRight[(size_t) fillIndex] = (float) (right * decimation * decimatedGain);

            if (++fillIndex >= windowSize)
            {
                fillIndex = restartIndex;

                // A mono input leads both voices from the one detection.
                const float detectedLeft = detectorLeft->getPitch (windowLeft.get());
                float detectedRight = detectedLeft;
                if constexpr (Stereo)
                    detectedRight = detectorRight->getPitch (windowRight.get());

                // In stereo, voice 2 follows only the right-channel detection; a rejected
                // detection keeps each ratio at its last value.
                ratio1 = correctedRatio (interval1, key, scale, detectedLeft, ratio1);
                ratio2 = correctedRatio (interval2, key, scale, detectedRight, ratio2);

                shiftWindow (windowLeft.get());
                if constexpr (Stereo)
                    shiftWindow (windowRight.get());
            }
        }
    }

    ratio1Out = ratio1;
    ratio2Out = ratio2;
}
