/*
 * Builds the Orca microphones: OrcaSeries owns the ZarnexFx, and the variants forward their
 * arguments to it.
 */
#include "devices/OrcaSeries.h"

// Stand-in bodies until the microphones' protocol lands.
OrcaSeries::OrcaSeries(HidDevices& devices, ZarnexFx::FxEnable, int keepAlive)
    : UsbMicrophoneDevice(devices, keepAlive), zarnexFx(std::make_unique<ZarnexFx>(devices, 0))
{
}
OrcaSeries::~OrcaSeries() { stopTraffic(); }
void OrcaSeries::ReadSettings() {}
bool OrcaSeries::Poll(bool) { return true; }
void OrcaSeries::ResetSettings(bool) {}
void OrcaSeries::hiResTimerCallback() {}

OrcaSeriesWithInputMute::OrcaSeriesWithInputMute(HidDevices& devices, ZarnexFx::FxEnable fx, int keepAlive)
    : OrcaSeries(devices, fx, keepAlive)
{
}
// The base destructor calls stopTraffic too, but by then inputMute and this class's overrides are
// gone. It therefore runs twice for one object and has to tolerate the repeat.
OrcaSeriesWithInputMute::~OrcaSeriesWithInputMute() { stopTraffic(); }
bool OrcaSeriesWithInputMute::Poll(bool) { return true; }

OrcaGamma::OrcaGamma(HidDevices& devices, ZarnexFx::FxEnable fx, int keepAlive) : OrcaSeries(devices, fx, keepAlive) {}
OrcaGamma::~OrcaGamma() { stopTraffic(); }
void OrcaGamma::ReadSettings() {}
