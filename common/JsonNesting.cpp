#include "common/JsonNesting.h"

#include <cstddef>

bool jsonNestsWithin(std::string_view text, int maxDepth) noexcept
{
    // Stray closing brackets count below zero; as wide as the text is long.
    std::ptrdiff_t depth = 0;
    bool inString = false, escaped = false;
    for (const char c : text)
    {
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            if (++depth > maxDepth)
                return false;
        }
        else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}
