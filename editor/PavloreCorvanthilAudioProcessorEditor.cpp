/*
 * Builds the plug-in window: a background container holding filmstrip controls laid out from
 * EditorControlTable rows, plus a top panel and a settings panel over it. Each control's callback
 * writes its parameter through writeParameter, while showParameter sets controls from parameters
 * without notifying. A timer takes the processor's refresh flags and redraws what they name, so
 * values flow from processor to screen only by polling. On construction the editor loads its
 * stored properties, installs factory presets, then creates its components. The destructor saves
 * the properties, stops the timer and closes this editor's own modal windows before releasing the
 * components.
 */
#include "editor/PavloreCorvanthilAudioProcessorEditor.h"

#include "BinaryData.h"
#include "editor/FactoryPresetInstaller.h"
#include "editor/PluginPropertiesFile.h"
#include "plugin/ProductInfo.h"

namespace
{
using Table = EditorControlTable;

// Looks up an embedded resource by name; an unknown name gives an invalid image, which
// EffectContainer::paint then skips.
juce::Image loadImage (const char* resourceName)
{
    int size = 0;

    if (const auto* data = BinaryData::getNamedResource (resourceName, size))
        return juce::ImageCache::getFromMemory (data, size);

    return {};
}

juce::AffineTransform uniformScale (float scale)
{
    return juce::AffineTransform::scale (scale);
}

/** A stored size times a stored scale, truncated. Both come from files and
    host state, so the product is kept to a range an int can hold; the size
    limits then decide the real size. */
int scaledDimension (int dimension, float scale)
{
    // Example: a dimension of 500 at scale 1.5 gives 750; a negative scale clamps to 0.
    return (int) juce::jlimit (0.0f, 16.0f * (float) Table::designWidth, (float) dimension * scale);
}
} // namespace

//==============================================================================
PavloreCorvanthilAudioProcessorEditor::EffectContainer::EffectContainer (const juce::String&, juce::Image background)
    : image (std::move (background))
{
}

void PavloreCorvanthilAudioProcessorEditor::EffectContainer::paint (juce::Graphics& g)
{
    // Drawn at the image's own pixel size from the origin; any scaling comes from the transform
    // that resized puts on the container.
    if (image.isValid())
        g.drawImage (image, 0, 0, image.getWidth(), image.getHeight(), 0, 0, image.getWidth(), image.getHeight());
}

//==============================================================================
PavloreCorvanthilAudioProcessorEditor::PavloreCorvanthilAudioProcessorEditor (PavloreCorvanthilAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    // Sets the module-wide default and this editor's look; the destructor takes back only the
    // editor's own look.
    juce::LookAndFeel::setDefaultLookAndFeel (&lnfTopPopup_);
    setLookAndFeel (&lnfTopPopup_);

    // Properties must be loaded first: copyDefaultPresets reads v100Copied, and setSize below uses
    // defaultWidth and defaultHeight.
    loadPluginProperties();
    copyDefaultPresets (false);

    // The container exists before createControls and createKeyShortcutButtons, which add their
    // components to it.
    effectContainer_ = std::make_unique<EffectContainer> ("effectContainer_", loadImage ("background_png"));
    addAndMakeVisible (*effectContainer_);

    createControls();
    createKeyShortcutButtons();
    // The top panel comes before the settings panel; its gear callback reaches settingPanel_ only
    // when clicked, after both exist.
    createTopPanel();
    createSettingPanel();

    // Raising all three flags makes the timerCallback call below show every value and the preset
    // name at once.
    processor.needsControlRefresh = true;
    processor.needsPresetRefresh = true;
    processor.needsModifiedCheck = true;

    setResizable (true, true);
    // The window keeps the base width-to-height ratio whatever size the host or user picks.
    getConstrainer()->setFixedAspectRatio ((double) ((float) Table::baseWidth / (float) Table::baseHeight));

    // Lets the first resized place the controls at their table positions; later calls only
    // rescale.
    layoutPending = true;

    // A scale that is not a number fails the comparison and counts as too small.
    const auto scale = processor.uiScale.load();

    // A stored scale below 0.5 falls back to 1.0, so the window opens at the stored default size.
    if (scale >= 0.5f)
        setSize (scaledDimension (defaultWidth, scale), scaledDimension (defaultHeight, scale));
    else
        setSize (scaledDimension (defaultWidth, 1.0f), scaledDimension (defaultHeight, 1.0f));

    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);

    // Called once by hand so the controls show current values before the first timer tick.
    timerCallback();
    startTimerHz (refreshRateHz);
}

