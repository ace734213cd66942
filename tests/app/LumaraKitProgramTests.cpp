// The video console's windows in the running program, the console a fake on
// loopback: its tile clicked through the window's peer, the Scene Builder
// opened by its tab, its title bar naming the console and following the
// console's renaming, ABOUT chosen in the real menu, the mixer's dialog
// layer answered by the peer, Ctrl+W closing and unbinding; the kit itself
// sends the console nothing; a closed menu of either window leaves nothing
// drawn behind. And the program's idle wake-ups with the windows open beside
// those with none.
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/settings/LumaraAudioMixerWindow.h"
#include "app/settings/LumaraSceneBuilderWindow.h"
#include "app/settings/LumaraSettings.h"
#include "app/settings/SettingsPage.h"
#include "app/sidebar/DeviceTile.h"
#include "app/sidebar/Sidebar.h"
#include "assembly/OrvaneEngine.h"
#include "session/OrvaneSession.h"
#include "tests/app/LumaraWindowSteps.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tests/support/Threads.h"
#include "tests/ui/common/Drawing.h"
#include "tools/SimulatedDesk.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/kit/LumaraLookAndFeelWithTitlebar.h"
#include "ui/lumara/kit/LumaraMainMenu.h"
#include "ui/lumara/mixer/MixSelectors.h"
#include "ui/lumara/mixer/MixerPanel.h"
#include "ui/lumara/scenebuilder/LumaraSceneBuilderComponent.h"
#include "ui/lumara/scenebuilder/TransitionsPanel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace {

using UID = BaseSessionInfo::UID;
using testing_support::pumpFor;
using testing_support::pumpUntil;

int countPixelsWhere(const juce::Image& shot, juce::Rectangle<int> box, const std::function<bool(juce::Colour)>& is)
{
    int n = 0;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            n += is(shot.getPixelAt(x, y)) ? 1 : 0;
    return n;
}

bool nearWhite(juce::Colour c)
{
    return c.getRed() > 0xE0 && c.getGreen() > 0xE0 && c.getBlue() > 0xE0;
}

class LumaraKitInProgram : public app_test::StageOnDesk
{
protected:
    LumaraSettings& page() { return main->rightPanel->getSettingsPage().getLumaraSettings(); }
    juce::ComponentPeer& mainPeer() { return *app->mainWindowObject()->getPeer(); }

