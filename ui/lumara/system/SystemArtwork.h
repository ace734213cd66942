// The system page's icons, drawn for this program.
#pragma once

namespace system_artwork {

// Amber; the alerts' look turns it red. 56 x 47.
inline constexpr const char* alertSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="56" height="47" viewBox="0 0 56 47">
<path d="M28 0l28 47H0zM26 16v16h4V16zM26 36v4h4v-4z" fill="#FFDF37" fill-rule="evenodd"/></svg>)";

// A triangle over a bar, grey, 19 x 19.
inline constexpr const char* ejectSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="19" height="19" viewBox="0 0 19 19">
<path d="M9.5 1L18 12H1z" fill="#ABABAB"/><rect x="1" y="15" width="17" height="3" fill="#ABABAB"/></svg>)";

// A document with lines, black (recoloured white), 32 x 38.
inline constexpr const char* logsSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="38" viewBox="0 0 32 38">
<path d="M2 0h20l10 10v28H2zM5 3v32h24V12h-9V3zM8 16h16v2H8zM8 22h16v2H8zM8 28h12v2H8z" fill="#000000" fill-rule="evenodd"/></svg>)";

} // namespace system_artwork
