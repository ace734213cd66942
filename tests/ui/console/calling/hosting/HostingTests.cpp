// Hosting without a window: the portal address from its setting, the
// processing tab's hosting panel per network and hosting state, the calling
// dialog's hosting page laid out at two widths, and codes no QR code holds.
#include "sync/records/CallingRecords.h"
#include "sync/tree/SyncTree.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/console/calling/hosting/QrReadBack.h"
#include "tools/FakeConsole.h"
#include "ui/console/calling/hosting/CallingPortal.h"
#include "ui/console/calling/hosting/SIPHostControl.h"
#include "ui/console/calling/hosting/SIPHostingPage.h"
#include "ui/console/kit/buttons/BasicMxButton.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace SyncIds;
using Mode = SIPHostControl::Mode;

// Sets up a simulated console whose calling and network records the tests change directly, and
// checks how the processing tab's hosting panel and the dialog's hosting page follow them. A view
// is built on the console's client, reads the tree at construction and afterwards hears of changes
// through posted messages, which settle() runs. A button's click travels the other way: it writes
// the record, the tree changes, and the view updates from that report. The portal host is a
// process-wide setting, held by a scope object so that it is cleared when a test ends.
struct Console
{
    explicit Console(const juce::String& code = "ZX9K2A")
    {
        client.tree = hidsim::FakeConsole::makeConsoleTree(5);
        calling()
            .setProperty(sipKelmCode, code, nullptr)
            .setProperty(sipCallHostingEnabled, false, nullptr)
            .setProperty(sipCallHostingToggleEnabled, true, nullptr);
        setAddresses("", "", "");
    }
    juce::ValueTree calling() { return client.tree.getChildWithName(SIPCALLING); }
    juce::ValueTree network() { return client.tree.getChildWithName(NETWORK); }
    void setAddresses(const char* wired, const char* wifi, const char* cell)
    {
        network()
            .setProperty(ipAddress, wired, nullptr)
            .setProperty(wifiIpAddress, wifi, nullptr)
            .setProperty(cellIpAddress, cell, nullptr);
    }
    SyncMultiClient client;
};

// Sets the portal host for one scope. The destructor clears the setting and does not restore an
// earlier value, so two of these must not overlap; the loops below create one per pass for that
// reason. It has to exist before a view whose portal line or QR code is to be checked.
struct PortalHost
{
    explicit PortalHost(const juce::String& host) { setCallingPortalHost(host); }
    ~PortalHost() { setCallingPortalHost({}); }
};

// A click, the record's write, the tree's report: each step is posted by the
// one before.
void settle()
{
    // Runs one round of posted messages per pass. A failed round ends settle() but not the calling
    // test, because ASSERT_TRUE returns from the function it stands in; the step number tells how
    // far the chain came.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(testing_support::pumpPosted()) << "step " << i << " of what the click set going";
}

// Shared by the panels in all tests as constructor arguments. No test here reads them, so they are
// not reset in between.
Property_Base<SIPUtils::SIPNavigation> pages;
sigslot::signal_st<bool> openSettings;

TEST(CallingPortal, OnlyAUsableHostGivesAnAddress)
{
    // A host with an optional port is accepted, including a bracketed IPv6 address, and gains the
    // scheme and a closing slash. A path, user name, scheme or query makes the whole value
    // unusable instead of being cut off.
    const std::pair<const char*, const char*> cases[] = {
        { "portal.example", "https://portal.example/" },
        { "portal.example:8443", "https://portal.example:8443/" },
        { "[::1]:8443", "https://[::1]:8443/" },
        { "", "" },
        { "portal.example/join", "" },
        { "user@portal.example", "" },
        { "https://portal.example", "" },
        { "portal.example?x=1", "" },
    };
    for (const auto& [host, address] : cases)
    {
        PortalHost portal(host);
        EXPECT_EQ(juce::String(address), callingPortalAddress()) << host;
        // The host keeps its port, and for a refused value it is empty just like the address, so a
        // caller can test either one.
        EXPECT_EQ(juce::String(address).isEmpty() ? juce::String() : juce::String(host), callingPortalHost()) << host;
    }
}

