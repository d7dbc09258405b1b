/*
 * The per-device-type section of the selector. It holds output and input device boxes with a
 * test-tone button and an input meter, channel lists, sample-rate and buffer-size boxes, and
 * control-panel and reset buttons. refreshControls runs on each manager change message. It creates
 * or drops each control to match the current device and the limits, lays them out and sizes the
 * panel to its lowest child. Box changes go through applyDeviceChoice, which edits the manager's
 * current setup and passes any error to reportError. resized takes the control height from the
 * enclosing AudioDeviceSelectorComponent and does nothing outside one.
 */
#include "ui_kit/AudioDeviceSettingsPanel.h"

#include "plugin/SharedConstants.h"
#include "ui_kit/AudioDeviceSelectorComponent.h"
#include "ui_kit/ChannelSelectorListBox.h"
#include "ui_kit/SimpleDeviceManagerInputLevelMeter.h"

namespace Zorvan
{
namespace
{
constexpr int channelListPreferredHeight = 100;
constexpr float buttonCornerSize = 4.0f;

// The largest bottom edge among the children, or 0 when there are none.
int lowestChildBottom (const juce::Component& c)
{
    int bottom = 0;
    for (auto* child : c.getChildren())
        bottom = juce::jmax (bottom, child->getBottom());
    return bottom;
}
} // namespace

//==============================================================================
void AudioDeviceSettingsPanel::TextButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                                           const juce::Colour& backgroundColour,
                                                                           bool highlighted, bool down)
{
    // Inset by half a pixel on each side so the filled shape stays inside the button.
    const auto bounds = button.getLocalBounds().toFloat().reduced (0.5f);

    // Focused buttons get more saturation (1.3 against 0.9), and disabled ones are drawn at half
    // alpha.
    auto colour = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                      .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);

    // A pressed state wins over a highlighted one, and hovering brightens either of them.
    if (down)
        colour = colour.contrasting (0.2f);
    else if (highlighted)
        colour = colour.contrasting (0.05f);

    if (button.isOver())
        colour = colour.brighter (0.4f);

    g.setColour (colour);

    const bool left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();

    if (left || right || top || bottom)
    {
        juce::Path shape;
        // A corner stays round only where no neighbour touches it, e.g. a button connected only on
        // its right keeps its left corners round and squares its right ones.
        shape.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                                   buttonCornerSize, buttonCornerSize,
                                   ! (left || top), ! (top || right), ! (left || bottom), ! (right || bottom));
        g.fillPath (shape);
    }
    else
    {
        g.fillRoundedRectangle (bounds, buttonCornerSize);
    }
}

juce::Font AudioDeviceSettingsPanel::TextButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    // A fixed 14 px height with slight extra kerning, whatever the button's size.
    juce::Font font (openSansSemiBold());
    font.setHeight (14.0f);
    font.setExtraKerningFactor (0.05f);
    return font;
}

//==============================================================================
AudioDeviceSettingsPanel::AudioDeviceSettingsPanel (juce::AudioIODeviceType& type, const DeviceSetupLimits& setupLimits,
                                                    bool hideAdvancedOptionsWithButton)
    : deviceType (type),
      limits (setupLimits)
{
    buttonLookAndFeel.setColour (juce::TextButton::buttonColourId, greyColour.withAlpha (0.2f));

    // The default error report is an asynchronous warning box; the owner may replace it.
    reportError = [] (const juce::String& title, const juce::String& message)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
    };

    if (hideAdvancedOptionsWithButton)
    {
        advancedSettingsButton = std::make_unique<juce::TextButton> (juce::translate ("Show advanced settings..."));
        addAndMakeVisible (*advancedSettingsButton);
        // The toggle state decides in resized whether the advanced controls show.
        advancedSettingsButton->setClickingTogglesState (true);
        advancedSettingsButton->onClick = [this] { switchAdvancedSettings(); };
    }

    // Scans before fillDeviceBox reads the device names.
    deviceType.scanForDevices();
    // limits.manager must be set by the creator; it is used without a null check throughout.
    limits.manager->addChangeListener (this);
}

AudioDeviceSettingsPanel::~AudioDeviceSettingsPanel()
{
    limits.manager->removeChangeListener (this);

    // Clears the shared look-and-feel from every text button, so none still points at
    // buttonLookAndFeel when that member is destroyed.
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            button->setLookAndFeel (nullptr);
}

