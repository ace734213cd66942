// The multitrack page in the running program: a fake console on the virtual
// HID backend, its tile and "Device Configuration" clicked through the
// window's peer; Output → Multitrack → USB 1 Input, the expanded inputs
// confirmed in the panel's dialog and read back from the console's own tree,
// the way back to standard inputs, whose channels on the extra inputs go
// before the mode changes; and the console unplugged and plugged back (as
// after a USB audio change) made current again on this page by the marker.
#include "tests/app/ConsoleAtRest.h"
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/settings/SettingsPage.h"
#include "app/sidebar/ConsoleTiles.h"
#include "app/sidebar/Sidebar.h"
#include "app/sidebar/SpecialTiles.h"
#include "assembly/OrvaneEngine.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tools/FakeConsole.h"
#include "ui/console/device/MXSHomePanel.h"
#include "ui/console/device/MXSSettings.h"
#include "ui/console/kit/MxDialogPopup.h"
#include "ui/console/settings/DeviceConfigPanel.h"
#include "ui/console/settings/MultitrackConfig.h"
#include "ui/console/settings/USBPanelBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace SyncIds;
using testing_support::pumpFlushingUntil;

class MultitrackInProgram : public app_test::ProgramOnDesk, private juce::ValueTree::Listener
{
protected:
    void TearDown() override
    {
        if (watched.isValid())
            watched.removeListener(this);
        ProgramOnDesk::TearDown();
    }

    static juce::ValueTree consoleTree()
    {
        auto tree = hidsim::FakeConsole::makeConsoleTree(5);
        app_test::putConsoleAtRest(tree);
        tree.getChildWithName(SYSTEM).setProperty(systemFirmwareVersion, "1.6.0", nullptr);
        tree.getChildWithName(OUTPUT).setProperty(outputMultiMode, 0, nullptr);
        // Channel 0 on Bluetooth, 1 on the game input, 2 on the second virtual input.
        const int sources[] = { 10, 12, 15, 0, 1, 2, 3, 4, 5 };
        int ch = 0;
        for (auto child : tree)
            if (child.hasType(CHANNEL) && ch < 9)
                child.setProperty(channelInputSource, sources[ch++], nullptr);
        return tree;
    }

    void plugConsole(juce::ValueTree tree)
    {
        if (watched.isValid())
            watched.removeListener(this);
        console = std::make_shared<hidsim::FakeConsole>(tree);
        auto desc = hidsim::FakeConsole::consoleDescription("MXS-MULTI");
        desc.productId = 48;
        desc.releaseNumber = 0x0160;
        unit = backend.plug({ desc, console });
        watched = console->tree();
        watched.addListener(this);
    }

    void selectConsole()
    {
        plugConsole(consoleTree());
        auto& tiles = main->sidebar->getDeviceList().getTiles();
        ASSERT_TRUE(until([&] {
            return tiles.size() == 1 && dynamic_cast<OutdatedDevice*>(tiles[0]) == nullptr && tiles[0]->isEnabled();
        }));
        click(*tiles[0], { 250, 75 });
        ASSERT_TRUE(until([&] { return engine->currentDevice.get() == tiles[0]->uid; }));
        ASSERT_TRUE(until([&] { return console->counters().fullSyncsSent > 0 && !main->syncingOverlay->isVisible(); }));
        ASSERT_TRUE(until([&] { return page().homePage != nullptr && page().homePage->isShowing(); }));
        clickCentre(*page().homePage->deviceConfigTile);
        ASSERT_TRUE(until([&] { return engine->uiMode.get() == MXSUIMode::DeviceConfig; }));
        ASSERT_TRUE(until([&] { return panel().isShowing(); }));
    }

    // The console as the program's messages change it, in the order applied.
    void valueTreePropertyChanged(juce::ValueTree& t, const juce::Identifier& p) override
    {
        if ((t.hasType(CHANNEL) && p == channelInputSource) || (t.hasType(OUTPUT) && p == outputMultiMode))
            applied.push_back(t.getType().toString().toStdString() + "." + p.toString().toStdString() + "="
                              + t[p].toString().toStdString());
    }

    MXSSettings& page() { return main->rightPanel->getSettingsPage().getConsoleSettings(); }
    DeviceConfigPanel& panel() { return *page().configPanel; }
    MultitrackConfig& multitrack() { return *panel().multitrackPage; }
    juce::ComponentPeer& peer() { return *app->mainWindowObject()->getPeer(); }

    void click(juce::Component& c, juce::Point<int> p)
    {
        testing_support::clickThroughPeer(peer(), app->mainWindowObject()->getLocalPoint(&c, p).toFloat());
    }
    void clickCentre(juce::Component& c)
    {
        click(c, c.getLocalBounds().getCentre());
        settle();
    }
    bool until(const std::function<bool()>& c) { return pumpFlushingUntil(backend, c, 30000); }
    void settle() { testing_support::pumpFlushing(backend, 4, 15); }
    bool consoleHolds(const std::function<bool()>& c)
    {
        return until([&] {
            console->processPending();
            return c();
        });
    }
    int consoleMode() { return console->tree().getChildWithName(OUTPUT)[outputMultiMode]; }

