// The session-expiry warning on a simulated console's tree: which slot the
// warning names as the slots report their states, the dialog's page stack
// and show requests, what Extend writes, the idle reason, and the layout.
#include "sync/records/CallingRecords.h"
#include "sync/tree/SyncTree.h"
#include "sync/tree/SyncValue.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/MessagePump.h"
#include "tools/FakeConsole.h"
#include "ui/console/calling/common/ResetSIPNavigation.h"
#include "ui/console/calling/dialog/SIPTimeout.h"
#include "ui/console/kit/buttons/BasicMxButton.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace SyncIds;
using SIPUtils::SIPConfigNav;
using Nav = SIPUtils::SIPNavigation;

// Drives the expiry warning page through a simulated tree with three call slots, without a window.
// A slot reporting that it is expiring joins the page's queue; the front entry is the one the
// warning names and the one Extend or Dismiss takes off. The fixture records the show requests the
// page emits, so tests can compare the queue, the page stack and those requests after each report
// or click. Both reach the page through posted messages, and the helpers pump the queue after each
// one. Separate tests cover the idle-reason parser and the layout.
const juce::String idleTimeout = R"({"state":"Idle","reason":"Idle timeout"})";

// A std::queue cannot be iterated, so it is taken by value and the copy is emptied. The result
// runs from front to back, and the page's own queue is untouched.
std::vector<int> entries(std::queue<int> q)
{
    std::vector<int> v;
    for (; !q.empty(); q.pop())
        v.push_back(q.front());
    return v;
}

class ExpiryWarning : public ::testing::Test
{
protected:
    // Does not construct the page, so that a test can change a slot first and see what the
    // constructor makes of it. It may be called again within a test: the assignment to
    // showConnection drops the earlier connection, so a request is still recorded once.
    void SetUp() override
    {
        client.tree = hidsim::FakeConsole::makeConsoleTree(3);
        for (int s = 0; s < 3; ++s)
            slot(s).setProperty(sipCallSlotId, s, nullptr).setProperty(sipSlotCallState, "Idle", nullptr);
        ResetSIPNavigation(navigation);
        showConnection = show.connect([this](bool b) { shows.push_back(b); });
    }
    void build()
    {
        page = std::make_unique<SIPTimeout>(client, navigation, show);
        page->setSize(780, 381);
    }

    juce::ValueTree slot(int s) { return synctree::getChildOfTypeAtIndex(client.tree, SIPCALLSLOTS, s); }
    // Sets a slot's state and lets the page hear of it before returning. A failed pump ends this
    // helper but not the calling test, because ASSERT_TRUE returns from the function it stands in.
    void report(int s, const juce::String& state)
    {
        slot(s).setProperty(sipSlotCallState, state, nullptr);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the tree's change posted";
    }
    void click(BasicMxButton& b)
    {
        b.triggerClick();
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    }
    // The property holds an encoded value, so it is decoded and its first part compared with true.
    // A slot that Extend has not written gives false.
    bool extendWritten(int s)
    {
        return DecodeSignalVar(slot(s).getProperty(sipSlotCallExtend)).first == juce::var(true);
    }
    // What the page's text would say: the front's number, or nothing.
    int namedSlot() const
    {
        // Queue entries are zero-based while the warning counts from 1, so an entry of 1 gives 2.
        // That leaves 0 free to mean an empty queue.
        const auto q = page->expiringSlots.get();
        return q.empty() ? 0 : q.front() + 1;
    }

    SyncMultiClient client;
    Property_Base<Nav> navigation;
    sigslot::signal<bool> show;
    sigslot::scoped_connection showConnection;
    std::vector<bool> shows;
    std::unique_ptr<SIPTimeout> page;
};

TEST_F(ExpiryWarning, ASlotExpiringWhileClosedOpensTheDialogOnTheWarningOverTheCurrentPage)
{
    build();
    PushSIPNavigation(navigation, SIPConfigNav::MakeACall);
    report(1, "Expiring");
    EXPECT_EQ(2, namedSlot());
    EXPECT_TRUE(page->warningShown.get());
    // The warning goes on top of the stack and keeps the page that was open beneath it.
    EXPECT_EQ((Nav { SIPConfigNav::Home, SIPConfigNav::MakeACall, SIPConfigNav::Timeout }), navigation.get());
    EXPECT_EQ(std::vector<bool> { true }, shows);
}

