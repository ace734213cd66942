// The network page's NDI pages on a fake video console: the sender's checked
// multicast apply, its defaults and stream settings; the group lists of
// sender and receiver (composed lists decoded by Python as UTF-8); the
// receiver's type; the discovery address; the container's modes.
#include "ui/lumara/network/ComposeGroupNames.h"
#include "ui/lumara/network/LumaraNetworkConnectionsPanel.h"
#include "ui/lumara/network/LumaraNetworkPanel.h"

#include "tests/support/MessagePump.h"
#include "tests/support/TestProcess.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tests/ui/lumara/network/NetworkPageWindow.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using testing_support::pumpFor;
using testing_support::pumpPosted;
using testing_support::pumpUntil;
using Mode = LumaraNetworkPanel::Mode;
using Conn = LumaraEnums::NDIConnectionType;

// Runs the composer over a table of lists and one very long list, then has Python decode the
// resulting bytes, so that the check of the cut does not rest on JUCE's own UTF-8 code. The
// display helpers are checked last.
TEST(ComposeGroupNames, SplitsTrimsDropsPublicAndCutsOnACharacterBoundaryAsPythonDecodes)
{
    const juce::String e = juce::String::fromUTF8("\xc3\xa9"); // two bytes
    // The limit is 248 bytes, not characters. 247 letters and the two-byte letter make 249, and a
    // cut at byte 248 would split that letter, so it goes whole and 247 bytes stay. With 246
    // letters the sum is exactly 248 and nothing is cut. Names are compared whole, so "MyPublic"
    // is kept, but without regard to case, so "public" is replaced by the leading "Public".
    const struct
    {
        juce::String text;
        bool on;
        juce::String expected;
    } cases[] = {
        { "", true, "" },
        { "", false, "" },
        { "Public", true, "" }, // the public group alone
        { "Studio", true, "Public,Studio" },
        { "Studio", false, "Studio" },
        { " A,B ", true, "Public,A,B" },
        { "MyPublic,Studio", true, "Public,MyPublic,Studio" },
        { "public,studio", true, "Public,studio" },
        { "A, ,B,,", false, "A,B" },
        { juce::String::repeatedString("a", 300), false, juce::String::repeatedString("a", 248) },
        { juce::String::repeatedString("a", 247) + e, false, juce::String::repeatedString("a", 247) },
        { juce::String::repeatedString("a", 246) + e, false, juce::String::repeatedString("a", 246) + e },
    };
    // One line of hex for each result. An empty result still leaves a blank line, so the number of
    // lines matches the number of results.
    std::ostringstream hex;
    for (const auto& c : cases)
    {
        const auto got = ComposeGroupNames(c.text, c.on);
        EXPECT_TRUE(got == c.expected) << c.text.substring(0, 40) << " " << c.on << " -> " << got.substring(0, 40);
        EXPECT_LE(got.getNumBytesAsUTF8(), 248u);
        hex << juce::String::toHexString(got.toRawUTF8(), int(got.getNumBytesAsUTF8()), 0) << '\n';
    }
    // A 1000-character list of names with a character of four bytes.
    juce::String many;
    // With "Public," (7 bytes), ten entries of 7 bytes and 21 of 8, the list reaches 245 bytes
    // after entry 30. The next "g" makes 246, and the four-byte character after it would end at
    // 250. A plain cut at 248 would split it; a cut on the boundary leaves 246, inside the range
    // checked below.
    for (int i = 0; i < 200; ++i)
        many << "g" << juce::String::fromUTF8("\xf0\x9f\x8e\xa5") << i << ",";
    const auto cut = ComposeGroupNames(many, true);
    EXPECT_LE(cut.getNumBytesAsUTF8(), 248u);
    EXPECT_GT(cut.getNumBytesAsUTF8(), 240u);
    hex << juce::String::toHexString(cut.toRawUTF8(), int(cut.getNumBytesAsUTF8()), 0) << '\n';

    // The [:-1] drops the empty piece after the last newline but keeps the blank lines of empty
    // results, which decode to zero bytes and print True. Python decodes strictly: a split
    // character raises an exception, and the exit status is then no longer 0.
    const auto run = testing_support::runCapturing(
        { "/usr/bin/python3", "-c",
          "import sys\n"
          "for line in sys.stdin.read().split('\\n')[:-1]:\n"
          "    b = bytes.fromhex(line)\n"
          "    print(len(b.decode('utf-8').encode('utf-8')) == len(b) and len(b) <= 248)\n" },
        hex.str());
    ASSERT_EQ(run.status, std::optional<int>(0));
    juce::StringArray verdicts;
    // trimEnd takes off the last newline, which addLines would otherwise turn into an extra empty
    // verdict.
    verdicts.addLines(juce::String(run.output).trimEnd());
    // One verdict for each row and one for the long list. Without this count the loop below would
    // also pass on no output.
    EXPECT_EQ(verdicts.size(), int(std::size(cases)) + 1);
    for (const auto& v : verdicts)
        EXPECT_EQ(v, "True");

    // As shown: the names but "Public"; the switch for any "public" or none.
    EXPECT_EQ(shownGroupNames("Public,Studio"), "Studio");
    // Hiding is exact about case where the switch is not: "public" stays in the shown text, yet
    // publicGroupIn finds it.
    EXPECT_EQ(shownGroupNames("public,studio"), "public,studio");
    EXPECT_EQ(shownGroupNames("Studio,Public"), "Studio");
    EXPECT_EQ(shownGroupNames("MyPublic,Studio"), "MyPublic,Studio");
    // An empty list means the public group. This is why the composer turns "Public" alone into an
    // empty string.
    EXPECT_TRUE(publicGroupIn(""));
    EXPECT_TRUE(publicGroupIn("public,studio"));
    EXPECT_FALSE(publicGroupIn("MyPublic,Studio"));
}

