#include "audio/formats/CodecLibraries.h"

#include <dlfcn.h>

#include <initializer_list>
#include <optional>

namespace codec_libraries {

namespace {

#define ORVANE_TEXT(x) #x
#define ORVANE_SONAME(base, major) "lib" base ".so." ORVANE_TEXT(major)

// The libraries by the names the headers were built for; the dependencies
// first, so that each is found where its dependant looks.
const char* const resamplingLibraries[] = { ORVANE_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
                                            ORVANE_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR) };
const char* const loudnessLibraries[] = { ORVANE_SONAME("ebur128", EBUR128_VERSION_MAJOR) };
const char* const probingLibraries[] = { ORVANE_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
                                         ORVANE_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
                                         ORVANE_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR) };
const char* const scalingLibraries[] = { ORVANE_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
                                         ORVANE_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR) };
// The encoder's soname has kept its 0 for as long as it has had one.
const char* const mp3Libraries[] = { "libmp3lame.so.0" };

// A table filled from its libraries, or the reason it could not be.
template <typename Table>
struct Loaded
{
    std::optional<Table> table;
    std::string why;
};

template <typename Table, std::size_t N, typename Fill>
Loaded<Table> load(const char* const (&libraries)[N], Fill fill)
{
    Loaded<Table> loaded;
    void* last = nullptr;
    for (const char* name : libraries)
    {
        // Never closed: the functions are kept for the process's life.
        last = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (last == nullptr)
        {
            const char* error = ::dlerror();
            loaded.why = std::string("cannot open ") + name + (error != nullptr ? std::string(": ") + error : "");
            return loaded;
        }
    }
    Table table;
    if (const char* missing = fill(last, table))
    {
        loaded.why = std::string(libraries[N - 1]) + " has no " + missing;
        return loaded;
    }
    loaded.table = table;
    return loaded;
}

template <typename Function>
bool resolve(void* library, const char* name, Function& into)
{
    into = reinterpret_cast<Function>(::dlsym(library, name));
    return into != nullptr;
}

// The first function that the library lacks, null when it has them all.
#define ORVANE_RESOLVE(name) \
    if (!resolve(library, #name, table.name)) \
        return #name;

template <typename Table>
const Table* answer(const Loaded<Table>& loaded, std::string* why)
{
    if (!loaded.table && why != nullptr)
        *why = loaded.why;
    return loaded.table ? &*loaded.table : nullptr;
}

} // namespace

const Resampling* resampling(std::string* why)
{
    static const auto loaded = load<Resampling>(resamplingLibraries,
                                                [](void* library, Resampling& table) -> const char* {
                                                    ORVANE_RESAMPLING_FUNCTIONS(ORVANE_RESOLVE)
                                                    return nullptr;
                                                });
    return answer(loaded, why);
}

const Loudness* loudness(std::string* why)
{
    static const auto loaded = load<Loudness>(loudnessLibraries, [](void* library, Loudness& table) -> const char* {
        ORVANE_LOUDNESS_FUNCTIONS(ORVANE_RESOLVE)
        return nullptr;
    });
    return answer(loaded, why);
}

const Mp3* mp3(std::string* why)
{
    static const auto loaded = load<Mp3>(mp3Libraries, [](void* library, Mp3& table) -> const char* {
        ORVANE_MP3_FUNCTIONS(ORVANE_RESOLVE)
        return nullptr;
    });
    return answer(loaded, why);
}

// The functions of libavcodec and libavutil are found through libavformat's
// handle, as they are among its dependencies.
const Probing* probing(std::string* why)
{
    static const auto loaded = load<Probing>(probingLibraries, [](void* library, Probing& table) -> const char* {
        ORVANE_PROBING_FUNCTIONS(ORVANE_RESOLVE)
        return nullptr;
    });
    return answer(loaded, why);
}

const Scaling* scaling(std::string* why)
{
    static const auto loaded = load<Scaling>(scalingLibraries, [](void* library, Scaling& table) -> const char* {
        ORVANE_SCALING_FUNCTIONS(ORVANE_RESOLVE)
        return nullptr;
    });
    return answer(loaded, why);
}

} // namespace codec_libraries
