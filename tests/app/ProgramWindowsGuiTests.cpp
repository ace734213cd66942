// The whole program in process on the virtual display, its engine on the
// virtual HID backend with a simulated console plugged in: the firmware
// window, the factory-reset wizard and the on-board recordings dialog as the
// main component opens them, the firmware window's pixels read back from the
// X server.
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "assembly/OrvaneEngine.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "session/OrvaneSession.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tools/FakeConsole.h"
#include "tools/VirtualHidBackend.h"
#include "ui/common/reset/FactoryResetWindow.h"
#include "ui/common/firmware/FirmwareUpdateWindow.h"
#include "ui/common/OnboardRecordingsWindow.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using UID = BaseSessionInfo::UID;
using testing_support::pumpFor;
using testing_support::pumpUntil;

// Centred on the area, as centreAroundComponent places it (within a pixel).
void expectCentredOn(const juce::Component& window, juce::Rectangle<int> area)
{
    const auto a = window.getScreenBounds().getCentre();
    const auto b = area.getCentre();
    EXPECT_LE(std::abs(a.x - b.x), 1) << window.getScreenBounds().toString() << " over " << area.toString();
    EXPECT_LE(std::abs(a.y - b.y), 1) << window.getScreenBounds().toString() << " over " << area.toString();
}

void expectCentredOn(const juce::Component& window, const juce::Component& over)
{
    expectCentredOn(window, over.getScreenBounds());
}

class ProgramWindows : public testing::Test
{
protected:
    void SetUp() override
    {
        const auto settingsFile = folder.getChildFile("Mixara App.settings");
        // The update host's manifest asks the flagship console for 2.0.44.
        ASSERT_TRUE(app_test::writeSettingsFile(settingsFile, { { "UpdateHost", "u.example" } }));
        auto platform = std::make_unique<FakeShellPlatform>(settingsFile);
        // Its files named, and the server reached, so the window can offer the update.
        platform->fetcher.respond("https://u.example/manifest.json", 200,
                                  R"({"master-version": {"os-version": "2.0.300", "os-URL": "u.example/os.tar.gz",
                                      "os-md5": "u.example/os.md5"}})");
        platform->fetcher.respond("https://u.example/kelm-devices-manifest.json", 200, "{}");
        platform->hid = &backend;
        consoleUnit = backend.plug({ hidsim::FakeConsole::consoleDescription("MXS-1"), console });

        app = app_test::makeApplication(std::move(platform));
        main = app_test::startMainComponent(*app);
        ASSERT_NE(main, nullptr);
        engine = app->engineObject();

        // The program's HID table lists the console from the bus.
        ASSERT_TRUE(testing_support::pumpFlushingUntil(
            backend,
            [&] {
                for (const int id : collectDeviceIds(*engine->hidDevices))
                    if (const auto info = engine->hidDevices->GetDeviceInfo(id);
                        info && info->productId == ProductIds::mixaraStudio)
                    {
                        consoleId = id;
                        return true;
                    }
                return false;
            },
            testing_support::boundedWaitMs(10000)));
    }

    void TearDown() override { app_test::endApplication(app); }

    testing_support::TempFolder temp;
    juce::File folder { temp.path() };
    hidsim::VirtualHidBackend backend; // outlives the program, which talks to it
    std::shared_ptr<hidsim::FakeConsole> console = std::make_shared<hidsim::FakeConsole>();
    hidsim::UnitHandle consoleUnit;
    std::unique_ptr<OrvaneApplication> app;
    OrvaneEngine* engine = nullptr;
    MainComponent* main = nullptr;
    int consoleId = -1;
};

