/*
 * Tests BiquadFilter and the gliding BiquadFilterRT by running signals through them and comparing
 * the results with responses worked out independently. The BiquadFilter tests cover measured
 * magnitudes against analog prototypes, pass-through before update and on bad settings, gain
 * clamping, separate channel histories and stability for corners above Nyquist. The BiquadFilterRT
 * tests pin down the glide. The first update applies at once; later updates only set targets.
 * startRamp then moves the live coefficients over getRampLength samples, one step per processed
 * sample, and an update during a glide freezes them until the next startRamp. The final tests
 * bound the gain of every intermediate filter and the overshoot of drags and jumps.
 */
#include <gtest/gtest.h>

#include "dsp/BiquadFilter.h"
#include "dsp/BiquadFilterRT.h"
#include "support/AudioMeasure.h"

#include <cmath>
#include <complex>
#include <iostream>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

// The cookbook designs are the bilinear transform of analog prototypes with
// the centre frequency pre-warped, so their exact digital magnitude is the
// prototype's at the warped frequency. Written from the prototypes, not from
// the difference-equation coefficients under test.
double analyticMagnitude (int type, double f0, double q, double gainDb, double f, double rate)
{
    // This is the pre-warped frequency: the probe's tangent over the centre's, so w is 1 at f0. At
    // 44.1 kHz with f0 = 1000, a 2000 Hz probe gives w of about 2.01.
    const double w = std::tan (pi * f / rate) / std::tan (pi * f0 / rate);
    // A is the square root of the linear gain. At 9 dB, A is about 1.68, and a peaking filter at
    // its centre (s = j) has magnitude A times A, about 2.82, which is the full 9 dB.
    const double A = std::pow (10.0, gainDb / 40.0);
    const std::complex<double> s (0.0, w);
    std::complex<double> h;

    switch (type)
    {
        case BiquadFilter::lowPass:   h = 1.0 / (s * s + s / q + 1.0); break;
        case BiquadFilter::highPass:  h = s * s / (s * s + s / q + 1.0); break;
        case BiquadFilter::bandPass:  h = (s / q) / (s * s + s / q + 1.0); break;
        case BiquadFilter::notch:     h = (s * s + 1.0) / (s * s + s / q + 1.0); break;
        case BiquadFilter::peaking:   h = (s * s + s * (A / q) + 1.0) / (s * s + s / (A * q) + 1.0); break;
        // At s = 0 the low shelf gives A times A, the full shelf gain, and far above f0 it tends
        // to 1. The high shelf is its mirror image.
        case BiquadFilter::lowShelf:  h = A * (s * s + (std::sqrt (A) / q) * s + A) / (A * s * s + (std::sqrt (A) / q) * s + 1.0); break;
        case BiquadFilter::highShelf: h = A * (A * s * s + (std::sqrt (A) / q) * s + 1.0) / (s * s + (std::sqrt (A) / q) * s + A); break;
        // Types outside the set get unity here, matching the identity coefficients the filter
        // gives them in UnknownTypesPassThroughAfterUpdate.
        default:                      h = 1.0; break;
    }
    return std::abs (h);
}

// Runs a sine through the filter and measures the settled output amplitude.
template <typename Filter>
double measuredMagnitude (Filter& filter, double frequency, double rate)
{
    const int length = (int) rate;   // one second; the measurement takes the second half
    auto tone = AudioMeasure::sine (frequency, rate, length, 0.5);
    // Clearing the history makes each probe start from rest. The first half-second is then
    // discarded so the start-up transient, which lasts longest near a narrow peak or notch, is not
    // measured.
    filter.reset();
    for (auto& sample : tone)
    {
        double value = sample;
        filter.processMono (value);
        sample = (float) value;
    }
    const int half = length / 2;
    // Dividing by the input amplitude of 0.5 turns the result into a gain, so 1 means the tone
    // passed unchanged.
    return AudioMeasure::toneAmplitude (tone.data() + half, length - half, frequency, rate) / 0.5;
}

BiquadFilter makeFilter (int type, float f0, float q, float gainDb, float rate)
{
    BiquadFilter filter;
    filter.setSampleRate (rate);
    // setup only stores the settings, as the pass-through test below shows, so update is needed
    // before the filter does anything.
    filter.setup (type, f0, q, gainDb);
    filter.update();
    return filter;
}