// The visible children of the panel, by name.
std::set<std::string> shownOn(SIPHostControl& panel)
{
    // The flag read from each child is its own and does not depend on its parents, so this works
    // on a panel that was never put on screen.
    const std::pair<const char*, juce::Component*> children[] = {
        { "off", &panel.offMessage }, { "enable", panel.enableButton.get() }, { "join", &panel.joinLine },
        { "code", &panel.codeLabel }, { "portal", &panel.portalLine },        { "other", &panel.otherConsoleLine },
        { "scan", &panel.scanLine },  { "offline", &panel.offlineMessage },
    };
    std::set<std::string> names;
    for (const auto& [name, child] : children)
        if (child->isVisible())
            names.insert(name);
    // The QR code is not one of the child components, so its flag is added under a name of its
    // own.
    if (panel.qrVisible)
        names.insert("qr");
    return names;
}

TEST(HostingPanel, ShowsTheChildrenOfItsModeForEveryAddressAndFlag)
{
    PortalHost portal("portal.example");
    const std::set<std::string> joining { "join", "code", "portal", "other", "scan", "qr" };
    const std::set<std::string> off { "off", "enable" };
    const std::set<std::string> offline { "offline" };
    // The rows show the precedence: without an address the panel is offline whatever the hosting
    // flag says, and one address of the three is enough to leave that mode. From there the hosting
    // flag alone decides. The toggle flag has no say in the mode, just in whether the button is
    // enabled.
    struct Row
    {
        const char *wired, *wifi, *cell;
        bool hosting, toggle;
        Mode mode;
        std::set<std::string> shown;
    } rows[] = {
        { "", "", "", false, true, Mode::Offline, offline },
        { "", "", "", true, true, Mode::Offline, offline },
        { "", "", "", true, false, Mode::Offline, offline },
        { "10.0.0.5", "", "", false, true, Mode::HostingOff, off },
        { "", "10.0.0.6", "", false, false, Mode::HostingOff, off },
        { "", "", "10.0.0.7", false, true, Mode::HostingOff, off },
        { "", "10.0.0.6", "", true, true, Mode::HostingOn, joining },
        { "10.0.0.5", "10.0.0.6", "10.0.0.7", true, false, Mode::HostingOn, joining },
    };
    for (const auto& row : rows)
    {
        // A new console and panel for each row, with the properties set before the panel is built.
        // The mode is therefore checked as the constructor finds it, with no messages pumped.
        Console console;
        console.setAddresses(row.wired, row.wifi, row.cell);
        console.calling()
            .setProperty(sipCallHostingEnabled, row.hosting, nullptr)
            .setProperty(sipCallHostingToggleEnabled, row.toggle, nullptr);
        SIPHostControl panel(console.client, pages, openSettings);
        panel.setBounds(0, 0, 600, 300);
        const auto what = std::string(row.wired) + "/" + row.wifi + "/" + row.cell + " hosting "
                          + std::to_string(row.hosting) + " toggle " + std::to_string(row.toggle);
        EXPECT_EQ(row.mode, panel.mode.get()) << what;
        EXPECT_EQ(row.shown, shownOn(panel)) << what;
        // Checked in all modes, including those where the button is hidden, so it already has the
        // right state when it next appears.
        EXPECT_EQ(row.toggle, panel.enableButton->isEnabled()) << what;
        EXPECT_FLOAT_EQ(row.toggle ? 1.0f : 0.4f, panel.enableButton->getAlpha()) << what;
        EXPECT_EQ(row.mode == Mode::Offline, panel.offlineIcon != nullptr) << what;
        if (row.mode == Mode::Offline)
        {
            // The icon is centred across the panel, (600 - 81) / 2 rounded down to 259, and it
            // ends at 98 + 52 = 150, half the panel's height, where the message begins.
            EXPECT_EQ(juce::Rectangle<int>(259, 98, 81, 52), panel.offlineIconArea) << what;
            EXPECT_EQ(juce::Rectangle<int>(40, 150, 520, 100), panel.offlineMessage.getBounds()) << what;
        }
        else if (row.hosting)
        {
            EXPECT_EQ(juce::Rectangle<int>(0, 0, 600, 60), panel.joinLine.getBounds());
            // The code is a square of 90 that ends at half the height, 150. The text column starts
            // 5 to its right, 40 + 90 + 5 = 135, and its three lines follow each other without
            // gaps at 60, 105 and 123.
            EXPECT_EQ(juce::Rectangle<int>(40, 60, 90, 90), panel.qrArea);
            EXPECT_EQ(juce::Rectangle<int>(135, 60, 450, 45), panel.codeLabel.getBounds());
            EXPECT_EQ(juce::Rectangle<int>(135, 105, 450, 18), panel.portalLine.getBounds());
            EXPECT_EQ(juce::Rectangle<int>(135, 123, 450, 19), panel.otherConsoleLine.getBounds());
            EXPECT_EQ(juce::Rectangle<int>(0, 150, 600, 150), panel.scanLine.getBounds());
        }
        else
        {
            EXPECT_EQ(juce::Rectangle<int>(0, 0, 600, 99), panel.offMessage.getBounds());
            // Centred both ways: (600 - 250) / 2 = 175 and (300 - 50) / 2 = 125.
            EXPECT_EQ(juce::Rectangle<int>(175, 125, 250, 50), panel.enableButton->getBounds());
        }
    }
}

