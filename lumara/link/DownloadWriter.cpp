/*
 * Cuts incoming bytes into blocks by file offset and has a second thread write them. The feeding
 * thread fills blocks in a map of its own; queue() zeroes their gaps and passes them over under
 * the mutex, waiting while the disk is behind. The writing thread takes them in order and gives
 * their memory back for reuse. One condition variable carries the signals both ways, and the first
 * error is kept for later write() calls and finish() to report. finish() has to be the last call,
 * since the writing thread ends once the queue is drained.
 */
#include "lumara/link/DownloadWriter.h"

#include "platform/system/ThreadName.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// What a file opened for direct writes takes: addresses, offsets and
// lengths in whole blocks of the device, none larger than this.
constexpr std::size_t alignment = 4096;

std::size_t roundedUp(std::size_t n)
{
    // 5000 gives 8192, while 4096 stays 4096.
    return (n + alignment - 1) / alignment * alignment;
}

// 0, or the errno of the failure.
int writeAllAt(int fd, const char* data, std::size_t size, std::uint64_t offset)
{
    while (size > 0)
    {
        const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes written counts as EIO, as trying again could loop forever. A short write goes
        // on from where it stopped.
        if (n <= 0)
            return n < 0 ? errno : EIO;
        data += n;
        offset += static_cast<std::uint64_t>(n);
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

bool writeDirectly(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    // F_SETFL replaces the whole set of status flags, so the present ones are read first and kept.
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_DIRECT) == 0;
}

void writeThroughPageCache(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_DIRECT);
}

// [from, to) into ranges, which stay sorted and merged.
void addRange(std::vector<std::pair<std::size_t, std::size_t>>& ranges, std::size_t from, std::size_t to)
{
    if (!ranges.empty() && ranges.back().second == from)
        ranges.back().second = to; // the usual case: the next bytes in order
    else
        ranges.insert(std::upper_bound(ranges.begin(), ranges.end(), std::make_pair(from, to)), { from, to });
    // With [0, 100) and [200, 300) held, adding [100, 200) leaves the single range [0, 300).
    // Ranges that touch or overlap join, so bytes received twice count once.
    std::vector<std::pair<std::size_t, std::size_t>> merged;
    for (const auto& range : ranges)
        if (!merged.empty() && range.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, range.second);
        else
            merged.push_back(range);
    ranges = std::move(merged);
}

} // namespace

void DownloadWriter::Freed::operator()(char* p) const
{
    // The bytes come from aligned_alloc, which pairs with free and not with delete.
    std::free(p);
}

DownloadWriter::DownloadWriter(int f, bool directly)
    : fd(f), directWrites(directly && writeDirectly(f)), thread([this] { run(); })
{
}

DownloadWriter::~DownloadWriter()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A block already being written is still completed, and the join waits for it.
        ending = dropping = true;
        waiting.clear();
    }
    changed.notify_all();
    if (thread.joinable())
        thread.join();
}

DownloadWriter::Block& DownloadWriter::blockAt(std::uint64_t index)
{
    auto found = filling.find(index);
    if (found != filling.end())
        return found->second;
    Block block;
    block.index = index;
    {
        // The map needs no lock, but the spare bytes are shared with the writing thread.
        std::lock_guard<std::mutex> lock(mutex);
        if (!spare.empty())
        {
            block.bytes = std::move(spare.back());
            spare.pop_back();
        }
    }
    if (block.bytes == nullptr)
        block.bytes.reset(static_cast<char*>(std::aligned_alloc(alignment, blockBytes)));
    return filling.emplace(index, std::move(block)).first->second;
}

bool DownloadWriter::write(std::uint64_t offset, const char* data, std::size_t size)
{
    while (size > 0)
    {
        const auto index = offset / blockBytes;
        const auto at = static_cast<std::size_t>(offset % blockBytes);
        // A write may span blocks: 1000 bytes at offset 1048000 put 576 at the end of block 0 and
        // 424 at the start of block 1.
        const auto n = std::min(size, blockBytes - at);
        auto& block = blockAt(index);
        if (block.bytes == nullptr)
        {
            std::lock_guard<std::mutex> lock(mutex);
            failure = failure != 0 ? failure : ENOMEM;
            return false;
        }
        std::memcpy(block.bytes.get() + at, data, n);
        addRange(block.filled, at, at + n);
        if (block.filled.front() == std::make_pair(std::size_t(0), blockBytes))
        {
            block.length = blockBytes;
            // Moved out first, because erasing the entry ends the block that the reference names.
            auto whole = std::move(block);
            filling.erase(index);
            if (!queue(std::move(whole)))
                return false;
        }
        offset += n;
        data += n;
        size -= n;
    }
    std::lock_guard<std::mutex> lock(mutex);
    // Errors come from the other thread, so a failure may belong to a block queued by an earlier
    // call.
    return failure == 0;
}