juce::String AudioDeviceSettingsPanel::noDeviceText()
{
    // Also used for the "none" item of the selector's MIDI output box.
    return "<< " + juce::translate ("none") + " >>";
}

std::unique_ptr<juce::TextButton> AudioDeviceSettingsPanel::makeDeviceButton (const juce::String& text,
                                                                              const juce::String& tooltip)
{
    auto button = std::make_unique<juce::TextButton> (juce::translate (text), juce::translate (tooltip));
    button->setLookAndFeel (&buttonLookAndFeel);
    addAndMakeVisible (*button);
    return button;
}

std::unique_ptr<juce::Label> AudioDeviceSettingsPanel::makeLabel (const juce::String& text, juce::Component& attachTo)
{
    auto label = std::make_unique<juce::Label> (juce::String(), juce::translate (text));
    label->attachToComponent (&attachTo, true);
    return label;
}

void AudioDeviceSettingsPanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    refreshControls();
}

void AudioDeviceSettingsPanel::switchAdvancedSettings()
{
    // The label follows the toggle state, and resized shows or hides the advanced controls to
    // match.
    advancedSettingsButton->setButtonText ((advancedSettingsButton->getToggleState() ? "Hide " : "Show ")
                                           + juce::String ("advanced settings..."));
    resized();
}

void AudioDeviceSettingsPanel::refreshControls()
{
    refreshOutputDeviceBox();
    refreshInputDeviceBox();
    refreshControlPanelButton();
    refreshResetButton();

    // With no open device, every device-dependent control and its label is dropped, and the device
    // boxes show the "none" item.
    if (auto* device = limits.manager->getCurrentAudioDevice())
    {
        refreshChannelList (outputChannelList, outputChannelsLabel, false, *device);
        refreshChannelList (inputChannelList, inputChannelsLabel, true, *device);
        refreshSampleRateBox (*device);
        refreshBufferSizeBox (*device);
    }
    else
    {
        inputChannelsLabel.reset();
        outputChannelsLabel.reset();
        sampleRateLabel.reset();
        bufferSizeLabel.reset();
        inputChannelList.reset();
        outputChannelList.reset();
        sampleRateBox.reset();
        bufferSizeBox.reset();

        if (outputDeviceBox != nullptr)
            outputDeviceBox->setSelectedId (-1, juce::dontSendNotification);
        if (inputDeviceBox != nullptr)
            inputDeviceBox->setSelectedId (-1, juce::dontSendNotification);
    }

    sendLookAndFeelChange();
    resized();
    // The final height is the lowest child's bottom plus 4 px, which replaces the height resized
    // just set.
    setSize (getWidth(), lowestChildBottom (*this) + 4);
}

void AudioDeviceSettingsPanel::refreshChannelList (std::unique_ptr<ChannelSelectorListBox>& list,
                                                   std::unique_ptr<juce::Label>& label, bool inputs,
                                                   juce::AudioIODevice& device)
{
    const int maximum = inputs ? limits.maxInputChannels : limits.maxOutputChannels;
    const int minimum = inputs ? limits.minInputChannels : limits.minOutputChannels;
    const int channelCount = inputs ? device.getInputChannelNames().size() : device.getOutputChannelNames().size();

    // Dropped when no channels are allowed at all or the minimum already covers every channel,
    // e.g. a minimum of 2 on a device with 2 inputs.
    if (maximum <= 0 || minimum >= channelCount)
    {
        label.reset();
        list.reset();
        return;
    }

    // Created once and kept while the conditions hold; only its items are refreshed on later
    // calls.
    if (list == nullptr)
    {
        using Kind = ChannelSelectorListBox::ChannelKind;
        list = std::make_unique<ChannelSelectorListBox> (
            limits, inputs ? Kind::input : Kind::output,
            juce::translate (inputs ? "(no audio input channels found)" : "(no audio output channels found)"));
        addAndMakeVisible (*list);
        label = makeLabel (inputs ? "Input Channels" : "Output Channels", *list);
        label->setJustificationType (juce::Justification::centredRight);
    }

    list->refreshItems();
}

