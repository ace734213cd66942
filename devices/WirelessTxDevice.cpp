#include "devices/WirelessTxDevice.h"

// Stand-in bodies until the transmitter protocol lands.
WirelessTxDevice::WirelessTxDevice(HidDevices& devices, SyncMode mode) : WirelessDevice(devices, mode) {}
WirelessTxDevice::~WirelessTxDevice()
{
    stopTraffic();
}
void WirelessTxDevice::SyncWithDevice() {}
bool WirelessTxDevice::EnableMassStorage(bool) { return true; }
bool WirelessTxDevice::GetTxParameter6(std::uint8_t&) { return false; }
bool WirelessTxDevice::SetTxParameter6(std::uint8_t) { return false; }
void WirelessTxDevice::SetTxParameter7(bool) {}

ThruStatus ThruStatus::parse(const std::uint8_t*, std::size_t) { return {}; }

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
}
WirelessTxThruDevice::~WirelessTxThruDevice()
{
    stopTraffic();
}
bool WirelessTxThruDevice::Poll(bool) { return false; }
void WirelessTxThruDevice::SyncWithDevice() {}
void WirelessTxThruDevice::OnNameChanged(juce::String) {}
void WirelessTxThruDevice::OnClockChanged(unsigned int) {}
bool WirelessTxThruDevice::SetTxParameter6(std::uint8_t) { return false; }
bool WirelessTxThruDevice::PollName() { return false; }
bool WirelessTxThruDevice::PollMicro(bool) { return false; }
void WirelessTxThruDevice::ApplyStatus(const ThruStatus&) {}
void WirelessTxThruDevice::OnStopRequestChanged(bool) {}
void WirelessTxThruDevice::OnNoiseReductionChanged(NoiseReductionMode) {}
