#include "devices/wireless/WirelessFeatures.h"

#include "common/ScopedFlag.h"
#include "devices/common/HidRequest.h"
#include "devices/common/SetOnce.h"
#include "engine/HidDevices.h"

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

namespace {

// Stores values read from the unit: at once (a synchronisation on the message
// thread) or posted from the poll thread. A posted store is dropped when the
// fence says a write came since it was read, as the read may predate it. Guarded
// stores run with updatingFromDevice set, so they are not written back.
void storeRead(WirelessDevice& device, bool storeNow, ReadFence* fence, std::function<void()> store,
               bool guarded = true)
{
    auto run = [&device, guarded, store = std::move(store)] {
        if (!guarded)
        {
            store();
            return;
        }
        ScopedFlag scope(device.updatingFromDevice);
        store();
    };
    if (storeNow)
    {
        run();
        return;
    }
    const unsigned read = fence != nullptr ? fence->posting() : 0;
    device.post([fence, read, run = std::move(run)] {
        if (fence != nullptr && fence->stale(read))
            return;
        run();
    });
}

// One data byte, addressed as configured: [f ? i : c, f ? c : i, value].
bool writeAddressed(WirelessDevice& device, std::uint8_t command, std::uint8_t index, bool forwarded,
                    std::uint8_t value)
{
    return device.WriteParameter(forwarded ? index : command, &value, 1, forwarded ? command : index);
}

template <typename Enum>
std::uint8_t wireByte(Enum value)
{
    return static_cast<std::uint8_t>(value);
}

// The LED brightness codes of the command-61 form.
std::uint8_t ledCode61(std::uint8_t brightness)
{
    switch (brightness)
    {
        case 254: return 1;
        case 1: return 2;
        case 2: return 3;
        default: return 0; // 255, 0, 223 and every other value
    }
}

WirelessDevice::LEDsBrightnessType ledBrightnessOf61(std::uint8_t code)
{
    switch (code)
    {
        case 1: return WirelessDevice::ledsMid;
        case 2: return WirelessDevice::ledsLow;
        case 3: return WirelessDevice::ledsLowest;
        default: return WirelessDevice::ledsBright;
    }
}


} // namespace

// --- Levelmate ---

WirelessLevelmate::WirelessLevelmate(WirelessDevice& d, unsigned char c) : levelmateCommand(c), device(d)
{
    levelmateMode.changed.connect(&WirelessLevelmate::OnLevelmateModeChanged, this);
}

void WirelessLevelmate::OnLevelmateModeChanged(WirelessDevice::LevelmateMode mode)
{
    if (device.updatingFromDevice)
        return;
    const auto writing = readFence.writing();
    const std::uint8_t m = wireByte(mode);
    device.WriteParameter(levelmateCommand, &m, 1, 0);
    // A byte 2..32 is off with a manual level; the level has no write of its own.
    if (m >= 2 && m <= 32)
        manualLevel.set(static_cast<unsigned char>(m - 2));
}

bool WirelessLevelmate::Poll(bool storeNow)
{
    std::array<std::uint8_t, 2> data {};
    if (!device.ReadParameter(levelmateCommand, data.data(), 2, 0))
        return false;
    storeRead(device, storeNow, &readFence, [this, data] {
        levelmateMode.set(static_cast<WirelessDevice::LevelmateMode>(data[0]));
        manualLevel.set(data[1]);
    });
    return true;
}

// --- LED brightness ---

WirelessLEDsBrightness::WirelessLEDsBrightness(WirelessDevice& d, unsigned char c, unsigned char i, bool f)
    : ledsCommand(c), ledsIndex(i), ledsForwarded(f), device(d)
{
    ledsBrightness.changed.connect(&WirelessLEDsBrightness::OnLedsBrightnessChanged, this);
}

void WirelessLEDsBrightness::OnLedsBrightnessChanged(WirelessDevice::LEDsBrightnessType value)
{
    if (device.updatingFromDevice)
        return;
    const auto writing = readFence.writing();
    if (!usesLedCommand61)
    {
        writeAddressed(device, ledsCommand, ledsIndex, ledsForwarded, wireByte(value));
        return;
    }
    // Unit 0 is the receiver itself, 1 and 2 its transmitters.
    const std::array<std::uint8_t, 2> data { static_cast<std::uint8_t>(ledsForwarded ? ledsIndex - 12 : 0),
                                             ledCode61(wireByte(value)) };
    device.WriteParameter(61, data.data(), 2, 0);
}