TEST(HostingPanel, FollowsTheConsolesReportsAndItsButtonOnlyTurnsHostingOn)
{
    PortalHost portal("portal.example");
    Console console;
    SIPHostControl panel(console.client, pages, openSettings);
    panel.setBounds(0, 0, 100, 200);
    EXPECT_EQ(Mode::Offline, panel.mode.get());

    // A cellular address alone brings the panel out of offline mode, and the offline icon is
    // released with it. The last step of the test takes the address away and expects the icon to
    // be made again.
    console.setAddresses("", "", "10.1.1.1");
    settle();
    EXPECT_EQ(Mode::HostingOff, panel.mode.get());
    EXPECT_EQ(nullptr, panel.offlineIcon);

    panel.enableButton->triggerClick();
    settle();
    EXPECT_EQ(juce::var(true), console.calling().getProperty(sipCallHostingEnabled));
    // The write came back as the console's report: the joining lines show.
    EXPECT_EQ(Mode::HostingOn, panel.mode.get());
    EXPECT_TRUE(panel.qrVisible);
    EXPECT_TRUE(panel.codeLabel.isVisible());
    EXPECT_EQ(juce::String("ZX9K2A"), panel.codeLabel.getText());
    // A narrow panel: the QR code keeps inside it.
    EXPECT_EQ(juce::Rectangle<int>(40, 60, 60, 90), panel.qrArea);

    // Hosting is switched off in the tree, as the console would report it; the panel then offers
    // its button again.
    console.calling().setProperty(sipCallHostingEnabled, false, nullptr);
    settle();
    EXPECT_EQ(Mode::HostingOff, panel.mode.get());
    EXPECT_TRUE(panel.enableButton->isVisible());

    console.setAddresses("", "", "");
    settle();
    EXPECT_EQ(Mode::Offline, panel.mode.get());
    EXPECT_NE(nullptr, panel.offlineIcon);
}

