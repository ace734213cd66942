// The simulated console of the operating-system update: its answers on
// report 1, the volume it mounts in the storage fakes on its own disk (on a
// stepping clock and on the system's), its install (checked against digest
// files written by md5sum, the version an archive made for it names) and
// its return, and the scripted faults.
#include "engine/KnownUsbDevices.h"
#include "engine/UsbMassStorage.h"
#include "platform/storage/FatVolume.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tools/ConsoleUpdateUnit.h"
#include "tools/OutOfBoxConsole.h"
#include "tools/SimulatedFirmware.h"
#include "tools/SteppingClock.h"
#include "tools/VirtualHidBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <vector>

using namespace hidsim;
using Bytes = std::vector<std::uint8_t>;
using Answer = ConsoleUpdateUnit::Answer;

namespace {

// The bench plugs one unit into a virtual HID backend on a stepping clock and plays the host's
// side. A test calls make(), sends commands with ask(), moves time on with passMs(), then looks at
// the unit, the storage fakes and the backend. Clock and storage last for the whole test, while
// the unit, its handle and the open device are replaced by each further make(), so looping tests
// must have the previous unit off the link first.
class ConsoleUnitBench : public ::testing::Test
{
protected:
    // EXPECT rather than ASSERT, because a constructor cannot use the fatal macros; after a failed
    // start the test body still runs.
    ConsoleUnitBench() { EXPECT_TRUE(backend.start()); }
    // The device first: its callback fills the inbox from the reader thread.
    ~ConsoleUnitBench() override { device.reset(); }

    ConsoleUpdateUnit& make(ConsoleUpdateUnit::Naming naming = ConsoleUpdateUnit::Naming::noName)
    {
        ConsoleUpdateUnit::Config config;
        config.root = root.path();
        config.naming = naming;
        // The tests step right up to these two limits: 2999 ms and then 1 for the mount, 19999 ms
        // and then 1 for the return. Changing either value means changing those steps too.
        config.mountDelayMs = 3000;
        config.returnDelayMs = 20000;
        unit = std::make_shared<ConsoleUpdateUnit>(storage, clock, config);
        handle = backend.plug({ unit->description(), unit });
        reopen();
        return *unit;
    }
    // Looks the device up afresh through the handle, so it also serves after a return or a replug,
    // when the device opened before belongs to a link that has ended. The old device is closed
    // before the new one opens, and the inbox keeps whatever it held.
    void reopen()
    {
        device.reset();
        device = backend.open(backend.description(handle)->osUniqueId);
        // A fatal failure here returns from reopen() only; make() and the test that called it
        // carry on.
        ASSERT_NE(device, nullptr);
        device->setInputCallback([this](std::uint8_t reportId, const std::uint8_t* data, std::size_t length) {
            std::lock_guard<std::mutex> lock(mutex);
            inbox.push_back({ reportId, Bytes(data, data + length) });
        });
    }
    struct Report
    {
        std::uint8_t reportId;
        Bytes bytes;
    };
    // The command as the updater writes it (63 bytes on report 1); the replies.
    std::vector<Report> ask(std::uint8_t command)
    {
        Bytes request(ConsoleUpdateUnit::reportBytes, 0);
        request[0] = command;
        EXPECT_TRUE(device->write(ConsoleUpdateUnit::commandReport, request.data(), request.size()));
        // The flush comes before the inbox is read, so that replies still on their way are
        // counted. It must also stay outside the lock: the input callback takes the same mutex,
        // and holding it here could block the delivery being waited for.
        backend.flush();
        std::lock_guard<std::mutex> lock(mutex);
        // Emptying the inbox while returning it means the next ask() sees its own replies alone;
        // the result is built before the lock is released.
        return std::exchange(inbox, {});
    }
    void passMs(int ms) { clock.advance(ms); }

    // Matches a USB serial against the source of the unit's volume, over the fake registry and
    // block devices. With the volume shown, MX0001 gives true and MX0002 false.
    bool onConsoleDisk(const std::string& serial)
    {
        return findUsbMassStorageVolume(serial, unit->volumeSource(), everyKnownProduct(), storage.registry,
                                        storage.blocks);
    }

