/*
 * Checks the shared audio measurement helpers against generated signals whose answers follow from
 * how they are made. Sines test frequency and level, a harmonic tone tests pitch, silence and
 * noise test the no-pitch case, and an impulse tests positions.
 */
#include <gtest/gtest.h>

#include "support/AudioMeasure.h"

#include <cmath>

// The measurement helpers judge every other sound test, so they get checked
// against signals whose answers are known by construction.

TEST (AudioMeasure, FftPeakFindsSineFrequencyWithinAFractionOfABin)
{
    struct Case { double frequency, sampleRate; };
    const Case cases[] = { { 65.4, 44100.0 }, { 440.0, 44100.0 }, { 997.0, 48000.0 }, { 5000.0, 32000.0 } };

    for (const auto& c : cases)
    {
        const auto tone = AudioMeasure::sine (c.frequency, c.sampleRate, 32768);
        // The tolerance is a fifth of one FFT bin. At 44.1 kHz with 32768 points a bin is about
        // 1.35 Hz, so 440 Hz must come back within about 0.27 Hz.
        EXPECT_NEAR (AudioMeasure::fftPeakFrequency (tone, c.sampleRate), c.frequency, 0.2 * c.sampleRate / 32768.0)
            << c.frequency << " Hz at " << c.sampleRate;
    }
}

TEST (AudioMeasure, AutocorrelationFindsFundamentalOfHarmonicToneNotAnOvertone)
{
    for (double f : { 70.0, 146.8, 261.6, 523.3, 880.0 })
    {
        const auto tone = AudioMeasure::sungTone (f, 44100.0, 8192, 0.5, 8);
        // Comparing in semitones lets one 0.1 tolerance, about 0.6 percent in frequency, hold from
        // 70 Hz up to 880 Hz.
        EXPECT_NEAR (AudioMeasure::semitonesBetween (AudioMeasure::autocorrelationPitch (tone, 44100.0), f), 0.0, 0.1) << f;
    }
}

TEST (AudioMeasure, AutocorrelationReportsNothingForSilenceAndNoise)
{
    // A result of exactly 0.0 is the no-pitch answer.
    EXPECT_EQ (AudioMeasure::autocorrelationPitch (std::vector<float> (8192, 0.0f), 44100.0), 0.0);
    EXPECT_EQ (AudioMeasure::autocorrelationPitch (AudioMeasure::noise (8192), 44100.0), 0.0);
}

TEST (AudioMeasure, LevelsAndPositions)
{
    // A full-scale sine has an RMS of 1/sqrt 2, about 0.707.
    EXPECT_NEAR (AudioMeasure::rms (AudioMeasure::sine (1000.0, 48000.0, 48000, 1.0)), std::sqrt (0.5), 1e-3);
    EXPECT_NEAR (AudioMeasure::toneAmplitude (AudioMeasure::sine (1000.0, 48000.0, 4800, 0.25).data(), 4800, 1000.0, 48000.0), 0.25, 1e-3);
    EXPECT_EQ (AudioMeasure::firstNonZeroIndex (AudioMeasure::impulse (100, 37)), 37);
    EXPECT_EQ (AudioMeasure::firstNonZeroIndex (std::vector<float> (10, 0.0f)), -1);
    // Pitch classes count from C as 0, so middle C is 0 and A440 is 9. The B just below middle C
    // is 11, so the helper must land on the right class across the octave boundary.
    EXPECT_EQ (AudioMeasure::pitchClassOf (261.63), 0);
    EXPECT_EQ (AudioMeasure::pitchClassOf (440.0), 9);
    EXPECT_EQ (AudioMeasure::pitchClassOf (246.94), 11);
}
