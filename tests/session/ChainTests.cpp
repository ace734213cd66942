// The chains between records and device objects. Over every family's table:
// which way the first copy goes, one emission per side for one set, and
// unchains that give every signal back its slots. Beside them the rules that
// are no plain links, and what the tables must leave unlinked.
#include "session/DeviceChains.h"
#include "tests/session/ChainProbe.h"

#include "engine/CommsInputDevice.h"
#include "engine/HidDevices.h"
#include "platform/storage/FakeInputGain.h"
#include "sync/SyncTree.h"
#include "tools/VirtualHidBackend.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using chain_probe::Probes;
using chain_probe::samples;

// Both directions, the second taking the first's value.
template <typename M, typename T>
void link(Probes& p, std::string name, BasicProperty<M, T>& first, BasicProperty<M, T>& second)
{
    const auto [a, b] = samples<T>();
    p.link(std::move(name), first, second, a, b);
}

class ChainTest : public ::testing::Test
{
protected:
    // Prime, chain, check, unchain, check again and compare the census.
    template <typename Chain, typename Unchain>
    static void run(Probes& probes, Chain&& chainIt, Unchain&& unchainIt)
    {
        probes.primeAll();
        const auto before = probes.census();
        chainIt();
        probes.checkLinked();
        unchainIt();
        probes.checkUnlinked();
        EXPECT_EQ(probes.census(), before) << "the unchain left slots behind";
    }

    // The same over every link of a table, as the session chains by it.
    template <typename Table, typename Device, typename Record>
    static void runTable(const Table& links, Device& device, Record& record)
    {
        Probes p;
        p.collect(links, device, record);
        EXPECT_GT(p.size(), 0u);
        run(p, [&] { chains::link(links, device, record); }, [&] { chains::unlink(links, device, record); });
    }

    template <typename Table, typename Make>
    static void family(const char* name, const Table& links, Make&& make)
    {
        SCOPED_TRACE(name);
        auto device = make();
        auto r = std::make_unique<SessionInfo>();
        runTable(links, *device, *r);
    }

    ManualClock clock;
    hidsim::VirtualHidBackend backend { clock };
    HidDevices table { backend, clock };
    SyncMultiClient client;
    SessionInfo record;
};

TEST_F(ChainTest, EveryLinkOfEveryFamily)
{
    family("Airlet 2 receiver", chains::airlet2RxLinks, [&] { return std::make_unique<Airlet2Rx>(table, false); });
    family("Airlet 2 transmitter", chains::airlet2TxLinks, [&] { return std::make_unique<Airlet2Tx>(table); });
    family("Minnow receiver", chains::minnowRxLinks, [&] { return std::make_unique<MinnowRx>(table, false, false); });
    family("Minnow transmitter", chains::minnowTxLinks, [&] { return makeMinnowTx(table); });
    family("Vesper receiver", chains::vesperRxWithFilterLinks,
           [&] { return std::make_unique<VesperRx>(table, false, false); });
    family("Airlet 3 receiver", chains::vesperRxLinks, [&] { return std::make_unique<VesperRx>(table, false, true); });
    family("Vesper transmitter", chains::vesperTxLinks, [&] { return std::make_unique<VesperTx>(table); });
    family("Sedge", chains::sedgeLinks, [&] { return std::make_unique<Sedge>(table); });
    family("Pipit receiver", chains::pipitRxLinks, [&] { return std::make_unique<PipitRx>(table, false, true); });
    family("KELMLink receiver", chains::corvidIIRxLinks, [&] { return std::make_unique<CorvidIIRx>(table, false); });
    family("KELMLink transmitter", chains::corvidIITxLinks,
           [&] { return std::make_unique<CorvidIITx>(table, WirelessDevice::automatic); });
    family("Karst Mini", chains::karstMiniLinks, [&] { return makeKarstMini(table, false, -1); });
    family("Sable 2", chains::sable2Links, [&] { return makeSable2(table, false, -1); });
    family("Orca Alpha", chains::orcaSeriesLinks<&SessionInfo::orcaAlphaSwitch>,
           [&] { return makeOrcaAlpha(table, false, -1); });
    family("Orca Gamma", chains::orcaSeriesLinks<&SessionInfo::orcaGammaSwitch>,
           [&] { return makeOrcaGamma(table, false, -1); });
    family("Orca Beta", chains::orcaSeriesLinks<&SessionInfo::orcaBetaSwitch>,
           [&] { return makeOrcaBeta(table, false, -1); });
    family("Quillon+", chains::quillonPlusLinks, [&] { return makeQuillonPlus(table, true, -1, true); });
    family("Bramble USB", chains::brambleUsbLinks, [&] { return makeBrambleUsb(table, ZarnexFx::fxEnabled, -1); });
    family("Linnet 5th Gen", chains::linnetFifthGenLinks, [&] { return makeLinnetFifthGen(table, true); });
    family("flagship console", chains::mixaraStudioLinks, [&] { return std::make_unique<MixaraStudio>(client, table); });
    family("streaming console", chains::tidelLinks, [&] { return std::make_unique<Tidel>(client, table); });
}

