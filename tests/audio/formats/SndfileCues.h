// The cue points of a WAV file as libsndfile's sndfile-info reports them.
#pragma once

#include "tests/support/TestProcess.h"

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

namespace testing_support {

struct SndfileCues
{
    std::string count;
    std::vector<std::uint32_t> identifiers, offsets; // identifiers as unsigned (it prints them signed)
    std::string text;                                // the whole report; empty when sndfile-info failed
};

inline SndfileCues sndfileCues(const std::string& path)
{
    SndfileCues cues;
    const auto run = runCapturing({ "/usr/bin/sndfile-info", path }, {}, testing_support::boundedWaitMs(120000));
    if (run.status != std::optional<int>(0))
        return cues;
    cues.text = run.output;
    std::smatch m;
    if (std::regex_search(cues.text, m, std::regex(R"(Count : (\d+))")))
        cues.count = m[1];
    const std::regex point(R"(Cue ID :\s*(-?\d+)\s+Pos.*Offset :\s*(\d+))");
    for (auto it = std::sregex_iterator(cues.text.begin(), cues.text.end(), point); it != std::sregex_iterator(); ++it)
    {
        cues.identifiers.push_back(std::uint32_t(std::stoll((*it)[1])));
        cues.offsets.push_back(std::uint32_t(std::stoul((*it)[2])));
    }
    return cues;
}

} // namespace testing_support
