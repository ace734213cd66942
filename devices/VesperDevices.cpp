#include "devices/VesperDevices.h"

VesperRx::VesperRx(HidDevices& devices, bool forceSplitOutput, bool optional, bool)
    : WirelessRxDevice(devices, forceSplitOutput, optional),
      WirelessPairing(asDevice()),
      WirelessBackLight(asDevice()),
      WirelessLevelmate(*this, 21),
      WirelessSafetyChannel(asDevice()),
      WirelessChargeCase(asDevice()),
      timecodeOptional(optional)
{
}
VesperRx::~VesperRx() { stopTraffic(); }
bool VesperRx::Poll(bool storeNow) { return WirelessRxDevice::Poll(storeNow); }
void VesperRx::SyncWithDevice() { WirelessRxDevice::SyncWithDevice(); }
bool VesperRx::UsesShortReports(std::uint32_t) const { return false; }
void VesperRx::SendTimecodeSettings(FrameRate, bool, unsigned int) {}
void VesperRx::OnButtonModeChanged(ButtonModeType) {}
void VesperRx::OnRoutingChanged(RoutingType) {}
void VesperRx::OnTimecodeEnabledChanged(bool) {}
void VesperRx::OnPlugInDetectChanged(bool) {}
void VesperRx::OnHighPassFilterChanged(HighPassFiltrable) {}
void VesperRx::OnTimecodeReset() {}

VesperTx::VesperTx(HidDevices& devices)
    : WirelessTxDevice(devices, Automatic),
      WirelessLevelmate(*this, 21),
      WirelessLEDsBrightness(*this, 12, 0, false),
      WirelessRecMode(*this, 5, 13, 19, 0, false),
      WirelessChargeCase(asDevice()),
      WirelessDropoutEnabled(asDevice())
{
}
VesperTx::~VesperTx() { stopTraffic(); }
bool VesperTx::Poll(bool storeNow) { return WirelessDevice::Poll(storeNow); }
void VesperTx::SyncWithDevice() { WirelessTxDevice::SyncWithDevice(); }
bool VesperTx::UsesShortReports(std::uint32_t) const { return false; }
void VesperTx::OnButtonModeChanged(ButtonModeType) {}
void VesperTx::OnHighPassFilterChanged(HighPassFiltrable) {}
void VesperTx::OnTimeoutEnabledChanged(bool) {}

void formatTimecode(juce::String& text, VesperRx::FrameRate, std::uint32_t)
{
    text = "00:00:00:00";
}
