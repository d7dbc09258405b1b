/*
 * Builds the demo input as one mono buffer in which each note of notes() fills an equal slice of
 * noteSeconds, synthesised as eight harmonics with 1/k amplitudes over one running phase, shaped
 * by an attack and release envelope and a slow vibrato.
 */
#include "DemoPhrase.h"

#include <cmath>

namespace
{
    constexpr int harmonics = 8;
    constexpr double peakLevel = 0.35;
    constexpr double attackSeconds = 0.03;
    constexpr double releaseSeconds = 0.06;
    constexpr double vibratoCents = 12.0;
    constexpr double vibratoHz = 5.5;

    double midiToHz (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }
}

const std::vector<int>& DemoPhrase::notes()
{
    // Up and down a C major scale, ending on the tonic held twice as long.
    static const std::vector<int> melody { 60, 62, 64, 65, 67, 69, 67, 65, 64, 62, 60, 60 };
    return melody;
}

juce::AudioBuffer<float> DemoPhrase::create()
{
    // At 44100 Hz and 0.45 s each note is lround(19845) = 19845 samples, so the twelve notes give
    // 238140 samples.
    const auto noteLength = (int) std::lround (noteSeconds * sampleRate);
    const auto& melody = notes();
    juce::AudioBuffer<float> phrase (1, noteLength * (int) melody.size());
    phrase.clear();
    auto* out = phrase.getWritePointer (0);

    // 1 + 1/2 + ... + 1/8 ≈ 2.718 is the most the harmonics can add up to, so dividing by it keeps
    // every sample within peakLevel.
    double harmonicNorm = 0.0;
    for (int k = 1; k <= harmonics; ++k)
        harmonicNorm += 1.0 / k;

    // The phase runs on across notes, so a change of pitch continues the wave without a jump.
    double phase = 0.0;
    for (size_t n = 0; n < melody.size(); ++n)
    {
        const auto frequency = midiToHz (melody[n]);
        // The repeated last note is one long note, not two.
        const bool tiedToNext = n + 1 < melody.size() && melody[n + 1] == melody[n];
        // A note tied to the one before starts at full level, so the last two notes sound as one
        // with no new attack.
        const bool tiedToPrevious = n > 0 && melody[n - 1] == melody[n];

        for (int i = 0; i < noteLength; ++i)
        {
            const double t = i / sampleRate;
            const double tEnd = (noteLength - i) / sampleRate;
            double envelope = 1.0;
            if (! tiedToPrevious && t < attackSeconds)  envelope = t / attackSeconds;
            if (! tiedToNext && tEnd < releaseSeconds)  envelope = juce::jmin (envelope, tEnd / releaseSeconds);

            // Vibrato time counts from the start of the phrase, so it does not restart at each
            // note.
            const double cents = vibratoCents * std::sin (juce::MathConstants<double>::twoPi * vibratoHz * (t + n * noteSeconds));
            phase += juce::MathConstants<double>::twoPi * frequency * std::pow (2.0, cents / 1200.0) / sampleRate;
            if (phase > juce::MathConstants<double>::twoPi * 1000.0)
                phase = std::fmod (phase, juce::MathConstants<double>::twoPi);

            double sample = 0.0;
            // Harmonics from 0.45 of the rate up are left out; for this melody all eight stay
            // below it.
            for (int k = 1; k <= harmonics && k * frequency < sampleRate * 0.45; ++k)
                sample += std::sin (k * phase) / k;

            out[(int) n * noteLength + i] = (float) (peakLevel * envelope * sample / harmonicNorm);
        }
    }
    return phrase;
}
