/*
 * Exercises the harmonizer engine end to end with Google Test. It covers parameter mapping and
 * clamping, the pitch of the shifted voices, stereo routing, the on/off crossfade, block-size
 * independence, resets, and the handling of silence, non-finite and huge input. Each engine is set
 * up through prepare, which follows the processor's order: sample rate, block size, resetAll, a
 * full parameter push, then applyAllParameters. Later single changes go through change, which
 * pairs setParameter with updateParameter. Audio comes from the AudioMeasure helpers and is
 * processed in place in fixed-size blocks. It is then judged by FFT or autocorrelation pitch, RMS,
 * tone amplitude or exact sample comparison.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "dsp/SmartHarmonizer.h"
#include "support/AudioMeasure.h"

namespace
{
using P = SmartHarmonizer::ParameterIndex;
using Settings = std::map<int, float>;

// Normalised values of the choice parameters.
float note (int index)      { return (float) index / 16.0f; }
// Twelve key choices, 0 to 11; the pitch tests treat choice 0 as C.
float keyOf (int index)     { return (float) index / 11.0f; }
// Eighteen scale choices, 0 to 17; the pitch tests use choice 0 as the major scale.
float scaleOf (int index)   { return (float) index / 17.0f; }

// Indices into the 17 note choices that note() maps onto 0..1: unison is the middle choice, and
// the two octaves sit at the ends.
constexpr int unison = 8, thirdUp = 10, fifthUp = 12, octaveUp = 16, octaveDown = 0, fifthDown = 4;

/** Prepares an engine the way the processor does: rate, block size, then the
    whole parameter set framed by resetAll and applyAllParameters. Parameters
    not named keep their defaults. */
void prepare (SmartHarmonizer& h, float rate, int blockSize, const Settings& settings)
{
    // Rate and block size come before resetAll, so the reset and the parameter push already see
    // the final rate.
    h.setSampleRate (rate);
    h.setMaxBlockSize (blockSize, true);
    h.resetAll();
    // Every index is written, not only the named ones. A re-prepare of the same engine therefore
    // returns unnamed parameters to their defaults rather than keeping earlier values; the
    // unusable-rate test relies on this.
    for (int i = 0; i < SmartHarmonizer::NumParameters; ++i)
    {
        const auto it = settings.find (i);
        h.setParameter (i, it != settings.end() ? it->second : h.getDefaultParameterValue (i));
    }
    // The push ends with applyAllParameters, which the tests expect to take effect at once;
    // applying OnBypass as off switches without a fade.
    h.applyAllParameters();
}

/** A single change as the processor makes it between blocks. */
void change (SmartHarmonizer& h, int index, float value)
{
    // updateParameter after setParameter is what makes a single change act between blocks; the
    // tests use it to start fades, trigger resets and glide level and cutoff.
    h.setParameter (index, value);
    h.updateParameter (index);
}

// Processes in place in consecutive blocks, with a shorter final block when the length is not a
// multiple. For example, 20000 samples in blocks of 512 end with a block of 32.
void runMono (SmartHarmonizer& h, std::vector<float>& audio, int blockSize)
{
    for (size_t start = 0; start < audio.size(); start += (size_t) blockSize)
        h.processMono (audio.data() + start, (int) std::min ((size_t) blockSize, audio.size() - start));
}

// Steps both channels by the left length, so right must be at least as long as left.
void runStereo (SmartHarmonizer& h, std::vector<float>& left, std::vector<float>& right, int blockSize)
{
    for (size_t start = 0; start < left.size(); start += (size_t) blockSize)
    {
        const int n = (int) std::min ((size_t) blockSize, left.size() - start);
        h.processStereo (left.data() + start, right.data() + start, n);
    }
}

// The audio is taken by value and the processed copy returned, so the caller's input stays
// available for comparison.
std::vector<float> processedMono (float rate, const Settings& settings, std::vector<float> audio, int blockSize = 512)
{
    SmartHarmonizer h;
    prepare (h, rate, blockSize, settings);
    runMono (h, audio, blockSize);
    return audio;
}

/** Only voice 1 sounds, at the given note choice. */
Settings voice1Only (int noteChoice)
{
    // With dry off and voice 2 silent, the output holds voice 1 alone at half level, which is what
    // the pitch and latency measurements need.
    return { { P::DryLevel, 0.0f }, { P::Harmony1Note, note (noteChoice) }, { P::Harmony1Level, 0.5f },
             { P::Harmony2Level, 0.0f } };
}

double measuredPitch (const std::vector<float>& audio, float rate, int skip)
{
    // The first skip samples are left out so the tracker and voices have settled, and the FFT peak
    // is searched only between 60 and 1500 Hz.
    return AudioMeasure::fftPeakFrequency (audio.data() + skip, (int) audio.size() - skip, rate, 60.0, 1500.0);
}
} // namespace

