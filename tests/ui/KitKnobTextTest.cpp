// What each filmstrip knob says for a value, and what it makes of typed text.

#include "ui_kit/KnobText.h"
#include "ui_kit/ZorvanFreq100To20000LogPotKnob.h"
#include "ui_kit/ZorvanKeyKnob.h"
#include "ui_kit/ZorvanKnob10.h"
#include "ui_kit/ZorvanKnobLin2dB.h"
#include "ui_kit/ZorvanKnobMidiLearn.h"
#include "ui_kit/ZorvanKnobPlusMin10.h"
#include "ui_kit/ZorvanKnobPlusMin50Int.h"
#include "ui_kit/ZorvanModDelayFreq10HzMaxLog10Knob.h"
#include "ui_kit/ZorvanModDelaySyncKnob.h"
#include "ui_kit/ZorvanOutputFilterHpKnob.h"
#include "ui_kit/ZorvanOutputFilterLpKnob.h"
#include "ui_kit/ZorvanPitchSemiTone49Knob.h"
#include "ui_kit/ZorvanPitchSemiToneKnob.h"
#include "ui_kit/ZorvanTrebleBoosterFreqKnob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>

namespace
{
using KnobFactory = std::function<std::unique_ptr<ZorvanKnob>()>;

// Returns a callable that builds a fresh knob of the given class as a ZorvanKnob, so the case
// tables can name knobs by string.
template <typename Knob>
KnobFactory factory() { return [] { return std::make_unique<Knob> ("knob_"); }; }

// The function-local static is built once on first use, and C++ guarantees that its initialisation
// is thread-safe.
const std::map<std::string, KnobFactory>& knobFactories()
{
    static const std::map<std::string, KnobFactory> factories {
        { "ZorvanKnob10",                       factory<ZorvanKnob10>() },
        { "ZorvanOutputFilterHpKnob",           factory<ZorvanOutputFilterHpKnob>() },
        { "ZorvanOutputFilterLpKnob",           factory<ZorvanOutputFilterLpKnob>() },
        { "ZorvanKnobPlusMin10",                factory<ZorvanKnobPlusMin10>() },
        { "ZorvanKnobPlusMin50Int",             factory<ZorvanKnobPlusMin50Int>() },
        { "ZorvanKnobLin2dB",                   factory<ZorvanKnobLin2dB>() },
        { "ZorvanTrebleBoosterFreqKnob",        factory<ZorvanTrebleBoosterFreqKnob>() },
        { "ZorvanPitchSemiToneKnob",            factory<ZorvanPitchSemiToneKnob>() },
        { "ZorvanModDelayFreq10HzMaxLog10Knob", factory<ZorvanModDelayFreq10HzMaxLog10Knob>() },
        { "ZorvanModDelaySyncKnob",             factory<ZorvanModDelaySyncKnob>() },
        { "ZorvanPitchSemiTone49Knob",          factory<ZorvanPitchSemiTone49Knob>() },
        { "ZorvanFreq100To20000LogPotKnob",     factory<ZorvanFreq100To20000LogPotKnob>() },
        { "ZorvanKeyKnob",                      factory<ZorvanKeyKnob>() },
        { "ZorvanKnobMidiLearn",                factory<ZorvanKnobMidiLearn>() },
    };
    return factories;
}

std::unique_ptr<ZorvanKnob> makeKnob (const std::string& name)
{
    // map::at throws std::out_of_range for a name missing from the map, so a misspelled knob name
    // in a table makes the test fail with an error instead of building the wrong knob.
    return knobFactories().at (name)();
}

// These are the exact intervals of the table knobs; StepsOfTheFamily compares them with EXPECT_EQ.
// The tables reach entry n with n * step.
constexpr double semitone50Step = 0.020408159121870995;
constexpr double semitone49Step = 0.020833328366279602;
constexpr double syncStep = 0.05555552616715431;
constexpr double keyStep = 0.09090901166200638;
const double notANumber = std::numeric_limits<double>::quiet_NaN();

// One case asks for the text a named knob shows at a raw position from 0 to 1.
struct TextCase
{
    // The string is the key into knobFactories, so it must match a class name there exactly.
    const char* knob;
    // Worked examples from the table: ZorvanKnob10 shows ten times the position with up to two
    // decimals, so 0.123 shows "1.23". ZorvanKnobPlusMin10 maps 0.75 to -10 + 20 × 0.75 = 5.00.
    // ZorvanKnobPlusMin50Int maps 0.123 to -50 + 12.3 = -37.7, which rounds to -38.
    // ZorvanTrebleBoosterFreqKnob maps 0.9999 to 200 + 599.94, which is cut to 799.
    double value;
    // The ZorvanKnobLin2dB rows behave as a gain of twice the position. At 0.5 the gain is 1,
    // giving 0 dB. At 1 the gain is 2, giving 20 log10 2 = 6.02 dB. At 0.001 the gain is 0.002,
    // giving -53.98 dB. A position of 0 shows "-Inf dB". An empty text means the position rounded
    // outside its table.
    const char* text;
};

// Texts read straight off the value, without the slider's snapping.
const TextCase textCases[] = {
    { "ZorvanKnob10", 0.0, "0" },
    { "ZorvanKnob10", 0.5, "5" },
    { "ZorvanKnob10", 1.0, "10" },
    { "ZorvanKnob10", 0.75, "7.5" },
    { "ZorvanKnob10", 0.001, "0.01" },
    { "ZorvanKnob10", 0.123, "1.23" },

    { "ZorvanOutputFilterHpKnob", 0.0, "5.00 Hz" },
    { "ZorvanOutputFilterHpKnob", 0.5, "104.50 Hz" },
    { "ZorvanOutputFilterHpKnob", 1.0, "1000.00 Hz" },

    { "ZorvanOutputFilterLpKnob", 0.0, "1000.00 Hz" },
    { "ZorvanOutputFilterLpKnob", 0.5, "2900.00 Hz" },
    { "ZorvanOutputFilterLpKnob", 1.0, "20000.00 Hz" },

    { "ZorvanKnobPlusMin10", 0.0, "-10.00" },
    { "ZorvanKnobPlusMin10", 0.5, "0.00" },
    { "ZorvanKnobPlusMin10", 0.75, "5.00" },
    { "ZorvanKnobPlusMin10", 1.0, "10.00" },

    { "ZorvanKnobPlusMin50Int", 0.0, "-50" },
    { "ZorvanKnobPlusMin50Int", 0.005, "-50" },   // a half rounds away from zero
    { "ZorvanKnobPlusMin50Int", 0.496, "-0" },    // rounds to a negative zero
    { "ZorvanKnobPlusMin50Int", 0.4999, "-0" },
    { "ZorvanKnobPlusMin50Int", 0.5, "0" },
    { "ZorvanKnobPlusMin50Int", 0.123, "-38" },
    { "ZorvanKnobPlusMin50Int", 1.0, "50" },

    { "ZorvanKnobLin2dB", 0.0, "-Inf dB" },
    { "ZorvanKnobLin2dB", 0.001, "-53.98 dB" },
    { "ZorvanKnobLin2dB", 0.5, "0.00 dB" },
    { "ZorvanKnobLin2dB", 1.0, "6.02 dB" },

    { "ZorvanTrebleBoosterFreqKnob", 0.0, "200 hz" },
    { "ZorvanTrebleBoosterFreqKnob", 0.5, "500 hz" },
    { "ZorvanTrebleBoosterFreqKnob", 0.9999, "799 hz" },  // truncated, not rounded
    { "ZorvanTrebleBoosterFreqKnob", 1.0, "800 hz" },

    { "ZorvanPitchSemiToneKnob", 0.0, "-36" },
    { "ZorvanPitchSemiToneKnob", semitone50Step, "-24" },  // the bottom jumps an octave
    { "ZorvanPitchSemiToneKnob", 2 * semitone50Step, "-23" },
    { "ZorvanPitchSemiToneKnob", 25 * semitone50Step, "0" },
    { "ZorvanPitchSemiToneKnob", 26 * semitone50Step, "+1" },
    { "ZorvanPitchSemiToneKnob", 49 * semitone50Step, "+24" },

    { "ZorvanPitchSemiTone49Knob", 0.0, "-24" },
    { "ZorvanPitchSemiTone49Knob", 23 * semitone49Step, "-1" },
    { "ZorvanPitchSemiTone49Knob", 24 * semitone49Step, "0" },
    { "ZorvanPitchSemiTone49Knob", 48 * semitone49Step, "+24" },

    { "ZorvanModDelayFreq10HzMaxLog10Knob", 0.0, "0.01 Hz" },  // never below 0.01 Hz
    { "ZorvanModDelayFreq10HzMaxLog10Knob", 0.5, "1.00 Hz" },
    { "ZorvanModDelayFreq10HzMaxLog10Knob", 1.0, "10.00 Hz" },

    { "ZorvanModDelaySyncKnob", 0.0, "8/1" },
    { "ZorvanModDelaySyncKnob", 4 * syncStep, "1/2D" },
    { "ZorvanModDelaySyncKnob", 9 * syncStep, "1/4T" },
    { "ZorvanModDelaySyncKnob", 18 * syncStep, "1/32T" },

    { "ZorvanFreq100To20000LogPotKnob", 0.0, "100.00 Hz" },
    { "ZorvanFreq100To20000LogPotKnob", 0.5, "2090.00 Hz" },
    { "ZorvanFreq100To20000LogPotKnob", 1.0, "20000.00 Hz" },

    { "ZorvanKeyKnob", 0.0, "C" },
    { "ZorvanKeyKnob", keyStep, "C#" },
    { "ZorvanKeyKnob", 3 * keyStep, "D#" },
    { "ZorvanKeyKnob", 11 * keyStep, "B" },

    // Positions outside a table give no text rather than a read beyond it.
    { "ZorvanKeyKnob", -0.1, "" },
    { "ZorvanKeyKnob", 1.2, "" },
    { "ZorvanKeyKnob", notANumber, "" },
    { "ZorvanKeyKnob", 1.0e300, "" },
    { "ZorvanModDelaySyncKnob", -1.0, "" },
    { "ZorvanPitchSemiToneKnob", 2.0, "" },
    { "ZorvanPitchSemiTone49Knob", -0.5, "" },
};

// One case types a string into a named knob and states the position that setValue should leave
// afterwards.
struct TypedCase
{
    const char* knob;
    const char* typed;
    double value;  // after the slider's clamping and snapping
};

// Leading spaces and signs are skipped, so "  2", "+ 5" and "++5" all read as the number that
// follows. Text with no number reads as 0, which maps to position 0 on ZorvanKnob10 but to the
// middle on the plus/minus knobs. Out-of-range numbers clamp to 0 or 1. For ZorvanKnobLin2dB,
// -6.0206 dB is a gain of 0.5, which is position 0.25.
const TypedCase typedCases[] = {
    { "ZorvanKnob10", "7.5", 0.75 },
    { "ZorvanKnob10", "  2", 0.2 },
    { "ZorvanKnob10", "+ 5", 0.5 },
    { "ZorvanKnob10", "abc", 0.0 },
    { "ZorvanKnob10", "", 0.0 },
    { "ZorvanKnob10", "50", 1.0 },
    { "ZorvanKnob10", "-3", 0.0 },

    { "ZorvanKnobPlusMin10", "+ 5", 0.75 },
    { "ZorvanKnobPlusMin10", "++5", 0.75 },
    { "ZorvanKnobPlusMin10", "-10", 0.0 },
    { "ZorvanKnobPlusMin10", "12", 1.0 },
    { "ZorvanKnobPlusMin10", "junk", 0.5 },  // no number reads as 0, which is the middle here

    { "ZorvanKnobPlusMin50Int", "25", 0.75 },
    { "ZorvanKnobPlusMin50Int", "-50", 0.0 },
    { "ZorvanKnobPlusMin50Int", "80", 1.0 },
    { "ZorvanKnobPlusMin50Int", "x", 0.5 },

    { "ZorvanKnobLin2dB", "0 dB", 0.5 },
    { "ZorvanKnobLin2dB", "6.0206", 1.0 },
    { "ZorvanKnobLin2dB", "-6.0206 dB", 0.25 },
    { "ZorvanKnobLin2dB", "100", 1.0 },
    { "ZorvanKnobLin2dB", "-400", 0.0 },

    { "ZorvanOutputFilterHpKnob", "104.5 Hz", 0.5 },
    { "ZorvanOutputFilterHpKnob", "5", 0.0 },
    { "ZorvanOutputFilterHpKnob", "1000", 1.0 },
    { "ZorvanOutputFilterHpKnob", "50000", 1.0 },
    { "ZorvanOutputFilterHpKnob", "-50", 0.0 },  // below the taper's logarithm
    { "ZorvanOutputFilterHpKnob", "Hz", 0.0 },

    { "ZorvanOutputFilterLpKnob", "2900 Hz", 0.5 },
    { "ZorvanOutputFilterLpKnob", "1000", 0.0 },
    { "ZorvanOutputFilterLpKnob", "20000", 1.0 },
    { "ZorvanOutputFilterLpKnob", "500", 0.0 },  // below the taper's logarithm
    { "ZorvanOutputFilterLpKnob", "0", 0.0 },
};
} // namespace

