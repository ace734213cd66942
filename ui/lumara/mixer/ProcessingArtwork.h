// The processing panel's built-in artwork: the type selector's block icons
// (grey #7C7C7C, each on its own canvas) and the block toggles' icons
// (white).
#pragma once

namespace processing_artwork {

// --- the selector's icons, by type 0 to 6 ---

inline constexpr const char* typeHighPass =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="11" height="14" viewBox="0 0 11 14">
<path fill="#7C7C7C" d="M0 14V12.5h1.6C2.6 8 4 3 6.5 1.5H11V3H7C5.4 4.2 4.1 8.6 3.2 14z"/></svg>)svg";

// The second path is a bar across the whole canvas, from y 6 to 7.2, laid over the curve; each
// path has its own fill, so a colour change must reach both.
inline constexpr const char* typeDeEsser =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="13" viewBox="0 0 12 13">
<path fill="#7C7C7C" d="M6 0c2 0 3.4.9 4 2.4l-1.5.7C8.1 2.1 7.2 1.5 6 1.5 4.6 1.5 3.7 2.2 3.7 3.2c0 2.4 6.5 1.5 6.5 5.8C10.2 11.4 8.4 13 6 13c-2.2 0-3.8-1-4.4-2.8l1.5-.6c.4 1.2 1.5 1.9 2.9 1.9 1.6 0 2.7-.8 2.7-2 0-2.7-6.5-1.6-6.5-6C2.2 1.4 3.8 0 6 0z"/>
<path fill="#7C7C7C" d="M0 6h12v1.2H0z"/></svg>)svg";

inline constexpr const char* typeNoiseGate =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="18" height="10" viewBox="0 0 18 10">
<path fill="#7C7C7C" d="M0 4.3h3l1.5-4.3 3 10 2.5-7 1.5 3.5 1.5-2.2H18v1.4h-4.2l-2.3 3.4-1.3-3-2.7 7.6-3-9.8-.8 2.4H0z"/></svg>)svg";

// The bars stand on the canvas's bottom edge: top and height add up to 18 in each, as 9 + 9, 11 +
// 7, 13 + 5 and 15 + 3.
inline constexpr const char* typeCompressor =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="18" viewBox="0 0 14 18">
<path fill="#7C7C7C" d="M7 0l4 4H8v3H6V4H3z"/>
<path fill="#7C7C7C" d="M0 9h2.5v9H0zM3.8 11h2.5v7H3.8zM7.7 13h2.5v5H7.7zM11.5 15H14v3h-2.5z"/></svg>)svg";

// A radius of 1.2 is half the bar width of 2.4, which makes the ends full half circles; change
// both together.
inline constexpr const char* typeEqualiser =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="11" viewBox="0 0 10 11">
<rect fill="#7C7C7C" x="0" y="4" width="2.4" height="7" rx="1.2"/>
<rect fill="#7C7C7C" x="3.8" y="0" width="2.4" height="11" rx="1.2"/>
<rect fill="#7C7C7C" x="7.6" y="6" width="2.4" height="5" rx="1.2"/></svg>)svg";

// The rays meet around y 5.5, and the lower one is 6.5 long against 5.5 for the others, which
// fills the canvas height of 12.
inline constexpr const char* typeExciter =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="11" height="12" viewBox="0 0 11 12">
<path fill="#7C7C7C" d="M5.5 0l1.4 4.1L11 5.5 6.9 6.9 5.5 12 4.1 6.9 0 5.5l4.1-1.4z"/></svg>)svg";

// The hole in the R is a sub-path drawn the opposite way round to its outline; with the default
// fill rule, the same direction would fill it in.
inline constexpr const char* typePanning =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="7" viewBox="0 0 16 7">
<path fill="#7C7C7C" d="M0 0h1.5v5.6H5V7H0zM10 0h3.2C14.9 0 16 .9 16 2.2c0 .9-.5 1.6-1.3 1.9L16 7h-1.6l-1.1-2.7h-1.8V7H10zm1.5 1.3v1.8h1.7c.7 0 1.2-.3 1.2-.9s-.5-.9-1.2-.9z"/></svg>)svg";

// --- the block toggles' icons ---

inline constexpr const char* toggleHighPass =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="21" height="24" viewBox="0 0 21 24">
<path fill="#FFFFFF" d="M0 24v-2.5h3C4.8 13.5 7.5 5 12 2.5h9V5h-8.2C9.7 7 7.3 14.8 5.6 24z"/></svg>)svg";

