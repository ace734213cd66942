// The device tile in a window of its own on the virtual display, pressed
// through the window's peer as the window system delivers mouse events; the
// picture hold runs on the session's stepping clock.
#include "app/sidebar/DeviceTile.h"
#include "tests/app/sidebar/TileTestSupport.h"
#include "tests/support/PeerMouse.h"

#include "session/SessionInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace tile_tests;
using K = BaseSessionInfo::Type;
using testing_support::pumpFor;
using testing_support::pumpPosted;
using testing_support::pumpUntil;

using testing_support::showOnDesktop;

using testing_support::sendMouse;

// A plain square where the device has no built-in picture yet.
void ensurePicture(OrvaneDevice& t)
{
    // A picture button without a parent is not on the tile, so a press at its place would hit
    // something else and the hold could not be tested.
    if (t.getPictureButton().getParentComponent() != nullptr)
        return;
    const auto xml = juce::parseXML("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\">"
                                    "<rect x=\"0\" y=\"0\" width=\"20\" height=\"20\" fill=\"#808080\"/></svg>");
    t.setPicture(juce::Drawable::createFromSVG(*xml));
}

// One press on the picture: how long the button stays down and what the flag must read at given
// times after the press.
struct HoldCase
{
    const char* what;
    std::uint32_t kind;
    int pressMs;
    // ms after the press with the flag's value expected there.
    std::vector<std::pair<int, bool>> expected;
    // False for kinds whose press sets no flag; the check of a tile destroyed in mid-hold is then
    // skipped.
    bool holds;
};

// The flag drops at the later of the release and 1100 ms after the press. A 200 ms press therefore
// ends at 1100, and a 3000 ms press at 3000.
TEST_F(TileTest, PressOnThePictureHoldsTheRecordsFlagForAtLeast1100Ms)
{
    const std::vector<HoldCase> cases = {
        { "transmitter, 200 ms",
          K::Airlet2Tx,
          200,
          { { 0, true }, { 200, true }, { 1099, true }, { 1100, false } },
          true },
        { "transmitter, 3 s",
          K::VesperTx,
          3000,
          { { 0, true }, { 1100, true }, { 2999, true }, { 3000, false } },
          true },
        { "Sable 2, 200 ms", K::Sable2, 200, { { 0, true }, { 1099, true }, { 1100, false } }, true },
        { "Sable 2, 3 s", K::Sable2, 3000, { { 1100, true }, { 2999, true }, { 3000, false } }, true },
        { "small kit transmitter: no hold", K::PipitTx, 200, { { 0, false }, { 1100, false } }, false },
        { "receiver: no hold", K::Airlet2Rx, 200, { { 0, false } }, false },
    };
    int window = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The number grows with the window count, so no two cases share a UID and a flag left by
        // one case cannot colour the next.
        const UID uid(c.kind, 70 + window);
        auto& info = record(uid);
        const auto flag = [&]() -> bool {
            // Sable 2 is watched through the entry at index 2 of its own switch array, the other
            // kinds through transmitterSwitch.
            return c.kind == K::Sable2 ? info.sable2Switch[2].get() : info.transmitterSwitch.get();
        };
        auto t = tile(info);
        ensurePicture(*t);
        ListBackground list(*t);
        auto* peer = showOnDesktop(list, { 100 + 40 * window++, 100 });
        ASSERT_NE(peer, nullptr);
        const juce::Point<float> picture(60.0f, 45.0f);
        // Two moves with no button down bring the mouse onto the tile and then onto the picture,
        // as a real pointer would arrive before it presses.
        sendMouse(*peer, { 2.0f, 2.0f }, 0);
        sendMouse(*peer, picture, 0);
        // Cleared between the moves and the press, so the selection read below can come from the
        // press alone.
        current.set(noDeviceUid);
        sendMouse(*peer, picture, juce::ModifierKeys::leftButtonModifier);
        EXPECT_EQ(current.get(), uid) << "a press on the picture selects too";

        int now = 0;
        bool released = false;
        for (const auto& [at, value] : c.expected)
        {
            // Where a check falls on the moment of release, the button goes up before the flag is
            // read. With a 200 ms press the clock steps 200, the release is sent, the step to the
            // check is 0, and the flag must still be true.
            if (!released && at >= c.pressMs) // the release comes first
            {
                clock.advance(c.pressMs - now);
                now = c.pressMs;
                sendMouse(*peer, picture, 0);
                released = true;
            }
            clock.advance(at - now);
            now = at;
            EXPECT_EQ(flag(), value) << "at " << at << " ms";
        }
        // The receiver case has a check at 0 ms alone, so the loop ends with its button still
        // down.
        if (!released)
            sendMouse(*peer, picture, 0);
        ASSERT_TRUE(pumpPosted());
        clock.advance(2000);
        EXPECT_FALSE(flag()) << "released for good";
        if (c.holds)
        {
            // A tile that goes mid-hold leaves no flag set.
            sendMouse(*peer, picture, juce::ModifierKeys::leftButtonModifier);
            EXPECT_TRUE(flag());
            // No release is sent and the clock stands still from here on, so the flag has to be
            // cleared by taking down the window or the tile.
            list.removeFromDesktop();
            t.reset();
            EXPECT_FALSE(flag());
        }
    }
}

