// A child process for the wireless image benchmarks, whose peak memory the
// benchmark measures from outside (intelhex_bench_tool measure):
//   wireless_image_bench_tool segments ARCHIVE ENTRY
//     reads the zip entry into segments as the wireless updater does and
//     prints "segments=N bytes=B"; exit 0 when the image was taken.
#include "update/firmware/ImageSegment.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    if (argc != 4 || std::strcmp(argv[1], "segments") != 0)
    {
        std::fprintf(stderr, "usage: %s segments ARCHIVE ENTRY\n", argv[0]);
        return 2;
    }
    juce::ZipFile archive(juce::File(juce::String::fromUTF8(argv[2])));
    const int index = archive.getIndexOfFileName(juce::String::fromUTF8(argv[3]));
    std::unique_ptr<juce::InputStream> entry(index >= 0 ? archive.createStreamForEntry(index) : nullptr);
    if (entry == nullptr)
        return 2;
    const auto read = readImageSegments(*entry);
    std::size_t bytes = 0;
    for (const auto& s : read.segments)
        bytes += s.bytes.size();
    std::printf("segments=%zu bytes=%zu%s%s\n", read.segments.size(), bytes,
                read ? "" : " refused: ", read.reason.c_str());
    return read ? 0 : 1;
}
