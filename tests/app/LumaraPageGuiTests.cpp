// The video console's page in the settings page, on the screen with its two
// windows: the tabs as built, the windows opened by the peer's clicks over
// the page, kept in place, closed by their own button, closed and unbound
// by another device, and gone with the page. Window order is not looked at.
#include "tests/app/MainComponentOnEngine.h"

#include "app/Translations.h"
#include "app/main/RightPanel.h"
#include "app/settings/LumaraAudioMixerWindow.h"
#include "app/settings/LumaraSceneBuilderWindow.h"
#include "app/settings/LumaraSettings.h"
#include "app/settings/SettingsPage.h"
#include "lumara/model/LumaraInfo.h"
#include "tests/app/LumaraWindowSteps.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "ui/lumara/autoswitching/LumaraAutoSwitching.h"
#include "ui/lumara/deviceconfig/LumaraDeviceConfig.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/kit/LumaraLookAndFeelWithTitlebar.h"
#include "ui/lumara/kit/LumaraMainMenu.h"
#include "ui/lumara/mixer/MixerPanel.h"
#include "ui/lumara/mixer/RecStreamViewPanel.h"
#include "ui/lumara/settings/LumaraStreamProfiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using UID = BaseSessionInfo::UID;
using K = BaseSessionInfo::Type;
using testing_support::pumpUntil;

// Fixture in which each test starts with the page showing for one connected console, `stage`, and
// with main on the desktop so that clicks can go through a real peer.
class LumaraPage : public app_test::MainComponentOnEngine
{
protected:
    // Translations go in before the base set-up, so that any text looked up while it runs is
    // already English; the tests compare English words.
    void SetUp() override
    {
        installTranslations("en");
        MainComponentOnEngine::SetUp();
        // A record whose uid is none is free. The first free one becomes the console, and the
        // break keeps the others free for tests that add devices of their own.
        for (auto& r : session->devices())
            if (r.info.uid.isNone())
            {
                r.info.uid = stage;
                r.info.name.set("Stage");
                r.info.connected.set(true);
                break;
            }
        // The record is no listed device: nothing stands over the page.
        main->noDevicesOverlay->setVisible(false);
        // JUCE reports a component as showing only when it is visible and sits under a desktop
        // peer, so main must be on the desktop before the isShowing check at the end of set-up.
        peer = testing_support::showOnDesktop(*main, { 20, 20 });
        ASSERT_NE(peer, nullptr);
        // The page shows for the settings-page device, which it follows.
        engine->settingsPageDevice.set(stage);
        ASSERT_TRUE(lumara().isShowing());
    }

    void TearDown() override
    {
        // Destroyed while on the desktop, as the window's content would be.
        MainComponentOnEngine::TearDown();
        // The mappings are global to the process and deleted when replaced, so they are dropped
        // only after the base has torn down, and the next test starts without them.
        juce::LocalisedStrings::setCurrentMappings(nullptr);
    }

    // Looked up through main on each call, so it must not be called once a test has reset main.
    LumaraSettings& lumara() { return main->rightPanel->getSettingsPage().getLumaraSettings(); }

    // Clicks the tab's centre, converted from the button's coordinates to main's because the click
    // enters through main's peer. The index is used unchecked and must be below tabCount.
    void clickTab(int tab)
    {
        auto& button = *lumara().tabs[size_t(tab)];
        testing_support::clickThroughPeer(*peer,
                                          main->getLocalPoint(&button, button.getLocalBounds().getCentre()).toFloat());
    }

    // Opened by the peer, then moved below the tabs so that the next click
    // reaches them (the X server hands a click to the window on top).
    void openByPeer(int tab, LumaraWindow& window)
    {
        // A failed ASSERT in here leaves only this helper, not the test. The tests that need both
        // windows open at once therefore assert isShowing again themselves.
        clickTab(tab);
        ASSERT_TRUE(pumpUntil([&] { return window.isShowing(); }, testing_support::boundedWaitMs(5000)));
        moveBelowTabs(window);
    }

