// The console link's byte layer, free of JUCE so it can be fuzzed on its own:
// cutting messages into 255-byte report chunks, joining chunks back into
// messages, and a bounded structural check of value-tree synchroniser
// messages before they reach JUCE's trusting decoders.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace syncwire {

constexpr std::size_t chunkSize = 255;
constexpr std::size_t lengthFieldSize = 4;
constexpr std::size_t firstChunkPayload = chunkSize - lengthFieldSize; // 251

// The program's own message: "send me your whole tree".
constexpr std::array<std::uint8_t, 4> fullSyncRequest { 0xAD, 0x10, 0xA7, 0xB0 };

// Messages longer than this are never joined; a console tree is well below
// 1 MiB, so 16 MiB leaves ample room while bounding memory.
constexpr std::uint32_t defaultMaxMessageLength = 16u << 20;

bool isFullSyncRequest(const std::uint8_t* data, std::size_t size);

// Number of chunks a message of `length` bytes takes (0 for an empty one).
std::size_t chunkCount(std::size_t length);

// Cuts a message into chunks of exactly chunkSize bytes and hands each to
// sink. Empty messages and messages of 2^32 bytes or more give no chunk
// (answers false).
bool cutMessage(const std::uint8_t* data, std::size_t size,
                const std::function<void(const std::uint8_t* chunk)>& sink);

enum class JoinResult
{
    pending,  // the chunk was taken; the message is not complete yet
    complete, // the chunk completed a message: see message()
    rejected  // the chunk's length field was 0 or above the cap; dropped
};

// The length field of a first chunk (a shorter chunk counts as zero padded).
std::uint32_t announcedLength(const std::uint8_t* chunk, std::size_t size);

// Where the joiner keeps the message being joined. When a message starts,
// room for its announced length is set aside, so a large message is never
// moved while it grows; the cap bounds it, and room not yet written takes no
// memory.
class JoinedBytes
{
public:
    void clear() { bytes.clear(); }
    void begin(std::size_t length) { bytes.reserve(length); }
    void append(const std::uint8_t* data, std::size_t n) { bytes.insert(bytes.end(), data, data + n); }
    void appendZeros(std::size_t n) { bytes.resize(bytes.size() + n, 0); }
    void release()
    {
        bytes.clear();
        bytes.shrink_to_fit();
    }
    std::size_t size() const { return bytes.size(); }
    const std::vector<std::uint8_t>& message() const { return bytes; }
    std::vector<std::uint8_t> take() { return std::exchange(bytes, {}); }

private:
    std::vector<std::uint8_t> bytes;
};

// Joins chunks into messages, kept in a Store shaped like JoinedBytes (the
// HID link's store is the block it hands on). A chunk shorter than chunkSize
// counts as padded with zeros.
//
// A lost chunk would leave the joiner waiting for bytes that never come and
// then reading later messages as the rest of the broken one. Fed with a time,
// it drops a partial message whose last chunk is older than staleAfterMs and
// reads the new chunk as the first chunk of a message.
template <typename Store>
class BasicChunkReassembler
{
public:
    using Result = JoinResult;

    static constexpr std::int64_t defaultStaleAfterMs = 1000;

    explicit BasicChunkReassembler(std::uint32_t maxLength = defaultMaxMessageLength,
                                   std::int64_t staleAfterMs = defaultStaleAfterMs)
        : maxLength(maxLength), staleAfterMs(staleAfterMs)
    {
    }

    // Without a time: a partial message waits for its chunks indefinitely.
    Result feed(const std::uint8_t* chunk, std::size_t size) { return join(chunk, size); }

    // With the time of arrival in milliseconds of a monotonic clock.
    Result feed(const std::uint8_t* chunk, std::size_t size, std::int64_t nowMs)
    {
        // Measured from the last chunk, not the first: a large full tree takes
        // seconds to arrive, but its chunks follow each other closely.
        if (expected != 0 && nowMs - lastChunkMs > staleAfterMs)
        {
            ++stale;
            expected = 0;
            store.clear();
        }
        lastChunkMs = nowMs;
        return join(chunk, size);
    }

    // The message completed by the last feed; valid until the next feed.
    const auto& message() const { return store.message(); }
    // The same message, moved out of the joiner (which then holds none):
    // it stays whole whatever the joiner is fed while it is used.
    auto takeMessage() { return store.take(); }

    bool inProgress() const { return expected != 0; }
    // Partial messages dropped because their next chunk came too late.
    std::uint64_t staleDrops() const { return stale; }
    void reset()
    {
        expected = 0;
        store.release();
    }

private:
    Result join(const std::uint8_t* chunk, std::size_t size)
    {
        size = std::min(size, chunkSize);
        std::size_t at = 0;
        if (expected == 0)
        {
            store.clear();
            const std::uint32_t length = announcedLength(chunk, size);
            // A zero length would deliver an empty message; a length above the
            // cap is a stream we cannot trust (or joined mid-message).
            if (length == 0 || length > maxLength)
                return Result::rejected;
            expected = length;
            store.begin(length);
            at = lengthFieldSize;
        }

        const std::size_t want = std::min<std::size_t>(expected - store.size(), chunkSize - at);
        const std::size_t have = size > at ? std::min(size - at, want) : 0;
        if (have > 0)
            store.append(chunk + at, have);
        if (want > have)
            store.appendZeros(want - have); // a short report counts as zero padded

        if (store.size() == expected)
        {
            expected = 0;
            return Result::complete;
        }
        return Result::pending;
    }

    std::uint32_t maxLength;
    std::int64_t staleAfterMs;
    std::uint32_t expected = 0;
    std::int64_t lastChunkMs = 0;
    std::uint64_t stale = 0;
    Store store;
};

using ChunkReassembler = BasicChunkReassembler<JoinedBytes>;

// Change types of JUCE's ValueTreeSynchroniser messages.
enum class ChangeType : std::uint8_t
{
    propertyChanged = 1,
    fullSync = 2,
    childAdded = 3,
    childRemoved = 4,
    childMoved = 5,
    propertyRemoved = 6
};

enum class Verdict
{
    ok,
    empty,
    unknownType,
    truncated,      // a field runs past the end
    badInteger,     // compressed int wider than 4 bytes, or negative where a count or index belongs
    countTooLarge,  // a count or length exceeds the bytes that remain
    tooDeep,        // nesting of nodes, arrays or path beyond the limit
    badVarMarker,
    badVarSize,     // a var's length field disagrees with its kind
    badName,        // empty or not valid UTF-8
    badText,        // text value not nul-terminated or not valid UTF-8
    nullTree,       // a tree that must exist is the null tree
    trailingBytes
};

std::string_view verdictText(Verdict v);

constexpr int maxNestingDepth = 64;

// Checks that a message is a well-formed synchroniser message that JUCE's
// decoders read exactly to its end: every count and length within the
// remaining bytes, nesting at most maxNestingDepth, known var markers with
// their exact sizes, non-empty UTF-8 names, a real tree where one is carried.
// Whether a path exists in the tree is left to applyChange. Runs in time
// linear in size and stack proportional to maxNestingDepth.
Verdict validateMessage(const std::uint8_t* data, std::size_t size);

// Checks one var (juce::var::writeToStream form) at the start of data, with
// the same rules; on ok, consumed is its size in bytes.
Verdict validateVar(const std::uint8_t* data, std::size_t size, std::size_t& consumed);

} // namespace syncwire
