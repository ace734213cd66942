#include "devices/wireless/Airlet2Checker.h"

#include "devices/common/DeviceQueries.h"
#include "devices/common/HidRequest.h"
#include "devices/wireless/TransmitterVolumes.h"
#include "devices/wireless/WirelessDevice.h"
#include "devices/wireless/WirelessTxDevice.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <utility>

namespace {

constexpr std::uint8_t parameterReport = 9;
constexpr std::uint8_t radioIdReport = 15;
constexpr std::size_t radioIdPayload = 62;
constexpr int radioIdTimeoutMs = 2000;

constexpr std::uint8_t buttonBridgeCommand = 29;
constexpr std::uint8_t buttonStateReport = 28;
constexpr std::size_t bridgePayload = 36;
constexpr int bridgeTimeoutMs = 250;
// A slice of the press wait takes queued reports while no more than this has passed.
constexpr int pressDrainMs = 9;

constexpr int massStorageSettleMs = 5000;
constexpr int massStorageGiveUpMs = 9999;

std::uint32_t systemRandom()
{
    std::uint32_t value = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&value);
    std::size_t got = 0;
    while (got < sizeof value)
    {
        const ssize_t n = getrandom(bytes + got, sizeof value - got, 0);
        if (n > 0)
            got += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EINTR)
            break; // an id of 0 is invalid, so the re-read reports it
    }
    return value;
}

bool validRadioId(std::uint32_t id)
{
    return id != 0 && id != 0xFFFFFFFFu && id != 0xFFFF0000u;
}

// The bit of the button state byte that a step of the button test watches.
int buttonBitFor(int productId, int step)
{
    namespace P = ProductIds;
    static constexpr int receivers[6] = { 2, 1, 0, 1, 0, 1 };
    static constexpr int vesperTransmitters[6] = { 0, 1, 0, 1, 0, 1 };
    static constexpr int sedge[6] = { 0, 2, 0, 1, 0, 1 };
    if (step < 0 || step > 5)
        return 0;
    switch (productId)
    {
        case P::airlet2Rx:
        case P::airlet2RxB:
        case P::airlet2RxC:
        case P::vesperRx:
        case P::airlet3Rx:
        case P::pipitRx:
        case P::corvidIIRx:
        case P::pipitCameraRx:
        case P::pipitCameraKitRx: return receivers[step];
        case P::vesperTx:
        case P::airlet3Tx: return vesperTransmitters[step];
        case P::sedge: return sedge[step];
        default: return 0; // one button: the smallest systems, the first transmitters, unknown units
    }
}

} // namespace

// Holds the unit open while its button bridge reports the button state as
// input reports [28, 'A', bits], and turns the bridge off again when it goes.
class ButtonBridgeProbe
{
public:
    ButtonBridgeProbe(HidDevices& devices, int deviceId, int buttonBit)
        : devices(devices), deviceId(deviceId), handle(devices, deviceId), buttonBit(buttonBit)
    {
    }

    ~ButtonBridgeProbe()
    {
        if (bridgeEnabled && devices.Contains(deviceId))
            switchBridge(false);
    }

    ButtonBridgeProbe(const ButtonBridgeProbe&) = delete;
    ButtonBridgeProbe& operator=(const ButtonBridgeProbe&) = delete;

    bool enable()
    {
        startMs = devices.clock().nowMs();
        bridgeEnabled = switchBridge(true);
        return bridgeEnabled;
    }

