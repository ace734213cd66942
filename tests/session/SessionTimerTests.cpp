// The session's timers: a transmitter's switch to its USB disk, the settling
// of pushed transmitter settings, and the console volume scan.
#include "tests/session/SessionTestSupport.h"

#include "devices/wireless/WirelessDevices.h"
#include "engine/CommsInputDevice.h"
#include "platform/storage/FakeStorage.h"
#include "platform/storage/FakeUsbRegistry.h"
#include "session/ConsoleVolumes.h"
#include "sync/devices/MixaraStudio.h"
#include "sync/devices/Tidel.h"
#include "tests/support/TempFolder.h"

#include <juce_core/juce_core.h>

namespace {

using namespace session_test;
using UID = BaseSessionInfo::UID;

// A transmitter is plugged in, and the tests drive it through one property, massStorageState, and
// the fake clock. Setting the state starts a timer numbered after the record's place in the pool.
// Three seconds later the session sends the switch request, marks the unit busy and takes its
// targets away; after that it looks for the volume until one turns up, the time runs out or the
// unit is given up. The tests pin the millisecond at which these steps fall, so a changed delay in
// the session shows up here as a step that comes too early or too late.
class DiskSwitchTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        // Keeps the id of every look-up, so a test can check both when the session asks and in
        // what form it writes the radio id. The answer follows volumeFound at the moment of the
        // call, which lets a test make the volume appear halfway through.
        findTransmitterVolume = [this](const std::string& id) {
            asked.push_back(id);
            return volumeFound ? std::string("/media/user/NO NAME") : std::string();
        };
        start();
        model = std::make_shared<hidsim::FirmwareQueryModel>();
        unit = plug(unitDesc(P::vesperTx, "VT-1"), model);
        tick();
        id = idOf(P::vesperTx, "VT-1");
        record = session->FindDevice(UID(BaseSessionInfo::VesperTx, id));
        ASSERT_NE(record, nullptr);
        // The record lives inside the session's pool, so its distance from the first element is
        // its index. isTimerRunning and startTimes take that same number for the disk switch.
        index = static_cast<int>(record - session->devices().data());
        // This is the number the volume is looked up by: 0x00ABCDEF is asked for as "abcdef".
        dynamic_cast<WirelessTxDevice&>(*record->device).radioId.set(0x00ABCDEF);
        // Drops what plugging in announced, so that a later take() returns just what the test
        // itself caused.
        announcements.take();
    }

    // Advances in 500 ms steps to ms after the request.
    void advanceTo(std::int64_t ms)
    {
        // The target is counted from the request, not from the last call: advanceTo(3000) followed
        // by advanceTo(6000) moves the clock by 3000 ms. To reach 2999 it takes five steps of 500
        // and one of 499, and a following advanceTo(3000) adds a single millisecond. A target
        // already passed leaves the clock alone.
        while (clock.nowMs() < requestedAt + ms)
            clock.advance(std::min<std::int64_t>(500, requestedAt + ms - clock.nowMs()));
    }

    void request()
    {
        // Taken before the state is set, because setting it starts the session's timer in the same
        // call; both then count from the same clock value.
        requestedAt = clock.nowMs();
        record->info.massStorageState.set(massStorageRequested);
    }

    // Stands in for the unit's firmware and counts the commands that reach it; count('Q') tells
    // whether the switch request was sent.
    std::shared_ptr<hidsim::FirmwareQueryModel> model;
    hidsim::UnitHandle unit;
    int id = 0;
    // Points into the session's pool, not to an object of the test's own. The place stays when the
    // unit goes, and another unit may then take it.
    Session::Device* record = nullptr;
    int index = 0;
    std::int64_t requestedAt = 0;
    std::vector<std::string> asked;
    bool volumeFound = false;
};

