#pragma once

#include <array>

// The vector artwork of the small top-bar buttons, held as SVG text so the
// buttons stay sharp at every editor scale. The buttons parse these once, in
// their constructors.
//
// Every document is one root with a pixel width and height and no view box;
// the root's even-odd fill rule is what cuts the hole out of the gear. The
// grey 165,164,164 is the shared greyColour.
namespace Zorvan::Svg
{

// ---- Arrows: a triangle 14 high, grey at rest, white under the pointer,
// faded grey while pressed.

inline constexpr const char* navNextNormal = R"svg(<svg width="12px" height="14px" version="1.1" xmlns="http://www.w3.org/2000/svg" xmlns:serif="http://www.serif.com/" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;">
  <path id="nav-next-normal" serif:id="nav next normal" d="M11.029,7L0.971,14L0.971,0L11.029,7Z" style="fill:#a5a4a4;fill-rule:nonzero;"/>
</svg>)svg";

inline constexpr const char* navNextHover = R"svg(<svg width="12px" height="14px" version="1.1" xmlns="http://www.w3.org/2000/svg" xmlns:serif="http://www.serif.com/" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;">
  <path id="nav-next-hover" serif:id="nav next hover" d="M11.029,7L0.971,14L0.971,0L11.029,7Z" style="fill:#fff;fill-rule:nonzero;"/>
</svg>)svg";

// The pressed next arrow comes in two widths: the copy button keeps the 12 px
// frame of its other looks, the next button uses an 11 px one, so the fitted
// triangle sits slightly differently in each.
inline constexpr const char* navNextPressedCopy = R"svg(<svg width="12px" height="14px" version="1.1" xmlns="http://www.w3.org/2000/svg" xmlns:serif="http://www.serif.com/" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;">
  <path id="nav-next-pressed" serif:id="nav next pressed" d="M10.058,7L0,14L0,0L10.058,7Z" style="fill:#a5a4a4;fill-opacity:0.4;fill-rule:nonzero;"/>
</svg>)svg";

inline constexpr const char* navNextPressedNext = R"svg(<svg width="11px" height="14px" version="1.1" xmlns="http://www.w3.org/2000/svg" xmlns:serif="http://www.serif.com/" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;">
  <path id="nav-next-pressed" serif:id="nav next pressed" d="M10.058,7L0,14L0,0L10.058,7Z" style="fill:#a5a4a4;fill-opacity:0.4;fill-rule:nonzero;"/>
</svg>)svg";

inline constexpr const char* navPrevNormal = R"svg(<svg width="12px" height="14px" version="1.1" xmlns="http://www.w3.org/2000/svg" xmlns:serif="http://www.serif.com/" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;">
  <path id="nav-prev-normal" serif:id="nav prev normal" d="M0.971,7L11.029,14L11.029,0L0.971,7Z" style="fill:#a5a4a4;fill-rule:nonzero;"/>
</svg>)svg";

inline constexpr const char* navPrevHover = R"svg(<svg width="12px" height="14px" version="1.1" xmlns="http://www.w3.org/2000/svg" xmlns:serif="http://www.serif.com/" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;">
  <path id="nav-prev-hover" serif:id="nav prev hover" d="M0.971,7L11.029,14L11.029,0L0.971,7Z" style="fill:#fff;fill-rule:nonzero;"/>
</svg>)svg";

inline constexpr const char* navPrevPressed = R"svg(<svg width="12px" height="14px" version="1.1" xmlns="http://www.w3.org/2000/svg" xmlns:serif="http://www.serif.com/" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;">
  <path id="nav-prev-pressed" serif:id="nav prev pressed" d="M0.971,7L11.029,14L11.029,0L0.971,7Z" style="fill:#a5a4a4;fill-opacity:0.4;fill-rule:nonzero;"/>
</svg>)svg";

// ---- Gear: a cog of eight teeth round a body of radius 8, flat rounded tips
// 11 from the centre, a hole of radius 4. The transparent rect makes the whole
// 30 x 30 square the drawing's bounds, so fitting keeps the margins. The over
// look is the same cog turned half a tooth, so it seems to turn under the
// pointer. The hole is wound against the outline, so it stays open even where
// a renderer ignores the inherited fill rule.

