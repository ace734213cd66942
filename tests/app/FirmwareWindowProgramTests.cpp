// The firmware window in the running program on the demo's units: the Orca
// Alpha waiting in its bootloader, with no firmware image in this build, is
// listed as to be updated; its tile's badge opens the window, whose row says
// why no update is offered, and an update asked for all the same ends naming
// that reason in the row and in the program's one line on standard error.
//
// The video console's update, with the update host on loopback serving both
// video-console manifests and the package, sshd as the console's file
// service: a console a version behind is offered the manifest's version, and
// Update carries the package through its download, its check, the upload
// and the announcement until the console restarts into it; a console below
// the manifest's minimum is refused until it is updated.
#include "tests/app/FileServiceOnLoopback.h"
#include "tests/app/ProgramOnDesk.h"

#include "lumara/link/LumaraDevices.h"
#include "platform/net/LinuxHttpsFetcher.h"
#include "platform/storage/Md5.h"
#include "tests/support/HttpsTestServer.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TestBytes.h"
#include "ui/common/firmware/FirmwareUpdateWindow.h"
#include "update/updaters/GenericFirmwareUpdater.h"
#include "update/updaters/LumaraFirmwareUpdater.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace app_test {
namespace {

using UID = BaseSessionInfo::UID;
using testing_support::boundedWaitMs;

class FirmwareWindowProgram : public ProgramOnDesk
{
protected:
    void configure(FakeShellPlatform& platform) override
    {
        // As the demo's shell: every product taken on, the firmware the
        // tables require given.
        platform.onEngineEnvironment = [this] {
            auto& tables = *app->firmwareTablesObject();
            sim::recogniseEveryProduct(tables);
            desk.requireFirmware(tables);
        };
    }

    void TearDown() override
    {
        ProgramOnDesk::TearDown();
        desk.unplugAll();
    }

    const sim::SimulatedUnit& orca() const { return *sim::findSimulatedUnit("orca-alpha"); }
    UID orcaUid() const
    {
        return { deviceKindForProductId(orca().productId),
                 HidDevices::MakeDeviceId(makerUsbVendorId, orca().productId, orca().serial) };
    }

    FirmwareUpdateComponent& content() { return main->firmwareUpdateWindow->getContent(); }
};

TEST_F(FirmwareWindowProgram, TheOrcaAlphaWithoutItsImageIsOfferedNoUpdateAndAnUpdateAskedForNamesWhy)
{
    desk.plug(orca());
    const UID uid = orcaUid();
    ASSERT_TRUE(until([&] { return dynamic_cast<OutdatedDevice*>(tileOf(uid)) != nullptr; }))
        << "listed as to be updated";
    auto& tile = *dynamic_cast<OutdatedDevice*>(tileOf(uid));
    // Its red badge, as the user clicks it.
    auto& window = *main->firmwareUpdateWindow;
    click(tile, tile.getBadgeArea().getCentre());
    ASSERT_TRUE(until([&] { return window.isShowing() && window.getPeer() != nullptr; }, boundedWaitMs(10000)));
    ASSERT_TRUE(until([&] { return content().findRow(uid) != nullptr; }));
    auto& row = *content().findRow(uid);
    EXPECT_TRUE(row.needsUpdate.get());
    EXPECT_EQ(row.unavailableReason.get(), "No firmware image for this unit");
    EXPECT_FALSE(row.getUpdateButton().isVisible());
    EXPECT_FALSE(content().getUpdateAllButton().isEnabled());

    // The reason, orange, after the version box of the row's second line
    // (grabbed until drawn); no blue Update face in the button slot.
    const juce::Rectangle<int> reason(38 + 68 + 38 + 10, 62 + row.getY() + 33, 200, 17);
    juce::Image shot;
    EXPECT_TRUE(until(
        [&] {
            const auto screen = testing_support::grabScreen();
            if (screen.isValid())
                shot = screen.getClippedImage(content().getScreenBounds()).createCopy();
            return shot.isValid() && testing_support::countNear(shot, reason, 0xFFFF9900, 40) > 40;
        },
        boundedWaitMs(5000)))
        << "the reason drawn in the row";
    ASSERT_TRUE(shot.isValid());
    testing_support::keepScreenshot(shot, "program-firmware-no-image.png");
    EXPECT_GT(testing_support::countNear(shot, reason, 0xFFFF9900, 40), 40);
    EXPECT_EQ(testing_support::countNear(shot, { 38 + 348, 62 + row.getY() + 16, 100, 33 }, 0xFF5394F6, 2), 0);

    // Asked for all the same (no button offers it): the runs end at once,
    // the last one's reason in the row and one line on standard error.
    const auto linesBefore = fake->stderrLines.size();
    content().OnRequestUpdate(uid);
    ASSERT_TRUE(until([&] { return !window.busy.get() && engine->firmwareUpdater->targetId.get() == -1; }));
    auto* failed = content().findRow(uid);
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(failed->updateFailed.get());
    EXPECT_EQ(failed->failureReason.get(), "No firmware image for this unit");
    EXPECT_FALSE(failed->getRetryButton().isVisible());
    std::vector<std::string> told(fake->stderrLines.begin() + std::ptrdiff_t(linesBefore), fake->stderrLines.end());
    EXPECT_EQ(told, std::vector<std::string> {
                        "Mixara App: firmware update of Orca Alpha: no firmware image for this unit" });
    // Nothing reached the unit: no run began without its image.
    const auto sent = backend.outputLog();
    EXPECT_TRUE(std::none_of(sent.begin(), sent.end(), [](const hidsim::OutputRecord& r) { return r.accepted; }));

    content().closeRequested();
    EXPECT_TRUE(until([&] { return !window.isOnDesktop(); }));
}

// --- the video console ------------------------------------------------------------

constexpr const char* offeredVersion = "1.2.08.1200";
constexpr const char* behindVersion = "1.2.07.1195";

class VideoConsoleFirmwareProgram : public ProgramOnDesk, protected FileServiceOnLoopback
{
protected:
    static void SetUpTestSuite() { https = new testing_support::HttpsTestServer; }
    static void TearDownTestSuite()
    {
        delete https;
        https = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(https->started()) << "the loopback HTTPS server did not start";
        startFileService();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(media.createDirectory());
        desk.serveMediaFrom(server.home() + "/media", media);
        std::error_code error;
        std::filesystem::create_directories(https->docrootFile("lmr"), error);
        std::filesystem::create_directories(https->docrootFile("pkg"), error);
        // A package of this test's own, so no copy an earlier one left is taken for it.
        package = testing_support::noiseText(256 * 1024 + 11, std::random_device {}());
        packageMd5 = crypto::toHex(crypto::md5(package).value());
        https->serve(packagePath(), package);
        serveManifests();
        LinuxHttpsFetcher::Options trusting;
        trusting.caBundle = https->caBundle();
        fetcher = std::make_unique<LinuxHttpsFetcher>(trusting);
        ProgramOnDesk::SetUp();
    }

