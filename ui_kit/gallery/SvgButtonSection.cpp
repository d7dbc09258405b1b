// The six vector buttons in each of their looks: at rest, under the pointer,
// pressed, and, for the copy arrow, with its toggle state on.

#include "GallerySection.h"

#include "ui_kit/Button/Copy.h"
#include "ui_kit/Button/Gear.h"
#include "ui_kit/Button/Hamburger.h"
#include "ui_kit/Button/Logo.h"
#include "ui_kit/Button/Next.h"
#include "ui_kit/Button/Prev.h"

namespace
{
// One kind of button in the grid: its caption, a factory for a new instance, the size passed to
// addItem, and whether its on-state looks are shown.
struct ButtonKind
{
    const char* name;
    std::function<std::unique_ptr<juce::DrawableButton>()> make;
    juce::Point<int> size;
    bool showOnState;
};

// Wraps default construction of B in a factory, so every table entry has the same function type
// whatever its button class.
template <typename B>
std::function<std::unique_ptr<juce::DrawableButton>()> maker() { return [] { return std::make_unique<B>(); }; }

// Only Copy has showOnState set. So it gets all six looks and the other five kinds get three each,
// which makes 21 buttons.
const ButtonKind buttonKinds[] = {
    { "Logo",      maker<Zorvan::Button::Logo>(),      { 40, 40 }, false },
    { "Gear",      maker<Zorvan::Button::Gear>(),      { 40, 40 }, false },
    { "Hamburger", maker<Zorvan::Button::Hamburger>(), { 30, 30 }, false },
    { "Prev",      maker<Zorvan::Button::Prev>(),      { 24, 28 }, false },
    { "Next",      maker<Zorvan::Button::Next>(),      { 24, 28 }, false },
    { "Copy",      maker<Zorvan::Button::Copy>(),      { 24, 28 }, true },
};

struct Look
{
    const char* name;
    juce::Button::ButtonState state;
    bool on;
};

// The three "on" looks reuse the pointer states of the first three, with the toggle state switched
// on.
const Look looks[] = {
    { "normal", juce::Button::buttonNormal, false },
    { "over", juce::Button::buttonOver, false },
    { "down", juce::Button::buttonDown, false },
    { "on", juce::Button::buttonNormal, true },
    { "on, over", juce::Button::buttonOver, true },
    { "on, down", juce::Button::buttonDown, true },
};

class SvgButtonSection : public GallerySection
{
public:
    SvgButtonSection() : GallerySection ("Vector buttons")
    {
        for (const auto& kind : buttonKinds)
        {
            for (const auto& look : looks)
            {
                // For kinds without on-state looks, the three toggled entries are skipped.
                if (look.on && ! kind.showOnState)
                    continue;

                auto button = kind.make();
                // The toggle state is set without notification, so no click or change callbacks
                // fire while the grid is built.
                button->setToggleState (look.on, juce::dontSendNotification);
                // The caption takes two lines, the kind and then the look, e.g. "Copy" over "on,
                // over".
                addItem (*button, juce::String (kind.name) + "\n" + look.name, kind.size);
                // After it is shown: showing a button recomputes its state
                // from the pointer.
                button->setState (look.state);
                buttons.push_back (std::move (button));
            }
        }
    }

private:
    // addItem is given only references, so these pointers own every button for the section's
    // lifetime.
    std::vector<std::unique_ptr<juce::DrawableButton>> buttons;
};

const GallerySectionRegistration registration { 40, [] { return std::make_unique<SvgButtonSection>(); } };
} // namespace
