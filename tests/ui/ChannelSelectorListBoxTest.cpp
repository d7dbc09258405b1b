// The channel list of the device settings, on a fake device: row names with
// and without stereo pairs, switching channels within the limits, clicks on
// the tick box and on the text, and the note of an empty list (which the MIDI
// input list shares).

#include "KitTestSupport.h"
#include "ui_kit/gallery/FakeAudioDevice.h"

#include "ui_kit/ChannelSelectorListBox.h"
#include "ui_kit/MidiInputSelectorComponentListBox.h"

#include <gtest/gtest.h>

using List = Zorvan::AudioDeviceSettingsPanel::ChannelSelectorListBox;
using Kind = List::ChannelKind;
using MidiList = Zorvan::AudioDeviceSelectorComponent::MidiInputSelectorComponentListBox;

namespace
{
// Wraps one device, named "Interface", with exactly the given input and output channel names into
// a single fake type, so each case controls every name the list can read.
FakeAudio::TypeSpec typeWithChannels (const juce::StringArray& inputs, const juce::StringArray& outputs)
{
    FakeAudio::DeviceSpec device;
    device.name = "Interface";
    device.inputChannelNames = inputs;
    device.outputChannelNames = outputs;
    return { "Fake Audio", { device }, true };
}

// Sets each listed bit; an empty list gives an all-clear value, which is what the "nothing on"
// expectations compare against.
juce::BigInteger bitsOf (std::initializer_list<int> on)
{
    juce::BigInteger bits;
    for (int bit : on)
        bits.setBit (bit);
    return bits;
}

// The minimum and maximum appear twice in the limits, so whichever channel kind a list is built
// for sees the case's values.
Zorvan::DeviceSetupLimits limitsFor (juce::AudioDeviceManager& manager, int minimum, int maximum, bool pairs)
{
    return { &manager, minimum, maximum, minimum, maximum, pairs };
}

// A left-button press at height 5 on the given component; only x varies, which is what tells the
// tick box (x 10) from the row text (x 60).
juce::MouseEvent clickAt (juce::Component& c, float x)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> position (x, 5.0f);
    return { juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys::leftButtonModifier,
             0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, position, now, 1, false };
}

/** Pixels that stand out from the list's background by drawn text. */
int countInkedPixels (const juce::Image& image, juce::Colour background)
{
    int inked = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // Alpha is ignored and the three channel differences are summed, e.g. background (30,
            // 30, 30) against a pixel (50, 50, 50) gives 60, above 40, so it counts as ink.
            if (std::abs (p.getRed() - background.getRed()) + std::abs (p.getGreen() - background.getGreen())
                    + std::abs (p.getBlue() - background.getBlue()) > 40)
                ++inked;
        }
    return inked;
}
} // namespace

TEST (ChannelSelectorListBox, PairNamesSplitOnlyAfterASpace)
{
    struct Case { const char* first; const char* second; const char* pair; };
    // The shared part is cut back to the last space: "Analog 11" and "Analog 12" have "Analog 1"
    // in common, yet the pair reads "Analog 11 + 12", not "Analog 1 + 2". Names with no common
    // part, such as "Left" and "Right", are joined whole, and outer spaces are trimmed first.
    const Case cases[] = {
        { "Input 1", "Input 2", "Input 1 + 2" },
        { "Analog 11", "Analog 12", "Analog 11 + 12" },
        { "Out 1", "out 2", "Out 1 + 2" },     // the common part ignores case
        { "Left", "Right", "Left + Right" },
        { " Mic A ", " Mic B", "Mic A + B" },
        { "Line", "", "Line + " },
    };

    for (const auto& c : cases)
        EXPECT_EQ (List::pairName (c.first, c.second), juce::String (c.pair)) << c.first << " / " << c.second;
}

TEST (ChannelSelectorListBox, ToggledBitsStayWithinTheLimits)
{
    struct Case { const char* name; juce::BigInteger bits; int index, minimum, maximum; juce::BigInteger expected; };
    // Worked case: bits 1 and 2 are on with a maximum of 2, so switching on 4 must drop one; 4
    // lies above the lowest on bit (1), so bit 1 goes and 2 and 4 remain, while switching on 0,
    // below the lowest, drops the highest (2) instead.
    const Case cases[] = {
        { "on below the maximum", bitsOf ({ 1 }), 3, 0, 2, bitsOf ({ 1, 3 }) },
        { "at the maximum, above the lowest: lowest goes", bitsOf ({ 1, 2 }), 4, 0, 2, bitsOf ({ 2, 4 }) },
        { "at the maximum, below the lowest: highest goes", bitsOf ({ 1, 2 }), 0, 0, 2, bitsOf ({ 0, 1 }) },
        { "off above the minimum", bitsOf ({ 0, 1 }), 0, 1, 2, bitsOf ({ 1 }) },
        { "off at the minimum stays", bitsOf ({ 0 }), 0, 1, 2, bitsOf ({ 0 }) },
        { "maximum of one swaps", bitsOf ({ 0 }), 5, 0, 1, bitsOf ({ 5 }) },
        { "no maximum switches nothing on", bitsOf ({}), 3, 0, 0, bitsOf ({}) },
        { "no maximum leaves the rest alone", bitsOf ({ 2 }), 0, 0, 0, bitsOf ({ 2 }) },
    };

    for (const auto& c : cases)
    {
        // toggleChannelBit edits its argument in place, so each case works on a copy of its const
        // start bits.
        auto bits = c.bits;
        List::toggleChannelBit (bits, c.index, c.minimum, c.maximum);
        EXPECT_EQ (bits, c.expected) << c.name << ": " << bits.toString (2);
    }
}