//==============================================================================
TEST (SmartHarmonizer, MapsNormalisedValuesToEngineSettings)
{
    // No prepare here: setParameter alone must update the getters. The sample rate is set so that
    // voice delays can be turned into samples.
    SmartHarmonizer h;
    h.setSampleRate (44100.0f);

    h.setParameter (P::Key, 0.5f);           EXPECT_EQ (h.getKeyIndex(), 6);          // 5.5 rounds up
    // 0.5 × 16 = 8 is the unison choice and 1.0 × 16 = 16 the top one; a scale value of 1.0 × 17 =
    // 17 is the last of 18.
    h.setParameter (P::Harmony1Note, 0.5f);  EXPECT_EQ (h.getHarmony1NoteIndex(), 8);
    h.setParameter (P::Harmony2Note, 1.0f);  EXPECT_EQ (h.getHarmony2NoteIndex(), 16);
    h.setParameter (P::Scale, 1.0f);         EXPECT_EQ (h.getScaleIndex(), 17);
    // The pairs here are 0.25 → 0.5 and 1.0 → 2.0. The dry-path test later expects both midpoints
    // together to give exact unity.
    h.setParameter (P::DryLevel, 0.25f);     EXPECT_FLOAT_EQ (h.getDryGain(), 0.5f);
    h.setParameter (P::Level, 1.0f);         EXPECT_FLOAT_EQ (h.getOutputGain(), 2.0f);

    struct Case { float x; float hz; };
    // The cutoff spans 100 Hz to 20 kHz with 2090 Hz at the midpoint, checked to within 0.01 Hz.
    for (const Case c : { Case { 0.0f, 100.0f }, Case { 0.5f, 2090.0f }, Case { 1.0f, 20000.0f } })
    {
        h.setParameter (P::LowpassFreq, c.x);
        EXPECT_NEAR (h.getLowpassFrequency(), c.hz, 0.01f) << c.x;
    }

    // The reference frequency is linear, 400 + 80 × x, so 0.5 gives 440; the tracker's copy must
    // match exactly.
    for (const Case c : { Case { 0.0f, 400.0f }, Case { 0.5f, 440.0f }, Case { 1.0f, 480.0f } })
    {
        h.setParameter (P::ReferenceFrequency, c.x);
        EXPECT_EQ (h.getReferenceFrequency(), c.hz);
        EXPECT_EQ (h.getTrackerReferenceFrequency(), c.hz);
    }

    // Set directly beyond the parameter range, the engine keeps 500 while the tracker's copy is
    // expected to stop at 480, the top of that range.
    h.setReferenceFrequency (500.0f);
    EXPECT_EQ (h.getReferenceFrequency(), 500.0f);
    EXPECT_EQ (h.getTrackerReferenceFrequency(), 480.0f);

    // Switches read exactly 0.5 as off.
    h.setParameter (P::OnBypass, 0.5f);      EXPECT_FALSE (h.isOnRequested());
    h.setParameter (P::LowpassDryIn, 0.5f);  EXPECT_FALSE (h.isLowpassDryIn());
    h.setParameter (P::LinkOn, 0.5f);        EXPECT_FALSE (h.isLinkOn());
    // Anything just above 0.5 already switches on.
    h.setParameter (P::LinkOn, 0.51f);       EXPECT_TRUE (h.isLinkOn());

    // Voice delays span 0 to 1000 ms: 0.5 gives 500 ms, which at 44100 Hz is 22050 samples.
    h.setParameter (P::Harmony1Delay, 0.5f);
    EXPECT_EQ (h.getHarmony1DelayMs(), 500.0f);
    EXPECT_EQ (h.getHarmony1DelaySamples(), 22050);
    h.setParameter (P::Harmony2Delay, 0.0004f);
    EXPECT_EQ (h.getHarmony2DelaySamples(), 0);
}

TEST (SmartHarmonizer, IgnoresIndicesOutsideTheTable)
{
    // Snapshot of all 18 stored values from an unprepared engine, used to prove that nothing below
    // changes them.
    SmartHarmonizer h;
    std::vector<float> before (h.getParameters(), h.getParameters() + h.getNumParameters());

    // 18 is one past the last index and -1 is below the first; neither setParameter nor
    // updateParameter may write anywhere.
    h.setParameter (18, 0.7f);
    h.setParameter (-1, 0.7f);
    h.updateParameter (18);
    h.updateParameter (-1);

    EXPECT_EQ (std::vector<float> (h.getParameters(), h.getParameters() + 18), before);
    // Out-of-range queries answer with a zero default and an empty name rather than failing.
    EXPECT_EQ (h.getDefaultParameterValue (18), 0.0f);
    EXPECT_EQ (h.getDefaultParameterValue (-1), 0.0f);
    EXPECT_TRUE (h.getParameterName (18).isEmpty());
    EXPECT_EQ (h.getParameterName (7), "Harmony1Panning");
    EXPECT_EQ (h.getModuleName(), "SmartHarmonizer");
    EXPECT_EQ (h.getNumParameters(), 18);
}

TEST (SmartHarmonizer, ClampsOutOfRangeAndNotANumberParameterValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { float value; float stored; };
    // NaN and negatives store 0, values above 1 and +inf store 1, and an in-range 0.3 is kept as
    // is.
    const Case cases[] = { { nan, 0.0f }, { -3.0f, 0.0f }, { 1.5f, 1.0f }, { inf, 1.0f }, { -inf, 0.0f }, { 0.3f, 0.3f } };

    for (const auto& c : cases)
    {
        SmartHarmonizer h;
        Settings settings;
        // Every parameter, choice indices and pans included, receives the same bad value.
        for (int i = 0; i < SmartHarmonizer::NumParameters; ++i)
            settings[i] = c.value;
        prepare (h, 44100.0f, 256, settings);

        for (int i = 0; i < SmartHarmonizer::NumParameters; ++i)
            EXPECT_EQ (h.getParameter (i), c.stored) << "index " << i << " value " << c.value;

        // Pans index a table: out-of-range values must still give sane gains.
        std::vector<float> left = AudioMeasure::sungTone (220.0, 44100.0, 8192);
        std::vector<float> right = left;
        // OnBypass is forced on afterwards so the stereo core really runs, pan tables included, on
        // the clamped settings.
        change (h, P::OnBypass, 1.0f);
        runStereo (h, left, right, 256);
        for (size_t i = 0; i < left.size(); ++i)
            ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i])) << "value " << c.value << " sample " << i;
    }
}

//==============================================================================
TEST (SmartHarmonizer, DryPathAloneIsBitExactFromTheFirstSample)
{
    // Both harmonies are silent, both gains sit at their midpoints, and the low-pass is kept off
    // the dry path. The test expects this to reduce to exact unity, so the octave-up note setting
    // cannot show.
    const Settings settings { { P::Harmony1Level, 0.0f }, { P::Harmony2Level, 0.0f }, { P::DryLevel, 0.5f },
                              { P::Level, 0.5f }, { P::LowpassDryIn, 0.0f }, { P::Harmony1Note, note (octaveUp) } };
    const auto input = AudioMeasure::noise (44100, 0.9, 11);

    // Block size 1 checks that the dry path has no start-up latency and no step at block edges.
    for (int blockSize : { 1, 100, 512 })
    {
        const auto out = processedMono (44100.0f, settings, input, blockSize);
        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_EQ (out[i], input[i]) << "block " << blockSize << " sample " << i;
    }
}

