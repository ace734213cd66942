// Strict UTF-8, as readers of outside text hold their input to it. Knows
// nothing of JUCE, so the fuzzers build it alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Where text stops being UTF-8 (shortest forms only, no surrogates, nothing
// past U+10FFFF): the first byte of the first bad sequence; npos when all
// of it is UTF-8. A NUL byte counts as UTF-8 here.
inline std::size_t firstNonUtf8Byte(std::string_view text) noexcept
{
    for (std::size_t i = 0; i < text.size();)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80                ? 1
                                   : c >= 0xc2 && c < 0xe0 ? 2
                                   : c >= 0xe0 && c < 0xf0 ? 3
                                   : c >= 0xf0 && c < 0xf5 ? 4
                                                           : 0;
        if (length == 0 || i + length > text.size())
            return i;
        std::uint32_t code = length == 1 ? c : c & (0x7fu >> length);
        for (std::size_t k = 1; k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80)
                return i;
            code = (code << 6) | (next & 0x3fu);
        }
        constexpr std::uint32_t least[] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (code < least[length] || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff)
            return i;
        i += length;
    }
    return std::string_view::npos;
}
