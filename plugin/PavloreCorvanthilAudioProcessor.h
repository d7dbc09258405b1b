#pragma once

#include "dsp/SmartHarmonizer.h"
#include "plugin/ParameterInfo.h"
#include "plugin/ParameterTable.h"
#include "plugin/ProgramSlot.h"
#include "plugin/StateLoadResult.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>

/** The audio processor the host wrapper drives for each plug-in instance.

    It owns the harmonizer and its 18 parameters, keeps 12 programs of two
    pages each, and reads and writes the "zorvanPatch" documents of host state,
    programs and presets.

    Threads: audio runs on the host's audio thread; the editor, bulk changes
    and usually state requests on the message thread; automation on whichever
    thread the host likes. A single parameter change never calls the engine on
    the caller's thread: it leaves the value in a per-parameter atomic slot that
    the audio thread applies at the start of the next block. Bulk changes
    (program change, preset load, page switch, state restore) suspend audio,
    are serialised among themselves by a lock the audio thread never takes, and
    push the whole parameter set under the framework's callback lock, so the
    engine is only ever used by one thread at a time. */
class PavloreCorvanthilAudioProcessor : public juce::AudioProcessor,
                                        public juce::AudioProcessorParameter::Listener
{
public:
    static constexpr int numPrograms = 12;
    static constexpr int numParameters = ParameterTable::numParameters;

    PavloreCorvanthilAudioProcessor();
    ~PavloreCorvanthilAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    //==============================================================================
    // Parameters
    /** Stores a change in the active page, flags the editor and hands the
        value to the audio thread. */
    void onParameterChanged (int index, float newValue);
    /** Marks the handed-over value of an index for the audio thread, which
        passes it to the engine and starts its smoothing. */
    void notifyDspParameterChanged (int index);
    /** Hands the whole parameter set to the engine, framed by a reset and a
        recompute. */
    void pushParametersToDsp();
    void pushParametersIfPrepared();
    /** Sets a parameter so that host, editor and engine all learn of it. */
    void setParameterValue (int index, float normalisedValue);

    float getDefaultNormalisedValue (int index) const;
    juce::String getParameterInfoName (int index) const;
    /** The parameter object of an index, or nullptr. */
    juce::RangedAudioParameter* getParameterObject (int index) const;

    //==============================================================================
    // Programs and pages
    /** The value of an index in the active page of the current program. */
    float getStoredValue (int index) const;
    /** Makes a page of the current program active and applies its values, as
        one bulk change; raises the control and modified refresh flags and
        updates the host display. */
    void switchPage (int page);
    /** Copies the values of one page of the current program to the other;
        the preset path stays, nothing is flagged, no parameter changes. */
    void copyPage (int fromPage, int toPage);
    /** Fills page A of every program from the named preset in the user preset
        folder (name without extension), or the defaults when it is missing. */
    void loadPresetFile (const juce::String& name);
    /** A stored preset path as a file: relative paths are taken inside the user
        preset folder, and a backslash separates folders. */
    static juce::File resolvePresetPath (const juce::String& presetPath);

    //==============================================================================
    // Stored documents
    std::unique_ptr<juce::XmlElement> createStateXml (bool currentPageOnly);
    std::unique_ptr<juce::XmlElement> createProgramXml();
    StateLoadResult loadStateFromXml (const juce::XmlElement* document, bool asPreset);
    bool loadProgramXml (const juce::XmlElement* document);
    /** Whether the live values differ from a preset document. */
    bool isPresetModified (const juce::XmlElement* document);
    void writeParameterValues (juce::XmlElement& parent, int program, int page);
    void readValuesIntoProgram (const juce::XmlElement* firstValue, int program, int page);
    void applyValuesToParameters (const juce::XmlElement* firstValue);
    /** For the first parameter named by a Value element: its steps and its
        value in the active page of the current program. */
    bool findStoredValue (const juce::XmlElement& valueElement, int& steps, float& value);

    //==============================================================================
    /** Makes the processor drive another module in place of its harmonizer, so
        tests can watch the calls it makes. Call before preparing. */
    void useEngineForTesting (ModuleModel& replacement) noexcept { engine = &replacement; }

    //==============================================================================
    int blockSize = 512;
    int maxBlockSize = 0;
    std::atomic<int> currentProgram { 0 };
    std::array<ProgramSlot, numPrograms> programs;
    juce::OwnedArray<ParameterInfo> parameterInfos;

    juce::AudioParameterBool* onBypass = nullptr;
    juce::AudioParameterFloat* dryLevel = nullptr;
    juce::AudioParameterFloat* dryPanning = nullptr;
    juce::AudioParameterChoice* key = nullptr;
    juce::AudioParameterChoice* scale = nullptr;
    juce::AudioParameterChoice* harmony1Note = nullptr;
    juce::AudioParameterFloat* harmony1Level = nullptr;
    juce::AudioParameterFloat* harmony1Panning = nullptr;
    juce::AudioParameterFloat* harmony1Delay = nullptr;
    juce::AudioParameterChoice* harmony2Note = nullptr;
    juce::AudioParameterFloat* harmony2Level = nullptr;
    juce::AudioParameterFloat* harmony2Panning = nullptr;
    juce::AudioParameterFloat* harmony2Delay = nullptr;
    juce::AudioParameterBool* lowpassDryIn = nullptr;
    juce::AudioParameterFloat* lowpassFreq = nullptr;
    juce::AudioParameterFloat* level = nullptr;
    juce::AudioParameterBool* linkOn = nullptr;
    juce::AudioParameterFloat* referenceFrequency = nullptr;

    std::atomic<bool> isPrepared { false };
    std::atomic<bool> dspParametersInitialised { false };
    SmartHarmonizer harmonizer;
    std::atomic<float> uiScale { 1.0f };
    std::atomic<bool> showSettings { false };

    // Refresh flags for the editor's timer, which takes each with exchange().
    std::atomic<bool> needsModifiedCheck { false };
    std::atomic<bool> needsControlRefresh { false };
    std::atomic<bool> needsPresetRefresh { false };
    // Failures of the editor's work that finished after it closed (a preset
    // save answered as it went), for the next editor to show.
    std::atomic<bool> needsFailureNotice { false };
    juce::StringArray keptFailures;

    const juce::String presetExtension;

    /** Guards the preset path texts, the kept failures and the whole of a
        state save or restore of the program table. Never held while calling
        into a parameter. */
    juce::CriticalSection programLock;

private:
    //==============================================================================
    void createParameters();
    void initialisePrograms();
    void setParametersSilentlyFromCurrentPage();
    void applyPendingChanges() noexcept;
    void processPreparedBlock (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept;

    /** Runs a change of many parameters with audio suspended, then pushes the
        whole set to the engine. Bulk changes from different threads run one
        after the other; a nested one keeps the outer suspension. */
    void performBulkChange (const std::function<void()>& change);

    const ParameterInfo* findParameterInfo (const juce::XmlElement& valueElement) const;
    void readFullState (const juce::XmlElement& root);
    void readProgramForm (const juce::XmlElement& root);
    int currentPage() const noexcept;
    std::atomic<float>& storedValue (int program, int page, int index) noexcept;

    //==============================================================================
    std::array<juce::RangedAudioParameter*, numParameters> parameterObjects {};
    std::array<std::atomic<float>, numParameters> pendingValues {};
    std::array<std::atomic<bool>, numParameters> pendingMarks {};

    ModuleModel* engine = &harmonizer;
    juce::CriticalSection bulkChangeLock;
    int bulkChangeDepth = 0;

    // An editor's late callbacks (a question answered after the editor
    // closed) reach the processor only through a weak reference.
    JUCE_DECLARE_WEAK_REFERENCEABLE (PavloreCorvanthilAudioProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PavloreCorvanthilAudioProcessor)
};