TEST (SmartHarmonizer, UnisonVoiceTrailsTheInputBy15MsPlusOneSample)
{
    struct Case { float rate; float delayParam; int firstNonZero; };
    // Expected index of the first non-zero sample for an impulse at 0. At 48000 Hz, 15 ms is 720
    // samples, plus 1 gives 721. A voice delay adds its own samples: 0.25 of 1000 ms is 250 ms, or
    // 12000 samples at 48000 Hz.
    const Case cases[] = {
        { 44100.0f, 0.0f, 663 },
        { 48000.0f, 0.0f, 721 },
        { 44100.0f, 0.01f, 663 + 441 },   // a 10 ms voice delay adds its samples
        { 48000.0f, 0.25f, 721 + 12000 },
        { 192000.0f, 0.0f, 2881 },
    };

    for (const auto& c : cases)
    {
        auto settings = voice1Only (unison);
        settings[P::Harmony1Delay] = c.delayParam;
        const auto out = processedMono (c.rate, settings, AudioMeasure::impulse (20000, 0, 1.0));

        // Exact zeros before the onset show that nothing leaks ahead of the latency.
        for (int i = 0; i < c.firstNonZero; ++i)
            ASSERT_EQ (out[(size_t) i], 0.0f) << c.rate << " Hz, sample " << i;
        EXPECT_NE (out[(size_t) c.firstNonZero], 0.0f) << c.rate << " Hz";
        EXPECT_GT (AudioMeasure::peak (out), 0.1) << c.rate << " Hz";   // band-limited to 17 kHz, so lower at high rates
    }
}

//==============================================================================
TEST (SmartHarmonizer, ThirdAboveStaysInTheKeyAndScale)
{
    // Key C, Ionian (Major): the harmony is corrected to a scale note, so a
    // "+3rd" above A is C (a minor third), not C# (a major third).
    struct Case { double inHz; int noteChoice; double expectedHz; };
    // The F# case shows that the interval is chosen for the scale note F it is anchored to, four
    // semitones up to A. That interval is then applied to the F# input itself, so the voice lands
    // on A# (466.16 Hz).
    const Case cases[] = {
        { 220.00, thirdUp, 261.63 },   // A -> C
        { 220.00, fifthUp, 329.63 },   // A -> E
        { 261.63, thirdUp, 329.63 },   // C -> E
        { 293.66, thirdUp, 349.23 },   // D -> F
        { 329.63, thirdUp, 392.00 },   // E -> G
        { 246.94, thirdUp, 293.66 },   // B -> D
        { 369.99, thirdUp, 466.16 },   // F# (anchor F) -> A#
    };

    for (const auto& c : cases)
    {
        auto settings = voice1Only (c.noteChoice);
        settings[P::Key] = keyOf (0);
        settings[P::Scale] = scaleOf (0);
        const auto out = processedMono (44100.0f, settings, AudioMeasure::sine (c.inHz, 44100.0, 44100, 0.5));

        // 8192 samples are skipped so the tracker has settled before the FFT peak is taken.
        const double measured = measuredPitch (out, 44100.0f, 8192);
        EXPECT_NEAR (AudioMeasure::semitonesBetween (measured, c.expectedHz), 0.0, 0.15)
            << c.inHz << " Hz in, choice " << c.noteChoice << ", measured " << measured;
        // A second, autocorrelation-based estimate over 8192 samples guards against the FFT
        // picking a harmonic; it gets a wider tolerance of 0.3 semitones.
        EXPECT_NEAR (AudioMeasure::semitonesBetween (AudioMeasure::autocorrelationPitch (out.data() + 8192, 8192, 44100.0),
                                                     c.expectedHz), 0.0, 0.3)
            << "autocorrelation, " << c.inHz << " Hz in";
    }
}

TEST (SmartHarmonizer, OctavesShiftASungToneAtEveryRate)
{
    struct Case { float rate; int noteChoice; double factor; };
    // The factors are plain ratios: 0.66742 is B down to E (164.81 / 246.94), and 1.18921 is
    // 2^(3/12), three semitones from B up to D.
    const Case cases[] = {
        { 44100.0f, octaveUp, 2.0 }, { 44100.0f, octaveDown, 0.5 },
        { 48000.0f, octaveUp, 2.0 }, { 96000.0f, octaveDown, 0.5 }, { 96000.0f, fifthDown, 0.66742 },
        { 192000.0f, octaveUp, 2.0 }, { 88200.0f, thirdUp, 1.18921 },   // B -> D in C major
    };

    for (const auto& c : cases)
    {
        const double inHz = 246.94;   // B: every scale step below it is a scale note in C major
        // One second of audio at each rate, with the first quarter second skipped before
        // measuring.
        const int n = (int) c.rate;
        const auto out = processedMono (c.rate, voice1Only (c.noteChoice), AudioMeasure::sungTone (inHz, c.rate, n, 0.5, 6));
        const double measured = measuredPitch (out, c.rate, n / 4);
        EXPECT_NEAR (AudioMeasure::semitonesBetween (measured, inHz * c.factor), 0.0, 0.15)
            << c.rate << " Hz, choice " << c.noteChoice << ", measured " << measured;
    }
}