PavloreCorvanthilAudioProcessorEditor::~PavloreCorvanthilAudioProcessorEditor()
{
    // Saved first, while the stored size and install record are still valid.
    savePluginProperties();
    // Stopped before any component goes, so no tick reaches a released control.
    stopTimer();
    setLookAndFeel (nullptr);
    // Modal windows are closed while the panels and knobs that own them still exist, since
    // ownsModalComponent asks them.
    dismissOwnedModalComponents();

    // Whoever lends a look to its children takes it back before the look goes.
    for (auto* control : controlsInTableOrder)
        if (control != nullptr)
            control->setLookAndFeel (nullptr);

    // Released roughly in reverse of creation; the container goes last because it is the parent of
    // every face control and key button.
    settingPanel_.reset();
    topPanel_.reset();

    // Counts down without unsigned underflow: with 12 entries, i runs 11 to 0 and the test fails
    // at 0.
    for (auto i = keyShortcutButton_.size(); i-- > 0;)
        keyShortcutButton_[i].reset();

    harmony2NoteDecButton_.reset();
    harmony2NoteIncButton_.reset();
    harmony2NoteKnob_.reset();
    harmony1NoteDecButton_.reset();
    harmony1NoteIncButton_.reset();
    harmony1NoteKnob_.reset();
    levelKnob_.reset();
    lowPassFreqKnob_.reset();
    harmony2LevelKnob_.reset();
    harmony1LevelKnob_.reset();
    dryLevelKnob_.reset();
    scaleDownButton_.reset();
    scaleUpButton_.reset();
    scaleKnob_.reset();
    keyKnob_.reset();
    onSwitch_.reset();
    effectContainer_.reset();
}

