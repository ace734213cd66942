// Writes the Ogg recording fuzzer's first corpus into the folder it is
// given, from the tests' recording writer in tools/ (which the fuzzer's own
// folder, in the audio layer, may not include): UGG and EGG files, PCM
// 16/24-bit and IMA ADPCM, mono and stereo, marker tables with user markers
// and dropouts, a recording split into continuing parts, and a few damaged
// shapes (a page's bytes changed under a fresh CRC, an unknown codec, a
// file cut inside a page). Small files of several pages, so that every
// input stays under the run's length limit and seeks have pages to bisect.
// Built by the fuzzers' project (audio/fuzz) as ogg_recording_fuzzer_seeds,
// not by the tests.
#include "common/fuzz/FuzzSeeds.h"
#include "tools/OggRecordingWriter.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Samples = std::vector<std::vector<int>>;

// A sine per channel at a different pitch, at a quarter of 16-bit scale
// (or 24-bit, for that codec): every sample differs from its neighbour.
Samples tone(int channels, int frames, int bits)
{
    const double scale = std::ldexp(0.25, bits - 1);
    Samples s(static_cast<std::size_t>(channels), std::vector<int>(static_cast<std::size_t>(frames)));
    for (int c = 0; c < channels; ++c)
        for (int f = 0; f < frames; ++f)
            s[static_cast<std::size_t>(c)][static_cast<std::size_t>(f)] = static_cast<int>(
                scale * std::sin(f * 0.031 * (c + 1)));
    return s;
}

std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

bool writeWhole(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

struct Seed
{
    const char* name;
    sim::RecordingCodec codec;
    int channels;
    int sampleRate;
    int frames;
    std::vector<sim::RecordingMarker> markers;
};

} // namespace

int main(int argc, char** argv)
{
    const auto given = fuzzseeds::folderOf(argc, argv);
    if (!given)
        return 2;
    const std::string folder = *given + "/";
    using sim::RecordingCodec;
    const std::vector<sim::RecordingMarker> chapters { { 300, false, 1, 0 },
                                                       { 900, true, 2, 1 },
                                                       { 1400, false, 3, 2 } };
    const Seed seeds[] = {
        { "pcm16-mono.UGG", RecordingCodec::pcm16, 1, 48000, 2000, {} },
        { "pcm16-stereo.UGG", RecordingCodec::pcm16, 2, 48000, 1800, {} },
        { "pcm24-stereo.UGG", RecordingCodec::pcm24, 2, 44100, 1500, {} },
        { "adpcm-mono.UGG", RecordingCodec::imaAdpcm, 1, 32000, 4000, {} },
        { "adpcm-stereo.UGG", RecordingCodec::imaAdpcm, 2, 48000, 3000, {} },
        { "pcm16-stereo-chapters.EGG", RecordingCodec::pcm16, 2, 48000, 1800, chapters },
        { "pcm24-mono-chapters.EGG", RecordingCodec::pcm24, 1, 96000, 2000, chapters },
        { "adpcm-mono-chapters.EGG", RecordingCodec::imaAdpcm, 1, 48000, 4000, chapters },
        { "adpcm-stereo-chapters.EGG", RecordingCodec::imaAdpcm, 2, 48000, 3000, chapters },
    };
    bool ok = true;
    for (const auto& seed : seeds)
    {
        sim::RecordingSpec spec;
        spec.codec = seed.codec;
        spec.channels = seed.channels;
        spec.sampleRate = seed.sampleRate;
        spec.markers = seed.markers;
        spec.framesPerPacket = 128;
        spec.packetsPerPage = 2;
        spec.adpcmBlockBytes = 256;
        const int bits = seed.codec == RecordingCodec::pcm24 ? 24 : 16;
        ok = sim::writeOggRecording(folder + seed.name, spec, tone(seed.channels, seed.frames, bits)) && ok;
    }

    // One recording in three parts, as a device splits it: each part's
    // first granule continues the part before, markers go to their parts.
    sim::RecordingSpec parts;
    parts.channels = 2;
    parts.framesPerPacket = 256;
    parts.packetsPerPage = 2;
    parts.markers = { { 200, false, 1, 0 }, { 1300, true, 2, 1 }, { 2100, false, 3, 2 } };
    ok = sim::writeOggRecordingParts({ folder + "part1.EGG", folder + "part2.EGG", folder + "part3.EGG" }, parts,
                                     tone(2, 2400, 16), { 1000, 800, 600 })
         && ok;

    // Damaged shapes the writer never makes on its own.
    sim::RecordingSpec plain;
    plain.channels = 1;
    plain.framesPerPacket = 128;
    plain.packetsPerPage = 2;
    plain.markers = chapters;
    const auto base = folder + "damaged-base.EGG";
    ok = sim::writeOggRecording(base, plain, tone(1, 2000, 16)) && ok;
    const auto bytes = readWhole(base);
    std::remove(base.c_str());
    if (auto changed = bytes; sim::editOggPage(changed, 3, [](unsigned char*, long, unsigned char* body, long n) {
            for (long i = 0; i < n; i += 7)
                body[i] ^= 0x5a;
        }))
        ok = writeWhole(folder + "page-changed.EGG", changed) && ok;
    // A marker table that claims more entries than its packet holds.
    if (auto changed = bytes; sim::editOggPage(changed, 1, [](unsigned char*, long, unsigned char* body, long n) {
            for (long i = 0; i + 8 <= n; ++i)
                if (std::string(reinterpret_cast<char*>(body + i), 8) == "MARKERS ")
                {
                    body[i + 8] = 0x7f;
                    break;
                }
        }))
        ok = writeWhole(folder + "markers-overcounted.EGG", changed) && ok;
    const auto pages = sim::oggPages(bytes);
    if (pages.size() > 4)
        ok = writeWhole(folder + "cut-in-page.EGG", bytes.substr(0, pages[4].offset + pages[4].bytes / 2)) && ok;

    sim::RecordingSpec unknown = plain;
    unknown.markers.clear();
    unknown.majorVersion = 1;
    ok = sim::writeOggRecording(folder + "major-version-1.UGG", unknown, tone(1, 600, 16)) && ok;
    unknown.majorVersion = 0;
    unknown.codecId = "FLAC    ";
    ok = sim::writeOggRecording(folder + "other-codec.UGG", unknown, tone(1, 600, 16)) && ok;

    if (!ok)
        std::fprintf(stderr, "%s: a seed could not be written into %s\n", argv[0], argv[1]);
    return ok ? 0 : 1;
}
