// The device section of the device settings, on fake devices: which controls
// a device brings, the texts of the rate and buffer-size items, choosing
// devices (and one that fails to open), the advanced-settings switch and the
// button look.

#include "KitTestSupport.h"
#include "ui_kit/gallery/FakeAudioDevice.h"

#include "ui_kit/AudioDeviceSelectorComponent.h"
#include "ui_kit/AudioDeviceSettingsPanel.h"
#include "ui_kit/ChannelSelectorListBox.h"

#include <gtest/gtest.h>

using Zorvan::AudioDeviceSelectorComponent;
using Zorvan::AudioDeviceSettingsPanel;

namespace
{
// Builds an opened fake manager from the given types and a selector on it with channel ranges
// 0..`maxChannels`, passing `hideAdvanced` as the selector's last flag. `gui` is declared before
// `manager` and `selector`, so JUCE is initialised before they are built and shut down after they
// are destroyed.
struct Fixture
{
    explicit Fixture (std::vector<FakeAudio::TypeSpec> types, bool hideAdvanced = false, int maxChannels = 2)
        : manager (FakeAudio::makeOpenedManager (std::move (types))),
          selector (*manager, 0, maxChannels, 0, maxChannels, false, false, false, hideAdvanced)
    {
        selector.setSize (500, 400);
        // Errors the panel reports are collected as "title: message" in `errors`, so tests can
        // check their exact text.
        panel().reportError = [this] (const juce::String& title, const juce::String& message)
        {
            errors.add (title + ": " + message);
        };
    }

