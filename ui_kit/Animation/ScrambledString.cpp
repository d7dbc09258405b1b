#include "ui_kit/Animation/ScrambledString.h"

#include <cmath>
#include <random>

namespace Zorvan::Animation
{
ScrambledString::ScrambledString (const juce::StringArray& linesToShow)
    : lines (linesToShow),
      currentIndex (linesToShow.size() - 1)
{
    startTimerHz (tickRate);
}

ScrambledString::~ScrambledString()
{
    stopTimer();
}

void ScrambledString::setTextColour (juce::Colour colour)
{
    textColour = colour;
}

void ScrambledString::setFont (const juce::Font& newFont)
{
    font = newFont;
}

ScrambledString::Text ScrambledString::lineAt (int index) const
{
    Text text;
    if (juce::isPositiveAndBelow (index, lines.size()))
        for (auto c : lines[index])
            text.push_back (c);
    return text;
}

juce::juce_wchar ScrambledString::scrambledLetter (int tickNumber)
{
    // Seeded by the tick, so a given tick of the cycle always writes the same
    // letter; a generator of our own leaves the process-wide one alone.
    std::minstd_rand generator ((std::minstd_rand::result_type) tickNumber + 1u);
    return (juce::juce_wchar) ('A' + (int) (generator() % 26u));
}

void ScrambledString::advance()
{
    if (tick == 0)
    {
        currentText = lineAt (currentIndex);
        nextText = lineAt (nextIndex);
        shownText = currentText;
        scrambleEnd = (int) nextText.size() - 1;
        position = (int) currentText.size() - 1;
        repaint();
    }

    const int nextLength = (int) nextText.size();

    if (tick >= 0 && tick < scrambleEnd)
    {
        const auto progress = (float) tick / (float) scrambleEnd;
        opacity = juce::jlimit (0.444f, 1.0f, 1.0f - 0.556f * std::pow (progress, 1.618034f));

        // An empty current text has nothing to dissolve.
        if (const int shownLength = (int) shownText.size(); shownLength > 0)
        {
            position = juce::jlimit (0, shownLength - 1, position);
            shownText[(size_t) position] = scrambledLetter (tick);
            position = position > 0 ? position - 1 : shownLength - 1;
        }
        repaint();
    }
    else
    {
        opacity = 1.0f;
    }

    if (tick == scrambleEnd - 1)
    {
        shownText.resize ((size_t) nextLength, 0);
        position = 0;
    }

    if (tick > scrambleEnd && tick < 2 * nextLength)
    {
        // A one-character next text has no scramble phase to make room for
        // it, so the shown text takes its length here.
        if ((int) shownText.size() != nextLength)
        {
            shownText.resize ((size_t) nextLength, 0);
            position = 0;
        }

        position = juce::jlimit (0, nextLength - 1, position);
        shownText[(size_t) position] = nextText[(size_t) position];
        position = (position + 1) % nextLength;
        repaint();
    }

    if (tick == scrambleEnd)
    {
        // The list may have been emptied since the cycle began.
        if (const int lineCount = lines.size(); lineCount > 0)
        {
            currentIndex = (currentIndex + 1) % lineCount;
            nextIndex = (currentIndex + 1) % lineCount;
        }
        else
        {
            currentIndex = nextIndex = 0;
        }
        repaint();
    }

    tick = (tick + 1) % cycleLength;
}

void ScrambledString::timerCallback()
{
    advance();
}

juce::String ScrambledString::getShownText() const
{
    juce::String text;
    for (auto c : shownText)
    {
        if (c == 0)
            break;
        text += juce::String::charToString (c);
    }
    return text;
}

void ScrambledString::paint (juce::Graphics& g)
{
    g.setFont (font);
    g.setColour (textColour.withAlpha (opacity));
    g.drawText (getShownText(), getLocalBounds(), juce::Justification::centred, true);
}
} // namespace Zorvan::Animation
