// The console updater through the front object, on the simulated console
// and the storage fakes, its slices run by the test on a stepping clock: the
// archive and its MD5 file (written by md5sum) are fetched by a downloader
// run over a scripted fetcher, then copied, checked, flushed, ejected and
// installed; and every way a run ends otherwise.
#include "update/updaters/Mixara2FirmwareUpdater.h"

#include "platform/storage/MountTable.h"
#include "tests/support/OutputLog.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tests/update/firmware/FirmwareDataOTATestSupport.h"
#include "tests/update/updaters/UpdaterTestSupport.h"
#include "tools/ConsoleUpdateUnit.h"
#include "update/updaters/GenericFirmwareUpdater.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

// Named, so that a unity batch keeps these apart from its other sources' names.
namespace console_firmware_updater_tests {
namespace {

using namespace updater_test;
using State = FirmwareUpdater::State;
using Unit = hidsim::ConsoleUpdateUnit;
using Stage = Mixara2FirmwareUpdater::Stage;
namespace fs = std::filesystem;

// The manifest below gives the same addresses without a scheme, while the scripted answers are
// registered under the https form.
constexpr const char* archiveUrl = "https://updates.test/console/archive.tar.gz";
constexpr const char* md5Url = "https://updates.test/console/archive.md5";

// The flagship console's manifest: its entry at the top, on the master channel.
const char* const consoleManifest = R"({"master-version": {"os-version": "2.2.0",
    "os-URL": "updates.test/console/archive.tar.gz", "os-md5": "updates.test/console/archive.md5"}})";

// Made before the bench and gone after it: the units it owns use them to the end.
struct ConsoleStorage
{
    // cache holds the downloader's folder, volumes is where the simulated consoles mount, and work
    // takes scratch files and whatever must lie outside the other two.
    testing_support::TempFolder cache, volumes, work;
    hidsim::ConsoleStorageFakes storage;
    // These are pointers into storage, so a test can copy the struct and exchange one service,
    // such as the mount table, while the others stay shared with the simulated console.
    ConsoleStorageServices services { &storage.mounts, &storage.blocks, &storage.registry, &storage.ejector };
};

// ConsoleStorage stands first because bases are constructed in this order and destroyed in
// reverse. Swapped, the fakes would be gone while units still held by the bench refer to them.
class ConsoleUpdate : public ConsoleStorage, public UpdaterBench
{
protected:
    ConsoleUpdate()
    {
        FirmwareDataOTAOptions options;
        options.fetcher = &fetcher;
        options.clock = &clock;
        options.images = &images;
        options.cacheFolder = cacheFolder();
        // Without a thread of its own the downloader moves only when runDownload() gives it a
        // slice, which keeps the runs repeatable.
        options.startThread = false;
        firmwareData = std::make_unique<FirmwareDataOTA>(false, "{}", consoleManifest, "", options);
        archive = noise(300000, 3);
        serve(archive);
    }

    // A subfolder and not the temporary folder itself, so that a test can delete the whole cache
    // between two runs.
    std::string cacheFolder() const { return cache.path() + "/firmware"; }
    std::string cacheFile(const std::string& name) const { return cacheFolder() + "/" + name; }

    // The digest as md5sum prints it.
    std::string md5sumOf(const Bytes& bytes)
    {
        writeBytes(work.file("hashed"), bytes);
        // If md5sum gives no result, this text takes the digest's place, so the trouble shows as a
        // readable mismatch and not as an access to an empty optional.
        return testing_support::firstWordOf({ "/usr/bin/md5sum", work.file("hashed") }).value_or("md5sum failed");
    }

    // The archive and its MD5 file, the digest alone unless md5Text is given.
    void serve(const Bytes& bytes, std::optional<std::string> md5Text = std::nullopt)
    {
        fetcher.respond(archiveUrl, 200, std::string(bytes.begin(), bytes.end()));
        // The optional is tested for presence, not for content: an empty string given by the test
        // is served as an empty MD5 file, and only nullopt brings in the real digest.
        fetcher.respond(md5Url, 200, md5Text ? *md5Text : md5sumOf(bytes) + "\n");
    }

    // Builds a simulated console, plugs it in and makes it the one that handle and consoleId name.
    // A later call moves both on to the newer console. The tweak changes the configuration before
    // the unit is built from it, as the serial, the root and the naming are set there.
    std::shared_ptr<Unit> plugConsole(const std::function<void(Unit::Config&)>& tweak = {})
    {
        Unit::Config config;
        config.root = volumes.path();
        if (tweak)
            tweak(config);
        auto unit = std::make_shared<Unit>(storage, clock, config);
        handle = backend.plug({ unit->description(), unit });
        // The table has to take in the new device before its id can be looked up.
        table->Refresh();
        consoleId = idOf(config.productId, config.serial);
        return unit;
    }

    // Replaces the front object and connects the records to the new one. The lists ends, started
    // and states are not cleared here, so a test that calls this in a loop clears what it
    // compares.
    GenericFirmwareUpdater& makeFront(const ConsoleStorageServices* storageServices = nullptr)
    {
        // The old connections go before the old front object does, so nothing it signals while
        // being destroyed lands in the records of the next run.
        links.clear();
        progressSeen.link.disconnect();
        front.reset();
        GenericFirmwareUpdaterOptions options;
        options.startThread = false;
        options.consoleStorage = storageServices != nullptr ? storageServices : &services;
        front = std::make_unique<GenericFirmwareUpdater>(*firmwareData, *table, options);
        links.emplace_back(front->finished.connect([this](State s) {
            ends.push_back(s);
            endMs = now();
        }));
        links.emplace_back(front->started.connect([this](State s) {
            started.push_back(s);
            // Keeps the time at which the flash began, from which limits are measured when a run
            // ends before any 'M' was sent.
            if (s == State::Updating)
                flashMs = now();
        }));
        links.emplace_back(front->stateChanged.connect([this](State s) { states.push_back(s); }));
        progressSeen.follow(front->progress);
        return *front;
    }

