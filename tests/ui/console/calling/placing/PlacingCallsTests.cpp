// The pages that place calls, on a simulated console's tree: the quick
// dials over the phone book, the call by code and the call by address, each
// checked by the command the console receives.
#include "sync/records/CallingRecords.h"
#include "sync/tree/SyncTree.h"
#include "sync/tree/SyncValue.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/MessagePump.h"
#include "tools/FakeConsole.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/common/SIPCallButton.h"
#include "ui/console/calling/placing/CallDetailButton.h"
#include "ui/console/calling/placing/SIPBookEntryPage.h"
#include "ui/console/calling/placing/SIPCallAddressPage.h"
#include "ui/console/calling/placing/SIPDeleteEntryWarning.h"
#include "ui/console/calling/placing/SIPEnterCode.h"
#include "ui/console/calling/placing/SIPMakeACall.h"
#include "ui/console/calling/placing/SIPPhoneBookItem.h"
#include "ui/console/kit/buttons/BasicMxButton.h"

#include <gtest/gtest.h>

namespace {

using namespace SyncIds;
using SIPUtils::SIPConfigNav;
using Nav = SIPUtils::SIPNavigation;

// Puts a simulated console's tree, with its phone book emptied, behind the pages that place calls.
// A test seeds entries, drives a page through its listener callbacks and then reads the command or
// the phone book back out of the same tree. The pages work on the fixture's own navigation and
// selection, so a test sees where a page went by reading navigation. Changes to the tree reach
// their listeners through posted messages, so the queue has to be pumped between a change and the
// check that depends on it.
class PlacingCalls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tree has to be in place first: book() looks the phone book up in it, and the calling
        // record is built over the client that holds it.
        client.tree = hidsim::FakeConsole::makeConsoleTree(3);
        // Emptied so that the book holds just what a test adds; several tests compare its whole
        // list of indices.
        book().removeAllChildren(nullptr);
        calling = std::make_unique<MxSyncTypes::SIPCalling>(client);
        // Three pages deep, so a call that leads home (one page left) can be told from one that
        // was refused (still three).
        navigation.set({ SIPConfigNav::Home, SIPConfigNav::MakeACall, SIPConfigNav::EnterCode });
    }

    juce::ValueTree book() { return client.tree.getChildWithName(SIPPHONEBOOKARRAY); }
    // The entry gets its properties before it joins the book, so listeners meet it complete, in
    // one change. A ValueTree is a handle to shared data: setting a property on the returned one
    // later changes the entry in the book, and that change needs a pump of its own.
    juce::ValueTree addEntry(int index, const juce::String& name, const juce::String& address)
    {
        juce::ValueTree entry(SIPPHONEBOOK);
        entry.setProperty(phoneBookIdx, index, nullptr)
            .setProperty(entryName, name, nullptr)
            .setProperty(phoneBookCallAddress, address, nullptr);
        book().appendChild(entry, nullptr);
        EXPECT_TRUE(testing_support::pumpPosted()) << "what the tree's change posted";
        return entry;
    }
    // The last call command as the console reads it.
    juce::String sent()
    {
        // The command is read from the tree once the posted write has run. Until a first command
        // is sent the property is missing and the result is an empty string, which is how tests
        // show that nothing was called. Reading does not clear it, so that check means something
        // only before the first call.
        EXPECT_TRUE(testing_support::pumpPosted()) << "the call command's write";
        return DecodeSignalVar(client.tree.getChildWithName(SIPCALLING).getProperty(sipOutgoingCallDetails))
            .first.toString();
    }
    // An editor as the page's label opens it, typed into.
    static std::unique_ptr<juce::TextEditor> typed(juce::Label& label, juce::Label::Listener& page,
                                                   const juce::String& text)
    {
        auto editor = std::make_unique<juce::TextEditor>();
        // The page sets its limits on the editor in this callback, so it has to come before the
        // text. insertTextAtCaret passes through the editor's input filter as typing does. The
        // caller owns the editor and reports editorHidden while it still exists.
        page.editorShown(&label, *editor);
        editor->insertTextAtCaret(text);
        return editor;
    }

    // Declared before the calling record, which is built over it, and so destroyed after it.
    SyncMultiClient client;
    std::unique_ptr<MxSyncTypes::SIPCalling> calling;
    Property_Base<Nav> navigation;
    // Ends up as sip_slot in the commands.
    Property_Base<int> selection { 1 };
};

