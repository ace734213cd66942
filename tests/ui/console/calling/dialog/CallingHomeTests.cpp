// The calling dialog's page stack, the slot state read from the console's
// texts, the slot tiles of the home page, the call panel of the input setup
// and the dialog's content, on a simulated console's tree.
#include "engine/HidDevices.h"
#include "records/ConsoleTypes.h"
#include "session/OrvanePropertyEngine.h"
#include "sync/records/CallingRecords.h"
#include "sync/tree/SyncTree.h"
#include "sync/tree/SyncValue.h"
#include "sync/tree/Vocabulary.h"
#include "tests/session/SessionTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tools/FakeConsole.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/answering/SIPFaderAssign.h"
#include "ui/console/calling/common/ResetSIPNavigation.h"
#include "ui/console/calling/common/SIPCallButton.h"
#include "ui/console/calling/dialog/ParloSlot.h"
#include "ui/console/calling/dialog/SIPConfigComp.h"
#include "ui/console/calling/dialog/SIPConfigHome.h"
#include "ui/console/channels/SIPCallingDisplay.h"
#include "ui/console/kit/buttons/BasicMxButton.h"
#include "ui/console/kit/widgets/InputGainSetup.h"

#include <gtest/gtest.h>

// Checks the calling dialog from its smallest parts upwards: the page stack functions, the reading
// of a slot's state from text, one slot tile, the call panel, and then the whole content with its
// pages. The fixtures stand on a simulated console's tree; a test changes the tree, pumps the
// posted messages and then looks at the component. Time moves only when a test advances the manual
// clock, so timeouts and animation are checked to the millisecond. Navigation, selection and the
// show signal are shared between the component and the test. The enum here names no modes, so they
// are written as cast numbers.
enum class MXSUIMode : int
{
};

namespace {

using namespace SyncIds;
using SIPUtils::SIPConfigNav;
using SIPUtils::SlotState;
using Nav = SIPUtils::SIPNavigation;

juce::ValueTree child(juce::ValueTree root, const juce::Identifier& type, int index)
{
    return synctree::getChildOfTypeAtIndex(root, type, index);
}

// Takes the first attribute whose range covers the character. A character without an attribute
// gives the default colour, transparent black.
juce::Colour colourAt(const juce::AttributedString& text, int character)
{
    for (int i = 0; i < text.getNumAttributes(); ++i)
        if (text.getAttribute(i).range.contains(character))
            return text.getAttribute(i).colour;
    return {};
}

// A console's tree with no calling source on a channel, idle slots that
// know their index, and a wired address.
class CallingTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        client.tree = hidsim::FakeConsole::makeConsoleTree(3);
        // Source 0 has no calling slot, so the tests start with every slot unassigned until they
        // put 16, 17 or 18 on a channel.
        for (int c = 0; c < 10; ++c)
            channel(c).setProperty(channelInputSource, 0, nullptr);
        for (int s = 0; s < 3; ++s)
            slot(s)
                .setProperty(sipCallSlotId, s, nullptr)
                .setProperty(sipSlotCallState, "Idle", nullptr)
                .setProperty(sipSlotCallAddress, "", nullptr)
                .setProperty(sipSlotCallQuality, 0, nullptr)
                .setProperty(sipSlotCallIsHost, false, nullptr);
        // Sources 16, 17 and 18 carry slots 0, 1 and 2 and the rest carry -1. A channel set to
        // source 17 therefore assigns slot 1.
        for (int s = 0; s < 19; ++s)
            child(client.tree, INPUTSOURCE, s).setProperty(inputSipCallSlot, s >= 16 ? s - 16 : -1, nullptr);
        // The join test later empties this address and the two wireless ones to see the button
        // disabled.
        client.tree.getChildWithName(NETWORK).setProperty(ipAddress, "10.0.0.2", nullptr);
        client.tree.getChildWithName(SYSTEM).setProperty(systemChannelSelected, 0, nullptr);
        client.tree.getChildWithName(SIPCALLING).setProperty(sipCallHostingToggleEnabled, true, nullptr);
    }

    juce::ValueTree channel(int c) { return child(client.tree, CHANNEL, c); }
    juce::ValueTree slot(int s) { return child(client.tree, SIPCALLSLOTS, s); }
    void console(juce::ValueTree node, const juce::Identifier& p, const juce::var& v)
    {
        // Changes the tree as the console would and pumps, so the components have reacted when
        // this returns. A failed ASSERT ends only this helper; the calling test carries on.
        node.setProperty(p, v, nullptr);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the tree's change posted";
    }
    // The one-shot text last written to a node, as the console reads it.
    static juce::var signalOf(juce::ValueTree node, const juce::Identifier& p)
    {
        // The property holds the value in an encoded form, so tests compare the decoded first part
        // and not the raw property.
        return DecodeSignalVar(node.getProperty(p)).first;
    }

    SyncMultiClient client;
    // Timers on this clock run only through advance(), and runningTimers() lets a test see that
    // one was started or stopped.
    ManualClock clock;
    Property_Base<Nav> navigation;
    sigslot::signal<bool> show;
    // Index of the chosen slot, 0 to 2, or -1 for none.
    Property_Base<int> selection { -1 };
};

