// Start-up, shutdown and the restart in place, on in-process fakes.
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"

#include "app/ApplicationSettings.h"
#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "assembly/OrvaneEngine.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbDetector.h"
#include "engine/UsbVendorIds.h"
#include "platform/desktop/FontCatalog.h"
#include "platform/desktop/LinuxFontCatalog.h"
#include "platform/net/LinuxHttpsFetcher.h"
#include "platform/net/NetworkInterfaces.h"
#include "platform/storage/FakeUsbRegistry.h"
#include "platform/system/LinuxQuitSignals.h"
#include "session/OrvaneSession.h"
#include "tests/support/HangWatchdog.h"
#include "tests/support/HttpsTestServer.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tests/update/app/AppUpdateTestSupport.h"
#include "tests/update/manifest/ManifestTexts.h"
#include "ui/common/OnboardRecordingsWindow.h"
#include "ui/common/OrvaneLookAndFeel.h"
#include "ui/common/OrvaneUpdateWindow.h"
#include "ui/common/ProgressOverlay.h"
#include "ui/common/firmware/FirmwareUpdateWindow.h"
#include "ui/common/reset/FactoryResetWindow.h"
#include "ui/console/kit/windows/MxDialogPopup.h"
#include "update/app/OrvaneAppUpdater.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/manifest/FirmwareTables.h"
#include "update/manifest/RequiredFirmwareVersions.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace P = ProductIds;

// These are the ten console products in the order in which the tables list them. Tests compare
// whole vectors against this one, so a changed order, a duplicate or a product left out fails them
// as surely as a wrong id does.
const std::vector<std::uint16_t> consoleIds {P::mixaraStudio,   P::mixaraStudioB,  P::mixaraStudioC, P::mixaraStudioD,
                                             P::mixaraCompact,  P::mixaraCompactB, P::mixaraCompactC, P::mixaraCompactD,
                                             P::tidel,          P::tidelB};

// Keeps the order and the number of the rows, so that a comparison with consoleIds also finds rows
// that are doubled, missing or moved.
std::vector<std::uint16_t> idsOf(const std::vector<RequiredFirmwareVersion>& rows)
{
    std::vector<std::uint16_t> ids;
    for (const auto& r : rows)
        ids.push_back(r.productId);
    return ids;
}

// Dispatches every message queued for the message thread before this call:
// a marker posted now runs after them (bounded, so a stuck loop fails).
[[nodiscard]] bool pumpQueued()
{
    // The flag is shared with the posted callback because that callback can outlive this call: if
    // the pump gives up first, the message is still queued and writes to the flag later, when a
    // plain local would be gone.
    auto marker = std::make_shared<bool>(false);
    // Whatever an earlier message posts while it is being handled lands behind the marker, so it
    // may still be waiting when this returns true. A test that needs such a second step has to
    // pump for it.
    juce::MessageManager::callAsync([marker] { *marker = true; });
    return testing_support::pumpUntil([&] { return *marker; });
}

// Asks JUCE's own list of top-level components instead of the application's pointer, so a window
// that stayed on the desktop after the pointer was cleared is still counted. Other top-level
// windows, such as dialogs, fail the cast and are passed over.
int mainWindowsOnDesktop()
{
    int count = 0;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (dynamic_cast<OrvaneApplication::MainWindow*>(desktop.getComponent(i)) != nullptr)
            ++count;
    return count;
}

// SetUp makes the fake platform but no application, which leaves the test body time to arrange the
// fakes through "fake" and to write a settings file. start() then hands the platform over and runs
// initialise, and TearDown ends the application. Anything that start-up reads has to be in place
// before start().
class StartUp : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isDirectory());
        // This only names the file. Unless a test calls writeSettings, the program starts with no
        // settings file at all.
        settingsFile = folder.getChildFile(".config/Kelm/Mixara App.settings");
        auto p = std::make_unique<FakeShellPlatform>(settingsFile);
        // The plain pointer has to be taken before the moves, which leave "p" and later "pending"
        // empty. It goes on pointing at the same object once the application owns it.
        fake = p.get();
        pending = std::move(p);
    }

    // Some tests have already ended the application, and one has reset the pointer, so the helper
    // also gets an application that is finished or an empty pointer.
    void TearDown() override { app_test::endApplication(app); }

    // Uses up the pending platform, so it can run once per test; a second call would pass on an
    // empty pointer.
    void create() { app = app_test::makeApplication(std::move(pending)); }

    // Runs initialise directly on the test's thread, with no framework loop around it. Messages
    // posted during start-up therefore wait until the test pumps them, which lets a test look at
    // the state in between. It returns whatever the outcome, so callers check lastStartOutcome()
    // themselves.
    OrvaneApplication& start()
    {
        create();
        app->initialise({});
        return *app;
    }

    // Started, and the update host's answers (fetched on a thread of their
    // own) taken on.
    OrvaneApplication& startAndTakeManifests()
    {
        start();
        // An ASSERT needs a function that returns void, so running out of time is recorded as a
        // failure here and the test goes on with the manifests still outstanding.
        EXPECT_TRUE(testing_support::pumpUntil([&] { return !app->awaitingManifests(); }));
        return *app;
    }

    // Has to be called before start(), because the update host and the other stored values are
    // taken up during start-up.
    void writeSettings(const std::map<juce::String, juce::String>& values)
    {
        // A fatal failure here leaves this helper but not the test that called it, which then
        // starts with whatever file there is.
        ASSERT_TRUE(app_test::writeSettingsFile(settingsFile, values));
    }

    // Describes a start that was refused with a box: one message, one request to stop, and nothing
    // built that would need taking down. That the power notices and the audio device are untouched
    // shows that the check came before both of them.
    void expectRefusedWith(const std::string& text)
    {
        // Guards the two reads of shown[0] below; with an empty list it leaves the helper before
        // they are reached.
        ASSERT_EQ(fake->userNotifier.shown.size(), 1u);
        EXPECT_EQ(fake->userNotifier.shown[0].title, "Error");
        EXPECT_EQ(fake->userNotifier.shown[0].text, text);
        EXPECT_EQ(fake->stopRequests, 1);
        EXPECT_EQ(app->mainWindowObject(), nullptr);
        EXPECT_EQ(app->engineObject(), nullptr);
        EXPECT_EQ(mainWindowsOnDesktop(), 0);
        EXPECT_FALSE(app->isPowerRegistered());
        EXPECT_EQ(fake->audioRequests, 0);
    }

    // Status 1 with no box and no window: only the lines on stderr tell why.
    void expectEndedWithoutABox()
    {
        EXPECT_TRUE(fake->userNotifier.shown.empty());
        EXPECT_EQ(fake->stopRequests, 1);
        // The status tells this end apart from that of a second instance, which stops just as
        // quietly but with 0.
        EXPECT_EQ(app->getApplicationReturnValue(), 1);
        EXPECT_EQ(app->mainWindowObject(), nullptr);
        EXPECT_EQ(app->engineObject(), nullptr);
        EXPECT_EQ(mainWindowsOnDesktop(), 0);
        EXPECT_FALSE(app->isPowerRegistered());
        EXPECT_EQ(fake->audioRequests, 0);
    }

    testing_support::TempFolder temp; // removed after TearDown
    // "folder" is built from temp.path(), so "temp" has to stay declared above it. Members are
    // destroyed in reverse order, which also puts the removal of the folder after the
    // application's destruction.
    juce::File folder {temp.path()}, settingsFile;
    // Not an owner. It dangles once the application object is destroyed, since the platform goes
    // with it.
    FakeShellPlatform* fake = nullptr;
    // Owns the platform between SetUp and create(), so a test that never starts the application
    // still frees it.
    std::unique_ptr<FakeShellPlatform> pending;
    std::unique_ptr<OrvaneApplication> app;
};

