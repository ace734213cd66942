// The network page in the running program, the console a fake of model 1 on
// loopback, selected by its tile: the device configuration tab of the
// settings frame, opened by its tile, or for the Ethernet and NDI sender
// stories, which need it wider, one built on the program's session and mode
// and bound to the settings page's device in a window of its own. The
// Wi-Fi page switched on, a scan answered with three networks, the secured
// one joined by clicks and keys through the peer, the joined report shown
// and left; the discovery address typed and applied, and the console's
// answer shown. The Ethernet page: the console's wired report shown, a static
// address typed in the call-out and applied. The NDI sender switched to
// multicast through its menu, the defaults typed over the console's block,
// the question answered and the block applied.
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
#include "tests/app/ProgramOnDesk.h"
#include "tests/app/StageTabOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/OrvaneLookAndFeelWithTitlebar.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/settings/LumaraSettings.h"
#include "app/settings/SettingsPage.h"
#include "app/sidebar/DeviceTile.h"
#include "app/sidebar/Sidebar.h"
#include "assembly/OrvaneEngine.h"
#include "lumara/model/LumaraInfo.h"
#include "session/OrvaneSession.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tools/SimulatedDesk.h"
#include "ui/lumara/deviceconfig/LumaraDeviceConfig.h"
#include "ui/lumara/deviceconfig/LumaraDisplayPanel.h"
#include "ui/lumara/kit/LMRTextEditor.h"
#include "ui/lumara/kit/ProgressSpinner.h"
#include "ui/lumara/network/LumaraNetworkConnectionsPanel.h"
#include "ui/lumara/network/LumaraNetworkPanel.h"
#include "ui/lumara/network/WifiAccessPointItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::pumpFor;
using testing_support::pumpUntil;
using SM = LumaraDeviceConfig::SubMode;
using Fake = sim::FakeVideoConsole;
using Wifi = LumaraNetworkConnectionsPanel::WifiPanel;
using WMode = Wifi::ModeType;
using Child = Wifi::Child;

class NetworkPageInProgram : public app_test::StageTabOnDesk
{
protected:
    LumaraNetworkPanel& network() { return tab().getNetworkPanel(); }
    Wifi& wifi() { return network().getConnectionsPanel().getWifiPanel(); }
    // Keys as the window system hands them to the focused component.
    void press(const juce::KeyPress& key)
    {
        hostPeer().handleKeyPress(key);
        // Editors report each change asynchronously.
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the key press posted";
    }
    void type(const juce::String& text)
    {
        for (auto ch : text)
            press(juce::KeyPress(static_cast<int>(ch), 0, ch));
    }
    [[nodiscard]] bool awaitSent(const std::string& address, std::size_t count = 1)
    {
        return testing_support::pumpUntil([&] { return sent(address).size() >= count; });
    }
};

