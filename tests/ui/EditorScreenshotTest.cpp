#include <gtest/gtest.h>

#include "editor/PavloreCorvanthilAudioProcessorEditor.h"
#include "plugin/ScopedProductRoots.h"

namespace
{
using Editor = PavloreCorvanthilAudioProcessorEditor;

/** Share of pixels that are not plain black: the face must cover the window. */
double coveredShare (const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    int covered = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (pixels.getPixelColour (x, y).getBrightness() > 0.05f)
                ++covered;
    return (double) covered / (image.getWidth() * image.getHeight());
}

/** Pictures of the editor at the menu sizes, written for a person to look at. */
TEST (EditorScreenshotTest, EditorPaintsItsFaceAtEveryMenuSize)
{
    ScopedProductRoots roots;
    PavloreCorvanthilAudioProcessor processor;

    // The factory preset that every program starts on, so the list shows its name.
    const auto preset = Editor::getUserPresetFolder().getChildFile ("C Ionian Major/C Maj +3rd +1 Oct Up.pcxq");
    preset.getParentDirectory().createDirectory();
    if (auto document = processor.createStateXml (true))
        document->writeTo (preset);

    const auto folder = juce::File (CORVANTHIL_BINARY_DIR).getChildFile ("screens");
    folder.createDirectory();

    struct Size
    {
        const char* name;
        int width, height;
        bool settings;
    };
    const Size sizes[] = { { "small", 375, 460, false }, { "medium", 530, 650, false },
                           { "large", 750, 919, false }, { "xlarge", 1060, 1300, false },
                           { "medium-settings", 530, 650, true } };

    for (const auto& size : sizes)
    {
        processor.showSettings = size.settings;
        auto editor = std::make_unique<Editor> (processor);
        editor->setSize (size.width, size.height);

        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        EXPECT_EQ (image.getWidth(), size.width);
        EXPECT_EQ (image.getHeight(), size.height);
        EXPECT_GT (coveredShare (image), 0.5) << size.name;

        juce::FileOutputStream out (folder.getChildFile (juce::String ("editor-") + size.name + ".png"));
        out.setPosition (0);
        out.truncate();
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));

        processor.editorBeingDeleted (editor.get());
    }
}
} // namespace
