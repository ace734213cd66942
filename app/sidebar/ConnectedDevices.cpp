#include "app/sidebar/ConnectedDevices.h"

// Not merged yet: no device is listed.
std::vector<BaseSessionInfo::UID> getConnectedDevices(Session&, HidDevices&, Usb::DeviceDetector&)
{
    return {};
}