    // The download machine's slices to the end of its run (its transfers
    // are awaited in real time); what it posted then starts the flash.
    void runDownload()
    {
        // The bound ends the loop even if the machine never gets back to Idle, so a stuck download
        // fails the test's expectations and does not hang it.
        for (int i = 0; i < 20000; ++i)
        {
            const auto before = firmwareData->state();
            if (before == FirmwareDataOTA::Idle)
                break;
            const int ms = firmwareData->useTimeSlice();
            const auto after = firmwareData->state();
            // A slice that leaves the machine waiting for the same transfer gets 1 ms of real time
            // and no simulated time, since stepping the clock here could run it far ahead of the
            // transfer. In all other cases the clock moves on by the delay that the slice
            // returned.
            if (after == before && (after == FirmwareDataOTA::WaitMd5 || after == FirmwareDataOTA::WaitArchive))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            else
                clock.advance(ms);
        }
        // Three rounds give a turn to notices that an earlier round has posted. A failed ASSERT
        // leaves only this helper, and the test body goes on after it.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(testing_support::pumpPosted()) << "the updater's end notices";
    }

    // As the window starts an update: the console named, its download run.
    void start(int id)
    {
        // Naming the target is what begins the download, so it comes first: runDownload() leaves
        // its loop at once when it finds the downloader idle.
        front->targetId.set(id);
        runDownload();
    }

    // Gives null both when there is no current updater and when it is of another type, which is
    // why tests assert on it before they rely on its stage.
    Mixara2FirmwareUpdater* console() const { return dynamic_cast<Mixara2FirmwareUpdater*>(front->currentUpdater()); }

    // Slices of the console updater while it is registered; stops early,
    // before a slice, once until() holds.
    void runCurrent(int maxSlices = 2000, const std::function<bool()>& until = {})
    {
        // Each pass looks the updater up again, because a slice can end the run and take it off
        // the thread. Leaving the loop that way, or by using up maxSlices, still delivers the
        // posted notices below.
        for (int i = 0; i < maxSlices; ++i)
        {
            auto* updater = console();
            if (updater == nullptr || !front->updaterThread().contains(updater))
                break;
            // Returns without pumping the posted notices, so that the test finds the updater just
            // as the condition saw it.
            if (until && until())
                return;
            slice(*updater);
        }
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(testing_support::pumpPosted()) << "the updater's end notices";
    }

    // The commands the console took on its command report, in order, and when.
    Bytes commands() const { return testing_support::acceptedCommands(backend, 1); }
    // nth counts from 0, so sentAt('V', 1) is the time of the second 'V'. The result is empty when
    // the command was not accepted that often.
    std::optional<std::int64_t> sentAt(std::uint8_t command, int nth = 0) const
    {
        return testing_support::acceptedAt(backend, 1, command, nth);
    }

    // Both files check out on the volume as the console's own check would
    // have it: md5sum over the archive against the MD5 file's digest.
    int volumeCheck(const std::string& folder)
    {
        // 0 is md5sum's exit status for a match. A check that gave no status becomes -1 and so
        // can't pass for one.
        return testing_support::md5sumCheck(folder, "archive.md5", "archive.tar.gz", 60000).value_or(-1);
    }

    Bytes archive;
    int consoleId = 0;
    // Declared before links, so that at the end of a test the connections are dropped before the
    // front object they lead to is destroyed.
    std::unique_ptr<GenericFirmwareUpdater> front;
    std::vector<sigslot::scoped_connection> links;
    std::vector<State> ends, started, states;
    Values<double> progressSeen;
    // -1 stands for a moment that has not come yet. Neither value is reset between the cases of a
    // loop; the next start or end overwrites it.
    std::int64_t flashMs = -1, endMs = -1;
};

TEST_F(ConsoleUpdate, WholeRunCopiesBothCheckedFilesFlushesEjectsInstallsAndSucceeds)
{
    auto unit = plugConsole();
    makeFront();
    start(consoleId);
    // The flash has already begun here: the notices pumped at the end of runDownload() hand over
    // from the download to the console updater, which has not had a slice from the test yet.
    ASSERT_NE(console(), nullptr);
    EXPECT_EQ(started, (std::vector<State> { State::Downloading, State::Updating }));
    runCurrent();

    EXPECT_EQ(ends, std::vector<State> { State::Succeeded });
    EXPECT_EQ(commands(), (Bytes { 'V', 'M', 'U' }));
    EXPECT_EQ(volumeCheck(unit->volumeFolder()), 0);
    // The md5sum check alone would also accept two wrong files that match each other, so the bytes
    // are compared with what was served and with what was cached.
    EXPECT_EQ(readBytes(unit->volumeFolder() + "/archive.tar.gz"), archive);
    EXPECT_EQ(readBytes(unit->volumeFolder() + "/archive.md5"), readBytes(cacheFile("archive.md5")));
    EXPECT_GE(storage.ejector.flushes(), 1);
    EXPECT_EQ(storage.ejector.ejected(), std::vector<std::string> { unit->mountPoint() });
    ASSERT_EQ(unit->installs().size(), 1u);
    EXPECT_TRUE(unit->installs()[0].volumeEjected) << "'U' came after the eject";
    EXPECT_TRUE(unit->installs()[0].filesMatch);

    EXPECT_EQ(front->targetId.get(), -1);
    EXPECT_EQ(front->flashMode.get(), FirmwareUpdater::fromDownloader);
    // The updater stays the front object's current one after its run; it has only left the thread
    // and given up its target and its open device.
    EXPECT_EQ(console()->targetId.get(), -1);
    EXPECT_EQ(backend.openCount(handle), 0u);
    // Updating while the files go over, then Installing; the run ends with 1.
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front(), State::Downloading);
    EXPECT_NE(std::find(states.begin(), states.end(), State::Updating), states.end());
    EXPECT_EQ(states.back(), State::Installing);
    ASSERT_FALSE(progressSeen.seen.empty());
    EXPECT_DOUBLE_EQ(progressSeen.seen.back(), 1.0);
    // Both -1.0 and 0.5 have to be reported exactly at some time in the run. Their place in the
    // order is left open, while the last value must be 1.
    EXPECT_NE(std::find(progressSeen.seen.begin(), progressSeen.seen.end(), -1.0), progressSeen.seen.end());
    EXPECT_NE(std::find(progressSeen.seen.begin(), progressSeen.seen.end(), 0.5), progressSeen.seen.end());
    for (const double p : progressSeen.seen)
        EXPECT_LE(p, 1.0);
}