// Follows one code along both ways of sending it. Of "ab12cd7" the editor keeps six characters,
// and the command carries them in capitals behind the "kelm:" prefix, with the selection as the
// slot. Unlike a call by address it names no codec, transport or bitrate.
TEST_F(PlacingCalls, ACodeByReturnOrDone)
{
    SIPEnterCode page(*calling, navigation, selection);
    page.setSize(740, 333);
    EXPECT_FALSE(page.doneButton->isEnabled()); // nothing to call yet
    auto editor = typed(page.codeLabel, page, "ab12cd7");
    EXPECT_EQ(editor->getText(), "ab12cd"); // no seventh character
    // The page hears of typing through this callback; calling it directly enables Done without
    // waiting for the message loop.
    page.textEditorTextChanged(*editor);
    EXPECT_TRUE(page.doneButton->isEnabled());
    page.textEditorReturnKeyPressed(*editor);
    EXPECT_EQ(sent(), "{\"dest\":\"kelm:AB12CD\",\"sip_slot\":1}");
    EXPECT_EQ(navigation.get(), Nav { SIPConfigNav::Home });
    EXPECT_EQ(page.enteredCode, "");
    page.editorHidden(&page.codeLabel, *editor);

    // A selection of -1 is passed on as it stands; it does not hold the call back.
    selection.set(-1);
    // The synchronous notification tells the label's listeners at once, so the page has the code
    // before the click below.
    page.codeLabel.setText("ab12cd", juce::sendNotificationSync);
    page.buttonClicked(page.doneButton.get());
    EXPECT_EQ(sent(), "{\"dest\":\"kelm:AB12CD\",\"sip_slot\":-1}");
    // The capitals belong to the command alone; the label keeps what was typed.
    EXPECT_EQ(page.codeLabel.getText(), "ab12cd"); // kept for the next visit
}

TEST_F(PlacingCalls, TheCodeEditorTakesOnlyLettersAndDigits)
{
    SIPEnterCode page(*calling, navigation, selection);
    // Each character gets a fresh editor, so none can be hidden by what an earlier one left. The
    // list holds one character beyond ASCII, which is why the strings are built with fromUTF8.
    for (const auto* refused : { " ", "-", "\xc3\xa9", "_", "\n" })
    {
        auto editor = typed(page.codeLabel, page, juce::String::fromUTF8(refused));
        EXPECT_EQ(editor->getText(), "") << refused;
        page.editorHidden(&page.codeLabel, *editor);
    }
    // An empty code sends nothing, neither by Return nor by Done.
    auto editor = typed(page.codeLabel, page, "");
    page.textEditorReturnKeyPressed(*editor);
    page.editorHidden(&page.codeLabel, *editor);
    // Calling the handler directly goes past the button's disabled state, so the page's own check
    // for an empty code is what has to refuse here.
    page.buttonClicked(page.doneButton.get());
    EXPECT_EQ(sent(), "");
    // A refused call also leaves the stack alone, still three pages deep.
    EXPECT_EQ(navigation.get().size(), 3u);
}

