// The streaming console's audio setup page on a simulated console (product
// 56) synced into a session: one idle second shown with its strips polling
// every 10 ms beside the page with its polls stopped (process CPU time,
// voluntary context switches of the process and of the message thread as
// wake-ups, messages the console received); load and save of 500 saved
// profiles beside python3's json.load and json.dump of the same file; the
// page built, laid out and painted once beside a bare component with as
// many children, 30 times each for the median. Not run by ctest; on a
// display (scripts/sandbox).
#include "tests/ui/console/tidel/TidelConsoleFixture.h"

#include "sync/records/ConsoleRecords.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SpawnedTool.h"
#include "ui/console/tidel/CustomMixesFile.h"
#include "ui/console/tidel/TidelAudioSetup.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <ctime>
#include <memory>

namespace {

struct Bench : tidel_test::TidelConsole
{
    using TidelConsole::backend;
    using TidelConsole::console;
    using TidelConsole::pageClock;
    using TidelConsole::settle;

    void TestBody() override {}

    void begin()
    {
        SetUp();
        streamMixes = std::make_unique<SyncArray::Fixed<MxSyncTypes::TidelStreamMix, 19>>(client());
        settle();
    }

    void end()
    {
        streamMixes.reset();
        TearDown();
    }

    std::unique_ptr<TidelAudioSetup> makePage(Clock& pageClock)
    {
        auto page = std::make_unique<TidelAudioSetup>(client(), configChannel, *streamMixes, accessible, activeProfile,
                                                      usb2Visible, *table, currentDevice, *session, pageClock);
        page->setBounds(0, 0, 1000, 600);
        return page;
    }

    std::unique_ptr<SyncArray::Fixed<MxSyncTypes::TidelStreamMix, 19>> streamMixes;
    Property_Base<int> configChannel { -1 };
    Property_Base<bool> accessible { true }, usb2Visible { false };
    Property_Base<juce::String> activeProfile;
};

// A fresh configuration folder for the saved profiles, removed afterwards.
struct ConfigHome
{
    ConfigHome() { folder.createDirectory(); }
    ~ConfigHome() { folder.deleteRecursively(); }

    juce::File folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("tidel-bench", "");
    testing_support::ScopedEnv env { "XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8() };
};

double processCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Of the whole process, or of the calling (message) thread alone.
long voluntarySwitches(int who = RUSAGE_SELF)
{
    rusage u {};
    getrusage(who, &u);
    return u.ru_nvcsw;
}

// One second of the message loop with the page shown; polling or not.
void BM_AudioSetupIdleSecond(benchmark::State& state)
{
    const bool polling = state.range(0) != 0;
    ConfigHome home;
    Bench bench;
    bench.begin();
    auto page = bench.makePage(systemClock());
    auto* peer = testing_support::showOnDesktop(*page, { 40, 40 });
    juce::ignoreUnused(peer);
    page->active.set(polling);
    bench.settle();
    double cpu = 0.0;
    long wakeUps = 0, messageThreadWakeUps = 0;
    std::size_t messages = 0;
    for (auto _ : state)
    {
        bench.console->processPending();
        const auto applied = bench.console->counters().changesApplied + bench.console->counters().changesRefused;
        const double cpu0 = processCpuSeconds();
        const long switches0 = voluntarySwitches();
        const long messageThread0 = voluntarySwitches(RUSAGE_THREAD);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1000);
        cpu = processCpuSeconds() - cpu0;
        wakeUps = voluntarySwitches() - switches0;
        messageThreadWakeUps = voluntarySwitches(RUSAGE_THREAD) - messageThread0;
        // Whatever the second wrote, delivered before it is counted.
        bench.settle();
        bench.console->processPending();
        messages = bench.console->counters().changesApplied + bench.console->counters().changesRefused - applied;
    }
    state.counters["cpu_s_per_idle_s"] = cpu;
    state.counters["wakeups_per_idle_s"] = double(wakeUps);
    state.counters["message_thread_wakeups_per_idle_s"] = double(messageThreadWakeUps);
    state.counters["console_messages_per_idle_s"] = double(messages);
    state.SetLabel(polling ? "seven strips polling every 10 ms" : "polls stopped");
    page->removeFromDesktop();
    page.reset();
    bench.end();
}

std::vector<TidelMixPreset> profiles(int n)
{
    std::vector<TidelMixPreset> mixes;
    juce::Random r(500);
    for (int i = 0; i < n; ++i)
    {
        TidelMixPreset m;
        m.name = "Profile " + juce::String(i);
        for (auto& level : m.levels)
            level = float(r.nextInt(101)) / 100.0f;
        for (auto& link : m.links)
            link = r.nextBool();
        mixes.push_back(m);
    }
    return mixes;
}

// Seconds per json.load and per json.dump (indent 4, no ASCII escapes) of
// the file, each the mean of 20 in one python3 run, start-up excluded.
std::pair<double, double> pythonLoadAndDump(const juce::File& file)
{
    const char* const script = R"(
import json, sys, time
path = sys.argv[1]
doc = json.load(open(path, encoding='utf-8'))
n = 20
t = time.perf_counter()
for _ in range(n):
    with open(path, encoding='utf-8') as f:
        json.load(f)
load = (time.perf_counter() - t) / n
t = time.perf_counter()
for _ in range(n):
    with open(path + '.py', 'w', encoding='utf-8') as f:
        json.dump(doc, f, indent=4, ensure_ascii=False)
dump = (time.perf_counter() - t) / n
print(load, dump)
)";
    testing_support::SpawnedTool python;
    if (!python.start(juce::StringArray { "/usr/bin/python3", "-c", script, file.getFullPathName() }))
        return { -1.0, -1.0 };
    const auto out = juce::StringArray::fromTokens(python.readAllProcessOutput().trim(), " ", "");
    if (out.size() != 2)
        return { -1.0, -1.0 };
    return { out[0].getDoubleValue(), out[1].getDoubleValue() };
}