    void TearDown() override
    {
        ProgramOnDesk::TearDown();
        desk.unplugAll();
        server.stop();
        configHome.reset();
    }

    std::map<juce::String, juce::String> settings() const override
    {
        return { { "UpdateHost", "127.0.0.1:" + juce::String(https->httpsPort) } };
    }
    void configure(FakeShellPlatform& platform) override { platform.otherFetcher = fetcher.get(); }

    static std::string packagePath()
    {
        return std::string("/pkg/") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".fwupd";
    }
    // Both video-console manifests, as the update host serves them: the
    // first model's offers this test's package, with minimum as its lowest
    // version.
    void serveManifests() const
    {
        https->serve("/lmr/lmr-update-manifest.json",
                     R"({"master-version": {"full-version": ")" + std::string(offeredVersion) + R"(", "full-URL": ")"
                         + https->hostPath(packagePath()) + R"(", "full-md5": ")" + packageMd5
                         + R"("}, "minimum-version-orvane": {"full-version": ")" + minimum + R"("}})");
        https->serve("/lmr/lmrsprig-update-manifest.json",
                     R"({"master-version": {"full-version": "1.4.0.100"},
                         "minimum-version-orvane": {"full-version": "1.2.07.1190"}})");
    }

    // The demo's video console at version, which an update takes to the
    // offered one; its id in the discovery once the program has found it.
    int plugConsole(const std::string& version)
    {
        desk.setVideoConsoleFirmware({ version, offeredVersion });
        desk.plug(*sim::findSimulatedUnit("stage"));
        int id = -1;
        EXPECT_TRUE(until([&] {
            const auto ids = engine->session->GetLumaraDevices().GetDeviceIndices();
            id = ids.size() == 1 ? ids[0] : -1;
            return id >= 0;
        })) << "the console was not found";
        return id;
    }
    sim::NetworkConsole& console() { return *desk.consoles.front(); }
    FirmwareUpdateComponent& content() { return main->firmwareUpdateWindow->getContent(); }
    LumaraFirmwareUpdater& updater() { return engine->session->GetLumaraUpdater(); }

    // The row's update button clicked through the window's peer.
    void clickUpdate(FirmwareUpdateItem& row)
    {
        auto& window = *main->firmwareUpdateWindow;
        auto& button = row.getUpdateButton();
        testing_support::clickThroughPeer(*window.getPeer(),
                                          window.getLocalPoint(&button, button.getLocalBounds().getCentre()).toFloat());
    }
    // The row as drawn, grabbed until ready holds of it; kept under name.
    juce::Image grabRowUntil(UID uid, const char* name, const std::function<bool(const juce::Image&)>& ready)
    {
        juce::Image shot;
        EXPECT_TRUE(until(
            [&] {
                auto* row = content().findRow(uid);
                if (row == nullptr || !row->isShowing())
                    return false;
                const auto screen = testing_support::grabScreen();
                if (screen.isValid())
                    shot = screen.getClippedImage(row->getScreenBounds()).createCopy();
                return shot.isValid() && ready(shot);
            },
            boundedWaitMs(10000)))
            << name << " as its probes wait for it";
        if (shot.isValid())
            testing_support::keepScreenshot(shot, name);
        return shot;
    }
    // The version line's first 100 pixels in the row, and the button slot.
    static juce::Rectangle<int> versionLine() { return { 68, 32, 100, 19 }; }
    static juce::Rectangle<int> buttonSlot(const juce::Image& row) { return { row.getWidth() - 115, 10, 100, 33 }; }

    // What the console was told of the package: each announcement's path and MD5.
    std::vector<std::string> announcements()
    {
        std::vector<std::string> told;
        for (const auto& m : console().osc.messages())
            if (m.address == "/device/fwUpdateReady")
            {
                std::string line;
                for (const auto& a : m.arguments)
                    line += (line.empty() ? "" : " ") + a.text;
                told.push_back(line);
            }
        return told;
    }

    // Starts the console's update by the row's button and waits until it
    // ended; the ends the updater reported.
    std::vector<FirmwareUpdater::State> updateThroughTheRow(UID uid)
    {
        std::vector<FirmwareUpdater::State> ends;
        sigslot::scoped_connection heard = updater().finished.connect(
            [&](FirmwareUpdater::State s) { ends.push_back(s); });
        auto* row = content().findRow(uid);
        EXPECT_NE(row, nullptr);
        if (row == nullptr)
            return ends;
        clickUpdate(*row);
        EXPECT_TRUE(until([&] { return updater().targetId.get() == uid.unit(); }, boundedWaitMs(5000)))
            << "the click started no update";
        EXPECT_TRUE(until([&] { return !ends.empty(); }, boundedWaitMs(60000)))
            << "the update never ended; at stage " << int(updater().GetStage());
        return ends;
    }

    // After the update: the console restarted into the offered version and
    // was found anew with it, its row up to date with the green tick (kept
    // under shotName).
    void expectFoundAgainAtTheOfferedVersion(UID uid, const char* shotName)
    {
        EXPECT_TRUE(until([&] {
            const auto found = engine->session->GetLumaraDevices().GetDevice(uid.unit());
            return found && found->softwareVersion == offeredVersion;
        })) << "the console did not come back with its new version";
        const auto shot = grabRowUntil(uid, shotName, [&](const juce::Image& image) {
            auto* row = content().findRow(uid);
            return row != nullptr && row->getTick().isVisible() && !row->getUpdateButton().isVisible()
                   && testing_support::countNear(image, versionLine(), 0xFF10C200, 40) > 20;
        });
        auto* row = content().findRow(uid);
        ASSERT_NE(row, nullptr);
        auto& console = *dynamic_cast<FirmwareUpdateItemWithBuildN*>(row);
        EXPECT_EQ(console.currentBuild.get(), offeredVersion);
        EXPECT_FALSE(row->needsUpdate.get());
        EXPECT_FALSE(row->updateFailed.get());
        EXPECT_EQ(testing_support::countNear(shot, versionLine(), 0xFFC20000, 40), 0) << "no red version";
    }

    static inline testing_support::HttpsTestServer* https = nullptr;
    std::string minimum = "1.2.07.1190"; // the version the program starts with as the minimum
    juce::File media { juce::String(server.local(server.home() + "/media")) };
    std::string package, packageMd5;
    std::unique_ptr<LinuxHttpsFetcher> fetcher;
};