    void moveBelowTabs(LumaraWindow& window)
    {
        window.setTopLeftPosition(window.getX(), belowTabs);
        ASSERT_TRUE(pumpUntil([&] { return window.getY() == belowTabs; })) << "the window below the tabs";
    }

    // A desktop y, not an offset inside main, because each window is a desktop component of its
    // own.
    static constexpr int belowTabs = 420;
    const UID stage { K::Lumara, 3 };
    // Belongs to main and is not owned here. It dangles after main.reset(), so no click may be
    // sent through it from then on.
    juce::ComponentPeer* peer = nullptr;
};

TEST_F(LumaraPage, TheTabsCarryTheirTextsIconsAndTheWindowMarkAndTheMixerIsBuiltInPlace)
{
    struct Tab
    {
        const char* text;
        int width, height;
        bool marked;
    };
    // Rows are matched to tabs by index, so they must stay in the order of the tab constants, with
    // at least tabCount rows.
    const Tab expected[] = { { "Device Configuration", 68, 68, false },
                             { "Scene Builder", 119, 61, true },
                             { "Audio Mixer", 70, 68, true },
                             { "Auto Switching", 68, 68, false },
                             { "Stream Profiles", 68, 67, false } };
    for (int i = 0; i < LumaraSettings::tabCount; ++i)
    {
        SCOPED_TRACE(i);
        const auto& tab = *lumara().tabs[size_t(i)];
        EXPECT_EQ(tab.getButtonText(), expected[i].text);
        EXPECT_EQ(tab.iconWidth, expected[i].width);
        EXPECT_EQ(tab.iconHeight, expected[i].height);
        ASSERT_NE(tab.icon, nullptr);
        // Compares presence, not only the marked case: a mark on a tab that should have none fails
        // too. The size checks below then run only for the tabs that have one.
        ASSERT_EQ(tab.mark != nullptr, expected[i].marked);
        if (tab.mark != nullptr)
        {
            EXPECT_EQ(tab.mark->getDrawableBounds().getWidth(), 19.0f);
            EXPECT_EQ(tab.mark->getDrawableBounds().getHeight(), 18.0f);
        }
        EXPECT_TRUE(tab.isVisible());
    }
    EXPECT_TRUE(lumara().isOpaque());
    // Both windows exist as objects from the start but are not on the desktop until their tab is
    // clicked, which lets the checks below reach into the mixer unopened.
    EXPECT_FALSE(lumara().sceneBuilderWindow->isOnDesktop());
    EXPECT_FALSE(lumara().audioMixerWindow->isOnDesktop());

    auto& mixer = *lumara().audioMixerWindow->content;
    EXPECT_EQ(lumara().audioMixerWindow->getContentComponent(), &mixer);
    EXPECT_EQ(mixer.getBounds().getWidth(), 1197);
    EXPECT_EQ(mixer.getBounds().getHeight(), 644);
    EXPECT_TRUE(mixer.isOpaque());
    EXPECT_TRUE(mixer.titleLabel.isVisible());
    EXPECT_EQ(mixer.titleLabel.getFont().getHeight(), 24.0f);
    EXPECT_EQ(mixer.titleLabel.getJustificationType(), juce::Justification::centredLeft);
    EXPECT_TRUE(mixer.recStreamPanel->isVisible() && mixer.mixerPanel->isVisible());
    EXPECT_FALSE(mixer.dialogues->isVisible());
    EXPECT_FALSE(mixer.progressOverlay.isVisible());
    // True although no tab has been clicked in this test, so the mixer's controls are made without
    // waiting for the first opening.
    EXPECT_TRUE(mixer.mixerPanel->built.get());
    EXPECT_EQ(lumara().sceneBuilderWindow->getContentComponent(), lumara().sceneBuilderWindow->content.get());

    const auto image = lumara().createComponentSnapshot(lumara().getLocalBounds(), false);
    testing_support::keepScreenshot(image, "lumara-page.png");
}