// Every kind's record carries them.
TEST_F(ChainTest, CoreAudioInputLinks)
{
    usbaudio::FakeInputGainBackend gains;
    CommsInputDevice input(table, gains, clock);
    runTable(chains::audioInputLinks, input, record.audioInputGain[0]);
}

TEST_F(ChainTest, APipitTransmitterGetsNoLinks)
{
    PipitTx d(table, WirelessDevice::automatic);
    Probes p;
    p.collect(chains::pipitTxLinks, d, record);
    EXPECT_EQ(p.size(), 0u);
}

// What no table links, however near it stands to what they do.
TEST_F(ChainTest, TheTablesLeaveTheseUnlinked)
{
    {
        VesperRx d(table, false, false);
        Probes unlinked;
        link(unlinked, "safetyChannel", d.safetyChannel, record.safetyChannel);
        unlinked.primeAll();
        chains::link(chains::vesperRxWithFilterLinks, d, record);
        unlinked.checkUnlinked();
        chains::unlink(chains::vesperRxWithFilterLinks, d, record);
    }
    {
        MixaraStudio d(client, table);
        Probes unlinked;
        link(unlinked, "channel 0 link", d.sources[0].link, record.mixara.channels[0].channelSwitch1);
        link(unlinked, "channel 0 usbHost", d.sources[0].usbHostOnUsb2, record.mixara.channels[0].channelValue5);
        link(unlinked, "last level", d.sources[19].level, record.mixara.channels[19].channelLevel);
        link(unlinked, "processing 0 opt1", d.processing[0].hpf.option1, record.mixara.processing[0].hpf.option1);
        unlinked.primeAll();
        chains::link(chains::mixaraStudioLinks, d, record);
        unlinked.checkUnlinked();
        chains::unlink(chains::mixaraStudioLinks, d, record);
        unlinked.checkUnlinked();
        EXPECT_EQ(unlinked.census(), (std::vector<std::size_t>(4, 0)));
    }
    {
        Tidel d(client, table);
        chains::link(chains::tidelLinks, d, record);
        for (auto& pair : record.tidel.inputPairs)
            EXPECT_EQ(pair.on.changed.slot_count() + pair.value.changed.slot_count(), 0u);
        chains::unlink(chains::tidelLinks, d, record);
    }
}

TEST_F(ChainTest, VesperForwarderStaysSingleAcrossRechains)
{
    VesperRx d(table, false, false);
    int sent = 0;
    d.timecodeRequest.connect([&] { ++sent; });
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
    d.coarseGain.set(WirelessDevice::CoarseGain(4));
    d.coarseGain1.set(WirelessDevice::CoarseGain(7));
    const auto before = p.census();
    chains::link(chains::pipitRxLinks, d, record);
    EXPECT_EQ(int(record.coarseGain.get()), 7);
    p.checkLinked();

    int onReceiver = 0, onChannel = 0;
    sigslot::scoped_connection a = d.coarseGain.changed.connect([&](WirelessDevice::CoarseGain) { ++onReceiver; });
    sigslot::scoped_connection b = d.coarseGain1.changed.connect([&](WirelessDevice::CoarseGain) { ++onChannel; });
    record.coarseGain.set(WirelessDevice::CoarseGain(9));
    EXPECT_EQ(int(d.coarseGain.get()), 9);
    EXPECT_EQ(int(d.coarseGain1.get()), 9);
    EXPECT_EQ(onReceiver, 1);
    EXPECT_EQ(onChannel, 1);
    a.disconnect();
    b.disconnect();

    chains::unlink(chains::pipitRxLinks, d, record);
    p.checkUnlinked();
    EXPECT_EQ(p.census(), before);
    EXPECT_EQ(d.coarseGain.changed.slot_count() + d.coarseGain1.changed.slot_count(), 0u);
}

