// corvanthil-artwork OUTDIR
//
// Draws every image of the product and writes each as OUTDIR/<name>.png; the
// build runs it and compiles the images into the plug-in. It also renders the
// vector button documents to OUTDIR/svg-<name>.png at four times their size,
// for looking at only, and writes OUTDIR/preview-face.png and
// preview-face-small.png: the face with every control on it, at full size and
// at the editor's smallest scale, to judge the images together; and
// OUTDIR/icon.png, the Standalone's desktop icon.

#include <map>

#include <juce_gui_basics/juce_gui_basics.h>

#include "FacePreview.h"
#include "ImageCatalogue.h"
#include "SvgPreview.h"
#include "resources/SvgDocuments.h"

namespace
{
// Written beside the target and moved over it, so an interrupted run never
// leaves a half-written image for the build to embed.
bool writePng (const juce::Image& image, const juce::File& file)
{
    if (! image.isValid())
        return false;

    juce::TemporaryFile temporary (file);
    {
        juce::FileOutputStream stream (temporary.getFile());
        juce::PNGImageFormat png;
        if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
            return false;

        stream.flush();
        if (! stream.getStatus().wasOk())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: corvanthil-artwork OUTDIR\n");
        return 2;
    }

    // Typefaces and drawables need the message manager's singletons.
    juce::ScopedJuceInitialiser_GUI juce;

    const auto outDir = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    if (! outDir.createDirectory())
    {
        std::fprintf (stderr, "corvanthil-artwork: cannot create %s\n", outDir.getFullPathName().toRawUTF8());
        return 1;
    }

    int failures = 0;
    auto write = [&] (const juce::Image& image, const juce::String& name)
    {
        const auto file = outDir.getChildFile (name);
        if (! writePng (image, file))
        {
            std::fprintf (stderr, "corvanthil-artwork: could not write %s\n", file.getFullPathName().toRawUTF8());
            ++failures;
        }
    };

    std::map<juce::String, juce::Image> images;
    for (const auto& entry : Artwork::ImageCatalogue::entries())
    {
        images[entry.fileName] = entry.make();
        write (images[entry.fileName], entry.fileName);
    }

    const Artwork::FacePreview::Images parts { images["background.png"], images["footswitch.png"],
                                               images["keyKnob.png"], images["scaleDisplay.png"],
                                               images["arrowUp.png"], images["arrowDown.png"],
                                               images["levelKnob.png"], images["noteDisplay.png"] };
    const auto face = Artwork::FacePreview::compose (parts, 0);
    write (face, "preview-face.png");
    // The editor's smallest window is 375 x 460: the face at 0.35 of its size.
    write (face.rescaled (375, 460, juce::Graphics::highResamplingQuality), "preview-face-small.png");

    // The Standalone's desktop icon: the finished mark, the logo's last frame,
    // at the size of the icon theme's 256 x 256 folder.
    const auto& logo = images["logo.png"];
    const auto side = logo.getWidth();
    write (logo.getClippedImage ({ 0, logo.getHeight() - side, side, side })
               .rescaled (256, 256, juce::Graphics::highResamplingQuality),
           "icon.png");

    for (const auto& document : Zorvan::Svg::allDocuments)
        write (Artwork::SvgPreview::render (document.text, document.width, document.height, 4),
               juce::String ("svg-") + document.name + ".png");

    return failures == 0 ? 0 : 1;
}
