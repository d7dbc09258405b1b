#include "editor/ZorvanNameMenuKnob.h"

ZorvanNameMenuKnob::ZorvanNameMenuKnob (double step, const juce::StringArray& textsByIndex, bool highestFirst)
    : ZorvanKnob (juce::String()), texts (textsByIndex), listHighestFirst (highestFirst)
{
    setStep (step);
}

ZorvanNameMenuKnob::~ZorvanNameMenuKnob()
{
    // A menu still open would go on drawing with popupMenuFont2xLaf_, which
    // goes with this knob; it is closed with no choice, as the framework
    // does for a menu whose target disappears.
    for (int i = juce::Component::getNumCurrentlyModalComponents(); --i >= 0;)
    {
        if (auto* window = juce::Component::getCurrentlyModalComponent (i); window != nullptr && isOwnMenuWindow (*window))
        {
            window->setLookAndFeel (nullptr);
            window->exitModalState (0);
        }
    }
}

bool ZorvanNameMenuKnob::isOwnMenuWindow (const juce::Component& window) const
{
    return window.getName() == "menu" && &window.getLookAndFeel() == &popupMenuFont2xLaf_;
}

int ZorvanNameMenuKnob::getCurrentIndex() const
{
    const auto highest = getNumPositions() - 1;
    return juce::jlimit (0, highest, juce::roundToInt (getValue() * highest));
}

void ZorvanNameMenuKnob::mouseDown (const juce::MouseEvent& e)
{
    pressPosition = e.getEventRelativeTo (this).getPosition();
    ZorvanKnob::mouseDown (e);
}

void ZorvanNameMenuKnob::mouseUp (const juce::MouseEvent& e)
{
    // A drag that comes back to the press pixel counts as a click too.
    if (e.getEventRelativeTo (this).getPosition() == pressPosition)
    {
        pressPosition = noPress;
        showNameMenu();
    }

    ZorvanKnob::mouseUp (e);
}

juce::PopupMenu ZorvanNameMenuKnob::buildNameMenu()
{
    const auto current = getCurrentIndex();
    const auto count = getNumPositions();

    juce::PopupMenu menu;
    menu.setLookAndFeel (&popupMenuFont2xLaf_);

    for (int row = 0; row < count; ++row)
    {
        const auto index = listHighestFirst ? count - 1 - row : row;
        menu.addItem (index + 1, texts[index], true, index == current);
    }

    return menu;
}

void ZorvanNameMenuKnob::showNameMenu()
{
    auto menu = buildNameMenu();

    // The menu outlives this event; if the editor closes meanwhile, the
    // framework dismisses it and the knob is no longer there to be touched.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                        [safeThis = juce::Component::SafePointer<ZorvanNameMenuKnob> (this)] (int itemId)
                        {
                            if (safeThis != nullptr)
                                safeThis->handleMenuResult (itemId);
                        });
}

void ZorvanNameMenuKnob::handleMenuResult (int itemId)
{
    if (itemId > 0 && itemId <= getNumPositions())
        setValue (valueOfIndex (itemId - 1), juce::sendNotificationSync);
}
