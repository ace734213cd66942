/*
 * Holds the knob pictures as SVG texts and turns one into a drawable on each call. The functions
 * cache nothing, so a look that paints often keeps the result, as the echo look does. What
 * createDrawableFromSvg returns is passed straight on. In each text the shapes stand back to
 * front, since SVG paints later elements over earlier ones.
 */
#include "ui/console/kit/looks/KnobPictures.h"

#include "ui/common/SvgDrawable.h"

#include <string_view>

namespace {

// The `svg` delimiter is needed: the gradient references end in a bracket followed by a quote,
// which would close a plain raw string early. Gradient ids have to be unique only within one text,
// as each text is a document of its own.
constexpr std::string_view reverbSmallSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="62" height="63" viewBox="0 0 62 63">
<defs><radialGradient id="metal" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#B8B8B8"/><stop offset="1" stop-color="#6A6A6A"/></radialGradient></defs>
<circle cx="31" cy="31.5" r="31" fill="#5A5A5A"/><circle cx="31" cy="31.5" r="27" fill="#1E1E1E"/>
<circle cx="31" cy="31.5" r="15" fill="url(#metal)"/></svg>)svg";

// The circles share one centre, with radii 48.5, 42 and 24, and there is no pointer mark, so
// turning the picture about that centre changes nothing visible.
constexpr std::string_view reverbLargeSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="98" height="97" viewBox="0 0 98 97">
<defs><radialGradient id="metal" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#B8B8B8"/><stop offset="1" stop-color="#6A6A6A"/></radialGradient></defs>
<circle cx="49" cy="48.5" r="48.5" fill="#5A5A5A"/><circle cx="49" cy="48.5" r="42" fill="#1E1E1E"/>
<circle cx="49" cy="48.5" r="24" fill="url(#metal)"/></svg>)svg";

// The disc is centred at y 95.4, not at the picture's middle of 90, so a turn about the middle
// would make it wobble; the echo look moves its pivot down for this. The bars at the top and foot
// stretch the drawing to the full height of 180.
constexpr std::string_view echoSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="136" height="180" viewBox="0 0 136 180">
<defs><radialGradient id="disc" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#D2D2D2"/><stop offset="1" stop-color="#000000"/></radialGradient>
<linearGradient id="bar" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#C4C4C4"/><stop offset="1" stop-color="#FFFFFF"/></linearGradient></defs>
<rect x="58" y="0" width="20" height="30" fill="#232323"/><rect x="58" y="160" width="20" height="20" fill="#232323"/>
<circle cx="68" cy="95.4" r="58.9" fill="url(#disc)"/><circle cx="68" cy="95.4" r="50" fill="#090909"/>
<circle cx="68" cy="95.4" r="44" fill="#232323"/><rect x="65" y="40" width="6" height="26" fill="url(#bar)"/></svg>)svg";

// The pointer mark spans x 38 to 42, centred on the disc at 40, and points straight up while the
// picture is not turned.
constexpr std::string_view pitchShiftSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="81" viewBox="0 0 80 81">
<defs><radialGradient id="disc" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#D2D2D2"/><stop offset="1" stop-color="#000000"/></radialGradient>
<linearGradient id="face" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#2C2C2C"/><stop offset="1" stop-color="#2D2D2D"/></linearGradient></defs>
<circle cx="40" cy="40.5" r="40" fill="url(#disc)"/><circle cx="40" cy="40.5" r="32" fill="url(#face)"/>
<rect x="38" y="12" width="4" height="14" fill="#4D4D4D"/></svg>)svg";

// The white mark runs from y 18 to 49, inside the face, whose top edge is at 65.5 - 54 = 11.5.
constexpr std::string_view megaphoneSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="131" height="131" viewBox="0 0 131 131">
<defs><radialGradient id="disc" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#D2D2D2"/><stop offset="1" stop-color="#000000"/></radialGradient>
<linearGradient id="face" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#2C2C2C"/><stop offset="1" stop-color="#2D2D2D"/></linearGradient></defs>
<circle cx="65.5" cy="65.5" r="65.5" fill="url(#disc)"/><circle cx="65.5" cy="65.5" r="54" fill="url(#face)"/>
<rect x="63" y="18" width="5" height="31" fill="#FFFFFF"/></svg>)svg";

// A full disc without a hole: it looks like a ring only with something smaller drawn over it.
constexpr std::string_view robotRingSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="63" height="62" viewBox="0 0 63 62">
<defs><linearGradient id="metal" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#D0D0D0"/><stop offset="0.5" stop-color="#8C8C8C"/><stop offset="1" stop-color="#C8C8C8"/></linearGradient></defs>
<circle cx="31.5" cy="31" r="31" fill="url(#metal)"/></svg>)svg";

// The diagonal shading goes light, dark, light and is part of the picture, so it turns along if
// the picture is rotated.
constexpr std::string_view robotCapSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="43" height="42" viewBox="0 0 43 42">
<defs><linearGradient id="metal" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#E0E0E0"/><stop offset="0.5" stop-color="#9A9A9A"/><stop offset="1" stop-color="#D4D4D4"/></linearGradient></defs>
<circle cx="21.5" cy="21" r="21" fill="url(#metal)"/></svg>)svg";

// The pointer is the last element because its foot, at y 14, overlaps the centre disc, whose top
// edge is at 30.5 - 18.6 = 11.9; placed earlier it would be partly covered.
constexpr std::string_view masterProcessorSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="61" height="61" viewBox="0 0 61 61">
<defs><linearGradient id="rim" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#9F9F9F"/><stop offset="1" stop-color="#535353"/></linearGradient>
<linearGradient id="centre" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#3D3D3D"/><stop offset="1" stop-color="#000000"/></linearGradient></defs>
<circle cx="30.5" cy="30.5" r="30.5" fill="url(#rim)"/><circle cx="30.5" cy="30.5" r="28" fill="#232426"/>
<circle cx="30.5" cy="30.5" r="18.6" fill="url(#centre)"/><rect x="29" y="5" width="3" height="9" fill="#FFFFFF"/></svg>)svg";

} // namespace

namespace knob_pictures {

// The caller owns the drawable, here and in the functions below.
std::unique_ptr<juce::Drawable> reverbSmall()
{
    return createDrawableFromSvg(reverbSmallSvg);
}
std::unique_ptr<juce::Drawable> reverbLarge()
{
    return createDrawableFromSvg(reverbLargeSvg);
}
std::unique_ptr<juce::Drawable> echo()
{
    return createDrawableFromSvg(echoSvg);
}
std::unique_ptr<juce::Drawable> pitchShift()
{
    return createDrawableFromSvg(pitchShiftSvg);
}
std::unique_ptr<juce::Drawable> megaphone()
{
    return createDrawableFromSvg(megaphoneSvg);
}
std::unique_ptr<juce::Drawable> robotRing()
{
    return createDrawableFromSvg(robotRingSvg);
}
std::unique_ptr<juce::Drawable> robotCap()
{
    return createDrawableFromSvg(robotCapSvg);
}
std::unique_ptr<juce::Drawable> masterProcessor()
{
    return createDrawableFromSvg(masterProcessorSvg);
}

} // namespace knob_pictures
