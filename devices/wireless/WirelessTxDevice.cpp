#include "devices/wireless/WirelessTxDevice.h"

#include "common/ScopedFlag.h"
#include "devices/common/HidRequest.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

constexpr int powerOffDelayMs = 500;
constexpr int statusPauseMs = 1150;
constexpr int microPauseMs = 750;
constexpr int keepAliveSpacing = 59; // the counter passes this on every 61st poll
constexpr std::uint8_t microStatusCommand = 'U';
constexpr std::uint8_t microStatusReport = 1;
constexpr std::size_t microStatusBytes = 16;
constexpr int microStatusTimeoutMs = 250;
constexpr std::uint8_t noiseReductionCommand = 81;
constexpr std::uint8_t forwardedStopRequest = 30;
constexpr std::uint8_t forwardedParameter6 = 24;

bool isOneOf(unsigned product, std::initializer_list<unsigned> products)
{
    return std::find(products.begin(), products.end(), product) != products.end();
}

// Products whose status carries the button-recording flag.
bool readsButtonFlag(unsigned product)
{
    return isOneOf(product, { 30, 41, 45, 86, 95, 99 });
}
// Products whose button can start a recording.
bool hasRecordButton(unsigned product)
{
    return isOneOf(product, { 30, 41, 45 });
}
// Products with the high-pass filter and time-out switch (and no backup flag).
bool hasFilterAndTimeout(unsigned product)
{
    return isOneOf(product, { 86, 95, 99 });
}

} // namespace

// --- WirelessTxDevice ---

WirelessTxDevice::WirelessTxDevice(HidDevices& devices, SyncMode mode)
    : WirelessDevice(devices, mode), powerOffTimer(clock(), [this] { powerOffDue(); })
{
    txParameter7.changed.connect([this](bool on) { SetTxParameter7(on); });
    txParameter6.changed.connect([this](unsigned char value) {
        if (!updatingFromDevice)
            SetTxParameter6(value);
    });
}

WirelessTxDevice::~WirelessTxDevice()
{
    stopTraffic();
    powerOffTimer.stop();
}

void WirelessTxDevice::SyncWithDevice()
{
    if (unitRole() == 2)
        return;
    ScopedFlag storing(updatingFromDevice);
    WirelessDevice::SyncWithDevice();

    std::uint8_t parameter6 = 0;
    if (GetTxParameter6(parameter6))
        txParameter6.set(parameter6);

    // A reply without 'A' leaves the value as it was, so storing it changes nothing.
    std::uint32_t id = radioId.get();
    if (QueryWirelessRadioId(target.get(), id, hidDevices))
        radioId.set(id);

    if (powerToggle.get())
        schedulePowerOff();
}

bool WirelessTxDevice::EnableMassStorage(bool)
{
    return true;
}

bool WirelessTxDevice::GetTxParameter6(std::uint8_t& value)
{
    return ReadParameter(6, &value, 1);
}

bool WirelessTxDevice::SetTxParameter6(std::uint8_t value)
{
    return WriteParameter(6, &value, 1);
}

void WirelessTxDevice::SetTxParameter7(bool value)
{
    if (target.get() == -1)
        return;
    const std::uint8_t byte = value ? 1 : 0;
    WriteParameter(7, &byte, 1);
}

void WirelessTxDevice::schedulePowerOff()
{
    // The due time and the unit are taken now, on whatever thread
    // synchronises; the timer itself is armed on the message thread, where it
    // also fires. A post dropped because the object is going drops the
    // command with it.
    const std::int64_t dueMs = clock().nowMs() + powerOffDelayMs;
    const int unit = target.get();
    post([this, dueMs, unit] {
        powerOffUnit = unit;
        const std::int64_t left = dueMs - clock().nowMs();
        powerOffTimer.start(int(std::clamp<std::int64_t>(left, 1, powerOffDelayMs)));
    });
}

void WirelessTxDevice::powerOffDue()
{
    powerOffTimer.stop();
    // Through the liveness token again: traffic stopped since the timer was
    // armed means no unit is to be addressed any more. Retargeted meanwhile:
    // the command was for the unit that reported its toggle on, not the new one.
    post([this] {
        const int id = target.get();
        if (id != -1 && id == powerOffUnit && unitRole() != 2)
            SendWirelessModeCommand(id, hidDevices, false, true);
        powerOffUnit = -1;
    });
}

