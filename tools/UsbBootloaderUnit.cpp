/*
 * Simulates a USB unit that takes a firmware image block by block and comes back from a restart
 * under another product id or release. An output report is either a restart, handled at once, or
 * goes through RequestReplyModel, with answers deciding whether there is a reply and respond
 * changing the state. Blocks gather in a map by offset until restart assembles them into the
 * installed or second image. The state is guarded by unitMutex, which is not recursive, so it is
 * released before calls to the base classes or the Replier.
 */
#include "tools/UsbBootloaderUnit.h"

#include "tools/SimulatedFirmware.h"

#include <algorithm>
#include <utility>

namespace hidsim {

namespace {

// Joins the blocks by offset: a gap between them stays zero, and where two overlap the one with
// the higher offset wins. No blocks give an empty image.
std::vector<std::uint8_t> assemble(const std::map<std::size_t, std::vector<std::uint8_t>>& blocks)
{
    std::size_t end = 0;
    for (const auto& [offset, bytes] : blocks)
        end = std::max(end, offset + bytes.size());
    std::vector<std::uint8_t> image(end, 0);
    for (const auto& [offset, bytes] : blocks)
        std::copy(bytes.begin(), bytes.end(), image.begin() + std::ptrdiff_t(offset));
    return image;
}

// Low byte first: 'W', 0x34, 0x12 read at 1 gives 0x1234. Bytes beyond the end count as 0, so a
// short request is still readable.
std::uint16_t le16(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return i < bytes.size() ? bytes[i] : std::uint8_t(0); };
    return std::uint16_t(byte(at) | byte(at + 1) << 8);
}

} // namespace

UsbBootloaderUnit::UsbBootloaderUnit() : UsbBootloaderUnit(Config {}) {}

// The two mode flags are copied out of the configuration because restart changes them.
UsbBootloaderUnit::UsbBootloaderUnit(Config c)
    : UsbMicrophoneUnit(c.normalProductId), config(c), bootloader(c.startsInBootloader), oldBootloader(c.oldBootloader)
{
}

bool UsbBootloaderUnit::inBootloader() const
{
    std::lock_guard<std::mutex> lock(unitMutex);
    return bootloader;
}

std::vector<std::uint8_t> UsbBootloaderUnit::receivedImage() const
{
    // Assembled anew on each call, so during a transfer it shows what has arrived so far.
    std::lock_guard<std::mutex> lock(unitMutex);
    return assemble(blocks);
}

std::vector<std::uint8_t> UsbBootloaderUnit::installedImage() const
{
    std::lock_guard<std::mutex> lock(unitMutex);
    return installed;
}

std::vector<std::uint8_t> UsbBootloaderUnit::secondImage() const
{
    std::lock_guard<std::mutex> lock(unitMutex);
    return second;
}

std::vector<std::uint16_t> UsbBootloaderUnit::announcedBlocks() const
{
    std::lock_guard<std::mutex> lock(unitMutex);
    return announced;
}

std::optional<std::uint16_t> UsbBootloaderUnit::announcedSize() const
{
    std::lock_guard<std::mutex> lock(unitMutex);
    return sizeAnnounced;
}

int UsbBootloaderUnit::restarts() const
{
    std::lock_guard<std::mutex> lock(unitMutex);
    return restartCount;
}

int UsbBootloaderUnit::blocksReceived() const
{
    std::lock_guard<std::mutex> lock(unitMutex);
    return blockCount;
}

void UsbBootloaderUnit::setBlockSizeField(std::uint32_t value)
{
    std::lock_guard<std::mutex> lock(unitMutex);
    config.blockSizeField = value;
}

bool UsbBootloaderUnit::isRestart(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes) const
{
    // The command is accepted under report id 0 as well as under its own report.
    return (reportId == 0 || reportId == commandReport) && !bytes.empty() && bytes[0] == 'R';
}

bool UsbBootloaderUnit::onOutputReport(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, Replier& reply)
{
    if (isRestart(reportId, bytes))
    {
        std::optional<std::uint8_t> answer;
        {
            std::lock_guard<std::mutex> lock(unitMutex);
            answer = config.restartReply;
        }
        // Queued before the unit leaves, so it reaches the host first.
        if (answer)
            reply.sendPadded(commandReport, { 'R', *answer });
        restart(reply);
        return true;
    }

    bool isBlock = false;
    {
        std::lock_guard<std::mutex> lock(unitMutex);
        // A unit without a bootloader id takes its image in normal operation, so the blocks count
        // there too.
        isBlock = reportId == blockReport && (bootloader || config.bootloaderProductId == noBootloaderId);
        if (isBlock)
            pendingBlock = bytes;
    }
    // A block carries no command byte: it goes through the scripted replies
    // as the 'P' it is answered with, so faults on 'P' apply to it.
    const bool accepted = isBlock ? RequestReplyModel::onOutputReport(blockReport, { blockReply }, reply)
                                  : RequestReplyModel::onOutputReport(reportId, bytes, reply);

    std::optional<std::uint16_t> release;
    std::uint16_t productId = 0;
    int offMs = 0;
    {
        std::lock_guard<std::mutex> lock(unitMutex);
        // respond sets this flag on 'U'. Reading and clearing it in one go makes each such command
        // cause a single re-enumeration.
        if (!std::exchange(updateModeRestart, false))
            return accepted;
        productId = config.bootloaderProductId;
        release = config.bootloaderRelease;
        offMs = config.restartOffMs;
    }
    // After the acknowledgement, which is already queued.
    reply.reenumerate(productId, offMs, release);
    return accepted;
}

