// The OTA updater of product 35 on a simulated unit that takes its image
// over its own USB link. The updater's thread is never started: each test
// runs the slices itself and steps the clock by what they answer.
#include "update/updaters/OtaFirmwareUpdater.h"

#include "tests/update/updaters/UpdaterTestSupport.h"
#include "tools/OtaUnit.h"

#include <gtest/gtest.h>

#include <string>

// Named, so that a unity batch keeps these apart from its other sources' names.
namespace ota_firmware_updater_tests {
namespace {

using namespace updater_test;
using State = FirmwareUpdater::State;
using Stage = OtaFirmwareUpdater::Stage;
using Unit = hidsim::OtaUnit;
using Fault = hidsim::RequestReplyModel::Fault;

constexpr const char* serial = "KM-1";

class OtaUpdaterTest : public UpdaterBench
{
protected:
    OtaUpdaterTest()
    {
        // The unit is plugged in before the updater is built, and both listeners are connected
        // before any run can start, so no end goes unrecorded.
        deviceId = plug(Unit::productId, unit, serial);
        updater = std::make_unique<OtaFirmwareUpdater>(*table, thread, downloader());
        ends.follow(*updater);
        endTimes = updater->finished.connect([this](State) { endedAt.push_back(now()); });
        updater->targetId.set(deviceId);
    }

    // Runs one update from image to end. FlashTarget posts work, so the posted calls are pumped
    // before the first slice. The returned list is all of ends.states, which is not cleared here:
    // a test that calls this twice clears it in between.
    std::vector<State> flashAndRun(const Bytes& image)
    {
        updater->PrepareFirmwareFrom(deviceId, imageStream(image));
        flashedAt = now();
        updater->FlashTarget();
        EXPECT_TRUE(testing_support::pumpPosted()) << "what starting the update posted";
        runWhileRegistered(*updater);
        return ends.states;
    }

    // The count in front of the image bytes is little-endian: 0xDC, 0x01 reads as 0xDC + 0x01 *
    // 256 = 476.
    static std::size_t chunkOf(const hidsim::OutputRecord& r) { return std::size_t(r.bytes[0] | r.bytes[1] << 8); }

