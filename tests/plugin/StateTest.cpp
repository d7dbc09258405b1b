/*
 * Tests how the processor saves and restores itself through four doors: host chunks
 * (getStateInformation/setStateInformation), the single-program form, preset documents from
 * createStateXml (true) read by loadStateFromXml, and the bounded XML parser and file reader
 * underneath them. Helpers wrap arbitrary text in the framework's binary chunk, flip random bits,
 * and check that every live and stored parameter stays finite and inside 0..1. Most tests follow
 * one pattern: save, feed in an unusual or damaged input, then save again and compare byte for
 * byte. Equal bytes prove that the input either round-tripped exactly or changed nothing.
 * ScopedProductRoots keeps file-touching tests inside a temporary folder.
 */
#include "ProcessorFixture.h"
#include "ScopedProductRoots.h"
#include "plugin/BoundedFileReader.h"
#include "plugin/BoundedXmlParser.h"
#include "plugin/ProductInfo.h"

#include <cmath>
#include <sys/stat.h>

namespace
{
// Fixtures are read from the source tree, so the tests see the stored documents exactly as they
// were saved.
const juce::File fixtures = juce::File (CORVANTHIL_SOURCE_DIR).getChildFile ("tests/plugin/fixtures");

// Returning the block lets tests compare two saves with ==, which compares the bytes and not the
// parsed content.
juce::MemoryBlock saveState (PavloreCorvanthilAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restoreState (PavloreCorvanthilAudioProcessor& processor, const juce::MemoryBlock& block)
{
    // The processor gets only a pointer and a size, as a host would pass them; the size is cast to
    // int, the type the call takes.
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

/** The framework's binary chunk around any text, well-formed or not. */
juce::MemoryBlock chunkOfText (const juce::String& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    // Layout: a 4-byte magic word, a 4-byte text length without the terminator, the UTF-8 text,
    // then one zero byte. A chunk is therefore always 9 bytes longer than its text, which the
    // truncation test relies on. The text is not checked, so malformed documents pass through
    // unchanged.
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    out.flush();
    return block;
}

/** Copies of good with one random bit flipped in each, named by where. */
void addBitFlips (std::vector<std::pair<std::string, juce::MemoryBlock>>& chunks, const juce::MemoryBlock& good,
                  int count, int seed)
{
    // The fixed seed makes the flipped positions the same on every run, so a failure always names
    // the same byte.
    juce::Random random (seed);
    for (int flip = 0; flip < count; ++flip)
    {
        auto flipped = good;
        const auto at = (size_t) random.nextInt ((int) good.getSize());
        // XOR with a single shifted bit toggles exactly one bit of one byte; for example, at = 12
        // with nextInt (8) = 3 toggles the bit of value 8 in byte 12.
        static_cast<juce::uint8*> (flipped.getData())[at] ^= (juce::uint8) (1 << random.nextInt (8));
        chunks.push_back ({ "bit flip at " + std::to_string (at), flipped });
    }
}

juce::String presetText (const juce::String& propertiesAttributes, const juce::String& values)
{
    // The attribute text is inserted as given, so tests can reorder or replace the product
    // attributes while the rest of the document stays well formed.
    return "<zorvanPatch version=\"1.0\"><DeviceName>Pavlore Corvanthil</DeviceName><Properties "
           + propertiesAttributes + ">" + values + "</Properties></zorvanPatch>";
}

juce::String currentAttributes (const juce::String& presetVersion = "1.0")
{
    // The identifier comes from ProductInfo, so a matching document follows whatever product
    // identifier the build uses; changing presetVersion produces the newer-preset case.
    return "deviceProductID=\"" + Zorvan::ProductInfo::productIdentifier
           + "\" deviceVersion=\"1.0.0\" presetVersion=\"" + presetVersion + "\"";
}

std::array<float, 18> liveValues (PavloreCorvanthilAudioProcessor& processor)
{
    // The first 18 parameter objects are read; the array is value-initialised, so it starts at
    // zero before filling.
    std::array<float, 18> values {};
    for (int i = 0; i < 18; ++i)
        values[(size_t) i] = processor.getParameterObject (i)->getValue();
    return values;
}

void expectEveryParameterSane (PavloreCorvanthilAudioProcessor& processor, const std::string& context)
{
    for (int i = 0; i < 18; ++i)
    {
        const auto live = processor.getParameterObject (i)->getValue();
        // Live values are normalised, so NaN, infinity or anything outside 0..1 means a bad
        // document value reached a parameter.
        EXPECT_TRUE (std::isfinite (live) && live >= 0.0f && live <= 1.0f) << context << " parameter " << i << " = " << live;
        // Every page of every program is checked too, not only the live one, because a full
        // restore writes all of them.
        for (const auto& slot : processor.programs)
            for (const auto& page : slot.values)
            {
                const auto stored = page[(size_t) i].load();
                EXPECT_TRUE (std::isfinite (stored) && stored >= 0.0f && stored <= 1.0f) << context << " stored " << i;
            }
    }
    // Twelve program slots, so the only valid current programs are 0 to 11.
    EXPECT_GE (processor.getCurrentProgram(), 0);
    EXPECT_LT (processor.getCurrentProgram(), 12);
    for (const auto& slot : processor.programs)
        EXPECT_TRUE (slot.activeChannel.load() == 0 || slot.activeChannel.load() == 1) << context;
    EXPECT_TRUE (std::isfinite (processor.uiScale.load())) << context;
    // Whatever the input, processing must not be left suspended after a load attempt.
    EXPECT_FALSE (processor.isSuspended()) << context;
}

//==============================================================================
TEST (State, SaveRestoreSaveGivesTheSameBytes)
{
    ScopedProductRoots roots;
    PavloreCorvanthilAudioProcessor original;

    // Changes one value of each kind a save holds: the current program and page, a continuous, a
    // choice and a boolean parameter, paths with markup characters and backslashes, another
    // program's page and stored value, and the view and scale settings.
    original.setCurrentProgram (7);
    original.switchPage (1);
    original.harmony2Level->setValueNotifyingHost (0.61234f);
    original.scale->setValueNotifyingHost (9.0f / 17.0f);
    original.linkOn->setValueNotifyingHost (0.0f);
    {
        // Direct writes to the program table are made while holding programLock.
        const juce::ScopedLock pl (original.programLock);
        original.programs[7].presetPath[1] = juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbcppe\\Tom & <Jerry> \xe2\x99\xab.pcxq"));
        original.programs[2].presetPath[0] = "/abs/path\\with backslash.pcxq";
        original.programs[11].activeChannel = 1;
        // A value off any neat step. The second save must equal the first, so whatever text the
        // first save writes for it must read back to a value that writes the same text.
        original.programs[11].values[1][4] = 3.0f / 17.000001f;
    }
    original.showSettings = true;
    original.uiScale = 1.5f;

    const auto first = saveState (original);

    PavloreCorvanthilAudioProcessor restored;
    restoreState (restored, first);
    const auto second = saveState (restored);

    // Byte equality is the main check. The field checks below pin a few values, so a save that
    // lost them in both directions would still fail.
    EXPECT_EQ (first, second);
    EXPECT_EQ (restored.getCurrentProgram(), 7);
    EXPECT_EQ (restored.programs[7].activeChannel.load(), 1);
    EXPECT_EQ (restored.programs[7].presetPath[1], original.programs[7].presetPath[1]);
    EXPECT_EQ (restored.programs[2].presetPath[0], "/abs/path\\with backslash.pcxq");
    EXPECT_TRUE (restored.showSettings.load());
    EXPECT_EQ (restored.uiScale.load(), 1.5f);
    EXPECT_EQ (restored.key->getIndex(), original.key->getIndex());
    EXPECT_EQ (restored.scale->getIndex(), 9);
    EXPECT_FALSE (restored.linkOn->get());

    const auto a = liveValues (original), b = liveValues (restored);
    // The tolerance of 0.000006 is just over half of 0.00001, the last place of the five-decimal
    // text form.
    for (int i = 0; i < 18; ++i)
        EXPECT_NEAR (a[(size_t) i], b[(size_t) i], 0.000006f) << i;
}

TEST (State, ProgramFormRoundTripsTheCurrentProgram)
{
    PavloreCorvanthilAudioProcessor original;
    original.setCurrentProgram (4);
    original.dryLevel->setValueNotifyingHost (0.2f);
    original.switchPage (1);
    original.dryLevel->setValueNotifyingHost (0.8f);
    original.programs[4].presetPath[1] = "B side.pcxq";

    juce::MemoryBlock block;
    // The program form carries only the current program: both its pages, its active page and its
    // paths.
    original.getCurrentProgramStateInformation (block);

    PavloreCorvanthilAudioProcessor restored;
    // The receiver has to be on the same slot, because the program form restores into the current
    // program.
    restored.setCurrentProgram (4);
    restored.setCurrentProgramStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (restored.programs[4].activeChannel.load(), 1);
    EXPECT_EQ (restored.programs[4].presetPath[1], "B side.pcxq");
    // Page A keeps 0.2 in the stored values, while the live dryLevel shows page B's 0.8 because
    // page B is active.
    EXPECT_FLOAT_EQ (restored.programs[4].values[0][1].load(), 0.2f);
    EXPECT_FLOAT_EQ (restored.dryLevel->get(), 0.8f);
}

TEST (State, DefaultPresetDocumentMatchesTheStoredFormat)
{
    PavloreCorvanthilAudioProcessor processor;
    auto document = processor.createStateXml (true);

    // The fixture holds a fixed identifier string; replacing it with this build's identifier keeps
    // the comparison about layout and values only.
    const auto expected = fixtures.getChildFile ("default-page.pcxq").loadFileAsString().trim()
                              .replace ("com.zorvan.pavlorecorvanthil", Zorvan::ProductInfo::productIdentifier);
    ASSERT_TRUE (expected.isNotEmpty());
    // The single-line form without a header ignores line endings and the declaration; the two
    // checks below cover those separately.
    EXPECT_EQ (document->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()), expected);

    // Written in the framework's default text form: a declaration, then one
    // element per line.
    const auto written = document->toString();
    EXPECT_TRUE (written.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // The default form uses CRLF line ends and two-space indentation, so both are part of the
    // stored format.
    EXPECT_TRUE (written.contains ("\r\n  <DeviceName>Pavlore Corvanthil</DeviceName>\r\n"));
}

TEST (State, FullStateHoldsTwelveProgramsThenViewThenScale)
{
    PavloreCorvanthilAudioProcessor processor;
    auto document = processor.createStateXml (false);
    // Four children in a fixed order: DeviceName, Properties, and then two MISCELLANEOUS elements
    // told apart by their id.
    ASSERT_EQ (document->getNumChildElements(), 4);
    EXPECT_EQ (document->getChildElement (0)->getTagName(), "DeviceName");
    auto* properties = document->getChildElement (1);
    // activePreset must be the fourth attribute of Properties, so attribute order is part of the
    // format.
    EXPECT_EQ (properties->getAttributeName (3), "activePreset");
    EXPECT_EQ (properties->getNumChildElements(), 12);
    for (int program = 0; program < 12; ++program)
    {
        auto* preset = properties->getChildElement (program);
        EXPECT_EQ (preset->getTagName(), "Preset");
        // Each Preset names its own index and holds two pages; the second page says channel 1 and
        // holds all 18 values.
        EXPECT_EQ (preset->getIntAttribute ("preset"), program);
        ASSERT_EQ (preset->getNumChildElements(), 2);
        EXPECT_EQ (preset->getChildElement (1)->getIntAttribute ("channel"), 1);
        EXPECT_EQ (preset->getChildElement (1)->getNumChildElements(), 18);
    }
    EXPECT_EQ (document->getChildElement (2)->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<MISCELLANEOUS id=\"VIEW\" value=\"0\"/>");
    // A fresh instance writes a uiScale of 1 as "1.0".
    EXPECT_EQ (document->getChildElement (3)->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<MISCELLANEOUS id=\"SCALE\" value=\"1.0\"/>");
}

//==============================================================================
TEST (State, PresetLoadResults)
{
    // changes says whether the single dryLevel value of 0.11 should land; 0.38 is dryLevel's value
    // on a fresh instance.
    struct Case { const char* what; juce::String text; StateLoadResult result; bool changes; };
    const auto dry = juce::String ("<Value property=\"dryLevel\" type=\"number\">0.11000</Value>");
    // Reordering the same product attributes gives wrongProduct, so the product check depends on
    // attribute order. A higher presetVersion still loads but reports newerPresetLoaded.
    const Case cases[] = {
        { "current", presetText (currentAttributes(), dry), presetLoaded, true },
        { "newer", presetText (currentAttributes ("1.1"), dry), newerPresetLoaded, true },
        { "another product", presetText ("deviceProductID=\"com.other.thing\" deviceVersion=\"1.0.0\" presetVersion=\"1.0\"", dry),
          wrongProduct, false },
        { "attributes reordered", presetText ("deviceVersion=\"1.0.0\" deviceProductID=\"" + Zorvan::ProductInfo::productIdentifier
                                              + "\" presetVersion=\"1.0\"", dry), wrongProduct, false },
        { "wrong root", "<otherPatch><Properties/></otherPatch>", loadFailed, false },
        { "no properties", "<zorvanPatch version=\"1.0\"><DeviceName/></zorvanPatch>", loadFailed, false },
    };

    for (const auto& c : cases)
    {
        PavloreCorvanthilAudioProcessor processor;
        auto document = juce::parseXML (c.text);
        ASSERT_NE (document, nullptr) << c.what;
        EXPECT_EQ (processor.loadStateFromXml (document.get(), true), c.result) << c.what;
        EXPECT_FLOAT_EQ (processor.dryLevel->get(), c.changes ? 0.11f : 0.38f) << c.what;
        // getStoredValue (1) is the active page's stored copy of dryLevel; it must move together
        // with the live parameter or stay with it.
        EXPECT_FLOAT_EQ (processor.getStoredValue (1), c.changes ? 0.11f : 0.38f) << c.what;
    }

    PavloreCorvanthilAudioProcessor processor;
    // A null document fails in both preset and full-state mode.
    EXPECT_EQ (processor.loadStateFromXml (nullptr, true), loadFailed);
    EXPECT_EQ (processor.loadStateFromXml (nullptr, false), loadFailed);
}

TEST (State, PresetValuesDecodeByTheNamedParameter)
{
    PavloreCorvanthilAudioProcessor processor;
    // Values are matched by their property attribute; the cases cover wrong case, padding, a
    // mismatched type and an unknown name.
    const auto text = presetText (currentAttributes(),
                                  "<Value property=\"key\" type=\"number\">3</Value>"
                                  "<Value property=\"onBypass\" type=\"boolean\">True</Value>"
                                  "<Value property=\"linkOn\" type=\"boolean\"> true </Value>"
                                  "<Value property=\"Level\" type=\"number\">0.1</Value>"
                                  "<Value property=\"harmony2Note\" type=\"boolean\">16</Value>"
                                  "<Value property=\"unknown\" type=\"number\">0.3</Value>");
    // linkOn starts off, so loading the padded " true " visibly turns it on.
    processor.linkOn->setValueNotifyingHost (0.0f);
    auto document = juce::parseXML (text);
    ASSERT_EQ (processor.loadStateFromXml (document.get(), true), presetLoaded);

    // Choice values are written as indices: 3 selects the fourth key.
    EXPECT_EQ (processor.key->getCurrentChoiceName(), "D#");
    EXPECT_FALSE (processor.onBypass->get());          // "True" is not "true"
    EXPECT_TRUE (processor.linkOn->get());              // trimmed
    EXPECT_FLOAT_EQ (processor.level->get(), 0.5f);     // names match with case
    EXPECT_EQ (processor.harmony2Note->getIndex(), 16); // the type attribute is not used
    EXPECT_FLOAT_EQ (processor.dryLevel->get(), 0.38f); // not named: unchanged
}

TEST (State, PresetModifiedOnlyWhenALiveValueMoves)
{
    PavloreCorvanthilAudioProcessor processor;
    // Uses a value with five decimals, so the written preset holds it without rounding.
    processor.dryLevel->setValueNotifyingHost (0.33333f);
    processor.harmony1Note->setValueNotifyingHost (5.0f / 16.0f);
    processor.onBypass->setValueNotifyingHost (0.0f);

    auto preset = processor.createStateXml (true);
    EXPECT_FALSE (processor.isPresetModified (preset.get()));

    // Written with five decimals, re-read and compared: still the same.
    auto reread = juce::parseXML (preset->toString());
    EXPECT_FALSE (processor.isPresetModified (reread.get()));

    // A move of 0.0001 (ten steps of the five-decimal form) must count as a modification.
    processor.dryLevel->setValueNotifyingHost (0.33343f);
    EXPECT_TRUE (processor.isPresetModified (preset.get()));

    // A null document or one that is not a preset is never reported as modified.
    EXPECT_FALSE (processor.isPresetModified (nullptr));
    auto other = juce::parseXML ("<other/>");
    EXPECT_FALSE (processor.isPresetModified (other.get()));
}

TEST (State, FreshInstanceDefaultsAreNotAModifiedDefaultPreset)
{
    PavloreCorvanthilAudioProcessor processor;
    auto document = juce::parseXML (fixtures.getChildFile ("default-page.pcxq"));
    ASSERT_NE (document, nullptr);
    EXPECT_FALSE (processor.isPresetModified (document.get()));
}

//==============================================================================
TEST (State, ActivePresetPointingAtAMissingPageFallsBackToProgramZeroPageA)
{
    PavloreCorvanthilAudioProcessor processor;
    processor.setCurrentProgram (5);
    auto document = processor.createStateXml (false);
    auto* properties = document->getChildByName ("Properties");
    // Points activePreset at program 3, makes page B its active page, then deletes page B, so the
    // requested page does not exist.
    properties->setAttribute ("activePreset", 3);
    auto* program3 = properties->getChildElement (3);
    program3->setAttribute ("activeChannel", 1);
    program3->removeChildElement (program3->getChildElement (1), true);

    EXPECT_EQ (processor.loadStateFromXml (document.get(), false), stateRestored);
    // Instead of program 3 with a missing page, the load falls back to program 0 with page A.
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.programs[0].activeChannel.load(), 0);
}

TEST (State, ScaleElementMissingKeepsScaleAndMissingValueSetsZero)
{
    PavloreCorvanthilAudioProcessor processor;
    processor.uiScale = 1.25f;
    auto document = processor.createStateXml (false);

    // A deep copy, so the second half of the test still has a SCALE element to edit.
    auto withoutScale = std::make_unique<juce::XmlElement> (*document);
    withoutScale->removeChildElement (withoutScale->getChildByAttribute ("id", "SCALE"), true);
    processor.uiScale = 2.0f;
    processor.loadStateFromXml (withoutScale.get(), false);
    // With no SCALE element the current value, 2.0, is kept.
    EXPECT_EQ (processor.uiScale.load(), 2.0f);

    document->getChildByAttribute ("id", "SCALE")->removeAttribute ("value");
    processor.loadStateFromXml (document.get(), false);
    // With the element present but its value attribute missing, the scale becomes 0, not the
    // previous 1.25 or 2.0.
    EXPECT_EQ (processor.uiScale.load(), 0.0f);
}

TEST (State, HostileDocumentsStayInsideTheTable)
{
    struct Case { const char* what; std::function<void (juce::XmlElement& properties)> damage; StateLoadResult result; };

    const Case cases[] = {
        { "fourteen programs", [] (juce::XmlElement& p)
          {
              // Two copies of program 0 make fourteen Preset elements for a twelve-slot table.
              p.addChildElement (new juce::XmlElement (*p.getChildElement (0)));
              p.addChildElement (new juce::XmlElement (*p.getChildElement (0)));
          }, stateRestored },
        { "three pages", [] (juce::XmlElement& p)
          {
              auto* program = p.getChildElement (0);
              // A third page on program 0, where the table has two.
              program->addChildElement (new juce::XmlElement (*program->getChildElement (0)));
          }, stateRestored },
        { "page index 5", [] (juce::XmlElement& p) { p.getChildElement (2)->setAttribute ("activeChannel", 5); }, stateRestored },
        { "page index -1", [] (juce::XmlElement& p) { p.getChildElement (2)->setAttribute ("activeChannel", -1); }, stateRestored },
        { "text between programs", [] (juce::XmlElement& p)
          {
              // Text nodes count as child elements in these trees, so index-based lookup would
              // shift by one unless the loader skips them.
              p.insertChildElement (juce::XmlElement::createTextElement ("stray"), 0);
              p.getChildElement (1)->insertChildElement (juce::XmlElement::createTextElement ("stray"), 0);
          }, stateRestored },
        { "non-finite and out-of-range values", [] (juce::XmlElement& p)
          {
              // Cycles seven bad texts through every value of program 0's pages: NaN, both
              // infinities, values above 1 and below 0, one beyond float range, and hexadecimal.
              const char* texts[] = { "nan", "inf", "-inf", "7", "-3", "1e39", "0x10" };
              int n = 0;
              for (auto* channel : p.getChildElement (0)->getChildIterator())
                  for (auto* value : channel->getChildIterator())
                      value->getFirstChildElement()->setText (texts[n++ % 7]);
          }, stateRestored },
        { "active preset 99", [] (juce::XmlElement& p) { p.setAttribute ("activePreset", 99); }, stateRestored },
    };

    for (const auto& c : cases)
    {
        PavloreCorvanthilAudioProcessor processor;
        auto document = processor.createStateXml (false);
        // Each case damages only Properties of an otherwise valid full state; the load must still
        // report stateRestored with every value sane.
        c.damage (*document->getChildByName ("Properties"));
        EXPECT_EQ (processor.loadStateFromXml (document.get(), false), c.result) << c.what;
        expectEveryParameterSane (processor, c.what);
    }
}

TEST (State, DocumentsThatAreNotAFullStateChangeNothing)
{
    PavloreCorvanthilAudioProcessor source;
    source.dryLevel->setValueNotifyingHost (0.9f);
    // A preset document lacks the twelve-program table, so loaded as a full state it must leave
    // everything as it was.
    const auto preset = source.createStateXml (true);
    const auto wrongRoot = juce::parseXML ("<somethingElse><Properties activePreset=\"3\"/></somethingElse>");

    for (const auto* document : { preset.get(), wrongRoot.get() })
    {
        PavloreCorvanthilAudioProcessor processor;
        processor.setCurrentProgram (6);
        processor.programs[6].presetPath[0] = "Kept.pcxq";
        const auto before = saveState (processor);

        // The result still says a state came in, as for every full state.
        EXPECT_EQ (processor.loadStateFromXml (document, false), stateRestored) << document->getTagName();
        // An identical save shows that the program, its path and all values stayed unchanged.
        EXPECT_EQ (saveState (processor), before) << document->getTagName();
        EXPECT_FLOAT_EQ (processor.dryLevel->get(), 0.38f);
    }
}

TEST (State, HostileChunksNeverCrashOrLeaveBadValues)
{
    PavloreCorvanthilAudioProcessor reference;
    reference.setCurrentProgram (3);
    const auto good = saveState (reference);

    std::vector<std::pair<std::string, juce::MemoryBlock>> chunks;
    chunks.push_back ({ "empty", juce::MemoryBlock() });
    chunks.push_back ({ "eight bytes", juce::MemoryBlock (good.getData(), 8) });
    // A cut at 9 leaves the 8 header bytes and one text byte; the other cuts fall mid-state and
    // just before the end.
    for (const size_t cut : { (size_t) 9, (size_t) 100, good.getSize() / 2, good.getSize() - 2 })
        chunks.push_back ({ "truncated at " + std::to_string (cut), juce::MemoryBlock (good.getData(), cut) });

    auto wrongMagic = good;
    // Flipping the low bit of the first byte breaks the magic word.
    static_cast<char*> (wrongMagic.getData())[0] ^= 0x01;
    chunks.push_back ({ "wrong magic", wrongMagic });

    auto hugeLength = good;
    // The second 32-bit word is the length field; a declared length near 2 GB must not cause a
    // read past the real data.
    static_cast<juce::uint32*> (hugeLength.getData())[1] = 0x7fffffff;
    chunks.push_back ({ "huge declared length", hugeLength });

    addBitFlips (chunks, good, 200, 1234);

    // 350000 unclosed "<a>" tags are about a megabyte of nesting.
    const auto deep = juce::String::repeatedString ("<a>", 350000);
    chunks.push_back ({ "a megabyte of nesting", chunkOfText ("<zorvanPatch><Properties>" + deep) });
    // Two entities defined through each other, so expanding either would never end.
    chunks.push_back ({ "entity expansion", chunkOfText (
        "<!DOCTYPE z [<!ENTITY a \"&b;&b;\"><!ENTITY b \"&a;&a;\">]><zorvanPatch><Properties>&a;</Properties></zorvanPatch>") });
    chunks.push_back ({ "processing instruction before text", chunkOfText ("<zorvanPatch><Properties><?x?>t</Properties></zorvanPatch>") });
    chunks.push_back ({ "invalid UTF-8", chunkOfText (juce::String::fromUTF8 ("<zorvanPatch>")) });
    // Byte 10 lies inside the text, after the 8 header bytes; 0xff never appears in valid UTF-8.
    static_cast<juce::uint8*> (chunks.back().second.getData())[10] = 0xff;

    for (const auto& [what, chunk] : chunks)
    {
        RecordedProcessor fixture;
        auto& processor = *fixture.processor;
        // Prepared first, so processRamp can run on whatever state the chunk left.
        processor.prepareToPlay (44100.0, 256);
        restoreState (processor, chunk);
        // The same bytes also go through the program form.
        processor.setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());
        expectEveryParameterSane (processor, what);

        // After processing, every value the engine received must be finite and inside 0..1, so a
        // bad chunk cannot reach the audio path.
        fixture.processRamp (256);
        for (const auto& call : fixture.engine.callsOf (RecordingEngine::Call::setParameter))
            EXPECT_TRUE (std::isfinite (call.value) && call.value >= 0.0f && call.value <= 1.0f) << what;
    }
}

TEST (State, DocumentsTheReaderCannotFinishAreRefused)
{
    // parses says whether BoundedXmlParser returns a tree. A declaration and leading whitespace
    // are accepted; processing instructions inside the root and a DOCTYPE are refused.
    struct Case { const char* text; bool parses; };
    const Case cases[] = {
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<zorvanPatch/>", true },
        { "  <zorvanPatch><a>text</a></zorvanPatch>", true },
        // JUCE's reader never returns from this one.
        { "<zorvanPatch><a><?pi?>text</a></zorvanPatch>", false },
        { "<?xml version=\"1.0\"?><zorvanPatch><?pi?></zorvanPatch>", false },
        { "<!DOCTYPE z><zorvanPatch/>", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (BoundedXmlParser::parse (juce::String (c.text)) != nullptr, c.parses) << c.text;
}

TEST (State, PresetFilesAreReadOnlyWhenTheyAreUtf8)
{
    ScopedProductRoots roots;
    const auto file = roots.root.getChildFile ("preset.pcxq");
    const auto valid = juce::String ("<zorvanPatch><Properties/></zorvanPatch>");

    struct Case { const char* what; juce::MemoryBlock bytes; bool parses; };
    juce::MemoryBlock withMark ("\xef\xbb\xbf", 3);
    withMark.append (valid.toRawUTF8(), valid.getNumBytesAsUTF8());
    juce::MemoryBlock broken (valid.toRawUTF8(), valid.getNumBytesAsUTF8());
    // Two bytes inside the text become 0xff, so the file is no longer UTF-8.
    broken[20] = (char) 0xff;
    broken[21] = (char) 0xff;
    const Case cases[] = {
        { "plain", juce::MemoryBlock (valid.toRawUTF8(), valid.getNumBytesAsUTF8()), true },
        { "byte-order mark", withMark, true },
        { "bytes that are not UTF-8", broken, false },
        { "empty", juce::MemoryBlock(), false },
    };
    for (const auto& c : cases)
    {
        // One file is overwritten for each case; empty content must give no tree.
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        EXPECT_EQ (BoundedXmlParser::parse (file) != nullptr, c.parses) << c.what;
    }
    // A file that does not exist gives null rather than an empty tree.
    EXPECT_EQ (BoundedXmlParser::parse (roots.root.getChildFile ("missing.pcxq")), nullptr);
}

//==============================================================================
TEST (State, StoredDocumentsOfEarlierSessionsKeepLoading)
{
    ScopedProductRoots roots;

    {
        PavloreCorvanthilAudioProcessor processor;
        const auto text = fixtures.getChildFile ("host-state-program7-pageB.xml").loadFileAsString();
        ASSERT_TRUE (text.isNotEmpty());
        // The fixture is plain text, so chunkOfText wraps it in the header a host would hand back.
        restoreState (processor, chunkOfText (text));

        EXPECT_EQ (processor.getCurrentProgram(), 7);
        EXPECT_EQ (processor.programs[7].activeChannel.load(), 1);
        EXPECT_EQ (processor.getProgramName (7), "Fifths Wide");
        EXPECT_EQ (processor.key->getCurrentChoiceName(), "A");
        EXPECT_EQ (processor.scale->getCurrentChoiceName(), "Aeolian (Minor)");
        EXPECT_EQ (processor.harmony1Note->getCurrentChoiceName(), "+5th");
        EXPECT_FLOAT_EQ (processor.harmony1Delay->get(), 0.125f);
        EXPECT_FALSE (processor.linkOn->get());
        EXPECT_TRUE (processor.showSettings.load());
        EXPECT_EQ (processor.uiScale.load(), 0.75f);
    }

    {
        PavloreCorvanthilAudioProcessor processor;
        auto document = BoundedXmlParser::parse (fixtures.getChildFile ("factory-low-octave.pcxq"));
        ASSERT_NE (document, nullptr);
        EXPECT_EQ (processor.loadStateFromXml (document.get(), true), presetLoaded);
        EXPECT_EQ (processor.harmony1Note->getCurrentChoiceName(), "-1Oct");
        EXPECT_EQ (processor.harmony2Note->getCurrentChoiceName(), "Unison");
        EXPECT_FLOAT_EQ (processor.lowpassFreq->get(), 0.6f);
        EXPECT_TRUE (processor.lowpassDryIn->get());
        // Not modified right after loading means every value the preset names was applied exactly.
        EXPECT_FALSE (processor.isPresetModified (document.get()));
    }
}
//==============================================================================
juce::String reserialised (const juce::XmlElement& element)
{
    // Multi-line without a header, so indentation and text nodes take part in the comparison.
    return element.toString (juce::XmlElement::TextFormat().withoutHeader());
}

/** A state unlike a fresh one in every part a restore touches. */
void makeDistinct (PavloreCorvanthilAudioProcessor& processor)
{
    // Differs from a fresh instance in program, page, a choice and a continuous value, a path and
    // the scale, so a partial restore would change the saved bytes.
    processor.setCurrentProgram (5);
    processor.switchPage (1);
    processor.key->setValueNotifyingHost (0.5f);
    processor.dryLevel->setValueNotifyingHost (0.125f);
    processor.programs[5].presetPath[1] = "Distinct.pcxq";
    processor.uiScale = 1.25f;
}

/** Every shape of the stray-quote family: the tag ends at the quote for a
    lenient reader, which then recurses into the children. */
juce::StringArray strayQuoteDocuments (int levels)
{
    // levels copies of "<b>" make the deep nesting that follows each opening.
    const auto children = juce::String::repeatedString ("<b>", levels);
    juce::StringArray documents;
    for (const auto* opening : { "<a '>", "<a \">", "<a x='1''>", "<a x=\"1\"\">", "<a x='>" })
        documents.add ("<zorvanPatch>" + juce::String (opening) + children);
    // The same after an unclosed comment and an unclosed CDATA section.
    documents.add ("<zorvanPatch><!-- " + children);
    documents.add ("<zorvanPatch><![CDATA[" + children);
    return documents;
}

/** " a0=\"0\" a1=\"1\" ..." */
juce::String numberedAttributes (int count)
{
    juce::String attributes;
    for (int i = 0; i < count; ++i)
        attributes << " a" << i << "=\"" << i << "\"";
    return attributes;
}

/** "<n0/><n1/>..." */
juce::String differentlyNamedElements (int count)
{
    juce::String elements;
    for (int i = 0; i < count; ++i)
        elements << "<n" << i << "/>";
    return elements;
}

//==============================================================================
TEST (State, TreesMatchWhatJucesReaderBuilt)
{
    // Every document saved so far was read by JUCE's reader; the new reader
    // must build the same tree from it, down to attribute order and text.
    juce::StringArray documents;
    // Every fixture is included, so the bounded parser is checked against each stored document.
    for (const auto& file : fixtures.findChildFiles (juce::File::findFiles, false))
        documents.add (file.loadFileAsString());

    PavloreCorvanthilAudioProcessor processor;
    makeDistinct (processor);
    // Markup characters, both quote kinds, a tab, a newline and non-ASCII text force the writer to
    // escape attributes.
    processor.programs[5].presetPath[1] = "Group\\Name & <odd> \"quoted\" 'single'.pcxq";
    processor.programs[6].presetPath[0] = juce::String::fromUTF8 ("Tab\there, new\nline, \xc3\xa9t\xc3\xa9 \xe2\x99\xab.pcxq");
    documents.add (processor.createStateXml (false)->toString());
    documents.add (processor.createStateXml (true)->toString());
    documents.add (processor.createStateXml (false)->toString (juce::XmlElement::TextFormat().singleLine()));

    // Shapes the writer does not make but hand-edited files may hold.
    documents.addArray ({
        "<a>\n  <b x=\"1\" y='2' z=\"&amp;&lt;&gt;&quot;&apos;&#65;&#x42;\"/>\n  text with  spaces \n</a>",
        "<a>  leading and trailing  <b/>  second run </a>",
        "<a>one<!-- dropped -->two<b/><!-- only comment --><c>  </c></a>",
        "<a><![CDATA[ raw <b> & ]]><![CDATA[]]>after</a>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a>\r\nline\r\nbreaks\r\n</a>\r\n",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a v=\"1\"/>",
        "\n  <a xmlns:z=\"urn:z\" z:x=\"1\"><z:b/></a>",
    });
    documents.add (juce::String::fromUTF8 ("<a b=\"\xc3\xa9\">\xe2\x99\xab</a>"));

    // References to characters XML forbids, as JUCE's writer makes them, in
    // every place text reaches the tree; JUCE's reader took them literally
    // only in comments and CDATA sections. The stand-in character the reader
    // uses for them internally (U+10FFFD) appears written, referenced, in
    // CDATA and in a comment, so a mix-up of the two would show.
    documents.addArray ({
        "<a x=\"&#27;&#1;&#65535;&#x1B;&#xfffe;&#8;\" y=\"&#31;\">a&#27;b&#11;&#12;c<b>&#1;</b>&#65535;</a>",
        "<a>&#11;&#12; </a>",
        "<a><!-- &#27; --><![CDATA[&#27;]]>&#27;</a>",
    });
    documents.add (juce::String::fromUTF8 (
        "<a x=\"\xf4\x8f\xbf\xbd&#27;&#x10FFFD;\">&#1114109;&#1;\xf4\x8f\xbf\xbd"
        "<!-- \xf4\x8f\xbf\xbd &#1; --><![CDATA[\xf4\x8f\xbf\xbd&#2;]]>&#3;</a>"));

    // References to values that are no characters but that a string holds
    // after decoding a file name that is not UTF-8: lone surrogates and
    // values past U+10FFFF, up to the largest a string can hold.
    documents.addArray ({
        "<a x=\"&#55296;&#56320;&#1310720;&#xDBFF;&#4194303;\">&#57343;t&#1114112;<b y=\"&#x10FFFF;&#55296;\"/>&#56320;</a>",
        "<a>&#55357;&#56832;&#x3FFFFF;</a>",
    });
    // The state written with this path is added, so the writer's own output for such values is
    // compared as well.
    processor.programs[7].presetPath[0] = juce::String (juce::CharPointer_UTF8 ("a\xed\xa0\x80 b\xed\xb0\x80 c\xf5\x80\x80\x80.pcxq"));
    documents.add (processor.createStateXml (false)->toString());

    for (const auto& text : documents)
    {
        // JUCE's reader is the reference. Both trees must serialise to the same text and be
        // equivalent with attribute order counted (false), so attribute order must match.
        const auto expected = juce::parseXML (text);
        const auto actual = BoundedXmlParser::parse (text);
        ASSERT_NE (expected, nullptr) << text;
        ASSERT_NE (actual, nullptr) << text;
        EXPECT_EQ (reserialised (*actual), reserialised (*expected)) << text;
        EXPECT_TRUE (actual->isEquivalentTo (expected.get(), false)) << text;
    }
}

TEST (State, DocumentsTheReaderRefuses)
{
    struct Case { const char* what; juce::String text; };
    const Case cases[] = {
        { "truncated after a closing tag's start", "<a><b/></" },
        { "truncated inside the root", "<a><b/>" },
        { "not well-formed", "<a><b></a></b>" },
        { "junk after the root", "<a/><b/>" },
        { "DTD", "<!DOCTYPE a><a/>" },
        { "entity expansion", "<!DOCTYPE a [<!ENTITY x \"&y;&y;\"><!ENTITY y \"z\">]><a>&x;</a>" },
        { "external entity", "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>" },
        { "undefined entity", "<a>&nbsp;</a>" },
        { "processing instruction inside", "<a><?pi?>text</a>" },
        { "duplicate attribute", "<a x=\"1\" x=\"2\"/>" },
        { "empty", "" },
        { "whitespace only", " \n " },
        { "nested past the limit", juce::String::repeatedString ("<a>", BoundedXmlParser::maxDepth + 1)
                                       + juce::String::repeatedString ("</a>", BoundedXmlParser::maxDepth + 1) },
        { "too many elements", "<a>" + juce::String::repeatedString ("<b/>", BoundedXmlParser::maxNodes + 1) + "</a>" },
        { "larger than the limit", "<a>" + juce::String::repeatedString ("x", (int) BoundedXmlParser::maxDocumentBytes) + "</a>" },
        { "too many attributes on one element", "<a" + numberedAttributes (BoundedXmlParser::maxAttributesPerElement + 1) + "/>" },
        { "attributes and elements past the node limit together",
          "<a>" + juce::String::repeatedString ("<b" + numberedAttributes (50) + "/>", BoundedXmlParser::maxNodes / 50) + "</a>" },
        { "more different names than allowed", "<a>" + differentlyNamedElements (BoundedXmlParser::maxDistinctNames) + "</a>" },
        // Character references JUCE's writer never made stay refused.
        { "reference to character zero", "<a>&#0;</a>" },
        { "reference past the largest value a string holds", "<a x=\"&#4194304;\"/>" },
        { "hexadecimal reference past the largest value a string holds", "<a>&#x400000;</a>" },
        { "reference with more digits than any value", "<a>&#99999999999999999999;</a>" },
        { "reference with a capital X", "<a>&#X1B;</a>" },
        { "reference without its semicolon", "<a>&#27</a>" },
        { "reference without digits", "<a>&#;</a>" },
        { "forbidden reference in a name", "<a&#27;/>" },
        { "forbidden character written as itself", "<a>\x1b</a>" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (BoundedXmlParser::parse (c.text), nullptr) << c.what;

    const char invalidUtf8[] = "<a>\xff\xfe</a>";
    // sizeof minus one drops the terminator; this overload takes the raw bytes and an explicit
    // length.
    EXPECT_EQ (BoundedXmlParser::parse (invalidUtf8, sizeof (invalidUtf8) - 1), nullptr);
    const char cutCharacter[] = "<a>\xc3</a>";
    // A lead byte whose continuation byte is missing.
    EXPECT_EQ (BoundedXmlParser::parse (cutCharacter, sizeof (cutCharacter) - 1), nullptr);

    const auto deepest = juce::String::repeatedString ("<a>", BoundedXmlParser::maxDepth)
                         + juce::String::repeatedString ("</a>", BoundedXmlParser::maxDepth);
    EXPECT_NE (BoundedXmlParser::parse (deepest), nullptr);
    const auto mostAttributes = BoundedXmlParser::parse ("<a" + numberedAttributes (BoundedXmlParser::maxAttributesPerElement) + "/>");
    ASSERT_NE (mostAttributes, nullptr);
    // The last allowed attribute keeps its name, so none was dropped at the limit.
    EXPECT_EQ (mostAttributes->getAttributeName (BoundedXmlParser::maxAttributesPerElement - 1),
               "a" + juce::String (BoundedXmlParser::maxAttributesPerElement - 1));
}

TEST (State, PresetPathsHoldingCharactersXmlForbidsSurviveASaveAndRestore)
{
    // JUCE's writer stores them as references that XML forbids; one such
    // path made the whole state, all twelve programs, fail to load.
    const auto path = "Esc\x1b one\x01 max" + juce::String::charToString (0xffff) + ".pcxq";
    const auto otherPath = "unit\x1f" + juce::String::charToString (0xfffe);

    PavloreCorvanthilAudioProcessor original;
    makeDistinct (original);
    {
        const juce::ScopedLock pl (original.programLock);
        original.programs[5].presetPath[1] = path;
        original.programs[0].presetPath[0] = otherPath;
    }

    const auto saved = saveState (original);
    PavloreCorvanthilAudioProcessor restored;
    restoreState (restored, saved);
    EXPECT_EQ (restored.programs[5].presetPath[1], path);
    EXPECT_EQ (restored.programs[0].presetPath[0], otherPath);
    EXPECT_EQ (restored.getCurrentProgram(), 5);
    // The second save must equal the first, so both paths and everything else came back unchanged.
    EXPECT_EQ (saveState (restored), saved);

    juce::MemoryBlock program;
    original.getCurrentProgramStateInformation (program);
    PavloreCorvanthilAudioProcessor programRestored;
    programRestored.setCurrentProgram (5);
    // The program form goes through the same path writing and reading.
    programRestored.setCurrentProgramStateInformation (program.getData(), (int) program.getSize());
    EXPECT_EQ (programRestored.programs[5].presetPath[1], path);
}

TEST (State, PresetPathsDecodedFromFileNamesThatAreNotUtf8SurviveASaveAndRestore)
{
    // JUCE decodes such a name loosely and writes what it decoded as
    // references to values that are no characters; one such path made the
    // whole state, all twelve programs, fail to load. The path has to come
    // back byte for byte: it is the page's only way back to its file.
    struct Case { const char* what; const char* fileName; int program; int page; };
    const Case cases[] = {
        { "lone high surrogate", "a\xed\xa0\x80.pcxq", 5, 0 },
        { "lone low surrogate", "b\xed\xb0\x80.pcxq", 0, 0 },
        { "past U+10FFFF", "/old disk/c\xf5\x80\x80\x80.pcxq", 11, 1 },
        { "surrogates in pair order, and the largest value a string holds",
          "Group\\d\xed\xa0\xbd\xed\xb8\x80 \xff\xbf\xbf\xbf.pcxq", 3, 1 },
    };
    // Compares the UTF-8 bytes the string gives back, so the path must match byte for byte and not
    // only compare equal as strings.
    const auto bytesOf = [] (const juce::String& s) { return std::string (s.toRawUTF8()); };

    PavloreCorvanthilAudioProcessor original;
    makeDistinct (original);
    {
        const juce::ScopedLock pl (original.programLock);
        for (const auto& c : cases)
            original.programs[(size_t) c.program].presetPath[(size_t) c.page] = juce::String (juce::CharPointer_UTF8 (c.fileName));
    }

    const auto saved = saveState (original);
    PavloreCorvanthilAudioProcessor restored;
    restoreState (restored, saved);
    for (const auto& c : cases)
    {
        EXPECT_EQ (bytesOf (restored.programs[(size_t) c.program].presetPath[(size_t) c.page]), c.fileName) << c.what;
        // Each program's name must come back unchanged as well.
        EXPECT_EQ (restored.getProgramName (c.program), original.getProgramName (c.program)) << c.what;
    }
    // The same bytes again: every other value came back unchanged too.
    EXPECT_EQ (saveState (restored), saved);
    EXPECT_EQ (restored.getCurrentProgram(), 5);
    EXPECT_EQ (restored.programs[5].presetPath[1], "Distinct.pcxq");

    // For each case the program form is written, restored into the same slot and written again;
    // the two program chunks must be identical.
    for (const auto& c : cases)
    {
        original.setCurrentProgram (c.program);
        juce::MemoryBlock program;
        original.getCurrentProgramStateInformation (program);

        PavloreCorvanthilAudioProcessor programRestored;
        programRestored.setCurrentProgram (c.program);
        programRestored.setCurrentProgramStateInformation (program.getData(), (int) program.getSize());
        EXPECT_EQ (bytesOf (programRestored.programs[(size_t) c.program].presetPath[(size_t) c.page]), c.fileName) << c.what;

        juce::MemoryBlock programAgain;
        programRestored.getCurrentProgramStateInformation (programAgain);
        EXPECT_EQ (programAgain, program) << c.what;
    }
}

TEST (State, StrayQuotesAndUnclosedSectionsBeforeDeepNestingAreRefused)
{
    ScopedProductRoots roots;
    const auto presetFile = roots.root.getChildFile ("hostile.pcxq");

    // 120000 levels of nesting after each opening.
    for (const auto& text : strayQuoteDocuments (120000))
    {
        const auto what = text.substring (0, 40);
        EXPECT_EQ (BoundedXmlParser::parse (text), nullptr) << what;

        // Through every caller's door: host state, program state, preset file.
        PavloreCorvanthilAudioProcessor processor;
        makeDistinct (processor);
        const auto before = saveState (processor);

        juce::MemoryBlock chunk;
        // Takes the magic word and length from a real chunk, keeps only those 8 bytes, appends the
        // text and writes its real length; no terminating zero follows.
        juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("placeholder"), chunk);
        chunk.setSize (8);
        chunk.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
        static_cast<juce::uint32*> (chunk.getData())[1] = (juce::uint32) text.getNumBytesAsUTF8();
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        processor.setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());
        // Neither the host door nor the program door may change anything.
        EXPECT_EQ (saveState (processor), before) << what;

        ASSERT_TRUE (presetFile.replaceWithText (text));
        EXPECT_EQ (BoundedXmlParser::parse (presetFile), nullptr) << what;
    }
}

TEST (State, ATruncatedStateLeavesThePluginExactlyAsItWas)
{
    PavloreCorvanthilAudioProcessor writer;
    writer.setCurrentProgram (7);
    writer.switchPage (1);
    writer.harmony1Note->setValueNotifyingHost (0.25f);
    writer.programs[7].presetPath[1] = "Written.pcxq";
    const auto full = saveState (writer);
    // 9 bytes are not text; a 5009-byte save, for example, holds 5000 bytes of text.
    const auto textLength = (int) full.getSize() - 9;   // magic, length, text, terminating zero

    PavloreCorvanthilAudioProcessor processor;
    makeDistinct (processor);
    const auto before = saveState (processor);

    // Cut everywhere near the end (where a lenient reader accepted the cut)
    // and at a spread of points before it; the length field either tells the
    // truth about the cut text or still claims the whole.
    std::vector<int> cuts;
    // Each of the last 64 text bytes is cut off in turn.
    for (int cut = 1; cut <= 64; ++cut)
        cuts.push_back (textLength - cut);
    // Then cuts every 211 bytes from 8 up to that end region.
    for (int cut = 8; cut < textLength - 64; cut += 211)
        cuts.push_back (cut);

    for (const int keep : cuts)
        for (const bool lengthTellsTheCut : { true, false })
        {
            // 8 header bytes plus keep text bytes; the length word still claims the full text
            // unless the line below overwrites it.
            juce::MemoryBlock truncated (full.getData(), (size_t) (8 + keep));
            if (lengthTellsTheCut)
                static_cast<juce::uint32*> (truncated.getData())[1] = (juce::uint32) keep;

            processor.setStateInformation (truncated.getData(), (int) truncated.getSize());
            // ASSERT stops at the first cut that changes anything, so the output names that single
            // cut.
            ASSERT_EQ (saveState (processor), before) << "kept " << keep << " of " << textLength << " bytes";
        }

    // Loading the intact state afterwards shows the processor was not left refusing good input.
    processor.setStateInformation (full.getData(), (int) full.getSize());
    EXPECT_EQ (saveState (processor), full) << "the whole state still restores";
}

TEST (State, OnlyRegularFilesUpToTheLimitAreRead)
{
    ScopedProductRoots roots;
    const auto folder = roots.root;
    const auto regular = folder.getChildFile ("regular.pcxq");
    ASSERT_TRUE (regular.replaceWithText ("<zorvanPatch/>"));

    const auto linkTo = [&] (const juce::String& name, const juce::String& target)
    {
        const auto link = folder.getChildFile (name);
        // symlink returns 0 on success; the link can point at anything, even a target that does
        // not exist.
        EXPECT_EQ (::symlink (target.toRawUTF8(), link.getFullPathName().toRawUTF8()), 0) << name;
        return link;
    };
    const auto fifo = folder.getChildFile ("fifo.pcxq");
    // Opening a FIFO that has no writer can block, so notRegularFile here means the file type is
    // checked before any read.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    const auto large = folder.getChildFile ("large.pcxq");
    // 5 MB of spaces is over the limit that describe reports as 4 MB.
    ASSERT_TRUE (large.replaceWithText (juce::String::repeatedString (" ", 5 * 1024 * 1024)));

    using R = BoundedFileReader::Result;
    struct Case { const char* what; juce::File file; R result; };
    const Case cases[] = {
        { "regular file", regular, R::ok },
        { "link to a regular file", linkTo ("link.pcxq", regular.getFullPathName()), R::ok },
        { "link to /dev/zero", linkTo ("zero.pcxq", "/dev/zero"), R::notRegularFile },
        { "/dev/zero itself", juce::File ("/dev/zero"), R::notRegularFile },
        { "FIFO without a writer", fifo, R::notRegularFile },
        { "folder", folder, R::notRegularFile },
        { "missing", folder.getChildFile ("missing.pcxq"), R::missing },
        { "dangling link", linkTo ("dangling.pcxq", folder.getChildFile ("gone").getFullPathName()), R::missing },
        { "over the limit", large, R::tooLarge },
    };
    for (const auto& c : cases)
    {
        juce::MemoryBlock data;
        // On every result other than ok, data must stay empty, with no partial read left behind.
        EXPECT_EQ (BoundedFileReader::read (c.file, data, BoundedXmlParser::maxDocumentBytes), c.result) << c.what;
        EXPECT_EQ (BoundedXmlParser::parse (c.file) != nullptr, c.result == R::ok) << c.what;
        if (c.result != R::ok)
        {
            EXPECT_EQ (data.getSize(), 0u) << c.what;
        }
    }

    juce::MemoryBlock data;
    // With a 4-byte limit, the 14-byte regular file counts as too large.
    EXPECT_EQ (BoundedFileReader::read (regular, data, 4), R::tooLarge);
    EXPECT_EQ (BoundedFileReader::describe (R::tooLarge, BoundedXmlParser::maxDocumentBytes), "larger than 4 MB");
}
} // namespace

namespace
{
/** A full state whose page at (program, page) holds pathText as written
    between the quotes, so the text can hold what the writer would escape. */
juce::String stateTextWithPath (const juce::String& pathText, int program = 4, int page = 1)
{
    PavloreCorvanthilAudioProcessor writer;
    // The placeholder is replaced in the written text, so pathText lands between the quotes
    // unescaped; the jassert catches a writer that stops writing the attribute in that exact form.
    writer.programs[(size_t) program].presetPath[(size_t) page] = "PLACEHOLDER";
    const auto text = writer.createStateXml (false)->toString();
    jassert (text.indexOf ("presetPath=\"PLACEHOLDER\"") >= 0);
    return text.replace ("presetPath=\"PLACEHOLDER\"", "presetPath=\"" + pathText + "\"");
}

/** The same for the program form of the current program. */
juce::String programTextWithPath (const juce::String& pathText)
{
    PavloreCorvanthilAudioProcessor writer;
    writer.programs[0].presetPath[1] = "PLACEHOLDER";
    // A fresh writer is on program 0, so createProgramXml writes the page B placeholder set here.
    const auto text = writer.createProgramXml()->toString();
    return text.replace ("presetPath=\"PLACEHOLDER\"", "presetPath=\"" + pathText + "\"");
}

TEST (State, AStateHoldingAPathLongerThanAFileCanHaveIsRefusedWhole)
{
    const auto utf8 = [] (const char* s) { return juce::String (juce::CharPointer_UTF8 (s)); };
    // Raw ">" is legal in an attribute and the writer turns it into "&gt;":
    // a megabyte of it would be saved as a state too large to read back.
    struct Case { const char* what; juce::String pathText; juce::String expectedPath; bool accepted; };
    // The limit counts UTF-8 bytes: 4096 bytes pass and 4097 fail, so 2048 two-byte characters
    // pass and 2049 (4098 bytes) fail.
    const Case cases[] = {
        { "4096 bytes", juce::String::repeatedString (">", 4096), juce::String::repeatedString (">", 4096), true },
        { "4097 bytes", juce::String::repeatedString (">", 4097), {}, false },
        { "2048 two-byte characters", juce::String::repeatedString (utf8 ("\xc3\xa9"), 2048),
          juce::String::repeatedString (utf8 ("\xc3\xa9"), 2048), true },
        { "2049 two-byte characters, 4098 bytes", juce::String::repeatedString (utf8 ("\xc3\xa9"), 2049), {}, false },
        { "1.1 MB", juce::String::repeatedString (">", 1100000), {}, false },
    };

    for (const auto& c : cases)
    {
        for (const bool programForm : { false, true })
        {
            const auto what = std::string (c.what) + (programForm ? ", program form" : ", full state");
            PavloreCorvanthilAudioProcessor processor;
            makeDistinct (processor);
            const auto before = saveState (processor);

            // Raw path text in either form; the full state puts it at program 4, page B.
            const auto chunk = chunkOfText (programForm ? programTextWithPath (c.pathText) : stateTextWithPath (c.pathText));
            if (programForm)
                processor.setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());
            else
                processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

            if (c.accepted)
            {
                // The program form restores into the current program, which makeDistinct set to 5;
                // the full state restores into program 4.
                const auto& slot = processor.programs[(size_t) (programForm ? 5 : 4)];
                EXPECT_EQ (slot.presetPath[1], c.expectedPath) << what;
            }
            else
            {
                // One over-long path refuses the whole document, so the save is unchanged.
                EXPECT_EQ (saveState (processor), before) << what;
            }
        }
    }

    // Every page is looked at, the last one of the table and one beyond it too.
    PavloreCorvanthilAudioProcessor processor;
    makeDistinct (processor);
    const auto before = saveState (processor);
    // Over-long path on the last program's page B.
    auto document = BoundedXmlParser::parse (stateTextWithPath (juce::String::repeatedString ("x", 5000), 11, 1));
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (processor.loadStateFromXml (document.get(), false), stateRestored);
    EXPECT_EQ (saveState (processor), before);

    auto* properties = document->getChildByName ("Properties");
    // That page is shortened, then a thirteenth program with a long page A path is appended; even
    // a program past the table refuses the whole state.
    properties->getChildElement (11)->getChildElement (1)->setAttribute ("presetPath", "short.pcxq");
    auto* thirteenth = new juce::XmlElement (*properties->getChildElement (0));
    thirteenth->getChildElement (0)->setAttribute ("presetPath", juce::String::repeatedString ("x", 5000));
    properties->addChildElement (thirteenth);
    processor.loadStateFromXml (document.get(), false);
    EXPECT_EQ (saveState (processor), before);
    // loadProgramXml returns false for a program form whose path is too long.
    EXPECT_FALSE (processor.loadProgramXml (BoundedXmlParser::parse (programTextWithPath (juce::String::repeatedString ("x", 5000))).get()));
}

TEST (State, EveryStateThePluginAcceptsSavesAndLoadsAgain)
{
    ScopedProductRoots roots;

    // The paths whose written form grows the most, at the longest length a
    // state may hold, in every page at once.
    const auto everyPage = [] (const juce::String& path)
    {
        PavloreCorvanthilAudioProcessor writer;
        // All 24 pages get the same path, the largest state these paths can make.
        for (auto& slot : writer.programs)
            for (auto& presetPath : slot.presetPath)
                presetPath = path;
        return saveState (writer);
    };
    const auto quoteOf = [] (juce::juce_wchar c, int count) { return juce::String::repeatedString (juce::String::charToString (c), count); };

    std::vector<std::pair<std::string, juce::MemoryBlock>> states;
    states.push_back ({ "fixture", chunkOfText (fixtures.getChildFile ("host-state-program7-pageB.xml").loadFileAsString()) });
    // Each quote is escaped when written, so the save grows far beyond the paths' own length.
    states.push_back ({ "quotes in every page", everyPage (quoteOf ('"', 4096)) });
    states.push_back ({ "two-byte characters in every page", everyPage (quoteOf (0x7ff, 2048)) });
    states.push_back ({ "four-byte characters in every page", everyPage (quoteOf (0x1f3b5, 1024)) });
    states.push_back ({ "raw > at the limit", chunkOfText (stateTextWithPath (quoteOf ('>', 4096))) });
    states.push_back ({ "character references", chunkOfText (stateTextWithPath ("a&#9;b&#10;c&#13;d&#x1F3B5;e&#xFFFD;.pcxq")) });
    states.push_back ({ "lone surrogates in every page", everyPage (quoteOf (0xd800, 1365)) });
    states.push_back ({ "the largest value a string holds in every page", everyPage (quoteOf (0x3fffff, 1024)) });

    PavloreCorvanthilAudioProcessor reference;
    makeDistinct (reference);
    const auto good = saveState (reference);
    // Plus 100 single-bit damages of a good save, whatever each of them restores to.
    addBitFlips (states, good, 100, 4321);

    for (const auto& [what, state] : states)
    {
        PavloreCorvanthilAudioProcessor first;
        restoreState (first, state);
        const auto saved = saveState (first);
        // Anything the plugin saves must fit under the parser's document limit, or it could never
        // be read back.
        EXPECT_LE (saved.getSize(), BoundedXmlParser::maxDocumentBytes) << what;

        PavloreCorvanthilAudioProcessor second;
        makeDistinct (second);
        restoreState (second, saved);
        // Loaded into a distinct instance and saved again, the bytes must not change, so every
        // accepted state survives a further round trip unchanged.
        EXPECT_EQ (saveState (second), saved) << what;
    }
}
} // namespace
