/*
 * Builds a new popup font on each call, so each menu gets its own copy.
 */
#include "editor/PopupMenuFont2xLaf.h"

#include "plugin/SharedConstants.h"

juce::Font PopupMenuFont2xLaf::makePopupFont2x()
{
    juce::Font font (Zorvan::openSansSemiBold());
    font.setHeight (28.0f);
    font.setExtraKerningFactor (0.05f);
    return font;
}
