// The chains between records and the wireless units. Over every family's
// table: which way the first copy goes, one emission per side for one set,
// and unchains that give every signal back its slots. Beside them the rules
// that are no plain links, what the tables must leave unlinked, and the
// transmitters reached through a receiver. The USB microphones' and the
// consoles' chains are in UsbAndConsoleChainTests.cpp.
#include "session/DeviceChains.h"
#include "session/WirelessChainTables.h"
#include "tests/session/ChainProbe.h"
#include "tests/session/ChainTestSupport.h"

#include "devices/wireless/WirelessDevices.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using chain_probe::Probes;
using chain_test::ChainTest;
using chain_test::link;

// Joins session records to wireless device objects, sets values on one side and reads them on the
// other, then takes the links away again. The table tests collect probes from a family's links and
// go through the fixture's prime, chain, check, unchain and census steps. Rules that act beyond a
// plain copy are driven by hand with set() and read from both sides. The paired tests chain
// through ChainWirelessTxThru instead, which also works on a list of changed records and a list of
// pending ones. Values set before a chain show which side the first copy comes from; those set
// after it show the live links.
TEST_F(ChainTest, EveryLinkOfEveryWirelessFamily)
{
    // Every call builds its own device and its own record, so links or values left by one family
    // cannot reach the next; just the device table is shared between them.
    family("Airlet 2 receiver", chains::airlet2RxLinks, [&] { return std::make_unique<Airlet2Rx>(table, false); });
    family("Airlet 2 transmitter", chains::airlet2TxLinks, [&] { return std::make_unique<Airlet2Tx>(table); });
    family("Minnow receiver", chains::minnowRxLinks, [&] { return std::make_unique<MinnowRx>(table, false, false); });
    family("Minnow transmitter", chains::minnowTxLinks, [&] { return makeMinnowTx(table); });
    // VesperRx is walked twice: with the third argument false under vesperRxWithFilterLinks, and
    // with it true under vesperRxLinks. Device and table have to be paired this way.
    family("Vesper receiver", chains::vesperRxWithFilterLinks,
           [&] { return std::make_unique<VesperRx>(table, false, false); });
    family("Airlet 3 receiver", chains::vesperRxLinks, [&] { return std::make_unique<VesperRx>(table, false, true); });
    family("Vesper transmitter", chains::vesperTxLinks, [&] { return std::make_unique<VesperTx>(table); });
    family("Sedge", chains::sedgeLinks, [&] { return std::make_unique<Sedge>(table); });
    family("Pipit receiver", chains::pipitRxLinks, [&] { return std::make_unique<PipitRx>(table, false, true); });
    family("KELMLink receiver", chains::corvidIIRxLinks, [&] { return std::make_unique<CorvidIIRx>(table, false); });
    family("KELMLink transmitter", chains::corvidIITxLinks, [&] { return std::make_unique<CorvidIITx>(table); });
}

TEST_F(ChainTest, APipitTransmitterGetsNoLinks)
{
    // An empty table cannot go through family(), because runTable expects at least one link. So
    // the probes are collected here directly and their count compared with 0.
    PipitTx d(table);
    Probes p;
    p.collect(chains::pipitTxLinks, d, record);
    EXPECT_EQ(p.size(), 0u);
}

// What no table links, however near it stands to what they do.
TEST_F(ChainTest, TheWirelessTablesLeaveTheseUnlinked)
{
    VesperRx d(table, false, false);
    // This pair is written by hand, since a probe collected from the table could only show what
    // the table does link. It is primed before the chain is made, so a first copy would be noticed
    // as well as a later one.
    Probes unlinked;
    link(unlinked, "safetyChannel", d.safetyChannel, record.safetyChannel);
    unlinked.primeAll();
    chains::link(chains::vesperRxWithFilterLinks, d, record);
    unlinked.checkUnlinked();
    // The device is local to the test while the record belongs to the fixture and outlives it, so
    // the links are removed before the device goes.
    chains::unlink(chains::vesperRxWithFilterLinks, d, record);
}