TEST_F(VideoConsoleFirmwareProgram, AConsoleAVersionBehindIsOfferedTheManifestsVersionAndUpdateTakesItThere)
{
    const int id = plugConsole(behindVersion);
    ASSERT_GE(id, 0);
    const UID uid(BaseSessionInfo::Lumara, id);
    // In use, as the user has it: selected, its own link open beside the updater's.
    ASSERT_TRUE(selectOnlyTile([](DeviceComponent& tile) { return tile.uid.kind() == BaseSessionInfo::Lumara; }));
    ASSERT_TRUE(until([&] { return engine->session->GetDevice(uid).lumaraOnline.get(); }, boundedWaitMs(15000)));

    main->showFirmwareWindowRequest();
    auto& window = *main->firmwareUpdateWindow;
    ASSERT_TRUE(until([&] { return window.isShowing() && content().findRow(uid) != nullptr; }, boundedWaitMs(10000)));
    auto& row = *dynamic_cast<FirmwareUpdateItemWithBuildN*>(content().findRow(uid));
    EXPECT_EQ(row.currentBuild.get(), behindVersion);
    EXPECT_EQ(row.availableBuild.get(), offeredVersion);
    EXPECT_TRUE(row.needsUpdate.get());
    EXPECT_EQ(row.unavailableReason.get(), "");
    // Drawn: the version in red before the offered one, and the blue Update.
    grabRowUntil(uid, "program-video-console-offered.png", [&](const juce::Image& image) {
        return testing_support::countNear(image, versionLine(), 0xFFC20000, 40) > 20
               && testing_support::countNear(image, buttonSlot(image), 0xFF5394F6, 40) > 200;
    });

    const auto lines = fake->stderrLines.size();
    EXPECT_EQ(updateThroughTheRow(uid), std::vector<FirmwareUpdater::State> { FirmwareUpdater::Succeeded });
    EXPECT_EQ(updater().failureReason, UpdateFailure::none);
    // Fetched once, put on the console's file service whole, announced once.
    EXPECT_EQ(https->gets(packagePath()), 1u);
    const std::string uploaded = std::string(LumaraFirmwareUpdater::remoteFolder) + "lumara.fwupd";
    const auto onService = crypto::md5File(server.local(uploaded));
    ASSERT_TRUE(onService.has_value()) << uploaded << " is not on the file service";
    EXPECT_EQ(crypto::toHex(*onService), packageMd5);
    EXPECT_EQ(announcements(), std::vector<std::string> { uploaded + " " + packageMd5 });
    EXPECT_EQ(console().answers->firmwareVersion(), offeredVersion);
    EXPECT_GE(console().osc.peersAccepted(), 2u) << "the updater's own link beside the device's";

    expectFoundAgainAtTheOfferedVersion(uid, "program-video-console-updated.png");
    EXPECT_TRUE(until([&] {
        const auto* record = engine->session->FindDevice(uid);
        return record != nullptr && record->info.lumaraSoftwareVersion.get() == offeredVersion;
    })) << "the session took the console on again at its new version";
    EXPECT_EQ(std::vector<std::string>(fake->stderrLines.begin() + std::ptrdiff_t(lines), fake->stderrLines.end()),
              std::vector<std::string> {})
        << "a failure was told";
    content().closeRequested();
    EXPECT_TRUE(until([&] { return !window.isOnDesktop(); }));
}