TEST (ChannelSelectorListBox, RowsNameChannelsOrPairsOfTheCurrentDevice)
{
    // The list is a component, so each test needs the GUI side of the library started before
    // building one.
    juce::ScopedJuceInitialiser_GUI gui;

    struct Case { juce::StringArray inputs; bool pairs; juce::StringArray rows; };
    // With pairs on, an odd channel count leaves the last channel on a row of its own, its padded
    // name " Ch 3 " trimmed to "Ch 3".
    const Case cases[] = {
        { { "In 1", "In 2" }, false, { "In 1", "In 2" } },
        { { "In 1", "In 2" }, true, { "In 1 + 2" } },
        { { "Ch 1", "Ch 2", " Ch 3 " }, true, { "Ch 1 + 2", "Ch 3" } },
        { { "Analog 11", "Analog 12", "Analog 13", "Analog 14" }, true, { "Analog 11 + 12", "Analog 13 + 14" } },
    };

    for (const auto& c : cases)
    {
        auto manager = FakeAudio::makeOpenedManager ({ typeWithChannels (c.inputs, { "Out 1", "Out 2" }) });
        ASSERT_NE (manager->device(), nullptr);
        // A maximum of 8 is above every case's channel count, so the limits never shape these
        // rows.
        List list (limitsFor (*manager, 0, 8, c.pairs), Kind::input, "(none)");
        EXPECT_EQ (list.getRowNames(), c.rows);
        EXPECT_EQ (list.getModel()->getNumRows(), c.rows.size());
    }
}

TEST (ChannelSelectorListBox, SwitchingRowsChangesTheDeviceChannels)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::StringArray outputs { "Out 1", "Out 2", "Out 3", "Out 4" };

    struct Step { int row; juce::BigInteger expectedOutputs; };
    struct Case { const char* name; bool pairs; int minimum, maximum; std::vector<Step> steps; };
    // The first step of each case shows that the fake device opens with outputs 0 and 1 on. With a
    // minimum of 1, turning row 0 off is refused because it is the last one on. A pair needs two
    // channels, more than a maximum of one allows, so in the last case neither row switches
    // anything on.
    const Case cases[] = {
        { "single channels, minimum 1", false, 1, 4,
          { { 1, bitsOf ({ 0 }) }, { 0, bitsOf ({ 0 }) }, { 3, bitsOf ({ 0, 3 }) } } },
        { "pairs switch both channels", true, 0, 4,
          { { 1, bitsOf ({ 0, 1, 2, 3 }) }, { 0, bitsOf ({ 2, 3 }) }, { 1, bitsOf ({}) } } },
        { "pairs with a maximum of one channel", true, 0, 1,
          { { 0, bitsOf ({}) }, { 1, bitsOf ({}) } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto manager = FakeAudio::makeOpenedManager ({ typeWithChannels ({ "In" }, outputs) }, 1, 2);
        ASSERT_NE (manager->device(), nullptr);
        List list (limitsFor (*manager, c.minimum, c.maximum, c.pairs), Kind::output, "(none)");

        if (c.maximum == 1)
        {
            // Start from nothing on, so the only way up is past the limit.
            auto setup = manager->getAudioDeviceSetup();
            setup.useDefaultOutputChannels = false;
            setup.outputChannels.clear();
            manager->setAudioDeviceSetup (setup, true);
        }

        for (const auto& step : c.steps)
        {
            // toggleRow goes through the limits and writes the result back to the device manager,
            // which the next lines read.
            list.toggleRow (step.row);
            const auto setup = manager->getAudioDeviceSetup();
            EXPECT_EQ (setup.outputChannels, step.expectedOutputs) << "after row " << step.row << ": "
                                                                  << setup.outputChannels.toString (2);
            // Each toggle stores an explicit channel set, so the manager must no longer fall back
            // to its default channels.
            EXPECT_FALSE (setup.useDefaultOutputChannels);
            // Checks the channels the device actually has active, not only the setup the manager
            // stores.
            EXPECT_EQ (manager->device()->getActiveOutputChannels(), step.expectedOutputs);
        }
    }
}

TEST (ChannelSelectorListBox, ClickOnTheTickBoxTogglesClickOnTheTextOnlySelects)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto manager = FakeAudio::makeOpenedManager ({ typeWithChannels ({ "In 1", "In 2" }, { "Out 1", "Out 2" }) });
    List list (limitsFor (*manager, 0, 2, false), Kind::output, "(none)");
    // Gives the rows real geometry, so that x 10 falls on the tick box and x 60 on the text of a
    // 22-pixel row.
    list.setBounds (0, 0, 200, 100);
    list.setRowHeight (22);
    auto& model = *list.getModel();

    ASSERT_TRUE (list.isRowEnabled (1));

    // A click on the text changes the selection only; row 1 stays on.
    model.listBoxItemClicked (1, clickAt (list, 60.0f));
    EXPECT_TRUE (list.isRowSelected (1));
    EXPECT_TRUE (list.isRowEnabled (1));

    // A click on the tick box switches row 1 off.
    model.listBoxItemClicked (1, clickAt (list, 10.0f));
    EXPECT_FALSE (list.isRowEnabled (1));

    // A double click toggles the row wherever it lands, so row 1 comes back on although x 60 is on
    // the text.
    model.listBoxItemDoubleClicked (1, clickAt (list, 60.0f));
    EXPECT_TRUE (list.isRowEnabled (1));

    model.returnKeyPressed (0);
    EXPECT_FALSE (list.isRowEnabled (0));

    // Rows that do not exist are ignored.
    model.listBoxItemDoubleClicked (7, clickAt (list, 10.0f));
    model.returnKeyPressed (-1);
    // After row 1 is off and back on and row 0 is switched off by the return key, only channel 1
    // remains on; the two out-of-range calls left this unchanged.
    EXPECT_EQ (manager->getAudioDeviceSetup().outputChannels, bitsOf ({ 1 }));
}

