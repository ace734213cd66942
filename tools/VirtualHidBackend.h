// The in-process HID device simulator: a hid::Backend whose devices are
// simulated units that tests plug, unplug and script. Input reports reach the
// host through a reader thread named "IOHIDManager", as with the real backend,
// so ordering and thread effects are those of the program in use.
//
// Time (reply latency, re-enumeration delays, the output log) is measured on
// the Clock given at construction. With a ManualClock, nothing delayed falls
// due until the clock moves; flush() then waits until the reader thread has
// delivered everything due. With a sim::SteppingClock the backend flushes on
// every step of the clock by itself, so code that polls and sleeps on that
// clock sees each reply exactly when it falls due.
#pragma once

#include "common/Clock.h"
#include "platform/hid/Hid.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sim {
class SteppingClock;
}

namespace hidsim {

struct UnitHandle
{
    int value = 0;
    bool operator==(const UnitHandle&) const = default;
    explicit operator bool() const { return value != 0; }
};

class VirtualHidBackend;
struct Core;

// What a unit model uses to act as its device: send input reports (now or
// after a delay on the backend's clock), leave the bus, restart. Bound to one
// plug-in of one unit: after an unplug or re-enumeration its reports are
// dropped. Copyable and usable from any thread, also after the model call.
class Replier
{
public:
    Replier() = default;

    // bytes exclude the report id; delivered as they are. False when the unit has gone.
    bool send(std::uint8_t reportId, std::vector<std::uint8_t> bytes, int delayMs = 0) const;
    // Zero-padded (or cut) to the unit's input payload size first.
    bool sendPadded(std::uint8_t reportId, std::vector<std::uint8_t> bytes, int delayMs = 0) const;
    // maxInputReportSize less the report id byte when numbered (0 when unknown).
    std::size_t inputPayloadSize() const;
    std::int64_t nowMs() const;
    UnitHandle unit() const { return unitHandle; }
    // The unit leaves the bus after delayMs (0: on the reader thread at once).
    void unplug(int delayMs = 0) const;
    // The unit leaves (after the reports already queued for now) and comes
    // back after delayMs with another product id (same serial, new
    // osUniqueId), as a device restarting into its bootloader; with a
    // release number it comes back with that bcdDevice, as after an update.
    void reenumerate(std::uint16_t newProductId, int delayMs,
                     std::optional<std::uint16_t> newReleaseNumber = std::nullopt) const;

private:
    friend class VirtualHidBackend;
    friend struct Core;
    Replier(std::weak_ptr<Core> c, UnitHandle u, std::uint64_t p) : core(std::move(c)), unitHandle(u), plug(p) {}

    std::weak_ptr<Core> core;
    UnitHandle unitHandle;
    std::uint64_t plug = 0;
};

// The behaviour of one simulated unit. Calls for one unit never overlap.
class UnitModel
{
public:
    virtual ~UnitModel() = default;
    // Every output report the host writes (bytes exclude the report id), on
    // the writing thread. Answer false to make the write fail.
    virtual bool onOutputReport(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, Replier& reply) = 0;
    // The unit has just come onto the bus (first plug, replug, re-enumeration).
    virtual void onPlugged(Replier&) {}

    // A unit that stops answering, as one whose firmware hangs while it stays
    // on the bus: the host's writes still succeed but never reach the model,
    // and no report of the unit reaches the host (replies, reports of its
    // own, injected ones), until answerAgain(). With afterReports the unit
    // first sends that many more reports and goes quiet after the last one.
    // Any thread.
    void stopAnswering(std::size_t afterReports = 0);
    void answerAgain();
    bool isAnswering() const;

private:
    friend class VirtualHidBackend;
    friend class Replier;
    friend struct Core;
    // Asked by the backend for each report the unit sends: false drops it.
    bool passesReport();

    mutable std::mutex silenceMutex;
    bool silent = false;
    std::optional<std::size_t> reportsBeforeSilence;
};

struct UnitSpec
{
    // Every field as the system would report it. osUniqueId is used for the
    // first plug when not empty; later plugs always get a fresh one.
    hid::DeviceDesc desc;
    std::shared_ptr<UnitModel> model; // null: writes succeed and are only logged
};

// One output report as the host wrote it.
struct OutputRecord
{
    std::int64_t timeMs = 0; // backend clock at the write
    UnitHandle unit;
    std::string osUniqueId;
    std::uint8_t reportId = 0;
    std::vector<std::uint8_t> bytes; // without the report id
    bool accepted = false;           // what write() answered
    std::string thread;              // the writing thread's name (Linux keeps 15 bytes)
};

class VirtualHidBackend final : public hid::Backend
{
public:
    explicit VirtualHidBackend(Clock& clock = systemClock());
    // Also flushes after every step of the clock (see the top of this file).
    explicit VirtualHidBackend(sim::SteppingClock& clock);
    ~VirtualHidBackend() override;

