// kit-gallery: every widget of the UI kit in one window, on the product's
// artwork, so the kit can be seen and judged without a host.
//
//   kit-gallery                    opens the gallery window
//   kit-gallery --snapshot F.png   writes the gallery to F.png and exits

#include "GalleryComponent.h"
#include "plugin/ProductInfo.h"

namespace
{
class GalleryWindow : public juce::DocumentWindow
{
public:
    GalleryWindow()
        : juce::DocumentWindow ("Kit gallery", juce::Colours::black, juce::DocumentWindow::allButtons)
    {
        setLookAndFeel (&lookAndFeel);
        viewport.setViewedComponent (new GalleryComponent(), true);
        viewport.setScrollBarsShown (true, false);
        setContentNonOwned (&viewport, false);
        setUsingNativeTitleBar (true);
        setResizable (true, false);

        const auto* viewed = viewport.getViewedComponent();
        centreWithSize (viewed->getWidth() + viewport.getScrollBarThickness(), juce::jmin (viewed->getHeight(), 900));
        setVisible (true);
    }

    ~GalleryWindow() override
    {
        clearContentComponent();
        viewport.setViewedComponent (nullptr);
        setLookAndFeel (nullptr);
    }

    void closeButtonPressed() override
    {
        juce::JUCEApplication::getInstance()->systemRequestedQuit();
    }

private:
    Zorvan::LookAndFeel lookAndFeel;
    juce::Viewport viewport;
};

bool writeSnapshot (const juce::File& file)
{
    GalleryComponent gallery;
    const auto image = gallery.createComponentSnapshot (gallery.getLocalBounds(), true, 1.0f);

    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}
} // namespace

class KitGalleryApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override    { return "kit-gallery"; }
    const juce::String getApplicationVersion() override { return Zorvan::ProductInfo::productVersion; }
    bool moreThanOneInstanceAllowed() override          { return true; }

    void initialise (const juce::String&) override
    {
        const auto arguments = getCommandLineParameterArray();
        const auto snapshotIndex = arguments.indexOf ("--snapshot");

        if (snapshotIndex >= 0)
        {
            const auto target = arguments[snapshotIndex + 1];
            const bool written = target.isNotEmpty()
                              && writeSnapshot (juce::File::getCurrentWorkingDirectory().getChildFile (target));

            if (! written)
                std::fprintf (stderr, "kit-gallery: could not write the snapshot to \"%s\"\n", target.toRawUTF8());

            setApplicationReturnValue (written ? 0 : 1);
            quit();
            return;
        }

        window = std::make_unique<GalleryWindow>();
    }

    void shutdown() override { window.reset(); }

private:
    std::unique_ptr<GalleryWindow> window;
};

START_JUCE_APPLICATION (KitGalleryApplication)

#if JucePlugin_Build_Standalone
// With the plug-in's flags the macro above only defines the factory; the
// program's entry point is ours to add.
JUCE_MAIN_FUNCTION_DEFINITION
#endif
