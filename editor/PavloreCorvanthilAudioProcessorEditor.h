#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/EditorControlTable.h"
#include "editor/PopupMenuFont2xLaf.h"
#include "editor/ZorvanPitchNoteKnob.h"
#include "editor/ZorvanScaleKnob.h"
#include "editor/panels/AboutBox.h"
#include "editor/panels/CorvanthilSetting.h"
#include "editor/panels/PanelTop.h"
#include "plugin/PavloreCorvanthilAudioProcessor.h"
#include "ui_kit/Zorvan2StateKickButton.h"
#include "ui_kit/Zorvan4StateButton3PDT.h"
#include "ui_kit/ZorvanFreq100To20000LogPotKnob.h"
#include "ui_kit/ZorvanKeyKnob.h"
#include "ui_kit/ZorvanKnob10.h"
#include "ui_kit/LookAndFeel.h"

/** The plug-in's window: the face of a hardware unit drawn from filmstrips,
    with the top bar and the settings panel over it. Every control is bound to
    its parameter through the tables of EditorControlTable; a 24 Hz timer keeps
    the controls in step with the processor without writing anything back.

    The controls live in a design space twice the base size, inside a container
    drawn at half scale times the window scale, so any window size keeps the
    picture's proportions. */
class PavloreCorvanthilAudioProcessorEditor : public juce::AudioProcessorEditor,
                                              public juce::Timer,
                                              public juce::ActionListener
{
public:
    /** The editor's own look and the module-wide default: value popups only
        above a slider, never below where the window's edge may cut them. */
    class LNFTopPopup : public Zorvan::LookAndFeel
    {
    public:
        int getSliderPopupPlacement (juce::Slider&) override { return juce::BubbleComponent::above; }
    };

    /** Value popups of the knobs inside the half-scale container. */
    class PopupDisplayFont2xLaf : public Zorvan::LookAndFeel
    {
    public:
        juce::Font getSliderPopupFont (juce::Slider&) override { return PopupMenuFont2xLaf::makePopupFont2x(); }
        int getSliderPopupPlacement (juce::Slider&) override { return juce::BubbleComponent::above; }
    };

    /** The background picture and the parent of every control of the face. */
    class EffectContainer : public juce::Component
    {
    public:
        EffectContainer (const juce::String& name, juce::Image background);
        void paint (juce::Graphics&) override;

    private:
        juce::Image image;
    };

    using Table = EditorControlTable;
    using TopPanel = Zorvan::Pavlore::Panel::Top<PavloreCorvanthilAudioProcessor, PavloreCorvanthilAudioProcessorEditor>;
    using SettingPanel = Zorvan::Pavlore::Panel::Settings::CorvanthilSetting<PavloreCorvanthilAudioProcessor,
                                                                               PavloreCorvanthilAudioProcessorEditor>;

    static constexpr int minimumWidth = 375, minimumHeight = 460;
    static constexpr int maximumWidth = Table::designWidth, maximumHeight = Table::designHeight;
    static constexpr int refreshRateHz = 24;

    explicit PavloreCorvanthilAudioProcessorEditor (PavloreCorvanthilAudioProcessor&);
    ~PavloreCorvanthilAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    void actionListenerCallback (const juce::String&) override {}

    float getUiScale() const;
    void refreshPresetDisplay (const juce::String& presetPath);

    void loadPluginProperties();
    void savePluginProperties();
    void copyDefaultPresets (bool force);
    void ensurePresetFolder();

    /** Where the editor keeps its files; the product's folders decide them. */
    static juce::File getSettingsFile();
    static juce::File getUserPresetFolder();
    static juce::File getShippedPresetSet (const juce::String& setName);

    /** The face's controls in table order, and the settings panel's. */
    juce::Component* getControl (int index) const;
    juce::Component* getSettingControl (int index) const;
    Zorvan2StateKickButton* getKeyShortcutButton (int key) const;

private:
    LNFTopPopup lnfTopPopup_;
    PopupDisplayFont2xLaf popupDisplayFont2xLaf_;

public:
    // The same object the framework's editor holds as a plain AudioProcessor,
    // typed as ours so that panels reach its programs and parameters without
    // a cast: hiding the base's member is the point, not an accident.
#if defined (__clang__)
    _Pragma ("clang diagnostic push")
    _Pragma ("clang diagnostic ignored \"-Wshadow-field\"")
#endif
    PavloreCorvanthilAudioProcessor& processor;
#if defined (__clang__)
    _Pragma ("clang diagnostic pop")
#endif

    bool v100Copied = false;
    int defaultWidth = Table::baseWidth;
    int defaultHeight = Table::baseHeight;

private:
    bool layoutPending = true;

public:
    std::unique_ptr<EffectContainer> effectContainer_;

    std::unique_ptr<Zorvan4StateButton3PDT> onSwitch_;
    std::unique_ptr<ZorvanKeyKnob> keyKnob_;
    std::unique_ptr<ZorvanScaleKnob> scaleKnob_;
    std::unique_ptr<Zorvan2StateKickButton> scaleUpButton_;
    std::unique_ptr<Zorvan2StateKickButton> scaleDownButton_;
    std::unique_ptr<ZorvanKnob10> dryLevelKnob_;
    std::unique_ptr<ZorvanKnob10> harmony1LevelKnob_;
    std::unique_ptr<ZorvanKnob10> harmony2LevelKnob_;
    std::unique_ptr<ZorvanFreq100To20000LogPotKnob> lowPassFreqKnob_;
    std::unique_ptr<ZorvanKnob10> levelKnob_;
    std::unique_ptr<ZorvanPitchNoteKnob> harmony1NoteKnob_;
    std::unique_ptr<Zorvan2StateKickButton> harmony1NoteIncButton_;
    std::unique_ptr<Zorvan2StateKickButton> harmony1NoteDecButton_;
    std::unique_ptr<ZorvanPitchNoteKnob> harmony2NoteKnob_;
    std::unique_ptr<Zorvan2StateKickButton> harmony2NoteIncButton_;
    std::unique_ptr<Zorvan2StateKickButton> harmony2NoteDecButton_;

    std::array<std::unique_ptr<Zorvan2StateKickButton>, Table::numKeys> keyShortcutButton_;

    std::unique_ptr<TopPanel> topPanel_;
    std::unique_ptr<SettingPanel> settingPanel_;

private:
    void createControls();
    void createKeyShortcutButtons();
    void createTopPanel();
    void createSettingPanel();

    /** Binds a face or settings control to its parameter: its callback writes
        the parameter as the row says. */
    void bindControl (juce::Component& control, const Table::ControlRow& row);
    void bindSettingControl (juce::Component& control, const Table::SettingRow& row);

    juce::RangedAudioParameter* parameter (int index) const;
    double readParameter (int index) const;
    void writeParameter (int index, double value);

    /** Sets a control from its parameter without notifying its listeners. */
    void showParameter (juce::Component& control, Table::Binding, int parameterIndex, int steps);
    void refreshControls();
    void refreshPresetName();

    /** Ends the modal state of what this editor opened (its About box and its
        menus) with result 0. A question or file dialog of another owner stays:
        ending it with 0 could count as an answer nobody gave. */
    void dismissOwnedModalComponents();
    bool ownsModalComponent (juce::Component&) const;

    std::array<juce::Component*, Table::numControls> controlsInTableOrder {};
    std::array<juce::Component*, Table::numSettingControls> settingControlsInTableOrder {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PavloreCorvanthilAudioProcessorEditor)
};