    VirtualHidBackend(const VirtualHidBackend&) = delete;
    VirtualHidBackend& operator=(const VirtualHidBackend&) = delete;

    // hid::Backend
    bool start() override;
    void stop() override;
    std::optional<std::vector<hid::DeviceDesc>> enumerate(std::uint16_t vendorId) override;
    std::optional<hid::DeviceDesc> find(const std::string& osUniqueId) override;
    std::unique_ptr<hid::Device> open(const std::string& osUniqueId, hid::OpenFailure* failure = nullptr) override;

    // Units. A unit is plugged in at once; every plug gives a new osUniqueId.
    UnitHandle plug(UnitSpec spec);
    bool unplug(UnitHandle unit);
    // Unplugs (if plugged) and plugs the unit in again; newOsUniqueId empty: a fresh one.
    bool replug(UnitHandle unit, std::string newOsUniqueId = {});
    // Leaves now, comes back after delayMs of the clock with newProductId (same serial).
    bool reenumerate(UnitHandle unit, std::uint16_t newProductId, int delayMs);
    bool isPlugged(UnitHandle unit) const;
    // The unit's current description (its last one while unplugged).
    std::optional<hid::DeviceDesc> description(UnitHandle unit) const;
    // Devices opened on the unit and not yet destroyed, over all its plugs.
    std::size_t openCount(UnitHandle unit) const;
    // Every open() of the unit over all its plugs, whatever it answered.
    std::size_t openAttempts(UnitHandle unit) const;
    // A Replier for the unit's current plug (invalid while unplugged), for
    // unsolicited reports from a test or a model's own thread.
    Replier replier(UnitHandle unit) const;

    // An input report from the unit, from any thread; delivered in order on
    // the reader thread after delayMs of the clock. False when the unit is unplugged.
    bool inject(UnitHandle unit, std::uint8_t reportId, std::vector<std::uint8_t> bytes, int delayMs = 0);

    // Failure modes.
    void setNoDeviceSet(bool on);  // enumerate answers nullopt
    void setStartFails(bool on);   // start() fails while on; after a failed start enumerate answers nullopt
    void setRefuseOpen(UnitHandle unit, bool on); // open fails with OpenFailure::failed
    // open fails with OpenFailure::accessDenied, as on a node this user may
    // not open; each change moves the unit's accessStamp, as a chmod or a new
    // access list moves the node's.
    void setOpenDenied(UnitHandle unit, bool on);
    void setWriteFails(UnitHandle unit, bool on); // writes fail without reaching the model
    // The unit is listed by the next enumerate and gone right after it, so
    // find and open miss it.
    void vanishAfterNextEnumerate(UnitHandle unit);

    // Waits until the reader thread has delivered every report and event due
    // at the current clock time and its callbacks have returned. Answers at
    // once (true) from the reader thread itself or while the reader is not
    // running; false only if delivery stalled for seconds (a callback blocked
    // on something the caller holds).
    bool flush();
    // How often the reader thread has gone to sleep so far. On the system
    // clock it sleeps until the next report falls due or one is queued; on
    // any other clock it looks again every 10 ms, as that clock moves unseen.
    std::size_t readerWaits() const;
    // How often the host has listed the units so far (enumerate), answered or not.
    std::size_t enumerations() const;
    // write() returns only after the replies due at once have been delivered
    // (on by default), so a reply is in the host's queue when write returns.
    // The input callback must then not wait for a lock the writer holds.
    void setWriteWaitsForDelivery(bool on);

    std::vector<OutputRecord> outputLog() const;
    void clearOutputLog();
    // Off: writes are not recorded (kept, on by default, for the tests that
    // read them), so that a program left polling for hours keeps its size.
    void setKeepsOutputLog(bool on);

private:
    std::shared_ptr<Core> core;
    sim::SteppingClock* steppingClock = nullptr;
    int stepHook = 0;
};

} // namespace hidsim
