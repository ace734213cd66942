/*
 * Tests the firmware window through its components, properties and snapshots. A test sets required
 * versions and plugs simulated devices, starts a session, then sets window->shown, which is when
 * the rows are built. Runs are played out in one of two ways: after startSession() the test calls
 * start() and finish() on a recording updater by hand, while after startSessionWithRealUpdater()
 * the real updater is driven until the window stops being busy. The window's busy flag is what
 * both ways have in common: it marks the end of a run or a whole queue, holds back scans and
 * disables the buttons. Rows are found by UID, a device kind paired with a unit id.
 */
#include "tests/ui/common/firmware/FirmwareWindowFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace firmware_window_tests;

// Checks the fixed geometry twice, once as component bounds and once as painted pixels, so a
// layout change has to be made in both sets of numbers.
TEST_F(FirmwareWindowTest, LaysOutHeadingsListAndButtons)
{
    startSession();
    auto& c = content();
    EXPECT_EQ(c.getBounds().getWidth(), 545);
    EXPECT_EQ(c.getHeight(), 410);
    EXPECT_EQ(c.getTitleLabel().getBounds(), juce::Rectangle<int>(0, 10, 545, 20));
    EXPECT_EQ(c.getSubtitleLabel().getBounds(), juce::Rectangle<int>(0, 30, 545, 20));
    EXPECT_EQ(c.getViewport().getBounds(), juce::Rectangle<int>(38, 62, 468, 250));
    EXPECT_EQ(c.getUpdateAllButton().getBounds(), juce::Rectangle<int>(130, 352, 138, 33));
    EXPECT_EQ(c.getCloseButton().getBounds(), juce::Rectangle<int>(277, 352, 138, 33));
    EXPECT_EQ(c.getTitleLabel().getText(), "Available Firmware Updates");
    EXPECT_EQ(c.getSubtitleLabel().getText(), "You may connect additional devices to check for updates.");
    EXPECT_EQ(window->getDesktopWindowStyleFlags(), 257);

    // At scale 1.0 a snapshot pixel has the same coordinates as the component, so the positions
    // below can be read straight off the layout.
    const auto image = c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(image.getPixelAt(5, 200).getARGB(), 0xFFC4C4C4u);
    EXPECT_EQ(image.getPixelAt(36, 200).getARGB(), 0xFFFFFFFFu); // panel (34,58,476,258) less its 1-px rim
    EXPECT_EQ(image.getPixelAt(33, 200).getARGB(), 0xFFC4C4C4u);
    // The panel spans x 34 to 509 (34 + 476 - 1). Column 509 is the rim, so 508 is the last white
    // one, and 511 is already background.
    EXPECT_EQ(image.getPixelAt(508, 200).getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(image.getPixelAt(511, 200).getARGB(), 0xFFC4C4C4u);
}

// Rows exist only while the window is shown. Showing it builds them from the devices present, a
// tick picks up later plugs and unplugs, and hiding it drops them.
TEST_F(FirmwareWindowTest, ListsDevicesWhenShownAndFollowsPlugsWhileIdle)
{
    const int mic = plug(unit(53, "MIC1"));
    tick();
    startSession();
    EXPECT_TRUE(rowUids().empty()); // hidden: no rows
    window->shown.set(true);
    // A UID is compared whole, kind and unit id together, so a row of the right product but for
    // another unit would fail here.
    ASSERT_EQ(rowUids(), (std::vector<UID> { UID(deviceKindForProductId(53), mic) }));
    const auto& row = *content().getRows().front();
    EXPECT_EQ(row.currentVersion.get(), (FirmwareVersion { 1, 0, 0 }));
    EXPECT_TRUE(row.connected.get());
    EXPECT_EQ(row.getBounds(), juce::Rectangle<int>(0, 0, 463, 55));

    const int other = plug(unit(35, "OTA1"));
    tick();
    EXPECT_EQ(rowUids().size(), 2u);
    EXPECT_EQ(content().getRows().back()->uid, UID(deviceKindForProductId(35), other));
    // Two rows of 55 pixels each: the container grows with the list, which is what gives the
    // viewport something to scroll.
    EXPECT_EQ(content().getListContainer().getHeight(), 110);

    // The argument is the place in the order of plugging, not a unit id: 0 is the microphone
    // plugged first.
    unplug(0);
    tick();
    EXPECT_EQ(rowUids(), (std::vector<UID> { UID(deviceKindForProductId(35), other) }));

    window->shown.set(false);
    EXPECT_TRUE(rowUids().empty());
}

// With no other source of a version, a row offers the required one, and 0.0.0 when nothing is
// required of its product. The microphone runs 3.0.0 here, yet still shows 2.0.0 as available: the
// field tells what is on offer, not what is newer.
TEST_F(FirmwareWindowTest, AvailableVersionFallsBackToTheRequiredVersionThenZero)
{
    tables.setRequiredFirmwareVersions({ { 53, { 2, 0, 0 }, "2.0.0", 0 } });
    plug(unit(53, "MIC1", 0x0300));
    plug(unit(35, "OTA1"));
    tick();
    startSession();
    window->shown.set(true);
    ASSERT_EQ(rowUids().size(), 2u);
    // The rows are told apart by kind because their order need not be the order of plugging.
    for (const auto& row : content().getRows())
    {
        if (row->uid.kind() == deviceKindForProductId(53))
            EXPECT_EQ(row->availableVersion.get(), (FirmwareVersion { 2, 0, 0 }));
        else
            EXPECT_EQ(row->availableVersion.get(), (FirmwareVersion { 0, 0, 0 }));
    }
}

// Needs-update rows of four sorts: a charge case, a microphone, an OTA unit
// and a video console.
class FirmwareQueueTest : public FirmwareWindowTest
{
protected:
    void SetUp() override
    {
        tables.setRequiredFirmwareVersions(
            { { 53, { 9, 0, 0 }, "9.0.0", 0 }, { 90, { 9, 0, 0 }, "9.0.0", 0 }, { 35, { 9, 0, 0 }, "9.0.0", 0 } });
        mic = plug(unit(53, "MIC1"));
        ota = plug(unit(35, "OTA1"));
        chargeCase = plug(unit(90, "CASE1"));
        tick();
        startSession();
        addConsole(0, "1.0.0.1");
        tables.setMinimumLumaraVersion(0, "1.2.07.1190");
        window->shown.set(true);
    }
    // Unit ids as plug() returned them, which are the numbers the updater records in its targets.
    int mic = 0, ota = 0, chargeCase = 0;
};

// Follows one Update All through the whole queue. The recording updater never ends a run by
// itself, so each start() and finish() pair moves the queue on by exactly one device and the state
// in between can be checked.
TEST_F(FirmwareQueueTest, UpdateAllRunsChargeCaseFirstThenRowOrderEachAfterThePreviousEnds)
{
    auto& c = content();
    ASSERT_EQ(rowUids().size(), 4u);
    ASSERT_TRUE(c.getUpdateAllButton().isEnabled());
    c.getUpdateAllButton().triggerClick();
    // triggerClick() only posts the click, so nothing has been aimed until the message loop has
    // run.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !updater->targets.empty(); })) << "the updater aimed";
    EXPECT_EQ(updater->targets, (std::vector<int> { chargeCase }));

    updater->start();
    EXPECT_TRUE(window->busy.get());
    EXPECT_TRUE(session->firmwareBusy.get());
    EXPECT_EQ(c.getTitleLabel().getText(), "Update in Progress");
    EXPECT_EQ(c.getSubtitleLabel().getText(), "Please do not unplug any of your devices");
    EXPECT_FALSE(c.getCloseButton().isEnabled());
    EXPECT_FALSE(c.getUpdateAllButton().isEnabled());
    EXPECT_TRUE(c.findRow(UID(BaseSessionInfo::ChargeCase, chargeCase))->inProgress.get());
    EXPECT_EQ(updater->targets.size(), 1u); // the next waits for the end

    // Then the others in row order (the console last: it was found after the HID devices).
    std::vector<int> expected { chargeCase };
    // The expected order is read from the rows instead of being written down, since the HID
    // devices' order is not fixed by the order of plugging. The charge case is left out because it
    // has already run, and the console because it is not started through this updater.
    for (const auto& uid : rowUids())
        if (uid.unit() != chargeCase && uid.kind() != BaseSessionInfo::Lumara)
            expected.push_back(uid.unit());
    ASSERT_EQ(expected.size(), 3u);
    updater->finish(FirmwareUpdater::Succeeded);
    // The next target is set from within finish(), with no tick or pumping between the two lines.
    EXPECT_EQ(updater->targets, (std::vector<int> { expected[0], expected[1] }));
    updater->start();
    updater->finish(FirmwareUpdater::Succeeded);
    EXPECT_EQ(updater->targets, expected);
    // Consoles have their own list of starts. It must stay empty until the last HID unit is done,
    // so the two kinds of update never overlap.
    EXPECT_TRUE(consoleStarts.empty());
    updater->start();
    updater->finish(FirmwareUpdater::Succeeded);
    EXPECT_EQ(consoleStarts, (std::vector<int> { 0 }));
    finishConsole(FirmwareUpdater::Succeeded);
    EXPECT_FALSE(window->busy.get());
    // Both flags fall only after the last device. Had the session's flag stayed up, scans and new
    // records would be held back after the window had gone idle.
    EXPECT_FALSE(session->firmwareBusy.get());
    EXPECT_TRUE(c.getCloseButton().isEnabled());
    EXPECT_EQ(c.getTitleLabel().getText(), "Available Firmware Updates");
}

// Retries are recorded apart from first runs: a request goes to targets, an automatic retry to
// flashes.
TEST_F(FirmwareQueueTest, AFailingUnitIsRetriedThreeTimesThenOffersRetry)
{
    auto& c = content();
    const UID otaUid(deviceKindForProductId(35), ota);
    c.OnRequestUpdate(otaUid);
    ASSERT_EQ(updater->targets, (std::vector<int> { ota }));
    // Four failures are played: the one of the first run and those of its three retries. The first
    // three each bring another flash, hence three entries, and the fourth leaves the row failed.
    for (int i = 0; i < 4; ++i)
    {
        updater->start();
        updater->finish(FirmwareUpdater::Failed);
    }
    EXPECT_EQ(updater->flashes, (std::vector<int> { ota, ota, ota }));
    auto* row = c.findRow(otaUid);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->updateFailed.get());
    EXPECT_TRUE(row->getRetryButton().isVisible());
    EXPECT_FALSE(window->busy.get());

    // Calling onClick() runs the handler at once, unlike triggerClick(), so the new target can be
    // checked on the next line.
    row->getRetryButton().onClick();
    EXPECT_EQ(updater->targets.back(), ota);
    updater->start();
    updater->finish(FirmwareUpdater::Succeeded);
    row = c.findRow(otaUid);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->updateFailed.get());
    // Still the three flashes from before: a Retry by hand is a new request and goes through
    // targets.
    EXPECT_EQ(updater->flashes.size(), 3u);
}