bool WirelessLEDsBrightness::Poll()
{
    ScopedFlag scope(device.updatingFromDevice);
    std::uint8_t value = 0;
    if (usesLedCommand61)
    {
        if (!device.ReadParameter(61, &value, 1, 0))
            return false;
        ledsBrightness.set(ledBrightnessOf61(value));
        return true;
    }
    if (!device.ReadParameter(ledsCommand, &value, 1, ledsIndex))
        return false;
    ledsBrightness.set(static_cast<WirelessDevice::LEDsBrightnessType>(value));
    return true;
}

// --- lavalier gain ---

WirelessLavGain::WirelessLavGain(WirelessDevice& d, unsigned char c, unsigned char i, bool f)
    : lavGainCommand(c), lavGainIndex(i), lavGainForwarded(f), device(d)
{
    lavGain.changed.connect(&WirelessLavGain::OnLavGainChanged, this);
}

void WirelessLavGain::OnLavGainChanged(unsigned char value)
{
    if (device.updatingFromDevice)
        return;
    const auto writing = readFence.writing();
    writeAddressed(device, lavGainCommand, lavGainIndex, lavGainForwarded, value);
}

// --- recording mode ---

WirelessRecMode::WirelessRecMode(WirelessDevice& d, unsigned char backup, unsigned char always, unsigned char button,
                                 unsigned char i, bool f)
    : backupCommand(backup), alwaysCommand(always), buttonCommand(button), recIndex(i), recForwarded(f), device(d)
{
    recordingMode.changed.connect(&WirelessRecMode::OnRecordingModeChanged, this);
}

bool WirelessRecMode::writeFlag(unsigned char command, bool on)
{
    const auto writing = readFence.writing();
    return writeAddressed(device, command, recIndex, recForwarded, on ? 1 : 0);
}

bool WirelessRecMode::readFlag(unsigned char command, std::uint8_t& value)
{
    return device.ReadParameter(command, &value, 1, recIndex);
}

void WirelessRecMode::OnRecordingModeChanged(WirelessTxDeviceTypes::RecordingModeType mode)
{
    if (device.updatingFromDevice)
        return;
    using Rec = WirelessTxDeviceTypes;
    const bool always = mode == Rec::recordingAlways;
    const bool backup = writesBackupCommand && (mode == Rec::recordingAlways || mode == Rec::recordingBackup);
    const bool button = mode == Rec::recordingButton;
    // Later flags keep their old values on the unit when an earlier write fails.
    if (!writeFlag(alwaysCommand, always))
        return;
    if (writesBackupCommand && !writeFlag(backupCommand, backup))
        return;
    writeFlag(buttonCommand, button);
}

bool WirelessRecMode::Poll()
{
    using Rec = WirelessTxDeviceTypes;
    ScopedFlag scope(device.updatingFromDevice);
    std::uint8_t always = 0, backup = 0, button = 0;
    if (!readFlag(alwaysCommand, always) || !readFlag(backupCommand, backup))
        return false;
    if (readsThirdCommand && !readFlag(buttonCommand, button))
        return false;
    recordingMode.set(button != 0   ? Rec::recordingButton
                      : always != 0 ? Rec::recordingAlways
                      : backup != 0 ? Rec::recordingBackup
                                    : Rec::recordingOff);
    return true;
}

// --- button mode ---

WirelessButtonMode::WirelessButtonMode(WirelessDevice& d, int v, WirelessRecMode* l, unsigned char marker,
                                       unsigned char second, unsigned char i, bool f)
    : variant(v), markerCommand(marker), secondCommand(second), buttonIndex(i), buttonForwarded(f), device(d), link(l)
{
    buttonMode.changed.connect(&WirelessButtonMode::OnButtonModeChanged, this);
    if (link != nullptr)
        linkConnection = link->recordingMode.changed.connect(&WirelessButtonMode::OnRecordingModeChanged, this);
}

bool WirelessButtonMode::writeFlag(unsigned char command, bool on)
{
    const auto writing = readFence.writing();
    return writeAddressed(device, command, buttonIndex, buttonForwarded, on ? 1 : 0);
}

bool WirelessButtonMode::readFlag(unsigned char command, std::uint8_t& value)
{
    return device.ReadParameter(command, &value, 1, buttonIndex);
}

WirelessTxDeviceTypes::RecordingModeType WirelessButtonMode::linkedMode() const
{
    return link != nullptr ? link->recordingMode.get() : WirelessTxDeviceTypes::recordingOff;
}