// The 1e-9 floor keeps log10 finite for a zero magnitude, which comes out as -180 dB.
double toDb (double magnitude) { return 20.0 * std::log10 (std::max (magnitude, 1e-9)); }

// Filters sample by sample through the mono path and keeps the outputs in double precision.
std::vector<double> runMono (BiquadFilter& filter, const std::vector<float>& input)
{
    std::vector<double> out;
    for (float x : input)
    {
        double value = x;
        filter.processMono (value);
        out.push_back (value);
    }
    return out;
}
} // namespace

TEST (BiquadFilter, MeasuredMagnitudeMatchesAnalyticResponseForEveryType)
{
    struct Case { int type; float f0, q, gainDb; };
    const Case cases[] = {
        { BiquadFilter::lowPass, 1000.0f, 0.707f, 0.0f },
        { BiquadFilter::highPass, 1000.0f, 0.707f, 0.0f },
        { BiquadFilter::bandPass, 2000.0f, 2.0f, 0.0f },
        { BiquadFilter::notch, 3000.0f, 1.0f, 0.0f },
        { BiquadFilter::peaking, 1500.0f, 1.0f, 9.0f },
        { BiquadFilter::peaking, 1500.0f, 1.0f, -12.0f },
        { BiquadFilter::lowShelf, 500.0f, 0.707f, 6.0f },
        { BiquadFilter::highShelf, 4000.0f, 0.707f, -6.0f },
    };
    // The probes lie below, near and above the various corners, so each case checks passband,
    // transition and stopband.
    const double probes[] = { 100.0, 700.0, 1500.0, 3100.0, 9000.0 };

    for (double rate : { 44100.0, 48000.0 })
        for (const auto& c : cases)
        {
            auto filter = makeFilter (c.type, c.f0, c.q, c.gainDb, (float) rate);
            for (double f : probes)
            {
                const double expected = toDb (analyticMagnitude (c.type, c.f0, c.q, c.gainDb, f, rate));
                const double measured = toDb (measuredMagnitude (filter, f, rate));
                // A deep notch leaves little to measure; 0.1 dB elsewhere.
                EXPECT_NEAR (measured, expected, expected < -30.0 ? 3.0 : 0.1)
                    << "type " << c.type << " f0 " << c.f0 << " probe " << f << " at " << rate;
            }
        }
}

TEST (BiquadFilter, LowPassIsUnityAtDcAndHalfPowerAtItsCorner)
{
    auto filter = makeFilter (BiquadFilter::lowPass, 1000.0f, 0.707f, 0.0f, 44100.0f);
    const auto out = runMono (filter, std::vector<float> (20000, 1.0f));
    // A constant 1 is DC. After 20000 samples the 1 kHz low-pass has settled, and its DC gain must
    // be 1 within 1e-9.
    EXPECT_NEAR (out.back(), 1.0, 1e-9);
    // At w = 1 the low-pass prototype's magnitude equals Q, so a Q of 0.707 gives -3.01 dB, half
    // power, at the corner.
    EXPECT_NEAR (toDb (measuredMagnitude (filter, 1000.0, 44100.0)), -3.01, 0.05);
}

TEST (BiquadFilter, PassesInputUnchangedUntilFirstUpdateAndAfterResetSmoothing)
{
    const auto input = AudioMeasure::noise (256);

    BiquadFilter fresh;
    fresh.setup (BiquadFilter::lowPass, 100.0f, 0.707f, 0.0f);   // stored, not yet computed
    auto out = runMono (fresh, input);
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_EQ (out[i], (double) input[i]);

    fresh.update();
    // The test expects update followed by resetSmoothing to leave this filter passing its input
    // unchanged as well.
    fresh.resetSmoothing();
    out = runMono (fresh, input);
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_EQ (out[i], (double) input[i]);
}

TEST (BiquadFilter, UnknownTypesPassThroughAfterUpdate)
{
    for (int type : { -1, 7, 100 })
    {
        auto filter = makeFilter (type, 1000.0f, 0.707f, 0.0f, 44100.0f);
        const auto& c = filter.getCoefficients();
        // For each of these type numbers, update must produce the identity, b0 = 1 with every
        // other coefficient 0.
        EXPECT_EQ (c.b0, 1.0);
        EXPECT_EQ (c.b1, 0.0);
        EXPECT_EQ (c.b2, 0.0);
        EXPECT_EQ (c.a1, 0.0);
        EXPECT_EQ (c.a2, 0.0);
    }
}