// An unplugged device is treated differently from one that fails while present: no automatic
// retry, no Retry button, and a row that outlives its device so that the failure can still be
// seen.
TEST_F(FirmwareQueueTest, UnpluggedMidUpdateIsNotRetriedAndStaysNotConnectedUntilALaterSuccess)
{
    auto& c = content();
    const UID micUid(deviceKindForProductId(53), mic);
    c.OnRequestUpdate(micUid);
    updater->start();
    unplug(0);
    tick(); // the scan is skipped while the job has a target
    ASSERT_NE(c.findRow(micUid), nullptr);
    updater->finish(FirmwareUpdater::Failed);
    EXPECT_TRUE(updater->flashes.empty());
    auto* row = c.findRow(micUid);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->updateFailed.get());
    EXPECT_FALSE(row->connected.get());
    EXPECT_FALSE(row->getRetryButton().isVisible());
    tick();
    ASSERT_NE(c.findRow(micUid), nullptr); // kept by later scans
    // The strip of 10 by 34 pixels beside the button slot must hold more than 10 pixels that are
    // over half opaque, which shows that the row draws something there while its device is gone.
    const auto image = row->createComponentSnapshot(row->getLocalBounds(), true, 1.0f);
    // This local name hides the fixture's plug() for the rest of the test, which is why the device
    // is put back below through backend.plug() and its handle stored by hand.
    int plug = 0;
    for (int x = 321; x < 331; ++x)
        for (int y = 15; y < 49; ++y)
            plug += image.getPixelAt(x, y).getAlpha() > 0x80 ? 1 : 0;
    EXPECT_GT(plug, 10);

    // Back, updated: the failure clears and the row is an ordinary one again.
    handles.push_back(backend.plug({ unit(53, "MIC1"), nullptr }));
    // The scan has to see the device again before the update is asked for, as a device that is not
    // there is passed over.
    tick();
    c.OnRequestUpdate(micUid);
    updater->start();
    updater->finish(FirmwareUpdater::Succeeded);
    row = c.findRow(micUid);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->updateFailed.get());
    EXPECT_TRUE(row->connected.get());
}

