#include "ui_kit/MessageBoxes.h"

#include "plugin/ProductInfo.h"
#include "ui_kit/WindowPlacementKeeper.h"

namespace Zorvan
{
namespace NoticeText
{
    const char* const productDisplayName = "Pavlore Corvanthil";
    const char* const overwritePresetMessage = "Are you sure you want to overwrite this preset?";
    const char* const userManualNotFound = "User Manual not found";
    const char* const pathTooLongTitle = "Impulse Response file name or location is too long";
    const char* const pathTooLongMessage = "Please choose another location with shorter name or location.";
    const char* const formatNotRecognisedTitle = "Impulse Response file format not recognised";
    const char* const formatNotRecognisedMessage = "Please choose another file.";
    const char* const yes = "YES";
    const char* const no = "NO";
    const char* const ok = "OK";

    juce::String newerVersionMessage()
    {
        const auto downloads = juce::URL (ProductInfo::makerSiteUrl).getChildURL ("downloads").toString (false);
        return juce::String ("was made using a newer version of ") + productDisplayName
             + "\nTo use this preset correctly, please install the newest version from: \n" + downloads;
    }

    juce::String overwritePresetTitle (const juce::String& presetName)
    {
        return presetName + " is already exist.";
    }
}

namespace
{
// The framework calls whatever it is given; an empty std::function would throw
// when the box closes, so every box gets a callback that checks first.
std::function<void (int)> guarded (std::function<void (int)> callback)
{
    return [callback = std::move (callback)] (int result)
    {
        if (callback)
            callback (result);
    };
}

// JUCE's own box is made the front-most modal component before showAsync
// returns; a box of the system is no component at all. The product's look
// keeps the boxes it makes where they were laid out; a box made while
// another look is the default needs the same against a slow window manager.
juce::Component* boxJustShown()
{
    auto* box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent (0));
    if (box != nullptr)
        WindowPlacementKeeper::attachTo (*box);
    return box;
}
} // namespace

void OwnedBoxes::add (juce::Component* box)
{
    boxes.removeIf ([] (const juce::Component::SafePointer<juce::Component>& b) { return b == nullptr; });
    if (box != nullptr)
        boxes.add (box);
}

void OwnedBoxes::closeAll()
{
    for (auto& box : boxes)
        box.deleteAndZero();
    boxes.clear();
}

int buttonIndexFromPlatformAnswer (int platformAnswer)
{
   #if JUCE_LINUX || JUCE_BSD
    // Closing the box without a button reports the second button's 0, which
    // therefore reads as "NO": never as permission to overwrite.
    return platformAnswer == 1 ? 0 : 1;
   #else
    return platformAnswer;
   #endif
}

juce::Component* showOkNotice (const juce::String& title, const juce::String& message,
                               juce::Component* associatedComponent, std::function<void (int)> callback,
                               int iconType)
{
    const auto options = juce::MessageBoxOptions()
                             .withTitle (title)
                             .withIconType ((juce::MessageBoxIconType) iconType)
                             .withMessage (message)
                             .withButton (NoticeText::ok)
                             .withAssociatedComponent (associatedComponent);

    juce::NativeMessageBox::showAsync (options, guarded (std::move (callback)));
    return boxJustShown();
}

juce::Component* askYesNo (const juce::String& title, const juce::String& message,
                           juce::Component* associatedComponent, std::function<void (int)> callback)
{
    const auto options = juce::MessageBoxOptions()
                             .withTitle (title)
                             .withIconType (juce::MessageBoxIconType::QuestionIcon)
                             .withMessage (message)
                             .withButton (NoticeText::yes)
                             .withButton (NoticeText::no)
                             .withAssociatedComponent (associatedComponent);

    // A swapped answer here would overwrite a preset the user meant to keep.
    juce::NativeMessageBox::showAsync (options, [answer = guarded (std::move (callback))] (int platformAnswer)
    {
        answer (buttonIndexFromPlatformAnswer (platformAnswer));
    });
    return boxJustShown();
}

juce::Component* showNewerVersionWarning (const juce::String& title, juce::Component* associatedComponent,
                                          std::function<void (int)> callback)
{
    return showOkNotice (title, NoticeText::newerVersionMessage(), associatedComponent, std::move (callback),
                         (int) juce::MessageBoxIconType::WarningIcon);
}

juce::Component* askOverwritePreset (const juce::String& presetName, juce::Component* associatedComponent,
                                     std::function<void (int)> callback)
{
    return askYesNo (NoticeText::overwritePresetTitle (presetName), NoticeText::overwritePresetMessage,
                     associatedComponent, std::move (callback));
}

juce::Component* showUserManualNotFound (juce::Component* associatedComponent)
{
    return showOkNotice (NoticeText::productDisplayName, NoticeText::userManualNotFound, associatedComponent, {},
                         (int) juce::MessageBoxIconType::WarningIcon);
}

juce::Component* showImpulseResponsePathTooLong (juce::Component* associatedComponent)
{
    return showOkNotice (NoticeText::pathTooLongTitle, NoticeText::pathTooLongMessage, associatedComponent, {},
                         (int) juce::MessageBoxIconType::WarningIcon);
}

juce::Component* showImpulseResponseFormatNotRecognised (juce::Component* associatedComponent)
{
    return showOkNotice (NoticeText::formatNotRecognisedTitle, NoticeText::formatNotRecognisedMessage, associatedComponent, {},
                         (int) juce::MessageBoxIconType::WarningIcon);
}
} // namespace Zorvan
