// The console widget kit in the running program: a fake console plugged on
// the virtual HID backend, its tile clicked through the window's peer; the
// show button and picture of the title bar follow the console's current
// show, and the console's reset request opens the reset window, which the
// console's return completes and Done! closes. Nothing here writes to the
// console. Bad show names, pictures and requests break nothing.
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/OrvaneLookAndFeelWithTitlebar.h"
#include "app/main/MainComponent.h"
#include "app/sidebar/ConsoleTiles.h"
#include "app/sidebar/Sidebar.h"
#include "assembly/OrvaneEngine.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/common/Drawing.h"
#include "tools/FakeConsole.h"
#include "tools/SimulatedDesk.h"
#include "ui/console/kit/buttons/ShowSelectButton.h"
#include "ui/console/kit/windows/ResetDeviceLockout.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using testing_support::pumpFlushingUntil;

const juce::Rectangle<int> showSelectBox(1021, 25, 120, 21);
const juce::Rectangle<int> pictureBox(960, 10, 51, 51);
// The main component lies below the title bar.
constexpr int titleBar = OrvaneApplication::MainWindow::titleBarHeight;

int countWhere(const juce::Image& shot, juce::Rectangle<int> box, const std::function<bool(juce::Colour)>& is)
{
    int n = 0;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            n += is(shot.getPixelAt(x, y)) ? 1 : 0;
    return n;
}

bool white(juce::Colour c)
{
    return c.getRed() > 0xF0 && c.getGreen() > 0xF0 && c.getBlue() > 0xF0;
}

// Picture 5's disc.
bool pictureBlue(juce::Colour c)
{
    return drawing::near(c, 0xff3d8ae4, 6);
}

class ConsoleKitInProgram : public app_test::ProgramOnDesk
{
protected:

    // The fake's random start values, then what the test needs of them.
    static juce::ValueTree consoleTree(const juce::String& showName, int showIcon)
    {
        auto tree = hidsim::FakeConsole::makeConsoleTree();
        auto show = tree.getChildWithName(SyncIds::CURRENTSHOW);
        show.setProperty(SyncIds::currentShowName, showName, nullptr);
        show.setProperty(SyncIds::currentShowIcon, showIcon, nullptr);
        // Neither the reset request nor the microphone notice, whose popup
        // would cover the kit's windows.
        tree.getChildWithName(SyncIds::SYSTEM)
            .setProperty(SyncIds::updateResetDeviceRequested, false, nullptr)
            .setProperty(SyncIds::usbHostUnspportedFirmware, false, nullptr);
        return tree;
    }

    void plugConsole(const juce::String& showName, int showIcon)
    {
        console = std::make_shared<hidsim::FakeConsole>(consoleTree(showName, showIcon));
        unit = backend.plug({ hidsim::FakeConsole::consoleDescription(serial), console });
    }

    // Plugged, its tile clicked through the peer, synchronised, shown on a
    // page with the show button (no page sets the mode yet).
    void selectConsole()
    {
        // Listed first as outdated until its version is read.
        ASSERT_TRUE(selectOnlyTile(app_test::listedAsMixara2));
        consoleUid = engine->currentDevice.get();
        ASSERT_TRUE(syncedAndShown(*console));
        engine->uiMode.set(MXSUIMode::AudioSetup);
        // What the program itself writes as the console joins is in; the
        // kit adds nothing from here.
        testing_support::pumpFlushing(backend, 5, 100);
        console->processPending();
        appliedBefore = console->counters().changesApplied;
    }

    // The console's applied program messages since it was selected.
    std::size_t writtenSinceSelected()
    {
        testing_support::pumpFlushing(backend, 3, 100);
        console->processPending();
        return console->counters().changesApplied - appliedBefore;
    }

    juce::Image grab(const char* name)
    {
        auto* window = app->mainWindowObject();
        window->toFront(false);
        testing_support::pumpFlushing(backend, 3, 100);
        const auto image = testing_support::grabPeer(*window->getPeer());
        if (image.isValid())
            testing_support::keepScreenshot(image, name);
        return image;
    }

    // Grabs until ready says the picture shows what the step waits for.
    juce::Image grabUntil(const char* name, const std::function<bool(const juce::Image&)>& ready)
    {
        juce::Image shot;
        EXPECT_TRUE(pumpFlushingUntil(
            backend,
            [&] {
                shot = grab(name);
                return shot.isValid() && ready(shot);
            },
            testing_support::boundedWaitMs()))
            << name << " as its probes wait for it";
        return shot;
    }

    void setOnConsole(const juce::Identifier& node, const juce::Identifier& property, const juce::var& value)
    {
        console->tree().getChildWithName(node).setProperty(property, value, nullptr);
    }

    ResetDeviceLockout& lockout() { return *main->resetDeviceLockout; }

    const std::string serial = "MXS-KIT";
    std::shared_ptr<hidsim::FakeConsole> console;
    hidsim::UnitHandle unit {};
    BaseSessionInfo::UID consoleUid;
    std::size_t appliedBefore = 0;
};

} // namespace

