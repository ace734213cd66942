// Wireless units through the real session on simulated units: the two
// transmitters behind a plugged receiver become records of their own with
// what the receiver's status says of them, their applied edits reach the
// unit as forwarded writes, a transmitter that leaves loses its record, and
// a plugged transmitter's radio id finds its FAT volume.
#include "tests/session/SessionTestSupport.h"

#include "devices/wireless/TransmitterVolumes.h"
#include "devices/wireless/WirelessDevices.h"
#include "platform/storage/FakeStorage.h"
#include "tests/support/MessagePump.h"
#include "tools/WirelessReceiverUnit.h"

#include <string>
#include <vector>

namespace {

using namespace session_test;
using UID = BaseSessionInfo::UID;
using Unit = hidsim::WirelessReceiverUnit;

// The first Airlet II receiver (31) is always updated before use; the later
// ones of the same kind are taken on as they are.
class WirelessSessionTest : public SessionFixture
{
protected:
    // Ticks of the receiver's poll, each followed by what it posted.
    void poll(int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
        {
            // Time first, then the backend, then the posted work: a status reply reaches the
            // records once the pump has run.
            clock.advance(500);
            backend.flush();
            ASSERT_TRUE(testing_support::pumpPosted()) << "what the backend handed over";
        }
    }

    // Report-9 writes forwarded to transmitter n since the last call, as
    // [13 + n, sub-command, value] prefixes.
    std::vector<std::vector<std::uint8_t>> forwarded(int n)
    {
        std::vector<std::vector<std::uint8_t>> out;
        const auto log = backend.outputLog();
        for (std::size_t i = seen; i < log.size(); ++i)
        {
            const auto& b = log[i].bytes;
            // The first transmitter is addressed as 13 and the second as 14. A second byte of 1 is
            // a read and is left out, and the size check comes before the bytes are indexed.
            if (log[i].reportId == 9 && b.size() > 2 && b[0] == 13 + n && b[1] != 1)
                out.push_back({ b[0], b[1], b[2] });
        }
        // The mark moves past the whole log, not just past this transmitter's writes. A call for
        // one transmitter therefore also uses up what was sent to the other.
        seen = log.size();
        return out;
    }

    // A complete transmitter that the tests use as it is or copy and change. Its always flag is
    // on, so its record starts in recording mode 1.
    static Unit::Transmitter lapel()
    {
        Unit::Transmitter t;
        t.serial = 4001;
        t.version = 0x0213;
        t.productId = P::airlet2TxB;
        t.name = "Lapel";
        t.battery = 80;
        t.alwaysFlag = 1;
        t.leds = 223;
        t.parameter6 = 0;
        return t;
    }

    // How far forwarded has read in the output log; it is shared by calls for either transmitter.
    std::size_t seen = 0;
};

TEST_F(WirelessSessionTest, AReceiversTwoTransmittersGetRecordsWithTheirStatus)
{
    auto unit = std::make_shared<Unit>();
    unit->setTransmitter(0, lapel());
    auto second = lapel();
    second.serial = 4002;
    second.version = 0x0107;
    second.productId = P::airlet2TxC;
    second.name = "Boom";
    second.battery = 41;
    // Both flags change together: with the always flag off and the backup flag on, the record is
    // expected to show mode 2 and not the 1 of the first transmitter.
    second.alwaysFlag = 0;
    second.backupFlag = 1;
    unit->setTransmitter(1, second);
    start();
    plug(unitDesc(P::airlet2RxC, "RX-S"), unit);
    tick();
    // Both transmitters' records carry the receiver's id and differ in kind alone, so this one
    // number finds all three records.
    const int rx = idOf(P::airlet2RxC, "RX-S");
    ASSERT_NE(session->FindDevice(UID(BaseSessionInfo::Airlet2Rx, rx)), nullptr);
    poll(2);

    struct Expected
    {
        std::uint32_t kind;
        const char* serial;
        FirmwareVersion version;
        std::uint16_t product;
        const char* name;
        unsigned char battery;
        int recordingMode;
    };
    // The version is read by hex digits: 0x0213 gives 2, 1, 3 and 0x0107 gives 1, 0, 7. The serial
    // number, a plain number in the unit, is text in the record.
    const Expected expected[] = {
        { BaseSessionInfo::PairedTx1, "4001", { 2, 1, 3 }, P::airlet2TxB, "Lapel", 80, 1 },
        { BaseSessionInfo::PairedTx2, "4002", { 1, 0, 7 }, P::airlet2TxC, "Boom", 41, 2 },
    };
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.name);
        auto* record = session->FindDevice(UID(e.kind, rx));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->info.serialNumber, e.serial);
        EXPECT_EQ(record->info.firmwareVersion, e.version);
        EXPECT_EQ(record->info.transmitterProductId.get(), e.product);
        EXPECT_EQ(record->info.name.get(), e.name);
        EXPECT_EQ(record->info.wirelessStatus.get(), e.battery);
        EXPECT_EQ(int(record->info.recordingMode.get()), e.recordingMode);
    }
}