// Covers a console that vanishes while queued, a device that arrives during a run, and a request
// for a console that is already gone.
TEST_F(FirmwareQueueTest, AConsoleThatLeftDiscoveryIsSkippedAndTheRestRuns)
{
    addConsole(1, "1.0.0.1", 0, "LMR2");
    auto& c = content();
    ASSERT_EQ(rowUids().size(), 5u);
    c.UpdateAll();
    // The consoles are the last two; both leave while the charge case runs.
    updater->start();
    // Console 0 goes while it still waits in the queue and console 1 stays. The queue must step
    // over the first and reach the second, so the only start recorded below is 1.
    session->GetLumaraDevices().RemoveDevice(0);
    updater->finish(FirmwareUpdater::Succeeded);
    updater->start();
    updater->finish(FirmwareUpdater::Succeeded);
    updater->start();
    // A device plugged meanwhile gets no record while the window is busy.
    const int late = plug(unit(28, "MIC9")); // nothing required of it, so it gets a record when taken on
    tick();
    // The scan is held back while the window is busy, so the tick just before this adds nothing.
    EXPECT_EQ(session->FindDeviceByUnit(late), nullptr);
    updater->finish(FirmwareUpdater::Succeeded);
    EXPECT_EQ(consoleStarts, (std::vector<int> { 1 }));
    finishConsole(FirmwareUpdater::Succeeded);
    EXPECT_FALSE(window->busy.get());

    // Now the second console leaves while queued alone: nothing starts and the window is idle.
    c.OnRequestUpdate(UID(BaseSessionInfo::Lumara, 1));
    consoleStarts.clear();
    session->GetLumaraDevices().RemoveDevice(1);
    c.OnRequestUpdate(UID(BaseSessionInfo::Lumara, 1));
    // No finishConsole() comes before this check: passing over a console that is gone must itself
    // bring both flags down, or Close would stay disabled with nothing running.
    EXPECT_FALSE(window->busy.get());
    EXPECT_FALSE(session->firmwareBusy.get());
    EXPECT_TRUE(c.getCloseButton().isEnabled());
    // The device held back earlier has its record now, although the test has called no tick()
    // since the window went idle.
    EXPECT_NE(session->FindDeviceByUnit(late), nullptr);
}

// The queue holds the microphone, the OTA unit and the console behind the charge case. With the
// first two gone, the end of the charge case's run must lead straight to the console.
TEST_F(FirmwareQueueTest, AQueuedDeviceUnpluggedBeforeItsTurnIsSkipped)
{
    auto& c = content();
    c.UpdateAll();
    ASSERT_EQ(updater->targets, (std::vector<int> { chargeCase }));
    updater->start();
    unplug(0); // the microphone
    // The places do not move up when a device leaves: 1 still means the second one plugged, after
    // 0 has gone.
    unplug(1); // the OTA unit
    tick();
    updater->finish(FirmwareUpdater::Succeeded);
    // Still one entry: the missing units were never aimed at, as opposed to having been tried and
    // failed.
    EXPECT_EQ(updater->targets, (std::vector<int> { chargeCase }));
    EXPECT_EQ(consoleStarts, (std::vector<int> { 0 }));
    finishConsole(FirmwareUpdater::Succeeded);
    EXPECT_FALSE(window->busy.get());
    EXPECT_TRUE(c.getCloseButton().isEnabled());
}

// Needing an update and being able to get one are separate facts. The row keeps needsUpdate, so it
// shows no tick, while the reason takes the Update button away.
TEST_F(FirmwareWindowTest, AUnitWithoutAnImageIsOfferedNothingAndSaysWhy)
{
    // Product 34 has no built-in image and server firmware is off.
    tables.setRequiredFirmwareVersions({ { 34, { 9, 0, 0 }, "9.0.0", 0 } });
    const int id = plug(unit(34, "SF-1"));
    startSessionWithRealUpdater();
    window->shown.set(true);
    const UID uid(deviceKindForProductId(34), id);
    auto* row = content().findRow(uid);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->needsUpdate.get()); // still listed as needing one
    EXPECT_EQ(row->unavailableReason.get(), "No firmware image for this unit");
    EXPECT_FALSE(row->getUpdateButton().isVisible());
    EXPECT_FALSE(row->getTick().isVisible());
    EXPECT_FALSE(content().IsRowReadyForUpdate(*row));
    EXPECT_FALSE(content().getUpdateAllButton().isEnabled());
    // Called directly, this gets past the disabled button, so the queue has to leave the row out
    // by itself. A targetId of -1 means that the updater has no target.
    content().UpdateAll();
    EXPECT_EQ(realUpdater->targetId.get(), -1);
    EXPECT_FALSE(window->busy.get());
}

// Requests the update directly, where the window would offer no button, to see that a run with no
// image ends cleanly each time and does not leave the window busy.
TEST_F(FirmwareWindowTest, AnUpdateThatCannotHaveItsImageFailsOnceAnAttemptAndNamesWhyOnce)
{
    tables.setRequiredFirmwareVersions({ { 34, { 9, 0, 0 }, "9.0.0", 0 } });
    const int id = plug(unit(34, "SF-1"));
    startSessionWithRealUpdater(true); // its runs on their own thread, as in the program
    window->shown.set(true);
    int ends = 0;
    // The scoped connection ends with the test, so the lambda cannot be called after the counter
    // it refers to is gone.
    sigslot::scoped_connection link = realUpdater->finished.connect([&](FirmwareUpdater::State) { ++ends; });
    const UID uid(deviceKindForProductId(34), id);
    // Asked for all the same (a caller of its own): the first run and its
    // three automatic retries, each reported once.
    content().OnRequestUpdate(uid);
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !window->busy.get(); }, testing_support::boundedWaitMs(3000)))
        << "the run and its retries ended";
    // Leaves time for a surplus end to arrive. Without it a fifth report that came late would go
    // unnoticed by the count below.
    testing_support::pumpFor(50);
    EXPECT_EQ(ends, 4);
    auto* row = content().findRow(uid);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->updateFailed.get());
    EXPECT_EQ(row->failureReason.get(), "No firmware image for this unit");
    EXPECT_FALSE(row->getRetryButton().isVisible()); // nothing to retry with
    // Four failed runs give a single notice. It carries the same reason as the row, but in lower
    // case after the unit's title.
    EXPECT_EQ(notices, std::vector<std::string> { "firmware update of " + row->title.get().toStdString()
                                                  + ": no firmware image for this unit" });
    EXPECT_FALSE(window->busy.get());
    EXPECT_EQ(realUpdater->targetId.get(), -1);
}