// Takes each window through the whole cycle in turn: open, moved, tab clicked again, closed by its
// button, reopened. The device property is checked along the way, since it tells whether the
// window is bound to a console.
TEST_F(LumaraPage, EachWindowTabOpensItsWindowOverThePageKeepsItThereAndItsCloseButtonUnbindsIt)
{
    for (const int tab : { int(LumaraSettings::sceneBuilderTab), int(LumaraSettings::audioMixerTab) })
    {
        SCOPED_TRACE(tab);
        // The casts give both arms of the conditional one common type; the two window classes
        // differ, so it would not compile without them.
        LumaraWindow& window = tab == LumaraSettings::sceneBuilderTab
                                   ? static_cast<LumaraWindow&>(*lumara().sceneBuilderWindow)
                                   : static_cast<LumaraWindow&>(*lumara().audioMixerWindow);
        clickTab(tab);
        ASSERT_TRUE(pumpUntil([&] { return window.isShowing(); }, testing_support::boundedWaitMs(5000)));
        EXPECT_EQ(window.device.get(), stage);
        // The user area leaves out taskbars and docks, and is taken from the display the window is
        // really on, so the check also holds with several screens.
        const auto user =
            juce::Desktop::getInstance().getDisplays().getDisplayForRect(window.getScreenBounds())->userArea;
        const auto bounds = window.getBounds();
        EXPECT_TRUE(user.contains(bounds)) << bounds.toString() << " in " << user.toString();
        // Centred over the page as far as the user area lets it.
        const auto page = lumara().getScreenBounds();
        // The window manager may nudge it by a frame's width.
        const auto centred = bounds.withCentre(page.getCentre()).constrainedWithin(user);
        // For example, a window 1200 wide over a page centred at x 500 would start at -100; a user
        // area beginning at 0 moves that to 0, and an actual x from 0 to 16 passes.
        EXPECT_LE(std::abs(bounds.getX() - centred.getX()), 16);
        EXPECT_LE(std::abs(bounds.getY() - centred.getY()), 16);

        // Again, moved by the user meanwhile: still there, not moved back.
        moveBelowTabs(window);
        // Recorded after the move, so a second click that centred the window again would show up
        // as different bounds.
        const auto moved = window.getBounds();
        clickTab(tab);
        // Nothing is expected to happen, so there is no condition to wait for; a fixed time gives
        // a wrong move the chance to occur.
        testing_support::pumpFor(100);
        EXPECT_TRUE(window.isOnDesktop());
        EXPECT_EQ(window.getBounds(), moved);

        // Its own close button, through its peer.
        auto* close = window.getCloseButton();
        ASSERT_NE(close, nullptr);
        ASSERT_NE(window.getPeer(), nullptr);
        // The window has its own peer, so the point is in the window's coordinates and main's peer
        // would not reach the button.
        testing_support::clickThroughPeer(*window.getPeer(),
                                          window.getLocalPoint(close, close->getLocalBounds().getCentre()).toFloat());
        ASSERT_TRUE(pumpUntil([&] { return !window.isOnDesktop(); }, testing_support::boundedWaitMs(5000)));
        EXPECT_EQ(window.device.get(), UID());

        // And again: open, bound to the page's console.
        clickTab(tab);
        ASSERT_TRUE(pumpUntil([&] { return window.isShowing(); }, testing_support::boundedWaitMs(5000)));
        EXPECT_EQ(window.device.get(), stage);
        // Closed again because the next turn of the loop clicks a tab in main, which a window left
        // open here could cover.
        window.closeButtonPressed();
    }
}

