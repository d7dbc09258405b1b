#pragma once

#include <array>

#include <juce_graphics/juce_graphics.h>

// Where the editor puts its controls on the face, in design units (the
// background's own pixels). The artwork prints skirts, windows and labels
// around these places, so they must agree with the editor's layout.
namespace Artwork::FaceLayout
{
inline constexpr int width = 1060;
inline constexpr int height = 1300;

// The strip under the editor's top bar; nothing printed there is ever seen.
inline constexpr int topBarHeight = 60;

// The lower edge of the settings panel, which the editor lays over the face
// under the top bar (71 high at half scale, from 29).
inline constexpr float settingsPanelBottom = 200.0f;

struct KnobPlace
{
    const char* label;
    juce::Rectangle<int> bounds;
    bool labelAbove;
};

inline const std::array<KnobPlace, 5> largeKnobs { {
    { "DRY",       { 150, 502, 170, 170 }, false },
    { "HARMONY 1", { 355, 502, 170, 170 }, false },
    { "HARMONY 2", { 558, 502, 170, 170 }, false },
    { "LEVEL",     { 761, 502, 170, 170 }, false },
    { "LOW PASS",  { 761, 282, 170, 170 }, true },
} };

inline const juce::Rectangle<int> keyKnob { 148, 285, 170, 170 };

// Top-left corners of the twelve 30 x 30 key shortcut areas, key 0 (C) first.
inline const std::array<juce::Point<int>, 12> keyShortcutCorners { {
    { 174, 440 }, { 145, 411 }, { 130, 372 }, { 135, 331 }, { 160, 295 }, { 197, 272 },
    { 242, 272 }, { 278, 296 }, { 306, 329 }, { 309, 371 }, { 299, 410 }, { 264, 439 },
} };
inline constexpr int keyShortcutSize = 30;

inline const juce::Rectangle<int> scaleDisplay { 350, 295, 340, 84 };
inline const juce::Rectangle<int> scaleArrows { 691, 299, 40, 80 };
inline const std::array<juce::Rectangle<int>, 2> noteDisplays { { { 356, 399, 130, 76 }, { 559, 399, 130, 76 } } };
inline const std::array<juce::Rectangle<int>, 2> noteArrows { { { 488, 399, 40, 80 }, { 691, 399, 40, 80 } } };

inline const juce::Rectangle<int> footswitch { 439, 920, 180, 260 };

inline juce::Rectangle<int> keyShortcutArea (size_t key)
{
    const auto corner = keyShortcutCorners.at (key);
    return { corner.x, corner.y, keyShortcutSize, keyShortcutSize };
}
} // namespace Artwork::FaceLayout