// --- ThruStatus ---

ThruStatus ThruStatus::parse(const std::uint8_t* data, std::size_t length)
{
    const auto byteAt = [&](std::size_t i) -> std::uint8_t { return data != nullptr && i < length ? data[i] : 0; };
    const auto u16At = [&](std::size_t i) { return std::uint16_t(byteAt(i) | byteAt(i + 1) << 8); };
    const auto u32At = [&](std::size_t i) { return std::uint32_t(u16At(i)) | std::uint32_t(u16At(i + 2)) << 16; };

    ThruStatus s;
    s.serialNumber = u32At(0);
    s.version = u16At(8);
    s.lockMute = byteAt(14);
    s.backupFlag = byteAt(15);
    s.parameter6 = byteAt(16);
    s.alwaysFlag = byteAt(17);
    s.ledsBrightness = byteAt(18);
    s.markerFlag = byteAt(20);
    s.lavGain = byteAt(21);
    s.battery = byteAt(22);
    s.productId = u16At(23);
    s.levelmateMode = byteAt(25);
    s.buttonFlag = byteAt(26);
    s.levelmateLevel = byteAt(27);
    s.timeoutAndHighPass = byteAt(28);
    return s;
}

// --- WirelessTxThruDevice ---

WirelessTxThruDevice::WirelessTxThruDevice(HidDevices& devices, int n)
    : WirelessTxDevice(devices, Automatic),
      WirelessRecMode(*this, 4, 27, 33, std::uint8_t(13 + n), true),
      WirelessButtonMode(*this, 1, nullptr, 29, 23, std::uint8_t(13 + n), true),
      WirelessSedgeLockMute(*this, 23, std::uint8_t(13 + n), true),
      WirelessLevelmate(*this, std::uint8_t(22 + n)),
      WirelessLEDsBrightness(*this, 26, std::uint8_t(13 + n), true),
      WirelessLavGain(*this, 8, std::uint8_t(13 + n), true),
      WirelessHpf(*this, 43 + n),
      WirelessTimeoutEnabled(*this, 41 + n),
      transmitterIndex(n)
{
    // A transmitter that answers again re-arms the absent notice. One that
    // goes does not: the poll that found its slot empty has sent the notice
    // already, before the receiver published the absence.
    presenceReset.changed.connect([this](bool present) {
        if (present)
            absentNoticeSent.store(0);
    });
    stopRequest.changed.connect([this](bool stop) { OnStopRequestChanged(stop); });
    noiseReduction.changed.connect([this](NoiseReductionMode mode) { OnNoiseReductionChanged(mode); });
}

WirelessTxThruDevice::~WirelessTxThruDevice()
{
    stopTraffic();
}

bool WirelessTxThruDevice::pausedAfterFailure(std::int64_t now, int pauseMs) const
{
    const std::int64_t failed = lastFailureMs.load();
    if (failed == noFailure)
        return false;
    const std::int64_t elapsed = now - failed;
    return elapsed >= 0 && elapsed < pauseMs;
}

bool WirelessTxThruDevice::Poll(bool immediate)
{
    const std::uint8_t n = std::uint8_t(transmitterIndex);
    const std::size_t count = std::min<std::size_t>(reportLength() >= 2 ? reportLength() - 2u : 0u, 34u);
    std::array<std::uint8_t, 34> data {};
    const bool read = ReadParameter(std::uint8_t(11 + n), data.data(), std::uint8_t(count));

    const std::int64_t now = clock().nowMs();
    if (!read)
    {
        lastFailureMs.store(now);
        return false;
    }
    if (pausedAfterFailure(now, statusPauseMs))
        return false;

    const ThruStatus status = ThruStatus::parse(data.data(), count);
    const std::uint8_t zero = 0;
    if (status.productId == 0)
    {
        if (absentNoticeSent.exchange(1) == 0)
            WriteParameter(std::uint8_t(26 + n), &zero, 1);
        return false;
    }
    polledProductId.store(status.productId);

    if (sendKeepAlive != 0)
    {
        if (keepAliveCounter > keepAliveSpacing)
        {
            keepAliveCounter = 0;
            WriteParameter(std::uint8_t(26 + n), &zero, 1);
        }
        else
        {
            ++keepAliveCounter;
        }
    }

    nameUnavailable.store(status.serialNumber == 0 || status.version == 0 ? 1 : 0);

    if (immediate)
        ApplyStatus(status, false);
    else
        post([this, status, reads = ReadFence::postingAll(statusFences())] {
            ApplyStatus(status, ReadFence::anyStale(statusFences(), reads));
        });
    return true;
}