TEST(CallingPageStack, OperationsAndTheirChanges)
{
    struct Case
    {
        const char* what;
        Nav before;
        std::function<void(Property_Base<Nav>&)> op;
        Nav after;
        // How often the property announces a change during op. An operation that ends at the value
        // it began with should announce nothing.
        int changes;
    };
    // Builds an operation that remembers the id to push, so that it fits the same table column as
    // pop and reset.
    const auto push = [](SIPConfigNav id) { return [id](Property_Base<Nav>& n) { PushSIPNavigation(n, id); }; };
    const auto pop = [](Property_Base<Nav>& n) { PopSIPNavigation(n); };
    const auto reset = [](Property_Base<Nav>& n) { ResetSIPNavigation(n); };
    // Popping the last id leaves an empty stack, but popping an empty one gives [Home]. Two pops
    // from [Home] therefore pass through {} and end at [Home] again. A push does not look for
    // duplicates.
    const Case cases[] = {
        { "push on empty", {}, push(SIPConfigNav::MakeACall), { SIPConfigNav::MakeACall }, 1 },
        { "push the top again",
          { SIPConfigNav::Home },
          push(SIPConfigNav::Home),
          { SIPConfigNav::Home, SIPConfigNav::Home },
          1 },
        { "pop of one id", { SIPConfigNav::Home }, pop, {}, 1 },
        { "pop of two", { SIPConfigNav::Home, SIPConfigNav::Hosting }, pop, { SIPConfigNav::Home }, 1 },
        { "pop of an empty stack resets", {}, pop, { SIPConfigNav::Home }, 1 },
        { "reset of [Home] emits nothing", { SIPConfigNav::Home }, reset, { SIPConfigNav::Home }, 0 },
        { "reset of a deep stack",
          { SIPConfigNav::Home, SIPConfigNav::MakeACall, SIPConfigNav::EnterCode },
          reset,
          { SIPConfigNav::Home },
          1 },
    };
    for (const auto& c : cases)
    {
        Property_Base<Nav> nav(c.before);
        int changes = 0;
        // Connected after the stack has its starting value, so only the operation's own changes
        // are counted.
        sigslot::scoped_connection heard = nav.changed.connect([&](const Nav&) { ++changes; });
        c.op(nav);
        EXPECT_EQ(nav.get(), c.after) << c.what;
        EXPECT_EQ(changes, c.changes) << c.what;
    }
    // The ids the shell and the expiry warning name by number.
    EXPECT_EQ(int(SIPConfigNav::Home), 0);
    // An id inserted ahead of these would shift their numbers and fail here.
    EXPECT_EQ(int(SIPConfigNav::IncomingCall), 8);
    EXPECT_EQ(int(SIPConfigNav::Timeout), 12);
}

TEST(CallingSlotState, FromTheConsolesTexts)
{
    struct Case
    {
        juce::String text;
        // Whether a channel carries the slot's source. It decides the result only for an idle
        // text; Connecting and Active keep their state without a channel.
        bool assigned;
        SlotState state;
        // 0 for no known reason, 1 for a 404, 2 for a 408, 3 for a 486, 4 for a remote drop and 5
        // for a local one.
        int reason;
    };
    // Well-formed text that says Active, with a reason of 1,048,576 letters. Expecting Ready and
    // reason 0 means that a text this long is dropped whole, its state included.
    const juce::String huge = "{\"state\":\"Active\",\"reason\":\"" + juce::String::repeatedString("x", 1 << 20)
                              + "\"}";
    // The state can come as a bare word or as a JSON object. A reason turns an idle slot into a
    // failure only when the slot is assigned: "486 Rejected" gives HostRejected with a channel and
    // NotAssigned without one, though the reason still reads 3. Beside Connecting the same reason
    // leaves the state alone, and the two drops count as ordinary endings, so the slot is Ready.
    const Case cases[] = {
        { "Idle", true, SlotState::Ready, 0 },
        { "Idle", false, SlotState::NotAssigned, 0 },
        { "Connecting", false, SlotState::Connecting, 0 },
        { "Active", false, SlotState::Connected, 0 },
        { "Expiring", true, SlotState::Connected, 0 },
        // As Python's json.dumps writes them: blanks after ":" and ",",
        // members in any order, escapes in place of letters.
        { "{\"reason\": \"486 Rejected\", \"state\": \"Idle\"}", true, SlotState::HostRejected, 3 },
        { "{\"state\": \"Idle\", \"reason\": \"SIP 408 Request Timeout\"}", true, SlotState::HostOffline, 2 },
        { "{\"state\":\"Idle\",\"reason\":\"404 Not Found\"}", true, SlotState::CheckAddress, 1 },
        { "{\"state\":\"Idle\",\"reason\":\"Remote drop\"}", true, SlotState::Ready, 4 },
        { "{\"state\":\"Idle\",\"reason\":\"Local drop\"}", true, SlotState::Ready, 5 },
        { "{\"state\":\"Idle\",\"reason\":\"486 Rejected\"}", false, SlotState::NotAssigned, 3 },
        { "{\"state\": \"\\u0041ctive\"}", true, SlotState::Connected, 0 },
        { "{\"state\":\"Connecting\",\"reason\":\"486 Rejected\"}", true, SlotState::Connecting, 3 },
        // Bad input: nothing but an idle slot.
        { "{Active garbage", true, SlotState::Ready, 0 },
        { "[1]", true, SlotState::Ready, 0 },
        { "Ringing", true, SlotState::Ready, 0 },
        { "{\"state\":\"Idle\",\"reason\":486}", true, SlotState::Ready, 0 },
        { "{\"reason\":\"486 Rejected\"", true, SlotState::Ready, 0 },
        { huge, true, SlotState::Ready, 0 },
        { "", false, SlotState::NotAssigned, 0 },
    };
    for (const auto& c : cases)
    {
        // State and reason are read from the same text by separate functions, so both are checked
        // for each row. The message is cut to 60 characters because one text is a megabyte long.
        EXPECT_EQ(SIPUtils::deriveSlotState(c.text, c.assigned), c.state) << c.text.substring(0, 60);
        EXPECT_EQ(parseSipSlotCallReason(c.text), c.reason) << c.text.substring(0, 60);
    }
}