// The bar spans y 10 to 12, centred on the canvas's middle at 11.
inline constexpr const char* toggleDeEsser =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="22" height="22" viewBox="0 0 22 22">
<path fill="#FFFFFF" d="M11 0c3.5 0 6 1.5 7 4l-2.6 1.2C14.7 3.5 13.1 2.6 11 2.6c-2.4 0-4 1.2-4 2.9 0 4.1 11.3 2.6 11.3 10C18.3 19.4 15.2 22 11 22c-3.8 0-6.6-1.7-7.6-4.7L6 16.3c.7 2 2.6 3.1 5 3.1 2.7 0 4.6-1.3 4.6-3.4C15.6 11.4 4.3 13.2 4.3 5.6 4.3 2.3 7.1 0 11 0z"/>
<path fill="#FFFFFF" d="M0 10h22v2H0z"/></svg>)svg";

// Also a filled outline; the band is 2.5 thick at both ends, from y 11 to 13.5.
inline constexpr const char* toggleNoiseGate =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="25" viewBox="0 0 32 25">
<path fill="#FFFFFF" d="M0 11h5.5L8 0l5.5 25 4.5-17 2.7 8.7 2.6-5.7H32v2.5h-7.2l-4.3 9.2-2.3-7.4-4.8 18.2L8 9.6 7.5 13.5H0z"/></svg>)svg";

// The arrow is symmetrical about x 17.5, half the canvas width, and the bars end at y 32, their
// tops falling by 3.5 each time.
inline constexpr const char* toggleCompressor =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="35" height="32" viewBox="0 0 35 32">
<path fill="#FFFFFF" d="M17.5 0l7 7h-5v5.5h-4V7h-5z"/>
<path fill="#FFFFFF" d="M0 16h6v16H0zM9.6 19.5h6V32h-6zM19.3 23h6v9h-6zM29 26.5h6V32h-6z"/></svg>)svg";

// Here the radius is 2.25 for a width of 4.5, and gaps of 2.75 bring the third bar to the right
// edge at 19.
inline constexpr const char* toggleEqualiser =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="19" height="19" viewBox="0 0 19 19">
<rect fill="#FFFFFF" x="0" y="7" width="4.5" height="12" rx="2.25"/>
<rect fill="#FFFFFF" x="7.25" y="0" width="4.5" height="19" rx="2.25"/>
<rect fill="#FFFFFF" x="14.5" y="10" width="4.5" height="9" rx="2.25"/></svg>)svg";

// The band is 1.5 thick at its ends and crest; the star beneath is centred at (13.5, 8) and
// reaches 3 each way.
inline constexpr const char* toggleAirglow =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="27" height="13" viewBox="0 0 27 13">
<path fill="#FFFFFF" d="M0 11.5h4.5C8 11.5 9.5 1.5 13.5 1.5S19 11.5 22.5 11.5H27V13h-4.5C18 13 17 3 13.5 3S9 13 4.5 13H0z"/>
<path fill="#FFFFFF" d="M13.5 5l.8 2.2 2.2.8-2.2.8-.8 2.2-.8-2.2-2.2-.8 2.2-.8z"/></svg>)svg";

// The curve is the previous icon's flipped top to bottom, each y becoming 13 - y; keep the two in
// step when reshaping either.
inline constexpr const char* toggleDeepwell =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="27" height="13" viewBox="0 0 27 13">
<path fill="#FFFFFF" d="M0 1.5h4.5C8 1.5 9.5 11.5 13.5 11.5S19 1.5 22.5 1.5H27V0h-4.5C18 0 17 10 13.5 10S9 0 4.5 0H0z"/>
<path fill="#FFFFFF" d="M11 3h5v1.5h-5z"/></svg>)svg";

// The R's inner sub-path again runs against its outline to stay open.
inline constexpr const char* togglePanning =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="12" viewBox="0 0 30 12">
<path fill="#FFFFFF" d="M0 0h2.6v9.6H8.5V12H0zM19 0h5.5C27.8 0 30 1.6 30 3.8c0 1.6-1 2.8-2.4 3.3L30 12h-2.9l-2-4.6h-3.5V12H19zm2.6 2.2v3.1h3c1.3 0 2.2-.6 2.2-1.6s-.9-1.5-2.2-1.5z"/></svg>)svg";

} // namespace processing_artwork
