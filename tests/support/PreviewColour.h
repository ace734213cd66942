// What the preview should show of a stream: the first frame's centre sample
// as ffmpeg decodes it to 8-bit 4:2:0, and the RGB the preview's BT.709
// conversion (limited range, luma offset 16/256) makes of a sample.
#pragma once

#include "tests/support/TestProcess.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace testing_support {

inline std::array<int, 3> bt709(int y, int u, int v)
{
    const double ys = 255.0 / 219.0, cs = 255.0 / 224.0;
    const double Y = (y / 255.0 - 0.0625) * ys, U = (u / 255.0 - 0.5) * cs, V = (v / 255.0 - 0.5) * cs;
    const auto to8 = [](double c) { return int(std::lround(std::clamp(c, 0.0, 1.0) * 255.0)); };
    return { to8(Y + 1.5748 * V), to8(Y - 0.1873 * U - 0.4681 * V), to8(Y + 1.8556 * U) };
}

// Y, U, V at the centre of file's first w x h frame; -1000 each when ffmpeg fails.
inline std::array<int, 3> centreSampleOf(const std::string& file, int w, int h)
{
    const auto raw = outputOf({ "/usr/bin/ffmpeg", "-v", "error", "-i", file, "-frames:v", "1", "-f", "rawvideo",
                                "-pix_fmt", "yuv420p", "-" },
                              testing_support::boundedWaitMs(30000));
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    if (!raw || raw->size() != std::size_t(w * h + 2 * cw * ch))
        return { -1000, -1000, -1000 };
    const auto at = [&](std::size_t i) { return int(static_cast<unsigned char>((*raw)[i])); };
    const std::size_t y = std::size_t((h / 2) * w + w / 2), c = std::size_t((h / 4) * cw + w / 4);
    return { at(y), at(std::size_t(w * h) + c), at(std::size_t(w * h + cw * ch) + c) };
}

// The colour the preview draws for the centre of file.
inline std::array<int, 3> previewColourOf(const std::string& file, int w, int h)
{
    const auto yuv = centreSampleOf(file, w, h);
    return yuv[0] < 0 ? yuv : bt709(yuv[0], yuv[1], yuv[2]);
}

} // namespace testing_support
