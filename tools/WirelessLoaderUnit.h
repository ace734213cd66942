// A simulated wireless unit that also answers the loader channel: a radio and
// a DSP flash of declared sizes, written in segments announced on report 3
// and streamed on report 5 under credit-report flow control, checked by
// CRC-32, and the RAM programs of the DSP path. Reports 1, 9 and 15 are the
// WirelessUnit's (with every fault of RequestReplyModel); the loader's own
// faults are scripted here.
//
// Reports it takes (bytes exclude the report id; replies are 12 bytes
// [command, 'A' or 'N', data...], sent padded to the unit's input size):
//   report 3 [command, data..., 0...] (16 bytes):
//     'U' 'S'                -> ['U', 'A']; the loader path starts
//     'F'                    -> ['F', 'A', ready (0/1)]
//     'V' / 'A' addr len     -> [c, 'A', CRC-32 LE32] of DSP / radio flash
//                               [addr, addr + len); outside the flash: 'N'
//     'P' / 'N' start len f1 erase f3 -> [c, 'A'] and a write of len bytes at
//                               start begins on the DSP / radio flash: a
//                               credit report follows at once. erase 1 ('N'):
//                               the radio flash becomes 0xFF, then
//                               ['N', 'A', 0 LE32]. Length 0: the
//                               acknowledgement follows at once. A range
//                               outside the flash or not on whole pages: 'N',
//                               and a recorded fault.
//   report 5 (1072 bytes) during a write: [count LE16, count bytes, zeros];
//     the bytes go to flash in order. A credit report ['C', 0, received LE32,
//     written LE32, start LE32] follows once the host has sent what the last
//     one let it send (its window less the 1000 bytes each burst leaves
//     free), or every creditInterval bytes when one is set; after the last
//     byte the acknowledgement [command, 'A', start LE32] instead. A count
//     above 1070, past the report or past the announced length, and bytes
//     beyond 15000 past the last reported written count (an overrun of the
//     unit's buffer), are recorded faults and the report is dropped.
//   report 5 outside a write: the next bytes of a RAM program
//     [length LE16, bytes, XOR of the bytes]; once length + 3 bytes are in,
//     a program with the right XOR is kept and acknowledged ['U', 'A', index];
//     a wrong XOR (or a length of 0) is a recorded fault and answered
//     ['U', 'N']. Before 'U' 'S' such data are a recorded fault, unanswered.
// Command replies come as input report 3, everything else as report 5 (the
// host tells them apart by their bytes); the loader latency delays both.
//
// A subclass (the unit with the update channel and the main image) overrides
// onOutputReport for its own reports and passes the rest here.
// Everything can be set and read from any thread, before or after plugging.
#pragma once

#include "tools/WirelessUnit.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace hidsim {

class WirelessLoaderUnit : public WirelessUnit
{
public:
    static constexpr std::uint8_t loaderReport = 3;
    static constexpr std::uint8_t dataReport = 5;
    static constexpr std::size_t loaderReplyBytes = 12;
    static constexpr std::size_t dataReportBytes = 1072;
    static constexpr std::size_t maxDataPerReport = 1070;
    static constexpr std::uint32_t protocolWindow = 15000;
    static constexpr std::uint32_t pageBytes = 256;
    static constexpr std::uint32_t defaultFlashBytes = 1u << 20;

    enum class Flash
    {
        radio,
        dsp,
    };

    // What the credit reports carry in place of the truth.
    enum class CreditFault
    {
        none,
        foreignAddress,       // another segment's start (start + 0x1000)
        zeroAddress,          // address 0 (counts, as "any segment")
        writtenPastSent,      // written = received + 20000: a window that wraps unsigned
        receivedBelowWritten, // received = written - 1
        wrappedCounters,      // received = written = 0xFFFFF000
        oneByte,              // a 1-byte report ['C']
        silence,              // no credit report at all
    };
    // Whether a faulty credit report goes before each true one or in its place.
    enum class CreditFaultMode
    {
        before,
        instead,
    };
    enum class AcknowledgeFault
    {
        none,
        foreignAddress, // [command, 'A', start + 0x1000]
        otherCommand,   // ['P' for 'N' and 'N' for 'P', 'A', start]
        shortReport,    // [command, 'A'] without the address
        silence,        // none at all
    };