// Shared fixture for the page tests. A test changes the model or the widgets, then reads the
// widgets directly and the console's log after a wait, since messages reach the log later.
class NDIPages : public network_page_test::PageOnConsole<LumaraNetworkPanel>
{
protected:
    NDIPages() : PageOnConsole(640, 560) {}

    // Binds the page and selects the mode. The log is cleared after the pump, so that what binding
    // and showing wrote is not counted by a test. Values a test sets on the model before calling
    // this are therefore not in its log either.
    void show(Mode m)
    {
        bind();
        page->mode.set(m);
        pumpFor(50);
        osc.clearLog();
    }
    LumaraNetworkPanel::NDISenderPanel& sender() { return page->getSenderPanel(); }
    // The page's alert, answered with result.
    void answer(int result)
    {
        // A failed ASSERT here leaves this helper but not the calling test, which goes on to its
        // next statement.
        auto* alert = juce::Component::getCurrentlyModalComponent();
        ASSERT_NE(alert, nullptr);
        alert->exitModalState(result);
        // JUCE delivers a modal result through the message loop, so what the page does with the
        // answer happens during this pump, not inside exitModalState.
        pumpFor(50);
    }
    // Fills the connection block without applying it. Id 1 is TCP and id 4 Multicast. The
    // synchronous notification lets the page react to the type before the three texts are set.
    void typeBlock(int comboId, const char* address, const char* netmask, const char* ttl)
    {
        sender().getConnectionCombo().setSelectedId(comboId, juce::sendNotificationSync);
        sender().getAddressEditor().value.set(address);
        sender().getNetmaskEditor().value.set(netmask);
        sender().getTTLEditor().value.set(ttl);
    }
    // The first argument of each message under the address, as text. A message without arguments
    // counts as an empty string, so it looks the same as one that carries an empty text.
    std::vector<std::string> texts(const std::string& address)
    {
        std::vector<std::string> found;
        for (const auto& m : sent(address))
            found.push_back(m.arguments.empty() ? "" : m.arguments[0].text);
        return found;
    }
    // Whether the last text written under address is text: a wait reads the
    // log as it grows, where an address may not have come yet.
    bool lastTextIs(const std::string& address, const std::string& text)
    {
        const auto all = texts(address);
        return !all.empty() && all.back() == text;
    }
};

} // namespace