    // Takes the reports queued for up to 10 ms. The unit's request lock is held
    // throughout: without it this would take the replies of another thread's
    // exchange on the unit, and that exchange would drop the button reports
    // it met while waiting.
    bool watch()
    {
        if (pressed)
            return true;
        Clock& clock = devices.clock();
        HidRequestLock lock(devices, deviceId);
        startMs = clock.nowMs();
        while (clock.nowMs() - startMs <= pressDrainMs)
        {
            reply.fill(0);
            std::uint8_t reportId = 0;
            std::size_t length = 0;
            if (!devices.Read(deviceId, reportId, reply.data(), reply.size(), &length) || length == 0)
            {
                if (!devices.Contains(deviceId))
                    break;
                clock.sleepMs(1);
                continue;
            }
            if (reply[0] != buttonStateReport)
                continue;
            if (length < 2 || reply[1] != hidrequest::acknowledge)
                break;
            if (length < 3)
                continue; // no state byte: its zero padding says nothing
            const bool down = ((reply[2] >> buttonBit) & 1) != 0;
            if (!down)
                releasedSeen = true;
            else if (releasedSeen)
            {
                // A button held down from the start counts only once it has come up.
                pressed = true;
                break;
            }
        }
        return pressed;
    }

private:
    bool switchBridge(bool on)
    {
        request.fill(0);
        request[0] = buttonBridgeCommand;
        request[2] = on ? 1 : 0;
        const auto r = hidrequest::exchange(devices, deviceId, parameterReport, request.data(), request.size(),
                                            reply.data(), reply.size(), bridgeTimeoutMs);
        return r.acknowledged(reply.data());
    }

    HidDevices& devices;
    const int deviceId;
    HidDeviceHandle handle;
    bool bridgeEnabled = false;
    bool releasedSeen = false;
    bool pressed = false;
    const int buttonBit;
    std::int64_t startMs = 0;
    std::array<std::uint8_t, bridgePayload> request {};
    std::array<std::uint8_t, bridgePayload> reply {};
};

juce::String Airlet2Checker::resultText(int code)
{
    switch (code)
    {
        case deviceNotConnected: return "Device not connected.";
        case commsFailure: return "Comms failure.";
        case firmwareUpdateFlagSet: return "Firmware update flag set.";
        case otaRunning: return "OTA running.";
        case invalidBatteryProfile: return "Invalid battery profile.";
        case invalidRadioId: return "Invalid RFID.";
        case massStorageMountError: return "Mass Storage mount error.";
        case massStorageDetectionError: return "Mass Storage detection error.";
        case buttonBridgeFailed: return "Could not enable button bridge.";
        default: return "Unknown.";
    }
}

Airlet2Checker::Airlet2Checker(HidDevices& devices, juce::TimeSliceThread& t, Options opts)
    : Airlet2Job(devices, t), options(std::move(opts))
{
    if (!options.randomRadioId)
        options.randomRadioId = systemRandom;
    if (!options.findVolume)
        options.findVolume = [](const std::string& serial) { return findTransmitterVolume(serial); };
}

Airlet2Checker::~Airlet2Checker()
{
    stopJob();
}

void Airlet2Checker::Start(int newMode, int firstState)
{
    if (!beginRun())
        return;
    currentMode.store(newMode);
    currentState.store(firstState);
    cancelRequest.store(false);
    runDevice.store(target.get());
    runStartMs.store(clock().nowMs());
    mountOutcome.store(MountOutcome::none);
    {
        std::lock_guard<std::mutex> lock(resultsMutex);
        results.clear();
        lastStepResults.store(-1);
    }
    running.store(true);
    progress.set(0.0);
    started();
    registerWithThread();
}

void Airlet2Checker::Cancel()
{
    cancelRequest.store(true);
    thread.moveToFrontOfQueue(this);
}

juce::StringArray Airlet2Checker::messages() const
{
    std::lock_guard<std::mutex> lock(resultsMutex);
    return results;
}

void Airlet2Checker::ReportResult(int code)
{
    std::lock_guard<std::mutex> lock(resultsMutex);
    results.add(resultText(code));
}

int Airlet2Checker::resultCount() const
{
    std::lock_guard<std::mutex> lock(resultsMutex);
    return results.size();
}

void Airlet2Checker::dropResultsFrom(int index)
{
    std::lock_guard<std::mutex> lock(resultsMutex);
    results.removeRange(index, results.size() - index);
}

