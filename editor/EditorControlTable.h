#pragma once

#include <array>
#include <cmath>

/** What the editor's window is made of, as data: every control of the face
    with its artwork, its place in the 1060 x 1300 design space, the parameter
    it drives and how its value maps to that parameter; the key shortcut areas;
    and the controls of the settings panel. The editor builds, binds and
    refreshes its controls by walking these tables. */
class EditorControlTable
{
public:
    /** The base window; the design space is twice as large. */
    static constexpr int baseWidth = 530;
    static constexpr int baseHeight = 650;
    static constexpr int designWidth = 2 * baseWidth;
    static constexpr int designHeight = 2 * baseHeight;

    /** Parameter indices shared with the processor and the engine. */
    enum Parameter
    {
        onBypass = 0, dryLevel, dryPanning, key, scale, harmony1Note, harmony1Level, harmony1Panning,
        harmony1Delay, harmony2Note, harmony2Level, harmony2Panning, harmony2Delay, lowpassDryIn,
        lowpassFreq, level, linkOn, referenceFrequency, numParameters
    };

    /** How a control's value travels to and from its parameter. */
    enum class Binding
    {
        toggle,      // button toggle state <-> switch (on at 0.5 and above)
        continuous,  // knob value <-> float parameter value (both 0 to 1)
        choice,      // knob value x steps, rounded <-> choice index
        stepper      // a click writes the source knob's index + delta, kept within 0 to steps
    };

    enum Control
    {
        onSwitch, keyKnob, scaleKnob, scaleUpButton, scaleDownButton, dryLevelKnob, harmony1LevelKnob,
        harmony2LevelKnob, lowPassFreqKnob, levelKnob, harmony1NoteKnob, harmony1NoteIncButton,
        harmony1NoteDecButton, harmony2NoteKnob, harmony2NoteIncButton, harmony2NoteDecButton, numControls
    };

    static constexpr double noDoubleClick = -1.0;

    struct ControlRow
    {
        const char* name;
        const char* image;   // binary resource name of the filmstrip
        int frames;
        int x, y, width, height;
        int parameter;
        Binding binding;
        int steps;           // choice and stepper: highest index
        int source;          // stepper: the knob it steps from
        int delta;           // stepper: +1 or -1
        double doubleClickValue;
        bool valuePopup;
    };

    /** In the order the controls are stacked (later ones above earlier ones). On
        the scale display the list runs downwards from scale 0, so its up arrow
        steps to the previous scale; on the interval displays up is higher. */
    static constexpr std::array<ControlRow, numControls> controls { {
        { "onSwitch_",              "footswitch_png",   4,   439, 920, 180, 260, onBypass,      Binding::toggle,     0,  -1,             0, noDoubleClick, false },
        { "keyKnob_",               "keyKnob_png",      12,  148, 285, 170, 170, key,           Binding::choice,     11, -1,             0, 0.0,  true },
        { "scaleKnob_",             "scaleDisplay_png", 18,  350, 295, 340,  84, scale,         Binding::choice,     17, -1,             0, 0.0,  false },
        { "scaleUpButton_",         "arrowUp_png",      2,   691, 299,  40,  40, scale,         Binding::stepper,    17, scaleKnob,     -1, noDoubleClick, false },
        { "scaleDownButton_",       "arrowDown_png",    2,   691, 339,  40,  40, scale,         Binding::stepper,    17, scaleKnob,     +1, noDoubleClick, false },
        { "dryLevelKnob_",          "levelKnob_png",    101, 150, 502, 170, 170, dryLevel,      Binding::continuous, 0,  -1,             0, 0.5,  true },
        { "harmony1LevelKnob_",     "levelKnob_png",    101, 355, 502, 170, 170, harmony1Level, Binding::continuous, 0,  -1,             0, 0.5,  true },
        { "harmony2LevelKnob_",     "levelKnob_png",    101, 558, 502, 170, 170, harmony2Level, Binding::continuous, 0,  -1,             0, 0.5,  true },
        { "lowPassFreqKnob_",       "levelKnob_png",    101, 761, 282, 170, 170, lowpassFreq,   Binding::continuous, 0,  -1,             0, 1.0,  true },
        { "levelKnob_",             "levelKnob_png",    101, 761, 502, 170, 170, level,         Binding::continuous, 0,  -1,             0, 0.5,  true },
        { "harmony1NoteKnob_",      "noteDisplay_png",  17,  356, 399, 130,  76, harmony1Note,  Binding::choice,     16, -1,             0, 0.5,  false },
        { "harmony1NoteIncButton_", "arrowUp_png",      2,   488, 399,  40,  40, harmony1Note,  Binding::stepper,    16, harmony1NoteKnob, +1, noDoubleClick, false },
        { "harmony1NoteDecButton_", "arrowDown_png",    2,   488, 439,  40,  40, harmony1Note,  Binding::stepper,    16, harmony1NoteKnob, -1, noDoubleClick, false },
        { "harmony2NoteKnob_",      "noteDisplay_png",  17,  559, 399, 130,  76, harmony2Note,  Binding::choice,     16, -1,             0, 0.5,  false },
        { "harmony2NoteIncButton_", "arrowUp_png",      2,   691, 399,  40,  40, harmony2Note,  Binding::stepper,    16, harmony2NoteKnob, +1, noDoubleClick, false },
        { "harmony2NoteDecButton_", "arrowDown_png",    2,   691, 439,  40,  40, harmony2Note,  Binding::stepper,    16, harmony2NoteKnob, -1, noDoubleClick, false },
    } };

    static constexpr int numKeys = 12;
    static constexpr int keyShortcutSize = 30;

    struct Point
    {
        int x, y;
    };

    /** Top-left corners of the click areas over the printed key names, C to B. */
    static constexpr std::array<Point, numKeys> keyShortcutOrigins { {
        { 174, 440 }, { 145, 411 }, { 130, 372 }, { 135, 331 }, { 160, 295 }, { 197, 272 },
        { 242, 272 }, { 278, 296 }, { 306, 329 }, { 309, 371 }, { 299, 410 }, { 264, 439 },
    } };

    enum SettingControl
    {
        dryPanningKnob, harmony1PanningKnob, harmony1DelayKnob, harmony2PanningKnob, harmony2DelayKnob,
        referenceFrequencyKnob, lowpassDryInToggle, linkOnToggle, numSettingControls
    };

    struct SettingRow
    {
        int parameter;
        Binding binding;
    };

    static constexpr std::array<SettingRow, numSettingControls> settingControls { {
        { dryPanning, Binding::continuous }, { harmony1Panning, Binding::continuous },
        { harmony1Delay, Binding::continuous }, { harmony2Panning, Binding::continuous },
        { harmony2Delay, Binding::continuous }, { referenceFrequency, Binding::continuous },
        { lowpassDryIn, Binding::toggle }, { linkOn, Binding::toggle },
    } };

    static const ControlRow& control (int index);
    static Point keyShortcutOrigin (int key);

    /** Knob value for a parameter value: an index over the steps for a
        choice, the value itself otherwise. */
    static double knobValueFor (Binding binding, int steps, double parameterValue)
    {
        return binding == Binding::choice ? std::round (parameterValue) / steps : parameterValue;
    }

    /** The index a choice knob stands for. */
    static int indexOf (double knobValue, int steps) { return (int) std::lround (knobValue * steps); }

    /** The index a stepper writes, from the index its knob shows. */
    static int steppedIndex (const ControlRow& row, int currentIndex)
    {
        const auto next = currentIndex + row.delta;
        return next < 0 ? 0 : (next > row.steps ? row.steps : next);
    }
};
