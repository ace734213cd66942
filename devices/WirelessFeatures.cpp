#include "devices/WirelessFeatures.h"

// Stand-in bodies until the feature protocols land.
WirelessLevelmate::WirelessLevelmate(WirelessDevice& d, unsigned char c) : levelmateCommand(c), device(d) {}
bool WirelessLevelmate::Poll(bool) { return false; }
void WirelessLevelmate::OnLevelmateModeChanged(WirelessDevice::LevelmateMode) {}

WirelessLEDsBrightness::WirelessLEDsBrightness(WirelessDevice& d, unsigned char c, unsigned char i, bool f)
    : ledsCommand(c), ledsIndex(i), ledsForwarded(f), device(d)
{
}
bool WirelessLEDsBrightness::Poll() { return false; }
void WirelessLEDsBrightness::OnLedsBrightnessChanged(WirelessDevice::LEDsBrightnessType) {}

WirelessLavGain::WirelessLavGain(WirelessDevice& d, unsigned char c, unsigned char i, bool f)
    : lavGainCommand(c), lavGainIndex(i), lavGainForwarded(f), device(d)
{
}
void WirelessLavGain::OnLavGainChanged(unsigned char) {}

WirelessRecMode::WirelessRecMode(WirelessDevice& d, unsigned char backup, unsigned char always, unsigned char button,
                                 unsigned char i, bool f)
    : backupCommand(backup), alwaysCommand(always), buttonCommand(button), recIndex(i), recForwarded(f), device(d)
{
}
void WirelessRecMode::OnRecordingModeChanged(WirelessTxDeviceTypes::RecordingModeType) {}
bool WirelessRecMode::Poll() { return false; }
bool WirelessRecMode::writeFlag(unsigned char, bool) { return false; }
bool WirelessRecMode::readFlag(unsigned char, std::uint8_t&) { return false; }

WirelessButtonMode::WirelessButtonMode(WirelessDevice& d, int v, WirelessRecMode* l, unsigned char marker,
                                       unsigned char second, unsigned char i, bool f)
    : variant(v), markerCommand(marker), secondCommand(second), buttonIndex(i), buttonForwarded(f), device(d), link(l)
{
}
void WirelessButtonMode::OnButtonModeChanged(WirelessDevice::ButtonModeType) {}
void WirelessButtonMode::OnRecordingModeChanged(WirelessTxDeviceTypes::RecordingModeType) {}
bool WirelessButtonMode::Poll() { return false; }

WirelessSedgeLockMute::WirelessSedgeLockMute(WirelessDevice& d, unsigned char c, unsigned char i, bool f)
    : lockMuteCommand(c), lockMuteIndex(i), lockMuteForwarded(f), device(d)
{
}
void WirelessSedgeLockMute::OnLockMuteChanged(bool) {}

WirelessHpf::WirelessHpf(WirelessDevice& d, int c) : hpfCommand(c), device(d) {}
void WirelessHpf::OnHighPassFilterChanged(HighPassFiltrable) {}

WirelessTimeoutEnabled::WirelessTimeoutEnabled(WirelessDevice& d, int c) : timeoutCommand(c), device(d) {}
void WirelessTimeoutEnabled::OnTimeoutEnabledChanged(bool) {}

WirelessDropoutEnabled::WirelessDropoutEnabled(WirelessDevice& d) : device(d) {}
void WirelessDropoutEnabled::OnDropoutEnabledChanged(bool) {}

WirelessPairing::WirelessPairing(WirelessDevice& d) : device(d) {}
bool WirelessPairing::Poll(bool) { return false; }
void WirelessPairing::write(unsigned char, WirelessDevice::PairingState) {}

WirelessMicroPairing::WirelessMicroPairing(WirelessDevice& d) : device(d) {}
void WirelessMicroPairing::write(WirelessDevice::PairingState) {}

WirelessBackLight::WirelessBackLight(WirelessDevice& d) : device(d) {}
bool WirelessBackLight::Poll(bool) { return false; }
void WirelessBackLight::OnBacklightChanged(unsigned char) {}

WirelessSafetyChannel::WirelessSafetyChannel(WirelessDevice& d) : device(d) {}
bool WirelessSafetyChannel::Poll(bool) { return false; }
void WirelessSafetyChannel::OnSafetyChannelChanged(unsigned char) {}

WirelessChargeCase::WirelessChargeCase(WirelessDevice& d) : device(d) {}
bool WirelessChargeCase::Poll(bool) { return false; }