// Follows one successful switch from the request to the found volume, with the state checked on
// both sides of each deadline.
TEST_F(DiskSwitchTest, TheSwitchComesThreeSecondsAfterTheRequest)
{
    request();
    EXPECT_TRUE(record->info.massStorageFlag);
    EXPECT_TRUE(session->isTimerRunning(index));
    advanceTo(2999);
    EXPECT_EQ(model->count('Q'), 0);
    // Up to the switch the unit works as usual: its target is still its own id, and a single
    // millisecond later it is -1.
    EXPECT_EQ(record->device->target.get(), id);
    advanceTo(3000);
    EXPECT_EQ(model->count('Q'), 1);
    EXPECT_FALSE(record->info.massStorageFlag);
    // The busy list is what keeps the record if the unit drops out of the table while it changes
    // over; AUnitGoneFromTheTableIsGivenUpAfterFiveSeconds relies on it.
    EXPECT_EQ(session->busyDeviceIds, std::vector<int> { id });
    EXPECT_EQ(record->device->target.get(), -1);
    EXPECT_EQ(record->audioInput->target.get(), -1);
    EXPECT_TRUE(announcements.take().empty());

    // Looking starts at the next tick and finds something three seconds later.
    advanceTo(6000);
    // The switch came at 3000, the next tick is at 3500, and three seconds after that is 6500. At
    // 6000 the look-up has therefore not been called once.
    EXPECT_TRUE(asked.empty());
    volumeFound = true;
    advanceTo(6500);
    EXPECT_EQ(asked, std::vector<std::string> { "abcdef" }); // lower-case, no leading zeros
    EXPECT_EQ(record->info.massStorageVolume.get(), "/media/user/NO NAME");
    EXPECT_FALSE(session->isTimerRunning(index));
    EXPECT_TRUE(session->busyDeviceIds.empty());
    EXPECT_EQ(record->device->target.get(), id) << "refreshed: the unit is still in the table";
    EXPECT_EQ(announcements.take(),
              std::vector<std::string> { Announcements::text("changed", UID(BaseSessionInfo::VesperTx, id)) });
    // Success is told by the volume's path and the stopped timer; the state itself keeps the
    // requested value and does not move on to another one.
    EXPECT_EQ(record->info.massStorageState.get(), massStorageRequested);
}

// volumeFound stays false here, so the look-ups come back without a volume until the limit ends
// them.
TEST_F(DiskSwitchTest, NoVolumeWithinTwentyThreeSecondsOfTheSwitchFails)
{
    request();
    advanceTo(3000);
    // The limit counts from the switch, not from the request: at 25999 ms after the request the
    // state still stands, and at 26000 it turns to failed.
    advanceTo(3000 + 22999);
    EXPECT_EQ(record->info.massStorageState.get(), massStorageRequested);
    advanceTo(3000 + 23000);
    EXPECT_EQ(record->info.massStorageState.get(), massStorageFailed);
    EXPECT_FALSE(session->isTimerRunning(index));
    EXPECT_EQ(record->info.massStorageVolume.get(), "");
}

// Unlike DetachingStopsTheRecordTimer, the unit goes after the switch, when it is already listed
// as busy. Its record therefore outlives the unplugging: it is still there 7999 ms after the
// request and gone at 8000.
TEST_F(DiskSwitchTest, AUnitGoneFromTheTableIsGivenUpAfterFiveSeconds)
{
    request();
    advanceTo(3000);
    backend.unplug(unit);
    advanceTo(3000 + 4999);
    EXPECT_NE(session->FindDevice(UID(BaseSessionInfo::VesperTx, id)), nullptr) << "busy: kept while it switches";
    advanceTo(3000 + 5000);
    EXPECT_EQ(session->FindDevice(UID(BaseSessionInfo::VesperTx, id)), nullptr);
    EXPECT_FALSE(session->isTimerRunning(index));
}

// The charge case holds back just the command and the busy mark. The rest of the sequence runs on
// its usual times, so the look-up still comes at 6500.
TEST_F(DiskSwitchTest, InItsChargeCaseATransmitterGetsNoRequest)
{
    record->info.chargeCaseSwitch4.set(true);
    request();
    advanceTo(3000);
    EXPECT_EQ(model->count('Q'), 0);
    EXPECT_TRUE(session->busyDeviceIds.empty());
    EXPECT_EQ(record->device->target.get(), -1) << "its targets still go to -1";
    volumeFound = true;
    advanceTo(6500);
    EXPECT_EQ(asked.size(), 1u) << "and its volume is still looked for";
}

// The write is made to fail before the request, but nothing is written until the switch at 3000
// ms. "At once" means at that moment, without the 23 seconds a missing volume is given.
TEST_F(DiskSwitchTest, ARefusedRequestFailsAtOnce)
{
    backend.setWriteFails(unit, true);
    request();
    advanceTo(3000);
    EXPECT_EQ(record->info.massStorageState.get(), massStorageFailed);
    EXPECT_FALSE(record->info.massStorageFlag);
}

