/*
 * Paints the compact selectors. At rest each shows a mode label over a bar whose colour depends on
 * the mode. While hovered it shows the selected item's text instead, and only then is the text
 * label moved over the box.
 */
#include "MenuLookAndFeel.h"

#include "SwitchLabelLayout.h"

#include "plugin/SharedConstants.h"

namespace Zorvan::Pavlore::Menu
{
juce::String LookAndFeel::labelForMode (int selectorMode)
{
    static const juce::StringArray labels { "IN", "OS", "FXQL" };
    return juce::isPositiveAndBelow (selectorMode, labels.size()) ? labels[selectorMode] : juce::String();
}

void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int, int,
                                juce::ComboBox& box)
{
    const auto font = makeTextFont();
    g.setFont (font);

    if (box.isMouseOver (true))
    {
        g.setColour (isButtonDown ? greyColour.darker (0.5f) : juce::Colours::white);
        g.drawText (box.getText().toUpperCase(), 0, 0, width, box.getHeight(), juce::Justification::centred, true);
        // Returning here skips both the bar and the resting label while the pointer is over the
        // box.
        return;
    }

    const auto label = labelForMode (mode);
    const auto unlit = greyColour.darker (1.0f);
    if (mode == 0)
        g.setColour (highlighted ? orangeColour : unlit);
    else if (mode == 1 || mode == 2)
        g.setColour (box.getSelectedItemIndex() != 0 ? orangeColour : unlit);

    // The bar spans the label's own width, centred under it.
    const int w = juce::jmax (width, 0);
    // A width of 60 with a label 30 wide gives an inset of 15 on each side.
    const int labelInset = (w - font.getStringWidth (label)) / 2;
    const auto layout = Panel::SwitchLabelLayout::forArea ({ 0, 0, w, height }, labelInset);
    g.fillRoundedRectangle (layout.bar, 0.1f);

    g.setColour (greyColour);
    g.drawText (label, layout.text, juce::Justification::centred, true);
}

void LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // At rest the label keeps its bounds, because drawComboBox paints its own resting text.
    if (! box.isMouseOver (true))
        return;

    label.setBounds (1, 1, box.getWidth(), box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}
} // namespace Zorvan::Pavlore::Menu
