/*
 * Implements the About box's window: it takes the editor's scale, and it ends the front modal
 * component when the keyboard focus leaves it.
 */
#include "AboutDialogWindow.h"

namespace Zorvan::Pavlore::About
{
// The last argument is the window's desktop scale: the editor's approximate scale factor, or 1
// without an editor, so the box matches the editor's size.
DialogWindow::DialogWindow (const juce::DialogWindow::LaunchOptions& options)
    : KeepsWindowPlacement (options.dialogTitle, options.dialogBackgroundColour, options.escapeKeyTriggersCloseButton,
                            true, options.componentToCentreAround != nullptr
                                      ? juce::Component::getApproximateScaleFactorForComponent (options.componentToCentreAround)
                                      : 1.0f)
{
}

DialogWindow::~DialogWindow() = default;

void DialogWindow::focusLost (FocusChangeType)
{
    dismissFrontModal();
}

void DialogWindow::closeButtonPressed()
{
    // The window was allocated with new in showAboutBox, so closing frees it here.
    delete this;
}

void DialogWindow::dismissFrontModal()
{
    // This acts on whatever component is front-most modal, not only this window. showAboutBox
    // entered the box with deletion on dismissal, so exiting also deletes it.
    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        modal->exitModalState (0);
}
} // namespace Zorvan::Pavlore::About
