#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The kit's message boxes: an OK notice, a YES/NO question, and the notices
    built on them with their fixed texts. Every box is the platform's message
    box shown asynchronously: the call returns at once and the callback gets
    the index of the pressed button, in the order the buttons are listed,
    later on the message thread. An empty callback is allowed.

    Each call, made on the message thread, returns the box when it is a
    component of this process (JUCE's own window, as on Linux) and nullptr
    when it is the system's: a window that opens a box hands it to its
    OwnedBoxes, which takes it down with the window. */
namespace Zorvan
{
/** One "OK" button; pressing it gives 0. */
juce::Component* showOkNotice (const juce::String& title, const juce::String& message,
                               juce::Component* associatedComponent, std::function<void (int)> callback,
                               int iconType);

/** "YES" then "NO": the callback gets 0 for "YES" and 1 for "NO" on every
    platform. */
juce::Component* askYesNo (const juce::String& title, const juce::String& message,
                           juce::Component* associatedComponent, std::function<void (int)> callback);

/** Warns that the preset named by title came from a newer version. */
juce::Component* showNewerVersionWarning (const juce::String& title, juce::Component* associatedComponent,
                                          std::function<void (int)> callback);

/** Asks before an existing preset is overwritten; 0 means overwrite. */
juce::Component* askOverwritePreset (const juce::String& presetName, juce::Component* associatedComponent,
                                     std::function<void (int)> callback);

juce::Component* showUserManualNotFound (juce::Component* associatedComponent);
juce::Component* showImpulseResponsePathTooLong (juce::Component* associatedComponent);
juce::Component* showImpulseResponseFormatNotRecognised (juce::Component* associatedComponent);

/** The boxes a window has opened, deleted with it. The framework deletes a
    box that is still open, or answered with its callback not yet delivered,
    only when it shuts down, and then after the timer thread the box's window
    still uses: a host that unloads the plug-in with a box up would crash.
    Deleting the box earlier is safe: its callback still comes, with the
    answer given or, for a box never answered, the answer closing it without
    a button gives (for a question: "NO"). */
class OwnedBoxes
{
public:
    OwnedBoxes() = default;
    ~OwnedBoxes() { closeAll(); }

    /** Takes a box returned by one of the calls above; nullptr is ignored. */
    void add (juce::Component* box);

    /** Deletes every box still there. */
    void closeAll();

private:
    juce::Array<juce::Component::SafePointer<juce::Component>> boxes;

    JUCE_DECLARE_NON_COPYABLE (OwnedBoxes)
};

/** The texts of the ready-made notices, for callers and tests that need them
    without showing a box. */
namespace NoticeText
{
    juce::String newerVersionMessage();
    juce::String overwritePresetTitle (const juce::String& presetName);
    extern const char* const overwritePresetMessage;
    extern const char* const productDisplayName;
    extern const char* const userManualNotFound;
    extern const char* const pathTooLongTitle;
    extern const char* const pathTooLongMessage;
    extern const char* const formatNotRecognisedTitle;
    extern const char* const formatNotRecognisedMessage;
    extern const char* const yes;
    extern const char* const no;
    extern const char* const ok;
}

/** The button index, in the order the buttons were listed, of what the
    platform's two-button box reports. JUCE's Linux box is an OK/Cancel alert
    that gives 1 for its first button and 0 for its second. */
int buttonIndexFromPlatformAnswer (int platformAnswer);
} // namespace Zorvan