    // The two update files on the unit's volume, the MD5 file as md5sum
    // writes it (the digest alone); wrongDigest: of other bytes.
    void writeUpdateFiles(bool wrongDigest = false)
    {
        const auto folder = unit->volumeFolder();
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before md5sum reads it.
        std::ofstream(folder + "/archive.tar.gz", std::ios::binary) << "console operating system";
        if (!wrongDigest)
        {
            ASSERT_TRUE(testing_support::writeMd5sumDigest(folder, "archive.tar.gz", "archive.md5"));
            return;
        }
        // The digest of the text "other" and a newline is well formed but belongs to different
        // content, so the install meets a mismatch rather than a damaged digest file.
        const auto other = testing_support::firstWordOf({ "/usr/bin/md5sum" }, "other\n");
        ASSERT_TRUE(other);
        std::ofstream(folder + "/archive.md5", std::ios::binary) << *other << '\n';
    }

    // Declared before the backend, whose initialiser takes it. It starts at 0 and passMs() moves
    // it.
    sim::SteppingClock clock { 0 };
    VirtualHidBackend backend { clock };
    testing_support::TempFolder root;
    ConsoleStorageFakes storage;
    std::shared_ptr<ConsoleUpdateUnit> unit;
    UnitHandle handle;
    std::mutex mutex;
    std::vector<Report> inbox;
    std::unique_ptr<hid::Device> device;
};

// Builds the whole 63-byte reply: the first byte, two zero bytes, the version in bytes 3 to 10,
// and zeros to the end. Comparing against it therefore also checks that the unused bytes are zero.
Bytes versionReply(std::array<std::uint8_t, 8> version, std::uint8_t first = 'A')
{
    Bytes r(ConsoleUpdateUnit::reportBytes, 0);
    r[0] = first;
    std::copy(version.begin(), version.end(), r.begin() + 3);
    return r;
}

} // namespace

TEST_F(ConsoleUnitBench, VersionQueryAnswersSixtyThreeBytesWithTheVersionInBytesThreeToTen)
{
    auto& u = make();
    const std::array<std::uint8_t, 8> version { 2, 1, 0, 0, 0, 0, 0, 1 };
    auto replies = ask('V');
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].reportId, ConsoleUpdateUnit::commandReport);
    EXPECT_EQ(replies[0].bytes, versionReply(version));

    // An all-zero version is still a proper answer: the reply keeps its 'A' and carries zeros.
    u.setVersion({});
    EXPECT_EQ(ask('V').at(0).bytes, versionReply({}));
    u.setAnswer('V', Answer::refuse);
    EXPECT_EQ(ask('V').at(0).bytes[0], 'N');
    u.setAnswer('V', Answer::none);
    EXPECT_TRUE(ask('V').empty());
    // Refused and unanswered commands are recorded as well, hence four entries for four questions.
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(u.commands(), (Bytes { 'V', 'V', 'V', 'V' }));
}

TEST_F(ConsoleUnitBench, MassStorageRequestMountsARealFolderOnItsOwnDiskAfterItsDelay)
{
    struct Case
    {
        ConsoleUpdateUnit::Naming naming;
        const char* folder;
    };
    // The naming changes the folder the volume is mounted under, not the volume: both cases expect
    // the same FAT serial further down.
    for (const Case c : { Case { ConsoleUpdateUnit::Naming::noName, "NO NAME" },
                          Case { ConsoleUpdateUnit::Naming::fatSerial, "1A2B-3C4D" } })
    {
        SCOPED_TRACE(c.folder);
        auto& u = make(c.naming);
        EXPECT_EQ(u.mountPoint(), root.path() + "/" + c.folder);
        const auto replies = ask('M');
        ASSERT_EQ(replies.size(), 1u);
        Bytes acknowledged(ConsoleUpdateUnit::reportBytes, 0);
        acknowledged[0] = 'A';
        EXPECT_EQ(replies[0].bytes, acknowledged);
        // 2999 ms is one short of the configured 3000, so the volume may not show yet; the next
        // single millisecond makes it due.
        passMs(2999);
        EXPECT_FALSE(u.showingVolume());
        passMs(1);
        ASSERT_TRUE(u.showingVolume());

        const auto entries = storage.mounts.list();
        ASSERT_TRUE(entries.has_value());
        const auto mount = storage::findMount(*entries, u.mountPoint());
        ASSERT_TRUE(mount.has_value());
        EXPECT_EQ(mount->source, "/dev/sdx1");
        EXPECT_TRUE(std::filesystem::is_directory(u.volumeFolder()));
        EXPECT_TRUE(onConsoleDisk("MX0001"));
        EXPECT_FALSE(onConsoleDisk("MX0002")) << "the disk is the console's alone";
        const auto fat = storage.blocks.fatVolume(mount->source);
        ASSERT_TRUE(fat.has_value());
        EXPECT_EQ(fat->label, "") << "the system reports no label for \"NO NAME\"";
        EXPECT_EQ(storage::fatSerialText(fat->serial), "1A2B-3C4D");
        // The count belongs to the unit, and make() built a new one for this case, so it is 1 in
        // both rounds.
        EXPECT_EQ(u.mounts(), 1);

        // Torn down for the next case, volume and all.
        u.pullCable();
        storage.mounts.set({});
    }
}