int Airlet2Checker::useTimeSlice()
{
    if (!running.load())
        return sliceMs;

    const int state = currentState.load();
    const bool cancel = cancelRequest.exchange(false);
    if (cancel || state == passed || state == failed)
    {
        endRun(cancel ? cancelled : state);
        return sliceMs;
    }

    const int runMode = currentMode.load();
    const std::int64_t now = clock().nowMs();
    if (runMode == firmwareIntegrity || runMode == memoryAndSettings)
    {
        double value = 0.0;
        if (state == firmwareUpdateFlag || state == batteryProfile)
            runStartMs.store(now);
        else
            value = static_cast<double>(now - runStartMs.load()) / minimumRunMs;
        post([this, value] { progress.set(value); });
    }

    const int deviceId = runDevice.load();
    const bool listed = checkDevice(deviceId);
    int interval = sliceMs;
    int next = failed;
    if (listed)
        lastStepResults.store(resultCount());
    // A transmitter switching to its disk leaves the HID table on purpose.
    if (!listed && !(runMode == memoryAndSettings && state == massStorageDetect))
    {
        // Pulled out while the last step asked it: what that step's failed
        // queries found is the unplugging, not a fault of the unit.
        if (const int from = lastStepResults.load(); from >= 0)
            dropResultsFrom(from);
        ReportResult(deviceNotConnected);
    }
    else if (runMode == firmwareIntegrity)
        next = firmwareIntegrityStep(state, deviceId);
    else if (runMode == memoryAndSettings)
        next = memoryAndSettingsStep(state, deviceId);
    else if (runMode == buttonTest)
        next = buttonTestStep(state, deviceId, interval);
    else
        ReportResult(unknown);
    currentState.store(next);
    return interval;
}

void Airlet2Checker::endRun(int finalState)
{
    currentState.store(idle);
    runDevice.store(-1);
    massStorageSinceMs.reset();
    probe.reset(); // turns the bridge off
    running.store(false);
    postEnd([this, finalState] {
        currentMode.store(idleMode);
        finished(static_cast<State>(finalState));
    });
}

bool Airlet2Checker::checkDevice(int deviceId)
{
    const auto info = hidDevices.GetDeviceInfo(deviceId);
    if (!info || !(isWirelessTransmitter(info->productId) || isWirelessReceiver(info->productId)))
        return false;
    serialNumber = juce::String(info->serialNumber);
    return true;
}

int Airlet2Checker::minimumRunStep() const
{
    return clock().nowMs() - runStartMs.load() >= minimumRunMs ? passed : waitingForMinimumRun;
}

int Airlet2Checker::firmwareIntegrityStep(int state, int deviceId)
{
    switch (state)
    {
        case firmwareUpdateFlag:
        {
            runStartMs.store(clock().nowMs());
            bool flagSet = false;
            if (!QueryFirmwareUpdateFlag(deviceId, flagSet, hidDevices))
            {
                ReportResult(commsFailure);
                return failed;
            }
            if (flagSet)
                ReportResult(firmwareUpdateFlagSet);
            return pause;
        }
        case pause: return otaRunningQuery;
        case otaRunningQuery:
        {
            bool transferring = false;
            if (!QueryOtaRunning(deviceId, transferring, hidDevices))
            {
                ReportResult(commsFailure);
                return failed;
            }
            if (transferring)
                ReportResult(otaRunning);
            return waitingForMinimumRun;
        }
        case waitingForMinimumRun: return minimumRunStep();
        default: ReportResult(unknown); return failed;
    }
}

int Airlet2Checker::memoryAndSettingsStep(int state, int deviceId)
{
    switch (state)
    {
        case batteryProfile:
            if (!CheckBatteryProfile(deviceId, hidDevices))
                ReportResult(invalidBatteryProfile);
            return radioIdRead;
        case radioIdRead:
        case radioIdReread: return radioIdStep(state, deviceId);
        case radioIdWrite:
            if (!writeRadioId(deviceId, options.randomRadioId()))
                ReportResult(commsFailure);
            return radioIdReread;
        case massStorageMount: return massStorageMountStep(deviceId);
        case massStorageDetect: return massStorageDetectStep();
        case waitingForMinimumRun: return minimumRunStep();
        default: ReportResult(unknown); return failed;
    }
}

