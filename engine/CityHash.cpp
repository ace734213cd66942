/*
 * Hashes a byte string to 64 bits, with a separate routine for each length band: up to 16 bytes,
 * 17 to 32, 33 to 64, and longer. The bands up to 64 read from both ends of the key, letting reads
 * overlap rather than run past it. Longer keys mix their tail into the state first, then loop over
 * 64-byte blocks from the start. The arithmetic is unsigned and wraps modulo 2^64; constants,
 * shifts and the order of steps all shape the result, so a reordering that looks harmless can
 * change every id.
 */
#include "engine/CityHash.h"

#include <cstring>
#include <utility>

namespace cityhash_v1_0 {
namespace {

using u64 = std::uint64_t;
using u32 = std::uint32_t;

constexpr u64 k0 = 0xc3a5c85c97cb3127ULL;
constexpr u64 k1 = 0xb492b66fbe98f273ULL;
constexpr u64 k2 = 0x9ae16a3b2f90404fULL;
constexpr u64 k3 = 0xc949d7c7509e6557ULL;

// Little-endian loads, whatever the host's byte order.
u64 fetch64(const char* p)
{
    unsigned char b[8];
    // Copied because a key may start at any address, where a direct 64-bit read could be
    // misaligned.
    std::memcpy(b, p, 8);
    u64 v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | b[i];
    return v;
}

u32 fetch32(const char* p)
{
    unsigned char b[4];
    std::memcpy(b, p, 4);
    return static_cast<u32>(b[0]) | (static_cast<u32>(b[1]) << 8) | (static_cast<u32>(b[2]) << 16)
           | (static_cast<u32>(b[3]) << 24);
}

u64 rotate(u64 v, int shift)
{
    // Zero is split off because v << 64 would be undefined.
    return shift == 0 ? v : ((v >> shift) | (v << (64 - shift)));
}

// Only for 0 < shift < 64.
u64 rotateByAtLeast1(u64 v, int shift)
{
    return (v >> shift) | (v << (64 - shift));
}

u64 shiftMix(u64 v)
{
    return v ^ (v >> 47);
}

// Hash128to64 of the pair (low u, high v).
u64 hashLen16(u64 u, u64 v)
{
    constexpr u64 mul = 0x9ddfea08eb382d69ULL;
    u64 a = (u ^ v) * mul;
    a ^= (a >> 47);
    u64 b = (v ^ a) * mul;
    b ^= (b >> 47);
    b *= mul;
    return b;
}

u64 hashLen0to16(const char* s, std::size_t len)
{
    if (len > 8)
    {
        // For 9 to 16 bytes the two loads overlap: at length 9 the second starts at byte 1. The
        // rotation by len stays within 9 to 16.
        const u64 a = fetch64(s);
        const u64 b = fetch64(s + len - 8);
        return hashLen16(a, rotateByAtLeast1(b + len, static_cast<int>(len))) ^ b;
    }
    if (len >= 4)
    {
        // Widened to 64 bits first, so the shift by 3 loses nothing.
        const u64 a = fetch32(s);
        return hashLen16(len + (a << 3), fetch32(s + len - 4));
    }
    if (len > 0)
    {
        // First, middle and last cover 1 to 3 bytes: length 2 reads indexes 0, 1, 1 and length 3
        // reads 0, 1, 2. The unsigned casts keep bytes from 0x80 up from sign-extending.
        const auto a = static_cast<unsigned char>(s[0]);
        const auto b = static_cast<unsigned char>(s[len >> 1]);
        const auto c = static_cast<unsigned char>(s[len - 1]);
        const u32 y = static_cast<u32>(a) + (static_cast<u32>(b) << 8);
        const u32 z = static_cast<u32>(len) + (static_cast<u32>(c) << 2);
        return shiftMix(y * k2 ^ z * k3) * k2;
    }
    return k2;
}

u64 hashLen17to32(const char* s, std::size_t len)
{
    const u64 a = fetch64(s) * k1;
    const u64 b = fetch64(s + 8);
    const u64 c = fetch64(s + len - 8) * k2;
    const u64 d = fetch64(s + len - 16) * k0;
    return hashLen16(rotate(a - b, 43) + rotate(c, 30) + d, a + rotate(b ^ k3, 20) - c + len);
}

u64 hashLen33to64(const char* s, std::size_t len)
{
    // The first 32 bytes give vf and vs, the last 32 give wf and ws; at length 33 the halves share
    // 31 bytes.
    u64 z = fetch64(s + 24);
    u64 a = fetch64(s) + (len + fetch64(s + len - 16)) * k0;
    u64 b = rotate(a + z, 52);
    u64 c = rotate(a, 37);
    a += fetch64(s + 8);
    c += rotate(a, 7);
    a += fetch64(s + 16);
    const u64 vf = a + z;
    const u64 vs = b + rotate(a, 31) + c;
    a = fetch64(s + 16) + fetch64(s + len - 32);
    z = fetch64(s + len - 8);
    b = rotate(a + z, 52);
    c = rotate(a, 37);
    a += fetch64(s + len - 24);
    c += rotate(a, 7);
    a += fetch64(s + len - 16);
    const u64 wf = a + z;
    const u64 ws = b + rotate(a, 31) + c;
    const u64 r = shiftMix((vf + ws) * k2 + (wf + vs) * k0);
    return shiftMix(r * k0 + vs) * k2;
}

std::pair<u64, u64> weakHashLen32WithSeeds(u64 w, u64 x, u64 y, u64 z, u64 a, u64 b)
{
    a += w;
    b = rotate(b + a + z, 21);
    const u64 c = a;
    a += x;
    a += y;
    b += rotate(a, 44);
    return { a + z, b + c };
}

std::pair<u64, u64> weakHashLen32WithSeeds(const char* s, u64 a, u64 b)
{
    return weakHashLen32WithSeeds(fetch64(s), fetch64(s + 8), fetch64(s + 16), fetch64(s + 24), a, b);
}

} // namespace

std::uint64_t CityHash64(const char* s, std::size_t len)
{
    // A null pointer hashes as an empty key, whatever its length.
    if (len == 0 || s == nullptr)
        return k2;
    if (len <= 32)
        return len <= 16 ? hashLen0to16(s, len) : hashLen17to32(s, len);
    if (len <= 64)
        return hashLen33to64(s, len);

    // Longer keys: hash the end first, then 64-byte blocks with 56 bytes of state.
    u64 x = fetch64(s);
    u64 y = fetch64(s + len - 16) ^ k1;
    u64 z = fetch64(s + len - 56) ^ k0;
    std::pair<u64, u64> v = weakHashLen32WithSeeds(s + len - 64, len, y);
    std::pair<u64, u64> w = weakHashLen32WithSeeds(s + len - 32, len * k1, k0);
    z += shiftMix(v.second) * k1;
    x = rotate(z + x, 39) * k1;
    y = rotate(y, 33) * k1;

    // Rounds down to whole blocks, but leaves a full last block to the tail reads above: 65 and
    // 128 both give 64, one pass, and 129 gives 128, two. It is never 0 here, so the loop ends
    // exactly.
    len = (len - 1) & ~static_cast<std::size_t>(63);
    do
    {
        x = rotate(x + y + v.first + fetch64(s + 16), 37) * k1;
        y = rotate(y + v.second + fetch64(s + 48), 42) * k1;
        x ^= w.second;
        y ^= v.first;
        z = rotate(z ^ w.first, 33);
        // v must come before w: it needs w.first from the previous round.
        v = weakHashLen32WithSeeds(s, v.second * k1, x + w.first);
        w = weakHashLen32WithSeeds(s + 32, z + w.second, y);
        std::swap(z, x);
        s += 64;
        len -= 64;
    } while (len != 0);
    return hashLen16(hashLen16(v.first, w.first) + shiftMix(y) * k1 + z, hashLen16(v.second, w.second) + x);
}

} // namespace cityhash_v1_0
