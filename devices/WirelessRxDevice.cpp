#include "devices/WirelessRxDevice.h"

// Stand-in bodies until the receiver protocol lands.
WirelessGainMode::WirelessGainMode(WirelessDevice& d) : device(d) {}
bool WirelessGainMode::Poll(bool) { return false; }

WirelessRxDevice::WirelessRxDevice(HidDevices& devices, bool forceSplit, bool)
    : WirelessDevice(devices, Automatic), WirelessGainMode(static_cast<WirelessDevice&>(*this)),
      forceSplitOutput(forceSplit)
{
    throughTransmitters[0] = std::make_unique<WirelessTxThruDevice>(devices, 0);
    throughTransmitters[1] = std::make_unique<WirelessTxThruDevice>(devices, 1);
}
WirelessRxDevice::~WirelessRxDevice()
{
    stopTraffic();
}
bool WirelessRxDevice::Poll(bool) { return false; }
void WirelessRxDevice::SyncWithDevice() {}
std::uint8_t WirelessRxDevice::SetReportLength(bool shortReports) { return WirelessDevice::SetReportLength(shortReports); }
