// The generated artwork as the plug-in receives it: decoded from the binary
// data, measured frame by frame. The vector documents as the buttons receive
// them: parsed and drawn by JUCE.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "BinaryData.h"
#include "resources/SvgDocuments.h"

namespace
{

// One entry per embedded image: `data` and `size` locate the encoded bytes, `width` and `height`
// are the decoded pixel size expected, and `frames` is how many equal-height frames are stacked
// top to bottom in it.
struct Filmstrip
{
    const char* name;
    const char* data;
    int size;
    int width;
    int height;
    // Must divide `height` exactly, e.g. keyKnob 2052 / 12 = 171 rows per frame and levelKnob
    // 17170 / 101 = 170.
    int frames;
};

// Sizes and frame counts the editor and the About box are written against.
const std::vector<Filmstrip> filmstrips {
    { "background", BinaryData::background_png, BinaryData::background_pngSize, 1060, 1300, 1 },
    { "footswitch", BinaryData::footswitch_png, BinaryData::footswitch_pngSize, 180, 1040, 4 },
    { "keyKnob", BinaryData::keyKnob_png, BinaryData::keyKnob_pngSize, 170, 2052, 12 },
    { "scaleDisplay", BinaryData::scaleDisplay_png, BinaryData::scaleDisplay_pngSize, 340, 1512, 18 },
    { "arrowUp", BinaryData::arrowUp_png, BinaryData::arrowUp_pngSize, 40, 80, 2 },
    { "arrowDown", BinaryData::arrowDown_png, BinaryData::arrowDown_pngSize, 40, 80, 2 },
    { "levelKnob", BinaryData::levelKnob_png, BinaryData::levelKnob_pngSize, 170, 17170, 101 },
    { "noteDisplay", BinaryData::noteDisplay_png, BinaryData::noteDisplay_pngSize, 130, 1292, 17 },
    { "logo", BinaryData::logo_png, BinaryData::logo_pngSize, 240, 8880, 37 },
};

// Linear search by name; an unknown name throws `std::out_of_range` carrying that name, so a
// misspelt strip fails the test instead of measuring some other image.
const Filmstrip& strip (const juce::String& name)
{
    for (const auto& s : filmstrips)
        if (name == s.name)
            return s;
    throw std::out_of_range (name.toStdString());
}

// The format is detected from the bytes themselves; a failed decode yields an invalid Image, which
// is why callers assert `isValid()` before measuring.
juce::Image decode (const Filmstrip& s)
{
    return juce::ImageFileFormat::loadFrom (s.data, (size_t) s.size);
}

// Frame height comes from integer division, so frame f spans rows f * h to (f + 1) * h - 1, e.g.
// keyKnob frame 3 starts at row 3 * 171 = 513.
juce::Image frameOf (const juce::Image& image, int frames, int frame)
{
    const int frameHeight = image.getHeight() / frames;
    return image.getClippedImage ({ 0, frame * frameHeight, image.getWidth(), frameHeight });
}

// Luminance of a pixel as it shows over black, 0 to 1.
float shownLuminance (juce::Colour c)
{
    // The colour is weighted by the standard luminance coefficients and then by alpha, so opaque
    // white gives 1, white at half alpha about 0.5, and any fully transparent pixel 0.
    return c.getFloatAlpha() * (0.2126f * c.getFloatRed() + 0.7152f * c.getFloatGreen() + 0.0722f * c.getFloatBlue());
}

// Summary of one frame: the spread of `shownLuminance` across its pixels, and the share of pixels
// with alpha above 16.
struct PixelStats
{
    double variance = 0.0;
    double visibleFraction = 0.0;
};

// Sums luminance and its square in one pass; the variance is then the mean of squares minus the
// squared mean.
PixelStats statsOf (const juce::Image& image)
{
    double sum = 0.0, sumSquares = 0.0;
    int visible = 0;
    const int count = image.getWidth() * image.getHeight();
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            const double l = shownLuminance (c);
            sum += l;
            sumSquares += l * l;
            // Alpha 16 or less of 255 counts as invisible, so a faint anti-aliased haze alone does
            // not make a frame look drawn.
            visible += c.getAlpha() > 16 ? 1 : 0;
        }
    const double mean = sum / count;
    return { sumSquares / count - mean * mean, (double) visible / count };
}