// Above the version the program starts with as the minimum: only the
// manifest's refuses the console.
class VideoConsoleBelowTheMinimumProgram : public VideoConsoleFirmwareProgram
{
protected:
    VideoConsoleBelowTheMinimumProgram() { minimum = "1.2.08.1000"; }
};

TEST_F(VideoConsoleBelowTheMinimumProgram, IsRefusedUntilItIsUpdated)
{
    const int id = plugConsole(behindVersion);
    ASSERT_GE(id, 0);
    const UID uid(BaseSessionInfo::Lumara, id);
    ASSERT_TRUE(until([&] { return dynamic_cast<OutdatedDevice*>(tileOf(uid)) != nullptr; }))
        << "listed as to be updated";
    EXPECT_EQ(app->firmwareTablesObject()->minimumLumaraVersions()[0], "1.2.08.1000");
    EXPECT_EQ(engine->session->FindDevice(uid), nullptr) << "taken on below the minimum";

    // Its red badge, as the user clicks it, opens the window, which offers the update.
    auto& tile = *dynamic_cast<OutdatedDevice*>(tileOf(uid));
    auto& window = *main->firmwareUpdateWindow;
    click(tile, tile.getBadgeArea().getCentre());
    ASSERT_TRUE(until([&] { return window.isShowing() && content().findRow(uid) != nullptr; }, boundedWaitMs(10000)));
    EXPECT_TRUE(content().findRow(uid)->needsUpdate.get());
    EXPECT_EQ(updateThroughTheRow(uid), std::vector<FirmwareUpdater::State> { FirmwareUpdater::Succeeded });

    expectFoundAgainAtTheOfferedVersion(uid, "program-video-console-updated-past-the-minimum.png");
    EXPECT_TRUE(until([&] {
        const auto* record = engine->session->FindDevice(uid);
        return record != nullptr && record->info.connected.get();
    })) << "not taken on at a version above the minimum";
    content().closeRequested();
    EXPECT_TRUE(until([&] { return !window.isOnDesktop(); }));
}

} // namespace
} // namespace app_test