TEST_F(LumaraPage, AnotherDeviceClosesAndUnbindsBothWindowsBeforeThePageBindsAndTheyStayClosed)
{
    auto& builder = *lumara().sceneBuilderWindow;
    auto& mixer = *lumara().audioMixerWindow;
    openByPeer(LumaraSettings::sceneBuilderTab, builder);
    openByPeer(LumaraSettings::audioMixerTab, mixer);
    ASSERT_TRUE(builder.isShowing() && mixer.isShowing());
    // Bound: the mixer names the console's show.
    GetLumaraInfo(*session, stage).showName.set("SUNDAY");
    // Read with no pumping in between, so the new show name must reach the label within the set()
    // call itself.
    EXPECT_EQ(mixer.content->titleLabel.getText(), "SUNDAY");

    // When the page's target changes both are already off and unbound.
    std::vector<std::string> seen;
    // Samples both windows at the moment the target changes, which checks the order and not just
    // the end state. `seen` is declared before the connection, so it outlives it.
    sigslot::scoped_connection watch = lumara().targetDevice.changed.connect([&](UID) {
        // Strict on both counts: one window still on the desktop gives "open", and one device
        // still set gives "bound".
        seen.push_back(std::string(builder.isOnDesktop() || mixer.isOnDesktop() ? "open" : "closed")
                       + (builder.device.get().isNone() && mixer.device.get().isNone() ? " unbound" : " bound"));
    });
    auto& settingsPage = main->rightPanel->getSettingsPage();
    settingsPage.currentDevice.set(UID(K::KarstMini, 8));
    EXPECT_FALSE(builder.isOnDesktop());
    EXPECT_FALSE(mixer.isOnDesktop());
    // Unbound: the name stays as it was and follows the console no more.
    GetLumaraInfo(*session, stage).showName.set("EVENING");
    EXPECT_EQ(mixer.content->titleLabel.getText(), "SUNDAY");
    settingsPage.currentDevice.set(stage);
    testing_support::pumpFor(100);
    EXPECT_FALSE(builder.isOnDesktop()) << "not reopened";
    EXPECT_FALSE(mixer.isOnDesktop());
    // One entry for leaving the console and one for coming back to it. The second shows that
    // returning alone does not bind the windows again; that takes a click on a tab.
    EXPECT_EQ(seen, (std::vector<std::string> { "closed unbound", "closed unbound" }));
}

TEST_F(LumaraPage, TheOtherTabsSetTheUIModeAndTheModeChoosesTheTabPage)
{
    struct Case
    {
        int tab;
        int mode;
        bool deviceConfig, streamProfiles, autoSwitching;
    };
    // The mode numbers do not follow the order of the tabs, so each case names its own. The three
    // flags also check that the other two pages stay hidden.
    for (const Case c : { Case { LumaraSettings::deviceConfigurationTab, 3, true, false, false },
                          Case { LumaraSettings::autoSwitchingTab, 1, false, false, true },
                          Case { LumaraSettings::streamProfilesTab, 2, false, true, false } })
    {
        SCOPED_TRACE(c.tab);
        // A tab's page covers the whole grid: back to it first, as Back does.
        main->lumaraUIMode.set(LumaraUIMode(0));
        clickTab(c.tab);
        EXPECT_EQ(int(main->lumaraUIMode.get()), c.mode);
        EXPECT_EQ(lumara().deviceConfig->isVisible(), c.deviceConfig);
        EXPECT_EQ(lumara().streamProfiles->isVisible(), c.streamProfiles);
        // Read from the `shown` property, where the other two pages are checked by their
        // visibility.
        EXPECT_EQ(lumara().autoSwitching->shown.get(), c.autoSwitching);
    }
    EXPECT_FALSE(lumara().sceneBuilderWindow->isOnDesktop());
    EXPECT_FALSE(lumara().audioMixerWindow->isOnDesktop());
}

