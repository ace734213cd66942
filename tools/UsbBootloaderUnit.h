// A simulated USB microphone of the maker with a USB bootloader: on its
// normal firmware it is a UsbMicrophoneUnit under its normal product id; told
// 'R' it restarts into its bootloader, which enumerates under the bootloader
// product id with the same serial, takes an image block by block and restarts
// back into the normal firmware, which then holds what it received. A unit
// without a bootloader id (product 34) takes the image on its normal id.
//
// Bootloader commands (9-byte payloads; replies [c, 'A', data...], padded to
// the unit's input size):
//   report 0 or 2 ['R']  restart: into the bootloader from the normal
//                        firmware, back to it from the bootloader; no reply
//                        unless restartReply is set; off the bus restartOffMs
//   report 2 ['I']       -> ['I', 'A', v0, v1, block size as 32-bit LE]
//   report 2 ['W', lo, hi] -> ['W', 'A'], the announced size (low 16 bits)
//   report 2 ['U']       -> ['U', 'A'] and a restart into the bootloader's
//                        update mode (same id); refused with Fault::negative
//   report 2 ['E', lo, hi] -> ['E', 'A'], the index of the next block
//   report 3 (block)     -> ['P', 'A'], the block stored at its index (at the
//                        end without 'E'); faults apply with onlyFor('P')
// Back on its normal firmware after an image made for the simulated units
// (tools/SimulatedFirmware.h), it reports that image's version as its
// release and tells it to its setting observer as its "firmware".
// An old bootloader (oldBootloader) takes its first 'R' in the bootloader as
// the end of its own update: what it received since is kept apart as the
// second image, and it comes back under the bootloader id with
// updatedBootloaderRelease. Every fault of RequestReplyModel applies to the
// commands but 'R'; a fault on the restart is scripted with restartReply and
// the backend's write failures.
//
// Everything can be set and read from any thread, before or after plugging.
#pragma once

#include "tools/UsbMicrophoneUnit.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace hidsim {

class UsbBootloaderUnit : public UsbMicrophoneUnit
{
public:
    static constexpr std::uint8_t commandReport = 2;
    static constexpr std::uint8_t blockReport = 3;
    static constexpr std::uint8_t blockReply = 'P';
    static constexpr std::uint16_t noBootloaderId = 0xFFFF;

    struct Config
    {
        std::uint16_t normalProductId = 53;
        // noBootloaderId: the image goes to the normal firmware (no 'R' there).
        std::uint16_t bootloaderProductId = 54;
        bool startsInBootloader = false;              // plugged under the bootloader id
        std::uint32_t blockSizeField = 64;            // the 'I' reply's bytes 4-7
        std::uint8_t bootloaderVersion[2] = { 1, 0 }; // the 'I' reply's bytes 2-3
        int restartOffMs = 300;
        // The bcdDevice under each id (nullopt: as plugged, or as an image
        // made for it names).
        std::optional<std::uint16_t> normalRelease;
        std::optional<std::uint16_t> bootloaderRelease;
        bool oldBootloader = false;
        std::uint16_t updatedBootloaderRelease = 0x0103;
        // The reply to 'R' before leaving ('A', 'N'); nullopt: none.
        std::optional<std::uint8_t> restartReply;
    };

    UsbBootloaderUnit();
    explicit UsbBootloaderUnit(Config config);

    bool inBootloader() const;
    // The image as received since the bootloader last started (a replug
    // starts it too): blocks at their indices, gaps zero.
    std::vector<std::uint8_t> receivedImage() const;
    // What the normal firmware came back with after the last restart out of
    // the bootloader (empty before).
    std::vector<std::uint8_t> installedImage() const;
    // What an old bootloader received for its own update.
    std::vector<std::uint8_t> secondImage() const;
    std::vector<std::uint16_t> announcedBlocks() const; // 'E' indices in order
    std::optional<std::uint16_t> announcedSize() const; // the last 'W'
    int restarts() const;
    int blocksReceived() const;

    void setBlockSizeField(std::uint32_t value);

    bool onOutputReport(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, Replier& reply) override;
    void onPlugged(Replier& reply) override;

protected:
    bool answers(std::uint8_t reportId, const std::vector<std::uint8_t>& request) override;
    std::vector<std::uint8_t> respond(std::uint8_t reportId, const std::vector<std::uint8_t>& request) override;

private:
    bool isRestart(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes) const;
    void restart(Replier& reply);
    void storeBlock(const std::vector<std::uint8_t>& block);

    mutable std::mutex unitMutex;
    Config config;
    bool bootloader = false;
    bool oldBootloader = false;
    bool updateModeRestart = false;                          // set by an accepted 'U', acted on after its reply
    std::vector<std::uint8_t> pendingBlock;                  // the block being answered
    std::map<std::size_t, std::vector<std::uint8_t>> blocks; // by byte offset
    std::size_t nextOffset = 0;
    std::optional<std::uint16_t> nextIndex;
    std::vector<std::uint8_t> installed;
    std::vector<std::uint8_t> second;
    std::vector<std::uint16_t> announced;
    std::optional<std::uint16_t> sizeAnnounced;
    int restartCount = 0;
    int blockCount = 0;
};

} // namespace hidsim