TEST_F(StartUp, BuildsEverythingAndOpensTheFixedSizeMainWindow)
{
    auto& a = start();
    // Fatal, because the lines below look into the window and the engine, which exist only after a
    // start that ended as running.
    ASSERT_EQ(a.lastStartOutcome(), OrvaneApplication::StartOutcome::running);
    EXPECT_TRUE(fake->userNotifier.shown.empty());
    EXPECT_EQ(fake->stopRequests, 0);

    // Our lock with a single try, each sibling's taken and released again.
    const auto attempts = fake->lock.attempts();
    // The order matters as well as the number: the program takes its own lock first and then tries
    // the two siblings.
    ASSERT_EQ(attempts.size(), 3u);
    EXPECT_EQ(attempts[0].name, "Mixara App");
    EXPECT_EQ(attempts[1].name, "Kelm Convoy");
    EXPECT_EQ(attempts[2].name, "Kelm QUORUM");
    for (const auto& at : attempts)
    {
        EXPECT_EQ(at.timeoutMs, 0) << at.name;
        EXPECT_TRUE(at.taken) << at.name;
    }
    // The attempts record that all three locks were taken, while isHeldByUs tells what is held
    // now. Taken but no longer held is what shows that a sibling's lock was given back, so that
    // the sibling can still start later.
    EXPECT_TRUE(fake->lock.isHeldByUs("Mixara App"));
    EXPECT_FALSE(fake->lock.isHeldByUs("Kelm Convoy"));
    EXPECT_FALSE(fake->lock.isHeldByUs("Kelm QUORUM"));
    EXPECT_TRUE(a.isPowerRegistered());
    EXPECT_EQ(fake->signals.starts, 1);
    // The line has already been handed to the platform by the end of start-up, complete with the
    // display's name, so nothing has to be composed when the connection is lost.
    EXPECT_EQ(fake->displayLossLines,
              (std::vector<std::string> { "Mixara App: lost the connection to the X server at DISPLAY=:0; ending" }));

    auto* window = a.mainWindowObject();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getName(), juce::String("Mixara App"));
    EXPECT_TRUE(window->isOnDesktop());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isResizable());
    EXPECT_FALSE(window->isUsingNativeTitleBar());
    EXPECT_EQ(window->getTitleBarHeight(), 71);
    EXPECT_EQ(window->getWidth(), 1200);
    EXPECT_EQ(window->getHeight(), 720);
    ASSERT_NE(dynamic_cast<MainComponent*>(window->getContentComponent()), nullptr);
    // The content gets what the title bar leaves of the window: 720 - 71 = 649.
    EXPECT_EQ(window->getContentComponent()->getBounds().getHeight(), 649);
    // No device has been found at this point, so the title bar starts in the colour for that
    // state.
    EXPECT_EQ(window->titleColour.get(), juce::Colour(MainComponent::noDeviceTitleColour));
    EXPECT_EQ(mainWindowsOnDesktop(), 1);

    // The engine got the long-lived objects it refers to.
    auto* engine = a.engineObject();
    ASSERT_NE(engine, nullptr);
    // Addresses are compared, not values: a copy would look equal now but would miss every later
    // change. Since the engine refers to objects held by the application, they have to outlive it.
    EXPECT_EQ(&engine->outputDevice, &a.settingsObject()->outputDevice);
    EXPECT_EQ(&engine->appUpdater, a.appUpdaterObject());
    EXPECT_EQ(&engine->firmwareData, a.firmwareDataObject());
    // Its output-device series is armed for the chosen output.
    ASSERT_NE(engine->outputSetup, nullptr);
    EXPECT_TRUE(engine->outputSetup->IsRetrying());
    EXPECT_EQ(engine->outputSetup->MakeRequest(48000.0).outputDeviceName, juce::String("Speakers"));

    // The default look and feel is global to JUCE, so this shows what every component without one
    // of its own will use.
    auto* laf = dynamic_cast<OrvaneLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel());
    ASSERT_NE(laf, nullptr);
    EXPECT_FALSE(laf->isUsingNativeAlertWindows());

    // TRANS gives back the key itself when no translation is installed, so getting the English
    // sentence proves that the language table was loaded.
    EXPECT_EQ(TRANS("FW_UPDATE_COMPLETE"), juce::String("Update complete"));
    EXPECT_EQ(currentLanguage, juce::String("en"));
    ASSERT_NE(a.firmwareTablesObject(), nullptr);
    EXPECT_EQ(&engine->firmwareTables, a.firmwareTablesObject()) << "the engine reads the tables start-up filled";
    // No settings file names an update host in this test, so these versions are the ones start-up
    // puts into the tables without any manifest.
    EXPECT_EQ(a.firmwareTablesObject()->latestLumaraVersions()[0], "1.2.07.1190");
    EXPECT_EQ(a.firmwareTablesObject()->latestLumaraVersions()[1], "1.2.07.1190");
}

// Covers two kinds of shared dialog: overlays that are children of the main component, where
// hidden means not visible, and separate windows, where closed means not on the desktop. It then
// follows how opening and closing a window reaches the main window and the session.
TEST_F(StartUp, TheSharedDialogsAreBuiltHiddenAndTheFirmwareAndFactoryResetWindowsOpenWhenAsked)
{
    auto& a = start();
    ASSERT_EQ(a.lastStartOutcome(), OrvaneApplication::StartOutcome::running);
    auto* main = dynamic_cast<MainComponent*>(a.mainWindowObject()->getContentComponent());
    ASSERT_NE(main, nullptr);
    auto* engine = a.engineObject();

    // Built once, all hidden: the two overlays as children at full size.
    ASSERT_NE(main->progressOverlay, nullptr);
    ASSERT_NE(main->updateWindow, nullptr);
    EXPECT_EQ(main->progressOverlay->getParentComponent(), main);
    EXPECT_EQ(main->updateWindow->getParentComponent(), main);
    // The overlays already have their full size while hidden, so showing one needs no layout step
    // first.
    EXPECT_EQ(main->progressOverlay->getBounds(), main->getLocalBounds());
    EXPECT_EQ(main->updateWindow->getBounds(), main->getLocalBounds());
    EXPECT_FALSE(main->progressOverlay->isVisible());
    EXPECT_FALSE(main->updateWindow->isVisible());
    EXPECT_FALSE(main->firmwareUpdateWindow->isOnDesktop());
    EXPECT_FALSE(main->factoryResetWindow->isOnDesktop());
    EXPECT_FALSE(main->onboardRecordingsWindow->isOnDesktop());
    EXPECT_EQ(mainWindowsOnDesktop(), 1);

    // The firmware window opens on its request, busies the main window and
    // leaves the session taking on devices; asked again, it only comes forward.
    main->showFirmwareWindowRequest();
    auto& firmware = *main->firmwareUpdateWindow;
    ASSERT_TRUE(firmware.isOnDesktop());
    EXPECT_TRUE(firmware.isVisible());
    EXPECT_TRUE(firmware.shown.get());
    EXPECT_TRUE(a.mainWindowObject()->windowBusy.get());
    EXPECT_FALSE(engine->session->suspended.get());
    // Putting a window on the desktop anew could give it a new native peer. The same peer after
    // the second request shows that the open window was left in place.
    const auto* peer = firmware.getPeer();
    main->showFirmwareWindowRequest();
    EXPECT_EQ(firmware.getPeer(), peer);
    // Clearing the flag stands for closing the window. The busy flag is read on the next line
    // without pumping, so the change has to arrive through a direct call and not through a queued
    // message.
    firmware.shown.set(false);
    EXPECT_FALSE(a.mainWindowObject()->windowBusy.get());

    // Asked for, the wizard opens above the main window, which is then busy
    // while the session holds new HID devices back.
    main->factoryResetRequest();
    auto& wizard = *main->factoryResetWindow;
    ASSERT_TRUE(wizard.isOnDesktop());
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_TRUE(wizard.isAlwaysOnTop());
    EXPECT_EQ(wizard.getDesktopWindowStyleFlags(), 0x101);
    EXPECT_TRUE(wizard.shown.get());
    EXPECT_TRUE(a.mainWindowObject()->windowBusy.get());
    // This is where the wizard differs from the firmware window, during which "suspended" stays
    // false. Both make the main window busy, but only this one holds devices back.
    EXPECT_TRUE(engine->session->suspended.get());
    EXPECT_FALSE(main->onboardRecordingsWindow->isOnDesktop());

    wizard.shown.set(false);
    EXPECT_FALSE(a.mainWindowObject()->windowBusy.get());
    // Closing has to undo both effects; a session left suspended would go on holding new devices
    // back after the wizard had gone.
    EXPECT_FALSE(engine->session->suspended.get());
}

// Counts the listings the video-console discovery asks for.
class CountingInterfaceLister final : public netif::InterfaceLister
{
public:
    // Returns no interfaces, so discovery has no network to search, and a device found in the test
    // can come only from the USB list.
    std::vector<netif::Interface> list() override
    {
        ++calls;
        return {};
    }
    // Atomic, so the test can poll the count while a listing is counted on another thread.
    std::atomic<int> calls { 0 };
};

TEST_F(StartUp, TheEngineTakesThePlatformsUsbListAndNetworkInterfaces)
{
    usb::FakeRegistry registry;
    usb::DeviceInfo videoConsole;
    videoConsole.vendorId = makerUsbVendorId;
    videoConsole.productId = ProductIds::lumaraUsb;
    videoConsole.serialNumber = "LMR-A";
    registry.plug(videoConsole);
    usb::DeviceInfo other = videoConsole;
    other.productId = ProductIds::mixaraStudio;
    // The second device has the same vendor and serial number and differs in its product id alone.
    // One result out of two plugged devices therefore shows that the detector selects by product.
    registry.plug(other);
    // The detector reads the fake's hand-driven clock, so its next poll falls due when the test
    // advances the time and not after a real wait.
    fake->usb = std::make_shared<Usb::Detector>(registry, fake->manualClock);
    CountingInterfaceLister interfaces;
    fake->interfaces = &interfaces;

    auto& a = start();
    ASSERT_EQ(a.lastStartOutcome(), OrvaneApplication::StartOutcome::running);
    // The USB video console, found at the next poll of the fake list.
    fake->manualClock.advance(1000);
    const auto devices = a.engineObject()->usbDetector->getDevices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].serialNumber, "LMR-A");
    EXPECT_TRUE(
        testing_support::pumpUntil([&] { return interfaces.calls.load() > 0; }, testing_support::boundedWaitMs(5000)))
        << "discovery never listed the platform's interfaces";
    // Ends the application inside the test because "registry" and "interfaces" are locals that the
    // platform refers to. They are destroyed on leaving this body, before TearDown runs.
    app_test::endApplication(app);
}

