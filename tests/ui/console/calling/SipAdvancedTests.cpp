// The advanced calling settings: their rows on a console tree of the test's
// own, the group pages and page selector, and the settings page itself.
// Secrets are compared, never printed.
#include "sync/records/CallingRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/MessagePump.h"
#include "tests/sync/SyncTestSupport.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/SipAdvancedRows.h"
#include "ui/console/kit/BasicMxButton.h"
#include "ui/console/kit/DeviceConfigButton.h"
#include "ui/console/pads/SipButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace SyncIds;
using drawing::near;

// Gives the row tests a console tree with just the advanced calling node. The record caches that
// node's values, a row shows its member of the record, and an edit goes back through the record
// into the tree. The fill function runs before the node is attached, so the tree is complete when
// a client first sees it, and an empty fill leaves the rows at their defaults.
juce::ValueTree consoleWithAdvanced(const std::function<void(juce::ValueTree&)>& fill)
{
    juce::ValueTree root("Mixara");
    juce::ValueTree adv(SIPADVANCED);
    fill(adv);
    root.appendChild(adv, nullptr);
    return root;
}

class SipRows : public ::testing::Test
{
protected:
    // Plays the console's part. The value is set straight on the node, past the record, and the
    // pump lets the record and the rows hear of it before the call returns. Setting the value the
    // node already has raises no change notice in a ValueTree.
    void console(const juce::Identifier& p, const juce::var& v)
    {
        node().setProperty(p, v, nullptr);
        testing_support::pumpPosted();
    }
    // Looked up at each call, so it follows the tree if the node is replaced. The node has to
    // exist, because a property set on an invalid tree goes nowhere.
    juce::ValueTree node() { return synced.client.tree.getChildWithName(SIPADVANCED); }
    juce::var inTree(const juce::Identifier& p) { return node().getProperty(p); }

    // The user commits text in label's editor, typed (through the editor's filter).
    static void commit(juce::Label& label, const juce::String& typed)
    {
        label.showEditor();
        auto* e = label.getCurrentTextEditor();
        ASSERT_NE(e, nullptr);
        // The typed text replaces the old one instead of adding to it, and typing an empty string
        // clears the field.
        e->selectAll();
        e->insertTextAtCaret(typed);
        // False means the edit is kept: the label takes the text and tells its listeners. True
        // would throw it away.
        label.hideEditor(false);
    }

    // Whether label, its title or its description holds secret.
    static bool shows(juce::Label& label, const juce::String& secret)
    {
        auto* a = label.getAccessibilityHandler();
        return label.getText().contains(secret)
               || (a != nullptr && (a->getTitle().contains(secret) || a->getDescription().contains(secret)));
    }

    // Starts with the node present but empty. Declared before the record, which is built on its
    // client.
    synctest::SyncedClient synced { consoleWithAdvanced([](juce::ValueTree&) {}) };
    MxSyncTypes::SIPAdvanced record { synced.client };
};

// A choice row of the given kind on its member of the record.
std::unique_ptr<SipButtonItem<juce::String>> choiceRow(const std::string& kind, MxSyncTypes::SIPAdvanced& r)
{
    // The kinds are the keys of the case tables below. One that matches none of the names gives
    // the quality row, here and in memberOf alike.
    if (kind == "routing")
        return std::make_unique<SipRoutingItem>("Routing", r.incomingAudioRouting);
    if (kind == "dtmf")
        return std::make_unique<SipDTMFItem>("DTMF", r.dtmfMode);
    if (kind == "transport")
        return std::make_unique<SipTransportItem>("Transport", r.sipAccountTransport);
    if (kind == "nat")
        return std::make_unique<NatTraversItem>("NAT", r.sipNATTraversalMode);
    if (kind == "register")
        return std::make_unique<SipRegisterItem>("Register", r.sipAccountRegister);
    return std::make_unique<SipQualityItem>("Quality", r.kelmCallQuality);
}

// Has to name the property behind the member that choiceRow binds for the same kind. If the two
// chains drifted apart, a test would set one property and look at another.
juce::Identifier memberOf(const std::string& kind)
{
    if (kind == "routing")
        return incomingAudioRouting;
    if (kind == "dtmf")
        return dtmfMode;
    if (kind == "transport")
        return sipAccountTransport;
    if (kind == "nat")
        return sipNATTraversalMode;
    if (kind == "register")
        return sipAccountRegister;
    return kelmCallQuality;
}

