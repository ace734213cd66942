// The advanced calling settings: their rows on a console tree of the test's
// own, the group pages and page selector, and the settings page itself.
// Secrets are compared, never printed.
#include "engine/KnownUsbDevices.h"
#include "sync/records/CallingRecords.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/records/MxSyncEffects.h"
#include "sync/tree/Vocabulary.h"
#include "tests/session/ProgramSessionFixture.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Screenshots.h"
#include "tests/sync/SyncTestSupport.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tools/FakeConsole.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/advanced/GroupPageSelector.h"
#include "ui/console/calling/advanced/SIPAdvanced.h"
#include "ui/console/calling/advanced/SettingGroupPage.h"
#include "ui/console/calling/advanced/SipAdvancedRows.h"
#include "ui/console/calling/common/SipButton.h"
#include "ui/console/kit/buttons/BasicMxButton.h"
#include "ui/console/kit/buttons/DeviceConfigButton.h"
#include "ui/console/settings/DeviceConfigPanel.h"
#include "update/manifest/RequiredFirmwareVersions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace SyncIds;
using drawing::near;

// Supplies the tree behind the rows and the settings page. Values travel from the node through the
// record to the rows, and edits travel back the same way, so the tests change the tree to play the
// console and read it to see what was written. The pages add navigation on top: a page number
// shared by the dialog and its selector decides which group of rows is visible. Posted messages
// carry the changes, so the tests pump before they look.
juce::ValueTree consoleWithAdvanced(const std::function<void(juce::ValueTree&)>& fill)
{
    juce::ValueTree root("Mixara");
    juce::ValueTree adv(SIPADVANCED);
    fill(adv);
    root.appendChild(adv, nullptr);
    return root;
}

// Shared by the row tests here and, as a base class, by the dialog tests, which build their page
// on the same client. Rows in a test are bound to the fixture's record.
class SipRows : public ::testing::Test
{
protected:
    // Changes the node as a report from the console would, then runs the posted notices, so the
    // rows are up to date on return. The assertion leaves just this helper; the test that called
    // it carries on.
    void console(const juce::Identifier& p, const juce::var& v)
    {
        node().setProperty(p, v, nullptr);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the tree's change posted";
    }
    // An invalid tree comes back when the node is missing, and reading a property from that gives
    // an empty value.
    juce::ValueTree node() { return synced.client.tree.getChildWithName(SIPADVANCED); }
    juce::var inTree(const juce::Identifier& p) { return node().getProperty(p); }

    // The rows on the display, stacked: a label's editor takes the keyboard
    // focus, which only a showing label can.
    void onScreen(std::initializer_list<juce::Component*> rows)
    {
        // Each row gets 110 px, 100 for itself and 10 as a gap. Rows have to be sized by the
        // caller, as just their position is set here.
        rowWindow = std::make_unique<window_testing::HostWindow>(0xFF101010, 420, 110 * int(rows.size()));
        int y = 0;
        for (auto* row : rows)
        {
            row->setTopLeftPosition(0, y);
            y += 110;
            // The window does not own the rows. They are locals of the test and go first, leaving
            // their parent as they are destroyed.
            rowWindow->addAndMakeVisible(*row);
        }
        // A fatal failure in a helper returns from the helper alone, so callers wrap this one in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(rowWindow->showOnDisplay());
    }

    // The user commits text in label's editor, typed (through the editor's filter).
    static void commit(juce::Label& label, const juce::String& typed)
    {
        label.showEditor();
        auto* e = label.getCurrentTextEditor();
        ASSERT_NE(e, nullptr);
        // With everything selected the insertion replaces the old text, so an empty string clears
        // the field.
        e->selectAll();
        e->insertTextAtCaret(typed);
        // False keeps the edit and lets the label report it, as Return would.
        label.hideEditor(false);
    }

    // Whether label, its title or its description holds secret.
    static bool shows(juce::Label& label, const juce::String& secret)
    {
        // A screen reader would speak the title and description, so they count as showing the
        // secret. JUCE gives no handler to a component without a native window, hence the null
        // check.
        auto* a = label.getAccessibilityHandler();
        return label.getText().contains(secret)
               || (a != nullptr && (a->getTitle().contains(secret) || a->getDescription().contains(secret)));
    }

    // Members are built in this order: the client with its tree, then the record on that client.
    // The window comes last and is therefore the first to go.
    synctest::SyncedClient synced { consoleWithAdvanced([](juce::ValueTree&) {}) };
    MxSyncTypes::SIPAdvanced record { synced.client };
    std::unique_ptr<window_testing::HostWindow> rowWindow;
};

// A choice row of the given kind on its member of the record.
std::unique_ptr<SipButtonItem<juce::String>> choiceRow(const std::string& kind, MxSyncTypes::SIPAdvanced& r)
{
    // Returned as the common base, so the table tests can treat all six kinds alike through the
    // button, the menu and the menu result. An unmatched kind gives the quality row.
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

// The tree property for the kind whose row choiceRow builds. A kind added to one chain needs the
// same entry in the other.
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

// Besides collecting the labels, this checks the numbering that OnMenuResult depends on: the first
// entry has id 1, leaving 0 free for a dismissed menu. A ticked entry is reported by its position
// from 0, and a menu without a tick leaves the caller's value as it was.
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

// Checks three things together for a value in the tree: the button's text, the ticked entry and,
// further down, the full menu. Matching is exact, so Enabled with a capital finds no register
// entry. NAT is the exception in its fallback: an empty or unknown value counts as None, which is
// ticked.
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
        auto row = choiceRow(c.kind, record);
        EXPECT_EQ(row->getButton().text, c.shown);
        // Preset to the value the table uses for no tick.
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

// A row does not show its own write. The choice goes into the record and out to the tree, and the
// button changes when the tree's notice comes back.
TEST_F(SipRows, AChosenEntryIsWrittenAndShownOnlyOnceTheConsoleReportsIt)
{
    struct Case
    {
        std::string kind;
        const char* before;
        int chosen;
        const char* written;
    };
    // Menu ids count from 1: quality 2 is Excellent and is written as excellent, DTMF 3 is SIP
    // INFO and is written as info. What is written is the console's word for the entry, not the
    // label.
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
        // Larger than the id of any entry in these menus, so it has to be dropped without a write.
        row->OnMenuResult(99);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
        EXPECT_EQ(inTree(memberOf(c.kind)).toString(), c.before);

        row->OnMenuResult(c.chosen);
        EXPECT_EQ(row->getButton().text, shownBefore); // not before the tree has it
        ASSERT_TRUE(testing_support::pumpPosted()) << "the tree's answer to the choice";
        EXPECT_EQ(inTree(memberOf(c.kind)).toString(), c.written);
        // What the console keeps is what shows.
        console(memberOf(c.kind), c.before);
        EXPECT_EQ(row->getButton().text, shownBefore);
    }
}