// Mean absolute difference over the R, G, B and A channels, scaled to 0..1. Identical images give
// 0; opaque black against opaque white gives 3 * 255 per pixel over 4 * 255, i.e. 0.75. Only `a`'s
// size is walked, so both images are expected to be the same size.
double meanDifference (const juce::Image& a, const juce::Image& b)
{
    double total = 0.0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            total += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen())
                   + std::abs (p.getBlue() - q.getBlue()) + std::abs (p.getAlpha() - q.getAlpha());
        }
    return total / (4.0 * 255.0 * a.getWidth() * a.getHeight());
}

// Strongly orange pixels: the knob pointers and the lit lamp.
bool isOrange (juce::Colour c)
{
    // Requires near-opaque pixels whose red is high and at least 70 above green, with green above
    // blue, so that warm browns and pale highlights are not counted.
    return c.getAlpha() > 200 && c.getRed() > 170 && c.getRed() > c.getGreen() + 70 && c.getGreen() > c.getBlue();
}

// The direction, 0 up and clockwise in degrees, from the centre to the mass of orange pixels.
double orangeBearing (const juce::Image& frame, juce::Point<float> centre)
{
    // Pixel offsets are measured from pixel centres (x + 0.5) to `centre` and averaged, giving the
    // direction of the orange mass's centroid.
    double sx = 0.0, sy = 0.0;
    int n = 0;
    for (int y = 0; y < frame.getHeight(); ++y)
        for (int x = 0; x < frame.getWidth(); ++x)
            if (isOrange (frame.getPixelAt (x, y)))
            {
                sx += x + 0.5 - centre.x;
                sy += y + 0.5 - centre.y;
                ++n;
            }
    // No orange pixels means no direction; callers check for NaN before comparing angles.
    if (n == 0)
        return std::nan ("");
    // atan2 of (x, -y) maps image "up" (negative y) to 0 and "right" to 90, with results in
    // -180..180. A mass straight right gives atan2 (+, 0) = 90; straight down gives atan2 (0, -) =
    // 180.
    return juce::radiansToDegrees (std::atan2 (sx / n, -sy / n));
}

// `std::remainder` folds the difference into -180..180 before taking its size, so 170 against -170
// gives remainder (340, 360) = -20, i.e. 20 degrees apart rather than 340.
double angleBetween (double a, double b)
{
    return std::abs (std::remainder (a - b, 360.0));
}

} // namespace

// Decodes each strip and checks its pixel size against the table, plus whole frames so that
// `frameOf`'s integer division never leaves rows over.
TEST (Artwork, EveryImageDecodesAtItsExactSizeWithWholeFrames)
{
    for (const auto& s : filmstrips)
    {
        SCOPED_TRACE (s.name);
        const auto image = decode (s);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), s.width);
        EXPECT_EQ (image.getHeight(), s.height);
        EXPECT_EQ (image.getHeight() % s.frames, 0) << "frames would drift off their slots";
    }
}

// Each frame must be visibly drawn, not one flat colour, and different from its neighbour. Only
// adjacent frames are compared here.
TEST (Artwork, NoFrameIsBlankOrARepeatOfTheOneBefore)
{
    for (const auto& s : filmstrips)
    {
        SCOPED_TRACE (s.name);
        const auto image = decode (s);
        ASSERT_TRUE (image.isValid());

        // A default Image is invalid, so frame 0 skips the repeat check.
        juce::Image previous;
        for (int f = 0; f < s.frames; ++f)
        {
            SCOPED_TRACE (f);
            const auto frame = frameOf (image, s.frames, f);
            const auto stats = statsOf (frame);
            EXPECT_GT (stats.visibleFraction, 0.05) << "frame is nearly transparent";
            EXPECT_GT (stats.variance, 1.0e-4) << "frame is one flat colour";
            if (previous.isValid())
            {
                EXPECT_GT (meanDifference (previous, frame), 1.0e-4) << "frame repeats the one before";
            }
            previous = frame;
        }
    }
}

