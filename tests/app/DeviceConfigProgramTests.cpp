// The device configuration tab in the running program, the console a fake
// of model 1 on loopback, selected by its tile: until the settings frame
// shows the tab full size, one built on the program's session and mode, bound
// to the settings page's device, sits in a window of its own. Audio without "Monitor",
// the display page dragged through the peer and moved by the console's
// report, the Bluetooth page discoverable while shown, a paired phone
// disconnected, and leaving it. The auto-switching tab on the program's
// session and settings: its onboarding stored in the settings file, and a
// tile's edits and a link chosen in its popup at the console.
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
#include "tests/app/ProgramOnDesk.h"
#include "tests/app/StageTabOnDesk.h"

#include "app/ApplicationSettings.h"
#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/settings/LumaraSettings.h"
#include "app/settings/SettingsPage.h"
#include "app/sidebar/DeviceTile.h"
#include "app/sidebar/Sidebar.h"
#include "assembly/OrvaneEngine.h"
#include "lumara/model/LumaraInfo.h"
#include "session/OrvaneSession.h"
#include "tests/lumara/remote/ConsoleLinkFixture.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TestProcess.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tools/SimulatedDesk.h"
#include "ui/lumara/autoswitching/LumaraAutoSwitching.h"
#include "ui/lumara/deviceconfig/LumaraDeviceConfig.h"
#include "ui/lumara/deviceconfig/LumaraDisplayPanel.h"
#include "ui/lumara/system/LumaraBluetoothPanel.h"
#include "ui/lumara/system/LumaraSystemPanel.h"
#include "ui/processing/ToggleWithHold.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using testing_support::pumpFor;
using testing_support::pumpUntil;
using SM = LumaraDeviceConfig::SubMode;

class DeviceConfigInProgram : public app_test::StageTabOnDesk
{
protected:
    std::vector<std::string> valuesUnder(const std::string& address) const
    {
        std::vector<std::string> found;
        for (const auto& m : sent(address))
            found.push_back(m.arguments.empty() ? std::string() : m.arguments[0].text);
        return found;
    }
};