TEST_F(SipRows, TheChoiceButtonOpensItsMenuOnAPeerClickAndADismissalWritesNothing)
{
    console(incomingAudioRouting, "parlo1");
    window_testing::HostWindow window(0xFF101010, 320, 120);
    SipRoutingItem row("Incoming Call Audio Routing", record.incomingAudioRouting);
    row.setBounds(10, 10, 300, 100);
    window.addAndMakeVisible(row);
    ASSERT_TRUE(window.showOnDisplay());
    window.click(window.grabPoint(row.getButton(), row.getButton().getLocalBounds().getCentre()));
    // The call reports true once there was a menu to close, so the loop waits for it to open and
    // dismisses it with the same call.
    ASSERT_TRUE(testing_support::pumpUntil([] { return juce::PopupMenu::dismissAllActiveMenus(); }));
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the closed menu posted";
    EXPECT_EQ(inTree(incomingAudioRouting).toString(), "parlo1");
    // Half the row's height goes to the caption. The button sits in the other half with a 4 px
    // margin, which gives 54 for y and 42 for the height.
    EXPECT_EQ(row.getButton().getBounds(), juce::Rectangle<int>(4, 54, 292, 42));
}

TEST_F(SipRows, TheChoiceButtonDrawsItsOutlineAndDarkensWhileHeld)
{
    SipButton b;
    b.text = "Drop";
    b.setBounds(0, 0, 120, 40);
    const auto up = drawing::snapshot(b);
    // The points are the middles of the top and left edges, where the outline runs straight. The
    // button is drawn into an image, so no window is needed.
    EXPECT_TRUE(near(up.getPixelAt(60, 1), GetUIColour(108).getARGB(), 2)) << drawing::hex(up.getPixelAt(60, 1));
    EXPECT_TRUE(near(up.getPixelAt(1, 20), GetUIColour(108).getARGB(), 2));
    EXPECT_EQ(up.getPixelAt(0, 0).getAlpha(), 0);  // rounded corner
    EXPECT_EQ(up.getPixelAt(60, 5).getAlpha(), 0); // inside the 2 px line
    // Sets the pressed look directly, without a click that would trigger the button.
    b.setState(juce::Button::buttonDown);
    const auto down = drawing::snapshot(b);
    EXPECT_TRUE(near(down.getPixelAt(60, 1), GetUIColour(108).darker(0.4f).getARGB(), 2))
        << drawing::hex(down.getPixelAt(60, 1));
    b.setState(juce::Button::buttonOver);
    EXPECT_EQ(drawing::snapshot(b).getPixelAt(60, 1), up.getPixelAt(60, 1)); // hovering changes nothing
}

// The record changes at once, the switch when the tree answers. The second click comes before that
// answer, so its result depends on which of the two the row inverts: the record's false gives
// true, while the shown on state would give false again.
TEST_F(SipRows, EachSwitchClickWritesTheInverseOfTheCachedValue)
{
    console(autoReconnect, true);
    window_testing::HostWindow window(0xFF101010, 420, 120);
    SipBoolItem row("SIP Auto-Reconnect", record.autoReconnect, {});
    row.setBounds(10, 10, 400, 100);
    window.addAndMakeVisible(row);
    ASSERT_TRUE(window.showOnDisplay());
    EXPECT_TRUE(row.getSwitch().isOn); // built while true
    // Centred in the height: (100 - 50) / 2 = 25. The title follows after a 10 px gap.
    EXPECT_EQ(row.getSwitch().getBounds(), juce::Rectangle<int>(0, 25, 50, 50));
    EXPECT_EQ(row.getTitleArea(), juce::Rectangle<int>(60, 0, 340, 100));

    const auto centre = window.grabPoint(row.getSwitch(), row.getSwitch().getLocalBounds().getCentre());
    window.click(centre);
    EXPECT_FALSE(record.autoReconnect.Get());
    EXPECT_TRUE(row.getSwitch().isOn); // shown as the console has it until it answers
    window.click(centre);
    EXPECT_TRUE(record.autoReconnect.Get());
    ASSERT_TRUE(testing_support::pumpPosted()) << "the tree's answer to the click";
    EXPECT_TRUE(static_cast<bool>(inTree(autoReconnect)));

    SipBoolItem two("Enable Video Stream", record.enableVideoStream, "(Zoom Room Connector Compatibility)");
    two.setBounds(0, 0, 400, 100);
    // With a note under it the title gets just the upper half of the height.
    EXPECT_EQ(two.getTitleArea(), juce::Rectangle<int>(60, 0, 340, 50));
    EXPECT_EQ(two.getSecondTextArea(), juce::Rectangle<int>(60, 50, 340, 50));
    EXPECT_FALSE(two.getSwitch().isOn);
    // This row was built while the value was still unset, so here it has to follow a later change.
    console(enableVideoStream, true);
    EXPECT_TRUE(two.getSwitch().isOn);
}

