/*
 * Turns element text from a cereal XML archive into strings, numbers and flags, with failures
 * reported as return values instead of exceptions. The archive readers share one path: enter the
 * named child, copy its text, leave, and only then convert the copy. The converters work on plain
 * text views and need no archive. The only state kept between calls is the archive's own stack of
 * open elements, so a caller that enters an element itself has to pair that with a leave before
 * reading its siblings.
 */
#include "lumara/show/ShowArchiveReading.h"

#include <cereal/archives/xml.hpp>

#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <system_error>

namespace show_archive {

namespace {

// A fixed set rather than std::isspace, whose answer depends on the C locale and which is
// undefined for negative char values such as UTF-8 bytes.
bool isBlank(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view withoutLeadingBlanks(std::string_view text) noexcept
{
    std::size_t start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    return text.substr(start);
}

// The sign and the magnitude of a decimal integer after leading blanks;
// nothing without digits or when the magnitude exceeds 64 bits.
struct SignedMagnitude
{
    bool negative = false;
    std::uint64_t magnitude = 0;
};

// Integer conversions all start here, so they agree on blanks, signs and trailing text: " -12px"
// gives negative and 12, while "- 5" gives nothing because a digit must follow the sign directly.
std::optional<SignedMagnitude> readMagnitude(std::string_view text) noexcept
{
    text = withoutLeadingBlanks(text);
    SignedMagnitude result;
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
    {
        result.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars takes no sign of its own here, so "+-1" stays no number.
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result.magnitude);
    if (error != std::errc())
        return std::nullopt;
    return result;
}

// The limit check narrows the 64-bit magnitude before the cast: for 32 bits, 4294967295 passes and
// 4294967296 is refused. For 64 bits it can't trigger, as readMagnitude has already refused larger
// numbers.
template <typename Unsigned>
std::optional<Unsigned> readUnsignedKind(std::string_view text) noexcept
{
    const auto read = readMagnitude(text);
    if (!read || read->magnitude > std::numeric_limits<Unsigned>::max())
        return std::nullopt;
    if (read->negative && read->magnitude != 0)
        return std::nullopt;
    return static_cast<Unsigned>(read->magnitude);
}

// cereal keeps the current element's children and position on a stack of its
// own; every call that may throw goes through here.
template <typename Action>
bool guarded(Action&& action) noexcept
{
    // Being noexcept, this ends the program if the action throws something not derived from
    // std::exception.
    try
    {
        action();
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// Enters the named child and takes its whole text, leaving the element again.
bool loadElementText(cereal::XMLInputArchive& archive, const char* name, std::string& text)
{
    if (!enter(archive, name))
        return false;
    // The result is held back so that the element is left even when loading its text fails;
    // returning early here would leave the archive one level too deep for the next read.
    const bool loaded = guarded([&] { archive.loadValue(text); });
    leave(archive);
    return loaded;
}

template <typename T, typename Convert>
bool readNumber(cereal::XMLInputArchive& archive, const char* name, T& out, Convert convert)
{
    std::string text;
    if (!loadElementText(archive, name, text))
        return false;
    const std::optional<T> value = convert(std::string_view(text));
    if (!value)
        return false;
    // Written only after a successful conversion, so a default the caller put in out survives both
    // kinds of failure.
    out = *value;
    return true;
}

} // namespace

// The result is a view into the caller's characters and must not outlive them. Text of blanks only
// gives an empty view.
std::string_view trimmedText(std::string_view text)
{
    text = withoutLeadingBlanks(text);
    std::size_t end = text.size();
    while (end > 0 && isBlank(text[end - 1]))
        --end;
    return text.substr(0, end);
}

std::optional<int> readIntText(std::string_view text)
{
    const auto read = readMagnitude(text);
    if (!read)
        return std::nullopt;
    constexpr auto maxPositive = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    if (!read->negative)
    {
        if (read->magnitude > maxPositive)
            return std::nullopt;
        return static_cast<int>(read->magnitude);
    }
    // The negative range reaches one further than the positive: with a 32-bit int, "-2147483648"
    // is accepted and "-2147483649" is not.
    if (read->magnitude > maxPositive + 1)
        return std::nullopt;
    // This magnitude doesn't fit a positive int, so it can't go through the cast and negation
    // below.
    if (read->magnitude == maxPositive + 1)
        return std::numeric_limits<int>::min();
    return -static_cast<int>(read->magnitude);
}

std::optional<std::uint32_t> readUnsignedText(std::string_view text)
{
    return readUnsignedKind<std::uint32_t>(text);
}

std::optional<std::uint8_t> readByteText(std::string_view text)
{
    const auto value = readUnsignedText(text);
    if (!value)
        return std::nullopt;
    // Wraps instead of refusing, so "256" gives 0; "-1" and "4294967296" have already been refused
    // by the 32-bit read.
    return static_cast<std::uint8_t>(*value & 0xFFu);
}

std::optional<std::uint64_t> readU64Text(std::string_view text)
{
    return readUnsignedKind<std::uint64_t>(text);
}

std::optional<float> readFloatText(std::string_view text)
{
    text = withoutLeadingBlanks(text);
    // std::from_chars accepts a leading minus but no plus. The plus is therefore dropped here, and
    // "+-1" has to be refused by hand or it would read as -1.
    if (!text.empty() && text.front() == '+')
    {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    float value = 0.0f;
    // from_chars ignores the locale; a subnormal result reads without error,
    // an overflow or a total underflow does not.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The finite check is needed besides the error code, because from_chars reads "inf" and "nan"
    // successfully. Characters after the number are ignored, so "1.5x" gives 1.5.
    if (error != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The comparison is exact and case-sensitive: " true " is true, "True" and "1" are false.
bool readBoolText(std::string_view text)
{
    return trimmedText(text) == "true";
}

bool enter(cereal::XMLInputArchive& archive, const char* name)
{
    return guarded([&] {
        // The name must be set before startNode, which uses it to search the current element's
        // children and throws when none matches. Nothing has been entered in that case, so no
        // leave may follow.
        archive.setNextName(name);
        archive.startNode();
    });
}

bool enterNextItem(cereal::XMLInputArchive& archive)
{
    // cereal would step into a null child past the last item.
    if (archive.getNodeName() == nullptr)
        return false;
    return guarded([&] {
        // Clears a name that an earlier failed enter may have left pending; otherwise startNode
        // would search for that name instead of taking the next child in order.
        archive.setNextName(nullptr);
        archive.startNode();
    });
}

void leave(cereal::XMLInputArchive& archive)
{
    // finishNode also moves the parent on to its next child, which is what lets repeated
    // enterNextItem and leave calls walk an array.
    guarded([&] { archive.finishNode(); });
}

std::size_t itemCount(cereal::XMLInputArchive& archive)
{
    std::size_t count = 0;
    // A failure counts as no items, so a loop over the count simply doesn't run.
    if (!guarded([&] { archive.loadSize(count); }))
        return 0;
    return count;
}

bool readText(cereal::XMLInputArchive& archive, const char* name, std::string& out)
{
    std::string text;
    if (!loadElementText(archive, name, text))
        return false;
    const auto trimmed = trimmedText(text);
    out.assign(trimmed.data(), trimmed.size());
    return true;
}

bool readText(cereal::XMLInputArchive& archive, const char* name, juce::String& out)
{
    std::string text;
    // Picks the std::string overload by the type of text, so the trimming happens on the UTF-8
    // bytes before the conversion.
    if (!readText(archive, name, text))
        return false;
    out = juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
    return true;
}

int readVersion(cereal::XMLInputArchive& archive)
{
    int version = 0;
    // A missing element leaves the archive at the same level, so the record's other fields can
    // still be read after the 0.
    return readInt(archive, "version", version) ? version : 0;
}

bool readInt(cereal::XMLInputArchive& archive, const char* name, int& out)
{
    return readNumber(archive, name, out, readIntText);
}

bool readUnsigned(cereal::XMLInputArchive& archive, const char* name, std::uint32_t& out)
{
    return readNumber(archive, name, out, readUnsignedText);
}

bool readByte(cereal::XMLInputArchive& archive, const char* name, std::uint8_t& out)
{
    return readNumber(archive, name, out, readByteText);
}

bool readU64(cereal::XMLInputArchive& archive, const char* name, std::uint64_t& out)
{
    return readNumber(archive, name, out, readU64Text);
}

bool readFloat(cereal::XMLInputArchive& archive, const char* name, float& out)
{
    return readNumber(archive, name, out, readFloatText);
}

bool readBool(cereal::XMLInputArchive& archive, const char* name, bool& out)
{
    std::string text;
    if (!loadElementText(archive, name, text))
        return false;
    out = readBoolText(text);
    return true;
}

} // namespace show_archive