    // "Apply" in the panel's confirmation dialog.
    void apply()
    {
        ASSERT_TRUE(until([&] { return panel().confirmDialog->isVisible(); }));
        clickCentre(*panel().confirmDialog->getContent().button1);
        ASSERT_TRUE(until([&] { return !panel().confirmDialog->isVisible(); }));
    }

    static bool selected(const MultiButton& b) { return b.upperColour == b.colour; }

    std::shared_ptr<hidsim::FakeConsole> console;
    hidsim::UnitHandle unit {};
    juce::ValueTree watched;
    std::vector<std::string> applied;
};

} // namespace

TEST_F(MultitrackInProgram, ExpandedInputsConfirmedAndStandardUnassignsTheExtraInputsFirst)
{
    ASSERT_NO_FATAL_FAILURE(selectConsole());
    const auto uid = engine->currentDevice.get();

    clickCentre(*panel().outputTab);
    clickCentre(*panel().pageList->entryFor(ConfigPages::multitrack));
    ASSERT_TRUE(until([&] { return multitrack().isShowing(); }));
    ASSERT_TRUE(multitrack().usbInputTab->isVisible()) << "firmware 1.6.0 offers it";
    clickCentre(*multitrack().usbInputTab);
    ASSERT_TRUE(multitrack().usbInPanel->isShowing());

    const auto expand = [&] {
        clickCentre(*multitrack().usbInPanel->expandedButton);
        ASSERT_NO_FATAL_FAILURE(apply());
        ASSERT_TRUE(consoleHolds([&] { return consoleMode() == 3; }));
        EXPECT_EQ(main->reselectRequest.get(), std::make_pair(uid, true)) << "armed before the console goes";
    };
    ASSERT_NO_FATAL_FAILURE(expand());
    testing_support::keepScreenshot(testing_support::grabPeer(peer()), "multitrack-program-expanded.png");

    // Back to standard: the channels on the extra inputs first, then the mode.
    applied.clear();
    clickCentre(*multitrack().usbInPanel->standardButton);
    ASSERT_NO_FATAL_FAILURE(apply());
    ASSERT_TRUE(consoleHolds([&] { return consoleMode() == 0; }));
    const std::vector<std::string> order { "CHANNEL.channelInputSource=-1", "CHANNEL.channelInputSource=-1",
                                           "OUTPUT.outputMultiMode=0" };
    EXPECT_EQ(applied, order);
    EXPECT_EQ(main->reselectRequest.get(), std::make_pair(uid, true));
    ASSERT_TRUE(until([&] { return selected(*multitrack().usbInPanel->standardButton); }));
    testing_support::keepScreenshot(testing_support::grabPeer(peer()), "multitrack-program-standard.png");
    EXPECT_EQ(console->counters().changesRefused, 0u);
}

TEST_F(MultitrackInProgram, AfterTheConfirmedChangeTheRepluggedConsoleIsCurrentAgainOnThisPage)
{
    ASSERT_NO_FATAL_FAILURE(selectConsole());
    const auto uid = engine->currentDevice.get();
    clickCentre(*panel().outputTab);
    clickCentre(*panel().pageList->entryFor(ConfigPages::multitrack));
    ASSERT_TRUE(until([&] { return multitrack().isShowing(); }));
    clickCentre(*multitrack().usbInputTab);
    clickCentre(*multitrack().usbInPanel->expandedButton);
    ASSERT_NO_FATAL_FAILURE(apply());
    ASSERT_TRUE(consoleHolds([&] { return consoleMode() == 3; }));
    ASSERT_EQ(main->reselectRequest.get(), std::make_pair(uid, true));

    // The console restarts its USB audio: gone, then back with its serial.
    const auto kept = console->tree().createCopy();
    backend.unplug(unit);
    auto& tiles = main->sidebar->getDeviceList().getTiles();
    ASSERT_TRUE(until([&] { return tiles.size() == 0; }));
    plugConsole(kept);
    ASSERT_TRUE(until([&] { return tiles.size() == 1 && !main->reselectRequest.get().second; }));
    ASSERT_TRUE(until([&] {
        return engine->currentDevice.get() == tiles[0]->uid && panel().configTab.get() == ConfigTabType(0)
               && panel().configButton.get() == ConfigPages::multitrack && multitrack().isShowing();
    }));
    EXPECT_TRUE(until([&] { return !main->noDevicesOverlay->isVisible(); }));
    // The console that came back is asked for its tree, and the page's next
    // change reaches it.
    ASSERT_TRUE(until([&] { return console->counters().fullSyncsSent > 0 && !main->syncingOverlay->isVisible(); }));
    clickCentre(*multitrack().usbInPanel->standardButton);
    ASSERT_NO_FATAL_FAILURE(apply());
    EXPECT_TRUE(consoleHolds([&] { return consoleMode() == 0; }));
    settle();
    EXPECT_EQ(console->counters().changesRefused, 0u);
    testing_support::keepScreenshot(testing_support::grabPeer(peer()), "multitrack-program-reconnected.png");
}