TEST_F(DiskSwitchTest, LeavingDiskModeRefreshesTheUnit)
{
    request();
    advanceTo(3000);
    // The clock isn't moved between this line and the checks, so the refresh has to happen inside
    // the set() call rather than at a later tick.
    record->info.massStorageState.set(massStorageOff);
    EXPECT_TRUE(session->busyDeviceIds.empty());
    EXPECT_EQ(record->device->target.get(), id);
    EXPECT_EQ(record->info.massStorageVolume.get(), "");
}

// The record timer belongs to the record's device: a record freed while it
// runs, and taken by another transmitter, must not be switched or failed.
TEST_F(DiskSwitchTest, DetachingStopsTheRecordTimer)
{
    // One second into the three-second delay the unit isn't busy yet, so nothing protects its
    // record when the table loses it.
    request();
    clock.advance(1000);
    backend.unplug(unit);
    tick(); // before the switch: not busy, so the record is freed
    ASSERT_EQ(session->FindDevice(UID(BaseSessionInfo::VesperTx, id)), nullptr);
    EXPECT_FALSE(session->isTimerRunning(index));
    // The start time is cleared along with the timer, so the next holder of this place doesn't
    // inherit a time from the previous one.
    EXPECT_EQ(session->startTimes[static_cast<std::size_t>(index)], 0);

    auto other = std::make_shared<hidsim::FirmwareQueryModel>();
    plug(unitDesc(P::sedge, "SE-9"), other);
    tick();
    auto* next = session->FindDevice(UID(BaseSessionInfo::Sedge, idOf(P::sedge, "SE-9")));
    // The rest of the test means something only if the new unit sits in the very place the old
    // timer was counting for, so the test stops here if it doesn't.
    ASSERT_EQ(next, record) << "the freed record is the first free one";
    announcements.take();
    // Longer than the switch delay and the volume limit together, 3000 + 23000 ms. A timer left
    // over from the first unit would have had time both to send a request and to report a failure.
    clock.advance(30000);
    EXPECT_EQ(next->info.massStorageState.get(), massStorageOff);
    EXPECT_EQ(other->count('Q'), 0);
    EXPECT_TRUE(announcements.take().empty());
}

// --- pushed transmitter settings ----------------------------------------------

class PushTest : public SessionFixture
{
protected:
    // Brings up a receiver with two paired transmitters whose values agree with their records, the
    // starting point from which the tests make a difference.
    void SetUp() override
    {
        start();
        plug(unitDesc(P::vesperRx, "VR-P"), std::make_shared<hidsim::FirmwareQueryModel>());
        tick();
        rxId = idOf(P::vesperRx, "VR-P");
        receiver = dynamic_cast<VesperRx*>(session->FindDevice(UID(BaseSessionInfo::VesperRx, rxId))->device.get());
        ASSERT_NE(receiver, nullptr);
        // The transmitters aren't plugged in as units; they exist through the receiver's
        // properties. Once product id and presence are set, the session has records for them,
        // which the ASSERT below checks for the first one.
        for (int which = 0; which < 2; ++which)
        {
            (*receiver->throughTransmitters[std::size_t(which)]).productId.set(P::minnowTx);
            (*receiver->throughTransmitters[std::size_t(which)]).presenceReset.set(true);
        }
        // A paired transmitter has no id of its own: both UIDs carry the receiver's id and differ
        // in their kind alone.
        tx1 = UID(BaseSessionInfo::PairedTx1, rxId);
        tx2 = UID(BaseSessionInfo::PairedTx2, rxId);
        ASSERT_NE(session->FindDevice(tx1), nullptr);
        announcements.take();
    }

    VesperRx* receiver = nullptr;
    int rxId = 0;
    UID tx1, tx2;
};