// The settings hold no host here. The wait for manifests must still come to an end, and the table
// must still have a row for each console, with a zero version that stands for no required update.
TEST_F(StartUp, WithoutAnUpdateHostFetchesNothingAndRequiresNoConsoleUpdate)
{
    startAndTakeManifests();
    EXPECT_TRUE(fake->fetcher.requests().empty());
    const auto rows = app->firmwareTablesObject()->requiredFirmwareVersions();
    // The rows are there even without a manifest, so code that looks up a console's requirement
    // finds a zero version and not a missing row.
    EXPECT_EQ(idsOf(rows), consoleIds);
    for (const auto& r : rows)
    {
        EXPECT_TRUE(r.version.isZero()) << r.productId;
        EXPECT_TRUE(r.text.empty());
        EXPECT_EQ(r.value, 0);
    }
    EXPECT_FALSE(app->appUpdaterObject()->updateAvailable);
    EXPECT_FALSE(app->firmwareDataObject()->manifests()->allowNonConsoleDownloads);
}

// The fetcher is given no answers, so each of the five requests fails. That must leave the
// built-in minimums standing and the window open.
TEST_F(StartUp, AllFiveManifestsUnreachableStillOpenTheWindow)
{
    writeSettings({{"UpdateHost", "updates.example"}});
    startAndTakeManifests();
    // Start-up's three and the video consoles' two are asked for on threads
    // of their own, each group in its order.
    const auto asked = fake->fetcher.requests();
    // Takes the group's URLs out of the combined list and compares what is left in order. If the
    // two threads interleave as devices, lmr, manifest, sprig, mini, the first group still reads
    // devices, manifest, mini. A URL asked for twice makes "seen" longer than the group and fails.
    const auto inOrder = [&asked](const std::vector<std::string>& group) {
        std::vector<std::string> seen;
        std::copy_if(asked.begin(), asked.end(), std::back_inserter(seen),
                     [&group](const std::string& url) { return std::count(group.begin(), group.end(), url) != 0; });
        return seen == group;
    };
    // The order checks ignore URLs that belong to neither group, so the total is what rules out a
    // sixth request.
    EXPECT_EQ(asked.size(), 5u);
    EXPECT_TRUE(inOrder({ "https://updates.example/kelm-devices-manifest.json", "https://updates.example/manifest.json",
                          "https://updates.example/mxs-mini-manifest.json" }));
    EXPECT_TRUE(inOrder({ "https://updates.example/lmr/lmr-update-manifest.json",
                          "https://updates.example/lmr/lmrsprig-update-manifest.json" }));
    const auto rows = app->firmwareTablesObject()->requiredFirmwareVersions();
    ASSERT_EQ(rows.size(), 10u);
    for (const auto& r : rows)
        EXPECT_TRUE(r.version.isZero()) << r.productId;
    // With no answer from the host, the minimums stay at the versions that start-up itself
    // supplied, one for each of the two video consoles.
    EXPECT_EQ(app->firmwareTablesObject()->minimumLumaraVersions(),
              (std::array<juce::String, 2> { "1.2.07.1190", "1.2.07.1190" }));
    ASSERT_NE(app->mainWindowObject(), nullptr);
    EXPECT_TRUE(app->mainWindowObject()->isVisible());
}

TEST_F(StartUp, TheVideoConsoleManifestsGiveTheSessionsUpdaterItsPackagesAndTheMinimums)
{
    writeSettings({ { "UpdateHost", "u.example" } });
    // The first file fills index 0 of the updater's tables and the second fills index 1. Within a
    // table the channel is the key: "master-version" ends up under 0 and "beta-version" under 1.
    fake->fetcher.respond("https://u.example/lmr/lmr-update-manifest.json", 200,
                          R"({"master-version": {"full-version": "1.3.0.1500", "full-URL": "u.example/t7.fwupd",
                                                 "full-md5": "0123456789abcdef0123456789abcdef"},
                              "minimum-version-orvane": {"full-version": "1.2.08.1200"}})");
    fake->fetcher.respond("https://u.example/lmr/lmrsprig-update-manifest.json", 200,
                          R"({"beta-version": {"full-version": "1.4.1.20"},
                              "minimum-version-orvane": {"full-version": "1.4.0.1"}})");
    // Start-up's own three manifests get no answer in this test, so the wait also has to end when
    // one group fails and the other succeeds.
    startAndTakeManifests();
    EXPECT_EQ(app->firmwareTablesObject()->minimumLumaraVersions(),
              (std::array<juce::String, 2> { "1.2.08.1200", "1.4.0.1" }));
    auto& updater = app->engineObject()->session->GetLumaraUpdater();
    // Looks the channel up with find because the table is const and operator[] would insert. A
    // missing entry turns into "(none)", which shows in the failure message, and the test runs on.
    const auto entry = [](const LumaraFirmwareUpdater::Table& table, int channel) {
        const auto found = table.find(channel);
        return found != table.end() ? found->second : juce::String("(none)");
    };
    EXPECT_EQ(entry(updater.packageVersions[0], 0), "1.3.0.1500");
    // The package address is kept as the manifest gives it, without a scheme.
    EXPECT_EQ(entry(updater.packageUrls[0], 0), "u.example/t7.fwupd");
    EXPECT_EQ(entry(updater.packageMd5s[0], 0), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(entry(updater.packageVersions[1], 1), "1.4.1.20");
    EXPECT_FALSE(app->engineObject()->session->IsHeld()) << "the consoles' manifests end the wait too";
}

TEST_F(StartUp, AHostThatCouldCarryMoreThanAHostIsNotAsked)
{
    writeSettings({{"UpdateHost", "evil.example/x?y="}});
    startAndTakeManifests();
    EXPECT_TRUE(fake->fetcher.requests().empty());
    EXPECT_NE(app->mainWindowObject(), nullptr);
}

TEST_F(StartUp, FillsTheTablesFromTheManifests)
{
    // A port is accepted as part of the host and is carried into each URL, unlike the path and
    // query of the test before.
    writeSettings({{"UpdateHost", "u.example:8443"}});
    fake->fetcher.respond("https://u.example:8443/kelm-devices-manifest.json", 200,
                          R"({"tidel-manifest": {"main-version": {"os-version": "1.7.3"}},
                              "mx-app-manifest": {"macos": {"main-version": {"update-version": "2.0.105"}}}})");
    // The "2.0.300" given here is expected in the table as 2.0.44: the last part is kept in eight
    // bits, and 300 - 256 = 44.
    fake->fetcher.respond("https://u.example:8443/manifest.json", 200, R"({"master-version": {"os-version": "2.0.300"}})");
    // This version has two parts and not three. It is not completed to 2.1.0; the four compact
    // consoles keep the zero version, which requires nothing.
    fake->fetcher.respond("https://u.example:8443/mxs-mini-manifest.json", 200, R"({"master-version": {"os-version": "2.1"}})");
    startAndTakeManifests();

    // One entry for each console id, since the loop below reads it with at(), which throws for an
    // id that is not listed. An empty triple is the zero version.
    const std::map<std::uint16_t, VersionTriple> expected {
        {P::mixaraStudio, {2, 0, 44}}, {P::mixaraStudioB, {2, 0, 44}}, {P::mixaraStudioC, {2, 0, 44}},
        {P::mixaraStudioD, {2, 0, 44}}, {P::mixaraCompact, {}},        {P::mixaraCompactB, {}},
        {P::mixaraCompactC, {}},        {P::mixaraCompactD, {}},       {P::tidel, {1, 7, 3}},
        {P::tidelB, {1, 7, 3}}};
    const auto rows = app->firmwareTablesObject()->requiredFirmwareVersions();
    EXPECT_EQ(idsOf(rows), consoleIds);
    for (const auto& r : rows)
        EXPECT_EQ(r.version, expected.at(r.productId)) << r.productId;

    // The program is up to date, so firmware of other products may come from the manifests.
    EXPECT_TRUE(app->appUpdaterObject()->IsUpToDate());
    // The manifest offers 2.0.105, which counts as up to date here, while 2.0.106 in a later test
    // counts as an update. The pair pins the border on both sides.
    EXPECT_FALSE(app->appUpdaterObject()->updateAvailable);
    EXPECT_TRUE(app->firmwareDataObject()->manifests()->allowNonConsoleDownloads);
}

