#pragma once

namespace Zorvan::Pavlore::Panel
{
/** What the editor tells the top bar about itself: whether to offer the
    settings gear, whether the About box shows the extra credit line, and the
    editor's base size, from which the menu's window sizes are derived. */
struct TopOptions
{
    bool showGear = true;
    bool showExtraCredit = false;
    int baseWidth = 530;
    int baseHeight = 650;
};
} // namespace Zorvan::Pavlore::Panel