TEST_F(ConsoleUnitBench, EjectUnmountsTheVolumeAndItsFilesStayForTheNextMount)
{
    auto& u = make();
    // Mounts at once, with no 'M' command and no delay to step through.
    u.showVolume();
    std::ofstream(u.volumeFolder() + "/kept.txt") << "kept";
    // Ejects by mount point through the storage fakes, as the host does. The mount ends, but the
    // folder behind it is a real one under the temporary root, so its files remain.
    EXPECT_TRUE(storage.ejector.eject(u.mountPoint()));
    EXPECT_FALSE(u.showingVolume());
    EXPECT_TRUE(std::filesystem::exists(u.volumeFolder() + "/kept.txt"));

    ask('M');
    passMs(3000);
    ASSERT_TRUE(u.showingVolume());
    EXPECT_TRUE(std::filesystem::exists(u.volumeFolder() + "/kept.txt"));
    // The direct showVolume() counts as a mount just like the one asked for with 'M', which makes
    // two.
    EXPECT_EQ(u.mounts(), 2);
}

TEST_F(ConsoleUnitBench, InstallLeavesChecksItsFilesAndComesBackAsScripted)
{
    struct Case
    {
        const char* name;
        ConsoleUpdateUnit::Return how;
        bool wrongDigest;
        std::optional<std::uint16_t> backAs; // none: never back
    };
    // A digest mismatch does not keep the console away: the last case returns under the same id
    // 48, and the difference shows in the install record and in the version it reports.
    const Case cases[] = {
        { "same id", ConsoleUpdateUnit::Return::sameId, false, 48 },
        { "another product id", ConsoleUpdateUnit::Return::otherProductId, false, 55 },
        { "never", ConsoleUpdateUnit::Return::never, false, std::nullopt },
        { "digest of other bytes", ConsoleUpdateUnit::Return::sameId, true, 48 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto& u = make();
        u.setReturn(c.how);
        u.showVolume();
        writeUpdateFiles(c.wrongDigest);
        ASSERT_TRUE(storage.ejector.eject(u.mountPoint()));

        const auto replies = ask('U');
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].bytes[0], 'A');
        // The acknowledgement has arrived and yet the unit is already off the link, without any
        // time having passed: it answers first, then leaves.
        EXPECT_FALSE(backend.isPlugged(handle));
        EXPECT_TRUE(storage.registry.list().empty()) << "its USB entry leaves with it";
        ASSERT_EQ(u.installs().size(), 1u);
        EXPECT_TRUE(u.installs()[0].volumeEjected);
        EXPECT_EQ(u.installs()[0].filesMatch, !c.wrongDigest);

        // The return delay is 20000 ms, so at 19999 the unit is still away and the next
        // millisecond brings it back.
        passMs(19999);
        EXPECT_FALSE(backend.isPlugged(handle));
        passMs(1);
        EXPECT_EQ(backend.isPlugged(handle), c.backAs.has_value());
        // A unit that stays away has nothing more to check, and it needs no pullCable() because it
        // is already unplugged.
        if (!c.backAs)
            continue;
        EXPECT_EQ(backend.description(handle)->productId, *c.backAs);
        EXPECT_EQ(backend.description(handle)->serial, "MX0001");
        EXPECT_FALSE(u.showingVolume());
        ASSERT_EQ(storage.registry.list().size(), 1u);
        EXPECT_EQ(storage.registry.list()[0].productId, *c.backAs);
        // The device opened by make() went with the unit when it left, so the version must be
        // asked over a newly opened one.
        reopen();
        // The plain text archive names no version. A matching digest moves the unit from 2.1.0 to
        // 2.2.0; a mismatch leaves it at 2.1.0.
        const std::array<std::uint8_t, 8> installed { 2, 2, 0, 0, 0, 0, 0, 1 }, old { 2, 1, 0, 0, 0, 0, 0, 1 };
        EXPECT_EQ(ask('V').at(0).bytes, versionReply(c.wrongDigest ? old : installed));
        // Takes this unit's USB entry away. Left in place, it would break the next round's check
        // that the registry is empty after 'U'.
        u.pullCable();
    }
}

