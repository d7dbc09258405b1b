/*
 * Holds one Xlib connection of the tests' own, shared by every function through display(), for
 * querying and moving windows that the framework owns. Each function returns zeros or false, or
 * does nothing, when that connection failed to open or the window id is 0, and each query also
 * gives zeros when XGetWindowAttributes fails. Requests are followed by XSync, or by XFlush for
 * the wake message, so they have reached the server before the function returns.
 */
#include "XServerControl.h"

#include <X11/Xlib.h>

namespace KitTest::XServer
{
namespace
{
Display* display()
{
    // Opened once per test process and left open: every test process has a
    // display of its own.
    static Display* const connection = XOpenDisplay (nullptr);
    return connection;
}
} // namespace

bool isViewable (unsigned long window)
{
    XWindowAttributes attributes;
    // map_state is IsViewable only when the window and all its ancestors are mapped.
    return display() != nullptr && window != 0 && XGetWindowAttributes (display(), (Window) window, &attributes) != 0
           && attributes.map_state == IsViewable;
}

bool setInputFocus (unsigned long window)
{
    if (! isViewable (window))
        return false;

    XSetInputFocus (display(), (Window) window, RevertToParent, CurrentTime);
    // XSync waits until the server has handled the request, so the focus read back afterwards is
    // the outcome.
    XSync (display(), False);
    return inputFocus() == window;
}

unsigned long inputFocus()
{
    if (display() == nullptr)
        return 0;

    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus (display(), &focus, &revertTo);
    return (unsigned long) focus;
}

Size sizeOf (unsigned long window)
{
    XWindowAttributes attributes;
    if (display() == nullptr || window == 0 || XGetWindowAttributes (display(), (Window) window, &attributes) == 0)
        return {};
    return { attributes.width, attributes.height };
}

Geometry geometryOf (unsigned long window)
{
    XWindowAttributes attributes;
    if (display() == nullptr || window == 0 || XGetWindowAttributes (display(), (Window) window, &attributes) == 0)
        return {};

    int x = 0, y = 0;
    Window child = 0;
    // The attributes' x and y are relative to the parent, which under a reparenting window manager
    // is its frame, so the origin is translated to root coordinates instead.
    XTranslateCoordinates (display(), (Window) window, attributes.root, 0, 0, &x, &y, &child);
    return { x, y, attributes.width, attributes.height };
}

void moveResize (unsigned long window, Geometry wanted)
{
    if (display() == nullptr || window == 0)
        return;

    XMoveResizeWindow (display(), (Window) window, wanted.x, wanted.y, (unsigned) wanted.width, (unsigned) wanted.height);
    XSync (display(), False);
}

void wake (unsigned long window)
{
    if (display() == nullptr || window == 0)
        return;

    // Interned once on the shared connection and reused for every later message.
    static const Atom type = XInternAtom (display(), "CORVANTHIL_TEST_WAKE", False);
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = (Window) window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    // An empty event mask sends it to the client that made the window.
    XSendEvent (display(), (Window) window, False, NoEventMask, &event);
    XFlush (display());
}
} // namespace KitTest::XServer