TEST_F(ExpiryWarning, EachExtendWritesTheFrontSlotOnlyAndTheLastOneHidesTheDialog)
{
    build();
    report(0, "Expiring");
    report(2, "Expiring");
    EXPECT_EQ(1, namedSlot());
    // The queue holds 0 and 2 here. The click writes to slot index 0 and removes it, which leaves
    // 2 at the front, named as slot 3.
    click(*page->extendButton);
    EXPECT_TRUE(extendWritten(0));
    EXPECT_FALSE(extendWritten(1) || extendWritten(2));
    EXPECT_EQ(3, namedSlot());
    EXPECT_EQ(std::vector<bool> { true }, shows) << "the dialog stays open between the two";
    click(*page->extendButton);
    EXPECT_TRUE(extendWritten(2));
    EXPECT_FALSE(extendWritten(1));
    EXPECT_FALSE(page->warningShown.get());
    EXPECT_EQ((std::vector<bool> { true, false }), shows);
    // With the last entry gone the warning's own page has left the stack as well, so the dialog
    // would reopen on Home.
    EXPECT_EQ(Nav { SIPConfigNav::Home }, navigation.get());
}

TEST_F(ExpiryWarning, StateSequencesAndTheQueueTheyLeave)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, juce::String>> reports;
        std::vector<int> queue;
    };
    // Each report of expiring adds an entry, even for a slot already queued. Active or the idle
    // reason removes the first entry of the reporting slot, wherever it stands: 1, 0, 1 becomes 0,
    // 1 once slot 1 is active. Other states and texts leave the queue alone. The megabyte text is
    // well-formed JSON with the matching reason, and it is still ignored.
    const Case cases[] = {
        { "expiring, connecting, expiring stands twice",
          { { 1, "Expiring" }, { 1, "Connecting" }, { 1, "Expiring" } },
          { 1, 1 } },
        { "active removes that slot's own entry, not the front",
          { { 0, "Expiring" }, { 2, "Expiring" }, { 2, "Active" } },
          { 0 } },
        { "a new call elsewhere leaves the warning", { { 0, "Expiring" }, { 2, "Active" } }, { 0 } },
        { "the idle reason removes that slot's entry",
          { { 0, "Expiring" }, { 1, "Expiring" }, { 1, idleTimeout } },
          { 0 } },
        { "only the first of a slot's entries goes",
          { { 1, "Expiring" }, { 0, "Expiring" }, { 1, "Connecting" }, { 1, "Expiring" }, { 1, "Active" } },
          { 0, 1 } },
        { "another reason changes nothing",
          { { 0, "Expiring" }, { 0, R"({"state":"Idle","reason":"Remote drop"})" } },
          { 0 } },
        { "a reason differing in case changes nothing",
          { { 0, "Expiring" }, { 0, R"({"state":"Idle","reason":"idle timeout"})" } },
          { 0 } },
        { "a text that does not parse changes nothing",
          { { 0, "Expiring" }, { 0, R"({"reason":"Idle timeout")" } },
          { 0 } },
        { "a plain word changes nothing", { { 0, "Expiring" }, { 0, "Idle" } }, { 0 } },
        { "JSON expiring counts", { { 2, R"({"state":"Expiring"})" } }, { 2 } },
        { "a megabyte of text changes nothing",
          { { 0, "Expiring" },
            { 0, "{\"reason\":\"Idle timeout\",\"x\":\"" + juce::String::repeatedString("a", 1 << 20) + "\"}" } },
          { 0 } },
    };
    for (const auto& c : cases)
    {
        // Gives each case a fresh tree with idle slots and a page stack at Home, so no queue or
        // state carries over from the case before.
        SetUp();
        build();
        for (const auto& [s, state] : c.reports)
            report(s, state);
        EXPECT_EQ(c.queue, entries(page->expiringSlots.get())) << c.what;
        EXPECT_EQ(!c.queue.empty(), page->warningShown.get()) << c.what;
        // The page goes before the slots are set back to idle, so it does not react to that
        // clean-up.
        page.reset();
        for (int s = 0; s < 3; ++s)
            slot(s).setProperty(sipSlotCallState, "Idle", nullptr);
        shows.clear();
    }
}