// Directly connected transmitters: always and button recording force the
// uncompressed format, and the device gets both.
TEST_F(ChainTest, RecordingModeForcesTheFormatOnADirectTransmitter)
{
    Sedge d(table);
    std::vector<int> sentFormats;
    d.recordingFormat.changed.connect([&](unsigned char v) { sentFormats.push_back(v); });
    chains::link(chains::sedgeLinks, d, record);

    record.recordingMode.set(WirelessTxDevice::RecordingModeType(1));
    EXPECT_EQ(record.recordingQuality.get(), 1);
    EXPECT_EQ(int(d.recordingMode.get()), 1);
    EXPECT_EQ(d.recordingFormat.get(), 1);

    sentFormats.clear();
    record.recordingQuality.set(0);
    EXPECT_EQ(record.recordingQuality.get(), 1) << "springs back while the mode records always";
    EXPECT_EQ(sentFormats, (std::vector<int> { 0, 1 })) << "the device gets the 0 first, then the 1";

    record.recordingMode.set(WirelessTxDevice::RecordingModeType(2));
    record.recordingQuality.set(0);
    EXPECT_EQ(record.recordingQuality.get(), 0);

    // The device's own mode arriving as "button" also forces the format.
    d.recordingMode.set(WirelessTxDevice::RecordingModeType(3));
    EXPECT_EQ(record.recordingQuality.get(), 1);
    // A direct transmitter's button mode does not follow its recording mode.
    EXPECT_EQ(int(record.buttonMode.get()), 0);
    chains::unlink(chains::sedgeLinks, d, record);
    EXPECT_EQ(record.recordingMode.changed.slot_count(), 0u);
    EXPECT_EQ(record.recordingQuality.changed.slot_count(), 0u);
}

// --- USB microphones and the interface ----------------------------------------

TEST_F(ChainTest, KarstMiniKeepsItsTwoInputsApart)
{
    auto d = makeKarstMini(table, false, -1);
    Probes p;
    p.collect(chains::karstMiniLinks, *d, record);
    p.primeAll();
    const auto before = p.census();
    chains::link(chains::karstMiniLinks, *d, record);
    p.checkLinked();

    auto second = record.zarnexFx[1].compressor.get();
    second.threshold = -33.0f;
    record.zarnexFx[1].compressor.set(second);
    EXPECT_EQ(d->inputs[1].fx.compressor.get().threshold, -33.0f);
    EXPECT_NE(d->inputs[0].fx.compressor.get().threshold, -33.0f) << "only the second input's device record";
    EXPECT_EQ(d->inputs[1].zarnex->params.compressor.get().threshold, -33.0f) << "and on to its processing object";

    chains::unlink(chains::karstMiniLinks, *d, record);
    p.checkUnlinked();
    EXPECT_EQ(p.census(), before);
}

TEST_F(ChainTest, ApplyRequestIsForwardedOnceAndEndsAtTheUnchain)
{
    auto d = makeSable2(table, false, -1);
    int answered = 0;
    d->input.fx.applyRequest.connect([&] { ++answered; });
    record.zarnexFx[0].applyRequest();
    EXPECT_EQ(answered, 0) << "an unlinked record's request reaches nothing";
    chains::link(chains::sable2Links, *d, record);
    chains::link(chains::sable2Links, *d, record);
    record.zarnexFx[0].applyRequest();
    EXPECT_EQ(answered, 1) << "chaining again replaces the forwarder";

    int pageHeard = 0;
    record.zarnexFx[0].compressor.changed.connect([&](const CompressorParams&) { ++pageHeard; });
    chains::unlink(chains::sable2Links, *d, record);
    record.zarnexFx[0].applyRequest();
    EXPECT_EQ(answered, 1);
    d->input.fx.compressor.set(samples<CompressorParams>().first);
    EXPECT_EQ(pageHeard, 0) << "a page's slot on the record is dropped with the links";
}