TEST_F(ConsoleUpdate, ReturnUnderTheSameOrANewIdSucceedsOnThatId)
{
    for (const auto how : { Unit::Return::sameId, Unit::Return::otherProductId })
    {
        SCOPED_TRACE(int(how));
        // The output log and ends outlive a pass of the loop. Without clearing them, the second
        // pass would be compared with the results of both.
        backend.clearOutputLog();
        ends.clear();
        // A serial for each pass makes the second console a device of its own and not the first
        // one seen again.
        auto unit = plugConsole([&](Unit::Config& c) { c.serial = how == Unit::Return::sameId ? "MX-A" : "MX-B"; });
        unit->setReturn(how);
        makeFront();
        start(consoleId);
        runCurrent();
        EXPECT_EQ(ends, std::vector<State> { State::Succeeded });
        // In the second pass the console comes back on the same handle as product 55 instead of
        // 48, and the run must still accept it as the one that it updated.
        EXPECT_EQ(backend.description(handle)->productId, how == Unit::Return::sameId ? 48 : 55);
        EXPECT_EQ(backend.openCount(handle), 0u);
    }
}

TEST_F(ConsoleUpdate, AnotherConsoleArrivingWhileOursInstallsDoesNotEndTheRun)
{
    auto unit = plugConsole();
    unit->setReturn(Unit::Return::never);
    makeFront();
    start(consoleId);
    // Stops before the first slice of the AwaitReconnect stage, so that the other console is
    // plugged in while ours is still awaited.
    runCurrent(2000, [&] { return console()->currentStage() == Stage::AwaitReconnect; });
    ASSERT_EQ(console()->currentStage(), Stage::AwaitReconnect);
    // The product id is the same and only the serial differs, so matching by product alone would
    // wrongly end the run here.
    plug(48, nullptr, "MX-OTHER");
    runCurrent(20);
    EXPECT_TRUE(ends.empty());
    EXPECT_EQ(console()->currentStage(), Stage::AwaitReconnect);
    // With ours set never to return, the run goes on to its time limit and fails; the other
    // console has not satisfied the wait.
    runCurrent();
    EXPECT_EQ(ends, std::vector<State> { State::Failed });
}

TEST_F(ConsoleUpdate, ConsoleAlreadyShowingItsVolumeIsNotAskedForIt)
{
    auto unit = plugConsole();
    // Mounted before the run begins, so the updater finds the volume and leaves out 'M'.
    unit->showVolume();
    makeFront();
    start(consoleId);
    runCurrent();
    EXPECT_EQ(ends, std::vector<State> { State::Succeeded });
    EXPECT_EQ(commands(), (Bytes { 'V', 'U' }));
    // The one mount is that made by showVolume() above; the run itself caused no second one.
    EXPECT_EQ(unit->mounts(), 1);
}

TEST_F(ConsoleUpdate, AVolumeTheDesktopMountedUnderItsFatSerialIsUsed)
{
    auto unit = plugConsole([](Unit::Config& c) { c.naming = Unit::Naming::fatSerial; });
    makeFront();
    start(consoleId);
    runCurrent();
    EXPECT_EQ(ends, std::vector<State> { State::Succeeded });
    // The folder name is the FAT serial 0x1A2B3C4D written as two groups of four hexadecimal
    // digits.
    EXPECT_EQ(unit->mountPoint(), volumes.path() + "/1A2B-3C4D");
    EXPECT_EQ(volumeCheck(unit->volumeFolder()), 0);
}

TEST_F(ConsoleUpdate, UnansweredMassStorageAndInstallAreAcceptedAndAnswersOtherThanAFail)
{
    struct Case
    {
        std::uint8_t command;
        Unit::Answer answer;
        State end;
        Bytes sent;
    };
    // Silence after 'M' or 'U' counts as acceptance and the run goes on to its end. A refusal
    // stops the run at that command, so a refused 'M' means that 'U' is never sent.
    const Case cases[] = {
        { 'M', Unit::Answer::none, State::Succeeded, { 'V', 'M', 'U' } },
        { 'U', Unit::Answer::none, State::Succeeded, { 'V', 'M', 'U' } },
        { 'M', Unit::Answer::refuse, State::Failed, { 'V', 'M' } },
        { 'U', Unit::Answer::refuse, State::Failed, { 'V', 'M', 'U' } },
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(1, char(c.command)) + " answer " + std::to_string(int(c.answer)));
        backend.clearOutputLog();
        ends.clear();
        // A new serial for each case keeps the consoles of earlier cases from being taken for this
        // one.
        auto unit = plugConsole([&](Unit::Config& config) { config.serial = "MX-" + std::to_string(n++); });
        unit->setAnswer(c.command, c.answer);
        makeFront();
        start(consoleId);
        runCurrent();
        EXPECT_EQ(ends, std::vector<State> { c.end });
        EXPECT_EQ(front->failureReason, c.end == State::Failed ? UpdateFailure::refused : UpdateFailure::none);
        EXPECT_EQ(commands(), c.sent);
        // Takes this case's console away before the next case plugs in its own.
        unit->pullCable();
    }
}

