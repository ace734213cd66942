// What the preview's benchmarks share: a 1920 x 1080, 30 fps H.264 stream
// from GStreamer's RTSP server, and the processor time spent so far.
#pragma once

#include "tests/support/RtspTestServer.h"

#include <string>

#include <sys/resource.h>

namespace preview_bench {

// Processor seconds of who (RUSAGE_SELF or RUSAGE_CHILDREN) so far.
inline double cpuSeconds(int who = RUSAGE_SELF)
{
    rusage usage {};
    ::getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A server on host serving "hd.mp4", a clip of that many seconds made for
// it; null when the server or the clip could not be made.
inline testing_support::RtspTestServer* makeHdStreamServer(const std::string& host, int seconds)
{
    auto* s = new testing_support::RtspTestServer(host);
    if (!s->started()
        || s->make({ "hd.mp4",
                     { "-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=30", "-t", std::to_string(seconds), "-pix_fmt",
                       "yuv420p", "-c:v", "libx264", "-preset", "veryfast", "-g", "30" },
                     testing_support::h264Pipeline })
               .empty())
    {
        delete s;
        return nullptr;
    }
    return s;
}

} // namespace preview_bench