TEST (ChannelSelectorListBox, EmptyListsShowTheirNoteInTheUpperHalf)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto manager = FakeAudio::makeOpenedManager ({ typeWithChannels ({ "In 1" }, { "Out 1" }) });
    // A closed device has no channels to list, so the list has no rows and shows its note instead.
    manager->closeAudioDevice();

    // The channel list of a closed device, and the MIDI input list of a
    // machine without MIDI inputs (skipped where there are some).
    std::vector<std::unique_ptr<juce::ListBox>> lists;
    lists.push_back (std::make_unique<List> (limitsFor (*manager, 0, 2, false), Kind::input,
                                             "(no audio input channels found)"));
    if (juce::MidiInput::getAvailableDevices().isEmpty())
        lists.push_back (std::make_unique<MidiList> (*manager, "(No MIDI inputs available)"));

    for (auto& list : lists)
    {
        list->setBounds (0, 0, 300, 60);
        list->setRowHeight (22);
        EXPECT_EQ (list->getModel()->getNumRows(), 0);

        const auto image = KitTest::snapshot (*list);
        // The background is sampled at y 45, in the lower half, where nothing is expected to be
        // drawn.
        const auto background = image.getPixelAt (150, 45);
        // The top strip, rows 2 to 29 inside a two-pixel margin, must hold the note text, taken
        // here as more than 20 inked pixels.
        EXPECT_GT (countInkedPixels (image.getClippedImage ({ 2, 2, 296, 28 }), background), 20);
        // The lower strip, rows 31 to 57, must be background only, so the note sits in the upper
        // half of the 60-pixel box.
        EXPECT_EQ (countInkedPixels (image.getClippedImage ({ 2, 31, 296, 27 }), background), 0);
    }
}

TEST (ChannelSelectorListBox, FittingHeightKeepsTwoToAsManyRowsAsFit)
{
    juce::ScopedJuceInitialiser_GUI gui;

    struct Case { int channels; int preferred; int rows; };
    // With 22-pixel rows, a preferred height of 100 fits four rows (4 × 22 + 2 = 90; five would
    // need 112), so eight channels give 4; one channel still gets the floor of two rows, and a
    // preferred height of 30 also yields two rows.
    const Case cases[] = { { 1, 100, 2 }, { 3, 100, 3 }, { 8, 100, 4 }, { 8, 30, 2 } };

    for (const auto& c : cases)
    {
        juce::StringArray names;
        for (int i = 0; i < c.channels; ++i)
            names.add ("Out " + juce::String (i + 1));

        auto manager = FakeAudio::makeOpenedManager ({ typeWithChannels ({ "In" }, names) });
        List list (limitsFor (*manager, 0, 8, false), Kind::output, "(none)");
        list.setRowHeight (22);
        // The expected height is whole rows plus two extra pixels, e.g. 3 rows give 3 × 22 + 2 =
        // 68.
        EXPECT_EQ (list.fittingHeight (c.preferred), c.rows * 22 + 2) << c.channels << " channels";
    }
}
