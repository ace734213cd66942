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
//
// With the units' update host, as the demo runs it, one unit of each updater
// family starts one version behind: its row offers the update, Update runs
// every stage of it to the unit reporting the new version, with progress on
// the row; and a unit that leaves the bus during its update ends as its
// updater says, and plugged back is offered the update again or resumes.
#include "tests/app/FileServiceOnLoopback.h"
#include "tests/app/ProgramOnDesk.h"

#include "lumara/link/LumaraDevices.h"
#include "platform/net/LinuxHttpsFetcher.h"
#include "platform/storage/Md5.h"
#include "tests/support/HttpsTestServer.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestBytes.h"
#include "tools/OutOfBoxConsole.h"
#include "tools/UnitsUpdateHost.h"
#include "tools/UsbBootloaderUnit.h"
#include "tools/WirelessUpdateUnit.h"
#include "ui/common/firmware/FirmwareUpdateWindow.h"
#include "update/updaters/GenericFirmwareUpdater.h"
#include "update/updaters/LumaraFirmwareUpdater.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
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

    // The window's content as the screen shows it, grabbed until drawn says
    // it is drawn (5 s at most): the last grab, kept under name.
    juce::Image grabContentUntil(const std::string& name, const std::function<bool(const juce::Image&)>& drawn)
    {
        juce::Image shot;
        EXPECT_TRUE(until(
            [&] {
                const auto screen = testing_support::grabScreen();
                if (screen.isValid())
                    shot = screen.getClippedImage(content().getScreenBounds()).createCopy();
                return shot.isValid() && drawn(shot);
            },
            boundedWaitMs(5000)))
            << "not drawn: " << name;
        testing_support::keepScreenshot(shot, name);
        return shot;
    }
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
    const auto shot = grabContentUntil("program-firmware-no-image.png", [&](const juce::Image& image) {
        return testing_support::countNear(image, reason, 0xFFFF9900, 40) > 40;
    });
    ASSERT_TRUE(shot.isValid());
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

// --- updates from the units' update host ---------------------------------------

using Bytes = std::vector<std::uint8_t>;
using State = FirmwareUpdater::State;

Bytes fileBytes(const std::string& path)
{
    juce::MemoryBlock block;
    juce::File(juce::String(path)).loadFileAsData(block);
    const auto* data = static_cast<const std::uint8_t*>(block.getData());
    return Bytes(data, data + block.getSize());
}

// The bytes of the first entry of a zip whose name holds every fragment.
Bytes zipEntry(const std::string& zip, std::initializer_list<const char*> fragments)
{
    juce::ZipFile archive { juce::File(juce::String(zip)) };
    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        const auto name = archive.getEntry(i)->filename;
        if (!std::all_of(fragments.begin(), fragments.end(), [&](const char* f) { return name.contains(f); }))
            continue;
        std::unique_ptr<juce::InputStream> in(archive.createStreamForEntry(i));
        juce::MemoryBlock block;
        if (in != nullptr)
            in->readIntoMemoryBlock(block);
        const auto* data = static_cast<const std::uint8_t*>(block.getData());
        return Bytes(data, data + block.getSize());
    }
    return {};
}

// One unit of each updater family, as the units' update host offers it its
// update.
struct UpdaterFamily
{
    const char* unit;
    bool wireless; // the wireless warning comes before its update
    // What the unit lacks of having taken every stage of its update, with
    // the package it was served (the host's file): empty when it took all.
    std::function<std::vector<std::string>(hidsim::UnitModel&, const std::string& package)> stagesMissing;
    // Scripts the unit to leave the bus during its update, as a cable pulled.
    std::function<void(hidsim::UnitModel&)> leavesDuringUpdate;
    // Its updater takes it up again when it comes back (else its run fails
    // and the window offers the update again).
    bool resumes;
};

