/*
 * Tries the bytes as text, then as one decimal number, and falls back to hexadecimal.
 */
#include "tools/SettingObserver.h"

#include <cstdio>

namespace sim {

std::string settingBytesText(const std::uint8_t* bytes, std::size_t size)
{
    std::size_t end = 0;
    while (end < size && bytes[end] != 0)
        ++end;
    // Two characters at least: a lone 0x41 shows as 65, not as "A".
    bool printable = end >= 2;
    for (std::size_t i = 0; i < end && printable; ++i)
        printable = bytes[i] >= 0x20 && bytes[i] < 0x7F;
    for (std::size_t i = end; i < size && printable; ++i)
        printable = bytes[i] == 0;
    if (printable)
        return "\"" + std::string(reinterpret_cast<const char*>(bytes), end) + "\"";

    // The first byte is kept even when zero, so all zeros show as 0, and 01 02 00 shows as 01 02.
    std::size_t used = size;
    while (used > 1 && bytes[used - 1] == 0)
        --used;
    if (used <= 1)
        return std::to_string(size == 0 ? 0 : bytes[0]);
    std::string text;
    for (std::size_t i = 0; i < used; ++i)
    {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        text += (i == 0 ? "" : " ") + std::string(hex);
    }
    return text;
}

} // namespace sim