// getTextFromValue is given the raw position, with no setValue in between, so the text reflects
// the unsnapped value.
TEST (KitKnobText, EveryKnobShowsItsValueInItsOwnFormat)
{
    for (const auto& c : textCases)
    {
        const auto knob = makeKnob (c.knob);
        EXPECT_EQ (knob->getTextFromValue (c.value), juce::String (c.text))
            << c.knob << " at " << c.value;
    }
}

// The parsed value passes through setValue, which clamps it to 0..1 and snaps it to the interval
// before it is compared.
TEST (KitKnobText, TypedTextSetsTheClampedSnappedValue)
{
    for (const auto& c : typedCases)
    {
        const auto knob = makeKnob (c.knob);
        knob->setValue (knob->getValueFromText (c.typed), juce::dontSendNotification);
        EXPECT_NEAR (knob->getValue(), c.value, 1.0e-9) << c.knob << " given \"" << c.typed << "\"";
    }
}

// For the two log-taper filter knobs, text at or below the bottom of the range must parse to a
// finite value no greater than 0, which setValue then clamps to 0. All five texts are below the
// 1000 Hz bottom of the low-pass knob; for the 5 Hz high-pass knob, "2" is below its bottom as
// well.
TEST (KitKnobText, LogTaperTextBelowItsRangeGivesZeroNotNaN)
{
    const char* typed[] = { "-50", "-1e9", "0", "2", "-7.43" };

    for (const auto* knobName : { "ZorvanOutputFilterHpKnob", "ZorvanOutputFilterLpKnob" })
    {
        const auto knob = makeKnob (knobName);

        for (const auto* text : typed)
        {
            const auto raw = knob->getValueFromText (text);
            EXPECT_TRUE (std::isfinite (raw)) << knobName << " given " << text;
            EXPECT_LE (raw, 0.0) << knobName << " given " << text;
        }
    }
}

