// Answering an offered call on a simulated console's tree: the details read
// from the console, the accept command, the incoming page, the slot choice
// and the replace page, each checked by what the console's tree receives and
// in which order.
#include "records/ConsoleTypes.h"
#include "sync/records/CallingRecords.h"
#include "sync/tree/SyncTree.h"
#include "sync/tree/SyncValue.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/MessagePump.h"
#include "tests/support/RefusedJsonShapes.h"
#include "tools/FakeConsole.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/answering/SIPFaderAssign.h"
#include "ui/console/calling/answering/SIPIncomingCall.h"
#include "ui/console/calling/answering/SIPIncomingSlotAssign.h"
#include "ui/console/calling/answering/SIPReplaceSlot.h"
#include "ui/console/calling/common/ResetSIPNavigation.h"
#include "ui/console/kit/buttons/BasicMxButton.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace SyncIds;
using SIPUtils::SIPConfigNav;
using Nav = SIPUtils::SIPNavigation;

TEST(IncomingCallDetails, IdAndCallerAsTheConsoleGivesThem)
{
    struct Case
    {
        const char* text;
        int id;
        const char* caller;
    };
    // Ids arrive as numbers or as text and are read the same way: leading space is skipped, digits
    // count up to the first other character, and values beyond int stop at its ends. In the last
    // row the JSON escape decodes to a line break, which comes out as U+FFFD (the bytes ef bf bd).
    // That literal is split because a hex escape takes in every hex digit that follows, so a "b"
    // right after \xbd would become part of it.
    const Case cases[] = {
        { R"({"id":7,"peername":"","peeruri":"kelm:ZX9"})", 7, "ZX9" },
        { R"({"id":"42","peername":"Studio B","peeruri":"kelm:ZX9"})", 42, "Studio B" },
        { R"({"id":"x","peeruri":"sip:a@b.c"})", 0, "sip:a@b.c" },
        { R"({"peeruri":"kelm:kelm:Q"})", 0, "kelm:Q" }, // one prefix only
        { R"({"id":-5})", -5, "" },
        { R"({"id":" 12ab"})", 12, "" },
        { R"({"id":1099511627776})", INT_MAX, "" }, // 2^40 saturates
        { R"({"id":"-99999999999999999999"})", INT_MIN, "" },
        { R"({"id":1e30})", 1, "" }, // its text "1e+30", read as atoi would
        { R"({"id":12,"peername":"a\nb"})", 12,
          "a\xef\xbf\xbd"
          "b" },
    };
    for (const auto& c : cases)
    {
        const auto details = SIPUtils::parseIncomingCallDetails(juce::String::fromUTF8(c.text));
        // The optional is dereferenced below, so an empty one has to end the test here.
        ASSERT_TRUE(details.has_value()) << c.text;
        EXPECT_EQ(details->id, c.id) << c.text;
        EXPECT_EQ(details->caller, juce::String::fromUTF8(c.caller)) << c.text;
    }
}

TEST(IncomingCallDetails, RefusesWhatIsNoObjectWithinBounds)
{
    // The 71,680 characters of padding go into an object that is otherwise well formed and has an
    // id, so its length is what gets it refused.
    const juce::String padding = juce::String::repeatedString("x", 70 * 1024);
    // The list mixes empty and cut-off text, valid JSON whose outermost value is an array or a
    // string, an overlong object, and an object buried under 100 arrays. The failure message shows
    // the first 40 characters, so the long texts do not flood the log.
    for (const auto& text : { juce::String(), juce::String("{"), juce::String("{garbage"), juce::String("[1]"),
                              juce::String("\"id\""), juce::String("{\"id\":12,\"p\":\"" + padding + "\"}"),
                              juce::String::repeatedString("[", 100) + "{}" + juce::String::repeatedString("]", 100) })
        EXPECT_FALSE(SIPUtils::parseIncomingCallDetails(text).has_value()) << text.substring(0, 40);
}

// Every refused shape shows no call, told once a minute.
TEST(IncomingCallDetails, RefusedTextsShowNoCallAndAreToldOnceAMinute)
{
    // The callback answers true when a text was refused. It uses the overload that takes the
    // notices object, so what is told goes to the helper's own object.
    testing_support::expectRefusedShapesReadAsUnreadable(
        [](const std::string& text, RefusedTextNotices& notices) {
            const auto details = SIPUtils::parseIncomingCallDetails(
                juce::String::fromUTF8(text.data(), int(text.size())), notices);
            // A text that does get through has to be read properly as well, which here means id 7.
            EXPECT_TRUE(!details.has_value() || details->id == 7);
            return !details.has_value();
        },
        "an incoming call's details from the console", "the call is not shown");
}

