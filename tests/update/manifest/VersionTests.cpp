/*
 * Checks how version texts are read and how the resulting triples are ordered, packed and printed.
 * A table of texts goes through one parameterised test that compares each parse with its expected
 * triple, and a second test takes one triple through its packed form and back.
 */
#include "update/manifest/VersionTriple.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase
{
    const char* text;
    VersionTriple expected;
};

class VersionParse : public testing::TestWithParam<ParseCase>
{
};

TEST_P(VersionParse, ReadsThreeNumbersKeepingTheirLowByte)
{
    const auto& c = GetParam();
    EXPECT_EQ(parseVersionTriple(c.text), c.expected) << '"' << c.text << '"';
}

// A text with only two numbers gives all zeros, while letters or a fourth number after the third
// are ignored.
INSTANTIATE_TEST_SUITE_P(Texts, VersionParse,
                         testing::Values(ParseCase {"2.0.106", {2, 0, 106}}, ParseCase {"2.1", {0, 0, 0}},
                                         ParseCase {"", {0, 0, 0}}, ParseCase {"2.0.300", {2, 0, 44}},
                                         ParseCase {"256.257.511", {0, 1, 255}},
                                         ParseCase {"18446744073709551617.0.1", {1, 0, 1}}, // 2^64 + 1
                                         ParseCase {"2.0.1b", {2, 0, 1}}, ParseCase {"2.1.0.5", {2, 1, 0}},
                                         ParseCase {"a.b.c", {0, 0, 0}}, ParseCase {"-1.0.0", {0, 0, 0}},
                                         ParseCase {"2..7", {2, 0, 7}}, ParseCase {"1.2.", {1, 2, 0}}));

TEST(VersionTriple, OrdersMajorFirstAndPacksMajorLowest)
{
    EXPECT_LT((VersionTriple {2, 0, 255}), (VersionTriple {2, 1, 0}));
    EXPECT_LT((VersionTriple {1, 255, 255}), (VersionTriple {2, 0, 0}));
    const VersionTriple v {2, 0, 44};
    // 2 in the low byte and 44 in the third give 2 + 44 * 65536 = 2883586.
    EXPECT_EQ(v.packed(), 2u | 0u << 8 | 44u << 16);
    EXPECT_EQ(VersionTriple::fromPacked(v.packed()), v);
    EXPECT_EQ(formatVersionTriple(v), "2.0.44");
    EXPECT_EQ(formatVersionTriple(runningProgramVersion), "2.0.105");
}

} // namespace
