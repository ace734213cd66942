// Claiming a record for a device and the steps of every kind around the
// building and linking of its object (SessionKinds.cpp); the records of a
// receiver's transmitters.
#include "session/Session.h"

#include "session/DeviceChains.h"
#include "session/PostUpdateRules.h"

#include "common/ThreadChecks.h"
#include "devices/usb/UsbMicrophones.h"
#include "devices/wireless/WirelessDevices.h"
#include "engine/CommsInputDevice.h"
#include "engine/HidDevices.h"
#include "update/manifest/RequiredFirmwareVersions.h"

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
    device.resetPending.set(true);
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
    device.highPassFilter.set(highPassOff);

    auto gate = device.fxParams.noiseGate.get();
    gate.threshold = -38.0f;
    gate.attack = v.gateAttack;
    gate.hold = 0.05f;
    gate.release = 0.2f;
    gate.range = -9.0f;
    gate.hysteresis = 0.2f;
    device.fxParams.noiseGate.set(gate);

    auto compressor = device.fxParams.compressor.get();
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
    device.fxParams.compressor.set(compressor);

    auto deepwell = device.fxParams.deepwell.get();
    deepwell.drive = v.deepwellDrive;
    deepwell.tune = 90.0f;
    deepwell.aux = 110.0f;
    device.fxParams.deepwell.set(deepwell);

    auto airglow = device.fxParams.airglow.get();
    airglow.harmonics = v.airglowHarmonics;
    airglow.tune = 3500.0f;
    airglow.aux = 200.0f;
    device.fxParams.airglow.set(airglow);

    if (v.gateOffAfterwards)
    {
        gate.enabled = false;
        device.fxParams.noiseGate.set(gate);
    }

    device.depthSparklePunch->advanced.set(false);
    device.depthSparklePunch->depth.set(v.depth);
    device.depthSparklePunch->sparkle.set(v.sparkle);
    device.depthSparklePunch->punch.set(v.punch);
    device.depthSparklePunch->processing.set(v.processing);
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
    ORVANE_ASSERT_MESSAGE_THREAD();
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
    ORVANE_ASSERT_MESSAGE_THREAD();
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
    std::optional<float> firstInputGain;
    AttachByKind(record, target, firstInputGain);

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
    if (firstInputGain)
        input.inputGain.set(*firstInputGain);
    chains::link(chains::audioInputLinks, input, r.audioInputGain[0]);
    if (kind == BaseSessionInfo::KarstMini)
    {
        auto& second = *record.audioInput2;
        second.element.set(2);
        second.target.set(target);
        chains::link(chains::audioInputLinks, second, r.audioInputGain[1]);
    }

    if (!announceSuppressed)
        deviceChanged(uid);
}

void Session::OnPairedTransmitterChanged(bool present, int receiverHidId, int which)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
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
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto* tx = GetPairedTransmitter(uid);
    if (tx == nullptr || !hidDevices.GetDeviceInfo(uid.unit()))
        return false;
    std::uint16_t model = tx->productId.get();
    // Transmitters with a required-version row of their own; the rest go by
    // the second model's row.
    using namespace ProductIds;
    static constexpr std::uint16_t ownRows[] = { shrikeTx, minnowTx, vesperTx, airlet3Tx, sedge, pipitTx };
    if (std::find(std::begin(ownRows), std::end(ownRows), model) == std::end(ownRows))
        model = airlet2TxC;
    if (!tx->presenceReset.get())
        return false;
    const auto row = requiredFirmwareVersionFor(model);
    if (!row)
        return false;
    const auto v = tx->firmwareVersion.get();
    return VersionTriple { v.major, v.minor, v.patch } < row->version;
}