TEST(CallingSlotState, ShownAddressesAndCaptions)
{
    EXPECT_EQ(SIPUtils::shownCallAddress("kelm:ZX9"), "ZX9");
    EXPECT_EQ(SIPUtils::shownCallAddress("sip:a@b.c"), "sip:a@b.c");
    // A line break inside an address becomes the replacement character; left in, it would add a
    // line to a caption that sets the address above the state. The literal is split because "b" is
    // a hex digit and would otherwise be read as part of the escape before it.
    EXPECT_EQ(SIPUtils::shownCallAddress("sip:a\nb"), juce::String::fromUTF8("sip:a\xef\xbf\xbd"
                                                                             "b"));
    // "is Hosting" needs both the kelm: prefix and a false flag. The prefix counts only at the
    // very start, so "sip:kelm:ZX9" is merely connected.
    EXPECT_EQ(SIPUtils::connectedCaption("kelm:ZX9", false), "is Hosting");
    EXPECT_EQ(SIPUtils::connectedCaption("kelm:ZX9", true), "is Connected");
    EXPECT_EQ(SIPUtils::connectedCaption("sip:kelm:ZX9", false), "is Connected");
    juce::AttributedString text;
    int step = 0;
    // The cycle has four frames, with 0, 1, 2 and 3 dots lit. The fifth frame shows that it starts
    // over with none.
    for (int frame = 0; frame < 5; ++frame)
    {
        const int lit = step;
        // Draws with the step passed in and returns the one for the next frame, so the caller has
        // to keep the result: 0 gives 1, and 3 gives 0.
        step = SIPUtils::MakeConnectingText(text, "ZX9", step);
        EXPECT_EQ(text.getText(), "ZX9\nConnecting...");
        // The first dot is at index 14, after the four characters of "ZX9" with its line break and
        // the ten of "Connecting". The three dots are 14 to 16.
        const int firstDot = text.getText().indexOfChar('.');
        // Lit dots have colour 64 and the others 70. With two lit, dots 1 and 2 are 64 and dot 3
        // is 70.
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(colourAt(text, firstDot + k - 1), GetUIColour(k <= lit ? 64 : 70)) << frame << " " << k;
        EXPECT_EQ(step, (lit + 1) % 4);
    }
}

// Holds one tile together with the calling record it is built on.
class SlotTile : public CallingTree
{
protected:
    // Builds the tile for an input source; the default 17 belongs to slot 1. Call it once per
    // test, since a second call would free the calling record before the tile that was made on it.
    ParloSlot& tile(int source = 17)
    {
        calling = std::make_unique<MxSyncTypes::SIPCalling>(client);
        made = std::make_unique<ParloSlot>(source, client, show, *calling, navigation, selection, clock);
        made->setBounds(0, 0, 221, 250);
        return *made;
    }
    void TearDown() override
    {
        // The tile goes before the calling record it was given.
        made.reset();
        calling.reset();
    }
    juce::String buttonText() const { return made->button->text.getText(); }

    std::unique_ptr<MxSyncTypes::SIPCalling> calling;
    std::unique_ptr<ParloSlot> made;
};

TEST_F(SlotTile, StatesShownForTheConsolesTexts)
{
    struct Case
    {
        const char* text;
        bool assigned;
        const char* status;
        // An index for GetUIColour, as are upper and lower. 0 marks a row whose status colour is
        // not checked.
        unsigned statusColour;
        bool button;
        const char* buttonText;
        unsigned upper, lower;
    };
    // A failed call hides the button but already gives it the caption and colours of Ready. A
    // connecting row has an empty status because the animated text first appears at a timer step,
    // and the clock stands still here. The active row has no address, so its status begins with
    // the line break.
    const Case cases[] = {
        { "Idle", true, "Ready", 64, true, "Ready\nMake a Call", 262, 263 },
        { "Idle", false, "Not Assigned", 70, true, "Assign to Fader", 137, 138 },
        { "{\"state\":\"Idle\",\"reason\":\"486 Rejected\"}", true, "Call failed: Host rejected", 67, false,
          "Ready\nMake a Call", 262, 263 },
        { "{\"state\":\"Idle\",\"reason\":\"408 Request Timeout\"}", true, "Call failed: Host offline?", 67, false,
          "Ready\nMake a Call", 262, 263 },
        { "{\"state\":\"Idle\",\"reason\":\"404 Not Found\"}", true, "Call failed: Check Address", 67, false,
          "Ready\nMake a Call", 262, 263 },
        { "{\"state\":\"Idle\",\"reason\":\"486 Rejected\"}", false, "Not Assigned", 70, true, "Assign to Fader", 137,
          138 },
        { "{\"state\":\"Idle\",\"reason\":\"Remote drop\"}", true, "Ready", 64, true, "Ready\nMake a Call", 262, 263 },
        { "Connecting", true, "", 0, true, "Cancel", 264, 265 },
        { "Active", false, "\nis Connected", 64, true, "ON AIR\nDisconnect", 264, 265 },
    };
    // One tile goes through the rows in order, so a row also checks the change from the state
    // before it. A failure cannot time out between rows, as the clock is not advanced.
    auto& t = tile();
    // Slots are shown counted from 1: source 17 is slot index 1 and reads "2".
    EXPECT_EQ(t.number.getText(), "2");
    for (const auto& c : cases)
    {
        // Source 0 takes the slot off the channel again. The assignment is set before the text, so
        // the text is the last thing the tile hears of.
        console(channel(4), channelInputSource, c.assigned ? 17 : 0);
        console(slot(1), sipSlotCallState, c.text);
        EXPECT_EQ(t.statusText.getText(), c.status) << c.text;
        // An empty status may carry no attribute to read a colour from.
        if (c.statusColour != 0 && t.statusText.getNumAttributes() > 0)
        {
            EXPECT_EQ(t.statusText.getAttribute(0).colour, GetUIColour(c.statusColour)) << c.text;
        }
        EXPECT_EQ(t.button->isVisible(), c.button) << c.text;
        EXPECT_EQ(buttonText(), c.buttonText) << c.text;
        EXPECT_EQ(t.button->upper, GetUIColour(c.upper)) << c.text;
        EXPECT_EQ(t.button->lower, GetUIColour(c.lower)) << c.text;
    }
}