//==============================================================================
void PavloreCorvanthilAudioProcessorEditor::createControls()
{
    onSwitch_ = std::make_unique<Zorvan4StateButton3PDT> (Table::control (Table::onSwitch).name);
    keyKnob_ = std::make_unique<ZorvanKeyKnob> (Table::control (Table::keyKnob).name);
    scaleKnob_ = std::make_unique<ZorvanScaleKnob> (Table::control (Table::scaleKnob).name);
    scaleUpButton_ = std::make_unique<Zorvan2StateKickButton> (Table::control (Table::scaleUpButton).name);
    scaleDownButton_ = std::make_unique<Zorvan2StateKickButton> (Table::control (Table::scaleDownButton).name);
    dryLevelKnob_ = std::make_unique<ZorvanKnob10> (Table::control (Table::dryLevelKnob).name);
    harmony1LevelKnob_ = std::make_unique<ZorvanKnob10> (Table::control (Table::harmony1LevelKnob).name);
    harmony2LevelKnob_ = std::make_unique<ZorvanKnob10> (Table::control (Table::harmony2LevelKnob).name);
    lowPassFreqKnob_ = std::make_unique<ZorvanFreq100To20000LogPotKnob> (Table::control (Table::lowPassFreqKnob).name);
    levelKnob_ = std::make_unique<ZorvanKnob10> (Table::control (Table::levelKnob).name);
    harmony1NoteKnob_ = std::make_unique<ZorvanPitchNoteKnob> (Table::control (Table::harmony1NoteKnob).name);
    harmony1NoteIncButton_ = std::make_unique<Zorvan2StateKickButton> (Table::control (Table::harmony1NoteIncButton).name);
    harmony1NoteDecButton_ = std::make_unique<Zorvan2StateKickButton> (Table::control (Table::harmony1NoteDecButton).name);
    harmony2NoteKnob_ = std::make_unique<ZorvanPitchNoteKnob> (Table::control (Table::harmony2NoteKnob).name);
    harmony2NoteIncButton_ = std::make_unique<Zorvan2StateKickButton> (Table::control (Table::harmony2NoteIncButton).name);
    harmony2NoteDecButton_ = std::make_unique<Zorvan2StateKickButton> (Table::control (Table::harmony2NoteDecButton).name);

    // The order must match the table's control indices, because every loop below pairs entry i
    // with Table::control (i).
    controlsInTableOrder = { onSwitch_.get(), keyKnob_.get(), scaleKnob_.get(), scaleUpButton_.get(),
                             scaleDownButton_.get(), dryLevelKnob_.get(), harmony1LevelKnob_.get(),
                             harmony2LevelKnob_.get(), lowPassFreqKnob_.get(), levelKnob_.get(),
                             harmony1NoteKnob_.get(), harmony1NoteIncButton_.get(), harmony1NoteDecButton_.get(),
                             harmony2NoteKnob_.get(), harmony2NoteIncButton_.get(), harmony2NoteDecButton_.get() };

    for (int i = 0; i < Table::numControls; ++i)
    {
        const auto& row = Table::control (i);
        // The array is sized by Table::numControls, so each index in this loop has a slot.
        auto& control = *controlsInTableOrder[(size_t) i];
        effectContainer_->addAndMakeVisible (control);

        const auto image = loadImage (row.image);

        if (auto* knob = dynamic_cast<ZorvanKnob*> (&control))
        {
            // A knob gets its filmstrip with the row's frame count, its current value, and a
            // double-click reset to the row's value.
            knob->setImage (image, row.frames);
            showParameter (*knob, row.binding, row.parameter, row.steps);
            knob->setDoubleClickReturnValue (true, row.doubleClickValue);

            if (row.valuePopup)
            {
                knob->setLookAndFeel (&popupDisplayFont2xLaf_);
                // The popup's parent is the half-scale container, so its font comes from the 2x
                // look; the last argument is the hover timeout in milliseconds.
                knob->setPopupDisplayEnabled (true, true, effectContainer_.get(), 2000);
            }

            knob->setScrollWheelEnabled (true);
        }
        else if (auto* footswitch = dynamic_cast<Zorvan4StateButton*> (&control))
        {
            footswitch->setImage (image);
            showParameter (*footswitch, row.binding, row.parameter, row.steps);
        }
        else if (auto* arrow = dynamic_cast<Zorvan2StateKickButton*> (&control))
        {
            // Arrows get only a picture: they show no value, and bindControl gives them their
            // action.
            arrow->setImage (image);
        }

        // Bound after the value is shown; showParameter does not notify anyway, so the order does
        // not write anything back.
        bindControl (control, row);
    }
}

void PavloreCorvanthilAudioProcessorEditor::createKeyShortcutButtons()
{
    for (int key = 0; key < Table::numKeys; ++key)
    {
        auto& button = keyShortcutButton_[(size_t) key];
        // Each button is named by its key index and writes that index to the key parameter on
        // click.
        button = std::make_unique<Zorvan2StateKickButton> ("keyShortcutButton_" + juce::String (key));
        effectContainer_->addAndMakeVisible (*button);
        button->onClick = [this, key] { writeParameter (Table::key, key); };
    }
}

void PavloreCorvanthilAudioProcessorEditor::createTopPanel()
{
    const Zorvan::Pavlore::Panel::TopOptions options { true, false, Table::baseWidth, Table::baseHeight };
    topPanel_ = std::make_unique<TopPanel> (processor, *this, options);
    addAndMakeVisible (*topPanel_);

    // The flag lives in the processor, so the next editor opens the settings panel as this one
    // left it.
    topPanel_->gearButton_->onClick = [this]
    {
        const auto show = ! processor.showSettings.load();
        processor.showSettings = show;
        settingPanel_->setVisible (show);
    };
}

