/*
 * Supplies the SVG text of the picture that stands for a product or a video console. The drawings
 * are string literals, and a short list of rows ties each product picture to the ids that show it.
 * At compile time makeProductPictureTable spreads these rows into an array with one entry for each
 * id in the pictured range, so that a lookup is a range check and an index, with no search. Ids
 * without a row, inside the range or outside it, get the generic device. The two video console
 * pictures are not in the table; they are chosen by model number through a function of their own.
 */
#include "ui/common/ProductPictures.h"

#include <cstddef>

namespace {

// Our own line drawings in the pictures' fixed sizes (the root's width and
// height equal its view box): a dark body with a light outline, so that they
// read on the dark picture boxes and on the firmware window's white panel.

// A generic device on its cable, 202 x 201
constexpr std::string_view defaultDevice =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="202" height="201" viewBox="0 0 202 201">
  <path d="M101 150.8 C101 190.9 171.7 170.8 181.8 197" fill="none" stroke="#7d8087" stroke-width="10"/>
  <rect x="40.4" y="16.1" width="121.2" height="134.7" rx="20.2" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="5"/>
  <circle cx="101" cy="70.3" r="28.3" fill="none" stroke="#e0e2e6" stroke-width="7.5"/>
  <line x1="101" y1="36.2" x2="101" y2="66.3" stroke="#e0e2e6" stroke-width="7.5" stroke-linecap="round"/>
  <circle cx="101" cy="124.6" r="6.1" fill="#65c979"/>
</svg>)svg";

// A stick microphone, 377 x 1581
constexpr std::string_view dunlin =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="377" height="1581" viewBox="0 0 377 1581">
  <path d="M37.7 474.3 L339.3 474.3 L286.5 1549.4 L90.5 1549.4 Z" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="9.4"/>
  <rect x="9.4" y="9.4" width="358.2" height="442.7" rx="169.7" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="9.4"/>
  <line x1="52.4" y1="72.6" x2="324.6" y2="72.6" stroke="#7d8087" stroke-width="7.5" stroke-linecap="round"/>
  <line x1="52.4" y1="135.9" x2="324.6" y2="135.9" stroke="#7d8087" stroke-width="7.5" stroke-linecap="round"/>
  <line x1="52.4" y1="199.1" x2="324.6" y2="199.1" stroke="#7d8087" stroke-width="7.5" stroke-linecap="round"/>
  <line x1="52.4" y1="262.4" x2="324.6" y2="262.4" stroke="#7d8087" stroke-width="7.5" stroke-linecap="round"/>
  <line x1="52.4" y1="325.6" x2="324.6" y2="325.6" stroke="#7d8087" stroke-width="7.5" stroke-linecap="round"/>
  <line x1="52.4" y1="388.8" x2="324.6" y2="388.8" stroke="#7d8087" stroke-width="7.5" stroke-linecap="round"/>
  <rect x="33" y="458.5" width="311" height="63.2" fill="#7d8087" stroke="#b4b6bb" stroke-width="9.4"/>
  <circle cx="188.5" cy="790.5" r="33.9" fill="#65c979"/>
</svg>)svg";

// A two-knob audio interface, 1206 x 375
constexpr std::string_view karstOne =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="1206" height="375" viewBox="0 0 1206 375">
  <rect x="9.4" y="18.8" width="1187.2" height="337.5" rx="56.2" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="9.4"/>
  <circle cx="144.7" cy="187.5" r="82.5" fill="#7d8087" stroke="#b4b6bb" stroke-width="9.4"/>
  <line x1="144.7" y1="187.5" x2="144.7" y2="125.6" stroke="#e0e2e6" stroke-width="11.3" stroke-linecap="round"/>
  <circle cx="337.7" cy="187.5" r="82.5" fill="#7d8087" stroke="#b4b6bb" stroke-width="9.4"/>
  <line x1="337.7" y1="187.5" x2="337.7" y2="125.6" stroke="#e0e2e6" stroke-width="11.3" stroke-linecap="round"/>
  <circle cx="530.6" cy="187.5" r="45" fill="#1c1d20" stroke="#7d8087" stroke-width="9.4"/>
  <circle cx="651.2" cy="187.5" r="45" fill="#1c1d20" stroke="#7d8087" stroke-width="9.4"/>
  <rect x="940.7" y="112.5" width="16.9" height="150" fill="#65c979"/>
  <rect x="967.2" y="112.5" width="16.9" height="150" fill="#65c979"/>
  <rect x="993.7" y="112.5" width="16.9" height="150" fill="#65c979"/>
  <rect x="1020.3" y="112.5" width="16.9" height="150" fill="#65c979"/>
  <rect x="1046.8" y="112.5" width="16.9" height="150" fill="#65c979"/>
  <rect x="1073.3" y="112.5" width="16.9" height="150" fill="#7d8087"/>
  <rect x="1099.9" y="112.5" width="16.9" height="150" fill="#7d8087"/>
  <rect x="1126.4" y="112.5" width="16.9" height="150" fill="#7d8087"/>
</svg>)svg";

// A small desk microphone, 92 x 92
constexpr std::string_view quillonMini =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="92" height="92" viewBox="0 0 92 92">
  <rect x="20.2" y="82.8" width="51.5" height="7.4" rx="3.7" fill="#7d8087" stroke="#b4b6bb" stroke-width="2.3"/>
  <rect x="43.2" y="41.4" width="5.5" height="41.4" fill="#7d8087" stroke="#b4b6bb" stroke-width="2.3"/>
  <rect x="25.8" y="4.6" width="40.5" height="46" rx="20.2" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="2.3"/>
  <line x1="30.6" y1="9.2" x2="61.4" y2="9.2" stroke="#7d8087" stroke-width="1.8" stroke-linecap="round"/>
  <line x1="30.6" y1="13.8" x2="61.4" y2="13.8" stroke="#7d8087" stroke-width="1.8" stroke-linecap="round"/>
  <line x1="30.6" y1="18.4" x2="61.4" y2="18.4" stroke="#7d8087" stroke-width="1.8" stroke-linecap="round"/>
  <line x1="30.6" y1="23" x2="61.4" y2="23" stroke="#7d8087" stroke-width="1.8" stroke-linecap="round"/>
  <line x1="30.6" y1="27.6" x2="61.4" y2="27.6" stroke="#7d8087" stroke-width="1.8" stroke-linecap="round"/>
  <circle cx="46" cy="40.5" r="5.7" fill="#7d8087" stroke="#b4b6bb" stroke-width="2.3"/>
  <line x1="46" y1="40.5" x2="46" y2="36.2" stroke="#e0e2e6" stroke-width="2.8" stroke-linecap="round"/>
</svg>)svg";

// A shotgun microphone, 49 x 364
constexpr std::string_view sableEgret =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="49" height="364" viewBox="0 0 49 364">
  <rect x="1.2" y="1.2" width="46.6" height="291.2" rx="22.1" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="1.2"/>
  <line x1="24.5" y1="44.5" x2="24.5" y2="57.2" stroke="#7d8087" stroke-width="8.8" stroke-linecap="round"/>
  <line x1="24.5" y1="70.8" x2="24.5" y2="83.5" stroke="#7d8087" stroke-width="8.8" stroke-linecap="round"/>
  <line x1="24.5" y1="97.1" x2="24.5" y2="109.8" stroke="#7d8087" stroke-width="8.8" stroke-linecap="round"/>
  <line x1="24.5" y1="123.4" x2="24.5" y2="136.1" stroke="#7d8087" stroke-width="8.8" stroke-linecap="round"/>
  <line x1="24.5" y1="149.6" x2="24.5" y2="162.4" stroke="#7d8087" stroke-width="8.8" stroke-linecap="round"/>
  <line x1="24.5" y1="175.9" x2="24.5" y2="188.7" stroke="#7d8087" stroke-width="8.8" stroke-linecap="round"/>
  <line x1="24.5" y1="202.2" x2="24.5" y2="215" stroke="#7d8087" stroke-width="8.8" stroke-linecap="round"/>
  <line x1="24.5" y1="228.5" x2="24.5" y2="241.3" stroke="#7d8087" stroke-width="8.8" stroke-linecap="round"/>
  <rect x="7.3" y="298.5" width="34.3" height="60.7" rx="4.9" fill="#7d8087" stroke="#b4b6bb" stroke-width="1.2"/>
  <circle cx="24.5" cy="329.4" r="7.3" fill="#e0e2e6"/>
</svg>)svg";