// Checks how the three choices depend on each other and then what they put into the command. The
// codec rules the bitrate: G722 and PCMA bring 64 kbit/s with them, while Opus starts at 128 and
// lets the user choose.
TEST_F(PlacingCalls, AnAddressWithItsChoices)
{
    SIPCallAddressPage page(*calling, navigation, selection);
    page.setSize(740, 333);
    EXPECT_EQ(page.transportButton->text, "UDP");
    EXPECT_EQ(page.codecButton->text, "Opus");
    EXPECT_EQ(page.bitrateButton->text, "128kbp/s");
    EXPECT_TRUE(page.bitrateButton->isEnabled());
    EXPECT_EQ(page.addressLabel.getText(), ""); // the prompt is no text
    EXPECT_FALSE(page.callButton->isEnabled());

    // Choosing G722 changes the rate as well as the codec and locks its button, which is dimmed to
    // 0.4.
    page.codecChoice.set(MxSyncTypes::SIPPhoneBookEntry::CodecG722);
    EXPECT_EQ(page.bitrateButton->text, "64kbp/s");
    EXPECT_FALSE(page.bitrateButton->isEnabled());
    EXPECT_NEAR(page.bitrateButton->getAlpha(), 0.4f, 0.01f);
    // Coming back to Opus restores its starting rate of 128 and not an earlier choice.
    page.codecChoice.set(MxSyncTypes::SIPPhoneBookEntry::CodecOpus);
    EXPECT_EQ(page.bitrateButton->text, "128kbp/s");
    EXPECT_TRUE(page.bitrateButton->isEnabled());
    // The value is a position in the list of rates, not a rate: 2 shows as 32kbp/s here, and 6
    // goes out as 510000 further down.
    page.bitrateChoice.set(MxSyncTypes::SIPPhoneBookEntry::Bitrate(2));
    page.codecChoice.set(MxSyncTypes::SIPPhoneBookEntry::CodecOpus); // again: the rate stays
    EXPECT_EQ(page.bitrateButton->text, "32kbp/s");

    // The handler runs although the button is disabled, so the empty address has to be caught in
    // the page itself.
    page.buttonClicked(page.callButton.get());
    EXPECT_EQ(sent(), ""); // no address, no call
    page.bitrateChoice.set(MxSyncTypes::SIPPhoneBookEntry::Bitrate(6));
    page.transportChoice.set(MxSyncTypes::SIPCalling::TransportTls);
    page.addressLabel.setText("sip:desk@example.org", juce::sendNotificationSync);
    EXPECT_TRUE(page.callButton->isEnabled());
    page.buttonClicked(page.callButton.get());
    // The address goes out exactly as entered, with neither the prefix nor the capitals a code
    // gets. The rate is sent in bits per second, and codec and transport in the command's own
    // spelling, "opus" and "tls", not the button's.
    EXPECT_EQ(sent(), "{\"dest\":\"sip:desk@example.org\",\"codec\":\"opus\",\"transport\":\"tls\",\"bitrate\":510000,"
                      "\"sip_slot\":1}");
    EXPECT_EQ(navigation.get(), Nav { SIPConfigNav::Home });

    // The 510000 chosen under Opus must not survive the change of codec: the next command carries
    // 64000. The page can call again because it keeps its address after a call.
    page.codecChoice.set(MxSyncTypes::SIPPhoneBookEntry::CodecPCMA);
    page.buttonClicked(page.callButton.get());
    EXPECT_EQ(sent(), "{\"dest\":\"sip:desk@example.org\",\"codec\":\"PCMA\",\"transport\":\"tls\",\"bitrate\":64000,"
                      "\"sip_slot\":1}");
    EXPECT_EQ(page.addressLabel.getText(), "sip:desk@example.org");
    // Typing counts before the edit ends.
    page.addressLabel.setText("", juce::sendNotificationSync);
    EXPECT_FALSE(page.callButton->isEnabled());
    // The label is still empty at this point; it is the text in the open editor that enables the
    // button.
    auto editor = typed(page.addressLabel, page, "sip:x");
    page.textEditorTextChanged(*editor);
    EXPECT_TRUE(page.callButton->isEnabled());
    page.editorHidden(&page.addressLabel, *editor);
}

