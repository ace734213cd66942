// Claiming a record for a device, building its device object by kind and
// linking the two; the records of a receiver's transmitters.
#include "session/Session.h"

#include "session/DeviceChains.h"
#include "session/PostUpdateRules.h"

#include "devices/UsbMicrophones.h"
#include "devices/WirelessDevices.h"
#include "engine/CommsInputDevice.h"
#include "engine/HidDevices.h"
#include "engine/UsbVendorIds.h"
#include "sync/MixaraStudio.h"
#include "sync/Tidel.h"
#include "update/RequiredFirmwareVersions.h"

#include <algorithm>
#include <ctime>

namespace {

bool takeId(std::vector<int>& ids, int id)
{
    const auto before = ids.size();
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    return ids.size() != before;
}

bool listed(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The wall clock of the moment as local time in seconds since 1970: UTC
// seconds plus the local offset (daylight saving as the system has it).
unsigned int localTimeSeconds(Clock& clock)
{
    // One reading: two could fall either side of a second.
    const std::int64_t seconds = clock.wallMs() / 1000;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc {};
    gmtime_r(&t, &utc);
    utc.tm_isdst = -1;
    const std::time_t asLocal = std::mktime(&utc);
    const auto offset = static_cast<std::int64_t>(t) - static_cast<std::int64_t>(asLocal);
    return static_cast<unsigned int>(seconds + offset);
}

} // namespace

void applyOrcaPostUpdate(std::vector<int>& ids, OrcaSeries& device, int id)
{
    if (!listed(ids, id))
        return;
    device.postUpdate.set(true);
    takeId(ids, id);
}

// The values a microphone takes after a firmware update; both models share
// the order of writes and differ only in these numbers.
struct PostUpdateValues
{
    float gateAttack;
    float deepwellDrive;
    float airglowHarmonics;
    bool setsBlockCompressor; // mode 1 values, only where the model has them
    bool gateOffAfterwards;
    unsigned char depth, sparkle, punch;
    bool processing;
};

template <typename Microphone>
void applyMicrophonePostUpdate(Microphone& device, const PostUpdateValues& v)
{
    device.highPass.set(HighPassFiltrable(0));

    auto gate = device.input.fx.noiseGate.get();
    gate.threshold = -38.0f;
    gate.attack = v.gateAttack;
    gate.hold = 0.05f;
    gate.release = 0.2f;
    gate.range = -9.0f;
    gate.hysteresis = 0.2f;
    device.input.fx.noiseGate.set(gate);

    auto compressor = device.input.fx.compressor.get();
    if (compressor.mode == 2)
    {
        compressor.threshold = -25.0f;
        compressor.ratio = 2.0f;
        compressor.attack = 0.7f;
        compressor.release = 21.0f;
        compressor.gain = 2.0f;
    }
    else if (compressor.mode == 1 && v.setsBlockCompressor)
    {
        compressor.blockThreshold = -25.0f;
        compressor.blockRatio = 2.0f;
        compressor.blockAttack = 0.7f;
        compressor.blockFourth = 0.21f;
        compressor.blockRelease = 0.21f;
        compressor.blockGain = 2.0f;
        compressor.blockFlag = 0;
    }
    device.input.fx.compressor.set(compressor);

    auto deepwell = device.input.fx.deepwell.get();
    deepwell.drive = v.deepwellDrive;
    deepwell.tune = 90.0f;
    deepwell.aux = 110.0f;
    device.input.fx.deepwell.set(deepwell);

    auto airglow = device.input.fx.airglow.get();
    airglow.harmonics = v.airglowHarmonics;
    airglow.tune = 3500.0f;
    airglow.aux = 200.0f;
    device.input.fx.airglow.set(airglow);

    if (v.gateOffAfterwards)
    {
        gate.enabled = false;
        device.input.fx.noiseGate.set(gate);
    }

    device.dsp->advanced.set(false);
    device.dsp->depth.set(v.depth);
    device.dsp->sparkle.set(v.sparkle);
    device.dsp->punch.set(v.punch);
    device.dsp->processing.set(v.processing);
}

void applyBramblePostUpdate(std::vector<int>& ids, BrambleUsb& device, int id)
{
    if (!listed(ids, id))
        return;
    applyMicrophonePostUpdate(device, { 0.3f, 65.0f, 70.0f, true, true, 75, 80, 70, true });
    takeId(ids, id);
}

void applyLinnetPostUpdate(std::vector<int>& ids, LinnetFifthGen& device, int id, float& inputGain, bool& gainSet)
{
    if (!listed(ids, id))
        return;
    inputGain = 24.0f;
    gainSet = true;
    applyMicrophonePostUpdate(device, { 30.0f, 63.0f, 66.6f, false, false, 70, 74, 70, false });
    takeId(ids, id);
}

void Session::CreateDeviceObject(UID uid)
{
    if (isPairedTransmitterKind(uid.kind()) && IsPairedTransmitterOutdated(uid))
    {
        firmwareUpdateRequired(uid);
        return;
    }
    for (auto& record : pool)
        if (record.info.uid.isNone())
        {
            record.info.uid = uid;
            Chain(record);
            return;
        }
    // A full pool: nothing is built and nothing is reported.
}

void Session::Chain(Device& record)
{
    const UID uid = record.info.uid;
    const auto kind = uid.kind();
    const int unit = uid.unit();
    const auto info = hidDevices.GetDeviceInfo(unit);
    if (!info)
        return;

    auto& r = record.info;
    r.name.set(juce::String(info->name));
    r.serialNumber = juce::String(info->serialNumber);
    r.firmwareVersion = { info->versionMajor, info->versionMinor, info->versionPatch };
    record.device.reset();

    const int target = sleepFlag.get() ? -1 : unit;
    float linnetGain = 0.0f;
    bool linnetGainSet = false;

    const auto receiverSteps = [&](WirelessRxDevice& receiver) {
        const bool wasSuppressed = announceSuppressed;
        announceSuppressed = true;
        for (int which = 0; which < 2; ++which)
        {
            auto& present = receiver.transmitter(which).present;
            present.changed.connect([this, unit, which](bool now) { OnPairedTransmitterChanged(now, unit, which); });
            OnPairedTransmitterChanged(present.get(), unit, which);
        }
        if (const auto again = hidDevices.GetDeviceInfo(unit))
            r.serialNumber = juce::String(again->serialNumber);
        announceSuppressed = wasSuppressed;
    };
    const auto transmitterSteps = [&](std::unique_ptr<WirelessTxDevice> transmitter) {
        const int index = PoolIndex(record);
        r.massStorageState.changed.connect([this, index](MassStorageState s) { MassStorageChanged(index, s); });
        transmitter->pollingActive.set(true);
        record.device = std::move(transmitter);
    };
    const auto consoleSteps = [&](SyncTreeDevice& console) {
        console.syncEnabled.set(false);
        console.commsActive.set(false);
        console.target.set(target);
        ChainConsoleDevice(r.console, console);
    };

    switch (kind)
    {
        case BaseSessionInfo::MixaraStudio:
        case BaseSessionInfo::MixaraCompact:
        {
            auto console = std::make_unique<MixaraStudio>(*syncClient, hidDevices);
            consoleSteps(*console);
            ChainMixaraStudio(r.mixara, *console);
            record.device = std::move(console);
            consoleVolumes.clear();
            padVolumes.clear();
            break;
        }
        case BaseSessionInfo::Tidel:
        {
            auto console = makeTidel(*syncClient, hidDevices);
            consoleSteps(*console);
            ChainTidel(r.tidel, *console);
            record.device = std::move(console);
            consoleVolumes.clear();
            padVolumes.clear();
            break;
        }
        case BaseSessionInfo::Airlet2Rx:
        {
            auto rx = std::make_unique<Airlet2Rx>(hidDevices, false);
            rx->target.set(target);
            rx->pollingActive.set(true);
            ChainAirlet2Rx(r, *rx);
            auto& receiver = *rx;
            record.device = std::move(rx);
            receiverSteps(receiver);
            break;
        }
        case BaseSessionInfo::Airlet2Tx:
        {
            auto tx = std::make_unique<Airlet2Tx>(hidDevices);
            tx->target.set(target);
            ChainAirlet2Tx(r, *tx);
            transmitterSteps(std::move(tx));
            break;
        }
        case BaseSessionInfo::MinnowRx:
        {
            auto rx = std::make_unique<MinnowRx>(hidDevices, false, false);
            rx->target.set(target);
            rx->pollingActive.set(true);
            ChainMinnowRx(r, *rx);
            auto& receiver = *rx;
            record.device = std::move(rx);
            receiverSteps(receiver);
            break;
        }
        case BaseSessionInfo::MinnowTx:
        {
            auto tx = makeMinnowTx(hidDevices);
            tx->target.set(target);
            ChainMinnowTx(r, *tx);
            tx->pollingActive.set(true);
            record.device = std::move(tx);
            break;
        }
        case BaseSessionInfo::VesperRx:
        case BaseSessionInfo::Airlet3Rx:
        {
            const bool airlet = kind == BaseSessionInfo::Airlet3Rx;
            auto rx = std::make_unique<VesperRx>(hidDevices, false, airlet);
            rx->target.set(target);
            rx->pollingActive.set(true);
            ChainVesperRx(r, *rx);
            if (!airlet)
                ChainHighPassFilter(r.highPass[0], rx->highPass);
            auto& receiver = *rx;
            record.device = std::move(rx);
            receiverSteps(receiver);
            break;
        }
        case BaseSessionInfo::VesperTx:
        case BaseSessionInfo::Airlet3Tx:
        {
            auto tx = std::make_unique<VesperTx>(hidDevices);
            tx->target.set(target);
            ChainVesperTx(r, *tx);
            ChainHighPassFilter(r.highPass[0], tx->highPass);
            transmitterSteps(std::move(tx));
            break;
        }
        case BaseSessionInfo::Sedge:
        case BaseSessionInfo::ShrikeTx:
        {
            auto tx = std::make_unique<Sedge>(hidDevices);
            tx->target.set(target);
            ChainSedge(r, *tx);
            ChainHighPassFilter(r.highPass[0], tx->highPass);
            transmitterSteps(std::move(tx));
            break;
        }
        case BaseSessionInfo::PipitRx:
        case BaseSessionInfo::PipitCameraRx:
        case BaseSessionInfo::PipitCameraKitRx:
        {
            auto rx = std::make_unique<PipitRx>(hidDevices, false, kind != BaseSessionInfo::PipitRx);
            rx->target.set(target);
            rx->pollingActive.set(true);
            ChainPipitRx(r, *rx);
            auto& receiver = *rx;
            record.device = std::move(rx);
            receiverSteps(receiver);
            break;
        }
        case BaseSessionInfo::PipitTx:
        {
            auto tx = std::make_unique<PipitTx>(hidDevices, WirelessDevice::automatic);
            tx->target.set(target);
            transmitterSteps(std::move(tx));
            break;
        }
        case BaseSessionInfo::CorvidIIRx:
        {
            auto rx = std::make_unique<CorvidIIRx>(hidDevices, false);
            rx->target.set(target);
            rx->pollingActive.set(true);
            ChainCorvidIIRx(r, *rx);
            auto& receiver = *rx;
            record.device = std::move(rx);
            receiverSteps(receiver);
            break;
        }
        case BaseSessionInfo::CorvidIITx:
        {
            auto tx = std::make_unique<CorvidIITx>(hidDevices, WirelessDevice::automatic);
            tx->target.set(target);
            ChainCorvidIITx(r, *tx);
            transmitterSteps(std::move(tx));
            break;
        }
        case BaseSessionInfo::PairedTx1:
        case BaseSessionInfo::PairedTx2:
        {
            // The receiver owns the transmitter object; without one nothing is linked.
            if (auto* tx = GetPairedTransmitter(uid))
            {
                ChainWirelessTxThru(r, *tx, changedTransmitters, pendingTransmitters);
                ChainHighPassFilter(r.highPass[0], tx->highPass);
                r.serialNumber = tx->serialText;
                r.firmwareVersion = { tx->versionMajor, tx->versionMinor, tx->versionPatch };
            }
            break;
        }
        case BaseSessionInfo::KarstMini:
        {
            auto mic = makeKarstMini(hidDevices, false, -1);
            mic->target.set(target);
            ChainKarstMini(r.karstMiniChannelMode, *mic);
            for (std::size_t i = 0; i < 2; ++i)
                ChainInputControl(r.inputControl[i], mic->inputControl[i]);
            for (std::size_t i = 0; i < 2; ++i)
                ChainZarnexFx(r.zarnexFx[i], mic->inputs[i].fx);
            for (std::size_t i = 0; i < 2; ++i)
                ChainHighPassFilter(r.highPass[i], mic->highPass[i]);
            record.device = std::move(mic);
            break;
        }
        case BaseSessionInfo::Sable2:
        {
            auto mic = makeSable2(hidDevices, false, -1);
            mic->target.set(target);
            ChainSable2(r.sable2Switch, *mic);
            ChainInputControl(r.inputControl[0], mic->inputControl);
            ChainZarnexFx(r.zarnexFx[0], mic->input.fx);
            ChainHighPassFilter(r.highPass[0], mic->highPass);
            record.device = std::move(mic);
            break;
        }
        case BaseSessionInfo::OrcaAlpha:
        case BaseSessionInfo::OrcaGamma:
        case BaseSessionInfo::OrcaBeta:
        {
            std::unique_ptr<OrcaSeries> mic;
            std::array<Property_Base<bool>, 2>* switches = nullptr;
            if (kind == BaseSessionInfo::OrcaAlpha)
            {
                mic = makeOrcaAlpha(hidDevices, false, -1);
                switches = &r.orcaAlphaSwitch;
            }
            else if (kind == BaseSessionInfo::OrcaGamma)
            {
                mic = makeOrcaGamma(hidDevices, false, -1);
                switches = &r.orcaGammaSwitch;
            }
            else
            {
                mic = makeOrcaBeta(hidDevices, false, -1);
                switches = &r.orcaBetaSwitch;
            }
            applyOrcaPostUpdate(postUpdateDeviceIds, *mic, unit);
            mic->target.set(target);
            ChainOrcaSeries(*switches, *mic);
            ChainInputControl(r.inputControl[0], mic->inputControl);
            ChainZarnexFx(r.zarnexFx[0], mic->input.fx);
            ChainHighPassFilter(r.highPass[0], mic->highPass);
            record.device = std::move(mic);
            break;
        }
        case BaseSessionInfo::QuillonPlus:
        {
            auto mic = makeQuillonPlus(hidDevices, true, -1, true);
            mic->target.set(target);
            ChainQuillonPlus(r.quillonPlus, *mic);
            ChainInputControl(r.inputControl[0], mic->inputControl);
            ChainZarnexFx(r.zarnexFx[0], mic->input.fx);
            ChainHighPassFilter(r.highPass[0], mic->highPass);
            record.device = std::move(mic);
            break;
        }
        case BaseSessionInfo::BrambleUsb:
        {
            auto mic = makeBrambleUsb(hidDevices, ZarnexFx::fxEnabled, -1);
            mic->target.set(target);
            applyBramblePostUpdate(postUpdateDeviceIds, *mic, unit);
            ChainBrambleUsb(r.brambleUsbSwitch, *mic);
            ChainZarnexFx(r.zarnexFx[0], mic->input.fx);
            ChainHighPassFilter(r.highPass[0], mic->highPass);
            ChainInputControl(r.inputControl[0], mic->inputControl);
            ChainDepthSparklePunch(r.depthSparklePunch, *mic->dsp);
            record.device = std::move(mic);
            break;
        }
        case BaseSessionInfo::LinnetFifthGen:
        {
            auto mic = makeLinnetFifthGen(hidDevices, true);
            mic->target.set(target);
            // The list holds the id the microphone had before its update,
            // when it showed product id 76.
            const int before = HidDevices::MakeDeviceId(makerUsbVendorId, 76, info->serialNumber);
            applyLinnetPostUpdate(postUpdateDeviceIds, *mic, before, linnetGain, linnetGainSet);
            chain(mic->linnetSwitch, r.linnetSwitch);
            ChainZarnexFx(r.zarnexFx[0], mic->input.fx);
            ChainHighPassFilter(r.highPass[0], mic->highPass);
            ChainDepthSparklePunch(r.depthSparklePunch, *mic->dsp);
            record.device = std::move(mic);
            break;
        }
        default:
            break; // kinds 0, 4, 9 and above 31 have no device object
    }

    r.connected.set(true);

    if (isWirelessKind(kind))
    {
        r.massStorageState.set(massStorageOff);
        r.massStorageVolume.set({});
        r.massStorageFlag = false;
        r.transmitterSwitch.set(false);
        r.deviceTime.set(localTimeSeconds(sessionClock));
    }

    auto& input = *record.audioInput;
    input.element.set(kind == BaseSessionInfo::KarstMini ? 1 : 0);
    input.target.set(target);
    if (linnetGainSet)
        input.inputGain.set(linnetGain);
    ChainCommsInputDevice(r.audioInputGain[0], input);
    if (kind == BaseSessionInfo::KarstMini)
    {
        auto& second = *record.audioInput2;
        second.element.set(2);
        second.target.set(target);
        ChainCommsInputDevice(r.audioInputGain[1], second);
    }

    if (!announceSuppressed)
        deviceChanged(uid);
}

void Session::OnPairedTransmitterChanged(bool present, int receiverHidId, int which)
{
    const UID uid(which == 0 ? BaseSessionInfo::PairedTx1 : BaseSessionInfo::PairedTx2, receiverHidId);
    if (hidDevices.GetDeviceInfo(receiverHidId)
        && std::find(pendingTransmitters.begin(), pendingTransmitters.end(), uid) != pendingTransmitters.end())
        return;

    if (present)
    {
        // A transmitter already recorded is not recorded twice.
        if (FindDevice(uid) == nullptr)
            CreateDeviceObject(uid);
        pairedTransmitterAdded(uid);
    }
    else
    {
        DetachDevice(uid);
        pairedTransmitterRemoved(uid);
    }
    RecomputeChangedTransmitters();
}

void Session::RecomputeChangedTransmitters()
{
    std::vector<UID> list;
    for (auto& record : pool)
    {
        if (!record.info.connected.get() || !isPairedTransmitterKind(record.info.uid.kind()))
            continue;
        if (auto* tx = GetPairedTransmitter(record.info.uid); tx != nullptr && transmitterSettingsDiffer(record.info, *tx))
            list.push_back(record.info.uid);
    }
    if (list == changedTransmittersCopy)
        return;
    changedTransmittersListed(list);
    changedTransmittersCopy = list;
    changedTransmitters.set(list);
}

bool Session::IsPairedTransmitterOutdated(UID uid)
{
    auto* tx = GetPairedTransmitter(uid);
    if (tx == nullptr || !hidDevices.GetDeviceInfo(uid.unit()))
        return false;
    std::uint16_t model = tx->productId.get();
    static constexpr std::uint16_t ownRows[] = { 61, 68, 86, 95, 99, 105 };
    if (std::find(std::begin(ownRows), std::end(ownRows), model) == std::end(ownRows))
        model = 45;
    if (!tx->present.get())
        return false;
    const auto row = requiredFirmwareVersionFor(model);
    if (!row)
        return false;
    return VersionTriple { tx->versionMajor, tx->versionMinor, tx->versionPatch } < row->version;
}
