/*
 * Builds an interface with two ZarnexFx objects, numbered 0 and 1; the destructor stops traffic
 * while both still exist.
 */
#include "devices/KarstMini.h"

// Stand-in bodies until the interface's protocol lands.
KarstMini::KarstMini(HidDevices& devices, ZarnexFx::FxEnable, int keepAlive)
    : UsbMicrophoneDevice(devices, keepAlive),
      zarnexFx1(std::make_unique<ZarnexFx>(devices, 0)),
      zarnexFx2(std::make_unique<ZarnexFx>(devices, 1))
{
}
KarstMini::~KarstMini() { stopTraffic(); }
void KarstMini::hiResTimerCallback() {}