TEST(HostingPanel, ACodeChangeReplacesTheQrCodeAndOneTooLongDropsIt)
{
    // Decoding needs an external program, so the test is skipped rather than failed on a machine
    // without it.
    if (!qr_read_back::available())
        GTEST_SKIP() << "zbarimg is not installed (zbar-tools)";
    PortalHost portal("portal.example");
    Console console;
    console.setAddresses("10.0.0.5", "", "");
    console.calling().setProperty(sipCallHostingEnabled, true, nullptr);
    SIPHostControl panel(console.client, pages, openSettings);
    // The image exists without a settle() and without the panel having a size, so it is made in
    // the constructor from the tree's values.
    ASSERT_NE(nullptr, panel.qrImage);
    EXPECT_EQ("https://portal.example/ZX9K2A", qr_read_back::decode(*panel.qrImage).value_or("(nothing)"));

    console.calling().setProperty(sipKelmCode, "QQ77", nullptr);
    settle();
    ASSERT_NE(nullptr, panel.qrImage);
    EXPECT_EQ("https://portal.example/QQ77", qr_read_back::decode(*panel.qrImage).value_or("(nothing)"));
    EXPECT_EQ(juce::String("QQ77"), panel.codeLabel.getText());

    // Three thousand letters on top of the address exceed the 2953 bytes the largest QR code can
    // hold in byte mode. The image has to become null, since keeping the old one would send
    // callers to the previous code.
    console.calling().setProperty(sipKelmCode, juce::String::repeatedString("K", 3000), nullptr);
    settle();
    EXPECT_EQ(nullptr, panel.qrImage) << "the previous code is dropped";

    // An empty code is still encodable and leads to the portal's front page. It also shows that
    // the panel makes an image again after one was dropped.
    console.calling().setProperty(sipKelmCode, "", nullptr);
    settle();
    ASSERT_NE(nullptr, panel.qrImage);
    EXPECT_EQ("https://portal.example/", qr_read_back::decode(*panel.qrImage).value_or("(nothing)"));
}

TEST(HostingViews, WithoutAUsablePortalHostHaveNoQrCodeAndNoPortalLine)
{
    // One host is missing and the other is refused because of its path; both views have to treat
    // the two alike.
    for (const char* host : { "", "portal.example/path" })
    {
        PortalHost portal(host);
        Console console;
        console.setAddresses("10.0.0.5", "", "");
        console.calling().setProperty(sipCallHostingEnabled, true, nullptr);
        SIPHostControl panel(console.client, pages, openSettings);
        EXPECT_EQ(nullptr, panel.qrImage) << host;
        EXPECT_TRUE(panel.portalLine.getText().isEmpty()) << host;
        // Declared before the page that is built on it, so that it outlives the page.
        MxSyncTypes::SIPCalling calling(console.client);
        SIPHostingPage page(calling);
        EXPECT_EQ(nullptr, page.qrImage) << host;
        EXPECT_TRUE(page.portalLine.getText().isEmpty()) << host;
        // The code itself does not depend on the portal, so it can still be read out or typed in.
        EXPECT_EQ(juce::String("ZX9K2A"), page.codeLabel.getText()) << host;
    }
    PortalHost portal("portal.example");
    Console console;
    // This console has no address and hosting is off, yet the portal line already carries its
    // text; visibility is handled separately from content.
    SIPHostControl panel(console.client, pages, openSettings);
    EXPECT_EQ(juce::String("on portal.example"), panel.portalLine.getText());
}