// The row has two modes. In display mode a button shows the range, and in edit mode two labels and
// Done take its place. Commits are clamped at once but stay in the row, and Done writes both
// bounds and returns to display mode.
TEST_F(SipRows, JitterBoundsClampAsTypedAndOnlyDoneWritesThem)
{
    console(receiveJitterBufferMin, 200);
    console(receiveJitterBufferMax, 1000);
    SipJitterItem row("Receive Jitter Buffer", record);
    row.setBounds(0, 0, 300, 100);
    // The labels open editors that need the keyboard focus, so the row has to be on the display
    // before the cases run.
    ASSERT_NO_FATAL_FAILURE(onScreen({ &row }));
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
    // The order matters, since one bound limits the other. Lower 300 is accepted under 1000 and
    // then lifts a typed upper 150 to 300. Once the lower is back at 200, the same 150 becomes
    // 200. The outer limits are 100 and 5000, and a fifth digit is not taken in.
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
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the commits posted";
    // Twelve commits later the tree is unchanged, which shows that the clamped texts live in the
    // labels alone.
    EXPECT_EQ(static_cast<int>(inTree(receiveJitterBufferMin)), 200);
    EXPECT_EQ(static_cast<int>(inTree(receiveJitterBufferMax)), 1000);

    row.getDoneButton().onClick();
    EXPECT_EQ(row.boxMode.get(), SipJitterItem::BoxMode::Display);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what Done posted";
    EXPECT_EQ(static_cast<int>(inTree(receiveJitterBufferMin)), 200);
    EXPECT_EQ(static_cast<int>(inTree(receiveJitterBufferMax)), 2500);
    EXPECT_EQ(row.getRangeButton().text.getText(), "200 - 2500");

    // A bound changed by the console after the edit shows up in the range text again.
    console(receiveJitterBufferMin, 300);
    EXPECT_EQ(row.getRangeButton().text.getText(), "300 - 2500");
    // The boxes share the lower half of the row with 10 px between them, from 145 to 155, around
    // the middle at 150.
    EXPECT_EQ(row.getLowerBox(), juce::Rectangle<int>(33, 54, 112, 42));
    EXPECT_EQ(row.getUpperBox(), juce::Rectangle<int>(155, 54, 112, 42));
    EXPECT_EQ(row.getDoneButton().getBounds(), juce::Rectangle<int>(60, 5, 180, 40));
}

// Covers the two kinds of masked row. The account password is a plain value in the tree, and its
// mask shows whether one is set. The web password is sent as a signal, and its mask stays whatever
// happens. In both, an empty commit is taken as no change. Comparisons stay inside EXPECT_TRUE so
// that a failure prints no password.
TEST_F(SipRows, MaskedRowsNeverShowTheSecretAndWriteOnlyANewText)
{
    const juce::String secret("s3cret-Old");
    console(sipAccountPassword, secret);
    SipStringItem masked("SIP Account Password", record.sipAccountPassword, true);
    SipStringSignalItem web("Change Web Password", record.sipWebPassword, true);
    masked.setSize(400, 100);
    web.setSize(400, 100);
    ASSERT_NO_FATAL_FAILURE(onScreen({ &masked, &web }));
    EXPECT_TRUE(masked.getLabel().getText() == sipMaskText());
    EXPECT_TRUE(web.getLabel().getText() == sipMaskText());
    EXPECT_EQ(sipMaskText(),
              juce::String::fromUTF8("\xe2\x97\x8f\xe2\x97\x8f\xe2\x97\x8f\xe2\x97\x8f\xe2\x97\x8f\xe2\x97\x8f"));
    // The row is on a window here, so the label can have an accessibility handler and its title
    // and description are checked too.
    EXPECT_FALSE(shows(masked.getLabel(), secret));

    // The editor opens empty, with the password character.
    masked.getLabel().showEditor();
    auto* editor = masked.getLabel().getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->getText().isEmpty());
    // The same filled circle the mask is made of.
    EXPECT_EQ(editor->getPasswordCharacter(), juce::juce_wchar(0x25CF));
    masked.getLabel().hideEditor(false); // committed empty: nothing written
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the edit posted";
    EXPECT_TRUE(inTree(sipAccountPassword).toString() == secret);
    EXPECT_TRUE(masked.getLabel().getText() == sipMaskText());

    const juce::String fresh("s3cret");
    commit(masked.getLabel(), fresh);
    // Checked before the pump on purpose: between the commit and the tree's answer the label must
    // not hold the typed text.
    EXPECT_FALSE(shows(masked.getLabel(), fresh)); // not even before the console answers
    ASSERT_TRUE(testing_support::pumpPosted()) << "the tree's answer to the commit";
    EXPECT_TRUE(inTree(sipAccountPassword).toString() == fresh);
    EXPECT_TRUE(masked.getLabel().getText() == sipMaskText());

    // Clearing the password in the tree takes the mask away, so an empty field means that none is
    // set.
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
            // The comparison gives 0 or 1, so changes to other properties add nothing.
            n += p == sipWebPassword;
        }
    } count(heard);
    // Listening on the root covers the advanced node below it. The listener is a local and has to
    // be removed before the test returns.
    synced.client.tree.addListener(&count);
    commit(web.getLabel(), "");
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the edit posted";
    EXPECT_EQ(heard, 0);
    commit(web.getLabel(), fresh);
    EXPECT_FALSE(shows(web.getLabel(), fresh));
    ASSERT_TRUE(testing_support::pumpPosted()) << "the tree's answer to the commit";
    EXPECT_EQ(heard, 1);
    // The tree holds the password packed together with a second value, so the payload is taken out
    // before it is compared.
    const auto [payload, flip] = DecodeSignalVar(inTree(sipWebPassword));
    EXPECT_TRUE(payload.toString() == fresh);
    EXPECT_TRUE(web.getLabel().getText() == sipMaskText());
    synced.client.tree.removeListener(&count);
}

// Shows the difference between display and value. A text from the console is flattened to one line
// for the label, while a commit is compared with the present value and written as typed, even when
// empty.
TEST_F(SipRows, PlainTextRowsShowOneLineAndWriteWhatWasCommitted)
{
    juce::String noisy;
    for (int i = 0; i < 1000; ++i)
        noisy << "caller\n\t\x01" << i;
    console(sipUnitName, noisy);
    SipStringItem row("Caller ID", record.sipUnitName, false);
    row.setSize(400, 100);
    ASSERT_NO_FATAL_FAILURE(onScreen({ &row }));
    const auto shown = row.getLabel().getText();
    // Three control characters in each of the 1000 rounds are swapped for others and not dropped,
    // so the length stays the same.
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
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the edit posted";
    EXPECT_EQ(writes, 0);
    commit(row.getLabel(), "");
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the edit posted";
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(inTree(sipUnitName).toString(), "");
    synced.client.tree.removeListener(&count);
}