TEST_F(ChainTest, VesperForwarderStaysSingleAcrossRechains)
{
    VesperRx d(table, false, false);
    // Counts what comes out of the device's signal, not what goes into the record's. Had the
    // second chain added a forwarder beside the first, the second request would bring the count to
    // 3 rather than 2.
    int sent = 0;
    d.resetTimecode.connect([&] { ++sent; });
    chains::link(chains::vesperRxLinks, d, record);
    record.vesperRequest();
    EXPECT_EQ(sent, 1);
    chains::link(chains::vesperRxLinks, d, record);
    record.vesperRequest();
    EXPECT_EQ(sent, 2) << "chaining again replaces the forwarder";
    chains::unlink(chains::vesperRxLinks, d, record);
    record.vesperRequest();
    EXPECT_EQ(sent, 2);
}

// The receiver's coarse gain and the first channel's are both linked to one
// record member: the record ends with the first channel's value, and a
// change of it reaches both.
TEST_F(ChainTest, PipitCoarseGainIsLinkedTwice)
{
    PipitRx d(table, false, true);
    Probes p;
    p.collect(chains::pipitRxLinks, d, record);
    p.primeAll();
    // Set after priming, so these values replace the probes' own. Being different, 4 and 7 tell
    // which of the two links has the last word: the record ends with 7.
    d.coarseGain.set(WirelessDevice::CoarseGain(4));
    d.outputGain.set(WirelessDevice::CoarseGain(7));
    const auto before = p.census();
    // The device has slots of its own on both signals before any chain. The count after the
    // unchain is therefore compared with this number and not with zero.
    const auto ownSlots = d.coarseGain.changed.slot_count() + d.outputGain.changed.slot_count();
    chains::link(chains::pipitRxLinks, d, record);
    EXPECT_EQ(int(record.coarseGain.get()), 7);
    p.checkLinked();

    int onReceiver = 0, onChannel = 0;
    sigslot::scoped_connection a = d.coarseGain.changed.connect([&](WirelessDevice::CoarseGain) { ++onReceiver; });
    sigslot::scoped_connection b = d.outputGain.changed.connect([&](WirelessDevice::CoarseGain) { ++onChannel; });
    // The 9 goes out over two links that both lead back to the same record member. A count of one
    // on each side shows that neither copy comes round a second time.
    record.coarseGain.set(WirelessDevice::CoarseGain(9));
    EXPECT_EQ(int(d.coarseGain.get()), 9);
    EXPECT_EQ(int(d.outputGain.get()), 9);
    EXPECT_EQ(onReceiver, 1);
    EXPECT_EQ(onChannel, 1);
    // The two counters are slots too. They must be gone before the census below, or they would
    // count as links left behind.
    a.disconnect();
    b.disconnect();

    chains::unlink(chains::pipitRxLinks, d, record);
    p.checkUnlinked();
    EXPECT_EQ(p.census(), before);
    EXPECT_EQ(d.coarseGain.changed.slot_count() + d.outputGain.changed.slot_count(), ownSlots)
        << "the unchain leaves only the device's own write slots";
}

// Directly connected transmitters: always and button recording force the
// uncompressed format, and the device gets both.
TEST_F(ChainTest, RecordingModeForcesTheFormatOnADirectTransmitter)
{
    Sedge d(table);
    std::vector<int> sentFormats;
    // Connected ahead of the chain, so it sees each format in the order the device gets it. It is
    // cleared further down to leave only the values of one edit.
    d.txParameter6.changed.connect([&](unsigned char v) { sentFormats.push_back(v); });
    chains::link(chains::sedgeLinks, d, record);

    record.recordingMode.set(WirelessTxDevice::RecordingModeType(1));
    EXPECT_EQ(record.recordingQuality.get(), 1);
    EXPECT_EQ(int(d.recordingMode.get()), 1);
    EXPECT_EQ(d.txParameter6.get(), 1);

    sentFormats.clear();
    record.recordingQuality.set(0);
    EXPECT_EQ(record.recordingQuality.get(), 1) << "springs back while the mode records always";
    EXPECT_EQ(sentFormats, (std::vector<int> { 0, 1 })) << "the device gets the 0 first, then the 1";

    // Mode 2 lifts the rule: the same 0 that sprang back to 1 under mode 1 now stays. It also sets
    // the format to 0, so that the 1 after the next step must come from the device's mode.
    record.recordingMode.set(WirelessTxDevice::RecordingModeType(2));
    record.recordingQuality.set(0);
    EXPECT_EQ(record.recordingQuality.get(), 0);

    // The device's own mode arriving as "button" also forces the format.
    d.recordingMode.set(WirelessTxDevice::RecordingModeType(3));
    EXPECT_EQ(record.recordingQuality.get(), 1);
    // A direct transmitter's button mode does not follow its recording mode.
    EXPECT_EQ(int(record.buttonMode.get()), 0);
    chains::unlink(chains::sedgeLinks, d, record);
    // Unlike a device, the record has no slots of its own on these two signals, so the count must
    // be exactly zero, the slots behind the format rule included.
    EXPECT_EQ(record.recordingMode.changed.slot_count(), 0u);
    EXPECT_EQ(record.recordingQuality.changed.slot_count(), 0u);
}