TEST_F(NDIPages, SenderChecksTheMulticastBlockInOrderAndWritesNothingOnAnError)
{
    show(Mode::NDISender);
    const struct
    {
        const char* address;
        const char* netmask;
        const char* ttl;
        const char* error; // empty: written
    } cases[] = {
        { "224.0.0.0", "255.255.0.0", "32", "" },
        { "239.255.255.255", "255.255.0.0", "33", "" },
        { "223.255.255.255", "255.255.0.0", "32", "Multicast IPv4 not in range 224.0.0.0 to 239.255.255.255" },
        { "240.0.0.0", "255.255.0.0", "32", "Multicast IPv4 not in range 224.0.0.0 to 239.255.255.255" },
        { "239.1.1", "255.255.0.0", "32", "Invalid IPv4 address" },
        { "239.256.0.1", "255.255.0.0", "32", "Invalid IPv4 address" },
        { "abc", "255.255.0.0", "32", "Invalid IPv4 address" },
        { "1:2::3", "255.255.0.0", "32", "Invalid IPv4 address" },
        { "300.1.1.1", "255.255.0.0", "32", "Invalid IPv4 address" },
        { "239.2.2.2", "1.2.3.4", "1", "" },
        { "239.2.2.3", "255.255.0.0", "254", "" },
        { "239.2.2.4", "255.255.0", "32", "Invalid IPv4 multicast netmask" },
        { "239.2.2.4", "255.255.0.0", "0", "Multicast TTL not in range 1 - 254" },
        { "239.2.2.4", "255.255.0.0", "255", "Multicast TTL not in range 1 - 254" },
        { "239.2.2.4", "255.255.0.0", "", "Multicast TTL not in range 1 - 254" },
        { "239.2.2.4", "255.255.0.0", "-1", "Multicast TTL not in range 1 - 254" },
        { "239.2.2.4", "255.255.0.0", "99999999999999999999", "Multicast TTL not in range 1 - 254" },
        { "239.2.2.5", "255.255.0.0", "00064", "" }, // read as atoi reads it
    };
    for (const auto& c : cases)
    {
        osc.clearLog();
        typeBlock(4, c.address, c.netmask, c.ttl);
        // Calls the method, not the button. The checks must hold by themselves, also for the row
        // with an empty TTL, where the button is disabled.
        sender().ApplyConnection();
        if (*c.error != 0)
        {
            EXPECT_EQ(sender().getShownAlert(), c.error) << c.address << " " << c.netmask << " " << c.ttl;
            auto* alert = juce::Component::getCurrentlyModalComponent();
            ASSERT_NE(alert, nullptr);
            EXPECT_TRUE(alert->isShowing());
            EXPECT_EQ(alert->getParentComponent(), &sender()) << "inside the page";
            answer(1);
            // That nothing was written can be seen only after a wait in which a message could have
            // arrived.
            pumpFor(100);
            EXPECT_TRUE(sent("/show/ndisender/multicastIP").empty()) << c.address;
            EXPECT_TRUE(sent("/show/ndisender/connection").empty()) << c.address;
            EXPECT_TRUE(sender().getAddressEditor().value.get() == c.address) << "the texts stay";
        }
        else
        {
            // Rows with errors come before some of the written ones, so this also checks that an
            // earlier alert's text is gone.
            EXPECT_TRUE(sender().getShownAlert().isEmpty()) << c.address;
            // The three come in any order; the next case's log must not
            // catch one of them late.
            ASSERT_TRUE(pumpUntil(
                [&] {
                    // The texts go out as typed: "00064" passes the check as 64 but is expected in
                    // the log with its zeros.
                    return lastTextIs("/show/ndisender/multicastIP", c.address)
                           && lastTextIs("/show/ndisender/multicastNetmask", c.netmask)
                           && lastTextIs("/show/ndisender/multicastTTL", c.ttl);
                },
                testing_support::boundedWaitMs(5000)))
                << c.address;
            EXPECT_EQ(model().ndiSender.connection.get(), Conn::multicast);
            EXPECT_FALSE(sender().getApplyButton().isEnabled()) << "nothing left to apply";
        }
    }
}