// The book index decides the row, not the order in the tree. Entries 0, 2 and 3 fill their rows,
// the gaps read "Empty", and index 9 has no row because there are eight, 0 to 7.
TEST_F(PlacingCalls, QuickDialsFollowThePhoneBook)
{
    addEntry(0, "Studio B", "kelm:AB12CD");
    addEntry(2, "Remote", "sip:far@example.org");
    auto third = addEntry(3, "Old", "kelm:ZZ");
    addEntry(9, "Beyond", "kelm:NINE");
    SIPMakeACall page(client, navigation);
    page.setSize(740, 333);
    ASSERT_EQ(page.rows.size(), 8u);
    EXPECT_EQ(page.rows[0]->caption.getText(), "Studio B\nkelm:AB12CD");
    EXPECT_EQ(page.rows[2]->caption.getText(), "Remote\nsip:far@example.org");
    for (size_t i : { 1u, 4u, 5u, 6u, 7u })
        EXPECT_EQ(page.rows[i]->caption.getText(), "Empty") << i;
    // An empty row is told apart by a darkened text colour too.
    EXPECT_EQ(page.rows[1]->textColour, GetUIColour(64).darker(0.4f));

    // Kept to show that a rename updates the existing row. Rebuilding the rows would destroy a
    // component the user may be pressing.
    auto* row3 = page.rows[3].get();
    third.setProperty(entryName, "New\nname", nullptr);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the tree's change posted";
    EXPECT_EQ(page.rows[3].get(), row3); // no rebuild
    // The line break inside the name is shown as one replacement character, so the only real break
    // left is the one between name and address.
    EXPECT_EQ(row3->caption.getText(), juce::String::fromUTF8("New\xef\xbf\xbdname\nkelm:ZZ"));

    std::vector<int> tapped;
    // Declared after the vector its lambda fills, so the connection ends before the vector does.
    sigslot::scoped_connection heard = page.entrySelected.connect([&](int i) { tapped.push_back(i); });
    // Row 5 is empty and still reports its index, which is how a new entry can be started from it.
    page.rows[5]->onClick();
    page.rows[0]->onClick();
    EXPECT_EQ(tapped, (std::vector<int> { 5, 0 }));
    EXPECT_EQ(sent(), ""); // a tap never calls

    // Puts the quick dials on top of the stack, as they would be when one of the two buttons is
    // pressed.
    navigation.set({ SIPConfigNav::Home, SIPConfigNav::MakeACall });
    page.codeButton->onClick();
    EXPECT_EQ(navigation.get().back(), SIPConfigNav::EnterCode);
    page.addressButton->onClick();
    EXPECT_EQ(navigation.get().back(), SIPConfigNav::CallAddress);
    EXPECT_EQ(selection.get(), 1);

    // Layout: the two ways in either side of the centre, rows in two lines.
    EXPECT_EQ(page.addressButton->getBounds(), juce::Rectangle<int>(110, 20, 250, 125));
    // The page is 740 wide, so its centre is 370: the address button ends at 360 and this one
    // starts at 380, ten pixels to either side.
    EXPECT_EQ(page.codeButton->getBounds(), juce::Rectangle<int>(380, 20, 250, 125));
    EXPECT_EQ(page.titleArea, juce::Rectangle<int>(0, 155, 740, 25));
    EXPECT_EQ(page.rows[0]->getBounds(), juce::Rectangle<int>(19, 184, 162, 68));
    // Row 4 starts the second line, back at x 19. The first line ends at 184 + 68 = 252 and a gap
    // of 8 leads to 260. The two heights share 137 pixels, which do not halve evenly, hence 68 and
    // 69.
    EXPECT_EQ(page.rows[4]->getBounds(), juce::Rectangle<int>(19, 260, 162, 69));
}

TEST_F(PlacingCalls, LongControlTextsFromTheConsoleStayOneLine)
{
    const auto name = juce::String::repeatedString("n\t", 5000);
    addEntry(1, name, juce::String::repeatedString("a\r", 5000));
    SIPMakeACall page(client, navigation);
    const auto caption = page.rows[1]->caption.getText();
    // 5000 times two characters make a name of 10000, so a first break at position 10000 shows
    // that each tab was replaced by exactly one character and none was dropped.
    EXPECT_EQ(caption.indexOfChar('\n'), 10000); // the one break between name and address
    EXPECT_FALSE(caption.containsChar('\t'));
    EXPECT_FALSE(caption.containsChar('\r'));
}

// Adds the entry editor and the delete warning, joined by three things they share: the navigation
// stack, the index of the entry being edited and the deleted signal. The warning is built without
// the client, so a confirmed deletion reaches the phone book by way of that signal and the page
// has to be alive to act on it.
class EntryEditor : public PlacingCalls
{
protected:
    // The base has to run first: it makes the tree and sets a stack that is then replaced by one
    // with the editor on top.
    void SetUp() override
    {
        PlacingCalls::SetUp();
        navigation.set({ SIPConfigNav::Home, SIPConfigNav::MakeACall, SIPConfigNav::BookEntry });
    }
    // The index is set before the page is built, so the page opens on that entry. A second call
    // replaces both page and warning, which leaves an earlier returned reference dangling; a loop
    // has to take the new one on each pass.
    SIPBookEntryPage& editor(int index)
    {
        entryIndex.set(index);
        page = std::make_unique<SIPBookEntryPage>(client, navigation, entryIndex, selection, deleted);
        warning = std::make_unique<SIPDeleteEntryWarning>(navigation, entryIndex, deleted);
        page->setSize(740, 333);
        return *page;
    }
    // Both go while the properties and the signal they were built on still exist.
    void TearDown() override
    {
        warning.reset();
        page.reset();
    }
    // The SIPPHONEBOOK children's indices, in tree order.
    std::vector<int> storedIndices()
    {
        EXPECT_TRUE(testing_support::pumpPosted()) << "the phone book's writes";
        std::vector<int> indices;
        // A child without an index is listed as -99. Without that default it would convert to 0
        // and pass for the first entry.
        for (auto c : book())
            indices.push_back(int(c.getProperty(phoneBookIdx, -99)));
        return indices;
    }
    // Does not pump, so pending writes must have run already. With no match it returns an invalid
    // tree, whose properties read as empty.
    juce::ValueTree stored(int index)
    {
        for (auto c : book())
            if (int(c.getProperty(phoneBookIdx, -99)) == index)
                return c;
        return {};
    }

