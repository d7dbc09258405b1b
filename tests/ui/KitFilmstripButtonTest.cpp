// The frames the filmstrip buttons paint, over toggle state, toggling mode,
// lamp, pointer-over and pressed flags and enablement, read back from the
// pixels of synthetic strips.

#include "KitTestSupport.h"

#include "ui_kit/Zorvan2StateKickButton.h"
#include "ui_kit/Zorvan4StateButton.h"
#include "ui_kit/Zorvan4StateButton3PDT.h"
#include "ui_kit/Zorvan4StateButton3PDTLed.h"
#include "ui_kit/Zorvan4StateButton3PDTMidiLearn.h"

#include <gtest/gtest.h>

namespace
{
// Paints through paintButton directly, so every combination of the two flags
// can be tried, including ones the framework only produces briefly.
template <typename ButtonType>
struct Painted : ButtonType
{
    using ButtonType::ButtonType;

    juce::Image paintWith (bool highlighted, bool pressed)
    {
        // The final true clears the new image to transparent, so any pixel the button leaves
        // unpainted reads back with alpha 0; the no-image and two-image tests below depend on
        // that.
        juce::Image painted (juce::Image::ARGB, this->getWidth(), this->getHeight(), true);
        juce::Graphics g (painted);
        this->paintButton (g, highlighted, pressed);
        return painted;
    }

    // Samples the centre of the painted image and forces its alpha to 255 before matching, so the
    // frame is found from the colour channels alone, even if the frame was drawn with reduced
    // opacity. frameCount defaults to the four frames of the latching buttons; the kick tests pass
    // 2.
    int frameWith (bool highlighted, bool pressed, int frameCount = 4)
    {
        return KitTest::frameOfColour (paintWith (highlighted, pressed).getPixelAt (this->getWidth() / 2, this->getHeight() / 2)
                                           .withAlpha ((juce::uint8) 255),
                                       frameCount);
    }
};

// Picks which button class frameFor instantiates; only lampFootswitch reads the lamp column.
enum class Kind { plain, footswitch, lampFootswitch, midiLearnFootswitch };

struct FrameCase
{
    Kind kind;
    bool clickingToggles;
    bool on;
    // Ignored by every kind except lampFootswitch, which is why the other kinds' rows all set it
    // to Y.
    bool lamp;
    bool highlighted;
    bool pressed;
    int frame;
};

// One-letter names keep the columns of the tables below aligned.
constexpr bool Y = true;
constexpr bool N = false;

// Reading the rows: a toggling plain button rests on 0 when off and 3 when on, and hovering moves
// it to 1 or 2. A toggling footswitch ignores hover and changes frame only while pressed: 1 when
// off, 3 when on. With clicking not toggling, the footswitch shows 0 for every listed row. The
// lamp footswitch with its lamp off shows 0 while on, unless pressed.
const FrameCase frameCases[] = {
    // kind                      toggles on    lamp  over  down  frame
    { Kind::plain,               Y,      N,    Y,    N,    N,    0 },
    { Kind::plain,               Y,      N,    Y,    Y,    N,    1 },
    { Kind::plain,               Y,      N,    Y,    Y,    Y,    1 },  // pressed is ignored while toggling
    { Kind::plain,               Y,      Y,    Y,    N,    N,    3 },  // on rests on frame 3
    { Kind::plain,               Y,      Y,    Y,    Y,    N,    2 },
    { Kind::plain,               Y,      Y,    Y,    Y,    Y,    2 },
    { Kind::plain,               N,      N,    Y,    N,    N,    0 },
    { Kind::plain,               N,      N,    Y,    Y,    N,    1 },
    { Kind::plain,               N,      Y,    Y,    Y,    Y,    2 },
    { Kind::plain,               N,      Y,    Y,    N,    Y,    2 },

    { Kind::footswitch,          Y,      N,    Y,    N,    N,    0 },
    { Kind::footswitch,          Y,      N,    Y,    Y,    N,    0 },  // hovering changes nothing
    { Kind::footswitch,          Y,      N,    Y,    Y,    Y,    1 },
    { Kind::footswitch,          Y,      Y,    Y,    Y,    Y,    3 },
    { Kind::footswitch,          Y,      Y,    Y,    N,    N,    2 },
    { Kind::footswitch,          Y,      Y,    Y,    Y,    N,    2 },
    { Kind::footswitch,          N,      N,    Y,    Y,    Y,    0 },
    { Kind::footswitch,          N,      Y,    Y,    N,    N,    0 },
    { Kind::footswitch,          N,      Y,    Y,    Y,    Y,    0 },

    { Kind::midiLearnFootswitch, Y,      N,    Y,    N,    N,    0 },
    { Kind::midiLearnFootswitch, Y,      N,    Y,    Y,    Y,    1 },
    { Kind::midiLearnFootswitch, Y,      Y,    Y,    Y,    Y,    3 },
    { Kind::midiLearnFootswitch, Y,      Y,    Y,    N,    N,    2 },
    { Kind::midiLearnFootswitch, N,      Y,    Y,    Y,    Y,    0 },

    { Kind::lampFootswitch,      Y,      N,    Y,    N,    N,    0 },
    { Kind::lampFootswitch,      Y,      N,    N,    Y,    Y,    1 },
    { Kind::lampFootswitch,      Y,      Y,    Y,    N,    N,    2 },
    { Kind::lampFootswitch,      Y,      Y,    Y,    Y,    Y,    3 },
    { Kind::lampFootswitch,      Y,      Y,    N,    N,    N,    0 },  // on, lamp off: looks off
    { Kind::lampFootswitch,      Y,      Y,    N,    Y,    N,    0 },
    { Kind::lampFootswitch,      Y,      Y,    N,    Y,    Y,    3 },
    { Kind::lampFootswitch,      N,      N,    Y,    N,    N,    0 },
    { Kind::lampFootswitch,      N,      Y,    N,    Y,    Y,    2 },
    { Kind::lampFootswitch,      N,      N,    Y,    Y,    Y,    2 },
};

// Builds a fresh button for every row, so no toggle or lamp state carries over between rows. The
// 4-frame strip has 6 x 8 frames and the bounds are 30 x 40, so a frame is scaled by 5 in both
// directions and the centre pixel (15, 20) lies well inside it. prepare runs after the shared
// setup, so a subclass-specific setting is applied on top of it.
template <typename ButtonType>
int frameFor (const FrameCase& c, std::function<void (ButtonType&)> prepare = {})
{
    Painted<ButtonType> button ("button_");
    button.setBounds (0, 0, 30, 40);
    button.setImage (KitTest::makeStrip (4, 6, 8));
    button.setClickingTogglesState (c.clickingToggles);
    button.setToggleState (c.on, juce::dontSendNotification);

    if (prepare)
        prepare (button);

    // The flags go straight to paintButton, not through the component's own mouse state.
    return button.frameWith (c.highlighted, c.pressed);
}

// Maps a Kind to its button class; each row of the table runs on a newly built button of that
// class.
int frameFor (const FrameCase& c)
{
    switch (c.kind)
    {
        case Kind::plain:               return frameFor<Zorvan4StateButton> (c);
        case Kind::footswitch:          return frameFor<Zorvan4StateButton3PDT> (c);
        case Kind::midiLearnFootswitch: return frameFor<Zorvan4StateButton3PDTMidiLearn> (c);
        case Kind::lampFootswitch:
            // The lambda captures c by reference, which is safe only because frameFor calls it
            // before returning, while c is still alive.
            return frameFor<Zorvan4StateButton3PDTLed> (c, [&c] (Zorvan4StateButton3PDTLed& b) { b.setLed (c.lamp); });
    }
    // -2 matches no expected frame in the table, whose frames run from 0 to 3, so a kind with no
    // case fails the table test rather than passing by accident.
    return -2;
}
} // namespace