TEST (SmartHarmonizer, UnlinkedStereoVoicesFollowTheirOwnChannel)
{
    // Left sings A, right sings C, key C major, both voices "+3rd". Voice 1
    // (panned left) follows the left channel: A + minor third = C. Voice 2
    // (panned right) follows the right channel: C + major third = E. Were
    // they swapped, left would give C# and right D#.
    const int n = 44100;
    auto left = AudioMeasure::sine (220.0, 44100.0, n, 0.5);
    auto right = AudioMeasure::sine (261.63, 44100.0, n, 0.5);

    SmartHarmonizer h;
    prepare (h, 44100.0f, 512, { { P::DryLevel, 0.0f }, { P::LinkOn, 0.0f },
                                 { P::Harmony1Note, note (thirdUp) }, { P::Harmony1Level, 0.5f }, { P::Harmony1Panning, 0.0f },
                                 { P::Harmony2Note, note (thirdUp) }, { P::Harmony2Level, 0.5f }, { P::Harmony2Panning, 1.0f } });
    runStereo (h, left, right, 512);

    EXPECT_NEAR (AudioMeasure::semitonesBetween (measuredPitch (left, 44100.0f, 8192), 261.63), 0.0, 0.15);
    EXPECT_NEAR (AudioMeasure::semitonesBetween (measuredPitch (right, 44100.0f, 8192), 329.63), 0.0, 0.15);
}

TEST (SmartHarmonizer, LinkedStereoShiftsBothChannelsByThePitchOfTheirMix)
{
    // The same note on both sides, at different levels and phases: one
    // tracker on the mix, one splice decision, both channels a minor third
    // up (A -> C in C major).
    const int n = 44100;
    auto left = AudioMeasure::sine (220.0, 44100.0, n, 0.5);
    auto right = AudioMeasure::sine (220.0, 44100.0, n, 0.3, 1.2);

    SmartHarmonizer h;
    // LinkOn stays at its default here, so this test relies on that default being linked; the
    // stereo run then carries voice 1 on both channels.
    prepare (h, 44100.0f, 512, voice1Only (thirdUp));
    runStereo (h, left, right, 512);

    for (const auto* channel : { &left, &right })
        EXPECT_NEAR (AudioMeasure::semitonesBetween (measuredPitch (*channel, 44100.0f, 8192), 261.63), 0.0, 0.15)
            << (channel == &left ? "left" : "right");
}

TEST (SmartHarmonizer, StereoPanSpreadsTheDrySignalWithEqualPower)
{
    struct Case { float pan; double left; double right; };
    // Equal power: the squares of the two gains sum to 2, as in 1.2649² + 0.6325² ≈ 1.6 + 0.4. At
    // pan 0.5 each side keeps the input level.
    const Case cases[] = { { 0.0f, 1.4142135, 0.0 }, { 0.25f, 1.2649, 0.6325 }, { 0.5f, 1.0, 1.0 }, { 1.0f, 0.0, 1.4142135 } };
    const auto input = AudioMeasure::sine (440.0, 44100.0, 8192, 0.5);

    for (const auto& c : cases)
    {
        SmartHarmonizer h;
        prepare (h, 44100.0f, 512, { { P::Harmony1Level, 0.0f }, { P::DryPanning, c.pan } });
        auto left = input, right = input;
        runStereo (h, left, right, 512);

        const double inRms = AudioMeasure::rms (input);
        EXPECT_NEAR (AudioMeasure::rms (left) / inRms, c.left, 1e-3) << "pan " << c.pan;
        EXPECT_NEAR (AudioMeasure::rms (right) / inRms, c.right, 1e-3) << "pan " << c.pan;
    }
}

TEST (SmartHarmonizer, OutputLowPassTakesTheDrySignalOnlyWhenAsked)
{
    // A 3 kHz tone lies far above the 100 Hz cutoff that LowpassFreq 0 selects.
    const auto input = AudioMeasure::sine (3000.0, 44100.0, 22050, 0.5);

    for (bool dryIn : { false, true })
    {
        const auto out = processedMono (44100.0f, { { P::Harmony1Level, 0.0f }, { P::LowpassFreq, 0.0f },
                                                    { P::LowpassDryIn, dryIn ? 1.0f : 0.0f } }, input);
        // Amplitude at 3 kHz over 16384 samples after a 4096-sample settling skip, divided by the
        // 0.5 input amplitude to give a gain.
        const double gain = AudioMeasure::toneAmplitude (out.data() + 4096, 16384, 3000.0, 44100.0) / 0.5;
        // Without LowpassDryIn the dry signal bypasses the filter and keeps its level to within
        // 0.1%.
        if (dryIn)
            EXPECT_LT (gain, 0.01) << "a 100 Hz low-pass must remove a 3 kHz tone";
        else
            EXPECT_NEAR (gain, 1.0, 1e-3);
    }
}

//==============================================================================
namespace
{
/** The length of a linear gain ramp, from the slope of a constant input. */
double rampLengthFromSlope (const std::vector<float>& out, int from, int to)
{
    // A ramp from 1 to 0 over L samples falls by 1/L per sample, so L is the span divided by the
    // drop. For example, a drop of 0.505 over 100 samples gives about 198. Both points must lie
    // inside the ramp.
    return (double) (to - from) / std::abs ((double) out[(size_t) from] - (double) out[(size_t) to]);
}
} // namespace

TEST (SmartHarmonizer, OnOffCrossfadeLasts4Point5Ms)
{
    // Output level 0 makes the processed signal silent, so with a constant
    // input the crossfade shows as a straight ramp between 1 and 0.
    struct Case { float rate; double length; };
    // The expected lengths about double from 48000 to 96000 Hz, as a fixed duration should.
    for (const Case c : { Case { 44100.0f, 198.0 }, Case { 48000.0f, 215.0 }, Case { 96000.0f, 431.0 } })
    {
        SmartHarmonizer h;
        // The engine starts off with the output level at 0, so once the fade completes the
        // processed side is silent.
        prepare (h, c.rate, 1024, { { P::OnBypass, 0.0f }, { P::Level, 0.0f } });

        std::vector<float> fadeIn (1024, 1.0f);
        change (h, P::OnBypass, 1.0f);
        runMono (h, fadeIn, 1024);
        EXPECT_NEAR (rampLengthFromSlope (fadeIn, 10, 110), c.length, 0.05) << c.rate;
        // The first sample still carries the full input, so the ramp starts from where the off
        // state left it.
        EXPECT_EQ (fadeIn[0], 1.0f);
        // Two samples past the ramp length the crossfade must be complete, with the output exactly
        // 0.
        for (size_t i = (size_t) c.length + 2; i < fadeIn.size(); ++i)
            ASSERT_EQ (fadeIn[i], 0.0f) << c.rate << " Hz, sample " << i;

        std::vector<float> fadeOut (1024, 1.0f);
        change (h, P::OnBypass, 0.0f);
        runMono (h, fadeOut, 1024);
        // The fade back to off mirrors the fade-in, starting from 0 and rising with the same
        // slope.
        EXPECT_NEAR (rampLengthFromSlope (fadeOut, 10, 110), c.length, 0.05) << c.rate;
        EXPECT_EQ (fadeOut[0], 0.0f);
        // After the fade-out finishes, the state settles on off.
        EXPECT_EQ (h.getBypassState(), SmartHarmonizer::bypassOff);
    }
}

