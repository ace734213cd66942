// The wireless diagnostics in the whole program on the virtual display, every
// product taken on: the window asked for as a wireless page's "Start
// Diagnostics" asks, clicks through its peer, a Vesper transmitter's checks
// on the engine's own self-check job (on the system clock: 5 s a passing
// check), its buttons pressed when asked, the report read back from the X
// server, and the unit taken on by the session once the window has closed.
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/sidebar/DeviceTile.h"
#include "app/sidebar/Sidebar.h"
#include "assembly/OrvaneEngine.h"
#include "devices/wireless/Airlet2Checker.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "session/OrvaneSession.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tools/SimulatedDesk.h"
#include "ui/mics/diagnostics/ButtonTestPanel.h"
#include "ui/mics/diagnostics/DonePanel.h"
#include "ui/mics/diagnostics/PromptPanel.h"
#include "ui/mics/diagnostics/ReportPanel.h"
#include "ui/mics/diagnostics/WaitForDevicePanel.h"
#include "ui/mics/diagnostics/WirelessDiagnosticsComponent.h"
#include "ui/mics/diagnostics/WirelessDiagnosticsWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace diagnostics_program_test {

using UID = BaseSessionInfo::UID;
using Mode = WirelessDiagnosticsComponent::ModeType;
namespace P = ProductIds;

// An unknown name marks the test failed, yet the caller still gets a valid reference: the first
// simulated unit stands in. EXPECT is used because gtest's ASSERT macros cannot return from a
// function that returns a value.
const sim::SimulatedUnit& deskUnit(const char* name)
{
    const auto* unit = sim::findSimulatedUnit(name);
    EXPECT_NE(unit, nullptr) << name;
    return unit != nullptr ? *unit : sim::simulatedUnits().front();
}

// Works out the unit's id from its USB vendor id, product id and serial, so a test can build the
// UID it looks for before the session has found the unit.
int idOfUnit(const char* name)
{
    const auto desc = sim::SimulatedDesk::descriptionOf(deskUnit(name));
    return HidDevices::MakeDeviceId(desc.vendorId, desc.productId, desc.serial);
}

class DiagnosticsProgram : public app_test::ProgramOnDesk
{
protected:
    DiagnosticsProgram() : ProgramOnDesk(false) {}

    // The support host set here is the one the address recorded by the fake document opener must
    // carry at the end of the passing test.
    std::map<juce::String, juce::String> settings() const override { return { { "SupportHost", "s.example" } }; }

    void configure(FakeShellPlatform& platform) override
    {
        // The lambda reads app when the hook runs, not when it is set, so the firmware tables need
        // not exist yet while the platform is being configured.
        platform.onEngineEnvironment = [this] { sim::recogniseEveryProduct(*app->firmwareTablesObject()); };
    }

    WirelessDiagnosticsWindow& window() { return *main->wirelessDiagnosticsWindow; }
    WirelessDiagnosticsComponent& wizard() { return window().wizard(); }
    Mode mode() { return wizard().mode.get(); }

    // Runs the message loop and flushes the simulated HID bus while it waits. A timeout returns
    // false rather than failing the test, so the caller has to check the result.
    [[nodiscard]] bool until(const std::function<bool()>& condition,
                             int timeoutMs = testing_support::boundedWaitMs(20000))
    {
        return testing_support::pumpFlushingUntil(backend, condition, timeoutMs);
    }

    // A click at the middle of c, through the window's peer.
    void click(juce::Component& c)
    {
        // The window has a peer only while it is on the desktop. A failed ASSERT leaves this
        // helper alone, and the calling test goes on.
        auto* peer = window().getPeer();
        ASSERT_NE(peer, nullptr);
        // The centre is in c's own coordinates and the peer takes the window's: for a 100 by 30
        // button at (200, 300), (50, 15) becomes (250, 315).
        testing_support::clickThroughPeer(*peer, window().getLocalPoint(&c, c.getLocalBounds().getCentre()).toFloat());
        // Callers read mode() straight after a click, so messages the click posts get 50 ms to run
        // here.
        testing_support::pumpFor(50);
    }

    juce::Image grab(const char* name)
    {
        // Call this while the window is on the desktop, since the picture is taken from its peer.
        // Pixels are then looked up in window coordinates.
        auto* peer = window().getPeer();
        const auto shot = testing_support::grabPeer(*peer);
        testing_support::keepScreenshot(shot, name);
        return shot;
    }

