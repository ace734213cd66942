/*
 * Checks the MD5 functions and the name-based UUIDs against md5sum and python3, run as child
 * processes. Each input is hashed from memory, by path and through an open descriptor, and the
 * three digests must equal the tool's. Other tests hand in descriptors and paths that can't be
 * read to an end and expect an empty result. firstLine fetches a tool's answer, and hexOf carries
 * binary names to Python as text.
 */
#include "platform/storage/Md5.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <fstream>

#include <fcntl.h>
#include <unistd.h>

using testing_support::TempFolder;
using testing_support::TestProcess;

namespace {

// The first output line of a reference tool; empty when it did not run to
// its end.
std::string firstLine(const std::vector<std::string>& argv)
{
    auto p = TestProcess::start(argv);
    if (!p)
        return {};
    p->closeInput();
    auto line = p->readLine(testing_support::boundedWaitMs(30000)).value_or("");
    // A line already read is dropped if the wait fails, so callers get an empty string, which
    // can't equal a digest or a UUID.
    if (!p->wait(testing_support::boundedWaitMs(30000)))
        return {};
    return line;
}

std::string hexOf(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // The unsigned type matters: a plain char holding FF may be -1, and -1 >> 4 would index before
    // the table. As unsigned it gives digits[15] twice, "ff".
    for (const unsigned char c : bytes)
    {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(Md5, BytesAndFilesEqualMd5sum)
{
    TempFolder temp;
    std::string big;
    // Since 251 is prime the pattern repeats every 251 bytes (0, 138, 25, ...), out of step with
    // power-of-two blocks, so a skipped or repeated block changes the digest.
    for (unsigned i = 0; i < 300'000; ++i) // several read blocks, not a multiple of any
        big += static_cast<char>((i * 7919u) % 251u);
    const std::vector<std::pair<std::string, std::string>> inputs = {
        { "empty", "" }, { "abc", "abc" }, { "nul", std::string("a\0b\0", 4) }, { "big", big },
    };
    for (const auto& [name, bytes] : inputs)
    {
        SCOPED_TRACE(name);
        const auto path = temp.file(name);
        // The unnamed stream is destroyed at the semicolon, which flushes and closes the file
        // before md5sum reads it.
        std::ofstream(path, std::ios::binary) << bytes;

        // md5sum prints the digest, then the name; the first 32 characters are the digest. A
        // failed run leaves fewer, which the next line catches.
        const auto reference = firstLine({ "/usr/bin/md5sum", "--", path }).substr(0, 32);
        ASSERT_EQ(reference.size(), 32u);
        const auto ofBytes = crypto::md5(bytes);
        const auto ofFile = crypto::md5File(path);
        ASSERT_TRUE(ofBytes);
        ASSERT_TRUE(ofFile);
        EXPECT_EQ(crypto::toHex(*ofBytes), reference);
        EXPECT_EQ(crypto::toHex(*ofFile), reference);

        // Over a descriptor whose position is elsewhere: all of the file,
        // and the position left where it was.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        // Halfway in, "abc" starts at 1 and the big input at 150,000, so hashing from the current
        // position would miss the front.
        const off_t position = static_cast<off_t>(bytes.size() / 2);
        ASSERT_EQ(::lseek(fd, position, SEEK_SET), position);
        const auto ofDescriptor = crypto::md5Descriptor(fd);
        EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), position);
        ::close(fd);
        // Asserted only after the close, because a failed ASSERT leaves the test at once and would
        // keep the descriptor open.
        ASSERT_TRUE(ofDescriptor);
        EXPECT_EQ(crypto::toHex(*ofDescriptor), reference);
    }
}

TEST(Md5, DescriptorsThatCannotBeReadToTheirEndGiveNothing)
{
    TempFolder temp;
    int pipeEnds[2] = { -1, -1 };
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const int folder = ::open(temp.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int zero = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
    const int writeOnly = ::open(temp.file("w").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    // The pipe's write end stays open during the loop, so a plain read would wait forever instead
    // of meeting an end. The write-only file is regular and empty, yet must not yield the digest
    // of no bytes.
    for (const int fd : { -1, pipeEnds[0], folder, zero, writeOnly })
        EXPECT_FALSE(crypto::md5Descriptor(fd)) << fd;
    for (const int fd : { pipeEnds[0], pipeEnds[1], folder, zero, writeOnly })
        ::close(fd);
}

TEST(Md5, FilesThatCannotBeReadToTheirEndGiveNothing)
{
    TempFolder temp;
    EXPECT_FALSE(crypto::md5File(temp.file("missing")));
    EXPECT_FALSE(crypto::md5File(temp.path()));
    EXPECT_FALSE(crypto::md5File("/dev/zero")); // endless
}

TEST(Md5, NameBasedUuidEqualsPythonsUuid3)
{
    // RFC 4122's own example: the DNS namespace and "python.org".
    const crypto::Uuid dns = { 0x6b, 0xa7, 0xb8, 0x10, 0x9d, 0xad, 0x11, 0xd1, 0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8 };
    const std::string name = "python.org";
    EXPECT_EQ(crypto::uuidText(*crypto::nameBasedUuid(dns, name.data(), name.size())), "6fa459ea-ee8a-3ca4-894e-db77e160355e");

    // Binary names, as a volume id is formed: 4 bytes of id, 4 of sector count.
    const crypto::Uuid space = { 0xB3, 0xE7, 0x02, 0x6F, 0x14, 0x00, 0x49, 0x21, 0x9D, 0x1C, 0xA9, 0x5B, 0x3E, 0x8A, 0x77, 0x01 };
    for (const std::string& bytes : { std::string("\x78\x56\x34\x12\x00\x80\x00\x00", 8), std::string(8, '\0'), std::string("\xFF", 1), std::string() })
    {
        const auto uuid = crypto::nameBasedUuid(space, bytes.data(), bytes.size());
        ASSERT_TRUE(uuid);
        // An argument can't hold NUL bytes, so the name travels as hex. Python hashes namespace
        // plus name itself, which also allows names such as FF that are not valid UTF-8.
        const auto reference = firstLine({ "/usr/bin/python3", "-c",
                                           "import hashlib, uuid, sys\n"
                                           "ns = uuid.UUID(sys.argv[1]); name = bytes.fromhex(sys.argv[2])\n"
                                           "print(uuid.UUID(bytes=hashlib.md5(ns.bytes + name).digest(), version=3))",
                                           crypto::uuidText(space), hexOf(bytes) });
        EXPECT_EQ(crypto::uuidText(*uuid), reference) << hexOf(bytes);
    }
}

} // namespace
