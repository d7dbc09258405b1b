#pragma once

#include "ui_kit/WindowPlacementKeeper.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Zorvan::Pavlore::About
{
/** The About box's window: modal, always on top, without a title bar. It
    closes itself as soon as it loses the keyboard focus, which is also how
    Escape (the dialog hides itself) and a switch to another window end it.

    Sized to its content and centred on the editor in steps before it is
    shown, it keeps that size and place against a late report of an early
    step from the window manager, which would leave it small and far from
    the editor, where a click meant for it lands on something else. */
class DialogWindow : public Zorvan::KeepsWindowPlacement<juce::DialogWindow>
{
public:
    explicit DialogWindow (const juce::DialogWindow::LaunchOptions& options);
    ~DialogWindow() override;

    void focusLost (FocusChangeType) override;
    void closeButtonPressed() override;

    /** Ends the front-most modal component, if any, with the result 0. */
    static void dismissFrontModal();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogWindow)
};
} // namespace Zorvan::Pavlore::About