// In the settings frame, as the user reaches the page.
TEST_F(NetworkPageInProgram, WifiJoinAndDiscoveryAddressReachTheConsoleAndItsReportsComeBack)
{
    openTabInFrameOnStage(1);
    if (HasFatalFailure())
        return;

    // Network, Connections: the Wi-Fi page, switched on by the user.
    click(tab().getModeButton(3));
    click(tab().getSubModeButton(SM::connections));
    auto& connections = network().getConnectionsPanel();
    ASSERT_TRUE(pumpUntil([&] { return connections.getWifiSwitch().isShowing(); }));
    EXPECT_EQ(network().mode.get(), LumaraNetworkPanel::Mode::Connections);
    EXPECT_EQ(connections.getTitleLabel().getText(), "Wi-Fi");
    console().osc.clearLog();
    click(connections.getWifiSwitch());
    ASSERT_TRUE(awaitSent("/wifiAPs/enable"));
    ASSERT_TRUE(console().osc.sendMessage(Fake::wifiStatus(0, false, "", 1)));
    ASSERT_TRUE(pumpUntil([&] { return wifi().getButton(Child::searchButton).isShowing(); }));
    EXPECT_EQ(wifi().mode.get(), WMode::Idle);

    // Search: a scan at the console, answered with three networks.
    click(wifi().getButton(Child::searchButton));
    ASSERT_TRUE(awaitSent("/wifiAPs/scan"));
    EXPECT_EQ(wifi().mode.get(), WMode::Scanning);
    EXPECT_TRUE(wifi().getScanSpinner().spinning.get());
    for (const auto& n :
         { Fake::wifiNetwork(0, "Cafe", false, 40, false), Fake::wifiNetwork(1, "Home", false, 80, true),
           Fake::wifiNetwork(2, "Office", true, 20, true) })
        ASSERT_TRUE(console().osc.sendMessage(n));
    ASSERT_TRUE(console().osc.sendMessage(Fake::wifiScanComplete()));
    ASSERT_TRUE(pumpUntil([&] { return wifi().getRows().size() == 3; })) << wifi().getRows().size();
    std::vector<juce::String> names;
    for (const auto& r : wifi().getRows())
        names.push_back(r->getAccessPoint().name);
    EXPECT_EQ(names, (std::vector<juce::String> { "Office", "Home", "Cafe" })) << "priority, then level";

    // Each row drawn in the window: its grey band between name and icons.
    juce::Image shot;
    const auto rowsDrawn = [&] {
        shot = testing_support::grabPeer(hostPeer());
        if (!shot.isValid())
            return false;
        for (const auto& r : wifi().getRows())
        {
            const auto p = inPeer(*r, { 250, 19 }).roundToInt();
            const auto c = shot.getPixelAt(p.x, p.y);
            if (c.getRed() < 0x28 || c.getRed() > 0x48 || c.getRed() != c.getBlue())
                return false;
        }
        return true;
    };
    ASSERT_TRUE(pumpUntil(rowsDrawn, testing_support::boundedWaitMs(10000)));
    testing_support::keepScreenshot(shot, "network-page-wifi-rows");

    // The secured network: its prompt, "pw 1" typed, Return.
    WifiAccessPointItem* home = wifi().getRows()[1].get();
    click(*home);
    ASSERT_TRUE(pumpUntil([&] { return wifi().mode.get() == WMode::EnterCredentials; }));
    EXPECT_EQ(wifi().getLabel(Child::promptHeader).getText(), "Enter Password");
    auto& field = wifi().getPasswordWidget().getEditor();
    ASSERT_TRUE(pumpUntil([&] { return field.isShowing(); }));
    click(field);
    ASSERT_TRUE(field.hasKeyboardFocus(true));
    type("pw 1");
    press(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(awaitSent("/wifiAPs/connect"));
    pumpFor(300);
    const auto connects = sent("/wifiAPs/connect");
    ASSERT_EQ(connects.size(), 1u);
    ASSERT_EQ(connects[0].tags, "ss");
    EXPECT_EQ(connects[0].arguments[0].text, "Home");
    EXPECT_TRUE(connects[0].arguments[1].text == "pw 1");

    // The console joining, then joined with an address.
    ASSERT_TRUE(console().osc.sendMessage(Fake::wifiStatus(0, true, "Home", 1)));
    ASSERT_TRUE(pumpUntil([&] { return wifi().mode.get() == WMode::Joining; }));
    EXPECT_TRUE(wifi().getJoinSpinner().spinning.get());
    ASSERT_TRUE(console().osc.sendMessage(Fake::wifiStatus(Fake::ipv4(10, 0, 0, 7), false, "Home", 1)));
    ASSERT_TRUE(pumpUntil([&] { return wifi().mode.get() == WMode::Joined; }));
    EXPECT_EQ(wifi().getLabel(Child::connectedLabel).getText(), "Connected to \"Home\"");
    EXPECT_EQ(wifi().getLabel(Child::addressLabel).getText(), "IP Address 10.0.0.7");
    ASSERT_TRUE(pumpUntil([&] { return wifi().getLabel(Child::addressLabel).isShowing(); }));
    const auto joinedDrawn = [&] {
        shot = testing_support::grabPeer(hostPeer());
        const auto box = wifi().statusIconBox();
        const auto p = inPeer(wifi(), { box.getCentreX(), box.getY() + 4 }).roundToInt();
        return shot.isValid() && shot.getPixelAt(p.x, p.y).getARGB() == 0xFF1FEF81;
    };
    ASSERT_TRUE(pumpUntil(joinedDrawn, testing_support::boundedWaitMs(10000))) << "the status icon green";
    testing_support::keepScreenshot(shot, "network-page-wifi-joined");

    click(wifi().getButton(Child::disconnectButton));
    ASSERT_TRUE(awaitSent("/wifiAPs/delete"));
    const auto deletes = sent("/wifiAPs/delete");
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].tags, "s");
    EXPECT_EQ(deletes[0].arguments[0].text, "Home");

    // NDI General: the console's discovery server shown; an address typed
    // over it and applied in its canonical form; the console's next value shown.
    click(tab().getSubModeButton(SM::ndiGeneral));
    auto& general = network().getGeneralPanel();
    ASSERT_TRUE(pumpUntil([&] { return general.isShowing(); }));
    EXPECT_FALSE(connections.active.get());
    ASSERT_TRUE(console().osc.sendMessage({ "/show/ndigeneral/discoveryEnable", { std::string("true") } }));
    ASSERT_TRUE(console().osc.sendMessage({ "/show/ndigeneral/discoveryIP", { std::string("10.0.0.1") } }));
    auto& address = general.getAddressEditor();
    ASSERT_TRUE(pumpUntil([&] { return address.value.get() == "10.0.0.1"; }));
    EXPECT_TRUE(general.getDiscoverySwitch().getToggleState());
    EXPECT_TRUE(address.isEnabled());
    console().osc.clearLog();
    click(address.getEditor());
    ASSERT_TRUE(address.getEditor().hasKeyboardFocus(true));
    press(juce::KeyPress('a', juce::ModifierKeys::commandModifier, 'a'));
    type("10.0.0.002");
    EXPECT_EQ(address.value.get(), "10.0.0.002");
    ASSERT_TRUE(general.getApplyButton().isEnabled());
    click(general.getApplyButton());
    ASSERT_TRUE(awaitSent("/show/ndigeneral/discoveryIP"));
    pumpFor(300);
    const auto writes = sent("/show/ndigeneral/discoveryIP");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].tags, "s");
    EXPECT_EQ(writes[0].arguments[0].text, "10.0.0.2");
    EXPECT_TRUE(general.getShownAlert().isEmpty());

    ASSERT_TRUE(console().osc.sendMessage({ "/show/ndigeneral/discoveryIP", { std::string("10.0.0.5") } }));
    ASSERT_TRUE(pumpUntil([&] { return address.value.get() == "10.0.0.5"; }));
    EXPECT_EQ(address.getEditor().getText(), "10.0.0.5");
    EXPECT_FALSE(general.getApplyButton().isEnabled()) << "the console's own value";
    pumpFor(300);
    EXPECT_TRUE(sent("/show/ndigeneral/discoveryIP").size() == 1u) << "a report is not sent back";
    shot = testing_support::grabPeer(hostPeer());
    testing_support::keepScreenshot(shot, "network-page-ndi-general");
}

