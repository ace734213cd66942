// Which devices there are to show, in order: USB-attached video consoles
// that discovery does not know, HID devices without a connected record,
// video consoles known only on the network, then the session's connected
// devices in record order. A pure query on the message thread.
#pragma once

#include "session/BaseSessionInfo.h"

#include <vector>

class HidDevices;
class Session;
namespace Usb {
class DeviceDetector;
}

std::vector<BaseSessionInfo::UID> getConnectedDevices(Session& session, HidDevices& hid,
                                                      Usb::DeviceDetector& detector);
