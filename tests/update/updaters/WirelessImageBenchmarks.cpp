// Preparing a wireless image from its archive: a zip entry inflated, decoded
// as Intel HEX and cut into segments, beside `unzip -o -q -j A E -d out`
// then `objcopy -I ihex -O binary --gap-fill 0xff out/E e.bin` on the same
// archive, in one run. Two images: a radio image of about 2 MB of text in three segments
// (written by srec_cat) and 8 MiB of /dev/urandom as `objcopy -I binary -O
// ihex` writes it (about 23.6 MB of text); both deflated by zip -9. The
// in-process time is that of the loop; each side also runs once as a child
// of intelhex_bench_tool, whose wall time and peak resident memory become
// the counters child_s and peak_rss_MB (for the two programs of the outside
// side: the sum of their wall times and the larger peak).
#include "tests/support/TestProcess.h"
#include "tests/update/BenchmarkSupport.h"
#include "update/firmware/ImageSegment.h"

#include <benchmark/benchmark.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using bench_support::measureChild;

// The radio image's segments: address, size.
struct Part
{
    std::uint32_t address;
    std::uint32_t bytes;
};
constexpr Part radioParts[] = { { 0x00000, 0x27000 }, { 0x28000, 0x7C000 }, { 0xF8000, 0x6000 } };
constexpr std::size_t randomBytes = std::size_t(8) << 20;

class Archives
{
public:
    static Archives& get()
    {
        static Archives archives;
        return archives;
    }

    bool ready() const { return made; }
    std::string archive(int which) const { return (root / (which == 0 ? "radio.zip" : "random.zip")).string(); }
    std::string entry(int which) const { return which == 0 ? "radio_nordic_rx.hex" : "random.hex"; }
    std::string hexFolder() const { return (root / "out").string(); }
    std::string hexOut(int which) const { return (root / "out" / entry(which)).string(); }
    std::string binOut() const { return (root / "e.bin").string(); }
    std::size_t dataBytes(int which) const { return which == 0 ? radioData : randomBytes; }
    std::size_t segmentCount(int which) const { return which == 0 ? std::size(radioParts) : 1; }
    std::int64_t textBytes(int which) const
    {
        std::error_code ignored;
        return std::int64_t(fs::file_size(root / entry(which), ignored));
    }

private:
    Archives()
    {
        if (!folder.made())
            return;
        auto run = [](const std::vector<std::string>& argv) {
            return testing_support::runToEnd(argv, testing_support::boundedWaitMs(300000)) == 0;
        };
        auto urandom = [this, &run](const std::string& name, std::size_t bytes) {
            return testing_support::runToFile({ "/usr/bin/head", "-c", std::to_string(bytes), "/dev/urandom" },
                                              (root / name).string(), testing_support::boundedWaitMs(300000))
                   == 0;
        };

        std::vector<std::string> srec { "/usr/bin/srec_cat" };
        for (std::size_t i = 0; i < std::size(radioParts); ++i)
        {
            const std::string name = "part" + std::to_string(i) + ".bin";
            if (!urandom(name, radioParts[i].bytes))
                return;
            radioData += radioParts[i].bytes;
            srec.insert(srec.end(),
                        { (root / name).string(), "-binary", "-offset", std::to_string(radioParts[i].address) });
        }
        srec.insert(srec.end(), { "-o", (root / entry(0)).string(), "-intel", "-Output_Block_Size", "16" });
        made = run(srec) && urandom("random.bin", randomBytes)
               && run({ "/usr/bin/objcopy", "-I", "binary", "-O", "ihex", (root / "random.bin").string(),
                        (root / entry(1)).string() })
               && run({ "/usr/bin/zip", "-q", "-j", "-9", archive(0), (root / entry(0)).string() })
               && run({ "/usr/bin/zip", "-q", "-j", "-9", archive(1), (root / entry(1)).string() });
    }
    bench_support::BenchFolder folder { "wireless-image-bench" };
    const fs::path& root = folder.path();
    bool made = false;
    std::size_t radioData = 0;
};

// Argument: 0 the radio image, 1 the random one.
void BM_WirelessSegmentsFromArchive(benchmark::State& state)
{
    const auto& a = Archives::get();
    const int which = int(state.range(0));
    if (!a.ready())
        return state.SkipWithError("the archives could not be made");
    if (!measureChild(state, { WIRELESS_IMAGE_BENCH_TOOL, "segments", a.archive(which), a.entry(which) }))
        return state.SkipWithError("the segments in a child failed");
    for (auto _ : state)
    {
        juce::ZipFile archive(juce::File(a.archive(which)));
        std::unique_ptr<juce::InputStream> entry(archive.createStreamForEntry(0));
        if (entry == nullptr)
            return state.SkipWithError("no entry");
        const auto read = readImageSegments(*entry);
        std::size_t bytes = 0;
        for (const auto& s : read.segments)
            bytes += s.bytes.size();
        if (!read || read.segments.size() != a.segmentCount(which) || bytes < a.dataBytes(which))
            return state.SkipWithError(("not the image: " + read.reason).c_str());
    }
    state.counters["text_MB"] = double(a.textBytes(which)) / 1e6;
    state.SetBytesProcessed(state.iterations() * a.textBytes(which));
}
BENCHMARK(BM_WirelessSegmentsFromArchive)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_UnzipObjcopyReference(benchmark::State& state)
{
    const auto& a = Archives::get();
    const int which = int(state.range(0));
    if (!a.ready())
        return state.SkipWithError("the archives could not be made");
    // unzip writes the entry's file itself (-j: no folders of the archive).
    const std::vector<std::vector<std::string>> programs {
        { "/usr/bin/unzip", "-o", "-q", "-j", a.archive(which), a.entry(which), "-d", a.hexFolder() },
        { "/usr/bin/objcopy", "-I", "ihex", "-O", "binary", "--gap-fill", "0xff", a.hexOut(which), a.binOut() }
    };
    double childSeconds = 0, peakMB = 0;
    for (const auto& program : programs)
    {
        if (!measureChild(state, program))
            return state.SkipWithError("unzip or objcopy failed");
        childSeconds += state.counters["child_s"];
        peakMB = std::max<double>(peakMB, state.counters["peak_rss_MB"]);
    }
    state.counters["child_s"] = childSeconds;
    state.counters["peak_rss_MB"] = peakMB;
    for (auto _ : state)
    {
        // The two runs one after the other, timed together by a steady clock
        // around them (no shell between them).
        const auto t0 = Clock::now();
        for (const auto& program : programs)
        {
            if (testing_support::runToEnd(program, testing_support::boundedWaitMs(600000)) != 0)
                return state.SkipWithError("unzip or objcopy failed");
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    state.counters["text_MB"] = double(a.textBytes(which)) / 1e6;
    state.SetBytesProcessed(state.iterations() * a.textBytes(which));
}
BENCHMARK(BM_UnzipObjcopyReference)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