const UpdaterFamily updaterFamilies[] = {
    { "orca-alpha", false,
      [](hidsim::UnitModel& model, const std::string& package) {
          auto& unit = dynamic_cast<hidsim::UsbBootloaderUnit&>(model);
          std::vector<std::string> missing;
          const auto image = fileBytes(package);
          // Every block announced and written, then the restart out of the bootloader.
          if (unit.announcedBlocks().size() != image.size() / 64)
              missing.push_back("blocks announced: " + std::to_string(unit.announcedBlocks().size()));
          if (unit.installedImage() != image)
              missing.push_back("the installed image is not the package");
          if (unit.inBootloader())
              missing.push_back("still in its bootloader");
          return missing;
      },
      [](hidsim::UnitModel& model) {
          // At its first block.
          dynamic_cast<hidsim::UsbBootloaderUnit&>(model).addFault(
              hidsim::RequestReplyModel::Fault::unplug().onlyFor(hidsim::UsbBootloaderUnit::blockReply));
      },
      false },
    { "minnow-rx", true,
      [](hidsim::UnitModel& model, const std::string& package) {
          auto& updates = *dynamic_cast<hidsim::WirelessReceiverUnit&>(model).updates();
          std::vector<std::string> missing;
          // The radio image written after an erase, the main image streamed,
          // committed and confirmed.
          const auto hex = zipEntry(package, { "airlet2.5_nordic_rx" });
          if (hex.empty() || updates.eraseCount() != 1 || updates.segmentWrites().empty())
              missing.push_back("no radio image written after an erase");
          if (updates.activeImage() != zipEntry(package, { "minnow_rx", "_ota" }))
              missing.push_back("the image it runs is not the package's main image");
          if (updates.committedUnconfirmed())
              missing.push_back("its image not confirmed");
          return missing;
      },
      [](hidsim::UnitModel& model) {
          // After the eighth chunk of its main image.
          dynamic_cast<hidsim::WirelessReceiverUnit&>(model).updates()->setUnplugAfter(
              hidsim::WirelessUpdateUnit::UnplugPoint { hidsim::WirelessUpdateUnit::imageReport, std::nullopt, 8 });
      },
      true },
    { "mixara-compact", false,
      [](hidsim::UnitModel& model, const std::string&) {
          auto& updates = *dynamic_cast<hidsim::OutOfBoxConsole&>(model).updates();
          std::vector<std::string> missing;
          // Asked its version, its storage shown, the checked files copied,
          // the volume ejected and the install started.
          const auto commands = updates.commands();
          if (commands != std::vector<std::uint8_t> { 'V', 'M', 'U' })
              missing.push_back("commands " + std::string(commands.begin(), commands.end()));
          const auto installs = updates.installs();
          if (installs.size() != 1 || !installs[0].filesMatch || !installs[0].volumeEjected)
              missing.push_back("no install of matching files from an ejected volume");
          return missing;
      },
      [](hidsim::UnitModel& model) {
          // Once it has shown its storage for the update's files.
          dynamic_cast<hidsim::OutOfBoxConsole&>(model).updates()->leaveOn('M', true);
      },
      false },
};

void PrintTo(const UpdaterFamily& family, std::ostream* os)
{
    *os << family.unit;
}