// Edits are made on the session's records and observed on the receiver's transmitters, so the test
// can tell a value that was merely edited from one that was really pushed.
TEST_F(PushTest, ApplyPushesOnlyWhatDiffersAndWaitsForConfirmation)
{
    auto& first = (*receiver->throughTransmitters[std::size_t(0)]);
    std::vector<int> sentModes, sentButtons;
    // These listen on the receiver's side and note what arrives there, including a value equal to
    // the one already held.
    first.recordingMode.changed.connect([&](WirelessTxDevice::RecordingModeType v) { sentModes.push_back(v); });
    first.buttonMode.changed.connect([&](WirelessDevice::ButtonModeType v) { sentButtons.push_back(v); });

    session->ApplyTransmitterSettings({ tx1 });
    EXPECT_TRUE(session->pendingTransmitters.empty()) << "in step: nothing pushed";
    // 32 is the timer of the push as a whole, whichever transmitters are pending, whereas the disk
    // switch uses the index of its record.
    EXPECT_FALSE(session->isTimerRunning(32));

    // Both transmitters are edited but just the first is applied below, which shows that the
    // argument limits the push and not merely the list of changes.
    session->GetDevice(tx1).recordingMode.set(WirelessTxDevice::RecordingModeType(2));
    session->GetDevice(tx2).recordingMode.set(WirelessTxDevice::RecordingModeType(2));
    EXPECT_EQ(session->changedTransmitters.get(), (std::vector<UID> { tx1, tx2 }));
    EXPECT_EQ(int(first.recordingMode.get()), 0) << "not sent before it is applied";

    session->ApplyTransmitterSettings({ tx1 });
    EXPECT_EQ(session->pendingTransmitters, std::vector<UID> { tx1 });
    EXPECT_EQ(sentModes, std::vector<int> { 2 });
    EXPECT_EQ(sentButtons, std::vector<int> { 0 }) << "the button mode is sent again although equal";
    EXPECT_TRUE(first.stopRequest.get());
    EXPECT_FALSE((*receiver->throughTransmitters[std::size_t(1)]).stopRequest.get()) << "only the one applied";
    EXPECT_TRUE(session->isTimerRunning(32));
    const auto firstStart = session->startTimes[32];

    // The second call comes in the middle of the wait. The values already agree, yet the wait
    // begins anew and the transmitter stays pending.
    clock.advance(1500);
    session->ApplyTransmitterSettings({ tx1 }); // in step now: pushes nothing, restarts the wait
    EXPECT_EQ(session->startTimes[32], firstStart + 1500);
    EXPECT_EQ(session->pendingTransmitters, std::vector<UID> { tx1 });

    // This is 3500 ms after the first call but 2000 after the second. Counted from the first
    // start, the confirmation would have been due already.
    clock.advance(2000);
    EXPECT_EQ(session->pendingTransmitters, std::vector<UID> { tx1 }) << "nothing within 2000 ms";
    // At 2500 ms the transmitter's presence is looked at. It has been true since SetUp, so the
    // push counts as confirmed and the stop request is withdrawn.
    clock.advance(500);
    EXPECT_TRUE(session->pendingTransmitters.empty()) << "present again: confirmed";
    EXPECT_FALSE(first.stopRequest.get());
    EXPECT_FALSE(session->isTimerRunning(32));
    EXPECT_NE(session->FindDevice(tx1), nullptr);
}

// With presence taken away the push can't be confirmed, so the wait runs to its limit and the
// record goes.
TEST_F(PushTest, AnUnconfirmedTransmitterLosesItsRecordAfterTwentyThreeSeconds)
{
    session->GetDevice(tx1).recordingMode.set(WirelessTxDevice::RecordingModeType(2));
    // No transmitter is named, and the changed one is pushed all the same: the checks below watch
    // it wait and time out.
    session->ApplyTransmitterSettings({});
    (*receiver->throughTransmitters[std::size_t(0)]).presenceReset.set(false); // ignored while pending
    EXPECT_NE(session->FindDevice(tx1), nullptr);
    // Exactly 23000 ms is still within the limit; the record goes at the next step, at 23500. The
    // disk switch differs here, as it fails at 23000 itself.
    clock.advance(23000);
    EXPECT_NE(session->FindDevice(tx1), nullptr);
    clock.advance(500);
    EXPECT_EQ(session->FindDevice(tx1), nullptr);
    EXPECT_FALSE(session->isTimerRunning(32));
}

