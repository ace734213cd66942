#include "platform/hid/HidReportDescriptor.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using hid::parseReportDescriptor;
using Bytes = std::vector<std::uint8_t>;

namespace {

hid::ReportDescriptorInfo parse(const Bytes& b)
{
    // An exact-size copy on the heap, so that AddressSanitizer sees any read past the end.
    auto copy = std::make_unique<std::uint8_t[]>(b.size());
    std::copy(b.begin(), b.end(), copy.get());
    return parseReportDescriptor(copy.get(), b.size());
}

// Vendor page 0xFF00, 64-byte input and output reports, unnumbered: the usual
// layout of a vendor-defined HID interface.
const Bytes vendor64 = {
    0x06, 0x00, 0xFF, // Usage Page (0xFF00)
    0x09, 0x01,       // Usage (1)
    0xA1, 0x01,       // Collection (Application)
    0x15, 0x00,       //   Logical Minimum (0)
    0x26, 0xFF, 0x00, //   Logical Maximum (255)
    0x75, 0x08,       //   Report Size (8)
    0x95, 0x40,       //   Report Count (64)
    0x09, 0x01,       //   Usage (1)
    0x81, 0x02,       //   Input (Data, Var, Abs)
    0x09, 0x01,       //   Usage (1)
    0x91, 0x02,       //   Output (Data, Var, Abs)
    0xC0,             // End Collection
};

// Numbered reports as the consoles use them: 3 out and 4 in with 255 bytes,
// 9 both ways with 36 bytes, 1 in with 8 bytes.
const Bytes numbered = {
    0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01,
    0x75, 0x08,
    0x85, 0x03, 0x96, 0xFF, 0x00, 0x09, 0x01, 0x91, 0x02, // Report ID 3, Count 255, Output
    0x85, 0x04, 0x96, 0xFF, 0x00, 0x09, 0x01, 0x81, 0x02, // Report ID 4, Count 255, Input
    0x85, 0x09, 0x95, 0x24, 0x09, 0x01, 0x81, 0x02, 0x09, 0x01, 0x91, 0x02, // Report ID 9, 36 both
    0x85, 0x01, 0x95, 0x08, 0x09, 0x01, 0x81, 0x02, // Report ID 1, 8 in
    0xC0,
};

// A boot keyboard: bit fields that only add up to whole bytes per report.
const Bytes keyboard = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01,
    0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25, 0x01,
    0x75, 0x01, 0x95, 0x08, 0x81, 0x02, // 8 modifier bits
    0x95, 0x01, 0x75, 0x08, 0x81, 0x01, // reserved byte
    0x95, 0x05, 0x75, 0x01, 0x05, 0x08, 0x19, 0x01, 0x29, 0x05, 0x91, 0x02, // 5 LED bits
    0x95, 0x01, 0x75, 0x03, 0x91, 0x01, // 3 padding bits
    0x95, 0x06, 0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00, // 6 keys
    0xC0,
};

} // namespace

TEST(HidReportDescriptor, VendorPageWithoutReportIds)
{
    const auto info = parse(vendor64);
    EXPECT_EQ(info.error, "");
    EXPECT_EQ(info.usagePage, 0xFF00);
    EXPECT_EQ(info.usage, 1);
    EXPECT_FALSE(info.hasReportIds);
    EXPECT_EQ(info.maxInputReportSize, 64u);
    EXPECT_EQ(info.maxOutputReportSize, 64u);
    EXPECT_EQ(info.maxFeatureReportSize, 0u);
}

TEST(HidReportDescriptor, NumberedReportsCountTheIdByteAndTakeTheLongest)
{
    const auto info = parse(numbered);
    EXPECT_EQ(info.error, "");
    EXPECT_EQ(info.usagePage, 0xFF00);
    EXPECT_TRUE(info.hasReportIds);
    EXPECT_EQ(info.maxInputReportSize, 256u);
    EXPECT_EQ(info.maxOutputReportSize, 256u);
}

TEST(HidReportDescriptor, BitFieldsAddUpPerReport)
{
    const auto info = parse(keyboard);
    EXPECT_EQ(info.error, "");
    EXPECT_EQ(info.usagePage, 0x0001);
    EXPECT_EQ(info.usage, 6);
    EXPECT_EQ(info.maxInputReportSize, 8u);
    EXPECT_EQ(info.maxOutputReportSize, 1u);
}

TEST(HidReportDescriptor, PushAndPopRestoreTheGlobals)
{
    const Bytes d = {
        0x06, 0x00, 0xFF, 0x75, 0x08, // page 0xFF00, size 8
        0xA4,                         // Push
        0x05, 0x01, 0x75, 0x10,       // page 1, size 16
        0xB4,                         // Pop
        0x09, 0x01, 0xA1, 0x01, 0x95, 0x04, 0x81, 0x02, 0xC0,
    };
    const auto info = parse(d);
    EXPECT_EQ(info.error, "");
    EXPECT_EQ(info.usagePage, 0xFF00);
    EXPECT_EQ(info.maxInputReportSize, 4u);
}