// The commands are compared as whole texts, so the key order and the absence of spaces both count.
// Slot -1 is what the reject and drop buttons send, while a slot from 0 up says where the call
// goes.
TEST(AcceptCommand, CompactIdThenSlot)
{
    EXPECT_EQ(SIPUtils::acceptCallCommand(12, 1), "{\"id\":12,\"sip_slot\":1}");
    EXPECT_EQ(SIPUtils::acceptCallCommand(7, -1), "{\"id\":7,\"sip_slot\":-1}");
    EXPECT_EQ(SIPUtils::acceptCallCommand(INT_MIN, 2), "{\"id\":-2147483648,\"sip_slot\":2}");
}

// A console's tree with idle slots, no calling source on a channel, and a
// record of every property the program writes to it, in order.
class AnsweringCalls : public ::testing::Test, private juce::ValueTree::Listener
{
protected:
    // The order matters: the tree has to exist before channel() and slot() can look up its
    // children, the slots are filled before the calling record is built, and the listener is added
    // last so that this preparation does not show up among the recorded writes.
    void SetUp() override
    {
        client.tree = hidsim::FakeConsole::makeConsoleTree(3);
        for (int c = 0; c < 9; ++c)
            channel(c).setProperty(channelInputSource, 0, nullptr);
        for (int s = 0; s < 3; ++s)
            slot(s)
                .setProperty(sipCallSlotId, s, nullptr)
                .setProperty(sipSlotCallState, "Idle", nullptr)
                .setProperty(sipSlotCallIsHost, false, nullptr);
        calling = std::make_unique<MxSyncTypes::SIPCalling>(client);
        // The tests start as if the incoming page had been opened from Home; those that need a
        // deeper path set it themselves.
        navigation.set({ SIPConfigNav::Home, SIPConfigNav::IncomingCall });
        showConnection = show.connect([this](bool b) { shown.push_back(b); });
        client.tree.addListener(this);
    }
    void TearDown() override { client.tree.removeListener(this); }

    juce::ValueTree channel(int c) { return synctree::getChildOfTypeAtIndex(client.tree, CHANNEL, c); }
    juce::ValueTree slot(int s) { return synctree::getChildOfTypeAtIndex(client.tree, SIPCALLSLOTS, s); }
    juce::ValueTree callingNode() { return client.tree.getChildWithName(SIPCALLING); }
    // Plays the console changing one property, then runs the message queue so that whatever the
    // change posted has been handled on return. The listener records this write too, so a test
    // that looks at written() needs an offer() or a clear in between.
    void console(juce::ValueTree node, const juce::Identifier& p, const juce::var& v)
    {
        node.setProperty(p, v, nullptr);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the tree's change posted";
    }
    // The console offering a call: a one-shot text, flipped each time.
    void offer(const juce::String& details)
    {
        // A ValueTree reports a property only when its value differs from the old one. The turned
        // flag goes into the encoded value, so the same text offered twice still counts as two
        // offers.
        flip = !flip;
        console(callingNode(), sipIncomingCallDetails, juce::var(EncodeSignalVar(juce::var(details), flip)));
        // Drops the console's own write, so that written() starts from what the program does next.
        writes.clear();
    }
    // Gives the text of the latest accept command without its flip flag. The property keeps its
    // value across offers, so an old command would still be returned; that nothing was sent has to
    // be checked through written().
    juce::String accepted()
    {
        EXPECT_TRUE(testing_support::pumpPosted()) << "the writes posted so far";
        return DecodeSignalVar(callingNode().getProperty(sipIncomingCallAccept)).first.toString();
    }
    // The program's writes since the last offer, as "property" names.
    juce::StringArray written()
    {
        // This has to be an EXPECT, because a gtest ASSERT returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(testing_support::pumpPosted()) << "the writes posted so far";
        return writes;
    }