    // -1 means that no entry is being edited; saving and deleting both put it back.
    Property_Base<int> entryIndex { -1 };
    sigslot::signal_st<int> deleted;
    std::unique_ptr<SIPBookEntryPage> page;
    std::unique_ptr<SIPDeleteEntryWarning> warning;
};

// Takes an empty slot from its defaults to a stored entry. It opens as a call by code with the
// transport hidden, and Save stays disabled until the fields are filled.
TEST_F(EntryEditor, ANewEntrySavedIntoTheConsole)
{
    addEntry(0, "First", "kelm:ONE");
    auto& e = editor(5);
    EXPECT_EQ(e.codeToggle->firstColour, GetUIColour(113));
    EXPECT_EQ(e.sipToggle->firstColour, GetUIColour(108));
    EXPECT_FALSE(e.transportButton->isVisible());
    EXPECT_EQ(e.transportButton->text, "UDP");
    EXPECT_EQ(e.codecButton->text, "Opus");
    EXPECT_EQ(e.bitrateButton->text, "128kbp/s");
    EXPECT_TRUE(e.saveButton->isVisible());
    EXPECT_TRUE(e.cancelButton->isVisible());
    EXPECT_FALSE(e.callButton->isVisible());
    EXPECT_FALSE(e.saveButton->isEnabled());
    // JUCE keeps a component's alpha in eight bits, and half of 255 is no whole number, so 0.5
    // does not come back exactly.
    EXPECT_NEAR(e.saveButton->getAlpha(), 0.5f, 0.01f);

    e.buttonClicked(e.sipToggle.get());
    EXPECT_TRUE(e.transportButton->isVisible());
    e.codec.set(MxSyncTypes::SIPPhoneBookEntry::CodecG722);
    EXPECT_EQ(e.bitrateButton->text, "64kbp/s");
    EXPECT_FALSE(e.bitrateButton->isEnabled());
    e.nameField.setText("Far end", juce::sendNotificationSync);
    e.addressField.setText("sip:far@example.org", juce::sendNotificationSync);
    EXPECT_TRUE(e.saveButton->isEnabled());
    e.buttonClicked(e.saveButton.get());
    // The new entry is appended behind the existing one, which stays as it was.
    EXPECT_EQ(storedIndices(), (std::vector<int> { 0, 5 }));
    auto node = stored(5);
    EXPECT_EQ(node.getProperty(entryName).toString(), "Far end");
    EXPECT_EQ(node.getProperty(phoneBookCallAddress).toString(), "sip:far@example.org");
    // The stored spelling differs from the button's "UDP". The lower-case form is the one that is
    // recognised when the entry is read again.
    EXPECT_EQ(node.getProperty(transportType).toString(), "udp");
    EXPECT_EQ(node.getProperty(codecType).toString(), "G722");
    // Nobody picked this rate; it came with G722 and is stored in bits per second.
    EXPECT_EQ(int(node.getProperty(bitRate)), 64000);
    EXPECT_EQ(int(node.getProperty(phoneBookCallType)), 1);
    EXPECT_EQ(entryIndex.get(), -1);
    EXPECT_EQ(navigation.get(), (Nav { SIPConfigNav::Home, SIPConfigNav::MakeACall }));
}

TEST_F(EntryEditor, SaveOutsideThePhoneBookWritesNothing)
{
    // The nearest indices on either side of the valid range 0 to 7.
    for (int index : { -1, 8 })
    {
        auto& e = editor(index);
        // Saving takes the editor off the stack even when nothing is written, so the second pass
        // has to put it back.
        navigation.set({ SIPConfigNav::Home, SIPConfigNav::MakeACall, SIPConfigNav::BookEntry });
        e.nameField.setText("x", juce::sendNotificationSync);
        e.buttonClicked(e.saveButton.get());
        EXPECT_TRUE(storedIndices().empty()) << index;
        EXPECT_EQ(navigation.get(), (Nav { SIPConfigNav::Home, SIPConfigNav::MakeACall })) << index;
    }
}