// A camera-top microphone, 47 x 251
constexpr std::string_view sable2 =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="47" height="251" viewBox="0 0 47 251">
  <rect x="1.2" y="1.2" width="44.6" height="200.8" rx="21.2" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="1.2"/>
  <line x1="23.5" y1="30.7" x2="23.5" y2="39.5" stroke="#7d8087" stroke-width="8.5" stroke-linecap="round"/>
  <line x1="23.5" y1="48.8" x2="23.5" y2="57.6" stroke="#7d8087" stroke-width="8.5" stroke-linecap="round"/>
  <line x1="23.5" y1="66.9" x2="23.5" y2="75.7" stroke="#7d8087" stroke-width="8.5" stroke-linecap="round"/>
  <line x1="23.5" y1="85.1" x2="23.5" y2="93.8" stroke="#7d8087" stroke-width="8.5" stroke-linecap="round"/>
  <line x1="23.5" y1="103.2" x2="23.5" y2="112" stroke="#7d8087" stroke-width="8.5" stroke-linecap="round"/>
  <line x1="23.5" y1="121.3" x2="23.5" y2="130.1" stroke="#7d8087" stroke-width="8.5" stroke-linecap="round"/>
  <line x1="23.5" y1="139.4" x2="23.5" y2="148.2" stroke="#7d8087" stroke-width="8.5" stroke-linecap="round"/>
  <line x1="23.5" y1="157.6" x2="23.5" y2="166.4" stroke="#7d8087" stroke-width="8.5" stroke-linecap="round"/>
  <rect x="7" y="205.8" width="32.9" height="41.5" rx="4.7" fill="#7d8087" stroke="#b4b6bb" stroke-width="1.2"/>
  <circle cx="23.5" cy="227.2" r="7" fill="#65c979"/>
</svg>)svg";

// A clip-on transmitter, 82 x 85
constexpr std::string_view airlet2Tx =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="82" height="85" viewBox="0 0 82 85">
  <rect x="24.6" y="2.1" width="32.8" height="17" rx="4.1" fill="#7d8087" stroke="#b4b6bb" stroke-width="2.1"/>
  <rect x="2.1" y="10.2" width="77.8" height="73.1" rx="18" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="2.1"/>
  <circle cx="41" cy="40.8" r="3.7" fill="#7d8087"/>
  <circle cx="49.8" cy="40.8" r="2.3" fill="#7d8087"/>
  <circle cx="45.4" cy="48.4" r="2.3" fill="#7d8087"/>
  <circle cx="36.6" cy="48.4" r="2.3" fill="#7d8087"/>
  <circle cx="32.2" cy="40.8" r="2.3" fill="#7d8087"/>
  <circle cx="36.6" cy="33.2" r="2.3" fill="#7d8087"/>
  <circle cx="45.4" cy="33.2" r="2.3" fill="#7d8087"/>
  <circle cx="58.7" cy="40.8" r="2.3" fill="#7d8087"/>
  <circle cx="56.3" cy="49.6" r="2.3" fill="#7d8087"/>
  <circle cx="49.8" cy="56.1" r="2.3" fill="#7d8087"/>
  <circle cx="41" cy="58.5" r="2.3" fill="#7d8087"/>
  <circle cx="32.2" cy="56.1" r="2.3" fill="#7d8087"/>
  <circle cx="25.7" cy="49.6" r="2.3" fill="#7d8087"/>
  <circle cx="23.3" cy="40.8" r="2.3" fill="#7d8087"/>
  <circle cx="25.7" cy="32" r="2.3" fill="#7d8087"/>
  <circle cx="32.2" cy="25.5" r="2.3" fill="#7d8087"/>
  <circle cx="41" cy="23.1" r="2.3" fill="#7d8087"/>
  <circle cx="49.8" cy="25.5" r="2.3" fill="#7d8087"/>
  <circle cx="56.3" cy="32" r="2.3" fill="#7d8087"/>
  <circle cx="41" cy="73.1" r="3.7" fill="#65c979"/>
</svg>)svg";

// A plug-in receiver, 82 x 85
constexpr std::string_view airlet2Rx =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="82" height="85" viewBox="0 0 82 85">
  <rect x="2.1" y="5.1" width="77.8" height="61.2" rx="14.8" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="2.1"/>
  <path d="M32.4 33.9 A12.3 12.3 0 0 1 49.6 33.9" fill="none" stroke="#e0e2e6" stroke-width="2.1"/>
  <path d="M23.8 25.3 A24.6 24.6 0 0 1 58.2 25.3" fill="none" stroke="#e0e2e6" stroke-width="2.1"/>
  <circle cx="41" cy="42.5" r="3" fill="#e0e2e6"/>
  <rect x="28.7" y="66.3" width="24.6" height="14.9" rx="3.7" fill="#7d8087" stroke="#b4b6bb" stroke-width="2.1"/>
  <rect x="33.6" y="71.5" width="14.8" height="4.5" rx="1.8" fill="#e0e2e6"/>
</svg>)svg";

// A one-knob audio interface, 557 x 554
constexpr std::string_view karstMini =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="557" height="554" viewBox="0 0 557 554">
  <rect x="13.9" y="13.9" width="529.2" height="526.2" rx="66.8" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="13.9"/>
  <circle cx="148.5" cy="378.6" r="8.4" fill="#65c979"/>
  <circle cx="114.7" cy="332.3" r="8.4" fill="#65c979"/>
  <circle cx="97" cy="277.9" r="8.4" fill="#65c979"/>
  <circle cx="97" cy="220.7" r="8.4" fill="#65c979"/>
  <circle cx="114.7" cy="166.3" r="8.4" fill="#65c979"/>
  <circle cx="148.5" cy="120" r="8.4" fill="#65c979"/>
  <circle cx="195.1" cy="86.4" r="8.4" fill="#65c979"/>
  <circle cx="249.7" cy="68.7" r="8.4" fill="#65c979"/>
  <circle cx="307.3" cy="68.7" r="8.4" fill="#65c979"/>
  <circle cx="361.9" cy="86.4" r="8.4" fill="#65c979"/>
  <circle cx="408.5" cy="120" r="8.4" fill="#7d8087"/>
  <circle cx="442.3" cy="166.3" r="8.4" fill="#7d8087"/>
  <circle cx="460" cy="220.7" r="8.4" fill="#7d8087"/>
  <circle cx="460" cy="277.9" r="8.4" fill="#7d8087"/>
  <circle cx="442.3" cy="332.3" r="8.4" fill="#7d8087"/>
  <circle cx="408.5" cy="378.6" r="8.4" fill="#7d8087"/>
  <circle cx="278.5" cy="249.3" r="139.2" fill="#7d8087" stroke="#b4b6bb" stroke-width="13.9"/>
  <line x1="278.5" y1="249.3" x2="278.5" y2="144.9" stroke="#e0e2e6" stroke-width="16.7" stroke-linecap="round"/>
  <circle cx="139.2" cy="476.4" r="27.9" fill="#1c1d20" stroke="#7d8087" stroke-width="13.9"/>
  <circle cx="417.8" cy="476.4" r="27.9" fill="#1c1d20" stroke="#7d8087" stroke-width="13.9"/>
</svg>)svg";

