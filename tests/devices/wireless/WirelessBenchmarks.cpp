// Timed runs of the receiver object on the real clock and real threads, its
// unit answering each request 1 ms late:
// - one receiver tick with both through-transmitters present: its wall time
//   and exchange count, beside the bare report-9 exchange timed in the same
//   run, so the tick can be read as so many exchanges;
// - how long a page's output-mode write waits when it is issued while a tick
//   runs on the poll thread, with a unit that answers (range 0) and one that
//   has stopped answering (range 1: each read then holds the request lock
//   for its whole 2000 ms time-out, each write for 250 ms).
// Nothing is posted anywhere: there is no message loop, so the tick's posts
// are dropped and only its exchanges are measured.
#include "devices/common/HidRequest.h"
#include "devices/wireless/WirelessRxDevice.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "tests/devices/BenchmarkClock.h"
#include "tests/support/HidUnits.h"
#include "tools/VirtualHidBackend.h"
#include "tools/WirelessReceiverUnit.h"
#include "tools/WirelessUnit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace P = ProductIds;
using Ticks = std::chrono::steady_clock;
using Fault = hidsim::RequestReplyModel::Fault;

hidsim::WirelessReceiverUnit::Transmitter presentTransmitter(std::string name)
{
    hidsim::WirelessReceiverUnit::Transmitter t;
    t.serial = 12345;
    t.version = 0x0121;
    t.productId = P::airlet2Tx;
    t.name = std::move(name);
    return t;
}

// A receiver unit with two transmitters behind it, and the receiver object
// aimed at it (synchronised, not polling).
struct Receiver
{
    Receiver()
    {
        unit->setLatency(1);
        unit->setEntry(5, { 0, 1 });
        unit->setByte(6, 1);
        unit->setTransmitter(0, presentTransmitter("TX one"));
        unit->setTransmitter(1, presentTransmitter("TX two"));
        backend.plug({ testing_support::unitDesc(P::airlet2Rx, "RX-BENCH"), unit });
        table = std::make_unique<HidDevices>(backend, clock);
        table->Refresh();
        rx = std::make_unique<WirelessRxDevice>(*table, false);
        rx->target.set(id);
    }
    ~Receiver()
    {
        rx.reset();
        table.reset();
    }

    // The gain read [5, 1, 0] through the exchange layer alone.
    bool bareExchange()
    {
        std::array<std::uint8_t, 36> request {};
        request[0] = 5;
        request[1] = 1;
        std::array<std::uint8_t, 36> reply {};
        return hidrequest::exchange(*table, id, hidsim::WirelessUnit::parameterReport, request.data(), request.size(),
                                    reply.data(), reply.size(), 2000)
            .acknowledged(reply.data());
    }

    RealTimeWithoutMessageTimers clock;
    hidsim::VirtualHidBackend backend { clock };
    std::shared_ptr<hidsim::WirelessReceiverUnit> unit = std::make_shared<hidsim::WirelessReceiverUnit>();
    std::unique_ptr<HidDevices> table;
    const int id = HidDevices::MakeDeviceId(makerUsbVendorId, P::airlet2Rx, "RX-BENCH");
    std::unique_ptr<WirelessRxDevice> rx;
};

double millisSince(Ticks::time_point start)
{
    return std::chrono::duration<double, std::milli>(Ticks::now() - start).count();
}

void BM_ReceiverTick(benchmark::State& state)
{
    Receiver r;
    double tickMs = 0, bareMs = 0, exchanges = 0;
    std::int64_t ticks = 0;
    for (auto _ : state)
    {
        const auto before = r.unit->requestCount();
        const auto start = Ticks::now();
        const bool read = r.rx->Poll(false);
        const double took = millisSince(start);
        if (!read)
        {
            state.SkipWithError("the receiver did not answer");
            break;
        }
        state.SetIterationTime(took / 1000.0);
        tickMs += took;
        exchanges += double(r.unit->requestCount() - before);

        const auto bareStart = Ticks::now();
        if (!r.bareExchange())
        {
            state.SkipWithError("the bare exchange failed");
            break;
        }
        bareMs += millisSince(bareStart);
        ++ticks;
    }
    if (ticks == 0)
        return;
    const double n = double(ticks);
    state.counters["tick_ms"] = tickMs / n;
    state.counters["exchanges_per_tick"] = exchanges / n;
    state.counters["bare_exchange_ms"] = bareMs / n;
    state.counters["tick_per_exchange_ms"] = tickMs / exchanges;
}
BENCHMARK(BM_ReceiverTick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// From the page's outputMode.set to its return: the write [6, 0, v] and the
// split flag [20, 0, !v], each taking the request lock on its own while the
// tick on the other thread takes it for each of its reads.
void BM_OutputModeWriteDuringTick(benchmark::State& state)
{
    const bool silent = state.range(0) != 0;
    Receiver r;
    if (silent)
        r.unit->addFault(Fault::drop(1'000'000));
    double worstMs = 0;
    for (auto _ : state)
    {
        const auto before = r.unit->requestCount();
        std::thread tick([&] { r.rx->Poll(false); });
        // The write goes out once the tick's first request is in flight.
        while (r.unit->requestCount() == before)
            std::this_thread::yield();
        // Always a change, so both writes go out.
        const unsigned char mode = r.rx->outputMode.get() == 0 ? 1 : 0;
        const auto start = Ticks::now();
        r.rx->outputMode.set(mode);
        const double took = millisSince(start);
        state.SetIterationTime(took / 1000.0);
        worstMs = std::max(worstMs, took);
        tick.join();
    }
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_OutputModeWriteDuringTick)->Arg(0)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutputModeWriteDuringTick)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
