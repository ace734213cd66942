// Fetching one 64 MiB firmware archive of /dev/urandom and its MD5 file
// (written by md5sum) from the loopback HTTPS server of tests/support, side
// by side in one run:
//   CurlArchive               curl -sS --cacert ca.pem -o F URL, a child
//                             process: its wall time and peak resident
//                             memory (wait4).
//   FetcherTransferAlone      the fetcher's download of the archive into a
//                             file, nothing else.
//   DownloaderStepped         a whole FirmwareDataOTA run, MD5 file and check
//                             included, its slices called back to back.
//   DownloaderOnItsThread     the same run on "Firmware File Downloader" with
//                             its 500 ms slices, from PrepareForDevice to
//                             DownloadFinished.
// In-process figures: peak_rss_MB is the process's peak resident memory
// during the iteration (VmHWM after resetting it through
// /proc/self/clear_refs) and above_idle_MB that peak less what the process
// held when the iteration began.
#include "common/Clock.h"
#include "platform/net/LinuxHttpsFetcher.h"
#include "platform/storage/Md5.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestProcess.h"
#include "tests/update/BenchmarkSupport.h"
#include "tools/LoopbackHttpsServer.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/firmware/FirmwareImages.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Measures one transfer in four ways, each adding a layer to the one before: a separate program,
// the bare fetcher, the downloader stepped by hand, and the downloader on its thread. They share a
// Setting, built on first use, and give up with an error if it is not ready. An iteration takes
// its own time and hands it to the library, so preparing and checking stay out of the figure.
// In-process memory is read as a peak that resetPeak starts anew just before the clock starts.
// Since that peak belongs to the whole process, nothing else may run alongside.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

// 67,108,864 bytes.
constexpr std::size_t archiveBytes = std::size_t(64) << 20;

// The kernel counts in KiB: 65536 gives 64.
double mib(long kib)
{
    return double(kib) / 1024.0;
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
long statusKiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    // A line reads like "VmHWM:   65536 kB". The colon keeps a longer field name from matching,
    // and atol skips the blanks and stops before the unit. A field that is not there gives 0.
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::atol(line.c_str() + field.size() + 1);
    return 0;
}

// Starts the peak anew at the present resident size; answers that size.
long resetPeak()
{
    // Writing 5 makes the kernel set VmHWM back to the present size. The temporary stream closes
    // at the end of this statement, so the reset has happened before VmRSS is read.
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusKiB("VmRSS");
}

// A child that could not be started or waited for keeps these defaults, so ok is false.
struct ChildRun
{
    bool ok = false;
    double seconds = 0;
    long peakKiB = 0;
};

