/*
 * Holds the sidebar's small icons as SVG texts and turns them into drawables on request.
 * makeTileIcon gives the caller a drawable of its own, so recolouring one tile's icon leaves other
 * tiles alone. Recolouring replaces an exact colour, which ties the values in these texts to the
 * code that replaces them: makeKindBadge looks for black, the outdated tile for the pill's red.
 * Change both sides together.
 */
#include "app/sidebar/TileIcons.h"

#include "app/sidebar/DevicePictures.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tile_icons {

// The even-odd rule turns the inner contour into a hole, leaving a frame 1.2 thick. The hole is
// 18.6 by 11.6, so the 18 by 10 batteryFill fits inside it.
const std::string_view batteryOutline =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="14" viewBox="0 0 24 14">
<path fill="#848484" fill-rule="evenodd" d="M2 0H19A2 2 0 0 1 21 2V12A2 2 0 0 1 19 14H2A2 2 0 0 1 0 12V2A2 2 0 0 1 2 0ZM2 1.2A0.8 0.8 0 0 0 1.2 2V12A0.8 0.8 0 0 0 2 12.8H19A0.8 0.8 0 0 0 19.8 12V2A0.8 0.8 0 0 0 19 1.2Z"/>
<path fill="#848484" d="M22 4.5H23A1 1 0 0 1 24 5.5V8.5A1 1 0 0 1 23 9.5H22Z"/>
</svg>)svg";

const std::string_view batteryFill =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="18" height="10" viewBox="0 0 18 10">
<rect x="0" y="0" width="18" height="10" fill="#65C979"/>
</svg>)svg";

// With no fill, only the strokes are drawn and the tile shows through. Both paths must stay black,
// or makeKindBadge would recolour just part of the badge.
const std::string_view txBadge =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="12" viewBox="0 0 20 12">
<path fill="none" stroke="#000000" stroke-width="1" d="M2.5 0.5H17.5A2 2 0 0 1 19.5 2.5V9.5A2 2 0 0 1 17.5 11.5H2.5A2 2 0 0 1 0.5 9.5V2.5A2 2 0 0 1 2.5 0.5Z"/>
<path fill="none" stroke="#000000" stroke-width="1.4" d="M4.5 3.3H9.5M7 3.3V9M11 3.3L15.5 9M15.5 3.3L11 9"/>
</svg>)svg";

const std::string_view rxBadge =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="12" viewBox="0 0 20 12">
<path fill="none" stroke="#000000" stroke-width="1" d="M2.5 0.5H17.5A2 2 0 0 1 19.5 2.5V9.5A2 2 0 0 1 17.5 11.5H2.5A2 2 0 0 1 0.5 9.5V2.5A2 2 0 0 1 2.5 0.5Z"/>
<path fill="none" stroke="#000000" stroke-width="1.4" d="M5 9V3.3H7.8A1.5 1.5 0 0 1 7.8 6.3H5M7.4 6.3L9.3 9M11 3.3L15.5 9M15.5 3.3L11 9"/>
</svg>)svg";

// The raw string needs its svg delimiter: the bracket and quote that end a rotate attribute would
// close a plain raw string early. The teeth are one rectangle repeated every 45 degrees round 8,
// 8.5, the centre of the disc.
const std::string_view gear = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="17" viewBox="0 0 16 17">
<path fill="#FFFFFF" fill-rule="evenodd" d="M2 8.5A6 6 0 1 0 14 8.5A6 6 0 1 0 2 8.5ZM5.5 8.5A2.5 2.5 0 1 0 10.5 8.5A2.5 2.5 0 1 0 5.5 8.5Z"/>
<rect fill="#FFFFFF" x="6.6" y="0.5" width="2.8" height="3"/>
<rect fill="#FFFFFF" x="6.6" y="0.5" width="2.8" height="3" transform="rotate(45 8 8.5)"/>
<rect fill="#FFFFFF" x="6.6" y="0.5" width="2.8" height="3" transform="rotate(90 8 8.5)"/>
<rect fill="#FFFFFF" x="6.6" y="0.5" width="2.8" height="3" transform="rotate(135 8 8.5)"/>
<rect fill="#FFFFFF" x="6.6" y="0.5" width="2.8" height="3" transform="rotate(180 8 8.5)"/>
<rect fill="#FFFFFF" x="6.6" y="0.5" width="2.8" height="3" transform="rotate(225 8 8.5)"/>
<rect fill="#FFFFFF" x="6.6" y="0.5" width="2.8" height="3" transform="rotate(270 8 8.5)"/>
<rect fill="#FFFFFF" x="6.6" y="0.5" width="2.8" height="3" transform="rotate(315 8 8.5)"/>
</svg>)svg";