    // The window opened as the receiver's page asks, the Minnow receiver
    // unplugged, the Vesper transmitter plugged, "Begin".
    hidsim::UnitHandle openAndBegin()
    {
        // The receiver has to be in the session before the window opens, so that the wizard starts
        // with a unit connected and asks for it to be unplugged.
        const auto receiver = desk.plug(deskUnit("minnow-rx"));
        const UID receiverUid(deviceKindForProductId(P::minnowRx), idOfUnit("minnow-rx"));
        EXPECT_TRUE(until([&] { return engine->session->FindDevice(receiverUid) != nullptr; }));

        main->wirelessDiagnosticsRequest();
        EXPECT_TRUE(window().isOnDesktop());
        EXPECT_TRUE(window().isAlwaysOnTop());
        const auto mainCentre = main->getScreenBounds().getCentre();
        const auto windowCentre = window().getScreenBounds().getCentre();
        // One pixel is allowed for halves lost to whole numbers: a window 401 wide over a main
        // window 800 wide starts at 199, which puts its centre at 399 against 400.
        EXPECT_LE(std::abs(mainCentre.x - windowCentre.x), 1) << "centred on the main window";
        EXPECT_LE(std::abs(mainCentre.y - windowCentre.y), 1);
        EXPECT_TRUE(until([&] { return window().isShowing(); }, testing_support::boundedWaitMs(5000)));
        testing_support::pumpFor(200);

        click(wizard().promptPanel().readyButton());
        EXPECT_EQ(mode(), WirelessDiagnosticsComponent::WaitForDevice);
        auto& wait = wizard().waitForDevicePanel();
        EXPECT_EQ(wait.messageText(), juce::String(wait.disconnectAllText));
        // The panel's text changes once the receiver is gone. The transmitter is plugged in after
        // that change, so the wizard sees the two steps apart.
        backend.unplug(receiver);
        EXPECT_TRUE(until([&] { return wait.messageText() == wait.connectOneText; }));
        const auto transmitter = desk.plug(deskUnit("vesper-tx"));
        EXPECT_TRUE(until([&] { return wait.beginButton().isVisible(); }));
        EXPECT_EQ(wait.unitNameText(), "Vesper TX");
        click(wait.beginButton());
        // No wait is needed: a passing check lasts 5 s and the click pumped for just 50 ms, so the
        // first check is still running.
        EXPECT_EQ(mode(), WirelessDiagnosticsComponent::FirmwareIntegrityCheck);
        // The handle is what the tests use to inject button reports or to unplug the unit in the
        // middle of a check.
        return transmitter;
    }

};

