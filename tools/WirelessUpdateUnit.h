// A simulated second-generation wireless unit as the wireless firmware
// updater sees it: the update channel on report 1, the loader channel with
// its radio and DSP flash (WirelessLoaderUnit), and a main image taken in
// 1536-byte chunks on report 7.
//
// Update channel (report 1, 16 bytes [c, v, 0...]; replies [c, 'A', data...]
// padded to the unit's input size; every fault of RequestReplyModel applies):
//   'O'  -> ['O', 'A', resume offset BE32]: a session opens; the unit asks
//          for the main image from that offset (the received prefix, whole
//          chunks, unless setResumeOffset says otherwise). A CorvidII
//          transmitter (restartAfterOpenMs) restarts after answering.
//   'S', 'h', 'a', 'b' -> [c, 'A']
//   '7'  -> ['7', 'A']; the committed image is confirmed and stays
//   'R', 'Y' -> no reply; the unit restarts (off the bus restartOffMs)
//   'Z'  -> no reply; a complete received image is committed and the unit
//          restarts into it, product 30 as 45 and 31 as 46. Until '7' (or
//          at once for a unit that is not confirmed) the old image stays
//          bootable: any other restart or a replug before it goes back to
//          the old image (under its product id and release).
// Main image (report 7, 1536 bytes of a session whose size the test set with
// expectImage): each chunk goes to the offset the unit asked for, then the
// unit asks ['A', 0, offset BE32] on input report 7 for the next one, in
// 1536 steps, then total - 1536 if a tail remains, and ends with ['S', 'D'].
// A chunk outside a session or of another length is a recorded fault.
//
// The HID release number it comes back with after a commit is the test's
// (setReleaseOf), else the version an image made for the simulated units
// names (tools/SimulatedFirmware.h), which it also tells its setting
// observer as its "firmware"; otherwise it keeps the one it was plugged with.
// Everything can be set and read from any thread, before or after plugging.
#pragma once

#include "tools/WirelessLoaderUnit.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace hidsim {

class WirelessUpdateUnit : public WirelessLoaderUnit
{
public:
    static constexpr std::uint8_t imageReport = 7;
    static constexpr std::size_t chunkBytes = 1536;

    struct Config
    {
        std::uint16_t productId = 70;
        std::uint16_t releaseNumber = 0x0100; // as plugged
        std::uint32_t radioFlashBytes = defaultFlashBytes;
        std::uint32_t dspFlashBytes = defaultFlashBytes;
        int restartOffMs = 300;
        // False: 'Z' alone makes the image stay (the CorvidII kit, whose
        // updater sends no '7').
        bool confirms = true;
        // The unit restarts this long after answering 'O'.
        std::optional<int> restartAfterOpenMs;
    };

    // How the unit answers the main image's chunks once afterChunks of the
    // session have been answered truly.
    struct ImageFault
    {
        enum class Kind
        {
            none,
            silence,      // no answer at all
            endCode,      // the end ['S', code] in place of ['S', 'D']
            offsetBeyond, // asks for total + 1536
            repeatOffset, // asks for the same chunk again, without end
        };
        Kind kind = Kind::none;
        int afterChunks = 0;
        std::uint8_t code = 'X';
    };

    // The unit leaves the bus after the count-th report of this id (and
    // first byte, when given), once it has handled it; on 'R', 'Y' or 'Z'
    // it leaves in place of restarting.
    struct UnplugPoint
    {
        std::uint8_t reportId = 0;
        std::optional<std::uint8_t> command;
        int count = 1;
    };

    WirelessUpdateUnit();
    explicit WirelessUpdateUnit(Config config);
    ~WirelessUpdateUnit() override;

    // Whether a report is one of an update: the update channel's session and
    // restart commands, a loader or data report, a chunk of the main image.
    static bool takes(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes);

    // --- the main image ---
    // The image the unit runs on (before any update: what the test set).
    std::vector<std::uint8_t> activeImage() const;
    void setActiveImage(std::vector<std::uint8_t> image);
    // The size of the image the next session receives; nothing: chunks are refused.
    void expectImage(std::optional<std::uint32_t> totalBytes);
    // The received image so far (zeros where nothing came), and the bytes
    // received from 0 on without a gap.
    std::vector<std::uint8_t> receivedImage() const;
    std::uint32_t receivedPrefix() const;
    // A committed image awaiting '7'.
    bool committedUnconfirmed() const;
    // What 'O' answers in place of the received prefix; nothing: the prefix.
    void setResumeOffset(std::optional<std::uint32_t> offset);
    // The offsets the chunks of every session were taken at, in order.
    std::vector<std::uint32_t> chunkOffsets() const;
    void clearChunkOffsets();
    void setImageFault(ImageFault fault);

    // --- identity ---
    // The product id and release it last enumerated with.
    std::uint16_t productId() const;
    std::uint16_t releaseNumber() const;
    // The release the unit reports when running an image; nothing: unchanged.
    void setReleaseOf(std::function<std::optional<std::uint16_t>(const std::vector<std::uint8_t>&)> releaseOf);
    // Restarts the unit made itself ('R', 'Y', 'Z', after 'O').
    int restarts() const;

    void setUnplugAfter(std::optional<UnplugPoint> point);
    // Chunks and commands the unit took as wrong.
    std::vector<std::string> imageFaults() const;

    bool onOutputReport(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, Replier& reply) override;
    void onPlugged(Replier& reply) override;

protected:
    Claim claim(std::uint8_t reportId, const std::vector<std::uint8_t>& request) override;
    std::vector<std::uint8_t> claimed(std::uint8_t reportId, const std::vector<std::uint8_t>& request) override;

private:
    struct Running
    {
        std::vector<std::uint8_t> image;
        std::uint16_t productId = 0;
        std::uint16_t release = 0;
    };

    // With unitMutex held.
    void takeChunk(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& answer);
    bool unplugsAt(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes);
    std::uint16_t releaseFor(const std::vector<std::uint8_t>& image, std::uint16_t otherwise) const;
    // Restarts as `into`, the unit's own re-enumeration; a session open
    // before goes on only when keepsSession.
    void restartAs(const Running& into, int offMs, Replier& reply, bool keepsSession = false);

    const Config config;
    mutable std::mutex unitMutex;
    Running active;
    std::optional<Running> trial; // committed, not yet confirmed
    std::uint16_t currentProductId = 0;
    std::uint16_t currentRelease = 0;
    bool ownRestart = false; // the next plug is the unit's own restart
    std::optional<std::uint32_t> expected;
    std::vector<std::uint8_t> received;
    std::uint32_t prefix = 0;
    std::optional<std::uint32_t> resumeOverride;
    bool sessionOpen = false;
    std::uint32_t asked = 0;
    int sessionChunks = 0;
    bool restartAfterAnswer = false;
    std::vector<std::uint32_t> offsets;
    ImageFault imageFault;
    std::function<std::optional<std::uint16_t>(const std::vector<std::uint8_t>&)> releaseOfImage;
    int restartCount = 0;
    std::optional<UnplugPoint> unplugPoint;
    int unplugMatches = 0;
    std::vector<std::string> faults;
};

} // namespace hidsim
