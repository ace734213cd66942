#include "common/JsonNesting.h"

#include <cstddef>

namespace {

// Follows a JSON text a character at a time: whether the character just
// read is inside a string (its quotes included), escapes counted.
class StringTracker
{
public:
    bool inString(char c) noexcept
    {
        if (!open)
        {
            open = c == '"';
            return open;
        }
        if (escaped)
            escaped = false;
        else if (c == '\\')
            escaped = true;
        else if (c == '"')
            open = false;
        return true;
    }

private:
    bool open = false, escaped = false;
};

} // namespace

bool jsonNestsWithin(std::string_view text, int maxDepth) noexcept
{
    // Stray closing brackets count below zero; as wide as the text is long.
    std::ptrdiff_t depth = 0;
    StringTracker strings;
    for (const char c : text)
    {
        if (strings.inString(c))
            continue;
        if (c == '[' || c == '{')
        {
            if (++depth > maxDepth)
                return false;
        }
        else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}

namespace {

bool isDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

// Skips the digits at text[i]; how many of them count (those after the
// leading zeros).
std::size_t significantDigits(std::string_view text, std::size_t& i) noexcept
{
    while (i < text.size() && text[i] == '0')
        ++i;
    const std::size_t first = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i - first;
}

} // namespace

bool jsonNumbersFit(std::string_view text) noexcept
{
    constexpr std::size_t maxIntegerDigits = 18; // below 2^63 whatever they are
    constexpr std::size_t maxExponentDigits = 9; // below 2^31
    StringTracker strings;
    for (std::size_t i = 0; i < text.size();)
    {
        const char c = text[i];
        if (strings.inString(c) || !isDigit(c))
        {
            ++i;
            continue;
        }
        // Outside strings a digit starts a number (true, false and null
        // hold none); its fraction is read as a double, whatever its length.
        if (significantDigits(text, i) > maxIntegerDigits)
            return false;
        if (i < text.size() && text[i] == '.')
        {
            ++i;
            while (i < text.size() && isDigit(text[i]))
                ++i;
        }
        if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
        {
            ++i;
            if (i < text.size() && (text[i] == '+' || text[i] == '-'))
                ++i;
            if (significantDigits(text, i) > maxExponentDigits)
                return false;
        }
    }
    return true;
}
