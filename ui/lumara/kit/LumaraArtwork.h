// The video console's windows' artwork, drawn for this program: compiled-in
// SVG texts at the sizes the title bar and the menu make room for.
#pragma once

namespace lumara_artwork {

// The product wordmark, white, 211 x 26.
inline constexpr const char* wordmark =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="211" height="26" viewBox="0 0 211 26">
<g fill="#ffffff">
<path d="M2 2h5v17h12v5H2z"/>
<path d="M26 2h5v13c0 3 2 5 5 5s5-2 5-5V2h5v13c0 6-4 10-10 10s-10-4-10-10z"/>
<path d="M54 24V2h6l7 11 7-11h6v22h-5V11l-8 12-8-12v13z"/>
<path d="M88 24l9-22h5l9 22h-5l-2-5h-9l-2 5zm9-10h6l-3-8z"/>
<path d="M118 24V2h10c5 0 8 3 8 7 0 3-2 5-5 6l6 9h-6l-5-8h-3v8zm5-12h5c2 0 3-1 3-3s-1-3-3-3h-5z"/>
<path d="M142 24l9-22h5l9 22h-5l-2-5h-9l-2 5zm9-10h6l-3-8z"/>
<rect x="174" y="11" width="35" height="4" rx="2"/>
</g></svg>)svg";

// The round logo mark of the menu, black (recoloured white), 202 x 201.
inline constexpr const char* logoMark =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="202" height="201" viewBox="0 0 202 201">
<path fill="#000000" fill-rule="evenodd" d="M101 0a101 100.5 0 1 1 0 201a101 100.5 0 1 1 0-201zm0 22a79 78.5 0 1 0 0 157a79 78.5 0 1 0 0-157zM78 56l62 44.5-62 44.5z"/>
</svg>)svg";

// The menu's downward chevron, black (recoloured white), 14 x 8.
inline constexpr const char* chevron =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="8" viewBox="0 0 14 8">
<path fill="#000000" d="M0 1.4L1.4 0 7 5.2 12.6 0 14 1.4 7 8z"/></svg>)svg";

// A circled letter i in #1FD6EF, 24 x 24.
inline constexpr const char* infoIcon =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">
<g fill="#1FD6EF"><path fill-rule="evenodd" d="M12 0a12 12 0 1 1 0 24a12 12 0 1 1 0-24zm0 2a10 10 0 1 0 0 20a10 10 0 1 0 0-20z"/>
<rect x="11" y="10" width="2" height="8"/><rect x="11" y="6" width="2" height="2"/></g></svg>)svg";

// The title bar's close button: #EB6A5E circle, #8A1A10 cross, 16 x 16.
inline constexpr const char* closeButton =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<circle cx="8" cy="8" r="8" fill="#EB6A5E"/>
<path fill="#8A1A10" d="M4.6 5.4l.8-.8L8 7.2l2.6-2.6.8.8L8.8 8l2.6 2.6-.8.8L8 8.8l-2.6 2.6-.8-.8L7.2 8z"/></svg>)svg";

// The title bar's minimise button: #F3BD4F circle, #8D581C bar, 16 x 16.
inline constexpr const char* minimiseButton =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<circle cx="8" cy="8" r="8" fill="#F3BD4F"/><rect x="3" y="7" width="10" height="2" fill="#8D581C"/></svg>)svg";

} // namespace lumara_artwork