TEST_F(StartUp, DontCheckManifestKeepsOtherProductsOffTheManifests)
{
    // The setting is combined with a manifest that makes the program up to date, so that it alone
    // can be the reason for refusing the other products.
    writeSettings({{"UpdateHost", "u.example"}, {"DontCheckManifest", "1"}});
    // An offer of 2.0.100 lies below the version that is running, which also counts as up to date;
    // it need not be equal.
    fake->fetcher.respond("https://u.example/kelm-devices-manifest.json", 200,
                          R"({"mx-app-manifest": {"macos": {"main-version": {"update-version": "2.0.100"}}}})");
    startAndTakeManifests();
    EXPECT_TRUE(app->appUpdaterObject()->IsUpToDate());
    EXPECT_FALSE(app->firmwareDataObject()->manifests()->allowNonConsoleDownloads);
    // The setting leaves consoles alone: a console may still take its firmware from the server,
    // while the microphone on the next line may not.
    EXPECT_TRUE(app->firmwareDataObject()->IsEligibleForServerFirmware(P::mixaraStudio));
    EXPECT_FALSE(app->firmwareDataObject()->IsEligibleForServerFirmware(P::sable2));
}

TEST_F(StartUp, OffersAProgramUpdateOnlyAboveTheSkippedVersion)
{
    // The skipped version and the offered one are equal, which is the border case: 2.0.106 is not
    // above 2.0.106, so nothing is offered. The program still does not count as up to date,
    // because skipping an update does not install it.
    writeSettings({{"UpdateHost", "u.example"}, {"SkipOrvaneUpdate", "2.0.106"}});
    fake->fetcher.respond("https://u.example/kelm-devices-manifest.json", 200,
                          R"({"mx-app-manifest": {"macos": {"main-version": {"update-version": "2.0.106"}}}})");
    startAndTakeManifests();
    EXPECT_FALSE(app->appUpdaterObject()->updateAvailable);
    EXPECT_FALSE(app->firmwareDataObject()->manifests()->allowNonConsoleDownloads); // not up to date
}

// Checks the state twice, once straight after initialise and once after the answer has been taken
// on. In between, the session must hold devices back, because their required versions are not
// known yet.
TEST_F(StartUp, TheWindowIsUpBeforeTheUpdateHostAnswersAndWhatItSaysIsTakenOnAfter)
{
    writeSettings({{"UpdateHost", "u.example"}});
    fake->fetcher.respond("https://u.example/kelm-devices-manifest.json", 200,
                          R"({"tidel-manifest": {"main-version": {"os-version": "1.7.3"}},
                              "mx-app-manifest": {"macos": {"main-version": {"update-version": "2.0.106"}}}})");
    start();
    // Nothing of the answer yet: initialise never waited for it.
    ASSERT_NE(app->mainWindowObject(), nullptr);
    EXPECT_TRUE(app->mainWindowObject()->isVisible());
    auto* main = dynamic_cast<MainComponent*>(app->mainWindowObject()->getContentComponent());
    ASSERT_NE(main, nullptr);
    // The fetch may already have finished on its own thread, but its answer is taken on by the
    // message thread, and the test has pumped nothing since start(). That keeps this state steady
    // enough to check without a race.
    EXPECT_TRUE(app->awaitingManifests());
    EXPECT_FALSE(app->appUpdaterObject()->updateAvailable);
    EXPECT_FALSE(main->updatePrompt->isVisible());
    EXPECT_TRUE(app->engineObject()->session->IsHeld()) << "no device is taken on before the tables are filled";

    ASSERT_TRUE(testing_support::pumpUntil([&] { return !app->awaitingManifests(); }));
    EXPECT_TRUE(app->appUpdaterObject()->updateAvailable);
    EXPECT_TRUE(main->updatePrompt->isVisible()) << "the offer, once it has come";
    for (const auto& r : app->firmwareTablesObject()->requiredFirmwareVersions())
        if (r.productId == P::tidel)
        {
            EXPECT_EQ(r.version, (VersionTriple {1, 7, 3}));
        }
    // Ending the hold belongs to the same step as filling the tables. If it stayed on, no device
    // would be taken on even though the versions were known.
    EXPECT_FALSE(app->engineObject()->session->IsHeld());
    app_test::endApplication(app);
}

TEST_F(StartUp, TheHidTableTakesOnlyTheTenConsoleProducts)
{
    // Shows that the unfiltered list is longer than ten, without which a table of exactly the ten
    // consoles would prove no filtering.
    ASSERT_GT(RecognisedProducts().supportedUsbDevices().size(), 10u);
    start();
    const auto& recognised = app->firmwareTablesObject()->recognisedProducts;
    std::vector<std::uint16_t> ids;
    for (const auto& d : recognised.supportedUsbDevices())
        ids.push_back(d.productId);
    EXPECT_EQ(ids, consoleIds);
    EXPECT_FALSE(recognised.FindSupportedUsbDevice(0x3A5E, P::sable2).has_value()); // a microphone
    EXPECT_TRUE(recognised.FindSupportedUsbDevice(0x3A5E, P::tidelB).has_value());
    // The same object and not an equal one: the HID side looks products up in the very table that
    // start-up narrowed.
    EXPECT_EQ(&app->engineObject()->hidDevices->recognisedProducts(), &recognised);
}

// The user already has the program open, so this is no error: no box, status 0, and one line on
// stderr for someone who started it from a terminal.
TEST_F(StartUp, ASecondInstanceEndsQuietlyWithoutWaiting)
{
    fake->lock.holdElsewhere("Mixara App");
    auto& a = start();
    EXPECT_EQ(a.lastStartOutcome(), OrvaneApplication::StartOutcome::alreadyRunning);
    EXPECT_TRUE(fake->userNotifier.shown.empty());
    EXPECT_EQ(fake->stopRequests, 1);
    // A single attempt means that the start ended at its own lock and never tried the siblings,
    // whose locks it would otherwise have taken for a moment.
    ASSERT_EQ(fake->lock.attempts().size(), 1u);
    EXPECT_EQ(fake->lock.attempts()[0].timeoutMs, 0);
    EXPECT_EQ(a.mainWindowObject(), nullptr);
    EXPECT_EQ(mainWindowsOnDesktop(), 0);
    EXPECT_EQ(fake->powerEvents.starts.load(), 0);
    EXPECT_EQ(fake->audioRequests, 0);
    EXPECT_EQ(a.getApplicationReturnValue(), 0);
    EXPECT_EQ(fake->stderrLines, (std::vector<std::string> {"Mixara App: already running"}));
}

// A lock that cannot be opened is kept apart from one held by somebody else. Whether another
// instance runs is unknown, so the program says what went wrong and ends with 1, where the second
// instance ends with 0.
TEST_F(StartUp, AnUnusableLockEndsWithItsProblemAndStatusOne)
{
    fake->lock.failToOpen("Mixara App");
    auto& a = start();
    EXPECT_EQ(a.lastStartOutcome(), OrvaneApplication::StartOutcome::lockUnusable);
    EXPECT_EQ(fake->stderrLines, (std::vector<std::string> {"Mixara App: cannot create the single-instance lock: "
                                                            + FakeInstanceLock::unusableProblem("Mixara App")}));
    expectEndedWithoutABox();
    EXPECT_FALSE(a.holdsInstanceLock());
    EXPECT_EQ(fake->lock.attempts().size(), 1u); // no sibling asked
}

TEST_F(StartUp, ASiblingLockThatCannotBeExaminedEndsWithoutClaimingTheSiblingRuns)
{
    fake->lock.failToOpen("Kelm Convoy");
    // The second sibling is set to be running as a trap: had the start gone on to it, a box would
    // have been shown. No box and two attempts, its own lock and Kelm Convoy, show that it stopped
    // at the first doubt.
    fake->lock.holdElsewhere("Kelm QUORUM");
    auto& a = start();
    EXPECT_EQ(a.lastStartOutcome(), OrvaneApplication::StartOutcome::siblingUnknown);
    EXPECT_EQ(fake->stderrLines,
              (std::vector<std::string> {
                  "Mixara App: cannot tell whether Kelm Convoy is running: " + FakeInstanceLock::unusableProblem("Kelm Convoy"),
                  "Mixara App: not starting; if Kelm Convoy is not running, remove that lock file"}));
    expectEndedWithoutABox();
    EXPECT_EQ(fake->lock.attempts().size(), 2u); // the second sibling not asked
}

struct DisplayCase
{
    std::string display, line;
};

// GoogleTest finds this through the type's own namespace, so it has to stay beside DisplayCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const DisplayCase& c, std::ostream* os)
{
    *os << "DISPLAY=\"" << c.display << '"';
}

