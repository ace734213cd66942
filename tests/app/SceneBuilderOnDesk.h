// The Scene Builder of the running program with "Stage" on the desk: the
// console selected by its tile through the peer and brought on line, the
// window opened by its tab, and the window's grabs.
#pragma once

#include "tests/app/ProgramOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/settings/LumaraSceneBuilderWindow.h"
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
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace app_test {

class SceneBuilderOnDesk : public StageOnDesk
{
protected:
    LumaraSettings& page() { return main->rightPanel->getSettingsPage().getLumaraSettings(); }
    juce::ComponentPeer& mainPeer() { return *app->mainWindowObject()->getPeer(); }
    LumaraSceneBuilderWindow& window() { return *page().sceneBuilderWindow; }
    LumaraSceneBuilderComponent& builder() { return *window().content; }
    LumaraInfo& model() { return GetLumaraInfo(*engine->session, stage); }

    // Listed, its tile clicked through the peer, on line after the console's
    // first message.
    void selectStage()
    {
        using testing_support::pumpUntil;
        auto& tiles = main->sidebar->getDeviceList().getTiles();
        ASSERT_TRUE(pumpUntil([&] { return tiles.size() == 1 && tiles[0]->isEnabled(); }, 15000));
        const auto point = app->mainWindowObject()->getLocalPoint(tiles[0], juce::Point<int>(150, 45));
        testing_support::clickThroughPeer(mainPeer(), point.toFloat());
        ASSERT_TRUE(pumpUntil([&] { return engine->currentDevice.get() == tiles[0]->uid; }, 5000));
        stage = tiles[0]->uid;
        ASSERT_TRUE(pumpUntil([&] { return fake().hasPeer() && fake().messageCount() >= 4; }, 8000));
        ASSERT_TRUE(fake().sendMessage({ "/device/name", { std::string("Stage") } }));
        auto* record = engine->session->FindDevice(stage);
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(
            pumpUntil([&] { return record->info.lumaraOnline.get() && !main->syncingOverlay->isVisible(); }, 8000));
        ASSERT_TRUE(pumpUntil([&] { return page().isShowing(); }, 5000));
        testing_support::pumpFor(300);
    }

    void openSceneBuilder()
    {
        using testing_support::pumpUntil;
        auto& button = *page().tabs[size_t(LumaraSettings::sceneBuilderTab)];
        const auto point =
            app->mainWindowObject()->getLocalPoint(&button, button.getLocalBounds().getCentre()).toFloat();
        ASSERT_TRUE(pumpUntil([&] { return mainPeer().contains(point.roundToInt(), true); }, 5000)) << "covered";
        testing_support::clickThroughPeer(mainPeer(), point);
        ASSERT_TRUE(pumpUntil([&] { return window().isShowing(); }, 5000));
        // Grabs with the main window out of the way: nothing depends on
        // which window the X server stacks on top.
        const auto id = std::to_string(reinterpret_cast<std::uintptr_t>(mainPeer().getNativeHandle()));
        ASSERT_EQ(testing_support::runToEnd({ "/usr/bin/xdotool", "windowminimize", id }, 10000), 0);
        ASSERT_TRUE(pumpUntil([&] { return mainPeer().isMinimised(); }, 5000));
        window().toFront(true);
    }

    // A point of the content in the window's own coordinates.
    juce::Point<int> inWindow(juce::Component& c, juce::Point<int> p) { return window().getLocalPoint(&c, p); }

    // The window's grab once ready says it shows what is waited for.
    juce::Image grabWhen(const std::function<bool(const juce::Image&)>& ready)
    {
        juce::Image shot;
        testing_support::pumpUntil(
            [&] {
                shot = testing_support::grabPeer(*window().getPeer());
                return shot.isValid() && ready(shot);
            },
            10000);
        return shot;
    }

    BaseSessionInfo::UID stage;
};

} // namespace app_test