inline constexpr const char* gearNormal = R"svg(<svg width="30px" height="30px" version="1.1" xmlns="http://www.w3.org/2000/svg" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;">
  <rect id="gear_normal" x="0" y="0" width="30" height="30" style="fill:none;"/>
  <path d="M12.6,7.368L13.273,4.535Q13.4,4 13.95,4L16.05,4Q16.6,4 16.727,4.535L17.4,7.368A8,8 0 0,1 18.699,7.907L21.179,6.379Q21.647,6.09 22.036,6.479L23.521,7.964Q23.91,8.353 23.621,8.821L22.093,11.301A8,8 0 0,1 22.632,12.6L25.465,13.273Q26,13.4 26,13.95L26,16.05Q26,16.6 25.465,16.727L22.632,17.4A8,8 0 0,1 22.093,18.699L23.621,21.179Q23.91,21.647 23.521,22.036L22.036,23.521Q21.647,23.91 21.179,23.621L18.699,22.093A8,8 0 0,1 17.4,22.632L16.727,25.465Q16.6,26 16.05,26L13.95,26Q13.4,26 13.273,25.465L12.6,22.632A8,8 0 0,1 11.301,22.093L8.821,23.621Q8.353,23.91 7.964,23.521L6.479,22.036Q6.09,21.647 6.379,21.179L7.907,18.699A8,8 0 0,1 7.368,17.4L4.535,16.727Q4,16.6 4,16.05L4,13.95Q4,13.4 4.535,13.273L7.368,12.6A8,8 0 0,1 7.907,11.301L6.379,8.821Q6.09,8.353 6.479,7.964L7.964,6.479Q8.353,6.09 8.821,6.379L11.301,7.907A8,8 0 0,1 12.6,7.368ZM15,11A4,4 0 0,0 15,19A4,4 0 0,0 15,11Z" style="fill:rgb(165,164,164);"/>
</svg>)svg";

inline constexpr const char* gearOver = R"svg(<svg width="30px" height="30px" version="1.1" xmlns="http://www.w3.org/2000/svg" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;">
  <rect id="gear_over" x="0" y="0" width="30" height="30" style="fill:none;"/>
  <path d="M15.703,7.031L17.409,4.671Q17.731,4.225 18.239,4.436L20.18,5.239Q20.688,5.45 20.6,5.993L20.138,8.868A8,8 0 0,1 21.132,9.862L24.007,9.4Q24.55,9.312 24.761,9.82L25.564,11.761Q25.775,12.269 25.329,12.591L22.969,14.297A8,8 0 0,1 22.969,15.703L25.329,17.409Q25.775,17.731 25.564,18.239L24.761,20.18Q24.55,20.688 24.007,20.6L21.132,20.138A8,8 0 0,1 20.138,21.132L20.6,24.007Q20.688,24.55 20.18,24.761L18.239,25.564Q17.731,25.775 17.409,25.329L15.703,22.969A8,8 0 0,1 14.297,22.969L12.591,25.329Q12.269,25.775 11.761,25.564L9.82,24.761Q9.312,24.55 9.4,24.007L9.862,21.132A8,8 0 0,1 8.868,20.138L5.993,20.6Q5.45,20.688 5.239,20.18L4.436,18.239Q4.225,17.731 4.671,17.409L7.031,15.703A8,8 0 0,1 7.031,14.297L4.671,12.591Q4.225,12.269 4.436,11.761L5.239,9.82Q5.45,9.312 5.993,9.4L8.868,9.862A8,8 0 0,1 9.862,8.868L9.4,5.993Q9.312,5.45 9.82,5.239L11.761,4.436Q12.269,4.225 12.591,4.671L14.297,7.031A8,8 0 0,1 15.703,7.031ZM15,11A4,4 0 0,0 15,19A4,4 0 0,0 15,11Z" style="fill:white;"/>
</svg>)svg";

inline constexpr const char* gearDown = R"svg(<svg width="30px" height="30px" version="1.1" xmlns="http://www.w3.org/2000/svg" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;">
  <rect id="gear_down" x="0" y="0" width="30" height="30" style="fill:none;"/>
  <path d="M12.6,7.368L13.273,4.535Q13.4,4 13.95,4L16.05,4Q16.6,4 16.727,4.535L17.4,7.368A8,8 0 0,1 18.699,7.907L21.179,6.379Q21.647,6.09 22.036,6.479L23.521,7.964Q23.91,8.353 23.621,8.821L22.093,11.301A8,8 0 0,1 22.632,12.6L25.465,13.273Q26,13.4 26,13.95L26,16.05Q26,16.6 25.465,16.727L22.632,17.4A8,8 0 0,1 22.093,18.699L23.621,21.179Q23.91,21.647 23.521,22.036L22.036,23.521Q21.647,23.91 21.179,23.621L18.699,22.093A8,8 0 0,1 17.4,22.632L16.727,25.465Q16.6,26 16.05,26L13.95,26Q13.4,26 13.273,25.465L12.6,22.632A8,8 0 0,1 11.301,22.093L8.821,23.621Q8.353,23.91 7.964,23.521L6.479,22.036Q6.09,21.647 6.379,21.179L7.907,18.699A8,8 0 0,1 7.368,17.4L4.535,16.727Q4,16.6 4,16.05L4,13.95Q4,13.4 4.535,13.273L7.368,12.6A8,8 0 0,1 7.907,11.301L6.379,8.821Q6.09,8.353 6.479,7.964L7.964,6.479Q8.353,6.09 8.821,6.379L11.301,7.907A8,8 0 0,1 12.6,7.368ZM15,11A4,4 0 0,0 15,19A4,4 0 0,0 15,11Z" style="fill:rgb(165,164,164);fill-opacity:0.4;"/>