// An audio console with faders and pads, 55 x 49
constexpr std::string_view mixaraStudio =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="55" height="49" viewBox="0 0 55 49">
  <rect x="1.2" y="3.9" width="52.6" height="44.1" rx="2.9" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="1.2"/>
  <line x1="6.8" y1="17.1" x2="6.8" y2="44.1" stroke="#1c1d20" stroke-width="1.1" stroke-linecap="round"/>
  <rect x="5.4" y="24.5" width="2.8" height="3.4" fill="#e0e2e6"/>
  <line x1="12.7" y1="17.1" x2="12.7" y2="44.1" stroke="#1c1d20" stroke-width="1.1" stroke-linecap="round"/>
  <rect x="11.3" y="27.9" width="2.8" height="3.4" fill="#e0e2e6"/>
  <line x1="18.6" y1="17.1" x2="18.6" y2="44.1" stroke="#1c1d20" stroke-width="1.1" stroke-linecap="round"/>
  <rect x="17.3" y="31.4" width="2.8" height="3.4" fill="#e0e2e6"/>
  <line x1="24.5" y1="17.1" x2="24.5" y2="44.1" stroke="#1c1d20" stroke-width="1.1" stroke-linecap="round"/>
  <rect x="23.2" y="24.5" width="2.8" height="3.4" fill="#e0e2e6"/>
  <rect x="3.9" y="6.9" width="23.6" height="7.3" rx="1" fill="#1c1d20" stroke="#7d8087" stroke-width="1.2"/>
  <rect x="30.8" y="16.2" width="4.4" height="11.8" rx="0.8" fill="#65c979"/>
  <rect x="36.3" y="16.2" width="4.4" height="11.8" rx="0.8" fill="#e4b63d"/>
  <rect x="41.8" y="16.2" width="4.4" height="11.8" rx="0.8" fill="#3d8ae4"/>
  <rect x="47.3" y="16.2" width="4.4" height="11.8" rx="0.8" fill="#cd5e46"/>
  <rect x="30.8" y="30.9" width="4.4" height="11.8" rx="0.8" fill="#e4b63d"/>
  <rect x="36.3" y="30.9" width="4.4" height="11.8" rx="0.8" fill="#3d8ae4"/>
  <rect x="41.8" y="30.9" width="4.4" height="11.8" rx="0.8" fill="#cd5e46"/>
  <rect x="47.3" y="30.9" width="4.4" height="11.8" rx="0.8" fill="#65c979"/>
  <circle cx="33" cy="9.3" r="1.7" fill="#7d8087" stroke="#b4b6bb" stroke-width="1.2"/>
  <line x1="33" y1="9.3" x2="33" y2="8" stroke="#e0e2e6" stroke-width="1.4" stroke-linecap="round"/>
  <circle cx="38.5" cy="9.3" r="1.7" fill="#7d8087" stroke="#b4b6bb" stroke-width="1.2"/>
  <line x1="38.5" y1="9.3" x2="38.5" y2="8" stroke="#e0e2e6" stroke-width="1.4" stroke-linecap="round"/>
  <circle cx="44" cy="9.3" r="1.7" fill="#7d8087" stroke="#b4b6bb" stroke-width="1.2"/>
  <line x1="44" y1="9.3" x2="44" y2="8" stroke="#e0e2e6" stroke-width="1.4" stroke-linecap="round"/>
  <circle cx="49.5" cy="9.3" r="1.7" fill="#7d8087" stroke="#b4b6bb" stroke-width="1.2"/>
  <line x1="49.5" y1="9.3" x2="49.5" y2="8" stroke="#e0e2e6" stroke-width="1.4" stroke-linecap="round"/>
</svg>)svg";

// A studio microphone on a stand, 300 x 300
constexpr std::string_view orcaAlpha =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="300" viewBox="0 0 300 300">
  <rect x="66" y="270" width="168" height="24" rx="12" fill="#7d8087" stroke="#b4b6bb" stroke-width="7.5"/>
  <rect x="141" y="156" width="18" height="114" fill="#7d8087" stroke="#b4b6bb" stroke-width="7.5"/>
  <rect x="96" y="15" width="108" height="180" rx="32.4" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="7.5"/>
  <line x1="109" y1="33" x2="191" y2="33" stroke="#7d8087" stroke-width="6" stroke-linecap="round"/>
  <line x1="109" y1="51" x2="191" y2="51" stroke="#7d8087" stroke-width="6" stroke-linecap="round"/>
  <line x1="109" y1="69" x2="191" y2="69" stroke="#7d8087" stroke-width="6" stroke-linecap="round"/>
  <line x1="109" y1="87" x2="191" y2="87" stroke="#7d8087" stroke-width="6" stroke-linecap="round"/>
  <line x1="109" y1="105" x2="191" y2="105" stroke="#7d8087" stroke-width="6" stroke-linecap="round"/>
  <circle cx="150" cy="155.4" r="15.1" fill="#7d8087" stroke="#b4b6bb" stroke-width="7.5"/>
  <line x1="150" y1="155.4" x2="150" y2="144.1" stroke="#e0e2e6" stroke-width="9" stroke-linecap="round"/>
</svg>)svg";

// A desk microphone with a gain knob, 1000 x 1000
constexpr std::string_view quillonPlus =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000" viewBox="0 0 1000 1000">
  <rect x="220" y="900" width="560" height="80" rx="40" fill="#7d8087" stroke="#b4b6bb" stroke-width="25"/>
  <rect x="470" y="555" width="60" height="345" fill="#7d8087" stroke="#b4b6bb" stroke-width="25"/>
  <rect x="350" y="50" width="300" height="650" rx="150" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="25"/>
  <line x1="386" y1="115" x2="614" y2="115" stroke="#7d8087" stroke-width="20" stroke-linecap="round"/>
  <line x1="386" y1="180" x2="614" y2="180" stroke="#7d8087" stroke-width="20" stroke-linecap="round"/>
  <line x1="386" y1="245" x2="614" y2="245" stroke="#7d8087" stroke-width="20" stroke-linecap="round"/>
  <line x1="386" y1="310" x2="614" y2="310" stroke="#7d8087" stroke-width="20" stroke-linecap="round"/>
  <line x1="386" y1="375" x2="614" y2="375" stroke="#7d8087" stroke-width="20" stroke-linecap="round"/>
  <circle cx="500" cy="557" r="42" fill="#7d8087" stroke="#b4b6bb" stroke-width="25"/>
  <line x1="500" y1="557" x2="500" y2="525.5" stroke="#e0e2e6" stroke-width="30" stroke-linecap="round"/>
</svg>)svg";

// A small streaming console, 49 x 40
constexpr std::string_view tidel =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="49" height="40" viewBox="0 0 49 40">
  <rect x="1" y="3.2" width="47" height="36" rx="2.4" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="1"/>
  <line x1="8.7" y1="14" x2="8.7" y2="36" stroke="#1c1d20" stroke-width="1" stroke-linecap="round"/>
  <rect x="7.5" y="20" width="2.5" height="2.8" fill="#e0e2e6"/>
  <line x1="19.2" y1="14" x2="19.2" y2="36" stroke="#1c1d20" stroke-width="1" stroke-linecap="round"/>
  <rect x="18" y="22.8" width="2.5" height="2.8" fill="#e0e2e6"/>
  <rect x="3.4" y="5.6" width="21.1" height="6" rx="0.8" fill="#1c1d20" stroke="#7d8087" stroke-width="1"/>
  <rect x="27.9" y="13.2" width="7.8" height="9.6" rx="1.5" fill="#65c979"/>
  <rect x="37.7" y="13.2" width="7.8" height="9.6" rx="1.5" fill="#e4b63d"/>
  <rect x="27.9" y="25.2" width="7.8" height="9.6" rx="1.5" fill="#e4b63d"/>
  <rect x="37.7" y="25.2" width="7.8" height="9.6" rx="1.5" fill="#3d8ae4"/>
  <circle cx="31.9" cy="7.6" r="1.4" fill="#7d8087" stroke="#b4b6bb" stroke-width="1"/>
  <line x1="31.9" y1="7.6" x2="31.9" y2="6.5" stroke="#e0e2e6" stroke-width="1.2" stroke-linecap="round"/>
  <circle cx="41.7" cy="7.6" r="1.4" fill="#7d8087" stroke="#b4b6bb" stroke-width="1"/>
  <line x1="41.7" y1="7.6" x2="41.7" y2="6.5" stroke="#e0e2e6" stroke-width="1.2" stroke-linecap="round"/>
</svg>)svg";

// A lapel microphone, 20 x 32
constexpr std::string_view orcaGamma =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="32" viewBox="0 0 20 32">
  <path d="M10 16 L10 32" fill="none" stroke="#7d8087" stroke-width="2.4"/>
  <rect x="3" y="1.3" width="14" height="16" rx="6" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="1"/>
  <line x1="6" y1="6.4" x2="14" y2="6.4" stroke="#e0e2e6" stroke-width="1" stroke-linecap="round"/>
</svg>)svg";

// A microphone in a shock mount, 300 x 300
constexpr std::string_view orcaBeta =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="300" viewBox="0 0 300 300">
  <rect x="66" y="270" width="168" height="24" rx="12" fill="#7d8087" stroke="#b4b6bb" stroke-width="7.5"/>
  <rect x="141" y="151.8" width="18" height="118.2" fill="#7d8087" stroke="#b4b6bb" stroke-width="7.5"/>
  <circle cx="150" cy="120" r="105" fill="none" stroke="#b4b6bb" stroke-width="11.2"/>
  <rect x="99" y="15" width="102" height="174" rx="30.6" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="7.5"/>
  <line x1="111.2" y1="32.4" x2="188.8" y2="32.4" stroke="#7d8087" stroke-width="6" stroke-linecap="round"/>
  <line x1="111.2" y1="49.8" x2="188.8" y2="49.8" stroke="#7d8087" stroke-width="6" stroke-linecap="round"/>
  <line x1="111.2" y1="67.2" x2="188.8" y2="67.2" stroke="#7d8087" stroke-width="6" stroke-linecap="round"/>
  <line x1="111.2" y1="84.6" x2="188.8" y2="84.6" stroke="#7d8087" stroke-width="6" stroke-linecap="round"/>
  <line x1="111.2" y1="102" x2="188.8" y2="102" stroke="#7d8087" stroke-width="6" stroke-linecap="round"/>
  <circle cx="150" cy="150.7" r="12.2" fill="#65c979"/>
