#include "devices/WirelessDevice.h"

// Stand-in bodies until the wireless core lands.
WirelessDevice::WirelessDevice(HidDevices& devices, SyncMode mode)
    : CommsTargeteable(devices), syncMode(mode), timer(devices.clock(), [this] { Poll(); })
{
}

WirelessDevice::~WirelessDevice()
{
    stopTraffic();
}

bool WirelessDevice::Poll(bool) { return false; }
void WirelessDevice::SyncWithDevice() {}
std::uint8_t WirelessDevice::SetReportLength(bool shortReports)
{
    reportBytes = shortReports ? 27 : 36;
    return reportBytes;
}
bool WirelessDevice::UsesShortReports(std::uint32_t) const { return false; }
void WirelessDevice::OnNameChanged(juce::String) {}
void WirelessDevice::OnClockChanged(unsigned int) {}
void WirelessDevice::OnPowerToggleChanged(bool) {}
void WirelessDevice::Poll() { Poll(false); }
bool WirelessDevice::ReadParameter(std::uint8_t, std::uint8_t*, std::uint8_t, std::uint8_t) { return false; }
bool WirelessDevice::WriteParameter(std::uint8_t, const std::uint8_t*, std::uint8_t, std::uint8_t) { return false; }
bool WirelessDevice::ReadTextParameter(std::uint8_t, juce::String&) { return false; }
void WirelessDevice::WriteTextParameter(const juce::String&, std::uint8_t) {}
void WirelessDevice::post(std::function<void()> fn) const { poster.post(std::move(fn)); }
void WirelessDevice::stopTraffic()
{
    timer.stop();
    poster.cancel();
}
std::optional<HidDeviceInfo> WirelessDevice::targetInfo() const { return hidDevices.GetDeviceInfo(target.get()); }
void WirelessDevice::OnTargetChanged(int) {}
void WirelessDevice::OnPollingActiveChanged(bool) {}
void WirelessDevice::applyTimer() {}

bool QueryWirelessBatteryLow(int, bool& low, HidDevices&)
{
    low = false;
    return true;
}
bool QueryWirelessRadioId(int, std::uint32_t&, HidDevices&) { return false; }
