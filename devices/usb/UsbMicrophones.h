// The device objects of the USB microphones and the small interface, and
// the builders that the device sessions make them with.
#pragma once

#include "devices/usb/BrambleUsb.h"
#include "devices/usb/KarstMini.h"
#include "devices/usb/OrcaSeries.h"
#include "devices/usb/QuillonPlus.h"

#include <memory>

std::unique_ptr<KarstMini> makeKarstMini(HidDevices& devices, bool fxEnable, int keepAlive);
std::unique_ptr<Sable2> makeSable2(HidDevices& devices, bool fxEnable, int keepAlive);
std::unique_ptr<OrcaAlpha> makeOrcaAlpha(HidDevices& devices, bool fxEnable, int keepAlive);
std::unique_ptr<OrcaGamma> makeOrcaGamma(HidDevices& devices, bool fxEnable, int keepAlive);
std::unique_ptr<OrcaBeta> makeOrcaBeta(HidDevices& devices, bool fxEnable, int keepAlive);
std::unique_ptr<QuillonPlus> makeQuillonPlus(HidDevices& devices, bool fxEnable, int keepAlive, bool sendMonitorLevel);
std::unique_ptr<BrambleUsb> makeBrambleUsb(HidDevices& devices, ZarnexFx::FxEnable fxEnable, int keepAlive);
std::unique_ptr<LinnetFifthGen> makeLinnetFifthGen(HidDevices& devices, bool fxEnable);
