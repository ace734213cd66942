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
#include "ui/console/calling/CallDetailButton.h"
#include "ui/console/calling/SIPCallAddressPage.h"
#include "ui/console/calling/SIPEnterCode.h"
#include "ui/console/calling/SIPMakeACall.h"
#include "ui/console/calling/SIPPhoneBookItem.h"
#include "ui/console/channels/SIPCallButton.h"
#include "ui/console/kit/BasicMxButton.h"

#include <gtest/gtest.h>

namespace {

using namespace SyncIds;
using SIPUtils::SIPConfigNav;
using Nav = SIPUtils::SIPNavigation;

// Drives the call pages against a console tree held in memory. A test acts on a page's labels,
// editors and buttons, the page sends its call through the record, and sent() reads that call back
// out of the same client's tree. Navigation is shared with the page, so a page that closes itself
// is noticed there. SetUp has to put the tree in place before the record is built on it.
class PlacingCalls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        client.tree = hidsim::FakeConsole::makeConsoleTree(3);
        // The quick dials depend on what is in the book, so it is emptied here and holds just the
        // entries a test adds.
        book().removeAllChildren(nullptr);
        // Held by pointer so that it can be built here, after the tree is in place. A plain member
        // would be built on a client whose tree is still empty.
        calling = std::make_unique<MxSyncTypes::SIPCalling>(client);
        // Three steps deep, so the two outcomes can be told apart: a call that went out leaves a
        // path of one step, Home, while a refused call leaves all three.
        navigation.set({ SIPConfigNav::Home, SIPConfigNav::MakeACall, SIPConfigNav::EnterCode });
    }

    juce::ValueTree book() { return client.tree.getChildWithName(SIPPHONEBOOKARRAY); }
    // An entry's slot is its phoneBookIdx, not its place among the children, so a test can leave
    // gaps. The returned tree shares the node in the book, so setting a property on it later
    // changes the phone book itself.
    juce::ValueTree addEntry(int index, const juce::String& name, const juce::String& address)
    {
        juce::ValueTree entry(SIPPHONEBOOK);
        entry.setProperty(phoneBookIdx, index, nullptr)
            .setProperty(entryName, name, nullptr)
            .setProperty(phoneBookCallAddress, address, nullptr);
        book().appendChild(entry, nullptr);
        testing_support::pumpPosted();
        return entry;
    }
    // The last call command as the console reads it.
    juce::String sent()
    {
        testing_support::pumpPosted();
        return DecodeSignalVar(client.tree.getChildWithName(SIPCALLING).getProperty(sipOutgoingCallDetails))
            .first.toString();
    }
    // An editor as the page's label opens it, typed into.
    static std::unique_ptr<juce::TextEditor> typed(juce::Label& label, juce::Label::Listener& page,
                                                   const juce::String& text)
    {
        auto editor = std::make_unique<juce::TextEditor>();
        page.editorShown(&label, *editor);
        editor->insertTextAtCaret(text);
        return editor;
    }

    // Declared before the record, so it is destroyed after it.
    SyncMultiClient client;
    std::unique_ptr<MxSyncTypes::SIPCalling> calling;
    Property_Base<Nav> navigation;
    // Goes out in the command as sip_slot.
    Property_Base<int> selection { 1 };
};

TEST_F(PlacingCalls, ACodeByReturnOrDone)
{
    SIPEnterCode page(*calling, navigation, selection);
    page.setSize(740, 333);
    EXPECT_FALSE(page.doneButton->isEnabled()); // nothing to call yet
    auto editor = typed(page.codeLabel, page, "ab12cd7");
    EXPECT_EQ(editor->getText(), "ab12cd"); // no seventh character
    // Reported by hand. Done has to come alive from the text being typed, before the edit is
    // committed to the label.
    page.textEditorTextChanged(*editor);
    EXPECT_TRUE(page.doneButton->isEnabled());
    page.textEditorReturnKeyPressed(*editor);
    EXPECT_EQ(sent(), "{\"dest\":\"kelm:AB12CD\",\"sip_slot\":1}");
    EXPECT_EQ(navigation.get(), Nav { SIPConfigNav::Home });
    EXPECT_EQ(page.enteredCode, "");
    page.editorHidden(&page.codeLabel, *editor);

    // Another slot makes the second command differ from the first, so the check below cannot pass
    // on the command still lying in the tree.
    selection.set(-1);
    // The synchronous notice reaches the page before setText returns, so the code is known when
    // Done is clicked.
    page.codeLabel.setText("ab12cd", juce::sendNotificationSync);
    page.buttonClicked(page.doneButton.get());
    EXPECT_EQ(sent(), "{\"dest\":\"kelm:AB12CD\",\"sip_slot\":-1}");
    EXPECT_EQ(page.codeLabel.getText(), "ab12cd"); // kept for the next visit
}

