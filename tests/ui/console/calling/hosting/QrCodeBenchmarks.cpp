// The hosting views' QR code of a 40-character join address: MakeQrDrawable
// (encoding, the SVG text, its parse and the drawable), median of 200, beside
// qrencode writing the same text's code as SVG, median of 200 runs of the
// tool (its start included, as a user would run it). Not run by ctest.
#include "tests/support/SpawnedTool.h"
#include "tests/ui/console/BenchMeasures.h"
#include "ui/console/calling/hosting/QrCodeImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using console_bench::medianOf;
using console_bench::millisecondsOf;

constexpr const char* joinAddress = "https://portal.example/ZX9K2A7QM4PLR8TWB";
static_assert(std::char_traits<char>::length("https://portal.example/ZX9K2A7QM4PLR8TWB") == 40);
constexpr int runs = 200;

void BM_QrDrawableOfAJoinAddress(benchmark::State& state)
{
    const juce::File qrencode("/usr/bin/qrencode");
    if (!qrencode.existsAsFile())
    {
        state.SkipWithError("qrencode is not installed");
        return;
    }
    std::vector<double> drawableMs, toolMs;
    for (auto _ : state)
    {
        drawableMs.push_back(millisecondsOf([&] {
            auto drawable = MakeQrDrawable(joinAddress);
            benchmark::DoNotOptimize(drawable.get());
        }));
        state.SetIterationTime(drawableMs.back() / 1000.0);
        bool ok = false;
        toolMs.push_back(millisecondsOf([&] {
            testing_support::SpawnedTool tool;
            ok = tool.start(juce::StringArray { qrencode.getFullPathName(), "-t", "SVG", "-o", "-", joinAddress })
                 && tool.readAllProcessOutput().startsWith("<?xml");
        }));
        if (!ok)
        {
            state.SkipWithError("qrencode wrote no SVG");
            return;
        }
    }
    state.counters["drawable_median_ms"] = medianOf(drawableMs);
    state.counters["qrencode_median_ms"] = medianOf(toolMs);
    state.counters["ratio"] = medianOf(drawableMs) / std::max(medianOf(toolMs), 1e-9);
}

BENCHMARK(BM_QrDrawableOfAJoinAddress)->Unit(benchmark::kMillisecond)->Iterations(runs)->UseManualTime();

} // namespace
