// Writes a download's bytes into its file on a thread of its own, straight
// to the disk (O_DIRECT) where the file system takes that: the receiving
// thread then neither fills the page cache (a sixth of a download's time
// there, the kernel zeroing every new page first) nor hands the pages to
// the disk. Bytes gather in aligned blocks, each written once whole (the
// last one at finish); at most queueBlocks wait, beyond which write()
// waits for the disk. Elsewhere the blocks go through the page cache,
// handed to the disk every writeBackBytes so that the final flush waits for
// little. One thread feeds it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class DownloadWriter
{
public:
    static constexpr std::size_t blockBytes = std::size_t(1) << 20;
    static constexpr std::size_t queueBlocks = 16;
    static constexpr std::uint64_t writeBackBytes = 8 * blockBytes;

    // directly: try the direct writes (tests ask for the page cache too).
    explicit DownloadWriter(int fd, bool directly = true);
    // What still waits is dropped (the download failed or was stopped).
    ~DownloadWriter();
    DownloadWriter(const DownloadWriter&) = delete;
    DownloadWriter& operator=(const DownloadWriter&) = delete;

    // A copy of size bytes for offset; false once a write has failed.
    bool write(std::uint64_t offset, const char* data, std::size_t size);
    // Writes what is left and ends the file at end, the furthest byte
    // written: 0, or the errno of the first write that failed. What no
    // write reached within that reads as zeros, as a file's holes do.
    int finish(std::uint64_t end);

    // Whether the blocks go straight to the disk.
    bool direct() const { return directWrites.load(); }

private:
    struct Freed
    {
        void operator()(char* p) const;
    };
    using Bytes = std::unique_ptr<char, Freed>;

    struct Block
    {
        std::uint64_t index = 0;
        Bytes bytes;
        std::size_t length = 0;                                  // to write
        std::vector<std::pair<std::size_t, std::size_t>> filled; // ranges written, merged, in order
    };

    Block& blockAt(std::uint64_t index);
    // Queues block, with its unwritten ranges below length zeroed.
    bool queue(Block block);
    void run();
    int writeBlock(const Block& block);

    const int fd;
    std::atomic<bool> directWrites; // cleared by the writing thread where the disk refuses
    std::map<std::uint64_t, Block> filling; // the receiving thread's own

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Block> waiting;
    std::vector<Bytes> spare; // written blocks' bytes, for reuse
    bool writing = false;     // a block is out of waiting, being written
    bool ending = false, dropping = false;
    int failure = 0;

    std::thread thread; // last: starts once the rest is there
};
