// The video console's device configuration tab in the running program: the
// console a fake of model 1 ("Stage", LMR-B) on loopback, selected by its
// tile. Either the settings frame's own tab, opened by its tile as the user
// opens it, in the main window; or, for the stories that need the tab wider
// than the frame gives it, one built on the program's session and mode,
// bound to the settings page's device, in a window of its own.
#pragma once

#include "tests/app/ProgramOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/settings/LumaraAudioMixerWindow.h"
#include "app/settings/LumaraSettings.h"
#include "app/settings/SettingsPage.h"
#include "app/sidebar/DeviceTile.h"
#include "app/sidebar/Sidebar.h"
#include "assembly/OrvaneEngine.h"
#include "session/OrvaneSession.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tools/SimulatedDesk.h"
#include "ui/lumara/deviceconfig/LumaraDeviceConfig.h"
#include "ui/lumara/deviceconfig/LumaraDisplayPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace app_test {

class StageTabOnDesk : public StageOnDesk
{
protected:
    void SetUp() override
    {
        StageOnDesk::SetUp();
        if (HasFatalFailure())
            return;
        announceAs("LMR-B", "1");
    }
    void TearDown() override
    {
        // A call-out or alert a story left open goes before the tab it points at.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        testing_support::pumpFor(50);
        ownTab.reset();
        host.reset();
        StageOnDesk::TearDown();
    }
    LumaraSettings& page() { return main->rightPanel->getSettingsPage().getLumaraSettings(); }
    // The page's "Audio Mixer" tab clicked through the main window's peer;
    // whether the mixer window then shows.
    [[nodiscard]] bool openAudioMixerFromTab()
    {
        auto& tab = *page().tabs[size_t(LumaraSettings::audioMixerTab)];
        testing_support::clickThroughPeer(
            mainPeer(), app->mainWindowObject()->getLocalPoint(&tab, tab.getLocalBounds().getCentre()).toFloat());
        return testing_support::pumpUntil(
            [&] { return page().audioMixerWindow != nullptr && page().audioMixerWindow->isShowing(); }, 5000);
    }
    LumaraDeviceConfig& tab() { return inFrame ? *page().deviceConfig : *ownTab; }
    juce::ComponentPeer& mainPeer() { return *app->mainWindowObject()->getPeer(); }
    // The window the tab is in.
    juce::ComponentPeer& hostPeer() { return inFrame ? mainPeer() : *host->getPeer(); }
    juce::Point<float> inPeer(juce::Component& c, juce::Point<int> p)
    {
        return hostPeer().getComponent().getLocalPoint(&c, p).toFloat();
    }
    void click(juce::Component& c)
    {
        testing_support::clickThroughPeer(hostPeer(), inPeer(c, c.getLocalBounds().getCentre()));
    }
    // The tab on the program's session and properties, in the host window.
    void openTab()
    {
        host = std::make_unique<window_testing::HostWindow>(0xff000000);
        ASSERT_TRUE(host->showOnDisplay());
        ownTab = std::make_unique<LumaraDeviceConfig>(*engine->session, target, main->lumaraUIMode,
                                                      main->licencesRequest);
        ownTab->setBounds(host->getLocalBounds());
        host->addAndMakeVisible(*ownTab);
        ASSERT_EQ(engine->settingsPageDevice.get(), stage);
        // The pages bind at their target's first change, as the frame's do
        // when a console is selected after they are built.
        target.set(engine->settingsPageDevice.get());
        ownTab->getDisplayPanel().getSlider().setValue(0.0, juce::dontSendNotification);
        main->lumaraUIMode.set(LumaraUIMode(3));
    }
    // What the console received at address, in order.
    std::vector<sim::FakeVideoConsole::DecodedMessage> sent(const std::string& address) const
    {
        std::vector<sim::FakeVideoConsole::DecodedMessage> found;
        for (const auto& m : console().osc.messages())
            if (m.address == address)
                found.push_back(m);
        return found;
    }
    sim::NetworkConsole& console() const { return *desk.consoles.front(); }
    // A page's question as its window draws it: the white text printed
    // below the red icon, none of it across the icon's rows.
    void expectTextClearOfIcon(juce::Component& alert, const std::string& what)
    {
        juce::Component* icon = nullptr;
        for (auto* child : alert.getChildren())
            if (dynamic_cast<juce::Drawable*>(child) != nullptr)
                icon = child;
        ASSERT_NE(icon, nullptr) << what;
        const auto box = icon->getBounds();
        const auto whiteIn = [](const juce::Image& shot, juce::Rectangle<int> area) {
            int n = 0;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                {
                    const auto c = shot.getPixelAt(x, y);
                    n += c.getRed() > 0xc0 && c.getGreen() > 0xc0 && c.getBlue() > 0xc0 ? 1 : 0;
                }
            return n;
        };
        const juce::Rectangle<int> below(0, box.getBottom(), alert.getWidth(), 60);
        juce::Image shot;
        EXPECT_TRUE(testing_support::pumpUntil(
            [&] {
                shot = testing_support::grabPeer(*alert.getPeer());
                // The alert's own box drawn, its icon red.
                return shot.isValid() && shot.getPixelAt(3, 3).getARGB() == 0xff232323u
                       && shot.getPixelAt(box.getCentreX(), box.getBottom() - 4).getARGB() == 0xffff0055u
                       && whiteIn(shot, below) > 40;
            },
            testing_support::boundedWaitMs()))
            << what << ": the alert's box, its red icon and its text";
        testing_support::keepScreenshot(shot, "question-" + what + ".png");
        // The icon's own mark is white: the text is looked for beside it,
        // in its rows, where a line running across it would show.
        const juce::Rectangle<int> left(0, box.getY(), box.getX(), box.getHeight()),
            right(box.getRight(), box.getY(), alert.getWidth() - box.getRight(), box.getHeight());
        EXPECT_EQ(whiteIn(shot, left) + whiteIn(shot, right), 0)
            << what << ": text across the icon at " << box.toString();
        EXPECT_GT(whiteIn(shot, below), 40) << what << ": the text below it";
    }
    // What the console's beacon tells of it; a story on another model calls
    // this again after SetUp.
    void announceAs(const char* serial, const char* model)
    {
        sim::FakeConsoleBeacon::Identity identity;
        identity.serial = serial;
        identity.name = "Stage";
        identity.model = model;
        console().beacon.setIdentity(identity);
    }