TEST (BiquadFilter, GainIsClampedToTwentyDecibelsEitherWay)
{
    struct Case { float in, stored; };
    // Inputs of 35 and -35 are clamped to 20 and -20, while 7.5 lies inside the range and is
    // stored as given. Both setGain and setup must apply the clamp.
    for (const auto& c : { Case { 35.0f, 20.0f }, Case { -35.0f, -20.0f }, Case { 7.5f, 7.5f } })
    {
        BiquadFilter filter;
        filter.setGain (c.in);
        EXPECT_EQ (filter.getGain(), c.stored);
        filter.setup (BiquadFilter::peaking, 1000.0f, 1.0f, c.in);
        EXPECT_EQ (filter.getGain(), c.stored);
    }
}

TEST (BiquadFilter, ChannelsKeepSeparateHistories)
{
    auto stereo = makeFilter (BiquadFilter::lowPass, 500.0f, 0.707f, 0.0f, 44100.0f);
    auto monoReference = makeFilter (BiquadFilter::lowPass, 500.0f, 0.707f, 0.0f, 44100.0f);
    // The two noise calls differ only in their last argument, so left and right carry different
    // signals and a shared history would show.
    const auto left = AudioMeasure::noise (64, 0.5, 1);
    const auto right = AudioMeasure::noise (64, 0.5, 2);

    for (size_t i = 0; i < left.size(); ++i)
    {
        double l = left[i], r = right[i], m = left[i];
        stereo.processStereo (l, r);
        monoReference.processMono (m);
        // The left output of each stereo frame must equal, bit for bit, a mono filter fed only the
        // left signal.
        ASSERT_EQ (l, m);
    }

    // Mono continues the left history only; the right one is untouched and
    // carries on where it stopped at the next stereo frame.
    auto rightReference = makeFilter (BiquadFilter::lowPass, 500.0f, 0.707f, 0.0f, 44100.0f);
    // Replaying the right signal into a fresh filter rebuilds the history that the stereo filter's
    // right channel should now hold.
    for (float x : right)
    {
        double v = x;
        rightReference.processMono (v);
    }
    double m = 0.25, m2 = 0.25;
    stereo.processMono (m);
    monoReference.processMono (m2);
    EXPECT_EQ (m, m2);

    double l = 0.1, r = -0.3, expectedRight = -0.3;
    stereo.processStereo (l, r);
    rightReference.processMono (expectedRight);
    // The next stereo frame's right output must match the replayed history, which shows the mono
    // call above left the right channel alone.
    EXPECT_EQ (r, expectedRight);
}

TEST (BiquadFilter, HighCornersStayStableAtLowRates)
{
    // The engine's fixed 17 kHz and 20 kHz filters meet rates whose Nyquist
    // frequency lies below them.
    struct Case { int type; float f0, rate; };
    const Case cases[] = {
        { BiquadFilter::lowPass, 17000.0f, 32000.0f },
        { BiquadFilter::lowPass, 20000.0f, 32000.0f },
        { BiquadFilter::lowPass, 20000.0f, 22050.0f },
        { BiquadFilter::highPass, 17000.0f, 32000.0f },
        { BiquadFilter::lowPass, 17000.0f, 8000.0f },
    };

    for (const auto& c : cases)
    {
        auto filter = makeFilter (c.type, c.f0, 0.707f, 0.0f, c.rate);
        // One second of noise at the case's rate.
        const auto out = runMono (filter, AudioMeasure::noise ((int) c.rate, 0.5));
        double peak = 0.0;
        for (double v : out)
        {
            ASSERT_TRUE (std::isfinite (v));
            peak = std::max (peak, std::abs (v));
        }
        // With noise at 0.5, a bound of 4 leaves room for ripple gain. An unstable filter would
        // grow past it or turn non-finite.
        EXPECT_LT (peak, 4.0) << c.f0 << " Hz at " << c.rate;
    }
}

TEST (BiquadFilter, HighCornerClampChangesNothingFrom44kUp)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        // At these rates 20 kHz lies below Nyquist, so the response at 15 kHz must still match the
        // analytic one within 0.1 dB.
        auto filter = makeFilter (BiquadFilter::lowPass, 20000.0f, 0.707f, 0.0f, rate);
        EXPECT_NEAR (toDb (measuredMagnitude (filter, 15000.0, rate)),
                     toDb (analyticMagnitude (BiquadFilter::lowPass, 20000.0, 0.707, 0.0, 15000.0, rate)), 0.1);
    }
}