void WirelessButtonMode::OnButtonModeChanged(WirelessDevice::ButtonModeType mode)
{
    if (device.updatingFromDevice && !rereading)
        return;
    using Rec = WirelessTxDeviceTypes;
    const bool transmitter = variant == 1;
    auto recording = linkedMode();
    bool marker = false;
    bool second = true;
    switch (mode)
    {
        case WirelessDevice::buttonNone:
        case WirelessDevice::buttonMarker:
            marker = mode == WirelessDevice::buttonMarker;
            if (recording == Rec::recordingButton)
                recording = Rec::recordingOff;
            break;
        case WirelessDevice::buttonMute:
            if (transmitter)
            {
                second = false;
                if (recording == Rec::recordingButton)
                    recording = Rec::recordingOff;
                break;
            }
            [[fallthrough]]; // a receiver's mute is its record
        case WirelessDevice::buttonRecord:
            if (transmitter && recordButtonSupported)
                recording = Rec::recordingButton;
            break;
        default:
            // Not a mode of the unit's: the flags of none, the recording left alone.
            break;
    }
    writeFlag(markerCommand, marker);
    if (writesSecondCommand)
        writeFlag(secondCommand, second);
    if (link != nullptr)
        setOnce(link->recordingMode, recording); // writes the recording flags when it changed
}

void WirelessButtonMode::OnRecordingModeChanged(WirelessTxDeviceTypes::RecordingModeType)
{
    // The button flags follow the recording mode on the unit; the mode they
    // now give is rewritten when it differs.
    const bool saved = rereading;
    rereading = true;
    Poll();
    rereading = saved;
}

bool WirelessButtonMode::Poll()
{
    ScopedFlag scope(device.updatingFromDevice);
    const bool transmitter = variant == 1;
    std::uint8_t marker = 0;
    std::uint8_t second = 1;
    if (!readFlag(markerCommand, marker))
        return false;
    if (transmitter && !readFlag(secondCommand, second))
        return false;
    WirelessDevice::ButtonModeType mode = WirelessDevice::buttonNone;
    if (transmitter && recordButtonSupported && linkedMode() == WirelessTxDeviceTypes::recordingButton)
        mode = WirelessDevice::buttonRecord;
    else if (marker == 1)
        mode = WirelessDevice::buttonMarker;
    else if (transmitter && second == 0)
        mode = WirelessDevice::buttonMute;
    // A re-read after a recording-mode change writes the mode it derives.
    setOnce(buttonMode, mode);
    return true;
}

// --- lock-mute, high pass, time-out, drop-out ---

WirelessSedgeLockMute::WirelessSedgeLockMute(WirelessDevice& d, unsigned char c, unsigned char i, bool f)
    : lockMuteCommand(c), lockMuteIndex(i), lockMuteForwarded(f), device(d)
{
    lockMute.changed.connect(&WirelessSedgeLockMute::OnLockMuteChanged, this);
}

void WirelessSedgeLockMute::OnLockMuteChanged(bool value)
{
    if (device.updatingFromDevice)
        return;
    const auto writing = readFence.writing();
    writeAddressed(device, lockMuteCommand, lockMuteIndex, lockMuteForwarded, value ? 1 : 0);
}

WirelessHpf::WirelessHpf(WirelessDevice& d, int c) : hpfCommand(c), device(d)
{
    highPassFilter.changed.connect(&WirelessHpf::OnHighPassFilterChanged, this);
}

void WirelessHpf::OnHighPassFilterChanged(HighPassFiltrable value)
{
    if (device.updatingFromDevice)
        return;
    const auto writing = readFence.writing();
    const std::uint8_t v = wireByte(value);
    device.WriteParameter(static_cast<std::uint8_t>(hpfCommand), &v, 1, 0);
}

WirelessTimeoutEnabled::WirelessTimeoutEnabled(WirelessDevice& d, int c) : timeoutCommand(c), device(d)
{
    timeoutEnabled.changed.connect(&WirelessTimeoutEnabled::OnTimeoutEnabledChanged, this);
}

void WirelessTimeoutEnabled::OnTimeoutEnabledChanged(bool value)
{
    if (device.updatingFromDevice)
        return;
    const auto writing = readFence.writing();
    const std::uint8_t v = value ? 1 : 0;
    device.WriteParameter(static_cast<std::uint8_t>(timeoutCommand), &v, 1, 0);
}

WirelessDropoutEnabled::WirelessDropoutEnabled(WirelessDevice& d) : device(d)
{
    dropoutEnabled.changed.connect(&WirelessDropoutEnabled::OnDropoutEnabledChanged, this);
}

void WirelessDropoutEnabled::OnDropoutEnabledChanged(bool value)
{
    if (device.updatingFromDevice)
        return;
    const std::uint8_t v = value ? 1 : 0;
    device.WriteParameter(33, &v, 1, 0);
}