TEST_F(NetworkPageInProgram, EthernetShowsTheConsolesWiredReportAndAStaticApplyReachesIt)
{
    openTabOnStage(1);
    if (HasFatalFailure())
        return;
    click(tab().getModeButton(3));
    click(tab().getSubModeButton(SM::connections));
    auto& connections = network().getConnectionsPanel();
    auto& wiredButton = connections.getModeButton(LumaraNetworkConnectionsPanel::ModeType::Ethernet);
    ASSERT_TRUE(pumpUntil([&] { return wiredButton.isShowing(); }));
    click(wiredButton);
    auto& wired = connections.getEthernetPanel();
    ASSERT_TRUE(pumpUntil([&] { return wired.isShowing(); }));
    EXPECT_EQ(connections.getTitleLabel().getText(), "Ethernet");

    ASSERT_TRUE(console().osc.sendMessage(
        Fake::wiredStatus(Fake::ipv4(192, 168, 1, 10), Fake::ipv4(255, 255, 255, 0), Fake::ipv4(192, 168, 1, 1))));
    ASSERT_TRUE(pumpUntil([&] { return wired.getStatusLabel().getText() == "Connected"; }));
    EXPECT_EQ(wired.getStatusColour(), juce::Colour(0xFF1FEF81));
    EXPECT_EQ(wiredButton.colour.get(), juce::Colour(0xFF1FEF81));
    // The cable icon centred over the status on the tab's wider page.
    EXPECT_GT(wired.getWidth(), 640);
    EXPECT_NEAR(wired.statusIconBox().getCentreX(), wired.getStatusLabel().getBounds().getCentreX(), 1);

    // Advanced: the editor in its call-out, static chosen and the three
    // addresses typed there through the call-out's own peer, then Apply.
    // The first field clicked moves the window system's focus from the page
    // to the call-out, and JUCE closes a call-out whose program is not in
    // the foreground at one of its 200 ms checks: under load a check can fall
    // between the page's focus-out and the call-out's focus-in. So the focus
    // is moved once before the edits, and the call-out opened again if that
    // hand-over closed it.
    const auto openWithFocus = [&] {
        click(wired.getAdvancedButton());
        if (!pumpUntil([&] { return wired.getCallOut() != nullptr && wired.getCallOut()->isShowing(); }))
            return false;
        auto* calloutPeer = wired.getCallOut()->getPeer();
        calloutPeer->grabFocus();
        if (!pumpUntil([&] { return wired.getCallOut() == nullptr || calloutPeer->isFocused(); }))
            return false;
        pumpFor(500);
        return wired.getCallOut() != nullptr && wired.getCallOut()->isShowing();
    };
    ASSERT_TRUE(openWithFocus() || openWithFocus());
    auto& popover = wired.getPopover();
    const auto clickInCallOut = [&](juce::Component& c) {
        auto* peer = c.getPeer();
        ASSERT_NE(peer, nullptr);
        testing_support::clickThroughPeer(
            *peer, peer->getComponent().getLocalPoint(&c, c.getLocalBounds().getCentre().toFloat()));
    };
    // Static, then the three addresses, each key through the call-out's
    // peer as it is then. False where the call-out closed on the way (the
    // same hand-over, late on a loaded display): it is opened again and the
    // addresses typed again. Keys lost with the call-out open fail the test.
    const char* typed[] = { "192.168.1.20", "255.255.255.0", "192.168.1.1" };
    const auto typeAddresses = [&] {
        const auto open = [&] { return wired.getCallOut() != nullptr; };
        clickInCallOut(popover.getStaticButton());
        if (!pumpUntil([&] { return !open() || popover.getApplyButton().isShowing(); }) || !open())
            return false;
        for (int i = 0; i < 3; ++i)
        {
            auto& field = popover.getEditor(i).getEditor();
            if (!open())
                return false;
            clickInCallOut(field);
            if (!open())
                return false;
            EXPECT_TRUE(field.hasKeyboardFocus(true)) << i;
            auto keys = juce::Array<juce::KeyPress> { juce::KeyPress('a', juce::ModifierKeys::commandModifier, 'a') };
            for (auto ch : juce::String(typed[i]))
                keys.add(juce::KeyPress(static_cast<int>(ch), 0, ch));
            for (const auto& key : keys)
            {
                auto* peer = field.getPeer();
                if (peer == nullptr || !open())
                    return false;
                peer->handleKeyPress(key);
                if (!testing_support::pumpPosted())
                    return false;
            }
        }
        return open();
    };
    ASSERT_TRUE(typeAddresses() || (openWithFocus() && typeAddresses()) || (openWithFocus() && typeAddresses()))
        << "the call-out closed each time the addresses were typed";
    EXPECT_EQ(popover.dhcpInfo.get().gateway, "192.168.1.1");
    ASSERT_TRUE(popover.getApplyButton().isEnabled());
    console().osc.clearLog();
    juce::Component::SafePointer<juce::Component> box(wired.getCallOut());
    clickInCallOut(popover.getApplyButton());
    ASSERT_TRUE(awaitSent("/device/wired/static"));
    pumpFor(300);
    const auto applies = sent("/device/wired/static");
    ASSERT_EQ(applies.size(), 1u);
    EXPECT_EQ(applies[0].tags, "sssss");
    std::vector<std::string> texts;
    for (const auto& a : applies[0].arguments)
        texts.push_back(a.text);
    EXPECT_EQ(texts, (std::vector<std::string> { "192.168.1.20", "255.255.255.0", "192.168.1.1", "", "" }));
    EXPECT_TRUE(pumpUntil([&] { return box == nullptr; })) << "closed on success";
    const auto shot = testing_support::grabPeer(hostPeer());
    testing_support::keepScreenshot(shot, "network-page-ethernet");
}