TEST (KitKnobText, TypedTextRoundTripsThroughTheShownText)
{
    // What a knob shows, typed back, lands on the same position.
    for (const auto* knobName : { "ZorvanKnob10", "ZorvanOutputFilterHpKnob", "ZorvanOutputFilterLpKnob",
                                  "ZorvanKnobPlusMin10", "ZorvanKnobPlusMin50Int", "ZorvanKnobLin2dB" })
    {
        const auto knob = makeKnob (knobName);

        for (double value : { 0.25, 0.5, 0.75, 1.0 })
        {
            const auto shown = knob->getTextFromValue (value);
            knob->setValue (knob->getValueFromText (shown), juce::dontSendNotification);
            EXPECT_NEAR (knob->getValue(), value, 0.0015) << knobName << " showing " << shown;
        }
    }
}

TEST (KitKnobText, SuffixIsCutBeforeTheNumberIsRead)
{
    ZorvanKnobPlusMin10 knob ("knob_");
    // The suffix " st" must be removed before the number is parsed. The remaining "+5" becomes (5
    // + 10) / 20 = 0.75.
    knob.setTextValueSuffix (" st");
    knob.setValue (knob.getValueFromText ("+5 st"), juce::dontSendNotification);
    EXPECT_NEAR (knob.getValue(), 0.75, 1.0e-9);
}