TEST (SmartHarmonizer, FadeOutEndsExactlyOnTheInputAndLaterBlocksPassUntouched)
{
    SmartHarmonizer h;
    prepare (h, 44100.0f, 512, voice1Only (fifthUp));
    // A sung tone warms up the tracker and voice so the fade-out has real harmony to remove.
    auto warmUp = AudioMeasure::sungTone (220.0, 44100.0, 8192);
    runMono (h, warmUp, 512);

    const auto input = AudioMeasure::noise (2048, 0.5, 5);
    auto out = input;
    change (h, P::OnBypass, 0.0f);
    runMono (h, out, 512);

    // Early in the fade the output still differs from the input. From sample 200, beyond the
    // 198-sample ramp at 44100 Hz, it must equal the input bit for bit.
    EXPECT_NE (out[10], input[10]);
    for (size_t i = 200; i < out.size(); ++i)
        ASSERT_EQ (out[i], input[i]) << "sample " << i;
}

TEST (SmartHarmonizer, SwitchingBackMidFadeReturnsFromTheGainReached)
{
    SmartHarmonizer h;
    prepare (h, 44100.0f, 1024, { { P::OnBypass, 0.0f }, { P::Level, 0.0f } });

    std::vector<float> first (99, 1.0f);
    change (h, P::OnBypass, 1.0f);
    // 99 samples is about half of the 198-sample ramp at 44100 Hz.
    runMono (h, first, 99);   // half way in: the input weighs about 0.5

    std::vector<float> back (400, 1.0f);
    change (h, P::OnBypass, 0.0f);
    runMono (h, back, 400);

    // The fade back starts from about 0.5, not from 0. It takes roughly the 99 samples already
    // covered, which means it keeps the same per-sample slope.
    EXPECT_NEAR (back[0], 0.5f, 0.01f);
    const auto reachedOne = std::find (back.begin(), back.end(), 1.0f) - back.begin();
    EXPECT_NEAR ((double) reachedOne, 99.0, 2.0);
}

TEST (SmartHarmonizer, ApplyingOffSwitchesAtOnceWithoutAFade)
{
    SmartHarmonizer h;
    prepare (h, 44100.0f, 512, voice1Only (thirdUp));
    const auto input = AudioMeasure::sungTone (220.0, 44100.0, 2048);

    // This repeats prepare's reset and full push, with only OnBypass changed to off; every other
    // value is read back from the engine.
    h.resetAll();
    for (int i = 0; i < 18; ++i)
        h.setParameter (i, i == P::OnBypass ? 0.0f : h.getParameter (i));
    h.applyAllParameters();

    auto out = input;
    runMono (h, out, 512);
    // The very first block already passes untouched, so no fade ran.
    EXPECT_EQ (out, input);
    EXPECT_EQ (h.getBypassState(), SmartHarmonizer::bypassOff);
}

//==============================================================================
TEST (SmartHarmonizer, OutputIsTheSameForEveryBlockSize)
{
    // Two voices, a short voice delay and the low-pass make latency, delay lines, filters and
    // tracking all run across block edges.
    const Settings mono { { P::Harmony1Note, note (octaveUp) }, { P::Harmony2Note, note (fifthDown) },
                          { P::Harmony2Level, 0.4f }, { P::Harmony1Delay, 0.03f }, { P::LowpassFreq, 0.6f } };
    const auto input = AudioMeasure::sungTone (233.0, 44100.0, 44100, 0.5, 8, 40.0);

    std::vector<float> reference;
    // The 4096-sample run becomes the reference; block size 1 forces every internal state to carry
    // over between calls.
    for (int blockSize : { 4096, 1, 64, 512 })
    {
        const auto out = processedMono (44100.0f, mono, input, blockSize);
        if (reference.empty())
            reference = out;
        else
            EXPECT_EQ (out, reference) << "mono, block " << blockSize;
    }

    // Both link modes are checked, since linked and unlinked stereo track pitch differently.
    for (float link : { 0.0f, 1.0f })
    {
        auto stereo = mono;
        stereo[P::LinkOn] = link;
        stereo[P::Harmony1Panning] = 0.2f;
        std::vector<float> refLeft, refRight;

        for (int blockSize : { 4096, 1, 64, 512 })
        {
            SmartHarmonizer h;
            prepare (h, 44100.0f, blockSize, stereo);
            auto left = input;
            // A different tone on the right makes the two channels' tracking diverge when
            // unlinked.
            auto right = AudioMeasure::sungTone (311.0, 44100.0, 44100, 0.4, 5, 20.0);
            runStereo (h, left, right, blockSize);
            if (refLeft.empty())
            {
                refLeft = left;
                refRight = right;
            }
            else
            {
                EXPECT_EQ (left, refLeft) << "link " << link << ", block " << blockSize;
                EXPECT_EQ (right, refRight) << "link " << link << ", block " << blockSize;
            }
        }
    }
}