TEST (BiquadFilter, InvalidSettingsGivePassThroughNotNaN)
{
    struct Case { float q, rate; };
    // A zero or negative Q, or a zero or NaN rate, must each leave the filter as the identity, so
    // 0.5 comes out as exactly 0.5.
    for (const auto& c : { Case { 0.0f, 44100.0f }, Case { -1.0f, 44100.0f }, Case { 0.707f, 0.0f },
                           Case { 0.707f, std::nanf ("") } })
    {
        auto filter = makeFilter (BiquadFilter::lowPass, 1000.0f, c.q, 0.0f, c.rate);
        double x = 0.5;
        filter.processMono (x);
        EXPECT_EQ (x, 0.5);
    }
}

//==============================================================================
namespace
{
bool sameCoefficients (const BiquadFilter::Coefficients& a, const BiquadFilter::Coefficients& b)
{
    // The comparison is exact because the ramp tests require landing to the bit.
    return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2;
}

void processSilence (BiquadFilterRT& filter, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        double x = 0.0;
        filter.processMono (x);
    }
}

BiquadFilterRT makeRampedLowPass (float rate, float frequency)
{
    BiquadFilterRT filter;
    // A 10 ms ramp, which is 441 samples at 44.1 kHz.
    filter.setRampTime (rate, 10.0f);
    filter.setup (BiquadFilter::lowPass, frequency, 0.707f, 0.0f);
    filter.update();
    return filter;
}
} // namespace

TEST (BiquadFilterRT, TenMillisecondRampLengthFollowsTheRate)
{
    struct Case { float rate; int length; };
    // The length is the rate times the milliseconds over 1000, so 44100 × 10 / 1000 = 441.
    for (const auto& c : { Case { 44100.0f, 441 }, Case { 48000.0f, 480 }, Case { 96000.0f, 960 }, Case { 32000.0f, 320 } })
    {
        BiquadFilterRT filter;
        filter.setRampTime (c.rate, 10.0f);
        EXPECT_EQ (filter.getRampLength(), c.length) << c.rate;
    }

    BiquadFilterRT tiny;
    tiny.setRampTime (44100.0f, 0.0f);
    // A zero time still gives a length of 1, so a glide always lasts at least one sample.
    EXPECT_EQ (tiny.getRampLength(), 1);
}

TEST (BiquadFilterRT, FirstUpdateIsHeardAtOnce)
{
    auto filter = makeRampedLowPass (44100.0f, 2000.0f);
    // The first update has nothing sounding to glide from, so the live coefficients already equal
    // the target before any startRamp.
    EXPECT_TRUE (sameCoefficients (filter.getLiveCoefficients(), filter.getTargetCoefficients()));

    filter.startRamp();   // a zero-length glide, same values
    processSilence (filter, 1);
    EXPECT_TRUE (sameCoefficients (filter.getLiveCoefficients(), filter.getTargetCoefficients()));

    // After resetSmoothing, the next update is treated as a first one again and applies
    // immediately.
    filter.resetSmoothing();
    filter.setFrequency (500.0f);
    filter.update();
    EXPECT_TRUE (sameCoefficients (filter.getLiveCoefficients(), filter.getTargetCoefficients()));
}

TEST (BiquadFilterRT, LaterUpdateWaitsForStartRampThenLandsExactlyAfterRampLength)
{
    for (float rate : { 44100.0f, 48000.0f })
    {
        auto filter = makeRampedLowPass (rate, 2000.0f);
        const auto before = filter.getLiveCoefficients();

        filter.setFrequency (8000.0f);
        filter.update();
        processSilence (filter, 100);
        // update alone only sets the target, so 100 samples later the live coefficients are
        // unchanged.
        EXPECT_TRUE (sameCoefficients (filter.getLiveCoefficients(), before)) << "changed before startRamp";

        filter.startRamp();
        processSilence (filter, 1);
        EXPECT_NE (filter.getLiveCoefficients().b0, before.b0) << "first sample after startRamp takes the first step";

        // After the first step, length − 2 more samples leave the glide one step short, and the
        // final sample lands exactly. At 44.1 kHz that is 1 + 439 samples still short, with the
        // 441st landing.
        processSilence (filter, filter.getRampLength() - 2);
        EXPECT_FALSE (sameCoefficients (filter.getLiveCoefficients(), filter.getTargetCoefficients()));
        processSilence (filter, 1);
        EXPECT_TRUE (sameCoefficients (filter.getLiveCoefficients(), filter.getTargetCoefficients()))
            << "exact landing after " << filter.getRampLength() << " samples at " << rate;
    }
}

