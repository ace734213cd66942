// The chains between records and device objects, per device family: which
// way the first copy goes, one emission per side for one set, and unchains
// that give every signal back its slots.
#include "session/DeviceChains.h"
#include "tests/session/ChainProbe.h"

#include "engine/CommsInputDevice.h"
#include "engine/HidDevices.h"
#include "platform/storage/FakeInputGain.h"
#include "sync/SyncTree.h"
#include "tools/VirtualHidBackend.h"

#include <gtest/gtest.h>

namespace {

using chain_probe::Probes;

template <typename T>
T sample(int n)
{
    if constexpr (std::is_same_v<T, bool>)
        return n % 2 == 1;
    else if constexpr (std::is_same_v<T, juce::String>)
        return "text " + juce::String(n);
    else if constexpr (std::is_same_v<T, CompressorParams>)
    {
        CompressorParams p;
        p.mode = 2;
        p.threshold = -float(n);
        return p;
    }
    else if constexpr (std::is_same_v<T, NoiseGateParams>)
    {
        NoiseGateParams p;
        p.threshold = -float(n);
        return p;
    }
    else if constexpr (std::is_same_v<T, AirglowParams>)
    {
        AirglowParams p;
        p.harmonics = float(n);
        return p;
    }
    else if constexpr (std::is_same_v<T, DeepwellParams>)
    {
        DeepwellParams p;
        p.drive = float(n);
        return p;
    }
    else
        return static_cast<T>(n);
}

// Both directions, the second taking the first's value.
template <typename M, typename T>
void link(Probes& p, std::string name, BasicProperty<M, T>& first, BasicProperty<M, T>& second, int n = 1)
{
    p.link(std::move(name), first, second, sample<T>(n), sample<T>(n + 1));
}

template <typename M, typename T>
void oneWay(Probes& p, std::string name, BasicProperty<M, T>& first, BasicProperty<M, T>& second, int n = 1)
{
    p.oneWay(std::move(name), first, second, sample<T>(n), sample<T>(n + 1));
}

class ChainTest : public ::testing::Test
{
protected:
    // Prime, chain, check, unchain, check again and compare the census.
    template <typename Chain, typename Unchain>
    void run(Probes& probes, Chain&& chainIt, Unchain&& unchainIt)
    {
        probes.primeAll();
        const auto before = probes.census();
        chainIt();
        probes.checkLinked();
        unchainIt();
        probes.checkUnlinked();
        EXPECT_EQ(probes.census(), before) << "the unchain left slots behind";
    }

    static void wirelessBase(Probes& p, SessionInfo& r, WirelessDevice& d)
    {
        oneWay(p, "status", d.status, r.wirelessStatus);
        link(p, "clock", d.clock, r.deviceTime);
        link(p, "name", d.name, r.name);
        link(p, "statusSwitch", d.statusSwitch, r.deviceSwitch);
    }
    static void receiverLinks(Probes& p, SessionInfo& r, WirelessRxDevice& d)
    {
        wirelessBase(p, r, d);
        link(p, "outputGainMode", d.outputGainMode, r.outputGainMode);
        link(p, "outputFineGain", d.outputFineGain, r.outputFineGain);
        link(p, "outputPresetGain", d.outputPresetGain, r.outputPresetGain);
        link(p, "setting", d.setting, r.receiverSetting);
    }
    static void transmitterLinks(Probes& p, SessionInfo& r, WirelessTxDevice& d)
    {
        wirelessBase(p, r, d);
        p.link("recordingFormat", d.recordingFormat, r.recordingQuality, (unsigned char) 0, (unsigned char) 1);
        link(p, "txSwitch", d.txSwitch, r.transmitterSwitch);
    }
    // Modes off and backup, which leave the recording format alone.
    static void recMode(Probes& p, SessionInfo& r, WirelessRecMode& d)
    {
        p.link("recordingMode", d.recordingMode, r.recordingMode, WirelessTxDevice::RecordingModeType(2),
               WirelessTxDevice::RecordingModeType(0));
    }
    static void levelmate(Probes& p, SessionInfo& r, WirelessLevelmate& d)
    {
        link(p, "levelmateMode", d.levelmateMode, r.levelmateMode);
        link(p, "levelmateLevel", d.levelmateLevel, r.levelmateLevel);
    }

