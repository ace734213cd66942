// The firmware window in the running program on the demo's units: the Orca
// Alpha waiting in its bootloader, with no firmware image in this build, is
// listed as to be updated; its tile's badge opens the window, whose row says
// why no update is offered, and an update asked for all the same ends naming
// that reason in the row and in the program's one line on standard error.
// With the units' update host, as the demo runs it, one unit of each updater
// family starts one version behind: its row offers the update, Update runs
// every stage of it to the unit reporting the new version, with progress on
// the row; and a unit that leaves the bus during its update ends as its
// updater says, and plugged back is offered the update again or resumes.
#include "tests/app/ProgramOnDesk.h"

#include "platform/net/LinuxHttpsFetcher.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TempFolder.h"
#include "tools/OutOfBoxConsole.h"
#include "tools/UnitsUpdateHost.h"
#include "tools/UsbBootloaderUnit.h"
#include "tools/WirelessUpdateUnit.h"
#include "ui/common/firmware/FirmwareUpdateWindow.h"
#include "update/updaters/GenericFirmwareUpdater.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>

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

class FirmwareUpdateProgram : public FirmwareWindowProgram, public testing::WithParamInterface<UpdaterFamily>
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
        ASSERT_TRUE(until([&] { return !app->awaitingManifests(); })) << "the manifests taken";
        auto& updater = *engine->firmwareUpdater;
        links.emplace_back(updater.started.connect([this](State s) { states.push_back(s); }));
        links.emplace_back(updater.stateChanged.connect([this](State s) {
            if (states.empty() || states.back() != s)
                states.push_back(s);
        }));
        links.emplace_back(updater.finished.connect([this](State s) { ends.push_back(s); }));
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

    const sim::SimulatedUnit& unit() const { return *sim::findSimulatedUnit(GetParam().unit); }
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
    [[nodiscard]] testing::AssertionResult askUpdate(juce::TextButton& button)
    {
        if (!button.isShowing())
            return testing::AssertionFailure() << button.getButtonText() << " is not shown";
        clickInWindow(button);
        if (!GetParam().wireless)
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

} // namespace
} // namespace app_test