// "UDP" in capitals and a rate of 48000 match no known value. Each is read as a value with an
// empty button text, and a save writes it back as an empty transport and a rate of 0.
TEST_F(EntryEditor, StoredValuesNoTableKnows)
{
    auto node = addEntry(2, "Odd", "sip:odd@example.org");
    node.setProperty(transportType, "UDP", nullptr)
        .setProperty(codecType, "opus", nullptr)
        .setProperty(bitRate, 48000, nullptr)
        .setProperty(phoneBookCallType, 1, nullptr);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the tree's change posted";
    auto& e = editor(2);
    EXPECT_EQ(int(e.transport.get()), 4);
    EXPECT_EQ(e.transportButton->text, "");
    EXPECT_EQ(int(e.bitrate.get()), 7);
    EXPECT_EQ(e.bitrateButton->text, "");
    EXPECT_TRUE(e.saveButton->isVisible()); // what it would write differs
    e.nameField.setText("Odd one", juce::sendNotificationSync);
    e.buttonClicked(e.saveButton.get());
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    // The handle from before the save sees the new values, so saving changes the existing entry
    // and does not put another in its place.
    EXPECT_EQ(node.getProperty(transportType).toString(), "");
    EXPECT_EQ(int(node.getProperty(bitRate)), 0);
    EXPECT_EQ(node.getProperty(entryName).toString(), "Odd one");
}

// The address belongs to the call type. Switching to SIP shows an empty field and counts as an
// edit, so Save takes the place of Call. Switching back restores the code, nothing differs from
// the stored entry any more, and Call returns.
TEST_F(EntryEditor, CallTypeTogglesTheAddressAndTheButtons)
{
    auto node = addEntry(1, "Desk", "AB12CD");
    node.setProperty(phoneBookCallType, 0, nullptr);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the tree's change posted";
    auto& e = editor(1);
    EXPECT_TRUE(e.deleteButton->isVisible());
    EXPECT_TRUE(e.callButton->isVisible());
    e.buttonClicked(e.sipToggle.get());
    EXPECT_EQ(e.addressField.getText(), "");
    EXPECT_TRUE(e.codecButton->isVisible());
    EXPECT_TRUE(e.saveButton->isVisible());
    EXPECT_FALSE(e.callButton->isVisible());
    e.buttonClicked(e.codeToggle.get());
    EXPECT_EQ(e.addressField.getText(), "AB12CD");
    EXPECT_TRUE(e.callButton->isVisible());
    EXPECT_TRUE(e.deleteButton->isVisible());

    // The console renames the entry while it shows.
    node.setProperty(entryName, "Desk 2", nullptr);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the tree's change posted";
    EXPECT_EQ(e.nameField.getText(), "Desk 2");

    // Six characters for a code, any number for a SIP address.
    juce::TextEditor field;
    e.editorShown(&e.addressField, field);
    field.insertTextAtCaret("ABCDEFGH");
    EXPECT_EQ(field.getText(), "ABCDEF");
    e.editorHidden(&e.addressField, field);
    // The limit is set when an editor is shown, from the call type at that moment. That is why the
    // type changes first and a fresh editor is used: the earlier one still carries its limit of
    // six.
    e.callType.set(MxSyncTypes::SIPPhoneBookEntry::CallType(1));
    juce::TextEditor longer;
    e.editorShown(&e.addressField, longer);
    longer.insertTextAtCaret("sip:abcdefgh");
    EXPECT_EQ(longer.getText(), "sip:abcdefgh");
    e.editorHidden(&e.addressField, longer);
}

