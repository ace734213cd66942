/*
 * Turns the text of a layout document into groups of layouts made of rectangles, draws an SVG icon
 * for each layout and picks a default picture-in-picture placement from the result. ReadLayouts
 * drives it: ReadDocument empties the stored groups, has the XML read under a size limit and
 * passes the tree to readGroups, which fills a separate list. That list replaces the stored one
 * only when the whole document was accepted. The first refusal ends the reading and travels up as
 * the text of a failed Result, leaving no groups.
 */
#include "lumara/model/LumaraLayouts.h"

#include "common/ThreadChecks.h"
#include "common/XmlReader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace {

constexpr auto npos = std::string_view::npos;

// Reads up to the terminating zero and ignores the view's length, so it suits whole names and
// values but not a slice: the trimmed part of "12 " would come back with its blank.
juce::String textOf(std::string_view utf8)
{
    return juce::String::fromUTF8(utf8.data());
}

// The result points into the storage of s and lives no longer than that.
std::string_view trimmed(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    // For blank text there is no first character to start from, and substr(npos) would throw.
    if (first == npos)
        return {};
    // For " 12\n" the first kept index is 1 and the last 2, so the length is 2 - 1 + 1 = 2.
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Why an element was refused, for the result's text.
juce::String describe(const char* what, const XmlNode& node)
{
    juce::String text = juce::String("The layout document's ") + textOf(node.name());
    if (const auto name = node.attribute("name"); name.exists())
        text << " \"" << textOf(name.value()) << "\"";
    return text << " has " << what;
}

// An absent or empty attribute leaves value as it is; anything else must be
// a whole decimal number within the bound.
bool readCoordinate(const XmlNode& node, const char* key, int& value, juce::String& error)
{
    const auto text = trimmed(node.attribute(key).value());
    if (text.empty())
        return true;
    int number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars stops at the first character it cannot use, so "12px" and "1.5" fail the end
    // test, and a number too large for int sets ec. A leading plus sign is refused too.
    if (ec != std::errc() || end != text.data() + text.size() || number < -LumaraLayouts::maxCoordinate
        || number > LumaraLayouts::maxCoordinate)
    {
        error = describe(key, node) + " \"" + textOf(node.attribute(key).value()) + "\", not a whole number from "
                + juce::String(-LumaraLayouts::maxCoordinate) + " to " + juce::String(LumaraLayouts::maxCoordinate);
        return false;
    }
    // Written only after every check, so a refused text leaves the caller's value alone.
    value = number;
    return true;
}

bool readScale(const XmlNode& node, float& scale, juce::String& error)
{
    const auto text = trimmed(node.attribute("scale").value());
    if (text.empty())
        return true;
    float percent = 0.0f;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), percent);
    // NaN and infinity read as numbers; they would make no icon size.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(percent) || percent < 0.0f
        || percent > LumaraLayouts::maxScalePercent)
    {
        error = describe("scale", node) + " \"" + textOf(node.attribute("scale").value())
                + "\", not a per cent value from 0 to " + juce::String(LumaraLayouts::maxScalePercent, 0);
        return false;
    }
    // The document gives per cent, the element keeps a factor: "50" becomes 0.5.
    scale = percent / 100.0f;
    return true;
}

// The && chain stops at the first bad attribute, so error describes that one. Name and colour are
// taken unchecked; the colour is escaped when the icon is written.
bool readElement(const XmlNode& node, LumaraLayouts::Element& element, juce::String& error)
{
    element.name = textOf(node.attribute("name").value());
    element.iconColour = textOf(node.attribute("iconColour").value());
    return readCoordinate(node, "left", element.left, error) && readCoordinate(node, "top", element.top, error)
           && readCoordinate(node, "cropL", element.cropL, error) && readCoordinate(node, "cropT", element.cropT, error)
           && readCoordinate(node, "cropR", element.cropR, error) && readCoordinate(node, "cropB", element.cropB, error)
           && readCoordinate(node, "height", element.height, error) && readScale(node, element.scale, error);
}

bool isElement(const XmlNode& node, std::string_view name)
{
    return node.isElement() && name == node.name();
}

juce::Result readGroups(const XmlTree& document, std::vector<LumaraLayouts::Group>& groups)
{
    // Both counts run through the whole document, not per group, so many small groups cannot add
    // up past the limits.
    std::size_t layoutCount = 0;
    std::size_t elementCount = 0;
    juce::String error;
    // Plain next() also goes down into children, so a LayoutGroup is found at any depth. Layouts
    // and rectangles, in contrast, count only as direct children of their parent.
    for (auto node = document.root(); node.exists();)
    {
        if (!isElement(node, "LayoutGroup"))
        {
            node = node.next();
            continue;
        }
        // Tested before the group is added, so exactly maxGroups groups are accepted.
        if (groups.size() == LumaraLayouts::maxGroups)
            return juce::Result::fail("The layout document holds more than " + juce::String(LumaraLayouts::maxGroups)
                                      + " layout groups");
        // The reference stays valid while the group is filled, because groups grows again only in
        // a later round.
        auto& group = groups.emplace_back();
        group.name = textOf(node.attribute("name").value());
        for (const auto layoutNode : node)
        {
            if (!isElement(layoutNode, "Layout"))
                continue;
            if (++layoutCount > LumaraLayouts::maxLayouts)
                return juce::Result::fail("The layout document holds more than "
                                          + juce::String(LumaraLayouts::maxLayouts) + " layouts");
            auto& layout = group.layouts.emplace_back();
            layout.name = textOf(layoutNode.attribute("name").value());
            for (const auto rectangle : layoutNode)
            {
                if (!isElement(rectangle, "Rectangle"))
                    continue;
                if (++elementCount > LumaraLayouts::maxElements)
                    return juce::Result::fail("The layout document holds more than "
                                              + juce::String(LumaraLayouts::maxElements) + " rectangles");
                if (!readElement(rectangle, layout.elements.emplace_back(), error))
                    return juce::Result::fail(error);
            }
            // Needs the complete list of rectangles, so it follows the inner loop.
            layout.icon = makeLayoutIcon(layout.elements);
        }
        // A group's own content is read above; groups inside it are not groups.
        node = node.next(false);
    }
    return juce::Result::ok();
}

