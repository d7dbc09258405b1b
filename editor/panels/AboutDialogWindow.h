#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Zorvan::Pavlore::About
{
/** The About box's window: modal, always on top, without a title bar. It
    closes itself as soon as it loses the keyboard focus, which is also how
    Escape (the dialog hides itself) and a switch to another window end it. */
class DialogWindow : public juce::DialogWindow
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
