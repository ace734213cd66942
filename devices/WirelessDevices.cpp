#include "devices/WirelessDevices.h"

WirelessRxDevice::WirelessRxDevice(HidDevices& devices, bool split)
    : WirelessDevice(devices),
      forceSplitOutput(split),
      transmitter1(std::make_unique<WirelessTxThruDevice>(devices, 0)),
      transmitter2(std::make_unique<WirelessTxThruDevice>(devices, 1))
{
}

std::unique_ptr<MinnowTx> makeMinnowTx(HidDevices& devices)
{
    // The Levelmate part answers to wireless parameter 21 and the LEDs to 12
    // once the unit protocol is in; the stand-in only holds their values.
    return std::make_unique<MinnowTx>(devices, WirelessDevice::automatic);
}
