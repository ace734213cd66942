// The session-expiry warning in a window on the virtual display: the icon,
// the text naming the slot and the two buttons as drawn, and Extend clicked
// through the peer.
#include "sync/tree/SyncTree.h"
#include "sync/tree/SyncValue.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PixelProbes.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tools/FakeConsole.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/common/ResetSIPNavigation.h"
#include "ui/console/calling/dialog/SIPTimeout.h"
#include "ui/console/kit/buttons/BasicMxButton.h"

#include <gtest/gtest.h>

namespace {

using namespace SyncIds;
using testing_support::countNear;

// Shows the expiry warning page in a host window, grabs it once with an empty queue and again
// after a slot starts expiring, and then clicks Extend through the window's peer. White pixels are
// counted inside the page's own icon and text areas, so the test depends on where something is
// drawn and not on the exact glyphs. The second grab is repeated until the text appears, since
// painting follows the tree's change by way of posted messages.
TEST(ExpiryWarningWindow, TheWarningAsDrawnAndExtendThroughThePeer)
{
    SyncMultiClient client;
    client.tree = hidsim::FakeConsole::makeConsoleTree(3);
    for (int s = 0; s < 3; ++s)
        synctree::getChildOfTypeAtIndex(client.tree, SIPCALLSLOTS, s)
            .setProperty(sipCallSlotId, s, nullptr)
            .setProperty(sipSlotCallState, "Idle", nullptr);
    Property_Base<SIPUtils::SIPNavigation> navigation;
    ResetSIPNavigation(navigation);
    sigslot::signal<bool> show;
    SIPTimeout page(client, navigation, show);
    window_testing::HostWindow window { 0xff202020, 800, 401 };
    page.setBounds(10, 10, 780, 381);
    window.addAndMakeVisible(page);
    ASSERT_TRUE(window.showOnDisplay());

    // The page's areas are relative to the page, while the grab covers the window, so they are
    // shifted by the page's position: the text area at 0, 100 is counted from 10, 110.
    const auto inWindow = [&](juce::Rectangle<int> r) { return r + page.getPosition(); };
    const auto white = GetUIColour(64);
    // The baseline grab: the icon is there before any slot expires, but the text area must be free
    // of white, or the later count would prove nothing.
    auto quiet = window.grab();
    ASSERT_TRUE(quiet.isValid());
    EXPECT_GT(countNear(quiet, inWindow(page.iconArea), white.getARGB(), 24), 50) << "the icon";
    EXPECT_EQ(0, countNear(quiet, inWindow(page.textArea), white.getARGB(), 24)) << "no text with an empty queue";

    auto slot1 = synctree::getChildOfTypeAtIndex(client.tree, SIPCALLSLOTS, 1);
    slot1.setProperty(sipSlotCallState, "Expiring", nullptr);
    juce::Image shot;
    // A failure here does not end the test, so the last grab is still saved for inspection.
    EXPECT_TRUE(testing_support::pumpUntil([&] {
        shot = window.grab();
        return shot.isValid() && countNear(shot, inWindow(page.textArea), white.getARGB(), 24) > 200;
    })) << "the text";
    window.save(shot, "expiry-warning");
    for (auto* b : { page.dismissButton.get(), page.extendButton.get() })
    {
        // Twelve pixels in from the left at half height lands on the button's face, clear of a
        // centred caption.
        const auto face = window.grabPoint(*b, { 12, b->getHeight() / 2 });
        EXPECT_TRUE(drawing::near(shot.getPixelAt(face.x, face.y), GetUIColour(112).getARGB(), 3))
            << shot.getPixelAt(face.x, face.y).toString();
    }

    auto& extend = *page.extendButton;
    window.click(window.grabPoint(extend, extend.getLocalBounds().getCentre()));
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !page.warningShown.get(); }));
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the hidden warning posted";
    EXPECT_EQ(juce::var(true), DecodeSignalVar(slot1.getProperty(sipSlotCallExtend)).first);
    // The window is declared after the page and so destroyed first; the page is taken out of it
    // beforehand.
    window.removeAllChildren();
}

} // namespace