TEST_F(ConsoleUpdate, VersionWithoutBytesThreeToTenIsAwaitedFourTimesThenAskedAgainAfterTwoSeconds)
{
    auto unit = plugConsole();
    unit->setVersion({});
    makeFront();
    start(consoleId);
    runCurrent();
    EXPECT_EQ(ends, std::vector<State> { State::Failed });
    EXPECT_EQ(commands(), (Bytes { 'V', 'V' }));
    // The first reply comes at once; four waits of 250 ms find nothing
    // better; the pause of 2 s; then the second query.
    const auto gap = *sentAt('V', 1) - *sentAt('V', 0);
    // The sum is 3000 ms, and the upper bound leaves 50 ms for the slices in between. A fifth wait
    // would put the second query at 3250 ms and fail the test.
    EXPECT_GE(gap, 4 * 250 + 2000);
    EXPECT_LT(gap, 4 * 250 + 2000 + 50);
}

TEST_F(ConsoleUpdate, UnansweredVersionIsAskedOnceMoreAfterItsTwoSecondsAndTwoSecondsPause)
{
    auto unit = plugConsole();
    unit->setAnswer('V', Unit::Answer::none);
    makeFront();
    start(consoleId);
    runCurrent();
    EXPECT_EQ(ends, std::vector<State> { State::Failed });
    EXPECT_EQ(front->failureReason, UpdateFailure::noAnswer);
    EXPECT_EQ(commands(), (Bytes { 'V', 'V' }));
    const auto gap = *sentAt('V', 1) - *sentAt('V', 0);
    // Here the gap is 4000 ms: the full answer time of 2000 and the pause of 2000. The four waits
    // of 250 ms follow only a reply that lacks the version; with them the gap would be 5000 ms.
    EXPECT_GE(gap, 2000 + 2000);
    EXPECT_LT(gap, 2000 + 2000 + 50);
}

TEST_F(ConsoleUpdate, AVersionArrivingInTheFurtherWaitsIsTaken)
{
    auto unit = plugConsole();
    unit->setVersion({});
    makeFront();
    start(consoleId);
    // A better report 600 ms after the query: in the third of the waits.
    Bytes better(63, 0);
    // 'A' at index 0 and one non-zero byte at index 3, the first of the bytes three to ten, are
    // enough for the report to be taken as a version.
    better[0] = 'A';
    better[3] = 2;
    ASSERT_TRUE(backend.inject(handle, 1, better, 600));
    runCurrent();
    EXPECT_EQ(ends, std::vector<State> { State::Succeeded });
    // A single 'V' shows that the late report was taken within the waits and not after a second
    // query.
    EXPECT_EQ(commands(), (Bytes { 'V', 'M', 'U' }));
}

TEST_F(ConsoleUpdate, OnlyTheCommandReportAnswersTheVersionQuery)
{
    auto unit = plugConsole();
    unit->setAnswer('V', Unit::Answer::none);
    makeFront();
    start(consoleId);
    // 'A' and a version, but as a state chunk of report 4.
    Bytes chunk(255, 0);
    chunk[0] = 'A';
    chunk[3] = 2;
    // Sent on report 4 and not on report 1, where the commands go. The content would do as an
    // answer, so only the report number can rule it out.
    ASSERT_TRUE(backend.inject(handle, 4, chunk, 10));
    runCurrent();
    EXPECT_EQ(ends, std::vector<State> { State::Failed });
    EXPECT_EQ(commands(), (Bytes { 'V', 'V' }));
}

TEST_F(ConsoleUpdate, AVolumeOfAnotherConsoleIsNeverUsed)
{
    auto ours = plugConsole();
    // Our console accepts 'M' but never shows a volume, which leaves the other console's volume as
    // the only one to be mistaken for it.
    ours->setMountDelayMs(std::nullopt);
    // Another console's "NO NAME" volume, shown all along.
    Unit::Config otherConfig;
    otherConfig.root = work.path();
    otherConfig.serial = "MX-OTHER";
    otherConfig.disk = "/dev/sdy";
    auto other = std::make_shared<Unit>(storage, clock, otherConfig);
    // Plugged in directly and not through plugConsole(), so that handle and consoleId go on naming
    // our console.
    backend.plug({ other->description(), other });
    table->Refresh();
    other->showVolume();

    makeFront();
    start(consoleId);
    runCurrent();
    EXPECT_EQ(ends, std::vector<State> { State::Failed });
    EXPECT_EQ(commands(), (Bytes { 'V', 'M' }));
    // The folder must stay empty and nothing may be ejected: the other console's volume is neither
    // written to nor unmounted, even when the run has no volume to use.
    EXPECT_TRUE(fs::is_empty(other->volumeFolder()));
    EXPECT_TRUE(storage.ejector.ejected().empty());
}

TEST_F(ConsoleUpdate, SetRetryFlagSendsRestartBeforeTheMassStorageRequestOfTheNextRunOnly)
{
    auto unit = plugConsole();
    makeFront();
    // The steps of start() are written out here because the flag has to be set between naming the
    // target and the flash.
    front->targetId.set(consoleId);
    front->SetRetryFlag();
    runDownload();
    runCurrent();
    EXPECT_EQ(ends, std::vector<State> { State::Succeeded });
    EXPECT_EQ(commands(), (Bytes { 'V', 'R', 'M', 'U' }));
    EXPECT_EQ(unit->restarts(), 1);

    // The same updater's next run: no 'R'.
    backend.clearOutputLog();
    // Set on the updater itself and not on the front object, so that the second run belongs to the
    // same object and shows that the flag was used up by the first.
    console()->targetId.set(consoleId);
    runDownload();
    runCurrent();
    EXPECT_EQ(commands(), (Bytes { 'V', 'M', 'U' }));
}