// --- paired transmitters ----------------------------------------------------

class PairedChainTest : public ChainTest
{
protected:
    // The uid is what the changed and pending lists hold for this record, so the tests compare and
    // push the same value.
    PairedChainTest() { record.uid = BaseSessionInfo::UID(BaseSessionInfo::PairedTx1, 77); }

    void chainIt() { ChainWirelessTxThru(record, tx, changed, pending); }

    VesperRx receiver { table, false, false };
    // Refers to a transmitter object inside the receiver, which must therefore be declared first
    // and outlive it.
    WirelessTxThruDevice& tx = (*receiver.throughTransmitters[0]);
    Property_Base<std::vector<BaseSessionInfo::UID>> changed;
    // The chain goes on looking at this vector after chainIt() has returned: a uid pushed later
    // still takes effect.
    std::vector<BaseSessionInfo::UID> pending;
};

TEST_F(PairedChainTest, LinksAndOneWaySettings)
{
    Probes p;
    p.collect(chains::pairedTransmitterLinks, tx, record);
    Probes notLinked;
    link(notLinked, "powerToggle", tx.powerToggle, record.deviceSwitch);
    link(notLinked, "txParameter7", tx.txParameter7, record.transmitterSwitch);
    notLinked.primeAll();
    const auto ownFilterSlots = tx.highPassFilter.changed.slot_count();
    // The probes come from the table, but the links are made and removed by the paired functions,
    // which is why run() is called directly instead of runTable().
    run(p, [&] { chainIt(); }, [&] { UnchainWirelessTxThru(record, &tx); });
    notLinked.checkUnlinked();
    EXPECT_EQ(tx.highPassFilter.changed.slot_count(), ownFilterSlots) << "only the transmitter's own write slot";
}

// Pulls take eleven values without linking them.
TEST_F(PairedChainTest, PullCopiesTheTransmitterIntoTheRecord)
{
    const auto ownNameSlots = tx.deviceName.changed.slot_count();
    tx.deviceName.set("TX one");
    tx.recordingMode.set(WirelessTxDevice::RecordingModeType(2));
    tx.productId.set(86);
    tx.lockMute.set(true);
    // Set to 55 to differ from the record, which must still hold its own 20 after the pull.
    tx.manualLevel.set(55);
    PullWirelessTxThru(record, tx);
    EXPECT_EQ(record.name.get(), "TX one");
    EXPECT_EQ(int(record.recordingMode.get()), 2);
    EXPECT_EQ(record.transmitterProductId.get(), 86);
    EXPECT_TRUE(record.lockMute.get());
    EXPECT_EQ(record.levelmateLevel.get(), 20) << "the level is not among the pulled values";
    EXPECT_EQ(tx.deviceName.changed.slot_count(), ownNameSlots) << "a pull links nothing";
}

// A product id, and whether button mode and recording mode move each other in the record for it.
struct CouplingCase
{
    unsigned short productId;
    bool coupled;
};