std::array<ReadFence*, 8> WirelessTxThruDevice::statusFences()
{
    return { &this->WirelessRecMode::readFence,
             &this->WirelessButtonMode::readFence,
             &this->WirelessSedgeLockMute::readFence,
             &this->WirelessLevelmate::readFence,
             &this->WirelessLEDsBrightness::readFence,
             &this->WirelessLavGain::readFence,
             &this->WirelessHpf::readFence,
             &this->WirelessTimeoutEnabled::readFence };
}

void WirelessTxThruDevice::SyncWithDevice()
{
    // A transmitter behind a receiver has no settings read of its own: its
    // values come with the status record.
}

void WirelessTxThruDevice::ApplyStatus(const ThruStatus& status, bool stale)
{
    // A record that may predate a write of any of its settings would undo
    // it; dropped or not, it answers a pending parameter 6.
    const bool parameter6 = parameter6Pending.exchange(0) != 0;
    if (stale || parameter6 || stopRequest.get())
        return;

    ScopedFlag storing(updatingFromDevice);
    const unsigned product = status.productId;

    readsThirdCommand = readsButtonFlag(product);
    writesBackupCommand = !hasFilterAndTimeout(product);
    recordButtonSupported = hasRecordButton(product);
    if (product == 99)
        writesSecondCommand = false;

    const RecordingModeType recording = status.buttonFlag != 0   ? recordingButton
                                        : status.alwaysFlag != 0 ? recordingAlways
                                        : status.backupFlag != 0 ? recordingBackup
                                                                 : recordingOff;
    recordingMode.set(recording);

    // The smallest professional transmitter has no lock-mute input: it reads as on.
    const std::uint8_t lockMuteInput = product == 99 ? 1 : status.lockMute;
    const ButtonModeType button = recording == recordingButton && hasRecordButton(product) ? buttonRecord
                                  : status.markerFlag == 1                                 ? buttonMarker
                                  : lockMuteInput == 0                                     ? buttonMute
                                                                                           : buttonNone;
    buttonMode.set(button);

    batteryLevel.set(status.battery);
    txParameter6.set(status.parameter6);
    ledsBrightness.set(LEDsBrightnessType(status.ledsBrightness));
    lavGain.set(status.lavGain);
    productId.set(status.productId);
    levelmateMode.set(LevelmateMode(status.levelmateMode));
    manualLevel.set(status.levelmateLevel);
    if (hasFilterAndTimeout(product))
    {
        highPassFilter.set(HighPassFiltrable((status.timeoutAndHighPass >> 1) & 0x03));
        timeoutEnabled.set((status.timeoutAndHighPass & 0x01) != 0);
    }
    lockMute.set(status.lockMute != 0);
    serialText.set(juce::String(status.serialNumber));
    firmwareVersion.set(FirmwareVersion::fromStatusWord(status.version));
}

bool WirelessTxThruDevice::PollName()
{
    if (nameUnavailable.load() != 0)
        return true;
    juce::String name;
    if (!ReadTextParameter(std::uint8_t(15 + transmitterIndex), name))
        return false;

    // Units that keep their factory name answer the family's name.
    const unsigned product = polledProductId.load();
    if (product == 95 && name == "Airlet")
        name = "Airlet TX";
    else if ((product == 86 || product == 95) && name == "Vesper")
        name = "Vesper TX";

    post([this, name] {
        ScopedFlag storing(updatingFromDevice);
        deviceName.set(name);
    });
    return true;
}