TEST (KitFilmstripButton, FourStateFamilyPaintsTheFrameOfItsTable)
{
    // The row index is streamed so that a failure names the table row.
    for (size_t i = 0; i < std::size (frameCases); ++i)
        EXPECT_EQ (frameFor (frameCases[i]), frameCases[i].frame) << "case " << i;
}

// Drives the button through setState, so paintButton receives the flags the framework derives from
// the button's own state. The expected frames are those of the table's toggling footswitch rows,
// although setClickingTogglesState is never called here.
TEST (KitFilmstripButton, FrameFollowsTheButtonsOwnOverAndDownStates)
{
    struct Case { bool on; juce::Button::ButtonState state; int frame; };
    const Case cases[] = {
        { false, juce::Button::buttonNormal, 0 },
        { false, juce::Button::buttonDown, 1 },
        { true, juce::Button::buttonDown, 3 },
        { true, juce::Button::buttonNormal, 2 },
    };

    for (const auto& c : cases)
    {
        Zorvan4StateButton3PDT footswitch ("onSwitch_");
        // Bounds equal the 18 x 26 frame size, so the frame is drawn without scaling.
        footswitch.setBounds (0, 0, 18, 26);
        footswitch.setImage (KitTest::makeStrip (4, 18, 26));
        footswitch.setToggleState (c.on, juce::dontSendNotification);
        footswitch.setState (c.state);
        EXPECT_EQ (KitTest::frameOfColour (KitTest::centrePixel (footswitch), 4), c.frame);
    }
}