TEST_F(LumaraPage, ThePageDestroyedWithBothWindowsOpenTakesThemWithIt)
{
    openByPeer(LumaraSettings::sceneBuilderTab, *lumara().sceneBuilderWindow);
    openByPeer(LumaraSettings::audioMixerTab, *lumara().audioMixerWindow);
    // A SafePointer turns null when its component is deleted. Both must be taken before the reset,
    // since lumara() goes through main.
    juce::Component::SafePointer<juce::Component> builder(lumara().sceneBuilderWindow.get());
    juce::Component::SafePointer<juce::Component> mixer(lumara().audioMixerWindow.get());
    ASSERT_TRUE(builder->isShowing() && mixer->isShowing());
    main.reset();
    EXPECT_EQ(builder.getComponent(), nullptr);
    EXPECT_EQ(mixer.getComponent(), nullptr);
    // Searches the desktop as well, which would also find a window of this type other than the two
    // tracked above.
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        EXPECT_EQ(dynamic_cast<LumaraWindow*>(juce::Desktop::getInstance().getComponent(i)), nullptr);
}

TEST_F(LumaraPage, TwoHundredDeviceChangesAcrossEveryKindWithBothWindowsOpenThenThePageGoes)
{
    // One record a kind, the video console's among them.
    std::vector<UID> uids;
    // Each pass adds exactly one uid, so the list ends with 41 entries. The console keeps the
    // record it was given in set-up and gets no second one.
    for (std::uint32_t kind = 0; kind <= 40; ++kind)
    {
        if (kind == K::Lumara)
        {
            uids.push_back(stage);
            continue;
        }
        // The kind is part of the number too, so kind 5 gets 7005 and no two of these share one.
        const UID uid(kind, 7000 + int(kind));
        for (auto& r : session->devices())
            if (r.info.uid.isNone())
            {
                r.info.uid = uid;
                r.info.name.set("Unit " + juce::String(int(kind)));
                r.info.connected.set(true);
                break;
            }
        uids.push_back(uid);
    }
    auto& settingsPage = main->rightPanel->getSettingsPage();
    auto& builder = *lumara().sceneBuilderWindow;
    auto& mixer = *lumara().audioMixerWindow;
    for (int i = 0; i < 200; ++i)
    {
        // 7 and 41 have no common factor, so any 41 steps in a row visit each kind once: i = 5
        // gives 35, i = 6 gives 42 % 41 = 1. Neighbouring steps never pick the same uid, so each
        // one is a real change of device.
        const UID uid = uids[size_t(i * 7) % uids.size()];
        settingsPage.currentDevice.set(uid);
        if (uid == stage)
        {
            // Both opened again over the console's page.
            lumara().tabs[LumaraSettings::sceneBuilderTab]->triggerClick();
            lumara().tabs[LumaraSettings::audioMixerTab]->triggerClick();
            // triggerClick posts its click as a message instead of running it at once, so the
            // windows open only while messages are pumped. It also needs no free line to the tab,
            // so the windows may lie over it.
            ASSERT_TRUE(pumpUntil([&] { return builder.isOnDesktop() && mixer.isOnDesktop(); },
                                  testing_support::boundedWaitMs(5000)))
                << i;
        }
        else
        {
            // Asserted straight after the change with no pumping, so closing and unbinding must
            // both be done before set() returns.
            ASSERT_FALSE(builder.isOnDesktop()) << i;
            ASSERT_FALSE(mixer.isOnDesktop()) << i;
            ASSERT_TRUE(builder.device.get().isNone() && mixer.device.get().isNone()) << i;
        }
    }
    // The last step, i = 199, lands on 1393 % 41 = 40, so the console is chosen again here before
    // its windows are opened for the destruction.
    settingsPage.currentDevice.set(stage);
    lumara().tabs[LumaraSettings::sceneBuilderTab]->triggerClick();
    lumara().tabs[LumaraSettings::audioMixerTab]->triggerClick();
    ASSERT_TRUE(
        pumpUntil([&] { return builder.isOnDesktop() && mixer.isOnDesktop(); }, testing_support::boundedWaitMs(5000)));
    main.reset();
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        EXPECT_EQ(dynamic_cast<LumaraWindow*>(juce::Desktop::getInstance().getComponent(i)), nullptr);
}