TEST_F(ExpiryWarning, ASlotAlreadyExpiringAtConstructionIsQueued)
{
    // No message is pumped between this and the checks, so the entry can come only from the
    // constructor reading the slot's current state.
    slot(2).setProperty(sipSlotCallState, "Expiring", nullptr);
    build();
    EXPECT_EQ(3, namedSlot());
    EXPECT_EQ(SIPConfigNav::Timeout, navigation.get().back());
}

TEST_F(ExpiryWarning, DismissAndExtendOnAnEmptyQueueDoNothing)
{
    build();
    int changes = 0;
    // Connected after the page is built, so it counts just the changes caused by the two clicks
    // and the direct call. A count of 0 shows that an empty queue is not even announced again.
    sigslot::scoped_connection counter = page->expiringSlots.changed.connect(
        [&](const std::queue<int>&) { ++changes; });
    click(*page->dismissButton);
    click(*page->extendButton);
    page->DismissFront();
    EXPECT_EQ(0, changes);
    for (int s = 0; s < 3; ++s)
        EXPECT_FALSE(extendWritten(s)) << s;
    EXPECT_TRUE(shows.empty());
    EXPECT_EQ(Nav { SIPConfigNav::Home }, navigation.get());
}

TEST_F(ExpiryWarning, DismissDropsTheWarningAndWritesNothing)
{
    build();
    report(1, "Expiring");
    // Ends like the last Extend, with the warning gone and a request to hide, but the slot's
    // extend property stays unwritten.
    click(*page->dismissButton);
    EXPECT_FALSE(page->warningShown.get());
    EXPECT_FALSE(extendWritten(1));
    EXPECT_EQ((std::vector<bool> { true, false }), shows);
}

TEST(ExpiryIdleReason, WhichTextsAreAnIdleTimeout)
{
    // The reason has to match to the character, so a trailing space refuses it, and the text has
    // to begin with its brace, so a leading space does too. In the last case brackets stand where
    // a key belongs; the object fails to parse although the right reason came first.
    const std::pair<juce::String, bool> cases[] = {
        { idleTimeout, true },
        { R"({"reason":"Idle timeout"})", true },
        { R"({"reason":"Idle timeout "})", false },
        { R"({"reason":"Idle"})", false },
        { "Idle timeout", false },
        { R"( {"reason":"Idle timeout"})", false },
        { R"({"reason":"Idle timeout")", false },
        { R"(["Idle timeout"])", false },
        { "", false },
        { "{\"reason\":\"Idle timeout\"," + juce::String::repeatedString("[", 100)
              + juce::String::repeatedString("]", 100) + "}",
          false },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(expected, IsIdleTimeout(text)) << text.substring(0, 60);
}

TEST(ExpiryWarningLayout, IconTextBandAndButtons)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> icon, text, dismiss, extend;
    };
    // 780 wide: margin 78, halves 312; buttons 280 wide, centred in each.
    const Case cases[] = {
        { 780, 381, { 0, 25, 780, 75 }, { 0, 100, 780, 150 }, { 94, 250, 280, 50 }, { 406, 250, 280, 50 } },
        { 101, 60, { 0, 25, 101, 35 }, { 0, 60, 101, 0 }, { 12, 60, 36, 0 }, { 52, 60, 36, 0 } },
        { 0, 0, { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } },
    };
    SyncMultiClient client;
    client.tree = hidsim::FakeConsole::makeConsoleTree(3);
    Property_Base<Nav> navigation;
    sigslot::signal<bool> show;
    SIPTimeout page(client, navigation, show);
    // One page is resized through the cases, and setSize lays it out at once, so no pump is
    // needed. The empty size comes last because a new component already has it, and setting it
    // first would not count as a change.
    for (const auto& c : cases)
    {
        page.setSize(c.w, c.h);
        EXPECT_EQ(c.icon, page.iconArea) << c.w;
        EXPECT_EQ(c.text, page.textArea) << c.w;
        EXPECT_EQ(c.dismiss, page.dismissButton->getBounds()) << c.w;
        EXPECT_EQ(c.extend, page.extendButton->getBounds()) << c.w;
    }
}

} // namespace
