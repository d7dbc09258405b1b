/*
 * Checks the ModuleModel base class through a minimal subclass that doubles every sample, so the
 * output shows how process routes the two channels for each channel mode. It also checks the
 * defaults the base class reports when it has no parameter array.
 */
#include <gtest/gtest.h>

#include "dsp/ModuleModel.h"

namespace
{
// Smallest concrete module: doubles every sample so the routing is visible.
class DoublingModule : public ModuleModel
{
public:
    void processMono (float* samples, int n) override { for (int i = 0; i < n; ++i) samples[i] *= 2.0f; }
    void processStereo (float* l, float* r, int n) override { processMono (l, n); processMono (r, n); }
    void setParameter (int, float) override {}
    void updateParameter (int) override {}
    float getDefaultParameterValue (int) override { return 0.0f; }
    juce::String getParameterName (int) override { return {}; }
    // Stores the size and then calls allocateBuffers, which does nothing here.
    void setMaxBlockSize (int n, bool r) override { maxBlockSize = n; allocateBuffers (n, r); }
    void allocateBuffers (int, bool) override {}
    void applyAllParameters() override {}
};
} // namespace

TEST (ModuleFramework, ProcessRoutesByChannelMode)
{
    struct Case { int mode; float expectLeft; float expectRight; };
    // In mode 1 the right channel ends up at 2 rather than 6, so the doubled left channel is
    // written to both outputs. Mode 2 doubles each channel on its own. Modes 0 and 3 leave both
    // channels untouched.
    const Case cases[] = { { 1, 2.0f, 2.0f }, { 2, 2.0f, 6.0f }, { 0, 1.0f, 3.0f }, { 3, 1.0f, 3.0f } };
    for (const auto& c : cases)
    {
        DoublingModule module;
        module.setChannelMode (c.mode);
        float left[4] = { 1, 1, 1, 1 };
        float right[4] = { 3, 3, 3, 3 };
        module.process (left, right, 4);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (left[i], c.expectLeft) << "mode " << c.mode;
            EXPECT_EQ (right[i], c.expectRight) << "mode " << c.mode;
        }
    }
}

TEST (ModuleFramework, ModuleNamesAndMissingParameterArray)
{
    DoublingModule module;
    // The base class reports the name "ModuleModel". With no parameter array, any parameter reads
    // as 0 and the parameter count is 0.
    EXPECT_EQ (module.getModuleName(), "ModuleModel");
    EXPECT_EQ (module.getParameter (3), 0.0f);
    EXPECT_EQ (module.getNumParameters(), 0);
}
