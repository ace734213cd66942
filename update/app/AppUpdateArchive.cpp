/*
 * Checks a zip archive completely before writing it out. Opening first bounds the numbers in the
 * raw end record, then lets the JUCE reader parse the table, and copies each accepted entry into
 * the archive's own table. Unpacking works from that table and measures the bytes that really come
 * out against the sizes accepted earlier. A refused archive yields a null pointer and a reason; a
 * failed unpacking yields a result with ok unset.
 */
#include "update/app/AppUpdateArchive.h"

#include "platform/storage/FileDescriptorInputStream.h"
#include "platform/storage/PrivateFolder.h"
#include "platform/system/WriteAll.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <set>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t endRecordBytes = 22;
constexpr std::size_t maxCommentBytes = 65535;
// The smallest archive with one entry: a local header (30 bytes) and a
// table entry (46) ahead of the end record.
constexpr std::uint64_t minEndRecordOffset = 30 + 46;
constexpr std::size_t blockSize = 64 * 1024;

void setError(std::string* error, std::string text)
{
    if (error != nullptr)
        *error = std::move(text);
}

// Starts at the highest byte and ends with p[0], so the bytes 50 4B 05 06 read as 0x06054b50. More
// than four bytes would not fit the result.
std::uint32_t littleEndian(const unsigned char* p, int bytes)
{
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

// pread may deliver less than asked, so this repeats until the buffer is full. An end of file
// before that counts as a failure. The descriptor's own read position does not move.
bool readAt(int fd, unsigned char* into, std::size_t length, std::uint64_t offset)
{
    std::size_t got = 0;
    while (got < length)
    {
        const ssize_t n = ::pread(fd, into + got, length - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

struct EndRecord
{
    std::uint32_t entries = 0;
};

// JUCE's reader trusts the end record: it reads everything from the stated
// table offset to the end of the file into memory (the whole file when it
// finds no record), and as many entries as the record states. So the record
// is found here first, the way that reader finds it (the last signature in
// the file, the end record lying within the largest comment's reach of the
// end), and its numbers are bounded before the reader sees the file.
std::optional<EndRecord> checkEndRecord(int fd, std::uint64_t size, const AppUpdateArchiveLimits& limits,
                                        std::string* error)
{
    // The record's fixed part is 22 bytes and the comment after it at most 65535, so the signature
    // must lie within the last 65557 bytes. A smaller file is read whole.
    const auto tailBytes = static_cast<std::size_t>(std::min<std::uint64_t>(size, maxCommentBytes + endRecordBytes));
    std::unique_ptr<unsigned char[]> tail(new (std::nothrow) unsigned char[tailBytes]);
    // The length test also protects the scan below: its start, tailBytes - 4 + 1, would wrap
    // around for a tail of fewer than 3 bytes.
    if (!tail || tailBytes < endRecordBytes || !readAt(fd, tail.get(), tailBytes, size - tailBytes))
    {
        setError(error, "the archive is too short or cannot be read");
        return std::nullopt;
    }
    const auto isSignature = [&](std::size_t at) { return littleEndian(tail.get() + at, 4) == 0x06054b50; };
    std::optional<std::size_t> last;
    // The index is tested before it is decremented, so the body sees tailBytes - 4, the last place
    // where four bytes fit, down to 0, and never a wrapped value.
    for (std::size_t at = tailBytes - 4 + 1; at-- > 0;)
        if (isSignature(at))
        {
            last = at;
            break;
        }
    if (!last)
    {
        setError(error, "the file is no zip archive (it has no end record)");
        return std::nullopt;
    }
    const std::uint64_t recordOffset = size - tailBytes + *last;
    // The reader scans back in steps of 22 bytes and takes the first
    // signature of a step; another one just ahead of the last would be read
    // in its place.
    for (std::size_t at = *last >= 21 ? *last - 21 : 0; at < *last; ++at)
        if (isSignature(at))
        {
            setError(error, "the archive's end record is ambiguous");
            return std::nullopt;
        }
    // A signature 10 bytes before the end of the file has no room for the 22 bytes of a record and
    // is refused. This also keeps the field reads below, at offsets 10 and 16, inside the buffer.
    if (*last + endRecordBytes > tailBytes || recordOffset < minEndRecordOffset)
    {
        setError(error, "the archive's end record is damaged");
        return std::nullopt;
    }
    const unsigned char* record = tail.get() + *last;
    EndRecord found;
    // In the zip format the total number of entries stands at offset 10 of the end record and the
    // table's file offset at 16.
    found.entries = littleEndian(record + 10, 2);
    const std::uint64_t tableOffset = littleEndian(record + 16, 4);
    if (found.entries == 0)
    {
        setError(error, "the archive holds no entries");
        return std::nullopt;
    }
    // 0xFFFF also stands for a ZIP64 count, which is larger still.
    if (found.entries > limits.maxEntries)
    {
        setError(error, "the archive holds more than " + std::to_string(limits.maxEntries) + " entries");
        return std::nullopt;
    }
    // The reader may step back 4 bytes from the stated offset.
    if (tableOffset < 4 || tableOffset >= recordOffset || size - tableOffset + 4 > AppUpdateArchive::maxTableBytes)
    {
        setError(error, "the archive's table of entries is damaged or oversized");
        return std::nullopt;
    }
    return found;
}

// Counts the last step too: "a/b/c" has two slashes and depth 3.
std::size_t depthOf(const std::string& path)
{
    return static_cast<std::size_t>(std::count(path.begin(), path.end(), '/')) + 1;
}

} // namespace

AppUpdateArchive::~AppUpdateArchive()
{
    // The reader goes before the stream it reads.
    zip.reset();
}

std::unique_ptr<AppUpdateArchive> AppUpdateArchive::open(storage::UniqueFd fd, const AppUpdateArchiveLimits& limits,
                                                         std::string* error)
{
    const auto size = storage::regularFileSize(fd.get());
    if (!size)
    {
        setError(error, "the archive is no regular file");
        return nullptr;
    }
    const auto end = checkEndRecord(fd.get(), *size, limits, error);
    if (!end)
        return nullptr;

    // From here on a refusal destroys the half-filled archive, and with it the reader and the
    // stream.
    std::unique_ptr<AppUpdateArchive> archive(new AppUpdateArchive);
    archive->limits = limits;
    // The descriptor is handed over here, so anything that needs fd itself has to come before this
    // line.
    archive->stream = std::make_unique<storage::FileDescriptorInputStream>(std::move(fd));
    archive->zip = std::make_unique<juce::ZipFile>(*archive->stream);
    const int count = archive->zip->getNumEntries();
    // A different count means that the reader could not follow the table to its stated end.
    if (count < 0 || static_cast<std::uint32_t>(count) != end->entries)
    {
        setError(error, "the archive's table of entries is damaged");
        return nullptr;
    }

    // names takes files and folders alike, so a folder "a/" and a file "a" count as the same name
    // twice. files serves the last check, for entries placed below a file.
    std::set<std::string> names, files;
    std::uint64_t statedBytes = 0;
    for (int i = 0; i < count; ++i)
    {
        const auto* zipEntry = archive->zip->getEntry(i);
        if (zipEntry == nullptr)
        {
            setError(error, "the archive's table of entries is damaged");
            return nullptr;
        }
        Entry entry;
        entry.path = zipEntry->filename.toStdString();
        const std::string shown = "\"" + entry.path + "\"";
        if (zipEntry->isSymbolicLink)
        {
            setError(error, "the entry " + shown + " is a symbolic link");
            return nullptr;
        }
        // The trailing slash is removed before the path checks, so "a/b/" is checked, compared and
        // stored as "a/b".
        if (!entry.path.empty() && entry.path.back() == '/')
        {
            entry.folder = true;
            entry.path.pop_back();
        }
        if (!storage::PrivateFolder::isSafeRelativePath(entry.path))
        {
            setError(error, "the entry " + shown + " would leave the folder it is unpacked into");
            return nullptr;
        }
        if (depthOf(entry.path) > maxPathDepth)
        {
            setError(error, "the entry " + shown + " lies deeper than " + std::to_string(maxPathDepth) + " folders");
            return nullptr;
        }
        if (!names.insert(entry.path).second)
        {
            setError(error, "the name " + shown + " occurs twice");
            return nullptr;
        }
        if (!entry.folder)
        {
            files.insert(entry.path);
            // A negative size is taken as 0; such an entry then fails in unpacking as soon as it
            // yields a byte.
            entry.size = static_cast<std::uint64_t>(std::max<juce::int64>(zipEntry->uncompressedSize, 0));
            statedBytes += entry.size;
            // Tested after each file and not once at the end, so the sum passes the limit by one
            // entry's size at most.
            if (statedBytes > limits.maxBytes)
            {
                setError(error, "the archive unpacks to more than " + std::to_string(limits.maxBytes) + " bytes");
                return nullptr;
            }
        }
        // Folders are stored as well, which keeps an index in this table equal to the reader's
        // index; unpackInto relies on that.
        archive->table.push_back(std::move(entry));
    }
    // Once every file is known: "a/b" below a file "a", in either order.
    for (const auto& entry : archive->table)
        for (auto slash = entry.path.find('/'); slash != std::string::npos; slash = entry.path.find('/', slash + 1))
            if (files.count(entry.path.substr(0, slash)) != 0)
            {
                setError(error, "the entry \"" + entry.path + "\" lies below a file");
                return nullptr;
            }
    return archive;
}

// Works through the table in order and returns at the first failure with the result as filled so
// far. The digest may then already be set, if the hashed entry came earlier, so a caller has to
// test ok as well. A hashedEntry beyond the table hashes nothing and is no error here.
AppUpdateArchive::Unpacked AppUpdateArchive::unpackInto(const storage::PrivateFolder& folder, std::size_t hashedEntry,
                                                        const crypto::KeepGoing& keepGoing)
{
    Unpacked result;
    const auto fail = [&](std::string why) {
        result.error = std::move(why);
        return result;
    };
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[blockSize]);
    if (!buffer)
        return fail("no memory for unpacking");

    for (std::size_t i = 0; i < table.size(); ++i)
    {
        const auto& entry = table[i];
        const std::string shown = "\"" + entry.path + "\"";
        if (keepGoing && !keepGoing())
            return fail("stopped");
        std::string why;
        if (entry.folder)
        {
            if (!folder.createFolderAt(entry.path, &why))
                return fail("cannot make the folder " + shown + ": " + why);
            continue;
        }
        // Both the descriptor and the entry's stream live for one round of the loop, so the number
        // of open files does not grow with the number of entries.
        storage::UniqueFd out = folder.createFileAt(entry.path, &why);
        if (!out)
            return fail("cannot make the file " + shown + ": " + why);
        std::unique_ptr<juce::InputStream> in(zip->createStreamForEntry(static_cast<int>(i)));
        if (!in)
            return fail("cannot read the entry " + shown);

        std::optional<crypto::Sha256> hash;
        if (i == hashedEntry)
            hash.emplace();
        std::uint64_t written = 0;
        for (;;)
        {
            if (keepGoing && !keepGoing())
                return fail("stopped");
            // One byte beyond the stated size tells an entry that lies about it.
            const auto wanted = static_cast<int>(std::min<std::uint64_t>(blockSize, entry.size - written + 1));
            // For a stated size of 10 the first request is for 11 bytes. If 10 arrive, the next
            // request is for 1, and only an end there is accepted. written never exceeds the
            // stated size, so the subtraction cannot wrap.
            const int n = in->read(buffer.get(), wanted);
            // An end of data and a read error both leave the loop here; the size comparison after
            // it turns a short entry into a failure.
            if (n <= 0)
                break;
            // Tested before the write, so a block that goes beyond the stated size does not reach
            // the file.
            if (written + static_cast<std::uint64_t>(n) > entry.size)
                return fail("the entry " + shown + " holds more than the " + std::to_string(entry.size)
                            + " bytes it states");
            if (result.bytesWritten + static_cast<std::uint64_t>(n) > limits.maxBytes)
                return fail("the archive unpacks to more than " + std::to_string(limits.maxBytes) + " bytes");
            if (!platform::writeAll(out.get(), buffer.get(), static_cast<std::size_t>(n)))
                return fail("cannot write " + shown + ": " + std::strerror(errno));
            if (hash)
                hash->update(buffer.get(), static_cast<std::size_t>(n));
            written += static_cast<std::uint64_t>(n);
            result.bytesWritten += static_cast<std::uint64_t>(n);
        }
        if (written != entry.size)
            return fail("the entry " + shown + " is damaged: " + std::to_string(written) + " of "
                        + std::to_string(entry.size) + " bytes");
        // Finished only after the size test, so a digest always covers a whole entry.
        if (hash)
        {
            result.digest = hash->finish();
            if (!result.digest)
                return fail("cannot compute the digest of " + shown);
        }
    }
    result.ok = true;
    return result;
}
