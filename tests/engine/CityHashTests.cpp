// CityHash64 v1.0 and the device id built on it. The reference values come
// from ClickHouse's CityHash v1.0.2 (see CityHashPeerTests.cpp for the live
// comparison over every length).
#include "engine/CityHash.h"
#include "engine/HidDevices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct Vector
{
    std::string key;
    std::uint64_t hash;
};

std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST(CityHash64, MatchesVersion10OverEveryLengthClass)
{
    const Vector vectors[] = {
        { "", 0x9ae16a3b2f90404fULL },                                     // 0
        { "a", 0x2420662cd003acfaULL },                                    // 1-3
        { "1#2#", 0xd9fee614da843515ULL },                                 // 4-8
        { "1#2#abc", 0x0fdc715cc10df343ULL },                              // 4-8
        { "14942#48#", 0x6018fe12b42a5d6cULL },                            // 9-16
        { "14942#48#A1B2", 0xdaae35b546e9ad6bULL },                        // 9-16
        { "14942#48#SN-0001-XYZ", 0xaf7b64460c6aba62ULL },                 // 17-32
        { "14942#79#0123456789ABCDEF", 0xc688ed9241c63b4eULL },            // 17-32
        { "14942#105#0123456789ABCDEF0123456789abcdef0", 0xa338404259947dddULL }, // 33-64
        { "14942#61#" + std::string(55, 'K'), 0x20357e3aaec5d7c9ULL },     // 64
        { "14942#61#" + std::string(100, 'Z'), 0xf60cfe1dceead7b5ULL },    // >64
        { "14942#8#Mikrofon-Stra\xc3\x9f" "e-\xe2\x84\x96" "7-\xe6\x97\xa5\xe6\x9c\xac", 0x7b6b71be617bfd5eULL }, // UTF-8, 33-64
        { "14942#8#" + repeat("\xc3\xa9", 150), 0x3127438cb22803b0ULL },   // UTF-8, >64
    };
    for (const auto& v : vectors)
        EXPECT_EQ(cityhash_v1_0::CityHash64(v.key), v.hash) << "key of " << v.key.size() << " bytes";
}

TEST(CityHash64, ReadsOnlyTheGivenBytes)
{
    // The same key inside a larger buffer, at an odd address.
    const std::string buffer = "xx1#2#abcyy";
    EXPECT_EQ(cityhash_v1_0::CityHash64(buffer.data() + 2, 7), 0x0fdc715cc10df343ULL);
}

TEST(MakeDeviceId, IsTheLow32BitsOfTheKeyHash)
{
    EXPECT_EQ(HidDevices::MakeDeviceId(1, 2, "abc"), static_cast<int>(0xc10df343u));
    EXPECT_EQ(HidDevices::MakeDeviceId(1, 2, ""), static_cast<int>(0xda843515u));
    EXPECT_EQ(HidDevices::MakeDeviceId(14942, 48, "A1B2"), static_cast<int>(0x46e9ad6bu));
    // Decimal without leading zeros, whatever the vendor id looks like in hex.
    EXPECT_EQ(HidDevices::MakeDeviceId(0x3A5E, 48, "A1B2"), HidDevices::MakeDeviceId(14942, 48, "A1B2"));
    EXPECT_NE(HidDevices::MakeDeviceId(14942, 48, "A1B2"), HidDevices::MakeDeviceId(14942, 48, "A1B3"));
}

} // namespace