void BM_CustomMixesFile(benchmark::State& state)
{
    const bool saving = state.range(0) != 0;
    ConfigHome home;
    CustomMixList list;
    list.mixes = profiles(500);
    if (!SaveCustomMixes(list))
    {
        state.SkipWithError("the file was not written");
        return;
    }
    std::size_t read = 0;
    for (auto _ : state)
    {
        if (saving)
            benchmark::DoNotOptimize(SaveCustomMixes(list));
        else
        {
            CustomMixList loaded;
            LoadCustomMixes(loaded);
            read = loaded.mixes.size();
        }
    }
    const auto [load, dump] = pythonLoadAndDump(GetCustomMixesFile());
    state.counters["profiles"] = saving ? 500.0 : double(read);
    state.counters["file_bytes"] = double(GetCustomMixesFile().getSize());
    state.counters["python_s"] = saving ? dump : load;
    state.SetLabel(saving ? "save beside json.dump" : "load beside json.load");
}

int countDescendants(const juce::Component& c)
{
    int n = 0;
    for (auto* child : c.getChildren())
        n += 1 + countDescendants(*child);
    return n;
}

void BM_AudioSetupBuild(benchmark::State& state)
{
    ConfigHome home;
    Bench bench;
    bench.begin();
    int children = 0;
    for (auto _ : state)
    {
        auto page = bench.makePage(bench.pageClock);
        juce::Image frame(juce::Image::ARGB, 1000, 600, true);
        juce::Graphics g(frame);
        page->paintEntireComponent(g, false);
        children = countDescendants(*page);
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    state.counters["children"] = double(children);
    bench.end();
}

// As many children as the page holds, laid out and painted the same way.
void BM_AudioSetupBareAnchor(benchmark::State& state)
{
    int children = 0;
    {
        Bench bench;
        bench.begin();
        children = countDescendants(*bench.makePage(bench.pageClock));
        bench.end();
    }
    for (auto _ : state)
    {
        juce::Component root;
        std::vector<std::unique_ptr<juce::Component>> kids;
        for (int i = 0; i < children; ++i)
        {
            kids.push_back(std::make_unique<juce::Component>());
            root.addAndMakeVisible(*kids.back());
        }
        root.setBounds(0, 0, 1000, 600);
        for (int i = 0; i < children; ++i)
            kids[size_t(i)]->setBounds((i * 37) % 960, (i * 23) % 560, 40, 40);
        juce::Image frame(juce::Image::ARGB, 1000, 600, true);
        juce::Graphics g(frame);
        root.paintEntireComponent(g, false);
    }
    state.counters["children"] = double(children);
}

} // namespace

BENCHMARK(BM_AudioSetupIdleSecond)->Arg(1)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CustomMixesFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// One build a repetition; the median of 30 is the figure.
BENCHMARK(BM_AudioSetupBuild)
    ->Iterations(1)
    ->Repetitions(30)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AudioSetupBareAnchor)
    ->Iterations(1)
    ->Repetitions(30)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
