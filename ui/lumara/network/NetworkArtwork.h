// The network pages' icons, drawn in black where a page recolours them.
#pragma once

namespace network_artwork {

inline constexpr const char* wifiSymbolSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="37" height="26" viewBox="0 0 37 26">
<path d="M18.5 0C11.3 0 4.8 2.8 0 7.4l3 3C7 6.6 12.5 4.3 18.5 4.3s11.5 2.3 15.5 6.1l3-3C32.2 2.8 25.7 0 18.5 0z" fill="#000000"/>
<path d="M6 13.4l3 3c2.4-2.3 5.8-3.8 9.5-3.8s7.1 1.5 9.5 3.8l3-3c-3.2-3.1-7.6-5-12.5-5s-9.3 1.9-12.5 5z" fill="#000000"/>
<path d="M12 19.4l3 3c.9-.9 2.1-1.4 3.5-1.4s2.6.5 3.5 1.4l3-3c-1.7-1.7-4-2.7-6.5-2.7s-4.8 1-6.5 2.7z" fill="#000000"/>
<path d="M18.5 22.6a1.7 1.7 0 1 0 0 3.4 1.7 1.7 0 1 0 0-3.4z" fill="#000000"/></svg>)";

inline constexpr const char* portSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="33" height="28" viewBox="0 0 33 28">
<path d="M0 0h33v28H0zM3 3v22h27V3zM8 8h17v8h-3v4H11v-4H8z" fill="#000000" fill-rule="evenodd"/></svg>)";

inline constexpr const char* cableSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="77" height="23" viewBox="0 0 77 23">
<path d="M0 10h22v3H0zM55 10h22v3H55z" fill="#000000"/>
<path d="M22 3h12v17H22zM43 3h12v17H43zM34 7h4v2h-4zM34 14h4v2h-4zM39 7h4v2h-4zM39 14h4v2h-4z" fill="#000000"/></svg>)";

// Red, never recoloured.
inline constexpr const char* crossSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="19" height="19" viewBox="0 0 19 19">
<path d="M2.1 0L9.5 7.4 16.9 0 19 2.1 11.6 9.5 19 16.9 16.9 19 9.5 11.6 2.1 19 0 16.9 7.4 9.5 0 2.1z" fill="#D12A2A"/></svg>)";

// Amber; the alerts' look turns it red.
inline constexpr const char* warningSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="56" height="47" viewBox="0 0 56 47">
<path d="M28 0l28 47H0zM26 16v16h4V16zM26 36v4h4v-4z" fill="#FFDF37" fill-rule="evenodd"/></svg>)";

} // namespace network_artwork