// Returns the labels in menu order and checks that the item ids count up from 1, since a menu
// result of 0 stands for a dismissal. The ticked position counts from 0, one below the item's id,
// and is left untouched when nothing is ticked, so callers preset it to -1.
std::vector<std::string> menuLabels(const juce::PopupMenu& menu, int* ticked = nullptr)
{
    std::vector<std::string> labels;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        EXPECT_EQ(item.itemID, static_cast<int>(labels.size()) + 1);
        if (item.isTicked && ticked != nullptr)
            *ticked = static_cast<int>(labels.size());
        labels.push_back(item.text.toStdString());
    }
    return labels;
}

// The kinds treat a value that is not in their list differently. Routing, DTMF, register and
// quality show an empty button and tick nothing, transport shows the raw text, and NAT falls back
// to None and ticks it. Transport shows the raw text for a known value too: udp stays in small
// letters though its menu entry reads UDP.
TEST_F(SipRows, ChoiceRowsShowTheConsolesValueAndTickItsEntry)
{
    struct Case
    {
        std::string kind;
        const char* value;
        const char* shown;
        int ticked;
    };
    const Case cases[] = {
        { "routing", "parlo2", "Parlo Slot 2", 1 },
        { "routing", "nextavailable", "First Available", 4 },
        { "routing", "parlo4", "", -1 },
        { "dtmf", "rtpevent", "RTP (RFC 4733)", 1 },
        { "dtmf", "", "", -1 },
        { "transport", "udp", "udp", 1 },
        { "transport", "UDP", "UDP", -1 }, // case counts; the raw value shows
        { "transport", "sctp", "sctp", -1 },
        { "nat", "", "None", 0 },
        { "nat", "none", "None", 0 },
        { "nat", "ice", "ICE", 2 },
        { "nat", "STUN", "None", 0 },
        { "register", "enabledNoKeepAlive", "Enabled (No Keepalive)", 1 },
        { "register", "Enabled", "", -1 },
        { "quality", "good", "Good", 0 },
        { "quality", "", "", -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind + " '" + c.value + "'");
        console(memberOf(c.kind), c.value);
        // Built after the value is set, so this checks what a row reads at construction. Rows that
        // live through a change are checked in the next test.
        auto row = choiceRow(c.kind, record);
        EXPECT_EQ(row->getButton().text, c.shown);
        int ticked = -1;
        menuLabels(row->BuildMenu(), &ticked);
        EXPECT_EQ(ticked, c.ticked);
    }

    using L = std::vector<std::string>;
    EXPECT_EQ(menuLabels(choiceRow("routing", record)->BuildMenu()),
              (L { "Parlo Slot 1", "Parlo Slot 2", "Parlo Slot 3", "Drop", "First Available" }));
    EXPECT_EQ(menuLabels(choiceRow("dtmf", record)->BuildMenu()), (L { "Auto", "RTP (RFC 4733)", "SIP INFO" }));
    EXPECT_EQ(menuLabels(choiceRow("transport", record)->BuildMenu()), (L { "Auto", "UDP", "TCP", "TLS" }));
    EXPECT_EQ(menuLabels(choiceRow("nat", record)->BuildMenu()), (L { "None", "STUN", "ICE" }));
    EXPECT_EQ(menuLabels(choiceRow("register", record)->BuildMenu()),
              (L { "Enabled", "Enabled (No Keepalive)", "Disabled" }));
    EXPECT_EQ(menuLabels(choiceRow("quality", record)->BuildMenu()), (L { "Good", "Excellent" }));
}

