/*
 * Builds the two-item MIDI-learn menu, shows it asynchronously, and turns the chosen item into one
 * action message sent by the widget itself. A dismissed menu or a widget deleted before the menu
 * closes sends nothing.
 */
#include "ui_kit/MidiLearnMenu.h"

namespace Zorvan::MidiLearnMenu
{
juce::String messageFor (const juce::String& className, int result, const juce::String& componentName)
{
    switch (result)
    {
        case learn:            return className + " midiLearn paramName:" + componentName;
        case clearControllers: return className + " midiClear paramName:" + componentName;
        // A dismissed menu's 0, or any unknown id, gives the empty string that show treats as
        // nothing to send.
        default:               return {};
    }
}

juce::PopupMenu makeMenu()
{
    juce::PopupMenu menu;
    menu.addItem (learn, "Learn");
    menu.addSeparator();
    menu.addItem (clearControllers, "Clear Controllers");
    return menu;
}

void show (juce::Component& widget, juce::ActionBroadcaster& broadcaster, const juce::String& className)
{
    // Checked only in debug builds; the message always goes through the widget, so broadcaster is
    // otherwise unused.
    jassert (dynamic_cast<juce::ActionBroadcaster*> (&widget) == &broadcaster);
    juce::ignoreUnused (broadcaster);

    // The widget may be deleted while its menu is open: hold it weakly and
    // reach the broadcaster through it.
    makeMenu().showMenuAsync (juce::PopupMenu::Options(),
                              [safeWidget = juce::Component::SafePointer<juce::Component> (&widget), className] (int result)
    {
        auto* target = dynamic_cast<juce::ActionBroadcaster*> (safeWidget.getComponent());
        const auto message = messageFor (className, result, safeWidget != nullptr ? safeWidget->getName() : juce::String());

        if (target != nullptr && message.isNotEmpty())
            target->sendActionMessage (message);
    });
}
} // namespace Zorvan::MidiLearnMenu
