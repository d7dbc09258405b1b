#pragma once

#include "KitTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace EditorTestSupport
{
/** Delivers what is queued (clicks, async menu results, modal callbacks). */
inline void pumpMessages()
{
    KitTest::pumpPending();
}

/** Pumps until the condition holds, for events that come from the X server
    (a window mapped, focus given), or until the shared deadline passes:
    the caller then asserts the condition itself. */
inline bool pumpUntil (const std::function<bool()>& condition)
{
    return KitTest::pumpUntil (condition);
}

/** Shows a component as a window of its own and gives it the keyboard focus
    once the window manager has put it on screen: popup menus close
    themselves while their process is in the background. */
inline bool showInForeground (juce::Component& window)
{
    window.addToDesktop (juce::ComponentPeer::windowHasDropShadow);
    window.setVisible (true);
    return KitTest::giveFocusTo (window);
}

/** The front-most modal component that matches, or nullptr. */
inline juce::Component* findModal (const std::function<bool (juce::Component&)>& matches)
{
    for (int i = 0; i < juce::Component::getNumCurrentlyModalComponents(); ++i)
        if (auto* modal = juce::Component::getCurrentlyModalComponent (i); modal != nullptr && matches (*modal))
            return modal;
    return nullptr;
}

/** An open popup menu window (the framework names them "menu"). */
inline juce::Component* findOpenMenu()
{
    return findModal ([] (juce::Component& c) { return c.getName() == "menu"; });
}

/** Ends every modal component left open by a test. */
inline void closeAllModals()
{
    for (int guard = 0; guard < 20; ++guard)
    {
        auto* modal = findModal ([] (juce::Component&) { return true; });
        if (modal == nullptr)
            return;
        modal->exitModalState (0);
        pumpMessages();
    }
}
} // namespace EditorTestSupport
