// Calls offered by the console through the running program: a fake console
// (firmware 1.6.0) with calling slot 1 on channel 1, slot 2 on channel 2 and
// slot 3 on no fader offers a call; the calling dialog opens on the incoming
// page, Accept leads to the slot choice, and what is clicked there through
// the window's peer reaches the console: a ready slot takes the call and
// becomes the host, a busy one is disconnected and replaced, a slot on no
// fader leads to the fader choice, where the chosen tile's channel gets the
// slot's source. The compact console's fader choice lacks faders 5 and 6.
// The console unplugged under the fader choice takes its tiles with it.
#include "tests/app/ConsoleAtRest.h"
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/popups/ChanConfigPopup.h"
#include "app/popups/SIPConfigPopup.h"
#include "assembly/OrvaneEngine.h"
#include "sync/tree/SyncValue.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/console/channels/ConsoleSources.h"
#include "tools/FakeConsole.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/answering/SIPFaderAssign.h"
#include "ui/console/calling/answering/SIPIncomingCall.h"
#include "ui/console/calling/answering/SIPIncomingSlotAssign.h"
#include "ui/console/calling/answering/SIPReplaceSlot.h"
#include "ui/console/calling/dialog/SIPConfigComp.h"
#include "ui/console/calling/dialog/SIPConfigHome.h"
#include "ui/console/kit/buttons/BasicMxButton.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace calling_answer_story {

using namespace SyncIds;
using app_test::child;
using SIPUtils::SIPConfigNav;
using Nav = SIPUtils::SIPNavigation;

class AnsweringInProgram : public app_test::ProgramWatchingTree
{
protected:
    static juce::ValueTree consoleTree()
    {
        auto tree = app_test::callingConsoleTree({ { 1, 16 }, { 2, 17 } }, 2);
        tree.getChildWithName(SYSTEM).setProperty(systemChannelSelected, -1, nullptr);
        return tree;
    }

    // The console of that product plugged, its tile selected, its tree in.
    void plugAndSelect(std::uint16_t productId)
    {
        auto desc = hidsim::FakeConsole::consoleDescription("MXS-ANSWER");
        desc.productId = productId;
        desc.releaseNumber = 0x0160;
        unit = backend.plug({ desc, console });
        ASSERT_TRUE(selectOnlyTile(app_test::listedUpToDate, 30000));
        ASSERT_TRUE(syncedAndShown(*console, 30000));
        watch(console->tree());
    }

    // The console offers a call (a one-shot text, flipped each time); passes
    // once the dialog shows the incoming page naming the caller.
    testing::AssertionResult offer(const juce::String& details, const juce::String& caller)
    {
        flip = !flip;
        console->tree()
            .getChildWithName(SIPCALLING)
            .setProperty(sipIncomingCallDetails, juce::var(EncodeSignalVar(juce::var(details), flip)), nullptr);
        if (!until([&] {
                return main->sipConfigPopup->isVisible() && calling().incomingCall->isShowing()
                       && calling().incomingCall->callerName == caller;
            }))
            return testing::AssertionFailure() << "no incoming page for " << caller;
        return testing::AssertionSuccess();
    }

    // Until c holds, each look after the console has taken what reached it.
    bool consoleHolds(const std::function<bool()>& c) { return untilConsoleHolds(*console, c); }
    SIPConfigComp& calling() { return *main->sipConfigPopup->content; }
    juce::String accepted()
    {
        return DecodeSignalVar(console->tree().getChildWithName(SIPCALLING).getProperty(sipIncomingCallAccept))
            .first.toString();
    }

