// Base of every device object: the HID device id it talks to (-1: none) and
// the table it talks through. Only the session sets the target; a derived
// class starts its traffic when the target becomes an id and stops it at -1.
#pragma once

#include "common/Property.h"

class HidDevices;

class CommsTargeteable
{
public:
    explicit CommsTargeteable(HidDevices& devices) : hidDevices(devices) {}
    virtual ~CommsTargeteable() = default;

    CommsTargeteable(const CommsTargeteable&) = delete;
    CommsTargeteable& operator=(const CommsTargeteable&) = delete;

    Property_Base<int> target { -1 };

protected:
    HidDevices& hidDevices;
};
