#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace juce
{
// The framework's own message pump step; plug-in builds have no modal loops,
// so the editor tests drive the queue with it directly.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace EditorTestSupport
{
/** Delivers what is queued (clicks, async menu results, modal callbacks). */
inline void pumpMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

/** Pumps until the condition holds, for events that come from the X server
    (a window mapped, focus given). Gives up after a few seconds: the caller
    then asserts the condition itself, so nothing depends on the timing. */
inline bool pumpUntil (const std::function<bool()>& condition)
{
    for (int i = 0; i < 500; ++i)
    {
        pumpMessages();
        if (condition())
            return true;
        juce::Thread::sleep (10);
    }
    return condition();
}

/** Shows a component as a window of its own and waits until the window
    manager has made it the focused, front-most window: popup menus close
    themselves while their process is in the background. A busy machine may
    start its window manager late, so the request to come to the front is
    repeated while waiting. */
inline bool showInForeground (juce::Component& window)
{
    window.addToDesktop (juce::ComponentPeer::windowHasDropShadow);
    window.setVisible (true);

    for (int attempt = 0; attempt < 50; ++attempt)
    {
        window.toFront (true);
        for (int i = 0; i < 20; ++i)
        {
            pumpMessages();
            if (juce::Process::isForegroundProcess() && window.isShowing())
                return true;
            juce::Thread::sleep (10);
        }
    }
    return false;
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