    // Accept on the incoming page, then the slot button k on the slot choice.
    void acceptOnSlot(int k)
    {
        clickCentre(*calling().incomingCall->acceptButton);
        auto& choice = *calling().incomingSlotAssign;
        ASSERT_TRUE(until([&] { return choice.isShowing(); }));
        EXPECT_EQ(main->sipNavigation.get(),
                  (Nav { SIPConfigNav::Home, SIPConfigNav::IncomingCall, SIPConfigNav::IncomingSlotAssign }));
        ASSERT_TRUE(until([&] { return choice.statusLines[2] == "Unavailable"; }));
        EXPECT_EQ(choice.statusLines[0], "Ready");
        changes.clear();
        clickCentre(*choice.slotButtons[size_t(k)]);
    }

    // The fader choice for slot 3 of the offered call id 21, tile `tile`
    // chosen and reassigned: the console's channel takes source 18, the call
    // is accepted on slot 3 alone, the dialog closes and that channel's
    // configuration opens.
    void assignSlotThreeToTile(int tile, const char* screenshot)
    {
        ASSERT_TRUE(offer(R"({"id":21,"peeruri":"kelm:QW7"})", "QW7"));
        ASSERT_NO_FATAL_FAILURE(acceptOnSlot(2));
        ASSERT_NE(calling().faderPage, nullptr);
        auto& page = *calling().faderPage;
        ASSERT_TRUE(until([&] { return page.isShowing(); }));
        EXPECT_EQ(main->callingSelection.get(), 2);
        EXPECT_EQ(page.Heading().getText(), "Select a fader channel to\nassign Parlo 3");
        EXPECT_TRUE(page.reassignButton->isEnabled());
        clickCentre(*page.tiles[size_t(tile)]);
        ASSERT_TRUE(until([&] { return page.tiles[size_t(tile)]->selected.get(); }));
        // The chosen tile veiled (137 under 1 at 0x80) beside a plain one,
        // just inside their top edges, once the X server shows the page.
        const auto veiled = GetUIColour(137).interpolatedWith(GetUIColour(1), float(0x80) / 255.0f);
        auto& chosen = *page.tiles[size_t(tile)];
        auto& plain = *page.tiles[0];
        const auto probesHold = [&](const juce::Image& image) {
            const auto v = at(chosen, { 35, 1 }), q = at(plain, { 35, 1 });
            return drawing::near(image.getPixelAt(v.x, v.y), veiled.getARGB(), 8)
                   && drawing::near(image.getPixelAt(q.x, q.y), GetUIColour(137).getARGB(), 8);
        };
        const auto shot = grabWindowUntil(screenshot, probesHold);
        EXPECT_TRUE(probesHold(shot)) << shot.getPixelAt(at(chosen, { 35, 1 }).x, at(chosen, { 35, 1 }).y).toString()
                                      << " "
                                      << shot.getPixelAt(at(plain, { 35, 1 }).x, at(plain, { 35, 1 }).y).toString();

        changes.clear();
        clickCentre(*page.reassignButton);
        EXPECT_TRUE(consoleHolds([&] { return int(child(console->tree(), CHANNEL, tile)[channelInputSource]) == 18; }));
        EXPECT_TRUE(consoleHolds([&] { return accepted() == "{\"id\":21,\"sip_slot\":2}"; })) << accepted();
        EXPECT_TRUE(until([&] { return !main->sipConfigPopup->isVisible(); }));
        EXPECT_EQ(main->sipNavigation.get(), Nav { SIPConfigNav::Home });
        EXPECT_EQ(main->callingSelection.get(), -1);
        EXPECT_TRUE(consoleHolds([&] {
            return int(console->tree().getChildWithName(SYSTEM)[systemChannelSelected]) == tile
                   && main->chanConfigPopup->isVisible();
        }));
        // Neither the slot's host flag nor any other slot's state: the fader
        // choice answers the call only.
        EXPECT_FALSE(changes.contains("SIPCALLSLOTS[2].sipSlotCallIsHost")) << changes.joinIntoString(" ");
        EXPECT_TRUE(changes.contains("CHANNEL[" + juce::String(tile) + "].channelInputSource"))
            << changes.joinIntoString(" ");
    }