// The counterpart of the unit without an image: with one built in, the reason is blank and both
// ways to start the update are open.
TEST_F(FirmwareWindowTest, TheImageBuiltInOffersTheUpdate)
{
    addMicrophoneImage();
    tables.setRequiredFirmwareVersions({ { 53, { 1, 0, 9 }, "1.0.9", 0 } });
    std::shared_ptr<hidsim::UsbBootloaderUnit> made;
    const int id = plugBootloaderUnit("QP-A", made);
    startSessionWithRealUpdater();
    window->shown.set(true);
    auto* row = content().findRow(UID(deviceKindForProductId(53), id));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->needsUpdate.get());
    EXPECT_EQ(row->unavailableReason.get(), "");
    EXPECT_TRUE(row->getUpdateButton().isVisible());
    EXPECT_TRUE(content().getUpdateAllButton().isEnabled());
}

// A unit that refuses every run: the row says why beside "Could Not Update",
// and the notice names the unit and the last run's reason, once.
TEST_F(FirmwareWindowTest, AFailedRunsReasonReachesTheRowAndOneNoticeLine)
{
    addMicrophoneImage();
    tables.setRequiredFirmwareVersions({ { 53, { 1, 0, 9 }, "1.0.9", 0 } });
    std::shared_ptr<hidsim::UsbBootloaderUnit> made;
    const int id = plugBootloaderUnit("QP-A", made);
    // The fault answers only the 'I' request negatively. The unit stays connected and keeps
    // talking, so the run ends as a refusal and not as a lost device.
    made->addFault(hidsim::RequestReplyModel::Fault::negative(100).onlyFor('I'));
    startSessionWithRealUpdater();
    window->shown.set(true);
    const UID uid(deviceKindForProductId(53), id);
    content().OnRequestUpdate(uid);
    ASSERT_TRUE(runRealUpdaterUntil([&] { return !window->busy.get(); }));
    // Followed into its bootloader, where it refused: its only row.
    ASSERT_EQ(content().getRows().size(), 1u);
    // Taken by its place and not by the UID from above, because the unit is now listed as it
    // appears in its bootloader. The second request below uses row->uid for the same reason.
    auto* row = content().getRows().front().get();
    ASSERT_TRUE(row->updateFailed.get());
    EXPECT_EQ(row->failureReason.get(), "The unit refused the update");
    EXPECT_TRUE(row->getRetryButton().isVisible());
    EXPECT_EQ(notices, std::vector<std::string> { "firmware update of " + row->title.get().toStdString()
                                                  + ": the unit refused the update" });

    // A later success clears the reason with the failure.
    made->clearFaults();
    content().OnRequestUpdate(row->uid);
    // The list must also have a row again before front() is used on it, since front() of an empty
    // vector is undefined.
    ASSERT_TRUE(runRealUpdaterUntil([&] { return !window->busy.get() && !content().getRows().empty(); }));
    row = content().getRows().front().get();
    EXPECT_FALSE(row->updateFailed.get());
    EXPECT_EQ(row->failureReason.get(), "");
    EXPECT_EQ(notices.size(), 1u);
}

// The program's own updater on two simulated microphones: each gets the
// image in turn, the second only once the first is done, and both come back
// up to date.
TEST_F(FirmwareWindowTest, UpdateAllOnTheRealUpdaterFlashesEachMicrophoneInTurnAndTicksBoth)
{
    const auto& image = addMicrophoneImage();
    tables.setRequiredFirmwareVersions({ { 53, { 1, 0, 9 }, "1.0.9", 0 } });
    std::shared_ptr<hidsim::UsbBootloaderUnit> first, second;
    plugBootloaderUnit("QP-A", first);
    plugBootloaderUnit("QP-B", second);
    startSessionWithRealUpdater();
    window->shown.set(true);
    const auto order = rowUids();
    ASSERT_EQ(order.size(), 2u);

    // What was aimed at, and how many of the two units already held an image at that moment. The
    // count is what proves the order, as ids alone would not show two overlapping runs.
    struct Target
    {
        int id;
        int imagesInstalled;
    };
    std::vector<Target> targets;
    // The signal also fires when the target is cleared to -1, and those changes are left out.
    sigslot::scoped_connection link = realUpdater->targetId.changed.connect([&](int id) {
        if (id != -1)
            targets.push_back({ id, int(!first->installedImage().empty()) + int(!second->installedImage().empty()) });
    });
    bool sessionBusyDuringRun = false;
    // Latches the flag: once it has been seen up it stays true here, even though the session's own
    // flag is down again by the time it is checked.
    sigslot::scoped_connection busyLink = session->firmwareBusy.changed.connect(
        [&](bool b) { sessionBusyDuringRun = sessionBusyDuringRun || b; });
    content().getUpdateAllButton().triggerClick();
    // The updater reports its start by a post.
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_TRUE(window->busy.get());
    EXPECT_TRUE(session->firmwareBusy.get());
    ASSERT_TRUE(runRealUpdaterUntil([&] { return !window->busy.get(); }));
    EXPECT_TRUE(sessionBusyDuringRun);
    EXPECT_FALSE(session->firmwareBusy.get());

    const std::vector<std::uint8_t> expected(image.begin(), image.end());
    EXPECT_EQ(first->installedImage(), expected);
    EXPECT_EQ(second->installedImage(), expected);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].id, order[0].unit());
    EXPECT_EQ(targets[0].imagesInstalled, 0);
    EXPECT_EQ(targets[1].id, order[1].unit());
    // 1 means that the first unit's image was fully installed when the second was aimed at.
    // Overlapping runs would give 0.
    EXPECT_EQ(targets[1].imagesInstalled, 1) << "the second began before the first was done";

    // Back under their ids with 1.0.9: two ticks, nothing left to update.
    ASSERT_TRUE(runRealUpdaterUntil([&] {
        const auto& rows = content().getRows();
        // The size is checked first because all_of is true for an empty list, so the wait would
        // otherwise end while the units are still coming back.
        return rows.size() == 2
               && std::all_of(rows.begin(), rows.end(), [](const auto& r) { return !r->needsUpdate.get(); });
    }));
    for (const auto& row : content().getRows())
    {
        EXPECT_EQ(row->currentVersion.get(), (VersionTriple { 1, 0, 9 }));
        EXPECT_FALSE(row->updateFailed.get());
        EXPECT_TRUE(row->getTick().isVisible());
        EXPECT_FALSE(row->getUpdateButton().isVisible());
    }
    // Each unit has left and come back during its run, yet the UIDs and their order are the same
    // as before it.
    EXPECT_EQ(rowUids(), order);
    EXPECT_TRUE(content().getCloseButton().isEnabled());
}