// Joins the fixture to a parameter, so each case gets a fresh folder, platform and application,
// and the test reads its values through GetParam().
class DisplayCheck : public StartUp, public testing::WithParamInterface<DisplayCase>
{
};

TEST_P(DisplayCheck, WithoutADisplayEndsBeforeAnyWindowOrBox)
{
    fake->display = GetParam().display;
    // Both cases fail to open the display; the string above merely decides which of the two
    // messages is printed.
    fake->displayWorks = false;
    // Even a check that would show a box comes too late.
    fake->lock.holdElsewhere("Kelm Convoy");
    auto& a = start();
    EXPECT_EQ(a.lastStartOutcome(), OrvaneApplication::StartOutcome::noDisplay);
    EXPECT_EQ(fake->stderrLines, (std::vector<std::string> {GetParam().line}));
    expectEndedWithoutABox();
}

INSTANTIATE_TEST_SUITE_P(
    Display, DisplayCheck,
    testing::Values(DisplayCase {":99", "Mixara App: cannot open the display DISPLAY=:99: no X server answers there"},
                    DisplayCase {"", "Mixara App: cannot open the display: DISPLAY is not set"}));

struct SiblingCase
{
    std::vector<std::string> held;
    const char* message;
    // Counts the program's own lock first. With Kelm Convoy held it is own and Convoy, 2; with
    // only Kelm QUORUM held it is own, Convoy and QUORUM, 3; with both held the search ends at
    // Convoy, so 2 again.
    std::size_t attempts;
};

class SiblingCheck : public StartUp, public testing::WithParamInterface<SiblingCase>
{
};