void PavloreCorvanthilAudioProcessorEditor::createSettingPanel()
{
    settingPanel_ = std::make_unique<SettingPanel> (processor, *this);
    // Added hidden; its visibility follows the processor's showSettings flag.
    addChildComponent (*settingPanel_);
    settingPanel_->setVisible (processor.showSettings.load());

    // Must follow the order of Table::settingControls, as the loop below pairs them by index.
    settingControlsInTableOrder = { settingPanel_->dryPanningKnob_.get(), settingPanel_->harmony1PanningKnob_.get(),
                                    settingPanel_->harmony1DelayKnob_.get(), settingPanel_->harmony2PanningKnob_.get(),
                                    settingPanel_->harmony2DelayKnob_.get(), settingPanel_->referenceFrequencyKnob_.get(),
                                    settingPanel_->lowpassDryInToggle_->button_.get(),
                                    settingPanel_->linkOnToggle_->button_.get() };

    for (int i = 0; i < Table::numSettingControls; ++i)
    {
        const auto& row = Table::settingControls[(size_t) i];
        auto& control = *settingControlsInTableOrder[(size_t) i];
        showParameter (control, row.binding, row.parameter, 0);
        bindSettingControl (control, row);
    }
}

//==============================================================================
void PavloreCorvanthilAudioProcessorEditor::bindControl (juce::Component& control, const Table::ControlRow& row)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (&control))
    {
        // The row is held by reference, so the table row must stay valid for as long as the
        // slider's callback can run.
        slider->onValueChange = [this, slider, &row]
        {
            // A choice row turns the slider position into a choice index with the row's step
            // count; other rows write the slider value as is.
            if (row.binding == Table::Binding::choice)
                writeParameter (row.parameter, Table::indexOf (slider->getValue(), row.steps));
            else
                writeParameter (row.parameter, slider->getValue());
        };
    }
    else if (auto* button = dynamic_cast<juce::Button*> (&control))
    {
        if (row.binding == Table::Binding::stepper)
        {
            // A stepper row names, in row.source, the knob whose current index it steps; the new
            // index comes from steppedIndex.
            auto* source = dynamic_cast<juce::Slider*> (controlsInTableOrder[(size_t) row.source]);
            jassert (source != nullptr);

            button->onClick = [this, source, &row]
            {
                writeParameter (row.parameter, Table::steppedIndex (row, Table::indexOf (source->getValue(), row.steps)));
            };
        }
        else
        {
            // Any other button writes 1.0 when toggled on and 0.0 when off.
            button->onClick = [this, button, &row] { writeParameter (row.parameter, button->getToggleState() ? 1.0 : 0.0); };
        }
    }
}

void PavloreCorvanthilAudioProcessorEditor::bindSettingControl (juce::Component& control, const Table::SettingRow& row)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (&control))
        slider->onValueChange = [this, slider, &row] { writeParameter (row.parameter, slider->getValue()); };
    else if (auto* button = dynamic_cast<juce::Button*> (&control))
        button->onClick = [this, button, &row] { writeParameter (row.parameter, button->getToggleState() ? 1.0 : 0.0); };
}

juce::RangedAudioParameter* PavloreCorvanthilAudioProcessorEditor::parameter (int index) const
{
    const auto& parameters = processor.getParameters();
    // A bad index asserts in debug builds and gives nullptr otherwise, which the read and write
    // paths below turn into 0 or no write.
    jassert (juce::isPositiveAndBelow (index, parameters.size()));
    return juce::isPositiveAndBelow (index, parameters.size())
               ? dynamic_cast<juce::RangedAudioParameter*> (parameters.getUnchecked (index))
               : nullptr;
}

