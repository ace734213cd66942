// A simulated unit of the smallest wireless system (the Pipit) as a kit is
// updated through it: the WirelessUnit it is on report 9, 15 and 1, with
// three image slots (its two paired transmitters' and its own), each with a
// version word, that take new images over the update channel; between
// images it restarts. Its own firmware version is its description's HID
// release number (major in the high byte, minor and patch in the nibbles of
// the low one).
//
// Reports it takes besides WirelessUnit's (bytes exclude the report id):
//   report 1 ['U', s]  s = slot + 1 (1, 2: the transmitters, 3: itself)
//                      -> ['U', 'A', version word LE32, 0 x 6]; a silent
//                      transmitter does not answer
//   report 1 ['T', s]  s = 1, 2 -> ['T', 'A']: that transmitter's transfer
//                      begins (nothing received yet)
//   report 1 ['5']     -> ['5', 'A', s] while transmitter s's transfer is on
//                      and it is linked, ['5', 'A', 0] otherwise
//   report 1 ['O']     -> ['O', 'A']: the transfer of its own image begins
//   report 1 ['R']     no reply: what the transfer received becomes the
//                      slot's image (with the slot's next version word,
//                      when one is set) unless the answer to its last chunk
//                      was replaced, and the unit re-enumerates after
//                      restartOffMs under its product id (after its own
//                      image with its next release number, when one is set)
//   report 65 (a transmitter's transfer on) / report 7 (its own): one chunk,
//       appended (65) or placed at the offset the unit asked for (7; the
//       first is 0, then the end of the chunk just taken)
//       -> ['A', 0, next offset BE32], or ['S', 'D'] once an expected size
//       has arrived
//   A chunk on another report, or without a transfer, goes unanswered.
// Chunk answers go out as report 1, padded to the input size.
//
// Faults: a silent transmitter; chunk answers replaced (or left out) for a
// count of chunks of a slot; offsets of its own image scripted (beyond it,
// the same one again); leaving the bus after a given chunk of a slot. Every
// fault of RequestReplyModel applies to the report-1 commands.
//
// Everything can be set and read from any thread, before or after plugging.
#pragma once

#include "tools/WirelessUnit.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace hidsim {

class PipitKitUnit : public WirelessUnit
{
public:
    using Bytes = std::vector<std::uint8_t>;

    enum Slot : int
    {
        tx1 = 0,
        tx2 = 1,
        rx = 2, // the unit itself
    };

    static constexpr std::uint8_t txDataReport = 65;
    static constexpr std::uint8_t rxDataReport = 7;
    // Chunks of an image: a larger image is taken no further.
    static constexpr std::size_t maxImageBytes = std::size_t(64) << 20;

    // One chunk as the unit took it.
    struct Chunk
    {
        Slot slot = rx;
        std::uint32_t offset = 0; // where it was placed
        std::size_t bytes = 0;
    };

    // productId: its own, under which it re-enumerates.
    explicit PipitKitUnit(std::uint16_t productId);

    std::uint16_t productId() const { return product; }

    std::uint32_t versionWord(Slot slot) const;
    void setVersionWord(Slot slot, std::uint32_t word);
    // The word the slot reports after it took an image; none: unchanged.
    void setNextVersionWord(Slot slot, std::optional<std::uint32_t> word);
    // The release number it comes back with after taking its own image.
    void setNextReleaseNumber(std::optional<std::uint16_t> release);
    // The slot's transfer ends with ['S', 'D'] once this many bytes arrived.
    void expectImageBytes(Slot slot, std::optional<std::size_t> bytes);
    void setRestartOffMs(int ms);

    // A silent transmitter answers no 'U' and is never linked.
    void setSilent(Slot slot, bool silent);
    // The next count chunks of the slot get answer in place of theirs
    // (none: no answer at all).
    void replaceChunkAnswers(Slot slot, int count, std::optional<Bytes> answer);
    // Its own image: the next answers ask for these offsets in order; with
    // repeatLast the last one is asked for from then on.
    void askOffsets(std::vector<std::uint32_t> offsets, bool repeatLast = false);
    // It leaves the bus on taking the given chunk (1: the first) of any
    // transfer of the slot, without answering it; none: never.
    void unplugOnChunk(Slot slot, std::optional<int> chunk);

    // What each slot took at its last restart (empty before).
    Bytes installedImage(Slot slot) const;
    // The transfer on now, and what it received so far.
    std::optional<Slot> openTransfer() const;
    Bytes receivedImage() const;
    // Transfers begun, in order ('T' and 'O' taken).
    std::vector<Slot> transfersBegun() const;
    std::vector<Chunk> chunks() const;
    int restarts() const;

    bool onOutputReport(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, Replier& reply) override;
    void onPlugged(Replier& reply) override;

protected:
    Claim claim(std::uint8_t reportId, const std::vector<std::uint8_t>& request) override;
    std::vector<std::uint8_t> claimed(std::uint8_t reportId, const std::vector<std::uint8_t>& request) override;

private:
    struct Replacement
    {
        int count = 0;
        std::optional<Bytes> answer;
    };

    bool takeChunk(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, Replier& reply);
    void restart(Replier& reply);

    const std::uint16_t product;
    mutable std::mutex kitMutex;
    std::array<std::uint32_t, 3> words {};
    std::array<std::optional<std::uint32_t>, 3> nextWords {};
    std::optional<std::uint16_t> nextRelease;
    std::array<std::optional<std::size_t>, 3> expected {};
    std::array<bool, 3> silent {};
    std::array<Replacement, 3> replacements {};
    std::array<std::optional<int>, 3> unplugChunk {};
    std::vector<std::uint32_t> offsetScript;
    bool repeatLastOffset = false;
    int restartOffMs = 2000;

    std::optional<Slot> transfer;
    Bytes received;
    std::uint32_t askedOffset = 0;
    int chunksOfTransfer = 0;
    bool lastAnswerReplaced = false;
    std::array<Bytes, 3> installed;
    std::vector<Slot> begun;
    std::vector<Chunk> taken;
    int restartCount = 0;
};

} // namespace hidsim
