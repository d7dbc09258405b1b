#include "editor/panels/AboutBox.h"
#include "editor/panels/CorvanthilSetting.h"
#include "editor/panels/PanelTop.h"
#include "plugin/PavloreCorvanthilAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Gives the panel templates an editor type with a processor reference, a 530 by 650 default size
// and a properties save that does nothing.
struct StandInEditor : juce::Component
{
    explicit StandInEditor (PavloreCorvanthilAudioProcessor& p) : processor (p) {}
    PavloreCorvanthilAudioProcessor& processor;
    int defaultWidth = 530, defaultHeight = 650;
    void savePluginProperties() {}
};

TEST (PanelHeaders, TopBarAndSettingsPanelBuildForAProcessor)
{
    PavloreCorvanthilAudioProcessor processor;
    StandInEditor editor (processor);
    Zorvan::Pavlore::Panel::Top<PavloreCorvanthilAudioProcessor, StandInEditor> top (processor, editor, {});
    Zorvan::Pavlore::Panel::Settings::CorvanthilSetting<PavloreCorvanthilAudioProcessor, StandInEditor> settings (processor, editor);
    // Gives the top bar its 530 by 30 design size so its layout runs once before the IDs are read.
    top.setBounds (0, 0, 530, 30);
    EXPECT_EQ (top.getComponentID(), "TOP");
    EXPECT_EQ (settings.getComponentID(), "FXSETTINGS");
}
} // namespace