    // "TYPE[i].property" for each change the console's tree takes, in order.
    void valueTreePropertyChanged(juce::ValueTree& node, const juce::Identifier& property) override
    {
        int index = 0;
        const auto parent = node.getParent();
        for (int i = 0; parent.isValid() && i < parent.indexOf(node); ++i)
            index += parent.getChild(i).hasType(node.getType()) ? 1 : 0;
        changes.add(node.getType().toString() + "[" + juce::String(index) + "]." + property.toString());
    }

    std::shared_ptr<hidsim::FakeConsole> console = std::make_shared<hidsim::FakeConsole>(consoleTree());
    hidsim::UnitHandle unit {};
    juce::StringArray changes;
    bool flip = false;
};

TEST_F(AnsweringInProgram, AnOfferedCallTakenOnAReadySlotReachesTheConsoleAsTheAcceptAndTheHostFlag)
{
    ASSERT_NO_FATAL_FAILURE(plugAndSelect(48));
    const auto timersBefore = fake->manualClock.runningTimers();
    ASSERT_TRUE(offer(R"({"id":12,"peername":"Studio B"})", "Studio B"));
    // The open dialog waits on nothing of its own.
    EXPECT_EQ(fake->manualClock.runningTimers(), timersBefore);
    EXPECT_EQ(main->sipNavigation.get(), (Nav { SIPConfigNav::Home, SIPConfigNav::IncomingCall }));
    // The incoming page drawn in the dialog: Accept's face at its top edge.
    auto& accept = *calling().incomingCall->acceptButton;
    const auto shot = grabWindowUntil("answer-incoming-page", [&](const juce::Image& image) {
        const auto p = at(accept, { accept.getWidth() / 2, 2 });
        return drawing::near(image.getPixelAt(p.x, p.y), GetUIColour(262).getARGB(), 8);
    });
    const auto p = at(accept, { accept.getWidth() / 2, 2 });
    EXPECT_TRUE(drawing::near(shot.getPixelAt(p.x, p.y), GetUIColour(262).getARGB(), 8))
        << shot.getPixelAt(p.x, p.y).toString();

    ASSERT_NO_FATAL_FAILURE(acceptOnSlot(0));
    EXPECT_TRUE(consoleHolds([&] { return bool(child(console->tree(), SIPCALLSLOTS, 0)[sipSlotCallIsHost]); }));
    EXPECT_EQ(accepted(), "{\"id\":12,\"sip_slot\":0}");
    EXPECT_EQ(changes,
              (juce::StringArray { "SIPCALLING[0].sipIncomingCallAccept", "SIPCALLSLOTS[0].sipSlotCallIsHost" }))
        << changes.joinIntoString(" ");
    EXPECT_TRUE(until([&] { return !main->sipConfigPopup->isVisible(); }));
    EXPECT_EQ(main->sipNavigation.get(), Nav { SIPConfigNav::Home });
    EXPECT_EQ(main->callingSelection.get(), -1);
    EXPECT_EQ(console->counters().changesRefused, 0u);
}

TEST_F(AnsweringInProgram, ASlotOnNoFaderIsPutOnTheChosenFlagshipFaderAndTakesTheCall)
{
    ASSERT_NO_FATAL_FAILURE(plugAndSelect(48));
    ASSERT_NE(calling().faderPage, nullptr);
    EXPECT_EQ(calling().faderPage->VisibleRows(), 9);
    ASSERT_NO_FATAL_FAILURE(assignSlotThreeToTile(4, "answer-fader-choice-flagship"));
    EXPECT_EQ(console->counters().changesRefused, 0u);
}