// Follows a choice round the whole loop: the row writes it, the tree changes, and the posted
// notice brings the new value back to the button. Until that notice has run, the button keeps its
// old text.
TEST_F(SipRows, AChosenEntryIsWrittenAndShownOnlyOnceTheConsoleReportsIt)
{
    struct Case
    {
        std::string kind;
        const char* before;
        int chosen;
        const char* written;
    };
    // The chosen number is the menu id, counting from 1, so 4 is Drop among the routing entries.
    // The NAT case writes none although the button read None before as well, because the tree held
    // an empty text.
    const Case cases[] = {
        { "routing", "parlo2", 4, "drop" },    { "nat", "", 1, "none" },
        { "quality", "good", 2, "excellent" }, { "register", "disabled", 2, "enabledNoKeepAlive" },
        { "dtmf", "auto", 3, "info" },         { "transport", "tls", 1, "auto" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        console(memberOf(c.kind), c.before);
        auto row = choiceRow(c.kind, record);
        const auto shownBefore = row->getButton().text;
        row->OnMenuResult(0); // dismissed
        // An id beyond the end of the menu has to be ignored like a dismissal.
        row->OnMenuResult(99);
        testing_support::pumpPosted();
        EXPECT_EQ(inTree(memberOf(c.kind)).toString(), c.before);

        row->OnMenuResult(c.chosen);
        EXPECT_EQ(row->getButton().text, shownBefore); // not before the tree has it
        testing_support::pumpPosted();
        EXPECT_EQ(inTree(memberOf(c.kind)).toString(), c.written);
        // What the console keeps is what shows.
        console(memberOf(c.kind), c.before);
        // The console has set its old value again after the choice, and the row follows it instead
        // of holding on to what the user picked.
        EXPECT_EQ(row->getButton().text, shownBefore);
    }
}

TEST_F(SipRows, TheChoiceButtonOpensItsMenuOnAClickAndAPeerDismissalWritesNothing)
{
    console(incomingAudioRouting, "parlo1");
    window_testing::HostWindow window(0xFF101010, 320, 120);
    SipRoutingItem row("Incoming Call Audio Routing", record.incomingAudioRouting);
    row.setBounds(10, 10, 300, 100);
    window.addAndMakeVisible(row);
    ASSERT_TRUE(window.showOnDisplay());
    window.click(window.grabPoint(row.getButton(), row.getButton().getLocalBounds().getCentre()));
    // dismissAllActiveMenus returns true when it found a menu open, so this waits for the click's
    // menu to appear and closes it in one go.
    ASSERT_TRUE(testing_support::pumpUntil([] { return juce::PopupMenu::dismissAllActiveMenus(); }));
    testing_support::pumpPosted();
    EXPECT_EQ(inTree(incomingAudioRouting).toString(), "parlo1");
    // The button takes the lower half of the 100 px row, 4 px in on each side: y is 50 + 4, the
    // height 50 - 8 and the width 300 - 8.
    EXPECT_EQ(row.getButton().getBounds(), juce::Rectangle<int>(4, 54, 292, 42));
}

TEST_F(SipRows, TheChoiceButtonDrawsItsOutlineAndDarkensWhileHeld)
{
    SipButton b;
    b.text = "Drop";
    b.setBounds(0, 0, 120, 40);
    const auto up = drawing::snapshot(b);
    // Sampled in the middle of the top edge and then of the left edge, clear of the rounded
    // corners. The small tolerance allows for rounding when the line is drawn.
    EXPECT_TRUE(near(up.getPixelAt(60, 1), GetUIColour(108).getARGB(), 2)) << drawing::hex(up.getPixelAt(60, 1));
    EXPECT_TRUE(near(up.getPixelAt(1, 20), GetUIColour(108).getARGB(), 2));
    EXPECT_EQ(up.getPixelAt(0, 0).getAlpha(), 0);  // rounded corner
    EXPECT_EQ(up.getPixelAt(60, 5).getAlpha(), 0); // inside the 2 px line
    b.setState(juce::Button::buttonDown);
    const auto down = drawing::snapshot(b);
    EXPECT_TRUE(near(down.getPixelAt(60, 1), GetUIColour(108).darker(0.4f).getARGB(), 2))
        << drawing::hex(down.getPixelAt(60, 1));
    b.setState(juce::Button::buttonOver);
    EXPECT_EQ(drawing::snapshot(b).getPixelAt(60, 1), up.getPixelAt(60, 1)); // hovering changes nothing
}

// Two clicks without a pump in between tell the cached value from the shown one. The first turns
// true into false in the record while the switch still shows on, and the second reads false from
// the record and writes true. A row that inverted what it shows would write false twice.
TEST_F(SipRows, EachSwitchClickWritesTheInverseOfTheCachedValue)
{
    console(autoReconnect, true);
    window_testing::HostWindow window(0xFF101010, 420, 120);
    SipBoolItem row("SIP Auto-Reconnect", record.autoReconnect, {});
    row.setBounds(10, 10, 400, 100);
    window.addAndMakeVisible(row);
    ASSERT_TRUE(window.showOnDisplay());
    EXPECT_TRUE(row.getSwitch().isOn); // built while true
    // The 50 px switch is centred in the height of 100, so y is 25. The title starts 10 px after
    // it and takes the remaining 340.
    EXPECT_EQ(row.getSwitch().getBounds(), juce::Rectangle<int>(0, 25, 50, 50));
    EXPECT_EQ(row.getTitleArea(), juce::Rectangle<int>(60, 0, 340, 100));

    const auto centre = window.grabPoint(row.getSwitch(), row.getSwitch().getLocalBounds().getCentre());
    window.click(centre);
    EXPECT_FALSE(record.autoReconnect.Get());
    EXPECT_TRUE(row.getSwitch().isOn); // shown as the console has it until it answers
    window.click(centre);
    EXPECT_TRUE(record.autoReconnect.Get());
    testing_support::pumpPosted();
    EXPECT_TRUE(static_cast<bool>(inTree(autoReconnect)));

    SipBoolItem two("Enable Video Stream", record.enableVideoStream, "(Zoom Room Connector Compatibility)");
    two.setBounds(0, 0, 400, 100);
    // A second text halves the height: the title keeps the upper 50 px and the note gets the lower
    // 50.
    EXPECT_EQ(two.getTitleArea(), juce::Rectangle<int>(60, 0, 340, 50));
    EXPECT_EQ(two.getSecondTextArea(), juce::Rectangle<int>(60, 50, 340, 50));
    EXPECT_FALSE(two.getSwitch().isOn);
    console(enableVideoStream, true);
    EXPECT_TRUE(two.getSwitch().isOn);
}

// The cases run in order on one row, and each starts from the bounds the previous ones left.
// Committed bounds stay inside the row until Done, and Done writes them to the tree.
TEST_F(SipRows, JitterBoundsClampAsTypedAndOnlyDoneWritesThem)
{
    console(receiveJitterBufferMin, 200);
    console(receiveJitterBufferMax, 1000);
    SipJitterItem row("Receive Jitter Buffer", record);
    row.setBounds(0, 0, 300, 100);
    EXPECT_EQ(row.getRangeButton().text.getText(), "200 - 1000");
    EXPECT_TRUE(row.getRangeButton().isVisible());
    EXPECT_FALSE(row.getLowerLabel().isVisible());
    row.getRangeButton().onClick();
    EXPECT_EQ(row.boxMode.get(), SipJitterItem::BoxMode::Edit);
    EXPECT_FALSE(row.getRangeButton().isVisible());
    EXPECT_TRUE(row.getDoneButton().isVisible() && row.getLowerLabel().isVisible() && row.getUpperLabel().isVisible());

    struct Case
    {
        bool lower;
        const char* typed;
        const char* result;
    };
    // The lower bound is held between 100 and the upper one, so 3000 becomes 1000. The upper is
    // held between the lower one and 5000, so 150 becomes 300 once the lower stands at 300. Four
    // characters fit, so 12345 is cut to 1234, which the lower box then limits to 1000. An empty
    // box takes the low end of its range. The run ends at 200 and 2500.
    const Case cases[] = {
        { true, "50", "100" },  { true, "3000", "1000" },  { true, "", "100" },     { true, "12345", "1000" },
        { true, "300", "300" }, { false, "9999", "5000" }, { false, "150", "300" }, { false, "12345", "1234" },
        { false, "", "300" },   { true, "200", "200" },    { false, "150", "200" }, { false, "2500", "2500" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.lower ? "lower " : "upper ") + c.typed);
        auto& label = c.lower ? row.getLowerLabel() : row.getUpperLabel();
        commit(label, c.typed);
        EXPECT_EQ(label.getText(), c.result);
    }
    testing_support::pumpPosted();
    // The boxes now hold 200 and 2500, but the tree still has the upper bound from before the
    // edit.
    EXPECT_EQ(static_cast<int>(inTree(receiveJitterBufferMin)), 200);
    EXPECT_EQ(static_cast<int>(inTree(receiveJitterBufferMax)), 1000);

    row.getDoneButton().onClick();
    EXPECT_EQ(row.boxMode.get(), SipJitterItem::BoxMode::Display);
    testing_support::pumpPosted();
    EXPECT_EQ(static_cast<int>(inTree(receiveJitterBufferMin)), 200);
    EXPECT_EQ(static_cast<int>(inTree(receiveJitterBufferMax)), 2500);
    EXPECT_EQ(row.getRangeButton().text.getText(), "200 - 2500");

    // Back in display mode, the text follows the console again.
    console(receiveJitterBufferMin, 300);
    EXPECT_EQ(row.getRangeButton().text.getText(), "300 - 2500");
    // The boxes lie 5 px either side of the middle of the 300 px row: 33 + 112 = 145 and 155.
    EXPECT_EQ(row.getLowerBox(), juce::Rectangle<int>(33, 54, 112, 42));
    EXPECT_EQ(row.getUpperBox(), juce::Rectangle<int>(155, 54, 112, 42));
    EXPECT_EQ(row.getDoneButton().getBounds(), juce::Rectangle<int>(60, 5, 180, 40));
}

