// The USB bootloader updater on a simulated microphone with a bootloader.
// The updater's thread is never started: each test runs the slices itself
// and steps the clock by what they answer, so every time-out runs at once.
#include "update/updaters/DefaultFirmwareUpdater.h"

#include "engine/UsbVendorIds.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tests/update/updaters/UpdaterTestSupport.h"
#include "tools/UsbBootloaderUnit.h"
#include "update/manifest/UpdateConstants.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace updater_test;
using State = FirmwareUpdater::State;
using Stage = DefaultFirmwareUpdater::Stage;
using Unit = hidsim::UsbBootloaderUnit;
using Fault = hidsim::RequestReplyModel::Fault;

// The tests look a unit up by this serial together with its product id, so the id changes whenever
// the unit moves between its normal firmware and its bootloader.
constexpr const char* serial = "SER-1";

// The 256-byte default turns the 1000-byte image that many tests use into four blocks, the last
// one partly filled.
Unit::Config config(std::uint16_t normal, std::uint16_t bootloader, std::uint32_t blockSize = 256)
{
    Unit::Config c;
    c.normalProductId = normal;
    c.bootloaderProductId = bootloader;
    c.blockSizeField = blockSize;
    return c;
}

// The image as the updater must write it: whole blocks, the gap 0xFF.
Bytes padded(const Bytes& image, std::size_t blockSize)
{
    Bytes out = image;
    // Rounds up to whole blocks: 1000 bytes in blocks of 256 give (1000 + 255) / 256 = 4 blocks,
    // so 1024 bytes with 24 of 0xFF at the end, while 1024 bytes stay as they are. The block size
    // must not be zero, as it is the divisor.
    out.resize((image.size() + blockSize - 1) / blockSize * blockSize, 0xFF);
    return out;
}

