/*
 * Builds five wireless models by handing each feature part its settings: parts given *this take
 * numbers as well, parts given asDevice() take nothing else. Each destructor calls stopTraffic
 * itself, while the model's own members and feature parts still exist; in a base destructor they
 * would already be gone. UsesShortReports answers false whatever the firmware version.
 */
#include "devices/Airlet2Devices.h"

Airlet2Rx::Airlet2Rx(HidDevices& devices, bool forceSplitOutput)
    : WirelessRxDevice(devices, forceSplitOutput),
      WirelessButtonMode(*this, 0, nullptr, 10, 4, 0, false),
      WirelessBackLight(asDevice()),
      WirelessSafetyChannel(asDevice())
{
}
Airlet2Rx::~Airlet2Rx() { stopTraffic(); }
bool Airlet2Rx::Poll(bool storeNow) { return WirelessRxDevice::Poll(storeNow); }
void Airlet2Rx::SyncWithDevice() { WirelessRxDevice::SyncWithDevice(); }
bool Airlet2Rx::UsesShortReports(std::uint32_t) const { return false; }

// The button part gets this object twice, as the device and as a pointer where Airlet2Rx passes
// nullptr, and 1 where the receiver passes 0.
Airlet2Tx::Airlet2Tx(HidDevices& devices)
    : WirelessTxDevice(devices, Automatic),
      WirelessRecMode(*this, 5, 13, 15, 0, false),
      WirelessButtonMode(*this, 1, this, 10, 4, 0, false),
      WirelessLavGain(*this, 14, 0, false),
      WirelessLEDsBrightness(*this, 12, 0, false)
{
}
Airlet2Tx::~Airlet2Tx() { stopTraffic(); }
void Airlet2Tx::SyncWithDevice() { WirelessTxDevice::SyncWithDevice(); }
bool Airlet2Tx::UsesShortReports(std::uint32_t) const { return false; }

CorvidIIRx::CorvidIIRx(HidDevices& devices, bool forceSplitOutput) : WirelessRxDevice(devices, forceSplitOutput) {}
CorvidIIRx::~CorvidIIRx() { stopTraffic(); }
// The qualified call goes straight to WirelessDevice::Poll, so whatever WirelessRxDevice::Poll
// does is bypassed; Airlet2Rx::Poll does go through it.
bool CorvidIIRx::Poll(bool storeNow) { return WirelessDevice::Poll(storeNow); }
void CorvidIIRx::SyncWithDevice() {}
bool CorvidIIRx::UsesShortReports(std::uint32_t) const { return false; }

CorvidIITx::CorvidIITx(HidDevices& devices) : WirelessTxDevice(devices, Automatic) {}
CorvidIITx::~CorvidIITx() { stopTraffic(); }
void CorvidIITx::SyncWithDevice() {}
bool CorvidIITx::UsesShortReports(std::uint32_t) const { return false; }

Sedge::Sedge(HidDevices& devices)
    : WirelessTxDevice(devices, Automatic),
      WirelessLevelmate(*this, 21),
      WirelessRecMode(*this, 5, 13, 19, 0, false),
      WirelessLEDsBrightness(*this, 12, 0, false),
      WirelessDropoutEnabled(asDevice())
{
}
Sedge::~Sedge() { stopTraffic(); }
bool Sedge::Poll(bool storeNow) { return WirelessDevice::Poll(storeNow); }
void Sedge::SyncWithDevice() { WirelessTxDevice::SyncWithDevice(); }
bool Sedge::UsesShortReports(std::uint32_t) const { return false; }
