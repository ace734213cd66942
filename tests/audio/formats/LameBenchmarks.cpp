// MP3 encoding and decoding of 10 minutes of 48 kHz 24-bit stereo (pink
// noise from sox, in the page cache), side by side in one run:
//   LameProgram        lame --silent -b 256 src.wav out.mp3 (wall time)
//   LameNoReplayGain   the same with --noreplaygain: lame's own analysis,
//                      which fills a field of the Info frame only (the
//                      audio frames are the same)
//   OurEncoder         the framework's WAV reader into our writer at
//                      256 kbit/s, integer samples as lame reads them
//   OurEncoderFloats   the same through float buffers and the float writer,
//                      as an export that changes the gain writes
//   Mpg123Decode       mpg123 -q -s of lame's file to /dev/null
//   OurDecoder         our reader over lame's file, 4096-frame reads
#include "audio/formats/LameAudioFormat.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Holds the source WAV and lame's MP3 of it, made once at first use and shared by the benchmarks,
// so that they work on the same audio. The folder lives until the program ends.
class Setting
{
public:
    static Setting& get()
    {
        // Built on the first call. The benchmarks call get() before their timing loop, which keeps
        // the making of the files out of the measured time.
        static Setting setting;
        return setting;
    }
    bool ready() const { return made; }
    std::string file(const std::string& name) const { return folder.file(name); }

private:
    Setting()
    {
        // Makes 600 seconds of stereo noise, about 172.8 MB at 3 bytes a sample, normalised to a
        // peak of -14 dB. Because of the &&, lame runs only if sox succeeded, and ready() is true
        // only if both did.
        made = testing_support::runToEnd({ "/usr/bin/sox", "-n", "-r", "48000", "-c", "2", "-b", "24", file("src.wav"),
                                           "synth", "600", "pinknoise", "gain", "-n", "-14" },
                                         testing_support::boundedWaitMs(300000))
                   == 0
               && testing_support::runToEnd(
                      { "/usr/bin/lame", "--silent", "-b", "256", file("src.wav"), file("lame.mp3") },
                      testing_support::boundedWaitMs(300000))
                      == 0;
    }
    testing_support::TempFolder folder;
    bool made = false;
};

// Times the whole lame process, its start and its file access included. The options go between the
// fixed arguments and the two file names.
void runLame(benchmark::State& state, const std::vector<std::string>& options)
{
    auto& s = Setting::get();
    if (!s.ready())
        return state.SkipWithError("no source file");
    std::vector<std::string> argv { "/usr/bin/lame", "--silent", "-b", "256" };
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), { s.file("src.wav"), s.file("out.mp3") });
    for (auto _ : state)
        if (testing_support::runToEnd(argv, testing_support::boundedWaitMs(300000)) != 0)
            return state.SkipWithError("lame failed");
}

void LameProgram(benchmark::State& state)
{
    runLame(state, {});
}

void LameNoReplayGain(benchmark::State& state)
{
    runLame(state, { "--noreplaygain" });
}

// Times a full export to disk: opening the source, encoding, and closing the file. With
// throughFloats the samples pass through a float buffer; without it the writer pulls them straight
// from the reader.
void encode(benchmark::State& state, int bits, bool throughFloats)
{
    auto& s = Setting::get();
    if (!s.ready())
        return state.SkipWithError("no source file");
    juce::WavAudioFormat wav;
    kelm::LAMEEncoderAudioFormat mp3;
    const int quality = kelm::LAMEEncoderAudioFormat::qualityOptionIndexForBitRate(256);
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioFormatReader> reader(
            wav.createReaderFor(juce::File(s.file("src.wav")).createInputStream().release(), true));
        const juce::File out(s.file("ours.mp3"));
        // An output stream on an existing file would append to it, so the file of the previous
        // round has to go first.
        out.deleteFile();
        auto stream = out.createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer(
            mp3.createWriterFor(stream.get(), reader->sampleRate, reader->numChannels, bits, {}, quality));
        if (writer == nullptr)
            return state.SkipWithError("no writer");
        // The writer owns the stream only once it exists. Released any earlier, the stream would
        // leak when no writer is made.
        stream.release();
        bool ok = true;
        if (!throughFloats)
            ok = writer->writeFromAudioReader(*reader, 0, -1);
        else
        {
            juce::AudioBuffer<float> buffer(int(reader->numChannels), 4096);
            // 600 s at 48000 Hz are 28800000 frames: 7031 full blocks and a last one of 1024,
            // which n cuts to size. A failed write ends the loop.
            for (juce::int64 at = 0; ok && at < reader->lengthInSamples; at += 4096)
            {
                const int n = int(std::min<juce::int64>(4096, reader->lengthInSamples - at));
                reader->read(&buffer, 0, n, at, true, true);
                ok = writer->writeFromAudioSampleBuffer(buffer, 0, n);
            }
        }
        // Destroying the writer completes and closes the file. It is done inside the loop so that
        // this work counts in the time, as it does for lame.
        writer.reset();
        if (!ok)
            return state.SkipWithError("write failed");
    }
}

void OurEncoder(benchmark::State& state)
{
    encode(state, 24, false);
}

// 32 bits makes the writer take float samples, to match the buffer.
void OurEncoderFloats(benchmark::State& state)
{
    encode(state, 32, true);
}

void Mpg123Decode(benchmark::State& state)
{
    auto& s = Setting::get();
    if (!s.ready())
        return state.SkipWithError("no source file");
    // The output goes to /dev/null, so no disk write is part of the decoding time.
    for (auto _ : state)
        if (testing_support::runToFile({ "/usr/bin/mpg123", "-q", "-s", s.file("lame.mp3") }, "/dev/null",
                                       testing_support::boundedWaitMs(300000))
            != 0)
            return state.SkipWithError("mpg123 failed");
}

// Opens lame's file anew in each round, so the time includes opening it as well as decoding it
// from start to end.
void OurDecoder(benchmark::State& state)
{
    auto& s = Setting::get();
    if (!s.ready())
        return state.SkipWithError("no source file");
    kelm::LAMEEncoderAudioFormat mp3;
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioFormatReader> reader(
            mp3.createReaderFor(juce::File(s.file("lame.mp3")).createInputStream().release(), true));
        if (reader == nullptr)
            return state.SkipWithError("no reader");
        juce::AudioBuffer<float> buffer(2, 4096);
        // The last read may ask for more frames than are left; the buffer has room for 4096 either
        // way. Its two channels match the stereo source.
        for (juce::int64 at = 0; at < reader->lengthInSamples; at += 4096)
            reader->read(&buffer, 0, 4096, at, true, true);
        // Uses a decoded sample, so the compiler can't treat the result as unused and drop work.
        benchmark::DoNotOptimize(buffer.getSample(0, 0));
    }
}

// Real time, because the CPU time of a child process wouldn't count for this one. The round count
// is fixed at 3, since each takes long and the library would otherwise choose its own.
BENCHMARK(LameProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(LameNoReplayGain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(OurEncoder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(OurEncoderFloats)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Mpg123Decode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(OurDecoder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
