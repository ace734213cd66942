// A child process for the Intel HEX benchmarks, whose peak memory the
// benchmark cannot see from inside its own process:
//   intelhex_bench_tool decode FILE [--string]
//     decodes FILE from a file stream (--string: from one string stream over
//     the whole text, as the wireless updater reads an image) and prints
//     "bytes=N runs=R errors=E warnings=W"; exit 0 when there is no error.
//   intelhex_bench_tool measure PROGRAM [ARG...]
//     runs PROGRAM as its one child and prints "exit seconds peak-rss-KiB" of
//     that child (its wall time; ru_maxrss of RUSAGE_CHILDREN).
#include "tests/support/TestProcess.h"
#include "update/firmware/IntelHexDecoder.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

int decode(const char* path, bool viaString)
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
    return image.errorCount == 0 ? 0 : 1;
}

int measure(char** argv, int argc)
{
    const std::vector<std::string> command(argv, argv + argc);
    const auto t0 = std::chrono::steady_clock::now();
    const auto status = testing_support::runToEnd(command, 600'000);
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
        return decode(argv[2], argc >= 4 && std::strcmp(argv[3], "--string") == 0);
    if (argc >= 3 && std::strcmp(argv[1], "measure") == 0)
        return measure(argv + 2, argc - 2);
    std::fprintf(stderr, "usage: %s decode FILE [--string] | measure PROGRAM [ARG...]\n", argv[0]);
    return 2;
}
