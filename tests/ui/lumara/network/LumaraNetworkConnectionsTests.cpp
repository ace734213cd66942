// The connections page on a fake video console: the Wi-Fi page's modes from
// the console's reports and the model, its scans on the session clock, the
// sorted and reused network rows, the join prompt, the version gate; the
// frame's switch and mode buttons; the Ethernet page's states and its
// checked address apply through the call-out. Clicks and keys through the
// window's peer, colours probed on its grabs.
#include "ui/lumara/network/LumaraNetworkConnectionsPanel.h"

#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tests/ui/lumara/network/NetworkPageWindow.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"
#include "ui/lumara/kit/ProgressSpinner.h"
#include "ui/lumara/network/WifiAccessPointItem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using testing_support::pumpFor;
using testing_support::pumpPosted;
using testing_support::pumpUntil;
using Panel = LumaraNetworkConnectionsPanel;
using Wifi = Panel::WifiPanel;
using WMode = Wifi::ModeType;
using Child = Wifi::Child;
using Status = LumaraEnums::ConnectionStatus;
using Fake = sim::FakeVideoConsole;
using R = juce::Rectangle<int>;
// The expected bounds below are computed from these, for example (640 - 350) / 2 = 145 for the
// left edge of the centred network list.
constexpr int pageWidth = 640, pageHeight = 540;

// Holds the page bound to the fake console. Tests act on it by clicks, by writing the model or by
// sending the console's messages, then read the page through its getters or the messages the
// console received.
class ConnectionsPage : public network_page_test::PageOnConsole<Panel>
{
protected:
    ConnectionsPage() : PageOnConsole(pageWidth, pageHeight) {}

    // Bound and shown on the Wi-Fi page.
    void open(bool wifiOn = true)
    {
        // The log is cleared last, after the 50 ms of pumping, so whatever binding and activating
        // send is not counted and the tests can expect exact numbers of messages.
        bind();
        model().network.wifiEnabled.set(wifiOn);
        page->active.set(true);
        pumpFor(50);
        osc.clearLog();
    }
    Wifi& wifi() { return page->getWifiPanel(); }
    Panel::EthernetPanel& ethernet() { return page->getEthernetPanel(); }
    // Through the peer of whichever window holds c (the page's or a call-out's).
    void click(juce::Component& c)
    {
        // c must be showing in a window. A failed ASSERT returns only from this helper, so the
        // test itself runs on after it.
        auto* peer = c.getPeer();
        ASSERT_NE(peer, nullptr);
        testing_support::clickThroughPeer(
            *peer, peer->getComponent().getLocalPoint(&c, c.getLocalBounds().getCentre().toFloat()));
    }
    // Reports the networks and their scan's end, and waits for the rows.
    void report(const std::vector<Fake::Message>& networks, std::size_t rowsExpected)
    {
        // Rows are awaited by number alone, so rowsExpected must differ from the number already
        // shown; otherwise the wait could end before the report has been handled.
        for (const auto& n : networks)
            ASSERT_TRUE(osc.sendMessage(n));
        ASSERT_TRUE(osc.sendMessage(Fake::wifiScanComplete()));
        ASSERT_TRUE(
            pumpUntil([&] { return wifi().getRows().size() == rowsExpected; }, testing_support::boundedWaitMs(5000)))
            << wifi().getRows().size();
    }
    std::vector<juce::String> rowNames()
    {
        // In the order of getRows(), which is the order down the list, as the row bounds checked
        // below show.
        std::vector<juce::String> names;
        for (const auto& r : wifi().getRows())
            names.push_back(r->getAccessPoint().name);
        return names;
    }
};

} // namespace

