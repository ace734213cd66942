// CityHash64 exactly as in the CityHash 1.0.x releases. Device ids are stored
// by the devices' other tools and must never change, so this stays on 1.0
// (1.1 changed the results for short keys).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cityhash_v1_0 {

std::uint64_t CityHash64(const char* data, std::size_t length);

inline std::uint64_t CityHash64(std::string_view text)
{
    return CityHash64(text.data(), text.size());
}

} // namespace cityhash_v1_0