std::string familyName(const testing::TestParamInfo<UpdaterFamily>& info)
{
    std::string name = info.param.unit;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// The program on the units' update host, as the demo runs them: the units
// that start behind take their updates, and each firmware a unit tells it
// runs is kept; every run's end is heard, of either updater.
class UnitsUpdateHostProgram : public FirmwareWindowProgram
{
protected:
    static void SetUpTestSuite()
    {
        hostFolder = new testing_support::TempFolder;
        host = new sim::UnitsUpdateHost(hostFolder->path() + "/host", boundedWaitMs(30000));
    }
    static void TearDownTestSuite()
    {
        delete host;
        delete hostFolder;
    }

    void SetUp() override
    {
        ASSERT_TRUE(host->running()) << "the units' update host: " << host->failure();
        FirmwareWindowProgram::SetUp();
        if (HasFatalFailure())
            return;
        auto& videoConsoles = engine->session->GetLumaraUpdater();
        ASSERT_TRUE(until([&] { return !app->awaitingManifests() && !videoConsoles.awaitingManifests(); }))
            << "the manifests taken";
        auto& updater = *engine->firmwareUpdater;
        links.emplace_back(updater.started.connect([this](State s) { states.push_back(s); }));
        links.emplace_back(updater.stateChanged.connect([this](State s) {
            if (states.empty() || states.back() != s)
                states.push_back(s);
        }));
        links.emplace_back(updater.finished.connect([this](State s) { ends.push_back(s); }));
        links.emplace_back(videoConsoles.finished.connect([this](State s) { ends.push_back(s); }));
    }

    void TearDown() override
    {
        links.clear();
        FirmwareWindowProgram::TearDown();
    }

    std::map<juce::String, juce::String> settings() const override
    {
        return { { "UpdateHost", juce::String(host->host()) } };
    }

    void configure(FakeShellPlatform& platform) override
    {
        FirmwareWindowProgram::configure(platform);
        LinuxHttpsFetcher::Options trusting;
        trusting.caBundle = host->caBundle();
        fetcher = std::make_unique<LinuxHttpsFetcher>(trusting);
        platform.otherFetcher = fetcher.get();
        platform.consoleServices = desk.consoleStorage();
        desk.keepVolumesIn(juce::File(juce::String(volumes.path())));
        desk.offerUpdates();
        desk.logSettings([this](const std::string& unit, const std::string& what, const std::string& value) {
            if (what != "firmware")
                return;
            std::lock_guard<std::mutex> lock(toldMutex);
            told.push_back(unit + ": " + value);
        });
    }

    virtual const sim::SimulatedUnit& unit() const = 0;
    VersionTriple offered() const { return *sim::UnitsUpdateHost::offeredTo(unit()); }
    UID uidOf(std::uint16_t productId) const
    {
        return { deviceKindForProductId(productId),
                 HidDevices::MakeDeviceId(makerUsbVendorId, productId, unit().serial) };
    }
    hidsim::UnitModel& model() const { return *desk.modelOf(unit()); }
    std::vector<std::string> firmwareTold()
    {
        std::lock_guard<std::mutex> lock(toldMutex);
        return told;
    }

    // Its tile's badge, clicked as a user does, opens the window with its row.
    [[nodiscard]] testing::AssertionResult openWindowOn(UID uid)
    {
        if (!until([&] { return dynamic_cast<OutdatedDevice*>(tileOf(uid)) != nullptr; }))
            return testing::AssertionFailure() << "not listed as to be updated: " << arrivalState(uid);
        auto& tile = *dynamic_cast<OutdatedDevice*>(tileOf(uid));
        click(tile, tile.getBadgeArea().getCentre());
        auto& window = *main->firmwareUpdateWindow;
        if (!until([&] { return window.isShowing() && window.getPeer() != nullptr && content().findRow(uid); }))
            return testing::AssertionFailure() << "no window with its row";
        return testing::AssertionSuccess();
    }

    // c clicked through the firmware window's own peer.
    void clickInWindow(juce::Component& c)
    {
        auto& window = *main->firmwareUpdateWindow;
        testing_support::clickThroughPeer(*window.getPeer(),
                                          window.getLocalPoint(&c, c.getLocalBounds().getCentre()).toFloat());
    }

    // The row's button (Update or Retry) clicked; for a wireless unit the
    // warning's "I have my wireless devices ready" after it.
    [[nodiscard]] testing::AssertionResult askUpdate(juce::TextButton& button, bool wireless = false)
    {
        if (!button.isShowing())
            return testing::AssertionFailure() << button.getButtonText() << " is not shown";
        clickInWindow(button);
        if (!wireless)
            return testing::AssertionSuccess();
        auto& warning = content().getWarning();
        if (!until([&] { return warning.isShowing(); }))
            return testing::AssertionFailure() << "no wireless warning";
        clickInWindow(warning.getReadyButton());
        return testing::AssertionSuccess();
    }

    // Pumps until a run has ended (its finished told) and the window is idle;
    // the row's progress is kept as it moves meanwhile.
    [[nodiscard]] bool awaitRunEnd(UID uid, std::size_t endsBefore)
    {
        auto& window = *main->firmwareUpdateWindow;
        return until(
            [&] {
                if (auto* row = content().findRow(uid); row != nullptr && row->inProgress.get())
                {
                    const float p = row->progress.get();
                    if (progressSeen.empty() || progressSeen.back() != p)
                        progressSeen.push_back(p);
                    barShown = barShown || row->getProgressBar().isVisible();
                }
                return ends.size() > endsBefore && !window.busy.get();
            },
            boundedWaitMs(60000));
    }

    static inline testing_support::TempFolder* hostFolder = nullptr;
    static inline sim::UnitsUpdateHost* host = nullptr;
    testing_support::TempFolder volumes;
    std::unique_ptr<LinuxHttpsFetcher> fetcher;
    std::vector<sigslot::scoped_connection> links;
    std::vector<State> states, ends;
    std::vector<float> progressSeen;
    bool barShown = false;
    std::mutex toldMutex;
    std::vector<std::string> told;
};

class FirmwareUpdateProgram : public UnitsUpdateHostProgram, public testing::WithParamInterface<UpdaterFamily>
{
protected:
    const sim::SimulatedUnit& unit() const override { return *sim::findSimulatedUnit(GetParam().unit); }
    [[nodiscard]] testing::AssertionResult askUpdate(juce::TextButton& button)
    {
        return UnitsUpdateHostProgram::askUpdate(button, GetParam().wireless);
    }
};

TEST_P(FirmwareUpdateProgram, ItsRowOffersTheUpdateAndUpdateRunsEveryStageToTheUnitReportingTheNewVersion)
{
    const auto handle = desk.plug(unit());
    const UID uid = uidOf(unit().productId);
    ASSERT_TRUE(openWindowOn(uid));
    auto* row = content().findRow(uid);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->needsUpdate.get());
    EXPECT_EQ(row->availableVersion.get(), offered());
    EXPECT_LT(row->currentVersion.get(), offered());
    ASSERT_TRUE(until([&] { return row->getUpdateButton().isShowing(); })) << "Update offered";

    ASSERT_TRUE(askUpdate(row->getUpdateButton()));
    ASSERT_TRUE(awaitRunEnd(uid, 0)) << "the run did not end";
    EXPECT_EQ(ends, std::vector<State> { State::Succeeded });
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front(), State::Downloading) << "its package fetched first";
    EXPECT_TRUE(barShown) << "the row's progress bar";
    EXPECT_TRUE(std::any_of(progressSeen.begin(), progressSeen.end(), [](float p) { return p > 0.0f && p < 1.0f; }))
        << ::testing::PrintToString(progressSeen);

    const auto package = sim::UnitsUpdateHost::packagePath(unit());
    EXPECT_EQ(host->gets(package), 1u);
    EXPECT_EQ(GetParam().stagesMissing(model(), host->servedFile(package)), std::vector<std::string> {});
    // The unit on its new firmware: its release, its word, its row and its tile.
    const auto now = backend.description(handle);
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(now->releaseNumber, sim::releaseNumberOf(offered()));
    EXPECT_EQ(firmwareTold(),
              std::vector<std::string> { std::string(unit().name) + ": " + formatVersionTriple(offered()) });
    const UID after = uidOf(now->productId);
    ASSERT_TRUE(until([&] {
        auto* updated = content().findRow(after);
        return updated != nullptr && updated->currentVersion.get() == offered() && updated->getTick().isVisible();
    })) << "the row up to date";
    EXPECT_FALSE(content().findRow(after)->needsUpdate.get());
    EXPECT_FALSE(content().findRow(after)->updateFailed.get());
    EXPECT_TRUE(until([&] {
        return tileOf(after) != nullptr && dynamic_cast<OutdatedDevice*>(tileOf(after)) == nullptr;
    })) << "its tile no longer to be updated";

    // The tick drawn, green, in the row's button slot.
    auto& up = *content().findRow(after);
    const auto slot = up.getTick().getBounds() + up.getPosition() + juce::Point<int>(38, 62);
    const auto shot = grabContentUntil(std::string("program-firmware-updated-") + GetParam().unit + ".png",
                                       [&](const juce::Image& image) {
                                           return testing_support::countNear(image, slot, 0xFF10C200, 30) > 100;
                                       });
    EXPECT_GT(testing_support::countNear(shot, slot, 0xFF10C200, 30), 100) << "the tick drawn";
    content().closeRequested();
}