TEST (SmartHarmonizer, SilenceInGivesExactSilenceOut)
{
    // The cases are the defaults, a single octave-up voice, and a case with every gain up, a
    // one-second voice delay and the low-pass on the dry path.
    const Settings cases[] = {
        {},
        voice1Only (octaveUp),
        { { P::Harmony1Note, note (octaveDown) }, { P::Harmony2Level, 1.0f }, { P::Harmony2Note, note (thirdUp) },
          { P::LowpassDryIn, 1.0f }, { P::LowpassFreq, 0.0f }, { P::Harmony1Delay, 1.0f }, { P::Level, 1.0f } },
    };

    for (const auto& settings : cases)
    {
        // Exact zeros are required over 30000 samples, not merely small values.
        const auto out = processedMono (44100.0f, settings, std::vector<float> (30000, 0.0f));
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ (out[i], 0.0f) << "sample " << i;

        SmartHarmonizer h;
        auto stereoSettings = settings;
        // The stereo run is forced unlinked and runs at 48000 Hz, so a second path and a second
        // rate are covered.
        stereoSettings[P::LinkOn] = 0.0f;
        prepare (h, 48000.0f, 512, stereoSettings);
        std::vector<float> left (30000, 0.0f), right (30000, 0.0f);
        runStereo (h, left, right, 512);
        for (size_t i = 0; i < left.size(); ++i)
            ASSERT_TRUE (left[i] == 0.0f && right[i] == 0.0f) << "stereo sample " << i;
    }
}

TEST (SmartHarmonizer, AMinuteOfNoiseAtExtremeSettingsStaysFinite)
{
    // Every gain is at full, both voices sit at opposite octaves panned hard apart, and the voice
    // delay and the filter are both at their maximum.
    const Settings extreme { { P::DryLevel, 1.0f }, { P::Harmony1Note, note (octaveUp) }, { P::Harmony1Level, 1.0f },
                             { P::Harmony2Note, note (octaveDown) }, { P::Harmony2Level, 1.0f }, { P::Level, 1.0f },
                             { P::LowpassFreq, 1.0f }, { P::LowpassDryIn, 1.0f }, { P::Harmony1Delay, 1.0f },
                             { P::Harmony1Panning, 0.0f }, { P::Harmony2Panning, 1.0f }, { P::LinkOn, 0.0f } };

    SmartHarmonizer h;
    prepare (h, 44100.0f, 512, extreme);
    const auto left = AudioMeasure::noise (44100, 1.0, 21);
    const auto right = AudioMeasure::noise (44100, 1.0, 22);
    double largest = 0.0;

    // The same second of noise is fed 60 times through one engine, so its state keeps building
    // over a minute.
    for (int second = 0; second < 60; ++second)
    {
        auto l = left, r = right;
        runStereo (h, l, r, 512);
        for (size_t i = 0; i < l.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (l[i]) && std::isfinite (r[i])) << "second " << second << " sample " << i;
            largest = std::max ({ largest, (double) std::abs (l[i]), (double) std::abs (r[i]) });
        }
    }
    EXPECT_LT (largest, 50.0);
}

TEST (SmartHarmonizer, NonFiniteInputSamplesCountAsSilence)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto clean = AudioMeasure::sungTone (220.0, 44100.0, 22050);
    // The clean copy has zeros where the poisoned one holds NaN and ±inf, so identical output
    // shows that non-finite samples are read as 0.
    clean[1000] = clean[5000] = clean[5001] = 0.0f;
    auto poisoned = clean;
    poisoned[1000] = nan;
    poisoned[5000] = inf;
    poisoned[5001] = -inf;

    const Settings settings { { P::Harmony1Note, note (thirdUp) }, { P::Harmony2Level, 0.5f }, { P::LowpassDryIn, 1.0f } };
    EXPECT_EQ (processedMono (44100.0f, settings, poisoned), processedMono (44100.0f, settings, clean));

    // Also through the on/off crossfade, whose dry side uses the raw input.
    SmartHarmonizer h;
    prepare (h, 44100.0f, 512, settings);
    auto block = std::vector<float> (512, 0.25f);
    block[3] = nan;
    change (h, P::OnBypass, 0.0f);
    // A single block with the fade-out just requested; every sample must come out finite,
    // including around the NaN at index 3.
    h.processMono (block.data(), 512);
    for (float s : block)
        ASSERT_TRUE (std::isfinite (s));
}

TEST (SmartHarmonizer, AHugeFiniteBurstLeavesEveryOutputSampleFiniteAndTheVoicesRecover)
{
    // Loud enough to overflow single precision once squared or summed, and
    // (at 1e38) once the gains are applied; and one loud burst that is still
    // taken as signal.
    struct Burst { const char* what; float amplitude; bool alternating; };
    // Alternating bursts flip the sign on odd samples, giving the largest possible
    // sample-to-sample swing.
    const Burst bursts[] = {
        { "1e5", 1.0e5f, true },
        { "1e30", 1.0e30f, false }, { "1e38", 1.0e38f, false },
        { "-1e30", -1.0e30f, false }, { "alternating 1e30", 1.0e30f, true },
        { "largest float", std::numeric_limits<float>::max(), true },
    };
    struct Layout { const char* what; bool stereo; float link; };
    // Mono ignores LinkOn; both stereo layouts feed the same audio on each channel.
    const Layout layouts[] = { { "mono", false, 1.0f }, { "linked", true, 1.0f }, { "unlinked", true, 0.0f } };

    const float rate = 44100.0f;
    const double inHz = 220.0, expectedHz = 261.63;   // A -> C, a third up in C major
    // Half a second of tone, a 4096-sample burst, then one second of tone in which recovery is
    // judged.
    const int before = 22050, burstLength = 4096, after = 44100;

    for (const auto& burst : bursts)
        for (const auto& layout : layouts)
        {
            auto settings = voice1Only (thirdUp);
            settings[P::Harmony1Level] = 1.0f;
            settings[P::Level] = 1.0f;
            settings[P::LinkOn] = layout.link;

            std::vector<float> audio = AudioMeasure::sungTone (inHz, rate, before + burstLength + after, 0.5);
            for (int i = 0; i < burstLength; ++i)
                audio[(size_t) (before + i)] = burst.alternating && (i % 2) == 1 ? -burst.amplitude : burst.amplitude;

            SmartHarmonizer h;
            prepare (h, rate, 512, settings);
            auto right = audio;
            if (layout.stereo)
                runStereo (h, audio, right, 512);
            else
                runMono (h, audio, 512);

            const auto where = std::string (burst.what) + ", " + layout.what;
            for (size_t i = 0; i < audio.size(); ++i)
                ASSERT_TRUE (std::isfinite (audio[i]) && std::isfinite (right[i])) << where << ", sample " << i;

            // A quarter of a second after the burst the harmony is back.
            const std::vector<float> tail (audio.end() - after + 11025, audio.end());
            // The tail starts 11025 samples (a quarter second at 44100 Hz) into the after section
            // and runs to the end. Its peak staying below 10 shows the gains no longer carry the
            // burst.
            double largest = 0.0;
            for (float s : tail)
                largest = std::max (largest, (double) std::abs (s));
            EXPECT_LT (largest, 10.0) << where;
            // No skip is needed, since the tail already begins well after the burst.
            EXPECT_NEAR (AudioMeasure::semitonesBetween (measuredPitch (tail, rate, 0), expectedHz), 0.0, 0.15) << where;
        }
}