TEST_F(NetworkPageInProgram, NdiSenderMulticastApplyAsksBeforeTheDefaultsAndReachesTheConsole)
{
    openTabOnStage(1);
    if (HasFatalFailure())
        return;
    click(tab().getModeButton(3));
    click(tab().getSubModeButton(SM::ndiSender));
    auto& sender = network().getSenderPanel();
    ASSERT_TRUE(pumpUntil([&] { return sender.isShowing(); }));

    // The console's own block, on TCP.
    for (const auto& [leaf, value] :
         { std::pair { "connection", "tcp" }, std::pair { "multicastIP", "239.1.1.1" },
           std::pair { "multicastNetmask", "255.255.255.0" }, std::pair { "multicastTTL", "32" } })
        ASSERT_TRUE(console().osc.sendMessage({ std::string("/show/ndisender/") + leaf, { std::string(value) } }));
    ASSERT_TRUE(pumpUntil([&] { return sender.getTTLEditor().value.get() == "32"; }));
    EXPECT_FALSE(sender.getAddressEditor().isEnabled()) << "TCP: the block is not edited";
    console().osc.clearLog();

    // Multicast chosen in the combo's menu, the defaults typed over the block.
    ASSERT_TRUE(testing_support::takeForeground(hostPeer()));
    click(sender.getConnectionCombo());
    ASSERT_TRUE(testing_support::clickMenuRow(1));
    ASSERT_TRUE(pumpUntil([&] { return sender.getConnectionCombo().getSelectedId() == 4; }));
    ASSERT_TRUE(pumpUntil([&] { return sender.getAddressEditor().isEnabled(); }));
    // The menu's window gone, the window system hands the host its focus
    // back late; settled first, that hand-over cannot take a field's focus
    // between two keys.
    ASSERT_TRUE(testing_support::takeForeground(hostPeer()));
    const struct
    {
        LMRTextEditor& field;
        const char* text;
    } fields[] = { { sender.getAddressEditor(), "239.255.0.0" },
                   { sender.getNetmaskEditor(), "255.255.0.0" },
                   { sender.getTTLEditor(), "64" } };
    for (const auto& f : fields)
    {
        // The combo box takes the focus back when the window system's late
        // focus event for the closed menu comes; keys typed after that went
        // to the combo, so the field is typed again as a user would.
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            click(f.field.getEditor());
            ASSERT_TRUE(f.field.getEditor().hasKeyboardFocus(true)) << f.text;
            press(juce::KeyPress('a', juce::ModifierKeys::commandModifier, 'a'));
            type(f.text);
            if (f.field.getEditor().hasKeyboardFocus(true))
                break;
        }
        EXPECT_EQ(f.field.value.get(), juce::String(f.text));
    }
    ASSERT_TRUE(sender.getApplyButton().isEnabled());
    click(sender.getApplyButton());
    ASSERT_TRUE(pumpUntil([&] { return sender.getShownAlert() == "Applying default multicast configuration"; }));
    pumpFor(300);
    EXPECT_TRUE(sent("/show/ndisender/connection").empty()) << "nothing before the answer";

    // "Continue", clicked on the alert in the page.
    auto* alert = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE(alert, nullptr);
    juce::TextButton* proceed = nullptr;
    for (auto* child : alert->getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*>(child); b != nullptr && b->getButtonText() == "Continue")
            proceed = b;
    ASSERT_NE(proceed, nullptr);
    click(*proceed);
    ASSERT_TRUE(awaitSent("/show/ndisender/multicastTTL"));
    pumpFor(300);
    const auto textsOf = [&](const char* leaf) {
        std::vector<std::string> found;
        for (const auto& m : sent(std::string("/show/ndisender/") + leaf))
            found.push_back(m.tags + " " + (m.arguments.empty() ? std::string() : m.arguments[0].text));
        return found;
    };
    EXPECT_EQ(textsOf("connection"), std::vector<std::string> { "s multicast" });
    // The page empties each field before its text, so that an equal text
    // still reaches the console: the last write is the one that stands.
    for (const auto& [leaf, text] :
         { std::pair { "multicastIP", "s 239.255.0.0" }, std::pair { "multicastNetmask", "s 255.255.0.0" },
           std::pair { "multicastTTL", "s 64" } })
    {
        const auto written = textsOf(leaf);
        ASSERT_FALSE(written.empty()) << leaf;
        EXPECT_EQ(written.back(), text) << leaf;
    }
    EXPECT_TRUE(sender.getShownAlert().isEmpty());
    EXPECT_FALSE(sender.getApplyButton().isEnabled()) << "nothing left to apply";
    testing_support::keepScreenshot(testing_support::grabPeer(hostPeer()), "network-page-ndi-sender.png");
}

} // namespace

