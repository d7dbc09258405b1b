/*
 * Lists each generated image with its file name and the static function that paints it, in one
 * fixed table.
 */
#include "ImageCatalogue.h"

#include "ArrowArt.h"
#include "BackgroundArt.h"
#include "DisplayArt.h"
#include "FootswitchArt.h"
#include "KnobArt.h"
#include "LogoArt.h"

namespace Artwork
{

const std::array<ImageCatalogue::Entry, 9>& ImageCatalogue::entries()
{
    // A function-local static, built once on first call; its painters run only when a caller
    // invokes make.
    static const std::array<Entry, 9> catalogue { {
        { "background.png", &BackgroundArt::make },
        { "footswitch.png", &FootswitchArt::make },
        { "keyKnob.png", &KnobArt::key },
        { "scaleDisplay.png", &DisplayArt::scale },
        { "arrowUp.png", &ArrowArt::up },
        { "arrowDown.png", &ArrowArt::down },
        { "levelKnob.png", &KnobArt::level },
        { "noteDisplay.png", &DisplayArt::note },
        { "logo.png", &LogoArt::make },
    } };
    return catalogue;
}

} // namespace Artwork
