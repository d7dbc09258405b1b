#pragma once

#include "AboutContent.h"
#include "AboutDialogWindow.h"

namespace Zorvan::Pavlore::About
{
/** Opens the About box centred on the editor and returns at once; the box
    closes itself on a click, Escape or the loss of keyboard focus. */
template <typename EditorType>
void showAboutBox (EditorType* editor, bool showExtraCredit)
{
    if (editor == nullptr)
        return;

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = {};
    options.dialogBackgroundColour = juce::Colours::black;
    options.content.setOwned (new Content<EditorType> (*editor, showExtraCredit));
    options.componentToCentreAround = editor;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;

    auto* window = new DialogWindow (options);
    window->setUsingNativeTitleBar (false);
    window->setAlwaysOnTop (true);
    // The title bar goes before the content arrives: the window sizes itself
    // around the content, and a bar removed later would stretch the content.
    window->setTitleBarHeight (0);
    window->setResizable (false, false);
    window->setContentOwned (options.content.release(), true);
    window->centreAroundComponent (editor, window->getWidth(), window->getHeight());
    window->enterModalState (true, nullptr, true);
}
} // namespace Zorvan::Pavlore::About
