// Buttons that open each of the kit's message boxes; the last answer shows
// beside them.

#include "GallerySection.h"

#include "ui_kit/MessageBoxes.h"

namespace
{
class MessageBoxSection : public GallerySection
{
public:
    MessageBoxSection() : GallerySection ("Message boxes")
    {
        // Each box gets its own callback that writes "<box> answered <result>" into the label,
        // e.g. "askYesNo answered 0". The SafePointer turns null once the section is deleted, so
        // an answer that arrives after that is dropped.
        const auto report = [safe = juce::Component::SafePointer<MessageBoxSection> (this)] (const juce::String& box)
        {
            return [safe, box] (int result)
            {
                if (safe != nullptr)
                    safe->answer.setText (box + " answered " + juce::String (result), juce::dontSendNotification);
            };
        };

        // The first three buttons pass a report callback and so update the label. The last three
        // pass no callback, so opening them never changes the last answer shown.
        add ("askYesNo", [=] { Zorvan::askYesNo ("Question", "YES gives 0, NO gives 1.", this, report ("askYesNo")); });
        add ("askOverwritePreset", [=] { Zorvan::askOverwritePreset ("Lead", this, report ("askOverwritePreset")); });
        add ("showNewerVersionWarning", [=] { Zorvan::showNewerVersionWarning ("Lead.pcxq", this, report ("showNewerVersionWarning")); });
        add ("showUserManualNotFound", [this] { Zorvan::showUserManualNotFound (this); });
        add ("showImpulseResponsePathTooLong", [this] { Zorvan::showImpulseResponsePathTooLong (this); });
        add ("showImpulseResponseFormatNotRecognised", [this] { Zorvan::showImpulseResponseFormatNotRecognised (this); });

        answer.setText ("(no answer yet)", juce::dontSendNotification);
        addItem (answer, "Last answer", { 260, 24 });
    }

private:
    // Makes an OPEN button that runs the given function when clicked, then adds it under the given
    // caption.
    void add (const juce::String& name, std::function<void()> open)
    {
        auto button = std::make_unique<juce::TextButton> ("OPEN");
        button->onClick = std::move (open);
        addItem (*button, name, { 80, 26 });
        // addItem is given only a reference, so the section keeps the button alive by holding it
        // here.
        buttons.push_back (std::move (button));
    }

    std::vector<std::unique_ptr<juce::TextButton>> buttons;
    juce::Label answer;
};

const GallerySectionRegistration registration { 50, [] { return std::make_unique<MessageBoxSection>(); } };
} // namespace
