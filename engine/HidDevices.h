// The program's one view of the maker's USB HID devices: the table of
// present devices by 32-bit device id, re-enumerated every 250 ms on the
// message thread, reference-counted opens, the input report rings, and for
// each unit its request lock and whether it answers.
#pragma once

#include "common/Clock.h"
#include "common/sigslot.h"
#include "engine/KnownUsbDevices.h"
#include "platform/hid/Hid.h"

#include <array>
#include <atomic>
#include <bitset>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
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

// A lock granted in the order it was asked for: an exchange a page starts
// waits for the one running, not also for each one a poll thread starts
// after it.
class FairMutex
{
public:
    void lock();
    void unlock();
    bool try_lock();
    // Holders and waiters.
    std::uint64_t queued() const;

private:
    mutable std::mutex mutex;
    std::condition_variable turn;
    std::uint64_t nextTicket = 0; // under mutex
    std::uint64_t serving = 0;    // under mutex
};

// What the table keeps of one listed unit for the exchanges with it: a
// request lock of its own, a wakeup that moves with each report of the unit
// and when it leaves, and whether it answers. Shared with the unit's open
// record, whose input callback counts its reports, and with every exchange
// in flight, so it outlives the unit's departure.
//
// A wait that ends at its time-out without any report of the unit tells
// one of two things. For a command the unit has answered before, or while
// it has answered nothing at all, the unit has gone silent: every later wait
// ends at once. For a command it has never answered, it may merely not take
// that command: it is in doubt, and only waits for other commands it has
// never answered end at once, while those it has answered wait as usual
// (and a miss of one of them makes it silent). Its next report ends either.
class HidUnitLink
{
public:
    // One exchange at a time with this unit (hidrequest::exchange, and the
    // jobs that write and wait themselves); exchanges with other units run
    // alongside.
    FairMutex requestMutex;
    // Moves with every report of the unit and when it leaves the table.
    ClockWakeup replies;

    std::uint64_t reportCount() const;
    // Gone silent (see above).
    bool unanswering() const;
    bool gone() const;
    // Whether a wait for the echo of command ends at once, failed. The
    // report id is the request's (a reply is expected on it), none: any.
    bool endsAtOnce(std::uint8_t command, std::optional<std::uint8_t> reportId) const;
    // Counts the spells of silence or doubt the unit began.
    std::uint64_t spell() const;
    // The table's clock when a report was last written to the unit.
    std::int64_t lastRequestMs() const { return lastRequest.load(); }

    // A wait for the echo of command ended at its time-out; reportsBefore:
    // the count when its request went out.
    void noteMissed(std::uint64_t reportsBefore, std::uint8_t command, std::optional<std::uint8_t> reportId);
    // A wait ended at once (endsAtOnce).
    void noteEndedAtOnce();
    // The input callback, for each report of the unit (any thread), with
    // its report id and first payload byte (the command a reply echoes).
    void noteReport(std::uint8_t reportId, std::optional<std::uint8_t> firstByte);
    // The table, for each report written to the unit.
    void noteRequest(std::int64_t nowMs) { lastRequest.store(nowMs); }
    // The table, when the unit leaves: every wait on it ends.
    void noteLeft();
    // Whether the unit answered again after a silence, or after a doubt in
    // which waits ended at once; true once.
    bool takeAnsweredAgain();

private:
    enum class State
    {
        answering,
        doubtful,
        silent,
    };

    mutable std::mutex mutex;
    std::uint64_t reports = 0;
    // Whether the unit has answered command (on report id) so far.
    bool hasEchoed(std::uint8_t command, std::optional<std::uint8_t> reportId) const;

    std::bitset<256> echoed;                          // first bytes of the unit's reports so far
    std::unordered_set<std::uint16_t> echoedByReport; // report id << 8 | first byte
    std::atomic<std::int64_t> lastRequest { 0 };
    State state = State::answering;
    std::uint64_t spells = 0;
    bool endedAtOnce = false; // in this spell
    bool answeredAgain = false;
    bool left = false;
};

class HidDevices
{
public:
    // Starts the backend's reader thread, enumerates once and then every
    // 250 ms of clock. Without HID access the table stays empty. It keeps
    // only the products in products, which must outlive it. A device whose
    // node this user may not open is left out and told of once to notice,
    // with what lets the user open it: installedUdevRule, the udev rule of
    // the program's install, or for a program run from its build folder
    // (empty) the one scripts/setup installs.
    explicit HidDevices(hid::Backend& backend, Clock& clock = systemClock(),
                        const RecognisedProducts& products = everyKnownProduct(), HidNotice notice = {},
                        std::string installedUdevRule = {});
    ~HidDevices();

    HidDevices(const HidDevices&) = delete;
    HidDevices& operator=(const HidDevices&) = delete;

    // Message thread, emitted with no lock held.
    sigslot::signal_st<int> deviceAdded;
    sigslot::signal_st<int> deviceRemoved;
    // A unit marked unanswering sent a report again; announced by the next refresh.
    sigslot::signal_st<int> deviceAnswering;

    // One re-enumeration (the timer's work); message thread.
    void Refresh();

    const RecognisedProducts& recognisedProducts() const { return products; }
    // The clock the table was built with; exchanges through it time out on it.
    Clock& clock() const { return tableClock; }

    std::optional<HidDeviceInfo> GetDeviceInfo(int id) const;
    // Whether the id is listed, without copying its entry.
    bool Contains(int id) const;

    // The listed unit's link (see HidUnitLink); null when the id is not listed.
    std::shared_ptr<HidUnitLink> unitLink(int id) const;
    // Listed and not marked unanswering.
    bool IsAnswering(int id) const;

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
    std::unique_ptr<HidOpenDevice> makeOpenDevice(const HidDeviceInfo& entry, std::shared_ptr<HidUnitLink> link);
    static void applyDescription(HidDeviceInfo& info, const hid::DeviceDesc& desc);
    // Whether this user may open the arriving candidate: a node refused for
    // lack of permission is told of once and tried again only when its
    // access stamp moves.
    bool mayOpen(const hid::DeviceDesc& candidate, const std::string& name);

    hid::Backend& backend;
    Clock& tableClock;
    const RecognisedProducts& products;
    HidNotice notice;
    const std::string accessRemedy; // what the permission line names
    bool managerStarted = false;
    bool refreshing = false;

    mutable std::mutex tableMutex;
    std::unordered_map<int, HidDeviceInfo> devices;
    std::unordered_map<int, std::shared_ptr<HidUnitLink>> links; // one per entry of devices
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

// Holds one unit's request lock for one exchange, so that exchanges of all
// threads with that unit never interleave. A unit that is not listed gets a
// lock of its own, which nothing else waits for.
class HidRequestLock
{
public:
    HidRequestLock(const HidDevices& devices, int id);

    HidRequestLock(const HidRequestLock&) = delete;
    HidRequestLock& operator=(const HidRequestLock&) = delete;

    // The unit's link; also for a unit that left while the lock was held.
    const std::shared_ptr<HidUnitLink>& unit() const { return link; }
    // Whether the unit was listed when the lock was taken.
    bool listed() const { return wasListed; }

private:
    std::shared_ptr<HidUnitLink> link;
    bool wasListed = false;
    std::unique_lock<FairMutex> lock;
};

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
