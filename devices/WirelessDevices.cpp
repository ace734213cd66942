#include "devices/WirelessDevices.h"

std::unique_ptr<MinnowTx> makeMinnowTx(HidDevices& devices)
{
    // Its Levelmate part answers to wireless parameter 21 and its LEDs to 12.
    return std::make_unique<MinnowTx>(devices, WirelessDevice::Automatic);
}