TEST_F(ConnectionsPage, WifiModeFollowsTheModelAndTheConsolesStatusReports)
{
    // The cases run in order on one panel, and each starts from the mode the last one left. That
    // matters for status 9, which must hold Joined in one case and Idle in the other, so it cannot
    // stand for a fixed mode of its own.
    open();
    auto& net = model().network;
    struct Case
    {
        bool enabled;
        int status;
        const char* address;
        WMode expected;
    };
    const Case cases[] = {
        { false, 3, "10.0.0.7", WMode::Idle },  { true, 0, "", WMode::Idle },
        { true, 1, "", WMode::Joining },        { true, 2, "", WMode::JoinFailed },
        { true, 3, "", WMode::NoAddress },      { true, 3, "10.0.0.7", WMode::Joined },
        { true, 9, "10.0.0.7", WMode::Joined }, // a state unknown keeps what shows
        { true, 0, "", WMode::Idle },           { true, 9, "", WMode::Idle },
    };
    for (const auto& c : cases)
    {
        // The mode is read only once all three values are in; what shows between the writes is not
        // checked. The first case has a joined status and an address, yet stays Idle because Wi-Fi
        // is off.
        net.wifiAddress.set(c.address);
        net.wifiStatus.set(Status(c.status));
        net.wifiEnabled.set(c.enabled);
        EXPECT_EQ(wifi().mode.get(), c.expected) << c.enabled << " " << c.status << " " << c.address;
    }

    // From the console: joining "Home", then joined with an address.
    ASSERT_TRUE(tell(Fake::wifiStatus(0, true, "Home", 1), [&] { return wifi().mode.get() == WMode::Joining; }));
    EXPECT_EQ(wifi().getLabel(Child::progressLabel).getText(), "Connecting to \"Home\"");
    EXPECT_TRUE(wifi().getJoinSpinner().spinning.get());
    // The first octet is the highest byte: 10 * 16777216 + 7 = 167772167. The literal is used in
    // the next message, so this pins the packing it relies on.
    ASSERT_EQ(Fake::ipv4(10, 0, 0, 7), 167772167);
    ASSERT_TRUE(
        tell(Fake::wifiStatus(167772167, false, "Home", 1), [&] { return wifi().mode.get() == WMode::Joined; }));
    EXPECT_EQ(wifi().getLabel(Child::addressLabel).getText(), "IP Address 10.0.0.7");
    EXPECT_EQ(wifi().getLabel(Child::connectedLabel).getText(), "Connected to \"Home\"");
    EXPECT_FALSE(wifi().getJoinSpinner().spinning.get());
    EXPECT_TRUE(wifi().getButton(Child::disconnectButton).isVisible());

    // Nothing ticks while nothing changes.
    EXPECT_FALSE(wifi().isScanTimerRunning());
    EXPECT_FALSE(wifi().getScanSpinner().isTicking());
    EXPECT_FALSE(wifi().getJoinSpinner().isTicking());

    // No console: nothing shown.
    target.set(noDeviceUid);
    // Losing the console outranks the joined state that showed until now.
    EXPECT_EQ(wifi().mode.get(), WMode::NoDevice);
    // Walks the enum's values from 0 up to disconnectButton; a child numbered after that one would
    // not be covered.
    for (int c = 0; c <= int(Child::disconnectButton); ++c)
        EXPECT_FALSE(wifi().getChild(Child(c)).isVisible()) << c;
}

TEST_F(ConnectionsPage, SearchScansAtOnceThenEveryFiveSecondsOfTheSessionClockAndNoneAfterLeaving)
{
    open();
    click(wifi().getButton(Child::searchButton));
    ASSERT_EQ(wifi().mode.get(), WMode::Scanning);
    // The session clock has not been moved yet, so this first scan comes from the click and not
    // from the timer.
    ASSERT_TRUE(awaitSent("/wifiAPs/scan", 1));
    EXPECT_TRUE(wifi().getScanSpinner().spinning.get());
    // One millisecond short of the period. The clock moves only when told to, while the 100 ms
    // pumped after it are real time in which a scan sent too early would arrive.
    clock.advance(Wifi::scanPeriodMs - 1);
    pumpFor(100);
    EXPECT_EQ(sent("/wifiAPs/scan").size(), 1u);
    // The missing millisecond completes the period and brings the second scan.
    clock.advance(1);
    ASSERT_TRUE(awaitSent("/wifiAPs/scan", 2));
    clock.advance(Wifi::scanPeriodMs);
    ASSERT_TRUE(awaitSent("/wifiAPs/scan", 3));

    // Leaving by the page going inactive, then by a report.
    page->active.set(false);
    EXPECT_FALSE(wifi().isScanTimerRunning());
    EXPECT_FALSE(wifi().getScanSpinner().spinning.get());
    // Three periods would have brought three more scans had the timer survived; the count must
    // stay at 3.
    clock.advance(3 * Wifi::scanPeriodMs);
    pumpFor(100);
    EXPECT_EQ(sent("/wifiAPs/scan").size(), 3u);
    page->active.set(true);
    click(wifi().getButton(Child::searchButton));
    // The log still holds the first three, so this fourth is the scan at the start of the new
    // search.
    ASSERT_TRUE(awaitSent("/wifiAPs/scan", 4));
    // Here the page stays active and only the mode changes, which has to stop the timer just as
    // leaving the page does.
    model().network.wifiStatus.set(Status::wirelessFlagged);
    EXPECT_FALSE(wifi().isScanTimerRunning());
    clock.advance(3 * Wifi::scanPeriodMs);
    pumpFor(100);
    EXPECT_EQ(sent("/wifiAPs/scan").size(), 4u);
}