TEST_F(ProgramWindows, TheFirmwareWindowItsRequestOpensListsTheConsoleOnTheBus)
{
    auto& window = *main->firmwareUpdateWindow;
    pumpFor(200);
    EXPECT_FALSE(window.isOnDesktop()) << "opened before it was asked for";

    main->showFirmwareWindowRequest();
    ASSERT_TRUE(pumpUntil([&] { return window.isShowing() && window.getPeer() != nullptr; },
                          testing_support::boundedWaitMs(10000)));
    EXPECT_TRUE(window.isAlwaysOnTop());
    EXPECT_EQ(window.getDesktopWindowStyleFlags(), 0x101);
    expectCentredOn(window, *main);
    EXPECT_TRUE(app->mainWindowObject()->windowBusy.get());

    // One row, the console's, asking for the manifest's version.
    auto& content = window.getContent();
    const FirmwareUpdateItem* row = nullptr;
    ASSERT_TRUE(testing_support::pumpFlushingUntil(
        backend,
        [&] {
            for (const auto& r : content.getRows())
                if (r->uid == UID(BaseSessionInfo::MixaraStudio, consoleId))
                    row = r.get();
            return row != nullptr;
        },
        testing_support::boundedWaitMs(10000)));
    EXPECT_EQ(content.getRows().size(), 1u);
    EXPECT_TRUE(row->needsUpdate.get());
    EXPECT_EQ(row->availableVersion.get(), (VersionTriple { 2, 0, 44 }));
    EXPECT_FALSE(row->title.get().isEmpty());

    // As the X server shows it: the panel, the row's Update button, the
    // two buttons below.
    pumpFor(300);
    const auto screen = testing_support::grabScreen();
    ASSERT_TRUE(screen.isValid());
    const auto image = screen.getClippedImage(content.getScreenBounds()).createCopy();
    testing_support::keepScreenshot(image, "program-firmware-window.png");
    struct Probe
    {
        const char* what;
        int x, y;
        juce::uint32 argb;
    };
    const Probe probes[] = {
        { "background", 5, 5, 0xFFC4C4C4 },
        { "white panel", 36, 300, 0xFFFFFFFF },
        { "the console's Update button", 38 + 348 + 5, 62 + row->getY() + 16 + 5, 0xFF5394F6 },
        { "Update All", 135, 355, 0xFF5394F6 },
        { "Close", 282, 355, 0xFF7A7A7A },
    };
    for (const auto& p : probes)
        EXPECT_EQ(image.getPixelAt(p.x, p.y).getARGB(), p.argb) << p.what;
}

TEST_F(ProgramWindows, TheWizardAndTheOnBoardDialogOpenOnlyWhenAsked)
{
    auto& wizard = *main->factoryResetWindow;
    auto& onboard = *main->onboardRecordingsWindow;
    pumpFor(200);
    EXPECT_FALSE(wizard.isOnDesktop());
    EXPECT_FALSE(onboard.isOnDesktop());

    main->factoryResetRequest();
    ASSERT_TRUE(pumpUntil([&] { return wizard.isShowing(); }, testing_support::boundedWaitMs(10000)));
    EXPECT_EQ(wizard.getDesktopWindowStyleFlags(), 0x101);
    EXPECT_TRUE(wizard.isAlwaysOnTop());
    expectCentredOn(wizard, *main);
    // The console on the bus counts: the wizard asks to unplug everything.
    EXPECT_EQ(wizard.component().state.get(), FactoryResetComponent::UnplugAll);
    EXPECT_FALSE(onboard.isOnDesktop());
    wizard.component().closeRequested();
    ASSERT_TRUE(pumpUntil([&] { return !wizard.isOnDesktop(); }, testing_support::boundedWaitMs(10000)));
    EXPECT_FALSE(engine->session->suspended.get());

    // The session offers a transmitter for mounting: the dialog asks, above
    // the window that was active.
    app->mainWindowObject()->toFront(true);
    ASSERT_TRUE(pumpUntil([&] { return app->mainWindowObject()->isActiveWindow(); })) << "the main window active";
    const juce::Component* active = juce::TopLevelWindow::getActiveTopLevelWindow();
    engine->session->idleTransmitters.set({ UID(BaseSessionInfo::VesperTx, 9) });
    ASSERT_TRUE(pumpUntil([&] { return onboard.isShowing(); }, testing_support::boundedWaitMs(10000)));
    EXPECT_EQ(onboard.getDesktopWindowStyleFlags(), 0x100);
    EXPECT_TRUE(onboard.isAlwaysOnTop());
    if (active != nullptr)
        expectCentredOn(onboard, *active);
    else
        expectCentredOn(onboard, juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea);
    EXPECT_FALSE(wizard.isOnDesktop());

    // Withdrawn, the offer takes the dialog away.
    engine->session->idleTransmitters.set({});
    ASSERT_TRUE(pumpUntil([&] { return !onboard.isOnDesktop(); }, testing_support::boundedWaitMs(10000)));
}

} // namespace