// Secrets are compared inside EXPECT_TRUE, because a failing EXPECT_EQ would print both sides.
TEST_F(SipRows, MaskedRowsNeverShowTheSecretAndWriteOnlyANewText)
{
    const juce::String secret("s3cret-Old");
    console(sipAccountPassword, secret);
    SipStringItem masked("SIP Account Password", record.sipAccountPassword, true);
    SipStringSignalItem web("Change Web Password", record.sipWebPassword, true);
    EXPECT_TRUE(masked.getLabel().getText() == sipMaskText());
    EXPECT_TRUE(web.getLabel().getText() == sipMaskText());
    // The mask has a fixed length of six, so it does not follow the length of the password, which
    // has ten characters here.
    EXPECT_EQ(sipMaskText(),
              juce::String::fromUTF8("\xe2\x97\x8f\xe2\x97\x8f\xe2\x97\x8f\xe2\x97\x8f\xe2\x97\x8f\xe2\x97\x8f"));
    EXPECT_FALSE(shows(masked.getLabel(), secret));

    // The editor opens empty, with the password character.
    masked.getLabel().showEditor();
    auto* editor = masked.getLabel().getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->getText().isEmpty());
    EXPECT_EQ(editor->getPasswordCharacter(), juce::juce_wchar(0x25CF));
    masked.getLabel().hideEditor(false); // committed empty: nothing written
    testing_support::pumpPosted();
    EXPECT_TRUE(inTree(sipAccountPassword).toString() == secret);
    EXPECT_TRUE(masked.getLabel().getText() == sipMaskText());

    const juce::String fresh("s3cret");
    commit(masked.getLabel(), fresh);
    EXPECT_FALSE(shows(masked.getLabel(), fresh)); // not even before the console answers
    testing_support::pumpPosted();
    EXPECT_TRUE(inTree(sipAccountPassword).toString() == fresh);
    EXPECT_TRUE(masked.getLabel().getText() == sipMaskText());

    // An empty password shows no mask, so the row tells a missing password from one that is set.
    console(sipAccountPassword, "");
    EXPECT_TRUE(masked.getLabel().getText().isEmpty());
    EXPECT_TRUE(web.getLabel().getText() == sipMaskText()); // the web password row: always six

    // The web password goes out once per commit, as a signal.
    int heard = 0;
    struct Count : juce::ValueTree::Listener
    {
        int& n;
        explicit Count(int& c) : n(c) {}
        void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& p) override
        {
            n += p == sipWebPassword;
        }
    } count(heard);
    // A listener on the root also hears changes in the nodes below it. It is taken off again at
    // the end, before the counter goes out of scope.
    synced.client.tree.addListener(&count);
    commit(web.getLabel(), "");
    testing_support::pumpPosted();
    EXPECT_EQ(heard, 0);
    commit(web.getLabel(), fresh);
    EXPECT_FALSE(shows(web.getLabel(), fresh));
    testing_support::pumpPosted();
    EXPECT_EQ(heard, 1);
    const auto [payload, flip] = DecodeSignalVar(inTree(sipWebPassword));
    EXPECT_TRUE(payload.toString() == fresh);
    EXPECT_TRUE(web.getLabel().getText() == sipMaskText());
    synced.client.tree.removeListener(&count);
}

