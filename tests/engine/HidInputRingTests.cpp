#include "engine/HidInputRing.h"

#include <gtest/gtest.h>

namespace {

TEST(HidInputRing, StrideIsThePowerOfTwoAtOrAboveTheReportSize)
{
    const std::pair<std::size_t, std::size_t> cases[] = {
        { 0, 0 }, { 1, 1 }, { 3, 4 }, { 64, 64 }, { 65, 128 }, { 256, 256 }, { 1024, 1024 }, { 5000, 1024 }, { std::size_t(-1), 1024 },
    };
    for (const auto& [size, stride] : cases)
        EXPECT_EQ(HidInputRing(size).stride(), stride) << size;
}

TEST(HidInputRing, KeepsLengthAndIdPerReport)
{
    HidInputRing ring(16);
    const std::uint8_t a[] = { 1, 2, 3 };
    ring.push(5, a, 3);
    ring.push(6, nullptr, 0); // an empty report is still a report
    std::uint8_t out[4] = { 9, 9, 9, 9 };
    std::uint8_t id = 0;
    std::size_t length = 99;
    ASSERT_TRUE(ring.pop(out, 4, &id, &length));
    EXPECT_EQ(id, 5);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(out[3], 0);
    ASSERT_TRUE(ring.pop(out, 4, &id, &length));
    EXPECT_EQ(id, 6);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(out[0], 0);
    EXPECT_FALSE(ring.pop(out, 4));
    EXPECT_FALSE(ring.pop(nullptr, 4)) << "no destination";
}

} // namespace
