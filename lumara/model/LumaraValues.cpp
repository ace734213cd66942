/*
 * Converts layer sources, transforms and play modes between their structs and their text forms.
 * Each parser takes a borrowed UTF-8 view of its argument, cuts it at separators with nextPart and
 * reads numbers with from_chars, so no locale affects what is read. Malformed text is not reported
 * but comes back as zeros or defaults, so a caller cannot tell a bad number from a written 0.
 * Writers and parsers share separators, group order and name tables, so a change on one side needs
 * the same change on the other.
 */
#include "lumara/model/LumaraValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace {

// Texts of MediaPlayMode kinds 0 to 4.
constexpr std::array<std::string_view, 5> playModeNames { "none", "loop", "videoIn", "scene", "media" };

std::string_view utf8Of(const juce::String& text)
{
    // The view borrows the string's own bytes, so the String must outlive it unchanged; a
    // temporary passed here would leave the view dangling after the full expression.
    return std::string_view(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

bool isWhiteSpace(char c)
{
    // Listed by hand rather than through std::isspace, which depends on the locale and is
    // undefined for the negative char values that UTF-8 bytes can have.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view skipWhiteSpace(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && isWhiteSpace(s[i]))
        ++i;
    return s.substr(i);
}

std::string_view trimmed(std::string_view s)
{
    s = skipWhiteSpace(s);
    while (!s.empty() && isWhiteSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// from_chars takes no "+"; a sign of its own is allowed once.
std::string_view withoutPlus(std::string_view s)
{
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    return s;
}

// The decimal integer at the start of s after white space; 0 when there is
// none or it does not fit.
int readInt(std::string_view s)
{
    s = withoutPlus(skipWhiteSpace(s));
    int v = 0;
    // Text after the digits is ignored, so "12abc" gives 12, while "99999999999" fails as out of
    // range and gives 0.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() ? v : 0;
}

// The decimal number at the start of s after white space; 0 when there is
// none, it does not fit, or it is no finite number ("nan", "inf").
float readFloat(std::string_view s)
{
    s = withoutPlus(skipWhiteSpace(s));
    float v = 0.0f;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    return ec == std::errc() && std::isfinite(v) ? v : 0.0f;
}

// The part of s before the first separator, and s after that separator;
// nothing left when there is none.
std::string_view nextPart(std::string_view& s, std::string_view separators)
{
    const std::size_t at = s.find_first_of(separators);
    // Taken before s is reassigned, since both views start at the same place. Without a separator,
    // at is npos and substr yields all of s.
    const std::string_view part = s.substr(0, at);
    s = at == std::string_view::npos ? std::string_view() : s.substr(at + 1);
    return part;
}

// The first four numbers of a group; two separators in a row make an empty
// (zero) number. Only four parts are looked at, however long the text.
template <typename T, typename Read>
std::array<T, 4> readQuad(std::string_view group, Read read)
{
    constexpr std::string_view separators = ",; \t\r\n";
    std::array<T, 4> values {};
    // Leading blanks are dropped here because a space is itself a separator and would otherwise
    // count as an empty first number. Between numbers nothing is merged: "1, 2, 3, 4" reads as 1,
    // 0, 2, 0, because each comma and the space after it enclose an empty part.
    std::string_view rest = skipWhiteSpace(group);
    bool more = !rest.empty();
    for (T& v : values)
    {
        if (!more)
            break;
        more = rest.find_first_of(separators) != std::string_view::npos;
        v = read(nextPart(rest, separators));
    }
    return values;
}

bool sameFloat(float a, float b)
{
    // NaN counts as equal to NaN, so a transform holding one still equals its own copy.
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool sameRectangle(const juce::Rectangle<float>& a, const juce::Rectangle<float>& b)
{
    return sameFloat(a.getX(), b.getX()) && sameFloat(a.getY(), b.getY()) && sameFloat(a.getWidth(), b.getWidth())
           && sameFloat(a.getHeight(), b.getHeight());
}

juce::String quadText(const juce::Rectangle<int>& r)
{
    return juce::String(r.getX()) + " " + juce::String(r.getY()) + " " + juce::String(r.getWidth()) + " "
           + juce::String(r.getHeight());
}

juce::String quadText(const juce::Rectangle<float>& r)
{
    return juce::String(static_cast<double>(r.getX())) + " " + juce::String(static_cast<double>(r.getY())) + " "
           + juce::String(static_cast<double>(r.getWidth())) + " " + juce::String(static_cast<double>(r.getHeight()));
}

} // namespace

const juce::Rectangle<int>& kFullFrame()
{
    static const juce::Rectangle<int> frame(0, 0, 1920, 1080);
    return frame;
}

bool LumaraValues::TransformInfo::operator==(const TransformInfo& o) const noexcept
{
    return frame == o.frame && sameRectangle(crop, o.crop) && placement == o.placement && sameFloat(corners, o.corners);
}

const std::multimap<int, juce::String>& SourceKindNames()
{
    // Equal keys keep their insertion order, so the first name emplaced for a kind is the one
    // sourceKindName returns, such as "videoInput" for 1. The later ones, such as "hdmi", are only
    // further spellings that sourceKindOf accepts. Reordering rows of one kind changes the written
    // text.
    static const std::multimap<int, juce::String> names = [] {
        std::multimap<int, juce::String> m;
        m.emplace(0, juce::String());
        m.emplace(1, "videoInput");
        m.emplace(3, "mediaFile");
        m.emplace(2, "mediaButton");
        m.emplace(0, "none");
        m.emplace(1, "hdmi");
        m.emplace(3, "media");
        m.emplace(3, "image");
        return m;
    }();
    return names;
}

const juce::String& sourceKindName(int kind)
{
    // Static because the function returns a reference, which must stay valid after the call.
    static const juce::String none;
    const auto& names = SourceKindNames();
    // lower_bound, not find: the first of equal kinds is the one sent.
    const auto it = names.lower_bound(kind);
    // For a kind without a row lower_bound stops at the next larger key, hence the check of the
    // key itself.
    return it != names.end() && it->first == kind ? it->second : none;
}

// The match is exact, including letter case. An unknown name gives 0, the same as "none" or empty
// text.
int sourceKindOf(const juce::String& name)
{
    for (const auto& [kind, text] : SourceKindNames())
        if (text == name)
            return kind;
    return 0;
}

// Reads "kind|value" and ignores whatever follows a second "|". For example, "hdmi|3" gives kind 1
// and id 2, while "mediaButton|8" is out of range and falls back to kind 0. The value text is kept
// in either case.
MultiLayerSource parseMultiLayerSourceText(const juce::String& text)
{
    std::string_view rest = utf8Of(text);
    const std::string_view kindText = nextPart(rest, "|");
    const std::string_view valueText = nextPart(rest, "|");

    MultiLayerSource source;
    source.kind = sourceKindOf(juce::String::fromUTF8(kindText.data(), static_cast<int>(kindText.size())));
    source.text = juce::String::fromUTF8(valueText.data(), static_cast<int>(valueText.size()));
    if (source.kind == 1 || source.kind == 2)
    {
        // Range-checked before the 1-based number is lowered, so no text overflows it.
        const int number = readInt(valueText);
        const int last = source.kind == 1 ? 6 : 7;
        if (number >= 1 && number <= last)
            source.id = number - 1;
        else
            source.kind = 0;
    }
    return source;
}

bool IsSourceEmpty(int kind, const juce::String& text)
{
    if (kind == 0)
        return true;
    // A path that ends in a separator names no file, so "logos/" counts as empty; text without a
    // separator is judged whole.
    return text.replaceCharacter('\\', '/').fromLastOccurrenceOf("/", false, false).isEmpty();
}

juce::String transformInfoText(const LumaraValues::TransformInfo& transform)
{
    return quadText(transform.frame) + " | " + quadText(transform.crop) + " | " + quadText(transform.placement) + " | "
           + juce::String(static_cast<double>(transform.corners));
}

std::array<int, 4> ParseIntQuad(const juce::String& text)
{
    return readQuad<int>(utf8Of(text), readInt);
}

LumaraValues::TransformInfo ParseTransformInfo(const juce::String& text)
{
    std::string_view rest = utf8Of(text);
    std::array<std::string_view, 4> groups {};
    bool more = !rest.empty();
    for (std::string_view& group : groups)
    {
        if (!more)
            break;
        more = rest.find('|') != std::string_view::npos;
        // Trimming removes the blanks that transformInfoText puts around "|". Missing groups stay
        // empty and read as zeros.
        group = trimmed(nextPart(rest, "|"));
    }

    const auto frame = readQuad<int>(groups[0], readInt);
    const auto crop = readQuad<float>(groups[1], readFloat);
    const auto placement = readQuad<int>(groups[2], readInt);

    LumaraValues::TransformInfo t;
    t.frame = { frame[0], frame[1], frame[2], frame[3] };
    t.crop = { crop[0], crop[1], crop[2], crop[3] };
    t.placement = { placement[0], placement[1], placement[2], placement[3] };
    // readFloat has already turned NaN into 0, which matters because clamp would let NaN through.
    // A value of 600 becomes 540; the rectangles get no such limit.
    t.corners = std::clamp(readFloat(groups[3]), 0.0f, 540.0f);
    return t;
}

juce::String mediaPlayModeText(const MediaPlayMode& mode)
{
    if (mode.kind < 0 || mode.kind >= static_cast<int>(playModeNames.size()))
        return "none";
    const std::string_view name = playModeNames[static_cast<std::size_t>(mode.kind)];
    juce::String text = juce::String::fromUTF8(name.data(), static_cast<int>(name.size()));
    // Kinds 0 and 1 are written without their index, so it is lost on a round trip: kind 1 with
    // index 5 becomes "loop", but kind 3 with index 4 becomes "scene@4".
    if (mode.kind >= 2)
        text << "@" << mode.index;
    return text;
}

MediaPlayMode parseMediaPlayMode(const juce::String& text)
{
    std::string_view rest = utf8Of(text);
    const std::string_view name = nextPart(rest, "@");
    const std::string_view index = nextPart(rest, "@");

    MediaPlayMode mode;
    // A name's position in the array is its kind, so the array order must not change. The name is
    // not trimmed, so "scene @4" matches nothing and leaves the default kind, though its index is
    // still read.
    const auto it = std::find(playModeNames.begin(), playModeNames.end(), name);
    if (it != playModeNames.end())
        mode.kind = static_cast<int>(it - playModeNames.begin());
    mode.index = readInt(index);
    return mode;
}