    // Members are destroyed in reverse order, so the calling record goes before the client it was
    // built on.
    SyncMultiClient client;
    std::unique_ptr<MxSyncTypes::SIPCalling> calling;
    Property_Base<Nav> navigation;
    sigslot::signal<bool> show;
    sigslot::scoped_connection showConnection;
    // Each value sent through the show signal, in order. The paths that finish with a call send
    // one false, and an empty vector means the signal was not used.
    std::vector<bool> shown;
    // The chosen slot counted from 0, with -1 for none. The slot choice sets it, and the replace
    // and fader pages read it.
    Property_Base<int> selection { -1 };
    juce::StringArray writes;
    bool flip = false;

private:
    // A listener on the root also hears changes in its child nodes. Only the property's name is
    // kept, so which node was written and with what value has to be checked on the tree itself.
    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& p) override { writes.add(p.toString()); }
};

TEST_F(AnsweringCalls, IncomingPageShowsTheCallerAndRejectsWithItsId)
{
    SIPIncomingCall page(client, *calling, navigation);
    page.setSize(740, 333);
    EXPECT_EQ(page.callerName, "");
    page.rejectButton->triggerClick();
    // Without details the pending id is -1, so a reject still sends a command, with -1 in both
    // places.
    EXPECT_EQ(accepted(), "{\"id\":-1,\"sip_slot\":-1}"); // no details ever came

    offer(R"({"id":7,"peername":"","peeruri":"kelm:ZX9"})");
    EXPECT_EQ(page.callerName, "ZX9");
    // These texts come after a readable offer of call 7. The page holds on to that caller and id,
    // so the reject below still names call 7. The replace page differs: it blanks the name.
    for (const auto& bad : { "", "{", "[1]" })
    {
        offer(bad);
        EXPECT_EQ(page.callerName, "ZX9") << bad; // kept
        EXPECT_EQ(page.pendingCallId, 7) << bad;
    }
    page.rejectButton->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(accepted(), "{\"id\":7,\"sip_slot\":-1}");
    EXPECT_EQ(navigation.get(), (Nav { SIPConfigNav::Home, SIPConfigNav::IncomingCall })); // the dialog resets

    // The reject above left an accept write in the record. It is cleared here so that the empty
    // check at the end is about the accept button alone.
    writes.clear();
    page.acceptButton->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    // The extra parentheses keep the commas between the braces from being taken as separators of
    // macro arguments.
    EXPECT_EQ(navigation.get(),
              (Nav { SIPConfigNav::Home, SIPConfigNav::IncomingCall, SIPConfigNav::IncomingSlotAssign }));
    EXPECT_TRUE(written().isEmpty()); // accepting only asks where
}

TEST_F(AnsweringCalls, SlotButtonsFollowAssignmentAndState)
{
    // A slot is on a fader when some channel has 16 plus the slot's index as its source: 16 is
    // slot 0, 17 is slot 1 and 18 is slot 2. At the start slot 2 is therefore on no fader.
    console(channel(3), channelInputSource, 16);
    console(channel(6), channelInputSource, 17);
    // The state may come wrapped in a JSON object, as here, or as the bare word, as in the other
    // tests; both forms count as active.
    console(slot(1), sipSlotCallState, "{\"state\": \"Active\"}");
    SIPIncomingSlotAssign page(client, navigation, show, selection, *calling);
    page.setSize(740, 333);
    // Darkens by dividing each colour channel by 1.4 and cutting off the fraction, so 255 becomes
    // 182. Alpha is left alone.
    const auto dim = [](juce::Colour c) {
        return juce::Colour(juce::uint8(c.getRed() / 1.4), juce::uint8(c.getGreen() / 1.4),
                            juce::uint8(c.getBlue() / 1.4), c.getAlpha());
    };
    struct Expect
    {
        juce::Colour first, second, text;
        const char* status;
    };
    const auto check = [&](const std::array<Expect, 3>& expected, const char* when) {
        for (size_t k = 0; k < 3; ++k)
        {
            auto& b = *page.slotButtons[k];
            EXPECT_EQ(b.firstColour, expected[k].first) << when << " slot " << k;
            EXPECT_EQ(b.secondColour, expected[k].second) << when << " slot " << k;
            EXPECT_EQ(b.text.getAttribute(0).colour, expected[k].text) << when << " slot " << k;
            EXPECT_EQ(page.statusLines[k], expected[k].status) << when << " slot " << k;
            // An unavailable slot stays enabled as well, because clicking it is the way to the
            // fader choice.
            EXPECT_TRUE(b.isEnabled()) << when << " slot " << k;
        }
    };
    const Expect ready { GetUIColour(262), GetUIColour(263), GetUIColour(64), "Ready" };
    const Expect busy { GetUIColour(264), GetUIColour(265), GetUIColour(64), "Call Active" };
    // Both colours of the face become translucent, 0x4C being 76 of 255 or about 30 percent, while
    // the text is darkened but keeps its alpha.
    const Expect off { dim(GetUIColour(266)).withAlpha(juce::uint8(0x4C)),
                       GetUIColour(266).withAlpha(juce::uint8(0x4C)), dim(GetUIColour(64)), "Unavailable" };
    check({ ready, busy, off }, "start");

    // The slot's state is still active at this point, so the change to "Unavailable" shows that a
    // missing fader outranks a running call.
    console(channel(6), channelInputSource, 0); // slot 2 leaves its fader
    check({ ready, off, off }, "slot 2 unassigned");
    // Source 18 is 16 + 2, which puts the third slot on channel 0.
    console(channel(0), channelInputSource, 18);
    console(slot(2), sipSlotCallState, "Ringing"); // not recognised: idle
    check({ ready, off, ready }, "slot 3 assigned");
    // A call that is expiring still occupies its slot, so the button shows it as active.
    console(slot(0), sipSlotCallState, "Expiring");
    check({ busy, off, ready }, "slot 1 expiring");
}