// Keeps only what XML 1.0 allows in an attribute value, escaped; a control
// character or a non-character (both reach the text as character
// references) would make the whole icon ill-formed.
void appendAttributeText(std::string& out, const juce::String& text)
{
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        switch (c)
        {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                // The gaps leave out surrogates, U+FFFE and U+FFFF. Tabs and line breaks lie below
                // 0x20 and are dropped too.
                if ((c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF))
                {
                    char bytes[8] {};
                    juce::CharPointer_UTF8 writer(bytes);
                    writer.write(c);
                    // write moves the pointer on, so its distance from the start is the encoded
                    // length, two bytes for U+00E9.
                    out.append(bytes, static_cast<std::size_t>(writer.getAddress() - bytes));
                }
        }
    }
}

// (to - from) x scale in single precision, truncated; 0 when negative.
int iconSize(int from, int to, float scale)
{
    // Subtracting in 64 bits keeps far-apart ends from overflowing. From 100 to 740 at scale 0.5
    // gives 320.
    const float size = static_cast<float>(static_cast<std::int64_t>(to) - from) * scale;
    // Written as a negated test so that NaN gives 0 as well.
    if (!(size > 0.0f))
        return 0;
    constexpr float largest = 2147483520.0f; // the largest float below 2^31
    // Converting a float beyond the range of int is undefined, hence the cap.
    return size >= largest ? static_cast<int>(largest) : static_cast<int>(size);
}

} // namespace

juce::Result LumaraLayouts::ReadLayouts(const juce::String& text)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto result = ReadDocument(text);
    // Raised after success and failure alike, when layoutGroups is final; after a refusal
    // listeners find it empty.
    layoutsRead();
    return result;
}

juce::Result LumaraLayouts::ReadDocument(const juce::String& text)
{
    layoutGroups.clear();
    const std::string_view utf8(text.toRawUTF8(), text.getNumBytesAsUTF8());
    // Blank text is a valid way to clear the layouts. The size test comes first, so an oversized
    // text is not scanned here but goes on to the reader with its limit.
    if (utf8.size() <= maxTextBytes && trimmed(utf8).empty())
        return juce::Result::ok();
    XmlLimits limits;
    limits.maxBytes = maxTextBytes;
    const auto document = XmlTree::read(utf8, limits);
    if (!document.wasRead())
        return juce::Result::fail("The layout document is refused: " + juce::String(document.refusal()));

    std::vector<Group> groups;
    if (auto read = readGroups(document, groups); read.failed())
        return read;
    layoutGroups = std::move(groups);
    return juce::Result::ok();
}

// A rectangle's size is its crop range times its scale, while left and top are used unscaled: a
// crop of 0 to 1920 by 0 to 1080 at 0.25 is drawn 480 by 270. The element's height plays no part.
juce::String makeLayoutIcon(const std::vector<LumaraLayouts::Element>& elements)
{
    // Built as one std::string: appending to a juce::String copies it each time.
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1920" height="1080" viewBox="0 0 1920 1080">)";
    svg += '\n';
    for (const auto& e : elements)
    {
        svg += "<rect x=\"" + std::to_string(e.left) + "\" y=\"" + std::to_string(e.top) + "\" width=\""
               + std::to_string(iconSize(e.cropL, e.cropR, e.scale)) + "\" height=\""
               + std::to_string(iconSize(e.cropT, e.cropB, e.scale)) + "\" stroke=\"";
        appendAttributeText(svg, e.iconColour);
        svg += "\" stroke-width=\"50\" fill=\"none\"/>\n";
    }
    svg += "</svg>\n";
    return juce::String::fromUTF8(svg.data(), static_cast<int>(svg.size()));
}

// The first group that has layouts decides, through the second rectangle of its first layout. If
// that layout has fewer than two, the answer is empty and later layouts and groups are not tried.
std::optional<PipPlacement> defaultPipPlacement(const LumaraLayouts& layouts)
{
    for (const auto& group : layouts.layoutGroups)
    {
        if (group.layouts.empty())
            continue;
        const auto& elements = group.layouts.front().elements;
        if (elements.size() < 2)
            return std::nullopt;
        return PipPlacement { elements[1].scale, elements[1].left, elements[1].top };
    }
    return std::nullopt;
}
