#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Zorvan::Animation
{
/** Plays a filmstrip forward, holds its last frame, plays it backward and
    starts again, at 24 frames a second. Frame 0 is never shown: the strip runs
    between frame 1 and the last frame. A click opens the web address, if any.

    A strip needs a frame height above 0 and at least three frames to move;
    with one or two frames it shows its highest usable frame still, and with no
    whole frame at all it draws nothing. */
class Strip : public juce::Component,
              public juce::Timer
{
public:
    Strip (juce::Image filmstrip, int frameHeight);
    ~Strip() override;

    /** Seconds the last frame is held; negative values count as 0. */
    void setHoldTime (int seconds);
    void setURL (const juce::String& address);
    void setURL (const char* address);

    /** Opens the address of a click; by default in the default browser. */
    std::function<void (const juce::URL&)> openAddress;

    int getCurrentFrame() const noexcept { return currentFrame; }
    int getFrameCount() const noexcept { return frameCount; }
    bool isGoingBack() const noexcept { return goingBack; }

    /** One animation step, as the timer runs it. */
    void advance();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void timerCallback() override;
    bool canAnimate() const noexcept { return frameHeight > 0 && frameCount >= 3; }

    juce::Image filmstrip;
    int frameWidth;
    int frameHeight;
    int frameCount;
    int tickRate = 24;
    int currentFrame = 1;
    int holdCounter = 0;
    bool goingBack = false;
    int holdTime = 9;
    juce::String address;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Strip)
};
} // namespace Zorvan::Animation