TEST_P(FirmwareUpdateProgram, AUnitLeavingDuringItsUpdateEndsAsItsUpdaterSaysAndPluggedBackIsUpdated)
{
    desk.plug(unit());
    const UID uid = uidOf(unit().productId);
    ASSERT_TRUE(openWindowOn(uid));
    auto* row = content().findRow(uid);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(until([&] { return row->getUpdateButton().isShowing(); }));
    GetParam().leavesDuringUpdate(model());
    ASSERT_TRUE(askUpdate(row->getUpdateButton()));

    // Gone from the bus (the program sees a cable pulled); the desk lets it
    // go as well, and it is plugged in again as it comes out of its box.
    ASSERT_TRUE(until([&] { return !engine->hidDevices->GetDeviceInfo(uid.unit()); }, boundedWaitMs(30000)))
        << "it never left";
    ASSERT_TRUE(desk.unplug(unit()));
    if (!GetParam().resumes)
    {
        // Its run fails (no retry for a unit that is gone); the row stays,
        // not connected, with nothing to click until it is back.
        ASSERT_TRUE(awaitRunEnd(uid, 0)) << "the run did not end";
        EXPECT_EQ(ends, std::vector<State> { State::Failed });
        row = content().findRow(uid);
        ASSERT_NE(row, nullptr) << "the failed row stays";
        EXPECT_TRUE(row->updateFailed.get());
        EXPECT_FALSE(row->connected.get());
        EXPECT_FALSE(row->getRetryButton().isVisible());
        EXPECT_FALSE(row->getUpdateButton().isVisible());
    }
    desk.plug(unit());
    if (!GetParam().resumes)
    {
        ASSERT_TRUE(until([&] { return row->connected.get() && row->getRetryButton().isShowing(); }))
            << "offered again once back";
        ASSERT_TRUE(askUpdate(row->getRetryButton()));
        ASSERT_TRUE(awaitRunEnd(uid, 1)) << "the second run did not end";
        EXPECT_EQ(ends, (std::vector<State> { State::Failed, State::Succeeded }));
    }
    else
    {
        // Taken up again where it stood: the one run ends well.
        ASSERT_TRUE(awaitRunEnd(uid, 0)) << "the run did not end";
        EXPECT_EQ(ends, std::vector<State> { State::Succeeded });
    }
    const auto package = sim::UnitsUpdateHost::packagePath(unit());
    EXPECT_EQ(GetParam().stagesMissing(model(), host->servedFile(package)), std::vector<std::string> {})
        << "the unit plugged back";
    content().closeRequested();
}