// A microphone through its bootloader and a unit over its own link, each
// through the updater the front picks for it, one after the other.
TEST_F(FirmwareWindowTest, UpdateAllOnTheRealUpdaterTakesABootloaderAndAnOverTheAirUnitInRowOrder)
{
    const auto& micImage = addMicrophoneImage();
    std::vector<std::uint8_t> otaImage(106496);
    // Fills the image with a pattern in which neighbouring bytes differ: i = 19 gives 248, and i =
    // 20 gives 261, which is kept as 5. A block written to the wrong place within a 256-byte
    // stretch therefore shows up in the comparison.
    for (std::size_t i = 0; i < otaImage.size(); ++i)
        otaImage[i] = std::uint8_t(i * 13 + 1);
    ASSERT_TRUE(images.add("Karst_Mini_v1.2.2.bin", otaImage.data(), otaImage.size()));
    tables.setRequiredFirmwareVersions({ { 53, { 1, 0, 9 }, "1.0.9", 0 }, { 35, { 1, 2, 2 }, "1.2.2", 0 } });
    std::shared_ptr<hidsim::UsbBootloaderUnit> mic;
    plugBootloaderUnit("QP-O", mic);
    auto ota = std::make_shared<hidsim::OtaUnit>();
    plug({ unit(hidsim::OtaUnit::productId, "KM-1"), ota });
    startSessionWithRealUpdater();
    window->shown.set(true);
    const auto order = rowUids();
    ASSERT_EQ(order.size(), 2u);

    std::vector<std::pair<int, int>> targets; // id, images installed before it
    sigslot::scoped_connection link = realUpdater->targetId.changed.connect([&](int id) {
        if (id != -1)
            targets.emplace_back(id, int(!mic->installedImage().empty()) + int(!ota->installedImage().empty()));
    });
    content().getUpdateAllButton().triggerClick();
    // Waiting for busy to fall would not be enough: the click is only posted, so the window is
    // still idle at this point and the wait would end at once. Two targets seen means that the
    // second run has begun.
    ASSERT_TRUE(runRealUpdaterUntil([&] { return targets.size() == 2 && !window->busy.get(); }));
    EXPECT_EQ(mic->installedImage(), std::vector<std::uint8_t>(micImage.begin(), micImage.end()));
    EXPECT_EQ(ota->installedImage(), otaImage);
    // Each pair is the row's unit and the images installed before it, so 0 then 1 means row order
    // with no overlap, across two different kinds of updater.
    EXPECT_EQ(targets, (std::vector<std::pair<int, int>> { { order[0].unit(), 0 }, { order[1].unit(), 1 } }));
    for (const auto& row : content().getRows())
        EXPECT_FALSE(row->updateFailed.get()) << row->title.get();
}

// A unit whose restart into its bootloader cannot be written four times:
// the first run and three automatic retries fail, then Retry is offered,
// and its click succeeds.
TEST_F(FirmwareWindowTest, ARealUnitFailingFourTimesIsRetriedThriceThenItsRetrySucceeds)
{
    const auto& image = addMicrophoneImage();
    tables.setRequiredFirmwareVersions({ { 53, { 1, 0, 9 }, "1.0.9", 0 } });
    std::shared_ptr<hidsim::UsbBootloaderUnit> mic;
    const int id = plugBootloaderUnit("QP-R", mic);
    // The handle just added is the microphone's. The unit stays plugged in while its writes fail,
    // so the failures count as ones worth retrying.
    backend.setWriteFails(handles.back(), true);
    startSessionWithRealUpdater();
    window->shown.set(true);
    int ends = 0;
    // Writes are allowed again only on the fourth end, after the first run and its three retries.
    // Lifting the failure any earlier would let an automatic retry succeed and the Retry button
    // would never be offered.
    sigslot::scoped_connection link = realUpdater->finished.connect([&](FirmwareUpdater::State) {
        if (++ends == 4)
            backend.setWriteFails(handles.back(), false);
    });

    const UID uid(deviceKindForProductId(53), id);
    content().OnRequestUpdate(uid);
    ASSERT_TRUE(runRealUpdaterUntil([&] { return !window->busy.get(); }));
    EXPECT_EQ(ends, 4);
    // The restart never got through, so not one of the four runs delivered an image.
    EXPECT_TRUE(mic->installedImage().empty());
    auto* row = content().findRow(uid);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->updateFailed.get());
    EXPECT_TRUE(row->getRetryButton().isVisible());

    row->getRetryButton().triggerClick();
    // The fifth end is part of the condition because the click is posted: the window is still idle
    // right after it.
    ASSERT_TRUE(runRealUpdaterUntil([&] { return ends == 5 && !window->busy.get(); }));
    EXPECT_EQ(mic->installedImage(), std::vector<std::uint8_t>(image.begin(), image.end()));
    row = content().findRow(uid);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->updateFailed.get());
}

// Unplugged while the real updater sends the blocks: no automatic retry,
// the row says the device is not connected and stays until it is back.
TEST_F(FirmwareWindowTest, ARealUnitUnpluggedMidTransferIsNotRetriedAndItsRowWaitsForIt)
{
    addMicrophoneImage();
    tables.setRequiredFirmwareVersions({ { 53, { 1, 0, 9 }, "1.0.9", 0 } });
    std::shared_ptr<hidsim::UsbBootloaderUnit> mic;
    const int id = plugBootloaderUnit("QP-U", mic);
    startSessionWithRealUpdater();
    window->shown.set(true);
    int ends = 0;
    sigslot::scoped_connection link = realUpdater->finished.connect([&](FirmwareUpdater::State) { ++ends; });

    const UID uid(deviceKindForProductId(53), id);
    content().OnRequestUpdate(uid);
    // More than five blocks received puts the unplug inside the transfer, not in the restart
    // before it.
    ASSERT_TRUE(runRealUpdaterUntil([&] { return mic->blocksReceived() > 5; }));
    unplug(0);
    ASSERT_TRUE(runRealUpdaterUntil([&] { return !window->busy.get(); }));
    for (int i = 0; i < 8; ++i)
        tick(); // later scans keep the row
    // One end only. With the device present, a failure would have been followed by three more
    // runs.
    EXPECT_EQ(ends, 1);
    auto* row = content().findRow(uid);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->updateFailed.get());
    EXPECT_FALSE(row->connected.get());
    EXPECT_FALSE(row->getRetryButton().isVisible());
    EXPECT_EQ(realUpdater->targetId.get(), -1);

    // Plugged again, the row is its device's once more and offers Retry.
    plug({ unit(53, "QP-U"), std::make_shared<hidsim::UsbBootloaderUnit>() });
    // The unit is a new simulated object with the same serial, and the scan joins it to the
    // waiting row. The failure is kept, which is why the row shows Retry and not Update.
    tick();
    row = content().findRow(uid);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->connected.get());
    EXPECT_TRUE(row->getRetryButton().isVisible());
}

