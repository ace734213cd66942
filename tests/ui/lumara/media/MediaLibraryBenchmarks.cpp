// The media library's Update and resized for 1,000 and 10,000 listed files,
// beside a juce::Viewport laying out as many bare components in the same
// rows (goal: 10,000 files under 100 ms on the message thread); and the
// longest time the message thread is kept busy while a 2 GB file is taken
// for an upload (sizes read and the file probed off that thread; goal under
// 50 ms).
// Built with -DORVANE_BENCHMARKS=ON, run in the sandbox:
//   unshare -n -- scripts/sandbox build/<dir>/tests/ui/lumara/ui_lumara_benchmarks
//       --benchmark_filter='Media'  (one line)
#include "lumara/link/LumaraSFTPClient.h"
#include "lumara/model/LumaraInfo.h"
#include "session/Session.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/lumara/LumaraBenchSession.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/media/MediaLibraryPanel.h"

#include <benchmark/benchmark.h>

#include <chrono>

#include <fcntl.h>
#include <unistd.h>

namespace {

using lumara_ui_test::BenchSession;
using Seconds = std::chrono::duration<double>;

std::vector<LumaraSFTPClient::Item> listing(int files)
{
    std::vector<LumaraSFTPClient::Item> items;
    for (int i = 0; i < files; ++i)
        items.push_back({ "clip " + juce::String(100000 + i), i % 3 == 0 ? ".png" : ".mp4", {} });
    return items;
}

void MediaLibraryUpdate(benchmark::State& state)
{
    BenchSession fixture;
    Property_Base<BaseSessionInfo::UID> target;
    LumaraDialogues dialogues;
    MediaLibraryPanel panel(fixture.get(), target, dialogues, nullptr);
    panel.setSize(229, 720);
    panel.shown.set(true);
    target.set(fixture.uid);
    panel.uid.set(fixture.uid);
    auto& client = fixture.get().GetLumaraSFTPClient(fixture.uid);
    const auto files = listing(int(state.range(0)));
    for (auto _ : state)
    {
        client.items.clear();
        panel.Update();
        client.items = files;
        const auto start = std::chrono::steady_clock::now();
        panel.Update();
        panel.resized();
        state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["tiles"] = double(panel.getTiles().size());
    client.items.clear();
    panel.Update();
}

// As many plain components as tiles, made, added and placed in the rows of
// a viewport of the library's size.
void BareViewportLayout(benchmark::State& state)
{
    const int count = int(state.range(0));
    juce::Viewport viewport;
    viewport.setBounds(0, 0, 221, 426);
    for (auto _ : state)
    {
        auto content = std::make_unique<juce::Component>();
        std::vector<std::unique_ptr<juce::Component>> rows;
        const auto start = std::chrono::steady_clock::now();
        rows.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i)
        {
            rows.push_back(std::make_unique<juce::Component>());
            content->addAndMakeVisible(*rows.back());
            rows.back()->setBounds(0, i * MediaLibraryPanel::tileStep, 205, 56);
        }
        content->setSize(205, count * MediaLibraryPanel::tileStep);
        viewport.setViewedComponent(content.get(), false);
        viewport.setBounds(0, 0, 221, 426);
        viewport.resized();
        state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start).count());
        viewport.setViewedComponent(nullptr, false);
    }
}

// The longest single turn of the message loop from the upload's request to
// the client's answer for a sparse 2 GB file of zeros named .mp4.
void MediaLibraryLargeFileStall(benchmark::State& state)
{
    testing_support::TempFolder folder;
    const auto path = folder.file("large.mp4");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::ftruncate(fd, off_t(2) << 30) != 0)
    {
        state.SkipWithError("no sparse file");
        return;
    }
    ::close(fd);
    BenchSession fixture;
    Property_Base<BaseSessionInfo::UID> target;
    LumaraDialogues dialogues;
    MediaLibraryPanel panel(fixture.get(), target, dialogues, nullptr);
    panel.shown.set(true);
    target.set(fixture.uid);
    panel.uid.set(fixture.uid);
    auto& disk = GetLumaraInfo(fixture.get(), fixture.uid).disks[0];
    disk.name.set("uSD");
    disk.size1.set(64000000000ull);
    disk.size2.set(0);
    disk.present.set(true);
    auto& client = fixture.get().GetLumaraSFTPClient(fixture.uid);
    int answers = 0;
    const sigslot::scoped_connection refused =
        client.message.connect([&](const juce::String&) { ++answers; });
    const sigslot::scoped_connection started =
        client.taskStarted.connect([&](const LumaraSFTPClient::Task&) { ++answers; });
    // What earlier benchmarks left queued (repaints of thousands of tiles) is not this one's.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
    double longest = 0.0, total = 0.0;
    for (auto _ : state)
    {
        const int before = answers;
        const auto start = std::chrono::steady_clock::now();
        panel.UploadFiles({ juce::String(path) });
        double worst = Seconds(std::chrono::steady_clock::now() - start).count();
        const auto deadline = start + std::chrono::seconds(30);
        while (answers == before && std::chrono::steady_clock::now() < deadline)
        {
            const auto turn = std::chrono::steady_clock::now();
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
            worst = std::max(worst, Seconds(std::chrono::steady_clock::now() - turn).count());
        }
        const double whole = Seconds(std::chrono::steady_clock::now() - start).count();
        if (answers == before)
            state.SkipWithError("no answer in 30 s");
        state.SetIterationTime(worst);
        longest = std::max(longest, worst);
        total += whole;
    }
    state.counters["longest_ms"] = longest * 1000.0;
    state.counters["until_answer_ms"] = total * 1000.0 / double(state.iterations());
}

} // namespace

BENCHMARK(MediaLibraryUpdate)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BareViewportLayout)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MediaLibraryLargeFileStall)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