TEST_F(AnsweringCalls, ClickingASlotTakesReplacesOrAssigns)
{
    console(channel(3), channelInputSource, 16);
    console(channel(6), channelInputSource, 17);
    console(slot(1), sipSlotCallState, "Active");
    offer(R"({"id":12,"peername":"Studio B"})");
    // The page is built after the offer and has to pick up the caller already in the tree, without
    // waiting for a change.
    SIPIncomingSlotAssign page(client, navigation, show, selection, *calling);
    EXPECT_EQ(page.callerName, "Studio B");
    const Nav offered { SIPConfigNav::Home, SIPConfigNav::IncomingCall, SIPConfigNav::IncomingSlotAssign };

    // Each click moves the navigation on, so the path is put back before the next one.
    navigation.set(offered);
    page.slotButtons[1]->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    // A slot with a call on it is only remembered here. Ending that call is left to the replace
    // page, which reads the selection.
    EXPECT_EQ(selection.get(), 1);
    EXPECT_EQ(navigation.get().back(), SIPConfigNav::ReplaceSlot);

    navigation.set(offered);
    // This slot is idle but on no fader, so the click leads to the fader choice with the slot
    // selected.
    page.slotButtons[2]->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(selection.get(), 2);
    EXPECT_EQ(navigation.get().back(), SIPConfigNav::FaderAssign);
    // Neither of the two clicks so far has written to the tree or used the show signal; both just
    // led to another page.
    EXPECT_TRUE(written().isEmpty());
    EXPECT_TRUE(shown.empty());

    navigation.set(offered);
    // An idle slot on a fader takes the call at once: the accept command goes out, this slot alone
    // gets the host flag, the show signal sends false, and the navigation returns to Home. The
    // selection left at 2 by the previous click goes back to -1.
    page.slotButtons[0]->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(accepted(), "{\"id\":12,\"sip_slot\":0}");
    EXPECT_TRUE(bool(slot(0).getProperty(sipSlotCallIsHost)));
    EXPECT_FALSE(bool(slot(1).getProperty(sipSlotCallIsHost)));
    EXPECT_EQ(shown, std::vector<bool> { false });
    EXPECT_EQ(selection.get(), -1);
    EXPECT_EQ(navigation.get(), Nav { SIPConfigNav::Home });
}

TEST_F(AnsweringCalls, TakingWithDetailsGoneWritesNothingButCloses)
{
    console(channel(3), channelInputSource, 16);
    SIPIncomingSlotAssign page(client, navigation, show, selection, *calling);
    offer(R"({"id":12})");
    // The unreadable text replaces the valid offer of call 12, so there is no id left to accept
    // with.
    offer("{not json");
    page.slotButtons[0]->triggerClick();
    // triggerClick() posts the click instead of running it, and written() pumps the queue. That is
    // why this check comes before the two that look at the click's other effects.
    EXPECT_TRUE(written().isEmpty());
    EXPECT_EQ(shown, std::vector<bool> { false });
    EXPECT_EQ(navigation.get(), Nav { SIPConfigNav::Home });
}

