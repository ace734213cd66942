// The slot choice and the fader choice in a window on the virtual display:
// the slot buttons' faces, a slot taken by a click through the peer, and a
// chosen tile's veil.
#include "sync/records/CallingRecords.h"
#include "sync/tree/SyncTree.h"
#include "sync/tree/SyncValue.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tools/FakeConsole.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/answering/SIPFaderAssign.h"
#include "ui/console/calling/answering/SIPIncomingSlotAssign.h"
#include "ui/console/kit/buttons/BasicMxButton.h"

#include <gtest/gtest.h>

namespace {

using namespace SyncIds;
using SIPUtils::SIPConfigNav;
using Nav = SIPUtils::SIPNavigation;

// Sets up one slot of each sort: slot 0 idle on channel 3, slot 1 active on channel 6, and slot 2
// on no fader. The tests judge the result by pixels of the grabbed window and by what ends up in
// the tree.
class AnsweringWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        client.tree = hidsim::FakeConsole::makeConsoleTree(3);
        for (int c = 0; c < 9; ++c)
            node(CHANNEL, c).setProperty(channelInputSource, c == 3 ? 16 : c == 6 ? 17 : 0, nullptr);
        for (int s = 0; s < 3; ++s)
            node(SIPCALLSLOTS, s).setProperty(sipSlotCallState, s == 1 ? "Active" : "Idle", nullptr);
        for (int s = 0; s < 19; ++s)
            node(INPUTSOURCE, s).setProperty(inputType, 0, nullptr);
        // The offer is in the tree before the calling record and the pages exist, so call 12 is
        // pending from the start and no change has to be pumped.
        client.tree.getChildWithName(SIPCALLING)
            .setProperty(sipIncomingCallDetails,
                         juce::var(EncodeSignalVar(juce::var(R"({"id":12,"peername":"Studio B"})"), true)), nullptr);
        calling = std::make_unique<MxSyncTypes::SIPCalling>(client);
    }
    // The pages belong to the test bodies; the window merely refers to its children, and this
    // detaches them without deleting them.
    void TearDown() override { window.removeAllChildren(); }

    juce::ValueTree node(const juce::Identifier& type, int i)
    {
        return synctree::getChildOfTypeAtIndex(client.tree, type, i);
    }
    // Reads one pixel of a grabbed picture at a point given in the component's own coordinates,
    // which grabPoint() turns into the picture's.
    juce::Colour at(const juce::Image& shot, const juce::Component& c, juce::Point<int> p) const
    {
        const auto w = window.grabPoint(c, p);
        return shot.getPixelAt(w.x, w.y);
    }

    SyncMultiClient client;
    std::unique_ptr<MxSyncTypes::SIPCalling> calling;
    Property_Base<Nav> navigation { Nav { SIPConfigNav::Home, SIPConfigNav::IncomingSlotAssign } };
    sigslot::signal<bool> show;
    sigslot::signal_st<int> channelRequest;
    Property_Base<int> selection { -1 };
    // With a page of 740 by 333 placed at (10, 10), this size leaves a grey margin of 10 on each
    // side.
    window_testing::HostWindow window { 0xff808080, 760, 353 };
};

TEST_F(AnsweringWindow, SlotFacesAndASlotTakenByClick)
{
    SIPIncomingSlotAssign page(client, navigation, show, selection, *calling);
    page.setBounds(10, 10, 740, 333);
    window.addAndMakeVisible(page);
    ASSERT_TRUE(window.showOnDisplay());
    const auto shot = window.grab();
    ASSERT_TRUE(shot.isValid());
    window.save(shot, "answering-slot-choice");
    // Ready 262, on air 264, on no fader 266 darkened at 0x4C over the grey
    // window, probed at the top of each face.
    const juce::Colour card(0xff808080);
    const auto dim = GetUIColour(266);
    const juce::Colour dimmed(juce::uint8(dim.getRed() / 1.4), juce::uint8(dim.getGreen() / 1.4),
                              juce::uint8(dim.getBlue() / 1.4));
    // The third face is translucent, so the grey behind it shows through: 0x4C of 255 gives about
    // 30 percent darkened colour and 70 percent grey.
    const juce::Colour expected[] = { GetUIColour(262), GetUIColour(264),
                                      card.interpolatedWith(dimmed, float(0x4C) / 255.0f) };
    for (size_t k = 0; k < 3; ++k)
    {
        auto& b = *page.slotButtons[k];
        // The faces run from a first to a second colour, so the probe sits 3 pixels below the
        // upper edge, at mid-width, where the first one is expected.
        const auto top = at(shot, b, { b.getWidth() / 2, 3 });
        EXPECT_TRUE(drawing::near(top, expected[k].getARGB(), 8)) << k << " " << top.toString();
    }
    auto& first = *page.slotButtons[0];
    // Unlike triggerClick(), this goes in through the window at a position, so the button also has
    // to be where the picture shows it.
    window.click(window.grabPoint(first, first.getLocalBounds().getCentre()));
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(
        DecodeSignalVar(client.tree.getChildWithName(SIPCALLING).getProperty(sipIncomingCallAccept)).first.toString(),
        "{\"id\":12,\"sip_slot\":0}");
    EXPECT_EQ(navigation.get(), Nav { SIPConfigNav::Home });
}

TEST_F(AnsweringWindow, TheChosenTileIsVeiled)
{
    SIPFaderAssignCompact page(client, navigation, selection, show, channelRequest);
    page.setBounds(10, 10, 740, 333);
    window.addAndMakeVisible(page);
    // Slot 2 is the one without a fader, the case in which the slot choice leads here.
    selection.set(2);
    ASSERT_TRUE(window.showOnDisplay());
    // Tile 6 is visible on the compact page, whereas tiles 4 and 5 are hidden there and could not
    // be clicked.
    auto& tile = *page.tiles[6];
    window.click(window.grabPoint(tile, tile.getLocalBounds().getCentre()));
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    ASSERT_TRUE(tile.selected.get());
    // Just inside the top edge, beside the corner: 137 under 1 at 0x80, once
    // the repaint reached the display.
    const auto veiled = GetUIColour(137).interpolatedWith(GetUIColour(1), float(0x80) / 255.0f);
    juce::Image shot;
    // The repaint may come after the click was handled, so the window is grabbed again until the
    // colour fits. The last picture stays in shot for the checks below.
    EXPECT_TRUE(testing_support::pumpUntil([&] {
        shot = window.grab();
        return shot.isValid() && drawing::near(at(shot, tile, { 35, 1 }), veiled.getARGB(), 8);
    })) << "the chosen tile veiled";
    ASSERT_TRUE(shot.isValid());
    window.save(shot, "answering-fader-choice");
    const auto plain = GetUIColour(137);
    // The same comparison again, on the kept picture: the wait reports just success or failure,
    // while this one prints the colour found.
    EXPECT_TRUE(drawing::near(at(shot, tile, { 35, 1 }), veiled.getARGB(), 8)) << at(shot, tile, { 35, 1 }).toString();
    // A tile that was not chosen keeps the plain colour, so the veil is tied to the selection.
    auto& other = *page.tiles[7];
    EXPECT_TRUE(drawing::near(at(shot, other, { 35, 1 }), plain.getARGB(), 8)) << at(shot, other, { 35, 1 }).toString();
    EXPECT_FALSE(page.tiles[4]->isShowing());
}

} // namespace