    // Listed, its tile clicked through the peer, on line after the console's
    // first message; the link's requests are then in the fake's log.
    void selectStage()
    {
        auto& tiles = main->sidebar->getDeviceList().getTiles();
        ASSERT_TRUE(pumpUntil([&] { return tiles.size() == 1 && tiles[0]->isEnabled(); },
                              testing_support::boundedWaitMs(15000)));
        auto* window = app->mainWindowObject();
        const auto at = window->getLocalPoint(tiles[0], juce::Point<int>(150, 45));
        testing_support::clickThroughPeer(mainPeer(), at.toFloat());
        ASSERT_TRUE(pumpUntil([&] { return engine->currentDevice.get() == tiles[0]->uid; },
                              testing_support::boundedWaitMs(5000)));
        stage = tiles[0]->uid;
        ASSERT_TRUE(pumpUntil([&] { return fake().hasPeer() && fake().messageCount() >= 4; },
                              testing_support::boundedWaitMs(8000)));
        ASSERT_TRUE(fake().sendMessage({ "/device/name", { std::string("Stage") } }));
        record = engine->session->FindDevice(stage);
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return record->info.lumaraOnline.get() && !main->syncingOverlay->isVisible(); },
                              testing_support::boundedWaitMs(8000)));
        ASSERT_TRUE(pumpUntil([&] { return page().isShowing(); }, testing_support::boundedWaitMs(5000)));
        pumpFor(300);
    }

    void clickTab(int tab)
    {
        auto& button = *page().tabs[size_t(tab)];
        const auto at = app->mainWindowObject()->getLocalPoint(&button, button.getLocalBounds().getCentre()).toFloat();
        // JUCE hands a click only to a peer that no other window covers there.
        EXPECT_TRUE(
            pumpUntil([&] { return mainPeer().contains(at.roundToInt(), true); }, testing_support::boundedWaitMs(5000)))
            << "covered";
        testing_support::clickThroughPeer(mainPeer(), at);
    }

    void clickIn(juce::Component& window, juce::Component& target)
    {
        testing_support::clickThroughPeer(*window.getPeer(),
                                          window.getLocalPoint(&target, target.getLocalBounds().getCentre()).toFloat());
    }

    std::vector<std::string> requests() const
    {
        std::vector<std::string> out;
        for (const auto& m : desk.consoles.front()->osc.messages())
            out.push_back(m.address);
        return out;
    }

    // The display's pointer onto row index of a menu window (its visible
    // rows in order, separators among them); true once the menu lights it
    // (the row then has the accessibility focus).
    [[nodiscard]] static bool pointAtRowOfMenuWindow(juce::Component& window, int index)
    {
        juce::Component::SafePointer<juce::Component> row;
        int n = 0;
        for (auto* child : window.getChildren())
            if (child->isVisible() && child->getHeight() > 0 && n++ == index)
                row = child;
        if (row == nullptr)
            return false;
        const auto at = row->getScreenBounds().getCentre();
        if (testing_support::runToEnd({ "/usr/bin/xdotool", "mousemove", std::to_string(at.x), std::to_string(at.y) },
                                      testing_support::boundedWaitMs(10000))
            != 0)
            return false;
        return pumpUntil(
            [&] {
                auto* handler = row != nullptr ? row->getAccessibilityHandler() : nullptr;
                return handler != nullptr && handler->hasFocus(false);
            },
            testing_support::boundedWaitMs(5000));
    }

    // Row index chosen with the display's pointer and one click, the
    // pointer left on it: lit first, so the press lands on it, and in a
    // menu shown a quarter second, which takes no earlier release.
    static bool chooseRowOfMenuWindow(juce::Component& window, int index)
    {
        return pointAtRowOfMenuWindow(window, index)
               && testing_support::runToEnd({ "/usr/bin/xdotool", "click", "1" }, testing_support::boundedWaitMs(10000))
                      == 0;
    }

    static juce::Component* desktopWindowWhere(const std::function<bool(juce::Component&)>& is)
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* c = desktop.getComponent(i); c != nullptr && c->isShowing() && is(*c))
                return c;
        return nullptr;
    }

    UID stage;
    Session::Device* record = nullptr;
};

} // namespace