Bytes readFile(const std::string& path)
{
    // A file that can't be opened reads as empty, so a failed tool run shows up as a mismatch with
    // the image and not as an error here.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bench for one updater and one simulated unit. A test calls start(), then prepare(), then
// flash(), and after that runs slices until the updater leaves the thread's list. The thread only
// keeps that list here; no slice runs unless a test asks for it.
class DefaultUpdaterTest : public UpdaterBench
{
protected:
    // Before each case of a table: the last case's updater and unit gone,
    // its ends and output forgotten.
    void freshCase()
    {
        // The end times in endedAt are not cleared here, so a table test that measures them has to
        // clear them itself.
        ends.states.clear();
        backend.clearOutputLog();
        if (updater)
        {
            // The updater goes before its unit is unplugged, so it can't take the unplugging for
            // an event of its run. In the first case there is no updater yet, and no handle to
            // unplug either.
            updater.reset();
            backend.unplug(handle);
            table->Refresh();
        }
    }

    // Plugs the unit and aims a new updater at it.
    void start(const Unit::Config& c, std::uint16_t release = 0x0100)
    {
        // The test keeps a share in the unit, so its received data and restart count can still be
        // read after it is unplugged.
        unit = std::make_shared<Unit>(c);
        // The product id must match the mode the unit starts in, since the updater tells the
        // normal firmware from the bootloader by what is plugged.
        deviceId = plug(c.startsInBootloader ? c.bootloaderProductId : c.normalProductId, unit, serial, release);
        updater = std::make_unique<DefaultFirmwareUpdater>(*table, thread, downloader());
        ends.follow(*updater);
        endTimes = updater->finished.connect([this](State) { endedAt.push_back(now()); });
        // Set last, when both listeners are connected, so that nothing the new target sets off is
        // missed.
        updater->targetId.set(deviceId);
    }

    // Takes the target from the updater, so start() must have run before.
    void prepare(const Bytes& image) { updater->PrepareFirmwareFrom(updater->targetId.get(), imageStream(image)); }

    void flash()
    {
        // Taken before the flash starts, so that time limits measured from it cover the whole run.
        flashedAt = now();
        // Starting a run posts messages, which have to be delivered before the first slice. A
        // failed ASSERT here leaves only this helper, not the test that called it.
        updater->FlashTarget();
        ASSERT_TRUE(testing_support::pumpPosted()) << "what starting the update posted";
    }

    // Returns every end seen, so comparing with a list of one state also proves that the run ended
    // just once.
    std::vector<State> flashAndRun(const Bytes& image)
    {
        prepare(image);
        flash();
        runWhileRegistered(*updater);
        return ends.states;
    }

    // Slices until the stage is reached (true) or the run ended.
    bool runUntilStage(Stage wanted, int maxSlices = 100)
    {
        // The stage is checked before each slice, so on success the wanted stage has been entered
        // but its own slice has not run. Tests rely on this to act right before that slice, or to
        // measure it alone.
        for (int i = 0; i < maxSlices && thread.contains(updater.get()); ++i)
        {
            if (updater->currentStage() == wanted)
                return true;
            slice(*updater);
        }
        // Covers a stage reached by the very last slice allowed, or by the one that ended the run.
        return updater->currentStage() == wanted;
    }

    // The id the unit is listed under now.
    int unitId() const { return idOf(backend.description(handle)->productId, serial); }

    // Finds the commands by their first byte, whatever report id they went out under, as that id
    // differs between products and versions. Block reports are left out because image data may
    // begin with the same letter.
    std::vector<hidsim::OutputRecord> commands(std::uint8_t command) const
    {
        std::vector<hidsim::OutputRecord> out;
        for (auto& r : backend.outputLog())
            if (r.reportId != Unit::blockReport && !r.bytes.empty() && r.bytes[0] == command)
                out.push_back(r);
        return out;
    }

    std::shared_ptr<Unit> unit;
    int deviceId = -1;
    std::unique_ptr<DefaultFirmwareUpdater> updater;
    Ends ends;
    // Declared after the updater and therefore disconnected before the updater is destroyed.
    sigslot::scoped_connection endTimes;
    std::vector<std::int64_t> endedAt;
    std::int64_t flashedAt = 0;
};

// objcopy serves as an independent reference for the padding. The sizes cover a partly filled last
// block (1000 in 256), an exact fit (1024 in 256), a single block (38 in 64) and a block size that
// is no power of two (5000 in 1000).
TEST_F(DefaultUpdaterTest, TheUnitKeepsTheImagePaddedToWholeBlocksAsObjcopyPadsIt)
{
    struct Case
    {
        std::size_t imageBytes;
        std::uint32_t blockSize;
    };
    for (const Case c : { Case { 1000, 256 }, Case { 1024, 256 }, Case { 38, 64 }, Case { 5000, 1000 } })
    {
        SCOPED_TRACE(std::to_string(c.imageBytes) + " bytes in blocks of " + std::to_string(c.blockSize));
        freshCase();
        start(config(53, 54, c.blockSize));
        const Bytes image = noise(c.imageBytes, unsigned(c.imageBytes));
        ASSERT_EQ(flashAndRun(image), std::vector<State> { State::Succeeded });

        testing_support::TempFolder folder;
        {
            // The inner scope closes the stream, so the whole image is on disk before objcopy
            // reads it.
            std::ofstream out(folder.file("in.bin"), std::ios::binary);
            out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        }
        const std::size_t blocks = (c.imageBytes + c.blockSize - 1) / c.blockSize;
        ASSERT_EQ(testing_support::runToEnd({ "/usr/bin/objcopy", "-I", "binary", "-O", "binary", "--pad-to",
                                              std::to_string(blocks * c.blockSize), "--gap-fill", "0xff",
                                              folder.file("in.bin"), folder.file("out.bin") }),
                  0);
        EXPECT_EQ(unit->installedImage(), readFile(folder.file("out.bin")));
        EXPECT_FALSE(unit->inBootloader());
    }
}

TEST_F(DefaultUpdaterTest, ThousandBytesInBlocksOf256AnnounceFourBlocksAndPostQuarterSteps)
{
    start(config(53, 54, 256));
    // Followed before the flash, so the first step is seen too. Comparing the doubles exactly
    // works because quarters have exact binary values.
    Values<double> progress;
    progress.follow(updater->progress);

    EXPECT_EQ(flashAndRun(noise(1000)), std::vector<State> { State::Succeeded });
    EXPECT_EQ(unit->announcedBlocks(), (std::vector<std::uint16_t> { 0, 1, 2, 3 }));
    EXPECT_EQ(progress.seen, (std::vector<double> { 0.25, 0.5, 0.75, 1.0 }));
    EXPECT_EQ(updater->message.get(), "Device");
    // A finished run lets go of its target, so a further flash needs the target set again.
    EXPECT_EQ(updater->targetId.get(), -1);
    // Every block is a whole report 3 of the block size.
    for (const auto& block : writes(Unit::blockReport))
        EXPECT_EQ(block.bytes.size(), 256u);
    EXPECT_EQ(backend.openCount(handle), 0u);
}

// A block size of zero can't divide an image into blocks. The run has to end before 'E' goes out,
// so the unit is left with what it had.
TEST_F(DefaultUpdaterTest, BlockSizeZeroFailsWithoutABlock)
{
    start(config(53, 54, 0));
    EXPECT_EQ(flashAndRun(noise(1000)), std::vector<State> { State::Failed });
    EXPECT_TRUE(writes(Unit::blockReport).empty());
    EXPECT_TRUE(commands('E').empty());
}

// Preparing doesn't judge the size: imageReady comes even for 37 bytes, and only the first slice
// refuses them, before anything is sent. 38 bytes, used in the padding test, are accepted.
TEST_F(DefaultUpdaterTest, ImageOf37BytesRaisesImageReadyAndTheFlashFailsAtTheFirstSlice)
{
    start(config(53, 54));
    int ready = 0;
    sigslot::scoped_connection link = updater->imageReady.connect([&] { ++ready; });
    prepare(noise(37));
    EXPECT_EQ(ready, 1);

    flash();
    slice(*updater);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the slice posted";
    EXPECT_EQ(ends.states, std::vector<State> { State::Failed });
    EXPECT_FALSE(thread.contains(updater.get()));
    EXPECT_TRUE(backend.outputLog().empty());
}

// Both cases sit one past the largest 16-bit value, 65535. With one-byte blocks it is the block
// count that reaches 65536; with blocks of 1024 there are only 64 of them, but the size in 'W'
// would wrap to 0.
TEST_F(DefaultUpdaterTest, ImagesWhoseBlockCountOrSizeNeedMoreThan16BitsFailBeforeAnyBlock)
{
    struct Case
    {
        const char* name;
        std::uint16_t normal, bootloader;
        std::uint32_t blockSize;
        std::size_t imageBytes;
    };
    for (const Case c : { Case { "65536 blocks of one byte", 53, 54, 1, 65536 },
                          Case { "'W' of 65536 bytes", 34, Unit::noBootloaderId, 1024, 65536 } })
    {
        SCOPED_TRACE(c.name);
        freshCase();
        start(config(c.normal, c.bootloader, c.blockSize));
        EXPECT_EQ(flashAndRun(noise(c.imageBytes)), std::vector<State> { State::Failed });
        EXPECT_TRUE(writes(Unit::blockReport).empty());
        EXPECT_TRUE(commands('E').empty());
        EXPECT_TRUE(commands('W').empty());
        EXPECT_TRUE(unit->installedImage().empty());
    }
}

TEST_F(DefaultUpdaterTest, RestartReportIdAndReplyWaitFollowProductAndVersion)
{
    struct Case
    {
        std::uint16_t normal, bootloader, release;
        std::uint8_t reportId;
        int waitMs;
    };
    // The pairs of releases mark where the report id changes: product 26 moves from 0 to 2 between
    // 2.0.1 and 2.0.2, product 21 between 1.1.8 and 1.1.9. The 250 ms wait depends on the product
    // alone in these rows.
    const Case cases[] = {
        { 8, 9, 0x0100, 0, 0 },   { 26, 27, 0x0201, 0, 250 }, { 26, 27, 0x0202, 2, 250 }, { 21, 22, 0x0118, 0, 0 },
        { 21, 22, 0x0119, 2, 0 }, { 53, 54, 0x0100, 2, 0 },   { 58, 59, 0x0100, 2, 250 }, { 10, 11, 0x0100, 0, 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("product " + std::to_string(c.normal) + " at " + std::to_string(c.release >> 8) + "."
                     + std::to_string((c.release >> 4) & 15) + "." + std::to_string(c.release & 15));
        freshCase();
        start(config(c.normal, c.bootloader), c.release);
        prepare(noise(600));
        flash();
        ASSERT_TRUE(runUntilStage(Stage::RequestBootloader));
        // The slice is called directly, so the clock moves only by what the updater itself waits
        // inside it. The 500 ms that would follow the slice are added by hand further down.
        const auto before = now();
        updater->useTimeSlice();
        EXPECT_EQ(now() - before, c.waitMs);
        const auto restart = commands('R');
        ASSERT_EQ(restart.size(), 1u);
        EXPECT_EQ(restart[0].reportId, c.reportId);
        // The command is one letter filled up with eight zero bytes.
        EXPECT_EQ(restart[0].bytes, (Bytes { 'R', 0, 0, 0, 0, 0, 0, 0, 0 }));
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the restart posted";
        clock.advance(500);
        runWhileRegistered(*updater);
        EXPECT_EQ(ends.states, std::vector<State> { State::Succeeded });
    }
}

TEST_F(DefaultUpdaterTest, DeviceWithoutBootloaderIdAnnouncesTheSizeAndNeedsNoReplyToItsLastBlock)
{
    start(config(34, Unit::noBootloaderId, 256));
    // Replies in time to all blocks but the last.
    unit->addFault(Fault::delay(0, 3).onlyFor(Unit::blockReply));
    // Faults are used up in the order they were added: the first covers three replies, so this one
    // meets the fourth and last of the 1000 bytes in blocks of 256.
    unit->addFault(Fault::delay(2000).onlyFor(Unit::blockReply));
    const Bytes image = noise(1000);

    EXPECT_EQ(flashAndRun(image), std::vector<State> { State::Succeeded });
    // The announced size is that of the image itself, 1000, although the blocks written add up to
    // 1024.
    EXPECT_EQ(unit->announcedSize(), std::optional<std::uint16_t>(1000));
    EXPECT_TRUE(commands('E').empty());
    EXPECT_TRUE(commands('R').empty());
    EXPECT_EQ(unit->receivedImage(), padded(image, 256));
}

TEST_F(DefaultUpdaterTest, LastBlockWithoutReplyFailsADeviceWithABootloaderId)
{
    start(config(53, 54, 256));
    unit->addFault(Fault::delay(0, 3).onlyFor(Unit::blockReply));
    // The same four blocks as for the device without a bootloader id, but here the missing fourth
    // reply fails the run and nothing is installed.
    unit->addFault(Fault::drop().onlyFor(Unit::blockReply));
    EXPECT_EQ(flashAndRun(noise(1000)), std::vector<State> { State::Failed });
    EXPECT_FALSE(unit->installedImage().size());
}

TEST_F(DefaultUpdaterTest, OldBootloaderTakesTheSecondImageFirst)
{
    // 36592 bytes in blocks of 1024 make 36 blocks, so the unit should hold 36864 bytes, the last
    // 272 of them 0xFF.
    const Bytes& second = addBuiltIn(bootloaderSecondImageName, 36592, 3);
    struct Case
    {
        const char* name;
        bool startsInBootloader;
        bool refusesUpdateMode;
        bool writesSecondImage;
    };
    // 'U' goes out once in all three cases. Accepted, it leads to the second image through a
    // reconnection; refused, the image is still written; and a run prepared in the bootloader
    // writes none.
    for (const Case c : { Case { "by reconnection", false, false, true }, Case { "by 'N'", false, true, true },
                          Case { "prepared in the bootloader", true, false, false } })
    {
        SCOPED_TRACE(c.name);
        freshCase();
        auto cfg = config(26, 27, 1024);
        cfg.startsInBootloader = c.startsInBootloader;
        cfg.oldBootloader = true;
        cfg.bootloaderRelease = 0x0100;
        // Differs from the 0x0213 the unit is first plugged with, so the final check on the
        // release shows that the unit came back with new firmware.
        cfg.normalRelease = 0x0214;
        start(cfg, c.startsInBootloader ? 0x0100 : 0x0213);
        if (c.refusesUpdateMode)
            unit->addFault(Fault::negative().onlyFor('U'));
        const Bytes image = noise(3000);

        EXPECT_EQ(flashAndRun(image), std::vector<State> { State::Succeeded });
        EXPECT_EQ(commands('U').size(), 1u);
        EXPECT_EQ(unit->secondImage(), c.writesSecondImage ? padded(second, 1024) : Bytes {});
        EXPECT_EQ(unit->installedImage(), padded(image, 1024));
        EXPECT_EQ(backend.description(handle)->productId, 26);
        EXPECT_EQ(backend.description(handle)->releaseNumber, 0x0214);
    }
}

TEST_F(DefaultUpdaterTest, RefusedUpdateModeMovesOnWithoutReconnectionBeforeTheNextSlice)
{
    addBuiltIn(bootloaderSecondImageName, 36592, 3);
    auto cfg = config(26, 27, 1024);
    cfg.oldBootloader = true;
    cfg.bootloaderRelease = 0x0101;
    start(cfg, 0x0213);
    unit->addFault(Fault::negative().onlyFor('U'));
    prepare(noise(3000));
    flash();
    ASSERT_TRUE(runUntilStage(Stage::RequestUpdateMode));
    // Compared after the refusal, to show that the unit did not restart between the two stages.
    const int restartsBefore = unit->restarts();
    // Only this slice sends 'U'. The stage then moves on through a posted message, with no second
    // slice, which is why the stage is checked both before and after the pump.
    updater->useTimeSlice();
    EXPECT_EQ(updater->currentStage(), Stage::AwaitUpdateModeRestart);
    // The re-raise of the target runs on the message thread.
    ASSERT_TRUE(testing_support::pumpPosted()) << "the target raised again";
    EXPECT_EQ(updater->currentStage(), Stage::WriteSecondImage);
    EXPECT_EQ(unit->restarts(), restartsBefore);
    EXPECT_TRUE(backend.isPlugged(handle));
}

TEST_F(DefaultUpdaterTest, UnitUnderAnotherSerialIsNotFollowedAndTheRunFailsAtTwentySeconds)
{
    auto cfg = config(53, 54);
    // Keeps the unit away for 60 s, well past the 20 s limit, so the run can end only by its
    // time-out.
    cfg.restartOffMs = 60000;
    start(cfg);
    prepare(noise(1000));
    flash();
    ASSERT_TRUE(runUntilStage(Stage::AwaitBootloader));
    // Another unit in its bootloader comes along while ours stays away.
    auto other = std::make_shared<Unit>(config(53, 54));
    const auto otherHandle = backend.plug({ testing_support::unitDesc(54, "SER-2"), other });
    table->Refresh();
    // Cleared after our unit's own restart command, so that any output from here on would have
    // gone to the wrong unit.
    backend.clearOutputLog();

    runWhileRegistered(*updater);
    EXPECT_EQ(ends.states, std::vector<State> { State::Failed });
    ASSERT_EQ(endedAt.size(), 1u);
    EXPECT_GE(endedAt[0] - flashedAt, 20000);
    // Slices come 500 ms apart while waiting, so the time-out may be noticed up to one slice late.
    EXPECT_LE(endedAt[0] - flashedAt, 20500);
    EXPECT_TRUE(backend.outputLog().empty());
    EXPECT_EQ(backend.openCount(otherHandle), 0u);
}

TEST_F(DefaultUpdaterTest, PauseFreezesTheRunWithItsTimeOut)
{
    start(config(53, 54));
    prepare(noise(1000));
    flash();
    // Paused before the first slice, so the run must still stand at its first stage, with nothing
    // sent, when the pause is left.
    updater->paused.set(true);
    for (int i = 0; i < 60; ++i) // 30 s, past the run's limit
        slice(*updater);
    EXPECT_TRUE(ends.states.empty());
    EXPECT_TRUE(backend.outputLog().empty());
    EXPECT_EQ(updater->currentStage(), Stage::AwaitNormalMode);

    // Leaving the pause gives the run its 20 s anew.
    updater->paused.set(false);
    runWhileRegistered(*updater);
    EXPECT_EQ(ends.states, std::vector<State> { State::Succeeded });
}

TEST_F(DefaultUpdaterTest, PauseDoesNotHoldTheRunBeyondItsLimitOnceLeft)
{
    auto cfg = config(53, 54);
    cfg.restartOffMs = 60000;
    start(cfg);
    prepare(noise(1000));
    flash();
    ASSERT_TRUE(runUntilStage(Stage::AwaitBootloader));
    updater->paused.set(true);
    // Twenty slices of 500 ms are 10 s of pause. With the 20 s that follow, the unit's 60 s away
    // are not yet over, so it can't come back and rescue the run.
    for (int i = 0; i < 20; ++i)
        slice(*updater);
    const auto resumedAt = now();
    updater->paused.set(false);
    runWhileRegistered(*updater);
    EXPECT_EQ(ends.states, std::vector<State> { State::Failed });
    ASSERT_EQ(endedAt.size(), 1u);
    // The limit counts from the end of the pause, neither from the flash nor with the paused time
    // added to it.
    EXPECT_GE(endedAt[0] - resumedAt, 20000);
    EXPECT_LE(endedAt[0] - resumedAt, 20500);
}

TEST_F(DefaultUpdaterTest, TransferLongerThanTheRunLimitStillSucceeds)
{
    start(config(53, 54, 64));
    // 160 blocks at 200 ms each: 32 s inside one slice.
    unit->setLatency(Unit::blockReply, 200);
    // A whole number of blocks, so the installed image can be compared without padding.
    const Bytes image = noise(160 * 64);
    EXPECT_EQ(flashAndRun(image), std::vector<State> { State::Succeeded });
    EXPECT_EQ(unit->installedImage(), image);
    EXPECT_EQ(commands('R').size(), 2u); // into the bootloader and out of it, once each
}

TEST_F(DefaultUpdaterTest, UnplugAtAnyPointEndsTheRunOnceAndARetryAfterReplugSucceeds)
{
    struct Case
    {
        const char* name;
        std::optional<Stage> unplugAt; // none: at a block
        bool leftInBootloader;
    };
    const Case cases[] = {
        { "awaiting the normal firmware", Stage::AwaitNormalMode, false },
        { "back in the bootloader after 'R'", Stage::AwaitBootloader, true },
        { "at block 3 of 8", std::nullopt, true },
        { "awaiting the updated device", Stage::AwaitUpdatedDevice, false },
    };
    // 2000 bytes in blocks of 256 make 8 blocks, the last one partly filled.
    const Bytes image = noise(2000);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ends.states.clear();
        // Needed for the check that exactly one end was timed in each case.
        endedAt.clear();
        if (updater)
        {
            updater.reset();
            backend.unplug(handle);
            table->Refresh();
        }
        start(config(53, 54, 256));
        prepare(image);
        std::int64_t unpluggedAt = 0;
        if (!c.unplugAt)
        {
            unit->addFault(Fault::delay(0, 2).onlyFor(Unit::blockReply));
            // The first two blocks get their replies, and the unit drops off at the reply to the
            // third.
            unit->addFault(Fault::unplug(0).onlyFor(Unit::blockReply));
        }
        flash();
        if (c.unplugAt)
        {
            ASSERT_TRUE(runUntilStage(*c.unplugAt));
            ASSERT_TRUE(backend.unplug(handle));
            unpluggedAt = now();
        }
        else
        {
            ASSERT_TRUE(runUntilStage(Stage::WriteImage));
            // Taken before the slice that writes the blocks, so slightly earlier than the real
            // unplugging; the bound checked below is only stricter for it.
            unpluggedAt = now();
        }
        runWhileRegistered(*updater);
        EXPECT_EQ(ends.states, std::vector<State> { State::Failed });
        ASSERT_EQ(endedAt.size(), 1u);
        EXPECT_LE(endedAt[0] - unpluggedAt, 20500);
        EXPECT_EQ(backend.openCount(handle), 0u);
        EXPECT_EQ(unit->inBootloader(), c.leftInBootloader);

        // Plugged in again, and the window tries once more.
        ends.states.clear();
        backend.replug(handle);
        table->Refresh();
        // A unit left in its bootloader comes back under product 54 instead of 53, so the id from
        // start() may no longer match. The image is not prepared again: the updater still has it
        // from the failed run.
        updater->targetId.set(unitId());
        flash();
        runWhileRegistered(*updater);
        EXPECT_EQ(ends.states, std::vector<State> { State::Succeeded });
        EXPECT_EQ(unit->installedImage(), padded(image, 256));
        EXPECT_EQ(backend.openCount(handle), 0u);
    }
}

TEST_F(DefaultUpdaterTest, RunThatStartsInTheBootloaderSkipsTheFirstRestart)
{
    auto cfg = config(53, 54, 512);
    // No restart into the bootloader is needed, so the one 'R' expected below is the restart out
    // of it; a run from the normal firmware sends two.
    cfg.startsInBootloader = true;
    start(cfg);
    const Bytes image = noise(1500);
    EXPECT_EQ(flashAndRun(image), std::vector<State> { State::Succeeded });
    const auto restart = commands('R');
    ASSERT_EQ(restart.size(), 1u);
    EXPECT_EQ(restart[0].reportId, 2);
    EXPECT_EQ(unit->installedImage(), padded(image, 512));
}

TEST_F(DefaultUpdaterTest, FlashWithoutAnImageFailsAtTheFirstSlice)
{
    start(config(53, 54));
    flash();
    // A single slice is enough: the missing image ends the run before the unit is opened for any
    // command.
    slice(*updater);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the slice posted";
    EXPECT_EQ(ends.states, std::vector<State> { State::Failed });
    EXPECT_TRUE(backend.outputLog().empty());
}

TEST_F(DefaultUpdaterTest, BadRepliesToTheBootloaderCommandsFailTheRun)
{
    for (const char command : { 'I', 'E' })
        for (const auto& bad : hidsim::badReplies(std::uint8_t(command)))
        {
            SCOPED_TRACE(std::string(1, command) + ": " + bad.name);
            // 'E' carries no data: its echo with 'A' is its whole answer.
            if (command == 'E' && std::string(bad.name) == "echo and 'A' without data")
                continue;
            ends.states.clear();
            if (updater)
            {
                updater.reset();
                backend.unplug(handle);
                table->Refresh();
            }
            start(config(53, 54));
            // Added after start(), which makes a new unit for each bad reply, so no fault is
            // carried over from one case to the next.
            unit->addFault(bad.fault);
            EXPECT_EQ(flashAndRun(noise(300)), std::vector<State> { State::Failed });
            EXPECT_TRUE(unit->installedImage().empty());
            EXPECT_EQ(backend.openCount(handle), 0u);
        }
}

} // namespace