TEST_F(ConsoleKitInProgram, TheShowButtonAndPictureFollowTheConsoleAndTheResetWindowItsReturn)
{
    plugConsole("Interview", 5);
    ASSERT_NO_FATAL_FAILURE(selectConsole());

    auto shot = grabUntil("kit-program-show.png", [](const juce::Image& s) {
        return countWhere(s, showSelectBox, white) > 20 && countWhere(s, pictureBox, pictureBlue) > 300;
    });
    EXPECT_EQ(engine->currentShow->currentShowName.Get(), "Interview");
    EXPECT_GT(countWhere(shot, showSelectBox, white), 20) << "the name in white";
    EXPECT_GT(countWhere(shot, pictureBox, pictureBlue), 300) << "round picture 5";
    EXPECT_EQ(countWhere(shot, { pictureBox.getX(), pictureBox.getY(), 3, 3 }, pictureBlue), 0) << "a round picture";

    setOnConsole(SyncIds::CURRENTSHOW, SyncIds::currentShowIcon, 36);
    shot = grabUntil("kit-program-no-picture.png",
                     [](const juce::Image& s) { return countWhere(s, pictureBox, pictureBlue) == 0; });
    EXPECT_EQ(countWhere(shot, pictureBox, pictureBlue), 0) << "36 clears it";

    // The console asks for its reset.
    setOnConsole(SyncIds::SYSTEM, SyncIds::updateResetDeviceRequested, true);
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return lockout().isVisible(); }, testing_support::boundedWaitMs(10000)));
    auto& comp = lockout().getContent();
    EXPECT_EQ(comp.getBounds().getPosition(), juce::Point<int>(366, 221));
    EXPECT_EQ(comp.title.getText(), "Resetting Device");
    const juce::Rectangle<int> titleInWindow(366, 221 + 23 + titleBar, 468, 30);
    shot = grabUntil("kit-program-resetting.png",
                     [&](const juce::Image& s) { return countWhere(s, titleInWindow, white) > 50; });
    EXPECT_GT(countWhere(shot, titleInWindow, white), 50);
    EXPECT_TRUE(drawing::near(shot.getPixelAt(366 + 234, 221 + 3 + titleBar), 0xFF232323, 1));

    EXPECT_EQ(writtenSinceSelected(), 0u) << "the kit writes nothing to the console";

    // It restarts and comes back with the same serial.
    backend.unplug(unit);
    testing_support::pumpFlushing(backend, 6, 100);
    EXPECT_EQ(comp.title.getText(), "Resetting Device");
    plugConsole("Interview", 5);
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return comp.title.getText() == "Reset Complete"; }, testing_support::boundedWaitMs(20000)))
        << comp.title.getText();
    shot = grabUntil("kit-program-reset-complete.png", [&](const juce::Image& s) {
        return drawing::near(s.getPixelAt(366 + 150, 221 + 150 + titleBar), 0xFF538ADD, 1);
    });
    EXPECT_TRUE(drawing::near(shot.getPixelAt(366 + 150, 221 + 150 + titleBar), 0xFF538ADD, 1)) << "Done!";

    auto* window = app->mainWindowObject();
    const auto done = window->getLocalPoint(comp.doneButton.get(), juce::Point<int>(100, 18));
    testing_support::clickThroughPeer(*window->getPeer(), done.toFloat());
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return !lockout().isVisible(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_TRUE(comp.resetDevice.isNone());
}

TEST_F(ConsoleKitInProgram, BadShowNamesPicturesAndRequestsBreakNothing)
{
    juce::String name;
    for (int i = 0; i < 30; ++i)
        name << "Show\tname\n";
    name << juce::String::charToString(juce::juce_wchar(0x1B)) << juce::String::charToString(juce::juce_wchar(0x202E))
         << "reversed";
    plugConsole(name, -1);
    drawing::AssertionWatch watch;
    ASSERT_NO_FATAL_FAILURE(selectConsole());
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return engine->currentShow->currentShowName.Get() == name; },
        testing_support::boundedWaitMs(10000)));
    auto* panel = dynamic_cast<OrvaneLookAndFeelWithTitlebar::CustomPanel*>(
        app->mainWindowObject()->getMaximiseButton());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getShowSelectButton().getShowName().length(), name.length());
    const auto shot = grab("kit-program-bad-name.png");
    EXPECT_EQ(countWhere(shot, pictureBox, pictureBlue), 0) << "-1 has no picture";
    setOnConsole(SyncIds::CURRENTSHOW, SyncIds::currentShowIcon, 36);
    setOnConsole(SyncIds::SYSTEM, SyncIds::updateResetDeviceRequested, "yes please");
    testing_support::pumpFlushing(backend, 5, 100);
    grab("kit-program-bad-values.png");
    EXPECT_FALSE(watch.assertionRaised());
    EXPECT_EQ(writtenSinceSelected(), 0u);
}
