/*
 * Hands out two line drawings held as SVG source in string literals. Each getter returns a view
 * over its literal without copying or parsing it, so turning the text into something drawable is
 * left to the caller. The literals last as long as the program, so a view may be kept and needs no
 * freeing.
 */
#include "ui/common/reset/WizardPictures.h"

namespace {

// Light strokes for the wizard's dark picture box.

// A plug drawn out of its socket, 35 x 183
constexpr std::string_view unplugDrawing =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="35" height="183" viewBox="0 0 35 183">
  <line x1="17.5" y1="0" x2="17.5" y2="65.9" stroke="#e0e2e6" stroke-width="2" stroke-linecap="round"/>
  <rect x="7.7" y="65.9" width="19.6" height="25.6" rx="2" fill="#e0e2e6"/>
  <rect x="12.6" y="91.5" width="9.8" height="12.8" fill="#e0e2e6"/>
  <line x1="10.5" y1="113.5" x2="24.5" y2="113.5" stroke="#7d8087" stroke-width="1.5" stroke-linecap="round"/>
  <line x1="10.5" y1="120.8" x2="24.5" y2="120.8" stroke="#7d8087" stroke-width="1.5" stroke-linecap="round"/>
  <line x1="10.5" y1="128.1" x2="24.5" y2="128.1" stroke="#7d8087" stroke-width="1.5" stroke-linecap="round"/>
  <rect x="4.2" y="139.1" width="26.6" height="40.3" rx="3" fill="none" stroke="#e0e2e6" stroke-width="2"/>
  <rect x="11.9" y="146.4" width="11.2" height="12.8" fill="#e0e2e6"/>
</svg>)svg";

// A plug going into its socket, 73 x 17
constexpr std::string_view connectDrawing =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="73" height="17" viewBox="0 0 73 17">
  <line x1="0" y1="8.5" x2="13.1" y2="8.5" stroke="#e0e2e6" stroke-width="1.5" stroke-linecap="round"/>
  <rect x="13.1" y="3.7" width="10.2" height="9.5" rx="1.5" fill="#e0e2e6"/>
  <rect x="23.4" y="6.1" width="4.4" height="4.8" fill="#e0e2e6"/>
  <line x1="32.1" y1="8.5" x2="43.8" y2="8.5" stroke="#65c979" stroke-width="1.5" stroke-linecap="round"/>
  <path d="M43.8 4.2 L49.6 8.5 L43.8 12.8 Z" fill="#65c979"/>
  <rect x="54" y="1.7" width="17.5" height="13.6" rx="2" fill="none" stroke="#e0e2e6" stroke-width="1.5"/>
  <rect x="58.4" y="6.1" width="7.3" height="4.8" fill="#e0e2e6"/>
</svg>)svg";

} // namespace

std::string_view getUnplugPictureSvg()
{
    // At 183 units high this is taller than the wizard's 102 by 102 picture box, so showing it
    // whole needs a scale of at most 102 / 183, about 0.56.
    return unplugDrawing;
}

std::string_view getConnectPictureSvg()
{
    // This one is limited by its width instead: 102 / 73 allows a scale of about 1.4.
    return connectDrawing;
}