TEST_F(AnsweringCalls, DropRefusesWithThePendingId)
{
    offer(R"({"id":"42"})");
    SIPIncomingSlotAssign page(client, navigation, show, selection, *calling);
    // Drop sends the same refusal as the incoming page's reject, slot -1 with the pending id, but
    // it also goes back to Home, which the reject button leaves to others. The id offered as the
    // text "42" goes out as a number.
    page.dropButton->triggerClick();
    EXPECT_EQ(accepted(), "{\"id\":42,\"sip_slot\":-1}");
    EXPECT_EQ(navigation.get(), Nav { SIPConfigNav::Home });
    EXPECT_FALSE(bool(slot(0).getProperty(sipSlotCallIsHost)));
}

TEST_F(AnsweringCalls, ReplaceDisconnectsThenAcceptsThenFlagsTheHost)
{
    SIPReplaceSlot page(client, navigation, *calling, selection);
    page.setSize(740, 333);
    // The selection counts from 0 and the question from 1, so 1 reads as slot 2.
    selection.set(1);
    offer(R"({"id":9,"peeruri":"kelm:ZX9"})");
    EXPECT_EQ(page.Question().getText(), "Parlo slot 2 is active.\nDisconnect and replace with ZX9");
    navigation.set({ SIPConfigNav::Home, SIPConfigNav::IncomingCall, SIPConfigNav::IncomingSlotAssign,
                     SIPConfigNav::ReplaceSlot });
    page.replaceButton->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    // The names are compared in the order written. The running call has to be ended before the new
    // one is accepted into the same slot, and the host flag follows the accept.
    EXPECT_EQ(written(), (juce::StringArray { sipSlotCallDisconnect.toString(), sipIncomingCallAccept.toString(),
                                              sipSlotCallIsHost.toString() }));
    EXPECT_TRUE(DecodeSignalVar(slot(1).getProperty(sipSlotCallDisconnect)).first);
    EXPECT_EQ(accepted(), "{\"id\":9,\"sip_slot\":1}");
    EXPECT_TRUE(bool(slot(1).getProperty(sipSlotCallIsHost)));
    EXPECT_EQ(navigation.get(), Nav { SIPConfigNav::Home });
    EXPECT_EQ(selection.get(), 1); // the replace page leaves it
}

// Replacing ends a running call, so the details and the slot must both be usable before anything
// is written. Otherwise the page goes Home with no disconnect sent.
TEST_F(AnsweringCalls, ReplaceEndsNoCallForDetailsThatCannotBeTaken)
{
    SIPReplaceSlot page(client, navigation, *calling, selection);
    struct Case
    {
        const char* details;
        int slot;
    };
    // Two cases have unreadable details for a valid slot; the other two have good details for a
    // slot outside 0 to 2, one below the range and one just above it.
    const Case cases[] = { { "{broken", 1 }, { "", 1 }, { R"({"id":3})", -1 }, { R"({"id":3})", 3 } };
    for (const auto& c : cases)
    {
        selection.set(c.slot);
        // A readable offer comes first, so there is a name on the page that the next one has to
        // remove. The last two cases end up blank because their details name no caller.
        offer(R"({"id":1,"peername":"Old"})");
        offer(c.details);
        EXPECT_EQ(page.callerName, "") << c.details; // blank once the details fail
        navigation.set({ SIPConfigNav::Home, SIPConfigNav::ReplaceSlot });
        // Called directly and not through the button, so its effect does not depend on a posted
        // click.
        page.Replace();
        EXPECT_TRUE(written().isEmpty()) << c.details << " slot " << c.slot;
        EXPECT_EQ(navigation.get(), Nav { SIPConfigNav::Home });
    }
}

TEST_F(AnsweringCalls, BackReturnsToTheSlotChoice)
{
    SIPReplaceSlot page(client, navigation, *calling, selection);
    navigation.set({ SIPConfigNav::Home, SIPConfigNav::IncomingSlotAssign, SIPConfigNav::ReplaceSlot });
    // Back takes just the last entry off the path, so three entries become two and the slot choice
    // is on top again.
    page.backButton->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(navigation.get(), (Nav { SIPConfigNav::Home, SIPConfigNav::IncomingSlotAssign }));
    EXPECT_TRUE(written().isEmpty());
}