    void selectStage()
    {
        using testing_support::pumpUntil;
        auto& tiles = main->sidebar->getDeviceList().getTiles();
        ASSERT_TRUE(pumpUntil([&] { return tiles.size() == 1 && tiles[0]->isEnabled(); }));
        testing_support::clickThroughPeer(
            mainPeer(), app->mainWindowObject()->getLocalPoint(tiles[0], juce::Point<int>(150, 45)).toFloat());
        ASSERT_TRUE(pumpUntil([&] { return engine->currentDevice.get() == tiles[0]->uid; }));
        stage = tiles[0]->uid;
        ASSERT_TRUE(pumpUntil([&] { return console().osc.hasPeer() && console().osc.messageCount() >= 4; }));
        ASSERT_TRUE(console().osc.sendMessage({ "/device/name", { std::string("Stage") } }));
        record = &engine->session->FindDevice(stage)->info;
        ASSERT_TRUE(pumpUntil([&] { return record->lumaraOnline.get() && !main->syncingOverlay->isVisible(); }));
        ASSERT_TRUE(pumpUntil([&] { return page().isShowing(); }));
        testing_support::pumpFor(300);
    }
    // The stage selected, its model number as announced, and the frame's
    // "Device Configuration" tile clicked through the main window's peer.
    void openTabInFrameOnStage(int model)
    {
        selectStage();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(testing_support::pumpUntil([&] { return int(record->lumaraModel.get()) == model; },
                                               testing_support::boundedWaitMs(8000)));
        auto& tile = *page().tabs[size_t(LumaraSettings::deviceConfigurationTab)];
        testing_support::clickThroughPeer(
            mainPeer(), app->mainWindowObject()->getLocalPoint(&tile, tile.getLocalBounds().getCentre()).toFloat());
        ASSERT_TRUE(testing_support::pumpUntil([&] { return page().deviceConfig->isShowing(); },
                                               testing_support::boundedWaitMs(5000)));
        ASSERT_EQ(main->lumaraUIMode.get(), LumaraUIMode(3));
        inFrame = true;
    }
    // The stage selected, its model number as announced, and the tab open in
    // its own window.
    void openTabOnStage(int model)
    {
        selectStage();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(testing_support::pumpUntil([&] { return int(record->lumaraModel.get()) == model; }));
        openTab();
    }

    SessionInfo* record = nullptr;
    BaseSessionInfo::UID stage;
    std::unique_ptr<window_testing::HostWindow> host;
    Property_Base<BaseSessionInfo::UID> target;
    std::unique_ptr<LumaraDeviceConfig> ownTab;
    bool inFrame = false;
};

} // namespace app_test