TEST_F(AnsweringInProgram, TheCompactConsolesFaderChoiceLacksFadersFiveAndSixAndItsChoiceReachesTheConsole)
{
    ASSERT_NO_FATAL_FAILURE(plugAndSelect(79));
    ASSERT_NE(calling().faderPage, nullptr);
    auto& page = *calling().faderPage;
    EXPECT_EQ(page.VisibleRows(), 7);
    for (const int absent : { 4, 5 })
        EXPECT_FALSE(page.tiles[size_t(absent)]->isVisible()) << absent;
    ASSERT_NO_FATAL_FAILURE(assignSlotThreeToTile(6, "answer-fader-choice-compact"));
    // Seven tiles 70 wide and 4 apart (514) centred on the page.
    EXPECT_EQ(page.tiles[0]->getX(), (page.getWidth() - 514) / 2);
    EXPECT_EQ(page.tiles[8]->getRight(), page.tiles[0]->getX() + 514);
    EXPECT_EQ(page.tiles[6]->getX(), page.tiles[3]->getRight() + 4);
    EXPECT_EQ(console->counters().changesRefused, 0u);
}

TEST_F(AnsweringInProgram, ReplacingABusySlotReachesTheConsoleAsDisconnectAcceptAndHostFlagInThatOrder)
{
    child(console->tree(), SIPCALLSLOTS, 1).setProperty(sipSlotCallState, "Active", nullptr);
    ASSERT_NO_FATAL_FAILURE(plugAndSelect(48));
    ASSERT_TRUE(offer(R"({"id":40,"peername":"Studio D"})", "Studio D"));
    ASSERT_NO_FATAL_FAILURE(acceptOnSlot(1));
    auto& replace = *calling().replaceSlot;
    ASSERT_TRUE(until([&] { return replace.isShowing(); }));
    EXPECT_EQ(main->callingSelection.get(), 1);
    EXPECT_EQ(replace.Question().getText(), "Parlo slot 2 is active.\nDisconnect and replace with Studio D");
    EXPECT_TRUE(changes.isEmpty()) << changes.joinIntoString(" ");

    clickCentre(*replace.replaceButton);
    EXPECT_TRUE(consoleHolds([&] { return bool(child(console->tree(), SIPCALLSLOTS, 1)[sipSlotCallIsHost]); }));
    EXPECT_EQ(changes,
              (juce::StringArray { "SIPCALLSLOTS[1].sipSlotCallDisconnect", "SIPCALLING[0].sipIncomingCallAccept",
                                   "SIPCALLSLOTS[1].sipSlotCallIsHost" }))
        << changes.joinIntoString(" ");
    EXPECT_TRUE(DecodeSignalVar(child(console->tree(), SIPCALLSLOTS, 1)[sipSlotCallDisconnect]).first);
    EXPECT_EQ(accepted(), "{\"id\":40,\"sip_slot\":1}");
    // The dialog stays open, back on its home page.
    EXPECT_TRUE(until([&] { return calling().home->isShowing(); }));
    EXPECT_TRUE(main->sipConfigPopup->isVisible());
    EXPECT_EQ(main->sipNavigation.get(), Nav { SIPConfigNav::Home });
    EXPECT_EQ(console->counters().changesRefused, 0u);
}

TEST_F(AnsweringInProgram, TheConsoleUnpluggedUnderTheFaderChoiceTakesItsTilesAndLeavesNoFaultBehind)
{
    ASSERT_NO_FATAL_FAILURE(plugAndSelect(48));
    ASSERT_TRUE(offer(R"({"id":30,"peername":"Studio C"})", "Studio C"));
    ASSERT_NO_FATAL_FAILURE(acceptOnSlot(2));
    ASSERT_TRUE(until([&] { return calling().faderPage != nullptr && calling().faderPage->isShowing(); }));
    drawing::AssertionWatch watch;
    ASSERT_TRUE(backend.unplug(unit));
    EXPECT_TRUE(until([&] { return calling().faderPage == nullptr; }));
    EXPECT_TRUE(until([&] { return !main->sipConfigPopup->isVisible(); }));
    testing_support::pumpFor(300);
    EXPECT_EQ(calling().PageOf(SIPConfigNav::FaderAssign), nullptr);
    EXPECT_FALSE(watch.assertionRaised());
}

} // namespace calling_answer_story