double PavloreCorvanthilAudioProcessorEditor::readParameter (int index) const
{
    auto* p = parameter (index);

    // A choice reads as its index and a float as its real value; any other ranged parameter gives
    // its normalised value from 0 to 1.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p))
        return choice->getIndex();

    if (auto* floatParameter = dynamic_cast<juce::AudioParameterFloat*> (p))
        return floatParameter->get();

    return p != nullptr ? p->getValue() : 0.0;
}

void PavloreCorvanthilAudioProcessorEditor::writeParameter (int index, double value)
{
    // The parameters' own assignment tells the host and the processor only
    // when the value really changes, so an arrow at its end writes nothing.
    auto* p = parameter (index);

    // A choice takes the nearest index, for example 2.6 becomes 3; a bool is on from 0.5 up; other
    // parameter types and nullptr are ignored.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p))
        *choice = juce::roundToInt (value);
    else if (auto* toggle = dynamic_cast<juce::AudioParameterBool*> (p))
        *toggle = value >= 0.5;
    else if (auto* floatParameter = dynamic_cast<juce::AudioParameterFloat*> (p))
        *floatParameter = (float) value;
}

void PavloreCorvanthilAudioProcessorEditor::showParameter (juce::Component& control, Table::Binding binding,
                                                           int parameterIndex, int steps)
{
    const auto value = readParameter (parameterIndex);

    if (auto* slider = dynamic_cast<juce::Slider*> (&control))
    {
        // knobValueFor maps the parameter value to the slider's own scale for this binding and
        // step count.
        slider->setValue (Table::knobValueFor (binding, steps, value), juce::dontSendNotification);
    }
    else if (auto* button = dynamic_cast<juce::Button*> (&control))
    {
        // Only toggle rows show a state; other buttons keep theirs.
        if (binding == Table::Binding::toggle)
            button->setToggleState (value >= 0.5, juce::dontSendNotification);
    }
}

//==============================================================================
void PavloreCorvanthilAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Black fills the window behind the scaled container.
    g.fillAll (juce::Colours::black);
}

void PavloreCorvanthilAudioProcessorEditor::resized()
{
    // Returns until the container exists, as the table layout below needs it.
    if (effectContainer_ == nullptr)
        return;

    if (layoutPending)
    {
        // Bounds are set once in design units; only the container's transform changes later.
        effectContainer_->setBounds (0, 0, Table::designWidth, Table::designHeight);

        for (int i = 0; i < Table::numControls; ++i)
        {
            const auto& row = Table::control (i);
            controlsInTableOrder[(size_t) i]->setBounds (row.x, row.y, row.width, row.height);
        }

        for (int key = 0; key < Table::numKeys; ++key)
        {
            const auto origin = Table::keyShortcutOrigin (key);
            keyShortcutButton_[(size_t) key]->setBounds (origin.x, origin.y, Table::keyShortcutSize, Table::keyShortcutSize);
        }

        layoutPending = false;
    }

    // A host may pass through an empty size on its way to a real one; a zero
    // scale would leave the pictures without an inverse transform.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    // Example: a window twice the base width gives a scale of 2.0; the container, in a space twice
    // the base size, is drawn at 0.5 times 2.0, so one design unit is one pixel.
    const auto scale = (float) getWidth() / (float) Table::baseWidth;
    // Stored in the processor so the next editor opens at this scale.
    processor.uiScale = scale;

    effectContainer_->setTransform (uniformScale (0.5f * scale));

    // The panels are laid out in base units and scaled by the full scale; the settings panel
    // starts at 29, one unit under the top bar's bottom edge.
    topPanel_->setBounds (0, 0, Table::baseWidth, 30);
    topPanel_->setTransform (uniformScale (scale));
    settingPanel_->setBounds (0, 29, Table::baseWidth, 71);
    settingPanel_->setTransform (uniformScale (scale));

    // Keeps the top bar above the settings panel where they overlap.
    topPanel_->toFront (true);

    // Open menus and boxes were placed for the old size, so this editor's own are closed.
    dismissOwnedModalComponents();
}

