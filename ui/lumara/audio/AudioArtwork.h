// The audio outputs page's icons, drawn for this program.
#pragma once

namespace audio_artwork {

// The maker's headphones, 54 x 67.
inline constexpr const char* cocoonSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="54" height="67" viewBox="0 0 54 67">
<path d="M27 2C12 2 3 14 3 30v12h6V30C9 18 16 8 27 8s18 10 18 22v12h6V30C51 14 42 2 27 2z" fill="#9A9A9A"/>
<rect x="1" y="38" width="14" height="27" rx="5" fill="#5A5A5A"/><rect x="39" y="38" width="14" height="27" rx="5" fill="#5A5A5A"/></svg>)";

// In-ear, high sensitivity, 31 x 45; its 80 % black becomes the tiles' grey.
inline constexpr const char* highSensitivitySvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="31" height="45" viewBox="0 0 31 45">
<circle cx="15.5" cy="12" r="11" fill="#CCCCCC"/><circle cx="15.5" cy="12" r="5" fill="#000000" fill-opacity="0.8"/>
<rect x="13" y="22" width="5" height="22" rx="2" fill="#CCCCCC"/></svg>)";

// Over-ear, low sensitivity, 44 x 44; its 80 % black likewise.
inline constexpr const char* lowSensitivitySvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="44" height="44" viewBox="0 0 44 44">
<path d="M22 3C11 3 4 11 4 22v8h5v-8c0-8 5-14 13-14s13 6 13 14v8h5v-8C40 11 33 3 22 3z" fill="#CCCCCC"/>
<rect x="2" y="26" width="11" height="16" rx="4" fill="#CCCCCC"/><rect x="31" y="26" width="11" height="16" rx="4" fill="#CCCCCC"/>
<rect x="5" y="29" width="5" height="10" fill="#000000" fill-opacity="0.8"/><rect x="34" y="29" width="5" height="10" fill="#000000" fill-opacity="0.8"/></svg>)";

// Amber; the alerts' look turns it red. 56 x 47.
inline constexpr const char* alertSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="56" height="47" viewBox="0 0 56 47">
<path d="M28 0l28 47H0zM26 16v16h4V16zM26 36v4h4v-4z" fill="#FFDF37" fill-rule="evenodd"/></svg>)";

// The post-fader warning, yellow, 58 x 51.
inline constexpr const char* warningTriangleSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="58" height="51" viewBox="0 0 58 51">
<path d="M29 0l29 51H0zM27 17v18h4V17zM27 39v5h4v-5z" fill="#F4C10D" fill-rule="evenodd"/></svg>)";

} // namespace audio_artwork
