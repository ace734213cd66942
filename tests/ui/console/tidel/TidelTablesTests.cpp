// The streaming console's tables, against lists written from the
// description: the built-in presets, the file's keys, and the simulated
// streaming console's tree.
#include "ui/console/tidel/CustomMixesFile.h"
#include "ui/console/tidel/TidelMixPresets.h"

#include "sync/devices/Tidel.h"
#include "sync/tree/SyncProperty.h"
#include "sync/tree/Vocabulary.h"
#include "tools/FakeConsole.h"

#include <gtest/gtest.h>

// Names, levels and links of the four presets are compared exactly, floats included, so a level
// changed in the table has to be changed here too.
TEST(TidelMixPresets, BuiltInMixesAsListed)
{
    constexpr float o = 0.71f;
    struct Row
    {
        const char* name;
        std::array<float, 14> levels;
        std::array<bool, 7> links;
    };
    // A link is 1 exactly where level i equals level i + 7. Video Call has level 4 at 0 but level
    // 11 at 0.71, so link 4 is 0; its levels 5 and 12 are both 0, so link 5 stays 1.
    const Row rows[] = {
        { "Streaming", { o, o, o, o, o, o, o, o, o, o, o, o, o, o }, { 1, 1, 1, 1, 1, 1, 1 } },
        { "Presentation", { o, o, o, 0, o, o, o, o, o, o, 0, o, o, o }, { 1, 1, 1, 1, 1, 1, 1 } },
        { "Video Call", { o, o, o, o, 0, 0, 0, o, o, o, o, o, 0, 0 }, { 1, 1, 1, 1, 0, 1, 1 } },
        { "Gaming", { o, o, o, o, 0, 0, o, o, o, o, o, o, o, o }, { 1, 1, 1, 1, 0, 0, 1 } },
    };
    for (int k = 0; k < 4; ++k)
    {
        const auto& p = TidelMixPresets[static_cast<std::size_t>(k)];
        EXPECT_EQ(p.name, rows[k].name);
        EXPECT_EQ(p.levels, rows[k].levels) << k;
        EXPECT_EQ(p.links, rows[k].links) << k;
    }
    // A copy, so that renaming it leaves the shared preset alone; equality takes in the name.
    auto custom = TidelCustomMixPreset;
    EXPECT_EQ(custom.name, "Custom");
    custom.name = "Streaming";
    EXPECT_EQ(custom, TidelMixPresets[0]) << "Custom and Streaming differ only in their names";
}

TEST(TidelMixPresets, FileKeysAsListed)
{
    const char* const levels[] = { "micsStream", "hdstStream", "wifiStream", "padsStream", "usb1Stream",
                                   "hdmiStream", "usb2Stream", "micsHdphn",  "hdstHdphn",  "wifiHdphn",
                                   "padsHdphn",  "usb1Hdphn",  "hdmiHdphn",  "usb2Hdphn" };
    const char* const links[] = { "micsLink", "hdstLink", "wifiLink", "padsLink", "usb1Link", "hdmiLink", "usb2Link" };
    for (unsigned i = 0; i < 14; ++i)
        EXPECT_EQ(StreamLevelKey(i), levels[i]);
    for (unsigned i = 0; i < 7; ++i)
        EXPECT_EQ(StreamLinkKey(i), links[i]);
    // One past the last index gives an empty key.
    EXPECT_EQ(StreamLevelKey(14), "");
    EXPECT_EQ(StreamLinkKey(7), "");
}

TEST(FakeStreamingConsole, HoldsTheMixNodesItsBridgesWriteAndItsOwnState)
{
    const auto tree = hidsim::FakeConsole::makeStreamingConsoleTree();
    for (const int source : Tidel::consoleSources)
        for (int send = 0; send < 10; ++send)
            EXPECT_TRUE(synctree::getChildOfTypeAtIndex(tree, SyncIds::MIX, source * 10 + send).isValid()) << source;
    EXPECT_EQ(int(tree.getChildWithName(SyncIds::AUDIO)[SyncIds::activeTidelMixPreset]), 0);
    EXPECT_EQ(int(tree.getChildWithName(SyncIds::SYSTEM)[SyncIds::systemChannelSelected]), 0);
    for (int i = 0; i < 19; ++i)
    {
        const double v = synctree::getChildOfTypeAtIndex(tree, SyncIds::TIDELSTREAMMIX, i)[SyncIds::streammixmixLevel];
        // Levels are whole hundredths from 0 to 1. The tolerance is needed because a product such
        // as 0.29 * 100 comes out as 28.999999999999996 in a double.
        EXPECT_TRUE(v >= 0.0 && v <= 1.0 && std::abs(v * 100 - std::round(v * 100)) < 1e-9) << v;
    }
}