TEST_F(SlotTile, AFailureTurnsReadyAfterTwoSecondsWithoutWriting)
{
    console(channel(2), channelInputSource, 17);
    // Timers are compared with this count and not with zero, so the test does not depend on what
    // else uses the clock.
    const auto before = clock.runningTimers();
    auto& t = tile();
    // Building a tile on an idle slot starts no timer.
    EXPECT_EQ(clock.runningTimers(), before);
    const juce::String rejected = "{\"state\":\"Idle\",\"reason\":\"486 Rejected\"}";
    console(slot(1), sipSlotCallState, rejected);
    EXPECT_EQ(t.slotState.get(), SlotState::HostRejected);
    // One millisecond short of the two seconds, the failure must still show; the next millisecond
    // brings Ready.
    clock.advance(1999);
    EXPECT_EQ(t.statusText.getText(), "Call failed: Host rejected");
    clock.advance(1);
    EXPECT_EQ(t.statusText.getText(), "Ready");
    EXPECT_TRUE(t.button->isVisible());
    EXPECT_EQ(clock.runningTimers(), before);
    // Pumped so that a write to the tree, had the tile posted one, would have arrived before the
    // text is compared.
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the tile's return to ready posted";
    EXPECT_EQ(slot(1).getProperty(sipSlotCallState).toString(), rejected); // the tile writes nothing
}

TEST_F(SlotTile, ConnectingAnimatesOnlyWhileConnecting)
{
    console(channel(2), channelInputSource, 17);
    // Set before the tile is built, so the tile has to read the address at its start and not only
    // on a change.
    console(slot(1), sipSlotCallAddress, "kelm:ZX9");
    const auto before = clock.runningTimers();
    auto& t = tile();
    console(slot(1), sipSlotCallState, "Connecting");
    EXPECT_EQ(t.statusText.getText(), "");
    // Connecting adds exactly one timer. It is not drawn at once: the first frame comes after 250
    // ms.
    EXPECT_EQ(clock.runningTimers(), before + 1);
    clock.advance(249);
    EXPECT_EQ(t.statusText.getText(), "");
    clock.advance(1);
    EXPECT_EQ(t.statusText.getText(), "ZX9\nConnecting...");
    // The frame just drawn had no dot lit; the step already names the next one.
    EXPECT_EQ(t.connectingStep, 1);
    // Three more frames of 250 ms take the step from 1 through 2 and 3 back to 0.
    clock.advance(750);
    EXPECT_EQ(t.connectingStep, 0); // 0, 1, 2, 3 lit dots, then round again
    console(slot(1), sipSlotCallState, "Active");
    EXPECT_EQ(clock.runningTimers(), before);
    // The address has the kelm: prefix and SetUp left the host flag false, hence "is Hosting".
    EXPECT_EQ(t.statusText.getText(), "ZX9\nis Hosting");
}

TEST_F(SlotTile, QualityBarsOnlyDuringACall)
{
    console(channel(2), channelInputSource, 17);
    auto& t = tile();
    // Qualities 0, 1 and 2 have colours of their own. Values outside that range, here 5 and -1,
    // share colour 266.
    const std::pair<int, unsigned> qualities[] = { { 0, 267 }, { 1, 268 }, { 2, 269 }, { 5, 266 }, { -1, 266 } };
    for (auto [q, colour] : qualities)
    {
        // The colour follows the quality while the slot is still idle, before there are bars to
        // fill.
        console(slot(1), sipSlotCallQuality, q);
        EXPECT_EQ(t.qualityColour, GetUIColour(colour)) << q;
    }
    console(slot(1), sipSlotCallState, "Active");
    // Bars 6 high, 6 above the panel's foot, from 40 in, 4 apart.
    const float width = float(221 - 88) / 3.0f;
    // The width left for bars is 221 less 40 at either side and two gaps of 4, so 133 / 3 = 44.33
    // each. The bars start at 40, 88.33 and 136.67, and the last ends at 181, again 40 from the
    // edge.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(t.qualityBars[size_t(i)].getX(), 40.0f + float(i) * (width + 4.0f));
        EXPECT_FLOAT_EQ(t.qualityBars[size_t(i)].getBottom(), float(t.statusArea.getBottom() - 6));
        EXPECT_FLOAT_EQ(t.qualityBars[size_t(i)].getHeight(), 6.0f);
    }
}

