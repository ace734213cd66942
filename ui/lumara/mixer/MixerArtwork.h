// The audio mixer's artwork, drawn for this program: compiled-in SVG texts,
// black on transparent (white where said) so that owners recolour them.
#pragma once

namespace mixer_artwork {

// --- source types ---------------------------------------------------------------

// A combo jack, 36 x 26.
inline constexpr const char* combo1 =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="36" height="26" viewBox="0 0 36 26">
<path fill="#000000" fill-rule="evenodd" d="M13 0a13 13 0 1 1 0 26a13 13 0 1 1 0-26zm0 3a10 10 0 1 0 0 20a10 10 0 1 0 0-20zM9 11h8v4H9zM26 8h10v10H26z"/></svg>)svg";

// The second combo jack, 39 x 29.
inline constexpr const char* combo2 =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="39" height="29" viewBox="0 0 39 29">
<path fill="#000000" fill-rule="evenodd" d="M14.5 0a14.5 14.5 0 1 1 0 29a14.5 14.5 0 1 1 0-29zm0 3a11.5 11.5 0 1 0 0 23a11.5 11.5 0 1 0 0-23zM9 13h11v3H9zM28 9h11v11H28z"/></svg>)svg";

// Both combo jacks stacked, 22 x 40.
inline constexpr const char* combo1And2 =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="22" height="40" viewBox="0 0 22 40">
<path fill="#000000" fill-rule="evenodd" d="M11 0a9 9 0 1 1 0 18a9 9 0 1 1 0-18zm0 3a6 6 0 1 0 0 12a6 6 0 1 0 0-12zM11 22a9 9 0 1 1 0 18a9 9 0 1 1 0-18zm0 3a6 6 0 1 0 0 12a6 6 0 1 0 0-12z"/></svg>)svg";

// A handheld wireless microphone, 46 x 32.
inline constexpr const char* wireless1 =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="46" height="32" viewBox="0 0 46 32">
<path fill="#000000" d="M0 12h30l6-6h10v20H36l-6-6H0zM38 0h3v5h-3zM38 27h3v5h-3z"/></svg>)svg";

// A lapel transmitter, 48 x 32.
inline constexpr const char* wireless2 =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="32" viewBox="0 0 48 32">
<path fill="#000000" fill-rule="evenodd" d="M4 4h28v28H4zm4 4v20h20V8zM36 14h12v4H36zM14 0h3v4h-3z"/></svg>)svg";

// A film strip, 68 x 22.
inline constexpr const char* videoClips =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="68" height="22" viewBox="0 0 68 22">
<path fill="#000000" fill-rule="evenodd" d="M0 0h68v22H0zm4 3v3h4V3zm10 0v3h4V3zm10 0v3h4V3zm10 0v3h4V3zm10 0v3h4V3zm10 0v3h4V3zM4 16v3h4v-3zm10 0v3h4v-3zm10 0v3h4v-3zm10 0v3h4v-3zm10 0v3h4v-3zm10 0v3h4v-3zM4 8v6h60V8z"/></svg>)svg";

// A note, 28 x 27.
inline constexpr const char* sounds =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="28" height="27" viewBox="0 0 28 27">
<path fill="#000000" d="M9 3l19-3v20a4.5 4 0 1 1-3-3.8V6L12 8v15a4.5 4 0 1 1-3-3.8z"/></svg>)svg";

// An HDMI plug face, 52 x 21.
inline constexpr const char* hdmi =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="52" height="21" viewBox="0 0 52 21">
<path fill="#000000" fill-rule="evenodd" d="M0 0h52v13l-8 8H8l-8-8zm4 4v7.5L9.5 17h33l5.5-5.5V4z"/></svg>)svg";

// A rune in a rounded body, 29 x 42.
inline constexpr const char* bluetooth =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="29" height="42" viewBox="0 0 29 42">
<path fill="#000000" fill-rule="evenodd" d="M14.5 0C24 0 29 7 29 21s-5 21-14.5 21S0 35 0 21 5 0 14.5 0zM13 8v11l-5-5-2 2 6.5 5L6 26l2 2 5-5v11l8-7-6-6 6-6zm3 5l2 2-2 2zm0 12l2 2-2 2z"/></svg>)svg";

// A USB plug, 18 x 28.
inline constexpr const char* usb =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="18" height="28" viewBox="0 0 18 28">
<path fill="#000000" fill-rule="evenodd" d="M3 0h12v10h3v18H0V10h3zm3 3v3h2V3zm4 0v3h2V3z"/></svg>)svg";

