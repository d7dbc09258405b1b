#pragma once

// A connection of the tests' own to the X server, beside the framework's.
// Queries made on it never read the framework's events off its socket, so
// waiting loops can ask the server things every few milliseconds without
// holding back the very events they wait for.

namespace KitTest::XServer
{
/** True when the window is mapped and all its ancestors are (the window
    manager has put it on screen), so clicks and focus can reach it. */
bool isViewable (unsigned long window);

/** Gives the keyboard focus to this window directly, as a window manager
    would, and returns once the server has done it. */
bool setInputFocus (unsigned long window);

/** The window that holds the keyboard focus, or 0. */
unsigned long inputFocus();

/** The window's size as the server has it, {0, 0} when unknown. */
struct Size { int width = 0, height = 0; };
Size sizeOf (unsigned long window);

/** The window's place on the screen and its size as the server has it,
    all 0 when unknown. */
struct Geometry { int x = 0, y = 0, width = 0, height = 0; };
Geometry geometryOf (unsigned long window);

/** Asks for the window to be moved and resized the way its owner would,
    from this connection: with a window manager running, the request goes
    to it, and the owner learns the outcome only from the window manager's
    report, as it learns of a late or stale one. */
void moveResize (unsigned long window, Geometry wanted);

/** Sends the window's owner a message it ignores. The framework reads X
    events only when its socket has data; one that arrived while it was
    making a request of its own (a popup menu asks for the pointer 20 times
    a second) waits in its queue until more data comes. This is that data. */
void wake (unsigned long window);
} // namespace KitTest::XServer