TEST_F(WirelessSessionTest, AppliedEditsReachTheUnitForwardedAndTheRecordComesBackInStep)
{
    auto unit = std::make_shared<Unit>();
    unit->setTransmitter(0, lapel());
    start();
    plug(unitDesc(P::airlet2RxC, "RX-E"), unit);
    tick();
    const int rx = idOf(P::airlet2RxC, "RX-E");
    poll(2);
    const UID tx(BaseSessionInfo::PairedTx1, rx);
    auto* record = session->FindDevice(tx);
    ASSERT_NE(record, nullptr);
    // Called for its side effect: it moves the mark past the traffic of the plug and the polls, so
    // the next call sees just what the edits cause.
    forwarded(0);

    record->info.recordingMode.set(WirelessTxDevice::recordingBackup);
    record->info.recordingQuality.set(1);
    // Two edits on the same transmitter leave one entry in the list of changed ones.
    EXPECT_EQ(session->changedTransmitters.get(), std::vector<UID> { tx });
    EXPECT_TRUE(forwarded(0).empty()) << "nothing goes out before the edits are applied";

    session->ApplyTransmitterSettings({ tx });
    const auto sent = forwarded(0);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), (std::vector<std::uint8_t> { 13, 30, 1 })) << "the stop request comes last";
    // Looks for a write at any place, because the order of the settings among themselves is left
    // open; just the stop request has a fixed place.
    const auto has = [&](std::vector<std::uint8_t> w) { return std::find(sent.begin(), sent.end(), w) != sent.end(); };
    EXPECT_TRUE(has({ 13, 27, 0 })) << "always recording off";
    EXPECT_TRUE(has({ 13, 4, 1 })) << "backup recording on";
    EXPECT_TRUE(has({ 13, 24, 1 })) << "parameter 6";
    // The simulated unit's own state is checked too, which shows that the writes were understood
    // and not merely sent.
    EXPECT_EQ(unit->stopRequests(0), 1);
    EXPECT_EQ(unit->transmitter(0).backupFlag, 1);
    EXPECT_EQ(unit->transmitter(0).alwaysFlag, 0);

    // The session settles the push on its timer; the status then confirms.
    for (int i = 0; i < 12 && !session->pendingTransmitters.empty(); ++i)
        poll();
    EXPECT_TRUE(session->pendingTransmitters.empty());
    poll(2);
    EXPECT_EQ(int(record->info.recordingMode.get()), int(WirelessTxDevice::recordingBackup));
    EXPECT_EQ(record->info.recordingQuality.get(), 1);
    // The record could still hold the edited values by itself. The receiver's own transmitter
    // object shows whether the unit's status has come back with them.
    auto* receiver = dynamic_cast<WirelessRxDevice*>(session->FindDevice(UID(BaseSessionInfo::Airlet2Rx, rx))->device.get());
    ASSERT_NE(receiver, nullptr);
    const auto& device = *receiver->throughTransmitters[0];
    EXPECT_FALSE(device.stopRequest.get());
    EXPECT_EQ(int(device.recordingMode.get()), int(WirelessTxDevice::recordingBackup)) << "confirmed by the unit's status";
    EXPECT_EQ(device.txParameter6.get(), 1);
}

