// The console tile with its volumes' usage rows and its card's sub-tile, on
// storage records synced from a console tree, and the storage tile.
#include "app/sidebar/ConsoleTiles.h"
#include "tests/app/sidebar/TileTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"

#include "assembly/OrvaneEngine.h"
#include "session/SessionInfo.h"
#include "sync/tree/Vocabulary.h"
#include "tests/sync/SyncTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::pressAt;

using namespace tile_tests;
using K = BaseSessionInfo::Type;

// The tile is built on properties that the fixture owns, so a test changes the selection, the mode
// or a volume there and then looks at the tile.
class ConsoleTileTest : public TileTest, protected SyncedVolumes
{
protected:
    std::unique_ptr<Mixara2Device> consoleTile(SessionInfo& info)
    {
        auto made = std::make_unique<Mixara2Device>(info, current, settings, uiMode, volumes, *table);
        // Bounds come before the rows: the rows take the tile's width and start below its plain
        // height of 97.
        made->setBounds(0, 0, 311, 97);
        made->RebuildStorageRows(); // as the list does once the tile is placed
        return made;
    }

    Property_Base<MXSUIMode> uiMode { MXSUIMode::AudioSetup };
};

// The expected heights add up from parts: 97 for the tile, 22 for each mounted volume, another 22
// once if there is a volume at all, and 97 for the card. Both volumes and the card give 97 + 44 +
// 22 + 97 = 260. The card needs selection, transfer mode 1 and a path together.
TEST_F(ConsoleTileTest, TheSelectedConsoleGrowsByItsMountedVolumesAndItsCard)
{
    struct Case
    {
        const char* what;
        bool selected;
        bool firstMounted;
        bool secondMounted;
        int transferMode;
        const char* path;
        int height;
        std::vector<int> rowYs;
        int cardY; // -1: none
    };
    const std::vector<Case> cases = {
        { "nothing mounted", true, false, false, 0, "", 97, {}, -1 },
        { "first volume", true, true, false, 0, "", 141, { 97 }, -1 },
        { "second volume", true, false, true, 0, "", 141, { 97 }, -1 },
        { "both volumes", true, true, true, 0, "", 163, { 97, 119 }, -1 },
        { "both and the card", true, true, true, 1, "/media/MXS", 260, { 97, 119 }, 163 },
        { "the card alone", true, false, false, 1, "/media/MXS", 194, {}, 97 },
        { "transfer without a path", true, true, false, 1, "", 141, { 97 }, -1 },
        { "pads mode with a path", true, false, false, 2, "/media/MXS", 97, {}, -1 },
        { "not selected", false, true, true, 1, "/media/MXS", 97, {}, -1 },
    };
    const UID uid(K::MixaraStudio, 5);
    auto& info = record(uid, "Studio");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Deselecting means choosing another console, not clearing the selection, so the tile has
        // to compare the whole UID.
        current.set(c.selected ? uid : UID(K::MixaraCompact, 6));
        // In this text the first number is the capacity and the second the free space, both in
        // bytes; the fourth says mounted and the fifth formatted.
        setVolume(0, c.firstMounted ? "64000000000|16000000000|1|1|1" : "0|0|0|0|0");
        setVolume(1, c.secondMounted ? "32000000000|1000000000|1|1|1" : "0|0|0|0|0");
        info.console.transferMode.set(TransferModeType(c.transferMode));
        info.console.consoleText.set(c.path);
        // A new tile for each case checks what the first build shows; reactions of a living tile
        // are tested separately.
        auto t = consoleTile(info);
        EXPECT_EQ(t->getHeight(), c.height);
        std::vector<int> ys;
        // Unmounted volumes have no row and leave no hole: with only the second mounted, its row
        // sits at 97, where the first would be.
        for (int i = 0; i < 2; ++i)
            if (auto* row = t->getVolumeRow(i))
            {
                ys.push_back(row->getY());
                EXPECT_EQ(row->getBounds().withY(0), juce::Rectangle<int>(0, 0, 311, 22));
            }
        EXPECT_EQ(ys, c.rowYs);
        auto* card = t->getCardTile();
        EXPECT_EQ(card != nullptr ? card->getY() : -1, c.cardY);
        if (card != nullptr)
        {
            EXPECT_EQ(card->getBounds(), juce::Rectangle<int>(0, c.cardY, 311, 97));
            EXPECT_EQ(card->getDescription(), "microSD MicroSD");
            EXPECT_EQ(card->uid, uid);
        }
    }
}

