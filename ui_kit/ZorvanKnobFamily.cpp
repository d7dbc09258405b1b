// The value mappings of the filmstrip knob family. Each knob works on the
// normalised range 0 to 1, so an owner binds it straight to a parameter; these
// functions only say what a position means to the user.

#include "ui_kit/KnobText.h"
#include "ui_kit/ZorvanFreq100To20000LogPotKnob.h"
#include "ui_kit/ZorvanKeyKnob.h"
#include "ui_kit/ZorvanKnob10.h"
#include "ui_kit/ZorvanKnobLin2dB.h"
#include "ui_kit/ZorvanKnobPlusMin10.h"
#include "ui_kit/ZorvanKnobPlusMin50Int.h"
#include "ui_kit/ZorvanModDelayFreq10HzMaxLog10Knob.h"
#include "ui_kit/ZorvanModDelaySyncKnob.h"
#include "ui_kit/ZorvanOutputFilterHpKnob.h"
#include "ui_kit/ZorvanOutputFilterLpKnob.h"
#include "ui_kit/ZorvanPitchSemiTone49Knob.h"
#include "ui_kit/ZorvanPitchSemiToneKnob.h"
#include "ui_kit/ZorvanTrebleBoosterFreqKnob.h"

#include <cmath>

using namespace Zorvan;

namespace
{
// The table knobs' steps are single-precision values just under 1/n, so the
// top position n x step still reads as index n.
constexpr double semitone50Step = 0.020408159121870995;
// Just under 1/48, matching the 48 * value index of the 49-semitone knob.
constexpr double semitone49Step = 0.020833328366279602;
// Just under 1/18, matching the 18 * value index of the sync knob.
constexpr double syncStep = 0.05555552616715431;
// Just under 1/11, matching the 11 * value index of the key knob.
constexpr double keyStep = 0.09090901166200638;

// Floor for the rate the mod-delay knob shows, whose taper starts at 0 Hz, so the text never reads
// a rate below this.
constexpr double slowestModulationRate = 0.009999999776482582;

// Shared by every frequency knob here except the treble booster, which formats its own text.
juce::String hertz (double frequency) { return KnobText::twoDecimals (frequency) + " Hz"; }
} // namespace

//==============================================================================
ZorvanKnob10::ZorvanKnob10 (const juce::String& name) : ZorvanKnob (name) { setStep (0.001); }

juce::String ZorvanKnob10::getTextFromValue (double value)
{
    // A value of 0.5 reads as 5 and the top, 1, as 10.
    return KnobText::general (10.0 * value);
}

double ZorvanKnob10::getValueFromText (const juce::String& text)
{
    // A typed 7 returns 0.7.
    return KnobText::readTypedNumber (text, getTextValueSuffix()) / 10.0;
}

//==============================================================================
ZorvanOutputFilterHpKnob::ZorvanOutputFilterHpKnob (const juce::String& name) : ZorvanKnob (name) { setStep (0.001); }

juce::String ZorvanOutputFilterHpKnob::getTextFromValue (double value)
{
    // Same taper and bounds as getValueFromText below, so a typed frequency maps back to the
    // position that shows it.
    return hertz (KnobText::logTaper (value, 5.0, 1000.0));
}

double ZorvanOutputFilterHpKnob::getValueFromText (const juce::String& text)
{
    // The number is read with the knob's text suffix, then mapped back through the inverse of the
    // 5 to 1000 Hz taper.
    return KnobText::inverseLogTaper (KnobText::readTypedNumber (text, getTextValueSuffix()), 5.0, 1000.0);
}

//==============================================================================
ZorvanOutputFilterLpKnob::ZorvanOutputFilterLpKnob (const juce::String& name) : ZorvanKnob (name) { setStep (0.001); }

juce::String ZorvanOutputFilterLpKnob::getTextFromValue (double value)
{
    // Same taper pattern as the high-pass knob, over 1000 to 20000 Hz, paired with its inverse
    // below.
    return hertz (KnobText::logTaper (value, 1000.0, 20000.0));
}

double ZorvanOutputFilterLpKnob::getValueFromText (const juce::String& text)
{
    return KnobText::inverseLogTaper (KnobText::readTypedNumber (text, getTextValueSuffix()), 1000.0, 20000.0);
}

//==============================================================================
ZorvanKnobPlusMin10::ZorvanKnobPlusMin10 (const juce::String& name) : ZorvanKnob (name) { setStep (0.001); }

juce::String ZorvanKnobPlusMin10::getTextFromValue (double value)
{
    // Linear: 0 reads -10.00, 0.5 reads 0.00, 1 reads 10.00.
    return KnobText::twoDecimals (20.0 * value - 10.0);
}

double ZorvanKnobPlusMin10::getValueFromText (const juce::String& text)
{
    // Inverse of the text mapping: a typed 5 gives (5 + 10) / 20 = 0.75.
    return (KnobText::readTypedNumber (text, getTextValueSuffix()) + 10.0) / 20.0;
}