TEST_F(SipRows, PlainTextRowsShowOneLineAndWriteWhatWasCommitted)
{
    juce::String noisy;
    for (int i = 0; i < 1000; ++i)
        noisy << "caller\n\t\x01" << i;
    console(sipUnitName, noisy);
    SipStringItem row("Caller ID", record.sipUnitName, false);
    const auto shown = row.getLabel().getText();
    // Equal length with the control characters gone means that each was replaced by one other
    // character.
    EXPECT_EQ(shown.length(), noisy.length());
    EXPECT_FALSE(shown.containsAnyOf("\n\t\x01"));

    console(sipUnitName, "Studio B");
    EXPECT_EQ(row.getLabel().getText(), "Studio B");
    int writes = 0;
    struct Count : juce::ValueTree::Listener
    {
        int& n;
        explicit Count(int& c) : n(c) {}
        void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& p) override { n += p == sipUnitName; }
    } count(writes);
    synced.client.tree.addListener(&count);
    commit(row.getLabel(), "Studio B"); // unchanged: nothing
    testing_support::pumpPosted();
    EXPECT_EQ(writes, 0);
    // An empty text counts as a change here and is written, unlike in the masked rows, where an
    // empty commit leaves the tree alone.
    commit(row.getLabel(), "");
    testing_support::pumpPosted();
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(inTree(sipUnitName).toString(), "");
    synced.client.tree.removeListener(&count);
}