// The first set of rows sits on a client without a tree, where defaults show and edits have
// nowhere to go. The second sits on a tree without the advanced node, which arrives later in a
// full sync. The rows exist before their data does and have to fill in afterwards.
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
    // Without a node both bounds read as 0. The limits apply to typed text, not to what is shown.
    EXPECT_EQ(jitter.getRangeButton().text.getText(), "0 - 0");
    EXPECT_FALSE(toggle.getSwitch().isOn);
    EXPECT_TRUE(text.getLabel().getText().isEmpty());
    nat.OnMenuResult(2);
    toggle.getSwitch().onClick();
    // No tree: nothing to write, nothing breaks.
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";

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
    // Delivery ends in posted messages, so the switch turning on marks the moment when the sync
    // has been taken in.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return force.getSwitch().isOn; }));
    EXPECT_EQ(quality.getButton().text, "Excellent");
    EXPECT_EQ(range.getRangeButton().text.getText(), "300 - 2500");
    EXPECT_TRUE(pass.getLabel().getText() == sipMaskText());
}

// Tells when it goes, into a shared list.
struct Marker : juce::Component
{
    Marker(std::vector<int>& log, int id) : log(log), id(id) {}
    ~Marker() override { log.push_back(id); }
    // Refers to the test's vector, which has to outlive the markers.
    std::vector<int>& log;
    int id;
};

// Both grids take over their cells, place them by index and destroy them from the last to the
// first. An empty cell keeps its place, so the ones after it do not move up.
TEST(SipGroupPages, GridsLeaveEmptyCellsBlankAndGoLastCellFirst)
{
    std::vector<int> gone;
    using R = juce::Rectangle<int>;
    {
        SettingGroupPage::Cells cells { std::make_unique<Marker>(gone, 1), std::make_unique<Marker>(gone, 2),
                                        std::make_unique<Marker>(gone, 3), nullptr };
        // The cells are moved in, so the page owns the markers, and they log their ids when the
        // block ends.
        SettingGroupPage page(std::move(cells));
        page.setBounds(0, 0, 401, 201);
        EXPECT_EQ(page.getNumChildComponents(), 3);
        EXPECT_EQ(page.cell(0)->getBounds(), R(0, 0, 200, 100));
        EXPECT_EQ(page.cell(1)->getBounds(), R(200, 0, 201, 100));
        EXPECT_EQ(page.cell(2)->getBounds(), R(0, 100, 200, 101));
        EXPECT_TRUE(page.cell(2)->isVisible());
        EXPECT_EQ(page.cell(3), nullptr);
    }
    EXPECT_EQ(gone, (std::vector<int> { 3, 2, 1 }));

    gone.clear();
    {
        SettingGroupPageDualColumns::Cells cells;
        // Seven of the eight cells are filled and the last one stays null.
        for (int i = 0; i < 7; ++i)
            cells[size_t(i)] = std::make_unique<Marker>(gone, i + 1);
        SettingGroupPageDualColumns page(std::move(cells));
        // Two columns of 245 with 10 px between them. The height of 203 gives four lines of 50,
        // and the 3 px left over stay unused at the bottom. Cells run down the left column first,
        // so cell 4 opens the right one at x = 255.
        page.setBounds(0, 0, 500, 203);
        EXPECT_EQ(page.cell(0)->getBounds(), R(0, 0, 245, 50));
        EXPECT_EQ(page.cell(3)->getBounds(), R(0, 150, 245, 50));
        EXPECT_EQ(page.cell(4)->getBounds(), R(255, 0, 245, 50));
        EXPECT_EQ(page.cell(6)->getBounds(), R(255, 100, 245, 50)); // the lowest right quarter stays blank
        EXPECT_EQ(page.cell(7), nullptr);
    }
    EXPECT_EQ(gone, (std::vector<int> { 7, 6, 5, 4, 3, 2, 1 }));
}

TEST(SipPageSelector, ArrowsStepWithinSixPagesAndTheDotsShowWhere)
{
    // Shared with the bar in both directions: the arrows change it, and setting it from outside
    // moves the lit dot.
    Property_Base<int> page { 0 };
    GroupPageSelector bar(page);
    bar.setBounds(0, 0, 936, 125);
    using R = juce::Rectangle<int>;
    // The parts lie symmetrically in the 936 px: 187 px stay free outside each arrow, and 10 px
    // separate an arrow from the logo, as in 187 + 112 + 10 = 309.
    EXPECT_EQ(bar.getPreviousArrow().getBounds(), R(187, 0, 112, 125));
    EXPECT_EQ(bar.getNextArrow().getBounds(), R(637, 0, 112, 125));
    EXPECT_EQ(bar.getLogoArea(), R(309, 5, 318, 100));
    ASSERT_EQ(bar.getDots().size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bar.getDots()[size_t(i)], R(354 + 42 * i, 110, 15, 15)) << i;

    struct Step
    {
        bool next;
        int after;
    };
    EXPECT_FALSE(bar.getPreviousArrow().isEnabled());
    // Both ends are tried, back from page 0 and on from page 5. The handlers are called directly,
    // past a disabled button, so the handler itself has to keep the page within 0 to 5.
    const Step steps[] = { { false, 0 }, { true, 1 }, { true, 2 }, { true, 3 },
                           { true, 4 },  { true, 5 }, { true, 5 }, { false, 4 } };
    for (const auto& st : steps)
    {
        (st.next ? bar.getNextArrow() : bar.getPreviousArrow()).onClick(); // as a programmatic click would
        EXPECT_EQ(page.get(), st.after);
        EXPECT_EQ(bar.getPreviousArrow().isEnabled(), st.after > 0) << st.after;
        EXPECT_EQ(bar.getNextArrow().isEnabled(), st.after < 5) << st.after;
    }

    page.set(2);
    const auto shot = drawing::snapshot(bar);
    const auto lit = GetUIColour(158).getARGB(), other = GetUIColour(129).brighter(0.4f).getARGB();
    for (int i = 0; i < 6; ++i)
    {
        const auto c = bar.getDots()[size_t(i)].getCentre();
        // Sampled at a dot's centre, where the fill is even. Just the dot of page 2 has the lit
        // colour.
        EXPECT_TRUE(near(shot.getPixelAt(c.x, c.y), i == 2 ? lit : other, 2))
            << i << " " << drawing::hex(shot.getPixelAt(c.x, c.y));
    }
    // The logo is drawn in white within its area.
    bool white = false;
    for (int y = 5; y < 105 && !white; ++y)
        for (int x = 309; x < 627 && !white; ++x)
            white = near(shot.getPixelAt(x, y), 0xFFFFFFFF, 0);
    EXPECT_TRUE(white);
}

