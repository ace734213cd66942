/*
 * Builds two microphones, each owning one ZarnexFx and passing keepAlive to the base; QuillonPlus
 * also keeps monitorLevel in sendMonitorLevel. Both destructors stop traffic before their members
 * go.
 */
#include "devices/QuillonPlus.h"

// Stand-in bodies until the microphones' protocol lands.
QuillonPlus::QuillonPlus(HidDevices& devices, ZarnexFx::FxEnable, int keepAlive, bool monitorLevel)
    : UsbMicrophoneDevice(devices, keepAlive), zarnexFx(std::make_unique<ZarnexFx>(devices, 0)),
      sendMonitorLevel(monitorLevel)
{
}
QuillonPlus::~QuillonPlus() { stopTraffic(); }
void QuillonPlus::hiResTimerCallback() {}

Sable2::Sable2(HidDevices& devices, ZarnexFx::FxEnable, int keepAlive)
    : UsbMicrophoneDevice(devices, keepAlive), zarnexFx(std::make_unique<ZarnexFx>(devices, 0))
{
}
Sable2::~Sable2() { stopTraffic(); }
void Sable2::hiResTimerCallback() {}