    struct SegmentWrite
    {
        Flash flash = Flash::radio;
        std::uint32_t start = 0;
        std::uint32_t length = 0;
        std::uint8_t flag1 = 0;
        bool erase = false;
        std::uint8_t flag3 = 0;
        std::uint32_t received = 0;
        bool complete = false;
        // The count of each data report of the write, in order.
        std::vector<std::size_t> reportCounts;
    };

    // Flash sizes in bytes (rounded down to whole pages); 0: the unit has no
    // such flash and refuses every range on it.
    explicit WirelessLoaderUnit(std::uint32_t radioFlashBytes = defaultFlashBytes,
                                std::uint32_t dspFlashBytes = defaultFlashBytes,
                                std::size_t payloadBytes = longPayload);
    ~WirelessLoaderUnit() override;

    // --- flash ---
    std::uint32_t flashSize(Flash flash) const;
    std::vector<std::uint8_t> flashContents(Flash flash) const;
    // Empty when the range leaves the flash.
    std::vector<std::uint8_t> flashRange(Flash flash, std::uint32_t address, std::uint32_t length) const;
    // Preloads bytes (as an image already in place); cut at the flash's end.
    void setFlash(Flash flash, std::uint32_t address, const std::vector<std::uint8_t>& bytes);
    // How often the radio flash was erased by 'N' with the erase flag.
    int eraseCount() const;

    // Everything the unit took as wrong (writes outside the flash, counts
    // past the announcement, data without a write, bad programs), as text.
    std::vector<std::string> protocolFaults() const;
    void clearProtocolFaults();

    // --- commands ---
    // 'F' answers 1 from the (polls + 1)-th 'F' on; nothing: never ready. 0 by default.
    void setReadyAfterPolls(std::optional<int> polls);
    int readyPolls() const;
    // Commands on report 3 that go unanswered, or are answered with 'N'.
    void setLoaderSilent(std::uint8_t command, bool silent = true);
    void setLoaderRefuses(std::uint8_t command, bool refuses = true);
    // Replies to report 3 come this long after the request (0 by default).
    void setLoaderLatency(int ms);
    // The next checksum answers of this command ('A' or 'V') are wrong.
    void setWrongChecksums(std::uint8_t command, int times);
    // Every report-3 request as written.
    std::vector<std::vector<std::uint8_t>> loaderCommands() const;

    // --- writes ---
    // The window (written - sent + 15000, as the host computes it) that each
    // credit after the first gives the host: 1001 to 15000 (15000 by
    // default). Below 15000 the unit reports written = received - (15000 -
    // window); the first credit of a write, at 0 received, always gives 15000.
    void setCreditWindow(std::uint32_t window);
    // Bytes received between two credit reports; 0 (default): as the window
    // runs out (see the top of this file). Keep it at most window - 1000, or
    // the host stalls waiting for a credit.
    void setCreditInterval(std::uint32_t bytes);
    // Credit reports are cut or zero-padded to this many bytes; 0 (default):
    // padded to the unit's input size.
    void setCreditReportBytes(std::size_t bytes);
    void setCreditFault(CreditFault fault, CreditFaultMode mode = CreditFaultMode::instead);
    void setAcknowledgeFault(AcknowledgeFault fault);
    // The unit leaves the bus once it has taken this many data reports of writes.
    void setUnplugAfterDataReports(std::optional<int> reports);
    std::vector<SegmentWrite> segmentWrites() const;
    // Credit reports sent, as sent.
    std::vector<std::vector<std::uint8_t>> creditReports() const;

    // --- RAM programs ---
    // Whether 'U' 'S' started the loader path.
    bool loaderPathStarted() const;
    // The programs received whole with the right XOR, in order (their bytes only).
    std::vector<std::vector<std::uint8_t>> ramPrograms() const;
    // The raw report-5 bytes of programs in transit (reset by each whole one).
    std::size_t programBytesPending() const;

    bool onOutputReport(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, Replier& reply) override;

protected:
    // Called with no lock of this unit held, on the writer's thread, once a
    // write's last byte is in flash (before its acknowledgement is sent).
    virtual void segmentWritten(const SegmentWrite&) {}
    // Called the same way once a RAM program was taken.
    virtual void programReceived(std::size_t /*index*/) {}

private:
    struct State;
    bool onLoaderCommand(const std::vector<std::uint8_t>& bytes, Replier& reply);
    bool onDataReport(const std::vector<std::uint8_t>& bytes, Replier& reply);

    mutable std::mutex loaderMutex;
    std::unique_ptr<State> state;
};

} // namespace hidsim
