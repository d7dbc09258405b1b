#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The right-click menu of the MIDI-learn widgets: "Learn" asks the owner to
    learn a controller for the widget, "Clear Controllers" to forget it. The
    choice reaches the widget's action listeners as the class name, the verb
    and the widget's component name, e.g.
    "ZorvanKnobMidiLearn midiLearn paramName:dryLevelKnob_". */
namespace Zorvan::MidiLearnMenu
{
enum Result
{
    dismissed = 0,
    learn = 1,
    clearControllers = 2
};

/** The message for a menu result; empty for a dismissed menu. */
juce::String messageFor (const juce::String& className, int result, const juce::String& componentName);

juce::PopupMenu makeMenu();

/** Shows the menu at the mouse and, once it closes, sends the message through
    broadcaster, which must be widget itself. Nothing is sent if the widget
    has gone by then. */
void show (juce::Component& widget, juce::ActionBroadcaster& broadcaster, const juce::String& className);
} // namespace Zorvan::MidiLearnMenu
