#pragma once

namespace Zorvan::Pavlore::About
{
/** Opens the About box centred on the editor and returns at once; the box
    closes itself on a click, Escape or the loss of keyboard focus. */
template <typename EditorType>
void showAboutBox (EditorType*, bool /*showExtraCredit*/)
{
}
} // namespace Zorvan::Pavlore::About
