#pragma once

// Fixtures shared by the UI kit's tests: synthetic filmstrips whose frame k is
// painted in a colour of its own, pixel read-back, and driving real windows
// (pumping the message queue, clicking with the real X pointer).

#include "XServerControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace juce
{
// JUCE's own one-step message dispatch; plug-in builds have no modal loops, so
// tests that wait for a window pump the queue with it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace KitTest
{
/** A colour per frame index, distinct for every index below 256. */
inline juce::Colour frameColour (int frame)
{
    return juce::Colour ((juce::uint8) frame, (juce::uint8) (255 - frame), (juce::uint8) ((frame * 37) & 0xff));
}

/** A filmstrip of frameCount frames stacked top to bottom, frame k filled
    with frameColour (k), plus extraRows rows of white at the bottom. */
inline juce::Image makeStrip (int frameCount, int frameWidth, int frameHeight, int extraRows = 0)
{
    juce::Image strip (juce::Image::ARGB, frameWidth, frameCount * frameHeight + extraRows, true);
    juce::Graphics g (strip);

    for (int k = 0; k < frameCount; ++k)
    {
        g.setColour (frameColour (k));
        g.fillRect (0, k * frameHeight, frameWidth, frameHeight);
    }

    g.setColour (juce::Colours::white);
    g.fillRect (0, frameCount * frameHeight, frameWidth, extraRows);
    return strip;
}

/** A single image filled with one colour. */
inline juce::Image makeSolid (juce::Colour colour, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}

inline juce::Image snapshot (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

inline juce::Colour centrePixel (juce::Component& c)
{
    return snapshot (c).getPixelAt (c.getWidth() / 2, c.getHeight() / 2);
}

/** The frame whose colour this is, or -1 for no frame (nothing painted, or a
    colour no frame has). */
inline int frameOfColour (juce::Colour colour, int frameCount)
{
    for (int k = 0; k < frameCount; ++k)
        if (colour == frameColour (k))
            return k;

    return -1;
}

inline bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

/** How long a test waits for one event from outside its own code: the X
    server, the window manager, a child process, a timer. Loaded CI machines
    deliver them seconds late, so the limit is generous; every wait returns
    as soon as its event arrives, so only a failing test waits this long. */
constexpr int eventDeadlineMs = 30000;

/** Wakes the framework's X event handling for events that wait in its queue
    (see XServer::wake); harmless when there are none. */
inline void wakeXEvents()
{
    if (juce::ComponentPeer::getNumPeers() > 0)
        if (auto* peer = juce::ComponentPeer::getPeer (0))
            XServer::wake ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle());
}

/** Dispatches messages until done() holds or the deadline passes; returns
    done(). */
inline bool pumpUntil (const std::function<bool()>& done, int deadlineMs = eventDeadlineMs)
{
    const auto start = juce::Time::getMillisecondCounter();
    auto lastWake = start;

    while (! done())
    {
        const auto now = juce::Time::getMillisecondCounter();

        if (now - start > (juce::uint32) deadlineMs)
            return done();

        if (now - lastWake > 50)
        {
            wakeXEvents();
            lastWake = now;
        }

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (5);
    }

    return true;
}

/** Runs what is queued now (posted clicks, async callbacks, X events that
    have arrived). */
inline void pumpPending()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

/** Lets pending messages run for a while (repaints, async callbacks). What
    is queued already runs even when a loaded machine gives this process no
    time at all during the period. */
inline void pumpFor (int milliseconds)
{
    pumpPending();
    const auto start = juce::Time::getMillisecondCounter();
    pumpUntil ([&] { return juce::Time::getMillisecondCounter() - start > (juce::uint32) milliseconds; },
               milliseconds + 1000);
}

/** Runs xdotool with these arguments, pumping messages meanwhile so JUCE
    sees the events it causes. */
inline bool runXdotool (const juce::StringArray& arguments)
{
    juce::ChildProcess xdotool;
    juce::StringArray command { "xdotool" };
    command.addArray (arguments);

    if (! xdotool.start (command))
        return false;

    const bool finished = pumpUntil ([&] { return ! xdotool.isRunning(); });

    if (! finished)
        xdotool.kill();

    return finished && xdotool.getExitCode() == 0;
}

/** Moves the real X pointer to a screen point and waits until it is there. */
inline bool moveOnScreen (juce::Point<int> screenPoint)
{
    // --sync waits for the pointer to arrive, which never happens if it is
    // already there: step away first.
    const auto away = screenPoint.x > 0 ? juce::Point<int> (0, 0) : juce::Point<int> (1, 1);

    return runXdotool ({ "mousemove", juce::String (away.x), juce::String (away.y),
                         "mousemove", "--sync", juce::String (screenPoint.x), juce::String (screenPoint.y) });
}

/** The presses this process has taken so far (see waitForClicks). */
inline int pressesSeen()
{
    return juce::Desktop::getInstance().getMouseButtonClickCounter();
}

/** Waits until this process has handled `presses` more mouse presses than
    pressesSeen() returned before the click was sent, and the release after
    them: xdotool returns once the server has the click, and the click still
    has to reach the window. */
inline bool waitForClicks (int pressesBefore, int presses = 1)
{
    return pumpUntil ([&]
    {
        return pressesSeen() - pressesBefore >= presses
               && ! juce::Desktop::getInstance().getMainMouseSource().isDragging();
    });
}

/** Moves the real X pointer to a screen point, lets it rest there for
    hoverMs (menus highlight an item only once the pointer has been seen over
    it, and take no click in their first quarter second), then clicks mouse
    button (1 left, 3 right) and waits until the click has arrived. */
inline bool clickOnScreen (juce::Point<int> screenPoint, int mouseButton = 1, int hoverMs = 150)
{
    if (! moveOnScreen (screenPoint))
        return false;

    pumpFor (hoverMs);
    const int before = pressesSeen();
    return runXdotool ({ "click", juce::String (mouseButton) }) && waitForClicks (before);
}

/** The X window of a component on the desktop, or 0. */
inline unsigned long nativeWindowOf (juce::Component& window)
{
    auto* peer = window.getPeer();
    return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}

/** Waits until the window manager has put this desktop window on screen,
    so clicks and the focus can reach it. */
inline bool waitUntilOnScreen (juce::Component& window)
{
    return pumpUntil ([&] { return window.isShowing() && XServer::isViewable (nativeWindowOf (window)); });
}

/** Gives this desktop window the keyboard focus itself, once it is on
    screen, instead of waiting for the window manager to (it may, late, or
    not at all), and waits until the framework has taken it: the process is
    in the foreground (popup menus close themselves otherwise) and a window
    that takes key presses has them. */
inline bool giveFocusTo (juce::Component& window)
{
    if (! waitUntilOnScreen (window))
        return false;

    return pumpUntil ([&]
    {
        const auto native = nativeWindowOf (window);

        if (XServer::inputFocus() != native && ! XServer::setInputFocus (native))
            return false;

        return juce::Process::isForegroundProcess()
               && (! window.getWantsKeyboardFocus() || window.hasKeyboardFocus (true));
    });
}

inline juce::Point<int> screenCentreOf (juce::Component& c)
{
    return c.localPointToGlobal (c.getLocalBounds().getCentre());
}

/** Depth-first search of c and its children for the first match. */
inline juce::Component* findComponent (juce::Component& c, const std::function<bool (juce::Component&)>& matches)
{
    if (matches (c))
        return &c;

    for (auto* child : c.getChildren())
        if (auto* found = findComponent (*child, matches))
            return found;

    return nullptr;
}

/** The first component on any desktop window that matches. */
inline juce::Component* findOnDesktop (const std::function<bool (juce::Component&)>& matches)
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* top = desktop.getComponent (i))
            if (auto* found = findComponent (*top, matches))
                return found;

    return nullptr;
}
} // namespace KitTest