TEST_F(ConsoleUnitBench, InstallWhileTheVolumeIsStillMountedIsRecordedSo)
{
    auto& u = make();
    u.showVolume();
    writeUpdateFiles();
    ask('U');
    ASSERT_EQ(u.installs().size(), 1u);
    // The missing eject and the digest check are recorded separately: the files match although the
    // volume was still mounted.
    EXPECT_FALSE(u.installs()[0].volumeEjected);
    EXPECT_TRUE(u.installs()[0].filesMatch);
    EXPECT_FALSE(u.showingVolume()) << "the desktop lets go of a disk that left";
}

TEST_F(ConsoleUnitBench, ScriptedAnswersOfMassStorageAndInstall)
{
    struct Case
    {
        std::uint8_t command;
        Answer answer;
        std::optional<std::uint8_t> replyByte; // none: no reply
        bool carriedOut;
    };
    // The two scripted faults differ in effect: a refusal answers 'N' and does nothing, while a
    // missing answer still lets the command take its course.
    const Case cases[] = {
        { 'M', Answer::refuse, 'N', false },
        { 'M', Answer::none, std::nullopt, true },
        { 'U', Answer::refuse, 'N', false },
        { 'U', Answer::none, std::nullopt, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(1, char(c.command)) + " " + std::to_string(int(c.answer)));
        auto& u = make();
        u.setAnswer(c.command, c.answer);
        const auto replies = ask(c.command);
        ASSERT_EQ(replies.size(), c.replyByte ? 1u : 0u);
        if (c.replyByte)
        {
            EXPECT_EQ(replies[0].bytes[0], *c.replyByte);
        }
        // 3000 ms is enough for the mount to fall due but well short of the 20000 ms return, so a
        // unit that took 'U' is still away when it is checked.
        passMs(3000);
        const bool carriedOut = c.command == 'M' ? u.showingVolume() : !backend.isPlugged(handle);
        EXPECT_EQ(carriedOut, c.carriedOut);
        u.pullCable();
    }
}

TEST_F(ConsoleUnitBench, RestartDropsTheVolumeAndAMountStillDue)
{
    auto& u = make();
    u.showVolume();
    EXPECT_EQ(ask('R').at(0).bytes[0], 'A');
    EXPECT_FALSE(u.showingVolume());

    // Both commands are sent at the same clock time, so the mount is still 3000 ms off when the
    // restart cancels it. Stepping 5000 ms goes past the moment it would have happened.
    ask('M');
    ask('R');
    passMs(5000);
    EXPECT_FALSE(u.showingVolume());
    EXPECT_TRUE(backend.isPlugged(handle)) << "it restarts its update service, not its link";
    EXPECT_EQ(u.restarts(), 2);
}

TEST_F(ConsoleUnitBench, MassStorageScriptedNeverToMountShowsNoVolume)
{
    auto& u = make();
    // Without a delay the request is still acknowledged, but no mount ever falls due; the 600000
    // ms below are 200 times the usual wait.
    u.setMountDelayMs(std::nullopt);
    EXPECT_EQ(ask('M').at(0).bytes[0], 'A');
    passMs(600000);
    EXPECT_FALSE(u.showingVolume());
}

TEST_F(ConsoleUnitBench, LeavingOnACommandBeforeOrAfterItsAnswer)
{
    // Leaving before the answer yields no reply, leaving after it yields one. In both cases the
    // unit is gone, and the mount asked for must not appear when its 3000 ms have passed.
    for (const bool afterAnswer : { false, true })
    {
        SCOPED_TRACE(afterAnswer);
        auto& u = make();
        u.leaveOn('M', afterAnswer);
        EXPECT_EQ(ask('M').size(), afterAnswer ? 1u : 0u);
        EXPECT_FALSE(backend.isPlugged(handle));
        passMs(5000);
        EXPECT_FALSE(u.showingVolume());
        EXPECT_TRUE(storage.registry.list().empty());
    }
}

TEST_F(ConsoleUnitBench, PulledCableTakesVolumeAndUsbEntryAndAReplugBringsOnlyTheEntryBack)
{
    auto& u = make();
    u.showVolume();
    ASSERT_TRUE(onConsoleDisk("MX0001"));
    u.pullCable();
    backend.flush();
    EXPECT_FALSE(backend.isPlugged(handle));
    EXPECT_FALSE(u.showingVolume());
    EXPECT_FALSE(onConsoleDisk("MX0001"));
    EXPECT_TRUE(storage.registry.list().empty());

    ASSERT_TRUE(backend.replug(handle));
    backend.flush();
    EXPECT_EQ(storage.registry.list().size(), 1u);
    // Plugging back in restores the USB entry alone; the volume needs a new mount.
    EXPECT_FALSE(u.showingVolume());
    reopen();
    EXPECT_EQ(ask('V').size(), 1u);
}