// A disabled latching button is drawn at about 102 of 255 alpha, roughly 40 percent, while a kick
// button stays fully opaque whether enabled or not. The tolerance of 1 absorbs rounding in the
// blend.
TEST (KitFilmstripButton, DisabledFourStateButtonsFadeAndKickButtonsDoNot)
{
    struct Case { const char* kind; bool enabled; int alpha; };
    const Case cases[] = {
        { "plain", true, 255 },
        { "plain", false, 102 },
        { "footswitch", false, 102 },
        { "lamp", false, 102 },
        { "kick", false, 255 },
        { "kick", true, 255 },
    };

    for (const auto& c : cases)
    {
        // Holding each button as a juce::Button lets one code path set the bounds and enablement
        // for both families.
        std::unique_ptr<juce::Button> button;
        const juce::String kind (c.kind);

        if (kind == "kick")
        {
            auto kick = std::make_unique<Zorvan2StateKickButton> ("kick_");
            kick->setImage (KitTest::makeStrip (2, 10, 10));
            button = std::move (kick);
        }
        else
        {
            // A Zorvan4StateButton pointer can hold the footswitch and lamp variants, so setImage
            // is reached through the shared base for all three.
            std::unique_ptr<Zorvan4StateButton> latching;
            if (kind == "plain")           latching = std::make_unique<Zorvan4StateButton> ("b_");
            else if (kind == "footswitch") latching = std::make_unique<Zorvan4StateButton3PDT> ("b_");
            else                           latching = std::make_unique<Zorvan4StateButton3PDTLed> ("b_");
            latching->setImage (KitTest::makeStrip (4, 10, 10));
            button = std::move (latching);
        }

        // Bounds equal the 10 x 10 frames, so the centre pixel (5, 5) lies inside the drawn frame.
        button->setBounds (0, 0, 10, 10);
        button->setEnabled (c.enabled);
        EXPECT_NEAR (KitTest::centrePixel (*button).getAlpha(), c.alpha, 1) << c.kind << (c.enabled ? " enabled" : " disabled");
    }
}

TEST (KitFilmstripButton, TruncatedFrameHeightNeverShowsTheLeftoverRows)
{
    Painted<Zorvan4StateButton> latching ("b_");
    latching.setBounds (0, 0, 6, 10);
    // With 43 rows and 4 frames, each frame is 10 rows high and rows 40 to 42 are left over. The
    // on, unhovered button shows frame 3, which occupies rows 30 to 39. Its last row is drawn at y
    // = 9, where the leftover white rows must not appear.
    latching.setImage (KitTest::makeStrip (4, 6, 10, 3));  // 43 rows: 3 white rows left over
    EXPECT_EQ (latching.getFrameHeight(), 10);
    EXPECT_EQ (latching.getFrameWidth(), 6);
    latching.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (latching.paintWith (false, false).getPixelAt (3, 9), KitTest::frameColour (3));

    Painted<Zorvan2StateKickButton> kick ("k_");
    kick.setBounds (0, 0, 40, 40);
    // With 81 rows and 2 frames of 40 rows, one row is left over. Pixel (20, 39) is the bottom row
    // of the 40 x 40 button.
    kick.setImage (KitTest::makeStrip (2, 40, 40, 1));  // 81 rows
    EXPECT_EQ (kick.paintWith (false, true).getPixelAt (20, 39), KitTest::frameColour (1));
    EXPECT_EQ (kick.paintWith (false, false).getPixelAt (20, 39), KitTest::frameColour (0));
}

// Before any image is set, both sizes are 0. After setImage, they are read from the strip as it
// then stands.
TEST (KitFilmstripButton, FrameSizeQueriesFollowTheImageAtTheTimeOfTheCall)
{
    Zorvan4StateButton latching ("b_");
    EXPECT_EQ (latching.getFrameHeight(), 0);
    EXPECT_EQ (latching.getFrameWidth(), 0);

    latching.setImage (KitTest::makeStrip (4, 180, 260));
    EXPECT_EQ (latching.getFrameHeight(), 260);
    EXPECT_EQ (latching.getFrameWidth(), 180);
}

TEST (KitFilmstripButton, KickButtonShowsUpAtRestAndDownWhilePressedIgnoringHover)
{
    Painted<Zorvan2StateKickButton> kick ("scaleUpButton_");
    // The 40 x 40 frames are drawn scaled down onto the 30 x 30 button.
    kick.setBounds (0, 0, 30, 30);
    kick.setImage (KitTest::makeStrip (2, 40, 40));

    struct Case { bool highlighted, pressed; int frame; };
    // Hover never changes the frame here; only pressed selects frame 1.
    const Case cases[] = { { N, N, 0 }, { Y, N, 0 }, { Y, Y, 1 }, { N, Y, 1 } };

    for (const auto& c : cases)
        EXPECT_EQ (kick.frameWith (c.highlighted, c.pressed, 2), c.frame);
}