TEST(HostingPage, LaysOutItsRowFromThePagesWidth)
{
    PortalHost portal("portal.example");
    Console console;
    console.calling().setProperty(sipCallHostingEnabled, true, nullptr);
    MxSyncTypes::SIPCalling calling(console.client);
    SIPHostingPage page(calling);
    // The row keeps 200 free on each side and splits the rest in two: (780 - 400) / 2 = 190 for
    // the QR code and for the text column from 390. The column's lines fill the row's height, 55 +
    // 30 + 25 = 110. The button spans both halves, 380, and ends 40 above the page's foot, 281 +
    // 60 = 381 - 40. At 120 high the row keeps 120 - 90 = 30, which goes to the first two lines as
    // 15 each.
    struct Row
    {
        int w, h;
        juce::Rectangle<int> join, qr, code, portal, other, off, purpose, button;
    } rows[] = {
        { 780,
          381,
          { 0, 20, 780, 30 },
          { 200, 90, 190, 110 },
          { 390, 90, 190, 55 },
          { 390, 145, 190, 30 },
          { 390, 175, 190, 25 },
          { 0, 70, 780, 30 },
          { 0, 100, 780, 30 },
          { 200, 281, 380, 60 } },
        // Under 400 wide: no room for the QR code or the text column.
        { 399,
          381,
          { 0, 20, 399, 30 },
          { 200, 90, 0, 110 },
          { 200, 90, 0, 55 },
          { 200, 145, 0, 30 },
          { 200, 175, 0, 25 },
          { 0, 70, 399, 30 },
          { 0, 100, 399, 30 },
          { 200, 281, 0, 60 } },
        // Short: the row and the button shrink, the lines are clipped.
        { 600,
          120,
          { 0, 20, 600, 30 },
          { 200, 90, 100, 30 },
          { 300, 90, 100, 15 },
          { 300, 105, 100, 15 },
          { 300, 120, 100, 0 },
          { 0, 70, 600, 30 },
          { 0, 100, 600, 20 },
          { 200, 80, 200, 0 } },
    };
    // The same page passes through all sizes, so a rectangle left over from the previous size
    // would show up as a mismatch.
    for (const auto& r : rows)
    {
        page.setSize(r.w, r.h);
        const auto what = std::to_string(r.w) + " x " + std::to_string(r.h);
        EXPECT_EQ(r.join, page.joinLine.getBounds()) << what;
        EXPECT_EQ(r.qr, page.qrArea) << what;
        EXPECT_EQ(r.code, page.codeLabel.getBounds()) << what;
        EXPECT_EQ(r.portal, page.portalLine.getBounds()) << what;
        EXPECT_EQ(r.other, page.otherConsoleLine.getBounds()) << what;
        EXPECT_EQ(r.off, page.offLine.getBounds()) << what;
        EXPECT_EQ(r.purpose, page.purposeLine.getBounds()) << what;
        EXPECT_EQ(r.button, page.hostingButton->getBounds()) << what;
    }
}

TEST(HostingPage, ItsButtonWritesTheNegationAndTheLinesFollowTheReport)
{
    PortalHost portal("portal.example");
    Console console;
    MxSyncTypes::SIPCalling calling(console.client);
    SIPHostingPage page(calling);
    // Reads the caption afresh on each call, so it can be compared before and after a report.
    const auto caption = [&] { return page.hostingButton->text.getText(); };
    EXPECT_EQ(juce::String("Turn On Hosting"), caption());
    EXPECT_TRUE(page.offLine.isVisible() && page.purposeLine.isVisible());
    EXPECT_FALSE(page.joinLine.isVisible() || page.codeLabel.isVisible());

    // The caption and lines are checked after the write has come back through the tree, so they
    // reflect the console's value and not the click itself.
    page.hostingButton->triggerClick();
    settle();
    EXPECT_EQ(juce::var(true), console.calling().getProperty(sipCallHostingEnabled));
    EXPECT_EQ(juce::String("Turn Off Hosting"), caption());
    EXPECT_FALSE(page.offLine.isVisible() || page.purposeLine.isVisible());
    for (auto* line : { &page.joinLine, &page.codeLabel, &page.portalLine, &page.otherConsoleLine })
        EXPECT_TRUE(line->isVisible()) << line->getText();

    // The toggle flag disables the button; the lines still follow the flag.
    console.calling().setProperty(sipCallHostingToggleEnabled, false, nullptr);
    settle();
    EXPECT_FALSE(page.hostingButton->isEnabled());
    // The console turns hosting off while the button is disabled. The lines and the caption change
    // all the same, because they depend on the hosting flag and not on whether the user may toggle
    // it.
    console.calling().setProperty(sipCallHostingEnabled, false, nullptr);
    settle();
    EXPECT_TRUE(page.offLine.isVisible());
    EXPECT_EQ(juce::String("Turn On Hosting"), caption());

    // Both flags are set before one settle(), so the click below meets an enabled button with
    // hosting on. The negation it writes is then false, the opposite of the first click's true.
    console.calling().setProperty(sipCallHostingToggleEnabled, true, nullptr);
    console.calling().setProperty(sipCallHostingEnabled, true, nullptr);
    settle();
    page.hostingButton->triggerClick();
    settle();
    EXPECT_EQ(juce::var(false), console.calling().getProperty(sipCallHostingEnabled));
}

} // namespace