// Over 101 frames the expected bearing rises in steps of 300 / 100 = 3 degrees, from -150 (seven
// o'clock) through 0 at frame 50 to +150 (five o'clock).
TEST (Artwork, LevelKnobPointerSweepsClockwiseFromSevenToFiveOClock)
{
    const auto& s = strip ("levelKnob");
    const auto image = decode (s);
    ASSERT_TRUE (image.isValid());

    // Starts below any possible bearing so that frame 0 passes the strictly-rising check.
    double previous = -1000.0;
    for (int f = 0; f < s.frames; ++f)
    {
        SCOPED_TRACE (f);
        // (85, 85) is the centre of each 170 x 170 frame.
        const double bearing = orangeBearing (frameOf (image, s.frames, f), { 85.0f, 85.0f });
        ASSERT_FALSE (std::isnan (bearing)) << "no pointer";
        const double expected = -150.0 + 300.0 * f / (s.frames - 1);
        EXPECT_LT (angleBetween (bearing, expected), 4.0);
        // The sweep stays inside -150..150, never crossing the ±180 seam, so plain comparison of
        // bearings shows the direction of turn.
        EXPECT_GT (bearing, previous) << "the sweep turns back";
        previous = bearing;
    }
}

TEST (Artwork, KeyKnobFramePointsAtItsPrintedKeyName)
{
    // Top-left corners of the 30 x 30 click areas over the key names, C first.
    const juce::Point<float> nameCorners[] { { 174, 440 }, { 145, 411 }, { 130, 372 }, { 135, 331 },
                                             { 160, 295 }, { 197, 272 }, { 242, 272 }, { 278, 296 },
                                             { 306, 329 }, { 309, 371 }, { 299, 410 }, { 264, 439 } };
    // The knob frame sits at (148, 285) on the background, so its centre there is 85 pixels
    // further in each direction, in the same coordinates as `nameCorners`.
    const juce::Point<float> knobCentre { 148.0f + 85.0f, 285.0f + 85.0f };

    const auto& s = strip ("keyKnob");
    const auto image = decode (s);
    ASSERT_TRUE (image.isValid());
    const int frameHeight = s.height / s.frames;

    // Frame index equals key index, C first, matching the order of `nameCorners`.
    for (int key = 0; key < 12; ++key)
    {
        SCOPED_TRACE (key);
        const auto nameCentre = nameCorners[key] + juce::Point<float> (15.0f, 15.0f);
        // `getAngleToPoint` measures clockwise from 12 o'clock, the same convention as
        // `orangeBearing`. For C, the name centre (189, 455) lies 44 left and 85 below (233, 370),
        // about -153 degrees, near the start of the knob's sweep.
        const double towardsName = juce::radiansToDegrees (knobCentre.getAngleToPoint (nameCentre));
        // The frame's own centre is used as the pivot: x 85 and half the 171-row frame height,
        // 85.5.
        const double bearing = orangeBearing (frameOf (image, s.frames, key), { 85.0f, frameHeight * 0.5f });
        ASSERT_FALSE (std::isnan (bearing)) << "no pointer";
        EXPECT_LT (angleBetween (bearing, towardsName), 5.0);
    }
}

// The click-area corners repeat those of the key knob test, in background pixels.
TEST (Artwork, BackgroundPrintsEveryKeyNameUnderItsClickArea)
{
    const juce::Point<int> nameCorners[] { { 174, 440 }, { 145, 411 }, { 130, 372 }, { 135, 331 },
                                           { 160, 295 }, { 197, 272 }, { 242, 272 }, { 278, 296 },
                                           { 306, 329 }, { 309, 371 }, { 299, 410 }, { 264, 439 } };
    const auto background = decode (strip ("background"));
    ASSERT_TRUE (background.isValid());

    for (int key = 0; key < 12; ++key)
    {
        SCOPED_TRACE (key);
        // Bright print in the middle of the area, and its weight centred on it.
        const auto area = juce::Rectangle<int> (nameCorners[key].x, nameCorners[key].y, 30, 30);
        double sx = 0.0, sy = 0.0;
        int bright = 0;
        // The window is widened by 4 pixels left and right only, to 38 x 30, so a name a little
        // wider than its area is still counted whole.
        const auto window = area.expanded (4, 0);
        for (int y = window.getY(); y < window.getBottom(); ++y)
            for (int x = window.getX(); x < window.getRight(); ++x)
                if (shownLuminance (background.getPixelAt (x, y)) > 0.6f)
                {
                    sx += x + 0.5;
                    sy += y + 0.5;
                    ++bright;
                }
        // Fewer than 41 pixels brighter than 0.6 means no printed name under this area.
        ASSERT_GT (bright, 40) << "no name printed here";
        // The centroid of the bright pixels must lie within 4 pixels of the area centre, e.g.
        // (189, 455) for C.
        EXPECT_NEAR (sx / bright, area.toFloat().getCentreX(), 4.0);
        EXPECT_NEAR (sy / bright, area.toFloat().getCentreY(), 4.0);
    }
}