TEST_F(ConsoleUpdate, NoVolumeWithinThirtySecondsOfTheRequestFails)
{
    auto unit = plugConsole();
    unit->setMountDelayMs(std::nullopt);
    makeFront();
    start(consoleId);
    runCurrent();
    EXPECT_EQ(ends, std::vector<State> { State::Failed });
    EXPECT_EQ(front->failureReason, UpdateFailure::noVolume);
    EXPECT_EQ(commands(), (Bytes { 'V', 'M' }));
    // The 30 s count from the 'M' and not from the start of the flash. In this stage a slice takes
    // about 500 ms of simulated time, so the 1000 ms on top allow for about two late ones.
    const auto afterRequest = endMs - *sentAt('M');
    EXPECT_GE(afterRequest, 30000);
    EXPECT_LE(afterRequest, 30000 + 1000);
}

TEST_F(ConsoleUpdate, ConsoleNeverBackFailsThreeHundredSixtySecondsAfterTheRequest)
{
    auto unit = plugConsole();
    unit->setReturn(Unit::Return::never);
    makeFront();
    start(consoleId);
    runCurrent();
    EXPECT_EQ(ends, std::vector<State> { State::Failed });
    EXPECT_EQ(front->failureReason, UpdateFailure::notBack);
    EXPECT_EQ(commands(), (Bytes { 'V', 'M', 'U' }));
    ASSERT_EQ(unit->installs().size(), 1u);
    EXPECT_TRUE(unit->installs()[0].filesMatch);
    // The limit counts from 'M' although 'U' was sent later. At about 500 ms a slice, 360 s take
    // some 720 slices, well within the 2000 that runCurrent() allows.
    const auto afterRequest = endMs - *sentAt('M');
    EXPECT_GE(afterRequest, 360000);
    EXPECT_LE(afterRequest, 360000 + 1000);
    // The bar followed the install up to its end, never past it.
    for (const double p : progressSeen.seen)
        EXPECT_LE(p, 1.0);
}

TEST_F(ConsoleUpdate, APauseHoldsTheRunAndItsTimeOutWhichStartsAfreshAfterIt)
{
    auto unit = plugConsole();
    unit->setMountDelayMs(std::nullopt);
    makeFront();
    start(consoleId);
    runCurrent(2000, [&] { return console()->currentStage() == Stage::AwaitVolume; });
    const auto requestMs = *sentAt('M');
    runCurrent(20); // 10 s of the 30
    front->paused.set(true);
    EXPECT_TRUE(console()->paused.get());
    // The length of the log is kept so that one write during the pause would show.
    const auto writes = backend.outputLog().size();
    runCurrent(600); // 300 s paused
    EXPECT_TRUE(ends.empty());
    EXPECT_EQ(backend.outputLog().size(), writes);
    const auto resumedMs = now();
    front->paused.set(false);
    runCurrent();
    EXPECT_EQ(ends, std::vector<State> { State::Failed });
    EXPECT_GE(endMs - resumedMs, 30000) << "the period began anew with the pause's end";
    EXPECT_LE(endMs - resumedMs, 30000 + 1000);
    // About 10 s pass before the pause, 300 s in it and a fresh 30 s after it, some 340 s since
    // the request. Had the pause counted, the run would have failed long before.
    EXPECT_GT(endMs - requestMs, 300000);
}

// --- the console leaving at every step of a run -------------------------------

// A mount table that drops the console's volume once the archive's copy
// has begun on it, as a disk pulled during the copy.
class TableLosingTheVolume final : public storage::MountTable
{
public:
    // Each list() call asks copyBegun() until it has held once, then pulls and answers from the
    // inner table as it stands after that. The inner table is held by reference and has to outlive
    // this one.
    TableLosingTheVolume(storage::MountTable& inner, std::function<bool()> copyBegun, std::function<void()> pull)
        : inner(inner), copyBegun(std::move(copyBegun)), pull(std::move(pull))
    {
    }
    std::optional<std::vector<storage::MountEntry>> list() override
    {
        if (!pulled && copyBegun())
        {
            // Set before pull() is called, so that a listing made from within it could not pull a
            // second time.
            pulled = true;
            pull();
        }
        return inner.list();
    }

private:
    storage::MountTable& inner;
    std::function<bool()> copyBegun;
    std::function<void()> pull;
    bool pulled = false;
};