// A speech bubble, 30 x 30.
inline constexpr const char* usbChat =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="30" viewBox="0 0 30 30">
<path fill="#000000" d="M3 0h24a3 3 0 0 1 3 3v17a3 3 0 0 1-3 3H12l-7 7v-7H3a3 3 0 0 1-3-3V3a3 3 0 0 1 3-3z"/></svg>)svg";

// A USB plug with a second-port bar, 18 x 28.
inline constexpr const char* usb2 =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="18" height="28" viewBox="0 0 18 28">
<path fill="#000000" fill-rule="evenodd" d="M3 0h12v10h3v18H0V10h3zm3 3v3h2V3zm4 0v3h2V3zM4 18v4h10v-4z"/></svg>)svg";

// A hosted USB device, 18 x 28.
inline constexpr const char* usbHosted4 =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="18" height="28" viewBox="0 0 18 28">
<path fill="#000000" fill-rule="evenodd" d="M0 0h18v18h-3v10H3V18H0zm4 4v10h10V4z"/></svg>)svg";

// The second hosted USB device, 18 x 28.
inline constexpr const char* usbHosted5 =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="18" height="28" viewBox="0 0 18 28">
<path fill="#000000" fill-rule="evenodd" d="M0 0h18v18h-3v10H3V18H0zm4 4v10h10V4zm3 3h4v4H7z"/></svg>)svg";

// A globe in white strokes (recoloured white to black when loaded), 41 x 41.
inline constexpr const char* network =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="41" height="41" viewBox="0 0 41 41">
<g fill="none" stroke="#ffffff" stroke-width="3"><circle cx="20.5" cy="20.5" r="18"/>
<ellipse cx="20.5" cy="20.5" rx="8" ry="18"/><path d="M2.5 20.5h36M5 11h31M5 30h31"/></g></svg>)svg";

// A circled question mark for an unknown type, 202 x 201.
inline constexpr const char* fallback =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="202" height="201" viewBox="0 0 202 201">
<path fill="#000000" fill-rule="evenodd" d="M101 0a101 100.5 0 1 1 0 201a101 100.5 0 1 1 0-201zm0 20a81 80.5 0 1 0 0 161a81 80.5 0 1 0 0-161zM90 130h22v22H90zM72 78c0-18 13-30 29-30s29 11 29 28c0 14-8 20-17 26-3 2-3 4-3 9v4H90v-6c0-10 4-15 12-20 6-4 8-7 8-12 0-6-4-10-9-10s-9 4-9 11z"/></svg>)svg";

// --- strip controls ----------------------------------------------------------------

// The remove cross, #424242, 16 x 16.
inline constexpr const char* remove =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<path fill="none" stroke="#424242" stroke-width="2" stroke-linecap="round" d="M1.37 1.37L14.2 14.2M1.37 14.2L14.2 1.37"/></svg>)svg";

// The drag grip, nine #424242 squares, 15 x 15.
inline constexpr const char* dragGrip =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="15" height="15" viewBox="0 0 15 15">
<path fill="#424242" d="M0 0h3v3H0zM6 0h3v3H6zM12 0h3v3h-3zM0 6h3v3H0zM6 6h3v3H6zM12 6h3v3h-3zM0 12h3v3H0zM6 12h3v3H6zM12 12h3v3h-3z"/></svg>)svg";

// The gear shown over a hovered source button, white, 16 x 17.
inline constexpr const char* gear =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="17" viewBox="0 0 16 17">
<path fill="#ffffff" fill-rule="evenodd" d="M6.5 0h3l.5 2.4 1.6.9 2.3-.8 1.5 2.6-1.8 1.6v1.9l1.8 1.6-1.5 2.6-2.3-.8-1.6.9-.5 2.4h-3L6 12.8l-1.6-.9-2.3.8L.6 10.1l1.8-1.6V6.6L.6 5l1.5-2.6 2.3.8L6 2.4zM8 5.5a3 3 0 1 0 0 6a3 3 0 1 0 0-6z"/></svg>)svg";

// The live-level marker: a #0066FF tag with a white live symbol, 58 x 23.
inline constexpr const char* liveMarker =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="58" height="23" viewBox="0 0 58 23">
<rect x="12.14" y="0.22" width="26" height="22" rx="4" fill="#0066FF"/>
<path d="M1.14 11.7h12.46" stroke="#0066FF" stroke-width="2" stroke-linecap="round"/>
<circle cx="25.14" cy="11.22" r="2.2" fill="#ffffff"/>
<g fill="none" stroke="#ffffff" stroke-width="1.4" stroke-linecap="round">
<path d="M21.6 7.7a5 5 0 0 0 0 7M28.7 7.7a5 5 0 0 1 0 7M19.1 5.2a8.5 8.5 0 0 0 0 12M31.2 5.2a8.5 8.5 0 0 1 0 12"/></g></svg>)svg";