// Two stages. First, rows on a client that gets no tree show defaults and take edits without
// effect. Then rows are built on a tree that lacks the node, and a full sync brings it, so the
// record has to pick up a node that appears after the rows were made.
TEST(SipRowsUnbound, WithoutTheNodeRowsShowTheDefaultsAndAFullSyncBringsTheConsolesValues)
{
    synctest::SyncedClient s(juce::ValueTree("Mixara"));
    SyncMultiClient none;
    MxSyncTypes::SIPAdvanced idle(none);
    NatTraversItem nat("NAT", idle.sipNATTraversalMode);
    SipJitterItem jitter("Jitter", idle);
    SipBoolItem toggle("Force", idle.forceCodecChoice, {});
    SipStringItem text("Caller ID", idle.sipUnitName, false);
    EXPECT_EQ(nat.getButton().text, "None");
    EXPECT_EQ(jitter.getRangeButton().text.getText(), "0 - 0");
    EXPECT_FALSE(toggle.getSwitch().isOn);
    EXPECT_TRUE(text.getLabel().getText().isEmpty());
    nat.OnMenuResult(2);
    toggle.getSwitch().onClick();
    testing_support::pumpPosted(); // no tree: nothing to write, nothing breaks

    MxSyncTypes::SIPAdvanced record(s.client);
    SipQualityItem quality("Quality", record.kelmCallQuality);
    SipBoolItem force("Force", record.forceCodecChoice, {});
    SipJitterItem range("Jitter", record);
    SipStringItem pass("Password", record.sipAccountPassword, true);
    s.connection->deliver(synctest::fullSyncOf(consoleWithAdvanced([](juce::ValueTree& adv) {
        adv.setProperty(kelmCallQuality, "excellent", nullptr)
            .setProperty(forceCodecChoice, true, nullptr)
            .setProperty(receiveJitterBufferMin, 300, nullptr)
            .setProperty(receiveJitterBufferMax, 2500, nullptr)
            .setProperty(sipAccountPassword, "x", nullptr);
    })));
    // The sync arrives through posted messages, so the test waits for one row to change before it
    // reads the others.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return force.getSwitch().isOn; }));
    EXPECT_EQ(quality.getButton().text, "Excellent");
    EXPECT_EQ(range.getRangeButton().text.getText(), "300 - 2500");
    EXPECT_TRUE(pass.getLabel().getText() == sipMaskText());
}

} // namespace