TEST_F(PairedChainTest, ButtonRecordCouplingByProduct)
{
    for (const auto c : { CouplingCase { 30, true }, CouplingCase { 41, true }, CouplingCase { 45, true },
                          CouplingCase { 86, false }, CouplingCase { 95, false }, CouplingCase { 99, false },
                          CouplingCase { 68, false } })
    {
        // A new record and receiver for each product, because the expectations for uncoupled ones
        // rely on modes that still stand at 0.
        const auto owned = chain_test::newRecord();
        SessionInfo& r = *owned;
        r.uid = BaseSessionInfo::UID(BaseSessionInfo::PairedTx1, 77);
        VesperRx rx(table, false, false);
        auto& t = (*rx.throughTransmitters[0]);
        t.productId.set(c.productId);
        ChainWirelessTxThru(r, t, changed, pending);

        // For a coupled product button mode 3 brings recording mode 3 and with it format 1, and
        // button mode 2 brings recording mode 0. Uncoupled, recording mode and format stay at 0
        // throughout.
        r.buttonMode.set(WirelessDevice::ButtonModeType(3));
        EXPECT_EQ(int(r.recordingMode.get()), c.coupled ? 3 : 0) << c.productId;
        EXPECT_EQ(r.recordingQuality.get(), c.coupled ? 1 : 0) << c.productId;
        r.buttonMode.set(WirelessDevice::ButtonModeType(2));
        EXPECT_EQ(int(r.recordingMode.get()), 0) << c.productId;

        // Now the other way: recording mode 3 gives button mode 3 and recording mode 2 gives
        // button mode 0. Uncoupled, the button mode keeps the 2 set above.
        r.recordingMode.set(WirelessTxDevice::RecordingModeType(3));
        EXPECT_EQ(int(r.buttonMode.get()), c.coupled ? 3 : 2) << c.productId;
        r.recordingMode.set(WirelessTxDevice::RecordingModeType(2));
        EXPECT_EQ(int(r.buttonMode.get()), c.coupled ? 0 : 2) << c.productId;

        // The format rule does not depend on the coupling: under recording mode 1 a format of 0
        // returns to 1 for every product listed.
        r.recordingMode.set(WirelessTxDevice::RecordingModeType(1));
        r.recordingQuality.set(0);
        EXPECT_EQ(r.recordingQuality.get(), 1) << c.productId;
        EXPECT_EQ(int(t.recordingMode.get()), 0) << "nothing reaches the transmitter before it is applied";
        UnchainWirelessTxThru(r, &t);
        // The list belongs to the fixture and all cases use the same uid, so an entry left here
        // would look like the next case's own.
        changed.set({});
    }
}

TEST_F(PairedChainTest, TheChangedListFollowsTheDifference)
{
    tx.productId.set(30);
    chainIt();
    std::vector<std::size_t> lengths;
    changed.changed.connect([&](const std::vector<BaseSessionInfo::UID>& v) { lengths.push_back(v.size()); });

    // The transmitter still holds mode 0, so 2 is a difference and puts the uid on the list; going
    // back to 0 removes it. The lengths 1 and 0 show one emission for each step.
    record.recordingMode.set(WirelessTxDevice::RecordingModeType(2));
    EXPECT_EQ(changed.get(), (std::vector<BaseSessionInfo::UID> { record.uid }));
    record.recordingMode.set(WirelessTxDevice::RecordingModeType(0));
    EXPECT_TRUE(changed.get().empty()) << "changed back: off the list again";
    EXPECT_EQ(lengths, (std::vector<std::size_t> { 1, 0 }));

    // The transmitter's own report wins over an unapplied edit and settles it.
    record.lavGain.set(3); // not one of the three settings
    EXPECT_TRUE(changed.get().empty());
    record.buttonMode.set(WirelessDevice::ButtonModeType(1));
    EXPECT_EQ(changed.get().size(), 1u);
    // Both sides now hold 1, so no difference is left and the uid goes off the list without the
    // record being edited.
    tx.buttonMode.set(WirelessDevice::ButtonModeType(1));
    EXPECT_TRUE(changed.get().empty());

    // While pending (or while the transmitter waits), edits leave the list alone.
    pending.push_back(record.uid);
    record.recordingMode.set(WirelessTxDevice::RecordingModeType(2));
    EXPECT_TRUE(changed.get().empty());
    pending.clear();
    tx.stopRequest.set(true);
    // The record already holds 2 from the step above. Going through 0 makes the second set a real
    // change, which stopRequest alone must keep off the list.
    record.recordingMode.set(WirelessTxDevice::RecordingModeType(0));
    record.recordingMode.set(WirelessTxDevice::RecordingModeType(2));
    EXPECT_TRUE(changed.get().empty());
}

TEST_F(PairedChainTest, ButtonModeAloneNeverCountsForTransmittersThatTakeItAsIs)
{
    // For product 30 above, a button mode edit put the uid on the list. Here the transmitter takes
    // the 2 immediately, so the two sides never stay different.
    tx.productId.set(95);
    chainIt();
    record.buttonMode.set(WirelessDevice::ButtonModeType(2));
    EXPECT_TRUE(changed.get().empty());
    EXPECT_EQ(int(tx.buttonMode.get()), 2) << "the button mode goes to the transmitter at once";
}

} // namespace
