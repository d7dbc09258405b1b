#include <gtest/gtest.h>

#include "editor/PavloreCorvanthilAudioProcessorEditor.h"
#include "BinaryData.h"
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
                           { "small-settings", 375, 460, true }, { "medium-settings", 530, 650, true },
                           { "xlarge-settings", 1060, 1300, true } };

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

/** The settings panel is half transparent over the face: under each of its
    controls the picture must be bare casting, with nothing bright (a screw
    head, a printed label) showing through behind the control. */
TEST (EditorScreenshotTest, NothingBrightOfTheFaceLiesUnderASettingsControl)
{
    ScopedProductRoots roots;
    PavloreCorvanthilAudioProcessor processor;
    processor.showSettings = true;
    Editor editor (processor);

    const auto background = juce::ImageFileFormat::loadFrom (BinaryData::background_png, (size_t) BinaryData::background_pngSize);
    ASSERT_TRUE (background.isValid());

    for (int i = 0; i < EditorControlTable::numSettingControls; ++i)
    {
        auto& control = *editor.getSettingControl (i);
        // The container draws the picture at its own pixel size, so its
        // coordinates are the picture's.
        const auto under = editor.effectContainer_->getLocalArea (&control, control.getLocalBounds())
                               .getIntersection (background.getBounds());
        ASSERT_FALSE (under.isEmpty()) << control.getName();

        float brightest = 0.0f;
        juce::Point<int> where;
        for (int y = under.getY(); y < under.getBottom(); ++y)
            for (int x = under.getX(); x < under.getRight(); ++x)
                if (const auto b = background.getPixelAt (x, y).getBrightness(); b > brightest)
                {
                    brightest = b;
                    where = { x, y };
                }

        EXPECT_LT (brightest, 0.4f) << "setting control " << i << " covers " << under.toString()
                                    << "; brightest pixel at " << where.toString();
    }

    processor.editorBeingDeleted (&editor);
}
} // namespace