// The Wi-Fi page reached as the user reaches it: the settings frame's
// "Device Configuration" tile, then "Network", all clicked through the main
// window's peer. Searching asks the console to scan at once and every 5 s
// (on the system clock: the engine's timers run on it); leaving the page for
// another mode, or for the frame's home by the title bar's back button, ends
// the search and its scans: none over a longer time than a period.
TEST_F(NetworkPageInProgram, TheWifiPageScansOnlyWhileItShowsInTheFrame)
{
    ASSERT_NO_FATAL_FAILURE(selectStage());
    ASSERT_TRUE(testing_support::pumpUntil([&] { return int(record->lumaraModel.get()) == 1; },
                                           testing_support::boundedWaitMs(8000)));
    auto& config = *page().deviceConfig;
    auto& network = config.getNetworkPanel();
    auto& connections = network.getConnectionsPanel();
    auto& wifi = connections.getWifiPanel();
    const auto scans = [&] { return sent("/wifiAPs/scan").size(); };
    const auto openWifiAndSearch = [&] {
        clickCentre(config.getModeButton(3));
        ASSERT_TRUE(pumpUntil([&] { return wifi.getButton(Child::searchButton).isShowing(); },
                              testing_support::boundedWaitMs(5000)));
        const auto before = scans();
        clickCentre(wifi.getButton(Child::searchButton));
        ASSERT_TRUE(awaitSent("/wifiAPs/scan", before + 1));
        EXPECT_EQ(wifi.mode.get(), WMode::Scanning);
        EXPECT_TRUE(wifi.getScanSpinner().spinning.get());
    };
    const auto noMoreScans = [&](const char* how) {
        EXPECT_NE(wifi.mode.get(), WMode::Scanning) << how;
        EXPECT_FALSE(wifi.getScanSpinner().spinning.get()) << how;
        const auto before = scans();
        pumpFor(Wifi::scanPeriodMs + 1500);
        EXPECT_EQ(scans(), before) << how;
    };

    clickCentre(*page().tabs[size_t(LumaraSettings::deviceConfigurationTab)]);
    ASSERT_TRUE(pumpUntil([&] { return config.isShowing(); }, testing_support::boundedWaitMs(5000)));
    ASSERT_TRUE(console().osc.sendMessage(Fake::wifiStatus(0, false, "", 1)));
    ASSERT_TRUE(pumpUntil([&] { return GetLumaraInfo(*engine->session, stage).network.wifiEnabled.get(); },
                          testing_support::boundedWaitMs(5000)));
    ASSERT_NO_FATAL_FAILURE(openWifiAndSearch());
    const auto first = scans();
    ASSERT_TRUE(pumpUntil([&] { return scans() > first; }, Wifi::scanPeriodMs + 5000))
        << "the next scan while the page shows";
    testing_support::keepScreenshot(testing_support::grabPeer(mainPeer()), "network-page-in-the-frame");

    // Another mode: the System page.
    clickCentre(config.getModeButton(4));
    ASSERT_TRUE(pumpUntil([&] { return !network.isVisible(); }, testing_support::boundedWaitMs(5000)));
    noMoreScans("after System");

    // Back to the Wi-Fi page, then to the frame's home.
    ASSERT_NO_FATAL_FAILURE(openWifiAndSearch());
    auto* titleBar = dynamic_cast<OrvaneLookAndFeelWithTitlebar::CustomPanel*>(
        app->mainWindowObject()->getMaximiseButton());
    ASSERT_NE(titleBar, nullptr);
    clickCentre(titleBar->getBackButton());
    ASSERT_TRUE(pumpUntil([&] { return main->lumaraUIMode.get() == LumaraUIMode(0) && !config.isVisible(); },
                          testing_support::boundedWaitMs(5000)));
    ASSERT_TRUE(page().isShowing()) << "the frame's home, the tiles";
    noMoreScans("after the home");
}