TEST_F(DeviceConfigInProgram, DisplayAndBluetoothPagesReachTheConsoleAndBack)
{
    openTabOnStage(1);
    if (HasFatalFailure())
        return;

    // Audio: the model has no monitor output.
    click(tab().getModeButton(1));
    ASSERT_TRUE(pumpUntil([&] { return tab().getSubModeButton(SM::headphones).isShowing(); },
                          testing_support::boundedWaitMs(5000)));
    EXPECT_FALSE(tab().getSubModeButton(SM::monitor).isVisible());
    EXPECT_EQ(tab().getSubModeButton(SM::multitrack).getY(), 215);

    // Display: a drag through the peer, written at the session clock's next tick.
    click(tab().getModeButton(2));
    auto& slider = tab().getDisplayPanel().getSlider();
    ASSERT_TRUE(pumpUntil([&] { return slider.isShowing(); }, testing_support::boundedWaitMs(5000)));
    console().osc.clearLog();
    testing_support::sendMouse(hostPeer(), inPeer(slider, { 20, 18 }), 0);
    testing_support::sendMouse(hostPeer(), inPeer(slider, { 20, 18 }), juce::ModifierKeys::leftButtonModifier);
    testing_support::sendMouse(hostPeer(), inPeer(slider, { 200, 18 }), juce::ModifierKeys::leftButtonModifier);
    testing_support::sendMouse(hostPeer(), inPeer(slider, { 200, 18 }), 0);
    const auto dragged = std::to_string(int(slider.getValue()));
    ASSERT_TRUE(pumpUntil([&] { return !valuesUnder("/device/brightness/buttons").empty(); },
                          testing_support::boundedWaitMs(5000)));
    pumpFor(300);
    EXPECT_EQ(valuesUnder("/device/brightness/display"), std::vector<std::string> { dragged });
    EXPECT_EQ(valuesUnder("/device/brightness/buttons"), std::vector<std::string> { dragged });

    // The console's buttons report moves the thumb, seen in the window's grab.
    ASSERT_TRUE(console().osc.sendMessage({ "/device/brightness/buttons", { std::int32_t(70) } }));
    ASSERT_TRUE(pumpUntil([&] { return slider.getValue() == 70.0; }, testing_support::boundedWaitMs(5000)));
    const auto thumb = inPeer(slider, { int(slider.getPositionOfValue(70.0)), 18 }).roundToInt();
    juce::Image shot;
    ASSERT_TRUE(pumpUntil(
        [&] {
            shot = testing_support::grabPeer(hostPeer());
            return shot.isValid() && shot.getPixelAt(thumb.x, thumb.y).getRed() > 0xf0
                   && shot.getPixelAt(thumb.x + 40, thumb.y).getRed() < 0x60;
        },
        testing_support::boundedWaitMs(10000)));
    testing_support::keepScreenshot(shot, "device-config-display-70");

    // System, then Bluetooth: discoverable; a paired phone; Disconnect.
    click(tab().getModeButton(4));
    auto& bluetooth = tab().getSystemPanel().getBluetoothPanel();
    console().osc.clearLog();
    click(tab().getSubModeButton(SM::bluetooth));
    ASSERT_TRUE(
        pumpUntil([&] { return !valuesUnder("/device/bt/discover").empty(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(valuesUnder("/device/bt/discover"), std::vector<std::string> { "1" });
    ASSERT_TRUE(console().osc.sendMessage(
        { "/device/bt/status", { std::string("1"), std::string("Phone"), std::string("") } }));
    ASSERT_TRUE(
        pumpUntil([&] { return bluetooth.getDisconnectButton().isShowing(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(bluetooth.getStatusText(), "Paired to \"Phone\"");
    click(bluetooth.getDisconnectButton());
    ASSERT_TRUE(
        pumpUntil([&] { return !valuesUnder("/device/bt/unpair").empty(); }, testing_support::boundedWaitMs(5000)));
    pumpFor(300);
    EXPECT_EQ(valuesUnder("/device/bt/unpair").size(), 1u);

    console().osc.clearLog();
    click(tab().getModeButton(0));
    ASSERT_TRUE(
        pumpUntil([&] { return !valuesUnder("/device/bt/discover").empty(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(valuesUnder("/device/bt/discover"), std::vector<std::string> { "0" });
}

TEST_F(DeviceConfigInProgram, AutoSwitchingOnboardingIsStoredAndATilesEditsReachTheConsole)
{
    selectStage();
    if (HasFatalFailure())
        return;
    auto& settings = *app->settingsObject();
    ASSERT_FALSE(settings.dontShowLMRAutoSwitching.get());
    host = std::make_unique<window_testing::HostWindow>(0xff000000);
    ASSERT_TRUE(host->showOnDisplay());
    auto tab = std::make_unique<LumaraAutoSwitching>(*engine->session, target, settings.dontShowLMRAutoSwitching);
    tab->setBounds(host->getLocalBounds());
    host->addChildComponent(*tab);
    ASSERT_EQ(engine->settingsPageDevice.get(), stage);
    target.set(engine->settingsPageDevice.get());

    // Onboarding: intro, steps, "Do not show again" ticked, Get Started.
    tab->shown.set(true);
    ASSERT_TRUE(pumpUntil([&] { return tab->getNextButton().isShowing(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(tab->mode.get(), LumaraAutoSwitching::Mode::intro);
    click(tab->getNextButton());
    click(tab->getDoNotShowToggle());
    click(tab->getGetStartedButton());
    EXPECT_EQ(tab->mode.get(), LumaraAutoSwitching::Mode::settings);
    EXPECT_TRUE(settings.dontShowLMRAutoSwitching.get());
    ProgramOnDesk::fake->manualClock.advance(ApplicationSettings::saveDelayMs);
    pumpFor(50);
    std::map<std::string, std::string> saved;
    const auto out = testing_support::outputOf(
        { "/usr/bin/python3", testing_support::sourceRoot() + "/tests/app/read_settings.py",
          folder.getChildFile("Mixara App.settings").getFullPathName().toStdString() });
    ASSERT_TRUE(out.has_value());
    for (const auto& line : juce::StringArray::fromLines(juce::String(*out)))
        if (line.contains("="))
            saved[line.upToFirstOccurrenceOf("=", false, false).toStdString()] =
                line.fromFirstOccurrenceOf("=", false, false).toStdString();
    EXPECT_EQ(saved["DontShowLMRAutoSwitching"], "1");

    // Tile B on, high, and the first source offered linked through the popup.
    auto& model = GetLumaraInfo(*engine->session, stage);
    model.audioSources[0].enabled.set(true);
    pumpFor(300);
    console().osc.clearLog();
    click(tab->getItemButton(1));
    click(tab->getOnOffToggle());
    click(tab->getPriorityToggle(0));
    ASSERT_TRUE(testing_support::takeForeground(hostPeer()));
    click(tab->getAddLinkButton());
    auto* menu = testing_support::openMenuWindow();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(testing_support::clickRowOfMenuWindow(*menu, 0));
    ASSERT_TRUE(
        pumpUntil([&] { return !sent("/auto_switching/2/links_mask").empty(); }, testing_support::boundedWaitMs(5000)));
    pumpFor(300);
    const auto lines = [&](const std::string& address) {
        std::vector<std::string> found;
        for (const auto& m : sent(address))
            found.push_back(testing_support::describeMessage(m));
        return found;
    };
    EXPECT_EQ(lines("/auto_switching/2/enabled"), std::vector<std::string> { "/auto_switching/2/enabled ,i 1" });
    EXPECT_EQ(lines("/auto_switching/2/priority"), std::vector<std::string> { "/auto_switching/2/priority ,i 2" });
    EXPECT_EQ(lines("/auto_switching/2/links_mask"),
              std::vector<std::string> { "/auto_switching/2/links_mask ,ii 1 0" });
    EXPECT_EQ(tab->getLinkItems().size(), 1u);
    testing_support::keepScreenshot(testing_support::grabPeer(hostPeer()), "auto-switching-in-program.png");
    tab.reset();
}

} // namespace