bool WirelessTxThruDevice::PollMicro(bool)
{
    // The LED form is the message thread's to read; set it there, once.
    if (!ledFormPosted.exchange(true))
        post([this] { usesLedCommand61 = true; });

    const std::uint8_t n = std::uint8_t(transmitterIndex);
    std::array<std::uint8_t, microStatusBytes> request {};
    request[0] = microStatusCommand;
    request[1] = std::uint8_t(n + 1);
    std::array<std::uint8_t, microStatusBytes> reply {};
    const hidrequest::Reply answer = hidrequest::exchange(hidDevices, addressedUnit(), microStatusReport, request.data(),
                                                          request.size(), reply.data(), reply.size(),
                                                          microStatusTimeoutMs);
    const std::int64_t now = clock().nowMs();
    if (!answer.answered)
    {
        lastFailureMs.store(now);
        return false;
    }
    if (pausedAfterFailure(now, microPauseMs))
        return false;

    // Only the bytes the unit sent count; the rest read as 0.
    const std::size_t length = std::min(answer.length, reply.size());
    const auto byteAt = [&](std::size_t i) -> std::uint8_t { return i < length ? reply[i] : 0; };
    const std::uint32_t version = std::uint32_t(byteAt(2)) | std::uint32_t(byteAt(3)) << 8
                                  | std::uint32_t(byteAt(4)) << 16 | std::uint32_t(byteAt(5)) << 24;
    if (version == 0)
        return false;
    const std::uint8_t battery = byteAt(9);
    const std::uint8_t ledCode = byteAt(10);
    const std::uint8_t mode = byteAt(11);

    if (mode != noiseReductionOff && mode != noiseReductionLow && mode != noiseReductionHigh)
    {
        const std::uint8_t off = noiseReductionOff;
        WriteParameter(noiseReductionCommand, &off, 1, std::uint8_t(n + 1));
    }

    nameUnavailable.store(1);
    const std::array<ReadFence*, 2> fences { &this->WirelessLevelmate::readFence,
                                             &this->WirelessLEDsBrightness::readFence };
    post([this, version, battery, ledCode, mode, fences, reads = ReadFence::postingAll(fences)] {
        // As a status record: a stale one, or one with parameter 6 pending, is dropped.
        const bool parameter6 = parameter6Pending.exchange(0) != 0;
        if (ReadFence::anyStale(fences, reads) || parameter6 || stopRequest.get())
            return;

        ScopedFlag storing(updatingFromDevice);
        readsThirdCommand = false;
        writesBackupCommand = false;
        recordButtonSupported = false;
        static constexpr std::array<LEDsBrightnessType, 4> leds { ledsBright, ledsMid, ledsLow, ledsLowest };
        if (ledCode < leds.size())
            ledsBrightness.set(leds[ledCode]);
        productId.set(105);
        noiseReduction.set(NoiseReductionMode(mode));
        batteryLevel.set(battery);
        serialText.set("FFFFFFFF");
        firmwareVersion.set(FirmwareVersion::fromMicroWord(version));
    });
    return true;
}

void WirelessTxThruDevice::OnNameChanged(juce::String name)
{
    if (updatingFromDevice)
        return;
    WriteTextParameter(name, std::uint8_t(15 + transmitterIndex));
}

void WirelessTxThruDevice::OnClockChanged(unsigned int clockSeconds)
{
    if (updatingFromDevice)
        return;
    const std::array<std::uint8_t, 4> bytes { std::uint8_t(clockSeconds), std::uint8_t(clockSeconds >> 8),
                                              std::uint8_t(clockSeconds >> 16), std::uint8_t(clockSeconds >> 24) };
    WriteParameter(std::uint8_t(13 + transmitterIndex), bytes.data(), 4, std::uint8_t(6 + transmitterIndex));
}

bool WirelessTxThruDevice::SetTxParameter6(std::uint8_t value)
{
    parameter6Pending.store(1);
    return WriteParameter(std::uint8_t(13 + transmitterIndex), &value, 1, forwardedParameter6);
}

void WirelessTxThruDevice::OnStopRequestChanged(bool stop)
{
    // Sent whatever the guard says: the receiver must learn that the program
    // lets go of this transmitter.
    if (!stop)
        return;
    pollingActive.set(false);
    const std::uint8_t one = 1;
    WriteParameter(std::uint8_t(13 + transmitterIndex), &one, 1, forwardedStopRequest);
}

void WirelessTxThruDevice::OnNoiseReductionChanged(NoiseReductionMode mode)
{
    if (updatingFromDevice)
        return;
    parameter6Pending.store(1);
    const std::uint8_t byte = std::uint8_t(mode);
    WriteParameter(noiseReductionCommand, &byte, 1, std::uint8_t(transmitterIndex + 1));
}
