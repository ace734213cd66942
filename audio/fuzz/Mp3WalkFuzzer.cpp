// Feeds arbitrary bytes as an MP3 file through the walk that every file
// takes before a reader exists: the ID3v2 tags and their user text frames,
// the search for the first frame, the Info frame, the frame index to the
// end, and the first frames through LAME's decoder as the reader feeds
// them. Checks the index's bounds and the tag writer's round trip;
// ASan/UBSan catch the rest.
#include "audio/formats/Mp3FrameIndex.h"

#include <lame/lame.h>

#include <cstdarg>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void quiet(const char*, va_list) {}

// The decoder over the first frames the walk found, one frame a call.
void decode(mp3::ByteWindow& window, mp3::FrameIndex& index)
{
    hip_t hip = hip_decode_init();
    if (hip == nullptr)
        return;
    hip_set_errorf(hip, quiet);
    hip_set_debugf(hip, quiet);
    hip_set_msgf(hip, quiet);
    short left[2304], right[2304];
    for (std::uint64_t n = 0; n < 16 && index.reach(n); ++n)
    {
        const auto size = std::size_t(index.size(n));
        auto* bytes = const_cast<unsigned char*>(window.at(index.offset(n), size));
        check(bytes != nullptr);
        for (int got = hip_decode1(hip, bytes, size, left, right), idle = 0; got >= 0 && idle < 2;
             got = hip_decode1(hip, bytes, 0, left, right))
        {
            check(got <= 1152);
            idle = got == 0 ? idle + 1 : 0;
        }
    }
    hip_decode_exit(hip);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);

    // The input as one whole tag, and its texts written back and read again.
    const auto texts = mp3::readUserTexts(bytes);
    for (const auto& t : texts)
        check(mp3::validUtf8(t.description) == t.description && mp3::validUtf8(t.value) == t.value);
    if (const auto tag = mp3::makeId3v2Tag(texts, "fuzz"))
    {
        const auto again = mp3::readUserTexts(*tag);
        check(again.size() == texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i)
            check(again[i].description == texts[i].description && again[i].value == texts[i].value);
    }

    // The input as a file.
    mp3::MemoryByteSource source(bytes);
    mp3::ByteWindow window(source);
    const auto start = mp3::readStreamStart(window);
    if (!start)
        return 0;
    check(start->firstFrame < size && start->audioStart <= size && start->firstFrame <= start->audioStart);
    mp3::FrameIndex index(window, start->format, start->audioStart);
    index.walkToEnd();
    check(index.complete());
    check(index.count() <= size / mp3::smallestFrameBytes);
    std::uint64_t end = start->audioStart;
    for (std::uint64_t n = 0; n < index.count(); ++n)
    {
        check(index.offset(n) >= end && index.size(n) >= mp3::smallestFrameBytes);
        end = index.offset(n) + std::uint64_t(index.size(n));
        check(end <= size);
        const auto* frame = window.at(index.offset(n), std::size_t(index.size(n)));
        check(frame != nullptr);
        const auto header = mp3::parseFrameHeader(frame);
        check(header && header->sameStream(start->format) && header->frameBytes == index.size(n));
        mp3::parseInfoTag({ frame, std::size_t(index.size(n)) }, *header);
        check(mp3::mainDataBegin({ frame, std::size_t(index.size(n)) }, *header) < 512);
    }
    decode(window, index);
    return 0;
}