</svg>)svg";

// A clip-on transmitter, 592 x 610
constexpr std::string_view minnowTx =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="592" height="610" viewBox="0 0 592 610">
  <rect x="177.6" y="14.8" width="236.8" height="122" rx="29.6" fill="#7d8087" stroke="#b4b6bb" stroke-width="14.8"/>
  <rect x="14.8" y="73.2" width="562.4" height="524.6" rx="266.4" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="14.8"/>
  <circle cx="296" cy="292.8" r="26.5" fill="#7d8087"/>
  <circle cx="359.8" cy="292.8" r="16.6" fill="#7d8087"/>
  <circle cx="327.9" cy="348" r="16.6" fill="#7d8087"/>
  <circle cx="264.1" cy="348" r="16.6" fill="#7d8087"/>
  <circle cx="232.2" cy="292.8" r="16.6" fill="#7d8087"/>
  <circle cx="264.1" cy="237.6" r="16.6" fill="#7d8087"/>
  <circle cx="327.9" cy="237.6" r="16.6" fill="#7d8087"/>
  <circle cx="423.5" cy="292.8" r="16.6" fill="#7d8087"/>
  <circle cx="406.4" cy="356.6" r="16.6" fill="#7d8087"/>
  <circle cx="359.8" cy="403.2" r="16.6" fill="#7d8087"/>
  <circle cx="296" cy="420.3" r="16.6" fill="#7d8087"/>
  <circle cx="232.2" cy="403.2" r="16.6" fill="#7d8087"/>
  <circle cx="185.6" cy="356.6" r="16.6" fill="#7d8087"/>
  <circle cx="168.5" cy="292.8" r="16.6" fill="#7d8087"/>
  <circle cx="185.6" cy="229" r="16.6" fill="#7d8087"/>
  <circle cx="232.2" cy="182.4" r="16.6" fill="#7d8087"/>
  <circle cx="296" cy="165.3" r="16.6" fill="#7d8087"/>
  <circle cx="359.8" cy="182.4" r="16.6" fill="#7d8087"/>
  <circle cx="406.4" cy="229" r="16.6" fill="#7d8087"/>
  <circle cx="296" cy="524.6" r="26.6" fill="#65c979"/>
</svg>)svg";

// A plug-in receiver, 591 x 610
constexpr std::string_view minnowRx =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="591" height="610" viewBox="0 0 591 610">
  <rect x="14.8" y="36.6" width="561.4" height="439.2" rx="106.4" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="14.8"/>
  <path d="M135.9 263.6 A59.1 59.1 0 0 1 218.7 263.6" fill="none" stroke="#e0e2e6" stroke-width="14.8"/>
  <path d="M94.6 222.3 A118.2 118.2 0 0 1 260 222.3" fill="none" stroke="#e0e2e6" stroke-width="14.8"/>
  <circle cx="177.3" cy="305" r="14.2" fill="#e0e2e6"/>
  <path d="M372.3 263.6 A59.1 59.1 0 0 1 455.1 263.6" fill="none" stroke="#e0e2e6" stroke-width="14.8"/>
  <path d="M331 222.3 A118.2 118.2 0 0 1 496.4 222.3" fill="none" stroke="#e0e2e6" stroke-width="14.8"/>
  <circle cx="413.7" cy="305" r="14.2" fill="#e0e2e6"/>
  <rect x="206.9" y="475.8" width="177.3" height="107.2" rx="26.8" fill="#7d8087" stroke="#b4b6bb" stroke-width="14.8"/>
  <rect x="242.3" y="513.3" width="106.4" height="32.2" rx="12.9" fill="#e0e2e6"/>
</svg>)svg";

// A broadcast microphone on its yoke, 356 x 535
constexpr std::string_view brambleUsb =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="356" height="535" viewBox="0 0 356 535">
  <rect x="156.6" y="428" width="42.7" height="96.3" fill="#7d8087" stroke="#b4b6bb" stroke-width="8.9"/>
  <rect x="35.6" y="240.8" width="284.8" height="64.2" fill="none" stroke="#7d8087" stroke-width="17.8"/>
  <rect x="78.3" y="8.9" width="199.4" height="428" rx="42.7" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="8.9"/>
  <line x1="102.2" y1="32.3" x2="253.8" y2="32.3" stroke="#7d8087" stroke-width="7.1" stroke-linecap="round"/>
  <line x1="102.2" y1="55.7" x2="253.8" y2="55.7" stroke="#7d8087" stroke-width="7.1" stroke-linecap="round"/>
  <line x1="102.2" y1="79.1" x2="253.8" y2="79.1" stroke="#7d8087" stroke-width="7.1" stroke-linecap="round"/>
  <line x1="102.2" y1="102.5" x2="253.8" y2="102.5" stroke="#7d8087" stroke-width="7.1" stroke-linecap="round"/>
  <line x1="102.2" y1="125.9" x2="253.8" y2="125.9" stroke="#7d8087" stroke-width="7.1" stroke-linecap="round"/>
  <line x1="102.2" y1="149.3" x2="253.8" y2="149.3" stroke="#7d8087" stroke-width="7.1" stroke-linecap="round"/>
  <line x1="102.2" y1="172.7" x2="253.8" y2="172.7" stroke="#7d8087" stroke-width="7.1" stroke-linecap="round"/>
  <rect x="71.2" y="197.9" width="213.6" height="21.4" fill="#7d8087" stroke="#b4b6bb" stroke-width="8.9"/>
  <circle cx="178" cy="347.8" r="17.8" fill="#65c979"/>
</svg>)svg";

// A handheld microphone, 169 x 627
constexpr std::string_view linnet =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="169" height="627" viewBox="0 0 169 627">
  <path d="M25.4 150.5 L143.7 150.5 L122.5 614.5 L46.5 614.5 Z" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="4.2"/>
  <rect x="4.2" y="4.2" width="160.6" height="137.9" rx="76" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="4.2"/>
  <line x1="23.5" y1="23.9" x2="145.5" y2="23.9" stroke="#7d8087" stroke-width="3.4" stroke-linecap="round"/>
  <line x1="23.5" y1="43.6" x2="145.5" y2="43.6" stroke="#7d8087" stroke-width="3.4" stroke-linecap="round"/>
  <line x1="23.5" y1="63.3" x2="145.5" y2="63.3" stroke="#7d8087" stroke-width="3.4" stroke-linecap="round"/>
  <line x1="23.5" y1="83" x2="145.5" y2="83" stroke="#7d8087" stroke-width="3.4" stroke-linecap="round"/>
  <line x1="23.5" y1="102.7" x2="145.5" y2="102.7" stroke="#7d8087" stroke-width="3.4" stroke-linecap="round"/>
  <line x1="23.5" y1="122.4" x2="145.5" y2="122.4" stroke="#7d8087" stroke-width="3.4" stroke-linecap="round"/>
  <circle cx="84.5" cy="313.5" r="15.2" fill="#65c979"/>
  <rect x="59.1" y="376.2" width="50.7" height="50.2" rx="16.9" fill="#7d8087" stroke="#b4b6bb" stroke-width="4.2"/>
</svg>)svg";