// A loudspeaker struck through, 16 x 16.
inline constexpr const char* mute =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<path fill="#000000" d="M0 5h3l4-4v14l-4-4H0zM9.3 5.4l1.1-1.1L12.5 6.4l2.1-2.1 1.1 1.1-2.1 2.1 2.1 2.1-1.1 1.1-2.1-2.1-2.1 2.1-1.1-1.1 2.1-2.1z"/></svg>)svg";

// Headphones, 71 x 71.
inline constexpr const char* listen =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="71" height="71" viewBox="0 0 71 71">
<path fill="#000000" d="M35.5 4C17 4 4 18 4 36v25a6 6 0 0 0 6 6h6a3 3 0 0 0 3-3V42a3 3 0 0 0-3-3h-5v-3c0-14 10-25 24.5-25S60 22 60 36v3h-5a3 3 0 0 0-3 3v22a3 3 0 0 0 3 3h6a6 6 0 0 0 6-6V36C67 18 54 4 35.5 4z"/></svg>)svg";

// Two closed chain links, white, 13 x 13.
inline constexpr const char* linkOn =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="13" height="13" viewBox="0 0 13 13">
<g fill="none" stroke="#ffffff" stroke-width="1.6"><rect x="0.8" y="4.3" width="6.5" height="4.4" rx="2.2"/>
<rect x="5.7" y="4.3" width="6.5" height="4.4" rx="2.2"/></g></svg>)svg";

// Two chain links pulled apart, white, 13 x 13.
inline constexpr const char* linkOff =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="13" height="13" viewBox="0 0 13 13">
<g fill="none" stroke="#ffffff" stroke-width="1.6"><path d="M5 4.3H3a2.2 2.2 0 0 0 0 4.4h2M8 4.3h2a2.2 2.2 0 0 1 0 4.4H8"/>
<path d="M6.5 0.5v2M6.5 10.5v2"/></g></svg>)svg";

// A circle struck through, 16 x 16.
inline constexpr const char* disable =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<path fill="#000000" fill-rule="evenodd" d="M8 0a8 8 0 1 1 0 16A8 8 0 1 1 8 0zm4.3 5.1L5.1 12.3A6 6 0 0 0 12.3 5.1zM10.9 3.7A6 6 0 0 0 3.7 10.9z"/></svg>)svg";

// --- mixes and the panel ----------------------------------------------------------

// The live mix: a broadcast mast, black (recoloured white), 31 x 21.
inline constexpr const char* liveMix =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="31" height="21" viewBox="0 0 31 21">
<g fill="none" stroke="#000000" stroke-width="2" stroke-linecap="round"><path d="M9 3a10 10 0 0 0 0 14M22 3a10 10 0 0 1 0 14M5 1a14 14 0 0 0 0 19M26 1a14 14 0 0 1 0 19"/></g>
<circle cx="15.5" cy="10" r="3" fill="#000000"/></svg>)svg";

// Headphones, white, 23 x 21.
inline constexpr const char* headphone =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="23" height="21" viewBox="0 0 23 21">
<path fill="#ffffff" d="M11.5 0C5 0 0 5 0 11v8a2 2 0 0 0 2 2h3V12H2.2v-1c0-5 4-9 9.3-9s9.3 4 9.3 9v1H18v9h3a2 2 0 0 0 2-2v-8C23 5 18 0 11.5 0z"/></svg>)svg";

// A screen on a stand, white, 26 x 21.
inline constexpr const char* monitor =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="26" height="21" viewBox="0 0 26 21">
<path fill="#ffffff" fill-rule="evenodd" d="M0 0h26v16H0zm2 2v12h22V2zM9 18h8v3H9z"/></svg>)svg";

// A record dot in a ring, white, 21 x 21.
inline constexpr const char* recording =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="21" height="21" viewBox="0 0 21 21">
<path fill="#ffffff" fill-rule="evenodd" d="M10.5 0a10.5 10.5 0 1 1 0 21a10.5 10.5 0 1 1 0-21zm0 2a8.5 8.5 0 1 0 0 17a8.5 8.5 0 1 0 0-17zm0 3.5a5 5 0 1 1 0 10a5 5 0 1 1 0-10z"/></svg>)svg";