TEST (SmartHarmonizer, AudioPassedOnUntouchedCarriesNoNanOrInfinity)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN and ±inf become 0 even when nothing is processed, while 1e30 is finite and passes
    // unchanged.
    const std::vector<float> input { 0.25f, nan, -0.5f, inf, -inf, 1.0e30f, 0.125f };
    const std::vector<float> expected { 0.25f, 0.0f, -0.5f, 0.0f, 0.0f, 1.0e30f, 0.125f };

    SmartHarmonizer switchedOff, unprepared;
    // One engine is switched off and the other is prepared at rate 0; both must pass audio on
    // without processing it.
    prepare (switchedOff, 44100.0f, 256, { { P::OnBypass, 0.0f } });
    prepare (unprepared, 0.0f, 256, {});
    for (auto* h : { &switchedOff, &unprepared })
    {
        auto mono = input, left = input, right = input;
        h->processMono (mono.data(), (int) mono.size());
        h->processStereo (left.data(), right.data(), (int) left.size());
        EXPECT_EQ (mono, expected);
        EXPECT_EQ (left, expected);
        EXPECT_EQ (right, expected);
    }
}

//==============================================================================
TEST (SmartHarmonizer, AResetSoundsLikeAFreshEngineEvenWithLongVoiceDelays)
{
    // A new key, a new interval, a link toggle and the end of a fade-out all
    // reset the engine; from then on it must sound exactly like one that was
    // just prepared with the new settings. The voice delay lines are not
    // cleared by a reset (seconds of audio): what they still hold from before
    // must never be heard. A scale change that keeps both intervals does not
    // reset, so there the old signal state is still heard.
    const Settings settings { { P::Harmony1Note, note (thirdUp) }, { P::Harmony1Delay, 0.3f },
                              { P::Harmony2Note, note (fifthDown) }, { P::Harmony2Level, 0.5f },
                              { P::Harmony2Delay, 0.05f }, { P::Key, keyOf (2) } };
    // Two seconds of noise fill the voice delay lines before the change is made.
    const auto before = AudioMeasure::noise (88200, 0.8, 3);
    const auto after = AudioMeasure::sungTone (294.0, 44100.0, 30000, 0.5, 6, 25.0);

    struct Case { const char* what; bool stereo; int index; float value; bool resets; };
    const Case cases[] = {
        { "key, mono", false, P::Key, keyOf (7), true },
        { "key, stereo", true, P::Key, keyOf (7), true },
        { "interval, stereo", true, P::Harmony1Note, note (octaveDown), true },
        { "link, stereo", true, P::LinkOn, 0.0f, true },
        { "fade-out and in, mono", false, P::OnBypass, 0.0f, true },
        { "scale keeping the intervals, mono", false, P::Scale, scaleOf (5), false },
    };

    for (const auto& c : cases)
    {
        const bool throughFade = c.index == P::OnBypass;

        SmartHarmonizer used;
        // Blocks of 500 do not divide 88200 evenly, so the change follows a partial final block.
        prepare (used, 44100.0f, 500, settings);
        auto noiseL = before, noiseR = before;
        c.stereo ? runStereo (used, noiseL, noiseR, 500) : runMono (used, noiseL, 500);
        // The change comes between blocks, right after the noise, as the processor would make it.
        change (used, c.index, c.value);

        auto fresh = settings;
        // The clean engine is prepared directly with the new value, which is what a reset must
        // reproduce.
        fresh[c.index] = c.value;
        SmartHarmonizer clean;
        prepare (clean, 44100.0f, 500, fresh);

        // For the fade case, the used engine first runs a fade-out over more noise. Both engines
        // are then switched back on, so the comparison runs through a fade-in on each.
        if (throughFade)
        {
            auto fadeOut = before;
            runMono (used, fadeOut, 500);   // the fade ends, and the engine resets after the block
            change (used, P::OnBypass, 1.0f);
            change (clean, P::OnBypass, 1.0f);
        }

        auto usedL = after, usedR = after, cleanL = after, cleanR = after;
        if (c.stereo)
        {
            runStereo (used, usedL, usedR, 500);
            runStereo (clean, cleanL, cleanR, 500);
        }
        else
        {
            runMono (used, usedL, 500);
            runMono (clean, cleanL, 500);
        }

        // Reset cases must match bit for bit on both channels. The scale case only has to differ,
        // which shows that the old signal state is still heard.
        if (c.resets)
        {
            EXPECT_EQ (usedL, cleanL) << c.what;
            EXPECT_EQ (usedR, cleanR) << c.what;
        }
        else
        {
            EXPECT_NE (usedL, cleanL) << c.what;
        }
    }
}