// A compact audio console, 610 x 634
constexpr std::string_view mixaraCompact =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="610" height="634" viewBox="0 0 610 634">
  <rect x="15.2" y="50.7" width="579.6" height="570.6" rx="36.6" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="15.2"/>
  <line x1="108.3" y1="221.9" x2="108.3" y2="570.6" stroke="#1c1d20" stroke-width="12.2" stroke-linecap="round"/>
  <rect x="93" y="317" width="30.5" height="44.4" fill="#e0e2e6"/>
  <line x1="239.4" y1="221.9" x2="239.4" y2="570.6" stroke="#1c1d20" stroke-width="12.2" stroke-linecap="round"/>
  <rect x="224.2" y="361.4" width="30.5" height="44.4" fill="#e0e2e6"/>
  <rect x="42.7" y="88.8" width="262.3" height="95.1" rx="12.2" fill="#1c1d20" stroke="#7d8087" stroke-width="15.2"/>
  <rect x="343.6" y="202.9" width="65.1" height="101.4" rx="12.2" fill="#65c979"/>
  <rect x="425" y="202.9" width="65.1" height="101.4" rx="12.2" fill="#e4b63d"/>
  <rect x="506.3" y="202.9" width="65.1" height="101.4" rx="12.2" fill="#3d8ae4"/>
  <rect x="343.6" y="329.7" width="65.1" height="101.4" rx="12.2" fill="#e4b63d"/>
  <rect x="425" y="329.7" width="65.1" height="101.4" rx="12.2" fill="#3d8ae4"/>
  <rect x="506.3" y="329.7" width="65.1" height="101.4" rx="12.2" fill="#cd5e46"/>
  <rect x="343.6" y="456.5" width="65.1" height="101.4" rx="12.2" fill="#3d8ae4"/>
  <rect x="425" y="456.5" width="65.1" height="101.4" rx="12.2" fill="#cd5e46"/>
  <rect x="506.3" y="456.5" width="65.1" height="101.4" rx="12.2" fill="#65c979"/>
  <circle cx="376.2" cy="120.5" r="22.2" fill="#7d8087" stroke="#b4b6bb" stroke-width="15.2"/>
  <line x1="376.2" y1="120.5" x2="376.2" y2="103.8" stroke="#e0e2e6" stroke-width="18.2" stroke-linecap="round"/>
  <circle cx="457.5" cy="120.5" r="22.2" fill="#7d8087" stroke="#b4b6bb" stroke-width="15.2"/>
  <line x1="457.5" y1="120.5" x2="457.5" y2="103.8" stroke="#e0e2e6" stroke-width="18.2" stroke-linecap="round"/>
  <circle cx="538.8" cy="120.5" r="22.2" fill="#7d8087" stroke="#b4b6bb" stroke-width="15.2"/>
  <line x1="538.8" y1="120.5" x2="538.8" y2="103.8" stroke="#e0e2e6" stroke-width="18.2" stroke-linecap="round"/>
</svg>)svg";

// A transmitter with a display, 591 x 613
constexpr std::string_view vesperTx =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="591" height="613" viewBox="0 0 591 613">
  <rect x="14.8" y="73.6" width="561.4" height="527.2" rx="130" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="14.8"/>
  <circle cx="295.5" cy="294.2" r="26.5" fill="#7d8087"/>
  <circle cx="359.1" cy="294.2" r="16.5" fill="#7d8087"/>
  <circle cx="327.3" cy="349.4" r="16.5" fill="#7d8087"/>
  <circle cx="263.7" cy="349.4" r="16.5" fill="#7d8087"/>
  <circle cx="231.9" cy="294.2" r="16.5" fill="#7d8087"/>
  <circle cx="263.7" cy="239.1" r="16.5" fill="#7d8087"/>
  <circle cx="327.3" cy="239.1" r="16.5" fill="#7d8087"/>
  <circle cx="422.8" cy="294.2" r="16.5" fill="#7d8087"/>
  <circle cx="405.7" cy="357.9" r="16.5" fill="#7d8087"/>
  <circle cx="359.1" cy="404.5" r="16.5" fill="#7d8087"/>
  <circle cx="295.5" cy="421.5" r="16.5" fill="#7d8087"/>
  <circle cx="231.9" cy="404.5" r="16.5" fill="#7d8087"/>
  <circle cx="185.3" cy="357.9" r="16.5" fill="#7d8087"/>
  <circle cx="168.2" cy="294.2" r="16.5" fill="#7d8087"/>
  <circle cx="185.3" cy="230.6" r="16.5" fill="#7d8087"/>
  <circle cx="231.9" cy="184" r="16.5" fill="#7d8087"/>
  <circle cx="295.5" cy="166.9" r="16.5" fill="#7d8087"/>
  <circle cx="359.1" cy="184" r="16.5" fill="#7d8087"/>
  <circle cx="405.7" cy="230.6" r="16.5" fill="#7d8087"/>
  <rect x="147.8" y="478.1" width="295.5" height="61.3" rx="11.8" fill="#1c1d20" stroke="#7d8087" stroke-width="14.8"/>
</svg>)svg";

// A receiver with a display, 591 x 609
constexpr std::string_view vesperRx =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="591" height="609" viewBox="0 0 591 609">
  <rect x="14.8" y="36.5" width="561.4" height="438.5" rx="106.4" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="14.8"/>
  <rect x="118.2" y="304.5" width="354.6" height="97.4" rx="17.7" fill="#1c1d20" stroke="#7d8087" stroke-width="14.8"/>
  <path d="M233.4 181.5 A88.6 88.6 0 0 1 357.6 181.5" fill="none" stroke="#e0e2e6" stroke-width="14.8"/>
  <path d="M171.4 119.5 A177.3 177.3 0 0 1 419.6 119.5" fill="none" stroke="#e0e2e6" stroke-width="14.8"/>
  <circle cx="295.5" cy="243.6" r="21.3" fill="#e0e2e6"/>
  <rect x="206.9" y="475" width="177.3" height="107" rx="26.8" fill="#7d8087" stroke="#b4b6bb" stroke-width="14.8"/>
  <rect x="242.3" y="512.5" width="106.4" height="32.1" rx="12.8" fill="#e0e2e6"/>
</svg>)svg";

// A charge case with two pockets, 68 x 51
constexpr std::string_view chargeCase =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="68" height="51" viewBox="0 0 68 51">
  <rect x="1.3" y="5.1" width="65.4" height="43.4" rx="10.2" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="1.3"/>
  <line x1="5.4" y1="21.4" x2="62.6" y2="21.4" stroke="#7d8087" stroke-width="1.3" stroke-linecap="round"/>
  <rect x="10.9" y="25.5" width="19" height="16.3" rx="5.1" fill="#1c1d20" stroke="#7d8087" stroke-width="1.3"/>
  <rect x="38.1" y="25.5" width="19" height="16.3" rx="5.1" fill="#1c1d20" stroke="#7d8087" stroke-width="1.3"/>
  <circle cx="25.8" cy="13.8" r="1.8" fill="#65c979"/>
  <circle cx="31.3" cy="13.8" r="1.8" fill="#65c979"/>
  <circle cx="36.7" cy="13.8" r="1.8" fill="#65c979"/>
  <circle cx="42.2" cy="13.8" r="1.8" fill="#7d8087"/>
</svg>)svg";

// A transmitter, 311 x 317
constexpr std::string_view airletTx =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="311" height="317" viewBox="0 0 311 317">
  <rect x="7.8" y="38" width="295.4" height="272.6" rx="68.4" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="7.8"/>
  <circle cx="155.5" cy="152.2" r="13.9" fill="#7d8087"/>
  <circle cx="189" cy="152.2" r="8.7" fill="#7d8087"/>
  <circle cx="172.2" cy="181.2" r="8.7" fill="#7d8087"/>
  <circle cx="138.8" cy="181.2" r="8.7" fill="#7d8087"/>
  <circle cx="122" cy="152.2" r="8.7" fill="#7d8087"/>
  <circle cx="138.8" cy="123.2" r="8.7" fill="#7d8087"/>
  <circle cx="172.2" cy="123.2" r="8.7" fill="#7d8087"/>
  <circle cx="222.5" cy="152.2" r="8.7" fill="#7d8087"/>
  <circle cx="213.5" cy="185.7" r="8.7" fill="#7d8087"/>
  <circle cx="189" cy="210.2" r="8.7" fill="#7d8087"/>
  <circle cx="155.5" cy="219.1" r="8.7" fill="#7d8087"/>
  <circle cx="122" cy="210.2" r="8.7" fill="#7d8087"/>
  <circle cx="97.5" cy="185.7" r="8.7" fill="#7d8087"/>
  <circle cx="88.5" cy="152.2" r="8.7" fill="#7d8087"/>
  <circle cx="97.5" cy="118.7" r="8.7" fill="#7d8087"/>
  <circle cx="122" cy="94.1" r="8.7" fill="#7d8087"/>
  <circle cx="155.5" cy="85.2" r="8.7" fill="#7d8087"/>
  <circle cx="189" cy="94.1" r="8.7" fill="#7d8087"/>
  <circle cx="213.5" cy="118.7" r="8.7" fill="#7d8087"/>
  <circle cx="155.5" cy="272.6" r="14" fill="#65c979"/>
</svg>)svg";