//==============================================================================
ZorvanKnobPlusMin50Int::ZorvanKnobPlusMin50Int (const juce::String& name) : ZorvanKnob (name) { setStep (0.001); }

juce::String ZorvanKnobPlusMin50Int::getTextFromValue (double value)
{
    // std::round takes halves away from zero and keeps the sign of a negative
    // zero, so just below the middle reads "-0".
    return KnobText::general (std::round (100.0 * value - 50.0));
}

double ZorvanKnobPlusMin50Int::getValueFromText (const juce::String& text)
{
    // A typed 25 gives (25 + 50) / 100 = 0.75.
    return (KnobText::readTypedNumber (text, getTextValueSuffix()) + 50.0) / 100.0;
}

//==============================================================================
ZorvanKnobLin2dB::ZorvanKnobLin2dB (const juce::String& name) : ZorvanKnob (name) { setStep (0.001); }

juce::String ZorvanKnobLin2dB::getTextFromValue (double value)
{
    // A gain of zero, or anything below it, is silence: no finite level.
    if (! (value > 0.0))
        return "-Inf dB";

    // The value is doubled into a gain before the log, so 0.5 is a gain of 1 whose log is 0 and
    // reads 0.00 dB.
    return KnobText::twoDecimals (std::log (2.0 * value) * 8.685889638065037) + " dB";
}

double ZorvanKnobLin2dB::getValueFromText (const juce::String& text)
{
    // Inverse of the text: a typed 0 dB gives 10^0 / 2 = 0.5, the middle of the knob.
    return std::pow (10.0, KnobText::readTypedNumber (text, getTextValueSuffix()) / 20.0) / 2.0;
}

//==============================================================================
ZorvanTrebleBoosterFreqKnob::ZorvanTrebleBoosterFreqKnob (const juce::String& name) : ZorvanKnob (name) { setStep (0.00001); }

juce::String ZorvanTrebleBoosterFreqKnob::getTextFromValue (double value)
{
    // Linear from 200 to 800, cut down to a whole number: 0.5 reads 500 and 0.9999 reads 799.
    return KnobText::general (std::trunc (600.0 * value + 200.0)) + " hz";
}

//==============================================================================
ZorvanPitchSemiToneKnob::ZorvanPitchSemiToneKnob (const juce::String& name) : ZorvanKnob (name) { setStep (semitone50Step); }

juce::String ZorvanPitchSemiToneKnob::getTextFromValue (double value)
{
    // Scaled to the table's index range 0 to 49, fifty positions.
    return KnobText::tableEntry (KnobText::Table::semitones50, 49.0 * value);
}

//==============================================================================
ZorvanModDelayFreq10HzMaxLog10Knob::ZorvanModDelayFreq10HzMaxLog10Knob (const juce::String& name) : ZorvanKnob (name) {}

juce::String ZorvanModDelayFreq10HzMaxLog10Knob::getTextFromValue (double value)
{
    // This knob's constructor sets no step, so it keeps ZorvanKnob's step of 0 and its rate text
    // moves continuously down to the floor.
    return hertz (juce::jmax (KnobText::logTaper (value, 0.0, 10.0), slowestModulationRate));
}

//==============================================================================
ZorvanModDelaySyncKnob::ZorvanModDelaySyncKnob (const juce::String& name) : ZorvanKnob (name) { setStep (syncStep); }

juce::String ZorvanModDelaySyncKnob::getTextFromValue (double value)
{
    // Scaled to the index range 0 to 18, nineteen divisions.
    return KnobText::tableEntry (KnobText::Table::syncDivisions, 18.0 * value);
}

//==============================================================================
ZorvanPitchSemiTone49Knob::ZorvanPitchSemiTone49Knob (const juce::String& name) : ZorvanKnob (name) { setStep (semitone49Step); }

juce::String ZorvanPitchSemiTone49Knob::getTextFromValue (double value)
{
    // Scaled to the index range 0 to 48, forty-nine positions.
    return KnobText::tableEntry (KnobText::Table::semitones49, 48.0 * value);
}

//==============================================================================
ZorvanFreq100To20000LogPotKnob::ZorvanFreq100To20000LogPotKnob (const juce::String& name) : ZorvanKnob (name) { setStep (0.001); }

juce::String ZorvanFreq100To20000LogPotKnob::getTextFromValue (double value)
{
    // Uses the same taper as the filter knobs; this knob has no text-to-value override of its own.
    return hertz (KnobText::logTaper (value, 100.0, 20000.0));
}

//==============================================================================
ZorvanKeyKnob::ZorvanKeyKnob (const juce::String& name) : ZorvanKnob (name) { setStep (keyStep); }

juce::String ZorvanKeyKnob::getTextFromValue (double value)
{
    // Scaled to the index range 0 to 11, one position per key.
    return KnobText::tableEntry (KnobText::Table::keyNames, 11.0 * value);
}
