// Ten minutes of 48 kHz stereo IMA ADPCM, encoded once by ffmpeg
// (adpcm_ima_wav): `ffmpeg -i ima.wav -f s16le -y /dev/null` decoding it,
// timed as the whole process, beside our UGG reader over the same blocks in
// a UGG file, opened and read through in 4096-frame reads as the player's
// stream reads (float) and as integers. One run, side by side.
//
// Built with -DORVANE_BENCHMARKS=ON:
//   build/<dir>/tests/audio/audio_benchmarks
#include "audio/formats/ImaAdpcm.h"
#include "audio/formats/OggRecordingFormats.h"
#include "tests/support/TestProcess.h"
#include "tools/OggRecordingWriter.h"

#include <benchmark/benchmark.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <stdlib.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// At 48000 Hz this comes to 28,800,000 frames of source signal.
constexpr int seconds = 600;
constexpr int rate = 48000;
constexpr int readFrames = 4096;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Goes from the highest byte down, so the lowest ends at the bottom. The cast to unsigned char
// keeps bytes above 127 from being sign-extended over the others. The caller sees to it that four
// bytes exist at that position.
std::uint32_t le32(const std::string& b, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + std::size_t(i)]);
    return v;
}

// The files, made once per run next to this program (on the build's disk)
// and removed at exit.
class Files
{
public:
    // The files are made on the first call, ahead of any timed loop, and the destructor of the
    // static removes them when the program ends.
    static Files& get()
    {
        static Files files;
        return files;
    }
    bool ready() const { return made; }
    std::string wav() const { return (root / "ima.wav").string(); }
    std::string ugg() const { return (root / "ima.UGG").string(); }
    // Frames in the whole blocks of the data chunk. The UGG reader must report just this length,
    // or its benchmark is skipped.
    std::int64_t frames = 0;

private:
    Files()
    {
        std::error_code ec;
        // mkdtemp replaces the X characters in place, so it needs a writable string.
        std::string pattern = (fs::read_symlink("/proc/self/exe", ec).parent_path() / "ogg-bench-XXXXXX").string();
        if (ec || ::mkdtemp(pattern.data()) == nullptr)
            return;
        // Set only once the folder exists, so the destructor has nothing to remove after an early
        // return.
        root = pattern;
        const auto source = (root / "source.wav").string();
        // ffmpeg runs only when sox has ended with 0, as it reads the file sox made.
        if (testing_support::runToEnd({ "/usr/bin/sox", "-n", "-r", std::to_string(rate), "-c", "2", "-b", "16", source,
                                        "synth", std::to_string(seconds), "pinknoise", "gain", "-n", "-3" },
                                      testing_support::boundedWaitMs(300000))
                != 0
            || testing_support::runToEnd(
                   { "/usr/bin/ffmpeg", "-nostdin", "-v", "error", "-y", "-i", source, "-c:a", "adpcm_ima_wav", wav() },
                   testing_support::boundedWaitMs(300000))
                   != 0)
            return;
        // The data chunk's blocks, as they stand, into a UGG file.
        const auto bytes = readFile(wav());
        std::string blocks;
        int blockAlign = 0;
        // Chunks start behind the 12 bytes of RIFF, size and WAVE. Each has eight header bytes,
        // which the condition requires to be there before they are read.
        for (std::size_t at = 12; at + 8 <= bytes.size();)
        {
            const std::size_t size = le32(bytes, at + 4);
            // The block size is at offset 12 of the chunk's content, so at 20 from its start. The
            // upper half of the four bytes read belongs to the next field and is masked off.
            if (bytes.compare(at, 4, "fmt ") == 0)
                blockAlign = static_cast<int>(le32(bytes, at + 20) & 0xFFFF);
            else if (bytes.compare(at, 4, "data") == 0)
                blocks = bytes.substr(at + 8, size);
            // Chunks start at even positions: one of 5 bytes takes 8 + 5 + 1 = 14.
            at += 8 + size + (size & 1);
        }
        const int perBlock = imaadpcm::framesPerBlock(blockAlign, 2);
        if (perBlock == 0)
            return;
        // The integer division leaves an incomplete block at the end out of the count.
        frames = static_cast<std::int64_t>(blocks.size() / std::size_t(blockAlign)) * perBlock;
        sim::RecordingSpec spec;
        spec.codec = sim::RecordingCodec::imaAdpcm;
        spec.adpcmBlockBytes = blockAlign;
        made = sim::writeOggAdpcmBlocks(ugg(), spec, blocks, frames);
    }
    ~Files()
    {
        // The overload with an error code does not throw, which a destructor at program exit must
        // not do.
        std::error_code ignored;
        if (!root.empty())
            fs::remove_all(root, ignored);
    }

    fs::path root;
    bool made = false;
};

void BM_FfmpegDecodeImaWav(benchmark::State& state)
{
    if (!Files::get().ready())
        return state.SkipWithError("the ADPCM files could not be made");
    const std::vector<std::string> ffmpeg { "/usr/bin/ffmpeg",  "-nostdin", "-v",    "error", "-i",
                                            Files::get().wav(), "-f",       "s16le", "-y",    "/dev/null" };
    for (auto _ : state)
    {
        // The time spans starting ffmpeg, decoding and waiting for its end.
        const auto t0 = Clock::now();
        if (testing_support::runToEnd(ffmpeg, testing_support::boundedWaitMs(300000)) != 0)
            return state.SkipWithError("ffmpeg failed");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    state.counters["frames"] = static_cast<double>(Files::get().frames);
}
BENCHMARK(BM_FfmpegDecodeImaWav)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Argument: 0 float reads (the player's stream), 1 integer reads.
void BM_UggReaderImaAdpcm(benchmark::State& state)
{
    if (!Files::get().ready())
        return state.SkipWithError("the ADPCM files could not be made");
    juce::AudioFormatManager formats;
    // The manager takes ownership of the format.
    formats.registerFormat(new kelm::UGGEncoderAudioFormat(), false);
    juce::AudioBuffer<float> buffer(2, readFrames);
    std::vector<int> left(readFrames), right(readFrames);
    int* ints[] = { left.data(), right.data() };
    for (auto _ : state)
    {
        // Opened anew in each iteration, so parsing the file's headers is part of the measured
        // time, as it is for ffmpeg.
        std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(juce::File(Files::get().ugg())));
        if (reader == nullptr || reader->lengthInSamples != Files::get().frames)
            return state.SkipWithError("the UGG file did not open");
        for (juce::int64 at = 0; at < reader->lengthInSamples; at += readFrames)
        {
            // The last read is shorter unless the length is a multiple of 4096.
            const int n = static_cast<int>(std::min<juce::int64>(readFrames, reader->lengthInSamples - at));
            if (state.range(0) == 0)
                reader->read(buffer.getArrayOfWritePointers(), 2, at, n);
            else
                reader->read(ints, 2, at, n, false);
        }
        benchmark::DoNotOptimize(buffer.getSample(1, 17));
        benchmark::DoNotOptimize(left[17]);
    }
    state.counters["frames"] = static_cast<double>(Files::get().frames);
}
// Wall-clock time here too, so the figures stand beside those taken by hand for ffmpeg.
BENCHMARK(BM_UggReaderImaAdpcm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