// The video console's windows in the running program: the Scene Builder's
// title bar names the page's console and follows its renaming, ABOUT tells
// its serial, firmware and our version, the mixer's dialog layer answers a
// peer click once, and Ctrl+W closes and unbinds until the tab opens the
// window again, centred.
TEST_F(LumaraPage, TheWindowsTitleBarAboutDialogAndCtrlWWorkOverThePage)
{
    auto* record = session->FindDevice(stage);
    ASSERT_NE(record, nullptr);
    // Assigned plainly, unlike the firmware version and the name, which go through set(), so it is
    // filled in before the window is opened.
    record->info.serialNumber = "LMR-B";
    record->info.lumaraSoftwareVersion.set("1.2.07.1190");
    auto& builder = *lumara().sceneBuilderWindow;
    openByPeer(LumaraSettings::sceneBuilderTab, builder);
    // The custom title bar panel takes the place of the window's maximise button, so it is reached
    // through that getter and cast to its real type.
    auto& panel = *dynamic_cast<LumaraLookAndFeelWithTitlebar::CustomPanel*>(builder.getMaximiseButton());
    EXPECT_EQ(panel.getNameLabel().getText(), "Stage");
    record->info.name.set("Stage 2");
    EXPECT_EQ(panel.getNameLabel().getText(), "Stage 2");

    auto& menu = panel.getMainMenu();
    // Hands the menu its result directly, as if item 1 had been picked, so no popup has to be
    // opened and clicked.
    menu.OnMenuResult(1);
    juce::CallOutBox* box = nullptr;
    ASSERT_TRUE(pumpUntil(
        [&] {
            // Runs from the last desktop component, the frontmost, down to the first, and leaves
            // the match in `box` for closing it later.
            for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
                if ((box = dynamic_cast<juce::CallOutBox*>(juce::Desktop::getInstance().getComponent(i))) != nullptr)
                    return true;
            return false;
        },
        testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(menu.getAboutPopOver().getText().getText(),
              "ABOUT\nSERIAL\nLMR-B\nDEVICE FIRMWARE\n1.2.07.1190\nSOFTWARE VERSION\n2.0.105");
    // While a modal component is up, JUCE keeps input from components outside it, so the next tab
    // click would be lost unless the count of modals is back to zero first.
    box->exitModalState(0);
    ASSERT_TRUE(pumpUntil([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));

    auto& mixer = *lumara().audioMixerWindow;
    openByPeer(LumaraSettings::audioMixerTab, mixer);
    auto& layer = *mixer.content->dialogues;
    int deletes = 0;
    // The first callback counts confirmations; the empty one stands for cancel. A count of exactly
    // 1 after one click rules out both a missed and a doubled call.
    layer.ShowOkCancel(
        "ARE YOU SURE YOU WANT TO DELETE\n'SCENE A'?", "DELETE", "CANCEL", [&] { ++deletes; }, {},
        juce::Colour(0xffff0055), juce::Colours::white);
    auto& remove = layer.getOkButton();
    testing_support::clickThroughPeer(*mixer.getPeer(),
                                      mixer.getLocalPoint(&remove, remove.getLocalBounds().getCentre()).toFloat());
    EXPECT_EQ(deletes, 1);
    EXPECT_FALSE(layer.isVisible());
    mixer.closeButtonPressed();

    app_test::closeByCtrlWAndReopenCentred(lumara(), [&](int tab) { clickTab(tab); }, stage);
    // A fatal failure inside the helper returns only from the helper, so it has to be asked for
    // here to stop the test.
    if (HasFatalFailure())
        return;
    builder.closeButtonPressed();
}

} // namespace