INSTANTIATE_TEST_SUITE_P(Families, FirmwareUpdateProgram, testing::ValuesIn(updaterFamilies), familyName);

// The demo's video console, one version behind, on the units' update host,
// sshd its file service as in the demo: offered the next version, it leaves
// the network while its package comes, and its run fails; back, it is
// offered the update again, and Update takes it there.
class VideoConsoleOnTheUnitsHost : public UnitsUpdateHostProgram, protected FileServiceOnLoopback
{
protected:
    void SetUp() override
    {
        startFileService();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(media.createDirectory());
        desk.serveMediaFrom(server.home() + "/media", media);
        UnitsUpdateHostProgram::SetUp();
    }

    void TearDown() override
    {
        UnitsUpdateHostProgram::TearDown();
        server.stop();
        configHome.reset();
    }

    const sim::SimulatedUnit& unit() const override { return *sim::findSimulatedUnit("stage"); }
    LumaraFirmwareUpdater& updater() { return engine->session->GetLumaraUpdater(); }

    // The console once the program has found it; none when it did not.
    std::optional<UID> foundConsole()
    {
        int id = -1;
        if (!until([&] {
                const auto ids = engine->session->GetLumaraDevices().GetDeviceIndices();
                id = ids.size() == 1 ? ids[0] : -1;
                return id >= 0;
            }))
            return std::nullopt;
        return UID(BaseSessionInfo::Lumara, id);
    }

