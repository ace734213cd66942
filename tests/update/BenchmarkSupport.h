// What the update layer's benchmarks share: a scratch folder next to the
// program (on the build's disk, not a memory file system), and one run of a
// command as the only child of intelhex_bench_tool, which measures it.
#pragma once

#include "tests/support/TestProcess.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>

namespace bench_support {

// A fresh folder "<prefix>-XXXXXX" beside this program, removed with
// everything in it by the destructor; empty when it could not be made.
class BenchFolder
{
public:
    explicit BenchFolder(const std::string& prefix)
    {
        std::error_code ec;
        const auto here = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
        std::string pattern = (here / (prefix + "-XXXXXX")).string();
        if (!ec && ::mkdtemp(pattern.data()) != nullptr)
            root = pattern;
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        if (!root.empty())
            std::filesystem::remove_all(root, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    bool made() const { return !root.empty(); }
    const std::filesystem::path& path() const { return root; }

private:
    std::filesystem::path root;
};

// Runs argv as the one child of the measuring tool: its wall time and peak
// resident memory as the counters child_s and peak_rss_MB.
inline bool measureChild(benchmark::State& state, std::vector<std::string> argv)
{
    argv.insert(argv.begin(), { INTELHEX_BENCH_TOOL, "measure" });
    auto tool = testing_support::TestProcess::start(argv);
    const auto line = tool ? tool->readLine(600'000) : std::nullopt;
    int status = -1;
    double seconds = 0;
    long peakKiB = 0;
    if (!line || std::sscanf(line->c_str(), "%d %lf %ld", &status, &seconds, &peakKiB) != 3 || status != 0)
        return false;
    state.counters["child_s"] = seconds;
    state.counters["peak_rss_MB"] = double(peakKiB) / 1024.0;
    return true;
}

} // namespace bench_support
