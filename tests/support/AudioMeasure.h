#pragma once

#include <cstdint>
#include <vector>

/** Generated test signals and measurements that are independent of the engine
    code under test, so a test judges a sound by measuring it rather than by
    repeating what the code computes. */
namespace AudioMeasure
{
    //==============================================================================
    // Signals

    /** A sine of the given frequency and peak amplitude. */
    std::vector<float> sine (double frequency, double sampleRate, int numSamples,
                             double amplitude = 0.5, double phase = 0.0);

    /** A voice-like tone: a fundamental with decaying harmonics (1/k amplitudes,
        numHarmonics partials below Nyquist) and a sinusoidal vibrato of the
        given depth in cents and rate in Hz. Peak amplitude stays below
        `amplitude`. */
    std::vector<float> sungTone (double frequency, double sampleRate, int numSamples,
                                 double amplitude = 0.5, int numHarmonics = 8,
                                 double vibratoCents = 0.0, double vibratoRate = 5.5);

    /** Uniform white noise in [-amplitude, amplitude], reproducible from `seed`. */
    std::vector<float> noise (int numSamples, double amplitude = 0.5, std::uint32_t seed = 1);

    /** Zeros with a single sample of `amplitude` at `position`. */
    std::vector<float> impulse (int numSamples, int position = 0, double amplitude = 1.0);

    //==============================================================================
    // Measurements

    /** Root mean square over [start, start + count); count < 0 means to the end. */
    double rms (const float* samples, int numSamples, int start = 0, int count = -1);
    double rms (const std::vector<float>& samples, int start = 0, int count = -1);

    /** Largest absolute sample. */
    double peak (const std::vector<float>& samples, int start = 0, int count = -1);

    /** Index of the first sample whose magnitude exceeds `threshold`, or -1. */
    int firstNonZeroIndex (const std::vector<float>& samples, double threshold = 0.0);

    /** Frequency of the strongest spectral peak between minHz and maxHz, from a
        Hann-windowed FFT (length: the largest power of two that fits) refined by
        parabolic interpolation of the log magnitudes. Returns 0 if no data. */
    double fftPeakFrequency (const float* samples, int numSamples, double sampleRate,
                             double minHz = 20.0, double maxHz = 20000.0);
    double fftPeakFrequency (const std::vector<float>& samples, double sampleRate,
                             double minHz = 20.0, double maxHz = 20000.0);

    /** Magnitude of the signal's component at one frequency (a single-bin DFT
        over the whole span, Hann-windowed), scaled so a sine of amplitude A
        reads about A. */
    double toneAmplitude (const float* samples, int numSamples, double frequency, double sampleRate);

    /** A pitch estimate by normalised autocorrelation (a different method from
        the engine's detector): the lag between sampleRate/maxHz and
        sampleRate/minHz with the first clear maximum, refined parabolically.
        Returns 0 when nothing periodic is found. */
    double autocorrelationPitch (const float* samples, int numSamples, double sampleRate,
                                 double minHz = 50.0, double maxHz = 2000.0);
    double autocorrelationPitch (const std::vector<float>& samples, double sampleRate,
                                 double minHz = 50.0, double maxHz = 2000.0);

    /** Distance in semitones from `reference` to `frequency` (positive above). */
    double semitonesBetween (double frequency, double reference);

    /** Pitch class 0..11 (0 = C) of a frequency with A4 = referenceA. */
    int pitchClassOf (double frequency, double referenceA = 440.0);

    /** Largest absolute difference between consecutive samples: a click or a
        zipper shows as a step much larger than the signal's own slope. */
    double largestStep (const std::vector<float>& samples, int start = 0, int count = -1);
}
