/*
 * Paints a momentary button by scaling one source frame over the whole component, chosen only by
 * the pressed flag. The source is either the upper or lower half of a single filmstrip, or one of
 * two separate images. The setters record which mode applies and the frame size that paintButton
 * reads.
 */
#include "ui_kit/Zorvan2StateKickButton.h"

Zorvan2StateKickButton::Zorvan2StateKickButton (const juce::String& name)
    : juce::Button (name)
{
    setClickingTogglesState (false);
}

void Zorvan2StateKickButton::setImage (juce::Image filmstrip)
{
    image = std::move (filmstrip);
    twoImageMode = false;

    if (image.isValid())
    {
        frameWidth = image.getWidth();
        // Integer division: a 101-row strip gives 50-row frames, the down frame starts at row 50,
        // and row 100 is never drawn.
        frameHeight = image.getHeight() / 2;
    }

    repaint();
}

void Zorvan2StateKickButton::setImages (juce::Image upImage, juce::Image newDownImage)
{
    image = std::move (upImage);
    downImage = std::move (newDownImage);
    twoImageMode = true;

    if (image.isValid())
    {
        frameWidth = image.getWidth();
        frameHeight = image.getHeight();
    }

    repaint();
}

void Zorvan2StateKickButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    // Both sizes stay 0 until a valid image is set, so the button paints nothing.
    if (frameWidth <= 0 || frameHeight <= 0)
        return;

    if (twoImageMode)
    {
        if (image.isValid() && downImage.isValid())
            g.drawImage (shouldDrawButtonAsDown ? downImage : image, 0, 0, getWidth(), getHeight(),
                         0, 0, frameWidth, frameHeight);
        return;
    }

    if (image.isValid())
        g.drawImage (image, 0, 0, getWidth(), getHeight(),
                     0, shouldDrawButtonAsDown ? frameHeight : 0, frameWidth, frameHeight);
}