// What the dialog is made of, written from the list of rows: per page, its
// cells' captions ("" for an empty cell).
const std::vector<std::vector<std::string>> dialogCaptions {
    { "Kelm Call Quality", "Change Web Password", "Caller ID", "" },
    { "Force Codec Choice", "Enable RFC7198 Duplication", "Non-HTTPS Web Interface", "USB Number Pad Quick-Dial Mode",
      "Enable Video Stream", "SIP Auto-Reconnect", "Incoming Username Filter", "" },
    { "Incoming Call Audio Routing", "Receive Jitter Buffer", "DTMF Mode", "" },
    { "SIP Account Username", "SIP Auth Username", "SIP Account Password", "Register to SIP" },
    { "SIP Account Domain", "SIP Proxy Address", "SIP Account Transport", "" },
    { "NAT Traversal Mode", "STUN/TURN Server", "TURN Username", "TURN Password" },
};

// Hides from the tests which of the two grid kinds a page is. Null can mean an empty cell or a
// page of neither kind, so a caller has to check the result, or the cast made from it, before
// using it.
juce::Component* cellOf(SIPAdvanced& d, int page, size_t cell)
{
    auto& p = d.getGroupPage(page);
    if (auto* grid = dynamic_cast<SettingGroupPage*>(&p))
        return grid->cell(cell);
    if (auto* dual = dynamic_cast<SettingGroupPageDualColumns*>(&p))
        return dual->cell(cell);
    return nullptr;
}

// Puts the whole settings page in a window and records the name of every property that changes in
// the tree. Changes a test makes through console() are recorded as well, so a test clears the list
// after setting its starting values and before the action it checks.
class SipDialog : public SipRows, private juce::ValueTree::Listener
{
protected:
    void SetUp() override { synced.client.tree.addListener(this); }
    void TearDown() override
    {
        // Taken off first, so nothing that happens while the page goes is recorded and the tree
        // keeps no pointer to the fixture.
        synced.client.tree.removeListener(this);
        window.reset();
        dialog.reset();
    }
    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& p) override
    {
        written.push_back(p.toString().toStdString()); // the name only: some are secrets
    }

    // The window is 10 px larger than the page both ways, which leaves a 5 px rim. The returned
    // reference holds until dialog is reset.
    SIPAdvanced& show()
    {
        window = std::make_unique<window_testing::HostWindow>(0xFF101010, 961, 627);
        dialog = std::make_unique<SIPAdvanced>(synced.client);
        dialog->setBounds(5, 5, 951, 617);
        window->addAndMakeVisible(*dialog);
        EXPECT_TRUE(window->showOnDisplay());
        return *dialog;
    }
    void click(juce::Component& c)
    {
        // The click goes through the window at the component's centre, so the component has to be
        // visible, on the current page and not covered.
        window->click(window->grabPoint(c, c.getLocalBounds().getCentre()));
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    }
    // Grabs until the X server shows the current page's dot lit and, inside
    // c, something light (its text); a slow server shows them late.
    juce::Image grabShowing(juce::Component& c)
    {
        const auto& dots = dialog->getSelector().getDots();
        // The dot's place is known in the selector's own coordinates and has to be turned into the
        // window's, because the grab shows the whole window.
        const auto dot = window->grabPoint(dialog->getSelector(), dots[size_t(dialog->currentPage.get())].getCentre());
        const auto area = window->getLocalArea(&c, c.getLocalBounds());
        juce::Image shot;
        EXPECT_TRUE(testing_support::pumpUntil([&] {
            // Assigned to the outer image, so the last grab is returned even when the wait runs
            // out and the expectation fails.
            shot = window->grab();
            // An invalid grab counts as not ready and is tried again. The colour tolerance is
            // wider than for the drawn images, as this one has been through the display.
            if (!shot.isValid() || !near(shot.getPixelAt(dot.x, dot.y), GetUIColour(158).getARGB(), 8))
                return false;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    if (shot.getPixelAt(x, y).getBrightness() > 0.8f)
                        return true;
            return false;
        })) << "the page's dot lit and text in it";
        return shot;
    }
    // Gives the page's index when exactly one is visible. Otherwise the result is negative and
    // tells how many were: none gives -1, two give -3. A page left visible by mistake therefore
    // cannot pass as the right one.
    int visiblePage() const
    {
        int shown = -1, count = 0;
        for (int i = 0; i < 6; ++i)
            if (dialog->getGroupPage(i).isVisible())
                shown = i, ++count;
        return count == 1 ? shown : -1 - count;
    }

    std::vector<std::string> written;
    std::unique_ptr<window_testing::HostWindow> window;
    std::unique_ptr<SIPAdvanced> dialog;
};