TEST_F(ConnectionsPage, RowsSortByPriorityThenLevelThenCodePointsAndKeepTheirRowsAcrossRefreshes)
{
    open();
    click(wifi().getButton(Child::searchButton));
    // Sent in neither the sorted order nor its reverse, with two networks at level 50 so that the
    // name has to decide between them.
    report({ Fake::wifiNetwork(0, "a-net", false, 50, false), Fake::wifiNetwork(1, "B-net", false, 50, true),
             Fake::wifiNetwork(2, "Prio", true, 10, true), Fake::wifiNetwork(3, "Strong", false, 90, false),
             Fake::wifiNetwork(4, "Gone", false, 20, false) },
           5);
    // "Prio" leads with level 10 even against 90, as priority counts before level. "B-net" and
    // "a-net" tie at 50 and go by code point, where 'B' (0x42) comes before 'a' (0x61); a
    // comparison that ignores case would swap them.
    EXPECT_EQ(rowNames(), (std::vector<juce::String> { "Prio", "Strong", "B-net", "a-net", "Gone" }));
    // Rows repeat every 43 px and are 38 tall, which leaves 5 px between them. The content height
    // counts that gap after the last row too: 5 * 43 = 215.
    for (std::size_t i = 0; i < wifi().getRows().size(); ++i)
        EXPECT_EQ(wifi().getRows()[i]->getBounds(), R(0, 43 * int(i), 342, 38)) << i;
    EXPECT_EQ(wifi().getListContent().getHeight(), 5 * 43);
    EXPECT_EQ(wifi().getListViewport().getBounds(), R((pageWidth - 350) / 2, 98, 350, 217));

    // B-net reported open and strong: its row, icons and record stay; Gone goes.
    const WifiAccessPointItem* bRow = wifi().getRows()[2].get();
    auto list = model().network.accessPoints.get();
    // The model's list is still in the order of the reports, not of the rows: entry 4 is "Gone"
    // and entry 1 is "B-net".
    list.erase(list.begin() + 4);
    // Enough to pass "Strong", which was reported with 90: the model's levels are on a smaller
    // scale than the reported ones.
    list[1].level = 1.0f;
    list[1].secondFlag = false;
    model().network.accessPoints.set(list);
    model().network.scanComplete();
    EXPECT_EQ(rowNames(), (std::vector<juce::String> { "Prio", "B-net", "Strong", "a-net" }));
    // The row moved from place 2 to place 1 without being made anew.
    EXPECT_EQ(wifi().getRows()[1].get(), bRow);
    EXPECT_TRUE(bRow->hasLock());
    // The list now says false, but a reused row keeps the record it was made with, and with it the
    // lock. The new level counts for the sorting all the same.
    EXPECT_TRUE(bRow->getAccessPoint().secondFlag);

    // An empty list with a finished scan is a valid result and must remove the rows, not keep the
    // old ones.
    model().network.accessPoints.set({});
    model().network.scanComplete();
    EXPECT_TRUE(wifi().getRows().empty());
    EXPECT_EQ(wifi().getListContent().getHeight(), 0);
}

TEST_F(ConnectionsPage, JoinPromptSendsOneConnectAndRetryResendsTheFieldsTextUntilNetworkReplacesIt)
{
    open();
    click(wifi().getButton(Child::searchButton));
    report({ Fake::wifiNetwork(0, "Home", false, 80, true), Fake::wifiNetwork(1, "Cafe", false, 40, false) }, 2);
    auto& field = wifi().getPasswordWidget().getEditor();
    // Put there without typing, so that the row click has something to empty.
    field.setText("left over", false);
    // "Home" is the first row, as 80 sorts above 40.
    click(*wifi().getRows()[0]);
    ASSERT_EQ(wifi().mode.get(), WMode::EnterCredentials);
    EXPECT_EQ(wifi().getLabel(Child::promptHeader).getText(), "Enter Password");
    EXPECT_TRUE(field.isEmpty()) << "a row click empties the field";
    ASSERT_NE(wifi().getPromptRow(), nullptr);
    EXPECT_EQ(wifi().getPromptRow()->getBounds(), R((pageWidth - 332) / 2, 102, 332, 38));
    // The left edge is 154 + 172 = 326 and the width 160, so the button ends at 486, flush with
    // the right edge of the prompt row at 154 + 332.
    EXPECT_EQ(wifi().getButton(Child::connectButton).getBounds(), R((pageWidth - 332) / 2 + 172, 219, 160, 38));
    // Key presses go to the focused component, so without this the text and the Return key would
    // miss the field.
    field.grabKeyboardFocus();
    type("pw 1");
    host.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(pumpPosted()) << "what the key press posted";
    ASSERT_TRUE(awaitSent("/wifiAPs/connect", 1));
    // The first connect has arrived; the extra time lets a second one from the same Return show
    // itself before the count is taken.
    pumpFor(100);
    auto connects = sent("/wifiAPs/connect");
    ASSERT_EQ(connects.size(), 1u);
    ASSERT_EQ(connects[0].tags, "ss");
    EXPECT_EQ(connects[0].arguments[0].text, "Home");
    // Compared inside EXPECT_TRUE, so a failure prints the expression and not the password text.
    EXPECT_TRUE(connects[0].arguments[1].text == "pw 1");
    // The first connect is not a retry; only clicks on Retry count.
    EXPECT_EQ(wifi().getRetryCount(), 0);

    // Joined without an address: Retry three times, each with the field's text.
    auto& net = model().network;
    net.wifiReportText.set("Home");
    // Connected while the address is still empty is what makes NoAddress.
    net.wifiStatus.set(Status::connected);
    ASSERT_EQ(wifi().mode.get(), WMode::NoAddress);
    EXPECT_EQ(wifi().getLabel(Child::addressLabel).getText(), "No IP Address");
    for (int i = 1; i <= 3; ++i)
    {
        ASSERT_TRUE(wifi().getButton(Child::retryButton).isVisible()) << i;
        click(wifi().getButton(Child::retryButton));
        // The log still holds the connect from the prompt, so retry i is message 1 + i: 2, 3 and
        // 4. All of them take the password from the field, which is why it has to keep its text
        // after the prompt has closed.
        ASSERT_TRUE(awaitSent("/wifiAPs/connect", std::size_t(1 + i)));
        EXPECT_TRUE(sent("/wifiAPs/connect").back().arguments[1].text == "pw 1");
        EXPECT_EQ(wifi().getRetryCount(), i);
    }
    // Leaves NoAddress and enters it again. With the three retries used up, the button for
    // choosing another network now stands in Retry's place.
    net.wifiStatus.set(Status::wirelessFlagged);
    net.wifiStatus.set(Status::connected);
    EXPECT_FALSE(wifi().getButton(Child::retryButton).isVisible());
    ASSERT_TRUE(wifi().getButton(Child::networkButton).isVisible());
    click(wifi().getButton(Child::networkButton));
    EXPECT_EQ(wifi().mode.get(), WMode::Scanning);

    // An open network; a report while typing closes the prompt, keeps the text.
    click(*wifi().getRows()[1]);
    // The header depends on the chosen network: "Home" was reported with true as its last argument
    // and asks for a password, "Cafe" with false and does not.
    EXPECT_EQ(wifi().getLabel(Child::promptHeader).getText(), "Connect To");
    field.grabKeyboardFocus();
    type("abc");
    // The status is still connected from the retries above, so the address alone is enough to
    // reach Joined.
    net.wifiAddress.set("10.0.0.9");
    EXPECT_EQ(wifi().mode.get(), WMode::Joined);
    EXPECT_EQ(wifi().getPromptRow(), nullptr);
    EXPECT_TRUE(field.getText() == "abc");
    click(wifi().getButton(Child::disconnectButton));
    ASSERT_TRUE(awaitSent("/wifiAPs/delete", 1));
    // The name comes from the console's report, which still says "Home", not from "Cafe", whose
    // prompt was open last.
    EXPECT_EQ(sent("/wifiAPs/delete")[0].arguments[0].text, "Home");

    // The password goes to no other console, and does not outlive the page.
    field.setText("typed", false);
    // The same kind of console under another number. The field has to be emptied when the target
    // changes, or the text could be sent to a console it was not typed for.
    target.set(BaseSessionInfo::UID(uid.kind(), 77));
    EXPECT_TRUE(field.isEmpty());
    target.set(uid);
    field.setText("typed", false);
    page->active.set(false);
    EXPECT_TRUE(field.isEmpty());
}

