#include <gtest/gtest.h>

#include "editor/PavloreCorvanthilAudioProcessorEditor.h"
#include "BinaryData.h"
#include "plugin/ScopedProductRoots.h"

#include <cstdlib>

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

/** Opaque RGB: the pictures are wrapped into the manual's PDF as they are,
    which takes 8-bit RGB without alpha. */
bool writePicture (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out (file);
    out.setPosition (0);
    out.truncate();
    return juce::PNGImageFormat().writeImageToStream (image.convertedToFormat (juce::Image::RGB), out);
}

/** The factory preset that every program starts on, so the list shows its name. */
void installStartPreset (PavloreCorvanthilAudioProcessor& processor)
{
    const auto preset = Editor::getUserPresetFolder().getChildFile ("C Ionian Major/C Maj +3rd +1 Oct Up.pcxq");
    preset.getParentDirectory().createDirectory();
    if (auto document = processor.createStateXml (true))
        document->writeTo (preset);
}

juce::Image drawEditor (PavloreCorvanthilAudioProcessor& processor, int width, int height, bool settings)
{
    processor.showSettings = settings;
    auto editor = std::make_unique<Editor> (processor);
    editor->setSize (width, height);
    auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    processor.editorBeingDeleted (editor.get());
    return image;
}

/** Pictures of the editor at the menu sizes, written for a person to look at. */
TEST (EditorScreenshotTest, EditorPaintsItsFaceAtEveryMenuSize)
{
    ScopedProductRoots roots;
    PavloreCorvanthilAudioProcessor processor;
    installStartPreset (processor);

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
        const auto image = drawEditor (processor, size.width, size.height, size.settings);
        EXPECT_EQ (image.getWidth(), size.width);
        EXPECT_EQ (image.getHeight(), size.height);
        EXPECT_GT (coveredShare (image), 0.5) << size.name;
        EXPECT_TRUE (writePicture (image, folder.getChildFile (juce::String ("editor-") + size.name + ".png")));
    }
}

/** Pixels whose colour differs from the other picture's by more than a
    rendering difference could explain (any channel by more than 24 of 255). */
int differingPixels (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);
    const auto channelsDiffer = [] (juce::uint8 x, juce::uint8 y) { return std::abs ((int) x - (int) y) > 24; };

    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto ca = pa.getPixelColour (x, y), cb = pb.getPixelColour (x, y);
            if (channelsDiffer (ca.getRed(), cb.getRed()) || channelsDiffer (ca.getGreen(), cb.getGreen())
                || channelsDiffer (ca.getBlue(), cb.getBlue()))
                ++differing;
        }
    return differing;
}

/** The README and the manual show the pictures committed in docs/. They must
    be what this build draws, so artwork or layout changes cannot leave them
    showing an older face. The build's own drawings are written beside the
    other screens; copying them over the committed ones brings those up to
    date. */
TEST (EditorScreenshotTest, CommittedPicturesAreWhatTheEditorDraws)
{
    ScopedProductRoots roots;
    PavloreCorvanthilAudioProcessor processor;
    installStartPreset (processor);

    // The face at the base size; the settings panel with the top bar over it
    // and a strip of the face below, at twice that size so its small knobs
    // and captions can be read.
    const auto face = drawEditor (processor, 530, 650, false);
    const auto settings = drawEditor (processor, 1060, 1300, true).getClippedImage ({ 0, 0, 1060, 240 });

    struct Picture
    {
        const char* name;
        juce::Image drawn;
    };
    const Picture pictures[] = { { "editor.png", face }, { "settings.png", settings } };

    const auto drawnFolder = juce::File (CORVANTHIL_BINARY_DIR).getChildFile ("screens/docs");
    const auto committedFolder = juce::File (CORVANTHIL_SOURCE_DIR).getChildFile ("docs");

    for (const auto& picture : pictures)
    {
        const auto drawnFile = drawnFolder.getChildFile (picture.name);
        ASSERT_TRUE (writePicture (picture.drawn, drawnFile)) << drawnFile.getFullPathName();
        const auto hint = "; the build draws " + drawnFile.getFullPathName().toStdString() + ", copy it to docs/";

        const auto committed = juce::ImageFileFormat::loadFrom (committedFolder.getChildFile (picture.name));
        ASSERT_TRUE (committed.isValid()) << "docs/" << picture.name << " is missing" << hint;
        ASSERT_EQ (committed.getBounds().toString(), picture.drawn.getBounds().toString()) << "docs/" << picture.name << hint;

        // Room for a few edge pixels that another machine's rounding sets
        // differently; a moved screw or a changed caption is far more.
        const auto allowed = picture.drawn.getWidth() * picture.drawn.getHeight() / 2000;
        EXPECT_LE (differingPixels (committed, picture.drawn), allowed) << "docs/" << picture.name << hint;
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