// One tile lives through all the steps, and RebuildStorageRows is not called again after its
// creation, so each new height comes from the tile's reaction to a changed property. Unmounting
// one of two volumes with the card showing takes off a single row: 260 - 22 = 238.
TEST_F(ConsoleTileTest, RowsFollowSelectionTransferModePathAndVolumeState)
{
    const UID uid(K::MixaraStudio, 5);
    auto& info = record(uid, "Studio");
    setVolume(0, "64000000000|16000000000|1|1|1");
    auto t = consoleTile(info);
    EXPECT_EQ(t->getHeight(), 97) << "not selected";
    current.set(uid);
    EXPECT_EQ(t->getHeight(), 141);
    setVolume(1, "64000000000|16000000000|1|1|1");
    EXPECT_EQ(t->getHeight(), 163) << "a volume mounted while selected";
    info.console.transferMode.set(TransferModeType(1));
    EXPECT_EQ(t->getHeight(), 163) << "no path yet";
    info.console.consoleText.set("/media/card");
    EXPECT_EQ(t->getHeight(), 260);
    setVolume(0, "64000000000|16000000000|1|0|1");
    EXPECT_EQ(t->getHeight(), 238) << "the first volume unmounted";
    current.set(UID(K::Airlet2Tx, 1));
    EXPECT_EQ(t->getHeight(), 97) << "deselected";
    EXPECT_EQ(t->getCardTile(), nullptr);
    EXPECT_EQ(t->getVolumeRow(1), nullptr);
}

// Sizes are divided by 1073741824 and cut to whole numbers. 64000000000 bytes make 59 GB in total,
// and the 48000000000 in use make 44. Free space above the capacity and a negative capacity both
// count as 0 used of 0.
TEST_F(ConsoleTileTest, UsageRowShowsGigabytesAndABarOfTheUsedShare)
{
    const UID uid(K::MixaraStudio, 5);
    current.set(uid);
    struct Case
    {
        const char* what;
        const char* state;
        int used;
        int total;
        // The samples are taken at x 100 and 170 because, at three quarters used, the filled part
        // ends between them.
        juce::Colour at100;
        juce::Colour at170;
    };
    // Yellow replaces the whole bar of an unformatted volume, while its figures are still worked
    // out as usual.
    const juce::Colour used(0xffa1a1a1), empty(0xff2d2d2d), yellow(0xffffe600);
    const std::vector<Case> cases = {
        { "64 GB with 16 free", "64000000000|16000000000|1|1|1", 44, 59, used, empty },
        { "capacity 0", "0|0|1|1|1", 0, 0, empty, empty },
        { "mounted, not formatted", "64000000000|16000000000|1|1|0", 44, 59, yellow, yellow },
        { "more free than capacity", "1000|5000|1|1|1", 0, 0, empty, empty },
        { "negative capacity", "-5|1|1|1|1", 0, 0, empty, empty },
        { "full", "2147483648|0|1|1|1", 2, 2, used, used },
    };
    auto& info = record(uid, "Studio");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        setVolume(0, c.state);
        auto t = consoleTile(info);
        ListBackground list(*t, 311, t->getHeight());
        auto* row = t->getVolumeRow(0);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->getUsedGB(), c.used);
        EXPECT_EQ(row->getTotalGB(), c.total);
        EXPECT_EQ(row->getDescription(), juce::String(c.used) + " GB used of " + juce::String(c.total) + " GB total");
        const auto shot = list.snapshot();
        EXPECT_TRUE(near(shot.getPixelAt(100, 106), c.at100)) << shot.getPixelAt(100, 106).toDisplayString(true);
        EXPECT_TRUE(near(shot.getPixelAt(170, 106), c.at170)) << shot.getPixelAt(170, 106).toDisplayString(true);
        // Only the first case meets both conditions: the unformatted one also has 44 used but is
        // yellow, and the full one has the same colour but 2 used.
        if (c.used == 44 && c.at100 == used)
        {
            testing_support::keepScreenshot(shot, "tile-console-volume.png");
            // 48 of 64 GB: 99 of the bar's 133 pixels, from x 65.
            EXPECT_TRUE(near(shot.getPixelAt(66, 106), used));
            EXPECT_TRUE(near(shot.getPixelAt(162, 106), used));
            EXPECT_TRUE(near(shot.getPixelAt(166, 106), empty));
            EXPECT_TRUE(near(shot.getPixelAt(196, 106), empty));
            // A narrow tolerance, so that the background just past the bar is not taken for the
            // bar's own dark grey.
            EXPECT_FALSE(near(shot.getPixelAt(200, 106), empty, 4)) << "the bar ends at 198";
            // A rough count is enough here, because the exact pixels of the text depend on the
            // font.
            int textPixels = 0;
            for (int y = 97; y < 117; ++y)
                for (int x = 199; x < 311; ++x)
                    textPixels += near(shot.getPixelAt(x, y), used, 30);
            EXPECT_GT(textPixels, 30) << "the figures are drawn right of the bar";
        }
    }
}