// The fader choice on the same tree, its sources of kind 0 (a microphone).
class FaderChoice : public AnsweringCalls
{
protected:
    void SetUp() override
    {
        // The base has to run first, because it makes the tree whose sources are set below.
        AnsweringCalls::SetUp();
        // Covers sources 0 to 18, the last three being the call slots. The listener is already on,
        // so these changes can be recorded; the tests here that read written() make an offer
        // first, which clears them.
        for (int s = 0; s < 19; ++s)
            synctree::getChildOfTypeAtIndex(client.tree, INPUTSOURCE, s).setProperty(inputType, 0, nullptr);
        requestConnection = channelRequest.connect([this](int c) { requested.push_back(c); });
    }

    sigslot::signal_st<int> channelRequest;
    sigslot::scoped_connection requestConnection;
    std::vector<int> requested;
};

TEST_F(FaderChoice, ReassignPutsTheSlotOnTheFaderAndTakesTheCall)
{
    SIPFaderAssignMXS page(client, navigation, selection, show, channelRequest);
    page.setSize(740, 333);
    offer(R"({"id":12})");
    // The selected slot is what gets assigned: the heading counts from 1 and shows 3, and the
    // source written to the fader is 16 + 2 = 18.
    selection.set(2);
    EXPECT_EQ(page.Heading().getText(), "Select a fader channel to\nassign Parlo 3");
    page.tiles[4]->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    page.reassignButton->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(int(channel(4).getProperty(channelInputSource)), 18);
    EXPECT_EQ(accepted(), "{\"id\":12,\"sip_slot\":2}");
    EXPECT_FALSE(bool(slot(2).getProperty(sipSlotCallIsHost))); // no host flag on this path
    EXPECT_EQ(shown, std::vector<bool> { false });
    // The tile's index is the channel's index: tile 4 changed channel 4, and that same number goes
    // out on the request signal.
    EXPECT_EQ(requested, std::vector<int> { 4 });
    EXPECT_EQ(selection.get(), -1);
    EXPECT_EQ(navigation.get(), Nav { SIPConfigNav::Home });
    EXPECT_TRUE(page.tiles[4]->selected.get()); // kept for the next time
}

TEST_F(FaderChoice, ReassignWaitsForASlotAndATile)
{
    SIPFaderAssignMXS page(client, navigation, selection, show, channelRequest);
    offer(R"({"id":12})");
    // None of these is a slot from 0 to 2, so the button must stay disabled even with a tile
    // chosen.
    for (int k : { -1, 3, 7 })
    {
        selection.set(k);
        page.tiles[1]->triggerClick();
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
        EXPECT_FALSE(page.reassignButton->isEnabled()) << k;
        // Calling the handler directly goes past the disabled button, which shows that the handler
        // checks the slot itself.
        page.buttonClicked(page.reassignButton.get());
        EXPECT_TRUE(written().isEmpty()) << k;
    }
    // A second page is needed because the first one still has tile 1 chosen. A valid slot alone
    // enables the button, so the handler also has to cope with no tile.
    SIPFaderAssignMXS fresh(client, navigation, selection, show, channelRequest);
    selection.set(0);
    EXPECT_TRUE(fresh.reassignButton->isEnabled());
    fresh.buttonClicked(fresh.reassignButton.get()); // no tile chosen
    EXPECT_TRUE(written().isEmpty());
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(requested.empty());
}

// The fader assignment does not depend on the call. With unreadable details the source is still
// written and the channel still requested, and the one name in the record shows that no accept
// went out.
TEST_F(FaderChoice, ReassignWithDetailsGoneStillMovesTheFader)
{
    SIPFaderAssignMXS page(client, navigation, selection, show, channelRequest);
    offer("{not json");
    selection.set(0);
    page.tiles[2]->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    page.buttonClicked(page.reassignButton.get());
    EXPECT_EQ(written(), juce::StringArray { channelInputSource.toString() });
    EXPECT_EQ(int(channel(2).getProperty(channelInputSource)), 16);
    EXPECT_EQ(requested, std::vector<int> { 2 });
}

TEST_F(FaderChoice, OneTileSelectedAtATime)
{
    SIPFaderAssignMXS page(client, navigation, selection, show, channelRequest);
    page.tiles[3]->triggerClick();
    // Both clicks are posted before the queue runs and are handled in order, so choosing tile 6
    // has to clear tile 3.
    page.tiles[6]->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    for (size_t i = 0; i < page.tiles.size(); ++i)
        EXPECT_EQ(page.tiles[i]->selected.get(), i == 6) << i;
}