void AudioDeviceSettingsPanel::refreshOutputDeviceBox()
{
    // Shown when outputs are allowed, or when the type uses one device for both directions, in
    // which case it is labelled "Device".
    if (limits.maxOutputChannels > 0 || ! deviceType.hasSeparateInputsAndOutputs())
    {
        if (outputDeviceBox == nullptr)
        {
            outputDeviceBox = std::make_unique<juce::ComboBox>();
            outputDeviceBox->onChange = [this] { applyDeviceChoice (true, false, false, false); };
            addAndMakeVisible (*outputDeviceBox);
            outputDeviceLabel = makeLabel (deviceType.hasSeparateInputsAndOutputs() ? "Output" : "Device", *outputDeviceBox);

            // The test tone exists only when output channels are allowed.
            if (limits.maxOutputChannels > 0)
            {
                testToneButton = makeDeviceButton ("TEST", "Plays a test tone");
                testToneButton->onClick = [this] { limits.manager->playTestSound(); };
            }
        }

        fillDeviceBox (*outputDeviceBox, false);
    }

    showOpenDevice (outputDeviceBox.get(), false);
}

void AudioDeviceSettingsPanel::refreshInputDeviceBox()
{
    // Only types with separate input devices get this box. The level meter is created with it and
    // kept alongside it.
    if (limits.maxInputChannels > 0 && deviceType.hasSeparateInputsAndOutputs())
    {
        if (inputDeviceBox == nullptr)
        {
            inputDeviceBox = std::make_unique<juce::ComboBox>();
            inputDeviceBox->onChange = [this] { applyDeviceChoice (false, true, false, false); };
            addAndMakeVisible (*inputDeviceBox);
            inputDeviceLabel = makeLabel ("Input", *inputDeviceBox);

            inputMeter = std::make_unique<SimpleDeviceManagerInputLevelMeter> (*limits.manager);
            addAndMakeVisible (*inputMeter);
        }

        fillDeviceBox (*inputDeviceBox, true);
    }

    showOpenDevice (inputDeviceBox.get(), true);
}

void AudioDeviceSettingsPanel::fillDeviceBox (juce::ComboBox& box, bool inputs)
{
    // Names get ids from 1 upward and "none" gets -1 after them, e.g. ["A", "B"] gives A = 1, B =
    // 2, none = -1. The box shows "none" until showOpenDevice selects the open device.
    const auto names = deviceType.getDeviceNames (inputs);
    box.clear (juce::dontSendNotification);

    for (int i = 0; i < names.size(); ++i)
        box.addItem (names[i], i + 1);

    box.addItem (noDeviceText(), -1);
    box.setSelectedId (-1, juce::dontSendNotification);
}

void AudioDeviceSettingsPanel::showOpenDevice (juce::ComboBox* box, bool inputs)
{
    if (box == nullptr)
        return;

    const int index = deviceType.getIndexOfDevice (limits.manager->getCurrentAudioDevice(), inputs);
    // An index of -1 (no device open) selects "none", and index 0 selects id 1. The test tone is
    // enabled only while an output device is open.
    box->setSelectedId (index < 0 ? index : index + 1, juce::dontSendNotification);

    if (testToneButton != nullptr && ! inputs)
        testToneButton->setEnabled (index >= 0);
}

void AudioDeviceSettingsPanel::refreshControlPanelButton()
{
    // Rebuilt on every refresh, so its onClick always belongs to the current device.
    controlPanelButton.reset();

    auto* device = limits.manager->getCurrentAudioDevice();
    if (device != nullptr && device->hasControlPanel())
    {
        controlPanelButton = makeDeviceButton ("CONTROL PANEL", "Opens the device's own control panel");
        controlPanelButton->onClick = [this] { openDeviceControlPanel(); };
    }

    resized();
}

void AudioDeviceSettingsPanel::openDeviceControlPanel()
{
    auto* device = limits.manager->getCurrentAudioDevice();
    if (device == nullptr)
        return;

    bool changed = false;
    {
        // The device's own panel runs modally on some systems: block our
        // windows behind an opaque stand-in meanwhile.
        juce::Component modalStandIn;
        modalStandIn.setOpaque (true);
        modalStandIn.addToDesktop (0);
        modalStandIn.enterModalState();
        changed = device->showControlPanel();
    }

    // showControlPanel returns true when settings may have changed. The device is then reopened
    // and this window brought back to the front.
    if (changed)
    {
        restartDevice();
        if (auto* top = getTopLevelComponent())
            top->toFront (true);
    }
}

void AudioDeviceSettingsPanel::restartDevice()
{
    // Closing first means restartLastAudioDevice opens the device afresh with the last setup.
    limits.manager->closeAudioDevice();
    limits.manager->restartLastAudioDevice();
}

