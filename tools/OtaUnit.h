// A simulated unit of the maker that takes its new firmware over the air of
// its own USB link (product 35, the Karst Mini): on its running firmware it
// is the UsbMicrophoneUnit of product 35 and also takes an image announced
// with 'W', streamed in data reports and confirmed by byte counts, and
// installs it when told 'R'.
//
// Reports it takes (bytes exclude the report id):
//   report 2 ['W', size as 32-bit LE] (12 bytes) -> ['W', 'A']; a new image
//       of that size begins (a size above maxImageBytes goes unanswered)
//   report 4 [n as 16-bit LE, n bytes, zeros] (1026 bytes) -> the n bytes are
//       appended; while the image is not complete ['C', 'A', received as
//       32-bit LE], once complete ['W', 'A'] (the final acknowledgement). A
//       report announcing more bytes than it holds or than are left is
//       dropped without reply.
//   report 2 ['R'] -> no reply; the unit installs what it received and
//       re-enumerates under the same id and serial after restartOffMs.
// An announced size of 0 is complete at once: ['W', 'A'] twice. Every fault
// of RequestReplyModel applies to 'W' and to the microphone commands; the
// data reports' replies are scripted with setCountReply, setCountDelayMs and
// setFinalReply, a departure mid-transfer with setUnplugAfterReports.
//
// Everything can be set and read from any thread, before or after plugging.
#pragma once

#include "tools/UsbMicrophoneUnit.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace hidsim {

class OtaUnit : public UsbMicrophoneUnit
{
public:
    static constexpr std::uint16_t productId = 35;
    static constexpr std::uint8_t commandReport = 2;
    static constexpr std::uint8_t dataReport = 4;
    static constexpr std::size_t dataReportBytes = 1026;
    static constexpr std::size_t maxChunk = 1024;
    static constexpr std::uint32_t maxImageBytes = 16u << 20;

    enum class CountReply
    {
        exact,   // the bytes received so far
        smaller, // one byte short of them
        none,    // no count at all
    };
    enum class FinalReply
    {
        acknowledge,
        refuse, // ['W', 'N']
        none,
    };

    OtaUnit();

    void setCountReply(CountReply mode);
    void setFinalReply(FinalReply mode);
    void setRestartOffMs(int ms);
    // The byte counts come this long after their report (0: at once).
    void setCountDelayMs(int ms);
    // The unit leaves the bus once it has taken this many data reports.
    void setUnplugAfterReports(std::optional<int> reports);

    // The image being received (since the last 'W').
    std::vector<std::uint8_t> receivedImage() const;
    // What the unit installed at its last 'R' (empty before).
    std::vector<std::uint8_t> installedImage() const;
    std::optional<std::uint32_t> announcedSize() const;
    int dataReports() const;
    int restarts() const;

    bool onOutputReport(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, Replier& reply) override;

protected:
    bool answers(std::uint8_t reportId, const std::vector<std::uint8_t>& request) override;
    std::vector<std::uint8_t> respond(std::uint8_t reportId, const std::vector<std::uint8_t>& request) override;

private:
    void takeData(const std::vector<std::uint8_t>& bytes, Replier& reply);

    mutable std::mutex unitMutex;
    CountReply countReply = CountReply::exact;
    FinalReply finalReply = FinalReply::acknowledge;
    int restartOffMs = 300;
    int countDelayMs = 0;
    std::optional<int> unplugAfter;
    std::optional<std::uint32_t> announced;
    bool completeAtAnnouncement = false; // a size of 0: the final reply follows the first
    std::vector<std::uint8_t> received;
    std::vector<std::uint8_t> installed;
    int reports = 0;
    int restartCount = 0;
};

} // namespace hidsim