TEST_F(FaderChoice, RowsOfBothModelsCentred)
{
    SIPFaderAssignMXS flagship(client, navigation, selection, show, channelRequest);
    SIPFaderAssignCompact compact(client, navigation, selection, show, channelRequest);
    struct Case
    {
        SIPFaderAssign* page;
        int visible, rowWidth;
    };
    // Each visible tile adds 74 to the row: 7 tiles take 514 and 9 take 662. Centred in 740, the
    // rows begin at x = 113 and x = 39.
    for (const auto& c : { Case { &flagship, 9, 662 }, Case { &compact, 7, 514 } })
    {
        c.page->setSize(740, 333);
        EXPECT_EQ(c.page->VisibleRows(), c.visible);
        juce::Rectangle<int> row;
        for (auto& tile : c.page->tiles)
            if (tile->isVisible())
                row = row.isEmpty() ? tile->getBounds() : row.getUnion(tile->getBounds());
        // The row keeps 89 free above and below, which leaves a height of 155. The button sits 19
        // under the row, at y = 263, centred with its width of 250.
        EXPECT_EQ(row, juce::Rectangle<int>((740 - c.rowWidth) / 2, 89, c.rowWidth, 333 - 2 * 89)) << c.visible;
        EXPECT_EQ(c.page->reassignButton->getBounds(), juce::Rectangle<int>(245, 333 - 89 + 19, 250, 50));
    }
    // The compact page still has these two tiles but hides them, so the gap is in the middle of
    // the numbering and the later tiles keep their indices.
    EXPECT_FALSE(compact.tiles[4]->isVisible());
    EXPECT_FALSE(compact.tiles[5]->isVisible());
}

TEST_F(FaderChoice, TileIconsAndBadgesBySource)
{
    struct Case
    {
        int source;
        bool compact, icon, single, pair;
        int inset; // of the icon box's 70 width
    };
    // The badges depend on the source and on the model: source 2 has a single badge on the larger
    // page and none on the compact one, and source 5 has a pair. Sources 99 and -1 match no input,
    // so they get no icon and an inset of 12.
    const Case cases[] = {
        { 0, false, true, true, false, 14 },    { 2, false, true, true, false, 14 },
        { 2, true, true, false, false, 14 },    { 5, false, true, false, true, 14 },
        { 8, false, true, false, false, 17 },   { 10, false, true, false, false, 12 },
        { 17, false, true, false, false, 7 },   { 99, false, false, false, false, 12 },
        { -1, false, false, false, false, 12 },
    };
    for (const auto& c : cases)
    {
        console(channel(0), channelInputSource, c.source);
        // Both pages are built after the source was set, so this checks what a tile shows from the
        // start.
        SIPFaderAssignMXS flagship(client, navigation, selection, show, channelRequest);
        SIPFaderAssignCompact compactPage(client, navigation, selection, show, channelRequest);
        // The two page types are siblings, so one arm is cast to their shared base to give the
        // conditional a common type.
        SIPFaderAssign& page = c.compact ? static_cast<SIPFaderAssign&>(compactPage) : flagship;
        page.setSize(740, 333);
        auto& tile = *page.tiles[0];
        EXPECT_EQ(tile.icon != nullptr, c.icon) << c.source;
        EXPECT_EQ(tile.singleBadge != nullptr, c.single) << c.source;
        EXPECT_EQ(tile.firstPairBadge != nullptr && tile.secondPairBadge != nullptr, c.pair) << c.source;
        EXPECT_EQ(tile.iconArea.getX(), c.inset) << c.source;
        if (c.pair)
        {
            EXPECT_EQ(tile.firstPairBadgeArea.getY(), 32) << c.source;
        }
    }
}

TEST_F(FaderChoice, AnInputKindChangeRedrawsTheTiles)
{
    SIPFaderAssignMXS page(client, navigation, selection, show, channelRequest);
    const auto* before = page.tiles[0]->icon.get();
    ASSERT_NE(before, nullptr);
    // The change is made on the source's node and not on the channel, so the tiles have to follow
    // the source list as well. Channel 0 shows source 0, which is why tile 0 loses its icon and
    // gets one again with a known kind.
    console(synctree::getChildOfTypeAtIndex(client.tree, INPUTSOURCE, 0), inputType, 9); // no such kind
    EXPECT_EQ(page.tiles[0]->icon, nullptr);
    console(synctree::getChildOfTypeAtIndex(client.tree, INPUTSOURCE, 0), inputType, 2);
    EXPECT_NE(page.tiles[0]->icon, nullptr);
}

} // namespace
