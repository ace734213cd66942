// The video console's time-zone list: its rows from the console's list, the
// first-by-offset search, and every zone against the system's tzdata through
// Python's zoneinfo (tests/lumara/model/check_time_zones.py).
#include "lumara/model/LumaraTimeZones.h"

#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace {

// The offset the list text shows, "(UTC)" as 0.
int shownOffset(const juce::String& text)
{
    if (text.startsWith("(UTC)"))
        return 0;
    const int sign = text[4] == '-' ? -1 : 1;
    return sign * (text.substring(5, 7).getIntValue() * 60 + text.substring(8, 10).getIntValue());
}

TEST(LumaraTimeZones, HoldTheConsolesListWestToEast)
{
    ASSERT_EQ(LumaraTimeZones.size(), 137u);
    int west = 0;
    for (const auto& zone : LumaraTimeZones)
        west += zone.west ? 1 : 0;
    EXPECT_EQ(west, 44);

    struct Row
    {
        int index;
        const char* text;
        const char* path;
        int offset;
    };
    const Row rows[] = {
        { 0, "(UTC-12:00) International Date Line West", "/usr/share/zoneinfo/Etc/GMT+12", -720 },
        { 31, "(UTC-03:30) Newfoundland", "/usr/share/zoneinfo/Canada/Newfoundland", -210 },
        { 33, "(UTC-03:00) Brasilia", "/usr/share/zoneinfo/Etc/GMT+2", -120 },
        { 39, "(UTC-03:00) Saint Pierre and Miquelon", "/usr/share/zoneinfo/Etc/GMT+2", -120 },
        { 41, "(UTC-02:00) Coordinated Universal Time-02", "/usr/share/zoneinfo/Etc/GMT+2", -120 },
        { 44, "(UTC) Coordinated Universal Time", "/usr/share/zoneinfo/Etc/GMT", 0 },
        { 45, "(UTC+00:00) Dublin, Edinburgh, Lisbon, London", "/usr/share/zoneinfo/Europe/London", 0 },
        { 91, "(UTC+05:45) Kathmandu", "/usr/share/zoneinfo/Asia/Kathmandu", 345 },
        { 92, "(UTC+06:00) Astana", "/usr/share/zoneinfo/Asia/Jakarta", 360 },
        { 132, "(UTC+12:45) Chatham Islands", "/usr/share/zoneinfo/Pacific/Chatham", 765 },
        { 134, "(UTC+13:00) Nuku'alofa", "/usr/share/zoneinfo/Pacific/Tongatapu", 780 },
        { 136, "(UTC+14:00) Kiritimati Island", "/usr/share/zoneinfo/Pacific/Kiritimati", 840 },
    };
    for (const auto& row : rows)
    {
        const auto& zone = LumaraTimeZones[static_cast<std::size_t>(row.index)];
        EXPECT_EQ(juce::String(zone.displayName), row.text) << row.index;
        EXPECT_EQ(zone.zoneinfoPath(), row.path) << row.index;
        EXPECT_EQ(zone.offsetMinutes(), row.offset) << row.index;
        EXPECT_GE(zone.hours, 0) << row.index;
        EXPECT_GE(zone.minutes, 0) << row.index;
    }
}

TEST(LumaraTimeZones, CarryTheOffsetTheirTextShowsSaveTheTwoMinusThreeRowsOnAMinusTwoZone)
{
    int previous = -720;
    for (std::size_t i = 0; i < LumaraTimeZones.size(); ++i)
    {
        const auto& zone = LumaraTimeZones[i];
        const bool onMinusTwo = i == 33 || i == 39;
        EXPECT_EQ(zone.offsetMinutes(), onMinusTwo ? -120 : shownOffset(zone.displayName)) << i;
        EXPECT_TRUE(zone.minutes == 0 || zone.minutes == 30 || zone.minutes == 45) << i;
        EXPECT_EQ(zone.west, zone.offsetMinutes() < 0) << i;
        if (!onMinusTwo)
        {
            EXPECT_GE(zone.offsetMinutes(), previous) << i; // grouped by offset, west first
            previous = zone.offsetMinutes();
        }
    }
}

TEST(LumaraTimeZones, FixedOffsetZonesUnderEtcCarryTheOppositeSignOfTheirName)
{
    int fixed = 0;
    for (std::size_t i = 0; i < LumaraTimeZones.size(); ++i)
    {
        const juce::String zone = LumaraTimeZones[i].zone;
        if (!zone.startsWith("Etc/"))
            continue;
        ++fixed;
        const int hours = zone == "Etc/GMT" ? 0 : zone.substring(8).getIntValue();
        EXPECT_EQ(LumaraTimeZones[i].offsetMinutes(), (zone[7] == '+' ? -60 : 60) * hours) << i << " " << zone;
    }
    EXPECT_EQ(fixed, 12); // rows 0, 1, 6, 8, 33, 39, 41, 43, 44, 99, 130, 133
}

TEST(LumaraTimeZones, FirstWithAnOffsetIsTheEarliestRow)
{
    const std::pair<int, std::optional<int>> cases[] = {
        { -120, 33 }, { 0, 44 },  { -720, 0 },           { -210, 31 },        { 345, 91 },
        { 840, 136 }, { 60, 48 }, { 900, std::nullopt }, { 1, std::nullopt }, { -780, std::nullopt },
    };
    for (const auto& [offset, index] : cases)
        EXPECT_EQ(firstTimeZoneWithOffset(offset), index) << offset;
}

// The list written as JSON and read by Python: every zone file present and
// each offset tzdata's standard offset, save the rows the script names.
TEST(LumaraTimeZones, MatchTheSystemsTzdataThroughPythonsZoneinfo)
{
    juce::Array<juce::var> rows;
    for (std::size_t i = 0; i < LumaraTimeZones.size(); ++i)
    {
        auto* row = new juce::DynamicObject();
        row->setProperty("index", static_cast<int>(i));
        row->setProperty("displayName", juce::String(LumaraTimeZones[i].displayName));
        row->setProperty("zoneinfoPath", LumaraTimeZones[i].zoneinfoPath());
        row->setProperty("offsetMinutes", LumaraTimeZones[i].offsetMinutes());
        rows.add(juce::var(row));
    }
    testing_support::TempFolder folder;
    const auto json = folder.file("time_zones.json");
    testing_support::writeWhole(json, juce::JSON::toString(juce::var(rows)).toStdString());

    const auto run = testing_support::runCapturing(
        { "/usr/bin/python3", testing_support::sourceRoot() + "/tests/lumara/model/check_time_zones.py", json });
    EXPECT_EQ(run.status, std::optional<int>(0)) << run.output;
}

} // namespace