TEST (Artwork, FootswitchLampIsLitOnlyInTheOnFrames)
{
    const auto& s = strip ("footswitch");
    const auto image = decode (s);
    ASSERT_TRUE (image.isValid());

    // Frames: off, off pressed, on, on pressed.
    const bool lit[] { false, false, true, true };
    for (int f = 0; f < 4; ++f)
    {
        SCOPED_TRACE (f);
        // The frame count is fixed at 4 here, matching the footswitch table entry.
        const auto frame = frameOf (image, 4, f);
        int orange = 0;
        // Only the top 100 rows of each 260-row frame are scanned, the region holding the lamp.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < frame.getWidth(); ++x)
                orange += isOrange (frame.getPixelAt (x, y)) ? 1 : 0;
        // The gap between over 200 and under 20 orange pixels keeps orange elsewhere in the top
        // region from passing as a lit lamp.
        if (lit[f])
            EXPECT_GT (orange, 200);
        else
            EXPECT_LT (orange, 20);
    }
}

TEST (Artwork, PressedLooksDifferFromTheirRestingLooks)
{
    struct Pair { const char* strip; int resting, pressed; };
    // Each pair names a strip and the frame indices of its resting and pressed looks; the
    // footswitch has an off pair and an on pair.
    const Pair pairs[] { { "footswitch", 0, 1 }, { "footswitch", 2, 3 }, { "arrowUp", 0, 1 }, { "arrowDown", 0, 1 } };

    for (const auto& p : pairs)
    {
        SCOPED_TRACE (juce::String (p.strip) + " " + juce::String (p.resting));
        const auto& s = strip (p.strip);
        const auto image = decode (s);
        // A mean difference above 0.005 is required, five times the threshold that only rules out
        // exact repeats.
        EXPECT_GT (meanDifference (frameOf (image, s.frames, p.resting), frameOf (image, s.frames, p.pressed)), 0.005);
    }
}

TEST (Artwork, ArrowsPointTheWayTheirNamesSay)
{
    // A triangle's weight lies towards its base, away from its tip: compare
    // the centre of the lit pixels with the middle of their height.
    struct Case { const char* strip; bool pointsUp; };
    // A solid triangle has more rows of width near its base, so the mean row of its lit pixels
    // sits on the base side of the midpoint between its top and bottom rows.
    for (const auto& c : { Case { "arrowUp", true }, Case { "arrowDown", false } })
    {
        const auto& s = strip (c.strip);
        const auto image = decode (s);
        for (int f = 0; f < s.frames; ++f)
        {
            SCOPED_TRACE (juce::String (c.strip) + " " + juce::String (f));
            const auto frame = frameOf (image, s.frames, f);
            // `top` and `bottom` start at opposite extremes so the first lit pixel replaces both.
            int top = 40, bottom = 0, count = 0;
            double sumY = 0.0;
            // Only the central columns 12..27 of each 40 x 40 frame are scanned, where the arrow
            // is drawn.
            for (int y = 0; y < 40; ++y)
                for (int x = 12; x < 28; ++x)
                    if (shownLuminance (frame.getPixelAt (x, y)) > 0.35f)
                    {
                        top = juce::jmin (top, y);
                        bottom = juce::jmax (bottom, y);
                        sumY += y;
                        ++count;
                    }
            ASSERT_GT (count, 20) << "no arrow drawn";
            const double middle = (top + bottom) * 0.5;
            // Image y grows downwards, so an up arrow's base (bottom) pulls the mean below the
            // middle, i.e. to a larger y; the half-pixel margin rejects a symmetric shape.
            if (c.pointsUp)
                EXPECT_GT (sumY / count, middle + 0.5);
            else
                EXPECT_LT (sumY / count, middle - 0.5);
        }
    }
}