// The transfer mode decides which view opens, 0 Home, 1 Transfer and 2 Pads, wherever on the tile
// the press lands.
TEST_F(ConsoleTileTest, APressSelectsTheConsoleOpensItsSettingsAndChoosesTheMode)
{
    const UID uid(K::MixaraStudio, 5);
    auto& info = record(uid, "Studio");
    info.console.consoleText.set("/media/card");
    struct Case
    {
        const char* what;
        int transferMode;
        bool selectedBefore;
        juce::Point<float> at;
        MXSUIMode mode;
    };
    const std::vector<Case> cases = {
        { "transfer 0 on the tile", 0, false, { 150.0f, 40.0f }, MXSUIMode::Home },
        { "transfer 1 on the tile", 1, false, { 150.0f, 40.0f }, MXSUIMode::Transfer },
        { "transfer 2 on the tile", 2, false, { 150.0f, 40.0f }, MXSUIMode::Pads },
        { "transfer 1 on the card", 1, true, { 150.0f, 140.0f }, MXSUIMode::Transfer },
        { "transfer 0 on the rows", 0, true, { 150.0f, 110.0f }, MXSUIMode::Home },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Selected beforehand where the press is meant for the rows or the card, since only a
        // selected tile has them.
        current.set(c.selectedBefore ? uid : noDeviceUid);
        settings.set(noDeviceUid);
        // None of the cases expects DeviceConfig, so a press that leaves the mode alone cannot
        // pass.
        uiMode.set(MXSUIMode::DeviceConfig);
        info.console.transferMode.set(TransferModeType(c.transferMode));
        setVolume(0, "64000000000|16000000000|1|1|1");
        auto t = consoleTile(info);
        ListBackground list(*t, 311, std::max(t->getHeight(), 97));
        // Called on the tile directly, so no child component takes part; the route through the
        // children needs a real window and is tested with one below.
        t->mouseDown(pressAt(*t, c.at));
        EXPECT_EQ(current.get(), uid);
        EXPECT_EQ(settings.get(), uid);
        EXPECT_EQ(uiMode.get(), c.mode);
    }
}

TEST_F(ConsoleTileTest, ClicksOnTheRowsAndTheCardReachTheConsoleTileThroughThePeer)
{
    const UID uid(K::MixaraStudio, 5);
    auto& info = record(uid, "Studio");
    info.console.transferMode.set(TransferModeType(1));
    info.console.consoleText.set("/media/card");
    setVolume(0, "64000000000|16000000000|1|1|1");
    current.set(uid);
    auto t = consoleTile(info);
    // 97 + 22 + 22 + 97: one volume and the card. The click points depend on this layout, so a
    // wrong height ends the test here.
    ASSERT_EQ(t->getHeight(), 238);
    ListBackground list(*t, 311, t->getHeight());
    list.setTopLeftPosition(120, 120);
    list.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    list.setVisible(true);
    ASSERT_TRUE(testing_support::pumpUntil([&] { return list.isShowing(); }, testing_support::boundedWaitMs(10000)));
    auto* peer = list.getPeer();
    ASSERT_NE(peer, nullptr);
    // y 108 falls on the volume row, from 97 to 119, and y 190 on the card, which starts at 141.
    for (const auto at : { juce::Point<float>(150.0f, 108.0f), { 150.0f, 190.0f } })
    {
        SCOPED_TRACE(at.toString());
        // Both are reset before each click, so the second cannot pass on what the first left
        // behind.
        settings.set(noDeviceUid);
        uiMode.set(MXSUIMode::Home);
        testing_support::clickThroughPeer(*peer, at);
        ASSERT_TRUE(testing_support::pumpPosted());
        EXPECT_EQ(settings.get(), uid);
        EXPECT_EQ(uiMode.get(), MXSUIMode::Transfer);
        testing_support::pumpFor(600); // no double-click
    }
}

