// A child process for the Intel HEX benchmarks, whose peak memory the
// benchmark cannot see from inside its own process:
//   intelhex_bench_tool decode FILE [--string] [--binary OUT]
//     decodes FILE from a file stream (--string: from one string stream over
//     the whole text, as the wireless updater reads an image) and prints
//     "bytes=N runs=R errors=E warnings=W"; exit 0 when there is no error.
//     --binary writes the image to OUT from its lowest address to its
//     highest, gaps as 0xFF: what `objcopy -I ihex -O binary --gap-fill 0xff`
//     writes, so a whole run of each does the same work.
//   intelhex_bench_tool time FILE
//     decodes FILE from a file stream and prints the seconds the decode took
//     inside this process, so that another build of this tool (the decoder
//     before a change) can be timed beside the benchmark's own decode.
//   intelhex_bench_tool measure PROGRAM [ARG...]
//     runs PROGRAM as its one child and prints "exit seconds peak-rss-KiB" of
//     that child (its wall time; ru_maxrss of RUSAGE_CHILDREN).
#include "tests/support/TestProcess.h"
#include "update/firmware/IntelHexDecoder.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

bool writeBinary(const IntelHexDecoder& image, const char* path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const auto& runs = image.data.runs();
    if (!runs.empty())
    {
        std::uint64_t at = runs.begin()->first;
        const std::vector<char> fill(1 << 16, char(0xFF));
        for (const auto& [first, run] : runs)
        {
            for (std::uint64_t gap = first - at; gap > 0;)
            {
                const auto n = std::min<std::uint64_t>(gap, fill.size());
                out.write(fill.data(), std::streamsize(n));
                gap -= n;
            }
            const auto bytes = run.bytes();
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            at = first + bytes.size();
        }
    }
    return bool(out.flush());
}

int decode(const char* path, bool viaString, const char* binary)
{
    IntelHexDecoder image;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return 2;
    if (viaString)
    {
        const std::string text { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
        std::stringstream in(text);
        in >> image;
    }
    else
        file >> image;
    std::printf("bytes=%zu runs=%zu errors=%llu warnings=%llu\n", image.data.size(), image.data.runs().size(),
                static_cast<unsigned long long>(image.errorCount), static_cast<unsigned long long>(image.warningCount));
    if (binary != nullptr && !writeBinary(image, binary))
        return 2;
    return image.errorCount == 0 ? 0 : 1;
}

int timeDecode(const char* path)
{
    const auto t0 = std::chrono::steady_clock::now();
    std::ifstream file(path, std::ios::binary);
    IntelHexDecoder image;
    file >> image;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%.6f\n", seconds);
    return file.bad() || image.errorCount != 0 ? 1 : 0;
}

int measure(char** argv, int argc)
{
    const std::vector<std::string> command(argv, argv + argc);
    const auto t0 = std::chrono::steady_clock::now();
    const auto status = testing_support::runToEnd(command, testing_support::boundedWaitMs(600000));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    rusage usage {};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    std::printf("%d %.3f %ld\n", status.value_or(-1), seconds, usage.ru_maxrss);
    return status == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "decode") == 0)
    {
        bool viaString = false;
        const char* binary = nullptr;
        for (int i = 3; i < argc; ++i)
            if (std::strcmp(argv[i], "--string") == 0)
                viaString = true;
            else if (std::strcmp(argv[i], "--binary") == 0 && i + 1 < argc)
                binary = argv[++i];
            else
                return 2;
        return decode(argv[2], viaString, binary);
    }
    if (argc == 3 && std::strcmp(argv[1], "time") == 0)
        return timeDecode(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "measure") == 0)
        return measure(argv + 2, argc - 2);
    std::fprintf(stderr, "usage: %s decode FILE [--string] [--binary OUT] | time FILE | measure PROGRAM [ARG...]\n",
                 argv[0]);
    return 2;
}