TEST_F(ChainTest, MicrophoneModelChains)
{
    {
        auto d = makeQuillonPlus(table, true, -1, true);
        int requests = 0;
        d->processingRequest.connect([&] { ++requests; });
        chains::link(chains::quillonPlusLinks, *d, record);
        record.quillonPlus.processingRequest();
        chains::unlink(chains::quillonPlusLinks, *d, record);
        record.quillonPlus.processingRequest();
        EXPECT_EQ(requests, 1) << "forwarded while chained only";
        EXPECT_TRUE(d->input.zarnex->enabled.get()) << "Quillon+ is built with processing on";
    }
    {
        auto d = makeBrambleUsb(table, ZarnexFx::fxEnabled, -1);
        d->dsp->depth.set(61);
        d->dsp->sparkle.set(62);
        d->dsp->punch.set(63);
        d->dsp->processing.set(true);
        const auto deviceSlots = d->dsp->depth.changed.slot_count(); // the unit's own
        chains::link(chains::brambleUsbLinks, *d, record);
        EXPECT_EQ(record.depthSparklePunch.depth.get(), 61);
        EXPECT_EQ(record.depthSparklePunch.sparkle.get(), 62);
        EXPECT_EQ(record.depthSparklePunch.punch.get(), 63);
        EXPECT_TRUE(record.depthSparklePunch.processing.get());
        chains::unlink(chains::brambleUsbLinks, *d, record);
        EXPECT_EQ(d->dsp->depth.changed.slot_count(), deviceSlots);
        EXPECT_EQ(record.depthSparklePunch.depth.changed.slot_count(), 0u);
    }
    {
        auto d = makeSable2(table, false, -1);
        EXPECT_FALSE(d->input.zarnex->enabled.get()) << "Sable 2 is built with processing off";
    }
}

// --- consoles ---------------------------------------------------------------

// On the common part of the console objects alone.
TEST_F(ChainTest, SharedConsoleMembers)
{
    SyncTreeDevice d(client, table);
    runTable(chains::consoleDeviceLinks, d, record.console);

    // The record's comms-active follows the device object's (which turns true
    // only once a console's full tree is in, and false when its link stops).
    chains::link(chains::consoleDeviceLinks, d, record.console);
    d.commsActive.set(true);
    EXPECT_TRUE(record.console.commsActive.get());
    d.commsActive.set(false);
    EXPECT_FALSE(record.console.commsActive.get());

    // A page's slot on the record survives the console unchain.
    int heard = 0;
    record.console.transferMode.changed.connect([&](TransferModeType) { ++heard; });
    chains::unlink(chains::consoleDeviceLinks, d, record.console);
    d.transferMode.set(TransferModeType(1));
    record.console.transferMode.set(TransferModeType(7));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(int(d.transferMode.get()), 1);
}

TEST_F(ChainTest, ProcessingForwardsTheDeviceRequestToTheRecord)
{
    MixaraStudio d(client, table);
    int heard = 0;
    record.mixara.processing[3].fx.applyRequest.connect([&] { ++heard; });
    record.mixara.processing[9].fx.applyRequest.connect([&] { ++heard; });
    chains::link(chains::mixaraStudioLinks, d, record);
    d.processing[3].fx.applyRequest();
    EXPECT_EQ(heard, 1);
    d.processing[9].fx.applyRequest();
    EXPECT_EQ(heard, 1) << "the last processing record has no forwarder";
    chains::unlink(chains::mixaraStudioLinks, d, record);
    d.processing[3].fx.applyRequest();
    EXPECT_EQ(heard, 1);
}

// At chain time the device takes the record's macros and, in every
// processing record but the last, its processing chain.
TEST_F(ChainTest, ConsoleLinksTellTheirDirection)
{
    MixaraStudio d(client, table);
    auto& first = record.mixara.processing[0];
    auto& last = record.mixara.processing[9];
    const auto [a, b] = samples<CompressorParams>();
    first.fx.compressor.set(a);
    d.processing[0].fx.compressor.set(b);
    last.fx.compressor.set(a);
    d.processing[9].fx.compressor.set(b);
    last.dsp.depth.set(40);
    d.processing[9].dsp.depth.set(50);
    chains::link(chains::mixaraStudioLinks, d, record);
    EXPECT_EQ(d.processing[0].fx.compressor.get(), a);
    EXPECT_EQ(last.fx.compressor.get(), b);
    EXPECT_EQ(d.processing[9].dsp.depth.get(), 40);
    chains::unlink(chains::mixaraStudioLinks, d, record);
}

// --- paired transmitters ----------------------------------------------------

class PairedChainTest : public ChainTest
{
protected:
    PairedChainTest() { record.uid = BaseSessionInfo::UID(BaseSessionInfo::PairedTx1, 77); }

    void chainIt() { ChainWirelessTxThru(record, tx, changed, pending); }

    VesperRx receiver { table, false, false };
    WirelessTxThruDevice& tx = receiver.transmitter(0);
    Property_Base<std::vector<BaseSessionInfo::UID>> changed;
    std::vector<BaseSessionInfo::UID> pending;
};