// A desk receiver, 311 x 317
constexpr std::string_view airletRx =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="311" height="317" viewBox="0 0 311 317">
  <rect x="7.8" y="19" width="295.4" height="291.6" rx="56" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="7.8"/>
  <rect x="62.2" y="158.5" width="186.6" height="50.7" rx="9.3" fill="#1c1d20" stroke="#7d8087" stroke-width="7.8"/>
  <path d="M122.8 94.1 A46.6 46.6 0 0 1 188.2 94.1" fill="none" stroke="#e0e2e6" stroke-width="7.8"/>
  <path d="M90.2 61.5 A93.3 93.3 0 0 1 220.8 61.5" fill="none" stroke="#e0e2e6" stroke-width="7.8"/>
  <circle cx="155.5" cy="126.8" r="11.2" fill="#e0e2e6"/>
</svg>)svg";

// A belt-pack transmitter, 500 x 520
constexpr std::string_view sedgeTx =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="500" height="520" viewBox="0 0 500 520">
  <rect x="110" y="12.5" width="30" height="156" rx="15" fill="#7d8087" stroke="#b4b6bb" stroke-width="12.5"/>
  <rect x="50" y="114.4" width="400" height="395.2" rx="50" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="12.5"/>
  <rect x="100" y="166.4" width="300" height="104" rx="15" fill="#1c1d20" stroke="#7d8087" stroke-width="12.5"/>
  <circle cx="350" cy="116.5" r="35" fill="#1c1d20" stroke="#b4b6bb" stroke-width="12.5"/>
  <circle cx="160" cy="353.6" r="25" fill="#e0e2e6"/>
  <circle cx="250" cy="353.6" r="25" fill="#65c979"/>
  <circle cx="340" cy="353.6" r="25" fill="#e0e2e6"/>
</svg>)svg";

// A four-port hub, 1682 x 1682
constexpr std::string_view hub =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="1682" height="1682" viewBox="0 0 1682 1682">
  <rect x="100.9" y="504.6" width="1480.2" height="672.8" rx="134.6" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="42.1"/>
  <rect x="235.5" y="740.1" width="235.5" height="134.6" rx="33.6" fill="#1c1d20" stroke="#7d8087" stroke-width="42.1"/>
  <circle cx="353.2" cy="1009.2" r="25.2" fill="#65c979"/>
  <rect x="555.1" y="740.1" width="235.5" height="134.6" rx="33.6" fill="#1c1d20" stroke="#7d8087" stroke-width="42.1"/>
  <circle cx="672.8" cy="1009.2" r="25.2" fill="#65c979"/>
  <rect x="874.6" y="740.1" width="235.5" height="134.6" rx="33.6" fill="#1c1d20" stroke="#7d8087" stroke-width="42.1"/>
  <circle cx="992.4" cy="1009.2" r="25.2" fill="#65c979"/>
  <rect x="1194.2" y="740.1" width="235.5" height="134.6" rx="33.6" fill="#1c1d20" stroke="#7d8087" stroke-width="42.1"/>
  <circle cx="1312" cy="1009.2" r="25.2" fill="#65c979"/>
  <path d="M841 504.6 C841 168.2 1345.6 252.3 1429.7 50.5" fill="none" stroke="#7d8087" stroke-width="84.2"/>
</svg>)svg";

// A plug-on transmitter, 388 x 740
constexpr std::string_view pipitTx =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="388" height="740" viewBox="0 0 388 740">
  <rect x="46.6" y="9.7" width="294.9" height="532.8" rx="46.6" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="9.7"/>
  <rect x="93.1" y="74" width="201.8" height="118.4" rx="15.5" fill="#1c1d20" stroke="#7d8087" stroke-width="9.7"/>
  <circle cx="194" cy="296" r="23.3" fill="#65c979"/>
  <rect x="77.6" y="547.6" width="232.8" height="177.6" rx="23.3" fill="#7d8087" stroke="#b4b6bb" stroke-width="9.7"/>
  <circle cx="147.4" cy="614.2" r="15.5" fill="#e0e2e6"/>
  <circle cx="240.6" cy="614.2" r="15.5" fill="#e0e2e6"/>
  <circle cx="194" cy="673.4" r="15.5" fill="#e0e2e6"/>
</svg>)svg";

// A slim receiver, 116 x 528
constexpr std::string_view pipitRx =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="116" height="528" viewBox="0 0 116 528">
  <rect x="40.6" y="2.9" width="34.8" height="158.4" rx="17.4" fill="#7d8087" stroke="#b4b6bb" stroke-width="2.9"/>
  <rect x="2.9" y="147.8" width="110.2" height="369.6" rx="29" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="2.9"/>
  <circle cx="58" cy="211.2" r="13.9" fill="#65c979"/>
  <line x1="34.8" y1="290.4" x2="81.2" y2="290.4" stroke="#7d8087" stroke-width="2.9" stroke-linecap="round"/>
  <line x1="34.8" y1="332.6" x2="81.2" y2="332.6" stroke="#7d8087" stroke-width="2.9" stroke-linecap="round"/>
  <line x1="34.8" y1="374.9" x2="81.2" y2="374.9" stroke="#7d8087" stroke-width="2.9" stroke-linecap="round"/>
</svg>)svg";

// A belt-pack transmitter, 280 x 341
constexpr std::string_view kelmLinkTx =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="280" height="341" viewBox="0 0 280 341">
  <rect x="61.6" y="7" width="16.8" height="102.3" rx="8.4" fill="#7d8087" stroke="#b4b6bb" stroke-width="7"/>
  <rect x="28" y="75" width="224" height="259.2" rx="28" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="7"/>
  <rect x="56" y="109.1" width="168" height="68.2" rx="8.4" fill="#1c1d20" stroke="#7d8087" stroke-width="7"/>
  <circle cx="89.6" cy="231.9" r="14" fill="#e0e2e6"/>
  <circle cx="140" cy="231.9" r="14" fill="#65c979"/>
  <circle cx="190.4" cy="231.9" r="14" fill="#e0e2e6"/>
</svg>)svg";

// A two-antenna receiver, 306 x 323
constexpr std::string_view kelmLinkRx =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="306" height="323" viewBox="0 0 306 323">
  <rect x="52" y="7.7" width="18.4" height="96.9" rx="9.2" fill="#7d8087" stroke="#b4b6bb" stroke-width="7.7"/>
  <rect x="235.6" y="7.7" width="18.4" height="96.9" rx="9.2" fill="#7d8087" stroke="#b4b6bb" stroke-width="7.7"/>
  <rect x="30.6" y="71.1" width="244.8" height="245.5" rx="30.6" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="7.7"/>
  <rect x="61.2" y="103.4" width="183.6" height="64.6" rx="9.2" fill="#1c1d20" stroke="#7d8087" stroke-width="7.7"/>
  <circle cx="97.9" cy="219.6" r="15.3" fill="#e0e2e6"/>
  <circle cx="153" cy="219.6" r="15.3" fill="#65c979"/>
  <circle cx="208.1" cy="219.6" r="15.3" fill="#e0e2e6"/>
</svg>)svg";

// A camera receiver, 250 x 250
constexpr std::string_view pipitCameraRx =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="250" height="250" viewBox="0 0 250 250">
  <rect x="62.5" y="215" width="125" height="30" fill="#7d8087" stroke="#b4b6bb" stroke-width="6.2"/>
  <rect x="6.2" y="50" width="237.6" height="160" rx="25" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="6.2"/>
  <path d="M55.8 130.8 A27.5 27.5 0 0 1 94.2 130.8" fill="none" stroke="#e0e2e6" stroke-width="6.2"/>
  <path d="M36.5 111.5 A55 55 0 0 1 113.5 111.5" fill="none" stroke="#e0e2e6" stroke-width="6.2"/>
  <circle cx="75" cy="150" r="6.6" fill="#e0e2e6"/>
  <rect x="137.5" y="80" width="82.5" height="45" rx="7.5" fill="#1c1d20" stroke="#7d8087" stroke-width="6.2"/>
  <circle cx="180" cy="170" r="15" fill="#1c1d20" stroke="#b4b6bb" stroke-width="6.2"/>
  <path d="M180 50 C180 12.5 225 25 237.5 5" fill="none" stroke="#7d8087" stroke-width="9.3"/>
</svg>)svg";

