// Writes the RIFF walk fuzzer's first corpus into the folder it is given:
// files from our own header builder (metadata of every kind, the extensible
// and float formats, the constant cue form, RF64 cut short) and two shapes
// it never writes (a LIST/INFO chunk, an odd chunk without its pad byte).
#include "audio/formats/WavChunks.h"
#include "common/fuzz/FuzzSeeds.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

void save(const std::string& folder, const char* name, const Bytes& bytes)
{
    fuzzseeds::save(folder, name, { reinterpret_cast<const char*>(bytes.data()), bytes.size() });
}

Bytes file(const wavchunks::Format& format, const wavchunks::HeaderParts& parts, std::uint64_t frames)
{
    const std::uint64_t dataBytes = frames * format.channels * format.bitsPerSample / 8;
    auto b = wavchunks::header(format, parts, dataBytes, frames);
    for (std::uint64_t i = 0; i < dataBytes; ++i)
        b.push_back(std::uint8_t(i * 37));
    if (dataBytes & 1)
        b.push_back(0);
    return b;
}

// Adds a chunk at the end and corrects the RIFF size.
void append(Bytes& b, const char* id, const std::string& body, bool pad = true)
{
    b.insert(b.end(), id, id + 4);
    for (int i = 0; i < 4; ++i)
        b.push_back(std::uint8_t(body.size() >> (8 * i)));
    b.insert(b.end(), body.begin(), body.end());
    if (pad && (body.size() & 1))
        b.push_back(0);
    const std::uint32_t riff = std::uint32_t(b.size() - 8);
    for (int i = 0; i < 4; ++i)
        b[4 + std::size_t(i)] = std::uint8_t(riff >> (8 * i));
}

} // namespace

int main(int argc, char** argv)
{
    const auto given = fuzzseeds::folderOf(argc, argv);
    if (!given)
        return 2;
    const auto& folder = *given;

    wavchunks::HeaderParts all;
    all.hasBext = true;
    all.bext = { "description", "originator", "ref", "2024-05-06", "10:00:00", 1728000000, "A=PCM\r\n" };
    all.ixml = "<BWFXML><NOTE>x</NOTE></BWFXML>";
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        all.cues.push_back({ (i + 1) | (i == 1 ? 0x80000000u : 0), i, 0x61746164, 0, 0, 10 * i });
        all.labels.push_back({ (i + 1) | (i == 1 ? 0x80000000u : 0), i == 1 ? "Dropout" : "User" });
    }
    all.notes.push_back({ 3, "a note" });
    save(folder, "pcm16-metadata.wav", file({ 2, 48000, 16 }, all, 40));
    save(folder, "pcm24-mono.wav", file({ 1, 44100, 24 }, {}, 33));
    save(folder, "float-6ch.wav", file({ 6, 48000, 32 }, {}, 8));

    wavchunks::HeaderParts constant;
    for (std::uint32_t i = 0; i < 834; ++i)
        constant.cues.push_back({ i + 1, i, 0x61746164, 0, 0, i });
    save(folder, "cue-constant.wav", file({ 2, 48000, 24 }, constant, 4));

    // The RF64 form, as a file of 5 GiB of samples cut after its header.
    save(folder, "rf64-cut.wav",
         wavchunks::header({ 2, 48000, 24 }, all, std::uint64_t(5) << 30, (std::uint64_t(5) << 30) / 6));

    auto info = file({ 1, 8000, 8 }, {}, 5);
    append(info, "LIST", std::string("INFO") + "ISFT" + std::string("\x05\0\0\0", 4) + "Lavf" + std::string(2, '\0'));
    append(info, "iXML", "<x/>a", false);
    append(info, "cue ", std::string("\x01\0\0\0", 4) + std::string(24, '\x01'));
    save(folder, "info-unpadded.wav", info);
    return 0;
}
