#include "ui/mics/diagnostics/DiagnosticsPictures.h"

namespace diagnostics_pictures {

std::string_view header()
{
    static constexpr std::string_view svg =
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="446" height="129" viewBox="0 0 446 129">
  <rect x="0" y="0" width="446" height="129" fill="#2b2b2b"/>
  <rect x="143" y="14" width="160" height="92" rx="5" fill="#3a3a3a" stroke="#8d8d8d" stroke-width="2"/>
  <rect x="151" y="22" width="144" height="76" fill="#1b1b1b"/>
  <rect x="157" y="28" width="36" height="64" fill="#333333"/>
  <rect x="199" y="28" width="90" height="30" fill="#5394f6"/>
  <path d="M128 106 H318 L330 116 H116 Z" fill="#6a6a6a"/>
  <rect x="52" y="70" width="26" height="44" rx="4" fill="#d4d4d4"/>
  <rect x="58" y="76" width="14" height="8" fill="#505050"/>
  <rect x="366" y="70" width="26" height="44" rx="4" fill="#d4d4d4"/>
  <rect x="372" y="76" width="14" height="8" fill="#505050"/>
  <rect x="88" y="84" width="22" height="30" rx="4" fill="#b0b0b0"/>
  <circle cx="99" cy="94" r="4" fill="#505050"/>
</svg>)svg";
    return svg;
}

std::string_view warning()
{
    static constexpr std::string_view svg =
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="59" height="52" viewBox="0 0 59 52">
  <path d="M29.5 1 L58 51 H1 Z" fill="#FFB800"/>
  <rect x="27" y="16" width="5" height="20" fill="#000000"/>
  <rect x="27" y="40" width="5" height="5" fill="#000000"/>
</svg>)svg";
    return svg;
}

std::string_view chip()
{
    static constexpr std::string_view svg =
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="34" height="40" viewBox="0 0 34 40">
  <path fill="#505050" fill-rule="evenodd" d="M7 4 H27 V10 H34 V13 H27 V18 H34 V21 H27 V26 H34 V29 H27 V36 H7 V29 H0 V26 H7 V21 H0 V18 H7 V13 H0 V10 H7 Z M10 7 V33 H24 V7 Z"/>
</svg>)svg";
    return svg;
}

std::string_view gear()
{
    static constexpr std::string_view svg =
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="41" height="41" viewBox="0 0 41 41">
  <path fill="#505050" fill-rule="evenodd" d="M17 0 H24 L25 6 L30 8 L35 4 L37 6 L41 11 L35 16 L37 17 V24 L41 25 L37 30 L35 35 L30 33 L25 35 L24 41 H17 L16 35 L11 33 L6 37 L4 35 L0 30 L6 25 L4 24 V17 L0 16 L4 11 L6 6 L11 8 L16 6 Z M20.5 13 A7.5 7.5 0 1 0 20.5 28 A7.5 7.5 0 1 0 20.5 13 Z"/>
</svg>)svg";
    return svg;
}

std::string_view finger()
{
    static constexpr std::string_view svg =
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="19" height="22" viewBox="0 0 19 22">
  <path fill="#8d8d8d" d="M6 2 A2 2 0 0 1 10 2 V9 L15 10 A3 3 0 0 1 18 13 V18 A4 4 0 0 1 14 22 H8 A4 4 0 0 1 5 20 L1 14 A1.5 1.5 0 0 1 4 12 L6 14 Z"/>
</svg>)svg";
    return svg;
}

std::string_view arrowDown()
{
    static constexpr std::string_view svg =
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="16" viewBox="0 0 24 16">
  <rect x="8" y="0" width="8" height="9" fill="#FF0000"/>
  <path d="M0 6 H24 L12 16 Z" fill="#FF0000"/>
</svg>)svg";
    return svg;
}

std::string_view arrowUp()
{
    static constexpr std::string_view svg =
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="17" viewBox="0 0 24 17">
  <path d="M12 0 L24 10 H0 Z" fill="#FF0000"/>
  <rect x="8" y="7" width="8" height="10" fill="#FF0000"/>
</svg>)svg";
    return svg;
}

} // namespace diagnostics_pictures
