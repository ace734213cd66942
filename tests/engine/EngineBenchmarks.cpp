// Speed of the HID road: one request written and its reply read through the
// virtual backend, and one 250 ms re-enumeration with 32 devices.
#include "engine/HidDevices.h"
#include "engine/HidInputRing.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "tests/support/HidUnits.h"
#include "tools/HidUnitModels.h"
#include "tools/VirtualHidBackend.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace P = ProductIds;

hid::DeviceDesc unitDesc(std::uint16_t productId, std::string serial)
{
    return testing_support::unitDesc(productId, std::move(serial), {.usagePage = vendorDefinedUsagePage, .releaseNumber = 0x0123});
}

// Write one 64-byte command, then poll until its reply is read.
void BM_WriteThenRead(benchmark::State& state)
{
    ManualClock clock;
    hidsim::VirtualHidBackend backend(clock);
    auto model = std::make_shared<hidsim::RequestReplyModel>();
    backend.plug({ unitDesc(P::quillonPlus, "QP-1"), model });
    HidDevices table(backend, clock);
    const int id = HidDevices::MakeDeviceId(makerUsbVendorId, P::quillonPlus, "QP-1");
    table.Open(id);

    std::vector<std::uint8_t> request(64, 0);
    std::uint8_t reply[64];
    std::uint8_t command = 0;
    for (auto _ : state)
    {
        request[0] = ++command;
        if (!table.Write(id, 8, request.data(), static_cast<std::uint16_t>(request.size())))
        {
            state.SkipWithError("write failed");
            break;
        }
        while (!table.Read(id, reply, sizeof reply))
            backend.flush();
        benchmark::DoNotOptimize(reply);
    }
    table.Release(id);
}
BENCHMARK(BM_WriteThenRead);

// Polling an empty ring: the cost every 1 ms poller pays.
void BM_ReadEmpty(benchmark::State& state)
{
    ManualClock clock;
    hidsim::VirtualHidBackend backend(clock);
    backend.plug({ unitDesc(P::quillonPlus, "QP-1"), nullptr });
    HidDevices table(backend, clock);
    const int id = HidDevices::MakeDeviceId(makerUsbVendorId, P::quillonPlus, "QP-1");
    table.Open(id);
    std::uint8_t out[64];
    for (auto _ : state)
        benchmark::DoNotOptimize(table.Read(id, out, sizeof out));
}
BENCHMARK(BM_ReadEmpty);

// One refresh with 32 devices present and nothing changed.
void BM_Refresh32Unchanged(benchmark::State& state)
{
    ManualClock clock;
    hidsim::VirtualHidBackend backend(clock);
    for (int i = 0; i < 32; ++i)
        backend.plug({ unitDesc(P::airlet2Tx, "TX-" + std::to_string(i)), nullptr });
    HidDevices table(backend, clock);
    if (collectDeviceIds(table).size() != 32)
        state.SkipWithError("not all 32 listed");
    for (auto _ : state)
        table.Refresh();
}
BENCHMARK(BM_Refresh32Unchanged);

// One refresh in which all 32 devices have been replugged: 32 departures,
// 32 probes and 32 arrivals.
void BM_Refresh32AllReplugged(benchmark::State& state)
{
    ManualClock clock;
    hidsim::VirtualHidBackend backend(clock);
    std::vector<hidsim::UnitHandle> units;
    for (int i = 0; i < 32; ++i)
        units.push_back(backend.plug({ unitDesc(P::airlet2Tx, "TX-" + std::to_string(i)), nullptr }));
    HidDevices table(backend, clock);
    int events = 0;
    table.deviceAdded.connect([&](int) { ++events; });
    table.deviceRemoved.connect([&](int) { ++events; });
    for (auto _ : state)
    {
        state.PauseTiming();
        for (const auto u : units)
            backend.replug(u);
        state.ResumeTiming();
        table.Refresh();
    }
    state.counters["events/refresh"] = benchmark::Counter(events, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Refresh32AllReplugged);

void BM_RingPushPop(benchmark::State& state)
{
    HidInputRing ring(256);
    std::uint8_t in[255] {};
    std::uint8_t out[255];
    for (auto _ : state)
    {
        ring.push(4, in, sizeof in);
        benchmark::DoNotOptimize(ring.pop(out, sizeof out));
    }
}
BENCHMARK(BM_RingPushPop);

} // namespace

BENCHMARK_MAIN();