// At full travel the value snaps to a whole number of steps just below 1, and that position must
// still name the last table entry.
TEST (KitKnobText, TableKnobsReachTheirTopEntryAtFullTravel)
{
    struct Case { const char* knob; const char* top; };
    const Case cases[] = {
        { "ZorvanKeyKnob", "B" },
        { "ZorvanModDelaySyncKnob", "1/32T" },
        { "ZorvanPitchSemiToneKnob", "+24" },
        { "ZorvanPitchSemiTone49Knob", "+24" },
    };

    for (const auto& c : cases)
    {
        const auto knob = makeKnob (c.knob);
        knob->setValue (1.0, juce::dontSendNotification);
        EXPECT_LT (knob->getValue(), 1.0) << c.knob << " snaps to n steps just under 1";
        EXPECT_EQ (knob->getTextFromValue (knob->getValue()), juce::String (c.top)) << c.knob;
    }
}

TEST (KitKnobText, PlusMin50ShowsMinusZeroJustBelowTheMiddleOfItsSnappedTravel)
{
    struct Case { double requested; const char* text; };
    // Requests snap to the 0.001 interval first. 0.496 gives -0.4, which rounds to "-0". 0.505
    // gives 0.5, which rounds away from zero to 1. 0.006 gives -49.4, which rounds to -49.
    const Case cases[] = { { 0.496, "-0" }, { 0.499, "-0" }, { 0.5, "0" }, { 0.505, "1" }, { 0.005, "-50" }, { 0.006, "-49" } };

    ZorvanKnobPlusMin50Int knob ("knob_");
    for (const auto& c : cases)
    {
        knob.setValue (c.requested, juce::dontSendNotification);
        EXPECT_EQ (knob.getTextFromValue (knob.getValue()), juce::String (c.text)) << c.requested;
    }
}