//==============================================================================
void PavloreCorvanthilAudioProcessorEditor::timerCallback()
{
    // Each flag is taken before its refresh: one raised again meanwhile stays
    // raised and brings one more refresh on the next tick.
    if (processor.needsControlRefresh.exchange (false))
        refreshControls();

    if (processor.needsPresetRefresh.exchange (false))
        refreshPresetName();

    // Each flag is read once per tick, so at most one refresh of each kind happens every 1/24
    // second.
    if (processor.needsModifiedCheck.exchange (false))
        topPanel_->presetList_->updateModifiedMark();

    // Only once the window is on screen: a box needs it to stand over.
    if (isShowing() && processor.needsFailureNotice.exchange (false))
        topPanel_->presetMenu_->showKeptFailure();
}

void PavloreCorvanthilAudioProcessorEditor::refreshControls()
{
    for (int i = 0; i < Table::numControls; ++i)
    {
        const auto& row = Table::control (i);

        // Stepper arrows show no value, so they are skipped.
        if (row.binding != Table::Binding::stepper)
            showParameter (*controlsInTableOrder[(size_t) i], row.binding, row.parameter, row.steps);
    }

    for (int i = 0; i < Table::numSettingControls; ++i)
    {
        const auto& row = Table::settingControls[(size_t) i];
        showParameter (*settingControlsInTableOrder[(size_t) i], row.binding, row.parameter, 0);
    }
}

void PavloreCorvanthilAudioProcessorEditor::refreshPresetName()
{
    // The program table's access copies the path under the processor's
    // programLock and lets go of it before any component is touched.
    using Access = Zorvan::Pavlore::Panel::ProgramAccess<PavloreCorvanthilAudioProcessor>;
    const auto page = Access::activePage (processor);
    const auto presetPath = Access::activePresetPath (processor);

    topPanel_->presetList_->showPresetName (presetPath);
    // The copy button is on only while page 1 is active.
    topPanel_->pageSelector_->copyButton_->setToggleState (page == 1, juce::dontSendNotification);
}

float PavloreCorvanthilAudioProcessorEditor::getUiScale() const
{
    return processor.uiScale.load();
}

void PavloreCorvanthilAudioProcessorEditor::refreshPresetDisplay (const juce::String& presetPath)
{
    topPanel_->presetList_->refreshPresetList();
    topPanel_->presetList_->showPresetName (presetPath);
}

//==============================================================================
void PavloreCorvanthilAudioProcessorEditor::dismissOwnedModalComponents()
{
    // Collected first and closed after, since leaving modal state changes the list being counted;
    // SafePointer skips any window deleted by an earlier close.
    juce::Array<juce::Component::SafePointer<juce::Component>> owned;

    for (int i = 0; i < juce::Component::getNumCurrentlyModalComponents(); ++i)
        if (auto* modal = juce::Component::getCurrentlyModalComponent (i))
            if (ownsModalComponent (*modal))
                owned.add (modal);

    for (auto& modal : owned)
    {
        if (modal == nullptr)
            continue;

        // A closing menu window lives on until the message loop deletes it,
        // still drawing with a look that goes with this editor.
        if (modal->getName() == "menu")
            modal->setLookAndFeel (nullptr);

        modal->exitModalState (0);
    }
}

