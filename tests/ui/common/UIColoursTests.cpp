/*
 * Checks the numbered colour lookup and the list of selectable colours against values written out
 * here, so a changed entry has to be changed in both places. Samples fix exact values, a sweep
 * over 0 to 269 finds which numbers have no colour, and reads beyond either range must give
 * transparent black.
 */
#include "ui/common/UIColours.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace {

struct NumberedColour
{
    unsigned int number;
    juce::uint32 argb;
};

TEST(UIColours, GetUIColourGivesTheTableValueOrTransparentBlack)
{
    // The samples include both sides of the gaps and of the end: 269 is the last number with a
    // colour, 270 the first beyond it.
    const NumberedColour cases[] = {
        { 0, 0xff000000 },   { 1, 0xffffffff },   { 2, 0x00000000 },   { 3, 0x00ffffff },   { 4, 0xff4b4b4b },
        { 21, 0x37ffffff },  { 38, 0xff787c7c },  { 41, 0xffffffff },  { 47, 0xff5296db },  { 86, 0x0fff0000 },
        { 140, 0xff505050 }, { 141, 0 },          { 142, 0xffaa5200 }, { 150, 0x004e4e4e }, { 159, 0x1900ffd1 },
        { 174, 0xff141414 }, { 175, 0 },          { 180, 0 },          { 181, 0xff505050 }, { 203, 0xffaeaeae },
        { 207, 0xffc4c4c4 }, { 231, 0xfffff0f0 }, { 232, 0 },          { 240, 0 },          { 244, 0 },
        { 245, 0xff131313 }, { 269, 0xff00ff04 }, { 270, 0 },          { 1000, 0 },         { UINT_MAX, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetUIColour(c.number).getARGB(), c.argb) << "number " << c.number;
}

TEST(UIColours, ExactlyTheNumbersWithoutAColourAreTransparentBlackBesidesNumberTwo)
{
    const std::set<unsigned int> withoutColour = { 141, 175, 176, 177, 178, 179, 180, 202, 204, 205, 206, 208, 212, 215,
                                                   232, 233, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243, 244 };
    for (unsigned int n = 0; n < 270; ++n)
    {
        // Only the value 0 counts, not zero alpha: number 3, 0x00ffffff, is invisible yet has an
        // entry. Number 2 is an entry whose value happens to be 0.
        const bool transparentBlack = GetUIColour(n).getARGB() == 0;
        EXPECT_EQ(transparentBlack, withoutColour.count(n) == 1 || n == 2) << "number " << n;
    }
}

TEST(UIColours, SharedValuesAreIndependentEntries)
{
    for (unsigned int n : { 1u, 5u, 6u, 8u, 10u, 41u, 64u, 88u, 96u, 104u, 126u, 164u })
        EXPECT_EQ(GetUIColour(n), juce::Colours::white) << "number " << n;
}

TEST(UIColours, SelectableColoursInOrderAndPastTheEndTransparent)
{
    const juce::uint32 expected[] = { 0xffd43580, 0xff59dd20, 0xff00c0e0, 0xfffdba0e, 0xffdd1919, 0xffff7a00,
                                      0xffffb800, 0xffffe600, 0xff7ecc00, 0xff00b800, 0xff00daa6, 0xff00cbf8,
                                      0xff0047ff, 0xff7000ff, 0xffad00ff, 0xffff00e5 };
    ASSERT_EQ(SelectableColours.size(), 16u);
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ(SelectableColours[i].getARGB(), expected[i]) << "entry " << i;
    // One past the last entry, which would be undefined behaviour with a plain array or
    // std::vector.
    EXPECT_EQ(SelectableColours[16].getARGB(), 0u);
}

} // namespace