ChildRun runMeasured(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    // The pointers lead into argv's own strings, which must stay unchanged until the child has
    // started. The cast is there because posix_spawn takes char* without const.
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // posix_spawn finds the end of the arguments by this null.
    args.push_back(nullptr);
    ChildRun run;
    const auto t0 = Steady::now();
    pid_t pid = -1;
    // posix_spawn does not search PATH, so the first argument has to be a full path.
    if (::posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return run;
    int status = 0;
    rusage usage {};
    // wait4 gives the usage of this one child, where getrusage would mix in earlier ones. On Linux
    // ru_maxrss is in KiB.
    if (::wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = std::chrono::duration<double>(Steady::now() - t0).count();
    // A child ended by a signal has no exit status and counts as failed.
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakKiB = usage.ru_maxrss;
    return run;
}

// The server and the files, made once per run next to this program.
class Setting
{
public:
    static Setting& get()
    {
        // Built at the first call and kept until the program ends, so the benchmarks share one
        // server and one archive.
        static Setting setting;
        return setting;
    }

    // Either value keeps its default when its step was not reached, so a failure anywhere in the
    // constructor shows here.
    bool ready() const { return port != 0 && made; }
    std::string url(const std::string& file) const { return "https://" + hostPath(file); }
    // Without the scheme, as the manifest wants it; url() adds it for curl and the fetcher. The
    // port is known only once the server runs.
    std::string hostPath(const std::string& file) const { return "127.0.0.1:" + std::to_string(port) + "/" + file; }
    std::string ca() const { return (serverFolder / "ca.pem").string(); }
    std::string served(const std::string& file) const { return (docroot / file).string(); }
    std::string scratch(const std::string& name) const { return (root / name).string(); }
    std::string manifest() const
    {
        return "{\"sablefinch-manifest\": {\"main-version\": {\"update-version\": \"1.0.0\", \"firmware-URL\": \""
               + hostPath("fw.bin") + "\", \"firmware-md5\": \"" + hostPath("fw.md5") + "\"}}}";
    }

private:
    Setting()
    {
        // Leaves port at 0 and made at false, so the benchmarks report an error and do not run.
        if (!folder.made())
            return;
        serverFolder = root / "server";
        docroot = root / "docroot";
        fs::create_directories(serverFolder);
        fs::create_directories(docroot);

        // Freed when the constructor returns, before a benchmark reads its idle size, so these 64
        // MiB do not enter the memory figures.
        std::vector<char> bytes(archiveBytes);
        // Random bytes do not compress, so the full size has to cross the connection.
        std::ifstream("/dev/urandom", std::ios::binary).read(bytes.data(), std::streamsize(bytes.size()));
        // The temporary stream closes with this statement, so the file is complete when its digest
        // is made.
        std::ofstream(served("fw.bin"), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        made = testing_support::writeMd5sumDigest(docroot.string(), "fw.bin", "fw.md5", 30000);

        server = std::make_unique<sim::LoopbackHttpsServer>(serverFolder.string(), docroot.string(),
                                                            testing_support::boundedWaitMs(60000));
        port = server->httpsPort;
    }
    // The downloader posts its signals to a message loop, run by the
    // benchmark's own thread.
    juce::ScopedJuceInitialiser_GUI juce;
    bench_support::BenchFolder folder { "download-bench" };
    // Refers into folder and therefore has to be declared after it.
    const fs::path& root = folder.path();
    fs::path serverFolder, docroot;
    // Declared after the folder: the server stops before its files go.
    std::unique_ptr<sim::LoopbackHttpsServer> server;
    int port = 0;
    bool made = false;
};

LinuxHttpsFetcher::Options trusting()
{
    LinuxHttpsFetcher::Options o;
    o.caBundle = Setting::get().ca();
    // Two minutes for the whole transfer, the same limit that DownloaderOnItsThread sets for its
    // run.
    o.totalTimeoutMs = 120000;
    return o;
}

void reportMemory(benchmark::State& state, long peakKiB, long aboveKiB)
{
    // A negative aboveKiB means there is no idle size to compare with, as for a child process; the
    // counter is then left out.
    state.counters["peak_rss_MB"] = mib(peakKiB);
    if (aboveKiB >= 0)
        state.counters["above_idle_MB"] = mib(aboveKiB);
}

void CurlArchive(benchmark::State& state)
{
    auto& s = Setting::get();
    if (!s.ready())
        return state.SkipWithError("no server or no archive");
    long peak = 0;
    for (auto _ : state)
    {
        const auto out = s.scratch("curl.bin");
        // Otherwise a file of the right size from the last iteration could hide a curl that wrote
        // nothing.
        fs::remove(out);
        const auto run = runMeasured({ "/usr/bin/curl", "-sS", "--cacert", s.ca(), "-o", out, s.url("fw.bin") });
        if (!run.ok || fs::file_size(out) != archiveBytes)
            return state.SkipWithError("curl failed");
        // The child's time from spawn to exit, so starting the process and loading its libraries
        // are included.
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakKiB);
    }
    reportMemory(state, peak, -1);
    // Lets the library work out a rate: five iterations stand for 320 MiB.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(archiveBytes));
}

void FetcherTransferAlone(benchmark::State& state)
{
    auto& s = Setting::get();
    if (!s.ready())
        return state.SkipWithError("no server or no archive");
    LinuxHttpsFetcher fetcher(trusting());
    long peak = 0, above = 0;
    for (auto _ : state)
    {
        const auto out = s.scratch("fetched.bin");
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // Read after the file is open and right before the clock starts, so that only the transfer
        // can raise the peak.
        const long idle = resetPeak();
        const auto t0 = Steady::now();
        const auto answer = fetcher.download(s.url("fw.bin"), fd);
        const double seconds = std::chrono::duration<double>(Steady::now() - t0).count();
        // Has to be read before later work can raise the peak further.
        const long high = statusKiB("VmHWM");
        ::close(fd);
        if (!answer.isOk() || answer.bodyBytes != archiveBytes)
            return state.SkipWithError("the download failed");
        state.SetIterationTime(seconds);
        peak = std::max(peak, high);
        // Each iteration compares with its own idle size, and the largest difference is reported,
        // not the average.
        above = std::max(above, high - idle);
    }
    reportMemory(state, peak, above);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(archiveBytes));
}

// A downloader of its own for one run, with an empty cache.
std::unique_ptr<FirmwareDataOTA> downloader(HttpsFetcher& fetcher, bool startThread)
{
    auto& s = Setting::get();
    std::error_code ignored;
    // An archive cached by the iteration before could spare the run its download. A folder that
    // does not exist yet is no error.
    fs::remove_all(s.scratch("cache"), ignored);
    // Static because the options take its address and the downloader lives on after this function
    // returns.
    static const FirmwareImageTable noImages;
    FirmwareDataOTAOptions o;
    o.fetcher = &fetcher;
    o.cacheFolder = s.scratch("cache");
    o.images = &noImages;
    o.startThread = startThread;
    return std::make_unique<FirmwareDataOTA>(true, juce::String(s.manifest()), "", "", o);
}

// Gives the same values at each call, so that PrepareForDevice and TakeFirmwareImage speak of the
// same device.
HidDeviceInfo sableFinch()
{
    HidDeviceInfo info;
    info.productId = 34;
    info.serialNumber = "bench";
    return info;
}

// Compares the length only. It is called after time and peak have been read, so taking the image
// costs the figures nothing.
bool tookTheArchive(FirmwareDataOTA& ota)
{
    auto image = ota.TakeFirmwareImage(sableFinch());
    return image != nullptr && image->getTotalLength() == juce::int64(archiveBytes);
}

void DownloaderStepped(benchmark::State& state)
{
    auto& s = Setting::get();
    if (!s.ready())
        return state.SkipWithError("no server or no archive");
    LinuxHttpsFetcher fetcher(trusting());
    long peak = 0, above = 0;
    for (auto _ : state)
    {
        auto ota = downloader(fetcher, false);
        const long idle = resetPeak();
        const auto t0 = Steady::now();
        ota->PrepareForDevice(sableFinch(), false);
        // Keeps the furthest state seen. If PrepareForDevice started nothing, the loop is skipped,
        // this stays Idle and the check below fails.
        auto reached = FirmwareDataOTA::Idle;
        while (ota->state() != FirmwareDataOTA::Idle)
        {
            // Noted before the slice, because after the last one the state is Idle again and no
            // longer tells how the run ended. std::max relies on the order of the states in the
            // enum.
            const auto before = ota->state();
            ota->useTimeSlice();
            reached = std::max(reached, before);
            // An unchanged state means the run is waiting for its transfer; a pause of 200
            // microseconds keeps the loop from taking a whole core from it.
            if (ota->state() == before)
                ::usleep(200);
        }
        const double seconds = std::chrono::duration<double>(Steady::now() - t0).count();
        const long high = statusKiB("VmHWM");
        if (reached != FirmwareDataOTA::Ready || !tookTheArchive(*ota))
            return state.SkipWithError("the run did not end Ready");
        state.SetIterationTime(seconds);
        peak = std::max(peak, high);
        above = std::max(above, high - idle);
        // Delivers the signals this run posted while its downloader still exists, outside the
        // measured time.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    reportMemory(state, peak, above);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(archiveBytes));
}

void DownloaderOnItsThread(benchmark::State& state)
{
    auto& s = Setting::get();
    if (!s.ready())
        return state.SkipWithError("no server or no archive");
    auto* messages = juce::MessageManager::getInstance();
    LinuxHttpsFetcher fetcher(trusting());
    long peak = 0, above = 0;
    for (auto _ : state)
    {
        auto ota = downloader(fetcher, true);
        bool finished = false;
        ota->DownloadFinished.connect([&] { finished = true; });
        const long idle = resetPeak();
        const auto t0 = Steady::now();
        ota->PrepareForDevice(sableFinch(), false);
        // Ends the wait if the signal does not come; finished is then false and the benchmark
        // reports an error.
        const auto deadline = t0 + std::chrono::seconds(120);
        // DownloadFinished arrives through the message loop, so this thread has to run it. Turns
        // of 2 ms can add about that much to the measured time.
        while (!finished && Steady::now() < deadline)
            messages->runDispatchLoopUntil(2);
        const double seconds = std::chrono::duration<double>(Steady::now() - t0).count();
        const long high = statusKiB("VmHWM");
        if (!finished || !tookTheArchive(*ota))
            return state.SkipWithError("the run did not end Ready");
        state.SetIterationTime(seconds);
        peak = std::max(peak, high);
        above = std::max(above, high - idle);
    }
    reportMemory(state, peak, above);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(archiveBytes));
}

// UseManualTime makes the library use SetIterationTime; otherwise clearing the cache and checking
// the image would count as well. The fixed number of iterations stops it from choosing one itself.
BENCHMARK(CurlArchive)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FetcherTransferAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(DownloaderStepped)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(DownloaderOnItsThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