// A video console with a T-bar, 2343 x 1005
constexpr std::string_view videoConsole =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="2343" height="1005" viewBox="0 0 2343 1005">
  <rect x="25.1" y="50.2" width="2292.8" height="904.5" rx="60.3" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="25.1"/>
  <rect x="93.7" y="140.7" width="702.9" height="402" rx="20.1" fill="#1c1d20" stroke="#7d8087" stroke-width="25.1"/>
  <path d="M398.3 261.3 L398.3 422.1 L492 341.7 Z" fill="#e0e2e6"/>
  <rect x="890.3" y="201" width="75" height="130.7" rx="20.1" fill="#7d8087"/>
  <rect x="995.8" y="201" width="75" height="130.7" rx="20.1" fill="#7d8087"/>
  <rect x="1101.2" y="201" width="75" height="130.7" rx="20.1" fill="#7d8087"/>
  <rect x="1206.6" y="201" width="75" height="130.7" rx="20.1" fill="#7d8087"/>
  <rect x="1312.1" y="201" width="75" height="130.7" rx="20.1" fill="#7d8087"/>
  <rect x="1417.5" y="201" width="75" height="130.7" rx="20.1" fill="#7d8087"/>
  <rect x="1523" y="201" width="75" height="130.7" rx="20.1" fill="#7d8087"/>
  <rect x="1628.4" y="201" width="75" height="130.7" rx="20.1" fill="#7d8087"/>
  <rect x="890.3" y="422.1" width="75" height="130.7" rx="20.1" fill="#7d8087"/>
  <rect x="995.8" y="422.1" width="75" height="130.7" rx="20.1" fill="#cd5e46"/>
  <rect x="1101.2" y="422.1" width="75" height="130.7" rx="20.1" fill="#cd5e46"/>
  <rect x="1206.6" y="422.1" width="75" height="130.7" rx="20.1" fill="#7d8087"/>
  <rect x="1312.1" y="422.1" width="75" height="130.7" rx="20.1" fill="#cd5e46"/>
  <rect x="1417.5" y="422.1" width="75" height="130.7" rx="20.1" fill="#cd5e46"/>
  <rect x="1523" y="422.1" width="75" height="130.7" rx="20.1" fill="#7d8087"/>
  <rect x="1628.4" y="422.1" width="75" height="130.7" rx="20.1" fill="#cd5e46"/>
  <rect x="890.3" y="643.2" width="75" height="130.7" rx="20.1" fill="#7d8087"/>
  <rect x="995.8" y="643.2" width="75" height="130.7" rx="20.1" fill="#65c979"/>
  <rect x="1101.2" y="643.2" width="75" height="130.7" rx="20.1" fill="#65c979"/>
  <rect x="1206.6" y="643.2" width="75" height="130.7" rx="20.1" fill="#7d8087"/>
  <rect x="1312.1" y="643.2" width="75" height="130.7" rx="20.1" fill="#65c979"/>
  <rect x="1417.5" y="643.2" width="75" height="130.7" rx="20.1" fill="#65c979"/>
  <rect x="1523" y="643.2" width="75" height="130.7" rx="20.1" fill="#7d8087"/>
  <rect x="1628.4" y="643.2" width="75" height="130.7" rx="20.1" fill="#65c979"/>
  <rect x="2015" y="201" width="117.2" height="623.1" rx="20.1" fill="#1c1d20" stroke="#7d8087" stroke-width="25.1"/>
  <rect x="1956.4" y="422.1" width="234.3" height="80.4" rx="20.1" fill="#e0e2e6"/>
  <circle cx="140.6" cy="723.6" r="60.3" fill="#7d8087" stroke="#b4b6bb" stroke-width="25.1"/>
  <line x1="140.6" y1="723.6" x2="140.6" y2="678.4" stroke="#e0e2e6" stroke-width="30.1" stroke-linecap="round"/>
  <circle cx="257.7" cy="723.6" r="60.3" fill="#7d8087" stroke="#b4b6bb" stroke-width="25.1"/>
  <line x1="257.7" y1="723.6" x2="257.7" y2="678.4" stroke="#e0e2e6" stroke-width="30.1" stroke-linecap="round"/>
  <circle cx="374.9" cy="723.6" r="60.3" fill="#7d8087" stroke="#b4b6bb" stroke-width="25.1"/>
  <line x1="374.9" y1="723.6" x2="374.9" y2="678.4" stroke="#e0e2e6" stroke-width="30.1" stroke-linecap="round"/>
  <circle cx="492" cy="723.6" r="60.3" fill="#7d8087" stroke="#b4b6bb" stroke-width="25.1"/>
  <line x1="492" y1="723.6" x2="492" y2="678.4" stroke="#e0e2e6" stroke-width="30.1" stroke-linecap="round"/>
  <circle cx="609.2" cy="723.6" r="60.3" fill="#7d8087" stroke="#b4b6bb" stroke-width="25.1"/>
  <line x1="609.2" y1="723.6" x2="609.2" y2="678.4" stroke="#e0e2e6" stroke-width="30.1" stroke-linecap="round"/>
  <circle cx="726.3" cy="723.6" r="60.3" fill="#7d8087" stroke="#b4b6bb" stroke-width="25.1"/>
  <line x1="726.3" y1="723.6" x2="726.3" y2="678.4" stroke="#e0e2e6" stroke-width="30.1" stroke-linecap="round"/>
</svg>)svg";

// A video console, 1997 x 1004
constexpr std::string_view videoConsoleB =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="1997" height="1004" viewBox="0 0 1997 1004">
  <rect x="25.1" y="50.2" width="1946.8" height="903.6" rx="60.2" fill="#3a3b3f" stroke="#b4b6bb" stroke-width="25.1"/>
  <rect x="79.9" y="140.6" width="599.1" height="401.6" rx="20.1" fill="#1c1d20" stroke="#7d8087" stroke-width="25.1"/>
  <path d="M339.5 261 L339.5 421.7 L419.4 341.4 Z" fill="#e0e2e6"/>
  <rect x="758.9" y="200.8" width="63.9" height="130.5" rx="20.1" fill="#7d8087"/>
  <rect x="848.7" y="200.8" width="63.9" height="130.5" rx="20.1" fill="#7d8087"/>
  <rect x="938.6" y="200.8" width="63.9" height="130.5" rx="20.1" fill="#7d8087"/>
  <rect x="1028.5" y="200.8" width="63.9" height="130.5" rx="20.1" fill="#7d8087"/>
  <rect x="1118.3" y="200.8" width="63.9" height="130.5" rx="20.1" fill="#7d8087"/>
  <rect x="1208.2" y="200.8" width="63.9" height="130.5" rx="20.1" fill="#7d8087"/>
  <rect x="1298" y="200.8" width="63.9" height="130.5" rx="20.1" fill="#7d8087"/>
  <rect x="1387.9" y="200.8" width="63.9" height="130.5" rx="20.1" fill="#7d8087"/>
  <rect x="1477.8" y="200.8" width="63.9" height="130.5" rx="20.1" fill="#7d8087"/>
  <rect x="1567.6" y="200.8" width="63.9" height="130.5" rx="20.1" fill="#7d8087"/>
  <rect x="758.9" y="421.7" width="63.9" height="130.5" rx="20.1" fill="#7d8087"/>
  <rect x="848.7" y="421.7" width="63.9" height="130.5" rx="20.1" fill="#cd5e46"/>
  <rect x="938.6" y="421.7" width="63.9" height="130.5" rx="20.1" fill="#cd5e46"/>
  <rect x="1028.5" y="421.7" width="63.9" height="130.5" rx="20.1" fill="#7d8087"/>
  <rect x="1118.3" y="421.7" width="63.9" height="130.5" rx="20.1" fill="#cd5e46"/>
  <rect x="1208.2" y="421.7" width="63.9" height="130.5" rx="20.1" fill="#cd5e46"/>
  <rect x="1298" y="421.7" width="63.9" height="130.5" rx="20.1" fill="#7d8087"/>
  <rect x="1387.9" y="421.7" width="63.9" height="130.5" rx="20.1" fill="#cd5e46"/>
  <rect x="1477.8" y="421.7" width="63.9" height="130.5" rx="20.1" fill="#cd5e46"/>
  <rect x="1567.6" y="421.7" width="63.9" height="130.5" rx="20.1" fill="#7d8087"/>
  <rect x="758.9" y="642.6" width="63.9" height="130.5" rx="20.1" fill="#7d8087"/>
  <rect x="848.7" y="642.6" width="63.9" height="130.5" rx="20.1" fill="#65c979"/>
  <rect x="938.6" y="642.6" width="63.9" height="130.5" rx="20.1" fill="#65c979"/>
  <rect x="1028.5" y="642.6" width="63.9" height="130.5" rx="20.1" fill="#7d8087"/>
  <rect x="1118.3" y="642.6" width="63.9" height="130.5" rx="20.1" fill="#65c979"/>
  <rect x="1208.2" y="642.6" width="63.9" height="130.5" rx="20.1" fill="#65c979"/>
  <rect x="1298" y="642.6" width="63.9" height="130.5" rx="20.1" fill="#7d8087"/>
  <rect x="1387.9" y="642.6" width="63.9" height="130.5" rx="20.1" fill="#65c979"/>
  <rect x="1477.8" y="642.6" width="63.9" height="130.5" rx="20.1" fill="#65c979"/>
  <rect x="1567.6" y="642.6" width="63.9" height="130.5" rx="20.1" fill="#7d8087"/>
  <circle cx="119.8" cy="722.9" r="60.2" fill="#7d8087" stroke="#b4b6bb" stroke-width="25.1"/>
  <line x1="119.8" y1="722.9" x2="119.8" y2="677.7" stroke="#e0e2e6" stroke-width="30.1" stroke-linecap="round"/>
  <circle cx="219.7" cy="722.9" r="60.2" fill="#7d8087" stroke="#b4b6bb" stroke-width="25.1"/>
  <line x1="219.7" y1="722.9" x2="219.7" y2="677.7" stroke="#e0e2e6" stroke-width="30.1" stroke-linecap="round"/>
  <circle cx="319.5" cy="722.9" r="60.2" fill="#7d8087" stroke="#b4b6bb" stroke-width="25.1"/>
  <line x1="319.5" y1="722.9" x2="319.5" y2="677.7" stroke="#e0e2e6" stroke-width="30.1" stroke-linecap="round"/>
  <circle cx="419.4" cy="722.9" r="60.2" fill="#7d8087" stroke="#b4b6bb" stroke-width="25.1"/>
  <line x1="419.4" y1="722.9" x2="419.4" y2="677.7" stroke="#e0e2e6" stroke-width="30.1" stroke-linecap="round"/>
  <circle cx="519.2" cy="722.9" r="60.2" fill="#7d8087" stroke="#b4b6bb" stroke-width="25.1"/>
  <line x1="519.2" y1="722.9" x2="519.2" y2="677.7" stroke="#e0e2e6" stroke-width="30.1" stroke-linecap="round"/>
  <circle cx="619.1" cy="722.9" r="60.2" fill="#7d8087" stroke="#b4b6bb" stroke-width="25.1"/>
  <line x1="619.1" y1="722.9" x2="619.1" y2="677.7" stroke="#e0e2e6" stroke-width="30.1" stroke-linecap="round"/>
