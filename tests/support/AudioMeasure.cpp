/*
 * Generates test signals (sine, a vibrato tone with harmonics, seeded noise, an impulse) and
 * measures level, peaks, steps, spectral peaks, single-frequency amplitude and pitch, without
 * using any engine code. Measurements that take a start and count resolve the range through
 * clampedEnd, and count < 0 means to the end. fftPeakFrequency runs the local fft on the largest
 * power-of-two prefix of the input. autocorrelationPitch estimates pitch by a second, independent
 * method. The pointer overloads do the work, and the vector overloads pass data() and size() to
 * them.
 */
#include "support/AudioMeasure.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>

namespace AudioMeasure
{
namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

// Gives the exclusive end of a range. A negative count means the whole buffer; otherwise the end
// is capped at numSamples. For example, numSamples 100, start 90 and count 20 give 100.
int clampedEnd (int numSamples, int start, int count)
{
    return count < 0 ? numSamples : std::min (numSamples, start + count);
}

// An in-place iterative radix-2 FFT. Kept here rather than borrowed from the
// framework so measurements do not share code with anything under test.
void fft (std::vector<std::complex<double>>& data)
{
    // n must be a power of two, because the bit-reversal and halving loops assume it; the only
    // caller rounds down to one.
    const size_t n = data.size();

    // Bit-reversal permutation. j is incremented as a reversed binary counter, and each pair is
    // swapped once because i < j is required.
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (data[i], data[j]);
    }

    // Butterfly stages of width 2, 4, … n. Each stage's twiddle w is stepped by repeated
    // multiplication with e^(-2πi/len) rather than by calling cos and sin for every k.
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const double angle = -twoPi / (double) len;
        const std::complex<double> step (std::cos (angle), std::sin (angle));

        for (size_t i = 0; i < n; i += len)
        {
            std::complex<double> w (1.0, 0.0);
            for (size_t k = 0; k < len / 2; ++k)
            {
                const auto u = data[i + k];
                const auto v = data[i + k + len / 2] * w;
                data[i + k] = u + v;
                data[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}
} // namespace

//==============================================================================
std::vector<float> sine (double frequency, double sampleRate, int numSamples, double amplitude, double phase)
{
    // A negative numSamples yields an empty vector rather than a huge size_t allocation.
    std::vector<float> out ((size_t) std::max (0, numSamples));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = (float) (amplitude * std::sin (twoPi * frequency * (double) i / sampleRate + phase));
    return out;
}

std::vector<float> sungTone (double frequency, double sampleRate, int numSamples, double amplitude,
                             int numHarmonics, double vibratoCents, double vibratoRate)
{
    std::vector<float> out ((size_t) std::max (0, numSamples));

    // The harmonics have amplitudes 1/k, and dividing by their sum (about 2.718 for 8 harmonics)
    // keeps the peak at or below amplitude.
    double norm = 0.0;
    for (int k = 1; k <= numHarmonics; ++k)
        norm += 1.0 / k;

    // Phase is accumulated from the instantaneous frequency, so the vibrato bends the pitch
    // smoothly without phase jumps.
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = (double) i / sampleRate;
        // The vibrato swings ±vibratoCents around frequency. For example, 100 cents multiplies the
        // frequency by 2^(±1/12), about 1.0595 at the top.
        const double f = frequency * std::pow (2.0, vibratoCents / 1200.0 * std::sin (twoPi * vibratoRate * t));
        double value = 0.0;

        // Partials at or above 0.45 × sampleRate are dropped so none alias. The fixed 0.3·k offset
        // gives each harmonic a different starting phase.
        for (int k = 1; k <= numHarmonics; ++k)
            if (f * k < 0.45 * sampleRate)
                value += std::sin (phase * k + 0.3 * k) / k;

        out[i] = (float) (amplitude * value / norm);
        phase += twoPi * f / sampleRate;
    }
    return out;
}

std::vector<float> noise (int numSamples, double amplitude, std::uint32_t seed)
{
    // Seeding mt19937 makes the same seed give the same noise on every run.
    std::mt19937 generator (seed);
    std::uniform_real_distribution<double> dist (-amplitude, amplitude);
    std::vector<float> out ((size_t) std::max (0, numSamples));
    for (auto& s : out)
        s = (float) dist (generator);
    return out;
}

std::vector<float> impulse (int numSamples, int position, double amplitude)
{
    std::vector<float> out ((size_t) std::max (0, numSamples));
    // A position outside [0, numSamples) leaves all zeros.
    if (position >= 0 && position < numSamples)
        out[(size_t) position] = (float) amplitude;
    return out;
}

//==============================================================================
double rms (const float* samples, int numSamples, int start, int count)
{
    const int end = clampedEnd (numSamples, start, count);
    // An empty or inverted range returns 0 instead of dividing by zero.
    if (end <= start)
        return 0.0;

    double sum = 0.0;
    for (int i = start; i < end; ++i)
        sum += (double) samples[i] * samples[i];
    return std::sqrt (sum / (end - start));
}

double rms (const std::vector<float>& samples, int start, int count)
{
    return rms (samples.data(), (int) samples.size(), start, count);
}

double peak (const std::vector<float>& samples, int start, int count)
{
    const int end = clampedEnd ((int) samples.size(), start, count);
    // Starts at 0, so an empty range reads 0.
    double result = 0.0;
    for (int i = start; i < end; ++i)
        result = std::max (result, (double) std::abs (samples[(size_t) i]));
    return result;
}

int firstNonZeroIndex (const std::vector<float>& samples, double threshold)
{
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::abs (samples[i]) > threshold)
            return (int) i;
    return -1;
}

