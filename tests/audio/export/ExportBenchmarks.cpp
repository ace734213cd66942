// Exports of 10 minutes of 48 kHz 24-bit stereo (pink noise from sox, with
// a bext chunk from ffmpeg; in the page cache), each beside its anchor in
// one run, all wall time from start to end:
//   ExportLameProgram   lame --silent -b 256 src.wav out.mp3
//   ExportOursMp3       our exporter to MP3 at 256 kbit/s, 48 kHz (Arg 1:
//                       with a loudness target, a second pass over the source)
//   ExportSoxCopy       sox src.wav copy.wav
//   ExportOursWav       our exporter to a 24-bit WAV carrying the source's
//                       bext with its time reference (Arg 1: with a
//                       loudness target)
// Ours run as the program runs them: StartExport on the message thread, the
// work as a time-slice client of a thread of its own, the end signal back
// on the message thread.
//
// Built in a Release build with -DORVANE_TESTS=ON -DORVANE_BENCHMARKS=ON:
//   build/<dir>/tests/audio/audio_benchmarks --benchmark_filter=Export
#include "audio/export/AudioExporter.h"
#include "tests/audio/export/ExportTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

class Setting
{
public:
    static Setting& get()
    {
        static Setting setting;
        return setting;
    }
    bool ready() const { return made; }
    std::string file(const std::string& name) const { return folder.file(name); }

    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<testing_support::ExportHarness> harness;

private:
    Setting()
    {
        made = testing_support::runToEnd({ "/usr/bin/sox", "-n", "-r", "48000", "-c", "2", "-b", "24",
                                           file("noise.wav"), "synth", "600", "pinknoise", "gain", "-n", "-14" },
                                         testing_support::boundedWaitMs(300000))
                   == 0
               && testing_support::runToEnd({ "/usr/bin/ffmpeg", "-v", "error", "-i", file("noise.wav"), "-c:a",
                                              "pcm_s24le", "-write_bext", "1", "-metadata", "time_reference=1728000000",
                                              "-metadata", "description=Interview", file("src.wav") },
                                            testing_support::boundedWaitMs(300000))
                      == 0;
        harness = std::make_unique<testing_support::ExportHarness>("Export benchmark");
    }
    testing_support::TempFolder folder;
    bool made = false;
};

void runProgram(benchmark::State& state, const std::vector<std::string>& argv, const std::string& output)
{
    auto& s = Setting::get();
    if (!s.ready())
        return state.SkipWithError("no source file");
    for (auto _ : state)
    {
        state.PauseTiming();
        juce::File(output).deleteFile();
        state.ResumeTiming();
        if (testing_support::runToEnd(argv, testing_support::boundedWaitMs(300000)) != 0)
            return state.SkipWithError("the program failed");
    }
}

void runOurs(benchmark::State& state, const AudioExporter::ExportSettings& settings)
{
    auto& s = Setting::get();
    if (!s.ready())
        return state.SkipWithError("no source file");
    s.harness->set(settings);
    const auto output = s.file("ours") + settings.extension.toStdString();
    for (auto _ : state)
    {
        state.PauseTiming();
        juce::File(output).deleteFile();
        auto job = testing_support::jobFor({ juce::String(s.file("src.wav")) }, juce::String(s.file("ours")));
        job.writeTimeReference = true;
        state.ResumeTiming();
        if (s.harness->run({ job }, 300000) != std::optional(AudioExporter::finished))
            return state.SkipWithError("the export failed");
    }
}

void ExportLameProgram(benchmark::State& state)
{
    auto& s = Setting::get();
    runProgram(state, { "/usr/bin/lame", "--silent", "-b", "256", s.file("src.wav"), s.file("out.mp3") },
               s.file("out.mp3"));
}

void ExportOursMp3(benchmark::State& state)
{
    runOurs(state, testing_support::exportSettings(".mp3", 48000, 256, 0, state.range(0) != 0 ? -16 : 0));
}

void ExportSoxCopy(benchmark::State& state)
{
    auto& s = Setting::get();
    runProgram(state, { "/usr/bin/sox", s.file("src.wav"), s.file("copy.wav") }, s.file("copy.wav"));
}

void ExportOursWav(benchmark::State& state)
{
    runOurs(state, testing_support::exportSettings(".wav", 48000, 0, 24, state.range(0) != 0 ? -16 : 0));
}

BENCHMARK(ExportLameProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ExportOursMp3)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ExportSoxCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(ExportOursWav)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