    std::shared_ptr<Unit> unit = std::make_shared<Unit>();
    int deviceId = -1;
    std::unique_ptr<OtaFirmwareUpdater> updater;
    Ends ends;
    sigslot::scoped_connection endTimes;
    std::vector<std::int64_t> endedAt;
    std::int64_t flashedAt = 0;
};

TEST_F(OtaUpdaterTest, TwoKilobytesWaitForOneCountThenTheFinalW)
{
    Values<double> progress;
    progress.follow(updater->progress);
    const Bytes image = noise(2048);

    EXPECT_EQ(flashAndRun(image), std::vector<State> { State::Succeeded });
    const auto data = writes(Unit::dataReport);
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(chunkOf(data[0]), 1024u);
    EXPECT_EQ(chunkOf(data[1]), 1024u);
    // One entry for each 1024-byte report: 1024 / 2048, then 2048 / 2048.
    EXPECT_EQ(progress.seen, (std::vector<double> { 0.5, 1.0 }));
    EXPECT_EQ(unit->installedImage(), image);
    EXPECT_EQ(unit->restarts(), 1);
    const auto announce = writes(Unit::commandReport, 'W');
    ASSERT_EQ(announce.size(), 1u);
    // The length follows the letter low byte first: 2048 is 0x0800, so 0x00 comes before 0x08.
    // Zeros fill the command up to 12 bytes.
    EXPECT_EQ(announce[0].bytes, (Bytes { 'W', 0x00, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ(writes(Unit::commandReport, 'R').at(0).bytes, (Bytes { 'R', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ(updater->message.get(), "Device");
    // The end of a run drops the target, so a further run must set targetId again.
    EXPECT_EQ(updater->targetId.get(), -1);
    EXPECT_EQ(backend.openCount(handle), 0u);
}

TEST_F(OtaUpdaterTest, ReportsCarryTheirByteCountAndZerosAfterTheImageBytes)
{
    // 1500 bytes split into 1024 and 476. Both reports keep the full 1026 bytes, two of count and
    // 1024 of room, so the second has 1026 - 478 = 548 zeros after its image bytes.
    const Bytes image = noise(1500);
    EXPECT_EQ(flashAndRun(image), std::vector<State> { State::Succeeded });
    const auto data = writes(Unit::dataReport);
    ASSERT_EQ(data.size(), 2u);
    for (const auto& r : data)
        EXPECT_EQ(r.bytes.size(), 1026u);
    EXPECT_EQ(chunkOf(data[0]), 1024u);
    EXPECT_EQ(chunkOf(data[1]), 476u);
    EXPECT_EQ(Bytes(data[0].bytes.begin() + 2, data[0].bytes.end()), Bytes(image.begin(), image.begin() + 1024));
    EXPECT_EQ(Bytes(data[1].bytes.begin() + 2, data[1].bytes.begin() + 478), Bytes(image.begin() + 1024, image.end()));
    EXPECT_EQ(Bytes(data[1].bytes.begin() + 478, data[1].bytes.end()), Bytes(548, 0));
    EXPECT_EQ(unit->installedImage(), image);
}

TEST_F(OtaUpdaterTest, EmptyImageIsAnnouncedAsZeroAndRestartsWithoutData)
{
    // No data report goes out, so there is no count to wait for: the announcement leads straight
    // to the restart, and the run still succeeds.
    EXPECT_EQ(flashAndRun({}), std::vector<State> { State::Succeeded });
    const auto announce = writes(Unit::commandReport, 'W');
    ASSERT_EQ(announce.size(), 1u);
    EXPECT_EQ(announce[0].bytes, (Bytes { 'W', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
    EXPECT_TRUE(writes(Unit::dataReport).empty());
    EXPECT_EQ(writes(Unit::commandReport, 'R').size(), 1u);
}

TEST_F(OtaUpdaterTest, SmallerCountNeverAcknowledgesAndEveryAttemptWaitsItsFiveSeconds)
{
    // 3000 bytes need three reports, so the first one has to be acknowledged by a count. A count
    // that is too small is waited out like a missing one, and after four attempts the run fails
    // without a restart command.
    unit->setCountReply(Unit::CountReply::smaller);
    EXPECT_EQ(flashAndRun(noise(3000)), std::vector<State> { State::Failed });
    const auto announce = writes(Unit::commandReport, 'W');
    ASSERT_EQ(announce.size(), 4u);
    // Each attempt: its first report, 5 s waiting for its count, 500 ms pause.
    for (std::size_t i = 1; i < announce.size(); ++i)
        EXPECT_EQ(announce[i].timeMs - announce[i - 1].timeMs, 5500);
    EXPECT_TRUE(writes(Unit::commandReport, 'R').empty());
    EXPECT_TRUE(unit->installedImage().empty());
}

TEST_F(OtaUpdaterTest, FourRefusedAnnouncementsFailAboutOneAndAHalfSecondsAfterTheFirst)
{
    // All four announcements are refused at once, so only the 500 ms pauses separate them: three
    // gaps make 1500 ms. The bound of 2000 ms leaves room for one more pause after the last
    // refusal.
    unit->addFault(Fault::negative(4).onlyFor('W'));
    EXPECT_EQ(flashAndRun(noise(3000)), std::vector<State> { State::Failed });
    const auto announce = writes(Unit::commandReport, 'W');
    ASSERT_EQ(announce.size(), 4u);
    EXPECT_EQ(announce[3].timeMs - announce[0].timeMs, 1500);
    ASSERT_EQ(endedAt.size(), 1u);
    EXPECT_LE(endedAt[0] - announce[0].timeMs, 2000);
    EXPECT_TRUE(writes(Unit::dataReport).empty());
}

TEST_F(OtaUpdaterTest, UnplugMidTransferEndsTheRunOnceWithFailed)
{
    // 5000 bytes need five reports, so the unit disappears with the image incomplete. The failure
    // must be signalled a single time and the device handle closed, although the unit is gone.
    unit->setUnplugAfterReports(2);
    EXPECT_EQ(flashAndRun(noise(5000)), std::vector<State> { State::Failed });
    EXPECT_EQ(endedAt.size(), 1u);
    EXPECT_LE(endedAt.at(0) - flashedAt, 20500);
    EXPECT_EQ(backend.openCount(handle), 0u);
    EXPECT_EQ(unit->restarts(), 0);
}

TEST_F(OtaUpdaterTest, TransferPastTheRunLimitIsNotFailedOnceTheImageWasInstalled)
{
    // 30 counts at 900 ms each: 27 s inside one slice.
    unit->setCountDelayMs(900);
    // 31 KiB make 31 reports. The last is answered by the final acknowledgement and not by a
    // count, which leaves 30 counts. A single announcement shows that the long transfer was not
    // started over.
    const Bytes image = noise(31 * 1024);
    EXPECT_EQ(flashAndRun(image), std::vector<State> { State::Succeeded });
    EXPECT_EQ(writes(Unit::commandReport, 'W').size(), 1u);
    EXPECT_EQ(unit->restarts(), 1);
    EXPECT_EQ(unit->installedImage(), image);
}

TEST_F(OtaUpdaterTest, MissingFinalAcknowledgementIsAFailedAttempt)
{
    // Both modes share one fixture, so the recorded ends and the output log are emptied first, or
    // the second pass would count the first one's four announcements. The target is set again at
    // the bottom because the finished run dropped it.
    for (const auto mode : { Unit::FinalReply::none, Unit::FinalReply::refuse })
    {
        SCOPED_TRACE(mode == Unit::FinalReply::none ? "none" : "refused");
        ends.states.clear();
        backend.clearOutputLog();
        unit->setFinalReply(mode);
        EXPECT_EQ(flashAndRun(noise(1200)), std::vector<State> { State::Failed });
        EXPECT_EQ(writes(Unit::commandReport, 'W').size(), 4u);
        EXPECT_TRUE(writes(Unit::commandReport, 'R').empty());
        updater->targetId.set(deviceId);
    }
}

TEST_F(OtaUpdaterTest, FlashWithoutAnImageFailsWithoutTraffic)
{
    // Nothing was prepared, so the run must end before a single report is written, the
    // announcement included.
    updater->FlashTarget();
    runWhileRegistered(*updater);
    EXPECT_EQ(ends.states, std::vector<State> { State::Failed });
    EXPECT_TRUE(backend.outputLog().empty());
}

TEST_F(OtaUpdaterTest, DeviceThatDoesNotComeBackFailsTwentySecondsAfterTheTransfer)
{
    // The unit stays away for 60 s, well past the 20 s limit. The extra 500 ms in the upper bound
    // allows for the slice that notices it. The single restart command shows that this failure is
    // not retried.
    unit->setRestartOffMs(60000);
    EXPECT_EQ(flashAndRun(noise(1024)), std::vector<State> { State::Failed });
    const auto restart = writes(Unit::commandReport, 'R');
    ASSERT_EQ(restart.size(), 1u);
    ASSERT_EQ(endedAt.size(), 1u);
    EXPECT_GE(endedAt[0] - restart[0].timeMs, 20000);
    EXPECT_LE(endedAt[0] - restart[0].timeMs, 20500);
}

} // namespace
} // namespace ota_firmware_updater_tests