TEST_F(ConnectionsPage, OlderConsolesRefreshAtEveryListChangeNewerOnlyAtScanComplete)
{
    const struct
    {
        const char* version;
        bool everyChange;
    } cases[] = { { "1.0.3", true },           { "1.0.2.900", true }, { "0.9.9", true },
                  { "1.0.3.624", false },      { "1.1.0", false },    { "1.0", false },
                  { "1.0.3.1.1", false },      { "", false },         { "1.0.3.623", true },
                  { "1.0.99999999999", false } };
    for (const auto& c : cases)
    {
        // The page is closed and the list emptied before the version changes, so that open() and
        // the search start each case without rows; the ASSERT below depends on it.
        page->active.set(false);
        model().network.accessPoints.set({});
        record->lumaraSoftwareVersion.set(c.version);
        open();
        click(wifi().getButton(Child::searchButton));
        ASSERT_TRUE(wifi().getRows().empty());
        // Only the list changes here, with no scan end, which is the one moment at which the two
        // kinds of console differ.
        model().network.accessPoints.set({ { "Net", false, false, 0.5f } });
        EXPECT_EQ(wifi().getRows().size(), c.everyChange ? 1u : 0u) << c.version;
        model().network.scanComplete();
        // Both kinds agree after the scan's end, and a console that had its row already gets no
        // second one.
        EXPECT_EQ(wifi().getRows().size(), 1u) << c.version;
    }
}

TEST_F(ConnectionsPage, StatusIconTakesTheModesColourWithTheRedCrossInIdle)
{
    open();
    auto& net = model().network;
    const struct
    {
        int status;
        const char* address;
        WMode mode;
        juce::uint32 colour;
        const char* shot;
    } cases[] = {
        { 0, "", WMode::Idle, 0xFFFFFFFF, "wifi_idle.png" },
        { 1, "", WMode::Joining, 0xFF5F5F5F, "wifi_joining.png" },
        { 2, "", WMode::JoinFailed, 0xFFFF0055, "wifi_failed.png" },
        { 3, "", WMode::NoAddress, 0xFF5F5F5F, "wifi_no_address.png" },
        { 3, "10.0.0.7", WMode::Joined, 0xFF1FEF81, "wifi_joined.png" },
    };
    for (const auto& c : cases)
    {
        net.wifiAddress.set(c.address);
        net.wifiStatus.set(Status(c.status));
        // Joining and NoAddress share a colour, so the colour alone could not tell which of them
        // shows.
        ASSERT_EQ(wifi().mode.get(), c.mode);
        EXPECT_EQ(wifi().getStatusIconColour().getARGB(), c.colour);
        const auto shot = grabWhenPainted();
        host.save(shot, c.shot);
        const auto box = wifi().statusIconBox();
        // With the page 640 wide the box starts at x 289. In Idle it sits 9 px higher than in the
        // other modes.
        EXPECT_EQ(box, R((pageWidth - 62) / 2, c.mode == WMode::Idle ? 96 : 105, 62, 45));
        // The outer arc's middle, at the icon's top.
        EXPECT_EQ(probe(shot, wifi(), box.getCentreX(), box.getY() + 4), c.colour) << c.shot;
        if (c.mode == WMode::Idle)
        {
            // The cross fills the icon's lower right corner: 42 + 20 = 62 and 25 + 20 = 45 are the
            // box's own width and height. The probe at (52, 35) is the centre of the cross, where
            // its strokes meet.
            EXPECT_EQ(wifi().crossBox(), R(box.getX() + 42, box.getY() + 25, 20, 20));
            EXPECT_EQ(probe(shot, wifi(), box.getX() + 52, box.getY() + 35), 0xFFD12A2Au);
        }
    }
}