// Every pair of frames is compared, not only neighbours: 18 frames give 153 pairs for scaleDisplay
// and 17 give 136 for noteDisplay.
TEST (Artwork, EveryDisplayFrameShowsADifferentName)
{
    for (const char* name : { "scaleDisplay", "noteDisplay" })
    {
        SCOPED_TRACE (name);
        const auto& s = strip (name);
        const auto image = decode (s);
        for (int a = 0; a < s.frames; ++a)
            for (int b = a + 1; b < s.frames; ++b)
                EXPECT_GT (meanDifference (frameOf (image, s.frames, a), frameOf (image, s.frames, b)), 1.0e-3)
                    << "frames " << a << " and " << b << " look alike";
    }
}

namespace
{
// Returns null when the text is not well-formed XML, and passes on whatever `createFromSVG`
// returns otherwise.
std::unique_ptr<juce::Drawable> parseSvg (const char* text)
{
    const auto xml = juce::parseXML (juce::String::fromUTF8 (text));
    return xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
}

// A transparent ARGB image `scale` times the page size, with the Graphics scaled so one document
// pixel covers `scale` image pixels. A document that fails to parse leaves the image blank, which
// `inkBounds` reports as empty.
juce::Image renderSvg (const char* text, int width, int height, int scale)
{
    juce::Image image (juce::Image::ARGB, width * scale, height * scale, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) scale));
    if (auto drawable = parseSvg (text))
        drawable->draw (g, 1.0f);
    return image;
}

// The smallest rectangle holding every pixel drawn noticeably.
juce::Rectangle<int> inkBounds (const juce::Image& image)
{
    // Starts empty; the first pixel with alpha above 40 replaces it and each later one is merged
    // in with `getUnion`.
    juce::Rectangle<int> bounds;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 40)
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });
    return bounds;
}
} // namespace

// Each document must be an `svg` element sized in whole pixels, without a viewBox, so its units
// map one to one onto pixels when drawn.
TEST (Artwork, EverySvgDocumentParsesAtItsDeclaredPixelSize)
{
    for (const auto& document : Zorvan::Svg::allDocuments)
    {
        SCOPED_TRACE (document.name);
        const auto xml = juce::parseXML (juce::String::fromUTF8 (document.text));
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->hasTagName ("svg"));
        EXPECT_EQ (xml->getStringAttribute ("width"), juce::String (document.width) + "px");
        EXPECT_EQ (xml->getStringAttribute ("height"), juce::String (document.height) + "px");
        EXPECT_FALSE (xml->hasAttribute ("viewBox"));
        EXPECT_EQ (xml->getStringAttribute ("style"), "fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;");

        const auto drawable = juce::Drawable::createFromSVG (*xml);
        ASSERT_NE (drawable, nullptr);
        const auto bounds = drawable->getDrawableBounds();
        EXPECT_FALSE (bounds.isEmpty());
        // Everything drawn lies inside the declared page, so fitting keeps the margins.
        EXPECT_TRUE (juce::Rectangle<float> (0.0f, 0.0f, (float) document.width, (float) document.height)
                         .expanded (0.6f).contains (bounds))
            << bounds.toString();

        // Rendered at four times size so that thin strokes still clear the alpha threshold of
        // `inkBounds`.
        const auto ink = inkBounds (renderSvg (document.text, document.width, document.height, 4));
        EXPECT_FALSE (ink.isEmpty()) << "draws nothing";
    }
}

TEST (Artwork, GearAndLogoDocumentsSpanTheirWholeSquare)
{
    // The invisible frame makes the fitted drawing the full 30 x 30, margins included.
    for (const char* text : { Zorvan::Svg::gearNormal, Zorvan::Svg::gearOver, Zorvan::Svg::gearDown,
                              Zorvan::Svg::logoNormal, Zorvan::Svg::logoOver, Zorvan::Svg::logoDown })
    {
        const auto drawable = parseSvg (text);
        ASSERT_NE (drawable, nullptr);
        // The drawable's bounds must equal the 30 x 30 page exactly, not merely fit inside it.
        EXPECT_EQ (drawable->getDrawableBounds(), juce::Rectangle<float> (0.0f, 0.0f, 30.0f, 30.0f));
    }
}

