/*
 * Keeps a snapshot of the available MIDI inputs and acts as its own list model: row count,
 * painting and clicks all read that snapshot, while each device's enabled state is asked of the
 * device manager at the moment a row is painted or toggled. A click in the tick column, a
 * double-click or the return key flips that device's flag in the manager. The snapshot changes
 * only when reloadInputs is called.
 */
#include "ui_kit/MidiInputSelectorComponentListBox.h"

#include "ui_kit/DeviceListRow.h"

namespace Zorvan
{
using MidiList = AudioDeviceSelectorComponent::MidiInputSelectorComponentListBox;

MidiList::MidiInputSelectorComponentListBox (juce::AudioDeviceManager& m, const juce::String& emptyText)
    : juce::ListBox ({}, nullptr),
      manager (m),
      noItemsText (emptyText)
{
    // Loaded before the model is set, so the list's first look at the model already finds the
    // devices.
    reloadInputs();
    setModel (this);
    setOutlineThickness (1);
}

MidiList::~MidiInputSelectorComponentListBox()
{
    // Detached here because the model is a base of this same object and is destroyed before the
    // ListBox part, which would otherwise still point at it.
    setModel (nullptr);
}

void MidiList::reloadInputs()
{
    inputs = juce::MidiInput::getAvailableDevices();
}

int MidiList::fittingHeight (int preferredHeight) const
{
    const int outline = 2 * getOutlineThickness();
    // At least two rows tall even when empty, otherwise the inputs' height capped at
    // preferredHeight: with 22-pixel rows and a 1-pixel outline, 5 inputs and 80 preferred give
    // 80, and no inputs give 46.
    return juce::jmax (2 * getRowHeight() + outline, juce::jmin (inputs.size() * getRowHeight() + outline, preferredHeight));
}

void MidiList::toggleRow (int row)
{
    // Rows outside the snapshot, such as -1 from a return key with nothing selected, are ignored.
    if (! juce::isPositiveAndBelow (row, inputs.size()))
        return;

    const auto identifier = inputs.getReference (row).identifier;
    manager.setMidiInputDeviceEnabled (identifier, ! manager.isMidiInputDeviceEnabled (identifier));
}

void MidiList::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (! juce::isPositiveAndBelow (row, inputs.size()))
        return;

    if (rowIsSelected)
        g.fillAll (findColour (juce::TextEditor::highlightColourId).withMultipliedAlpha (0.3f));

    const auto& input = inputs.getReference (row);
    DeviceListRow::paint (g, *this, input.name, width, height, manager.isMidiInputDeviceEnabled (input.identifier));
}

void MidiList::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    selectRow (row);
    // Only a click left of the tick column's edge toggles; a click on the name just selects the
    // row.
    if (e.x < DeviceListRow::tickColumnEdge (*this))
        toggleRow (row);
}

void MidiList::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    toggleRow (row);
}

void MidiList::returnKeyPressed (int row)
{
    toggleRow (row);
}

void MidiList::paintOverChildren (juce::Graphics& g)
{
    juce::ListBox::paintOverChildren (g);
    // Drawn over the children, since the opaque rows' viewport would hide anything painted
    // underneath.
    if (inputs.isEmpty())
        DeviceListRow::paintNoItemsText (g, *this, noItemsText);
}
} // namespace Zorvan