// On the first page the previous arrow cannot be used and shows it: its
// chevron at 40 % over the dialog's face, the next one at full grey; on the
// last page the other way round.
TEST_F(SipDialog, TheSelectorsArrowThatCannotBeUsedIsDrawnFaded)
{
    auto& d = show();
    auto& bar = d.getSelector();
    // The brightest grey of an arrow's face and the face's own colour (a corner).
    const auto greys = [&](const juce::Image& shot, juce::Component& arrow) {
        const auto area = window->getLocalArea(&arrow, arrow.getLocalBounds());
        int best = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                best = std::max(best, int(shot.getPixelAt(x, y).getGreen()));
        return std::pair { best, int(shot.getPixelAt(area.getX() + 1, area.getY() + 1).getGreen()) };
    };
    for (const int page : { 0, 5 })
    {
        SCOPED_TRACE(page);
        d.currentPage.set(page);
        // On page 0 the next arrow works and the previous one is spent, and on page 5 it is the
        // reverse. Comparing the two in the same grab makes the check independent of the face's
        // actual colour.
        auto& usable = page == 0 ? bar.getNextArrow() : bar.getPreviousArrow();
        auto& spent = page == 0 ? bar.getPreviousArrow() : bar.getNextArrow();
        ASSERT_FALSE(spent.isEnabled());
        const auto shot = grabShowing(d.getGroupPage(page));
        window->save(shot, page == 0 ? "sip-advanced-first-page-arrows.png" : "sip-advanced-last-page-arrows.png");
        const auto [lit, face] = greys(shot, usable);
        const auto [faded, ground] = greys(shot, spent);
        EXPECT_NEAR(lit, 0xC4, 3);
        // The expected value mixes 40 % of the chevron's grey into the face. With a face of 16,
        // for example, that is 16 + (196 - 16) * 2 / 5 = 88.
        EXPECT_NEAR(faded, ground + (0xC4 - ground) * 2 / 5, 4) << "face " << ground;
        // The fading applies to the chevron alone, so both arrows have the same face.
        EXPECT_EQ(ground, face);
    }
}

// First compares the structure with dialogCaptions while most pages are hidden, then walks through
// the pages by clicks, then tries the odd cases: past the end, an index out of range, hiding, and
// a size too small for the layout.
TEST_F(SipDialog, SixPagesOfRowsInTheirCellsOneShownAtATime)
{
    auto& d = show();
    EXPECT_EQ(visiblePage(), 0);
    EXPECT_EQ(d.getSelector().getBounds(), juce::Rectangle<int>(0, 0, 936, 125));
    for (int p = 0; p < 6; ++p)
    {
        SCOPED_TRACE(p);
        // All six pages share the same place under the selector, so showing one means hiding the
        // rest.
        EXPECT_EQ(d.getGroupPage(p).getBounds(), juce::Rectangle<int>(0, 200, 936, 200));
        EXPECT_EQ(p == 1, dynamic_cast<SettingGroupPageDualColumns*>(&d.getGroupPage(p)) != nullptr);
        const auto& captions = dialogCaptions[size_t(p)];
        for (size_t c = 0; c < captions.size(); ++c)
        {
            // Casting an empty cell gives null, which stands for the empty caption in the table. A
            // cell holding something other than a row would come out as empty too and fail against
            // its caption.
            auto* row = dynamic_cast<SipPropertyItem*>(cellOf(d, p, c));
            EXPECT_EQ(row == nullptr ? std::string() : row->getCaption().toStdString(), captions[c]) << c;
        }
    }
    // The rows on this page are 50 px high, a quarter of the 200, so the second text gets 25. Just
    // a row built with a note has such an area.
    EXPECT_EQ(dynamic_cast<SipBoolItem*>(cellOf(d, 1, 4))->getSecondTextArea().getHeight(), 25);
    EXPECT_TRUE(dynamic_cast<SipBoolItem*>(cellOf(d, 1, 0))->getSecondTextArea().isEmpty());
    EXPECT_NE(dynamic_cast<SipStringSignalItem*>(cellOf(d, 0, 1)), nullptr);
    EXPECT_NE(dynamic_cast<SipJitterItem*>(cellOf(d, 2, 1)), nullptr);
    EXPECT_NE(dynamic_cast<NatTraversItem*>(cellOf(d, 5, 0)), nullptr);
    // Before a console reports anything: defaults, the web password masked.
    EXPECT_TRUE(dynamic_cast<SipStringSignalItem*>(cellOf(d, 0, 1))->getLabel().getText() == sipMaskText());
    EXPECT_TRUE(dynamic_cast<SipStringItem*>(cellOf(d, 3, 2))->getLabel().getText().isEmpty());

    const auto first = grabShowing(d.getGroupPage(0));
    window->save(first, "sip-advanced-page0.png");
    for (int p = 1; p < 6; ++p)
    {
        click(d.getSelector().getNextArrow());
        EXPECT_EQ(d.currentPage.get(), p);
        EXPECT_EQ(visiblePage(), p);
        window->save(grabShowing(d.getGroupPage(p)), ("sip-advanced-page" + std::to_string(p) + ".png").c_str());
    }
    // Another click on the last page leaves the number at 5.
    click(d.getSelector().getNextArrow());
    EXPECT_EQ(d.currentPage.get(), 5);
    d.currentPage.set(7);
    EXPECT_EQ(visiblePage(), -1); // none shown for an index out of range
    d.currentPage.set(3);

    // Hidden and shown again, as the settings panel does: the same page.
    d.setVisible(false);
    d.setVisible(true);
    EXPECT_EQ(visiblePage(), 3);
    // The message, with its call to front(), is evaluated only when the check fails, and then the
    // list has at least one entry.
    EXPECT_TRUE(written.empty()) << written.front(); // paging writes nothing

    // Narrower than the 15 px the layout keeps free on the right, so the widths end at 0 and not
    // below. The selector keeps its 125 px, and the pages are pushed to the bottom edge with no
    // height left.
    d.setBounds(0, 0, 10, 150);
    EXPECT_EQ(d.getSelector().getBounds(), juce::Rectangle<int>(0, 0, 0, 125));
    EXPECT_EQ(d.getGroupPage(0).getBounds(), juce::Rectangle<int>(0, 150, 0, 0));
}

