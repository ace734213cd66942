/*
 * Decodes one block at a time: the size and all headers are checked first, then each channel's
 * state is seeded from its header and run through the nibble groups. Products of the step and
 * index tables are worked out once at start-up, so decoding a nibble needs no multiplication by
 * the step. No state passes from one block to the next.
 */
#include "audio/formats/ImaAdpcm.h"

#include <cstddef>

namespace imaadpcm {

const std::array<std::int16_t, maxStepIndex + 1> stepTable {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767
};

const std::array<std::int8_t, 16> indexTable { -1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8 };

namespace {

// expandNibble's signed difference and next step index for every state and
// nibble, so the hot loop is two look-ups and a clamp.
struct Tables
{
    // The largest difference, 15 * 32767 / 8 = 61438, does not fit 16 bits.
    std::array<std::int32_t, (maxStepIndex + 1) * 16> diff {};
    std::array<std::uint8_t, (maxStepIndex + 1) * 16> next {};
};

// Row index, column nibble: index 0 with nibble 7 gives 15 * 7 / 8 = 13 and next index 8; at index
// 88 the same nibble stays at 88.
Tables makeTables()
{
    Tables t;
    for (int index = 0; index <= maxStepIndex; ++index)
        for (unsigned nibble = 0; nibble < 16; ++nibble)
        {
            const auto slot = static_cast<std::size_t>(index * 16) + nibble;
            t.diff[slot] = nibbleDifference(stepTable[static_cast<std::size_t>(index)], nibble);
            const int next = index + indexTable[nibble];
            t.next[slot] = static_cast<std::uint8_t>(next < 0 ? 0 : next > maxStepIndex ? maxStepIndex : next);
        }
    return t;
}

// Must follow stepTable and indexTable, which its initialiser reads.
const Tables tables = makeTables();

// Needs index in 0..88 and nibble below 16, as neither look-up is checked; the stored next index
// keeps the first true.
inline std::int32_t step(int& predictor, int& index, unsigned nibble)
{
    const auto slot = static_cast<std::size_t>(index * 16) + nibble;
    int p = predictor + tables.diff[slot];
    p = p < -32768 ? -32768 : p > 32767 ? 32767 : p;
    predictor = p;
    index = tables.next[slot];
    return p;
}

} // namespace

int framesPerBlock(int blockBytes, int channels)
{
    // For 1024 bytes in stereo, 1016 remain after the headers, a multiple of 8, giving 1 + 1016 =
    // 1017 frames. A block of headers alone holds one.
    if (channels < 1 || blockBytes < 4 * channels || (blockBytes - 4 * channels) % (4 * channels) != 0)
        return 0;
    return 1 + (blockBytes - 4 * channels) * 2 / channels;
}

bool decodeBlock(const std::uint8_t* block, int blockBytes, int channels, std::int32_t* const* dest, int shift)
{
    const int frames = framesPerBlock(blockBytes, channels);
    // Keeps c within the fixed state arrays below.
    if (frames == 0 || channels > 255)
        return false;
    // The step index is read as a 16-bit field, so a non-zero fourth byte is as bad as an index above 88.
    for (int c = 0; c < channels; ++c)
        if (block[4 * c + 2] > maxStepIndex || block[4 * c + 3] != 0)
            return false;

    // A factor, since shifting a negative sample left is undefined before C++20. At shift 16,
    // -32768 becomes exactly the lowest 32-bit value; a larger shift could overflow.
    const std::int32_t scale = std::int32_t(1) << shift;
    std::array<int, 256> predictor;
    std::array<int, 256> index;
    for (int c = 0; c < channels; ++c)
    {
        const auto* h = block + 4 * c;
        // The cast restores the sign: bytes 00 80 give -32768.
        predictor[static_cast<std::size_t>(c)] = static_cast<std::int16_t>(h[0] | (h[1] << 8));
        index[static_cast<std::size_t>(c)] = h[2];
        dest[c][0] = predictor[static_cast<std::size_t>(c)] * scale;
    }
    const std::uint8_t* p = block + 4 * channels;
    // Exact, as framesPerBlock admits whole groups only: 1017 frames make 127.
    const int groups = (frames - 1) / 8;
    for (int g = 0; g < groups; ++g)
        for (int c = 0; c < channels; ++c, p += 4)
        {
            int pr = predictor[static_cast<std::size_t>(c)];
            int ix = index[static_cast<std::size_t>(c)];
            // Frame 0 came from the header, so group g starts at 1 + 8g.
            std::int32_t* out = dest[c] + 1 + 8 * g;
            for (int k = 0; k < 4; ++k)
            {
                out[2 * k] = step(pr, ix, p[k] & 15u) * scale;
                out[2 * k + 1] = step(pr, ix, p[k] >> 4) * scale;
            }
            // The channel's next group continues from here, after the other channels' bytes.
            predictor[static_cast<std::size_t>(c)] = pr;
            index[static_cast<std::size_t>(c)] = ix;
        }
    return true;
}

} // namespace imaadpcm
