// The program update's zip archive, unpacked only as plain files and folders
// into a private folder: never as links, never outside it, within bounds of
// entries and bytes. Every entry is checked before the first one is written.
#pragma once

#include "platform/storage/PrivateFolder.h"
#include "platform/storage/Signature.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace juce {
class ZipFile;
}
namespace storage {
class FileDescriptorInputStream;
}

struct AppUpdateArchiveLimits
{
    std::size_t maxEntries = 10000;
    // Bytes written for all entries together, as stated and as read.
    std::uint64_t maxBytes = std::uint64_t(1) << 30;
};

class AppUpdateArchive
{
public:
    // A table of 10 000 entries with long names takes a few megabytes; the
    // zip reader holds the whole table in memory.
    static constexpr std::uint64_t maxTableBytes = 16 * 1024 * 1024;
    // Folder levels of one entry; an installer needs a handful.
    static constexpr std::size_t maxPathDepth = 64;

    struct Entry
    {
        std::string path; // relative, without a folder's trailing "/"
        bool folder = false;
        std::uint64_t size = 0; // as the archive states it
    };

    // Reads the table of entries of the regular file behind fd. nullptr, with
    // why in error, when it is no zip archive, its table is damaged or
    // oversized, or an entry is refused: more entries or stated bytes than
    // limits allow, an absolute path, a "." or ".." step, an empty step, a
    // symbolic link, a name that occurs twice, or one below a file's name.
    static std::unique_ptr<AppUpdateArchive> open(storage::UniqueFd fd, const AppUpdateArchiveLimits& limits,
                                                  std::string* error = nullptr);
    ~AppUpdateArchive();

    AppUpdateArchive(const AppUpdateArchive&) = delete;
    AppUpdateArchive& operator=(const AppUpdateArchive&) = delete;

    // In the archive's order.
    const std::vector<Entry>& entries() const { return table; }

    struct Unpacked
    {
        bool ok = false;
        std::string error; // why not, when !ok
        std::uint64_t bytesWritten = 0;
        // SHA-256 of the bytes written for the entry asked for, when it is a
        // file and was written whole.
        std::optional<crypto::Sha256Digest> digest;
    };

    // Writes every entry below folder, files new (O_EXCL, never through a
    // link), folders made or kept. Ends at the first entry that cannot be
    // written whole, that yields more or fewer bytes than it states, or once
    // the bytes written would pass limits.maxBytes; what was written stays
    // for the caller to remove. keepGoing is asked between blocks.
    Unpacked unpackInto(const storage::PrivateFolder& folder, std::size_t hashedEntry,
                        const crypto::KeepGoing& keepGoing = {});

private:
    AppUpdateArchive() = default;

    AppUpdateArchiveLimits limits;
    std::unique_ptr<storage::FileDescriptorInputStream> stream;
    std::unique_ptr<juce::ZipFile> zip;
    std::vector<Entry> table;
};