TEST (BiquadFilterRT, TwoUpdatesBeforeStartRampGlideOnceTowardsTheSecond)
{
    auto filter = makeRampedLowPass (44100.0f, 2000.0f);
    filter.setFrequency (5000.0f);
    filter.update();
    filter.setFrequency (300.0f);
    filter.update();
    filter.startRamp();
    processSilence (filter, filter.getRampLength());

    // The expectation comes from the static coefficient function, so the glide must end on the
    // same doubles the fixed 300 Hz design gives.
    const auto expected = BiquadFilter::computeCoefficients (BiquadFilter::lowPass, 300.0, 0.707f, 0.0, 44100.0);
    EXPECT_TRUE (sameCoefficients (filter.getLiveCoefficients(), expected));
    filter.startRamp();   // nothing pending: no second glide
    // A ramp step equal to the ramp length means no glide is running: a startRamp with nothing
    // pending leaves the filter finished.
    EXPECT_EQ (filter.getRampStep(), filter.getRampLength());
}

TEST (BiquadFilterRT, UpdateDuringRampFreezesLiveCoefficientsUntilNextStartRamp)
{
    auto filter = makeRampedLowPass (44100.0f, 2000.0f);
    filter.setFrequency (8000.0f);
    filter.update();
    filter.startRamp();
    processSilence (filter, 100);

    // These are the live coefficients partway through the glide, 100 of 441 samples in.
    const auto frozen = filter.getLiveCoefficients();
    filter.setFrequency (1000.0f);
    filter.update();
    processSilence (filter, 300);
    // An update during a glide stops it where it stands, and 300 more samples change nothing until
    // startRamp begins a new glide from the frozen point.
    EXPECT_TRUE (sameCoefficients (filter.getLiveCoefficients(), frozen));

    filter.startRamp();
    processSilence (filter, filter.getRampLength());
    EXPECT_TRUE (sameCoefficients (filter.getLiveCoefficients(), filter.getTargetCoefficients()));
}

namespace
{
/** Magnitude of the filter that a set of direct-form coefficients describes,
    evaluated on the unit circle. */
double coefficientMagnitude (const BiquadFilter::Coefficients& c, double frequency, double rate)
{
    // z1 is the unit delay evaluated on the unit circle at this frequency, so the ratio of the two
    // polynomials in it is the transfer function there.
    const auto z1 = std::polar (1.0, -2.0 * pi * frequency / rate);
    const auto z2 = z1 * z1;
    return std::abs ((c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2));
}

/** The largest gain of a filter over 10 Hz to just below half the rate. */
double largestGain (const BiquadFilter::Coefficients& c, double rate)
{
    double largest = 0.0;
    // Steps of 2 percent from 10 Hz give about 390 points at 44.1 kHz, fine enough to catch a
    // resonant bump.
    for (double f = 10.0; f < 0.499 * rate; f *= 1.02)
        largest = std::max (largest, coefficientMagnitude (c, f, rate));
    return largest;
}
} // namespace