TEST_F(ConsoleUpdate, ConsoleLeavingAtAnyStepEndsOnceWithFailedWithinItsLimitAndNeverGetsAnUnverifiedInstall)
{
    enum class When
    {
        inConnect,
        inAwaitNormalMode,
        afterMassStorage,
        inAwaitVolume,
        midCopy,
        beforeInstall,
    };
    struct Case
    {
        const char* name;
        When when;
        // The longest time the run may take to notice the loss. It is 5 s where the updater meets
        // the loss directly, and the stage's full 30 s or 360 s where it can only wait for
        // something that no longer comes.
        std::int64_t limitMs;
        bool fromRequest; // the limit counts from 'M', else from the flash
        Bytes sent;
    };
    const Case cases[] = {
        { "in Connect", When::inConnect, 5000, false, { 'V' } },
        { "in AwaitNormalMode", When::inAwaitNormalMode, 360000, false, { 'V' } },
        { "after 'M'", When::afterMassStorage, 30000, true, { 'V', 'M' } },
        { "in AwaitVolume", When::inAwaitVolume, 30000, true, { 'V', 'M' } },
        { "mid-copy", When::midCopy, 5000, true, { 'V', 'M' } },
        { "before 'U'", When::beforeInstall, 5000, true, { 'V', 'M' } },
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        backend.clearOutputLog();
        ends.clear();
        auto unit = plugConsole([&](Unit::Config& config) {
            config.serial = "MX-L" + std::to_string(n++);
            // With a root for each case, an archive left by an earlier one can't make the copy
            // look begun before it is.
            config.root = volumes.path() + "/" + config.serial;
        });
        TableLosingTheVolume losing(
            storage.mounts, [&] { return fs::exists(unit->volumeFolder() + "/archive.tar.gz"); },
            [&] { unit->pullCable(); });
        ConsoleStorageServices services2 = services;
        // Only the mid-copy case gets the table that pulls the cable; in the others a finished
        // copy must not set it off.
        if (c.when == When::midCopy)
            services2.mounts = &losing;
        int hook = 0;
        switch (c.when)
        {
            // The flag tells two cases apart: with false the run must fail within 5 s of the
            // flash, with true it may wait out the 360 s for normal mode.
            case When::inConnect: unit->leaveOn('V', false); break;
            case When::inAwaitNormalMode: unit->leaveOn('V', true); break;
            case When::afterMassStorage: unit->leaveOn('M', true); break;
            case When::beforeInstall:
                // In the pause between the flush and the eject.
                hook = clock.addStepHook([&, flushes = storage.ejector.flushes()] {
                    // Compared with the count taken when the hook was set and not with 0, since
                    // the ejector is shared by all cases and an earlier one may have flushed
                    // already.
                    if (storage.ejector.flushes() > flushes)
                        unit->pullCable();
                });
                break;
            // The two cases left act elsewhere: the mount table pulls the cable in mid-copy, and
            // inAwaitVolume does it below once the stage is reached.
            default: break;
        }
        makeFront(&services2);
        start(consoleId);
        if (c.when == When::inAwaitVolume)
        {
            runCurrent(2000, [&] { return console()->currentStage() == Stage::AwaitVolume; });
            unit->pullCable();
        }
        runCurrent();
        // The hook refers to this pass's unit, so it must be gone before the pass ends and the
        // clock steps again.
        clock.removeStepHook(hook);

        EXPECT_EQ(ends, std::vector<State> { State::Failed });
        // Runs that end before 'M' have no request time to count from, so their limit is measured
        // from the start of the flash.
        const auto from = c.fromRequest ? sentAt('M').value_or(-1) : flashMs;
        EXPECT_LE(endMs - from, c.limitMs + 1000);
        EXPECT_EQ(commands(), c.sent);
        EXPECT_TRUE(unit->installs().empty());
    }
}

TEST_F(ConsoleUpdate, ReplugAfterAPulledCableAndARetryWithTheRetryFlagSucceeds)
{
    auto unit = plugConsole();
    TableLosingTheVolume losing(
        storage.mounts, [&] { return fs::exists(unit->volumeFolder() + "/archive.tar.gz"); },
        [&] { unit->pullCable(); });
    ConsoleStorageServices pulling = services;
    pulling.mounts = &losing;
    makeFront(&pulling);
    start(consoleId);
    runCurrent();
    ASSERT_EQ(ends, std::vector<State> { State::Failed });

    // As the window retries the device once it is listed again.
    ASSERT_TRUE(backend.replug(handle));
    table->Refresh();
    // The console has to be listed under its old id again, as the retry names it by that id.
    ASSERT_TRUE(table->Contains(consoleId));
    backend.clearOutputLog();
    front->targetId.set(consoleId);
    front->SetRetryFlag();
    // The front object still uses the table that pulled the cable. That table pulls only once, so
    // the archive appearing on the volume does no harm in this run.
    runDownload();
    runCurrent();
    // ends was not cleared, so it shows both runs; the output log was, so the commands below are
    // those of the retry alone.
    EXPECT_EQ(ends, (std::vector<State> { State::Failed, State::Succeeded }));
    EXPECT_EQ(commands(), (Bytes { 'V', 'R', 'M', 'U' }));
    EXPECT_EQ(volumeCheck(unit->volumeFolder()), 0);
    ASSERT_EQ(unit->installs().size(), 1u);
    EXPECT_TRUE(unit->installs()[0].filesMatch);
}

// --- what the copy refuses ------------------------------------------------------