TEST_F(PlacingCalls, TheCodeEditorTakesOnlyLettersAndDigits)
{
    SIPEnterCode page(*calling, navigation, selection);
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
    page.buttonClicked(page.doneButton.get());
    EXPECT_EQ(sent(), "");
    // A refused call leaves the path as SetUp made it, so the page stays open.
    EXPECT_EQ(navigation.get().size(), 3u);
}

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

    page.codecChoice.set(MxSyncTypes::SIPPhoneBookEntry::CodecG722);
    EXPECT_EQ(page.bitrateButton->text, "64kbp/s");
    EXPECT_FALSE(page.bitrateButton->isEnabled());
    EXPECT_NEAR(page.bitrateButton->getAlpha(), 0.4f, 0.01f);
    page.codecChoice.set(MxSyncTypes::SIPPhoneBookEntry::CodecOpus);
    EXPECT_EQ(page.bitrateButton->text, "128kbp/s");
    EXPECT_TRUE(page.bitrateButton->isEnabled());
    // A rate other than the starting one, so that it would show if choosing the same codec again
    // put the rate back.
    page.bitrateChoice.set(MxSyncTypes::SIPPhoneBookEntry::Bitrate(2));
    page.codecChoice.set(MxSyncTypes::SIPPhoneBookEntry::CodecOpus); // again: the rate stays
    EXPECT_EQ(page.bitrateButton->text, "32kbp/s");

    // The handler is called directly, past the disabled button, so the page itself has to refuse
    // the empty address.
    page.buttonClicked(page.callButton.get());
    EXPECT_EQ(sent(), ""); // no address, no call
    page.bitrateChoice.set(MxSyncTypes::SIPPhoneBookEntry::Bitrate(6));
    page.transportChoice.set(MxSyncTypes::SIPCalling::TransportTls);
    page.addressLabel.setText("sip:desk@example.org", juce::sendNotificationSync);
    EXPECT_TRUE(page.callButton->isEnabled());
    page.buttonClicked(page.callButton.get());
    EXPECT_EQ(sent(), "{\"dest\":\"sip:desk@example.org\",\"codec\":\"opus\",\"transport\":\"tls\",\"bitrate\":510000,"
                      "\"sip_slot\":1}");
    EXPECT_EQ(navigation.get(), Nav { SIPConfigNav::Home });

    // PCMA goes out at 64000 although 510000 was chosen for Opus just before, while the transport
    // choice carries over.
    page.codecChoice.set(MxSyncTypes::SIPPhoneBookEntry::CodecPCMA);
    page.buttonClicked(page.callButton.get());
    EXPECT_EQ(sent(), "{\"dest\":\"sip:desk@example.org\",\"codec\":\"PCMA\",\"transport\":\"tls\",\"bitrate\":64000,"
                      "\"sip_slot\":1}");
    EXPECT_EQ(page.addressLabel.getText(), "sip:desk@example.org");
    // Typing counts before the edit ends.
    page.addressLabel.setText("", juce::sendNotificationSync);
    EXPECT_FALSE(page.callButton->isEnabled());
    auto editor = typed(page.addressLabel, page, "sip:x");
    page.textEditorTextChanged(*editor);
    EXPECT_TRUE(page.callButton->isEnabled());
    page.editorHidden(&page.addressLabel, *editor);
}

// The eight rows stand for slots 0 to 7. Slots 1 and 4 to 7 have no entry and read Empty, and the
// entry with index 9 has no row to appear in.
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
    EXPECT_EQ(page.rows[1]->textColour, GetUIColour(64).darker(0.4f));

    auto* row3 = page.rows[3].get();
    third.setProperty(entryName, "New\nname", nullptr);
    testing_support::pumpPosted();
    EXPECT_EQ(page.rows[3].get(), row3); // no rebuild
    // The break inside the name turns into one replacement character, so the caption keeps a
    // single line break, the one before the address.
    EXPECT_EQ(row3->caption.getText(), juce::String::fromUTF8("New\xef\xbf\xbdname\nkelm:ZZ"));

    std::vector<int> tapped;
    // Declared after tapped, so the connection is cut before the vector the lambda writes to is
    // gone.
    sigslot::scoped_connection heard = page.entrySelected.connect([&](int i) { tapped.push_back(i); });
    page.rows[5]->onClick();
    page.rows[0]->onClick();
    EXPECT_EQ(tapped, (std::vector<int> { 5, 0 }));
    EXPECT_EQ(sent(), ""); // a tap never calls

    navigation.set({ SIPConfigNav::Home, SIPConfigNav::MakeACall });
    page.codeButton->onClick();
    EXPECT_EQ(navigation.get().back(), SIPConfigNav::EnterCode);
    page.addressButton->onClick();
    EXPECT_EQ(navigation.get().back(), SIPConfigNav::CallAddress);
    EXPECT_EQ(selection.get(), 1);

    // Layout: the two ways in either side of the centre, rows in two lines.
    EXPECT_EQ(page.addressButton->getBounds(), juce::Rectangle<int>(110, 20, 250, 125));
    EXPECT_EQ(page.codeButton->getBounds(), juce::Rectangle<int>(380, 20, 250, 125));
    EXPECT_EQ(page.titleArea, juce::Rectangle<int>(0, 155, 740, 25));
    EXPECT_EQ(page.rows[0]->getBounds(), juce::Rectangle<int>(19, 184, 162, 68));
    EXPECT_EQ(page.rows[4]->getBounds(), juce::Rectangle<int>(19, 260, 162, 69));
}

TEST_F(PlacingCalls, LongControlTextsFromTheConsoleStayOneLine)
{
    // 5000 pairs make 10000 characters. The surviving line break sits at index 10000, right after
    // the name, which shows that control characters are replaced one for one and not removed.
    const auto name = juce::String::repeatedString("n\t", 5000);
    addEntry(1, name, juce::String::repeatedString("a\r", 5000));
    SIPMakeACall page(client, navigation);
    const auto caption = page.rows[1]->caption.getText();
    EXPECT_EQ(caption.indexOfChar('\n'), 10000); // the one break between name and address
    EXPECT_FALSE(caption.containsChar('\t'));
    EXPECT_FALSE(caption.containsChar('\r'));
}

} // namespace
