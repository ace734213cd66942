// The device-value tables of the Zarnex parameter messages: seven tables of
// 256 signed 32-bit values indexed by a control step, built into the program
// from resources/ZarnexDeviceTables.txt. ZarnexFx takes a set at construction,
// so tests can hand it their own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

struct ZarnexTables
{
    using Table = std::array<std::int32_t, 256>;

    Table gain {};      // compressor gain, ascending
    Table threshold {}; // compressor threshold, ascending
    Table attack {};    // compressor attack, descending
    Table release {};   // compressor release, descending
    Table tuneA {};     // Airglow tune, first value
    Table tuneB {};     // Airglow tune, second value
    Table percent {};   // Airglow harmonics and Deepwell drive
};

// Lines of "name v0 ... v255" (names as the members above), '#' lines and
// blank lines skipped. Nothing when a table is missing, repeated, unknown,
// short, long or holds a number outside 32 bits.
std::optional<ZarnexTables> parseZarnexTables(std::string_view text);

// The built-in set (all zero should the built-in text not parse, which its
// tests rule out).
const ZarnexTables& builtInZarnexTables();
// Whether the built-in text parsed.
bool builtInZarnexTablesParsed();

// The control step of a device value: the first of the first 255 entries that
// is at least value (ascending tables) or at most value (descending tables),
// 255 when none is. A halving search, so any table, sorted or not, gives a
// step within 0..255.
int stepAtLeast(const ZarnexTables::Table& table, std::int32_t value);
int stepAtMost(const ZarnexTables::Table& table, std::int32_t value);