TEST_F(NDIPages, SenderSwitchesToTcpWithoutCheckingTheDisabledFields)
{
    auto& info = model().ndiSender;
    info.connection.set(Conn::multicast);
    info.multicastIP.set("");
    show(Mode::NDISender);
    EXPECT_EQ(sender().getAddressEditor().value.get(), "0.0.0.0");
    sender().getConnectionCombo().setSelectedId(1, juce::sendNotificationSync);
    EXPECT_FALSE(sender().getAddressEditor().isEnabled());
    EXPECT_FALSE(sender().getMulticastNote().isVisible());
    ASSERT_TRUE(sender().getApplyButton().isEnabled());
    sender().ApplyConnection();
    EXPECT_TRUE(sender().getShownAlert().isEmpty());
    ASSERT_TRUE(awaitSent("/show/ndisender/connection", 1));
    EXPECT_EQ(texts("/show/ndisender/connection"), (std::vector<std::string> { "tcp" }));
    pumpFor(100);
    EXPECT_TRUE(sent("/show/ndisender/multicastIP").empty()) << "TCP writes the type alone";
    EXPECT_FALSE(sender().getApplyButton().isEnabled());

    // For Multicast Apply needs all three fields.
    typeBlock(4, "239.1.1.1", "255.255.0.0", "");
    EXPECT_FALSE(sender().getApplyButton().isEnabled());
    EXPECT_TRUE(sender().getMulticastNote().isVisible());
    sender().getTTLEditor().value.set("9");
    EXPECT_TRUE(sender().getApplyButton().isEnabled());
}

TEST_F(NDIPages, SenderAsksBeforeTypedDefaultsAndWritesDefaultsAtOnce)
{
    auto& info = model().ndiSender;
    // The console starts off the defaults, so typing them is a real change. With the same values
    // already on the console no question comes, as the later switch from TCP shows.
    info.multicastIP.set("239.1.1.1");
    info.multicastNetmask.set("255.255.255.0");
    info.multicastTTL.set("32");
    show(Mode::NDISender);

    typeBlock(4, "239.255.0.0", "255.255.0.0", "64");
    sender().ApplyConnection();
    EXPECT_EQ(sender().getShownAlert(), "Applying default multicast configuration");
    answer(0); // Cancel
    pumpFor(100);
    EXPECT_TRUE(sent("/show/ndisender/connection").empty());
    EXPECT_TRUE(sent("/show/ndisender/multicastIP").empty());
    // Cancel left the typed fields in place, so the same block can be applied again without typing
    // it.
    sender().ApplyConnection();
    answer(1); // Continue
    ASSERT_TRUE(pumpUntil(
        [&] {
            return lastTextIs("/show/ndisender/multicastIP", "239.255.0.0")
                   && lastTextIs("/show/ndisender/multicastNetmask", "255.255.0.0")
                   && lastTextIs("/show/ndisender/multicastTTL", "64");
        },
        testing_support::boundedWaitMs(5000)));
    // One entry proves that the cancelled attempt wrote no type and the confirmed one wrote it
    // once.
    EXPECT_EQ(texts("/show/ndisender/connection"), (std::vector<std::string> { "multicast" }));

    // Default: only for Multicast with a field off the defaults, after
    // normalisation; written at once.
    typeBlock(4, "239.255.000.000", "255.255.0.0", "64");
    EXPECT_FALSE(sender().getDefaultButton().isEnabled());
    typeBlock(1, "239.9.9.9", "255.255.0.0", "64");
    EXPECT_FALSE(sender().getDefaultButton().isEnabled()) << "TCP";
    typeBlock(4, "239.9.9.9", "255.255.0.0", "64");
    ASSERT_TRUE(sender().getDefaultButton().isEnabled());
    EXPECT_TRUE(sender().getDefaultButton().getToggleState()) << "drawn on";
    info.connection.set(Conn::tcp);
    osc.clearLog();
    sender().ApplyDefaults();
    EXPECT_TRUE(sender().getShownAlert().isEmpty()) << "no question";
    ASSERT_TRUE(awaitSent("/show/ndisender/connection", 1));
    EXPECT_EQ(info.multicastIP.get(), "239.255.0.0");

    // From TCP to Multicast with the fields at the defaults and the console's.
    info.connection.set(Conn::tcp);
    // Lets the work posted by the change to TCP finish before the log is cleared, so that it does
    // not run into the next step.
    ASSERT_TRUE(pumpPosted()) << "what the change posted";
    osc.clearLog();
    sender().getConnectionCombo().setSelectedId(4, juce::sendNotificationSync);
    sender().ApplyConnection();
    // The same three values raised the question earlier. Here the console holds them already and
    // the type alone changes, so it is written without asking.
    EXPECT_TRUE(sender().getShownAlert().isEmpty());
    EXPECT_EQ(info.connection.get(), Conn::multicast);

    // The console's short and empty addresses as shown.
    info.multicastIP.set("239.255.1");
    // A short address from the console is filled up with zeros for display, while a short one
    // typed by the user, such as 239.1.1, is refused on apply.
    EXPECT_EQ(sender().getAddressEditor().value.get(), "239.255.1.0");
    info.multicastNetmask.set("");
    EXPECT_EQ(sender().getNetmaskEditor().value.get(), "0.0.0.0");
}

