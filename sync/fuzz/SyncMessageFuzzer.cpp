// Feeds arbitrary bytes as a stream of input reports through the chunk
// joiner and the message check, the path every console byte takes before
// JUCE decodes it. Checks the joiner's bounds and the validator's own
// invariants; ASan/UBSan catch the rest.
#include "sync/wire/SyncWire.h"

#include <cstdlib>
#include <cstring>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The input as a whole message.
    const auto verdict = syncwire::validateMessage(data, size);
    if (verdict == syncwire::Verdict::ok)
    {
        check(size > 0);
        // A valid message stays valid, and no prefix of it is (it is read exactly to its end).
        if (size > 1)
            check(syncwire::validateMessage(data, size - 1) != syncwire::Verdict::ok);
    }
    std::size_t consumed = 0;
    if (syncwire::validateVar(data, size, consumed) == syncwire::Verdict::ok)
        check(consumed <= size && consumed > 0);

    // The input as reports: the first byte picks a report length, the rest
    // is cut into reports of that length and joined with a small cap.
    if (size == 0)
        return 0;
    const std::size_t reportLength = 1 + data[0] % syncwire::chunkSize;
    syncwire::ChunkReassembler reader(4096);
    for (std::size_t at = 1; at < size; at += reportLength)
    {
        const std::size_t n = std::min(reportLength, size - at);
        if (reader.feed(data + at, n) == syncwire::ChunkReassembler::Result::complete)
        {
            const auto& m = reader.message();
            check(!m.empty() && m.size() <= 4096);
            syncwire::validateMessage(m.data(), m.size());
        }
    }

    // Cutting and joining give back the message.
    if (size <= 4096)
    {
        syncwire::ChunkReassembler back;
        bool done = false;
        syncwire::cutMessage(data, size, [&](const std::uint8_t* chunk) {
            if (back.feed(chunk, syncwire::chunkSize) == syncwire::ChunkReassembler::Result::complete)
            {
                check(!done && back.message().size() == size && std::memcmp(back.message().data(), data, size) == 0);
                done = true;
            }
        });
        check(done);
    }
    return 0;
}