bool PavloreCorvanthilAudioProcessorEditor::ownsModalComponent (juce::Component& modal) const
{
    // Each note and scale knob is asked whether the modal window is one of its menus.
    for (const ZorvanNameMenuKnob* knob : { static_cast<ZorvanNameMenuKnob*> (scaleKnob_.get()),
                                            static_cast<ZorvanNameMenuKnob*> (harmony1NoteKnob_.get()),
                                            static_cast<ZorvanNameMenuKnob*> (harmony2NoteKnob_.get()) })
        if (knob != nullptr && knob->isOwnMenuWindow (modal))
            return true;

    // The top menu and the preset list each draw with a look of this
    // editor's own, so another editor's menus are left alone.
    if (topPanel_ != nullptr
        && (topPanel_->presetMenu_->isOwnMenuWindow (modal) || topPanel_->presetList_->comboBox_->isOwnPopupWindow (modal)))
        return true;

    // An About box shows this editor's product and scale; one opened by
    // another instance's editor is that editor's to close.
    if (auto* window = dynamic_cast<Zorvan::Pavlore::About::DialogWindow*> (&modal))
        if (auto* content = dynamic_cast<Zorvan::Pavlore::About::Content<PavloreCorvanthilAudioProcessorEditor>*> (window->getContentComponent()))
            return &content->editor == this;

    // Whatever matched none of the checks above belongs to someone else and stays open.
    return false;
}

//==============================================================================
juce::File PavloreCorvanthilAudioProcessorEditor::getSettingsFile()
{
    // The settings file is named after the product id inside the product's settings folder.
    return Zorvan::ProductInfo::settingsFolder().getChildFile (Zorvan::ProductInfo::productId + ".setting");
}

juce::File PavloreCorvanthilAudioProcessorEditor::getUserPresetFolder()
{
    return Zorvan::ProductInfo::getPresetFolder (false);
}

juce::File PavloreCorvanthilAudioProcessorEditor::getShippedPresetSet (const juce::String& setName)
{
    // A shipped set lives in the defaults folder under the product id, then the set's name.
    return Zorvan::ProductInfo::defaultPresetsFolder().getChildFile (Zorvan::ProductInfo::productId).getChildFile (setName);
}

void PavloreCorvanthilAudioProcessorEditor::loadPluginProperties()
{
    const auto values = PluginPropertiesFile (getSettingsFile()).load();
    defaultWidth = values.defaultWidth;
    defaultHeight = values.defaultHeight;
    v100Copied = values.v100Copied;
}

void PavloreCorvanthilAudioProcessorEditor::savePluginProperties()
{
    // The record kept afterwards is the one the save reports as written.
    const auto written = PluginPropertiesFile (getSettingsFile()).save ({ defaultWidth, defaultHeight, v100Copied });
    v100Copied = written.v100Copied;
}

void PavloreCorvanthilAudioProcessorEditor::copyDefaultPresets (bool force)
{
    // The version's own shipped set is tried first; the "All" set serves as fallback.
    const FactoryPresetInstaller installer (getShippedPresetSet (Zorvan::ProductInfo::shippedPresetSetName()), getShippedPresetSet ("All"),
                                            getUserPresetFolder());
    const auto wasCopied = v100Copied;
    v100Copied = installer.install (force, v100Copied);

    // Recorded at once: a host that ends before this editor closes must not
    // make the next editor install again.
    if (v100Copied && ! wasCopied)
        savePluginProperties();
}

void PavloreCorvanthilAudioProcessorEditor::ensurePresetFolder()
{
    const auto folder = getUserPresetFolder();

    // Created only when missing; an existing folder and its presets are left as they are.
    if (! folder.isDirectory())
        folder.createDirectory();
}

juce::Component* PavloreCorvanthilAudioProcessorEditor::getControl (int index) const
{
    // Out-of-range indices give nullptr rather than reading past the array.
    return juce::isPositiveAndBelow (index, Table::numControls) ? controlsInTableOrder[(size_t) index] : nullptr;
}

juce::Component* PavloreCorvanthilAudioProcessorEditor::getSettingControl (int index) const
{
    return juce::isPositiveAndBelow (index, Table::numSettingControls) ? settingControlsInTableOrder[(size_t) index] : nullptr;
}

Zorvan2StateKickButton* PavloreCorvanthilAudioProcessorEditor::getKeyShortcutButton (int key) const
{
    return juce::isPositiveAndBelow (key, Table::numKeys) ? keyShortcutButton_[(size_t) key].get() : nullptr;
}
