// Decoding an 8 MiB image of /dev/urandom as `objcopy -I binary -O ihex`
// writes it (about 23.6 MB of text) beside objcopy's own reading of the same
// file (`-I ihex -O binary --gap-fill 0xff`), in one run. The decode is
// timed in this process, from a file stream and from a string stream over
// the whole text as the wireless updater reads it; objcopy as the child it
// is. Each also runs once as a child of intelhex_bench_tool, whose wall time
// and peak resident memory become the counters child_s and peak_rss_MB.
// The same image written from its top address down (each record below the
// one before) shows the decoder's cost does not depend on record order.
//
// Beside objcopy at 2, 8 and 32 MiB (BM_IntelHexBesideObjcopy), interleaved
// in every iteration: objcopy's whole run; the decode in this process; a
// decode as timed inside a fresh intelhex_bench_tool (in_tool); a whole run
// of that tool doing objcopy's work (the decode, then the image written with
// its gaps filled); and, when the environment's INTELHEX_BEFORE_TOOL names
// another build of that tool (the decoder before a change), the same two of
// it. Counters: the medians in ms and each one's ratio to objcopy's (below
// 1: faster).
#include "tests/support/TestProcess.h"
#include "tests/update/BenchmarkSupport.h"
#include "update/firmware/IntelHexDecoder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using bench_support::measureChild;

constexpr std::size_t imageBytes = std::size_t(8) << 20;

// The files, made once per run next to this program and removed at exit.
class Images
{
public:
    static Images& get()
    {
        static Images images;
        return images;
    }