TEST_F(ConsoleTileTest, ConsolePictureByProductAndNoneForAnUnknownConsole)
{
    // No unit 123 was plugged, so the HID table has no product from which to choose a picture.
    auto& unknown = record(UID(K::MixaraStudio, 123), "Nowhere");
    auto none = consoleTile(unknown);
    EXPECT_FALSE(none->hasPicture());
    ListBackground list(*none);
    const auto shot = list.snapshot();
    EXPECT_TRUE(near(shot.getPixelAt(60, 45), GetUIColour(28), 30)) << "the picture area stays empty";

    // This record carries the id of a unit that did arrive, which lets the tile find its product.
    const int id = arrive(P::mixaraStudio, "MXS-PIC");
    auto& info = record(UID(K::MixaraStudio, id), "Studio");
    auto pictured = consoleTile(info);
    EXPECT_TRUE(pictured->hasPicture());
    EXPECT_EQ(pictured->getDescription(), "Studio Firmware 1.2.3");
}

// The line break and the 300 wide letters test two ways out of the name box: a second line and an
// overlong one.
TEST_F(ConsoleTileTest, ConsoleNamesThatAreNotPlainTextAreDrawnOnOneLine)
{
    juce::String name = "Two\nLines";
    for (int i = 0; i < 300; ++i)
        name += "W";
    auto& info = record(UID(K::MixaraCompact, 77), name);
    auto t = consoleTile(info);
    ListBackground list(*t);
    EXPECT_FALSE(t->getDescription().containsAnyOf("\n\r"));
    // Only the display is cleaned; the record must keep the name exactly as it was given.
    EXPECT_EQ(info.name.get(), name);
    const auto shot = list.snapshot();
    testing_support::keepScreenshot(shot, "tile-console-long-name.png");
    for (int y = 0; y < 97; ++y)
        for (int x = 100; x < 311; ++x)
        {
            const auto c = shot.getPixelAt(x, y);
            if (c.getRed() > 0xe0 && c.getGreen() > 0xe0 && c.getBlue() > 0xe0)
            {
                // ASSERT stops at the first stray pixel, where EXPECT could report thousands.
                ASSERT_TRUE(y >= 25 && y < 47) << "white text outside the name box at " << x << "," << y;
            }
        }
}

// Both tiles share one target, and a press writes the pressed tile's own uid into it. The number
// argument chooses the label: 1 gives "USB", 0 gives "MicroSD".
TEST_F(ConsoleTileTest, StorageTileDescribesItselfAndSetsItsTarget)
{
    Property_Base<UID> target;
    StorageDevice local(UID(0, 2147483647), target, 1, "Local Recordings");
    StorageDevice card(UID(K::MixaraStudio, 5), target, 0, "microSD");
    EXPECT_EQ(local.getDescription(), "Local Recordings USB");
    EXPECT_EQ(card.getDescription(), "microSD MicroSD");
    EXPECT_TRUE(local.serialText.isEmpty());
    local.setSize(311, 97);
    local.mouseDown(pressAt(local, { 10.0f, 10.0f }));
    EXPECT_EQ(target.get(), UID(0, 2147483647));

    ListBackground list(local, 311, 97);
    const auto shot = list.snapshot();
    testing_support::keepScreenshot(shot, "tile-storage.png");
    int white = 0;
    for (int y = 36; y < 58; ++y)
        for (int x = 105; x < 255; ++x)
            white += near(shot.getPixelAt(x, y), juce::Colour(0xffffffff), 30);
    EXPECT_GT(white, 20) << "the name in its box";
}

} // namespace
