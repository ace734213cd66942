// The program's one view of the maker's USB HID devices: the table of
// present devices by 32-bit device id, re-enumerated every 250 ms on the
// message thread, reference-counted opens, and the input report rings.
#pragma once

#include "common/Clock.h"
#include "common/sigslot.h"
#include "engine/KnownUsbDevices.h"
#include "platform/hid/Hid.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct HidDeviceInfo
{
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t usagePage = 0;
    std::string uniqueId;     // the system's per-plug id as decimal text, "0" when unknown
    std::string name;         // from the matching row of the product table
    std::string serialNumber; // the device's serial, else its location as %08X, else ""
    std::uint8_t versionMajor = 255; // 255.255.255: not read
    std::uint8_t versionMinor = 255;
    std::uint8_t versionPatch = 255;

    bool operator==(const HidDeviceInfo&) const = default;
};

struct HidInputStats
{
    std::size_t unread = 0;
    std::size_t stride = 0;
    std::uint64_t overrun = 0;
    std::uint64_t cut = 0;
    std::uint64_t refused = 0;
};

// The usage page of the maker's vendor-defined interfaces.
inline constexpr std::uint16_t vendorDefinedUsagePage = 0xFF00;

// Whether a HID interface of these ids is one the table keeps: a recognised
// product on the vendor page, or on its row's second usage page.
bool isAcceptedHidInterface(const RecognisedProducts& products, std::uint16_t vendorId, std::uint16_t productId,
                            std::uint16_t usagePage);

struct HidOpenDevice;
struct HidReportRouting;

// Where the table's notices to the user go, one line each, on the message
// thread; an empty one writes them to standard error.
using HidNotice = std::function<void(const std::string& line)>;

class HidDevices
{
public:
    // Starts the backend's reader thread, enumerates once and then every
    // 250 ms of clock. Without HID access the table stays empty. It keeps
    // only the products in products, which must outlive it. A device whose
    // node this user may not open is left out and told of once to notice.
    explicit HidDevices(hid::Backend& backend, Clock& clock = systemClock(),
                        const RecognisedProducts& products = everyKnownProduct(), HidNotice notice = {});
    ~HidDevices();

    HidDevices(const HidDevices&) = delete;
    HidDevices& operator=(const HidDevices&) = delete;

    // Message thread, emitted with no lock held.
    sigslot::signal_st<int> deviceAdded;
    sigslot::signal_st<int> deviceRemoved;

    // Never taken here: callers hold it around one request and its reply.
    std::mutex requestMutex;

    // One re-enumeration (the timer's work); message thread.
    void Refresh();

    const RecognisedProducts& recognisedProducts() const { return products; }
    // The clock the table was built with; exchanges through it time out on it.
    Clock& clock() const { return tableClock; }

    std::optional<HidDeviceInfo> GetDeviceInfo(int id) const;
    // Whether the id is listed, without copying its entry.
    bool Contains(int id) const;

    // The low 32 bits of CityHash64 v1.0 of "vendor#product#serial".
    static int MakeDeviceId(std::uint16_t vendorId, std::uint16_t productId, const std::string& serialNumber);

    // Opens the listed device id, or adds one holder when it is open.
    void Open(int id);
    // Drops one holder; the last one closes the device.
    void Release(int id);

    // reportId 0 sends the bytes as they are, else reportId and then the bytes.
    bool Write(int id, std::uint8_t reportId, const std::uint8_t* data, std::uint16_t length);

    // Takes the oldest unread input report and copies up to length bytes of it
    // (without its report id) to destination, zero-filling past a shorter
    // report; false, touching nothing, when nothing is queued or not open.
    bool Read(int id, std::uint8_t* destination, std::uint8_t length);

    // The same, also telling the report's id (0 for a device without numbered
    // reports) and its own length; length may be up to the ring's stride.
    bool Read(int id, std::uint8_t& reportId, std::uint8_t* destination, std::size_t length,
              std::size_t* reportLength = nullptr);

    // Marks an open device (for instance as restarting); not acted on here.
    void SetDeviceFlag(int id);
    bool IsDeviceFlagSet(int id) const;

    bool IsOpen(int id) const;
    std::optional<HidInputStats> GetInputStats(int id) const;

    // At most this many devices are open at once.
    static constexpr int maxOpenDevices = 100;

    friend std::vector<int> collectDeviceIds(const HidDevices& devices);

private:
    std::unique_ptr<HidOpenDevice> makeOpenDevice(const HidDeviceInfo& entry);
    static void applyDescription(HidDeviceInfo& info, const hid::DeviceDesc& desc);
    // Whether this user may open the arriving candidate: a node refused for
    // lack of permission is told of once and tried again only when its
    // access stamp moves.
    bool mayOpen(const hid::DeviceDesc& candidate, const std::string& name);

    hid::Backend& backend;
    Clock& tableClock;
    const RecognisedProducts& products;
    HidNotice notice;
    bool managerStarted = false;
    bool refreshing = false;

    mutable std::mutex tableMutex;
    std::unordered_map<int, HidDeviceInfo> devices;
    std::unique_ptr<HidReportRouting> routing; // outlives every open record
    std::unordered_map<int, std::unique_ptr<HidOpenDevice>> openDevices;

    // Units whose id an earlier unit already holds (same vendor, product and
    // serial), by unique id: ignored until that unit leaves.
    std::unordered_map<std::string, int> shadowedUnits;
    // Units this user may not open, by unique id, with their node's access
    // stamp when refused: left out until it moves or the unit leaves.
    std::unordered_map<std::string, std::uint64_t> deniedUnits;

    ClockTimer refreshTimer;
};

// The listed device ids in ascending order.
std::vector<int> collectDeviceIds(const HidDevices& devices);

// One holder of an open device: opens on construction, releases on destruction.
class HidDeviceHandle
{
public:
    HidDeviceHandle(HidDevices& devices, int id);
    ~HidDeviceHandle();

    HidDeviceHandle(const HidDeviceHandle&) = delete;
    HidDeviceHandle& operator=(const HidDeviceHandle&) = delete;

    int id() const { return deviceId; }
    HidDevices& devices() const { return table; }

private:
    HidDevices& table;
    int deviceId;
};
