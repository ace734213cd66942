// Byte buffers for tests: made-up bytes from a seed, and whole files read
// and written in one go.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

// The same bytes for the same seed on every run.
inline Bytes noise(std::size_t bytes, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes out(bytes);
    for (auto& b : out)
        b = std::uint8_t(random());
    return out;
}

// The same bytes as text, for servers and files that take a string.
inline std::string noiseText(std::size_t bytes, unsigned seed)
{
    const auto b = noise(bytes, seed);
    return std::string(b.begin(), b.end());
}

// The file's bytes; none when it cannot be read.
inline Bytes readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the file with the bytes.
inline void writeBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace testing_support