double fftPeakFrequency (const float* samples, int numSamples, double sampleRate, double minHz, double maxHz)
{
    if (numSamples < 4 || sampleRate <= 0.0)
        return 0.0;

    size_t n = 1;
    // Rounds down to a power of two. For example, 3000 samples give n = 2048, and the last 952
    // samples are ignored.
    while (n * 2 <= (size_t) numSamples)
        n *= 2;

    std::vector<std::complex<double>> data (n);
    for (size_t i = 0; i < n; ++i)
    {
        // The Hann window reduces leakage, so a strong tone does not hide the real peak among its
        // neighbours.
        const double window = 0.5 - 0.5 * std::cos (twoPi * (double) i / (double) n);
        data[i] = { samples[i] * window, 0.0 };
    }
    fft (data);

    // At 48000 Hz and n = 2048 each bin spans 23.4375 Hz.
    const double binHz = sampleRate / (double) n;
    // lowBin ≥ 1 and highBin ≤ n/2 − 1 guarantee that best − 1 and best + 1 below are valid
    // indices.
    const size_t lowBin = std::max<size_t> (1, (size_t) std::ceil (minHz / binHz));
    const size_t highBin = std::min (n / 2 - 1, (size_t) std::floor (maxHz / binHz));
    if (highBin <= lowBin)
        return 0.0;

    size_t best = lowBin;
    for (size_t k = lowBin; k <= highBin; ++k)
        if (std::abs (data[k]) > std::abs (data[best]))
            best = k;

    // The +1e-30 keeps log away from zero magnitudes.
    const double a = std::log (std::abs (data[best - 1]) + 1e-30);
    const double b = std::log (std::abs (data[best]) + 1e-30);
    const double c = std::log (std::abs (data[best + 1]) + 1e-30);
    const double denom = a - 2.0 * b + c;
    // Parabolic vertex through the three log magnitudes. A flat curvature gives no shift, and the
    // offset is clamped to half a bin either side.
    const double offset = std::abs (denom) > 1e-12 ? 0.5 * (a - c) / denom : 0.0;
    return ((double) best + std::clamp (offset, -0.5, 0.5)) * binHz;
}

double fftPeakFrequency (const std::vector<float>& samples, double sampleRate, double minHz, double maxHz)
{
    return fftPeakFrequency (samples.data(), (int) samples.size(), sampleRate, minHz, maxHz);
}

double toneAmplitude (const float* samples, int numSamples, double frequency, double sampleRate)
{
    if (numSamples <= 0)
        return 0.0;

    // A single DFT bin at exactly frequency, so it need not fall on an FFT bin.
    std::complex<double> sum (0.0, 0.0);
    double windowSum = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        const double window = 0.5 - 0.5 * std::cos (twoPi * (double) i / (double) numSamples);
        const double angle = -twoPi * frequency * (double) i / sampleRate;
        sum += samples[i] * window * std::complex<double> (std::cos (angle), std::sin (angle));
        windowSum += window;
    }
    // A sine of amplitude A contributes about A/2 × windowSum to the sum, so doubling and dividing
    // by windowSum reads about A.
    return 2.0 * std::abs (sum) / windowSum;
}

