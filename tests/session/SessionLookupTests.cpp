// The session object as built, and its lookups by UID.
#include "devices/usb/UsbMicrophones.h"
#include "devices/wireless/WirelessDevices.h"
#include "lumara/Lumara.h"
#include "tests/session/SessionTestSupport.h"

#include "engine/CommsInputDevice.h"

namespace {

using namespace session_test;
using UID = BaseSessionInfo::UID;

// No unit is plugged in here. The tests write UIDs and objects into the pool's records by hand,
// which gives combinations that plugging would not easily produce.
class SessionLookupTest : public SessionFixture
{
};

TEST_F(SessionLookupTest, BuildsAFreePoolWithItsInputsAndTimers)
{
    start();
    const auto& pool = session->devices();
    ASSERT_EQ(pool.size(), 32u);
    for (const auto& record : pool)
    {
        EXPECT_TRUE(record.info.uid.isNone());
        EXPECT_FALSE(record.info.connected.get());
        EXPECT_EQ(record.device, nullptr);
        // Both inputs are built with the pool, while the device object is absent until a record is
        // taken. Code that walks the pool has to expect a null device but finds the inputs there.
        ASSERT_NE(record.audioInput, nullptr);
        ASSERT_NE(record.audioInput2, nullptr);
        EXPECT_EQ(record.audioInput->target.get(), -1);
    }
    EXPECT_EQ(session->startTimes.size(), 33u);
    EXPECT_EQ(session->firstLookupTimes.size(), 32u);
    EXPECT_TRUE(session->isTimerRunning(33)) << "the volume scan runs from the start";
    EXPECT_FALSE(session->isTimerRunning(32));
    EXPECT_FALSE(session->isTimerRunning(0));
}

TEST_F(SessionLookupTest, NoneFindsTheFirstFreeRecordAndUnknownFindsTheDefault)
{
    start();
    auto& pool = session->devices();
    // A free record is one whose UID is none, so looking up none matches the first of them. Once
    // record 0 has a UID, the same lookup moves on to record 1.
    EXPECT_EQ(&session->GetDevice(UID()), &pool[0].info);
    pool[0].info.uid = UID(BaseSessionInfo::Sable2, 7);
    EXPECT_EQ(&session->GetDevice(UID()), &pool[1].info);
    EXPECT_EQ(&session->GetDevice(UID(BaseSessionInfo::Sable2, 7)), &pool[0].info);

    auto& missed = session->GetDevice(UID(BaseSessionInfo::BrambleUsb, 1234));
    // Compared by address: the record handed out for a miss looks like a free one but lies outside
    // the pool, so a write to it cannot spoil a slot.
    for (const auto& record : pool)
        EXPECT_NE(&missed, &record.info);
    EXPECT_TRUE(missed.uid.isNone());
    EXPECT_FALSE(missed.connected.get());
}

// A write through one unknown UID (say renaming a device that has just left)
// must not turn up for every later miss.
TEST_F(SessionLookupTest, TheDefaultRecordForgetsWritesAtTheNextMiss)
{
    start();
    auto& first = session->GetDevice(UID(BaseSessionInfo::BrambleUsb, 1));
    int heard = 0;
    // Counts the changes of the name: the set below makes it 1, and it has to stay 1 when the next
    // lookup clears the name.
    sigslot::scoped_connection listening = first.name.changed.connect([&](const juce::String&) { ++heard; });
    first.name.set("Renamed after it left");
    first.connected.set(true);
    first.ledBrightness.set(WirelessDevice::LEDsBrightnessType(1));
    // A plain field without a signal; the reset has to cover these as well as the observable
    // values and the nested console model.
    first.serialNumber = "stale";
    first.lumara->deviceSettings.name.set("Console that left");
    first.lumara->audioSources[4].level.set(12);
    EXPECT_EQ(heard, 1);

    // The lookup itself puts the defaults back. As both references name the same object, what was
    // written through the first is gone from there too.
    auto& second = session->GetDevice(UID(BaseSessionInfo::LinnetFifthGen, 2));
    EXPECT_EQ(&second, &first) << "one default for the process";
    EXPECT_EQ(second.name.get(), "");
    EXPECT_FALSE(second.connected.get());
    // The default is not zero for every field: the brightness has to return to 223.
    EXPECT_EQ(int(second.ledBrightness.get()), 223);
    EXPECT_EQ(second.serialNumber, "");
    EXPECT_EQ(second.lumara->deviceSettings.name.get(), "");
    EXPECT_TRUE(second.lumara->HasDefaultValues());
    EXPECT_EQ(heard, 1) << "putting the defaults back emits nothing";
    // Whoever still listens to the record stays connected, so the defaults must be put back value
    // by value without replacing the signals.
    EXPECT_EQ(second.name.changed.slot_count(), 1u) << "and keeps the caller's slot";
}

TEST_F(SessionLookupTest, ConnectedUidsSortByKindThenSignedUnit)
{
    start();
    auto& pool = session->devices();
    // Fills a record as a connected device would leave it. The indices used skip record 3, so the
    // collection also has to pass over a free record in the middle.
    const auto connect = [&](int index, UID uid) {
        pool[static_cast<std::size_t>(index)].info.uid = uid;
        pool[static_cast<std::size_t>(index)].info.connected.set(true);
    };
    connect(0, UID(BaseSessionInfo::Sable2, 7));
    pool[1].info.uid = UID(BaseSessionInfo::Airlet2Tx, 1); // in use but not connected
    connect(2, UID(BaseSessionInfo::Airlet2Rx, 9));
    connect(4, UID(BaseSessionInfo::Sable2, 3));
    connect(5, UID(BaseSessionInfo::Sable2, -100)); // a HID id with its top bit set
    // The kind decides first, which puts the receiver from record 2 ahead of record 0. Within
    // Sable2 the units compare as signed numbers: -100, 3, 7. Compared as unsigned, -100 would be
    // 4294967196 and come last.
    EXPECT_EQ(collectConnectedDeviceUids(pool),
              (std::vector<UID> { UID(BaseSessionInfo::Airlet2Rx, 9), UID(BaseSessionInfo::Sable2, -100),
                                  UID(BaseSessionInfo::Sable2, 3), UID(BaseSessionInfo::Sable2, 7) }));
}

TEST_F(SessionLookupTest, PairedTransmitterLookupNeedsATransmitterKindAndAReceiverObject)
{
    start();
    auto& pool = session->devices();
    // A paired transmitter has no record of its own here: its UID carries the unit number of its
    // receiver, 99, and the lookup goes through that receiver's record.
    pool[0].info.uid = UID(BaseSessionInfo::VesperRx, 99);
    EXPECT_EQ(session->GetPairedTransmitter(UID(BaseSessionInfo::PairedTx1, 99)), nullptr)
        << "receiver record without object";
    pool[1].info.uid = UID(BaseSessionInfo::VesperRx, 99);
    // This record has the same UID and does have an object, yet the search stops at record 0 and
    // does not go on to a better match.
    pool[1].device = std::make_unique<VesperRx>(*table, false, false);
    EXPECT_EQ(session->GetPairedTransmitter(UID(BaseSessionInfo::PairedTx1, 99)), nullptr)
        << "the first receiver record decides";

    pool[0].device = std::make_unique<VesperRx>(*table, false, false);
    auto& rx = static_cast<VesperRx&>(*pool[0].device);
    // The kind picks the slot: PairedTx1 gives the receiver's first through transmitter and
    // PairedTx2 the second. The receiver keeps ownership; the lookup returns a bare pointer.
    EXPECT_EQ(session->GetPairedTransmitter(UID(BaseSessionInfo::PairedTx1, 99)), rx.throughTransmitters[0].get());
    EXPECT_EQ(session->GetPairedTransmitter(UID(BaseSessionInfo::PairedTx2, 99)), rx.throughTransmitters[1].get());
    EXPECT_EQ(session->GetPairedTransmitter(UID(BaseSessionInfo::VesperRx, 99)), nullptr);
    // A transmitter kind as such is not enough: this one is not reached through a receiver.
    EXPECT_EQ(session->GetPairedTransmitter(UID(BaseSessionInfo::Airlet2Tx, 99)), nullptr);
    EXPECT_EQ(session->GetPairedTransmitter(UID(BaseSessionInfo::PairedTx1, 98)), nullptr);
}

TEST_F(SessionLookupTest, VideoConsolePartsFallBackToSilentDefaults)
{
    start();
    auto& pool = session->devices();
    pool[0].info.uid = UID(BaseSessionInfo::Sable2, 1);
    // A record whose object is no video console: the lookups below have to notice that and not
    // cast blindly.
    pool[0].device = makeSable2(*table, false, -1);

    auto& osc = session->GetLumaraOSC(UID(BaseSessionInfo::Sable2, 1));
    // A record of another kind and a console UID without a record end at the same fallback object.
    EXPECT_EQ(&osc, &session->GetLumaraOSC(UID(BaseSessionInfo::Lumara, 5)));
    // The fallback has no link behind it, so a send reports false and callers need no check of
    // their own.
    EXPECT_FALSE(osc.Send(juce::OSCMessage("/device/ping")));
    EXPECT_TRUE(session->GetLumaraLayouts(UID(BaseSessionInfo::Sable2, 1)).layoutGroups.empty());
    EXPECT_EQ(int(session->GetLumaraMetersClient(UID(BaseSessionInfo::Sable2, 1)).mix.get()), 14);
    // None leads to record 1, the first free one, which has no object yet, so this too ends at the
    // default.
    EXPECT_EQ(session->GetLumaraMetersClient(UID()).sourceMask1.get(), 0u);

    // A video console's own parts.
    pool[1].info.uid = UID(BaseSessionInfo::Lumara, 5);
    pool[1].device = std::make_unique<Lumara>(*table, session->GetLumaraDevices());
    auto* console = static_cast<Lumara*>(pool[1].device.get());
    // The console object is made up of several base classes, and each lookup hands out one of them
    // from the same object. The casts below bring both sides to the same base type, as bases can
    // lie at different addresses within it.
    EXPECT_EQ(&session->GetLumaraOSC(UID(BaseSessionInfo::Lumara, 5)), &console->LumaraOscRemoteControl::connection);
    EXPECT_EQ(&session->GetLumaraSFTPClient(UID(BaseSessionInfo::Lumara, 5)), static_cast<LumaraSFTPClient*>(console));
    EXPECT_EQ(&session->GetLumaraLayouts(UID(BaseSessionInfo::Lumara, 5)), static_cast<LumaraLayouts*>(console));
    EXPECT_EQ(&session->GetLumaraMetersClient(UID(BaseSessionInfo::Lumara, 5)),
              static_cast<LumaraMetersClient*>(console));

    // The none UID never reaches a record for the SFTP client, even a free one.
    pool[2].device = std::make_unique<Lumara>(*table, session->GetLumaraDevices());
    EXPECT_NE(&session->GetLumaraSFTPClient(UID()), static_cast<LumaraSFTPClient*>(
                                                          static_cast<Lumara*>(pool[2].device.get())));
    EXPECT_EQ(&session->GetLumaraLayouts(UID()), static_cast<LumaraLayouts*>(static_cast<Lumara*>(pool[2].device.get())))
        << "the other parts take the first free record like any lookup";
}

TEST_F(SessionLookupTest, CommsActiveOfAnUnknownUidIsFalse)
{
    start();
    EXPECT_FALSE(session->IsDeviceCommsActive(UID(BaseSessionInfo::Sable2, 1)));
    // None matches a free record, which has no device object, so the answer has to be false
    // without one.
    EXPECT_FALSE(session->IsDeviceCommsActive(UID()));
}

} // namespace