TEST_F(ConnectionsPage, FrameLaysOutSwitchesPagesAndColoursTheModeButtonsByLink)
{
    open(false);
    // The two buttons span 109 + 64 = 173 px, and (640 - 173) / 2 rounds down to 233.
    const int x0 = (pageWidth - 173) / 2;
    EXPECT_EQ(page->getWifiSwitch().getBounds(), R(pageWidth - 70, 63, 48, 26));
    EXPECT_EQ(page->getTitleLabel().getBounds(), R(0, 63, pageWidth, 26));
    EXPECT_EQ(page->getModeButton(Panel::ModeType::Wifi).getBounds(), R(x0, 427, 64, 64));
    EXPECT_EQ(page->getModeButton(Panel::ModeType::Ethernet).getBounds(), R(x0 + 109, 427, 64, 64));
    // The caption is as wide as the page and centred on its button, whose middle is x0 + 109 + 32
    // = x0 + 141. Its left edge is therefore 233 + 141 - 320 = 54, and it runs past the page's
    // right edge.
    EXPECT_EQ(page->getCaption(Panel::ModeType::Ethernet).getBounds(), R(x0 + 141 - pageWidth / 2, 500, pageWidth, 17));
    EXPECT_EQ(page->getTitleLabel().getText(), "Wi-Fi");
    EXPECT_TRUE(page->getWifiSwitch().isVisible());

    // Wi-Fi off: half opacity and deaf; the switch writes the inverse.
    EXPECT_FALSE(page->getWifiSwitch().getToggleState());
    EXPECT_NEAR(wifi().getAlpha(), 0.5f, 0.01f);
    // With Wi-Fi off the click must not start a search, so the mode stays Idle.
    click(wifi().getButton(Child::searchButton));
    EXPECT_EQ(wifi().mode.get(), WMode::Idle);
    click(page->getWifiSwitch());
    ASSERT_TRUE(awaitSent("/wifiAPs/enable", 1));
    EXPECT_TRUE(page->getWifiSwitch().getToggleState());
    EXPECT_EQ(wifi().getAlpha(), 1.0f);
    click(page->getWifiSwitch());
    ASSERT_TRUE(awaitSent("/wifiAPs/disable", 1));

    // The selected button has the white ring; the Ethernet link's address
    // turns its icon green.
    auto shot = grabWhenPainted();
    host.save(shot, "connections_wifi.png");
    auto& wifiButton = page->getModeButton(Panel::ModeType::Wifi);
    auto& wiredButton = page->getModeButton(Panel::ModeType::Ethernet);
    // (32, 1) is the top middle of a 64 px button, where the ring passes if there is one.
    EXPECT_EQ(probe(shot, wifiButton, 32, 1), 0xFFFFFFFFu) << "ring";
    EXPECT_EQ(probe(shot, wiredButton, 32, 1), 0xFF3D3C3Cu) << "no ring";
    // Sent while the Wi-Fi page shows: the buttons follow their links, not the page on view, and
    // the wired report leaves the Wi-Fi button white.
    ASSERT_TRUE(
        tell(Fake::wiredStatus(Fake::ipv4(192, 168, 1, 10), Fake::ipv4(255, 255, 255, 0), Fake::ipv4(192, 168, 1, 1)),
             [&] { return wiredButton.colour.get() == juce::Colour(0xFF1FEF81); }));
    EXPECT_EQ(wifiButton.colour.get(), juce::Colour(0xFFFFFFFF));

    click(wiredButton);
    EXPECT_EQ(page->mode.get(), Panel::ModeType::Ethernet);
    EXPECT_EQ(page->getTitleLabel().getText(), "Ethernet");
    EXPECT_FALSE(page->getWifiSwitch().isVisible());
    EXPECT_FALSE(wifi().isVisible());
    EXPECT_TRUE(ethernet().isVisible());
    click(wiredButton);
    EXPECT_EQ(page->mode.get(), Panel::ModeType::Ethernet) << "the selected button changes nothing";
    shot = grabWhenPainted();
    host.save(shot, "connections_ethernet.png");
    // The ring has moved to the wired button, at the same spot that had none before.
    EXPECT_EQ(probe(shot, wiredButton, 32, 1), 0xFFFFFFFFu);

    page->active.set(false);
    EXPECT_FALSE(page->isVisible());
    // The page hands its inactive state on to the Ethernet page, which was the one on view.
    EXPECT_FALSE(ethernet().active.get());
}