TEST_P(SiblingCheck, NamesTheFirstRunningSiblingAndOpensNothing)
{
    for (const auto& name : GetParam().held)
        fake->lock.holdElsewhere(name);
    auto& a = start();
    EXPECT_EQ(a.lastStartOutcome(), OrvaneApplication::StartOutcome::siblingRunning);
    expectRefusedWith(GetParam().message);
    // The box's text for a terminal too.
    EXPECT_EQ(fake->stderrLines, (std::vector<std::string> { std::string("Mixara App: ") + GetParam().message }));
    EXPECT_EQ(fake->lock.attempts().size(), GetParam().attempts);
    // The program's own lock is already taken when the sibling is found and is still held after
    // the refusal, so it goes with the application object and not with the failed start.
    EXPECT_TRUE(a.holdsInstanceLock());
    EXPECT_EQ(a.getApplicationReturnValue(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Held, SiblingCheck,
    testing::Values(
        SiblingCase {{"Kelm Convoy"}, "Kelm Convoy is running, please close it before running Mixara App.", 2},
        SiblingCase {{"Kelm QUORUM"}, "Kelm QUORUM is running, please close it before running Mixara App.", 3},
        SiblingCase {{"Kelm Convoy", "Kelm QUORUM"}, "Kelm Convoy is running, please close it before running Mixara App.", 2}));

class FontCheck : public StartUp, public testing::WithParamInterface<std::vector<std::string>>
{
};

// Looks for one family by name because "KELM Noto Sans CJK SC B" is the one that is missing in all
// four cases below, whatever else is missing with it.
TEST_P(FontCheck, EndsWithTheMissingFontsMessage)
{
    fake->fontCatalog.setFamilies(GetParam());
    auto& a = start();
    EXPECT_EQ(a.lastStartOutcome(), OrvaneApplication::StartOutcome::fontsMissing);
    // The box names the missing families, the folders looked in and the way out.
    const std::string folders = "/fake/prefix/share/mixara-app/fonts, /fake/home/.local/share/fonts/kelm and "
                                "fontconfig's font folders";
    const std::string remedy = "install the program again (cmake --install), or run scripts/install-fonts from its "
                               "source folder as this user (it puts them in /fake/home/.local/share/fonts/kelm)";
    ASSERT_EQ(fake->userNotifier.shown.size(), 1u);
    const auto& box = fake->userNotifier.shown[0].text;
    // rfind with a start position of 0 can match at the very beginning and nowhere else, so this
    // is a test for a prefix.
    EXPECT_EQ(box.rfind("Missing fonts, please reinstall Mixara App\n\n", 0), 0u) << box;
    EXPECT_NE(box.find("KELM Noto Sans CJK SC B"), std::string::npos) << box;
    EXPECT_NE(box.find(" not found in " + folders + ".\n\nTo mend it, " + remedy + "."), std::string::npos) << box;
    // The box's text has been examined above. Handing it back satisfies the text comparison in the
    // helper, so what this call adds is the rest: one box, one request to stop, and nothing built.
    expectRefusedWith(box);
    EXPECT_EQ(a.getApplicationReturnValue(), 1);

    // The terminal gets the same.
    ASSERT_EQ(fake->stderrLines.size(), 2u);
    const auto& where = fake->stderrLines[0];
    EXPECT_EQ(where.rfind("Mixara App: missing fonts (", 0), 0u) << where;
    EXPECT_NE(where.find("KELM Noto Sans CJK SC B"), std::string::npos) << where;
    EXPECT_NE(where.find("; they are looked for in " + folders), std::string::npos) << where;
    EXPECT_EQ(fake->stderrLines[1], "Mixara App: " + remedy);
}

// The cases go from no fonts at all to near misses. The last two hold a family with a small "b"
// and one with a trailing blank, and neither may pass for the real name, so family names are
// matched exactly.
INSTANTIATE_TEST_SUITE_P(
    Families, FontCheck,
    testing::Values(std::vector<std::string> {},
                    std::vector<std::string> {"KELM Noto Sans Hindi R", "KELM Noto Sans Hindi B", "KELM Noto Sans CJK SC R"},
                    std::vector<std::string> {"KELM Noto Sans Hindi R", "KELM Noto Sans Hindi B", "KELM Noto Sans CJK SC R",
                                              "KELM Noto Sans CJK SC b"},
                    std::vector<std::string> {"KELM Noto Sans Hindi R", "KELM Noto Sans Hindi B", "KELM Noto Sans CJK SC R",
                                              "KELM Noto Sans CJK SC B "}));

// With some families found, the message names only the missing ones and
// the folders where the others were found, each once.
struct FoundFontsCase
{
    // Goes into the trace, so a failure says which case it belongs to.
    const char* what;
    std::vector<std::pair<std::string, std::string>> found; // family, its folder
    // Both are the exact wording expected in the message, not lists to be joined: separators and
    // order are part of what is checked.
    std::string missing, others;
};

class FoundFonts : public StartUp, public testing::WithParamInterface<FoundFontsCase>
{
};

// The first two are folders that the message lists as searched. The third is not listed by name;
// it stands for one of fontconfig's folders and appears only when a family was found there.
const std::string installedFonts = "/fake/prefix/share/mixara-app/fonts",
                  ownFonts = "/fake/home/.local/share/fonts/kelm", systemFonts = "/usr/share/fonts/truetype/kelm";

TEST_P(FoundFonts, TheMessageNamesOnlyTheMissingFamiliesAndWhereTheOthersAre)
{
    SCOPED_TRACE(GetParam().what);
    std::vector<std::string> families;
    for (const auto& [family, folder] : GetParam().found)
    {
        families.push_back(family);
        fake->fontCatalog.setFolder(family, folder);
    }
    fake->fontCatalog.setFamilies(families);
    auto& a = start();
    EXPECT_EQ(a.lastStartOutcome(), OrvaneApplication::StartOutcome::fontsMissing);
    // The same sentence is expected in the box and on stderr, so it is put together once. The part
    // about the other families follows the searched folders, and appears only when some family was
    // found.
    const auto where = installedFonts + ", " + ownFonts + " and fontconfig's font folders; the other families are in "
                       + GetParam().others;
    ASSERT_EQ(fake->userNotifier.shown.size(), 1u);
    EXPECT_EQ(fake->userNotifier.shown[0].text,
              "Missing fonts, please reinstall Mixara App\n\n" + GetParam().missing + " not found in " + where
                  + ".\n\nTo mend it, install the program again (cmake --install), or run scripts/install-fonts "
                    "from its source folder as this user (it puts them in "
                  + ownFonts + ").");
    ASSERT_FALSE(fake->stderrLines.empty());
    EXPECT_EQ(fake->stderrLines[0],
              "Mixara App: missing fonts (" + GetParam().missing + "); they are looked for in " + where);
}

// In the first case three families share a folder, which is named once. In the second, three
// folders appear in the order of the families found in them, joined as "a, b and c". In the third,
// two missing families are joined by a comma.
INSTANTIATE_TEST_SUITE_P(Found, FoundFonts,
                         testing::Values(FoundFontsCase { "one file gone from the install's folder",
                                                          { { "KELM Noto Sans Hindi B", installedFonts },
                                                            { "KELM Noto Sans CJK SC R", installedFonts },
                                                            { "KELM Noto Sans CJK SC B", installedFonts } },
                                                          "KELM Noto Sans Hindi R",
                                                          installedFonts },
                                         FoundFontsCase { "the others in three folders",
                                                          { { "KELM Noto Sans Hindi R", ownFonts },
                                                            { "KELM Noto Sans CJK SC R", installedFonts },
                                                            { "KELM Noto Sans CJK SC B", systemFonts } },
                                                          "KELM Noto Sans Hindi B",
                                                          ownFonts + ", " + installedFonts + " and " + systemFonts },
                                         FoundFontsCase { "two missing, the others in the user's folder",
                                                          { { "KELM Noto Sans Hindi R", ownFonts },
                                                            { "KELM Noto Sans Hindi B", ownFonts } },
                                                          "KELM Noto Sans CJK SC R, KELM Noto Sans CJK SC B",
                                                          ownFonts }));

// Named pipes dressed as fonts among the program's fonts: a font scan that
// reaches one waits there until something opens it for writing. One is let
// go when the scan is found waiting at it; the other, which the scan reaches
// after it, when the desktop is made, or by a watchdog once the bound is
// out, so that a start that waits for the scan before the desktop ends.
class ScanHeldAtPipes
{
public:
    // The initialisers run in the order of the member declarations, not in the order written here.
    // The watchdog is declared last, so the paths, descriptors and mutex that its callback uses
    // exist before it can fire.
    explicit ScanHeldAtPipes(const std::string& folder)
        : pipes { folder + "/held-1.ttf", folder + "/held-2.ttf" }, watchdog([this] { letGoOfAll(); })
    {
        // After one failure the remaining pipes are not tried. The test checks pipesMade before it
        // starts the program, since without pipes the scan would have nothing to stop at.
        for (const auto& pipe : pipes)
            pipesMade = pipesMade && ::mkfifo(pipe.c_str(), 0600) == 0;
    }
    ~ScanHeldAtPipes()
    {
        // Disarms the watchdog and opens what is still closed, so that no scan is left waiting
        // when the descriptors go. If the desktop hook has already done this, the descriptors are
        // open and nothing is opened twice.
        desktopIsMade();
        for (const int fd : writers)
            if (fd >= 0)
                ::close(fd);
    }

    // Waits for the scan at one of the pipes and lets it go there; false
    // when the scan reached neither within the bound.
    bool letGoOfTheFirstReached()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(testing_support::boundedWaitMs());
        while (std::chrono::steady_clock::now() < end)
        {
            {
                // Taken anew for each round and dropped before the sleep, so that the watchdog can
                // get at the descriptors between two rounds.
                std::lock_guard<std::mutex> lock(mutex);
                for (std::size_t i = 0; i < pipes.size(); ++i)
                {
                    // Opens only while a reader waits at the pipe.
                    if (writers[i] < 0)
                        writers[i] = ::open(pipes[i].c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    // With no reader the open fails at once and the entry stays at -1 for the next
                    // round. A descriptor opened by the watchdog also counts as reached here;
                    // letGoByTheWatchdog() is what tells the two cases apart.
                    if (writers[i] >= 0)
                        return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    void desktopIsMade()
    {
        // Disarmed before the pipes are opened, so that the watchdog does not fire late and report
        // a hang after the desktop was made in time.
        watchdog.disarm();
        letGoOfAll();
    }

    bool pipesMade = true;

    // Whether the watchdog let the scan go, the desktop not made in time.
    bool letGoByTheWatchdog() const { return watchdog.fired(); }

private:
    // Called from the test's thread and from the watchdog, hence the lock. It skips pipes that are
    // already open, so it can be repeated. That opening a pipe for reading and writing succeeds at
    // once is how Linux behaves; POSIX leaves it undefined.
    void letGoOfAll()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Reader and writer at once, which never waits: no later open of the
        // pipe waits either.
        for (std::size_t i = 0; i < pipes.size(); ++i)
            if (writers[i] < 0)
                writers[i] = ::open(pipes[i].c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }

    const std::vector<std::string> pipes;
    // One entry for each pipe, where -1 means not opened yet. The size is fixed at 2 and has to
    // change together with the list of pipes in the constructor.
    std::vector<int> writers = std::vector<int>(2, -1);
    std::mutex mutex;
    testing_support::HangWatchdog watchdog; // last: it may let go of the pipes
};

// The program's font check on the system's own catalog, its answer taken
// from the program's folder; JUCE's list is left as the test process has it.
class ScannedFontFolder final : public FontCatalog
{
public:
    explicit ScannedFontFolder(const std::string& folder) : catalog(std::vector<std::string> { folder }) {}

    // Gives no families, so a start that ends as running got its answer from installedAmong(), the
    // call that scans the folder.
    std::vector<std::string> familyNames() override { return {}; }
    std::vector<std::string> installedAmong(const std::vector<std::string>& wanted) override
    {
        return catalog.installedAmong(wanted);
    }
    std::string folderHolding(const std::string& family) override { return catalog.folderHolding(family); }

private:
    LinuxFontCatalog catalog;
};

// The font check runs while JUCE's desktop is made (which waits on child
// processes): the real catalog's scan of the program's fonts is inside its
// folder when the desktop is made, and goes on only once the desktop is
// there. Made only after the scan, or while the scan holds something the
// desktop waits for, the desktop would wait out the bound.
TEST_F(StartUp, TheFontCheckRunsWhileTheDesktopIsMade)
{
    testing_support::TempFolder fonts;
    for (const char* file :
         { "KELMNotoSansHindi-R.ttf", "KELMNotoSansHindi-B.ttf", "KELMNotoSansCJKSC-R.otf", "KELMNotoSansCJKSC-B.otf" })
        ASSERT_EQ(::symlink((std::string(ORVANE_BUILT_FONTS) + "/" + file).c_str(), fonts.file(file).c_str()), 0);
    // Made before the start, so that the pipes are in the folder when the scan lists it.
    ScanHeldAtPipes held(fonts.path());
    ASSERT_TRUE(held.pipesMade);
    ScannedFontFolder catalog(fonts.path());
    fake->otherFonts = &catalog;
    bool scanning = false;
    // This hook holds up the making of the desktop until the scan is seen waiting at a pipe, which
    // proves that the scan began first. The second pipe then keeps the scan inside the folder
    // until the hook below runs.
    fake->onDesktopToBeMade = [&] { scanning = held.letGoOfTheFirstReached(); };
    fake->onDesktopMade = [&] { held.desktopIsMade(); };
    auto& a = start();
    EXPECT_EQ(a.lastStartOutcome(), OrvaneApplication::StartOutcome::running);
    EXPECT_TRUE(scanning) << "the check's scan had not begun when the desktop was to be made";
    EXPECT_FALSE(held.letGoByTheWatchdog()) << "the desktop was made only once the font scan had ended";
    // The folder reported is the one that was scanned, not the one the links point to.
    EXPECT_EQ(catalog.folderHolding("KELM Noto Sans Hindi R"), fonts.path());
}

TEST_F(StartUp, AStoredLanguageIsIgnored)
{
    writeSettings({{"Language", "fr"}});
    start();
    // The setting, the global language and the installed translations are three separate places,
    // and "fr" left in any one of them would give a mixed program.
    EXPECT_EQ(app->settingsObject()->language.get(), juce::String("en"));
    EXPECT_EQ(currentLanguage, juce::String("en"));
    EXPECT_EQ(TRANS("CANCEL"), juce::String("Cancel"));
}

TEST_F(StartUp, SleepAndWakeReachTheEngineThroughTheSuspendedFlag)
{
    start();
    int seen = 0;
    // Declared after "seen", so it is disconnected before that counter goes. The application lives
    // on until TearDown and could otherwise call into a variable that no longer exists.
    sigslot::scoped_connection c = app->isSuspended.changed.connect([&seen](bool) { ++seen; });
    auto& session = *app->engineObject()->session;
    int applied = 0;
    sigslot::scoped_connection d = session.sleeping.changed.connect([&applied](bool) { ++applied; });
    fake->powerEvents.sleep();
    fake->powerEvents.sleep(); // a second notice before the first was handled changes nothing more
    // The notice is not applied on the spot: the flag changes once the message thread gets to it,
    // so each step needs a pump before it is checked.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return app->isSuspended.get(); }));
    // The second notice and the session's own step, both queued by now.
    ASSERT_TRUE(pumpQueued());
    EXPECT_TRUE(session.sleeping.get());
    fake->powerEvents.wake();
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !app->isSuspended.get(); }));
    ASSERT_TRUE(pumpQueued());
    EXPECT_FALSE(session.sleeping.get());
    // Three notices, two of sleep and one of wake, make two changes: false to true and true to
    // false. The repeated notice sets a value that is already there and is not announced.
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(applied, 2);

    // Wake without a sleep notice changes nothing.
    fake->powerEvents.wake();
    ASSERT_TRUE(pumpQueued());
    EXPECT_EQ(seen, 2);
}

TEST_F(StartUp, RunsWithoutPowerNoticesWhenRegistrationFails)
{
    // Power notices are a convenience and not a condition for starting, so the program runs on
    // without them and without a box.
    fake->powerEvents.registrationWorks = false;
    start();
    EXPECT_EQ(app->lastStartOutcome(), OrvaneApplication::StartOutcome::running);
    EXPECT_FALSE(app->isPowerRegistered());
    EXPECT_TRUE(fake->userNotifier.shown.empty());
    app->shutdown();
    // A stop is made only to match a registration that worked; here there is none to undo.
    EXPECT_EQ(fake->powerEvents.stops.load(), 0);
}

TEST_F(StartUp, TheCloseButtonQuitsAndTheLockGoesWithTheApplication)
{
    start();
    auto* window = app->mainWindowObject();
    const auto bounds = window->getBounds();
    // The window has a fixed size, so the button has to leave the bounds alone, and it must not be
    // taken for a request to quit.
    window->maximiseButtonPressed();
    EXPECT_EQ(window->getBounds(), bounds);
    EXPECT_EQ(fake->stopRequests, 0);

    window->closeButtonPressed();
    // The button asks for the loop to stop and does no more. The window and the engine are still
    // there until shutdown takes them down.
    EXPECT_EQ(fake->stopRequests, 1);

    app->shutdown();
    EXPECT_EQ(app->mainWindowObject(), nullptr);
    EXPECT_EQ(app->engineObject(), nullptr);
    EXPECT_EQ(app->settingsObject(), nullptr);
    EXPECT_TRUE(fake->lock.isHeldByUs("Mixara App")); // until the application object goes

    // Starts as true, so that the test also fails if the hook never runs. The hook is called while
    // the platform is being destroyed, and the lock belongs to that platform, so it has to be
    // released before then.
    bool heldAtTheEnd = true;
    fake->onDestruction = [&] { heldAtTheEnd = fake->lock.isHeldByUs("Mixara App"); };
    app.reset();
    EXPECT_FALSE(heldAtTheEnd);
}

class QuitSignal : public StartUp, public testing::WithParamInterface<int>
{
};

// The process's own signal, caught as the program catches it: a change made
// a moment before is in the file afterwards, although the clock never
// reached the save delay.
TEST_P(QuitSignal, QuitsAsTheCloseButtonDoesAndThePendingChangeIsSaved)
{
    // The program leaves alone a signal it was started with ignored (nohup,
    // a shell's background job): here it is started as from a terminal.
    struct ByDefault
    {
        // Sets the signal to its default handling and remembers what was there. The destructor
        // puts it back only if the change worked. As this object is declared before
        // LinuxQuitSignals, it is destroyed after it, and the restored handling is the one from
        // before the test.
        explicit ByDefault(int s) : signal(s)
        {
            struct sigaction handling = {};
            handling.sa_handler = SIG_DFL;
            set = ::sigaction(signal, &handling, &before) == 0;
        }
        ~ByDefault()
        {
            if (set)
                ::sigaction(signal, &before, nullptr);
        }
        int signal;
        struct sigaction before = {};
        bool set = false;
    } byDefault(GetParam());
    ASSERT_TRUE(byDefault.set);
    LinuxQuitSignals signals; // gone before the application
    fake->otherQuitSignals = &signals;
    start();
    ASSERT_EQ(app->lastStartOutcome(), OrvaneApplication::StartOutcome::running);
    app->settingsObject()->mixara2Ip.set("10.0.0.9");
    testing_support::pumpFor(100);
    // Without this check the value read at the end could have been saved by the ordinary delayed
    // write, and the test would say nothing about quitting.
    ASSERT_FALSE(settingsFile.existsAsFile()) << "saved before the signal";

    // Sent to the test's own process, so the catching has to be in place already: at default
    // handling each of these signals would end the whole test run.
    ASSERT_EQ(::kill(::getpid(), GetParam()), 0);
    ASSERT_TRUE(testing_support::pumpUntil([&] { return fake->stopRequests > 0; }));
    app->shutdown(); // what the framework runs once the loop has stopped
    EXPECT_EQ(fake->stopRequests, 1);
    EXPECT_EQ(app->getApplicationReturnValue(), 0);

    // Read by a separate program, so the check rests on what is really in the file and not on the
    // program's own reader or on a value in memory.
    const auto value = testing_support::runCapturing({ "/usr/bin/xmllint", "--xpath",
                                                       "string(/PROPERTIES/VALUE[@name='Mixara2Ip']/@val)",
                                                       settingsFile.getFullPathName().toStdString() });
    EXPECT_EQ(value.status, std::optional<int>(0));
    // The line break comes from xmllint's output and is not part of the stored address.
    EXPECT_EQ(value.output, "10.0.0.9\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignal, testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                             // Gives the cases readable names in place of index numbers. Anything
                             // that is neither SIGTERM nor SIGHUP is called "Int", so a fourth
                             // signal needs its own branch, since GoogleTest requires the names to
                             // be distinct.
                             return std::string(info.param == SIGTERM ? "Term" : info.param == SIGHUP ? "Hup" : "Int");
                         });

TEST_F(StartUp, AnEqualTitleColourDoesNotRepaint)
{
    start();
    auto* window = app->mainWindowObject();
    // Counted from here because start-up may already have asked for repaints of its own.
    const int before = window->repaintsAskedFor();
    window->titleColour.set(window->titleColour.get());
    EXPECT_EQ(window->repaintsAskedFor(), before);
    window->titleColour.set(juce::Colour(0xff2d2d2d));
    EXPECT_EQ(window->repaintsAskedFor(), before + 1);
}

TEST_F(StartUp, ARestartRebuildsEverythingAndOnlyTheNewObjectsListen)
{
    start();
    // Kept for comparing, not for use, as the window is gone after the restart. A new window may
    // even land at the same address, so the test recognises the rebuild by the second power
    // registration and not by a changed pointer.
    const auto* oldWindow = app->mainWindowObject();
    const auto* oldEngine = app->engineObject();
    app->settingsObject()->mixara2Ip.set("10.0.0.7");

    // Emitted twice from inside the window's code: one rebuild, after the emitter returned.
    app->restartRequested();
    app->restartRequested();
    // The request merely queues the rebuild. Code inside the window can emit it and return safely,
    // since the window is not destroyed beneath it.
    EXPECT_EQ(app->mainWindowObject(), oldWindow);
    ASSERT_TRUE(testing_support::pumpUntil([&] { return fake->powerEvents.starts.load() == 2; }));
    ASSERT_TRUE(pumpQueued()); // a second rebuild would have been queued before this

    EXPECT_EQ(app->lastStartOutcome(), OrvaneApplication::StartOutcome::running);
    EXPECT_EQ(fake->powerEvents.starts.load(), 2);
    // Two starts and one stop: the old registration was ended and the new one is still active.
    EXPECT_EQ(fake->powerEvents.stops.load(), 1);
    EXPECT_EQ(mainWindowsOnDesktop(), 1);
    ASSERT_NE(app->mainWindowObject(), nullptr);
    EXPECT_TRUE(app->mainWindowObject()->isVisible());
    ASSERT_NE(app->engineObject(), nullptr);
    (void) oldEngine;

    // The program's own lock was kept, not taken a second time.
    int ownAttempts = 0;
    // The siblings are tried again at the restart, so the total grows; only attempts with the
    // program's own name are counted here.
    for (const auto& at : fake->lock.attempts())
        ownAttempts += at.name == "Mixara App";
    EXPECT_EQ(ownAttempts, 1);
    EXPECT_TRUE(fake->lock.isHeldByUs("Mixara App"));

    // The old settings wrote their pending change; the new ones read it.
    EXPECT_EQ(app->settingsObject()->mixara2Ip.get(), juce::String("10.0.0.7"));
    EXPECT_EQ(TRANS("no_device_connected"), juce::String("Please connect a device to get started"));
    // The default look and feel is a global pointer, which must not be left on the old object
    // after the rebuild has destroyed it.
    EXPECT_NE(dynamic_cast<OrvaneLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);

    // Only the new engine follows the sleep flag (under ASan a connection
    // left to the old one would be a use after free).
    fake->powerEvents.sleep();
    ASSERT_TRUE(testing_support::pumpUntil([&] { return app->isSuspended.get(); }));
    ASSERT_TRUE(testing_support::pumpUntil([&] { return app->engineObject()->session->sleeping.get(); }));
    // One listener on each signal. A second would mean that the old engine or the old window's
    // wiring had stayed connected, and that each sleep or restart would be handled twice.
    EXPECT_EQ(app->isSuspended.changed.slot_count(), 1u);
    EXPECT_EQ(app->restartRequested.slot_count(), 1u);
}

// The sibling appears after the first start, so the restart takes the running program down and is
// then refused like a fresh start. Nothing of the old window may remain behind the box.
TEST_F(StartUp, ARestartWhileASiblingRunsEndsTheProgramAndDeregistersOnce)
{
    start();
    fake->lock.holdElsewhere("Kelm QUORUM");
    app->restartRequested();
    ASSERT_TRUE(testing_support::pumpUntil([&] { return fake->stopRequests == 1; }));
    EXPECT_EQ(app->lastStartOutcome(), OrvaneApplication::StartOutcome::siblingRunning);
    ASSERT_EQ(fake->userNotifier.shown.size(), 1u);
    EXPECT_EQ(fake->userNotifier.shown[0].text, "Kelm QUORUM is running, please close it before running Mixara App.");
    EXPECT_EQ(app->mainWindowObject(), nullptr);
    EXPECT_EQ(mainWindowsOnDesktop(), 0);
    // This one stop belongs to the part of the restart that takes things down. The shutdown that
    // follows must find nothing left to deregister, hence the same count again at the end.
    EXPECT_EQ(fake->powerEvents.stops.load(), 1);

    app->shutdown(); // what the framework runs when the loop ends
    EXPECT_EQ(fake->powerEvents.stops.load(), 1);
}

// After a refused start there is no window, engine or registration, and shutdown has to cope with
// that, both the first time and when it is called again.
TEST_F(StartUp, AShutdownAfterAnEarlyStopAndARepeatedShutdownAreHarmless)
{
    fake->lock.holdElsewhere("Kelm Convoy");
    start();
    app->shutdown();
    app->shutdown();
    EXPECT_EQ(fake->powerEvents.stops.load(), 0);
}

// The stored signing key and the platform's fetcher and opener reach the
// program's updater: a signed archive offered by the manifest is fetched,
// checked and its installer handed to the opener.
TEST_F(StartUp, AProgramUpdateUsesTheStoredKeyAndThePlatformsOpener)
{
    namespace T = app_update_testing;
    const auto work = folder.getChildFile("work").getFullPathName().toStdString();
    ASSERT_TRUE(juce::File(work).createDirectory());
    const auto key = T::makeSigningKey(work, "release");
    ASSERT_TRUE(key.has_value());
    const auto archive = work + "/update.zip";
    // The archive is a real zip with one installer in it. The installer's content does not matter,
    // because the opener is a fake that records the path it is given.
    ASSERT_TRUE(T::python("import sys, zipfile\n"
                          "with zipfile.ZipFile(sys.argv[1], 'w') as z: z.writestr('Mixara App.deb', b'package')",
                          { archive }));
    const auto signature = T::sign(*key, archive);
    ASSERT_FALSE(signature.empty());

    // The settings hold the public half of the key; the private half, with which the archive was
    // signed, stays in the test's folder.
    writeSettings({ { "UpdateHost", "u.example" }, { "UpdateSigningKey", key->publicPem } });
    fake->fetcher.respond("https://u.example/kelm-devices-manifest.json", 200,
                          T::manifestOffering("9.0.0", "u.example/app/update.zip").toStdString());
    fake->fetcher.respond("https://u.example/app/update.zip", 200, T::readFile(archive));
    // The signature is fetched from the archive's own address with ".sig" added.
    fake->fetcher.respond("https://u.example/app/update.zip.sig", 200, signature);

    // The run folder goes below the test's own cache home.
    const auto cache = folder.getChildFile("cache").getFullPathName().toStdString();
    const char* before = std::getenv("XDG_CACHE_HOME");
    // Copied because the string that getenv returns may be changed or freed by the setenv below.
    // After that, "before" is compared with null but not read again.
    const std::string saved = before != nullptr ? before : "";
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    startAndTakeManifests();
    auto& updater = *app->appUpdaterObject();
    ASSERT_TRUE(updater.updateAvailable);
    int done = 0;
    sigslot::scoped_connection c = updater.done.connect([&] { ++done; });
    updater.StartUpdate();
    // The result is kept and not asserted here, because an ASSERT would leave the test at once,
    // and the cache variable, which belongs to the whole process, would stay changed for the tests
    // that follow.
    const bool ended = testing_support::pumpUntil([&] { return done > 0; }, testing_support::boundedWaitMs(30000));
    if (before != nullptr)
        ::setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
    ASSERT_TRUE(ended);
    // "done" is emitted once the update has ended, so the error text and the opened document are
    // what show that it went well.
    EXPECT_EQ(updater.lastError(), "");
    ASSERT_EQ(fake->documentOpener.opened.size(), 1u);
    EXPECT_TRUE(juce::String(fake->documentOpener.opened[0]).startsWith(cache + "/Kelm/Mixara App/update/"));
    EXPECT_TRUE(juce::String(fake->documentOpener.opened[0]).endsWith("/Mixara App.deb"));
}

// The whole program with its update host on the loopback HTTPS server and a
// real fetcher: the devices manifest a small one, or a hostile one of 3.69 MB
// (distinct member names, under the cap) that JUCE's reader took minutes
// over on the message thread, at start-up and again at every device's
// version check. Prints the time from initialise to the window showing, for
// each in turn; no timed assertion, the figures are for reading.
class StartUpWithUpdateServer : public testing_support::HttpsServerSuite
{
protected:
    // Milliseconds from initialise until the window shows.
    double startWith(const std::string& devicesManifest)
    {
        // The server is shared by the rounds, so each one puts its own manifest in place before
        // the program asks for it. The other manifests are not served by this method.
        server->serve("kelm-devices-manifest.json", devicesManifest);
        // A new folder for each call, so that no settings or other files from an earlier round
        // influence the time measured.
        testing_support::TempFolder temp;
        const auto settings = juce::File(temp.path()).getChildFile(".config/Kelm/Mixara App.settings");
        EXPECT_TRUE(app_test::writeSettingsFile(settings,
                                                { { "UpdateHost", "127.0.0.1:" + juce::String(server->httpsPort) } }));
        LinuxHttpsFetcher::Options options;
        // The fetcher trusts the test server's own certificate authority, so the connection goes
        // through the ordinary certificate check.
        options.caBundle = server->caBundle();
        LinuxHttpsFetcher fetcher(options);
        auto platform = std::make_unique<FakeShellPlatform>(settings);
        platform->otherFetcher = &fetcher;
        auto app = app_test::makeApplication(std::move(platform));
        // The server goes on counting over all rounds, so the check further down looks for one
        // request more than before and not for a total.
        const auto asked = server->gets("/kelm-devices-manifest.json");

        const auto t0 = std::chrono::steady_clock::now();
        // The clock covers this call alone. Fetching and reading the answer come later, in the
        // pump below, so time spent on the manifest shows up in the figure only if it delays the
        // window.
        const auto* main = app_test::startMainComponent(*app);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

        EXPECT_NE(main, nullptr);
        // The window is up before the answer; it is taken on after.
        EXPECT_TRUE(testing_support::pumpUntil([&] { return !app->awaitingManifests(); }, 60000));
        EXPECT_EQ(server->gets("/kelm-devices-manifest.json"), asked + 1);
        if (auto* data = app->firmwareDataObject())
        {
            EXPECT_TRUE(data->manifests()->devices.wasRead());
            // Equal sizes show that the whole body arrived and was kept, so a large manifest that
            // was cut short would not pass as read.
            EXPECT_EQ(data->manifests()->devices.text().getNumBytesAsUTF8(), devicesManifest.size());
        }
        // Ends the application while the fetcher, the server's answers and the settings folder it
        // uses are still there.
        app_test::endApplication(app);
        return ms;
    }
};

TEST_F(StartUpWithUpdateServer, AHostileDevicesManifestOfMegabytesShowsTheWindowAsASmallOneDoes)
{
    const auto small = manifest_texts::realistic(2000);
    const auto hostile = manifest_texts::manyKeys(3'690'000);
    // Above the cap the manifest would not be taken on at all, and the round would no longer
    // measure the case it is meant for.
    ASSERT_LT(hostile.size(), maxManifestBytes);
    std::vector<double> smallMs, hostileMs;
    // Small and hostile rounds alternate, so that a slow spell of the machine weighs on both
    // series and not on one of them.
    for (int round = 0; round < 3; ++round)
    {
        smallMs.push_back(startWith(small));
        hostileMs.push_back(startWith(hostile));
    }
    // Sorting puts the median at index 1: times of 40, 35 and 90 become 35, 40 and 90, and 40 is
    // printed. One slow round therefore does not distort the figure.
    std::sort(smallMs.begin(), smallMs.end());
    std::sort(hostileMs.begin(), hostileMs.end());
    std::cout << "window shown after (median of 3, ms): small devices manifest (" << small.size() << " bytes) "
              << smallMs[1] << ", hostile one (" << hostile.size() << " bytes) " << hostileMs[1] << std::endl;
}

} // namespace
