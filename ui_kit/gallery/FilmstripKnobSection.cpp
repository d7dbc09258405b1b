// Every filmstrip knob of the kit on the product's artwork, each at a value
// that shows off its text, plus the vector forms a knob falls back to
// without artwork. Turning a knob updates its caption.

#include "GallerySection.h"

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

namespace
{
// One row of the table below: how to build the knob, its strip and frame count, its starting value
// and its display size.
struct KnobEntry
{
    const char* className;
    std::function<std::unique_ptr<ZorvanKnob>()> make;
    const char* artwork;   // resource name, or nullptr for none
    // This is the number of frames in the strip. It is unused when artwork is null.
    int frames;
    // The value is passed to setValue unchanged.
    double value;
    juce::Point<int> size;
};

// Each call of the returned function builds a new knob named "galleryKnob_". It is returned as a
// ZorvanKnob, so knobs of different types share one table.
template <typename Knob>
std::function<std::unique_ptr<ZorvanKnob>()> maker() { return [] { return std::make_unique<Knob> ("galleryKnob_"); }; }

const juce::Point<int> knobSize { 96, 96 };

// Table order is the left-to-right order in the section. The last four rows try base knobs on
// other strips and frame counts, or with no image at all.
const KnobEntry knobEntries[] = {
    { "ZorvanKnob10",                       maker<ZorvanKnob10>(),                       "levelKnob_png", 101, 0.5,   knobSize },
    { "ZorvanOutputFilterHpKnob",           maker<ZorvanOutputFilterHpKnob>(),           "levelKnob_png", 101, 0.5,   knobSize },
    { "ZorvanOutputFilterLpKnob",           maker<ZorvanOutputFilterLpKnob>(),           "levelKnob_png", 101, 0.75,  knobSize },
    { "ZorvanKnobPlusMin10",                maker<ZorvanKnobPlusMin10>(),                "levelKnob_png", 101, 0.25,  knobSize },
    { "ZorvanKnobPlusMin50Int",             maker<ZorvanKnobPlusMin50Int>(),             "levelKnob_png", 101, 0.8,   knobSize },
    { "ZorvanKnobLin2dB",                   maker<ZorvanKnobLin2dB>(),                   "levelKnob_png", 101, 1.0,   knobSize },
    { "ZorvanTrebleBoosterFreqKnob",        maker<ZorvanTrebleBoosterFreqKnob>(),        "levelKnob_png", 101, 0.4,   knobSize },
    { "ZorvanPitchSemiToneKnob",            maker<ZorvanPitchSemiToneKnob>(),            "levelKnob_png", 101, 0.0,   knobSize },
    { "ZorvanModDelayFreq10HzMaxLog10Knob", maker<ZorvanModDelayFreq10HzMaxLog10Knob>(), "levelKnob_png", 101, 0.6,   knobSize },
    { "ZorvanModDelaySyncKnob",             maker<ZorvanModDelaySyncKnob>(),             "levelKnob_png", 101, 0.5,   knobSize },
    { "ZorvanPitchSemiTone49Knob",          maker<ZorvanPitchSemiTone49Knob>(),          "levelKnob_png", 101, 0.75,  knobSize },
    { "ZorvanFreq100To20000LogPotKnob",     maker<ZorvanFreq100To20000LogPotKnob>(),     "levelKnob_png", 101, 0.5,   knobSize },
    { "ZorvanKnobMidiLearn",                maker<ZorvanKnobMidiLearn>(),                "levelKnob_png", 101, 0.3,   knobSize },
    { "ZorvanKeyKnob",                      maker<ZorvanKeyKnob>(),                      "keyKnob_png",   12,  0.3,   knobSize },
    { "ZorvanKnob, 17 frames",              maker<ZorvanKnob>(),                         "noteDisplay_png", 17, 0.5,  { 130, 76 } },
    { "ZorvanKnob, 18 frames",              maker<ZorvanKnob>(),                         "scaleDisplay_png", 18, 0.25, { 204, 50 } },
    { "ZorvanKnob, no image",               maker<ZorvanKnob>(),                         nullptr,         0,   0.35,  knobSize },
    { "ZorvanKnob10, no image",             maker<ZorvanKnob10>(),                       nullptr,         0,   0.75,  { 170, 84 } },
};

class FilmstripKnobSection : public GallerySection
{
public:
    FilmstripKnobSection() : GallerySection ("Filmstrip knobs")
    {
        for (const auto& entry : knobEntries)
        {
            // The knob is owned by the knobs vector. The base section keeps only a reference
            // through addItem.
            auto knob = entry.make();

            // With no artwork the knob gets no image and draws its vector form.
            if (entry.artwork != nullptr)
                knob->setImage (galleryArtwork (entry.artwork), entry.frames);

            // No notification is sent, since the first caption is computed directly at addItem.
            knob->setValue (entry.value, juce::dontSendNotification);

            // The unique_ptr moves into the vector but the knob stays in place, so raw stays valid
            // for the life of the section.
            auto* raw = knob.get();
            const juce::String className (entry.className);
            // Each turn rebuilds the caption from the knob's own text for its new value.
            knob->onValueChange = [this, raw, className] { setCaption (*raw, captionFor (className, *raw)); };

            addItem (*knob, captionFor (className, *knob), entry.size);
            knobs.push_back (std::move (knob));
        }
    }

private:
    // The class label goes on the first line and the knob's text on the second, for example
    // "ZorvanKnob10\n" followed by whatever getTextFromValue returns.
    static juce::String captionFor (const juce::String& className, ZorvanKnob& knob)
    {
        return className + "\n" + knob.getTextFromValue (knob.getValue());
    }

    std::vector<std::unique_ptr<ZorvanKnob>> knobs;
};

// Order 20 places this section between the look-and-feel section (10) and the buttons (30).
const GallerySectionRegistration registration { 20, [] { return std::make_unique<FilmstripKnobSection>(); } };
} // namespace