TEST_F(ConnectionsPage, EthernetShowsTheLinksStateAndItsAddressRows)
{
    bind();
    // Set before the page becomes active, so it opens on Ethernet. open() is not used, as it would
    // show the Wi-Fi page first.
    page->mode.set(Panel::ModeType::Ethernet);
    page->active.set(true);
    auto& net = model().network;
    // A connected status without an address (3) reads the same as one still being set up (1).
    // Status 2 and the unknown 7 show no text in a fully transparent colour, and for 7 an address
    // changes nothing.
    const struct
    {
        int status;
        const char* address;
        const char* text;
        juce::uint32 colour;
    } cases[] = {
        { 0, "", "Please connect a network cable to the device", 0xFFFFFFFF },
        { 1, "", "Acquiring IP Address", 0xFFFFDF37 },
        { 3, "", "Acquiring IP Address", 0xFFFFDF37 },
        { 2, "", "", 0x00000000 },
        { 7, "10.0.0.2", "", 0x00000000 },
    };
    for (const auto& c : cases)
    {
        net.wiredAddress.set(c.address);
        net.wiredStatus.set(Status(c.status));
        EXPECT_EQ(ethernet().getStatusLabel().getText(), c.text) << c.status;
        EXPECT_EQ(ethernet().getStatusColour().getARGB(), c.colour) << c.status;
        EXPECT_EQ(ethernet().getStatusLabel().findColour(juce::Label::textColourId).getARGB(), c.colour);
    }
    net.wiredStatus.set(Status::notConnected);
    EXPECT_EQ(ethernet().crossBox(), R(356, 112, 20, 20));
    auto shot = grabWhenPainted();
    host.save(shot, "ethernet_unplugged.png");
    // (366, 122) is the centre of the cross box: 356 + 10 and 112 + 10.
    EXPECT_EQ(probe(shot, ethernet(), 366, 122), 0xFFD12A2Au) << "the cross";
    EXPECT_EQ(ethernet().getAdvancedButton().getBounds(), R((pageWidth - 316) / 2, 291, 316, 35));

    ASSERT_TRUE(
        tell(Fake::wiredStatus(Fake::ipv4(192, 168, 1, 10), Fake::ipv4(255, 255, 255, 0), Fake::ipv4(192, 168, 1, 1)),
             [&] { return ethernet().getStatusLabel().getText() == "Connected"; }));
    EXPECT_EQ(ethernet().getStatusColour().getARGB(), 0xFF1FEF81u);
    shot = grabWhenPainted();
    host.save(shot, "ethernet_connected.png");
    // Three rows from y 193: grey captions left of the middle, white values right.
    for (int row = 0; row < 3; ++row)
    {
        // Each band is 30 px high, so the third covers y 253 to 282. The 12 px on either side of
        // the middle are left out. The colours must match exactly, which the blended edges of a
        // glyph do not, so a pixel fully covered by a stroke has to be found for each colour.
        bool grey = false, white = false;
        for (int y = 193 + 30 * row; y < 223 + 30 * row; ++y)
            for (int x = 0; x < pageWidth; ++x)
            {
                const auto argb = probe(shot, ethernet(), x, y);
                grey = grey || (x < pageWidth / 2 - 12 && argb == 0xFF5F5F5F);
                white = white || (x > pageWidth / 2 + 12 && argb == 0xFFFFFFFF);
            }
        EXPECT_TRUE(grey && white) << row;
    }
    // y 288 lies below the third band, which ends at 283, and above the button that starts at 291.
    EXPECT_EQ(probe(shot, ethernet(), 300, 193 + 95), 0xFF000000u) << "no fourth row";
}

