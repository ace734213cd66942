// The Scene Builder of the running program with "Stage" on the desk: the
// console selected by its tile through the peer and brought on line, the
// window opened by its tab, and the window's grabs.
#pragma once

#include "tests/app/LumaraWindowSteps.h"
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
#include "tests/ui/common/WindowTestSupport.h"
#include "tools/SimulatedDesk.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
        ASSERT_TRUE(pumpUntil([&] { return tiles.size() == 1 && tiles[0]->isEnabled(); }));
        const auto point = app->mainWindowObject()->getLocalPoint(tiles[0], juce::Point<int>(150, 45));
        testing_support::clickThroughPeer(mainPeer(), point.toFloat());
        ASSERT_TRUE(pumpUntil([&] { return engine->currentDevice.get() == tiles[0]->uid; }));
        stage = tiles[0]->uid;
        ASSERT_TRUE(pumpUntil([&] { return fake().hasPeer() && fake().messageCount() >= 4; }));
        ASSERT_TRUE(fake().sendMessage({ "/device/name", { std::string("Stage") } }));
        auto* record = engine->session->FindDevice(stage);
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(
            pumpUntil([&] { return record->info.lumaraOnline.get() && !main->syncingOverlay->isVisible(); }));
        ASSERT_TRUE(pumpUntil([&] { return page().isShowing(); }));
        testing_support::pumpFor(300);
    }

    void openSceneBuilder()
    {
        using testing_support::pumpUntil;
        auto& button = *page().tabs[size_t(LumaraSettings::sceneBuilderTab)];
        const auto point =
            app->mainWindowObject()->getLocalPoint(&button, button.getLocalBounds().getCentre()).toFloat();
        ASSERT_TRUE(pumpUntil([&] { return mainPeer().contains(point.roundToInt(), true); })) << "covered";
        testing_support::clickThroughPeer(mainPeer(), point);
        ASSERT_TRUE(pumpUntil([&] { return window().isShowing(); }));
        // Grabs with the main window out of the way: nothing depends on
        // which window the X server stacks on top.
        ASSERT_NO_FATAL_FAILURE(minimiseOutOfTheWay(mainPeer()));
        window().toFront(true);
    }

    // A point of the content in the window's own coordinates.
    juce::Point<int> inWindow(juce::Component& c, juce::Point<int> p) { return window().getLocalPoint(&c, p); }

    // The window's grab once ready says it shows what is waited for.
    juce::Image grabWhen(const std::function<bool(const juce::Image&)>& ready)
    {
        juce::Image shot;
        EXPECT_TRUE(testing_support::pumpUntil([&] {
            shot = testing_support::grabPeer(*window().getPeer());
            return shot.isValid() && ready(shot);
        })) << "the Scene Builder as the grab's probes wait for it";
        return shot;
    }

    // The messages under address the fake has read, in order.
    std::vector<sim::FakeVideoConsole::DecodedMessage> sent(const std::string& address) const
    {
        std::vector<sim::FakeVideoConsole::DecodedMessage> found;
        for (const auto& m : desk.consoles.front()->osc.messages())
            if (m.address == address)
                found.push_back(m);
        return found;
    }
    // The fake tells the program something; true once arrived holds.
    [[nodiscard]] bool tell(const sim::FakeVideoConsole::Message& message, const std::function<bool()>& arrived)
    {
        return fake().sendMessage(message) && testing_support::pumpUntil(arrived);
    }

    // A small window in the place of the inspector that will host the
    // editors, with the program's look and the editors' dialogues.
    void showInspector()
    {
        inspector.setLookAndFeel(&look);
        ASSERT_TRUE(inspector.showOnDisplay());
        inspector.addChildComponent(dialogues);
        dialogues.setBounds(inspector.getLocalBounds());
    }
    void closeInspector()
    {
        inspector.removeAllChildren();
        inspector.setLookAndFeel(nullptr);
    }
    juce::Point<float> inInspector(juce::Component& c, juce::Point<int> p)
    {
        return inspector.getLocalPoint(&c, p).toFloat();
    }
    void clickInInspector(juce::Component& c)
    {
        testing_support::clickThroughPeer(*inspector.getPeer(), inInspector(c, c.getLocalBounds().getCentre()));
    }
    void clickInWindow(juce::Component& c)
    {
        testing_support::clickThroughPeer(*window().getPeer(), inWindow(c, c.getLocalBounds().getCentre()).toFloat());
    }

    // The showing menu windows, the main menu first.
    static std::vector<juce::Component*> menuWindows() { return menuWindowsShown(); }
    // Clicks row index of the menu window at depth (0 the main menu, 1 its
    // open sub-menu) with the display's pointer.
    [[nodiscard]] static bool clickRowOf(int depth, int index)
    {
        if (!testing_support::pumpUntil([&] { return int(menuWindows().size()) > depth; }))
            return false;
        return testing_support::clickRowOfMenuWindow(*menuWindows()[std::size_t(depth)], index);
    }

    BaseSessionInfo::UID stage;
    LumaraLookAndFeel look;
    window_testing::HostWindow inspector { 0xff101820, 300, 600 };
    LumaraDialogues dialogues;
    static constexpr int left = juce::ModifierKeys::leftButtonModifier;
};

} // namespace app_test