TEST_F(NDIPages, SenderStreamBoxesWriteAtOnceOneMessageEach)
{
    show(Mode::NDISender);
    ASSERT_TRUE(pumpPosted()) << "what showing the window posted";
    osc.clearLog();
    auto& quality = sender().getQualityCombo();
    ASSERT_EQ(quality.getNumItems(), 3);
    EXPECT_EQ(quality.getItemText(0), "High");
    EXPECT_EQ(quality.getItemText(1), "Medium");
    EXPECT_EQ(quality.getItemText(2), "Low");
    // setSelectedId takes an item's id, not its row: id 3 of the quality box has to store high. A
    // box already on the given id would report no change, and the wait for its message would fail.
    const struct
    {
        juce::ComboBox& box;
        int id;
        const char* address;
    } cases[] = {
        { sender().getVideoCodecCombo(), 2, "/show/ndisender/videoCodec" },
        { sender().getHxCombo(), 2, "/show/ndisender/hx" },
        { quality, 3, "/show/ndisender/bitrate" },
        { sender().getAudioCodecCombo(), 2, "/show/ndisender/audioCodec" },
    };
    for (const auto& c : cases)
    {
        c.box.setSelectedId(c.id, juce::sendNotificationSync);
        ASSERT_TRUE(awaitSent(c.address, 1)) << c.address;
        // awaitSent returns once the first message is there. The extra wait gives a second one
        // time to show up before the count.
        pumpFor(100);
        EXPECT_EQ(sent(c.address).size(), 1u) << c.address;
    }
    EXPECT_EQ(model().ndiSender.videoCodec.get(), LumaraEnums::NDISenderVideoCodecType::h265);
    EXPECT_EQ(model().ndiSender.bitrate.get(), LumaraEnums::NDISenderBitrateType::high);
}

// The group block of both pages, driven alike.
template <typename Page>
void checkGroups(NDIPages& test, Page& p, lumara_system::Prop<juce::String>& groupNames, juce::TextButton& apply)
{
    struct Case
    {
        const char* console;
        bool on;
        const char* shown;
        bool applyEnabled;
    };
    // Apply is enabled when the shown text and the switch compose to something other than the
    // console's list. "Public,Studio" composes back to itself, so it stays off. "public,studio"
    // composes to "Public,studio", so it is on before the user has edited anything.
    const Case cases[] = {
        { "", true, "", false },
        { "Public,Studio", true, "Studio", false },
        { "public,studio", true, "public,studio", true },
        { "MyPublic,Studio", false, "MyPublic,Studio", false },
    };
    for (const auto& c : cases)
    {
        // The widgets follow the model within set, so they are read right after it without
        // pumping.
        groupNames.set(c.console);
        EXPECT_EQ(p.getPublicToggle().getToggleState(), c.on) << c.console;
        EXPECT_EQ(p.getGroupNamesEditor().getText(), c.shown) << c.console;
        EXPECT_EQ(apply.isEnabled(), c.applyEnabled) << c.console;
    }
    groupNames.set("Public,Studio");
    p.getPublicToggle().setToggleState(false, juce::dontSendNotification);
    // setToggleState without notification does not run the click handler, so the test calls it by
    // hand to stand in for the user's click.
    p.getPublicToggle().onClick();
    ASSERT_TRUE(apply.isEnabled());
    apply.onClick();
    EXPECT_EQ(groupNames.get(), "Studio");

    groupNames.set("");
    p.getPublicToggle().setToggleState(false, juce::dontSendNotification);
    p.getPublicToggle().onClick();
    // An empty field with the switch off composes to an empty list, which is what the console
    // already holds.
    EXPECT_FALSE(apply.isEnabled()) << "switch off, field empty";
    p.getPublicToggle().setToggleState(true, juce::dontSendNotification);
    p.getGroupNamesEditor().setText(" A,B ", true);
    // The editor reports its change asynchronously.
    ASSERT_TRUE(pumpPosted()) << "what the edit posted";
    ASSERT_TRUE(apply.isEnabled());
    apply.onClick();
    EXPECT_EQ(groupNames.get(), "Public,A,B");
    // The field is filled again from the stored list: "Public" is taken out, and the spaces typed
    // around the names are gone.
    EXPECT_EQ(p.getGroupNamesEditor().getText(), "A,B");
    EXPECT_FALSE(apply.isEnabled());

    // The switch is still on, so "Public," takes 7 bytes and 241 of the 1000 letters fit. Apply is
    // clicked without a pump, so it has to read the editor's text itself and not wait for the
    // change report.
    p.getGroupNamesEditor().setText(juce::String::repeatedString("x", 1000), true);
    apply.onClick();
    EXPECT_EQ(groupNames.get().getNumBytesAsUTF8(), 248u) << "cut";
    (void) test;
}