// Intervals are compared exactly; 0.0 means the knob moves continuously. Every knob in the list
// shares the range 0 to 1, the rotary vertical-drag style and the absence of a text box.
TEST (KitKnobText, StepsOfTheFamily)
{
    struct Case { const char* knob; double step; };
    const Case cases[] = {
        { "ZorvanKnob10", 0.001 },
        { "ZorvanOutputFilterHpKnob", 0.001 },
        { "ZorvanOutputFilterLpKnob", 0.001 },
        { "ZorvanKnobPlusMin10", 0.001 },
        { "ZorvanKnobPlusMin50Int", 0.001 },
        { "ZorvanKnobLin2dB", 0.001 },
        { "ZorvanTrebleBoosterFreqKnob", 0.00001 },
        { "ZorvanPitchSemiToneKnob", semitone50Step },
        { "ZorvanModDelayFreq10HzMaxLog10Knob", 0.0 },
        { "ZorvanModDelaySyncKnob", syncStep },
        { "ZorvanPitchSemiTone49Knob", semitone49Step },
        { "ZorvanFreq100To20000LogPotKnob", 0.001 },
        { "ZorvanKeyKnob", keyStep },
        { "ZorvanKnobMidiLearn", 0.0 },
    };

    for (const auto& c : cases)
    {
        const auto knob = makeKnob (c.knob);
        EXPECT_EQ (knob->getInterval(), c.step) << c.knob;
        EXPECT_EQ (knob->getMinimum(), 0.0) << c.knob;
        EXPECT_EQ (knob->getMaximum(), 1.0) << c.knob;
        EXPECT_EQ (knob->getSliderStyle(), juce::Slider::RotaryVerticalDrag) << c.knob;
        EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::NoTextBox) << c.knob;
    }
}

// tableEntry rounds the position half to even and returns an empty string for any index outside
// the table. For example, -0.51 rounds to -1, which is outside. In the other rows, 49.4 rounds to
// the last semitones50 index 49, and both infinities fall outside the table.
TEST (KitKnobText, TableLookupIsBoundsCheckedAtEveryEdge)
{
    using Zorvan::KnobText::Table;
    struct Case { Table table; double position; const char* text; };
    const Case cases[] = {
        { Table::keyNames, -0.5, "C" },    // a half rounds to the even index 0
        { Table::keyNames, -0.51, "" },
        { Table::keyNames, 11.49, "B" },
        { Table::keyNames, 11.5, "" },     // rounds to the even index 12, past the end
        { Table::semitones50, 49.4, "+24" },
        { Table::semitones50, 50.0, "" },
        { Table::syncDivisions, 18.0, "1/32T" },
        { Table::syncDivisions, 19.0, "" },
        { Table::semitones49, -std::numeric_limits<double>::infinity(), "" },
        { Table::semitones49, std::numeric_limits<double>::infinity(), "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Zorvan::KnobText::tableEntry (c.table, c.position), juce::String (c.text)) << c.position;

    // The sizes fix the last indices the case tables rely on: 49 for semitones50, 48 for
    // semitones49, 18 for syncDivisions and 11 for keyNames.
    EXPECT_EQ (Zorvan::KnobText::tableSize (Table::semitones50), 50);
    EXPECT_EQ (Zorvan::KnobText::tableSize (Table::semitones49), 49);
    EXPECT_EQ (Zorvan::KnobText::tableSize (Table::syncDivisions), 19);
    EXPECT_EQ (Zorvan::KnobText::tableSize (Table::keyNames), 12);
}