TEST_F(PushTest, DiscardingPullsTheTransmittersValuesBack)
{
    std::vector<std::size_t> heard;
    session->changedTransmitters.changed.connect([&](const std::vector<UID>& v) { heard.push_back(v.size()); });
    // Called first with nothing changed, to show that listeners aren't told of an empty list that
    // was empty before.
    session->RechainPairedTransmitters();
    EXPECT_TRUE(heard.empty()) << "an empty list emits nothing";

    auto& r = session->GetDevice(tx1);
    r.recordingMode.set(WirelessTxDevice::RecordingModeType(2));
    r.buttonMode.set(WirelessDevice::ButtonModeType(1));
    // Forgets what the two edits sent, so what is heard afterwards comes from the discarding.
    heard.clear();
    session->RechainPairedTransmitters();
    EXPECT_EQ(int(r.recordingMode.get()), 0);
    EXPECT_EQ(int(r.buttonMode.get()), 0);
    EXPECT_TRUE(session->changedTransmitters.get().empty());
    EXPECT_EQ(heard.back(), 0u);
}

// --- console volumes ----------------------------------------------------------

TEST(ConsoleVolumeMatch, TheMountPointMustBeTheFolderItself)
{
    // Works on the matching function alone, without a session: a mount table, a USB registry and a
    // block device map are filled by hand and have to agree.
    storage::FakeMountTable mounts;
    usb::FakeRegistry registry;
    storage::FakeBlockDeviceMap blocks;
    usb::DeviceInfo console;
    console.vendorId = makerUsbVendorId;
    console.productId = P::mixaraStudio;
    console.serialNumber = "MXS-V";
    registry.plug(console);
    // The mount table names the partition, sdc1, whose entry names sdc as its parent; both entries
    // carry the console's USB identity.
    blocks.add("/dev/sdc", { "", console, {}, {} });
    blocks.add("/dev/sdc1", { "/dev/sdc", console, {}, {} });
    // The second mount point is the beginning of the first one's text but sits on another disk.
    // Comparing by prefix or by substring would give the console a stranger's volume.
    mounts.set({ { "/media/user/NO NAME 1", "/dev/sdc1", "vfat" }, { "/media/user/NO NAME", "/dev/sdd1", "vfat" } });
    const RecognisedProducts products;

    EXPECT_TRUE(isMountedVolumeOfDevice("/media/user/NO NAME 1", "MXS-V", products, mounts, registry, blocks));
    EXPECT_FALSE(isMountedVolumeOfDevice("/media/user/NO NAME", "MXS-V", products, mounts, registry, blocks))
        << "a folder that is only part of the console's mount point is not its volume";
    EXPECT_FALSE(isMountedVolumeOfDevice("/media/user/NO NAME 1", "OTHER", products, mounts, registry, blocks));
    // The same question was answered with true above; a mount table that can't be read turns it
    // into false, so an unknown state claims nothing.
    mounts.setFailing(true);
    EXPECT_FALSE(isMountedVolumeOfDevice("/media/user/NO NAME 1", "MXS-V", products, mounts, registry, blocks));
}

class VolumeScanTest : public SessionFixture
{
protected:
    // Leaves start() to the tests, which lay out their folders first, so that the first scan
    // already finds them.
    void SetUp() override { volumeRoots = { root.path() }; }

    juce::File volume(const juce::String& name) const { return juce::File(root.path()).getChildFile(name); }
    // createDirectory also makes missing parent folders, so marking a volume creates the volume
    // itself.
    void mark(const juce::String& name, const char* marker) { volume(name).getChildFile(marker).createDirectory(); }

    std::vector<std::string> kindFourLabels() const
    {
        std::vector<std::string> labels;
        // The label holds the path of the marker folder, so the volume's name is one level up:
        // ".../NO NAME/Mixara" yields "NO NAME". The names come in pool order.
        for (const auto& r : session->devices())
            if (r.info.uid.kind() == 4)
                labels.push_back(juce::File(r.info.consoleLabel.get()).getParentDirectory().getFileName().toStdString());
        return labels;
    }

    // Its subfolders play the mounted volumes, so the scan doesn't depend on what the machine
    // running the tests has mounted.
    testing_support::TempFolder root;
};