TEST (BiquadFilterRT, EveryFilterAlongAGlideIsALowPassWithoutResonance)
{
    // A Q of 0.707 low-pass is maximally flat: a filter on the way between two
    // of them that gains anywhere is one that rings and bursts.
    struct Case { float rate; float from; float to; float reverseAfter; };
    const Case cases[] = {
        { 44100.0f, 20000.0f, 100.0f, 0.0f },
        { 44100.0f, 100.0f, 20000.0f, 0.0f },
        { 48000.0f, 2090.0f, 400.0f, 0.0f },
        { 192000.0f, 20000.0f, 100.0f, 0.0f },
        { 44100.0f, 20000.0f, 100.0f, 0.45f },   // dragged back before the glide ends
        { 8000.0f, 100.0f, 20000.0f, 0.0f },     // 20 kHz lies above the Nyquist frequency
        { 8000.0f, 20000.0f, 100.0f, 0.0f },
        { 11025.0f, 237.0f, 20000.0f, 0.6f },
    };

    for (const auto& c : cases)
    {
        auto filter = makeRampedLowPass (c.rate, c.from);
        filter.setFrequency (c.to);
        filter.update();
        filter.startRamp();

        // reverseAfter is a fraction of the ramp, so 0.45 of 441 samples reverses at step 198. A
        // zero fraction gives -1, which no step matches.
        const int reverseAt = c.reverseAfter > 0.0f ? (int) (c.reverseAfter * (float) filter.getRampLength()) : -1;
        double worst = 0.0;
        // Three ramp lengths cover the glide, any reversed glide and the settled filter after
        // both.
        for (int step = 0; step < 3 * filter.getRampLength(); ++step)
        {
            if (step == reverseAt)
            {
                filter.setFrequency (c.from);
                filter.update();
                filter.startRamp();
            }
            processSilence (filter, 1);
            const auto& live = filter.getLiveCoefficients();
            worst = std::max (worst, largestGain (live, c.rate));
            // A low-pass has a DC gain of 1, and every filter along the glide must keep it within
            // 1e-6.
            ASSERT_NEAR (coefficientMagnitude (live, 0.0, c.rate), 1.0, 1e-6) << "DC gain at step " << step;
        }
        // A Q of 0.707 low-pass is flat at 0 dB, so 0.5 dB above that is the most any intermediate
        // filter may reach.
        EXPECT_LE (toDb (worst), 0.5) << c.from << " -> " << c.to << " Hz at " << c.rate;
    }
}

TEST (BiquadFilterRT, DraggingTheCutoffBlockByBlockStaysWithinTheLoudestSettingVisited)
{
    // A fast drag sends a new cutoff every block, so glides start from
    // wherever the last one stood.
    constexpr int blockLength = 32;
    const float cutoffs[] = { 20000.0f, 150.0f, 9000.0f, 100.0f, 2500.0f, 20000.0f, 300.0f, 1200.0f, 100.0f, 6000.0f };

    struct Case { double rate; double toneHz; };
    const Case cases[] = {
        { 44100.0, 500.0 }, { 44100.0, 2000.0 }, { 44100.0, 3000.0 }, { 44100.0, 8000.0 },
        // Most cutoffs lie at the top of the band here; each block hands a
        // glide from one form to the other or resumes one.
        { 8000.0, 500.0 }, { 8000.0, 2000.0 }, { 8000.0, 3000.0 }, { 8000.0, 3600.0 },
    };

    for (const auto& c : cases)
    {
        auto filter = makeRampedLowPass ((float) c.rate, cutoffs[0]);
        const auto tone = AudioMeasure::sine (c.toneHz, c.rate, (int) c.rate / 4, 0.5);
        double loudestSteady = 0.0, peak = 0.0;
        size_t next = 0;

        for (size_t i = 0; i < tone.size(); ++i)
        {
            // The first cutoff is held for 2000 samples while the filter settles. After that, one
            // new cutoff is sent per 32-sample block until the list runs out, and the peak is
            // counted from that point.
            if (i % blockLength == 0 && i >= 2000 && next < std::size (cutoffs))
            {
                filter.setFrequency (cutoffs[next++]);
                filter.update();
            }
            // startRamp runs on every block boundary whether or not a new cutoff arrived.
            if (i % blockLength == 0)
                filter.startRamp();

            double x = tone[i];
            filter.processMono (x);
            if (i >= 2000)
                peak = std::max (peak, std::abs (x));
        }
        for (float cutoff : cutoffs)
        {
            // A cutoff above the Nyquist frequency sounds as the highest one the filter can have.
            const double heard = std::min ((double) cutoff, BiquadFilter::maxFrequencyRatio * c.rate);
            // This is the loudest steady output the tone would have at any visited cutoff, scaled
            // by its 0.5 amplitude. The glide's peak may exceed it by at most 1 dB.
            loudestSteady = std::max (loudestSteady, 0.5 * analyticMagnitude (BiquadFilter::lowPass, heard, 0.707, 0.0, c.toneHz, c.rate));
        }

        EXPECT_LE (toDb (peak / loudestSteady), 1.0) << c.toneHz << " Hz at " << c.rate;
    }
}

