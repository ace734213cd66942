// The firmware window in the running program on the demo's units: the Orca
// Alpha waiting in its bootloader, with no firmware image in this build, is
// listed as to be updated; its tile's badge opens the window, whose row says
// why no update is offered, and an update asked for all the same ends naming
// that reason in the row and in the program's one line on standard error.
#include "tests/app/ProgramOnDesk.h"

#include "tests/support/PixelProbes.h"
#include "ui/common/firmware/FirmwareUpdateWindow.h"
#include "update/updaters/GenericFirmwareUpdater.h"

#include <gtest/gtest.h>

#include <algorithm>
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

} // namespace
} // namespace app_test
