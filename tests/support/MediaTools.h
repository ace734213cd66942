// Test files made and compared by the system's own tools, each started with
// its arguments as they are (no shell between, so a path is never a command).
#pragma once

#include "tests/support/TestProcess.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace testing_support {

// A picture of one colour (ImageMagick's "xc:" names), its kind by its name.
inline bool makePicture(const std::string& path, const std::string& size, const std::string& colour)
{
    return runToEnd({ "/usr/bin/convert", "-size", size, "xc:" + colour, path }) == std::optional<int>(0);
}

// A fifth of a second of H.264 test picture, 320 x 240 at 30 frames a second.
inline bool makeTestClip(const std::string& path)
{
    return runToEnd({ "/usr/bin/ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=30", "-t",
                      "0.2", "-c:v", "libx264", "-pix_fmt", "yuv420p", path },
                    boundedWaitMs(60000))
           == std::optional<int>(0);
}

// A tenth of a second of 48 kHz 24-bit stereo silence.
inline bool makeSilentWav(const std::string& path)
{
    return runToEnd({ "/usr/bin/sox", "-n", "-r", "48000", "-b", "24", "-c", "2", path, "trim", "0", "0.1" })
           == std::optional<int>(0);
}

inline bool makeFolders(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return !error && std::filesystem::is_directory(path, error);
}

// Whether two files hold the same bytes (cmp's word).
inline bool sameBytes(const std::string& a, const std::string& b, int timeoutMs = boundedWaitMs(30000))
{
    return runToEnd({ "/usr/bin/cmp", "-s", a, b }, timeoutMs) == std::optional<int>(0);
}

// sha256sum's digest of a file; nullopt when it could not be read.
inline std::optional<std::string> sha256Of(const std::string& path)
{
    return firstWordOf({ "/usr/bin/sha256sum", path });
}

} // namespace testing_support