// --- pairing ---

WirelessPairing::WirelessPairing(WirelessDevice& d) : device(d)
{
    pairingState1.changed.connect([this](WirelessDevice::PairingState s) { write(24, s); });
    pairingState2.changed.connect([this](WirelessDevice::PairingState s) { write(25, s); });
}

void WirelessPairing::write(unsigned char command, WirelessDevice::PairingState state)
{
    if (device.updatingFromDevice)
        return;
    const auto writing = readFence.writing();
    if (state == WirelessDevice::paired)
        return; // the unit's own report, never a request
    const std::uint8_t v = wireByte(state);
    device.WriteParameter(command, &v, 1, 0);
}

bool WirelessPairing::Poll(bool storeNow)
{
    std::uint8_t first = 0, second = 0;
    if (!device.ReadParameter(24, &first, 1, 0) || !device.ReadParameter(25, &second, 1, 0))
        return false;
    storeRead(device, storeNow, &readFence, [this, first, second] {
        pairingState1.set(static_cast<WirelessDevice::PairingState>(first));
        pairingState2.set(static_cast<WirelessDevice::PairingState>(second));
    });
    return true;
}

WirelessMicroPairing::WirelessMicroPairing(WirelessDevice& d) : device(d)
{
    pairingState1.changed.connect(&WirelessMicroPairing::write, this);
    pairingState2.changed.connect(&WirelessMicroPairing::write, this);
}

void WirelessMicroPairing::write(WirelessDevice::PairingState state)
{
    if (device.updatingFromDevice || state != WirelessDevice::pairing)
        return;
    // No report-9 parameter: it goes out on the unit the device addresses.
    const int unit = device.addressedUnit();
    if (unit == -1)
        return; // no wireless unit targeted
    std::array<std::uint8_t, 16> request {};
    request[0] = 'M';
    request[1] = 3;
    std::array<std::uint8_t, 16> reply {};
    // Both slots send the same request; the reply only paces the next one.
    hidrequest::exchange(device.table(), unit, 1, request.data(), request.size(), reply.data(), reply.size(),
                         250);
}

// --- backlight, safety channel ---

WirelessBackLight::WirelessBackLight(WirelessDevice& d) : device(d)
{
    backlight.changed.connect(&WirelessBackLight::OnBacklightChanged, this);
}

void WirelessBackLight::OnBacklightChanged(unsigned char value)
{
    if (device.updatingFromDevice)
        return;
    const auto writing = readFence.writing();
    device.WriteParameter(4, &value, 1, 0);
}

bool WirelessBackLight::Poll(bool storeNow)
{
    std::uint8_t value = 0;
    if (!device.ReadParameter(4, &value, 1, 0))
        return false;
    storeRead(device, storeNow, &readFence, [this, value] { backlight.set(value); });
    return true;
}

WirelessSafetyChannel::WirelessSafetyChannel(WirelessDevice& d) : device(d)
{
    safetyChannel.changed.connect(&WirelessSafetyChannel::OnSafetyChannelChanged, this);
}

void WirelessSafetyChannel::OnSafetyChannelChanged(unsigned char value)
{
    if (device.updatingFromDevice)
        return;
    const auto writing = readFence.writing();
    device.WriteParameter(7, &value, 1, 0);
}

bool WirelessSafetyChannel::Poll(bool storeNow)
{
    std::uint8_t value = 0;
    if (!device.ReadParameter(7, &value, 1, 0))
        return false;
    storeRead(device, storeNow, &readFence, [this, value] { safetyChannel.set(value); });
    return true;
}

// --- charging case ---

WirelessChargeCase::WirelessChargeCase(WirelessDevice& d) : device(d) {}

bool WirelessChargeCase::Poll(bool storeNow)
{
    if (reads.load() > 9)
        return true;
    std::array<std::uint8_t, 5> data {};
    if (!device.ReadParameter(32, data.data(), 5, 0))
        return false;
    const bool inCase = data[0] == 1;
    const std::uint32_t id = std::uint32_t(data[1]) | std::uint32_t(data[2]) << 8 | std::uint32_t(data[3]) << 16
                             | std::uint32_t(data[4]) << 24;
    juce::String idText;
    if (inCase && id != 0)
    {
        char digits[9] = {};
        std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned int>(id));
        idText = digits;
    }
    // Nothing is written from here: no write to wait for, no echo to stop.
    storeRead(
        device, storeNow, nullptr,
        [this, inCase, idText] {
            inChargeCase.set(inCase);
            chargeCaseId.set(idText);
        },
        false);
    ++reads;
    return true;
}