TEST_F(WirelessSessionTest, ATransmitterThatLeavesStopsItsAbsentNoticesAndLosesItsRecord)
{
    auto unit = std::make_shared<Unit>();
    unit->setTransmitter(0, lapel());
    start();
    plug(unitDesc(P::airlet2RxC, "RX-L"), unit);
    tick();
    const int rx = idOf(P::airlet2RxC, "RX-L");
    poll(2);
    const UID tx(BaseSessionInfo::PairedTx1, rx);
    ASSERT_NE(session->FindDevice(tx), nullptr);
    // Empties the announcements gathered so far, so the one looked for at the end must come from
    // the removal.
    announcements.take();

    unit->removeTransmitter(0);
    poll(2);
    // The notice once, also after the receiver has published the absence;
    // then none while the transmitter stays away.
    EXPECT_EQ(unit->presenceCommands(0), 1);
    poll(6);
    EXPECT_EQ(unit->presenceCommands(0), 1);
    auto* record = session->FindDevice(tx);
    // Either outcome is accepted: the record is gone, or it is still kept but marked as not
    // connected. The null test has to come first.
    EXPECT_TRUE(record == nullptr || !record->info.connected.get()) << "its record is detached";
    const auto told = announcements.take();
    EXPECT_NE(std::find(told.begin(), told.end(), Announcements::text("txRemoved", tx)), told.end());
}

TEST_F(WirelessSessionTest, APluggedTransmittersRadioIdFindsItsFatVolume)
{
    storage::FakeMountTable mounts;
    storage::FakeBlockDeviceMap blocks;
    // Both volumes carry the same FAT serial number, so the label has to decide. The wrong one is
    // listed first, so a search that takes the first match fails.
    mounts.set({ { "/media/user/Backup", "/dev/sdc1", "vfat" }, { "/media/user/NO NAME", "/dev/sdb1", "vfat" } });
    blocks.add("/dev/sdc1", { .disk = "/dev/sdc", .fat = storage::FatVolumeInfo { 0x1A2B3C4D, "Backup" } });
    blocks.add("/dev/sdb1", { .disk = "/dev/sdb", .fat = storage::FatVolumeInfo { 0x1A2B3C4D, "" } });
    // The leading :: picks the global function; without it the lambda would name the hook it is
    // assigned to and call itself. The fake tables are captured by reference, so entries are
    // looked up when the session asks.
    findTransmitterVolume = [&](const std::string& id) { return ::findTransmitterVolume(id, mounts, blocks); };

    auto unit = std::make_shared<hidsim::WirelessUnit>();
    unit->setRadioId(0x1A2B3C4D);
    start();
    plug(unitDesc(P::airlet2TxB, "TX-V"), unit);
    tick();
    const UID uid(BaseSessionInfo::Airlet2Tx, idOf(P::airlet2TxB, "TX-V"));
    auto* record = session->FindDevice(uid);
    ASSERT_NE(record, nullptr);
    // The search depends on this id, so a misread id shows here and not as a missing volume later.
    EXPECT_EQ(dynamic_cast<WirelessTxDevice&>(*record->device).radioId.get(), 0x1A2B3C4Du);

    record->info.massStorageState.set(massStorageRequested);
    // Waits at most twenty steps, ten seconds. If no volume is found the path stays empty and the
    // comparison below fails.
    for (int i = 0; i < 20 && record->info.massStorageVolume.get().isEmpty(); ++i)
        clock.advance(500);
    EXPECT_EQ(record->info.massStorageVolume.get(), "/media/user/NO NAME")
        << "the volume labelled Backup is not a transmitter's";
}

} // namespace
