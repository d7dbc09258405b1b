// The look-and-feel's own drawing: text buttons, label, combo box, slider,
// a popup menu with every kind of item, the corner resizer in its three
// colours and the call-out box.

#include "GallerySection.h"
#include "PaintedSample.h"

#include "ui_kit/LookAndFeel.h"

namespace
{
// Stock JUCE widgets plus painted samples that call the look-and-feel's drawing directly.
// Registered at order 10, it sits at the top.
class LookAndFeelSection : public GallerySection
{
public:
    LookAndFeelSection() : GallerySection ("Look-and-feel")
    {
        saveButton.setButtonText ("SAVE");
        addItem (saveButton, "TextButton", { 100, 30 });

        toggledButton.setButtonText ("ON");
        // Clicking flips the state. The button starts on so its orange on-colour shows.
        toggledButton.setClickingTogglesState (true);
        toggledButton.setToggleState (true, juce::dontSendNotification);
        toggledButton.setColour (juce::TextButton::textColourOnId, juce::Colours::orange);
        addItem (toggledButton, "TextButton, on", { 100, 30 });

        disabledButton.setButtonText ("DISABLED");
        disabledButton.setEnabled (false);
        addItem (disabledButton, "TextButton, disabled", { 110, 30 });

        label.setText ("Label text", juce::dontSendNotification);
        addItem (label, "Label", { 110, 24 });

        // Item ids start at 1, so id 2 selects "Natural Minor".
        combo.addItemList ({ "Major", "Natural Minor", "Harmonic Minor" }, 1);
        combo.setSelectedId (2, juce::dontSendNotification);
        addItem (combo, "ComboBox", { 150, 24 });

        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 50, 20);
        // The range is 0 to 10 in steps of 0.1. The popup shows the value on drag and on hover.
        slider.setRange (0.0, 10.0, 0.1);
        slider.setValue (6.5, juce::dontSendNotification);
        slider.setPopupDisplayEnabled (true, true, nullptr);
        addItem (slider, "Slider with text box", { 200, 24 });

        // The height fits six 24-pixel rows plus the 1-pixel border from reduced(1): 6 × 24 + 2 =
        // 146.
        addItem (popupMenu, "Popup menu items", { 260, 6 * itemHeight + 2 });

        for (auto& resizer : resizers)
            addItem (resizer.sample, resizer.caption, { 28, 28 });

        // The box is added without being made visible.
        callOutParent.addChildComponent (callOutBox);
        addItem (callOut, "Call-out box", { 160, 90 });
    }

    ~LookAndFeelSection() override
    {
        // The box is detached from its parent while both members still exist.
        callOutParent.removeChildComponent (&callOutBox);
    }

private:
    static constexpr int itemHeight = 24;

    // Paints the menu straight through the given look-and-feel; no real PopupMenu is made.
    static void paintPopupMenu (juce::Graphics& g, juce::Rectangle<int> area, juce::LookAndFeel& lf)
    {
        lf.drawPopupMenuBackground (g, area.getWidth(), area.getHeight());

        // The fields follow drawPopupMenuItem's arguments in the same order.
        struct Row { const char* text; bool separator, active, highlighted, ticked, subMenu; const char* shortcut; };
        // Each row shows one kind: highlighted, with a shortcut, ticked, separator, submenu, and
        // disabled yet highlighted.
        const Row rows[] = {
            { "Save Preset", false, true, true, false, false, "" },
            { "Open Preset Folder", false, true, false, false, false, "Ctrl+O" },
            { "MEDIUM", false, true, false, true, false, "" },
            { "", true, true, false, false, false, "" },
            { "Window Size", false, true, false, false, true, "" },
            { "Set Current Size as Default", false, false, true, false, false, "" },
        };

        auto rowArea = area.reduced (1);
        for (const auto& row : rows)
        {
            const auto r = rowArea.removeFromTop (itemHeight);
            // Saving and restoring the state undoes each row's setOrigin, so offsets do not add up
            // row after row.
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (r.getPosition());
            // The row is drawn at zero origin, so the origin set above places it.
            lf.drawPopupMenuItem (g, r.withZeroOrigin(), row.separator, row.active, row.highlighted, row.ticked,
                                  row.subMenu, row.text, row.shortcut, nullptr, nullptr);
        }
    }

    struct ResizerSample
    {
        const char* caption;
        bool over, dragging;
        PaintedSample sample;
    };

    ResizerSample makeResizer (const char* caption, bool over, bool dragging)
    {
        // over and dragging are captured by value. this is captured so the look is fetched at
        // paint time and is the section's inherited one.
        return { caption, over, dragging, PaintedSample ([this, over, dragging] (juce::Graphics& g, juce::Rectangle<int> r)
        {
            getLookAndFeel().drawCornerResizer (g, r.getWidth(), r.getHeight(), over, dragging);
        }) };
    }

    juce::TextButton saveButton, toggledButton, disabledButton;
    juce::Label label;
    juce::ComboBox combo;
    juce::Slider slider;

    PaintedSample popupMenu { [this] (juce::Graphics& g, juce::Rectangle<int> r) { paintPopupMenu (g, r, getLookAndFeel()); } };

    // The three states are idle, hovered and dragged.
    ResizerSample resizers[3] { makeResizer ("Resizer", false, false),
                                makeResizer ("Resizer, over", true, false),
                                makeResizer ("Resizer, dragged", false, true) };

    // The box is never shown; it only lends its size and colours to the
    // look-and-feel's drawing.
    juce::Component callOutParent;
    juce::Label callOutContent;
    // callOutParent and callOutContent are declared above, so both exist when the box is built
    // from them.
    juce::CallOutBox callOutBox { callOutContent, { 0, 0, 10, 10 }, &callOutParent };
    // Passed to drawCallOutBoxBackground and reset whenever the size changes, so a background
    // cached at the old size is not reused.
    juce::Image callOutCache;

    PaintedSample callOut { [this] (juce::Graphics& g, juce::Rectangle<int> r)
    {
        // The box is resized only when the paint area changes.
        if (callOutBox.getBounds() != r)
        {
            callOutBox.setBounds (r);
            callOutCache = {};
        }

        juce::Path outline;
        // The outline is inset 10 px across and 12 px down, with corner radius 4. A 160x90 area
        // gives a 140x66 outline.
        outline.addRoundedRectangle (r.toFloat().reduced (10.0f, 12.0f), 4.0f);
        getLookAndFeel().drawCallOutBoxBackground (callOutBox, g, outline, callOutCache);
    } };
};

const GallerySectionRegistration registration { 10, [] { return std::make_unique<LookAndFeelSection>(); } };
} // namespace
