// The video console's remote control on the message thread: applying its
// largest show document (7 scenes of 10 layers, 25 streams, 7 media files
// and every show-state section, written by cereal and ElementTree) beside
// libxml2's xmllint reading the same file, timed as a whole process run
// (start, parse, exit); and building and destroying one remote control,
// beside the plain model that the device object held before it
// (BM_LumaraInfoBuildAndDestroy, same binary).
#include "lumara/remote/LumaraOscRemoteControl.h"
#include "tests/support/HeapBenchmarks.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>
#include <juce_osc/juce_osc.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using testing_support::reportHeap;

bool runProcess(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t child = -1;
    if (posix_spawn(&child, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The document in a private folder for the outside programs, written once
// and removed at exit; empty text when a writer failed.
struct ShowDocument
{
    ShowDocument()
    {
        char pattern[] = "/tmp/orvane_remote_benchmark_XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        folder = pattern;
        path = folder + "/show.xml";
        if (!runProcess({ SHOW_STATE_WRITER, folder })
            || !runProcess(
                { "/usr/bin/python3", SHOW_DOCUMENT_WRITER, path, "{'archive': '" + folder + "/archive_v12.xml'}" }))
            return;
        std::ifstream in(path, std::ios::binary);
        const std::string bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
        text = juce::String::fromUTF8(bytes.data(), int(bytes.size()));
    }

    ~ShowDocument()
    {
        if (!folder.empty())
            juce::File(folder).deleteRecursively();
    }

    std::string folder;
    std::string path;
    juce::String text;
};

const ShowDocument& showDocument()
{
    static const ShowDocument document;
    return document;
}

// The show as the console sends it, into a remote control that holds none
// yet: nearly every value of the show and its settings changes.
void BM_RemoteControlShowDocumentIntoFreshModel(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::OSCMessage message("/show", showDocument().text);
    if (showDocument().text.isEmpty())
        state.SkipWithError("the show document was not written");
    for (auto _ : state)
    {
        state.PauseTiming();
        auto remote = std::make_unique<LumaraOscRemoteControl>();
        state.ResumeTiming();
        remote->HandleOscMessage(message);
        state.PauseTiming();
        if (remote->showName.get() != juce::String::fromUTF8("B\xc3\xbchne & Halle")
            || remote->streams.profiles[24].id.get() != 24)
            state.SkipWithError("the show document was not applied");
        remote.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(showDocument().text.getNumBytesAsUTF8());
}
BENCHMARK(BM_RemoteControlShowDocumentIntoFreshModel)->Unit(benchmark::kMillisecond);

// The same show again: nothing changes, nothing notifies.
void BM_RemoteControlShowDocumentAgain(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::OSCMessage message("/show", showDocument().text);
    LumaraOscRemoteControl remote;
    remote.HandleOscMessage(message);
    for (auto _ : state)
        remote.HandleOscMessage(message);
}
BENCHMARK(BM_RemoteControlShowDocumentAgain)->Unit(benchmark::kMillisecond);

void BM_XmllintShowDocumentProcess(benchmark::State& state)
{
    const std::vector<std::string> argv = { "/usr/bin/xmllint", "--noout", showDocument().path };
    for (auto _ : state)
        if (!runProcess(argv))
            state.SkipWithError("xmllint failed");
}
BENCHMARK(BM_XmllintShowDocumentProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every bridge, command slot and quality link, and the link's connection
// object (not connected).
void BM_RemoteControlBuildAndDestroy(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    for (auto _ : state)
    {
        auto remote = std::make_unique<LumaraOscRemoteControl>();
        benchmark::DoNotOptimize(remote.get());
    }
    reportHeap(state, [] { return std::make_unique<LumaraOscRemoteControl>(); });
    state.counters["object_bytes"] = double(sizeof(LumaraOscRemoteControl));
}
BENCHMARK(BM_RemoteControlBuildAndDestroy)->Unit(benchmark::kMicrosecond);

} // namespace
