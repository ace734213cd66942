/*
 * Draws the list's icons from SVG text held in the code and works out the selection colours. A
 * public icon function passes its svg function to copyOf, which uses that function's address as
 * the key of a shared cache. The first request parses the text, and later ones copy the stored
 * drawing, so a caller may recolour or resize its icon without touching anyone else's. A mutex
 * guards the cache. The colour helpers at the end keep no state.
 */
#include "app/recordings/RecordingIcons.h"

#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <mutex>

namespace recording_icons {
namespace {

std::unique_ptr<juce::Drawable> svgOpenTriangle()
{
    return createDrawableFromSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="7" viewBox="0 0 9 7">)"
                                 R"(<path d="M0 0H9L4.5 7Z" fill="#000000"/></svg>)");
}

std::unique_ptr<juce::Drawable> svgClosedTriangle()
{
    return createDrawableFromSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="7" height="9" viewBox="0 0 7 9">)"
                                 R"(<path d="M0 0L7 4.5L0 9Z" fill="#000000"/></svg>)");
}

std::unique_ptr<juce::Drawable> svgChapterIcon()
{
    return createDrawableFromSvg(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="17" height="10" viewBox="0 0 17 10">)"
        R"(<rect x="0" y="0" width="11" height="2" fill="#000000"/><rect x="0" y="4" width="11" height="2" fill="#000000"/>)"
        R"(<rect x="0" y="8" width="11" height="2" fill="#000000"/><path d="M13 2L17 5L13 8Z" fill="#000000"/></svg>)");
}

std::unique_ptr<juce::Drawable> svgMarkerIcon()
{
    return createDrawableFromSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="7" height="11" viewBox="0 0 7 11">)"
                                 R"(<rect x="0" y="0" width="1.5" height="11" fill="#000000"/>)"
                                 R"(<path d="M1.5 0L7 2.5L1.5 5Z" fill="#000000"/></svg>)");
}

std::unique_ptr<juce::Drawable> svgTimeReference()
{
    return createDrawableFromSvg(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="18" viewBox="0 0 16 18">)"
        R"(<rect x="6" y="0" width="4" height="2" fill="#FFA800"/>)"
        R"(<circle cx="8" cy="10.5" r="6.5" fill="none" stroke="#FFA800" stroke-width="2"/>)"
        R"(<path d="M8 6V10.5H11" fill="none" stroke="#FFA800" stroke-width="1.6"/></svg>)");
}

std::unique_ptr<juce::Drawable> svgFilterIcon()
{
    // Six white segments on a ring.
    juce::String svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="13" height="14" viewBox="0 0 13 14">)";
    // Six strokes 60 degrees apart (0, 60, ... 300), turned about 6.5,7, the centre of the 13 x 14
    // view box.
    for (int i = 0; i < 6; ++i)
        svg << "<path d=\"M6.5 1.2V4\" stroke=\"#FFFFFF\" stroke-width=\"2\" transform=\"rotate(" << i * 60
            << " 6.5 7)\"/>";
    svg << "</svg>";
    return createDrawableFromSvg(svg.toStdString());
}

std::unique_ptr<juce::Drawable> svgFilterArrowDown()
{
    return createDrawableFromSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="8" viewBox="0 0 10 8">)"
                                 R"(<path d="M0 0H10L5 8Z" fill="#000000"/></svg>)");
}

std::unique_ptr<juce::Drawable> svgFilterArrowUp()
{
    return createDrawableFromSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9" viewBox="0 0 9 9">)"
                                 R"(<path d="M0 9H9L4.5 0Z" fill="#000000"/></svg>)");
}

// Each drawing is parsed once; every user gets its own copy. The parsed ones
// go with JUCE's shutdown, before its leak checks run: a static map would
// destroy them after.
class ParsedIcons final : public juce::DeletedAtShutdown
{
public:
    // Resets the singleton's pointer, so that getInstance cannot hand out the deleted object.
    ~ParsedIcons() override { clearSingletonInstance(); }

    // Keyed by the parse function itself, so a new icon needs no name or id of its own.
    std::map<std::unique_ptr<juce::Drawable> (*)(), std::unique_ptr<juce::Drawable>> parsed;
    std::mutex mutex;

    // With true, the singleton is not created again once deleted; getInstance then returns null.
    JUCE_DECLARE_SINGLETON(ParsedIcons, true)
};

JUCE_IMPLEMENT_SINGLETON(ParsedIcons)

std::unique_ptr<juce::Drawable> copyOf(std::unique_ptr<juce::Drawable> (*parse)())
{
    // Null once JUCE's shutdown has deleted the cache; the icon is then parsed for this caller
    // alone.
    auto* cache = ParsedIcons::getInstance();
    if (cache == nullptr)
        return parse();
    // Held until the copy is made, since parsing writes the map entry and copying reads the shared
    // drawing.
    std::lock_guard<std::mutex> lock(cache->mutex);
    // Inserts an empty entry on first use. A failed parse leaves it null, so the next request
    // tries again and this one returns null.
    auto& d = cache->parsed[parse];
    if (d == nullptr)
        d = parse();
    return d != nullptr ? d->createCopy() : nullptr;
}

} // namespace

std::unique_ptr<juce::Drawable> openTriangle()
{
    return copyOf(svgOpenTriangle);
}
std::unique_ptr<juce::Drawable> closedTriangle()
{
    return copyOf(svgClosedTriangle);
}
std::unique_ptr<juce::Drawable> chapterIcon()
{
    return copyOf(svgChapterIcon);
}
std::unique_ptr<juce::Drawable> markerIcon()
{
    return copyOf(svgMarkerIcon);
}
std::unique_ptr<juce::Drawable> timeReference()
{
    return copyOf(svgTimeReference);
}
std::unique_ptr<juce::Drawable> filterIcon()
{
    return copyOf(svgFilterIcon);
}
std::unique_ptr<juce::Drawable> filterArrowDown()
{
    return copyOf(svgFilterArrowDown);
}
std::unique_ptr<juce::Drawable> filterArrowUp()
{
    return copyOf(svgFilterArrowUp);
}

} // namespace recording_icons

int clampSelectionColour(int index)
{
    return juce::jlimit(0, 11, index);
}

juce::Colour selectionColour(int index)
{
    // Index 0 reads entry 4 and index 11 entry 15, so SelectableColours needs at least 16 entries.
    return SelectableColours[std::size_t(4 + clampSelectionColour(index))];
}

juce::Colour scaledColour(juce::Colour c, int num, int den)
{
    // Multiplies as int before dividing, so 80 at 10/11 gives 800 / 11 = 72. den must not be 0,
    // and a result above 255 would wrap in the uint8.
    const auto f = [&](juce::uint8 v) { return juce::uint8(int(v) * num / den); };
    return juce::Colour(f(c.getRed()), f(c.getGreen()), f(c.getBlue()), c.getAlpha());
}
