// The show pages' icons, drawn for this program: compiled-in SVG texts at
// the sizes the views make room for.
#pragma once

namespace show_artwork {

// A pen, #B7B7B7, 21 x 21.
inline constexpr const char* pen =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="21" height="21" viewBox="0 0 21 21">)"
    R"(<path d="M3 15.5 L13.5 5 L16 7.5 L5.5 18 L2.5 18.5 Z" fill="#B7B7B7"/>)"
    R"(<path d="M14.5 4 L16 2.5 L18.5 5 L17 6.5 Z" fill="#B7B7B7"/></svg>)";

// A show: a clapper board, #FFDF37, 36 x 47.
inline constexpr const char* showIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="36" height="47" viewBox="0 0 36 47">)"
    R"(<rect x="2" y="16" width="32" height="28" rx="3" fill="#FFDF37"/>)"
    R"(<path d="M2 13 L32 5 L33.5 10 L3.5 18 Z" fill="#FFDF37"/></svg>)";

// A picture: a frame with a mountain and a sun, #6C6C6C, 35 x 25.
inline constexpr const char* picture =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="35" height="25" viewBox="0 0 35 25">)"
    R"(<rect x="1" y="1" width="33" height="23" rx="2" fill="none" stroke="#6C6C6C" stroke-width="2"/>)"
    R"(<path d="M4 21 L13 10 L19 17 L23 13 L31 21 Z" fill="#6C6C6C"/>)"
    R"(<circle cx="25" cy="7" r="3" fill="#6C6C6C"/></svg>)";

// Two arrows in a circle, #949494, 19 x 18.
inline constexpr const char* change =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="19" height="18" viewBox="0 0 19 18">)"
    R"(<path d="M3 9 A6.5 6.5 0 0 1 15 5.5" fill="none" stroke="#949494" stroke-width="2"/>)"
    R"(<path d="M16 9 A6.5 6.5 0 0 1 4 12.5" fill="none" stroke="#949494" stroke-width="2"/>)"
    R"(<path d="M12.5 2 L17 2.5 L15.5 7 Z" fill="#949494"/><path d="M6.5 16 L2 15.5 L3.5 11 Z" fill="#949494"/></svg>)";

} // namespace show_artwork
