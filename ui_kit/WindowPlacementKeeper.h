#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace Zorvan
{
/** Keeps a window of the program's own at the size and place the program
    gave it while the window manager settles it on screen.

    A window grows and moves in steps while it is built, each a request to
    the window system. A window manager slow to carry them out (a loaded
    machine) reports an early step's size, or a place of its own choosing,
    back after the window is on screen, and the framework takes the report
    as the window's new bounds: an About box shrinks to a corner of itself
    far from the editor, a question box keeps its buttons below its edge.
    The keeper asks again for the bounds the program set last.

    Only changes the window system makes are undone. What the program sets
    (the Standalone's window following the editor's size) is taken as the
    new wish at once, and so is what the user does through the frame, title
    bar and resizer the framework draws, which pass through the program.
    The keeper stops at the user's first press in the window, once the
    window has been on screen for ten seconds, or after twenty undone
    changes: from then on a change from the window manager may be the
    user's doing (a shortcut or a modifier-drag of the window manager, a
    tiling layout that insists), and a user must never have to fight the
    program for a window.

    attachTo() makes a keeper that lives as long as the window; a window
    hidden and shown again is watched again from its new showing. A keeper
    attached from outside hears of a report only after the window has laid
    itself out at the reported size, and a window that then resizes itself
    to fit its content asks for that size as its own wish: such a window
    derives from KeepsWindowPlacement instead, which asks the keeper before
    the window lays itself out. */
class WindowPlacementKeeper : private juce::ComponentListener, private juce::MouseListener, private juce::Timer
{
public:
    /** Watches a top-level window (a component on the desktop or about to
        be). Safe to call more than once for the same window. */
    static void attachTo (juce::Component& window);

    explicit WindowPlacementKeeper (juce::Component&);
    ~WindowPlacementKeeper() override;

    /** Called from the window's moved() and resized() before it lays
        itself out: true when the change was a report the keeper has just
        answered with the wanted bounds (the window has laid itself out at
        those already). */
    bool answeredReport();

    /** How long after it comes on screen a window is kept. A window
        manager answers a window's own requests in order, so even a loaded
        one reports stale bounds within moments, well before a user could
        aim a gesture of the window manager at a window just opened. */
    static constexpr int settleMs = 10000;

    /** Undone changes after which the window manager is taken to mean it. */
    static constexpr int maxUndone = 20;

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void timerCallback() override;

    void arm();
    void disarm();

    juce::Component& window;
    juce::Rectangle<int> wanted;
    bool armed = false, restoring = false, wasShown = false, settled = false, ownedByWindow = false;
    int undone = 0;

    JUCE_DECLARE_NON_COPYABLE (WindowPlacementKeeper)
};

/** A window class that keeps its placement from the moment it exists. */
template <typename WindowType>
class KeepsWindowPlacement : public WindowType
{
public:
    template <typename... Arguments>
    explicit KeepsWindowPlacement (Arguments&&... arguments) : WindowType (std::forward<Arguments> (arguments)...)
    {
    }

protected:
    void moved() override
    {
        if (! keeper.answeredReport())
            WindowType::moved();
    }

    void resized() override
    {
        if (! keeper.answeredReport())
            WindowType::resized();
    }

private:
    WindowPlacementKeeper keeper { *this };
};
} // namespace Zorvan
