// The filmstrip buttons on the product's artwork, in the states an owner
// puts them in.

#include "GallerySection.h"

#include "ui_kit/Zorvan2StateKickButton.h"
#include "ui_kit/Zorvan4StateButton.h"
#include "ui_kit/Zorvan4StateButton3PDT.h"
#include "ui_kit/Zorvan4StateButton3PDTLed.h"
#include "ui_kit/Zorvan4StateButton3PDTMidiLearn.h"

namespace
{
// Display size of a footswitch; x is the width and y the height, as addItem reads them.
const juce::Point<int> footswitchSize { 90, 130 };
const juce::Point<int> arrowSize { 40, 40 };

// The section is registered at order 30, below the sections numbered 10 and 20.
class FilmstripButtonSection : public GallerySection
{
public:
    FilmstripButtonSection() : GallerySection ("Filmstrip buttons")
    {
        const auto footswitch = galleryArtwork ("footswitch_png");

        // Every four-state button shares one footswitch strip. The list holds base pointers, so
        // each 3PDT variant must derive from Zorvan4StateButton.
        for (auto* button : std::initializer_list<Zorvan4StateButton*> { &offSwitch, &onSwitch, &pressedSwitch, &midiLearnSwitch,
                                                                         &lampOffSwitch, &lampOnSwitch, &plainButton })
            button->setImage (footswitch);

        // dontSendNotification keeps these preset states from firing any click handlers.
        onSwitch.setToggleState (true, juce::dontSendNotification);
        pressedSwitch.setToggleState (true, juce::dontSendNotification);
        lampOnSwitch.setToggleState (true, juce::dontSendNotification);
        lampOnSwitch.setLed (true);
        // This switch is toggled on with its lamp forced off, so the lamp is shown apart from the
        // toggle state.
        lampOffSwitch.setToggleState (true, juce::dontSendNotification);
        lampOffSwitch.setLed (false);
        plainButton.setToggleState (true, juce::dontSendNotification);

        addItem (offSwitch, "Zorvan4StateButton3PDT\noff", footswitchSize);
        addItem (onSwitch, "Zorvan4StateButton3PDT\non", footswitchSize);
        addItem (pressedSwitch, "Zorvan4StateButton3PDT\non, pressed", footswitchSize);
        addItem (lampOnSwitch, "...3PDTLed\non, lamp on", footswitchSize);
        addItem (lampOffSwitch, "...3PDTLed\non, lamp off", footswitchSize);
        addItem (midiLearnSwitch, "...3PDTMidiLearn\n(right-click)", footswitchSize);
        addItem (plainButton, "Zorvan4StateButton\non", footswitchSize);

        // The pressed sample uses the same strip as the plain up arrow.
        upButton.setImage (galleryArtwork ("arrowUp_png"));
        upPressedButton.setImage (galleryArtwork ("arrowUp_png"));
        downButton.setImage (galleryArtwork ("arrowDown_png"));
        // The two looks of the up arrow, cut apart into separate images.
        const auto arrowUp = galleryArtwork ("arrowUp_png");
        // half is the top half of the strip, and the second clip is that rectangle moved down by
        // its own height. A 40x80 image gives two 40x40 images, at y 0 and at y 40. With an odd
        // height the last row is dropped.
        const auto half = arrowUp.getBounds().withHeight (arrowUp.getHeight() / 2);
        twoImageButton.setImages (arrowUp.getClippedImage (half), arrowUp.getClippedImage (half.translated (0, half.getHeight())));

        addItem (upButton, "Zorvan2StateKickButton\nup", arrowSize);
        addItem (upPressedButton, "Zorvan2StateKickButton\nup, pressed", arrowSize);
        addItem (downButton, "Zorvan2StateKickButton\ndown", arrowSize);
        addItem (twoImageButton, "Zorvan2StateKickButton\ntwo images", arrowSize);
        // No image is set here, so this item shows how the button looks without artwork.
        addItem (invisibleButton, "Zorvan2StateKickButton\nno image", { 30, 30 });

        // A button recomputes its state from the pointer when it is shown, so
        // the pressed looks are set once the buttons are in place.
        pressedSwitch.setState (juce::Button::buttonDown);
        upPressedButton.setState (juce::Button::buttonDown);
    }

private:
    Zorvan4StateButton3PDT offSwitch { "offSwitch_" }, onSwitch { "onSwitch_" }, pressedSwitch { "pressedSwitch_" };
    Zorvan4StateButton3PDTLed lampOnSwitch { "lampOnSwitch_" }, lampOffSwitch { "lampOffSwitch_" };
    Zorvan4StateButton3PDTMidiLearn midiLearnSwitch { "midiLearnSwitch_" };
    Zorvan4StateButton plainButton { "plainButton_" };
    Zorvan2StateKickButton upButton { "scaleUpButton_" }, upPressedButton { "upPressed_" },
                           downButton { "scaleDownButton_" }, twoImageButton { "twoImages_" },
                           invisibleButton { "keyShortcutButton_0" };
};

// Sections with lower numbers, 10 and 20, appear above this one.
const GallerySectionRegistration registration { 30, [] { return std::make_unique<FilmstripButtonSection>(); } };
} // namespace
