// The reference for a waveform's bins: tests/library/bin_extremes.py's Python
// loop over a PCM WAV file's raw samples.
#pragma once

#include "tests/support/TestProcess.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// The smallest and largest sample of each of bins bins of count frames from
// frame first; empty when the script failed.
inline std::vector<std::pair<float, float>> pythonBins(const std::string& path, int first, int count, int bins)
{
    const auto run = runCapturing({ "/usr/bin/python3", sourceRoot() + "/tests/library/bin_extremes.py", path,
                                    std::to_string(first), std::to_string(count), std::to_string(bins) },
                                  {}, testing_support::boundedWaitMs(120000));
    std::vector<std::pair<float, float>> out;
    if (run.status != 0)
        return out;
    std::istringstream lines(run.output);
    double low = 0.0, high = 0.0;
    while (lines >> low >> high)
        out.emplace_back(static_cast<float>(low), static_cast<float>(high));
    return out;
}

} // namespace testing_support
