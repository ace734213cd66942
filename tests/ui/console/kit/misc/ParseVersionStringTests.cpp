// Version texts packed for the main window's comparisons: well-formed,
// malformed and out-of-range texts, with what they mean as versions.
#include "ui/console/kit/misc/ParseVersionString.h"

#include "records/FirmwareVersion.h"

#include <gtest/gtest.h>

TEST(ParseVersionString, PacksThreePartsAndMarksAnythingElseAsNoVersion)
{
    struct Case
    {
        const char* text;
        int packed;
    };
    const Case cases[] = {
        { "2.5.11", 0x000B0502 },
        { "1.2", 0x00FFFFFF },
        { "1.2.3.4", 0x00FFFFFF },
        { "1..3", 0x00030001 },
        { "", 0x00FFFFFF },
        { "1.2.3.", 0x00FFFFFF },
        { "1.x.3", 0x00030001 },
        // Low eight bits of the whole number, not a signed overflow.
        { "99999999999.1.1", 0x00010100 | (99999999999LL & 0xFF) },
        // No leading digits reads 0: one rule with the update code.
        { "-5.1.1", 0x00010100 },
        { "2.0.300", 0x002C0002 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseVersionString(juce::String::fromUTF8(c.text)), c.packed) << c.text;
}

TEST(ParseVersionString, ComparedAsVersionsNewerSortsAboveAndNoVersionIsKnown)
{
    const auto version = [](const char* t) {
        return FirmwareVersion::fromPacked(std::uint32_t(ParseVersionString(t)));
    };
    // As plain integers 2.0.0 (0x000002) would sort below 1.6.0 (0x000601).
    EXPECT_LT(ParseVersionString("2.0.0"), ParseVersionString("1.6.0"));
    EXPECT_GT(version("2.0.0"), version("1.6.0"));
    EXPECT_EQ(version("not a version"), FirmwareVersion::unknown());
}
