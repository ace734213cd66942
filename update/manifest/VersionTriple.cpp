#include "update/manifest/VersionTriple.h"

#include <array>

VersionTriple parseVersionTriple(std::string_view text)
{
    std::array<std::uint8_t, 3> parts {};
    std::size_t index = 0;
    bool inDigits = true; // still in the leading digits of the current part
    for (const char c : text)
    {
        if (c == '.')
        {
            if (++index == parts.size())
                break;
            inDigits = true;
            continue;
        }
        if (!inDigits || index >= parts.size())
            continue;
        if (c < '0' || c > '9')
        {
            inDigits = false;
            continue;
        }
        // The low eight bits of a decimal number, however long: n mod 256.
        parts[index] = std::uint8_t((parts[index] * 10u + unsigned(c - '0')) & 0xFF);
    }
    if (index < parts.size() - 1)
        return {};
    return {parts[0], parts[1], parts[2]};
}

std::string formatVersionTriple(const VersionTriple& v)
{
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
}