</svg>)svg";

// ---- Hamburger: three bars, 20 wide and 3.448 high with softly rounded
// corners, tops at 0, 8.276 and 16.552.

inline constexpr const char* hamburgerNormal = R"svg(<svg width="20px" height="20px" version="1.1" xmlns="http://www.w3.org/2000/svg" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;">
  <path id="hamburger_normal" d="M0.695,0L19.305,0A0.69,0.69 0 0,1 19.995,0.69L19.995,2.758A0.69,0.69 0 0,1 19.305,3.448L0.695,3.448A0.69,0.69 0 0,1 0.005,2.758L0.005,0.69A0.69,0.69 0 0,1 0.695,0ZM0.695,8.276L19.305,8.276A0.69,0.69 0 0,1 19.995,8.966L19.995,11.034A0.69,0.69 0 0,1 19.305,11.724L0.695,11.724A0.69,0.69 0 0,1 0.005,11.034L0.005,8.966A0.69,0.69 0 0,1 0.695,8.276ZM0.695,16.552L19.305,16.552A0.69,0.69 0 0,1 19.995,17.242L19.995,19.31A0.69,0.69 0 0,1 19.305,20L0.695,20A0.69,0.69 0 0,1 0.005,19.31L0.005,17.242A0.69,0.69 0 0,1 0.695,16.552Z" style="fill:rgb(165,164,164);fill-rule:nonzero;"/>
</svg>)svg";

inline constexpr const char* hamburgerOver = R"svg(<svg width="20px" height="20px" version="1.1" xmlns="http://www.w3.org/2000/svg" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;">
  <path id="hamburger_over" d="M0.695,0L19.305,0A0.69,0.69 0 0,1 19.995,0.69L19.995,2.758A0.69,0.69 0 0,1 19.305,3.448L0.695,3.448A0.69,0.69 0 0,1 0.005,2.758L0.005,0.69A0.69,0.69 0 0,1 0.695,0ZM0.695,8.276L19.305,8.276A0.69,0.69 0 0,1 19.995,8.966L19.995,11.034A0.69,0.69 0 0,1 19.305,11.724L0.695,11.724A0.69,0.69 0 0,1 0.005,11.034L0.005,8.966A0.69,0.69 0 0,1 0.695,8.276ZM0.695,16.552L19.305,16.552A0.69,0.69 0 0,1 19.995,17.242L19.995,19.31A0.69,0.69 0 0,1 19.305,20L0.695,20A0.69,0.69 0 0,1 0.005,19.31L0.005,17.242A0.69,0.69 0 0,1 0.695,16.552Z" style="fill:white;fill-rule:nonzero;"/>
</svg>)svg";

inline constexpr const char* hamburgerDown = R"svg(<svg width="20px" height="20px" version="1.1" xmlns="http://www.w3.org/2000/svg" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;">
  <path id="hamburger_down" d="M0.695,0L19.305,0A0.69,0.69 0 0,1 19.995,0.69L19.995,2.758A0.69,0.69 0 0,1 19.305,3.448L0.695,3.448A0.69,0.69 0 0,1 0.005,2.758L0.005,0.69A0.69,0.69 0 0,1 0.695,0ZM0.695,8.276L19.305,8.276A0.69,0.69 0 0,1 19.995,8.966L19.995,11.034A0.69,0.69 0 0,1 19.305,11.724L0.695,11.724A0.69,0.69 0 0,1 0.005,11.034L0.005,8.966A0.69,0.69 0 0,1 0.695,8.276ZM0.695,16.552L19.305,16.552A0.69,0.69 0 0,1 19.995,17.242L19.995,19.31A0.69,0.69 0 0,1 19.305,20L0.695,20A0.69,0.69 0 0,1 0.005,19.31L0.005,17.242A0.69,0.69 0 0,1 0.695,16.552Z" style="fill:rgb(165,164,164);fill-opacity:0.4;fill-rule:nonzero;"/>
</svg>)svg";