TEST_F(SlotTile, ButtonActionsByState)
{
    // Source 18 is slot 2, and the tile must be built for the same source.
    console(channel(2), channelInputSource, 18);
    auto& t = tile(18);
    navigation.set({ SIPConfigNav::Home });
    // Calling onClick directly runs the action at once, with no message to pump as after
    // triggerClick.
    t.button->onClick();
    // The tile stores its slot index, 2, and not its source number, and puts the call page on top
    // of Home.
    EXPECT_EQ(selection.get(), 2);
    EXPECT_EQ(navigation.get(), (Nav { SIPConfigNav::Home, SIPConfigNav::MakeACall }));

    // Starts as true so that the false sent by the click can be told from no signal.
    bool shown = true;
    sigslot::scoped_connection heard = show.connect([&](bool b) { shown = b; });
    console(channel(2), channelInputSource, 0); // unassigned at once, the text unchanged
    EXPECT_EQ(t.slotState.get(), SlotState::NotAssigned);
    t.button->onClick();
    // On an unassigned slot the click clears the selection and asks the dialog to close.
    EXPECT_EQ(selection.get(), -1);
    EXPECT_FALSE(shown);

    // A slot may sit on any channel: 7 serves as well as 2 did.
    console(channel(7), channelInputSource, 18);
    EXPECT_EQ(t.slotState.get(), SlotState::Ready);
    console(slot(2), sipSlotCallState, "Active");
    t.button->onClick();
    // The request to disconnect reaches the tree through a posted message, so it can be read only
    // after pumping.
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(signalOf(slot(2), sipSlotCallDisconnect), juce::var(true));
}

TEST_F(SlotTile, ASourceOutsideTheCallingSlotsReadsNoSlot)
{
    // SetUp gave source 9 the slot -1, so the tile stays unassigned even though a channel carries
    // its source.
    console(channel(2), channelInputSource, 9);
    auto& t = tile(9);
    EXPECT_EQ(t.SlotIndex(), -1);
    EXPECT_EQ(t.slotState.get(), SlotState::NotAssigned);
    // The click takes the path of an unassigned slot and must not store an index.
    t.button->onClick();
    EXPECT_EQ(selection.get(), -1);
}

class CallPanel : public CallingTree
{
protected:
    // Builds the panel on the tree as it stands, so whatever should be there from the start is set
    // before the call.
    SIPCallingDisplay& panel()
    {
        made = std::make_unique<SIPCallingDisplay>(client, navigation, open, selection, model, clock);
        made->setBounds(0, 0, 344, 317);
        return *made;
    }
    // Frees the panel while the client, clock, signal and model it was given still exist.
    void TearDown() override { made.reset(); }

    sigslot::signal_st<bool> open;
    // Stands for the channel's processing settings; the gain test reads and sets its digital gain.
    ProcessingProperties model;
    std::unique_ptr<SIPCallingDisplay> made;
};

TEST_F(CallPanel, FollowsTheSelectedChannelToItsSlot)
{
    // SetUp selected channel 0. The panel goes from the selected channel to its source, from there
    // to the source's slot, and then to the slot's record: 0, 17, 1.
    console(channel(0), channelInputSource, 17);
    auto& p = panel();
    EXPECT_EQ(p.BoundSlot(), 1);
    EXPECT_EQ(p.slotState.get(), SlotState::Ready);
    EXPECT_TRUE(p.joinButton->isVisible());
    console(channel(0), channelInputSource, 18); // another source on the selected channel
    EXPECT_EQ(p.BoundSlot(), 2);
    // Channel 3 still has source 0 when it is selected. The binding to slot 0 comes only with the
    // next change, so the panel must be listening to the newly selected channel.
    console(client.tree.getChildWithName(SYSTEM), systemChannelSelected, 3);
    console(channel(3), channelInputSource, 16);
    EXPECT_EQ(p.BoundSlot(), 0);
    // A slot index the console should not send leaves the binding alone.
    console(child(client.tree, INPUTSOURCE, 16), inputSipCallSlot, 9);
    EXPECT_EQ(p.BoundSlot(), 0);
    // A record whose id is no slot is assigned to nothing.
    console(slot(0), sipCallSlotId, 7);
    // Going from 9 back to 0 is a change, which makes the panel look up its slot again. The record
    // it finds there now calls itself 7, so the binding ends at -1.
    console(child(client.tree, INPUTSOURCE, 16), inputSipCallSlot, 0);
    EXPECT_EQ(p.BoundSlot(), -1);
    EXPECT_EQ(p.slotState.get(), SlotState::NotAssigned);
}