TEST_F(ConsoleUnitBench, StateChunksStillReachTheConsole)
{
    auto& u = make();
    // The full-sync request as one chunk of report 3: its length, then the message.
    Bytes chunk(255, 0);
    // The length comes low byte first, so 4, 0, 0, 0 announces the four message bytes after it.
    // The remaining 247 bytes of the chunk stay zero.
    const Bytes request { 4, 0, 0, 0, 0xAD, 0x10, 0xA7, 0xB0 };
    std::copy(request.begin(), request.end(), chunk.begin());
    ASSERT_TRUE(device->write(3, chunk.data(), chunk.size()));
    backend.flush();
    // The request may be counted only after the flush has returned, so the test pumps messages
    // until the counter reaches 1.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return u.counters().requests == 1; }));
    // Report 3 does not pass through the command channel, so nothing is recorded there.
    EXPECT_TRUE(u.commands().empty());
}

// An archive made for the simulated units names the version the console
// installs: it answers 'V' with it, comes back with it as its release and
// tells it, once.
TEST_F(ConsoleUnitBench, AnArchiveMadeForItInstallsTheVersionItNames)
{
    auto& u = make();
    std::vector<VersionTriple> told;
    u.onInstalled([&told](const VersionTriple& v) { told.push_back(v); });
    u.showVolume();
    // The image is made for product id 48, the id this unit has, and names version 2.5.0, which
    // differs from the 2.2.0 that a plain archive leads to.
    const auto archive = sim::simulatedImage(48, { 2, 5, 0 }, 4096);
    std::ofstream(u.volumeFolder() + "/archive.tar.gz", std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
    ASSERT_TRUE(testing_support::writeMd5sumDigest(u.volumeFolder(), "archive.tar.gz", "archive.md5"));
    ASSERT_TRUE(storage.ejector.eject(u.mountPoint()));

    ask('U');
    // Checked before the clock moves, so the version is told at the install and not at the return.
    // Comparing the whole list also proves it was told once. The inner parentheses shield the
    // commas from the macro.
    EXPECT_EQ(told, std::vector<VersionTriple> { (VersionTriple { 2, 5, 0 }) });
    passMs(20000);
    ASSERT_TRUE(backend.isPlugged(handle));
    // The release number must follow the installed version too, since a host can read it from the
    // description without sending 'V'.
    EXPECT_EQ(backend.description(handle)->releaseNumber, sim::releaseNumberOf({ 2, 5, 0 }));
    reopen();
    EXPECT_EQ(ask('V').at(0).bytes, versionReply({ 2, 5, 0, 0, 0, 0, 0, 1 }));
}

// On a clock that is no stepping clock (the demo's, the system's) a timer
// of the channel's own mounts the volume once its delay has passed.
TEST(ConsoleUpdateChannel, OnTheSystemClockItsVolumeMountsOnceItsDelayHasPassed)
{
    VirtualHidBackend backend;
    ASSERT_TRUE(backend.start());
    testing_support::TempFolder root;
    ConsoleStorageFakes storage;
    ConsoleUpdateChannel::Config config;
    config.root = root.path();
    config.mountDelayMs = 50;
    // The console, its update channel and the plugged description all take their serial from the
    // same config, so they stand for one device.
    auto console = std::make_shared<OutOfBoxConsole>(ConsoleModel::flagship, config.serial, "1.6.0");
    auto channel = std::make_shared<ConsoleUpdateChannel>(storage, systemClock(), config);
    // The channel is attached before the console is plugged in, so it is in place when the first
    // command arrives.
    console->takeUpdates(channel);
    const auto handle = backend.plug({ FakeConsole::consoleDescription(config.serial), console });
    auto device = backend.open(backend.description(handle)->osUniqueId);
    ASSERT_NE(device, nullptr);

    Bytes request(ConsoleUpdateChannel::reportBytes, 0);
    request[0] = 'M';
    ASSERT_TRUE(device->write(ConsoleUpdateChannel::commandReport, request.data(), request.size()));
    // Real time has to pass here, so the test pumps messages and polls instead of stepping a
    // clock. The limit is derived from the 50 ms delay and so follows it if that changes. The
    // reply to 'M' is not looked at, as no input callback is set.
    EXPECT_TRUE(testing_support::pumpUntil([&] { return channel->showingVolume(); },
                                           testing_support::boundedWaitMs(config.mountDelayMs)));
    EXPECT_EQ(channel->mounts(), 1);
    device.reset();
    channel->pullCable();
}
