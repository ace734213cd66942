// What each video-console model has, from the program's own table.
#include "lumara/model/LumaraModelLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

using Source = LumaraEnums::VideoSourceType;
using Model = LumaraBoardConfig::Model;

// Plain ints let the expected lists be written as numbers and make a failed comparison print them.
std::vector<int> numbers(const std::vector<Source>& sources)
{
    std::vector<int> out;
    for (const auto s : sources)
        out.push_back(static_cast<int>(s));
    return out;
}

// Before the other tests of this file, and nothing else in the binary asks
// for the table: both threads race for its first use.
TEST(LumaraModelLayout, TwoThreadsAskingFirstGetEqualRecords)
{
    // Each thread writes only its own record, and both joins come before the comparison, so the
    // table is all they share.
    LumaraModelLayout a, b;
    std::thread first([&] { a = GetLumaraModelLayout(Model(1)); });
    std::thread second([&] { b = GetLumaraModelLayout(Model(1)); });
    first.join();
    second.join();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.sceneCount, 5);
}

TEST(LumaraModelLayout, EachModelHasItsScenesInputsSourcesOutputsAndStorage)
{
    // Eleven entries against nine: the small list lacks 3 and 7, and both lack 4 and 5.
    const std::vector<int> fullSources { -1, 0, 1, 2, 3, 6, 7, 8, 9, 10, 11 };
    const std::vector<int> smallSources { -1, 0, 1, 2, 6, 8, 9, 10, 11 };
    struct Case
    {
        int model;
        int scenes, inputs;
        bool monitor;
        const std::vector<int>* sources;
        int hdmiOutputs;
        bool sdCard;
    };
    const Case cases[] = {
        { 0, 7, 6, true, &fullSources, 2, true },    { 1, 5, 4, false, &smallSources, 1, false },
        { 2, 5, 4, false, &smallSources, 1, false }, { 3, 7, 6, true, &fullSources, 2, true }, // no entry: model 0's
        { -1, 7, 6, true, &fullSources, 2, true },   { 99, 7, 6, true, &fullSources, 2, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.model);
        const auto layout = GetLumaraModelLayout(Model(c.model));
        EXPECT_EQ(layout.sceneCount, c.scenes);
        EXPECT_EQ(layout.videoInputCount, c.inputs);
        EXPECT_EQ(layout.hasMonitorOutput, c.monitor);
        EXPECT_EQ(numbers(layout.sourceTypes), *c.sources);
        EXPECT_EQ(layout.hdmiOutputCount, c.hdmiOutputs);
        EXPECT_EQ(layout.mediaStorageIsSdCard, c.sdCard);
    }
    // Whole records are compared here, so a field that the cases leave out has to match as well.
    EXPECT_EQ(GetLumaraModelLayout(Model(1)), GetLumaraModelLayout(Model(2)));
    EXPECT_EQ(GetLumaraModelLayout(Model(3)), GetLumaraModelLayout(Model(0)));
}

TEST(LumaraModelLayout, EverySourceListStartsWithNoSourceRisesAndLacksTheFirstTwoUsbInputs)
{
    for (int model = 0; model <= 3; ++model)
    {
        SCOPED_TRACE(model);
        const auto n = numbers(GetLumaraModelLayout(Model(model)).sourceTypes);
        // front() on an empty vector is undefined, so an empty list has to end the test here.
        ASSERT_FALSE(n.empty());
        EXPECT_EQ(n.front(), -1);
        EXPECT_TRUE(std::is_sorted(n.begin(), n.end()));
        // is_sorted accepts equal neighbours such as 1, 1; this check makes the rise strict and so
        // rules out duplicates.
        EXPECT_EQ(std::adjacent_find(n.begin(), n.end()), n.end());
        EXPECT_EQ(std::count(n.begin(), n.end(), 4), 0);
        EXPECT_EQ(std::count(n.begin(), n.end(), 5), 0);
    }
}

// The result is held by value, so clearing its list must leave 11 sources and 7 scenes for the
// next caller; a list shared with the table would come back empty.
TEST(LumaraModelLayout, AChangedCopyLeavesTheTableAsItWas)
{
    auto layout = GetLumaraModelLayout(Model(0));
    layout.sourceTypes.clear();
    layout.sceneCount = 1;
    const auto again = GetLumaraModelLayout(Model(0));
    EXPECT_EQ(again.sourceTypes.size(), 11u);
    EXPECT_EQ(again.sceneCount, 7);
}

} // namespace