// Three devices, one for each outcome: ahead of the offer, behind it, and with no known version on
// offer. Only the one behind may be queued.
TEST_F(FirmwareWindowTest, UpdateAllQueuesNoDowngradeAndNoUnknownVersion)
{
    tables.setRequiredFirmwareVersions({ { 53, { 2, 0, 0 }, "2.0.0", 0 } });
    const int newer = plug(unit(53, "NEW1", 0x0300));  // 3.0.0 above the offered 2.0.0
    const int behind = plug(unit(53, "OLD1", 0x0100)); // required
    plug(unit(35, "OTA1"));                            // nothing offered: 0.0.0
    tick();
    startSession();
    window->shown.set(true);
    content().UpdateAll();
    EXPECT_EQ(updater->targets, (std::vector<int> { behind }));
    (void) newer;
}

// A row follows its device by serial, so two devices without one must not be taken for each other.
// If they were, the failed row would pass to the second device and show as connected.
TEST_F(FirmwareWindowTest, ReidentifiesByTheSerialButNeverByAnEmptyOne)
{
    tables.setRequiredFirmwareVersions({ { 53, { 9, 0, 0 }, "9.0.0", 0 } });
    const int blank = plug(unit(53, ""));
    tick();
    startSession();
    window->shown.set(true);
    const UID uid(deviceKindForProductId(53), blank);
    ASSERT_NE(content().findRow(uid), nullptr);
    content().OnRequestUpdate(uid);
    updater->start();
    // The swap happens in the middle of a run, when the row's device is gone and a newcomer
    // without a serial is there to be mistaken for it.
    unplug(0);
    plug(unit(35, "")); // another device without a serial
    tick();
    updater->finish(FirmwareUpdater::Failed);
    // The row keeps its own unit, failed and not connected; the other device has its own row.
    auto* row = content().findRow(uid);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->updateFailed.get());
    EXPECT_FALSE(row->connected.get());
}

// The console's own version, the package offered for it and the limits, followed by whether it
// gets a row at all and whether that row asks for an update.
struct ConsoleVersionCase
{
    std::string name;
    juce::String version, offered, minimum, maximum;
    bool listed, needsUpdate;
};

TEST_F(FirmwareWindowTest, AVideoConsoleWhosePackageCannotBeHadIsOfferedNoUpdate)
{
    startSession();
    std::vector<int> asked;
    // Stands in for the check of whether a package can be had and notes each id it is asked about.
    // It is set before the console arrives, so it is there when the row is made.
    content().consolePackageProblem = [&asked](int id) {
        asked.push_back(id);
        return UpdateFailure::noServerFiles;
    };
    tables.setMinimumLumaraVersion(0, "1.2.07.1190");
    window->shown.set(true);
    addConsole(0, "1.0.0.1");
    auto* row = content().findRow(UID(BaseSessionInfo::Lumara, 0));
    ASSERT_NE(row, nullptr);
    // Exactly one question for the one console, even though the row is listed and evaluated after
    // that.
    EXPECT_EQ(asked, std::vector<int> { 0 });
    EXPECT_TRUE(row->needsUpdate.get());
    EXPECT_EQ(row->unavailableReason.get(), "The update server offers no firmware for this unit");
    EXPECT_FALSE(row->getUpdateButton().isVisible());
    EXPECT_FALSE(content().getUpdateAllButton().isEnabled());
    content().UpdateAll();
    EXPECT_TRUE(consoleStarts.empty());
}

TEST_F(FirmwareWindowTest, ConsoleRowsByVersion)
{
    const std::vector<ConsoleVersionCase> cases = {
        { "build behind the offered", "1.2.3.4", "1.2.3.5", "", "", true, true },
        { "no build: the minimum decides (older)", "1.2.3", "1.2.3.5", "1.2.4", "", true, true },
        { "no build: the minimum decides (equal)", "1.2.3", "1.2.3.5", "1.2.3.9", "", true, false },
        { "newest already", "1.2.3.5", "1.2.3.5", "", "", true, false },
        { "above the maximum: no row", "2.0.0.1", "1.2.3.5", "", "1.9.0", false, false },
        { "unreadable offered text", "1.2.3.4", "", "", "", true, false },
    };
    startSession();
    window->shown.set(true);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        tables.setMinimumLumaraVersion(0, c.minimum);
        tables.setMaximumLumaraVersion(0, c.maximum);
        auto& consoleUpdater = session->GetLumaraUpdater();
        // Each case uses console 0 again, so the package of the case before has to go first.
        consoleUpdater.packageVersions[0].clear();
        if (c.offered.isNotEmpty())
            consoleUpdater.packageVersions[0][0] = c.offered;
        // Added after the limits and the package are set, because the row is worked out when the
        // console arrives.
        addConsole(0, c.version);
        auto* row = content().findRow(UID(BaseSessionInfo::Lumara, 0));
        ASSERT_EQ(row != nullptr, c.listed);
        if (row != nullptr)
        {
            EXPECT_EQ(row->needsUpdate.get(), c.needsUpdate);
            EXPECT_EQ(row->currentVersionText, c.version);
        }
        // Takes the record away and then reports the loss, so that the next case starts without a
        // row.
        session->GetLumaraDevices().RemoveDevice(0);
        session->GetLumaraDevices().deviceLost(0);
        EXPECT_EQ(content().findRow(UID(BaseSessionInfo::Lumara, 0)), nullptr);
    }
}

TEST_F(FirmwareWindowTest, FortyRowsScrollAndAConsoleGoneBeforeLookupGetsNone)
{
    for (int i = 0; i < 40; ++i)
        plug(unit(53, "M" + std::to_string(i)));
    tick();
    startSession();
    // Listed, but its record is gone by the lookup.
    session->GetLumaraDevices().deviceFound(7);
    window->shown.set(true);
    // 40 and not 41: console 7 was announced but has no record, so it is passed over.
    EXPECT_EQ(rowUids().size(), 40u);
    // 2200 pixels of rows against a viewport 250 high, hence the scroll bar.
    EXPECT_EQ(content().getListContainer().getHeight(), 40 * 55);
    EXPECT_TRUE(content().getViewport().getVerticalScrollBar().isVisible());
}

// A reset that is started elsewhere blocks this window in the same way as an update does, but
// under its own title.
TEST_F(FirmwareWindowTest, AFactoryResetByTheWizardMakesTheWindowBusyWithItsOwnTitle)
{
    const int rx = plug(unit(70, "RX1"));
    tick();
    startSession();
    window->shown.set(true);
    // The target is set before the start is reported and cleared before the end is, so at each
    // signal the window finds the state that goes with it.
    resetter->target.set(rx);
    resetter->started(Airlet2FactoryResetter::starting);
    EXPECT_TRUE(window->busy.get());
    EXPECT_EQ(content().getTitleLabel().getText(), "Factory Reset in Progress");
    resetter->target.set(-1);
    resetter->finished(Airlet2FactoryResetter::reset);
    EXPECT_FALSE(window->busy.get());
    EXPECT_EQ(content().getTitleLabel().getText(), "Available Firmware Updates");
}

