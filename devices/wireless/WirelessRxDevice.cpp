#include "devices/wireless/WirelessRxDevice.h"

#include "common/ScopedFlag.h"
#include "common/ThreadChecks.h"
#include "devices/common/SetOnce.h"

#include <algorithm>

namespace {

constexpr std::uint8_t gainCommand = 5;
constexpr std::uint8_t outputModeCommand = 6;
constexpr std::uint8_t splitCommand = 20;

WirelessDevice::CoarseGain coarseFromFine(int fine)
{
    if (fine >= 3 && fine <= 6)
        return WirelessDevice::coarseMid;
    if (fine >= 7 && fine <= 10)
        return WirelessDevice::coarseHigh;
    return WirelessDevice::coarseLow;
}

WirelessDevice::OutputFineGain fineFromCoarse(int coarse)
{
    switch (coarse)
    {
        case WirelessDevice::coarseLow: return WirelessDevice::OutputFineGain(2);
        case WirelessDevice::coarseMid: return WirelessDevice::OutputFineGain(6);
        case WirelessDevice::coarseHigh: return WirelessDevice::OutputFineGain(10);
        default: return WirelessDevice::OutputFineGain(0);
    }
}

// A level outside a byte goes out as the nearest byte, not wrapped.
std::uint8_t saturatedByte(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

} // namespace

// --- output gain -----------------------------------------------------------

WirelessGainMode::WirelessGainMode(WirelessDevice& d) : device(d)
{
    outputGainMode.changed.connect(&WirelessGainMode::OnOutputGainModeChanged, this);
    coarseGain.changed.connect(&WirelessGainMode::OnCoarseGainChanged, this);
    fineGain.changed.connect(&WirelessGainMode::OnFineGainChanged, this);
    // The two levels are one value, each side following the other. The
    // session's record follows both, and its answer to the side that
    // follows comes back while that side still announces the change: both
    // follow through setOnce, so the level write, which listens to one of
    // them, goes out once per change whichever side changed.
    headsetLevel.changed.connect([this](int level) { setOnce(headphoneLevel, level); });
    headphoneLevel.changed.connect([this](int level) { setOnce(headsetLevel, level); });
    headphoneLevel.changed.connect(&WirelessGainMode::OnLevelChanged, this);
}

void WirelessGainMode::write(int mode, int level)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (device.updatingFromDevice || !gainModeEnabled)
        return;
    const auto writing = readFence.writing();
    const std::uint8_t data[2] = { saturatedByte(mode), saturatedByte(level) };
    device.WriteParameter(gainCommand, data, 2, 0);
}

void WirelessGainMode::OnCoarseGainChanged(WirelessDevice::CoarseGain gain)
{
    if (outputGainMode.get() == WirelessDevice::gainCoarse)
        write(WirelessDevice::gainCoarse, gain);
}

void WirelessGainMode::OnFineGainChanged(WirelessDevice::OutputFineGain gain)
{
    if (outputGainMode.get() == WirelessDevice::gainFine)
        write(WirelessDevice::gainFine, gain);
}

void WirelessGainMode::OnLevelChanged(int level)
{
    const auto mode = outputGainMode.get();
    if (mode == WirelessDevice::gainHeadphone || mode == WirelessDevice::gainHeadset)
        write(mode, level);
}

// Runs while values from the unit are stored too: the conversion then
// happens, the writes it triggers stay silent, and the stored level follows.
void WirelessGainMode::OnOutputGainModeChanged(WirelessDevice::OutputGainMode mode)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    switch (mode)
    {
        case WirelessDevice::gainCoarse:
            // Without the equality test, so the unit hears the coarse gain even
            // when the property already held it.
            if (convertGainOnModeChange)
                setAlwaysOnce(coarseGain, coarseFromFine(fineGain.get()));
            else
                coarseGain.notify();
            break;
        case WirelessDevice::gainFine:
            if (convertGainOnModeChange)
                setAlwaysOnce(fineGain, fineFromCoarse(coarseGain.get()));
            else
                fineGain.notify();
            break;
        case WirelessDevice::gainHeadphone:
        case WirelessDevice::gainHeadset: headphoneLevel.notify(); break;
        default: break; // the camera or preset output takes no gain from here
    }
}

bool WirelessGainMode::Poll(bool storeNow)
{
    std::uint8_t reply[2] = {};
    if (!device.ReadParameter(gainCommand, reply, 2, 0))
        return false;
    const std::uint8_t mode = reply[0];
    const std::uint8_t level = reply[1];
    if (storeNow)
        store(mode, level);
    else
        device.post([this, mode, level, read = readFence.posting()] {
            // A read that may predate the program's own write would undo it.
            if (!readFence.stale(read))
                store(mode, level);
        });
    return true;
}

void WirelessGainMode::store(std::uint8_t mode, std::uint8_t level)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    ScopedFlag storing(device.updatingFromDevice);
    outputGainMode.set(WirelessDevice::OutputGainMode(mode));
    switch (mode)
    {
        case WirelessDevice::gainCoarse: coarseGain.set(WirelessDevice::CoarseGain(level)); break;
        case WirelessDevice::gainFine: fineGain.set(WirelessDevice::OutputFineGain(level)); break;
        case WirelessDevice::gainHeadphone:
        case WirelessDevice::gainHeadset:
            headphoneLevel.set(level);
            headsetLevel.set(level);
            break;
        default: break;
    }
}