    ManualClock clock;
    hidsim::VirtualHidBackend backend { clock };
    HidDevices table { backend, clock };
    SessionInfo record;
};

TEST_F(ChainTest, Airlet2Receiver)
{
    Airlet2Rx d(table, false);
    Probes p;
    receiverLinks(p, record, d);
    link(p, "coarseGain", d.coarseGain, record.coarseGain);
    link(p, "buttonMode", d.buttonMode, record.buttonMode);
    link(p, "backlight", d.backlight, record.backlightLevel);
    link(p, "safetyChannel", d.safetyChannel, record.safetyChannel);
    run(p, [&] { ChainAirlet2Rx(record, d); }, [&] { UnchainAirlet2Rx(record, d); });
}

TEST_F(ChainTest, Airlet2Transmitter)
{
    Airlet2Tx d(table);
    Probes p;
    transmitterLinks(p, record, d);
    recMode(p, record, d);
    link(p, "buttonMode", d.buttonMode, record.buttonMode);
    link(p, "lavGain", d.lavGain, record.lavGain);
    link(p, "ledsBrightness", d.ledsBrightness, record.ledBrightness);
    run(p, [&] { ChainAirlet2Tx(record, d); }, [&] { UnchainAirlet2Tx(record, d); });
}

TEST_F(ChainTest, MinnowReceiverAndTransmitter)
{
    MinnowRx rx(table, false, false);
    Probes p;
    receiverLinks(p, record, rx);
    link(p, "coarseGain", rx.coarseGain, record.coarseGain);
    levelmate(p, record, rx);
    link(p, "leds", rx.ledsBrightness, record.ledBrightness);
    link(p, "pairing1", rx.pairingState1, record.pairingState);
    link(p, "pairing2", rx.pairingState2, record.secondPairingState);
    link(p, "ownSetting", rx.ownSetting, record.pairingValue);
    link(p, "ownSwitch", rx.ownSwitch, record.pairingSwitch);
    run(p, [&] { ChainMinnowRx(record, rx); }, [&] { UnchainMinnowRx(record, rx); });

    SessionInfo txRecord;
    auto tx = makeMinnowTx(table);
    Probes q;
    transmitterLinks(q, txRecord, *tx);
    levelmate(q, txRecord, *tx);
    link(q, "leds", tx->ledsBrightness, txRecord.ledBrightness);
    run(q, [&] { ChainMinnowTx(txRecord, *tx); }, [&] { UnchainMinnowTx(txRecord, *tx); });
}

TEST_F(ChainTest, VesperReceiver)
{
    VesperRx d(table, false, false);
    Probes p;
    receiverLinks(p, record, d);
    link(p, "coarseGain", d.coarseGain, record.coarseGain);
    link(p, "pairing1", d.pairingState1, record.pairingState);
    link(p, "pairing2", d.pairingState2, record.secondPairingState);
    link(p, "backlight", d.backlight, record.backlightLevel);
    levelmate(p, record, d);
    link(p, "inChargeCase", d.inChargeCase, record.chargeCaseSwitch4);
    link(p, "chargeCaseId", d.chargeCaseId, record.chargeCaseText);
    link(p, "buttonMode", d.buttonMode, record.buttonMode);
    link(p, "routing", d.routing, record.routing);
    link(p, "second int", d.intValueB, record.receiverValueA);
    link(p, "first int", d.intValueA, record.receiverValueB);
    link(p, "switchA", d.switchA, record.chargeCaseSwitch1);
    link(p, "frameRate", d.frameRate, record.timecodeFrameRate);
    link(p, "switchB", d.switchB, record.chargeCaseSwitch2);
    link(p, "value", d.value, record.chargeCaseValue);
    link(p, "ownSetting", d.ownSetting, record.chargeCaseByte);
    link(p, "switchC", d.switchC, record.chargeCaseSwitch3);
    Probes unlinked;
    link(unlinked, "safetyChannel", d.safetyChannel, record.safetyChannel);
    unlinked.primeAll();
    run(p, [&] { ChainVesperRx(record, d); }, [&] { UnchainVesperRx(record, d); });
    unlinked.checkUnlinked();
}

TEST_F(ChainTest, VesperForwarderStaysSingleAcrossRechains)
{
    VesperRx d(table, false, false);
    int sent = 0;
    d.timecodeRequest.connect([&] { ++sent; });
    ChainVesperRx(record, d);
    record.vesperRequest();
    EXPECT_EQ(sent, 1);
    ChainVesperRx(record, d);
    record.vesperRequest();
    EXPECT_EQ(sent, 2) << "chaining again replaces the forwarder";
    UnchainVesperRx(record, d);
    record.vesperRequest();
    EXPECT_EQ(sent, 2);
}

TEST_F(ChainTest, VesperTransmitterAndSedge)
{
    VesperTx v(table);
    Probes p;
    transmitterLinks(p, record, v);
    levelmate(p, record, v);
    link(p, "leds", v.ledsBrightness, record.ledBrightness);
    recMode(p, record, v);
    link(p, "inChargeCase", v.inChargeCase, record.chargeCaseSwitch4);
    link(p, "chargeCaseId", v.chargeCaseId, record.chargeCaseText);
    link(p, "dropout", v.dropoutEnabled, record.dropoutEnabled);
    link(p, "buttonMode", v.buttonMode, record.buttonMode);
    link(p, "timeout", v.timeoutEnabled, record.timeoutEnabled);
    run(p, [&] { ChainVesperTx(record, v); }, [&] { UnchainVesperTx(record, v); });

    SessionInfo r2;
    Sedge s(table);
    Probes q;
    transmitterLinks(q, r2, s);
    levelmate(q, r2, s);
    link(q, "leds", s.ledsBrightness, r2.ledBrightness);
    recMode(q, r2, s);
    link(q, "dropout", s.dropoutEnabled, r2.dropoutEnabled);
    link(q, "buttonMode", s.buttonMode, r2.buttonMode);
    link(q, "timeout", s.timeoutEnabled, r2.timeoutEnabled);
    link(q, "lockMute", s.lockMute, r2.lockMute);
    link(q, "dropout1", s.dropoutValue1, r2.dropoutValue1);
    link(q, "dropout2", s.dropoutValue2, r2.dropoutValue2);
    link(q, "dropout3", s.dropoutValue3, r2.dropoutValue3);
    run(q, [&] { ChainSedge(r2, s); }, [&] { UnchainSedge(r2, s); });
}

TEST_F(ChainTest, CorvidUnitsCarryOnlyTheSharedLinks)
{
    CorvidIIRx rx(table, false);
    Probes p;
    receiverLinks(p, record, rx);
    link(p, "coarseGain", rx.coarseGain, record.coarseGain);
    run(p, [&] { ChainCorvidIIRx(record, rx); }, [&] { UnchainWirelessRx(record, rx); });

    SessionInfo r2;
    CorvidIITx tx(table, WirelessDevice::automatic);
    Probes q;
    transmitterLinks(q, r2, tx);
    run(q, [&] { ChainCorvidIITx(r2, tx); }, [&] { UnchainWirelessTx(r2, tx); });
}

// The receiver's coarse gain and the first channel's are both linked to one
// record member: the record ends with the first channel's value, and a
// change of it reaches both.
TEST_F(ChainTest, PipitCoarseGainIsLinkedTwice)
{
    PipitRx d(table, false, true);
    d.coarseGain.set(WirelessDevice::CoarseGain(4));
    d.coarseGain1.set(WirelessDevice::CoarseGain(7));
    Probes p;
    receiverLinks(p, record, d);
    link(p, "pairing1", d.pairingState1, record.pairingState);
    link(p, "pairing2", d.pairingState2, record.secondPairingState);
    link(p, "leds", d.ledsBrightness, record.ledBrightness);
    link(p, "routing", d.routing, record.routing);
    link(p, "coarse 2", d.coarseGain2, record.secondCoarseGain);
    p.primeAll();
    const auto before = p.census();
    ChainPipitRx(record, d);
    p.checkLinked();
    EXPECT_EQ(int(record.coarseGain.get()), 7);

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

    UnchainPipitRx(record, d);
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
    ChainSedge(record, d);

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
    UnchainSedge(record, d);
    EXPECT_EQ(record.recordingMode.changed.slot_count(), 0u);
    EXPECT_EQ(record.recordingQuality.changed.slot_count(), 0u);
}

// --- USB microphones and the interface ----------------------------------------

void fxLinks(Probes& p, const std::string& what, AllAudioFxParams& device, AllAudioFxParams& record)
{
    link(p, what + " compressor", device.compressor, record.compressor);
    link(p, what + " noiseGate", device.noiseGate, record.noiseGate);
    link(p, what + " airglow", device.airglow, record.airglow);
    link(p, what + " deepwell", device.deepwell, record.deepwell);
}

void inputLinks(Probes& p, const std::string& what, InputControlInfo& device, InputControlInfo& record)
{
    link(p, what + " switch", device.inputSwitch, record.inputSwitch);
    link(p, what + " level", device.inputLevel, record.inputLevel);
}

TEST_F(ChainTest, KarstMiniKeepsItsTwoInputsApart)
{
    auto d = makeKarstMini(table, false, -1);
    Probes p;
    link(p, "channelMode", d->channelMode, record.karstMiniChannelMode);
    for (std::size_t i = 0; i < 2; ++i)
    {
        const auto n = std::to_string(i);
        inputLinks(p, "input " + n, d->inputControl[i], record.inputControl[i]);
        fxLinks(p, "fx " + n, d->inputs[i].fx, record.zarnexFx[i]);
        link(p, "hpf " + n, d->highPass[i], record.highPass[i]);
    }
    const auto chainIt = [&] {
        ChainKarstMini(record.karstMiniChannelMode, *d);
        for (std::size_t i = 0; i < 2; ++i)
            ChainInputControl(record.inputControl[i], d->inputControl[i]);
        for (std::size_t i = 0; i < 2; ++i)
            ChainZarnexFx(record.zarnexFx[i], d->inputs[i].fx);
        for (std::size_t i = 0; i < 2; ++i)
            ChainHighPassFilter(record.highPass[i], d->highPass[i]);
    };
    p.primeAll();
    const auto before = p.census();
    chainIt();
    p.checkLinked();

    auto second = record.zarnexFx[1].compressor.get();
    second.threshold = -33.0f;
    record.zarnexFx[1].compressor.set(second);
    EXPECT_EQ(d->inputs[1].fx.compressor.get().threshold, -33.0f);
    EXPECT_NE(d->inputs[0].fx.compressor.get().threshold, -33.0f) << "only the second input's device record";
    EXPECT_EQ(d->inputs[1].zarnex->params.compressor.get().threshold, -33.0f) << "and on to its processing object";

    UnchainKarstMini(record.karstMiniChannelMode, *d);
    for (std::size_t i = 0; i < 2; ++i)
    {
        UnchainZarnexFx(record.zarnexFx[i], d->inputs[i].fx);
        UnchainHighPassFilter(record.highPass[i], d->highPass[i]);
        UnchainInputControl(record.inputControl[i], d->inputControl[i]);
    }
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
    ChainZarnexFx(record.zarnexFx[0], d->input.fx);
    ChainZarnexFx(record.zarnexFx[0], d->input.fx);
    record.zarnexFx[0].applyRequest();
    EXPECT_EQ(answered, 1) << "chaining again replaces the forwarder";

    int pageHeard = 0;
    record.zarnexFx[0].compressor.changed.connect([&](const CompressorParams&) { ++pageHeard; });
    UnchainZarnexFx(record.zarnexFx[0], d->input.fx);
    record.zarnexFx[0].applyRequest();
    EXPECT_EQ(answered, 1);
    d->input.fx.compressor.set(sample<CompressorParams>(5));
    EXPECT_EQ(pageHeard, 0) << "a page's slot on the record is dropped with the links";
}

TEST_F(ChainTest, MicrophoneModelChains)
{
    {
        auto d = makeSable2(table, false, -1);
        Probes p;
        for (std::size_t i = 0; i < 3; ++i)
            link(p, "switch " + std::to_string(i), d->switches[i], record.sable2Switch[i]);
        run(p, [&] { ChainSable2(record.sable2Switch, *d); }, [&] { UnchainSable2(record.sable2Switch, *d); });
    }
    {
        auto d = makeOrcaBeta(table, false, -1);
        Probes p;
        for (std::size_t i = 0; i < 2; ++i)
            link(p, "switch " + std::to_string(i), d->switches[i], record.orcaBetaSwitch[i]);
        run(p, [&] { ChainOrcaSeries(record.orcaBetaSwitch, *d); },
            [&] { UnchainOrcaSeries(record.orcaBetaSwitch, *d); });
    }
    {
        auto d = makeQuillonPlus(table, true, -1, true);
        int requests = 0;
        d->processingRequest.connect([&] { ++requests; });
        Probes p;
        link(p, "switch 1", d->switches[0], record.quillonPlus.processingSwitch1);
        link(p, "switch 2", d->switches[1], record.quillonPlus.processingSwitch2);
        run(p,
            [&] {
                ChainQuillonPlus(record.quillonPlus, *d);
                record.quillonPlus.processingRequest();
            },
            [&] { UnchainQuillonPlus(record.quillonPlus, *d); });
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
        Probes p;
        link(p, "switch 0", d->switches[0], record.brambleUsbSwitch[0]);
        link(p, "switch 1", d->switches[1], record.brambleUsbSwitch[1]);
        p.primeAll();
        const auto before = p.census();
        const auto deviceSlots = d->dsp->depth.changed.slot_count(); // the unit's own
        ChainBrambleUsb(record.brambleUsbSwitch, *d);
        ChainDepthSparklePunch(record.depthSparklePunch, *d->dsp);
        EXPECT_EQ(record.depthSparklePunch.depth.get(), 61);
        EXPECT_EQ(record.depthSparklePunch.sparkle.get(), 62);
        EXPECT_EQ(record.depthSparklePunch.punch.get(), 63);
        EXPECT_TRUE(record.depthSparklePunch.processing.get());
        p.checkLinked();
        UnchainBrambleUsb(record.brambleUsbSwitch, *d);
        UnchainDepthSparklePunch(record.depthSparklePunch, *d->dsp);
        p.checkUnlinked();
        EXPECT_EQ(p.census(), before);
        EXPECT_EQ(d->dsp->depth.changed.slot_count(), deviceSlots);
        EXPECT_EQ(record.depthSparklePunch.depth.changed.slot_count(), 0u);
    }
    {
        auto d = makeSable2(table, false, -1);
        EXPECT_FALSE(d->input.zarnex->enabled.get()) << "Sable 2 is built with processing off";
    }
}

TEST_F(ChainTest, CoreAudioInputLinks)
{
    usbaudio::FakeInputGainBackend gains;
    CommsInputDevice input(table, gains, clock);
    Probes p;
    link(p, "gain", input.inputGain, record.audioInputGain[0].inputGain);
    link(p, "min", input.inputGainMin, record.audioInputGain[0].inputGainMin);
    link(p, "max", input.inputGainMax, record.audioInputGain[0].inputGainMax);
    link(p, "step", input.inputGainStep, record.audioInputGain[0].inputGainStep);
    link(p, "has", input.hasInputGain, record.audioInputGain[0].hasInputGain);
    run(p, [&] { ChainCommsInputDevice(record.audioInputGain[0], input); },
        [&] { UnchainCommsInputDevice(record.audioInputGain[0], input); });
}

// --- consoles ---------------------------------------------------------------

template <std::size_t C, std::size_t P>
void consoleModelLinks(Probes& p, std::array<ConsoleChannelInfo, C>& channels, std::array<SourceInfo, C>& sources,
                       std::array<ChannelProcessingProperties, P>& processing,
                       std::array<ChannelProcessingProperties, P>& device,
                       std::array<Property_Base<MxSyncTypes::EqParam::EQParamMode>, 3>& eq,
                       std::array<Property_Base<MxSyncTypes::EqParam::EQParamMode>, 3>& deviceEq)
{
    for (std::size_t i = 0; i + 1 < C; ++i)
    {
        const auto n = "channel " + std::to_string(i) + " ";
        link(p, n + "level", sources[i].level, channels[i].channelLevel);
        link(p, n + "power", sources[i].power, channels[i].channelSwitch2);
        link(p, n + "phase", sources[i].phaseFlip, channels[i].channelSwitch3);
        link(p, n + "micType", sources[i].microphoneType, channels[i].channelValue4);
        link(p, n + "micGain", sources[i].microphoneGain, channels[i].channelValue3);
        link(p, n + "instGain", sources[i].instrumentGain, channels[i].channelValue2);
        link(p, n + "digital", sources[i].digitalGain, channels[i].channelValue1);
    }
    link(p, "last usbHost", sources[C - 1].usbHostOnUsb2, channels[C - 1].channelValue5);
    link(p, "last digital", sources[C - 1].digitalGain, channels[C - 1].channelValue1);
    for (std::size_t i = 0; i < P; ++i)
    {
        const bool last = i + 1 == P;
        const auto n = "processing " + std::to_string(i) + " ";
        auto& r = processing[i];
        auto& d = device[i];
        // Record first for the macros everywhere.
        link(p, n + "depth", r.dsp.depth, d.dsp.depth);
        link(p, n + "sparkle", r.dsp.sparkle, d.dsp.sparkle);
        link(p, n + "punch", r.dsp.punch, d.dsp.punch);
        link(p, n + "macro1", r.dsp.advanced, d.dsp.advanced);
        link(p, n + "macro2", r.dsp.processing, d.dsp.processing);
        if (last)
            fxLinks(p, n, d.fx, r.fx);
        else
            fxLinks(p, n, r.fx, d.fx); // the device takes the record's chain
        link(p, n + "hpf on", d.hpf.on, r.hpf.on);
        link(p, n + "hpf freq", d.hpf.frequency, r.hpf.frequency);
        link(p, n + "hpf slope", d.hpf.slope, r.hpf.slope);
        if (last)
        {
            link(p, n + "hpf opt1", d.hpf.option1, r.hpf.option1);
            link(p, n + "hpf opt2", d.hpf.option2, r.hpf.option2);
        }
        link(p, n + "eq lowGain", d.eq.lowGain, r.eq.lowGain);
        link(p, n + "eq highQ", d.eq.highQ, r.eq.highQ);
        link(p, n + "deesser freq", d.deesser.frequency, r.deesser.frequency);
        link(p, n + "panning panR", d.panning.panR, r.panning.panR);
    }
    for (std::size_t i = 0; i < 3; ++i)
        link(p, "eqMode " + std::to_string(i), deviceEq[i], eq[i]);
}

class ConsoleChainTest : public ChainTest
{
protected:
    SyncMultiClient client;
};

// On the common part of the console objects alone.
TEST_F(ConsoleChainTest, SharedConsoleMembers)
{
    SyncTreeDevice d(client, table);
    Probes p;
    link(p, "flag", d.syncEnabled, record.console.consoleFlag);
    link(p, "comms", d.commsActive, record.console.commsActive);
    link(p, "transfer", d.transferMode, record.console.transferMode);
    link(p, "text", d.volumePath, record.console.consoleText);
    link(p, "multi", d.outputMultiMode, record.console.outputMultiMode);
    link(p, "value", d.usbHostMode, record.console.consoleValue);
    run(p, [&] { ChainConsoleDevice(record.console, d); }, [&] { UnchainConsoleDevice(record.console, d); });

    // The record's comms-active follows the device object's (which turns true
    // only once a console's full tree is in, and false when its link stops).
    ChainConsoleDevice(record.console, d);
    d.commsActive.set(true);
    EXPECT_TRUE(record.console.commsActive.get());
    d.commsActive.set(false);
    EXPECT_FALSE(record.console.commsActive.get());

    // A page's slot on the record survives the console unchain.
    int heard = 0;
    record.console.transferMode.changed.connect([&](TransferModeType) { ++heard; });
    UnchainConsoleDevice(record.console, d);
    d.transferMode.set(TransferModeType(1));
    record.console.transferMode.set(TransferModeType(7));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(int(d.transferMode.get()), 1);
}

TEST_F(ConsoleChainTest, FlagshipConsoleModel)
{
    MixaraStudio d(client, table);
    Probes p;
    consoleModelLinks(p, record.mixara.channels, d.sources, record.mixara.processing, d.processing,
                      record.mixara.eqModes, d.eqModes);
    Probes unlinked;
    link(unlinked, "channel 0 link", d.sources[0].link, record.mixara.channels[0].channelSwitch1);
    link(unlinked, "channel 0 usbHost", d.sources[0].usbHostOnUsb2, record.mixara.channels[0].channelValue5);
    link(unlinked, "last level", d.sources[19].level, record.mixara.channels[19].channelLevel);
    link(unlinked, "processing 0 opt1", d.processing[0].hpf.option1, record.mixara.processing[0].hpf.option1);
    unlinked.primeAll();
    run(p, [&] { ChainMixaraStudio(record.mixara, d); }, [&] { UnchainMixaraStudio(record.mixara, d); });
    unlinked.checkUnlinked();
    EXPECT_EQ(unlinked.census(), (std::vector<std::size_t>(4, 0)));
}

TEST_F(ConsoleChainTest, StreamingConsoleModel)
{
    Tidel d(client, table);
    Probes p;
    link(p, "switch1", d.tidelSwitch1, record.tidel.tidelSwitch1);
    link(p, "presenter", d.presenterSoftware, record.tidel.presenterSoftware);
    link(p, "switch2", d.tidelSwitch2, record.tidel.tidelSwitch2);
    link(p, "micType", d.wirelessMicrophoneType, record.tidel.wirelessMicrophoneType);
    link(p, "levelmate", d.levelmateMode, record.tidel.levelmateMode);
    link(p, "switch3", d.tidelSwitch3, record.tidel.tidelSwitch3);
    consoleModelLinks(p, record.tidel.channels, d.sources, record.tidel.processing, d.processing,
                      record.tidel.eqModes, d.eqModes);
    run(p, [&] { ChainTidel(record.tidel, d); }, [&] { UnchainTidel(record.tidel, d); });
    for (auto& pair : record.tidel.inputPairs)
        EXPECT_EQ(pair.on.changed.slot_count() + pair.value.changed.slot_count(), 0u);
}

TEST_F(ConsoleChainTest, ProcessingForwardsTheDeviceRequestToTheRecord)
{
    MixaraStudio d(client, table);
    int heard = 0;
    record.mixara.processing[3].fx.applyRequest.connect([&] { ++heard; });
    record.mixara.processing[9].fx.applyRequest.connect([&] { ++heard; });
    ChainMixaraStudio(record.mixara, d);
    d.processing[3].fx.applyRequest();
    EXPECT_EQ(heard, 1);
    d.processing[9].fx.applyRequest();
    EXPECT_EQ(heard, 1) << "the last processing record has no forwarder";
    UnchainMixaraStudio(record.mixara, d);
    d.processing[3].fx.applyRequest();
    EXPECT_EQ(heard, 1);
}

// --- paired transmitters ----------------------------------------------------

class PairedChainTest : public ChainTest
{
protected:
    PairedChainTest() { record.uid = BaseSessionInfo::UID(22, 77); }

