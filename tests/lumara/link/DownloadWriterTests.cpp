// The download's writer thread against the file it leaves, writing straight
// to the disk and through the page cache.
#include "lumara/link/DownloadWriter.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Pieces = std::vector<std::pair<std::size_t, std::size_t>>; // offset, size

std::string randomBytes(std::size_t size)
{
    std::mt19937_64 random(7);
    std::string bytes(size, '\0');
    for (std::size_t at = 0; at < size; at += 8)
    {
        const auto word = random();
        std::memcpy(bytes.data() + at, &word, std::min<std::size_t>(8, size - at));
    }
    return bytes;
}

Pieces inOrder(std::size_t total, std::size_t piece)
{
    Pieces pieces;
    for (std::size_t at = 0; at < total; at += piece)
        pieces.emplace_back(at, std::min(piece, total - at));
    return pieces;
}

int newFile(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

// Every byte lands where it was written, whatever the pieces' order, size
// and gaps, beyond the queue's bound too, and the file ends at the end it
// was given; a range nothing reached reads as zeros.
TEST(DownloadWriter, EveryPieceLandsAtItsOffsetAndTheFileEndsAtItsEnd)
{
    constexpr std::size_t total = (DownloadWriter::queueBlocks + 3) * DownloadWriter::blockBytes + 12345;
    const auto source = randomBytes(total);
    struct Case
    {
        const char* what;
        Pieces pieces;
        std::size_t end;
        std::pair<std::size_t, std::size_t> hole; // never written
    };
    auto swapped = inOrder(total, 255 * 1024);
    for (std::size_t i = 0; i + 1 < swapped.size(); i += 3)
        std::swap(swapped[i], swapped[i + 1]);
    auto askedAgain = inOrder(total, 100000);
    askedAgain.push_back(askedAgain[5]); // a short answer's rest, asked again
    askedAgain.erase(askedAgain.begin() + 5);
    auto holed = inOrder(total, 100000);
    holed.erase(holed.begin() + 20);
    const Case cases[] = {
        { "SFTP's 255 KiB answers in order", inOrder(total, 255 * 1024), total, {} },
        { "whole blocks", inOrder(total, DownloadWriter::blockBytes), total, {} },
        { "small pieces", inOrder(total, 999), total, {} },
        { "answers out of order", swapped, total, {} },
        { "a rest asked again last", askedAgain, total, {} },
        { "a range never answered", holed, total, { 2000000, 2100000 } },
        { "a file that shrank while read", inOrder(total, 255 * 1024), total - 3000000, {} },
        { "less than a device block", inOrder(100, 7), 100, {} },
        { "nothing", {}, 0, {} },
    };
    for (const bool directly : { true, false })
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + (directly ? ", direct" : ", through the page cache"));
            testing_support::TempFolder temp;
            const auto path = temp.file("download.part");
            const int fd = newFile(path);
            ASSERT_GE(fd, 0);
            {
                DownloadWriter writer(fd, directly);
                if (!directly)
                {
                    EXPECT_FALSE(writer.direct());
                }
                for (const auto& [offset, size] : c.pieces)
                    ASSERT_TRUE(writer.write(offset, source.data() + offset, size));
                EXPECT_EQ(writer.finish(c.end), 0);
            }
            ASSERT_EQ(::close(fd), 0);
            auto expected = source.substr(0, c.end);
            std::fill(expected.begin() + static_cast<std::ptrdiff_t>(std::min(c.hole.first, c.end)),
                      expected.begin() + static_cast<std::ptrdiff_t>(std::min(c.hole.second, c.end)), '\0');
            const auto written = testing_support::readWhole(path);
            EXPECT_EQ(written.size(), c.end);
            EXPECT_TRUE(written == expected) << "the file's bytes differ";
        }
}

// A file that cannot be written is told by its error, and the writer ends.
TEST(DownloadWriter, AFailedWriteIsToldAndEndsTheWrites)
{
    testing_support::TempFolder temp;
    const auto path = temp.file("read-only");
    ASSERT_TRUE(testing_support::writeWhole(path, "x"));
    const auto bytes = randomBytes((DownloadWriter::queueBlocks + 2) * DownloadWriter::blockBytes);
    for (const bool directly : { true, false })
    {
        SCOPED_TRACE(directly ? "direct" : "through the page cache");
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        {
            DownloadWriter writer(fd, directly);
            bool refused = false;
            for (std::size_t at = 0; at < bytes.size() && !refused; at += 65536)
                refused = !writer.write(at, bytes.data() + at, 65536);
            EXPECT_EQ(writer.finish(bytes.size()), EBADF);
            EXPECT_FALSE(writer.write(0, bytes.data(), 1)) << "nothing is taken after a failure";
        }
        ::close(fd);
        EXPECT_EQ(testing_support::readWhole(path), "x");
    }
}

// A download stopped before its end: the writer's thread is gone with it,
// and what it wrote is only what it was given, where it belongs.
TEST(DownloadWriter, AWriterEndedUnfinishedLeavesOnlyBytesItWasGiven)
{
    testing_support::TempFolder temp;
    const auto path = temp.file("stopped.part");
    const int fd = newFile(path);
    ASSERT_GE(fd, 0);
    const auto bytes = randomBytes(DownloadWriter::queueBlocks * DownloadWriter::blockBytes);
    {
        DownloadWriter writer(fd, false);
        ASSERT_TRUE(writer.write(0, bytes.data(), bytes.size()));
    }
    // Closed at once after the writer went: a write after it would fail
    // here, or land in the next file of this number.
    ASSERT_EQ(::close(fd), 0);
    const auto left = testing_support::readWhole(path);
    EXPECT_LE(left.size(), bytes.size());
    EXPECT_TRUE(bytes.compare(0, left.size(), left) == 0);
}

} // namespace
