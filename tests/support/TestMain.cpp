#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
 #include <X11/Xlib.h>
#endif

namespace
{
#if JUCE_LINUX
// JUCE installs its own X error handler only in standalone apps; a stray
// BadAtom from a window manager race must not end the whole test run.
int ignoreXError (Display*, XErrorEvent*) { return 0; }
#endif
}

int main (int argc, char** argv)
{
   #if JUCE_LINUX
    XSetErrorHandler (ignoreXError);
   #endif
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
