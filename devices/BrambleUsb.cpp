/*
 * Builds two microphones, each owning a ZarnexFx and a DepthSparklePunch that refers to the
 * microphone's own target and fxParams. BrambleUsb passes 1 as keepGateOff and its keepAlive to
 * the base; LinnetFifthGen passes 0 and -1.
 */
#include "devices/BrambleUsb.h"

// Stand-in bodies until the microphones' protocol lands.
BrambleUsb::BrambleUsb(HidDevices& devices, ZarnexFx::FxEnable, int keepAlive)
    : UsbMicrophoneDevice(devices, keepAlive),
      depthSparklePunch(std::make_unique<DepthSparklePunch>(devices, target, fxParams, 1)),
      zarnexFx(std::make_unique<ZarnexFx>(devices, 0))
{
}
// Traffic is stopped in the body, while the two owned objects still exist.
BrambleUsb::~BrambleUsb() { stopTraffic(); }
void BrambleUsb::Poll(bool) {}
void BrambleUsb::hiResTimerCallback() {}

LinnetFifthGen::LinnetFifthGen(HidDevices& devices, ZarnexFx::FxEnable)
    : UsbMicrophoneDevice(devices, -1),
      depthSparklePunch(std::make_unique<DepthSparklePunch>(devices, target, fxParams, 0)),
      zarnexFx(std::make_unique<ZarnexFx>(devices, 0))
{
}
LinnetFifthGen::~LinnetFifthGen() { stopTraffic(); }
bool LinnetFifthGen::QueryFloatMode(std::uint8_t&) { return false; }
void LinnetFifthGen::Poll() {}
void LinnetFifthGen::hiResTimerCallback() {}