// Walks through each way out of the warning: going back, continuing anyway, and being ready for a
// single device. Nothing may be aimed at before one of the last two.
TEST_F(FirmwareWindowTest, WirelessRowsOpenTheWarningBeforeAnything)
{
    tables.setRequiredFirmwareVersions({ { 70, { 9, 0, 0 }, "9.0.0", 0 }, { 53, { 9, 0, 0 }, "9.0.0", 0 } });
    const int rx = plugWireless(70, "RX1", 50);
    plug(unit(53, "MIC1"));
    startSession();
    window->shown.set(true);
    auto& c = content();
    auto& warning = c.getWarning();
    // A wireless row is not ready until its battery has been read, and without a ready row Update
    // All would be disabled.
    settleBattery();
    const UID rxUid(BaseSessionInfo::MinnowRx, rx);
    ASSERT_NE(c.findRow(rxUid), nullptr);
    ASSERT_TRUE(c.IsRowReadyForUpdate(*c.findRow(rxUid)));

    c.getUpdateAllButton().triggerClick();
    ASSERT_TRUE(testing_support::pumpUntil([&] { return warning.isVisible(); })) << "the wireless warning";
    EXPECT_EQ(warning.getBounds(), c.getLocalBounds());
    // No device means that the warning stands for all rows. Opened from a single row it carries
    // that row's UID, as checked further down.
    EXPECT_TRUE(warning.device.get().isNone());
    EXPECT_EQ(warning.getReadyButton().getBounds(), juce::Rectangle<int>(39, 310, 467, 39));
    EXPECT_EQ(warning.getMissingButton().getBounds(), juce::Rectangle<int>(39, 355, 467, 39));
    EXPECT_TRUE(warning.getReadyButton().isVisible());
    EXPECT_FALSE(warning.getContinueButton().isVisible());
    EXPECT_TRUE(updater->targets.empty());

    // buttonClicked() runs the handler directly, so the page can be checked without pumping
    // messages.
    warning.buttonClicked(&warning.getMissingButton());
    EXPECT_EQ(warning.mode.get(), FirmwareWirelessWarning::Missing);
    EXPECT_TRUE(warning.getGoBackButton().isVisible());
    EXPECT_TRUE(warning.getContinueButton().isVisible());
    EXPECT_FALSE(warning.getReadyButton().isVisible());
    warning.buttonClicked(&warning.getGoBackButton());
    EXPECT_FALSE(warning.isVisible());
    EXPECT_TRUE(updater->targets.empty());

    // Opened again: the first page; "Continue Anyway" is Update All.
    c.buttonClicked(&c.getUpdateAllButton());
    // The panel was last left on the second page, so opening it has to put the mode back.
    EXPECT_EQ(warning.mode.get(), FirmwareWirelessWarning::Ready);
    warning.buttonClicked(&warning.getMissingButton());
    warning.buttonClicked(&warning.getContinueButton());
    EXPECT_FALSE(warning.isVisible());
    ASSERT_EQ(updater->targets.size(), 1u);
    EXPECT_EQ(updater->targets[0], c.getRows().front()->uid.unit());
    updater->start();
    updater->finish(FirmwareUpdater::Succeeded);
    EXPECT_EQ(updater->targets.size(), 2u);
    updater->start();
    updater->finish(FirmwareUpdater::Succeeded);
    settleBattery();

    // A single wireless row: the panel for it, then only that device.
    updater->targets.clear();
    c.findRow(rxUid)->getUpdateButton().onClick();
    EXPECT_TRUE(warning.isVisible());
    EXPECT_EQ(warning.device.get(), rxUid);
    warning.buttonClicked(&warning.getReadyButton());
    EXPECT_EQ(updater->targets, (std::vector<int> { rx }));
    // The updater has the one device and nothing waits behind it: the microphone's row was not
    // drawn in.
    EXPECT_TRUE(c.getUpdateQueue().empty());
}

TEST_F(FirmwareWindowTest, AReceiverIsFollowedByItsFirstThenSecondTransmitterWhicheverCameFirst)
{
    const int rx = plugWireless(70, "RX1", 50, false, true);
    startSession();
    window->shown.set(true);
    auto* record = session->FindDevice(UID(BaseSessionInfo::MinnowRx, rx));
    ASSERT_NE(record, nullptr);
    auto* receiver = dynamic_cast<WirelessRxDevice*>(record->device.get());
    ASSERT_NE(receiver, nullptr);
    // Paired transmitters have no unit id of their own here. Their UIDs carry the receiver's and
    // differ from it only in kind.
    const UID rxUid(BaseSessionInfo::MinnowRx, rx), tx1(BaseSessionInfo::PairedTx1, rx),
        tx2(BaseSessionInfo::PairedTx2, rx);
    // The second one first.
    for (const int i : { 1, 0 })
    {
        auto& tx = *receiver->throughTransmitters[std::size_t(i)];
        tx.productId.set(i == 0 ? 68 : 105);
        tx.firmwareVersion.set({ 1, 0, 0 });
        // Presence is set last because it is what brings the row into the list, and by then the
        // product and version it shows are known.
        tx.presenceReset.set(true);
    }
    ASSERT_EQ(rowUids(), (std::vector<UID> { rxUid, tx1, tx2 }));
    auto* first = content().findRow(tx1);
    auto* second = content().findRow(tx2);
    EXPECT_EQ(first->getIndent(), 45);
    EXPECT_FALSE(first->isUpdatable());
    EXPECT_TRUE(second->isUpdatable()); // 105 updates through its receiver
    EXPECT_TRUE(second->updatesThroughReceiver.get());
    EXPECT_EQ(first->title.get(), juce::String(tables.recognisedProducts.GetUsbDeviceDisplayName(68)));
    // The rows are 55 pixels high and the receiver is at 0, which puts the transmitters at 55 and
    // 110.
    EXPECT_EQ(first->getBounds().getY(), 55);
    EXPECT_EQ(second->getBounds().getY(), 110);

    // A slot whose transmitter leaves loses its row; the other stays in place.
    receiver->throughTransmitters[0]->presenceReset.set(false);
    EXPECT_EQ(rowUids(), (std::vector<UID> { rxUid, tx2 }));
    // Compares pointers: the remaining row is the same object as before, not one built again.
    EXPECT_EQ(content().findRow(tx2), second);
}

// A level and whether it counts as too low. The two cases lie on either side of the limit: 3 is
// low, while 5 itself is still enough.
struct BatteryCase
{
    std::string name;
    int level;
    bool low;
};

