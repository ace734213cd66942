// The video page's icons, drawn for this program: compiled-in SVG texts at
// the sizes the page makes room for.
#pragma once

namespace video_artwork {

// A black triangle pointing right, 7 x 9 (recoloured white).
inline constexpr const char* subMenuArrow =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="7" height="9" viewBox="0 0 7 9"><path fill="#000000" d="M0 0l7 4.5L0 9z"/></svg>)svg";

// An upward arrow, white, 13 x 22.
inline constexpr const char* outputArrow =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="13" height="22" viewBox="0 0 13 22"><path fill="#ffffff" d="M6.5 0L13 7h-5v15H5V7H0z"/></svg>)svg";

// An HDMI port outline, white, 67 x 22.
inline constexpr const char* hdmiPort =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="67" height="22" viewBox="0 0 67 22"><path fill="#ffffff" fill-rule="evenodd" d="M0 0h67v13l-8 9H8l-8-9zM3 3v8.8L9.3 19h48.4l6.3-7.2V3zM10 8h47v3H10z"/></svg>)svg";

// A USB-C port outline, white, 60 x 22.
inline constexpr const char* usbCPort =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="22" viewBox="0 0 60 22"><path fill="#ffffff" fill-rule="evenodd" d="M11 0h38a11 11 0 0 1 0 22H11a11 11 0 0 1 0-22zm0 3a8 8 0 0 0 0 16h38a8 8 0 0 0 0-16zM14 9.5h32v3H14z"/></svg>)svg";

// The NDI network symbol, white, 41 x 41.
inline constexpr const char* ndiSymbol =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="41" height="41" viewBox="0 0 41 41"><g fill="#ffffff"><circle cx="20.5" cy="6" r="6"/><circle cx="6" cy="35" r="6"/><circle cx="35" cy="35" r="6"/><path d="M19 11h3v9l11 10-2 2-10.5-9.5L10 32l-2-2 11-10z"/></g></svg>)svg";

// The page's alert icon: a yellow (0xffffdf37, turned red by the alert look)
// triangle with an exclamation mark, 56 x 47.
inline constexpr const char* alertIcon =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="56" height="47" viewBox="0 0 56 47"><path fill="#ffdf37" fill-rule="evenodd" d="M28 0l28 47H0zm-2 16v15h4V16zm0 19v4h4v-4z"/></svg>)svg";

// The frame-rate notice's warning triangle, grey, 58 x 51.
inline constexpr const char* warningTriangle =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="58" height="51" viewBox="0 0 58 51"><path fill="#5f5f5f" fill-rule="evenodd" d="M29 0l29 51H0zm0 7L5.2 47h47.6zm-2 12h4v16h-4zm0 19h4v4h-4z"/></svg>)svg";

// The instant mode: a lightning bolt, white, 31 x 37.
inline constexpr const char* instantMode =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="31" height="37" viewBox="0 0 31 37"><path fill="#ffffff" d="M19 0L0 21h13l-3 16 21-23H17z"/></svg>)svg";

// The studio mode: two screens and an arrow, white, 31 x 22.
inline constexpr const char* studioMode =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="31" height="22" viewBox="0 0 31 22"><path fill="#ffffff" fill-rule="evenodd" d="M0 0h12v9H0zm2 2v5h8V2zM19 0h12v9H19zm2 2v5h8V2zM13 3.5h3V1l3 3.5L16 8V5.5h-3zM6 12h19v10H6z"/></svg>)svg";

} // namespace video_artwork
