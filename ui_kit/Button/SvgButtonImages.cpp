#include "ui_kit/Button/SvgButtonImages.h"

namespace Zorvan::Button
{
std::unique_ptr<juce::Drawable> parseSvgDocument (const char* svgText)
{
    if (svgText == nullptr)
        return {};

    const auto document = juce::parseXML (juce::String::fromUTF8 (svgText));

    if (document == nullptr)
        return {};

    return juce::Drawable::createFromSVG (*document);
}

void setSvgImages (juce::DrawableButton& button, const SvgLooks& looks)
{
    // The button needs at least a normal drawing to lay itself out; an empty
    // composite stands in for any document that failed.
    const auto parseOrEmpty = [] (const char* text) -> std::unique_ptr<juce::Drawable>
    {
        if (auto drawable = parseSvgDocument (text))
            return drawable;

        return std::make_unique<juce::DrawableComposite>();
    };

    const auto normal = parseOrEmpty (looks.normal);
    const auto over = parseOrEmpty (looks.over);
    const auto down = parseOrEmpty (looks.down);
    const auto normalOn = parseOrEmpty (looks.normalOn);
    const auto overOn = parseOrEmpty (looks.overOn);
    const auto downOn = parseOrEmpty (looks.downOn);

    button.setImages (normal.get(), over.get(), down.get(), nullptr,
                      normalOn.get(), overOn.get(), downOn.get(), nullptr);
}
} // namespace Zorvan::Button
