/*
 * Resolves each button of the four-frame family to one filmstrip frame. A subclass's paintButton
 * picks its frame table, and currentColumn chooses the column from the clicking-toggles setting,
 * the toggle state and the lamp. frameFor then takes the entry for the pressed and highlighted
 * flags, and paintFrame scales that band of the strip over the button, using the frame size
 * setImage stored. The lamp variant passes the lamp it keeps from setLed; the other classes pass
 * true, so an on button of theirs always uses the lamp-on column.
 */
#include "ui_kit/MidiLearnMenu.h"
#include "ui_kit/Zorvan4StateButton.h"
#include "ui_kit/Zorvan4StateButton3PDT.h"
#include "ui_kit/Zorvan4StateButton3PDTLed.h"
#include "ui_kit/Zorvan4StateButton3PDTMidiLearn.h"

// Columns: toggle off, toggle on (lamp on), toggle on (lamp off), no toggle.
// Within a column: at rest, highlighted, pressed, pressed and highlighted.

// The plain button rests on frame 3 when on and shows frame 2 under the pointer.
const Zorvan4StateButton::FrameTable Zorvan4StateButton::plainFrames { {
    { 0, 1, 0, 1 },
    { 3, 2, 3, 2 },
    { 3, 2, 3, 2 },
    { 0, 1, 2, 2 },
} };

// The footswitch follows the foot, not the pointer.
const Zorvan4StateButton::FrameTable Zorvan4StateButton::footswitchFrames { {
    { 0, 0, 1, 1 },
    { 2, 2, 3, 3 },
    { 2, 2, 3, 3 },
    { 0, 0, 0, 0 },
} };

// An on switch with its lamp dark rests on frame 0, so it looks off until pressed; with toggling
// off, a press shows frame 2.
const Zorvan4StateButton::FrameTable Zorvan4StateButton::lampFootswitchFrames { {
    { 0, 0, 1, 1 },
    { 2, 2, 3, 3 },
    { 0, 0, 3, 3 },
    { 0, 0, 2, 2 },
} };

int Zorvan4StateButton::frameFor (const FrameTable& table, Column column, bool highlighted, bool pressed)
{
    const auto columnIndex = (size_t) column;
    // Pressed and not highlighted gives entry 2; in footswitchFrames' toggleOff column, for
    // example, that is frame 1.
    const auto flagIndex = (size_t) ((pressed ? 2 : 0) + (highlighted ? 1 : 0));
    jassert (columnIndex < table.size());
    // jmin keeps an out-of-range column inside the table in builds where jassert does nothing.
    return table[juce::jmin (columnIndex, table.size() - 1)][flagIndex];
}

//==============================================================================
Zorvan4StateButton::Zorvan4StateButton (const juce::String& name)
    : juce::Button (name)
{
    setClickingTogglesState (true);
}

void Zorvan4StateButton::setImage (juce::Image newFilmstrip)
{
    filmstrip = std::move (newFilmstrip);

    if (filmstrip.isValid())
    {
        frameWidth = filmstrip.getWidth();
        // Truncated: a 402-row strip gives 100-row frames, and rows 400 and 401 are never drawn.
        frameHeight = filmstrip.getHeight() / 4;
    }

    repaint();
}

// These are worked out from the image on each call, so they give 0 without an image even where
// setImage's stored fields still hold older sizes.
int Zorvan4StateButton::getFrameHeight() { return filmstrip.isValid() ? filmstrip.getHeight() / 4 : 0; }
int Zorvan4StateButton::getFrameWidth()  { return filmstrip.isValid() ? filmstrip.getWidth() : 0; }

Zorvan4StateButton::Column Zorvan4StateButton::currentColumn (bool lampOn) const
{
    if (! getClickingTogglesState())
        return Column::noToggle;

    if (! getToggleState())
        return Column::toggleOff;

    return lampOn ? Column::toggleOnLampOn : Column::toggleOnLampOff;
}

void Zorvan4StateButton::paintFrame (juce::Graphics& g, int frame)
{
    if (! filmstrip.isValid() || frameWidth <= 0 || frameHeight <= 0)
        return;

    g.setOpacity (isEnabled() ? 1.0f : 0.4f);
    g.drawImage (filmstrip, 0, 0, getWidth(), getHeight(), 0, frame * frameHeight, frameWidth, frameHeight);
}

void Zorvan4StateButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    paintFrame (g, frameFor (plainFrames, currentColumn (true), highlighted, pressed));
}

//==============================================================================
Zorvan4StateButton3PDT::Zorvan4StateButton3PDT (const juce::String& name)
    : Zorvan4StateButton (name)
{
}

void Zorvan4StateButton3PDT::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    paintFrame (g, frameFor (footswitchFrames, currentColumn (true), highlighted, pressed));
}

//==============================================================================
Zorvan4StateButton3PDTLed::Zorvan4StateButton3PDTLed (const juce::String& name)
    : Zorvan4StateButton (name)
{
}

void Zorvan4StateButton3PDTLed::setLed (bool lampOn)
{
    ledOn = lampOn;

    // The lamp is stored on every call but only a change repaints; since previousLed starts true,
    // a first setLed (false) repaints and a first setLed (true) does not.
    if (lampOn != previousLed)
    {
        repaint();
        previousLed = lampOn;
    }
}

void Zorvan4StateButton3PDTLed::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    paintFrame (g, frameFor (lampFootswitchFrames, currentColumn (ledOn), highlighted, pressed));
}

//==============================================================================
Zorvan4StateButton3PDTMidiLearn::Zorvan4StateButton3PDTMidiLearn (const juce::String& name)
    : Zorvan4StateButton3PDT (name)
{
}

void Zorvan4StateButton3PDTMidiLearn::mouseDown (const juce::MouseEvent& e)
{
    // The press of a right click is swallowed whole so the switch neither
    // toggles nor fires; the menu opens on release.
    if (! e.mods.isRightButtonDown())
        Zorvan4StateButton3PDT::mouseDown (e);
}

void Zorvan4StateButton3PDTMidiLearn::mouseUp (const juce::MouseEvent& e)
{
    // Only a right-button release opens the menu; other releases go to the base class so an
    // ordinary click completes.
    if (e.mods.isRightButtonDown())
        Zorvan::MidiLearnMenu::show (*this, *this, "Zorvan4StateButton3PDTMidiLearn");
    else
        Zorvan4StateButton3PDT::mouseUp (e);
}