// ---- Logo: the maker's mark, a faceted block seen from above one corner.
// At rest it is three outlined faces; under the pointer it grows and lights up
// in six reds, brightest on the top faces as if lit from above; pressed it
// shrinks slightly and turns to greys.

inline constexpr const char* logoNormal = R"svg(<svg width="30px" height="30px" version="1.1" xmlns="http://www.w3.org/2000/svg" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;">
  <rect id="logo_normal" x="0" y="0" width="30" height="30" style="fill:none;"/>
  <g>
    <path d="M15,3.066L24.049,9.066L15,15.066L5.951,9.066Z" style="fill:none;fill-rule:nonzero;stroke:rgb(165,164,164);stroke-width:1px;"/>
    <path d="M5.951,9.066L15,15.066L15,27.066L5.951,21.066Z" style="fill:none;fill-rule:nonzero;stroke:rgb(165,164,164);stroke-width:1px;"/>
    <path d="M15,15.066L24.049,9.066L24.049,21.066L15,27.066Z" style="fill:none;fill-rule:nonzero;stroke:rgb(165,164,164);stroke-width:1px;"/>
  </g>
</svg>)svg";

inline constexpr const char* logoOver = R"svg(<svg width="30px" height="30px" version="1.1" xmlns="http://www.w3.org/2000/svg" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;">
  <rect id="logo_over" x="0" y="0" width="30" height="30" style="fill:none;"/>
  <g>
    <path d="M15,15L15,28.5L4.774,21.75Z" style="fill:rgb(168,38,35);fill-rule:nonzero;"/>
    <path d="M4.774,8.25L15,15L4.774,21.75Z" style="fill:rgb(175,41,36);fill-rule:nonzero;"/>
    <path d="M15,15L25.226,8.25L15,28.5Z" style="fill:rgb(208,60,40);fill-rule:nonzero;"/>
    <path d="M25.226,8.25L25.226,21.75L15,28.5Z" style="fill:rgb(208,60,40);fill-rule:nonzero;"/>
    <path d="M15,1.5L15,15L4.774,8.25Z" style="fill:rgb(223,72,42);fill-rule:nonzero;"/>
    <path d="M15,1.5L25.226,8.25L15,15Z" style="fill:rgb(240,85,43);fill-rule:nonzero;"/>
  </g>
</svg>)svg";

inline constexpr const char* logoDown = R"svg(<svg width="30px" height="30px" version="1.1" xmlns="http://www.w3.org/2000/svg" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;">
  <rect id="logo_down" x="0" y="0" width="30" height="30" style="fill:none;"/>
  <g>
    <path d="M15,15L15,26.881L6,20.941Z" style="fill:rgb(102,102,102);fill-rule:nonzero;"/>
    <path d="M6,9.059L15,15L6,20.941Z" style="fill:rgb(117,117,117);fill-rule:nonzero;"/>
    <path d="M15,15L24,9.059L15,26.881Z" style="fill:rgb(148,148,148);fill-rule:nonzero;"/>
    <path d="M24,9.059L24,20.941L15,26.881Z" style="fill:rgb(161,161,161);fill-rule:nonzero;"/>
    <path d="M15,3.119L15,15L6,9.059Z" style="fill:rgb(184,184,184);fill-rule:nonzero;"/>
    <path d="M15,3.119L24,9.059L15,15Z" style="fill:rgb(204,204,204);fill-rule:nonzero;"/>
  </g>
</svg>)svg";

// Every document with its declared size, for tools and tests that walk them all.
struct Document
{
    const char* name;
    const char* text;
    int width;
    int height;
};

inline constexpr std::array<Document, 16> allDocuments { {
    { "navNextNormal",      navNextNormal,      12, 14 },
    { "navNextHover",       navNextHover,       12, 14 },
    { "navNextPressedCopy", navNextPressedCopy, 12, 14 },
    { "navNextPressedNext", navNextPressedNext, 11, 14 },
    { "navPrevNormal",      navPrevNormal,      12, 14 },
    { "navPrevHover",       navPrevHover,       12, 14 },
    { "navPrevPressed",     navPrevPressed,     12, 14 },
    { "gearNormal",         gearNormal,         30, 30 },
    { "gearOver",           gearOver,           30, 30 },
    { "gearDown",           gearDown,           30, 30 },
    { "hamburgerNormal",    hamburgerNormal,    20, 20 },
    { "hamburgerOver",      hamburgerOver,      20, 20 },
    { "hamburgerDown",      hamburgerDown,      20, 20 },
    { "logoNormal",         logoNormal,         30, 30 },
    { "logoOver",           logoOver,           30, 30 },
    { "logoDown",           logoDown,           30, 30 },
} };

} // namespace Zorvan::Svg