TEST_F(DiagnosticsProgram, APassingTransmitterIsReportedGreenAndTakenOnOnceTheWindowCloses)
{
    const auto transmitter = openAndBegin();
    const UID uid(deviceKindForProductId(P::vesperTx), idOfUnit("vesper-tx"));
    // The firmware and memory checks come before the button test and take 5 s apiece on the system
    // clock, about 10 s together, hence a limit above the default.
    ASSERT_TRUE(until([&] { return mode() == WirelessDiagnosticsComponent::ButtonTest; },
                      testing_support::boundedWaitMs(30000)));
    for (int press = 0; press < 2; ++press)
    {
        SCOPED_TRACE(press);
        // Reports go in once the checker is waiting for a press, so that none arrives before it
        // listens.
        ASSERT_TRUE(until([&] { return engine->checker->state() == Airlet2Checker::waitingForPress; }));
        ASSERT_TRUE(backend.inject(transmitter, 9, { 28, 'A', 0 }));
        ASSERT_TRUE(backend.inject(transmitter, 9, { 28, 'A', 0xFF }));
        // After the first press this holds the loop until the wizard has left the power button, or
        // the second round could take the old waiting state for a new one. After the second press
        // the condition may already hold, so the wait for the report follows the loop.
        ASSERT_TRUE(until([&] {
            return mode() == WirelessDiagnosticsComponent::Report
                   || wizard().buttonTestPanel().currentButton.get()
                          != WirelessDiagnosticsComponent::ButtonTestPanel::PowerButton;
        }));
    }
    ASSERT_TRUE(until([&] { return mode() == WirelessDiagnosticsComponent::Report; }));
    // The unit is still plugged in here, which makes its absence from the session the window's
    // doing. The same lookup has to succeed after closing.
    EXPECT_EQ(engine->session->FindDevice(uid), nullptr) << "held while the window is open";

    auto& report = wizard().reportPanel();
    ASSERT_EQ(report.items().size(), 1u);
    auto& row = *report.items().front();
    EXPECT_EQ(row.text, "Device 1 (Vesper TX)");
    // Leaves time for the report to be painted before its pixels are read back.
    testing_support::pumpFor(200);
    const auto shot = grab("diagnostics-report.png");
    ASSERT_TRUE(shot.isValid());
    // Points within the row, one on each of its three check icons. With the row at (20, 60) in the
    // window, (267, 15) is read at (287, 75).
    for (const auto& p : { juce::Point<int>(267, 15), juce::Point<int>(314, 8), juce::Point<int>(360, 20) })
    {
        const auto at = window().getLocalPoint(&row, p);
        EXPECT_TRUE(testing_support::near(shot.getPixelAt(at.x, at.y), Item::passedColour, 3))
            << p.toString() << " " << shot.getPixelAt(at.x, at.y).toDisplayString(true);
    }

    click(report.finishedButton());
    ASSERT_EQ(mode(), WirelessDiagnosticsComponent::Done);
    EXPECT_FALSE(wizard().donePanel().hasIssues());
    grab("diagnostics-no-issues.png");
    click(wizard().donePanel().contactSupportButton());
    // Comparing the whole list also proves that one click opened one address.
    EXPECT_EQ(fake->documentOpener.asked, std::vector<std::string> { "https://s.example/support/contact" });
    click(wizard().donePanel().closeButton());
    EXPECT_FALSE(window().isOnDesktop());
    EXPECT_FALSE(window().shown.get());
    EXPECT_TRUE(until([&] { return engine->session->FindDevice(uid) != nullptr; })) << "taken on after closing";
    // The tile has a wait of its own, as the sidebar may follow the session a little later.
    EXPECT_TRUE(until([&] {
        for (auto* tile : main->sidebar->getDeviceList().getTiles())
            if (tile->uid == uid)
                return true;
        return false;
    })) << "its tile appears";
}

TEST_F(DiagnosticsProgram, ATransmitterUnpluggedDuringTheMemoryCheckIsReportedNotConnected)
{
    const auto transmitter = openAndBegin();
    // Waiting for this mode means the firmware check has already passed, and the 5 s the memory
    // check lasts leaves time to unplug the unit within it.
    ASSERT_TRUE(until([&] { return mode() == WirelessDiagnosticsComponent::MemoryAndSettingsCheck; },
                      testing_support::boundedWaitMs(30000)));
    backend.unplug(transmitter);
    ASSERT_TRUE(until([&] { return mode() == WirelessDiagnosticsComponent::Report; }));
    auto& row = *wizard().reportPanel().items().front();
    testing_support::pumpFor(200);
    const auto shot = grab("diagnostics-report-unplugged.png");
    const auto chip = window().getLocalPoint(&row, juce::Point<int>(267, 15));
    const auto gear = window().getLocalPoint(&row, juce::Point<int>(314, 8));
    const auto finger = window().getLocalPoint(&row, juce::Point<int>(360, 20));
    // The three colours show where the run stopped: firmware passed before the unplugging, memory
    // failed because of it, and the button test was not reached.
    EXPECT_TRUE(testing_support::near(shot.getPixelAt(chip.x, chip.y), Item::passedColour, 3));
    EXPECT_TRUE(testing_support::near(shot.getPixelAt(gear.x, gear.y), Item::failedColour, 3));
    EXPECT_TRUE(testing_support::near(shot.getPixelAt(finger.x, finger.y), Item::notRunColour, 3));
    click(wizard().reportPanel().finishedButton());
    // ASSERT, because the next line dereferences the report.
    ASSERT_NE(wizard().donePanel().report(), nullptr);
    // The line joins the label from the report's row with the reason for the failure.
    EXPECT_EQ(wizard().donePanel().report()->getText(), "-Device 1 (Vesper TX): Device not connected.");
    grab("diagnostics-testing-complete.png");
}

} // namespace diagnostics_program_test
