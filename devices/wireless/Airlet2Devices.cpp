#include "devices/wireless/Airlet2Devices.h"

#include "common/ScopedFlag.h"
#include "common/ThreadChecks.h"

#include <array>

namespace {

constexpr std::uint8_t safetyChannelCommand = 7;
constexpr std::uint8_t lavGainCommand = 14;
constexpr std::uint8_t dropoutCommand = 33;
constexpr std::uint8_t buttonModeCommand = 10;
constexpr std::uint8_t highPassCommand = 37;
constexpr std::uint8_t timeoutCommand = 35;
constexpr std::uint8_t lockMuteCommand = 4;
constexpr std::uint8_t command11 = 11;

// Firmware below 2.3.3 takes 27-byte reports.
constexpr std::uint32_t airlet2LongReportsFrom = 0x020303;

std::uint8_t flagByte(bool on)
{
    return on ? 1 : 0;
}

} // namespace

// --- Airlet2Rx ---------------------------------------------------------------

Airlet2Rx::Airlet2Rx(HidDevices& devices, bool forceSplitOutput)
    : WirelessRxDevice(devices, forceSplitOutput),
      WirelessButtonMode(*this, 0, nullptr, 10, 4, 0, false),
      WirelessBackLight(asDevice()),
      WirelessSafetyChannel(asDevice())
{
    WirelessButtonMode::recordButtonSupported = true;
    // With the split held, the receiver keeps its transmitters in view itself.
    if (!forceSplitOutput)
        for (auto& transmitter : throughTransmitters)
            transmitter->sendKeepAlive = 1;
}

Airlet2Rx::~Airlet2Rx()
{
    stopTraffic();
}

bool Airlet2Rx::Poll(bool storeNow)
{
    if (!WirelessRxDevice::Poll(storeNow))
        return false;
    return WirelessBackLight::Poll(storeNow);
}

void Airlet2Rx::SyncWithDevice()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    WirelessRxDevice::SyncWithDevice();
    if (unitRole() == 2)
        return;
    WirelessButtonMode::Poll();
    ScopedFlag storing(updatingFromDevice);
    std::uint8_t channel = 0;
    if (ReadParameter(safetyChannelCommand, &channel, 1))
        safetyChannel.set(channel);
}

bool Airlet2Rx::UsesShortReports(std::uint32_t firmwareVersion) const
{
    return firmwareBelow(firmwareVersion, airlet2LongReportsFrom);
}

// --- Airlet2Tx ---------------------------------------------------------------

Airlet2Tx::Airlet2Tx(HidDevices& devices)
    : WirelessTxDevice(devices, Automatic),
      WirelessRecMode(*this, 5, 13, 15, 0, false),
      WirelessButtonMode(*this, 1, this, 10, 4, 0, false),
      WirelessLavGain(*this, 14, 0, false),
      WirelessLEDsBrightness(*this, 12, 0, false)
{
    readsThirdCommand = true;
    writesBackupCommand = true;
    recordButtonSupported = true;
}

Airlet2Tx::~Airlet2Tx()
{
    stopTraffic();
}

void Airlet2Tx::SyncWithDevice()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    WirelessTxDevice::SyncWithDevice();
    if (unitRole() == 2)
        return;
    WirelessRecMode::Poll();
    WirelessButtonMode::Poll();
    {
        ScopedFlag storing(updatingFromDevice);
        std::uint8_t gain = 0;
        if (ReadParameter(lavGainCommand, &gain, 1))
            lavGain.set(gain);
    }
    WirelessLEDsBrightness::Poll();
}

bool Airlet2Tx::UsesShortReports(std::uint32_t firmwareVersion) const
{
    return firmwareBelow(firmwareVersion, airlet2LongReportsFrom);
}

// --- CorvidII ----------------------------------------------------------------

CorvidIIRx::CorvidIIRx(HidDevices& devices, bool forceSplitOutput) : WirelessRxDevice(devices, forceSplitOutput)
{
    convertGainOnModeChange = false;
}

CorvidIIRx::~CorvidIIRx()
{
    stopTraffic();
}

// The kit's receiver answers only the common reads; its gain, output mode
// and transmitters are not asked.
bool CorvidIIRx::Poll(bool storeNow)
{
    return WirelessDevice::Poll(storeNow);
}

void CorvidIIRx::SyncWithDevice() {}

bool CorvidIIRx::UsesShortReports(std::uint32_t) const
{
    return false;
}

CorvidIITx::CorvidIITx(HidDevices& devices) : WirelessTxDevice(devices, Automatic) {}

