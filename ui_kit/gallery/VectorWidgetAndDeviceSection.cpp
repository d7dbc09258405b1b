// The vector knob, meter and slider in their states, the three animations
// stopped at telling moments, and the device settings on a fake sound card
// (the gallery runs on machines with none).

#include "GallerySection.h"

#include "plugin/SharedConstants.h"
#include "ui_kit/Animation/ScrambledString.h"
#include "ui_kit/Animation/ScrollingString.h"
#include "ui_kit/Animation/Strip.h"
#include "ui_kit/AudioDeviceSelectorComponent.h"
#include "ui_kit/Knob.h"
#include "ui_kit/Meter.h"
#include "ui_kit/Slider.h"

#include "FakeAudioDevice.h"

namespace
{
// The lit flag is written straight into the knob's look-and-feel dragging field. The inverted flag
// goes to setTicksInverted.
struct KnobLook { const char* caption; double value; bool lit; bool inverted; };
const KnobLook knobLooks[] = {
    { "Knob\nat 0", 0.0, false, false },
    { "Knob\nat 0.5", 0.5, false, false },
    { "Knob\nat 1", 1.0, false, false },
    { "Knob\ndragged", 0.7, true, false },
    { "Knob ticks\ninverted, 0.3", 0.3, false, true },
};

// Each level also appears in its caption through juce::String, e.g. 0.35 gives "Meter" over "at
// 0.35".
const float meterLevels[] = { 0.0f, 0.35f, 0.95f, 1.0f };

// The label lists are passed unchanged to the Slider constructor, and their lengths differ by
// type: 2 for gain, 3 for pan, 5 for balance.
struct SliderLook { const char* caption; int type; juce::StringArray labels; double value; };
const SliderLook sliderLooks[] = {
    { "Slider: gain\nat 0.5", Zorvan::Slider::gain, { "GAIN", "" }, 0.5 },
    { "Slider: pan\nat 0.25", Zorvan::Slider::pan, { "PAN", "", "" }, 0.25 },
    { "Slider: balance\nat 0.3", Zorvan::Slider::balance, { "LEFT", "RIGHT", "BALANCE", "", "" }, 0.3 },
};

// Builds the first device type with two devices: a card with three inputs, four outputs and a
// control panel, and a microphone with a single input and no outputs.
FakeAudio::TypeSpec galleryDeviceType()
{
    FakeAudio::DeviceSpec card;
    card.name = "Studio Interface";
    card.inputChannelNames = { "Input 1", "Input 2", "Input 3" };
    card.outputChannelNames = { "Analog 11", "Analog 12", "Analog 13", "Analog 14" };
    card.hasControlPanel = true;

    FakeAudio::DeviceSpec mic;
    mic.name = "USB Microphone";
    mic.inputChannelNames = { "Mic" };

    return { "Fake Audio", { card, mic }, true };
}

// Builds a second device type holding one output-only device with two channels.
FakeAudio::TypeSpec otherDeviceType()
{
    FakeAudio::DeviceSpec bus;
    bus.name = "Loopback";
    bus.outputChannelNames = { "Left", "Right" };
    return { "Other Audio", { bus }, false };
}

class VectorWidgetAndDeviceSection : public GallerySection
{
public:
    // Members are initialised in declaration order, and deviceManager is declared first. So the
    // manager is already open when the selectors are built in the body.
    VectorWidgetAndDeviceSection()
        : GallerySection ("Vector knob, meter and slider; animations; device settings"),
          deviceManager (FakeAudio::makeOpenedManager ({ galleryDeviceType(), otherDeviceType() }))
    {
        for (const auto& look : knobLooks)
        {
            auto knob = std::make_unique<Zorvan::Knob>();
            // The knob is set without notification, so no listeners fire while the gallery is
            // built.
            knob->setValue (look.value, juce::dontSendNotification);
            knob->setTicksInverted (look.inverted);
            knob->getKnobLookAndFeel().dragging = look.lit;
            addItem (*knob, look.caption, { 60, 60 });
            knobs.push_back (std::move (knob));
        }

        for (float level : meterLevels)
        {
            auto meter = std::make_unique<Zorvan::Meter>();
            meter->setLevel (level);
            addItem (*meter, "Meter\nat " + juce::String (level), { 116, 60 });
            meters.push_back (std::move (meter));
        }

        for (const auto& look : sliderLooks)
        {
            auto slider = std::make_unique<Zorvan::Slider> (look.type, look.labels);
            slider->getSlider().setValue (look.value, juce::dontSendNotification);
            // The value was set without notification, so the labels are refreshed here by an
            // explicit call.
            slider->updateLabels();
            addItem (*slider, look.caption, { 200, 40 });
            sliders.push_back (std::move (slider));
        }

        // The strip is built from the logo artwork and advanced 18 ticks. The caption reads
        // getCurrentFrame afterwards, so it names the frame actually shown.
        logo = std::make_unique<Zorvan::Animation::Strip> (galleryArtwork ("logo_png"), 240);
        for (int tick = 0; tick < 18; ++tick)
            logo->advance();
        addItem (*logo, "Animated logo\nframe " + juce::String (logo->getCurrentFrame()), { 120, 120 });

        // The credits are advanced 20 ticks, stopping the scroll partway, as the caption states.
        credits = std::make_unique<Zorvan::Animation::ScrollingString> (Zorvan::creditNames);
        credits->setFont (juce::Font (Zorvan::openSansRegular()));
        credits->setScale (1.0f);
        for (int tick = 0; tick < 20; ++tick)
            credits->advance();
        addItem (*credits, "Scrolling credits\n20 ticks in", { 200, 120 });

        // The scrambled lines are advanced seven ticks, the point the caption calls half
        // dissolved.
        scrambled = std::make_unique<Zorvan::Animation::ScrambledString> (scrambledLines);
        scrambled->setTextColour (juce::Colours::white);
        scrambled->setFont (juce::Font (Zorvan::openSansSemiBold()).withHeight (18.0f));
        for (int tick = 0; tick < 7; ++tick)
            scrambled->advance();
        addItem (*scrambled, "Scrambled text\nhalf dissolved", { 240, 40 });

        // The last two flags match the captions. Here stereo pairs are off and advanced settings
        // are hidden; the second selector below turns pairs on and shows advanced settings.
        selector = std::make_unique<Zorvan::AudioDeviceSelectorComponent> (*deviceManager, 0, 2, 0, 2,
                                                                           true, true, false, true);
        // The size is set before addItem, because the item's height is read back from the
        // selector.
        selector->setSize (560, 600);
        addItem (*selector, "Device settings on a fake sound card, advanced settings hidden", { 560, selector->getHeight() });

        // Both selectors share the one fake manager, so a device chosen in either one applies to
        // both.
        pairedSelector = std::make_unique<Zorvan::AudioDeviceSelectorComponent> (*deviceManager, 1, 4, 2, 4,
                                                                                 false, false, true, false);
        pairedSelector->setSize (560, 600);
        addItem (*pairedSelector, "Device settings in stereo pairs, advanced settings shown",
                 { 560, pairedSelector->getHeight() });
    }

    ~VectorWidgetAndDeviceSection() override
    {
        // The selectors listen to the manager, so they go first.
        selector.reset();
        pairedSelector.reset();
    }

private:
    // This is declared before the selectors, so it is constructed before them. The destructor then
    // releases the selectors explicitly while the manager still exists.
    std::unique_ptr<FakeAudio::DeviceManager> deviceManager;
    std::vector<std::unique_ptr<Zorvan::Knob>> knobs;
    std::vector<std::unique_ptr<Zorvan::Meter>> meters;
    std::vector<std::unique_ptr<Zorvan::Slider>> sliders;
    std::unique_ptr<Zorvan::Animation::Strip> logo;
    std::unique_ptr<Zorvan::Animation::ScrollingString> credits;
    const juce::StringArray scrambledLines { "PAVLORE CORVANTHIL", "TWO-VOICE HARMONIZER" };
    std::unique_ptr<Zorvan::Animation::ScrambledString> scrambled;
    std::unique_ptr<Zorvan::AudioDeviceSelectorComponent> selector, pairedSelector;
};

const GallerySectionRegistration registration { 60, [] { return std::make_unique<VectorWidgetAndDeviceSection>(); } };
} // namespace