</svg>)svg";

// The product ids of a picture; unused places are 0 (outside the table).
struct PictureOfProducts
{
    // Views one of the literals above and copies none of its characters. Literals live as long as
    // the program, so the view can be passed on freely; a row must not be given a view of a
    // temporary string. Products that share a row share the same text, so a change to a drawing
    // shows for all of them.
    std::string_view svg;
    // Room for four ids, the most that a row now uses, as mixaraStudio does with 48, 55, 114 and
    // 120. A shorter list is filled up with zeros: { 8, 9 } is stored as 8, 9, 0, 0. A fifth id in
    // a row does not compile, so a picture for more products needs either a larger array here or a
    // second row with the same drawing, which the table builder handles like any other row.
    std::array<int, 4> productIds;
};

// Which products show which picture: every id not listed gets defaultDevice.
constexpr PictureOfProducts picturesOfProducts[] = {
    { dunlin, { 8, 9 } },
    { karstOne, { 10, 11 } },
    { quillonMini, { 21, 22 } },
    { sableEgret, { 26, 27 } },
    { sable2, { 28 } },
    { airlet2Tx, { 30, 41, 45 } },
    { airlet2Rx, { 31, 42, 46 } },
    { karstMini, { 35 } },
    { mixaraStudio, { 48, 55, 114, 120 } },
    { orcaAlpha, { 51, 52 } },
    { quillonPlus, { 53, 54 } },
    { tidel, { 56, 85 } },
    { orcaGamma, { 58, 59 } },
    { orcaBeta, { 62, 63 } },
    { minnowTx, { 68 } },
    { minnowRx, { 70 } },
    { brambleUsb, { 74, 75 } },
    { linnet, { 76, 77, 84 } },
    { mixaraCompact, { 79, 80, 115, 121 } },
    { vesperTx, { 86 } },
    { vesperRx, { 88 } },
    { chargeCase, { 90, 122 } },
    { airletTx, { 95 } },
    { airletRx, { 97 } },
    { sedgeTx, { 99 } },
    { hub, { 101, 103 } },
    { pipitTx, { 105 } },
    { pipitRx, { 106 } },
    { kelmLinkTx, { 110 } },
    { kelmLinkRx, { 112 } },
    { pipitCameraRx, { 125, 129 } },
};

// Turns the rows, which are grouped by picture, into an array ordered by id. It works in two
// passes: first each entry gets the generic device, then the rows overwrite the entries of their
// own ids. The order matters, since filling last would wipe out the products' pictures. To give a
// new product a picture, add its id to a row; if the id lies beyond the pictured range, the range
// constants have to grow too, or the row has no effect.
constexpr auto makeProductPictureTable()
{
    // Both ends of the range belong to the table, hence the + 1: a range from 8 to 129, for
    // example, would need 129 - 8 + 1 = 122 entries, with id 8 at index 0 and id 129 at index 121.
    // The braces give each entry a value from the start, which constant evaluation needs before
    // C++20; these empty views are all replaced by the fill that follows.
    std::array<std::string_view, lastPicturedProductId - firstPicturedProductId + 1> table {};
    // The gaps between the listed ids are covered here: 29, for example, is in no row, so if the
    // range takes it in, its entry keeps this picture. As a result no entry is ever left empty,
    // and the lookup needs no test for a missing picture.
    table.fill(defaultDevice);
    // Each row's four places are visited, the zero padding included, and the range test is what
    // drops the padding. It also keeps the index valid: an id below the first would give a
    // negative difference, which the cast to size_t would turn into a huge index. An id outside
    // the range is skipped without any error. No id is listed twice now; if one were, the later
    // row would win, because it overwrites the earlier entry.
    for (const auto& picture : picturesOfProducts)
        for (const int id : picture.productIds)
            if (id >= firstPicturedProductId && id <= lastPicturedProductId)
                table[static_cast<std::size_t>(id - firstPicturedProductId)] = picture.svg;
    // Returned by value, so the finished array becomes the initial value of productPictureTable.
    // Only the views are copied, each a pointer and a length; the SVG text stays where the
    // literals are.
    return table;
}

} // namespace

// Being constexpr, the table is worked out by the compiler. It is therefore ready before any
// constructor of a static object runs, and as it never changes, threads can read it at the same
// time without a lock. It has to stand below the rows and the function that builds it, since both
// must be defined before they can be used in a constant. Its size is written with the same
// expression as in the function; the two have to agree, or the initialisation does not compile.
constexpr std::array<std::string_view, lastPicturedProductId - firstPicturedProductId + 1> productPictureTable =
    makeProductPictureTable();

// Takes any int and never returns an empty view. The result refers to a literal, so the caller
// need not copy it or keep anything alive, and since each view covers its whole literal, a zero
// byte follows the text. Two ids of one row, such as 8 and 9 for dunlin, give the same text as
// long as both lie in the range. A caller cannot tell from the result whether an id is unknown or
// merely has no picture of its own, since both give defaultDevice.
std::string_view getProductPictureSvg(int productId)
{
    // Must come before the index below, because operator[] of std::array does not check its
    // argument. Zero and negative ids need no case of their own as long as the range starts above
    // 0: they then fall under the first comparison. Both bounds are themselves valid ids, so the
    // comparisons are strict.
    if (productId < firstPicturedProductId || productId > lastPicturedProductId)
        return defaultDevice;
    // The same offset as in makeProductPictureTable, and the two must change together: if only one
    // of them moved, products would show the picture of a neighbouring id. The difference is known
    // to be zero or more here, so the cast to the unsigned index type keeps its value.
    return productPictureTable[static_cast<std::size_t>(productId - firstPicturedProductId)];
}

// A separate way in, because the argument is a model number and not a product id: 0 means
// something here, whereas in the rows above it is only padding. Passing a product id would not
// fail but would give one of the two consoles. As with the product pictures, the view refers to a
// literal and stays valid for the whole run.
std::string_view getVideoConsolePictureSvg(int model)
{
    // Only model 0 gets the console with the T-bar, 2343 x 1005; every other value, negative ones
    // included, gets the 1997 x 1004 drawing. There is no fall back to defaultDevice, so a further
    // model would show the second console until it has a case here. The two drawings differ in
    // size and shape, so a caller that lays them out should take the proportions from the SVG and
    // not assume one ratio for both.
    return model == 0 ? videoConsole : videoConsoleB;
}