TEST_F(VolumeScanTest, UnclaimedConsoleVolumesBecomeRecordsOfTheirOwn)
{
    // Two of the four folders must be passed over: "Macintosh HD" in spite of its marker, and
    // "PADS" because it has pads but no console folder.
    mark("NO NAME", "Mixara");
    mark("NO NAME 1", "Mixara");
    mark("Macintosh HD", "Mixara");
    mark("PADS", "pads");
    start();
    clock.advance(500);
    EXPECT_EQ(kindFourLabels(), (std::vector<std::string> { "NO NAME", "NO NAME 1" }));
    const auto announced = announcements.take();
    ASSERT_EQ(announced.size(), 2u);
    auto& pool = session->devices();
    EXPECT_EQ(pool[0].info.uid, UID(BaseSessionInfo::ConsoleVolume, 0)) << "the unit is the record's pool index";
    EXPECT_TRUE(pool[0].info.connected.get());
    EXPECT_EQ(pool[1].info.uid, UID(BaseSessionInfo::ConsoleVolume, 1));

    // A second scan over the same folders must not announce the records again, or listeners would
    // be told of a change twice a second.
    clock.advance(500);
    EXPECT_TRUE(announcements.take().empty()) << "nothing changed, nothing done";

    // Just the marker goes and the volume's folder stays, which is enough for the record to be
    // freed.
    volume("NO NAME 1").getChildFile("Mixara").deleteRecursively();
    clock.advance(500);
    // The announcement carries the UID the record had, although the record itself is already
    // without one when the test looks.
    EXPECT_EQ(announcements.take(),
              std::vector<std::string> { Announcements::text("changed", UID(BaseSessionInfo::ConsoleVolume, 1)) });
    EXPECT_TRUE(pool[1].info.uid.isNone());
    EXPECT_FALSE(pool[1].info.connected.get());
    EXPECT_EQ(pool[1].info.consoleLabel.get(), "");
}

TEST_F(VolumeScanTest, AConsoleClaimsItsOwnVolumeAndPads)
{
    firmwareTables.setRequiredFirmwareVersions(consoleFirmwareTable({ 1, 0, 0 }, { 1, 0, 0 }, { 1, 0, 0 }));
    mark("NO NAME", "Mixara");
    mark("NO NAME 1", "Mixara");
    mark("NO NAME 1", "pads");
    const std::string mine = (volume("NO NAME 1").getFullPathName()).toStdString();
    // Stands in for the real mount look-up and ties one folder to one serial number. The path is
    // captured by value, so the function doesn't depend on the local string.
    isMountedVolumeOfDevice = [mine](const std::string& folder, const std::string& serial) {
        return folder == mine && serial == "MXS-C";
    };
    start();
    plug(unitDesc(P::mixaraStudio, "MXS-C", 0x0100));
    tick();
    auto* record = session->FindDevice(UID(BaseSessionInfo::MixaraStudio, idOf(P::mixaraStudio, "MXS-C")));
    ASSERT_NE(record, nullptr);
    auto* console = dynamic_cast<SyncTreeDevice*>(record->device.get());
    record->info.console.consoleFlag.set(true); // reaches the console's own flag
    ASSERT_TRUE(console->syncEnabled.get());
    clock.advance(500);

    EXPECT_EQ(console->storageKind.get(), 2) << "the pad volume is matched after the console volume";
    EXPECT_EQ(console->storagePath.get(), volume("NO NAME 1").getChildFile("pads").getFullPathName());
    // A claimed volume gets no record of its own, so just the one no console answers for is left.
    EXPECT_EQ(kindFourLabels(), std::vector<std::string> { "NO NAME" });
    const auto folder = volume("NO NAME 1").getChildFile("Mixara").getFullPathName();
    EXPECT_EQ(record->info.console.consoleText.get(), folder) << "the claimed folder reaches the record";
    EXPECT_EQ(record->info.console.transferMode.get(), TransferModeType(1));

    // The pads folder on the same volume is left in place, which is why the two claims part here:
    // the console's folder is cleared and the pad storage stays.
    volume("NO NAME 1").getChildFile("Mixara").deleteRecursively();
    clock.advance(500);
    EXPECT_EQ(record->info.console.consoleText.get(), "") << "the volume went";
    EXPECT_EQ(console->storageKind.get(), 2) << "the pad volume stays claimed";
}

TEST_F(VolumeScanTest, AFullPoolLeavesAVolumeWithoutRecord)
{
    mark("NO NAME", "Mixara");
    start();
    // Gives every record a UID of its own, 1000 plus its index, so that none counts as free. The
    // loop has to go by reference, since the index is worked out from the record's address.
    for (auto& r : session->devices())
        r.info.uid = UID(BaseSessionInfo::Sable2, 1000 + static_cast<int>(&r - session->devices().data()));
    clock.advance(500);
    EXPECT_TRUE(kindFourLabels().empty());
    EXPECT_TRUE(announcements.take().empty());
}

} // namespace