TEST_F(NDIPages, SenderAndReceiverGroupsShowThePublicSwitchAndWriteComposedLists)
{
    show(Mode::NDISender);
    // The button is passed in because the pages name it differently: the sender has a separate
    // Apply for its groups, the receiver a single one.
    checkGroups(*this, sender(), model().ndiSender.groupNames, sender().getGroupApplyButton());
    // checkGroups looks at the model; this checks that the change also reaches the console.
    ASSERT_TRUE(awaitSent("/show/ndisender/groupNames", 1));
    show(Mode::NDIReceiver);
    auto& receiver = page->getReceiverPanel();
    checkGroups(*this, receiver, model().ndiReceiver.groupNames, receiver.getApplyButton());
    ASSERT_TRUE(awaitSent("/show/ndireceiver/groupNames", 1));
}

TEST_F(NDIPages, ReceiverWritesItsTypeAtOnceAndTheNoteFollowsMulticast)
{
    show(Mode::NDIReceiver);
    auto& receiver = page->getReceiverPanel();
    EXPECT_FALSE(receiver.getMulticastNote().isVisible());
    receiver.getConnectionCombo().setSelectedId(4, juce::sendNotificationSync);
    ASSERT_TRUE(awaitSent("/show/ndireceiver/connection", 1));
    EXPECT_EQ(texts("/show/ndireceiver/connection"), (std::vector<std::string> { "multicast" }));
    EXPECT_TRUE(receiver.getMulticastNote().isVisible());
    receiver.getConnectionCombo().setSelectedId(1, juce::sendNotificationSync);
    // The log is not cleared between the two choices, so the second message brings the count to 2.
    ASSERT_TRUE(awaitSent("/show/ndireceiver/connection", 2));
    EXPECT_FALSE(receiver.getMulticastNote().isVisible());
    pumpFor(150);
    window_testing::keepShot(host.grab(), "ndi_receiver.png");
}

