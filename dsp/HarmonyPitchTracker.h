#pragma once

#include <memory>

#include "dsp/BiquadFilter.h"
#include "dsp/YinPitchDetector.h"

/** Follows the pitch of the input and turns two base intervals into the
    scale-corrected pitch ratios the harmony voices play.

    The input is band-limited, decimated to about 5.5-6.4 kHz and gathered in
    a window of about 35 ms; every fourth decimated sample a YIN detector
    estimates the pitch, which is rounded to a pitch class against the
    reference A, and each ratio becomes 2^((interval + correction) / 12).
    Between detections, and while no pitch is found, the ratios hold. */
class HarmonyPitchTracker
{
public:
    /** Rates below this are refused: the tracker stays unprepared and only
        plays the uncorrected base intervals. */
    static constexpr float minSampleRate = 8000.0f;
    static constexpr float minReferenceHz = 400.0f;
    static constexpr float maxReferenceHz = 480.0f;
    static constexpr float detectorThreshold = 0.35f;
    static constexpr float minDetectedHz = 10.0f;
    static constexpr float maxDetectedHz = 2500.0f;

    HarmonyPitchTracker();
    ~HarmonyPitchTracker();

    HarmonyPitchTracker (const HarmonyPitchTracker&) = delete;
    HarmonyPitchTracker& operator= (const HarmonyPitchTracker&) = delete;

    /** Sets up filters, decimation, windows and detectors for a rate. Leaves
        the decimation counter and the ratios alone; call `reset` before
        tracking. Allocates only when the window length or the
        decimated rate changes. */
    void prepare (float newSampleRate);

    /** Clears the filters and windows and re-arms the window so the next
        input sample is taken; the next sample plays the uncorrected base
        intervals until a detection corrects them. */
    void reset();

    void setIntervals (int newInterval1, int newInterval2) noexcept
    {
        interval1 = newInterval1;
        interval2 = newInterval2;
    }

    /** Clamped to 400..480 Hz. */
    void setReferenceFrequency (float hz) noexcept;
    float getReferenceFrequency() const noexcept { return referenceHz; }

    /** One input sample; both voices follow it. */
    void trackMono (double sample, int key, int scale, float& ratio1Out, float& ratio2Out) noexcept;

    /** One input frame; voice 1 follows the left channel, voice 2 the right. */
    void trackStereo (double left, double right, int key, int scale, float& ratio1Out, float& ratio2Out) noexcept;

    /** Pitch class 0..11 (0 = C) of a frequency against the current reference. */
    int pitchClassOf (float frequencyHz) const noexcept;

    bool isPrepared() const noexcept        { return windowLeft != nullptr; }
    float getSampleRate() const noexcept    { return sampleRate; }
    int getDecimation() const noexcept      { return decimation; }
    float getDecimatedRate() const noexcept { return decimatedRate; }
    int getWindowSize() const noexcept      { return windowSize; }
    int getHopSize() const noexcept         { return hopSize; }
    int getRestartIndex() const noexcept    { return restartIndex; }
    int getFillIndex() const noexcept       { return fillIndex; }
    int getInterval1() const noexcept       { return interval1; }
    int getInterval2() const noexcept       { return interval2; }
    float getRatio1() const noexcept        { return ratio1; }
    float getRatio2() const noexcept        { return ratio2; }

    /** The decimation factor for a rate: 2R/11025 for multiples of 22050 Hz,
        else 2R/12000 (8 at 44.1 and 48 kHz); 0 for a refused rate. */
    static int decimationFor (float rate) noexcept;

    /** Window length in decimated samples for a rate: 35 ms, made even. */
    static int windowSizeFor (float rate) noexcept;

private:
    /** Both track forms: a mono frame filters and detects the left channel
        only and passes 0 on the right. */
    template <bool Stereo>
    void trackFrame (double left, double right, int key, int scale, float& ratio1Out, float& ratio2Out) noexcept;

    bool takeDecimatedSample() noexcept;
    void applyRecomputeIfArmed() noexcept;
    float correctedRatio (int interval, int key, int scale, float detectedHz, float currentRatio) const noexcept;
    void shiftWindow (float* window) noexcept;
    void restartFiltersIfNonFinite (double& left, double& right) noexcept;

    std::unique_ptr<YinPitchDetector> detectorLeft;
    std::unique_ptr<YinPitchDetector> detectorRight;
    float sampleRate = 44100.0f;
    float decimatedRate = 0.0f;
    BiquadFilter lowpassA;
    BiquadFilter lowpassB;
    BiquadFilter highpass;
    std::unique_ptr<float[]> windowLeft;
    std::unique_ptr<float[]> windowRight;
    int windowSize = 128;
    int fillIndex = 0;
    int hopSize = 16;
    int restartIndex = 32;
    int decimation = 8;
    int decimationCounter = 0;
    float referenceHz = 440.0f;
    float referenceInverse = 1.0f / 440.0f;
    float semitoneFactor = 1.0f / 12.0f;
    int interval1 = 1;
    float ratio1 = 0.0f;
    int interval2 = 1;
    float ratio2 = 0.0f;
    bool recomputeRatios = true;
};