// A USB plug, white, 11 x 21.
inline constexpr const char* usbMix =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="11" height="21" viewBox="0 0 11 21">
<path fill="#ffffff" fill-rule="evenodd" d="M2 0h7v7h2v14H0V7h2zm2 2v2h1V2zm2 0v2h1V2z"/></svg>)svg";

// A speech bubble, white, 21 x 21.
inline constexpr const char* usbChatMix =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="21" height="21" viewBox="0 0 21 21">
<path fill="#ffffff" d="M2 0h17a2 2 0 0 1 2 2v12a2 2 0 0 1-2 2H8l-5 5v-5H2a2 2 0 0 1-2-2V2a2 2 0 0 1 2-2z"/></svg>)svg";

// The menu chevrons, black (recoloured white), 14 x 8.
inline constexpr const char* chevronDown =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="8" viewBox="0 0 14 8">
<path fill="#000000" d="M0 1.4L1.4 0 7 5.2 12.6 0 14 1.4 7 8z"/></svg>)svg";
inline constexpr const char* chevronUp =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="8" viewBox="0 0 14 8">
<path fill="#000000" d="M0 6.6L1.4 8 7 2.8 12.6 8 14 6.6 7 0z"/></svg>)svg";

// The master levelling compressor: a level line under a ceiling, white, 25 x 22.
inline constexpr const char* levelon =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="25" height="22" viewBox="0 0 25 22">
<path fill="#ffffff" d="M0 0h25v2.5H0zM0 19.5h25V22H0z"/>
<path fill="none" stroke="#ffffff" stroke-width="2.5" stroke-linejoin="round" d="M1 17l5-9 4 6 4-10 4 8 3-4 3 3"/></svg>)svg";

// The master delay: a clock face, white, 22 x 22.
inline constexpr const char* delay =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="22" height="22" viewBox="0 0 22 22">
<path fill="#ffffff" fill-rule="evenodd" d="M11 0a11 11 0 1 1 0 22a11 11 0 1 1 0-22zm0 2.5a8.5 8.5 0 1 0 0 17a8.5 8.5 0 1 0 0-17zM9.8 5h2.4v5.5l4 3-1.4 1.9-5-3.7z"/></svg>)svg";

// The add-strip plus, black, 10 x 11.
inline constexpr const char* plus =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="11" viewBox="0 0 10 11">
<path fill="#000000" d="M4 0h2v4.5h4v2H6V11H4V6.5H0v-2h4z"/></svg>)svg";

// --- the processing view ------------------------------------------------------------

// The navigation chevrons, black, 15 x 29.
inline constexpr const char* chevronLeft =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="15" height="29" viewBox="0 0 15 29">
<path fill="#000000" d="M12.2 0L15 2.8 3.4 14.5 15 26.2 12.2 29 0 16.7v-4.4z"/></svg>)svg";
inline constexpr const char* chevronRight =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="15" height="29" viewBox="0 0 15 29">
<path fill="#000000" d="M2.8 0L0 2.8 11.6 14.5 0 26.2 2.8 29 15 16.7v-4.4z"/></svg>)svg";

// The stepper bars, black: minus 10 x 3, plus 10 x 11 (the add-strip plus).
inline constexpr const char* minus =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="3" viewBox="0 0 10 3">
<path fill="#000000" d="M0 0h10v3H0z"/></svg>)svg";

// The processor maker's wordmark in #C0D42F, 61 x 8.
inline constexpr const char* wordmark =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="61" height="8" viewBox="0 0 61 8">
<g fill="#C0D42F"><path d="M0 0h7v1.6L2.4 6.4H7V8H0V6.4L4.6 1.6H0z"/><path d="M9 8l3-8h2l3 8h-2l-.6-1.8h-2.8L11 8zm3.1-3.4h1.8L13 2z"/>
<path d="M19 8V0h4c1.7 0 2.8.9 2.8 2.4 0 1-.6 1.8-1.5 2.1L26 8h-2.1l-1.5-3.2H21V8zm2-4.8h1.9c.6 0 .9-.3.9-.8s-.3-.8-.9-.8H21z"/>
<path d="M28 8V0h2l3.6 5V0h2v8h-2l-3.6-5v5z"/><path d="M38 0h6v1.6h-4v1.5h3.6v1.6H40v1.7h4V8h-6z"/>
<path d="M46 0h2.3l1.7 2.6L51.7 0H54l-2.8 4L54 8h-2.3L50 5.4 48.3 8H46l2.8-4z"/><circle cx="58.5" cy="4" r="2.5"/></g></svg>)svg";

} // namespace mixer_artwork
