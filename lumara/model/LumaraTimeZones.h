// The fixed list of time zones the video console's date-and-time page offers:
// the list text, the zone file the console uses and the zone's standard
// offset from UTC. Only an entry's index reaches the console (its time-zone
// setting), so the rows stay exactly as the console's own list has them,
// oddities included (two "-03:00" texts on a -02:00 zone).
//
// A constant, initialised before any code runs; safe to read from any thread.
#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

struct LumaraTimeZone
{
    const char* displayName; // the list text, ASCII
    const char* zone;        // the zone's name under the console's zoneinfo folder
    int hours;               // whole hours of the standard offset, without sign
    int minutes;             // 0, 30 or 45, without sign
    bool west;               // the offset lies west of UTC

    // "/usr/share/zoneinfo/" followed by the zone: the file on the console.
    juce::String zoneinfoPath() const;

    // The standard offset in minutes, negative west of UTC.
    constexpr int offsetMinutes() const { return (west ? -1 : 1) * (hours * 60 + minutes); }
};

inline constexpr std::size_t lumaraTimeZoneCount = 137;

// In list order, west to east; the page's combo box item id is index + 1.
extern const std::array<LumaraTimeZone, lumaraTimeZoneCount> LumaraTimeZones;

// The index of the first entry whose standard offset is offsetMinutes;
// nothing when none has it.
std::optional<int> firstTimeZoneWithOffset(int offsetMinutes);