TEST (SmartHarmonizer, ProcessingBeforeTheFirstParameterPushFadesInFromTheInput)
{
    // A host that runs audio before pushing the parameters finds a fade-in
    // under way (the preparation asked for "on"), starting from the input.
    SmartHarmonizer h;
    // Only rate and block size are set here: no resetAll and no parameter push.
    h.setSampleRate (44100.0f);
    h.setMaxBlockSize (256, true);

    const auto input = AudioMeasure::sungTone (220.0, 44100.0, 2048);
    auto out = input;
    runMono (h, out, 256);

    // The first output sample equals the input, as a fade-in from the input requires.
    EXPECT_EQ (out[0], input[0]);
    for (float s : out)
        ASSERT_TRUE (std::isfinite (s));
    // After 2048 samples the fade has ended in the on state.
    EXPECT_EQ (h.getBypassState(), SmartHarmonizer::bypassOn);
}

TEST (SmartHarmonizer, ALongerBlockThanPreparedGrowsTheInputCopies)
{
    SmartHarmonizer h;
    prepare (h, 44100.0f, 64, { { P::OnBypass, 0.0f } });
    // While fading, the input copies are in use, so their length matters for the oversized block
    // below.
    change (h, P::OnBypass, 1.0f);   // fading: the input copies are used

    auto block = AudioMeasure::sungTone (220.0, 44100.0, 3000);
    // 3000 samples exceed the prepared 64; the engine is expected to grow its block size and input
    // copies to fit.
    h.processMono (block.data(), 3000);

    EXPECT_EQ (h.getMaxBlockSize(), 3000);
    EXPECT_GE (h.getMaxInputCopyLength(), 3000);
    for (float s : block)
        ASSERT_TRUE (std::isfinite (s));

    // Told only to clear, the copies still grow when they are too short.
    h.allocateBuffers (8192, false);
    EXPECT_GE (h.getMaxInputCopyLength(), 8192);
    // A negative size must be accepted; nothing about the copies is asserted afterwards.
    h.allocateBuffers (-3, false);

    // A zero or negative count touches nothing.
    float untouched[4] = { 1, 2, 3, 4 };
    h.processMono (untouched, 0);
    h.processMono (untouched, -5);
    EXPECT_EQ (untouched[0], 1.0f);
    EXPECT_EQ (untouched[3], 4.0f);
}

TEST (SmartHarmonizer, ProcessInMonoModeCopiesTheLeftChannelBeforeProcessing)
{
    SmartHarmonizer h;
    prepare (h, 44100.0f, 256, { { P::Harmony1Level, 0.0f }, { P::DryPanning, 0.0f } });
    std::vector<float> left (256, 0.5f), right (256, -0.25f);
    // Unlike processStereo, process is expected here to run the stereo core on two copies of the
    // left input, so the right input of -0.25 has no effect.
    h.process (left.data(), right.data(), 256);

    // The stereo core ran on two copies of the left input: dry panned hard left.
    EXPECT_FLOAT_EQ (left[100], 0.5f * 1.4142135f);
    // With dry panned hard left, left gets the equal-power gain √2 and right exactly 0.
    EXPECT_EQ (right[100], 0.0f);
}

TEST (SmartHarmonizer, AnUnusableSampleRateLeavesAudioUntouched)
{
    // The rates are zero, negative, NaN and 4000 Hz, all of which the test expects the engine to
    // refuse.
    for (float rate : { 0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(), 4000.0f })
    {
        SmartHarmonizer h;
        prepare (h, rate, 256, voice1Only (octaveUp));
        const auto input = AudioMeasure::sungTone (220.0, 44100.0, 1024);
        auto mono = input, left = input, right = input;
        runMono (h, mono, 256);
        runStereo (h, left, right, 256);
        EXPECT_EQ (mono, input) << rate;
        EXPECT_EQ (left, input) << rate;
        EXPECT_EQ (right, input) << rate;

        // A usable rate afterwards prepares it properly.
        prepare (h, 44100.0f, 256, voice1Only (unison));
        auto impulse = AudioMeasure::impulse (2048, 0, 1.0);
        runMono (h, impulse, 256);
        EXPECT_EQ (AudioMeasure::firstNonZeroIndex (impulse), 663) << rate;
    }
}

TEST (SmartHarmonizer, LevelAndFilterChangesGlideInsteadOfJumping)
{
    // Dry signal only; between two blocks the output level doubles and the
    // low-pass drops to about 2 kHz. The level must arrive (about twice the
    // input at the end) without a step larger than the doubled sine's slope.
    const double hz = 500.0, amplitude = 0.4;
    const auto input = AudioMeasure::sine (hz, 44100.0, 44100, amplitude);

    SmartHarmonizer h;
    // Voice 1 is off and the low-pass is on the dry path, so only the gliding level and cutoff
    // shape the output.
    prepare (h, 44100.0f, 256, { { P::Harmony1Level, 0.0f }, { P::LowpassDryIn, 1.0f } });
    auto out = input;
    for (size_t start = 0; start < out.size(); start += 256)
    {
        // At sample 10240, forty blocks in, the level goes to 1.0 (gain 2) and the cutoff to its
        // midpoint of 2090 Hz.
        if (start == 256 * 40)
        {
            change (h, P::Level, 1.0f);
            change (h, P::LowpassFreq, 0.5f);
        }
        h.processMono (out.data() + start, (int) std::min<size_t> (256, out.size() - start));
    }

    // A sine of amplitude A changes by at most 2πf/fs·A per sample. At double amplitude that is
    // 2π·500/44100·0.4·2 ≈ 0.057, and the largest step may exceed it by only 5%.
    const double slopeAtDoubleLevel = 2.0 * M_PI * hz / 44100.0 * amplitude * 2.0;
    EXPECT_LT (AudioMeasure::largestStep (out, 1000), 1.05 * slopeAtDoubleLevel);
    // Well after the change, the 500 Hz tone, below the cutoff, must stand at twice the input
    // amplitude to within 0.05.
    EXPECT_NEAR (AudioMeasure::toneAmplitude (out.data() + 30000, 8192, hz, 44100.0) / amplitude, 2.0, 0.05);
}