    // Looks the panel up on each call rather than keeping a pointer, because the selector may
    // rebuild its panel.
    AudioDeviceSettingsPanel& panel()
    {
        auto* p = dynamic_cast<AudioDeviceSettingsPanel*> (selector.getSettingsPanel());
        EXPECT_NE (p, nullptr);
        return *p;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<FakeAudio::DeviceManager> manager;
    AudioDeviceSelectorComponent selector;
    juce::StringArray errors;
};

// A device with two input and two output channels; every other spec field keeps its default.
FakeAudio::DeviceSpec device (const juce::String& name)
{
    FakeAudio::DeviceSpec d;
    d.name = name;
    d.inputChannelNames = { "In 1", "In 2" };
    d.outputChannelNames = { "Out 1", "Out 2" };
    return d;
}

juce::StringArray itemTexts (const juce::ComboBox& box)
{
    juce::StringArray texts;
    for (int i = 0; i < box.getNumItems(); ++i)
        texts.add (box.getItemText (i));
    return texts;
}

// Searches `c`'s siblings for a Label attached to `c` and returns its text, or an empty string if
// none is attached. `c` must have a parent.
juce::String labelTextOf (juce::Component& c)
{
    for (auto* l : c.getParentComponent()->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (l); label != nullptr && label->getAttachedComponent() == &c)
            return label->getText();
    return {};
}
} // namespace

TEST (AudioDeviceSettingsPanel, BufferSizeItemsShowSamplesAndMillisecondsAtTheCurrentRate)
{
    struct Case { double rate; bool zeroRate; int size; const char* text; };
    // Milliseconds are samples / rate * 1000 to one decimal: 256 / 48000 gives 5.33, shown as 5.3.
    // With no rate reported, 441 / 48000 gives 9.19, shown as 9.2 rather than the 10.0 that 44100
    // Hz would give.
    const Case cases[] = {
        { 48000.0, false, 256, "256 samples (5.3 ms)" },
        { 44100.0, false, 128, "128 samples (2.9 ms)" },
        { 44100.0, false, 1024, "1024 samples (23.2 ms)" },
        { 96000.0, false, 64, "64 samples (0.7 ms)" },
        { 44100.0, true, 441, "441 samples (9.2 ms)" },   // no rate reported: times at 48000 Hz
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        auto d = device ("Card");
        d.sampleRates = { c.rate };
        d.bufferSizes = { c.size };
        d.defaultBufferSize = c.size;
        d.reportsZeroRate = c.zeroRate;
        Fixture f ({ { "Fake Audio", { d }, true } });

        auto* box = f.panel().getBufferSizeBox();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (itemTexts (*box), juce::StringArray (c.text));
        // Item ids are the sample counts themselves, and the device's default size is selected.
        EXPECT_EQ (box->getItemId (0), c.size);
        EXPECT_EQ (box->getSelectedId(), c.size);
        EXPECT_EQ (labelTextOf (*box), "Audio buffer size");
    }
}

TEST (AudioDeviceSettingsPanel, SampleRateItemsAreWholeHertz)
{
    auto d = device ("Card");
    d.sampleRates = { 44100.0, 48000.0, 88200.4 };
    Fixture f ({ { "Fake Audio", { d }, true } });

    auto* box = f.panel().getSampleRateBox();
    ASSERT_NE (box, nullptr);
    // Rates are rounded to whole hertz for both text and id, so 88200.4 becomes "88200 Hz" with id
    // 88200.
    EXPECT_EQ (itemTexts (*box), juce::StringArray ({ "44100 Hz", "48000 Hz", "88200 Hz" }));
    EXPECT_EQ (box->getItemId (2), 88200);
    EXPECT_EQ (box->getText(), "44100 Hz");
    EXPECT_EQ (labelTextOf (*box), "Sample rate");

    // The id is the rate, so selecting 48000 reaches the manager's setup synchronously.
    box->setSelectedId (48000, juce::sendNotificationSync);
    EXPECT_EQ (f.manager->getAudioDeviceSetup().sampleRate, 48000.0);
    EXPECT_EQ (f.panel().getSampleRateBox()->getText(), "48000 Hz");
}

TEST (AudioDeviceSettingsPanel, DeviceBoxesListTheTypesDevicesAndShowTheOpenOne)
{
    // The studio type offers "Studio" for both directions and "Mono Mic" for input only, so the
    // input box has one more entry than the output box.
    Fixture f ({ FakeAudio::studioType() });
    auto& panel = f.panel();

    ASSERT_NE (panel.getOutputDeviceBox(), nullptr);
    ASSERT_NE (panel.getInputDeviceBox(), nullptr);
    const auto none = AudioDeviceSettingsPanel::noDeviceText();
    EXPECT_EQ (none, "<< none >>");
    EXPECT_EQ (itemTexts (*panel.getOutputDeviceBox()), juce::StringArray (juce::String ("Studio"), none));
    EXPECT_EQ (itemTexts (*panel.getInputDeviceBox()), juce::StringArray (juce::String ("Studio"), juce::String ("Mono Mic"), none));
    EXPECT_EQ (panel.getOutputDeviceBox()->getText(), "Studio");
    EXPECT_EQ (panel.getInputDeviceBox()->getText(), "Studio");
    EXPECT_EQ (labelTextOf (*panel.getOutputDeviceBox()), "Output");
    EXPECT_EQ (labelTextOf (*panel.getInputDeviceBox()), "Input");

    ASSERT_NE (panel.getInputChannelList(), nullptr);
    ASSERT_NE (panel.getOutputChannelList(), nullptr);
    EXPECT_EQ (labelTextOf (*panel.getInputChannelList()), "Input Channels");
    EXPECT_EQ (labelTextOf (*panel.getOutputChannelList()), "Output Channels");
    ASSERT_NE (panel.getTestToneButton(), nullptr);
    EXPECT_EQ (panel.getTestToneButton()->getButtonText(), "TEST");
    EXPECT_TRUE (panel.getTestToneButton()->isEnabled());
    EXPECT_NE (panel.getInputMeter(), nullptr);

    // Input section above the output section.
    EXPECT_LT (panel.getInputDeviceBox()->getY(), panel.getInputChannelList()->getY());
    EXPECT_LT (panel.getInputChannelList()->getBottom(), panel.getOutputDeviceBox()->getY());
    EXPECT_LT (panel.getOutputDeviceBox()->getY(), panel.getOutputChannelList()->getY());
    // The meter ends up as wide as the test button.
    EXPECT_EQ (panel.getInputMeter()->getWidth(), panel.getTestToneButton()->getWidth());

    // A single type: no type box, the panel 15 pixels from the top.
    EXPECT_EQ (f.selector.getDeviceTypeBox(), nullptr);
    // Compare 15 + 24 + 3 * 6 when a type box sits above the panel.
    EXPECT_EQ (panel.getY(), 15);
}

TEST (AudioDeviceSettingsPanel, ChoosingNoOutputClosesTheDeviceAndDisablesTheTest)
{
    Fixture f ({ FakeAudio::studioType() }, false);
    auto& panel = f.panel();

    // Only the input stays; then no input either.
    panel.getOutputDeviceBox()->setSelectedId (-1, juce::sendNotificationSync);
    EXPECT_EQ (panel.getOutputDeviceBox()->getSelectedId(), -1);
    EXPECT_FALSE (panel.getTestToneButton()->isEnabled());

    panel.getInputDeviceBox()->setSelectedId (-1, juce::sendNotificationSync);
    // With both directions set to none the manager has no device at all.
    EXPECT_EQ (f.manager->getCurrentAudioDevice(), nullptr);
    // Refreshing with no device removes the rate, buffer and channel controls rather than leaving
    // stale ones.
    panel.refreshControls();

    EXPECT_EQ (panel.getOutputDeviceBox()->getSelectedId(), -1);
    EXPECT_EQ (panel.getInputDeviceBox()->getSelectedId(), -1);
    EXPECT_EQ (panel.getSampleRateBox(), nullptr);
    EXPECT_EQ (panel.getBufferSizeBox(), nullptr);
    EXPECT_EQ (panel.getInputChannelList(), nullptr);
    EXPECT_EQ (panel.getOutputChannelList(), nullptr);
    EXPECT_FALSE (panel.getTestToneButton()->isEnabled());
    // Closing the device on purpose reports no error.
    EXPECT_TRUE (f.errors.isEmpty());

    // And back to the studio device.
    panel.getOutputDeviceBox()->setSelectedId (1, juce::sendNotificationSync);
    ASSERT_NE (f.manager->device(), nullptr);
    EXPECT_EQ (f.manager->device()->getName(), "Studio");
    EXPECT_TRUE (panel.getTestToneButton()->isEnabled());
}

TEST (AudioDeviceSettingsPanel, ADeviceThatFailsToOpenIsReportedWithItsError)
{
    auto broken = device ("Broken");
    broken.openError = "Device is busy";
    // With this type's flag false, the panel shows a single box labelled "Device" for both
    // directions.
    Fixture f ({ { "Fake Audio", { device ("Good"), broken }, false } });
    auto& panel = f.panel();

    EXPECT_EQ (panel.getInputDeviceBox(), nullptr);   // one box for both directions
    EXPECT_EQ (labelTextOf (*panel.getOutputDeviceBox()), "Device");

    // Id 2 is the second device, "Broken", whose open fails with its `openError` text.
    panel.getOutputDeviceBox()->setSelectedId (2, juce::sendNotificationSync);
    // The title is the panel's fixed text, joined to the device's message by the fixture's ": ".
    EXPECT_EQ (f.errors, juce::StringArray ("Error when trying to open audio device!: Device is busy"));
    // The box shows what is actually open: nothing.
    EXPECT_EQ (f.manager->getCurrentAudioDevice(), nullptr);
    // The selection falls back to -1 because no device is open after the failure.
    EXPECT_EQ (panel.getOutputDeviceBox()->getSelectedId(), -1);
}

TEST (AudioDeviceSettingsPanel, AdvancedSettingsHideBehindTheirButton)
{
    auto d = device ("Card");
    d.hasControlPanel = true;
    // The second Fixture argument hides the advanced settings at first.
    Fixture f ({ { "Fake Audio", { d }, true } }, true);
    auto& panel = f.panel();

    auto* button = panel.getAdvancedSettingsButton();
    ASSERT_NE (button, nullptr);
    ASSERT_NE (panel.getControlPanelButton(), nullptr);
    ASSERT_NE (panel.getRestartButton(), nullptr);
    EXPECT_EQ (panel.getControlPanelButton()->getButtonText(), "CONTROL PANEL");
    EXPECT_EQ (panel.getRestartButton()->getButtonText(), "RESET DEVICE");

    struct Step { const char* text; bool visible; };
    const Step steps[] = {
        { "Show advanced settings...", false },
        { "Hide advanced settings...", true },
        { "Show advanced settings...", false },
    };

    for (size_t i = 0; i < std::size (steps); ++i)
    {
        // Step 0 checks the initial state without clicking; each later step follows one click.
        if (i > 0)
            button->triggerClick();
        // Pumps messages so any asynchronous relayout after the click has happened before
        // visibility is checked.
        KitTest::pumpFor (50);
        const auto& step = steps[i];
        SCOPED_TRACE (step.text);
        EXPECT_EQ (button->getButtonText(), step.text);
        EXPECT_EQ (panel.getSampleRateBox()->isVisible(), step.visible);
        EXPECT_EQ (panel.getBufferSizeBox()->isVisible(), step.visible);
        EXPECT_EQ (panel.getControlPanelButton()->isVisible(), step.visible);
        EXPECT_EQ (panel.getRestartButton()->isVisible(), step.visible);
    }

    // Hidden boxes take no room; the device buttons' row keeps its height.
    const int hiddenHeight = panel.getHeight();
    button->triggerClick();
    KitTest::pumpFor (50);
    const int shownHeight = panel.getHeight();
    const int h = f.selector.getControlHeight(), space = h / 4;
    // Two rows appear, the rate and buffer boxes, each one control height plus a quarter of it as
    // spacing, e.g. 2 * (24 + 6) = 60 at height 24. Since the difference is exactly that, the
    // device buttons' row is the same height in both states.
    EXPECT_EQ (shownHeight - hiddenHeight, 2 * (h + space));
}

TEST (AudioDeviceSettingsPanel, DeviceButtonsUseTheFlatLookWithSemiboldText)
{
    auto d = device ("Card");
    d.hasControlPanel = true;
    Fixture f ({ { "Fake Audio", { d }, true } }, true);
    auto& panel = f.panel();

    // The test-tone, control-panel and restart buttons share one look object owned by the panel;
    // the advanced-settings button uses a different one.
    auto* look = dynamic_cast<AudioDeviceSettingsPanel::TextButtonLookAndFeel*> (&panel.getTestToneButton()->getLookAndFeel());
    ASSERT_NE (look, nullptr);
    EXPECT_EQ (&panel.getControlPanelButton()->getLookAndFeel(), look);
    EXPECT_EQ (&panel.getRestartButton()->getLookAndFeel(), look);
    EXPECT_EQ (dynamic_cast<AudioDeviceSettingsPanel::TextButtonLookAndFeel*> (&panel.getAdvancedSettingsButton()->getLookAndFeel()),
               nullptr);
    EXPECT_EQ (look->findColour (juce::TextButton::buttonColourId).getARGB(), 0x33a5a4a4u);

    // The height argument of 40 does not change the 14-pixel font, so text size does not follow
    // the button's height.
    const auto font = look->getTextButtonFont (*panel.getTestToneButton(), 40);
    EXPECT_EQ (font.getHeight(), 14.0f);
    EXPECT_EQ (font.getExtraKerningFactor(), 0.05f);

    // A flat fill with rounded corners and no outline: the centre carries the
    // button colour, the very corner nothing.
    juce::TextButton plain ("X");
    plain.setLookAndFeel (look);
    plain.setSize (60, 24);
    const auto image = KitTest::snapshot (plain);
    // (5, 12) lies inside the fill on the left side; (0, 0) falls outside the rounded corner.
    EXPECT_GT (image.getPixelAt (5, 12).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    plain.setLookAndFeel (nullptr);

    // Clicking the control-panel button asks the device for its panel.
    panel.getControlPanelButton()->triggerClick();
    KitTest::pumpFor (50);
    // The fake device counts each request to show its control panel.
    EXPECT_EQ (f.manager->device()->controlPanelShown, 1);
}

TEST (AudioDeviceSettingsPanel, TestButtonPlaysAToneThroughTheDevice)
{
    Fixture f ({ FakeAudio::studioType() });
    auto* device = f.manager->device();
    ASSERT_NE (device, nullptr);

    // Before the click one 512-sample block comes out silent on channel 0.
    EXPECT_EQ (device->runCallback (0.0f, 512).getMagnitude (0, 512), 0.0f);

    f.panel().getTestToneButton()->triggerClick();
    KitTest::pumpFor (50);
    float loudest = 0.0f;
    // The loudest of 16 blocks is taken, so a tone that starts a few blocks late still passes.
    for (int block = 0; block < 16; ++block)
        loudest = juce::jmax (loudest, device->runCallback (0.0f, 512).getMagnitude (0, 512));
    EXPECT_GT (loudest, 0.3f);
}