// --- receiver --------------------------------------------------------------

WirelessRxDevice::WirelessRxDevice(HidDevices& devices, bool forceSplit, bool)
    : WirelessDevice(devices, Automatic),
      WirelessGainMode(static_cast<WirelessDevice&>(*this)),
      forceSplitOutput(forceSplit)
{
    for (int n = 0; n < 2; ++n)
    {
        auto& transmitter = throughTransmitters[std::size_t(n)];
        transmitter = std::make_unique<WirelessTxThruDevice>(devices, n);
        transmitter->target.set(target.get());
    }
    // Ahead of the receiver's own handling of the new target, so that its
    // synchronisation polls transmitters already aimed there and the report
    // length it hands on is the last one they take. Stored even when equal:
    // both re-open and re-read the target's info.
    target.changed.connect(
        [this](int id) {
            const std::lock_guard<std::mutex> lock(transmitterTraffic);
            ++targetChanges;
            for (auto& transmitter : throughTransmitters)
                if (transmitter)
                    transmitter->target.setAlways(id);
        },
        -1);
    receiverInCase.changed.connect([this](bool on) { inCase = on; });
    if (!forceSplitOutput)
        outputMode.changed.connect(&WirelessRxDevice::OnOutputModeChanged, this);
}

WirelessRxDevice::~WirelessRxDevice()
{
    stopTraffic();
    if (forceSplitOutput && target.get() != -1 && targetInfo().has_value())
    {
        const std::uint8_t notSplit = 0;
        WriteParameter(splitCommand, &notSplit, 1);
    }
    for (auto& transmitter : throughTransmitters)
        transmitter.reset();
}

void WirelessRxDevice::OnOutputModeChanged(unsigned char mode)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (updatingFromDevice)
        return;
    const auto writing = readFence.writing();
    WriteParameter(outputModeCommand, &mode, 1);
    const std::uint8_t split = mode == 0 ? 1 : 0;
    WriteParameter(splitCommand, &split, 1);
}

bool WirelessRxDevice::Poll(bool storeNow)
{
    const unsigned generation = targetChanges.load();
    // The core's values are always posted, whoever polls.
    const bool coreRead = WirelessDevice::Poll(false);

    Publication publication;
    bool result = true;
    if (!usePollMicro)
    {
        result = coreRead && WirelessGainMode::Poll(false);
        if (!forceSplitOutput)
        {
            std::uint8_t mode = 0;
            result = ReadParameter(outputModeCommand, &mode, 1);
            if (result)
                publication.outputMode = mode;
        }
    }

    {
        const std::lock_guard<std::mutex> lock(transmitterTraffic);
        for (std::size_t n = 0; n < throughTransmitters.size(); ++n)
        {
            auto& transmitter = *throughTransmitters[n];
            // Its answers go with the receiver's, in the tick's one message.
            const auto held = transmitter.holdPosts();
            if (usePollMicro)
                publication.present[n] = transmitter.PollMicro(storeNow);
            else // a synchronisation applies the status before it publishes the presence, so a
                 // record made for a present transmitter starts with its serial and version
                publication.present[n] = transmitter.Poll(storeNow) && transmitter.PollName() && !inCase.load();
        }
    }

    if (!result)
        return false;
    if (storeNow)
        publish(publication);
    else
        post([this, publication, generation, read = readFence.posting()] {
            if (targetChanges.load() == generation && !readFence.stale(read))
                publish(publication);
        });
    return true;
}

void WirelessRxDevice::publish(const Publication& publication)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    ScopedFlag storing(updatingFromDevice);
    if (!forceSplitOutput && publication.outputMode.has_value())
        outputMode.set(*publication.outputMode);
    for (std::size_t n = 0; n < throughTransmitters.size(); ++n)
        throughTransmitters[n]->presenceReset.set(publication.present[n]);
    if (!usePollMicro)
        for (std::size_t n = 0; n < throughTransmitters.size(); ++n)
            if (publication.present[n])
                passClockTo(*throughTransmitters[n]);
}

void WirelessRxDevice::passClockTo(WirelessTxThruDevice& transmitter)
{
    ScopedFlag storing(transmitter.updatingFromDevice);
    transmitter.deviceClock.set(deviceClock.get());
}

void WirelessRxDevice::SyncWithDevice()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    ScopedFlag storing(updatingFromDevice);
    WirelessDevice::SyncWithDevice();
    if (!usePollMicro)
        for (auto& transmitter : throughTransmitters)
            if (transmitter->presenceReset.get())
                passClockTo(*transmitter);
    // Not to a device that is no wireless unit.
    if (forceSplitOutput && unitRole() != 2)
    {
        const std::uint8_t split = 1;
        WriteParameter(splitCommand, &split, 1);
    }
}

std::uint8_t WirelessRxDevice::SetReportLength(bool shortReports)
{
    const auto length = WirelessDevice::SetReportLength(shortReports);
    for (auto& transmitter : throughTransmitters)
        if (transmitter)
            transmitter->SetReportLength(shortReports);
    return length;
}