TEST_F(PairedChainTest, LinksAndOneWaySettings)
{
    Probes p;
    p.collect(chains::pairedTransmitterLinks, tx, record);
    Probes notLinked;
    link(notLinked, "statusSwitch", tx.statusSwitch, record.deviceSwitch);
    link(notLinked, "txSwitch", tx.txSwitch, record.transmitterSwitch);
    notLinked.primeAll();
    run(p, [&] { chainIt(); }, [&] { UnchainWirelessTxThru(record, &tx); });
    notLinked.checkUnlinked();
    EXPECT_EQ(tx.highPass.changed.slot_count(), 0u);
}

// Pulls take eleven values without linking them.
TEST_F(PairedChainTest, PullCopiesTheTransmitterIntoTheRecord)
{
    tx.name.set("TX one");
    tx.recordingMode.set(WirelessTxDevice::RecordingModeType(2));
    tx.productId.set(86);
    tx.lockMute.set(true);
    tx.levelmateLevel.set(55);
    PullWirelessTxThru(record, tx);
    EXPECT_EQ(record.name.get(), "TX one");
    EXPECT_EQ(int(record.recordingMode.get()), 2);
    EXPECT_EQ(record.transmitterProductId.get(), 86);
    EXPECT_TRUE(record.lockMute.get());
    EXPECT_EQ(record.levelmateLevel.get(), 20) << "the level is not among the pulled values";
    EXPECT_EQ(tx.name.changed.slot_count(), 0u);
}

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
        SessionInfo r;
        r.uid = BaseSessionInfo::UID(BaseSessionInfo::PairedTx1, 77);
        VesperRx rx(table, false, false);
        auto& t = rx.transmitter(0);
        t.productId.set(c.productId);
        ChainWirelessTxThru(r, t, changed, pending);

        r.buttonMode.set(WirelessDevice::ButtonModeType(3));
        EXPECT_EQ(int(r.recordingMode.get()), c.coupled ? 3 : 0) << c.productId;
        EXPECT_EQ(r.recordingQuality.get(), c.coupled ? 1 : 0) << c.productId;
        r.buttonMode.set(WirelessDevice::ButtonModeType(2));
        EXPECT_EQ(int(r.recordingMode.get()), 0) << c.productId;

        r.recordingMode.set(WirelessTxDevice::RecordingModeType(3));
        EXPECT_EQ(int(r.buttonMode.get()), c.coupled ? 3 : 2) << c.productId;
        r.recordingMode.set(WirelessTxDevice::RecordingModeType(2));
        EXPECT_EQ(int(r.buttonMode.get()), c.coupled ? 0 : 2) << c.productId;

        r.recordingMode.set(WirelessTxDevice::RecordingModeType(1));
        r.recordingQuality.set(0);
        EXPECT_EQ(r.recordingQuality.get(), 1) << c.productId;
        EXPECT_EQ(int(t.recordingMode.get()), 0) << "nothing reaches the transmitter before it is applied";
        UnchainWirelessTxThru(r, &t);
        changed.set({});
    }
}

TEST_F(PairedChainTest, TheChangedListFollowsTheDifference)
{
    tx.productId.set(30);
    chainIt();
    std::vector<std::size_t> lengths;
    changed.changed.connect([&](const std::vector<BaseSessionInfo::UID>& v) { lengths.push_back(v.size()); });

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
    tx.buttonMode.set(WirelessDevice::ButtonModeType(1));
    EXPECT_TRUE(changed.get().empty());

    // While pending (or while the transmitter waits), edits leave the list alone.
    pending.push_back(record.uid);
    record.recordingMode.set(WirelessTxDevice::RecordingModeType(2));
    EXPECT_TRUE(changed.get().empty());
    pending.clear();
    tx.settingsPending.set(true);
    record.recordingMode.set(WirelessTxDevice::RecordingModeType(0));
    record.recordingMode.set(WirelessTxDevice::RecordingModeType(2));
    EXPECT_TRUE(changed.get().empty());
}

TEST_F(PairedChainTest, ButtonModeAloneNeverCountsForTransmittersThatTakeItAsIs)
{
    tx.productId.set(95);
    chainIt();
    record.buttonMode.set(WirelessDevice::ButtonModeType(2));
    EXPECT_TRUE(changed.get().empty());
    EXPECT_EQ(int(tx.buttonMode.get()), 2) << "the button mode goes to the transmitter at once";
}

} // namespace