bool UsbBootloaderUnit::answers(std::uint8_t reportId, const std::vector<std::uint8_t>& request)
{
    bool takesImage = false;
    {
        std::lock_guard<std::mutex> lock(unitMutex);
        takesImage = bootloader || config.bootloaderProductId == noBootloaderId;
        if (takesImage && !request.empty())
        {
            if (reportId == blockReport)
                return request[0] == blockReply;
            if (reportId == commandReport)
            {
                const std::uint8_t c = request[0];
                // 'U' needs the bootloader itself; a unit that takes images without one leaves it
                // to the microphone's commands.
                if (c == 'I' || c == 'W' || c == 'E' || (c == 'U' && bootloader))
                    return true;
            }
        }
        // The bootloader answers nothing else.
        if (bootloader)
            return false;
    }
    return UsbMicrophoneUnit::answers(reportId, request);
}

std::vector<std::uint8_t> UsbBootloaderUnit::respond(std::uint8_t reportId, const std::vector<std::uint8_t>& request)
{
    {
        std::lock_guard<std::mutex> lock(unitMutex);
        const bool takesImage = bootloader || config.bootloaderProductId == noBootloaderId;
        // The same test of mode as in answers; commands outside it fall through to the microphone
        // after the lock is released.
        if (takesImage && !request.empty() && (reportId == blockReport || reportId == commandReport))
        {
            switch (request[0])
            {
                case blockReply: storeBlock(pendingBlock); return {};
                case 'I':
                {
                    const std::uint32_t v = config.blockSizeField;
                    // The field goes out low byte first: 0x00000400 becomes 00 04 00 00.
                    return { config.bootloaderVersion[0], config.bootloaderVersion[1], std::uint8_t(v),
                             std::uint8_t(v >> 8),        std::uint8_t(v >> 16),       std::uint8_t(v >> 24) };
                }
                case 'W': sizeAnnounced = le16(request, 1); return {};
                case 'U': updateModeRestart = true; return {};
                case 'E':
                    // The index applies to the next block only, while the list of announced ones
                    // keeps growing.
                    nextIndex = le16(request, 1);
                    announced.push_back(*nextIndex);
                    return {};
                default: break;
            }
        }
    }
    return UsbMicrophoneUnit::respond(reportId, request);
}

// The caller holds unitMutex. An announced index is multiplied by this block's own length: index 3
// with 64 bytes lands at 192, and a following block without an index at 256. A block at an offset
// already used replaces the earlier one but still adds to the count.
void UsbBootloaderUnit::storeBlock(const std::vector<std::uint8_t>& block)
{
    const std::size_t offset = nextIndex ? std::size_t(*nextIndex) * block.size() : nextOffset;
    blocks[offset] = block;
    nextOffset = offset + block.size();
    nextIndex.reset();
    ++blockCount;
}

// Leads to one of three states: an old bootloader stays in bootloader mode, a unit that was taking
// an image goes to normal operation, and a normal unit with a bootloader enters it.
void UsbBootloaderUnit::restart(Replier& reply)
{
    std::uint16_t productId = 0;
    std::optional<std::uint16_t> release;
    std::optional<VersionTriple> booted;
    int offMs = 0;
    {
        std::lock_guard<std::mutex> lock(unitMutex);
        ++restartCount;
        offMs = config.restartOffMs;
        const bool hasBootloader = config.bootloaderProductId != noBootloaderId;
        if (bootloader && oldBootloader)
        {
            // The old bootloader took its own update and starts anew.
            second = assemble(blocks);
            // Cleared so that the next restart installs an image as the unit's firmware instead of
            // updating the bootloader again.
            oldBootloader = false;
            productId = config.bootloaderProductId;
            release = config.updatedBootloaderRelease;
        }
        else if (bootloader || !hasBootloader)
        {
            installed = assemble(blocks);
            bootloader = false;
            productId = config.normalProductId;
            release = config.normalRelease;
            // An image that names its version overrides the configured release: 1.5.0 is reported
            // as 0x0150. Other bytes, or none at all, leave normalRelease in place.
            booted = sim::versionOfImage(installed);
            if (booted)
                release = sim::releaseNumberOf(*booted);
        }
        else
        {
            bootloader = true;
            productId = config.bootloaderProductId;
            release = config.bootloaderRelease;
        }
    }
    reply.reenumerate(productId, offMs, release);
    if (booted)
        reportSetting("firmware", formatVersionTriple(*booted));
}

void UsbBootloaderUnit::onPlugged(Replier&)
{
    // A bootloader that starts keeps nothing of an earlier transfer.
    std::lock_guard<std::mutex> lock(unitMutex);
    // In normal operation the blocks stay, so receivedImage still shows the last transfer after
    // the restart that installed it.
    if (!bootloader)
        return;
    blocks.clear();
    nextOffset = 0;
    nextIndex.reset();
    // The block count and the announced indexes are not reset, so they run on across transfers.
    sizeAnnounced.reset();
}

} // namespace hidsim
