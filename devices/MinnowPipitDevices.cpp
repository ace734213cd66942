/*
 * Builds the Minnow and Pipit receivers and transmitters from the wireless bases and their feature
 * parts. Each destructor calls stopTraffic before the model's own members and parts are torn down.
 * The Poll overrides forward to the receiver base, and UsesShortReports answers false for any
 * firmware version.
 */
#include "devices/MinnowPipitDevices.h"

// The brightness part gets 17 here, where MinnowTx and PipitRx pass 12.
MinnowRx::MinnowRx(HidDevices& devices, bool forceSplitOutput, bool second)
    : WirelessRxDevice(devices, forceSplitOutput, second),
      WirelessLevelmate(*this, 21),
      WirelessLEDsBrightness(*this, 17, 0, false),
      WirelessPairing(asDevice())
{
}
MinnowRx::~MinnowRx() { stopTraffic(); }
bool MinnowRx::Poll(bool storeNow) { return WirelessRxDevice::Poll(storeNow); }
void MinnowRx::SyncWithDevice() { WirelessRxDevice::SyncWithDevice(); }
bool MinnowRx::UsesShortReports(std::uint32_t) const { return false; }
void MinnowRx::OnTargetChanged(int) {}
void MinnowRx::OnSplitAvailableChanged(bool) {}

MinnowTx::MinnowTx(HidDevices& devices)
    : WirelessTxDevice(devices, Automatic), WirelessLevelmate(*this, 21), WirelessLEDsBrightness(*this, 12, 0, false)
{
}
MinnowTx::~MinnowTx() { stopTraffic(); }
void MinnowTx::SyncWithDevice() { WirelessTxDevice::SyncWithDevice(); }
bool MinnowTx::UsesShortReports(std::uint32_t) const { return false; }

// The caller owns the result; destroying it runs the destructor above, which stops traffic.
std::unique_ptr<MinnowTx> makeMinnowTx(HidDevices& devices)
{
    return std::make_unique<MinnowTx>(devices);
}

// extra is used twice: passed to the receiver base and kept in hasExtraOutput.
PipitRx::PipitRx(HidDevices& devices, bool forceSplitOutput, bool extra)
    : WirelessRxDevice(devices, forceSplitOutput, extra),
      WirelessMicroPairing(asDevice()),
      WirelessLEDsBrightness(*this, 12, 0, false),
      hasExtraOutput(extra)
{
    // Assigned once the bases are built, so code running in their constructors does not see this
    // value.
    usesLedCommand61 = true;
}
PipitRx::~PipitRx() { stopTraffic(); }
bool PipitRx::Poll(bool storeNow) { return WirelessRxDevice::Poll(storeNow); }
void PipitRx::SyncWithDevice() { WirelessRxDevice::SyncWithDevice(); }
bool PipitRx::UsesShortReports(std::uint32_t) const { return false; }
void PipitRx::OnRoutingChanged(VesperRxTypes::RoutingType) {}
void PipitRx::OnOutputGainChanged(CoarseGain) {}
void PipitRx::OnExtraOutputGainChanged(CoarseGain) {}

PipitTx::PipitTx(HidDevices& devices) : WirelessTxDevice(devices, Automatic) {}
PipitTx::~PipitTx() { stopTraffic(); }
void PipitTx::SyncWithDevice() {}
bool PipitTx::UsesShortReports(std::uint32_t) const { return false; }