const std::string_view pencil =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="15" viewBox="0 0 16 15">
<path fill="#A6A6A6" d="M1.5 13.5L2.6 9.6L10.7 1.5A1 1 0 0 1 12.1 1.5L14 3.4A1 1 0 0 1 14 4.8L5.9 12.9Z"/>
<path fill="#A6A6A6" d="M1 14.5H15V15H1Z"/>
</svg>)svg";

// OutdatedDevice swaps this red for orange and leaves the white arrow as it is. It draws the icon
// in a 38 by 22 box, so slightly smaller than its own size.
const std::string_view updatePill =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="39" height="23" viewBox="0 0 39 23">
<path fill="#FF0000" d="M11.5 0H27.5A11.5 11.5 0 0 1 27.5 23H11.5A11.5 11.5 0 0 1 11.5 0Z"/>
<path fill="#FFFFFF" d="M19.5 4L26 11H22.2V18.5H16.8V11H13Z"/>
</svg>)svg";

// The shapes refer to the gradients by id, so an id and its url must change together.
const std::string_view usbStorage =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="38" viewBox="0 0 32 38">
<defs>
<linearGradient id="body" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#FFFFFF"/><stop offset="1" stop-color="#E3E3E3"/></linearGradient>
<linearGradient id="plug" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#E3E3E3"/><stop offset="1" stop-color="#FFFFFF"/></linearGradient>
</defs>
<rect x="9" y="0" width="14" height="10" fill="url(#plug)"/>
<rect x="12" y="3" width="3" height="3" fill="#E3E3E3"/>
<rect x="17" y="3" width="3" height="3" fill="#E3E3E3"/>
<rect x="4" y="10" width="24" height="28" rx="3" fill="url(#body)"/>
</svg>)svg";

const std::string_view microSdCard =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="58" height="43" viewBox="0 0 58 43">
<path fill="#E3E3E3" d="M9 2H49A3 3 0 0 1 52 5V38A3 3 0 0 1 49 41H9A3 3 0 0 1 6 38V17L9 14V5A0 0 0 0 1 9 2Z"/>
<path fill="#9A9A9A" d="M13 5H16V12H13ZM19 5H22V12H19ZM25 5H28V12H25ZM31 5H34V12H31ZM37 5H40V12H37ZM43 5H46V12H43Z"/>
</svg>)svg";

// The three contacts are holes cut by the even-odd rule, so they show the background and need no
// second colour.
const std::string_view firstVolume =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="17" viewBox="0 0 12 17">
<path fill="#FFFFFF" fill-rule="evenodd" d="M3 0H11A1 1 0 0 1 12 1V16A1 1 0 0 1 11 17H1A1 1 0 0 1 0 16V4ZM3 2V5H4.5V2ZM6 2V5H7.5V2ZM9 2V5H10.5V2Z"/>
</svg>)svg";

// Only the plug needs the even-odd rule, for its two holes; the body is a separate rectangle
// starting at y 4, where the plug ends.
const std::string_view otherVolume =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="15" viewBox="0 0 12 15">
<path fill="#FFFFFF" fill-rule="evenodd" d="M3 0H9V4H3ZM4.2 1.2V2.6H5.4V1.2ZM6.6 1.2V2.6H7.8V1.2Z"/>
<rect fill="#FFFFFF" x="1" y="4" width="10" height="11" rx="1.5"/>
</svg>)svg";

} // namespace tile_icons

std::unique_ptr<juce::Drawable> makeTileIcon(std::string_view svg)
{
    auto drawable = createDrawableFromSvg(svg);
    // This stops debug builds only. In a release build a text that fails to parse comes back as
    // null, which is why makeKindBadge still checks the result.
    jassert(drawable != nullptr);
    return drawable;
}

std::unique_ptr<juce::Drawable> makeKindBadge(int kind, juce::Colour colour)
{
    const auto role = getDeviceRoleText(kind);
    if (role.isEmpty())
        return nullptr;
    // Any role text other than TX gets the RX badge, so a new role would need its own case here.
    auto badge = makeTileIcon(role == "TX" ? tile_icons::txBadge : tile_icons::rxBadge);
    if (badge != nullptr)
        badge->replaceColour(juce::Colours::black, colour);
    return badge;
}

juce::Font tileFont(bool bold, float points)
{
    // The height of 1 is a placeholder: withPointHeight returns a copy with the wanted size. Style
    // 1 is bold, 0 regular.
    return getAppFont(bold ? 1 : 0, 1.0f).withPointHeight(points);
}