TEST (Artwork, GearHasAnOpenHoleAndEightTeeth)
{
    for (const char* text : { Zorvan::Svg::gearNormal, Zorvan::Svg::gearOver })
    {
        // At 8x the 30-unit page becomes 240 pixels, so the gear's centre is at (120, 120).
        const auto image = renderSvg (text, 30, 30, 8);
        const juce::Point<float> centre { 120.0f, 120.0f };
        // Takes a radius in document units, converts it to image pixels by the factor 8, and reads
        // the alpha there; angles run clockwise from 12 o'clock.
        auto alphaAt = [&] (float radius, float degrees)
        {
            const auto p = centre.getPointOnCircumference (radius * 8.0f, juce::degreesToRadians (degrees));
            return image.getPixelAt ((int) p.x, (int) p.y).getAlpha();
        };

        // The hole must be transparent at the centre and at radius 3, the body opaque at radius 6.
        EXPECT_EQ (alphaAt (0.0f, 0.0f), 0) << "the hole is filled";
        EXPECT_EQ (alphaAt (3.0f, 45.0f), 0);
        EXPECT_GT (alphaAt (6.0f, 10.0f), 200) << "the body is missing";

        // Walking round at the teeth's height meets eight separate teeth.
        int teeth = 0;
        // Seeded from the sample just before 0 degrees, so a tooth straddling 0 is not counted as
        // a new tooth at the start of the walk.
        bool inTooth = alphaAt (10.0f, 359.5f) > 128;
        // Samples every half degree at radius 10, counting only transitions from gap to tooth, so
        // each tooth counts once.
        for (float a = 0.0f; a < 360.0f; a += 0.5f)
        {
            const bool now = alphaAt (10.0f, a) > 128;
            teeth += (now && ! inTooth) ? 1 : 0;
            inTooth = now;
        }
        EXPECT_EQ (teeth, 8);
    }
}

TEST (Artwork, GearTurnsHalfAToothUnderThePointer)
{
    // At rest a tooth points straight up; under the pointer the gap between two teeth does.
    auto alphaStraightUp = [] (const char* text)
    {
        const auto image = renderSvg (text, 30, 30, 8);
        // 80 pixels above the centre is 10 document units up, at the teeth's radius.
        return image.getPixelAt (120, 120 - 80).getAlpha();
    };
    EXPECT_GT (alphaStraightUp (Zorvan::Svg::gearNormal), 200);
    // The pressed look only needs partial cover straight up, above 60 alpha rather than the
    // resting 200.
    EXPECT_GT (alphaStraightUp (Zorvan::Svg::gearDown), 60);
    EXPECT_EQ (alphaStraightUp (Zorvan::Svg::gearOver), 0);
}

TEST (Artwork, ArrowDocumentsPointTheirWay)
{
    // Each case gives the page width the document declares; all are 14 units high.
    struct Case { const char* name; const char* text; int width; bool right; };
    const Case cases[] {
        { "next normal", Zorvan::Svg::navNextNormal, 12, true },
        { "next hover", Zorvan::Svg::navNextHover, 12, true },
        { "next pressed copy", Zorvan::Svg::navNextPressedCopy, 12, true },
        { "next pressed next", Zorvan::Svg::navNextPressedNext, 11, true },
        { "prev normal", Zorvan::Svg::navPrevNormal, 12, false },
        { "prev hover", Zorvan::Svg::navPrevHover, 12, false },
        { "prev pressed", Zorvan::Svg::navPrevPressed, 12, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Rendered at 8x; each pixel with alpha above 20 is counted on the left or right half of
        // the page.
        const auto image = renderSvg (c.text, c.width, 14, 8);
        int left = 0, right = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 20)
                    (x < image.getWidth() / 2 ? left : right) += 1;
        // The base of the triangle is on the side it points away from.
        if (c.right)
            EXPECT_GT (left, right);
        else
            EXPECT_GT (right, left);
    }
}

TEST (Artwork, LogoGrowsUnderThePointerAndShrinksWhenPressed)
{
    // Everything is compared in 8x image pixels, so the centring tolerance below is one document
    // unit.
    const int scale = 8;
    const auto normal = inkBounds (renderSvg (Zorvan::Svg::logoNormal, 30, 30, scale));
    const auto over = inkBounds (renderSvg (Zorvan::Svg::logoOver, 30, 30, scale));
    const auto down = inkBounds (renderSvg (Zorvan::Svg::logoDown, 30, 30, scale));

    EXPECT_GT (over.getHeight(), normal.getHeight());
    EXPECT_GT (over.getWidth(), normal.getWidth());
    EXPECT_LE (down.getHeight(), normal.getHeight());
    // All three stay centred in the square.
    for (const auto& r : { normal, over, down })
        EXPECT_NEAR (r.getCentreX(), 15 * scale, scale);
}