// In this mode the button draws separate up and down images instead of a filmstrip, and it draws
// nothing unless both are set.
TEST (KitFilmstripButton, KickButtonInTwoImageModeNeedsBothImages)
{
    const auto up = KitTest::makeSolid (KitTest::frameColour (10), 8, 8);
    const auto down = KitTest::makeSolid (KitTest::frameColour (20), 16, 4);

    Painted<Zorvan2StateKickButton> kick ("k_");
    kick.setBounds (0, 0, 16, 16);

    // Both images are drawn with the up image's 8 x 8 size: the top half of the
    // button shows the 16 x 4 down image's left half.
    kick.setImages (up, down);
    EXPECT_EQ (kick.paintWith (false, false).getPixelAt (8, 8), KitTest::frameColour (10));
    EXPECT_EQ (kick.paintWith (true, true).getPixelAt (8, 2), KitTest::frameColour (20));
    // Below the drawn down image, the bottom half of the button stays transparent while pressed.
    EXPECT_EQ (kick.paintWith (true, true).getPixelAt (8, 12).getAlpha(), 0);

    // With an empty down image, neither state paints anything, not even the unpressed up image.
    kick.setImages (up, {});
    EXPECT_EQ (kick.paintWith (false, false).getPixelAt (8, 8).getAlpha(), 0);
    EXPECT_EQ (kick.paintWith (false, true).getPixelAt (8, 8).getAlpha(), 0);

    // Back to a filmstrip: the stored down image is no longer drawn.
    kick.setImages (up, down);
    // setImage returns the button to filmstrip mode. The 8 x 8 frame is scaled over the 16 x 16
    // button, so (8, 8) shows frame 1 while pressed.
    kick.setImage (KitTest::makeStrip (2, 8, 8));
    EXPECT_EQ (kick.paintWith (false, true).getPixelAt (8, 8), KitTest::frameColour (1));
}

TEST (KitFilmstripButton, ButtonsWithoutImagePaintNothingAndStillClick)
{
    Zorvan2StateKickButton kick ("keyShortcutButton_0");
    kick.setBounds (0, 0, 30, 30);
    int clicks = 0;
    kick.onClick = [&clicks] { ++clicks; };

    // The snapshot is expected to be fully transparent, which shows that no fallback drawing
    // happens without an image.
    const auto image = KitTest::snapshot (kick);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);

    // triggerClick is delivered asynchronously through the JUCE message queue, so the test pumps
    // messages until both clicks have reached onClick.
    kick.triggerClick();
    kick.triggerClick();
    ASSERT_TRUE (KitTest::pumpUntil ([&clicks] { return clicks == 2; }));
    // Two clicks on a latching button would leave it off as well, but the kick button must stay
    // off after every click.
    EXPECT_FALSE (kick.getToggleState()) << "a kick button never latches";

    // A footswitch with no image also leaves its centre transparent.
    Zorvan4StateButton3PDT footswitch ("onSwitch_");
    footswitch.setBounds (0, 0, 30, 30);
    EXPECT_EQ (KitTest::centrePixel (footswitch).getAlpha(), 0);
}

TEST (KitFilmstripButton, FootswitchFlipsBeforeOnClickAndSilentSetsFireNothing)
{
    Zorvan4StateButton3PDT footswitch ("onSwitch_");
    footswitch.setBounds (0, 0, 18, 26);
    footswitch.setImage (KitTest::makeStrip (4, 18, 26));

    std::vector<bool> statesSeenByOnClick;
    // Records the toggle state at the moment onClick runs, which shows whether the flip happened
    // before or after the callback.
    footswitch.onClick = [&] { statesSeenByOnClick.push_back (footswitch.getToggleState()); };

    // A silent set paints the on frame 2 but must add nothing to the record.
    footswitch.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (KitTest::frameOfColour (KitTest::centrePixel (footswitch), 4), 2);

    footswitch.triggerClick();
    ASSERT_TRUE (KitTest::pumpUntil ([&] { return statesSeenByOnClick.size() == 1; }));
    // triggerClick shows the button pressed until it has been painted so once;
    // then it comes up again.
    EXPECT_EQ (KitTest::frameOfColour (KitTest::centrePixel (footswitch), 4), 1);
    // The test waits for the button's own state to come back to normal before checking the resting
    // frame. Frame 0 is the off resting frame, which confirms the click turned the switch off.
    ASSERT_TRUE (KitTest::pumpUntil ([&] { return footswitch.getState() == juce::Button::buttonNormal; }));
    EXPECT_EQ (statesSeenByOnClick, std::vector<bool> { false }) << "only the click fires, after the flip";
    EXPECT_EQ (KitTest::frameOfColour (KitTest::centrePixel (footswitch), 4), 0);
}