TEST_F(ConnectionsPage, EthernetAppliesCheckedAddressesAndClosesTheCallOutOnAStaticApply)
{
    bind();
    page->mode.set(Panel::ModeType::Ethernet);
    page->active.set(true);
    auto& wired = ethernet();
    // The same editor is used for every call-out in this test, and the reference has to stay good
    // after a call-out has gone.
    auto& popover = wired.getPopover();
    // A call-out counts as open only once it exists and is showing, as a click needs a window that
    // is up.
    const auto openCallOut = [&] {
        click(wired.getAdvancedButton());
        return pumpUntil([&] { return wired.getCallOut() != nullptr && wired.getCallOut()->isShowing(); },
                         testing_support::boundedWaitMs(5000));
    };
    const auto edit = [&](int mode, const char* ip, const char* mask, const char* gateway, const char* dns1,
                          const char* dns2) {
        // All six fields are replaced at once, so no case inherits text from the one before it.
        popover.dhcpInfo.set({ mode, ip, mask, gateway, dns1, dns2 });
    };
    // Clicked as a user clicks: the focus stays in the call-out, which a
    // focus sent back to the blocked page would dismiss.
    const auto dismissAlert = [&](juce::Component& alert) {
        // Found by its text among the alert's direct children; the text is all that ties the test
        // to the button.
        juce::TextButton* dismiss = nullptr;
        for (auto* child : alert.getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*>(child); b != nullptr && b->getButtonText() == "Dismiss")
                dismiss = b;
        ASSERT_NE(dismiss, nullptr);
        click(*dismiss);
        EXPECT_TRUE(pumpUntil([&] { return wired.getShownAlert().isEmpty(); }, testing_support::boundedWaitMs(5000)));
    };
    // JUCE closes a call-out whenever its program seems to lose the focus,
    // which the window system's focus changes can briefly suggest; such a
    // close is no fault of the page's, so a step that needs it reopens it.
    const auto ensureOpen = [&] {
        if (wired.getCallOut() == nullptr)
        {
            ASSERT_TRUE(openCallOut());
        }
    };
    ASSERT_TRUE(openCallOut());
    EXPECT_EQ(wired.getCallOut()->getComponentID(), "ColourFilter");

    // The first failure decides, in field order; nothing is written.
    const struct
    {
        // In the first row both the gateway and the DNS entry are bad, and the alert names the
        // gateway, which comes first. The last row presses the DHCP button with a bad address
        // still in its field, and that is refused as well.
        bool dhcpButton;
        const char* ip;
        const char* gateway;
        const char* dns1;
        const char* alert;
    } refused[] = {
        { false, "192.168.1.10", "192.168.1", "bad", "Invalid Gateway" },
        { false, "1.2.3", "192.168.1.1", "", "Invalid IP Address" },
        { false, "192.168.1.10", "192.168.1.1", "1.2.3", "Invalid Primary DNS" },
        { true, "1.2.3", "", "", "Invalid IP Address" }, // a leftover of static mode
    };
    for (const auto& r : refused)
    {
        edit(1, r.ip, "255.255.255.0", r.gateway, r.dns1, "");
        click(r.dhcpButton ? popover.getDhcpButton() : popover.getApplyButton());
        ASSERT_TRUE(pumpUntil([&] { return wired.getShownAlert().isNotEmpty(); }, testing_support::boundedWaitMs(5000)))
            << r.alert;
        EXPECT_EQ(wired.getShownAlert(), r.alert);
        // The alert is modal, so JUCE can name it without a getter on the page. It may not be on
        // screen yet, hence the wait before it is drawn and clicked.
        auto* alert = juce::Component::getCurrentlyModalComponent();
        ASSERT_NE(alert, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return alert->isShowing(); }, testing_support::boundedWaitMs(5000)));
        EXPECT_EQ(&alert->getLookAndFeel(), static_cast<juce::LookAndFeel*>(&wired.getLookAndFeel()));
        window_testing::keepShot(drawing::snapshot(*alert), "ethernet_alert.png");
        dismissAlert(*alert);
        EXPECT_NE(wired.getCallOut(), nullptr) << "the editor stays open after " << r.alert;
        EXPECT_TRUE(popover.dhcpInfo.get().ipAddress == r.ip) << "with its edits";
        // Time for a close already under way to finish, so that ensureOpen does not take a
        // call-out that is about to go for an open one.
        pumpFor(300);
        ensureOpen();
    }
    pumpFor(100);
    // Checked once after all the cases, so any refused apply that had been sent after all would
    // show here.
    EXPECT_TRUE(sent("/device/wired/static").empty());
    EXPECT_TRUE(sent("/device/wired/dhcp").empty());

    // DHCP with empty fields writes at once and stays open.
    ensureOpen();
    // Empty fields pass with DHCP, where "1.2.3" in the address field was refused above.
    edit(0, "", "", "", "", "");
    click(popover.getDhcpButton());
    ASSERT_TRUE(awaitSent("/device/wired/dhcp", 1));
    EXPECT_NE(wired.getCallOut(), nullptr);

    // A valid static apply through the peer of the call-out: five strings.
    pumpFor(300);
    ensureOpen();
    // Both DNS fields may stay empty in a static setup.
    edit(1, "192.168.1.10", "255.255.255.0", "192.168.1.1", "", "");
    ASSERT_TRUE(popover.getApplyButton().isEnabled());
    auto* box = wired.getCallOut();
    window_testing::keepShot(drawing::snapshot(*box), "ethernet_callout.png");
    // Turns null when JUCE deletes the call-out. The plain pointer must not be used after the
    // click on Apply.
    juce::Component::SafePointer<juce::Component> boxAlive(box);
    click(popover.getApplyButton());
    ASSERT_TRUE(awaitSent("/device/wired/static", 1));
    const auto message = sent("/device/wired/static")[0];
    EXPECT_EQ(message.tags, "sssss");
    std::vector<std::string> texts;
    for (const auto& a : message.arguments)
        texts.push_back(a.text);
    // Address, mask, gateway and the two DNS entries, in that order. Empty entries are sent as
    // empty strings so that the count stays at five, and the mode is not among them.
    EXPECT_EQ(texts, (std::vector<std::string> { "192.168.1.10", "255.255.255.0", "192.168.1.1", "", "" }));
    EXPECT_TRUE(pumpUntil([&] { return boxAlive == nullptr; }, testing_support::boundedWaitMs(5000)))
        << "closed on success";
    // The editor outlives the call-out that showed it and has to be free of it, as the next
    // call-out takes it in again.
    EXPECT_EQ(popover.getParentComponent(), nullptr) << "the editor left the holder";

    // Another console, and the Wi-Fi page, close it.
    for (int way = 0; way < 2; ++way)
    {
        ASSERT_TRUE(openCallOut()) << way;
        // Hides the fixture's open() inside this loop.
        juce::Component::SafePointer<juce::Component> open(wired.getCallOut());
        if (way == 0)
            target.set(BaseSessionInfo::UID(uid.kind(), 77));
        else
            page->mode.set(Panel::ModeType::Wifi);
        EXPECT_TRUE(pumpUntil([&] { return open == nullptr; }, testing_support::boundedWaitMs(5000))) << way;
        // Both are put back whichever way was tried, since the next call-out needs the Ethernet
        // page on the bound console.
        target.set(uid);
        page->mode.set(Panel::ModeType::Ethernet);
    }

    // Closed by JUCE (as when the program loses the focus) with its alert
    // up: the alert goes with it, so none stays modal, unseen.
    ASSERT_TRUE(openCallOut());
    edit(1, "1.2.3", "255.255.255.0", "192.168.1.1", "", "");
    click(popover.getApplyButton());
    ASSERT_TRUE(pumpUntil([&] { return wired.getShownAlert().isNotEmpty(); }, testing_support::boundedWaitMs(5000)));
    // Closes the call-out directly while the alert is still modal, without anyone having pressed
    // Dismiss.
    wired.getCallOut()->dismiss();
    EXPECT_TRUE(pumpUntil([&] { return juce::Component::getCurrentlyModalComponent() == nullptr; },
                          testing_support::boundedWaitMs(5000)));
}