TEST_F(TileTest, AClickAnywhereOnTheTileSelectsItsDevice)
{
    const UID uid(K::Airlet2Rx, 90);
    auto t = tile(record(uid));
    ListBackground list(*t);
    auto* peer = showOnDesktop(list, { 300, 300 });
    ASSERT_NE(peer, nullptr);
    // The first two points lie on the name and firmware labels, the others on bare parts of the
    // tile. The labels must not keep the press to themselves.
    for (const auto at : { juce::Point<float>(150.0f, 25.0f), { 150.0f, 45.0f }, { 290.0f, 80.0f }, { 5.0f, 5.0f } })
    {
        SCOPED_TRACE(at.toString());
        current.set(noDeviceUid);
        sendMouse(*peer, at, 0);
        sendMouse(*peer, at, juce::ModifierKeys::leftButtonModifier);
        sendMouse(*peer, at, 0);
        // Both the stepped clock and the real message loop move on, so neither can join two
        // presses.
        clock.advance(600); // no double-click
        pumpFor(600);
        EXPECT_EQ(current.get(), uid);
    }
}

TEST_F(TileTest, SettingsClickedThroughThePeerTogglesWithoutSelectingAnew)
{
    const UID uid(K::ShrikeTx, 91);
    // Settings is offered on the selected transmitter, so without this there would be no button to
    // click.
    current.set(uid);
    auto t = tile(record(uid));
    ListBackground list(*t);
    auto* peer = showOnDesktop(list, { 300, 420 });
    ASSERT_NE(peer, nullptr);
    // The middle of the button's box: 136 + 62 / 2 = 167, and 56 + 23 / 2 is about 67.
    const juce::Point<float> button(167.0f, 67.0f);
    for (const auto expected : { uid, noDeviceUid, uid })
    {
        sendMouse(*peer, button, 0);
        sendMouse(*peer, button, juce::ModifierKeys::leftButtonModifier);
        sendMouse(*peer, button, 0);
        ASSERT_TRUE(pumpPosted());
        EXPECT_EQ(settings.get(), expected);
        pumpFor(600);
    }
}

TEST_F(TileTest, ThePencilShowsOnHoverWhileTheConsoleIsReady)
{
    auto& info = record(UID(K::Lumara, 92), "Stage");
    info.lumaraOnline.set(true);
    auto t = tile(info);
    ListBackground list(*t);
    auto* peer = showOnDesktop(list, { 300, 540 });
    ASSERT_NE(peer, nullptr);
    auto* pencil = t->getEditButton();
    ASSERT_NE(pencil, nullptr);
    sendMouse(*peer, { 150.0f, 45.0f }, 0);
    EXPECT_TRUE(pencil->isVisible()) << "over the tile";
    // The name label is a child of the tile, so moving onto it must not count as leaving the tile.
    sendMouse(*peer, { 150.0f, 25.0f }, 0);
    EXPECT_TRUE(pencil->isVisible()) << "over the name";
    sendMouse(*peer, { 400.0f, 45.0f }, 0);
    EXPECT_FALSE(pencil->isVisible()) << "gone with the mouse";
    // The flag changes while the mouse is away, so the next move tests entering a tile whose
    // console is already not ready.
    info.lumaraOnline.set(false);
    sendMouse(*peer, { 150.0f, 45.0f }, 0);
    EXPECT_FALSE(pencil->isVisible()) << "not while the console is not ready";
    info.lumaraOnline.set(true);
    // This point is the middle of the pencil's box, which starts at 281, 18 and measures 15 by 20.
    // The move comes first so that the pencil is showing when the press arrives.
    sendMouse(*peer, { 288.0f, 28.0f }, 0);
    sendMouse(*peer, { 288.0f, 28.0f }, juce::ModifierKeys::leftButtonModifier);
    sendMouse(*peer, { 288.0f, 28.0f }, 0);
    ASSERT_TRUE(pumpPosted());
    EXPECT_NE(t->getNameLabel().getCurrentTextEditor(), nullptr) << "the pencil opens the name editor";
    sendMouse(*peer, { 400.0f, 45.0f }, 0);
    EXPECT_TRUE(pencil->isVisible()) << "and stays while it is open";
}

} // namespace