// Goes the user's way, with mouse clicks and key presses through the native window's peer, where
// the row tests call the labels and buttons directly. A row has to be on the current page to be
// clicked, hence the page changes in between.
TEST_F(SipDialog, RowsWriteThroughThePeerAndTheJitterAndPasswordReachTheConsole)
{
    auto& d = show();
    written.clear();
    d.currentPage.set(1);
    auto* force = dynamic_cast<SipBoolItem*>(cellOf(d, 1, 0));
    ASSERT_NE(force, nullptr);
    click(force->getSwitch());
    EXPECT_TRUE(static_cast<bool>(inTree(forceCodecChoice)));
    EXPECT_TRUE(force->getSwitch().isOn);

    d.currentPage.set(2);
    auto* jitter = dynamic_cast<SipJitterItem*>(cellOf(d, 2, 1));
    ASSERT_NE(jitter, nullptr);
    // The upper bound has to be above 300 first, or the lower box would clamp what is typed into
    // it. The change is recorded like any other, so the list is cleared after it.
    console(receiveJitterBufferMax, 1000);
    written.clear();
    click(jitter->getRangeButton());
    ASSERT_EQ(jitter->boxMode.get(), SipJitterItem::BoxMode::Edit);
    // Lower before upper: 300 fits under 1000, and 2500 then fits above 300.
    for (auto [label, typed] :
         { std::pair { &jitter->getLowerLabel(), "300" }, std::pair { &jitter->getUpperLabel(), "2500" } })
    {
        click(*label);
        ASSERT_NE(label->getCurrentTextEditor(), nullptr);
        label->getCurrentTextEditor()->selectAll();
        // One key press per character, carrying the character as its text. The peer hands them to
        // whichever component has the focus, which the click has given to the label's editor.
        for (auto* ch = typed; *ch != 0; ++ch)
            window->getPeer()->handleKeyPress(juce::KeyPress(*ch, 0, juce::juce_wchar(*ch)));
        window->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the key press posted";
    }
    window->save(grabShowing(*jitter), "sip-advanced-jitter-edit.png");
    EXPECT_EQ(jitter->getLowerLabel().getText(), "300");
    EXPECT_EQ(jitter->getUpperLabel().getText(), "2500");
    // Both edits have been ended by Return, and still nothing has reached the tree. Done is what
    // writes.
    EXPECT_TRUE(written.empty());
    click(jitter->getDoneButton());
    EXPECT_EQ(static_cast<int>(inTree(receiveJitterBufferMin)), 300);
    EXPECT_EQ(static_cast<int>(inTree(receiveJitterBufferMax)), 2500);
    EXPECT_EQ(jitter->getRangeButton().text.getText(), "300 - 2500");

    d.currentPage.set(3);
    auto* pass = dynamic_cast<SipStringItem*>(cellOf(d, 3, 2));
    ASSERT_NE(pass, nullptr);
    console(sipAccountPassword, "old-one");
    written.clear();
    click(pass->getLabel());
    ASSERT_NE(pass->getLabel().getCurrentTextEditor(), nullptr);
    EXPECT_TRUE(pass->getLabel().getCurrentTextEditor()->getText().isEmpty());
    // Typed without selecting anything first, as the editor of a masked row opens empty.
    for (auto ch : juce::String("s3cret"))
        window->getPeer()->handleKeyPress(juce::KeyPress(int(ch), 0, ch));
    // Grabbed before Return, while the editor is still open with the typed characters masked.
    window->save(grabShowing(pass->getLabel()), "sip-advanced-password-edit.png");
    window->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the key press posted";
    // One entry, so the commit wrote the password once and touched no other property.
    EXPECT_EQ(written, (std::vector<std::string> { "sipAccountPassword" }));
    EXPECT_TRUE(inTree(sipAccountPassword).toString() == "s3cret");
    EXPECT_FALSE(shows(pass->getLabel(), "s3cret"));
    EXPECT_TRUE(pass->getLabel().getText() == sipMaskText());
}

TEST_F(SipDialog, GoesWithItsRowsWhileAnEditorIsOpen)
{
    auto& d = show();
    auto* caller = dynamic_cast<SipStringItem*>(cellOf(d, 0, 2));
    ASSERT_NE(caller, nullptr);
    click(caller->getLabel());
    ASSERT_NE(caller->getLabel().getCurrentTextEditor(), nullptr);
    window->getPeer()->handleKeyPress(juce::KeyPress('x', 0, 'x'));
    written.clear();
    // Destroys the page while its window stays and a label's editor holds uncommitted text.
    // Closing that editor on the way out must not count as a commit.
    dialog.reset();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the teardown posted";
    EXPECT_TRUE(written.empty());  // the open edit is dropped, not written
    // A row that had left a listener behind would be called by this change after its destruction.
    console(sipUnitName, "after"); // the console goes on without the rows
}

// The page inside the console settings panel, on the program's session with
// a fake console of each release.
class SipOnThePanel : public session_test::ProgramSessionFixture
{
protected:
    using UID = BaseSessionInfo::UID;

    // The firmware table is filled before the base class sets up the session. The tree has a
    // calling node with hosting enabled but no advanced node, and it has to be in place before the
    // records are built on the client.
    void SetUp() override
    {
        firmwareTables.setRequiredFirmwareVersions(consoleFirmwareTable({ 1, 0, 0 }, { 1, 0, 0 }, { 1, 0, 0 }));
        ProgramSessionFixture::SetUp();
        client.tree = juce::ValueTree("ROOT");
        client.tree.appendChild(juce::ValueTree(SYSTEM), nullptr);
        client.tree.appendChild(juce::ValueTree(SIPCALLING).setProperty(sipCallHostingToggleEnabled, true, nullptr),
                                nullptr);
        brightness = std::make_unique<MxSyncTypes::Brightness>(client);
        network = std::make_unique<Mx2NetworkData>(client);
        output = std::make_unique<MxSyncTypes::Output>(client);
        master = std::make_unique<MxSyncTypes::MasterChannel<false>>(client);
        misc = std::make_unique<MxSyncTypes::MiscSystem>(client);
    }
    void TearDown() override
    {
        // The panel was given references to the records, so it goes before them. They then go in
        // the reverse order of their creation, and the session last.
        panel.reset();
        misc.reset();
        master.reset();
        output.reset();
        network.reset();
        brightness.reset();
        ProgramSessionFixture::TearDown();
    }