CorvidIITx::~CorvidIITx()
{
    stopTraffic();
}

void CorvidIITx::SyncWithDevice() {}

bool CorvidIITx::UsesShortReports(std::uint32_t) const
{
    return false;
}

// --- Sedge -------------------------------------------------------------------

Sedge::Sedge(HidDevices& devices)
    : WirelessTxDevice(devices, Automatic),
      WirelessLevelmate(*this, 21),
      WirelessRecMode(*this, 5, 13, 19, 0, false),
      WirelessLEDsBrightness(*this, 12, 0, false),
      WirelessDropoutEnabled(asDevice())
{
    buttonMode.changed.connect(&Sedge::OnButtonModeChanged, this);
    highPassFilter.changed.connect(&Sedge::OnHighPassFilterChanged, this);
    timeoutEnabled.changed.connect(&Sedge::OnTimeoutEnabledChanged, this);
    lockMute.changed.connect(&Sedge::OnLockMuteChanged, this);
    command11Byte0.changed.connect([this](unsigned char value) {
        writeCommand11({ value, command11Byte1.get(), command11Byte2.get() });
    });
    command11Byte1.changed.connect([this](unsigned char value) {
        writeCommand11({ command11Byte0.get(), value, command11Byte2.get() });
    });
    command11Byte2.changed.connect([this](unsigned char value) {
        writeCommand11({ command11Byte0.get(), command11Byte1.get(), value });
    });

    readsThirdCommand = true;
    writesBackupCommand = false;
}

Sedge::~Sedge()
{
    stopTraffic();
}

bool Sedge::Poll(bool storeNow)
{
    if (!WirelessDevice::Poll(storeNow))
        return false;
    return WirelessLevelmate::Poll(storeNow);
}

void Sedge::SyncWithDevice()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    WirelessTxDevice::SyncWithDevice();
    if (unitRole() == 2)
        return;
    ScopedFlag storing(updatingFromDevice);
    WirelessLevelmate::Poll(true);
    WirelessLEDsBrightness::Poll();
    WirelessRecMode::Poll();

    std::uint8_t dropout = 0;
    if (ReadParameter(dropoutCommand, &dropout, 1))
        dropoutEnabled.set(dropout == 1);

    // One set: a unit that stops answering part way leaves all four as they were.
    std::uint8_t button = 0, highPass = 0, timeout = 0, lock = 0;
    if (!ReadParameter(buttonModeCommand, &button, 1) || !ReadParameter(highPassCommand, &highPass, 1)
        || !ReadParameter(timeoutCommand, &timeout, 1) || !ReadParameter(lockMuteCommand, &lock, 1))
        return;
    buttonMode.set(button == 1 ? buttonMarker : buttonNone);
    highPassFilter.set(HighPassFiltrable(highPass));
    timeoutEnabled.set(timeout == 1);
    lockMute.set(lock == 1);

    std::array<std::uint8_t, 3> bytes {};
    if (!ReadParameter(command11, bytes.data(), std::uint8_t(bytes.size())))
        return;
    command11Byte0.set(bytes[0]);
    command11Byte1.set(bytes[1]);
    command11Byte2.set(bytes[2]);
}

bool Sedge::UsesShortReports(std::uint32_t) const
{
    return false;
}

void Sedge::OnButtonModeChanged(ButtonModeType mode)
{
    if (updatingFromDevice)
        return;
    // Only the marker has a switch of its own; mute and record read as none.
    writeByte(buttonModeCommand, flagByte(mode == buttonMarker));
}

void Sedge::OnHighPassFilterChanged(HighPassFiltrable value)
{
    if (updatingFromDevice)
        return;
    writeByte(highPassCommand, static_cast<std::uint8_t>(value));
}

void Sedge::OnTimeoutEnabledChanged(bool on)
{
    if (updatingFromDevice)
        return;
    writeByte(timeoutCommand, flagByte(on));
}

void Sedge::OnLockMuteChanged(bool on)
{
    if (updatingFromDevice)
        return;
    writeByte(lockMuteCommand, flagByte(on));
}

void Sedge::writeCommand11(const std::array<unsigned char, 3>& bytes)
{
    if (updatingFromDevice)
        return;
    WriteParameter(command11, bytes.data(), std::uint8_t(bytes.size()));
}

void Sedge::writeByte(std::uint8_t command, std::uint8_t value)
{
    // Not checked: these settings are read again only at the next synchronisation.
    WriteParameter(command, &value, 1);
}