double autocorrelationPitch (const float* samples, int numSamples, double sampleRate, double minHz, double maxHz)
{
    // Lags are in samples. At 48000 Hz with 50–2000 Hz, minLag is 24 and maxLag is 960.
    const int minLag = std::max (2, (int) std::floor (sampleRate / maxHz));
    const int maxLag = (int) std::ceil (sampleRate / minHz);
    // span keeps i + lag ≤ numSamples − 1 even at lag maxLag + 1, which the interpolation reads.
    const int span = numSamples - maxLag - 1;
    if (span < minLag || maxLag <= minLag)
        return 0.0;

    // The vector is sized maxLag + 2 so that index maxLag + 1 exists for the neighbour of the last
    // lag.
    std::vector<double> correlation ((size_t) maxLag + 2, 0.0);
    double energy0 = 0.0;
    for (int i = 0; i < span; ++i)
        energy0 += (double) samples[i] * samples[i];
    if (energy0 < 1e-12)
        return 0.0;

    for (int lag = minLag - 1; lag <= maxLag + 1; ++lag)
    {
        double sum = 0.0, energyLag = 0.0;
        for (int i = 0; i < span; ++i)
        {
            sum += (double) samples[i] * samples[i + lag];
            energyLag += (double) samples[i + lag] * samples[i + lag];
        }
        // Normalised by both windows' energies, the value lies in [−1, 1] whatever the level. The
        // +1e-30 avoids division by zero on silent tails.
        correlation[(size_t) lag] = sum / std::sqrt (energy0 * energyLag + 1e-30);
    }

    double globalBest = -1.0;
    for (int lag = minLag; lag <= maxLag; ++lag)
        globalBest = std::max (globalBest, correlation[(size_t) lag]);
    // A best correlation under 0.5 counts as not periodic.
    if (globalBest < 0.5)
        return 0.0;

    // The first local maximum close to the best one is the period; later ones
    // are its multiples (octave errors downwards).
    for (int lag = minLag; lag <= maxLag; ++lag)
    {
        const double here = correlation[(size_t) lag];
        if (here >= 0.9 * globalBest && here >= correlation[(size_t) lag - 1] && here >= correlation[(size_t) lag + 1])
        {
            const double a = correlation[(size_t) lag - 1], b = here, c = correlation[(size_t) lag + 1];
            const double denom = a - 2.0 * b + c;
            const double offset = std::abs (denom) > 1e-12 ? 0.5 * (a - c) / denom : 0.0;
            // Converts the refined lag to a frequency. For example, 48000 / 109.09 ≈ 440 Hz.
            return sampleRate / ((double) lag + std::clamp (offset, -0.5, 0.5));
        }
    }
    return 0.0;
}

double autocorrelationPitch (const std::vector<float>& samples, double sampleRate, double minHz, double maxHz)
{
    return autocorrelationPitch (samples.data(), (int) samples.size(), sampleRate, minHz, maxHz);
}

double semitonesBetween (double frequency, double reference)
{
    return 12.0 * std::log2 (frequency / reference);
}

int pitchClassOf (double frequency, double referenceA)
{
    // A is pitch class 9 (C = 0).
    const int semis = (int) std::lround (semitonesBetween (frequency, referenceA)) + 9;
    // Wraps negatives into 0..11. For example, 110 Hz against 440 is −24 + 9 = −15, which becomes
    // 9 (A); 261.63 Hz gives −9 + 9 = 0 (C).
    return ((semis % 12) + 12) % 12;
}

double largestStep (const std::vector<float>& samples, int start, int count)
{
    const int end = clampedEnd ((int) samples.size(), start, count);
    double result = 0.0;
    // Starts at index 1 or later, because each step needs the previous sample.
    for (int i = std::max (1, start); i < end; ++i)
        result = std::max (result, (double) std::abs (samples[(size_t) i] - samples[(size_t) i - 1]));
    return result;
}
} // namespace AudioMeasure