TEST_F(NDIPages, DiscoveryShowsCanonicalAddressesAndAppliesOnlyAChangedValidOne)
{
    auto& info = model().ndiGeneral;
    info.discoveryEnable.set(true);
    // Leading zeros are dropped and the parts read as decimal: 010 is 10, not the 8 that an octal
    // reading would give.
    info.discoveryIP.set("192.168.001.010");
    show(Mode::NDIGeneral);
    auto& general = page->getGeneralPanel();
    EXPECT_EQ(general.getAddressEditor().value.get(), "192.168.1.10");

    info.discoveryIP.set("10.0.0.1");
    general.getAddressEditor().value.set("10.0.0.01");
    EXPECT_FALSE(general.getApplyButton().isEnabled()) << "the same address";
    EXPECT_TRUE(general.getDefaultButton().isEnabled());
    general.getAddressEditor().value.set("10.0.0.002");
    ASSERT_TRUE(general.getApplyButton().isEnabled());
    // Without this wait the message could arrive after the log is cleared and be counted as one
    // written by Apply.
    ASSERT_TRUE(awaitSent("/show/ndigeneral/discoveryIP", 1)); // the console's value set above
    osc.clearLog();
    general.ApplyDiscoveryIP();
    ASSERT_TRUE(awaitSent("/show/ndigeneral/discoveryIP", 1));
    EXPECT_EQ(texts("/show/ndigeneral/discoveryIP"), (std::vector<std::string> { "10.0.0.2" }));
    EXPECT_EQ(general.getAddressEditor().value.get(), "10.0.0.2");

    for (const char* bad : { "10.0.0", "abc", "1:2::3" })
    {
        general.getAddressEditor().value.set(bad);
        general.ApplyDiscoveryIP();
        EXPECT_EQ(general.getShownAlert(), "Invalid IPv4 address") << bad;
        answer(1);
    }
    pumpFor(100);
    EXPECT_EQ(sent("/show/ndigeneral/discoveryIP").size(), 1u) << "nothing written";

    // An empty field is not an invalid address here: it is written as an empty text, which clears
    // the console's address.
    general.getAddressEditor().value.set("");
    general.ApplyDiscoveryIP();
    ASSERT_TRUE(awaitSent("/show/ndigeneral/discoveryIP", 2));
    EXPECT_EQ(texts("/show/ndigeneral/discoveryIP").back(), "");

    info.discoveryEnable.set(false);
    EXPECT_FALSE(general.getAddressEditor().isEnabled());
    EXPECT_FALSE(general.getApplyButton().isEnabled());
    EXPECT_FALSE(general.getDefaultButton().isEnabled());
    pumpFor(100);
    // Goes through everything logged since the last clear, so it covers the applies as well as
    // switching discovery off.
    for (const auto& m : osc.messages())
        EXPECT_EQ(m.address.find("/show/ndigeneral/bridge"), std::string::npos) << m.address;
}

TEST_F(NDIPages, ModeShowsOnePageWhileThePageShowsAndReenteredPagesKeepTheirEdits)
{
    bind();
    auto& connections = page->getConnectionsPanel();
    // Connections comes first and last, to check that its page becomes active again after the
    // others were shown. The checks follow each change at once, so the switch has to happen within
    // set.
    const struct
    {
        Mode mode;
        bool connectionsActive;
    } cases[] = { { Mode::Connections, true },
                  { Mode::NDISender, false },
                  { Mode::NDIReceiver, false },
                  { Mode::NDIGeneral, false },
                  { Mode::Connections, true } };
    for (const auto& c : cases)
    {
        page->mode.set(c.mode);
        EXPECT_EQ(connections.active.get(), c.connectionsActive);
        EXPECT_EQ(connections.isVisible(), c.connectionsActive);
        EXPECT_EQ(sender().isVisible(), c.mode == Mode::NDISender);
        EXPECT_EQ(page->getReceiverPanel().isVisible(), c.mode == Mode::NDIReceiver);
        EXPECT_EQ(page->getGeneralPanel().isVisible(), c.mode == Mode::NDIGeneral);
        // The sender page is laid out over the whole area in every mode, also while it is hidden.
        EXPECT_EQ(sender().getBounds(), page->getLocalBounds());
    }
    // The tab hides the whole page (another mode, the frame's home): the
    // connections page is no longer active, and again once it shows.
    page->setVisible(false);
    // The mode is still Connections, so active depends on both the mode and the visibility of the
    // whole page.
    EXPECT_FALSE(connections.active.get());
    EXPECT_FALSE(connections.isVisible());
    page->setVisible(true);
    EXPECT_TRUE(connections.active.get());
    page->mode.set(Mode::NDISender);
    // Typed but not applied. Coming back to the sender's page must not reload the field from the
    // console, or the user's edit would be lost.
    sender().getAddressEditor().value.set("239.7.7.7");
    page->mode.set(Mode::Connections);
    page->mode.set(Mode::NDISender);
    EXPECT_EQ(sender().getAddressEditor().value.get(), "239.7.7.7") << "unapplied edit kept";
    pumpFor(150);
    window_testing::keepShot(host.grab(), "ndi_sender.png");
}
