// The console update's copy of a 256 MiB archive (of /dev/urandom, its MD5
// file written by md5sum) from a private cache folder to another folder,
// side by side in one run:
//   ConsoleCopyFiles   copyConsoleUpdateFiles (4096-byte chunks, hashed as
//                      they go, each file synced) and the flush the updater
//                      makes before the eject: in-process wall time.
//   CpThenSync         cp of the same archive and MD5 file, then sync: the
//                      wall time of both runs, by a steady clock around
//                      them (no shell between them).
//   CpMd5sumThenSync   the same with md5sum -c over the copy before the sync,
//                      the outside tools' equal of the hashed copy.
// Both write to an emptied folder of the same disk, from a source in the
// page cache.
#include "common/Clock.h"
#include "platform/storage/BlockDevices.h"
#include "platform/storage/MountTable.h"
#include "platform/storage/PrivateFolder.h"
#include "platform/storage/VolumeEjector.h"
#include "tests/support/TestProcess.h"
#include "tests/update/BenchmarkSupport.h"
#include "update/updaters/Mixara2FirmwareUpdater.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

constexpr std::size_t archiveBytes = std::size_t(256) << 20;

class CopySetting
{
public:
    static CopySetting& get()
    {
        static CopySetting setting;
        return setting;
    }

    bool ready() const { return made; }
    std::string cache() const { return (root / "cache").string(); }
    std::string target() const { return (root / "volume").string(); }
    const std::string& digest() const { return archiveDigest; }

    // The target folder as an emptied volume.
    void emptyTarget() const
    {
        std::error_code ignored;
        fs::remove_all(target(), ignored);
        fs::create_directory(target(), ignored);
    }

private:
    CopySetting()
    {
        if (!folder.made())
            return;
        if (!storage::PrivateFolder::open(cache()))
            return;
        const auto status = testing_support::runToFile(
            { "/usr/bin/head", "-c", std::to_string(archiveBytes), "/dev/urandom" }, cache() + "/archive.tar.gz",
            testing_support::boundedWaitMs(120000));
        const bool hashed = testing_support::writeMd5sumDigest(cache(), "archive.tar.gz", "archive.md5", 120000);
        std::ifstream md5(cache() + "/archive.md5");
        std::getline(md5, archiveDigest);
        made = status == 0 && hashed && archiveDigest.size() == 32;
        // The source on the disk before the first run: no run's flush writes it.
        ::sync();
    }
    bench_support::BenchFolder folder { "console-copy-bench" };
    const fs::path& root = folder.path();

    std::string archiveDigest;
    bool made = false;
};

void ConsoleCopyFiles(benchmark::State& state)
{
    auto& s = CopySetting::get();
    if (!s.ready())
        return state.SkipWithError("no archive");
    storage::ProcMountTable mounts;
    storage::SysfsBlockDeviceMap blocks;
    storage::SpawnVolumeEjector ejector(mounts, blocks, systemClock());
    for (auto _ : state)
    {
        s.emptyTarget();
        ConsoleUpdateCopy copy;
        copy.cacheFolder = s.cache();
        copy.volumeFolder = s.target();
        copy.expectedDigest = s.digest();
        const auto t0 = Steady::now();
        const bool copied = copyConsoleUpdateFiles(copy);
        ejector.flush();
        const double seconds = std::chrono::duration<double>(Steady::now() - t0).count();
        if (!copied || fs::file_size(s.target() + "/archive.tar.gz") != archiveBytes)
            return state.SkipWithError("the copy failed");
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(archiveBytes));
}

// The outside programs run one after the other, each only when the one
// before succeeded; the wall time of them all, by a steady clock around the
// runs (no shell between them), as the iteration's.
void timedRuns(benchmark::State& state, const std::function<bool(const CopySetting&)>& runs)
{
    auto& s = CopySetting::get();
    if (!s.ready())
        return state.SkipWithError("no archive");
    for (auto _ : state)
    {
        s.emptyTarget();
        const auto t0 = Steady::now();
        const bool ran = runs(s);
        const double seconds = std::chrono::duration<double>(Steady::now() - t0).count();
        std::error_code ignored;
        if (!ran || fs::file_size(s.target() + "/archive.tar.gz", ignored) != archiveBytes)
            return state.SkipWithError("the command failed");
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(archiveBytes));
}

bool copyBoth(const CopySetting& s)
{
    return testing_support::runToEnd(
               { "/usr/bin/cp", s.cache() + "/archive.md5", s.cache() + "/archive.tar.gz", s.target() + "/" },
               testing_support::boundedWaitMs(300000))
           == 0;
}

bool syncAll()
{
    return testing_support::runToEnd({ "/usr/bin/sync" }, testing_support::boundedWaitMs(300000)) == 0;
}

void CpThenSync(benchmark::State& state)
{
    timedRuns(state, [](const CopySetting& s) { return copyBoth(s) && syncAll(); });
}

// The same with md5sum checking the copy, as the updater's hashing does.
void CpMd5sumThenSync(benchmark::State& state)
{
    timedRuns(state, [](const CopySetting& s) {
        return copyBoth(s) && testing_support::md5sumCheck(s.target(), "archive.md5", "archive.tar.gz", 300000) == 0
               && syncAll();
    });
}

} // namespace

BENCHMARK(ConsoleCopyFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CpThenSync)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CpMd5sumThenSync)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