TEST_F(ConnectionsPage, BadNetworkReportsAreDrawnOnOneLineAndCappedWithoutHarm)
{
    open();
    click(wifi().getButton(Child::searchButton));
    const std::string longName(200, 'n');
    // An empty name, a very long one, multi-byte UTF-8, quotes and control characters. Five rows
    // are expected, so none may be dropped. The levels rise with the index, which puts the one
    // with the line break on top.
    report({ Fake::wifiNetwork(0, "", false, 10, false), Fake::wifiNetwork(1, longName, false, 20, true),
             Fake::wifiNetwork(2, "Caf\xc3\xa9 \xe2\x98\x95", false, 30, false),
             Fake::wifiNetwork(3, "say \"hi\" 'x'", false, 40, false),
             Fake::wifiNetwork(4, "line\nbreak\x01\x7f", false, 50, true) },
           5);
    EXPECT_EQ(rowNames()[0], "line\nbreak\x01\x7f") << "the name kept as sent";
    click(*wifi().getRows()[0]);
    model().network.wifiReportText.set("line\nbreak\x01\x7f");
    model().network.wifiStatus.set(Status::wirelessFlagged);
    const auto progress = wifi().getLabel(Child::progressLabel).getText();
    // Only the drawn text is changed: the model keeps the raw name, and the label shows U+FFFD
    // where a control character stood.
    EXPECT_FALSE(progress.containsAnyOf("\n\x01\x7f"));
    EXPECT_TRUE(progress.contains(juce::String::charToString(0xFFFD)));
    pumpFor(100);
    window_testing::keepShot(host.grab(), "wifi_control_name.png");

    // 300 reported, 256 kept by the model; 500 set on the model, all rows.
    model().network.wifiStatus.set(Status::notConnected);
    click(wifi().getButton(Child::searchButton));
    // Without this the five networks from above would still be in the model and take up room under
    // its limit of 256.
    ASSERT_TRUE(tell({ "/wifiAPs/clear", {} }, [&] { return model().network.accessPoints.get().empty(); }));
    std::vector<Fake::Message> many;
    for (int i = 0; i < 300; ++i)
        many.push_back(Fake::wifiNetwork(std::size_t(i), "net " + std::to_string(i), i % 7 == 0, i % 101, i % 2 == 0));
    report(many, 256);
    std::vector<LumaraSystemRecords::WifiAccessPoint> five;
    // Every fiftieth level is NaN, ten in all; the others run from 0.0 to 1.2, so some lie above a
    // full signal.
    for (int i = 0; i < 500; ++i)
        five.push_back({ "m" + juce::String(i), false, false,
                         i % 50 == 0 ? std::numeric_limits<float>::quiet_NaN() : float(i % 13) / 10.0f });
    model().network.accessPoints.set(five);
    model().network.scanComplete();
    ASSERT_EQ(wifi().getRows().size(), 500u);
    EXPECT_EQ(wifi().getListContent().getHeight(), 500 * 43);
    // NaN sorts as no signal: the levels never rise down the list.
    float last = 2.0f;
    for (const auto& row : wifi().getRows())
    {
        // Put to 0 here as well, because any comparison with NaN is false and EXPECT_LE would fail
        // on it.
        const float level = std::isnan(row->getAccessPoint().level) ? 0.0f : row->getAccessPoint().level;
        EXPECT_LE(level, last) << row->getAccessPoint().name;
        last = level;
    }

    // A flood of reports with the prompt open: the page ends where the last puts it.
    click(*wifi().getRows()[0]);
    ASSERT_EQ(wifi().mode.get(), WMode::EnterCredentials);
    // Three reports in turn: no link, joining, and joined at 10.0.0.7. The first one already
    // arrives while the prompt is open.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(osc.sendMessage(Fake::wifiStatus(i % 3 == 2 ? Fake::ipv4(10, 0, 0, 7) : 0, i % 3 == 1, "x", 1)));
    ASSERT_TRUE(tell(Fake::wifiStatus(Fake::ipv4(10, 0, 0, 8), false, "end", 1),
                     [&] { return model().network.wifiAddress.get() == "10.0.0.8"; }));
    EXPECT_EQ(wifi().mode.get(), WMode::Joined);
    EXPECT_EQ(wifi().getLabel(Child::connectedLabel).getText(), "Connected to \"end\"");
}