    // Plugs in a console of the given release, makes it the current device and opens the calling
    // page on a new panel. Calling it again replaces the unit and the panel, so a test first drops
    // the old panel and unplugs the old console.
    DeviceConfigPanel& build(std::uint16_t release)
    {
        auto desc = hidsim::FakeConsole::consoleDescription("MX-1");
        desc.productId = ProductIds::mixaraStudioC;
        desc.releaseNumber = release;
        console = std::make_shared<hidsim::FakeConsole>();
        unit = plug(desc, console);
        // The session gets its ticks before the device is made current, so that it has had the
        // chance to take the console in.
        tick();
        tick();
        currentDevice.set(
            UID(deviceKindForProductId(ProductIds::mixaraStudioC), idOf(ProductIds::mixaraStudioC, "MX-1")));
        configTab.set(ConfigTabs::system);
        panel = std::make_unique<DeviceConfigPanel>(configTab, configButton, *brightness, client, *network, *output,
                                                    *master, *misc, accessible, currentDevice, *table, reselect,
                                                    mixType, resetRequest, licences);
        panel->setBounds(0, 0, 1200, 720);
        // The firmware version is reported after the panel exists, as a console would do once
        // connected, and is the same for both releases. The release number of the device is thus
        // the one thing that differs between the two builds.
        client.tree.getChildWithName(SYSTEM).setProperty(systemFirmwareVersion, "1.6.0", nullptr);
        EXPECT_TRUE(testing_support::pumpPosted()) << "what the tree's change posted";
        // Set last, so the panel switches to the calling page with everything else already in
        // place.
        configButton.set(ConfigPages::calling);
        return *panel;
    }

    // Declared before the records built on it and therefore destroyed after them.
    SyncMultiClient client;
    std::unique_ptr<MxSyncTypes::Brightness> brightness;
    std::unique_ptr<Mx2NetworkData> network;
    std::unique_ptr<MxSyncTypes::Output> output;
    std::unique_ptr<MxSyncTypes::MasterChannel<false>> master;
    std::unique_ptr<MxSyncTypes::MiscSystem> misc;
    Property_Base<ConfigTabType> configTab { ConfigTabs::display };
    Property_Base<ConfigButtonType> configButton { ConfigPages::brightness };
    Property_Base<bool> accessible { true };
    Property_Base<UID> currentDevice;
    Property_Base<std::pair<UID, bool>> reselect;
    Property_Base<MixType> mixType;
    sigslot::signal<bool> resetRequest;
    Property_Base<unsigned char> licences { 0 };
    std::shared_ptr<hidsim::FakeConsole> console;
    hidsim::UnitHandle unit;
    // Last of the members, after the records and properties it was handed.
    std::unique_ptr<DeviceConfigPanel> panel;
};

TEST_F(SipOnThePanel, ShownForParloFromReleaseOneSixZeroUnreportedWhileADialogIsOpenAndGoneWithThePanel)
{
    // The digits of the release number read as the version, so 0x0160 is 1.6.0 and 0x0159 is the
    // value just below the limit.
    auto& old = build(0x0159);
    EXPECT_FALSE(old.callingPage->isVisible());
    panel.reset();
    backend.unplug(unit);
    tick();

    auto& p = build(0x0160);
    ASSERT_TRUE(p.callingPage->isVisible());
    // Fills the panel to its right and bottom edges: 249 + 951 = 1200 and 83 + 637 = 720.
    EXPECT_EQ(p.callingPage->getBounds(), juce::Rectangle<int>(249, 83, 951, 637));
    EXPECT_EQ(p.callingPage->getSelector().getBounds(), juce::Rectangle<int>(0, 0, 936, 125));
    EXPECT_EQ(p.callingPage->currentPage.get(), 0);
    EXPECT_TRUE(p.callingPage->isAccessible());
    // Stands for a dialog opening over the panel. The page then leaves the accessibility tree
    // though it stays visible, and comes back when the dialog is gone.
    accessible.set(false);
    EXPECT_FALSE(p.callingPage->isAccessible());
    accessible.set(true);
    EXPECT_TRUE(p.callingPage->isAccessible());

    // Another entry and back: the group page last shown.
    p.callingPage->currentPage.set(4);
    configButton.set(ConfigPages::network);
    // The page is hidden and not rebuilt, which is why it still knows its group page when the
    // entry is chosen again.
    EXPECT_FALSE(p.callingPage->isVisible());
    configButton.set(ConfigPages::calling);
    EXPECT_TRUE(p.callingPage->isVisible());
    EXPECT_EQ(p.callingPage->currentPage.get(), 4);

    // The account domain is the first cell of the fifth page, the one made current above. Its
    // label can take the focus just while that page shows.
    auto* domain = dynamic_cast<SipStringItem*>(cellOf(*p.callingPage, 4, 0));
    ASSERT_NE(domain, nullptr);
    // The editor takes the keyboard focus: the panel on the display.
    window_testing::HostWindow window(0xFF101010, 1210, 730);
    p.setTopLeftPosition(5, 5);
    window.addAndMakeVisible(p);
    ASSERT_TRUE(window.showOnDisplay());
    ASSERT_TRUE(domain->getLabel().isShowing());
    domain->getLabel().showEditor();
    ASSERT_NE(domain->getLabel().getCurrentTextEditor(), nullptr);
    // Ends the life of p and domain as well. The window is a local declared after the panel was
    // built, so it still stands when its child goes.
    panel.reset(); // with the editor open
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the teardown posted";
    // An open edit must leave no domain behind. If the tree has no advanced node, the lookup gives
    // an invalid tree and the text reads as empty too.
    EXPECT_FALSE(client.tree.getChildWithName(SIPADVANCED).getProperty(sipAccountDomain).toString().isNotEmpty());
}

} // namespace
