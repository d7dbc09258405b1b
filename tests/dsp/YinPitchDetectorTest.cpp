/*
 * Tests a pitch detector built from a sample rate, a window length and a threshold. Its getPitch
 * reads one window of samples and returns a frequency in Hz, or -1 when it finds none. Test frames
 * come from AudioMeasure's synthetic sines, sung tones and seeded noise. Results are compared by
 * pitch class, by semitone distance, or against AudioMeasure's autocorrelation estimate.
 */
#include <gtest/gtest.h>

#include "dsp/YinPitchDetector.h"
#include "support/AudioMeasure.h"

#include <cmath>
#include <vector>

namespace
{
// The detector's rates and window lengths as the tracker uses them at
// 44.1 kHz and 48 kHz (input decimated by 8, 35 ms windows).
struct DecimatedSetup { double inputRate; float rate; int windowSize; };
constexpr DecimatedSetup setups[] = { { 44100.0, 5512.5f, 194 }, { 48000.0, 6000.0f, 210 } };
} // namespace

TEST (YinPitchDetector, RefinedPitchOfSinesAtTheDecimatedRate)
{
    struct Case { double frequency; float expected; float tolerance; };
    // The refined values sit a little above the true frequency, and the tolerances allow for that.
    // A 50 Hz period is about 110 samples at 5512.5 Hz, which lies past lag 96, so the result is
    // 5512.5/96, about 57.42 Hz.
    const Case cases[] = {
        { 220.0, 220.1f, 0.2f },
        { 440.0, 440.3f, 0.3f },
        { 50.0, 5512.5f / 96.0f, 0.01f },   // period beyond the longest lag: the last lag, unrefined
    };

    for (const auto& c : cases)
    {
        YinPitchDetector detector (5512.5f, 194, 0.35f);
        const auto frame = AudioMeasure::sine (c.frequency, 5512.5, 194, 0.8);
        EXPECT_NEAR (detector.getPitch (frame.data()), c.expected, c.tolerance) << c.frequency;
    }
}

TEST (YinPitchDetector, FindsThePitchClassOfSungTonesFrom65HzTo1kHz)
{
    for (const auto& setup : setups)
    {
        YinPitchDetector detector (setup.rate, setup.windowSize, 0.35f);

        // Every semitone from C2 to B5, with harmonics and a light vibrato.
        for (int midi = 36; midi <= 83; ++midi)
        {
            // MIDI 69 is 440 Hz, so notes 36 to 83 span about 65.4 Hz to 987.8 Hz.
            const double frequency = 440.0 * std::pow (2.0, (midi - 69) / 12.0);
            const auto frame = AudioMeasure::sungTone (frequency, setup.rate, setup.windowSize, 0.5, 6, 15.0, 5.0);
            const float detected = detector.getPitch (frame.data());

            ASSERT_GT (detected, 0.0f) << frequency << " Hz at " << setup.rate;
            // Matching the pitch class alone would let octave errors pass. The 0.4-semitone bound
            // rejects them, as well as fifths.
            EXPECT_EQ (AudioMeasure::pitchClassOf (detected), midi % 12) << frequency << " Hz at " << setup.rate;
            EXPECT_NEAR (AudioMeasure::semitonesBetween (detected, frequency), 0.0, 0.4)
                << "octave or fifth error at " << frequency << " Hz";
        }
    }
}

TEST (YinPitchDetector, AgreesWithAnIndependentAutocorrelationEstimate)
{
    YinPitchDetector detector (6000.0f, 210, 0.35f);
    for (double frequency : { 98.0, 196.0, 311.1, 587.3 })
    {
        // The frame holds 2048 samples while the detector is built for 210. The independent
        // estimate uses the whole frame, searching 60 to 1500 Hz, and the two must agree within
        // 0.1 semitone.
        const auto frame = AudioMeasure::sungTone (frequency, 6000.0, 2048, 0.5, 5);
        const double independent = AudioMeasure::autocorrelationPitch (frame, 6000.0, 60.0, 1500.0);
        EXPECT_NEAR (AudioMeasure::semitonesBetween (detector.getPitch (frame.data()), independent), 0.0, 0.1) << frequency;
    }
}

TEST (YinPitchDetector, ReportsNoPitchForSilenceConstantsAndTinyFrames)
{
    YinPitchDetector detector (5512.5f, 194, 0.35f);
    // Silent and constant frames have no period to find, and a null frame also gives -1.
    EXPECT_EQ (detector.getPitch (std::vector<float> (194, 0.0f).data()), -1.0f);
    EXPECT_EQ (detector.getPitch (std::vector<float> (194, 0.3f).data()), -1.0f);
    EXPECT_EQ (detector.getPitch (nullptr), -1.0f);

    // Windows of 0, 4 and 5 samples are too short to yield a pitch. The 8-sample frame covers each
    // of them.
    for (int size : { 0, 4, 5 })
    {
        YinPitchDetector tiny (5512.5f, size, 0.35f);
        const auto frame = AudioMeasure::sine (1000.0, 5512.5, 8);
        EXPECT_EQ (tiny.getPitch (frame.data()), -1.0f) << size;
    }
}

TEST (YinPitchDetector, WhiteNoiseHasNoPitch)
{
    YinPitchDetector detector (5512.5f, 194, 0.35f);
    // Twenty fixed seeds keep the noise frames the same from run to run.
    for (std::uint32_t seed = 1; seed <= 20; ++seed)
        EXPECT_EQ (detector.getPitch (AudioMeasure::noise (194, 0.5, seed).data()), -1.0f) << seed;
}