bool DownloadWriter::queue(Block block)
{
    // What no write reached reads as zeros, and so does a direct write's
    // padding up to whole device blocks past the end.
    const auto written = directWrites ? std::min(roundedUp(block.length), blockBytes) : block.length;
    std::size_t from = 0;
    for (const auto& [start, end] : block.filled)
    {
        if (start > from)
            std::memset(block.bytes.get() + from, 0, std::min(start, written) - std::min(from, written));
        from = std::max(from, end);
    }
    if (written > from)
        std::memset(block.bytes.get() + from, 0, written - from);

    std::unique_lock<std::mutex> lock(mutex);
    // Room for it first: the receiving thread waits for the disk here.
    changed.wait(lock, [this] { return waiting.size() < queueBlocks || failure != 0; });
    if (failure != 0)
        return false;
    waiting.push_back(std::move(block));
    changed.notify_all();
    return true;
}

int DownloadWriter::finish(std::uint64_t end)
{
    for (auto& [index, block] : filling)
    {
        const auto start = index * blockBytes;
        if (start >= end)
            continue;
        // With an end of 2500000, block 2 starts at 2097152 and gets a length of 402848. A direct
        // write pads that to 405504, and the truncation below takes the extra 2656 bytes off
        // again.
        block.length = static_cast<std::size_t>(std::min<std::uint64_t>(blockBytes, end - start));
        if (!queue(std::move(block)))
            break;
    }
    filling.clear();
    std::unique_lock<std::mutex> lock(mutex);
    ending = true;
    changed.notify_all();
    // An empty queue is not enough: the last block has left it while its write is still under way.
    changed.wait(lock, [this] { return (waiting.empty() && !writing) || failure != 0; });
    const int result = failure;
    lock.unlock();
    // A direct write's padding, or what lay past a file that shrank, goes.
    if (result == 0 && ::ftruncate(fd, static_cast<off_t>(end)) != 0)
        return errno;
    return result;
}

int DownloadWriter::writeBlock(const Block& block)
{
    const auto offset = block.index * blockBytes;
    if (directWrites)
    {
        const int error = writeAllAt(fd, block.bytes.get(), std::min(roundedUp(block.length), blockBytes), offset);
        if (error != EINVAL)
            return error;
        // The file system took the flag but not the write.
        writeThroughPageCache(fd);
        directWrites = false;
    }
    // After a refused direct write this writes the whole block again from its start, now without
    // padding.
    return writeAllAt(fd, block.bytes.get(), block.length, offset);
}

void DownloadWriter::run()
{
    platform::nameThisThread("SFTP download");
    std::uint64_t end = 0, handedToDisk = 0;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;)
    {
        changed.wait(lock, [this] { return !waiting.empty() || ending; });
        // When only ending is set, the queue is emptied before the thread returns.
        if (waiting.empty() || dropping)
            return;
        auto block = std::move(waiting.front());
        waiting.pop_front();
        writing = true;
        // The disk is written without the lock, so the feeding thread can go on queueing
        // meanwhile.
        lock.unlock();
        const int error = writeBlock(block);
        end = std::max<std::uint64_t>(end, block.index * blockBytes + block.length);
        // With blocks in order, the first eight reach 8 MiB and start write-back of that range,
        // and the next range starts at 16 MiB.
        if (error == 0 && !directWrites && end - handedToDisk >= writeBackBytes)
        {
            ::sync_file_range(fd, static_cast<off_t>(handedToDisk), static_cast<off_t>(end - handedToDisk),
                              SYNC_FILE_RANGE_WRITE);
            handedToDisk = end;
        }
        lock.lock();
        writing = false;
        spare.push_back(std::move(block.bytes));
        if (error != 0 && failure == 0)
        {
            failure = error;
            // Blocks behind a failed one are dropped, and the notification below wakes a feeding
            // thread waiting for room or for the end.
            waiting.clear();
        }
        changed.notify_all();
    }
}