int Airlet2Checker::radioIdStep(int state, int deviceId)
{
    // A reply without 'A' counts as answered, with this id.
    std::uint32_t id = 0;
    if (!QueryWirelessRadioId(deviceId, id, hidDevices))
    {
        ReportResult(commsFailure);
        return failed;
    }
    const bool valid = validRadioId(id);
    if (state == radioIdReread && !valid)
        ReportResult(invalidRadioId);
    return state == radioIdReread || valid ? waitingForMinimumRun : radioIdWrite;
}

bool Airlet2Checker::writeRadioId(int deviceId, std::uint32_t value)
{
    HidDeviceHandle handle(hidDevices, deviceId);
    std::array<std::uint8_t, radioIdPayload> payload {};
    std::array<std::uint8_t, radioIdPayload> reply {};
    for (std::size_t k = 0; k < 4; ++k)
        payload[3 + k] = static_cast<std::uint8_t>(value >> (8 * k));
    const auto r = hidrequest::exchange(hidDevices, deviceId, radioIdReport, payload.data(), payload.size(),
                                        reply.data(), reply.size(), radioIdTimeoutMs);
    return r.acknowledged(reply.data());
}

int Airlet2Checker::massStorageMountStep(int deviceId)
{
    switch (mountOutcome.load())
    {
        case MountOutcome::none:
            mountOutcome.store(MountOutcome::pending);
            post([this, deviceId] {
                progress.set(-1.0);
                const bool mounted = exposeStorage(deviceId, WirelessDevice::Manual);
                mountOutcome.store(mounted ? MountOutcome::mounted : MountOutcome::refused);
            });
            return massStorageMount;
        case MountOutcome::pending: return massStorageMount;
        case MountOutcome::mounted:
            mountOutcome.store(MountOutcome::none);
            massStorageSinceMs = clock().nowMs();
            return massStorageDetect;
        case MountOutcome::refused: break;
    }
    mountOutcome.store(MountOutcome::none);
    ReportResult(massStorageMountError);
    return failed;
}

int Airlet2Checker::massStorageDetectStep()
{
    if (!massStorageSinceMs)
        massStorageSinceMs = clock().nowMs();
    const std::int64_t waited = clock().nowMs() - *massStorageSinceMs;
    if (waited < massStorageSettleMs)
        return massStorageDetect;
    if (!options.findVolume(serialNumber.toStdString()).empty())
        return passed;
    if (waited > massStorageGiveUpMs)
    {
        ReportResult(massStorageDetectionError);
        return failed;
    }
    return massStorageDetect;
}

int Airlet2Checker::buttonTestStep(int state, int deviceId, int& interval)
{
    if (state >= buttonStep0 && state <= buttonStep5)
    {
        interval = buttonSliceMs;
        // The earlier probe goes first, so its teardown cannot turn off the
        // bridge the new one has just turned on.
        probe.reset();
        const auto info = hidDevices.GetDeviceInfo(deviceId);
        const int bit = buttonBitFor(info ? info->productId : -1, state - buttonStep0);
        probe = std::make_unique<ButtonBridgeProbe>(hidDevices, deviceId, bit);
        if (!probe->enable())
        {
            ReportResult(buttonBridgeFailed);
            return failed;
        }
        return waitingForPress;
    }
    if (state == waitingForPress)
    {
        interval = buttonSliceMs;
        if (!probe)
        {
            // Started in the wait itself: no bridge to watch.
            ReportResult(unknown);
            return failed;
        }
        return probe->watch() ? passed : waitingForPress;
    }
    return passed;
}
