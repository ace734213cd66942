// What the wireless device tests share: the requests as the virtual backend
// logs them (whole, or as report-9 payloads), the reads and writes among
// them, a transmitter behind a receiver, and the bench of backend, HID table
// and stepping clock that units are plugged into and polls ticked on.
#pragma once

#include "devices/wireless/WirelessDevice.h"
#include "engine/HidDevices.h"
#include "tests/support/HidUnits.h"
#include "tests/support/MessagePump.h"
#include "tools/SteppingClock.h"
#include "tools/VirtualHidBackend.h"
#include "tools/WirelessReceiverUnit.h"
#include "tools/WirelessUnit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace wireless_test {

using Bytes = std::vector<std::uint8_t>;
using TxState = hidsim::WirelessReceiverUnit::Transmitter;

// One output report as written: report id and every payload byte.
struct Request
{
    std::uint8_t report = 0;
    Bytes bytes;
    bool operator==(const Request&) const = default;
};
using Requests = std::vector<Request>;

// Trailing zeros left out, so a failure shows the bytes that matter.
inline std::ostream& operator<<(std::ostream& os, const Request& r)
{
    os << "report " << int(r.report) << " [";
    std::size_t last = r.bytes.size();
    while (last > 0 && r.bytes[last - 1] == 0)
        --last;
    for (std::size_t i = 0; i < last; ++i)
        os << (i ? ", " : "") << int(r.bytes[i]);
    return os << "] of " << r.bytes.size() << " bytes";
}

inline Request padded(std::uint8_t report, Bytes head, std::size_t length)
{
    head.resize(length, 0);
    return { report, std::move(head) };
}
// Report 9 at the unit's payload length.
inline Request param(Bytes head, std::size_t payload = hidsim::WirelessUnit::longPayload)
{
    return padded(hidsim::WirelessUnit::parameterReport, std::move(head), payload);
}
inline Request read(std::uint8_t command, std::size_t payload = hidsim::WirelessUnit::longPayload)
{
    return param({ command, 1, 0 }, payload);
}
inline Request radioIdQuery()
{
    return padded(15, { 0, 1 }, 62);
}

// A report-9 payload alone, as the unit must receive it: these bytes, then zeros.
inline Bytes msg(std::initializer_list<std::uint8_t> head)
{
    Bytes out(head);
    out.resize(hidsim::WirelessUnit::longPayload, 0);
    return out;
}
inline Bytes readMsg(std::uint8_t command)
{
    return msg({ command, 1, 0 });
}

// A report-9 read asks [command, 1, index]; any other report-9 payload writes.
template <typename Payload>
bool isRead(const Payload& p)
{
    return p.size() >= 2 && p[1] == 1;
}
template <typename Payload>
bool isWrite(const Payload& p)
{
    return p.size() >= 2 && p[1] != 1;
}
inline bool isRead(const Request& r)
{
    return r.report == hidsim::WirelessUnit::parameterReport && isRead(r.bytes);
}
inline bool isWrite(const Request& r)
{
    return r.report == hidsim::WirelessUnit::parameterReport && isWrite(r.bytes);
}

template <typename Log, typename Keep>
Log kept(const Log& log, Keep keep)
{
    Log out;
    for (const auto& r : log)
        if (keep(r))
            out.push_back(r);
    return out;
}
template <typename Log>
Log readsAmong(const Log& log)
{
    return kept(log, [](const auto& r) { return isRead(r); });
}
template <typename Log>
Log writesAmong(const Log& log)
{
    return kept(log, [](const auto& r) { return isWrite(r); });
}

// Every output report written since the log was last cleared.
inline Requests requestsSent(const hidsim::VirtualHidBackend& backend)
{
    Requests out;
    for (const auto& r : backend.outputLog())
        out.push_back({ r.reportId, r.bytes });
    return out;
}
// The payloads of one report id written since the log was last cleared.
inline std::vector<Bytes> payloadsSent(const hidsim::VirtualHidBackend& backend,
                                       std::uint8_t report = hidsim::WirelessUnit::parameterReport)
{
    std::vector<Bytes> out;
    for (const auto& r : backend.outputLog())
        if (r.reportId == report)
            out.push_back(r.bytes);
    return out;
}

// A transmitter behind the receiver with a serial number and a version, so
// its status is applied and its name read.
inline TxState presentTransmitter(std::uint16_t productId, std::uint32_t serial, std::uint32_t version,
                                  std::uint8_t battery, std::string name)
{
    TxState t;
    t.serial = serial;
    t.version = version;
    t.productId = productId;
    t.battery = battery;
    t.name = std::move(name);
    return t;
}

// Stores as if read from the unit: no write slot runs.
template <typename Fn>
void asFromDevice(WirelessDevice& device, Fn fn)
{
    device.updatingFromDevice = true;
    fn();
    device.updatingFromDevice = false;
}

// The backend and the HID table on one stepping clock.
class WirelessBench : public ::testing::Test
{
protected:
    explicit WirelessBench(std::int64_t startMs = 0) : clock(startMs) {}

    // Plugs model under serial; it becomes the unit `handle` names. Answers its device id.
    int plugModel(std::uint16_t productId, std::shared_ptr<hidsim::UnitModel> model, const std::string& serial,
                  const testing_support::HidUnitShape& shape = {})
    {
        handle = backend.plug({ testing_support::unitDesc(productId, serial, shape), std::move(model) });
        table->Refresh();
        return HidDevices::MakeDeviceId(shape.vendorId, productId, serial);
    }

    // What was logged, the log cleared after.
    template <typename Log>
    Log taken(Log log)
    {
        backend.clearOutputLog();
        return log;
    }

    void startPolling(WirelessDevice& device)
    {
        device.pollingActive.set(true);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the start of polling posted";
    }
    // One 500 ms tick and what it posted.
    void tick()
    {
        clock.advance(500);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the tick posted";
    }

    // A unit that left mid-exchange comes back and the device is aimed at it again.
    void replugAndAim(WirelessDevice& device, int id)
    {
        device.target.set(-1);
        backend.replug(handle);
        table->Refresh();
        device.target.set(id);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what aiming the device again posted";
    }

    // One slice of a job as its thread would run it: its posts land, then
    // the clock moves on by the interval it answered.
    template <typename Job>
    int slice(Job& job)
    {
        const int ms = job.useTimeSlice();
        EXPECT_TRUE(testing_support::pumpPosted()) << "what the job's slice posted";
        clock.advance(ms);
        return ms;
    }
    // Slices until the job has ended once more (endings grows); the state it ended in.
    template <typename Job, typename State>
    std::optional<State> runToEnd(Job& job, const std::vector<State>& endings, int maxSlices)
    {
        const auto before = endings.size();
        for (int i = 0; i < maxSlices && endings.size() == before; ++i)
            slice(job);
        if (endings.size() == before)
            return std::nullopt;
        return endings.back();
    }

    sim::SteppingClock clock;
    hidsim::VirtualHidBackend backend { clock };
    std::unique_ptr<HidDevices> table = std::make_unique<HidDevices>(backend, clock);
    hidsim::UnitHandle handle;
};

} // namespace wireless_test
