// Device and network texts as the tiles show them: which characters are
// replaced, at the edges of each range.
#include "app/sidebar/DeviceTexts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The values come in neighbouring pairs around the range edges: 0x1f is replaced and 0x20 kept,
// 0x9f replaced and 0xa0 kept, 0x2065 kept and 0x2066 replaced. Moving an edge by one fails a row.
TEST(ShownDeviceText, ReplacesControlsSeparatorsAndDirectionMarksOnly)
{
    struct Case
    {
        juce::juce_wchar c;
        bool replaced;
    };
    const std::vector<Case> cases = {
        { 0x01, true },    { 0x09, true },   { 0x0a, true },   { 0x1b, true },    { 0x1f, true },    { 0x20, false },
        { 0x7e, false },   { 0x7f, true },   { 0x85, true },   { 0x9f, true },    { 0xa0, false },   { 0xe9, false },
        { 0x2027, false }, { 0x2028, true }, { 0x2029, true }, { 0x202a, true },  { 0x202e, true },  { 0x202f, false },
        { 0x2065, false }, { 0x2066, true }, { 0x2069, true }, { 0x206a, false }, { 0xfffd, false }, { 0x1f3a4, false },
    };
    for (const auto& c : cases)
    {
        // The trace shows the hexadecimal value because a control character would be unreadable in
        // a failure message.
        SCOPED_TRACE(juce::String::toHexString(int(c.c)).toStdString());
        const auto in = "a" + juce::String::charToString(c.c) + "b";
        const auto out = shownDeviceText(in);
        EXPECT_EQ(out, c.replaced ? "a" + juce::String::charToString(0xfffd) + "b" : in);
        // JUCE counts characters, not stored bytes, so 0x1f3a4 between a and b also gives 3.
        EXPECT_EQ(out.length(), 3);
    }
}

TEST(ShownDeviceText, KeepsLengthAndPlainTextAsItIs)
{
    EXPECT_EQ(shownDeviceText(""), "");
    EXPECT_EQ(shownDeviceText("Stage 2 (left)"), "Stage 2 (left)");
    // A run is replaced one for one: 300 new lines give 300 replacement characters, neither merged
    // nor shortened.
    const auto many = juce::String::repeatedString("\n", 300);
    EXPECT_EQ(shownDeviceText(many), juce::String::repeatedString(juce::String::charToString(0xfffd), 300));
    EXPECT_EQ(shownDeviceText("%s%n<b>"), "%s%n<b>") << "no format or markup meaning";
}

TEST(FirmwareVersionText, ThreeDecimalNumbers)
{
    EXPECT_EQ(firmwareVersionText({ 1, 2, 3 }), "1.2.3");
    // The unknown version has no wording of its own here; it prints as three numbers.
    EXPECT_EQ(firmwareVersionText(FirmwareVersion::unknown()), "255.255.255");
    EXPECT_EQ(firmwareVersionText({ 0, 0, 0 }), "0.0.0");
}

} // namespace