TEST_F(LumaraKitInProgram, TheSceneBuilderNamesTheConsoleFollowsItsRenamingAndItsAboutMixerLayerAndCtrlWWork)
{
    ASSERT_NO_FATAL_FAILURE(selectStage());
    const auto linkRequests = requests();

    auto& builder = *page().sceneBuilderWindow;
    clickTab(LumaraSettings::sceneBuilderTab);
    ASSERT_TRUE(pumpUntil([&] { return builder.isShowing(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(builder.device.get(), stage);
    auto& panel = *dynamic_cast<LumaraLookAndFeelWithTitlebar::CustomPanel*>(builder.getMaximiseButton());
    auto& label = panel.getNameLabel();
    EXPECT_EQ(label.getText(), "Stage");

    // Grabbed with the main window out of the way: nothing depends on which
    // window the X server stacks on top.
    ASSERT_NO_FATAL_FAILURE(app_test::minimiseOutOfTheWay(mainPeer()));
    builder.toFront(true);
    // In window coordinates: the frame's border is the window's own.
    const auto labelBox = builder.getLocalArea(&label, label.getLocalBounds());
    const auto grabBuilder = [&](const std::function<bool(const juce::Image&)>& ready) {
        juce::Image shot;
        EXPECT_TRUE(pumpUntil([&] {
            shot = testing_support::grabPeer(*builder.getPeer());
            return shot.isValid() && ready(shot);
        })) << "the Scene Builder as the grab's probe waits for it";
        return shot;
    };
    // The close circle's left half, beside its cross, tells the window is up.
    const auto closeCircle = [](const juce::Image& s) { return drawing::near(s.getPixelAt(24, 21), 0xffeb6a5e, 8); };
    auto shot = grabBuilder(closeCircle);
    testing_support::keepScreenshot(shot, "lumara-program-stage.png");
    ASSERT_TRUE(closeCircle(shot)) << "the window on the screen";
    EXPECT_TRUE(drawing::near(shot.getPixelAt(200, 20), 0xff2c2c2c, 2)) << "the title bar";
    const int stageWhite = countPixelsWhere(shot, labelBox, nearWhite);
    EXPECT_GT(stageWhite, 20) << "the name in white";

    // The console renames itself: the label repaints with the longer name.
    ASSERT_TRUE(fake().sendMessage({ "/device/name", { std::string("Stage 2") } }));
    ASSERT_TRUE(pumpUntil([&] { return label.getText() == "Stage 2"; }, testing_support::boundedWaitMs(5000)));
    shot = grabBuilder(
        [&](const juce::Image& s) { return countPixelsWhere(s, labelBox, nearWhite) > stageWhite + 10; });
    testing_support::keepScreenshot(shot, "lumara-program-stage-2.png");
    EXPECT_GT(countPixelsWhere(shot, labelBox, nearWhite), stageWhite + 10) << stageWhite << " white pixels before";

    // ABOUT chosen in the menu itself: the main menu pressed through the
    // window's peer, the item clicked through the menu's own peer.
    auto& menu = panel.getMainMenu();
    clickIn(builder, menu);
    juce::Component* menuWindow = nullptr;
    ASSERT_TRUE(pumpUntil(
        [&] {
            menuWindow = desktopWindowWhere([&](juce::Component& c) {
                return &c != &builder && &c != app->mainWindowObject() && dynamic_cast<juce::CallOutBox*>(&c) == nullptr
                       && c.getNumChildComponents() > 0 && c.getPeer() != nullptr;
            });
            return menuWindow != nullptr;
        },
        testing_support::boundedWaitMs(5000)));
    EXPECT_GE(menuWindow->getWidth(), 233);
    ASSERT_EQ(menuWindow->getNumChildComponents(), 1);
    auto* item = menuWindow->getChildComponent(0);
    EXPECT_EQ(item->getHeight(), 36);
    // The real pointer onto the item, then the real button: the menu follows
    // the pointer itself, and takes no release in its first quarter second.
    const auto itemAt = item->getScreenBounds().getCentre();
    ASSERT_EQ(testing_support::runToEnd(
                  { "/usr/bin/xdotool", "mousemove", std::to_string(itemAt.x), std::to_string(itemAt.y) },
                  testing_support::boundedWaitMs(10000)),
              0);
    pumpFor(400);
    ASSERT_EQ(
        testing_support::runToEnd({ "/usr/bin/xdotool", "mousedown", "1" }, testing_support::boundedWaitMs(10000)), 0);
    pumpFor(150);
    ASSERT_EQ(testing_support::runToEnd({ "/usr/bin/xdotool", "mouseup", "1" }, testing_support::boundedWaitMs(10000)),
              0);
    // The menu's answer comes through its modal callback, a message later.
    pumpFor(500);
    juce::CallOutBox* box = nullptr;
    ASSERT_TRUE(pumpUntil(
        [&] {
            box = dynamic_cast<juce::CallOutBox*>(
                desktopWindowWhere([](juce::Component& c) { return dynamic_cast<juce::CallOutBox*>(&c) != nullptr; }));
            return box != nullptr;
        },
        testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(menu.getAboutPopOver().getText().getText(),
              "ABOUT\nSERIAL\nLMR-B\nDEVICE FIRMWARE\n1.2.07.1190\nSOFTWARE VERSION\n2.0.105");
    pumpFor(200);
    if (const auto about = testing_support::grabPeer(*box->getPeer()); about.isValid())
        testing_support::keepScreenshot(about, "lumara-program-about.png");
    // Centred on the window: no arrow (JUCE's default one of 16 would put
    // it 16 px lower, pointing at the centre from above).
    const auto boxCentre = box->getScreenBounds().getCentre(), windowCentre = builder.getScreenBounds().getCentre();
    EXPECT_LE(std::abs(boxCentre.x - windowCentre.x), 2) << boxCentre.toString() << " " << windowCentre.toString();
    EXPECT_LE(std::abs(boxCentre.y - windowCentre.y), 2) << boxCentre.toString() << " " << windowCentre.toString();
    clickIn(*box, menu.getAboutPopOver().getCloseButton());
    ASSERT_TRUE(pumpUntil(
        [&] {
            return desktopWindowWhere([](juce::Component& c) { return dynamic_cast<juce::CallOutBox*>(&c) != nullptr; })
                   == nullptr;
        },
        testing_support::boundedWaitMs(5000)));

    // The mixer's layer asks; DELETE by the peer answers once and hides it.
    // The call-out gone from the modal stack, else it takes the click.
    ASSERT_TRUE(pumpUntil([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
    mainPeer().setMinimised(false);
    ASSERT_TRUE(pumpUntil([&] { return !mainPeer().isMinimised() && page().isShowing(); },
                          testing_support::boundedWaitMs(5000)));
    app->mainWindowObject()->toFront(false);
    auto& mixer = *page().audioMixerWindow;
    clickTab(LumaraSettings::audioMixerTab);
    ASSERT_TRUE(pumpUntil([&] { return mixer.isShowing(); }, testing_support::boundedWaitMs(5000)));
    auto& layer = *mixer.content->dialogues;
    int deletes = 0;
    layer.ShowOkCancel(
        "ARE YOU SURE YOU WANT TO DELETE\n'SCENE A'?", "DELETE", "CANCEL", [&] { ++deletes; }, {},
        juce::Colour(0xffff0055), juce::Colours::white);
    clickIn(mixer, layer.getOkButton());
    EXPECT_EQ(deletes, 1);
    EXPECT_FALSE(layer.isVisible());
    pumpFor(100);
    EXPECT_EQ(deletes, 1);
    mixer.closeButtonPressed();

    // Ctrl+W closes and unbinds; the tab brings it back, centred on the page.
    app_test::closeByCtrlWAndReopenCentred(page(), [&](int tab) { clickTab(tab); }, stage);
    if (HasFatalFailure())
        return;
    // The title bar is made anew when the window comes back on the desktop.
    auto* reopened = dynamic_cast<LumaraLookAndFeelWithTitlebar::CustomPanel*>(builder.getMaximiseButton());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->getNameLabel().getText(), "Stage 2");
    builder.closeButtonPressed();

    // Nothing beyond what the link itself asks (the connect requests, and
    // keep-alives, which the fake does not log as messages) but the mixer's
    // meter requests: its mix while open, none once closed.
    pumpFor(300);
    auto asked = requests();
    std::erase(asked, std::string("/meters/masks"));
    EXPECT_EQ(asked, linkRequests);
}

// The program idle on the video console's page, then with the Scene Builder
// open, then with the mixer too: the windows add no wake-up of their own (a
// 50 ms timer of theirs adds some 16 a second on the message thread, nearly
// 100 in the process). Counted as scripts/wakeups counts, side by side in
// one run; the figures go to the test's record.
TEST_F(LumaraKitInProgram, TheWindowsOpenAddNoWakeUpsWhileNothingChanges)
{
    ASSERT_NO_FATAL_FAILURE(selectStage());
    constexpr int seconds = 4;
    pumpFor(1000);
    const auto none = testing_support::idleWakeups(seconds);

    auto& builder = *page().sceneBuilderWindow;
    clickTab(LumaraSettings::sceneBuilderTab);
    ASSERT_TRUE(pumpUntil([&] { return builder.isShowing(); }, testing_support::boundedWaitMs(5000)));
    pumpFor(1000);
    const auto sceneBuilder = testing_support::idleWakeups(seconds);

    // The main window on top again, so that the X server hands the next
    // click to the tabs.
    app->mainWindowObject()->toFront(false);
    auto& mixer = *page().audioMixerWindow;
    clickTab(LumaraSettings::audioMixerTab);
    ASSERT_TRUE(pumpUntil([&] { return mixer.isShowing(); }, testing_support::boundedWaitMs(5000)));
    pumpFor(1000);
    const auto both = testing_support::idleWakeups(seconds);

    const auto record = [&](const char* key, const testing_support::WakeupRates& r) {
        RecordProperty(std::string(key) + "_process", std::to_string(r.process));
        RecordProperty(std::string(key) + "_message_thread", std::to_string(r.messageThread));
        std::cout << key << ": " << r.process << " wake-ups/s in the process, " << r.messageThread
                  << " on the message thread\n";
    };
    record("no_window", none);
    record("scene_builder", sceneBuilder);
    record("scene_builder_and_mixer", both);
    // The mixer's meters are live: its 33 ms tick while bound is asked for,
    // nothing beyond it.
    const double meterTicks = 1000.0 / MixerPanel::meterPeriodMs;
    for (const auto& [open, allowed] : { std::pair { &sceneBuilder, 0.0 }, std::pair { &both, meterTicks } })
    {
        // A window timer would show on the message thread (a 50 ms one adds
        // about 20/s) beyond what a loaded machine moves the rest by.
        // The process's figure is printed, not bounded: the simulators' own
        // threads make most of it.
        EXPECT_LE(open->messageThread, none.messageThread + testing_support::idleWakeupNoise + allowed);
    }
    EXPECT_TRUE(builder.isShowing() && mixer.isShowing()) << "still open";
}

// A menu of each window chosen with the display's real pointer, which then
// stays where it is, the transitions menu's sub-menu items among them: the
// choice is taken and the window shows again what the menus covered, the
// Scene Builder's live picture (drawn with OpenGL) and the mixer alike.
// Before, the click and the server's exposures could wait in Xlib's queue
// until the pointer moved.
TEST_F(LumaraKitInProgram, WhatAClosedMenuCoveredIsDrawnAgainWithoutThePointerMoving)
{
    ASSERT_NO_FATAL_FAILURE(selectStage());
    // The window as shown, once two grabs in a row agree.
    const auto settledGrab = [](juce::Component& window) {
        juce::Image shot, last;
        EXPECT_TRUE(pumpUntil(
            [&] {
                testing_support::paintPendingNow();
                pumpFor(100);
                last = shot;
                shot = testing_support::grabPeerAsShown(*window.getPeer());
                return shot.isValid() && last.isValid() && shot.getBounds() == last.getBounds() && [&] {
                    for (int y = 0; y < shot.getHeight(); y += 3)
                        for (int x = 0; x < shot.getWidth(); x += 3)
                            if (shot.getPixelAt(x, y) != last.getPixelAt(x, y))
                                return false;
                    return true;
                }();
            },
            testing_support::boundedWaitMs()))
            << "two grabs of the window in a row that agree";
        return shot;
    };
    // The window asked to draw all of it anew, and drawn: the Scene Builder
    // draws with OpenGL on its own thread, in its own time, so two of its
    // frames have been rendered since (the first is then on the screen).
    // The minimised main window's pixels can lie in the builder's picture
    // until it draws it again.
    const auto drawAnew = [&](juce::Component& window) {
        auto* builder = page().sceneBuilderWindow.get();
        const auto frames = [&] { return builder->content->previewFramesRendered(); };
        for (int frame = 0; frame < (&window == builder ? 2 : 1); ++frame)
        {
            const auto before = &window == builder ? frames() : 0;
            window.repaint();
            if (auto* content = dynamic_cast<juce::ResizableWindow&>(window).getContentComponent())
                content->repaint();
            if (&window == builder)
            {
                ASSERT_TRUE(pumpUntil([&] { return frames() > before; }, testing_support::boundedWaitMs(10000)))
                    << "a frame of the builder's picture";
            }
        }
    };
    // Edges drawn in a part of the window and in the whole of it round apart
    // by a step or two. Pixels in apart are not counted.
    const auto differing = [](const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area,
                              juce::Rectangle<int> apart = {}) {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += apart.contains(x, y) || drawing::near(a.getPixelAt(x, y), b.getPixelAt(x, y).getARGB(), 4) ? 0 : 1;
        return n;
    };
    // opens the menu; rows: the row of each menu in turn, a sub-menu's row
    // pointed at until its menu opens, the last one chosen; took: the choice
    // applied; shows: the panel that shows the choice (its face is not the
    // same after it).
    const auto chooseAndLook = [&](juce::Component& window, const std::function<void()>& open,
                                   const std::vector<int>& rows, const std::string& what,
                                   const std::function<bool()>& took = {}, juce::Component* shows = nullptr) {
        ASSERT_NO_FATAL_FAILURE(drawAnew(window));
        const auto before = settledGrab(window);
        ASSERT_TRUE(before.isValid()) << what;
        // As a user's click lands in a window the window manager has made
        // active: its activation coming after the menu opened would close it.
        ASSERT_TRUE(testing_support::takeForeground(*window.getPeer())) << what;
        open();
        ASSERT_NE(testing_support::openMenuWindow(), nullptr) << what;
        juce::Rectangle<int> covered;
        for (std::size_t depth = 0; depth < rows.size(); ++depth)
        {
            juce::Component::SafePointer<juce::Component> menuWindow;
            ASSERT_TRUE(pumpUntil(
                [&] {
                    const auto shown = app_test::menuWindowsShown();
                    menuWindow = shown.size() > depth ? shown[depth] : nullptr;
                    return menuWindow != nullptr;
                },
                testing_support::boundedWaitMs(5000)))
                << what << ": menu " << depth;
            pumpFor(300);
            ASSERT_NE(menuWindow, nullptr) << what << ": the menu closed by itself";
            covered = covered.getUnion(
                (menuWindow->getScreenBounds() - window.getScreenPosition()).getIntersection(before.getBounds()));
            if (depth + 1 < rows.size())
                ASSERT_TRUE(pointAtRowOfMenuWindow(*menuWindow, rows[depth])) << what << ": row " << rows[depth];
            else
                ASSERT_TRUE(chooseRowOfMenuWindow(*menuWindow, rows[depth])) << what;
        }
        ASSERT_FALSE(covered.isEmpty()) << what;
        ASSERT_TRUE(pumpUntil([&] { return testing_support::openMenuWindow(0) == nullptr; },
                              testing_support::boundedWaitMs(5000)))
            << what << ": the menus stay open";
        if (took)
        {
            EXPECT_TRUE(pumpUntil(took, testing_support::boundedWaitMs(5000))) << what << ": the choice not taken";
        }
        // Nearly all of it as before (the pointer, left on the row, may
        // light what lies below it; the control showing the choice aside),
        // then exactly what the window draws when asked to draw everything
        // anew.
        const auto apart = shows != nullptr ? window.getLocalArea(shows, shows->getLocalBounds())
                                            : juce::Rectangle<int>();
        juce::Image after;
        EXPECT_TRUE(pumpUntil([&] {
            after = testing_support::grabPeerAsShown(*window.getPeer());
            return after.isValid()
                   && differing(before, after, covered, apart) * 100 < covered.getWidth() * covered.getHeight();
        })) << what << ": the window as it was before the menu, nearly all of " << covered.toString();
        testing_support::keepScreenshot(before, "menu-before-" + what + ".png");
        testing_support::keepScreenshot(after, "menu-closed-" + what + ".png");
        const auto shown = after;
        ASSERT_NO_FATAL_FAILURE(drawAnew(window));
        const auto drawnAnew = settledGrab(window);
        EXPECT_EQ(differing(shown, drawnAnew, covered), 0)
            << what << ": pixels of " << covered.toString() << " still as the menu left them";
        testing_support::parkPointer();
    };

    // The window opened by its tab, alone on the screen, and its main menu.
    const auto openAlone = [&](LumaraWindow& window, int tab) {
        mainPeer().setMinimised(false);
        ASSERT_TRUE(pumpUntil([&] { return !mainPeer().isMinimised() && page().isShowing(); },
                              testing_support::boundedWaitMs(5000)));
        app->mainWindowObject()->toFront(false);
        clickTab(tab);
        ASSERT_TRUE(pumpUntil([&] { return window.isShowing(); }, testing_support::boundedWaitMs(5000)));
        ASSERT_NO_FATAL_FAILURE(app_test::minimiseOutOfTheWay(mainPeer()));
        window.toFront(true);
    };
    const auto mainMenuOf = [](LumaraWindow& window) -> LumaraMainMenu& {
        return dynamic_cast<LumaraLookAndFeelWithTitlebar::CustomPanel*>(window.getMaximiseButton())->getMainMenu();
    };

    auto& builder = *page().sceneBuilderWindow;
    ASSERT_NO_FATAL_FAILURE(openAlone(builder, LumaraSettings::sceneBuilderTab));
    ASSERT_NO_FATAL_FAILURE(chooseAndLook(
        builder, [&] { clickIn(builder, mainMenuOf(builder)); }, { 0 }, "scene-builder-about"));
    const auto closeAbout = [&] {
        juce::CallOutBox* box = nullptr;
        ASSERT_TRUE(pumpUntil(
            [&] {
                box = dynamic_cast<juce::CallOutBox*>(desktopWindowWhere(
                    [](juce::Component& c) { return dynamic_cast<juce::CallOutBox*>(&c) != nullptr; }));
                return box != nullptr;
            },
            testing_support::boundedWaitMs(5000)));
        box->exitModalState(0);
        ASSERT_TRUE(pumpUntil([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
    };
    ASSERT_NO_FATAL_FAILURE(closeAbout());
    // The transitions menu's sub-menu items (rows count the separators):
    // DIP, then DIP BLACK; WIPE, then BOX, then its second icon.
    auto& transitions = *builder.content->transitions().typeSelector;
    const auto openTransitions = [&] { ASSERT_NO_FATAL_FAILURE(app_test::clickWithPointer(transitions)); };
    ASSERT_NO_FATAL_FAILURE(chooseAndLook(
        builder, openTransitions, { 2, 0 }, "scene-builder-dip-black",
        [&] {
            return transitions.type.get() == LumaraEnums::TransitionType::dip
                   && transitions.subType.get() == LumaraEnums::TransitionSubType::dipBlack;
        },
        &builder.content->transitions()));
    ASSERT_NO_FATAL_FAILURE(chooseAndLook(
        builder, openTransitions, { 4, 2, 2 }, "scene-builder-box-wipe",
        [&] {
            return TransitionIconIndex(transitions.type.get(), transitions.subType.get(), transitions.invertWipe.get())
                   == 8;
        },
        &builder.content->transitions()));
    builder.closeButtonPressed();

    auto& mixer = *page().audioMixerWindow;
    ASSERT_NO_FATAL_FAILURE(openAlone(mixer, LumaraSettings::audioMixerTab));
    ASSERT_NO_FATAL_FAILURE(chooseAndLook(
        mixer, [&] { clickIn(mixer, mainMenuOf(mixer)); }, { 0 }, "mixer-about"));
    ASSERT_NO_FATAL_FAILURE(closeAbout());
    // The mix already shown chosen again: the menu is all that changes.
    auto& selector = *mixer.content->mixerPanel->mixSelector;
    const auto offered = mixMenuFor(selector.model.get());
    const auto current = std::find_if(offered.begin(), offered.end(),
                                      [&](auto m) { return mixText(m) == selector.getCaption(); });
    ASSERT_NE(current, offered.end()) << selector.getCaption();
    ASSERT_NO_FATAL_FAILURE(chooseAndLook(
        mixer, [&] { clickIn(mixer, selector); }, { int(current - offered.begin()) }, "mixer-mix"));
    mixer.closeButtonPressed();
}
