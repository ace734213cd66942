// The record of one opened HID device and the routing of input reports from
// the backend's reader thread into its ring.
#pragma once

#include "engine/HidInputRing.h"
#include "platform/hid/Hid.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

class HidUnitLink;
struct HidOpenDevice;

// The callback slots of one device table. The reader thread finds a record
// only through its slot, so a report for a record that is closing finds
// none and is dropped.
struct HidReportRouting
{
    static constexpr int slotCount = 100;

    std::mutex reportMutex;                           // slots and every ring
    std::array<HidOpenDevice*, slotCount> slots {};   // nullptr: free

    // Lowest free slot, -1 when all are taken; caller holds reportMutex.
    int lowestFreeSlot() const;
};

struct HidOpenDevice
{
    HidOpenDevice(HidReportRouting& routing, std::size_t maxInputReportSize);
    // Ends input delivery first, then closes the device.
    ~HidOpenDevice();

    HidOpenDevice(const HidOpenDevice&) = delete;
    HidOpenDevice& operator=(const HidOpenDevice&) = delete;

    // Takes a slot and starts input delivery; false when no slot is free.
    bool startInput();

    int refCount = 0;
    bool flag = false;
    int slot = -1;
    std::shared_ptr<HidUnitLink> link;   // told of every report
    std::unique_ptr<hid::Device> device; // null when the system refused to open it
    HidInputRing ring; // under routing.reportMutex

private:
    HidReportRouting& routing;
};