    void chainIt() { ChainWirelessTxThru(record, tx, changed, pending); }

    VesperRx receiver { table, false, false };
    WirelessTxThruDevice& tx = receiver.transmitter(0);
    Property_Base<std::vector<BaseSessionInfo::UID>> changed;
    std::vector<BaseSessionInfo::UID> pending;
};

TEST_F(PairedChainTest, LinksAndOneWaySettings)
{
    Probes p;
    oneWay(p, "status", tx.status, record.wirelessStatus);
    link(p, "clock", tx.clock, record.deviceTime);
    link(p, "name", tx.name, record.name);
    link(p, "lavGain", tx.lavGain, record.lavGain);
    p.link("productId", tx.productId, record.transmitterProductId, (unsigned short) 68, (unsigned short) 105);
    link(p, "levelmateMode", tx.levelmateMode, record.levelmateMode);
    link(p, "levelmateLevel", tx.levelmateLevel, record.levelmateLevel);
    link(p, "leds", tx.ledsBrightness, record.ledBrightness);
    link(p, "timeout", tx.timeoutEnabled, record.timeoutEnabled);
    link(p, "lockMute", tx.lockMute, record.lockMute);
    link(p, "noiseReduction", tx.noiseReduction, record.noiseReduction);
    p.oneWay("recordingMode", tx.recordingMode, record.recordingMode, WirelessTxDevice::RecordingModeType(2),
             WirelessTxDevice::RecordingModeType(0));
    p.oneWay("buttonMode", tx.buttonMode, record.buttonMode, WirelessDevice::ButtonModeType(1),
             WirelessDevice::ButtonModeType(2));
    p.oneWay("format", tx.recordingFormat, record.recordingQuality, (unsigned char) 0, (unsigned char) 1);
    Probes notLinked;
    link(notLinked, "statusSwitch", tx.statusSwitch, record.deviceSwitch);
    link(notLinked, "txSwitch", tx.txSwitch, record.transmitterSwitch);
    notLinked.primeAll();
    run(p,
        [&] {
            chainIt();
            ChainHighPassFilter(record.highPass[0], tx.highPass);
        },
        [&] { UnchainWirelessTxThru(record, &tx); });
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
        r.uid = BaseSessionInfo::UID(22, 77);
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