TEST (BiquadFilterRT, JumpsToTheTopOfTheBandAtLowRatesStayWithinOneDecibelOfTheLouderSteadyLevel)
{
    // Below 44.1 kHz the 20 kHz end of the output low-pass lies above the
    // Nyquist frequency; an upward jump to it at 8 kHz once burst 10.5 dB
    // above both steady levels, on tones near the top of the band.
    struct Jump { float from, to; };
    const Jump jumps[] = { { 100.0f, 20000.0f }, { 237.0f, 20000.0f }, { 781.0f, 9300.0f },
                           { 2090.0f, 20000.0f }, { 20000.0f, 100.0f }, { 9300.0f, 237.0f }, { 100.0f, 2090.0f } };
    const double toneFractions[] = { 0.02, 0.06, 0.12, 0.2, 0.28, 0.35, 0.4, 0.45 };
    constexpr int blockLength = 64;

    for (double rate : { 8000.0, 11025.0, 16000.0, 22050.0, 32000.0 })
    {
        // Rounds 40 ms down to whole 64-sample blocks. At 8 kHz, 320 samples is exactly 5 blocks;
        // at 11025 Hz, 441 samples becomes 6 blocks, or 384.
        const int jumpAt = blockLength * (int) (0.04 * rate / blockLength);   // the filters have settled
        const int length = jumpAt + (int) (0.03 * rate);                      // the 10 ms glide and 20 ms after it
        double worstDb = -100.0;

        for (double fraction : toneFractions)
        {
            // Tone frequencies range from 2 to 45 percent of the rate, the top one just below
            // Nyquist.
            const auto tone = AudioMeasure::sine (fraction * rate, rate, length, 0.5);
            // Runs a filter over the tone and returns its peak from jumpAt on. A jumpTo of 0 means
            // the setting never changes.
            auto peakAfterJump = [&] (auto& filter, float jumpTo)
            {
                double peak = 0.0;
                for (int i = 0; i < length; ++i)
                {
                    if (i == jumpAt && jumpTo > 0.0f)
                    {
                        filter.setFrequency (jumpTo);
                        filter.update();
                    }
                    double x = tone[(size_t) i];
                    filter.processMono (x);
                    if (i >= jumpAt)
                        peak = std::max (peak, std::abs (x));
                }
                return peak;
            };

            for (const auto& jump : jumps)
            {
                auto before = makeFilter (BiquadFilter::lowPass, jump.from, 0.707f, 0.0f, (float) rate);
                auto after = makeFilter (BiquadFilter::lowPass, jump.to, 0.707f, 0.0f, (float) rate);
                // The louder of the two fixed filters' peaks is the level the glide between them
                // must stay within 1 dB of.
                const double louder = std::max (peakAfterJump (before, 0.0f), peakAfterJump (after, 0.0f));

                auto glide = makeRampedLowPass ((float) rate, jump.from);
                double peak = 0.0;
                for (int i = 0; i < length; ++i)
                {
                    if (i == jumpAt)
                    {
                        glide.setFrequency (jump.to);
                        glide.update();
                    }
                    // jumpAt is a block boundary, so the startRamp on that same sample begins the
                    // glide at once.
                    if (i % blockLength == 0)
                        glide.startRamp();
                    double x = tone[(size_t) i];
                    glide.processMono (x);
                    if (i >= jumpAt)
                        peak = std::max (peak, std::abs (x));
                }

                const double overshootDb = toDb (peak / louder);
                worstDb = std::max (worstDb, overshootDb);
                EXPECT_LE (overshootDb, 1.0) << jump.from << " -> " << jump.to << " Hz, tone at " << fraction
                                             << " of " << rate << ": peak " << peak << ", louder steady " << louder;
            }
        }
        // Prints the worst overshoot for each rate; the pass or fail check is made per case above.
        std::cout << rate << " Hz: worst overshoot " << worstDb << " dB\n";
    }
}

TEST (BiquadFilterRT, UnchangedSettingSentEveryBlockSoundsLikeAFixedFilterToTheBit)
{
    // The 2090 Hz setting never changes, and repeating update and startRamp every 64 samples with
    // it must not alter a single output sample.
    auto glide = makeRampedLowPass (44100.0f, 2090.0f);
    auto fixed = makeFilter (BiquadFilter::lowPass, 2090.0f, 0.707f, 0.0f, 44100.0f);
    const auto input = AudioMeasure::noise (4096);

    for (size_t i = 0; i < input.size(); ++i)
    {
        if (i % 64 == 0)
        {
            glide.update();
            glide.startRamp();
        }
        double a = input[i], b = input[i];
        glide.processMono (a);
        fixed.processMono (b);
        // Exact equality is required: stepping between identical coefficients must give identical
        // arithmetic.
        ASSERT_EQ (a, b) << "sample " << i;
    }
}
