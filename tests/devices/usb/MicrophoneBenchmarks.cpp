// Timed runs of the USB microphone objects on the real clock and real
// threads: a broadcast microphone's plug read with a 1 ms reply latency, the
// message-thread stall when its unit never answers, and the CPU time of a
// minute of idle polling with three units beside a minute without any.
#include "devices/usb/UsbMicrophones.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "tests/support/HidUnits.h"
#include "tools/UsbMicrophoneUnit.h"
#include "tools/VirtualHidBackend.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace P = ProductIds;

struct Bench
{
    juce::ScopedJuceInitialiser_GUI juce;
    hidsim::VirtualHidBackend backend { systemClock() };
    std::unique_ptr<HidDevices> table;

    int plug(std::uint16_t product, const std::string& serial, std::shared_ptr<hidsim::UsbMicrophoneUnit> unit)
    {
        backend.plug({ testing_support::unitDesc(product, serial), std::move(unit) });
        return HidDevices::MakeDeviceId(makerUsbVendorId, product, serial);
    }
    void start() { table = std::make_unique<HidDevices>(backend, systemClock()); }
};

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the message loop of this thread for ms, so posted poll results land.
void runMessageLoop(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
}

// From setting the target to the end of the settings read: 20 processing
// reads, 5 macro reads and 4 settings reads, each answered after 1 ms.
void BM_BramblePlugRead(benchmark::State& state)
{
    Bench b;
    auto unit = std::make_shared<hidsim::UsbMicrophoneUnit>(P::brambleUsb);
    unit->setLatency(1);
    const int id = b.plug(P::brambleUsb, "BR-B", unit);
    b.start();
    for (auto _ : state)
    {
        auto mic = makeBrambleUsb(*b.table, ZarnexFx::fxEnabled, -1);
        const auto before = unit->requestCount();
        const auto t0 = std::chrono::steady_clock::now();
        mic->target.set(id);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        state.counters["exchanges"] = double(unit->requestCount() - before);
    }
}
BENCHMARK(BM_BramblePlugRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The same with a unit that answers nothing: the whole wait runs on the
// thread that set the target.
void BM_BrambleSilentUnitStall(benchmark::State& state)
{
    Bench b;
    auto unit = std::make_shared<hidsim::UsbMicrophoneUnit>(P::brambleUsb);
    unit->addFault(hidsim::RequestReplyModel::Fault::drop(1000));
    const int id = b.plug(P::brambleUsb, "BR-Q", unit);
    b.start();
    for (auto _ : state)
    {
        auto mic = makeBrambleUsb(*b.table, ZarnexFx::fxEnabled, -1);
        const auto t0 = std::chrono::steady_clock::now();
        mic->target.set(id);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}
BENCHMARK(BM_BrambleSilentUnitStall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// CPU seconds of 60 s with the three polling objects targeted (range 1), or
// with the table alone (range 0).
void BM_IdlePollingCpu(benchmark::State& state)
{
    const bool withUnits = state.range(0) != 0;
    Bench b;
    const int bramble = b.plug(P::brambleUsb, "BR-I", std::make_shared<hidsim::UsbMicrophoneUnit>(P::brambleUsb));
    const int linnet =
        b.plug(P::linnetFifthGenB, "LN-I", std::make_shared<hidsim::UsbMicrophoneUnit>(P::linnetFifthGenB));
    const int karst = b.plug(P::karstMini, "KM-I", std::make_shared<hidsim::UsbMicrophoneUnit>(P::karstMini));
    b.start();
    for (auto _ : state)
    {
        std::unique_ptr<BrambleUsb> m1;
        std::unique_ptr<LinnetFifthGen> m2;
        std::unique_ptr<KarstMini> m3;
        if (withUnits)
        {
            m1 = makeBrambleUsb(*b.table, ZarnexFx::fxEnabled, -1);
            m2 = makeLinnetFifthGen(*b.table, true);
            m3 = makeKarstMini(*b.table, false, 0);
            m1->target.set(bramble);
            m2->target.set(linnet);
            m3->target.set(karst);
        }
        const double c0 = cpuSeconds();
        runMessageLoop(60000);
        state.counters["cpu_s"] = cpuSeconds() - c0;
    }
}
BENCHMARK(BM_IdlePollingCpu)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
