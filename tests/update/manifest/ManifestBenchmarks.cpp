// Reading a manifest at 1 KB, 100 KB, 1 MB and 4 MB (just below the cap), as
// the update server writes one and hostile (distinct member names, nesting
// down to the cap, numbers past 64 bits), beside Python's json on the same
// file, interleaved in every iteration: the reader in this process (the
// timed figure, ms); `python3 -c 'import json,sys; json.load(sys.stdin)'` as
// a whole run with the file as its input (python_run_ms), and json.load of
// the file alone as timed inside Python (python_load_ms); and JUCE's reader,
// which the manifests were read with before, where it ends in reasonable
// time (up to 100 KB) and does not overflow (not on long numbers). Counters:
// the medians in ms and our reader's ratio to each (below 1: faster).
#include "tests/support/TestProcess.h"
#include "tests/update/BenchmarkSupport.h"
#include "tests/update/manifest/ManifestTexts.h"
#include "update/manifest/Manifest.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Arguments: the kind (index into manifest_texts::kinds()) and the size.
void BM_ManifestBesidePython(benchmark::State& state)
{
    const auto& kind = manifest_texts::kinds().at(std::size_t(state.range(0)));
    const auto bytes = std::size_t(state.range(1));
    state.SetLabel(kind.name);
    static bench_support::BenchFolder folder { "manifest-bench" };
    if (!folder.made())
        return state.SkipWithError("no scratch folder");
    const auto text = kind.make(bytes);
    const auto file = (folder.path() / "manifest.json").string();
    std::ofstream(file, std::ios::binary) << text;
    const auto juceText = juce::String::fromUTF8(text.data(), int(text.size()));
    const bool withJuce = bytes <= 100'000 && std::string_view(kind.name) != "long numbers";

    std::map<std::string, std::vector<double>> ms;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        const Manifest manifest(juceText);
        const double ours = msSince(t0);
        if (!manifest.wasRead())
            return state.SkipWithError("the manifest was refused");
        state.SetIterationTime(ours / 1e3);
        ms["ours"].push_back(ours);

        const auto t1 = Clock::now();
        if (testing_support::runToFile({ "/usr/bin/python3", "-c", "import json,sys; json.load(sys.stdin)" },
                                       "/dev/null", testing_support::boundedWaitMs(120000), file)
            != 0)
            return state.SkipWithError("Python's json failed");
        ms["python_run"].push_back(msSince(t1));

        const auto timed = testing_support::runCapturing(
            { "/usr/bin/python3", "-c",
              "import json,sys,time\nt=time.perf_counter()\njson.load(open(sys.argv[1]))\n"
              "print((time.perf_counter()-t)*1e3)",
              file },
            {}, testing_support::boundedWaitMs(120000));
        if (timed.status != 0)
            return state.SkipWithError("Python's json failed");
        ms["python_load"].push_back(std::atof(timed.output.c_str()));

        if (withJuce)
        {
            const auto t2 = Clock::now();
            juce::var parsed;
            if (juce::JSON::parse(juceText, parsed).failed())
                return state.SkipWithError("JUCE's reader failed");
            ms["juce"].push_back(msSince(t2));
        }
    }
    const double ours = median(ms["ours"]);
    for (const auto& [name, values] : ms)
    {
        state.counters[name + "_ms"] = median(values);
        if (name != "ours")
            state.counters["ours_vs_" + name] = ours / median(values);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}
BENCHMARK(BM_ManifestBesidePython)
    ->ArgsProduct({ { 0, 1, 2, 3 }, { 1000, 100'000, 1'000'000, 4'000'000 } })
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

} // namespace
