#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The kit's message boxes: an OK notice, a YES/NO question, and the notices
    built on them with their fixed texts. Every box is the platform's message
    box shown asynchronously: the call returns at once and the callback gets
    the index of the pressed button, in the order the buttons are listed,
    later on the message thread. An empty callback is allowed. */
namespace Zorvan
{
/** One "OK" button; pressing it gives 0. */
void showOkNotice (const juce::String& title, const juce::String& message,
                   juce::Component* associatedComponent, std::function<void (int)> callback,
                   int iconType);

/** "YES" then "NO": the callback gets 0 for "YES" and 1 for "NO" on every
    platform. */
void askYesNo (const juce::String& title, const juce::String& message,
               juce::Component* associatedComponent, std::function<void (int)> callback);

/** Warns that the preset named by title came from a newer version. */
void showNewerVersionWarning (const juce::String& title, juce::Component* associatedComponent,
                              std::function<void (int)> callback);

/** Asks before an existing preset is overwritten; 0 means overwrite. */
void askOverwritePreset (const juce::String& presetName, juce::Component* associatedComponent,
                         std::function<void (int)> callback);

void showUserManualNotFound (juce::Component* associatedComponent);
void showImpulseResponsePathTooLong (juce::Component* associatedComponent);
void showImpulseResponseFormatNotRecognised (juce::Component* associatedComponent);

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
