#include "WindowPlacementKeeper.h"

namespace Zorvan
{
namespace
{
const juce::Identifier keptProperty ("zorvanWindowPlacementKept");

/** True when the window's bounds just changed because its native window
    reported new ones, false when the program set them. The framework's peer
    tells its window about a report first and only then remembers the new
    bounds as its last normal ones; a change the program makes reaches the
    peer, which remembers it, before the window's listeners hear of it. So
    while listeners are told, the two differ only for a report. A window
    shown full screen, minimised or in kiosk mode has no normal bounds the
    peer keeps, and the window manager is in charge of it anyway. */
bool changedByWindowSystem (juce::Component& window)
{
    auto* peer = window.getPeer();
    if (peer == nullptr || peer->isFullScreen() || peer->isMinimised() || peer->isKioskMode())
        return false;
    return peer->getNonFullScreenBounds() != window.getBounds();
}
} // namespace

void WindowPlacementKeeper::attachTo (juce::Component& window)
{
    if (window.getProperties().contains (keptProperty))
        return;
    (new WindowPlacementKeeper (window))->ownedByWindow = true; // deletes itself with the window
}

WindowPlacementKeeper::WindowPlacementKeeper (juce::Component& w) : window (w), wanted (w.getBounds())
{
    window.getProperties().set (keptProperty, true);
    window.addComponentListener (this);
    wasShown = window.isVisible() && window.isOnDesktop();
    if (wasShown)
        arm();
}

WindowPlacementKeeper::~WindowPlacementKeeper()
{
    disarm();
    window.removeComponentListener (this);
}

void WindowPlacementKeeper::arm()
{
    undone = 0;
    armed = true;
    juce::Desktop::getInstance().addGlobalMouseListener (this);
    startTimer (settleMs);

    // A report that arrived while the window was still hidden is as stale
    // as one that arrives after.
    if (window.getBounds() != wanted)
    {
        const juce::ScopedValueSetter<bool> asking (restoring, true);
        window.setBounds (wanted);
    }
}

void WindowPlacementKeeper::disarm()
{
    if (! armed)
        return;
    armed = false;
    settled = true;
    stopTimer();
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

bool WindowPlacementKeeper::answeredReport()
{
    if (restoring)
        return false;

    if (! changedByWindowSystem (window))
    {
        wanted = window.getBounds();
        return false;
    }

    if (! armed)
    {
        // Once the user may have caused it, a report is the window's new
        // place: showing the window again starts from there.
        if (settled)
            wanted = window.getBounds();
        return false;
    }

    if (window.getBounds() == wanted)
        return false;

    if (++undone > maxUndone)
    {
        disarm();
        wanted = window.getBounds();
        return false;
    }

    // Asked at once, inside the report: the window lays itself out at the
    // wanted bounds before anything is painted or clicked.
    const juce::ScopedValueSetter<bool> asking (restoring, true);
    window.setBounds (wanted);
    return true;
}

void WindowPlacementKeeper::componentMovedOrResized (juce::Component&, bool, bool)
{
    answeredReport();
}

void WindowPlacementKeeper::componentVisibilityChanged (juce::Component&)
{
    // Minimising and restoring report a visibility change too, with the
    // window still visible: only a hidden window shown again starts over.
    const bool shown = window.isVisible() && window.isOnDesktop();
    if (shown && ! armed && ! wasShown)
        arm();
    else if (! shown)
        disarm();
    wasShown = shown;
}

void WindowPlacementKeeper::componentBeingDeleted (juce::Component&)
{
    if (ownedByWindow)
        delete this;
}

void WindowPlacementKeeper::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent == &window || window.isParentOf (e.eventComponent))
        disarm();
}

void WindowPlacementKeeper::timerCallback()
{
    disarm();
}
} // namespace Zorvan
