/*
 * Builds the device objects of the USB microphones on the heap and hands each to the caller, who
 * owns it through the unique_ptr. The builders keep no state of their own and pass their arguments
 * straight to the constructors. Where the effect switch comes in as a bool, fx first turns it into
 * the ZarnexFx::FxEnable value the constructor is given.
 */
#include "devices/usb/UsbMicrophones.h"

namespace {

ZarnexFx::FxEnable fx(bool on)
{
    return on ? ZarnexFx::fxEnabled : ZarnexFx::fxDisabled;
}

} // namespace

std::unique_ptr<KarstMini> makeKarstMini(HidDevices& devices, bool fxEnable, int keepAlive)
{
    return std::make_unique<KarstMini>(devices, fx(fxEnable), keepAlive);
}

std::unique_ptr<Sable2> makeSable2(HidDevices& devices, bool fxEnable, int keepAlive)
{
    return std::make_unique<Sable2>(devices, fx(fxEnable), keepAlive);
}

std::unique_ptr<OrcaAlpha> makeOrcaAlpha(HidDevices& devices, bool fxEnable, int keepAlive)
{
    return std::make_unique<OrcaAlpha>(devices, fx(fxEnable), keepAlive);
}

std::unique_ptr<OrcaGamma> makeOrcaGamma(HidDevices& devices, bool fxEnable, int keepAlive)
{
    return std::make_unique<OrcaGamma>(devices, fx(fxEnable), keepAlive);
}

std::unique_ptr<OrcaBeta> makeOrcaBeta(HidDevices& devices, bool fxEnable, int keepAlive)
{
    return std::make_unique<OrcaBeta>(devices, fx(fxEnable), keepAlive);
}

std::unique_ptr<QuillonPlus> makeQuillonPlus(HidDevices& devices, bool fxEnable, int keepAlive, bool sendMonitorLevel)
{
    return std::make_unique<QuillonPlus>(devices, fx(fxEnable), keepAlive, sendMonitorLevel);
}

// Takes the FxEnable value itself, so the caller's choice reaches the constructor unchanged and
// without passing through fx.
std::unique_ptr<BrambleUsb> makeBrambleUsb(HidDevices& devices, ZarnexFx::FxEnable fxEnable, int keepAlive)
{
    return std::make_unique<BrambleUsb>(devices, fxEnable, keepAlive);
}

std::unique_ptr<LinnetFifthGen> makeLinnetFifthGen(HidDevices& devices, bool fxEnable)
{
    return std::make_unique<LinnetFifthGen>(devices, fx(fxEnable));
}