void AudioDeviceSettingsPanel::refreshResetButton()
{
    auto* device = limits.manager->getCurrentAudioDevice();
    if (device != nullptr && device->hasControlPanel())
    {
        if (restartButton == nullptr)
        {
            restartButton = makeDeviceButton ("RESET DEVICE",
                                              "Resets the audio interface - sometimes needed after changing a "
                                              "device's properties in its custom control panel");
            restartButton->onClick = [this] { restartDevice(); };
        }
        // Runs the layout even when the button already existed.
        resized();
        return;
    }

    restartButton.reset();
}

void AudioDeviceSettingsPanel::prepareSettingBox (std::unique_ptr<juce::ComboBox>& box,
                                                  std::unique_ptr<juce::Label>& label, const juce::String& labelText)
{
    if (box != nullptr)
    {
        // Emptied before its callback goes, so refilling it applies nothing.
        box->clear (juce::dontSendNotification);
        // The caller sets onChange again after refilling and selecting.
        box->onChange = nullptr;
        return;
    }

    box = std::make_unique<juce::ComboBox>();
    addAndMakeVisible (*box);
    label = makeLabel (labelText, *box);
}

void AudioDeviceSettingsPanel::refreshSampleRateBox (juce::AudioIODevice& device)
{
    prepareSettingBox (sampleRateBox, sampleRateLabel, "Sample rate");

    const auto rateText = [] (int rate) { return juce::String (rate) + " Hz"; };

    for (auto rate : device.getAvailableSampleRates())
        if (const int whole = juce::roundToInt (rate); whole > 0)
            sampleRateBox->addItem (rateText (whole), whole);

    // The current rate is picked by its text, e.g. "48000 Hz".
    sampleRateBox->setText (rateText (juce::roundToInt (device.getCurrentSampleRate())), juce::dontSendNotification);
    // Connected only after filling and selecting, so building the box applies nothing.
    sampleRateBox->onChange = [this] { applyDeviceChoice (false, false, true, false); };
}

void AudioDeviceSettingsPanel::refreshBufferSizeBox (juce::AudioIODevice& device)
{
    prepareSettingBox (bufferSizeBox, bufferSizeLabel, "Audio buffer size");

    // Some drivers report no rate until they run; the times are then shown
    // for a common rate rather than divided by zero.
    double rate = device.getCurrentSampleRate();
    if (rate <= 0.0)
        rate = 48000.0;

    for (auto size : device.getAvailableBufferSizes())
        if (size > 0)
            bufferSizeBox->addItem (juce::String (size) + " samples (" + juce::String (size * 1000.0 / rate, 1) + " ms)",
                                    size);

    // The id is the size itself, so a current size that is not in the list leaves nothing
    // selected.
    bufferSizeBox->setSelectedId (device.getCurrentBufferSizeSamples(), juce::dontSendNotification);
    bufferSizeBox->onChange = [this] { applyDeviceChoice (false, false, false, true); };
}

void AudioDeviceSettingsPanel::applyDeviceChoice (bool updateOutputDevice, bool updateInputDevice,
                                                  bool updateSampleRate, bool updateBufferSize)
{
    auto setup = limits.manager->getAudioDeviceSetup();
    juce::String error;

    if (updateOutputDevice || updateInputDevice)
    {
        if (outputDeviceBox != nullptr)
            setup.outputDeviceName = outputDeviceBox->getSelectedId() < 0 ? juce::String() : outputDeviceBox->getText();

        if (inputDeviceBox != nullptr)
            setup.inputDeviceName = inputDeviceBox->getSelectedId() < 0 ? juce::String() : inputDeviceBox->getText();

        // A combined type uses the output box's choice for both directions.
        if (! deviceType.hasSeparateInputsAndOutputs())
            setup.inputDeviceName = setup.outputDeviceName;

        // Only the side that changed falls back to its default channels.
        if (updateInputDevice)
            setup.useDefaultInputChannels = true;
        else
            setup.useDefaultOutputChannels = true;

        // The manager returns an empty string on success and an error text otherwise.
        error = limits.manager->setAudioDeviceSetup (setup, true);

        // The boxes then reselect the device that is actually open, which may not be the one
        // chosen if opening failed.
        showOpenDevice (inputDeviceBox.get(), true);
        showOpenDevice (outputDeviceBox.get(), false);
        refreshControlPanelButton();
        resized();
    }
    else if (updateSampleRate)
    {
        // Id 0 means nothing is selected, so no change is applied.
        if (sampleRateBox != nullptr && sampleRateBox->getSelectedId() > 0)
        {
            setup.sampleRate = sampleRateBox->getSelectedId();
            error = limits.manager->setAudioDeviceSetup (setup, true);
        }
    }
    else if (updateBufferSize)
    {
        if (bufferSizeBox != nullptr && bufferSizeBox->getSelectedId() > 0)
        {
            setup.bufferSize = bufferSizeBox->getSelectedId();
            error = limits.manager->setAudioDeviceSetup (setup, true);
        }
    }

    if (error.isNotEmpty() && reportError != nullptr)
        reportError (juce::translate ("Error when trying to open audio device!"), error);
}

