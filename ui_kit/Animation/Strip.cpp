/*
 * Animates a vertical filmstrip image in which each frame is a full-width slice frameHeight pixels
 * tall, drawn stretched over the component bounds. A 24 Hz timer calls advance and then repaint.
 * advance moves forward one frame per tick up to the last frame. It then waits holdTime seconds'
 * worth of ticks and steps back one frame per tick to frame 1. A click hands the stored address to
 * openAddress.
 */
#include "ui_kit/Animation/Strip.h"

namespace Zorvan::Animation
{
Strip::Strip (juce::Image image, int height)
    : filmstrip (std::move (image)),
      frameWidth (filmstrip.getWidth()),
      frameHeight (height),
      frameCount (height > 0 ? filmstrip.getHeight() / height : 0)
{
    // Too few frames to run between frame 1 and the last one: stand still on
    // the highest frame there is.
    if (! canAnimate())
        currentFrame = juce::jmax (0, juce::jmin (1, frameCount - 1));

    // A default that the owner may replace, for example to handle the address itself.
    openAddress = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };
    startTimerHz (tickRate);
}

Strip::~Strip()
{
    stopTimer();
}

void Strip::setHoldTime (int seconds)
{
    holdTime = juce::jmax (0, seconds);
}

void Strip::setURL (const juce::String& newAddress)
{
    address = newAddress;
}

void Strip::setURL (const char* newAddress)
{
    address = juce::String (juce::CharPointer_UTF8 (newAddress != nullptr ? newAddress : ""));
}

void Strip::advance()
{
    if (! canAnimate())
        return;

    const int lastFrame = frameCount - 1;

    if (! goingBack)
    {
        ++currentFrame;
        holdCounter = 0;

        if (currentFrame >= lastFrame)
        {
            currentFrame = lastFrame;
            goingBack = true;
        }
        return;
    }

    // The hold counts ticks, e.g. 9 s at 24 Hz is 216 ticks. With a hold time of 0, holdTicks is 0
    // and the first backward step comes on the very next tick.
    const int holdTicks = holdTime * tickRate;
    // The counter stops at holdTicks, so once the hold is over every later tick steps back a
    // frame. Only forward steps reset it to 0.
    holdCounter = juce::jmin (holdCounter + 1, holdTicks);

    if (holdCounter < holdTicks)
        return;

    // Frame 1 is the lower turning point. It shows for one tick, and the next tick moves forward
    // again.
    if (--currentFrame <= 1)
    {
        currentFrame = 1;
        goingBack = false;
    }
}

void Strip::timerCallback()
{
    advance();
    repaint();
}

void Strip::mouseDown (const juce::MouseEvent&)
{
    if (address.isNotEmpty() && openAddress != nullptr)
        openAddress (juce::URL (address));
}

void Strip::paint (juce::Graphics& g)
{
    if (frameHeight <= 0 || frameCount <= 0 || frameWidth <= 0)
        return;

    // The source slice starts at currentFrame * frameHeight, e.g. frame 2 of 100 px frames reads
    // rows 200 to 299.
    g.drawImage (filmstrip, 0, 0, getWidth(), getHeight(),
                 0, currentFrame * frameHeight, frameWidth, frameHeight);
}
} // namespace Zorvan::Animation