TEST(HidReportDescriptor, PrimaryUsageComesFromTheFirstTopLevelCollection)
{
    // An extended (32-bit) usage names its own page; a second top-level
    // collection does not change the primary usage.
    const Bytes d = {
        0x05, 0x01, 0x0B, 0x01, 0x00, 0x00, 0xFF, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x02, 0x81, 0x02, 0xC0,
        0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x95, 0x03, 0x81, 0x02, 0xC0,
    };
    const auto info = parse(d);
    EXPECT_EQ(info.error, "");
    EXPECT_EQ(info.usagePage, 0xFF00);
    EXPECT_EQ(info.usage, 1);
    EXPECT_EQ(info.maxInputReportSize, 5u); // both collections feed the unnumbered report

    // Without any collection the first Usage Page item stands in.
    const auto bare = parse({0x06, 0x00, 0xFF, 0x75, 0x08, 0x95, 0x10, 0x81, 0x02});
    EXPECT_EQ(bare.usagePage, 0xFF00);
    EXPECT_EQ(bare.maxInputReportSize, 16u);
}

TEST(HidReportDescriptor, LongItemsAreSkipped)
{
    Bytes d = {0xFE, 0x03, 0x10, 0xAA, 0xBB, 0xCC};
    d.insert(d.end(), vendor64.begin(), vendor64.end());
    const auto info = parse(d);
    EXPECT_EQ(info.error, "");
    EXPECT_EQ(info.usagePage, 0xFF00);
    EXPECT_EQ(info.maxInputReportSize, 64u);
}

TEST(HidReportDescriptor, FaultyDescriptorsStopWithAReasonAndKeepWhatCameBefore)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        const char* errorPart;
    };
    const std::vector<Case> cases = {
        {"short item cut", {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x40, 0x81, 0x02, 0x26, 0xFF}, "runs past the end"},
        {"long item header cut", {0x06, 0x00, 0xFF, 0xFE, 0x05}, "runs past the end"},
        {"long item data cut", {0x06, 0x00, 0xFF, 0xFE, 0x05, 0x10, 0x01, 0x02}, "runs past the end"},
        {"report id 0", {0x06, 0x00, 0xFF, 0x85, 0x00}, "invalid Report ID"},
        {"report id 256", {0x06, 0x00, 0xFF, 0x86, 0x00, 0x01}, "invalid Report ID"},
        {"pop without push", {0x06, 0x00, 0xFF, 0xB4}, "Pop without Push"},
        {"end without collection", {0x06, 0x00, 0xFF, 0xC0}, "End Collection without"},
        {"collection left open", {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01}, "not closed"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto info = parse(c.bytes);
        EXPECT_NE(info.error.find(c.errorPart), std::string::npos) << info.error;
        EXPECT_EQ(info.usagePage, 0xFF00);
    }

    // What came before the cut still counts.
    const auto cut = parse(cases[0].bytes);
    EXPECT_EQ(cut.maxInputReportSize, 64u);

    Bytes pushes(17, 0xA4);
    EXPECT_NE(parse(pushes).error.find("Push beyond"), std::string::npos);
}

TEST(HidReportDescriptor, HugeReportsAreClampedToTheKernelLimit)
{
    const Bytes d = {
        0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01,
        0x77, 0xFF, 0xFF, 0xFF, 0xFF, // Report Size 2^32-1
        0x97, 0xFF, 0xFF, 0xFF, 0xFF, // Report Count 2^32-1
        0x81, 0x02, 0x81, 0x02, 0x91, 0x02, 0xC0,
    };
    const auto info = parse(d);
    EXPECT_EQ(info.maxInputReportSize, hid::maxReportBytes);
    EXPECT_EQ(info.maxOutputReportSize, hid::maxReportBytes);
    EXPECT_NE(info.error.find("longer than"), std::string::npos);
}

TEST(HidReportDescriptor, EmptyAndNullInputGiveNothing)
{
    const auto empty = parseReportDescriptor(nullptr, 100);
    EXPECT_EQ(empty.error, "");
    EXPECT_EQ(empty.usagePage, 0);
    EXPECT_EQ(empty.maxInputReportSize, 0u);
    EXPECT_FALSE(parse({}).hasReportIds);
}

TEST(HidReportDescriptor, EveryPrefixAndRandomBytesStayInBounds)
{
    for (const Bytes* d : {&vendor64, &numbered, &keyboard})
        for (std::size_t n = 0; n <= d->size(); ++n)
        {
            const auto info = parse(Bytes(d->begin(), d->begin() + std::ptrdiff_t(n)));
            EXPECT_LE(info.maxInputReportSize, hid::maxReportBytes);
        }

    std::mt19937 random(20240611);
    for (int round = 0; round < 20000; ++round)
    {
        Bytes b(std::size_t(random() % 64));
        for (auto& x : b)
            x = std::uint8_t(random());
        const auto info = parse(b);
        EXPECT_LE(info.maxInputReportSize, hid::maxReportBytes);
        EXPECT_LE(info.maxOutputReportSize, hid::maxReportBytes);
        EXPECT_LE(info.maxFeatureReportSize, hid::maxReportBytes);
    }
}
