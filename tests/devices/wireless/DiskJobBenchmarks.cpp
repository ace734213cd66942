// Timed runs of the transmitter backup's copy beside coreutils' cp -r of the
// same tree on the same file system: 1 GiB in 4 MiB files and 5 000 files of
// 4 KiB, under a folder next to this program on the build disk. The job runs
// on a started time-slice thread beside a probe client that asks for a slice
// every millisecond, as the player's stream does on the shared background
// thread; the longest gap between two of its slices is reported, for the
// bounded copy steps (the default and 1 MiB) and for the whole volume in
// one slice.
#include "devices/wireless/Airlet2DiskJobs.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "platform/storage/FakeStorage.h"
#include "tests/support/HidUnits.h"
#include "tests/support/TestProcess.h"
#include "tools/SteppingClock.h"
#include "tools/VirtualHidBackend.h"
#include "tools/WirelessUnit.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t bigFiles = 256;
constexpr std::size_t bigFileBytes = std::size_t(4) << 20;
constexpr std::size_t smallFiles = 5000;
constexpr std::size_t smallFileBytes = std::size_t(4) << 10;
constexpr std::size_t smallFolders = 50;
constexpr std::int64_t treeBytes = std::int64_t(bigFiles * bigFileBytes + smallFiles * smallFileBytes);

// The tree, made once per run and removed at exit.
class Tree
{
public:
    static Tree& get()
    {
        static Tree tree;
        return tree;
    }

    fs::path source() const { return root / "volume"; }
    fs::path scratch() const { return root / "copies"; }

    void clearScratch() const
    {
        fs::remove_all(scratch());
        fs::create_directories(scratch());
    }

private:
    Tree()
    {
        const fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
        std::string pattern = (here / "disk-job-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        root = pattern;

        std::mt19937_64 random(42);
        std::vector<char> bytes(bigFileBytes);
        const auto fill = [&](std::size_t n) {
            for (std::size_t i = 0; i + 8 <= n; i += 8)
            {
                const auto v = random();
                std::memcpy(bytes.data() + i, &v, 8);
            }
        };
        fs::create_directories(source() / "Recordings");
        for (std::size_t i = 0; i < bigFiles; ++i)
        {
            fill(bigFileBytes);
            std::ofstream(source() / "Recordings" / ("REC" + std::to_string(1000 + i) + ".WAV"), std::ios::binary)
                .write(bytes.data(), std::streamsize(bigFileBytes));
        }
        for (std::size_t f = 0; f < smallFolders; ++f)
        {
            const auto folder = source() / "Markers" / ("Day " + std::to_string(f));
            fs::create_directories(folder);
            for (std::size_t i = 0; i < smallFiles / smallFolders; ++i)
            {
                fill(smallFileBytes);
                std::ofstream(folder / ("marker " + std::to_string(i) + ".txt"), std::ios::binary)
                    .write(bytes.data(), std::streamsize(smallFileBytes));
            }
        }
        ::sync();
    }
    ~Tree() { fs::remove_all(root); }

    fs::path root;
};

bool runCp(const fs::path& from, const fs::path& to)
{
    return testing_support::runToEnd({ "/usr/bin/cp", "-r", from.string(), to.string() },
                                     testing_support::boundedWaitMs(120000))
           == 0;
}

void BM_CpRecursive(benchmark::State& state)
{
    const auto& tree = Tree::get();
    for (auto _ : state)
    {
        tree.clearScratch();
        const auto t0 = Clock::now();
        if (!runCp(tree.source(), tree.scratch() / "copy"))
            state.SkipWithError("cp failed");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    tree.clearScratch();
    state.SetBytesProcessed(state.iterations() * treeBytes);
}

// Asks for a slice every millisecond and keeps the longest wait between two.
class Probe final : public juce::TimeSliceClient
{
public:
    int useTimeSlice() override
    {
        note(Clock::now());
        return 1;
    }
    // Also at the end: a wait not yet over counts up to then.
    void note(Clock::time_point now)
    {
        if (last != Clock::time_point {})
            gaps.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    Clock::time_point last {};
    std::vector<double> gaps;
};

// The backup of the tree as a transmitter's volume, from the first copy step
// to the end notice; argument: bytes per slice (0: the whole volume at once).
void BM_BackUpCopy(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto& tree = Tree::get();
    double longestGapMs = 0, p99GapMs = 0, probeSlices = 0;
    for (auto _ : state)
    {
        tree.clearScratch();
        sim::SteppingClock clock;
        hidsim::VirtualHidBackend backend { clock };
        HidDevices table(backend, clock);
        backend.plug(
            { testing_support::unitDesc(ProductIds::airlet2Tx, "1A2B3C4D"), std::make_shared<hidsim::WirelessUnit>() });
        table.Refresh();
        const int id = HidDevices::MakeDeviceId(makerUsbVendorId, ProductIds::airlet2Tx, "1A2B3C4D");
        storage::FakeMountTable mounts;
        storage::FakeBlockDeviceMap blocks;
        mounts.mount({ tree.source().string(), "/dev/sdz1", "vfat" });
        blocks.add("/dev/sdz1", { "", std::nullopt, std::nullopt, storage::FatVolumeInfo { 0x1A2B3C4Du, "NO NAME" } });

        juce::TimeSliceThread thread("Orvane Background");
        Airlet2BackUp job(table, thread, juce::File(tree.scratch().string()),
                          { .copyBytesPerSlice = std::size_t(state.range(0)),
                            .dateText = [](std::int64_t) { return std::string("bench"); },
                            .mounts = &mounts,
                            .blocks = &blocks });
        std::atomic<int> result { -1 };
        job.finished.connect([&](Airlet2BackUp::State s) { result = s; });

        // Up to the copy by hand on the stepping clock.
        job.Start(id);
        while (job.state() != Airlet2BackUp::copying && result.load() < 0)
        {
            const int ms = job.useTimeSlice();
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
            clock.advance(ms);
        }
        Probe probe;
        thread.addTimeSliceClient(&probe);
        const auto t0 = Clock::now();
        probe.last = t0; // it wants its first slice as soon as the thread runs
        thread.startThread();
        while (result.load() < 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        const auto t1 = Clock::now();
        thread.removeTimeSliceClient(&probe);
        thread.stopThread(10'000);
        probe.note(t1);
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (result.load() != Airlet2BackUp::copied)
            state.SkipWithError("backup failed");
        auto& gaps = probe.gaps;
        std::sort(gaps.begin(), gaps.end());
        if (!gaps.empty())
        {
            longestGapMs = std::max(longestGapMs, gaps.back());
            p99GapMs = std::max(p99GapMs, gaps[gaps.size() * 99 / 100]);
        }
        probeSlices += double(gaps.size());
    }
    tree.clearScratch();
    state.SetBytesProcessed(state.iterations() * treeBytes);
    state.counters["longest_probe_gap_ms"] = longestGapMs;
    state.counters["p99_probe_gap_ms"] = p99GapMs;
    state.counters["probe_slices"] = benchmark::Counter(probeSlices, benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(BM_CpRecursive)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BackUpCopy)
    ->Arg(std::int64_t(Airlet2BackUpOptions {}.copyBytesPerSlice))
    ->Arg(std::int64_t(1) << 20)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