TEST_F(CallPanel, JoinSetsTheSlotBeforeOpeningTheCallPage)
{
    console(client.tree.getChildWithName(SYSTEM), systemChannelSelected, 2);
    console(channel(2), channelInputSource, 17);
    auto& p = panel();
    bool opened = false;
    sigslot::scoped_connection heard = open.connect([&](bool b) { opened = b; });
    p.joinButton->onClick();
    // The selected channel carries source 17, which is slot 1.
    EXPECT_EQ(selection.get(), 1);
    EXPECT_TRUE(opened);
    // The stack was empty, so the call page stands alone with no Home below it. Back then closes
    // the dialog, as the content's tests show.
    EXPECT_EQ(navigation.get(), Nav { SIPConfigNav::MakeACall });
    // Offline: the button stays but cannot be pressed.
    console(client.tree.getChildWithName(NETWORK), ipAddress, "");
    // The panel counts as offline only with the wired, Wi-Fi and cellular addresses all empty.
    console(client.tree.getChildWithName(NETWORK), wifiIpAddress, "");
    console(client.tree.getChildWithName(NETWORK), cellIpAddress, "");
    EXPECT_TRUE(p.joinButton->isVisible());
    EXPECT_FALSE(p.joinButton->isEnabled());
    // JUCE keeps a component's alpha in 8 bits, so 0.5 does not come back exactly.
    EXPECT_NEAR(p.joinButton->getAlpha(), 0.5f, 0.01f);
}

TEST_F(CallPanel, AFailureWritesTheIdleTextAfterTwoSeconds)
{
    console(channel(0), channelInputSource, 16);
    auto& p = panel();
    const auto before = clock.runningTimers();
    console(slot(0), sipSlotCallState, "{\"state\":\"Idle\",\"reason\":\"404 Not Found\"}");
    EXPECT_EQ(p.statusText.getText(), "Call failed: Check Address");
    EXPECT_FALSE(p.joinButton->isVisible());
    clock.advance(2000);
    // The panel's write to the tree is posted, so it shows only after pumping.
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the clock's step posted";
    // Unlike the tile, the panel replaces the console's text after a failure. With its reason
    // emptied, the text reads as a plain idle slot, so the failure does not return when the text
    // is read again.
    EXPECT_EQ(slot(0).getProperty(sipSlotCallState).toString(), "{\"state\":\"Idle\",\"reason\":\"\"}");
    EXPECT_EQ(p.slotState.get(), SlotState::Ready);
    // The two-second timer is gone once it has run.
    EXPECT_EQ(clock.runningTimers(), before);
}

TEST_F(CallPanel, ACallShowsItsPeerAndTheClampedGain)
{
    console(channel(0), channelInputSource, 16);
    console(slot(0), sipSlotCallAddress, "kelm:ZX9");
    auto& p = panel();
    console(slot(0), sipSlotCallState, "Active");
    EXPECT_EQ(p.statusText.getText(), "ZX9\nis Hosting");
    // The panel has its own colour for a connected call: 269, where the tile uses 64.
    EXPECT_EQ(p.statusText.getAttribute(0).colour, GetUIColour(269));
    EXPECT_TRUE(p.disconnectButton->isVisible());
    EXPECT_TRUE(p.gainControl->isVisible());
    // Ten pixels from the sides and foot of the 344 by 317 panel: 344 - 20 = 324 wide, and 257 +
    // 50 = 307.
    EXPECT_EQ(p.disconnectButton->getBounds(), juce::Rectangle<int>(10, 257, 324, 50));
    model.digitalGain.set(0);
    // The control only asks; the panel changes the model and holds it between -24 and 0 in steps
    // of 1. At 0 a further increase changes nothing, and at -24 a further decrease does nothing.
    p.gainControl->increaseRequested();
    EXPECT_EQ(model.digitalGain.get(), 0);
    p.gainControl->decreaseRequested();
    EXPECT_EQ(model.digitalGain.get(), -1);
    // The new gain comes back from the model to the control, so the two agree after a request.
    EXPECT_EQ(p.gainControl->gain.get(), -1);
    model.digitalGain.set(-24);
    p.gainControl->decreaseRequested();
    EXPECT_EQ(model.digitalGain.get(), -24);
    p.disconnectButton->onClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(signalOf(slot(0), sipSlotCallDisconnect), juce::var(true));
}

} // namespace

namespace {

using UID = BaseSessionInfo::UID;

// The dialog's content over a console's tree, with the HID table of the
// consoles plugged.
class CallingContent : public session_test::SessionFixture
{
protected:
    void SetUp() override
    {
        client.tree = hidsim::FakeConsole::makeConsoleTree(3);
        // A channel is selected before the content is built, so there is one to return to when the
        // dialog closes.
        client.tree.getChildWithName(SYSTEM).setProperty(systemChannelSelected, 3, nullptr);
        start();
    }
    // Frees the content before the fixture under it, whose device table the content was given.
    void TearDown() override { content.reset(); }

    // Plugs in a simulated console and ticks the session. The result joins the kind derived from
    // the product id with the unit's own id, the form in which currentDevice names a console.
    UID plugConsole(std::uint16_t productId, const std::string& serial)
    {
        auto desc = hidsim::FakeConsole::consoleDescription(serial);
        desc.productId = productId;
        // Kept in the fixture together with the unit's handle, so the console stays for the whole
        // test.
        consoles.push_back(std::make_shared<hidsim::FakeConsole>());
        units.push_back(plug(desc, consoles.back()));
        tick();
        tick();
        return UID(deviceKindForProductId(productId), idOf(productId, serial));
    }

    SIPConfigComp& build()
    {
        content = std::make_unique<SIPConfigComp>(client, navigation, show, selection, channelRequest, uiMode,
                                                  configTab, configButton, currentDevice, *table, clock);
        content->setSize(780, 421);
        // Cleared and connected only after the content is built and sized, so the tests see just
        // what their own steps send.
        shown.reset();
        requested.reset();
        heardShow = show.connect([this](bool b) { shown = b; });
        heardRequest = channelRequest.connect([this](int c) { requested = c; });
        return *content;
    }

