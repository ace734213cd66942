// CityHash64 v1.0 against an implementation nobody here wrote: the CityHash
// v1.0.2 that ClickHouse (Debian's clickhouse-common) carries for its
// cityHash64 function. The library needs jemalloc preloaded; CTest does that.
#include "engine/CityHash.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Reference = std::uint64_t (*)(const char*, std::size_t);

Reference loadReference(std::string& why)
{
    void* lib = dlopen("libclickhouse.so.18.16", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr)
    {
        why = dlerror();
        return nullptr;
    }
    // CityHash_v1_0_2::CityHash64(const char*, unsigned long)
    void* f = dlsym(lib, "_ZN15CityHash_v1_0_210CityHash64EPKcm");
    if (f == nullptr)
        why = "no CityHash_v1_0_2::CityHash64 in libclickhouse";
    return reinterpret_cast<Reference>(f);
}

TEST(CityHashPeer, AgreesWithClickHouseOnEveryLengthUpTo1024)
{
    std::string why;
    const auto reference = loadReference(why);
    ASSERT_NE(reference, nullptr) << why << " (needs clickhouse-common, and jemalloc in LD_PRELOAD as CTest sets it)";

    std::mt19937_64 random(20240611);
    std::vector<char> bytes(1024 + 7);
    for (auto& b : bytes)
        b = static_cast<char>(random());
    for (std::size_t offset = 0; offset < 8; offset += 7)
        for (std::size_t length = 0; length <= 1024; ++length)
            ASSERT_EQ(cityhash_v1_0::CityHash64(bytes.data() + offset, length), reference(bytes.data() + offset, length))
                << "length " << length << " at offset " << offset;
}

TEST(CityHashPeer, AgreesOnDeviceKeys)
{
    std::string why;
    const auto reference = loadReference(why);
    ASSERT_NE(reference, nullptr) << why << " (needs clickhouse-common, and jemalloc in LD_PRELOAD as CTest sets it)";

    const std::string keys[] = {
        "1#2#abc",
        "14942#48#",
        "14942#30#00A1B2C3",
        "14942#122#\xe5\xbe\xae\xe9\xba\xa6\xe9\xa3\x8e-0042",
        "14942#53#" + std::string(200, '9'),
    };
    for (const auto& k : keys)
        EXPECT_EQ(cityhash_v1_0::CityHash64(k), reference(k.data(), k.size())) << k;
}

} // namespace
