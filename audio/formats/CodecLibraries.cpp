#include "audio/formats/CodecLibraries.h"

namespace codec_libraries {

namespace {

// By the names the headers were built for.
const char* const resamplingLibraries[] = { ORVANE_LIBRARY_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
                                            ORVANE_LIBRARY_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR) };
const char* const loudnessLibraries[] = { ORVANE_LIBRARY_SONAME("ebur128", EBUR128_VERSION_MAJOR) };
const char* const probingLibraries[] = { ORVANE_LIBRARY_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
                                         ORVANE_LIBRARY_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
                                         ORVANE_LIBRARY_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR) };
const char* const scalingLibraries[] = { ORVANE_LIBRARY_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
                                         ORVANE_LIBRARY_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR) };
// The encoder's soname has kept its 0 for as long as it has had one.
const char* const mp3Libraries[] = { "libmp3lame.so.0" };

using library_table::answer;

} // namespace

const Resampling* resampling(std::string* why)
{
    static const auto loaded = ORVANE_LIBRARY_LOAD(Resampling, resamplingLibraries, ORVANE_RESAMPLING_FUNCTIONS);
    return answer(loaded, why);
}

const Loudness* loudness(std::string* why)
{
    static const auto loaded = ORVANE_LIBRARY_LOAD(Loudness, loudnessLibraries, ORVANE_LOUDNESS_FUNCTIONS);
    return answer(loaded, why);
}

const Mp3* mp3(std::string* why)
{
    static const auto loaded = ORVANE_LIBRARY_LOAD(Mp3, mp3Libraries, ORVANE_MP3_FUNCTIONS);
    return answer(loaded, why);
}

// The functions of libavcodec and libavutil are found through libavformat's
// handle, as they are among its dependencies.
const Probing* probing(std::string* why)
{
    static const auto loaded = ORVANE_LIBRARY_LOAD(Probing, probingLibraries, ORVANE_PROBING_FUNCTIONS);
    return answer(loaded, why);
}

const Scaling* scaling(std::string* why)
{
    static const auto loaded = ORVANE_LIBRARY_LOAD(Scaling, scalingLibraries, ORVANE_SCALING_FUNCTIONS);
    return answer(loaded, why);
}

} // namespace codec_libraries