// Both stored types contradict their addresses. The first is stored as a code but contains "sip:",
// so it goes out as a full SIP call; the second is stored as SIP but is a bare "ZX9", so it gets
// the code prefix and no codec. The "sip:" need not stand at the start, and the text before it is
// sent along.
TEST_F(EntryEditor, CallsByTheAddressNotTheStoredType)
{
    auto sip = addEntry(3, "Far", "me sip:far@example.org");
    sip.setProperty(phoneBookCallType, 0, nullptr)
        .setProperty(codecType, "PCMA", nullptr)
        .setProperty(transportType, "tcp", nullptr)
        .setProperty(bitRate, 64000, nullptr);
    auto code = addEntry(4, "Desk", "ZX9");
    code.setProperty(phoneBookCallType, 1, nullptr);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the tree's change posted";
    selection.set(2);
    auto& e = editor(3);
    e.buttonClicked(e.callButton.get());
    EXPECT_EQ(sent(), "{\"dest\":\"me sip:far@example.org\",\"codec\":\"PCMA\",\"transport\":\"tcp\","
                      "\"bitrate\":64000,\"sip_slot\":2}");
    EXPECT_EQ(navigation.get(), Nav { SIPConfigNav::Home });
    // Changing the index loads the other entry into the page that is already open.
    entryIndex.set(4);
    e.buttonClicked(e.callButton.get());
    EXPECT_EQ(sent(), "{\"dest\":\"kelm:ZX9\",\"sip_slot\":2}");
}

TEST_F(EntryEditor, LongControlTextsShowAsOneLineAndStayAsStored)
{
    const auto name = juce::String::repeatedString("n\n", 5000);
    const auto address = juce::String::repeatedString("a\t", 5000);
    addEntry(7, name, address);
    auto& e = editor(7);
    EXPECT_FALSE(e.nameField.getText().containsChar('\n'));
    EXPECT_EQ(e.nameField.getText().length(), 10000);
    EXPECT_FALSE(e.addressField.getText().containsChar('\t'));
    EXPECT_EQ(e.name.get(), name);
    // The fields show cleaned text that differs from the stored one. Were the two compared, merely
    // opening this entry would count as an edit and hide the call button.
    EXPECT_TRUE(e.callButton->isVisible()); // shown, not edited
}

// For a stream address even setting the SIP call type brings back neither the toggles nor the
// transport.
TEST_F(EntryEditor, AStreamEntryShowsNameAndAddressAlone)
{
    addEntry(6, "Radio", "rtsp://radio.example.org/live");
    auto& e = editor(6);
    e.callType.set(MxSyncTypes::SIPPhoneBookEntry::CallType(1));
    EXPECT_FALSE(e.sipToggle->isVisible());
    EXPECT_FALSE(e.codeToggle->isVisible());
    EXPECT_FALSE(e.transportButton->isVisible());
    EXPECT_TRUE(e.nameField.isVisible());
}

TEST_F(EntryEditor, DeletionRemovesOnlyThatEntry)
{
    addEntry(1, "One", "kelm:A");
    addEntry(2, "Two", "kelm:B");
    addEntry(3, "Three", "kelm:C");
    auto& e = editor(2);
    e.buttonClicked(e.deleteButton.get());
    EXPECT_EQ(navigation.get().back(), SIPConfigNav::DeleteEntry);
    // Cancelling steps back one page, to the editor, and leaves the book as it was.
    warning->buttonClicked(warning->cancelButton.get());
    EXPECT_EQ(navigation.get().back(), SIPConfigNav::BookEntry);
    EXPECT_EQ(storedIndices(), (std::vector<int> { 1, 2, 3 }));

    e.buttonClicked(e.deleteButton.get());
    // Confirming goes back two pages, past the editor, since the entry it showed is gone.
    warning->buttonClicked(warning->deleteButton.get());
    EXPECT_EQ(storedIndices(), (std::vector<int> { 1, 3 }));
    EXPECT_EQ(navigation.get(), (Nav { SIPConfigNav::Home, SIPConfigNav::MakeACall }));
    EXPECT_EQ(entryIndex.get(), -1);
    // The page must let go of its record together with the entry, or it would go on showing
    // something no longer in the book.
    EXPECT_EQ(e.shown, nullptr);

    // Without the quick dials on the stack the way leads home.
    entryIndex.set(3);
    // A stack without the quick dials has no page to go back to, so the deletion still happens but
    // ends at Home.
    navigation.set({ SIPConfigNav::BookEntry, SIPConfigNav::DeleteEntry });
    warning->buttonClicked(warning->deleteButton.get());
    EXPECT_EQ(storedIndices(), std::vector<int> { 1 });
    EXPECT_EQ(navigation.get(), Nav { SIPConfigNav::Home });
}

} // namespace
