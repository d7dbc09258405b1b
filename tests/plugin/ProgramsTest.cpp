/*
 * Exercises the processor's twelve program slots, each holding a page A and a page B of 18
 * normalised values plus one preset path per page, with activeChannel choosing the live page. The
 * tests check what setCurrentProgram, switchPage, copyPage and loadPresetFile copy between slots
 * and live parameters, and which of the three refresh flags each one raises. clearFlags lowers the
 * flags first, so only the call under test can set them.
 */
#include "ProcessorFixture.h"
#include "ScopedProductRoots.h"

namespace
{
void clearFlags (PavloreCorvanthilAudioProcessor& p)
{
    p.needsControlRefresh = false;
    p.needsPresetRefresh = false;
    p.needsModifiedCheck = false;
}

TEST (Programs, EveryProgramStartsOnPageAWithDefaultPathAndValues)
{
    PavloreCorvanthilAudioProcessor processor;
    EXPECT_EQ (processor.getNumPrograms(), 12);
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    // Slots are indexed [page][parameter], and a fresh processor fills both pages of all 12
    // programs with the default normalised values and the default path.
    for (int program = 0; program < 12; ++program)
    {
        const auto& slot = processor.programs[(size_t) program];
        EXPECT_EQ (slot.activeChannel.load(), 0);
        for (int page = 0; page < 2; ++page)
        {
            // The default path is a group folder and a file name joined by a backslash.
            EXPECT_EQ (slot.presetPath[(size_t) page], "C Ionian Major\\C Maj +3rd +1 Oct Up.pcxq");
            for (int i = 0; i < 18; ++i)
                EXPECT_FLOAT_EQ (slot.values[(size_t) page][(size_t) i].load(), processor.getDefaultNormalisedValue (i));
        }
    }
    EXPECT_FALSE (processor.needsControlRefresh.load());
    EXPECT_FALSE (processor.needsPresetRefresh.load());
    EXPECT_FALSE (processor.needsModifiedCheck.load());
}

TEST (Programs, ProgramNameIsTheFileNameInsideItsGroupFolder)
{
    ScopedProductRoots roots;
    PavloreCorvanthilAudioProcessor processor;
    // The name comes from the stored path: its file name without the .pcxq extension.
    EXPECT_EQ (processor.getProgramName (0), "C Maj +3rd +1 Oct Up");
    EXPECT_EQ (processor.getProgramName (11), "C Maj +3rd +1 Oct Up");

    struct Case { const char* path; const char* name; };
    // A forward-slash group, an absolute path and a bare name all reduce to the file name without
    // extension; an empty path gives an empty name.
    const Case cases[] = {
        { "Group/Lead Stack.pcxq", "Lead Stack" },
        { "/elsewhere/Absolute One.pcxq", "Absolute One" },
        { "Init.pcxq", "Init" },
        { "", "" },
    };
    for (const auto& c : cases)
    {
        processor.programs[4].presetPath[0] = c.path;
        EXPECT_EQ (processor.getProgramName (4), c.name) << c.path;
    }

    // Indices outside 0..11 give an empty name rather than failing.
    EXPECT_EQ (processor.getProgramName (-1), "");
    EXPECT_EQ (processor.getProgramName (12), "");
}

TEST (Programs, OutOfRangeProgramChangesNothing)
{
    RecordedProcessor fixture;
    fixture.processor->prepareToPlay (44100.0, 512);
    clearFlags (*fixture.processor);
    // The log is emptied after prepareToPlay, so any entry left afterwards can only come from the
    // program changes.
    fixture.engine.clear();

    // 12 is one past the last slot; all three must be ignored, leaving program 0 current, no
    // engine calls and no flags raised.
    for (const int index : { 12, -1, 100 })
        fixture.processor->setCurrentProgram (index);

    EXPECT_EQ (fixture.processor->getCurrentProgram(), 0);
    EXPECT_TRUE (fixture.engine.calls().empty());
    EXPECT_FALSE (fixture.processor->needsControlRefresh.load());
    EXPECT_FALSE (fixture.processor->needsPresetRefresh.load());
}

TEST (Programs, SelectingAProgramAppliesItsActivePageAndRaisesAllFlags)
{
    PavloreCorvanthilAudioProcessor processor;
    auto& slot = processor.programs[3];
    // Program 3 is put on page B; parameter 1 drives dryLevel, 3 the key and 0 onBypass, so these
    // page-B values must reach the live parameters.
    slot.activeChannel = 1;
    slot.values[1][1] = 0.125f;
    // A normalised key value of 4/11 must select key index 4.
    slot.values[1][3] = 4.0f / 11.0f;
    slot.values[1][0] = 0.0f;
    clearFlags (processor);

    processor.setCurrentProgram (3);

    EXPECT_EQ (processor.getCurrentProgram(), 3);
    EXPECT_FLOAT_EQ (processor.dryLevel->get(), 0.125f);
    EXPECT_EQ (processor.key->getIndex(), 4);
    EXPECT_FALSE (processor.onBypass->get());
    EXPECT_TRUE (processor.needsControlRefresh.load());
    EXPECT_TRUE (processor.needsPresetRefresh.load());
    EXPECT_TRUE (processor.needsModifiedCheck.load());
    // Program 0 was not touched by the change.
    EXPECT_FLOAT_EQ (processor.programs[0].values[0][1].load(), 0.38f);
}

TEST (Programs, PageSwitchRoundTripRestoresPageAExactly)
{
    PavloreCorvanthilAudioProcessor processor;
    // These writes go to page A of program 0, which getStoredValue reads back below.
    processor.dryLevel->setValueNotifyingHost (0.123f);
    processor.harmony1Note->setValueNotifyingHost (3.0f / 16.0f);
    processor.lowpassDryIn->setValueNotifyingHost (1.0f);

    std::array<float, 18> pageA {};
    for (int i = 0; i < 18; ++i)
        pageA[(size_t) i] = processor.getStoredValue (i);

    processor.switchPage (1);
    EXPECT_EQ (processor.programs[0].activeChannel.load(), 1);
    // Page B still holds the defaults, so dryLevel reads 0.38.
    EXPECT_FLOAT_EQ (processor.dryLevel->get(), 0.38f);
    processor.dryLevel->setValueNotifyingHost (0.9f);

    processor.switchPage (0);
    for (int i = 0; i < 18; ++i)
    {
        // Stored values must match the snapshot exactly, while the live parameter may differ by
        // float rounding only.
        EXPECT_EQ (processor.getStoredValue (i), pageA[(size_t) i]) << i;
        EXPECT_NEAR (processor.getParameterObject (i)->getValue(), pageA[(size_t) i], 1.0e-6f) << i;
    }
    // The edit made on page B is kept in its slot after switching away.
    EXPECT_FLOAT_EQ (processor.programs[0].values[1][1].load(), 0.9f);
    // The switch must not leave the processor suspended.
    EXPECT_FALSE (processor.isSuspended());
}

TEST (Programs, PageSwitchRaisesControlAndModifiedFlagsOnly)
{
    PavloreCorvanthilAudioProcessor processor;
    clearFlags (processor);
    processor.switchPage (1);
    EXPECT_TRUE (processor.needsControlRefresh.load());
    EXPECT_TRUE (processor.needsModifiedCheck.load());
    EXPECT_FALSE (processor.needsPresetRefresh.load());

    // A page outside A and B is page A.
    processor.switchPage (7);
    EXPECT_EQ (processor.programs[0].activeChannel.load(), 0);
}

TEST (Programs, PageCopyCopiesValuesButNotThePresetPath)
{
    PavloreCorvanthilAudioProcessor processor;
    processor.programs[0].presetPath[1] = "B path.pcxq";
    processor.dryPanning->setValueNotifyingHost (0.1f);
    clearFlags (processor);

    // Copies the current program's page A values onto its page B, where index 2 is dryPanning (0.1
    // above); no refresh flag is raised by the copy.
    processor.copyPage (0, 1);

    EXPECT_EQ (processor.programs[0].presetPath[1], "B path.pcxq");
    EXPECT_FLOAT_EQ (processor.programs[0].values[1][2].load(), 0.1f);
    EXPECT_FALSE (processor.needsControlRefresh.load());
    EXPECT_FALSE (processor.needsModifiedCheck.load());
    // Other programs keep their pages.
    EXPECT_FLOAT_EQ (processor.programs[1].values[1][2].load(), 0.5f);
}

TEST (Programs, LoadPresetFileFillsPageAOfEveryProgram)
{
    ScopedProductRoots roots;
    const auto folder = Zorvan::ProductInfo::getPresetFolder (false);
    ASSERT_TRUE (folder.createDirectory());
    // loadPresetFile is given the bare name Warm and must find Warm.pcxq in getPresetFolder
    // (false).
    folder.getChildFile ("Warm.pcxq").replaceWithText (
        "<zorvanPatch version=\"1.0\"><DeviceName>Pavlore Corvanthil</DeviceName>"
        "<Properties deviceProductID=\"" + Zorvan::ProductInfo::productIdentifier + "\" deviceVersion=\"1.0.0\" presetVersion=\"1.0\">"
        "<Value property=\"dryLevel\" type=\"number\">0.25000</Value>"
        "<Value property=\"key\" type=\"number\">7</Value>"
        "</Properties></zorvanPatch>");

    PavloreCorvanthilAudioProcessor processor;
    // Program 5 starts on page B, to show that the load puts every program back on page A.
    processor.programs[5].activeChannel = 1;
    processor.loadPresetFile ("Warm");

    // Each program ends with page A from the file (dryLevel 0.25) and page B reset to Init.pcxq
    // with defaults (dryLevel 0.38).
    for (int program = 0; program < 12; ++program)
    {
        const auto& slot = processor.programs[(size_t) program];
        EXPECT_EQ (slot.activeChannel.load(), 0);
        EXPECT_EQ (slot.presetPath[0], "Warm.pcxq");
        EXPECT_EQ (slot.presetPath[1], "Init.pcxq");
        EXPECT_FLOAT_EQ (slot.values[0][1].load(), 0.25f);
        EXPECT_FLOAT_EQ (slot.values[1][1].load(), 0.38f);
    }
    EXPECT_FLOAT_EQ (processor.dryLevel->get(), 0.25f);
    // The file stores the key as the index 7, not as a normalised value.
    EXPECT_EQ (processor.key->getIndex(), 7);

    // A missing file puts every program back to the defaults.
    processor.loadPresetFile ("Missing");
    EXPECT_FLOAT_EQ (processor.dryLevel->get(), 0.38f);
    EXPECT_EQ (processor.programs[0].presetPath[0], "C Ionian Major\\C Maj +3rd +1 Oct Up.pcxq");
}
} // namespace