TEST_F(ConsoleUpdate, ArchiveChangedInTheCacheAfterItsCheckIsNeitherLeftOnTheVolumeNorInstalled)
{
    auto unit = plugConsole();
    makeFront();
    // When this returns, the download has been verified and the flash begun, but no slice of the
    // copy has run. A change made now falls between the check in the cache and the copy.
    start(consoleId);
    ASSERT_NE(console(), nullptr);
    // Same size, one byte other: only the digest of the copied bytes tells.
    Bytes changed = archive;
    changed[150000] ^= 0x01;
    {
        std::fstream file(cacheFile("archive.tar.gz"), std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(150000);
        file.put(char(changed[150000]));
    }
    runCurrent();
    EXPECT_EQ(ends, std::vector<State> { State::Failed });
    EXPECT_EQ(front->failureReason, UpdateFailure::checksum);
    // 'M' has gone out because the volume is needed before the copy can begin. The digest is known
    // only once the bytes have been copied, hence the check that the file was taken off the volume
    // again.
    EXPECT_EQ(commands(), (Bytes { 'V', 'M' }));
    EXPECT_FALSE(fs::exists(unit->volumeFolder() + "/archive.tar.gz"));
    EXPECT_TRUE(storage.ejector.ejected().empty());
}

TEST_F(ConsoleUpdate, CacheFilesReplacedByLinksOrAnotherDigestAreRefused)
{
    struct Case
    {
        const char* name;
        std::function<void()> spoil;
        // The links are refused as files that can't be used, the two altered MD5 files as a
        // checksum failure; those cases name their reason themselves.
        UpdateFailure why = UpdateFailure::cacheUnusable;
    };
    const Case cases[] = {
        { "archive a link",
          [this] {
              // The link leads to the very same bytes, so only its being a link can be the reason
              // for the refusal.
              fs::copy_file(cacheFile("archive.tar.gz"), work.file("same.tar.gz"));
              fs::remove(cacheFile("archive.tar.gz"));
              fs::create_symlink(work.file("same.tar.gz"), cacheFile("archive.tar.gz"));
          } },
        { "MD5 file a link",
          [this] {
              fs::copy_file(cacheFile("archive.md5"), work.file("same.md5"));
              fs::remove(cacheFile("archive.md5"));
              fs::create_symlink(work.file("same.md5"), cacheFile("archive.md5"));
          } },
        { "MD5 file emptied", [this] { std::ofstream(cacheFile("archive.md5"), std::ios::trunc); },
          UpdateFailure::checksum },
        { "MD5 file of other bytes",
          [this] {
              // A well-formed digest of ten other bytes, so the refusal comes from the comparison
              // and not from text that can't be read as a digest.
              const auto other = md5sumOf(noise(10, 9));
              std::ofstream(cacheFile("archive.md5"), std::ios::trunc) << other << "\n";
          },
          UpdateFailure::checksum },
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // copy_file() reports an error when its target exists, so copies from an earlier case go
        // first. Removing a file that is not there is no error.
        fs::remove(work.file("same.tar.gz"));
        fs::remove(work.file("same.md5"));
        backend.clearOutputLog();
        ends.clear();
        auto unit = plugConsole([&](Unit::Config& config) {
            config.serial = "MX-C" + std::to_string(n++);
            config.root = volumes.path() + "/" + config.serial;
        });
        makeFront();
        start(consoleId);
        ASSERT_NE(console(), nullptr);
        // Runs after the download has passed its check and before the updater's first slice, so
        // that the updater itself has to notice the change.
        c.spoil();
        runCurrent();
        EXPECT_EQ(ends, std::vector<State> { State::Failed });
        EXPECT_EQ(front->failureReason, c.why);
        EXPECT_EQ(commands(), (Bytes { 'V', 'M' }));
        EXPECT_TRUE(unit->installs().empty());
        unit->pullCable();
        // The next case's download finds a cache of its own again.
        fs::remove_all(cacheFolder());
    }
}

TEST_F(ConsoleUpdate, AnEmptyMd5FileOnTheServerStartsNoRun)
{
    serve(archive, "");
    auto unit = plugConsole();
    makeFront();
    start(consoleId);
    runCurrent();
    EXPECT_EQ(ends, std::vector<State> { State::Failed });
    EXPECT_EQ(front->failureReason, UpdateFailure::checksum);
    // Not even 'V' is sent: the run fails in the download, before the console is spoken to.
    EXPECT_TRUE(commands().empty());
    EXPECT_FALSE(fs::exists(unit->volumeFolder() + "/archive.md5"));
}

TEST_F(ConsoleUpdate, AFailedEjectSendsNoInstall)
{
    auto unit = plugConsole();
    storage.ejector.setResult(false);
    makeFront();
    start(consoleId);
    runCurrent();
    EXPECT_EQ(ends, std::vector<State> { State::Failed });
    EXPECT_EQ(front->failureReason, UpdateFailure::ejectFailed);
    EXPECT_EQ(commands(), (Bytes { 'V', 'M' }));
    // The eject was tried on the right mount point, and its failure alone keeps 'U' from being
    // sent.
    EXPECT_EQ(storage.ejector.ejected(), std::vector<std::string> { unit->mountPoint() });
    EXPECT_TRUE(unit->installs().empty());
}

TEST_F(ConsoleUpdate, ALinkOnTheVolumeIsReplacedNotFollowed)
{
    auto unit = plugConsole();
    unit->showVolume();
    const Bytes outside = noise(64, 4);
    writeBytes(work.file("outside"), outside);
    // Opening the name on the volume for writing would follow the link and overwrite the file
    // outside, which is compared with its old bytes after the run.
    fs::create_symlink(work.file("outside"), unit->volumeFolder() + "/archive.tar.gz");
    makeFront();
    start(consoleId);
    runCurrent();
    EXPECT_EQ(ends, std::vector<State> { State::Succeeded });
    EXPECT_EQ(readBytes(work.file("outside")), outside);
    EXPECT_FALSE(fs::is_symlink(unit->volumeFolder() + "/archive.tar.gz"));
    EXPECT_EQ(volumeCheck(unit->volumeFolder()), 0);
}

TEST_F(ConsoleUpdate, FlashWithTheConsoleGoneFailsAtOnceWithoutTraffic)
{
    auto unit = plugConsole();
    // Built directly on the bench's thread, without a front object, so that the test can call
    // FlashTarget() itself at the moment it needs.
    Mixara2FirmwareUpdater updater(*table, thread, *firmwareData, services);
    Ends end;
    end.follow(updater);
    std::vector<State> begun;
    sigslot::scoped_connection link = updater.started.connect([&](State s) { begun.push_back(s); });
    updater.targetId.set(consoleId);
    ASSERT_TRUE(testing_support::pumpPosted()) << "the download's start";
    backend.unplug(handle);
    table->Refresh();
    // Cleared after the download and the unplugging, so that what the log holds at the end can
    // only come from the flash.
    backend.clearOutputLog();
    updater.FlashTarget();
    // The failure is already told by started when FlashTarget() returns; the finished signal is
    // looked at after the slices below.
    EXPECT_EQ(begun.back(), State::Failed);
    runWhileRegistered(updater);
    EXPECT_EQ(end.states, std::vector<State> { State::Failed });
    EXPECT_EQ(updater.failureReason, UpdateFailure::notListed);
    EXPECT_TRUE(backend.outputLog().empty());
}

// --- the volume search ------------------------------------------------------------

TEST_F(ConsoleUpdate, VolumeSearchTakesTheFirstVisibleNoNameMountOnTheConsolesOwnDisk)
{
    plug(48, nullptr, "MX0001");
    const auto usbOf = [](const std::string& serial) {
        usb::DeviceInfo d;
        d.vendorId = makerUsbVendorId;
        d.productId = 48;
        d.serialNumber = serial;
        return d;
    };
    storage.registry.plug(usbOf("MX0001"));
    // Both consoles have the same vendor and product, so only the serial behind a disk tells which
    // of them a volume belongs to.
    storage.registry.plug(usbOf("MX0002"));
    const auto disk = [&](const std::string& source, const std::string& diskName, const std::string& serial,
                          const std::string& label) {
        // Ties a partition to its disk and to the USB device that carries it. All of them share
        // one FAT serial, which is where the mount name 1A2B-3C4D in the cases comes from.
        storage.blocks.add(
            source, { diskName, usbOf(serial), std::uint64_t(1) << 30, storage::FatVolumeInfo { 0x1A2B3C4D, label } });
    };
    using Entries = std::vector<storage::MountEntry>;
    struct Case
    {
        const char* name;
        Entries mounts;
        std::string label; // of /dev/sdx1, the console's first partition
        std::string found;
    };
    // The order is that of the mount list, not of the partitions: in the last case /dev/sdx2 is
    // listed first and wins over /dev/sdx1. /dev/sdx10 is not among the partitions added below, so
    // it must not be taken for /dev/sdx1 because its name begins alike.
    const Case cases[] = {
        { "named NO NAME", { { "/media/u/NO NAME", "/dev/sdx1", "vfat" } }, "CONSOLE", "/media/u/NO NAME" },
        { "under its serial, no label", { { "/media/u/1A2B-3C4D", "/dev/sdx1", "vfat" } }, "", "/media/u/1A2B-3C4D" },
        { "labelled NO NAME", { { "/media/u/CONSOLE", "/dev/sdx1", "vfat" } }, "NO NAME", "/media/u/CONSOLE" },
        { "another label", { { "/media/u/DATA", "/dev/sdx1", "vfat" } }, "DATA", "" },
        { "another console's disk", { { "/media/u/NO NAME", "/dev/sdy1", "vfat" } }, "", "" },
        { "hidden by a later mount",
          { { "/media/u/NO NAME", "/dev/sdx1", "vfat" }, { "/media/u/NO NAME", "tmpfs", "tmpfs" } },
          "",
          "" },
        { "a partition of no disk of it", { { "/media/u/NO NAME", "/dev/sdx10", "vfat" } }, "", "" },
        { "the other console's first",
          { { "/media/u/NO NAME", "/dev/sdy1", "vfat" }, { "/media/u/NO NAME1", "/dev/sdx1", "vfat" } },
          "",
          "/media/u/NO NAME1" },
        { "two of its own: the first",
          { { "/media/u/NO NAME", "/dev/sdx2", "vfat" }, { "/media/u/1A2B-3C4D", "/dev/sdx1", "vfat" } },
          "",
          "/media/u/NO NAME" },
    };
    Mixara2FirmwareUpdater updater(*table, thread, *firmwareData, services);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Added anew for each case, as the label of the first partition changes with it.
        disk("/dev/sdx1", "/dev/sdx", "MX0001", c.label);
        disk("/dev/sdx2", "/dev/sdx", "MX0001", "");
        disk("/dev/sdy1", "/dev/sdy", "MX0002", "");
        storage.mounts.set(c.mounts);
        EXPECT_EQ(updater.findConsoleVolume(idOf(48, "MX0001")), c.found);
    }
    storage.mounts.setFailing(true);
    // An unreadable mount list and an unlisted console both give the empty string, the same result
    // as finding no volume.
    EXPECT_EQ(updater.findConsoleVolume(idOf(48, "MX0001")), "") << "an unreadable mount list";
    storage.mounts.setFailing(false);
    EXPECT_EQ(updater.findConsoleVolume(idOf(48, "NOT-LISTED")), "");
}