    // The pages showing, by id.
    std::vector<SIPConfigNav> visiblePages() const
    {
        std::vector<SIPConfigNav> ids;
        // Goes through the ids up to Hosting, so an id added after it would not be looked at.
        // PageOf gives null for the fader choice when no known console is current.
        for (int i = 0; i <= int(SIPConfigNav::Hosting); ++i)
            if (auto* page = content->PageOf(SIPConfigNav(i)); page != nullptr && page->isVisible())
                ids.push_back(SIPConfigNav(i));
        return ids;
    }

    SyncMultiClient client;
    Property_Base<Nav> navigation;
    sigslot::signal<bool> show;
    Property_Base<int> selection { -1 };
    sigslot::signal_st<int> channelRequest;
    // These three start at 1, 1 and 7, different from the 4, 2 and 17 that the advanced button
    // sets, so its writes can be seen.
    Property_Base<MXSUIMode> uiMode { MXSUIMode(1) };
    Property_Base<ConfigTabType> configTab { ConfigTabType(1) };
    Property_Base<ConfigButtonType> configButton { ConfigButtonType(7) };
    Property_Base<UID> currentDevice;
    std::vector<std::shared_ptr<hidsim::FakeConsole>> consoles;
    std::vector<hidsim::UnitHandle> units;
    std::unique_ptr<SIPConfigComp> content;
    // Empty means that the signal was not sent, which a plain bool could not tell from false.
    std::optional<bool> shown;
    std::optional<int> requested;
    // Declared after the signals and the two results, so the connections end before any of those
    // are destroyed.
    sigslot::scoped_connection heardShow, heardRequest;
};

TEST_F(CallingContent, BackPopsThenClosesToTheSelectedChannel)
{
    struct Case
    {
        const char* what;
        Nav before;
        // Index of the address book entry being edited, or -1 for none.
        int entry;
        int selected;
        Nav after;
        std::optional<bool> shown;
        std::optional<int> requested;
        int entryAfter;
    };
    // With one id or none, Back empties the stack, closes the dialog and asks for the selected
    // channel. Selections of -1 and 12 name no channel, so nothing is requested. With more ids it
    // only drops the top one: [Home, MakeACall] becomes [Home] and neither signal is sent. The
    // entry index ends at -1 in both cases, even one left over from an earlier page. An empty
    // stack stays empty here, whereas PopSIPNavigation would turn it into [Home].
    const Case cases[] = {
        { "home", { SIPConfigNav::Home }, -1, 3, {}, false, 3, -1 },
        { "call page opened from a channel", { SIPConfigNav::MakeACall }, -1, 5, {}, false, 5, -1 },
        { "no channel selected", { SIPConfigNav::Home }, -1, -1, {}, false, std::nullopt, -1 },
        { "no such channel", {}, -1, 12, {}, false, std::nullopt, -1 },
        { "a page down",
          { SIPConfigNav::Home, SIPConfigNav::MakeACall },
          -1,
          3,
          { SIPConfigNav::Home },
          std::nullopt,
          std::nullopt,
          -1 },
        { "entry editor",
          { SIPConfigNav::Home, SIPConfigNav::MakeACall, SIPConfigNav::BookEntry },
          4,
          3,
          { SIPConfigNav::Home, SIPConfigNav::MakeACall },
          std::nullopt,
          std::nullopt,
          -1 },
        { "an entry index left over",
          { SIPConfigNav::Home, SIPConfigNav::MakeACall },
          2,
          3,
          { SIPConfigNav::Home },
          std::nullopt,
          std::nullopt,
          -1 },
    };
    auto& c = build();
    for (const auto& k : cases)
    {
        client.tree.getChildWithName(SYSTEM).setProperty(systemChannelSelected, k.selected, nullptr);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the tree's change posted";
        navigation.set(k.before);
        c.bookEntryIndex.set(k.entry);
        // Cleared last, so that anything sent while the row was being set up is not taken for
        // Back's work.
        shown.reset();
        requested.reset();
        c.buttonClicked(&c.back);
        EXPECT_EQ(navigation.get(), k.after) << k.what;
        EXPECT_EQ(shown, k.shown) << k.what;
        EXPECT_EQ(requested, k.requested) << k.what;
        EXPECT_EQ(c.bookEntryIndex.get(), k.entryAfter) << k.what;
    }
}

TEST_F(CallingContent, TheTopPageShowsAlone)
{
    auto& c = build();
    EXPECT_TRUE(visiblePages().empty()); // an empty stack shows nothing
    navigation.set({ SIPConfigNav::Home, SIPConfigNav::Hosting });
    EXPECT_EQ(visiblePages(), std::vector<SIPConfigNav> { SIPConfigNav::Hosting });
    // The stack now holds Hosting twice, so it takes the two pops below to reach Home.
    PushSIPNavigation(navigation, SIPConfigNav::Hosting);
    EXPECT_EQ(visiblePages(), std::vector<SIPConfigNav> { SIPConfigNav::Hosting });
    PopSIPNavigation(navigation);
    PopSIPNavigation(navigation);
    EXPECT_EQ(visiblePages(), std::vector<SIPConfigNav> { SIPConfigNav::Home });
    navigation.set({});
    EXPECT_EQ(visiblePages(), std::vector<SIPConfigNav> { SIPConfigNav::Home }); // kept as it was
    // Stores the entry's index and pushes the editor. The stack was empty, so the editor is its
    // only page.
    c.OnBookEntryRequested(3);
    EXPECT_EQ(c.bookEntryIndex.get(), 3);
    EXPECT_EQ(navigation.get(), Nav { SIPConfigNav::BookEntry });
    EXPECT_EQ(visiblePages(), std::vector<SIPConfigNav> { SIPConfigNav::BookEntry });
}

TEST_F(CallingContent, LayoutOfTheCard)
{
    auto& c = build();
    using R = juce::Rectangle<int>;
    EXPECT_EQ(c.back.getBounds(), R(29, 24, 32, 32));
    EXPECT_EQ(c.logoArea, R(70, 20, 640, 40));
    // The pages fill the card below the header with 20 left at the sides and foot: 780 - 40 = 740
    // and 421 - 68 - 20 = 333.
    EXPECT_EQ(c.home->getBounds(), R(20, 68, 740, 333));
    EXPECT_EQ(c.PageOf(SIPConfigNav::Hosting)->getBounds(), R(20, 68, 740, 333));
    c.setSize(30, 30); // nothing of negative size
    for (auto* child : c.getChildren())
        EXPECT_GE(child->getHeight(), 0);
}

TEST_F(CallingContent, FaderChoiceFollowsTheConsoleModel)
{
    // The two product ids give different console models, with 7 fader rows for the first and 9 for
    // the second.
    const auto compact = plugConsole(0x4F, "MXC-1");
    const auto flagship = plugConsole(0x30, "MXS-1");
    auto& c = build();
    EXPECT_EQ(c.faderPage, nullptr);
    // The fader choice is on top, but with no current console there is no such page, so nothing is
    // shown in its place.
    navigation.set({ SIPConfigNav::Home, SIPConfigNav::FaderAssign });
    EXPECT_TRUE(visiblePages().empty());
    // The page is made when the console becomes current. Its id is already on top, so it must be
    // shown and laid out at once, without a new navigation change or resize.
    currentDevice.set(compact);
    ASSERT_NE(c.faderPage, nullptr);
    EXPECT_EQ(c.faderPage->VisibleRows(), 7);
    EXPECT_TRUE(c.faderPage->isVisible());
    EXPECT_EQ(c.faderPage->getBounds(), juce::Rectangle<int>(20, 68, 740, 333));
    // The other model needs another number of rows, and its page must be visible straight away
    // like the first.
    currentDevice.set(flagship);
    ASSERT_NE(c.faderPage, nullptr);
    EXPECT_EQ(c.faderPage->VisibleRows(), 9);
    EXPECT_TRUE(c.faderPage->isVisible());
    // The kind is a known one, but no unit with this id is plugged in, so the page is taken away.
    currentDevice.set(UID(BaseSessionInfo::MixaraStudio, idOf(0x30, "unplugged")));
    EXPECT_EQ(c.faderPage, nullptr);
    EXPECT_EQ(c.PageOf(SIPConfigNav::FaderAssign), nullptr);
    EXPECT_EQ(c.getNumChildComponents(), 12); // back arrow and eleven pages, no fader choice left behind
    EXPECT_TRUE(visiblePages().empty());
}

TEST_F(CallingContent, HomePageLayoutAndItsTwoWaysOut)
{
    // Set before the build, so the buttons must be right from the start and not only after a
    // change.
    client.tree.getChildWithName(SIPCALLING).setProperty(sipCallHostingToggleEnabled, false, nullptr);
    auto& c = build();
    auto& home = *c.home;
    using R = juce::Rectangle<int>;
    const int xs[] = { 12, 258, 505 };
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(home.slots[i]->getBounds(), R(xs[i], 6, 221, 250)) << i;
    EXPECT_EQ(home.advanced->getBounds(), R(12, 273, 221, 45));
    EXPECT_EQ(home.hosting->getBounds(), R(258, 273, 221, 45));
    EXPECT_EQ(home.separator, R(15, 256, 710, 2));
    for (auto* b : { home.advanced.get(), home.hosting.get() })
    {
        EXPECT_FALSE(b->isEnabled());
        // Both lower buttons are dimmed and disabled while hosting is switched off; the slot tiles
        // stay usable.
        EXPECT_NEAR(b->getAlpha(), 0.4f, 0.01f);
    }
    EXPECT_TRUE(home.slots[0]->isEnabled());
    client.tree.getChildWithName(SIPCALLING).setProperty(sipCallHostingToggleEnabled, true, nullptr);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the tree's change posted";
    EXPECT_TRUE(home.hosting->isEnabled());
    EXPECT_FLOAT_EQ(home.hosting->getAlpha(), 1.0f);

    navigation.set({ SIPConfigNav::Home });
    home.hosting->onClick();
    EXPECT_EQ(navigation.get(), (Nav { SIPConfigNav::Home, SIPConfigNav::Hosting }));
    // Takes the hosting page off again, so the advanced button is pressed with the stack at
    // [Home].
    PopSIPNavigation(navigation);
    // The other way out closes the dialog and points the surrounding window at mode 4, tab 2 and
    // button 17. The stack is [Home] afterwards.
    home.advanced->onClick();
    EXPECT_EQ(shown, false);
    EXPECT_EQ(int(uiMode.get()), 4);
    EXPECT_EQ(int(configTab.get()), 2);
    EXPECT_EQ(int(configButton.get()), 17);
    EXPECT_EQ(navigation.get(), Nav { SIPConfigNav::Home });
}

} // namespace