    juce::File media { juce::String(server.local(server.home() + "/media")) };
};

TEST_F(VideoConsoleOnTheUnitsHost, LeavingWhileItsPackageComesFailsItsRunAndBackItIsOfferedTheUpdateAndTakenThere)
{
    const juce::String offer(sim::UnitsUpdateHost::videoConsoleOffer(unit()));
    ASSERT_TRUE(offer.isNotEmpty());
    desk.plug(unit());
    auto uid = foundConsole();
    ASSERT_TRUE(uid) << "the console was not found";
    main->showFirmwareWindowRequest();
    auto& window = *main->firmwareUpdateWindow;
    ASSERT_TRUE(until([&] { return window.isShowing() && content().findRow(*uid) != nullptr; }));
    auto* row = dynamic_cast<FirmwareUpdateItemWithBuildN*>(content().findRow(*uid));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->currentBuild.get(), defaultLatestLumaraVersion);
    EXPECT_EQ(row->availableBuild.get(), offer);
    EXPECT_TRUE(row->needsUpdate.get());
    ASSERT_TRUE(until([&] { return row->getUpdateButton().isShowing(); })) << "Update offered";
    ASSERT_TRUE(askUpdate(row->getUpdateButton()));

    ASSERT_TRUE(until([&] { return updater().GetStage() == LumaraFirmwareUpdater::DownloadPackage; }))
        << "at stage " << int(updater().GetStage());
    ASSERT_TRUE(desk.unplug(unit()));
    ASSERT_TRUE(until([&] { return !ends.empty(); }, boundedWaitMs(60000)))
        << "the run never ended; at stage " << int(updater().GetStage());
    EXPECT_EQ(ends, std::vector<State> { State::Failed });
    EXPECT_EQ(updater().failureReason, UpdateFailure::consoleGone);
    EXPECT_EQ(firmwareTold(), std::vector<std::string> {}) << "nothing installed";

    desk.plug(unit());
    uid = foundConsole();
    ASSERT_TRUE(uid) << "the console was not found again";
    ASSERT_TRUE(until([&] {
        row = dynamic_cast<FirmwareUpdateItemWithBuildN*>(content().findRow(*uid));
        return row != nullptr && row->getUpdateButton().isShowing();
    })) << "offered again once back";
    ASSERT_TRUE(askUpdate(row->getUpdateButton()));
    ASSERT_TRUE(until([&] { return ends.size() == 2; }, boundedWaitMs(60000)))
        << "the second run never ended; at stage " << int(updater().GetStage());
    EXPECT_EQ(ends, (std::vector<State> { State::Failed, State::Succeeded }));
    EXPECT_EQ(desk.consoles.front()->answers->firmwareVersion(), offer.toStdString());
    EXPECT_EQ(firmwareTold(), std::vector<std::string> { "stage: " + offer.toStdString() });
    EXPECT_GE(host->gets(sim::UnitsUpdateHost::downloadPath(unit())), 1u);
    EXPECT_TRUE(until([&] {
        const auto found = engine->session->GetLumaraDevices().GetDevice(uid->unit());
        auto* updated = content().findRow(*uid);
        return found && found->softwareVersion == offer && updated != nullptr && updated->getTick().isVisible();
    })) << "found again at its new version, its row up to date";
    content().closeRequested();
}

} // namespace
} // namespace app_test
