// Cost of the request and reply convention: one acknowledged exchange on the
// virtual backend in real time, beside the bare round trip it wraps (write,
// then poll the ring without sleeping until the reply is there). Each
// iteration is timed on its own; median_us and p99_us are over all of them.
// With the reply due at once the exchange finds it on its first look; with a
// reply 1 ms late it sleeps until the unit's report wakes it, so it should
// cost next to nothing more than the spin.
#include "devices/common/HidRequest.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "tests/devices/BenchmarkClock.h"
#include "tests/support/HidUnits.h"
#include "tools/UsbMicrophoneUnit.h"
#include "tools/VirtualHidBackend.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <vector>

namespace {

namespace P = ProductIds;

// One Bramble USB whose replies come latencyMs after each request.
struct Microphone
{
    explicit Microphone(int latencyMs)
    {
        unit->setSetting(3, 1);
        unit->setLatency(latencyMs);
        backend.plug({ testing_support::unitDesc(P::brambleUsb, "BENCH"), unit });
        table = std::make_unique<HidDevices>(backend, clock);
        table->Open(id);
    }
    ~Microphone()
    {
        table->Release(id);
        table.reset();
    }

    RealTimeWithoutMessageTimers clock;
    hidsim::VirtualHidBackend backend { clock };
    std::shared_ptr<hidsim::UsbMicrophoneUnit> unit = std::make_shared<hidsim::UsbMicrophoneUnit>(P::brambleUsb);
    std::unique_ptr<HidDevices> table;
    const int id = HidDevices::MakeDeviceId(makerUsbVendorId, P::brambleUsb, "BENCH");
};

using Ticks = std::chrono::steady_clock;

void reportPercentiles(benchmark::State& state, std::vector<double>& micros)
{
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double q) {
        return micros[std::min(micros.size() - 1, std::size_t(q * double(micros.size())))];
    };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
}

template <typename Step>
void timeEach(benchmark::State& state, Step step)
{
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state)
    {
        const auto start = Ticks::now();
        if (!step())
        {
            state.SkipWithError("no reply");
            break;
        }
        const std::chrono::duration<double> took = Ticks::now() - start;
        state.SetIterationTime(took.count());
        micros.push_back(took.count() * 1e6);
    }
    reportPercentiles(state, micros);
}

// The read [3, 1] through the exchange layer, acknowledged, value at byte 2.
void BM_AcknowledgedExchange(benchmark::State& state)
{
    Microphone mic(int(state.range(0)));
    std::array<std::uint8_t, hidrequest::usbMicrophonePayload> reply {};
    timeEach(state, [&] {
        std::uint8_t value = 0;
        return hidrequest::usbMicrophoneRead(*mic.table, mic.id, 3, value, reply.data()) && value == 1;
    });
}
BENCHMARK(BM_AcknowledgedExchange)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same request written bare, then the ring read in a spin until the echo is there.
void BM_BareWriteThenRead(benchmark::State& state)
{
    Microphone mic(int(state.range(0)));
    std::array<std::uint8_t, hidrequest::usbMicrophonePayload> request {};
    request[0] = 3;
    request[1] = 1;
    std::array<std::uint8_t, hidrequest::usbMicrophonePayload> reply {};
    timeEach(state, [&] {
        if (!mic.table->Write(mic.id, 8, request.data(), std::uint16_t(request.size())))
            return false;
        const auto limit = Ticks::now() + std::chrono::seconds(2);
        std::uint8_t reportId = 0;
        while (Ticks::now() < limit)
            if (mic.table->Read(mic.id, reportId, reply.data(), reply.size()) && reply[0] == 3)
                return reply[1] == 'A';
        return false;
    });
}
BENCHMARK(BM_BareWriteThenRead)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The USB microphone device objects' benchmarks go here.

} // namespace

BENCHMARK_MAIN();