// --- the digest the copies are held against -------------------------------------

TEST_F(ConsoleUpdate, DownloaderTellsTheDigestItVerifiedOnlyForTheDeviceItFetchedFor)
{
    auto unit = plugConsole();
    makeFront();
    const auto device = table->GetDeviceInfo(consoleId);
    EXPECT_EQ(firmwareData->VerifiedArchiveDigest(device), "");
    start(consoleId);
    EXPECT_EQ(firmwareData->VerifiedArchiveDigest(device), md5sumOf(archive));
    // A copy of the device with only the serial changed, and below one with only the product
    // changed: each alone is enough to withhold the digest.
    auto otherSerial = device;
    otherSerial->serialNumber = "MX-OTHER";
    EXPECT_EQ(firmwareData->VerifiedArchiveDigest(otherSerial), "");
    auto otherProduct = device;
    otherProduct->productId = 79;
    EXPECT_EQ(firmwareData->VerifiedArchiveDigest(otherProduct), "");
    EXPECT_EQ(firmwareData->VerifiedArchiveDigest(std::nullopt), "");

    // A run that fails drops it: the archive no longer matches its MD5 file.
    runCurrent();
    Bytes other = archive;
    // Only the archive changes while the MD5 file served stays as it was, so the next download
    // must fail its check.
    other[0] ^= 0xFF;
    fetcher.respond(archiveUrl, 200, std::string(other.begin(), other.end()));
    // Without the cached archive the next run has to fetch the altered one.
    fs::remove(cacheFile("archive.tar.gz"));
    firmwareData->PrepareForDevice(device, false);
    EXPECT_EQ(firmwareData->VerifiedArchiveDigest(device), "") << "gone when the next run begins";
    runDownload();
    EXPECT_EQ(firmwareData->VerifiedArchiveDigest(device), "");
}

} // namespace
} // namespace console_firmware_updater_tests