    bool ready() const { return made; }
    std::string binary() const { return (root / "image.bin").string(); }
    std::string ascending() const { return (root / "image.hex").string(); }
    std::string descending() const { return (root / "image-top-down.hex").string(); }
    std::string filled() const { return (root / "filled.bin").string(); }

private:
    Images()
    {
        if (!folder.made())
            return;
        std::vector<char> bytes(imageBytes);
        std::ifstream("/dev/urandom", std::ios::binary).read(bytes.data(), std::streamsize(bytes.size()));
        std::ofstream(binary(), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        made = testing_support::runToEnd({ "/usr/bin/objcopy", "-I", "binary", "-O", "ihex", binary(), ascending() },
                                         testing_support::boundedWaitMs(120000))
               == 0;
        writeTopDown(bytes);
    }
    static void put(std::string& text, unsigned value)
    {
        static constexpr char digits[] = "0123456789ABCDEF";
        text += digits[(value >> 4) & 0xF];
        text += digits[value & 0xF];
    }
    static void putRecord(std::string& text, unsigned type, unsigned address, const char* data, std::size_t n)
    {
        unsigned sum = unsigned(n) + (address >> 8) + (address & 0xFF) + type;
        text += ':';
        put(text, unsigned(n));
        put(text, (address >> 8) & 0xFF);
        put(text, address & 0xFF);
        put(text, type);
        for (std::size_t i = 0; i < n; ++i)
        {
            put(text, static_cast<unsigned char>(data[i]));
            sum += static_cast<unsigned char>(data[i]);
        }
        put(text, (0x100 - (sum & 0xFF)) & 0xFF);
        text += '\n';
    }
    void writeTopDown(const std::vector<char>& bytes) const
    {
        std::string text;
        text.reserve(bytes.size() * 3);
        unsigned upper = ~0u;
        for (std::size_t offset = bytes.size(); offset > 0; offset -= 16)
        {
            const std::size_t address = offset - 16;
            if ((address >> 16) != upper)
            {
                upper = unsigned(address >> 16);
                const char base[] = { char(upper >> 8), char(upper & 0xFF) };
                putRecord(text, 0x04, 0, base, 2);
            }
            putRecord(text, 0x00, address & 0xFFFF, bytes.data() + address, 16);
        }
        text += ":00000001FF\n";
        std::ofstream(descending(), std::ios::binary) << text;
    }

    bench_support::BenchFolder folder { "intelhex-bench" };
    const fs::path& root = folder.path();
    bool made = false;
};

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

bool decodedWhole(const IntelHexDecoder& image)
{
    return image.errorCount == 0 && image.warningCount == 0 && image.data.size() == imageBytes
           && image.data.runs().size() == 1;
}

// Argument: 0 the file objcopy wrote, 1 the same image top down.
const std::string& hexFile(benchmark::State& state)
{
    static const std::string ascending = Images::get().ascending();
    static const std::string descending = Images::get().descending();
    return state.range(0) == 0 ? ascending : descending;
}

void BM_IntelHexDecodeFile(benchmark::State& state)
{
    if (!Images::get().ready())
        return state.SkipWithError("objcopy did not write the image");
    const auto& file = hexFile(state);
    if (!measureChild(state, { INTELHEX_BENCH_TOOL, "decode", file }))
        return state.SkipWithError("the decode in a child failed");
    for (auto _ : state)
    {
        std::ifstream in(file, std::ios::binary);
        IntelHexDecoder image;
        in >> image;
        if (!decodedWhole(image))
            return state.SkipWithError("decode failed");
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(fs::file_size(file)));
}
BENCHMARK(BM_IntelHexDecodeFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// What the wireless updater does: the text in memory, a string stream over it.
void BM_IntelHexDecodeString(benchmark::State& state)
{
    if (!Images::get().ready())
        return state.SkipWithError("objcopy did not write the image");
    const auto& file = hexFile(state);
    if (!measureChild(state, { INTELHEX_BENCH_TOOL, "decode", file, "--string" }))
        return state.SkipWithError("the decode in a child failed");
    const std::string text = readText(file);
    for (auto _ : state)
    {
        std::stringstream in(text);
        IntelHexDecoder image;
        in >> image;
        if (!decodedWhole(image))
            return state.SkipWithError("decode failed");
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}
BENCHMARK(BM_IntelHexDecodeString)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ObjcopyIhexToBinary(benchmark::State& state)
{
    if (!Images::get().ready())
        return state.SkipWithError("objcopy did not write the image");
    const auto& images = Images::get();
    const std::vector<std::string> objcopy { "/usr/bin/objcopy", "-I",   "ihex",         "-O",           "binary",
                                             "--gap-fill",       "0xff", hexFile(state), images.filled() };
    if (!measureChild(state, objcopy))
        return state.SkipWithError("objcopy failed");
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        if (testing_support::runToEnd(objcopy, testing_support::boundedWaitMs(600000)) != 0)
            return state.SkipWithError("objcopy failed");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(fs::file_size(hexFile(state))));
}
BENCHMARK(BM_ObjcopyIhexToBinary)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Images of random bytes as `objcopy -I binary -O ihex` writes them, one per
// size in MiB, made on first use and removed at exit.
class SizedImages
{
public:
    static SizedImages& get()
    {
        static SizedImages images;
        return images;
    }

    // The Intel HEX file of the size; empty when it could not be made.
    std::string hexOf(std::size_t mib)
    {
        auto& path = made[mib];
        if (!path.empty() || !folder.made())
            return path;
        const auto stem = (folder.path() / ("image-" + std::to_string(mib))).string();
        std::vector<char> bytes(mib << 20);
        std::ifstream("/dev/urandom", std::ios::binary).read(bytes.data(), std::streamsize(bytes.size()));
        std::ofstream(stem + ".bin", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        if (testing_support::runToEnd(
                { "/usr/bin/objcopy", "-I", "binary", "-O", "ihex", stem + ".bin", stem + ".hex" },
                testing_support::boundedWaitMs(120000))
            == 0)
            path = stem + ".hex";
        return path;
    }
    std::string scratch(const std::string& name) const { return (folder.path() / name).string(); }

private:
    bench_support::BenchFolder folder { "intelhex-sized" };
    std::map<std::size_t, std::string> made;
};

// Wall seconds of a whole run that ends with status 0.
std::optional<double> wholeRun(const std::vector<std::string>& argv)
{
    const auto t0 = Clock::now();
    if (testing_support::runToEnd(argv, 600'000) != 0)
        return std::nullopt;
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void BM_IntelHexBesideObjcopy(benchmark::State& state)
{
    auto& images = SizedImages::get();
    const auto file = images.hexOf(std::size_t(state.range(0)));
    if (file.empty())
        return state.SkipWithError("objcopy did not write the image");
    const auto theirs = images.scratch("objcopy.bin");
    const auto ours = images.scratch("ours.bin");
    const char* before = std::getenv("INTELHEX_BEFORE_TOOL");
    const std::vector<std::string> objcopy { "/usr/bin/objcopy", "-I",   "ihex", "-O",  "binary",
                                             "--gap-fill",       "0xff", file,   theirs };

    std::map<std::string, std::vector<double>> seconds;
    for (auto _ : state)
    {
        const auto anchor = wholeRun(objcopy);
        const auto t0 = Clock::now();
        {
            std::ifstream in(file, std::ios::binary);
            IntelHexDecoder image;
            in >> image;
            if (image.errorCount != 0 || image.data.size() != std::size_t(state.range(0)) << 20)
                return state.SkipWithError("decode failed");
        }
        const double inProcess = std::chrono::duration<double>(Clock::now() - t0).count();
        const auto inTool = testing_support::outputOf({ INTELHEX_BENCH_TOOL, "time", file },
                                                      testing_support::boundedWaitMs(600000));
        const auto command = wholeRun({ INTELHEX_BENCH_TOOL, "decode", file, "--binary", ours });
        if (!anchor || !inTool || !command)
            return state.SkipWithError("objcopy or the tool failed");
        seconds["objcopy"].push_back(*anchor);
        seconds["in_process"].push_back(inProcess);
        seconds["in_tool"].push_back(std::atof(inTool->c_str()));
        seconds["command"].push_back(*command);
        if (before != nullptr)
        {
            const auto timed = testing_support::outputOf({ before, "time", file },
                                                         testing_support::boundedWaitMs(600000));
            const auto run = wholeRun({ before, "decode", file, "--binary", ours });
            if (!timed || !run)
                return state.SkipWithError("the tool of INTELHEX_BEFORE_TOOL failed");
            seconds["before_in_tool"].push_back(std::atof(timed->c_str()));
            seconds["before_command"].push_back(*run);
        }
        state.SetIterationTime(inProcess);
    }
    if (readText(ours) != readText(theirs))
        return state.SkipWithError("the tool wrote another image than objcopy");

    const double anchor = median(seconds["objcopy"]);
    for (const auto& [name, values] : seconds)
    {
        state.counters[name + "_ms"] = median(values) * 1e3;
        if (name != "objcopy")
            state.counters[name + "_vs_objcopy"] = median(values) / anchor;
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(fs::file_size(file)));
}
BENCHMARK(BM_IntelHexBesideObjcopy)
    ->Arg(2)
    ->Arg(8)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(7);

} // namespace