void AudioDeviceSettingsPanel::resized()
{
    auto* selector = findParentComponentOfClass<AudioDeviceSelectorComponent>();
    if (selector == nullptr)
        return;

    const int h = selector->getControlHeight();
    const int space = h / 4;
    // The same column as the selector's, at 35% of the width and 60% wide, but starting at the top
    // of this panel.
    juce::Rectangle<int> r (proportionOfWidth (0.35f), 0, proportionOfWidth (0.6f), 3000);

    const auto placeChannelList = [&] (ChannelSelectorListBox* list, juce::Label* label)
    {
        if (list == nullptr)
            return;

        list->setRowHeight (juce::jmin (22, h));
        list->setBounds (r.removeFromTop (list->fittingHeight (channelListPreferredHeight)));
        if (label != nullptr)
            label->setBounds (0, list->getBounds().getCentreY() - h / 2, r.getX(), h);
        r.removeFromTop (space);
    };

    if (inputDeviceBox != nullptr)
    {
        auto row = r.removeFromTop (h);
        // The test button's width from the last layout, so meter and button
        // line up once the layout has run twice.
        if (inputMeter != nullptr)
            inputMeter->setBounds (row.removeFromRight (testToneButton != nullptr ? testToneButton->getWidth()
                                                                                   : row.getWidth() / 6));
        row.removeFromRight (space);
        inputDeviceBox->setBounds (row);
        r.removeFromTop (space);
    }

    placeChannelList (inputChannelList.get(), inputChannelsLabel.get());
    r.removeFromTop (2 * space);

    if (outputDeviceBox != nullptr)
    {
        auto row = r.removeFromTop (h);
        if (testToneButton != nullptr)
        {
            // Sets the button to height h and makes it as wide as its text needs.
            testToneButton->changeWidthToFitText (h);
            testToneButton->setBounds (row.removeFromRight (testToneButton->getWidth()));
            row.removeFromRight (space);
        }
        outputDeviceBox->setBounds (row);
        r.removeFromTop (space);
    }

    placeChannelList (outputChannelList.get(), outputChannelsLabel.get());
    r.removeFromTop (2 * space);

    // The advanced button takes a row only when both setting boxes exist.
    if (advancedSettingsButton != nullptr && sampleRateBox != nullptr && bufferSizeBox != nullptr)
    {
        advancedSettingsButton->setBounds (r.removeFromTop (h));
        r.removeFromTop (space);
        advancedSettingsButton->changeWidthToFitText();
    }

    // The advanced controls show when there is no button, or when it is toggled on.
    const bool advancedVisible = advancedSettingsButton == nullptr || advancedSettingsButton->getToggleState();

    for (auto* box : { sampleRateBox.get(), bufferSizeBox.get() })
    {
        if (box == nullptr)
            continue;

        // Hidden boxes take no space in the column.
        box->setVisible (advancedVisible);
        if (advancedVisible)
        {
            box->setBounds (r.removeFromTop (h));
            r.removeFromTop (space);
        }
    }

    r.removeFromTop (space);

    if (controlPanelButton != nullptr || restartButton != nullptr)
    {
        auto buttons = r.removeFromTop (h);

        if (controlPanelButton != nullptr)
        {
            // These buttons follow the same visibility, but their row is kept even when they are
            // hidden.
            controlPanelButton->setVisible (advancedVisible);
            controlPanelButton->changeWidthToFitText (h);
            controlPanelButton->setBounds (buttons.removeFromLeft (controlPanelButton->getWidth()));
            buttons.removeFromLeft (space);
        }

        if (restartButton != nullptr)
        {
            restartButton->setVisible (advancedVisible);
            restartButton->changeWidthToFitText (h);
            restartButton->setBounds (buttons.removeFromLeft (restartButton->getWidth()));
        }

        r.removeFromTop (space);
    }

    // refreshControls replaces this height with the lowest child's bottom plus 4 px.
    setSize (getWidth(), r.getY());
}
} // namespace Zorvan