TEST_F(FirmwareWindowTest, BatteryRowsWaitForTheirReading)
{
    for (const auto& bc : std::vector<BatteryCase> { { "below 5: low", 3, true }, { "5: fine", 5, false } })
    {
        SCOPED_TRACE(bc.name);
        tables.setRequiredFirmwareVersions({ { 68, { 9, 0, 0 }, "9.0.0", 0 } });
        const int tx = plugWireless(68, "TX" + std::to_string(bc.level), bc.level);
        // The second pass plugs its device into the session that is already running, while the
        // window is hidden.
        if (!session)
            startSession();
        window->shown.set(true);
        auto* row = content().findRow(UID(BaseSessionInfo::MinnowTx, tx));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->getBatteryState(), FirmwareUpdateItem::BatteryState::Checking);
        EXPECT_FALSE(row->getUpdateButton().isVisible());
        EXPECT_FALSE(content().getUpdateAllButton().isEnabled());
        // Six ticks, counted as 250 ms each, reach 1.5 s without a result. Until then the row
        // offers neither Update nor a verdict on the battery.
        for (int t = 0; t < 1500; t += 250)
            tick();
        EXPECT_EQ(row->getBatteryState(), FirmwareUpdateItem::BatteryState::Checking); // not before 1.5 s
        settleBattery(500);
        EXPECT_EQ(row->getBatteryState(), FirmwareUpdateItem::BatteryState::Checked);
        EXPECT_EQ(row->batteryLow.get(), bc.low);
        EXPECT_EQ(row->getUpdateButton().isVisible(), !bc.low);
        EXPECT_FALSE(row->getTick().isVisible());
        EXPECT_EQ(content().getUpdateAllButton().isEnabled(), !bc.low);
        const auto image = row->createComponentSnapshot(row->getLocalBounds(), true, 1.0f);
        int red = 0;
        // Counts pixels of the red warning: over half opaque, red within 19 of 0xC2 and hardly any
        // green. The margins allow for smoothed text edges, and more than five pixels count as
        // drawn.
        for (int x = 250; x < 443; ++x)
            for (int y = 15; y < 40; ++y)
                red += (image.getPixelAt(x, y).getAlpha() > 0x80
                        && std::abs(int(image.getPixelAt(x, y).getRed()) - 0xC2) < 20
                        && image.getPixelAt(x, y).getGreen() < 40)
                           ? 1
                           : 0;
        EXPECT_EQ(red > 5, bc.low);
        window->shown.set(false);
        // The last handle is the device of this pass. Removing it while the window is hidden
        // leaves the next pass with a single row.
        unplug(handles.size() - 1);
        tick();
    }
}

TEST_F(FirmwareWindowTest, BatteryCheckRestartsOnReconnectAndStopsWhileBusy)
{
    const int tx = plugWireless(68, "TX1", 3);
    startSession();
    window->shown.set(true);
    auto* row = dynamic_cast<FirmwareUpdateItemWithBattery*>(content().findRow(UID(BaseSessionInfo::MinnowTx, tx)));
    ASSERT_NE(row, nullptr);
    settleBattery();
    ASSERT_TRUE(row->batteryLow.get());
    // A baseline of the requests so far, to show later that a reconnect really asks the unit again
    // and does not reuse the old answer.
    const int asked = models[0]->requestCount();

    row->connected.set(false);
    // A disconnected row both stops its timer and lets go of the device, so it does not keep hold
    // of a unit that has left.
    EXPECT_FALSE(row->isPolling());
    EXPECT_FALSE(row->isHoldingDevice());
    row->connected.set(true);
    // The old verdict is dropped on reconnect, before any new answer is in.
    EXPECT_FALSE(row->batteryLow.get());
    EXPECT_EQ(row->getBatteryState(), FirmwareUpdateItem::BatteryState::Checking);
    settleBattery();
    EXPECT_TRUE(row->batteryLow.get());
    EXPECT_GT(int(models[0]->requestCount()), asked);

    row->connected.set(false);
    row->connected.set(true);
    // Busy arrives while the check is still in its delay, so it has to be stopped before its first
    // question.
    window->busy.set(true);
    EXPECT_FALSE(row->isPolling());
    EXPECT_FALSE(row->isHoldingDevice());
    const auto before = models[0]->requestCount();
    // Twelve ticks, or 3 s by the same count, are twice the delay: a check still running would
    // have asked by now. An update must not share the device with battery questions.
    for (int t = 0; t < 3000; t += 250)
        tick();
    testing_support::pumpFor(50);
    EXPECT_EQ(models[0]->requestCount(), before);
    EXPECT_EQ(row->getBatteryState(), FirmwareUpdateItem::BatteryState::Checking);
    window->busy.set(false);
    // The check takes itself up again when the window is idle. Otherwise the row would stay at
    // Checking and never offer its update.
    EXPECT_TRUE(row->isPolling());
}

// A unit that gives no answer must neither block the message thread nor leave its row checking for
// ever.
TEST_F(FirmwareWindowTest, ASilentUnitIsAskedABoundedNumberOfTimesOffTheMessageThread)
{
    const int tx = plugWireless(68, "TX1", 3, true);
    startSession();
    window->shown.set(true);
    auto* row = dynamic_cast<FirmwareUpdateItemWithBattery*>(content().findRow(UID(BaseSessionInfo::MinnowTx, tx)));
    ASSERT_NE(row, nullptr);
    // Past the delay the query goes to a worker; the tick itself returns at once.
    for (int t = 0; t < 2000; t += 250)
        tick();
    EXPECT_EQ(row->queriesAsked(), 1);
    EXPECT_EQ(row->getBatteryState(), FirmwareUpdateItem::BatteryState::Checking);
    // The tick is inside the condition because both are needed: ticks move the check's delays on,
    // and pumping delivers what the worker posts.
    ASSERT_TRUE(testing_support::pumpUntil([&] {
        tick();
        return row->getBatteryState() == FirmwareUpdateItem::BatteryState::Checked;
    })) << "the battery check given up on";
    EXPECT_EQ(row->getBatteryState(), FirmwareUpdateItem::BatteryState::Checked);
    EXPECT_EQ(row->queriesAsked(), FirmwareUpdateItemWithBattery::maxQueries);
    // No answer is not taken for an empty battery, so silence alone does not mark the row as low.
    EXPECT_FALSE(row->batteryLow.get());
    for (int t = 0; t < 3000; t += 250)
        tick();
    EXPECT_EQ(row->queriesAsked(), FirmwareUpdateItemWithBattery::maxQueries);
    // Deleting rows while a query runs leaves its answer with nobody.
    row->connected.set(false);
    row->connected.set(true);
    for (int t = 0; t < 2000; t += 250)
        tick();
    window->shown.set(false);
    // Gives a late answer the time to arrive after its row has been deleted.
    testing_support::pumpFor(50);
}

} // namespace
