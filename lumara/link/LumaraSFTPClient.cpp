/*
 * Moves files to and from a console over SSH, and lists, renames and removes there, speaking SFTP
 * itself on a libssh2 channel. The client's methods queue tasks for one Worker thread, which runs
 * the newest first and closes its session when idle or after a failure. Requests are built in
 * outgoing, pump moves bytes both ways and eachReply hands out the answers. Results go back
 * through owner.poster as functions that update the client's members and emit its signals. Files
 * given to UploadMedia first pass a second thread, MediaChecker, and queueChecked turns its
 * verdict into tasks.
 */
#include "lumara/link/LumaraSFTPClient.h"

#include "audio/export/ExportSource.h"
#include "audio/formats/LameAudioFormat.h"
#include "common/ThreadChecks.h"
#include "lumara/link/DownloadWriter.h"
#include "lumara/link/LumaraMediaProbe.h"
#include "lumara/link/LumaraSshKeys.h"
#include "platform/storage/Md5.h"
#include "platform/storage/PrivateFolder.h"
#include "platform/system/ThreadName.h"
#include "platform/system/WriteAll.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <libssh2.h>
#include <libssh2_sftp.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <tuple>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Guards accountSource, which must be touched only with this mutex held. Both are built at their
// first use, so setting a source does not depend on the order in which source files initialise
// their globals.
std::mutex& accountMutex()
{
    static std::mutex m;
    return m;
}

std::function<juce::String()>& accountSource()
{
    static std::function<juce::String()> source;
    return source;
}

// Every libssh2 wait is cut into slices this long, so a stop is seen soon.
constexpr int pollSliceMs = 100;
// Folders below a removed folder that are followed.
constexpr int maxRemovedDepth = 8;

// SFTP version 3 (draft-ietf-secsh-filexfer-02), spoken by the client itself
// on a channel: libssh2 1.10's own layer can neither send the server's
// extensions (posix-rename@openssh.com) nor learn them, and it cuts every
// transfer into 30000-byte requests that it copies twice.
namespace fxp {
constexpr std::uint8_t init = 1, version = 2, open = 3, close = 4, read = 5, write = 6, lstat = 7, fstat = 8,
                       opendir = 11, readdir = 12, remove = 13, mkdir = 14, rmdir = 15, rename = 18, status = 101,
                       handle = 102, data = 103, name = 104, attrs = 105, extended = 200, extendedReply = 201;
constexpr std::uint32_t ok = 0, eof = 1;
constexpr std::uint32_t openRead = 0x01, openWrite = 0x02, openCreate = 0x08, openExclusive = 0x20;
constexpr std::uint32_t attrSize = 0x01, attrOwners = 0x02, attrPermissions = 0x04, attrTimes = 0x08,
                        attrExtended = 0x80000000u;
} // namespace fxp

// What a request carries at most when the server names no limits (the
// smallest that every server must take), and at most when it does.
constexpr std::size_t defaultRequestBytes = 32768;
// This is 261120 bytes. A data reply that carries as much, with 13 bytes of lengths, type and id
// around it, still lies well below maxReplyBytes, so eachReply accepts it. Raising this limit
// means checking that one.
constexpr std::size_t maxRequestBytes = 255 * 1024;
// Requested and not yet answered: enough to keep the link busy while the
// acknowledgements travel back.
constexpr std::size_t maxInFlightBytes = 8 * 1024 * 1024;
// The channel's receive window; the server sends no more than this ahead.
constexpr unsigned int channelWindowBytes = 16 * 1024 * 1024;
// A reply longer than this is refused: a listing packet holds a few hundred
// names, data at most maxRequestBytes.
constexpr std::size_t maxReplyBytes = 1024 * 1024;
// What one channel read takes in at most.
constexpr std::size_t readSliceBytes = 1024 * 1024;
// A listed name this long or longer ends the listing, as no file system
// holds one.
constexpr std::size_t maxNameBytes = 1024;

// libssh2_init is not thread-safe and several clients can start in one program. The first caller
// runs it, and others that arrive meanwhile wait until it is done.
void initialiseLibssh2()
{
    static std::once_flag once;
    std::call_once(once, [] { libssh2_init(0); });
}

bool endsWith(const juce::String& text, const char* suffix)
{
    return text.endsWith(suffix);
}

// "/media/logos/a.png" gives "/media/logos", "/a.png" gives "/", and a name without a slash gives
// ".", the folder the server starts in.
juce::String parentOf(const juce::String& remotePath)
{
    const int slash = remotePath.lastIndexOfChar('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? juce::String("/") : remotePath.substring(0, slash);
}

// Without a slash the index is -1, so the text is taken from 0 and comes back whole. A path that
// ends in a slash gives an empty name.
juce::String lastPartOf(const juce::String& remotePath)
{
    return remotePath.substring(remotePath.lastIndexOfChar('/') + 1);
}

// "/media" and "/media/" both give "/media/logos". An empty folder gives "/logos", a path at the
// server's root, which is why callers test mediaFolder for being empty before they send such a
// path.
juce::String joined(const juce::String& folder, const juce::String& name)
{
    return folder.endsWithChar('/') ? folder + name : folder + "/" + name;
}

// What a picture file's own structure says, read without decoding it: PNG,
// GIF and JPEG (what JUCE's loaders read).
struct PictureLayout
{
    bool recognised = false; // one of the three
    bool complete = false;   // every chunk, block or segment inside the file, up to its end mark
    int width = 0, height = 0;
};

// Each byte is widened before its shift, so the arithmetic stays in unsigned 32 bits. The bytes 00
// 00 07 80 give 1920.
std::uint32_t be32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

PictureLayout pngLayout(const std::uint8_t* data, std::size_t size)
{
    PictureLayout layout;
    static const std::uint8_t signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    if (size < 24 || std::memcmp(data, signature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return layout;
    layout.recognised = true;
    // The width follows the signature (8 bytes), the chunk's length (4) and its type (4), hence
    // offset 16. The clamp matters: a declared 0xFFFFFFFF would otherwise turn negative as an int
    // and pass below the callers' size limits.
    layout.width = static_cast<int>(std::min<std::uint32_t>(be32(data + 16), 0x7FFFFFFF));
    layout.height = static_cast<int>(std::min<std::uint32_t>(be32(data + 20), 0x7FFFFFFF));
    // JUCE's reader ignores a short read at the end of the file, and libpng
    // then loops on stale bytes: only a file whose chunks all lie inside it
    // goes there.
    std::size_t at = 8;
    // The 12 bytes are a chunk's length, type and checksum around its data. The loop's condition
    // also keeps size - at - 12 from wrapping below zero. The first chunk starts at 8 and has 13
    // bytes of data, so the second is looked for at 33.
    while (at + 12 <= size)
    {
        const std::size_t length = be32(data + at);
        if (length > size - at - 12)
            return layout;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0)
        {
            layout.complete = true;
            return layout;
        }
        at += 12 + length;
    }
    return layout;
}

PictureLayout gifLayout(const std::uint8_t* data, std::size_t size)
{
    PictureLayout layout;
    if (size < 13 || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0))
        return layout;
    layout.recognised = true;
    layout.width = data[6] | (data[7] << 8);
    layout.height = data[8] | (data[9] << 8);
    std::size_t at = 13;
    // The top bit says that a global colour table follows the 13 header bytes. It has 3 bytes a
    // colour and 2 to the power n + 1 colours, n being the low three bits: n = 7 gives 3 << 8 =
    // 768 bytes.
    if ((data[10] & 0x80) != 0)
        at += 3u << ((data[10] & 7) + 1);
    // GIF data comes as blocks of a length byte and that many bytes, ended by a zero length. A
    // length that points past the end of the file makes the loop stop and answer false, so a
    // cut-off file is not taken as complete.
    const auto skipSubBlocks = [&]() {
        while (at < size)
        {
            const std::size_t length = data[at++];
            if (length == 0)
                return true;
            at += length;
        }
        return false;
    };
    while (at < size)
    {
        const auto kind = data[at++];
        // The trailer byte is the one way to complete. A file that runs out before it leaves the
        // loop with complete still false.
        if (kind == 0x3B)
        {
            layout.complete = true;
            return layout;
        }
        if (kind == 0x21)
        {
            ++at; // the extension's label
            if (!skipSubBlocks())
                return layout;
        }
        else if (kind == 0x2C)
        {
            if (at + 10 > size)
                return layout;
            // at already stands behind the marker, so the nine descriptor bytes are at to at + 8
            // and the flags are the last of them. A local colour table is skipped by the same rule
            // as the global one.
            const auto flags = data[at + 8];
            at += 9;
            if ((flags & 0x80) != 0)
                at += 3u << ((flags & 7) + 1);
            ++at; // the LZW code size
            if (!skipSubBlocks())
                return layout;
        }
        else
            return layout;
    }
    return layout;
}

PictureLayout jpegLayout(const std::uint8_t* data, std::size_t size)
{
    PictureLayout layout;
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return layout;
    layout.recognised = true;
    std::size_t at = 2;
    bool frame = false;
    // JUCE's source skips a segment's length before it checks the data left:
    // every segment up to the scan must lie inside the file.
    while (at + 4 <= size)
    {
        if (data[at] != 0xFF)
            return layout;
        const int type = data[at + 1];
        // Extra 0xFF bytes may fill the space before a marker. Moving on by one looks at the same
        // pair again, shifted, until a real marker type follows.
        if (type == 0xFF)
        {
            ++at;
            continue;
        }
        // A segment's length counts its own two bytes, so anything below 2 is invalid. The
        // subtraction cannot wrap, because the loop requires at + 4 <= size.
        const std::size_t length = (std::size_t(data[at + 2]) << 8) | data[at + 3];
        if (length < 2 || length > size - at - 2)
            return layout;
        // The types C0 to CF are frame headers except C4, C8 and CC. The length test makes sure
        // that the bytes up to at + 8 belong to this segment. In a frame header the height stands
        // before the width.
        if (type >= 0xC0 && type <= 0xCF && type != 0xC4 && type != 0xC8 && type != 0xCC && length >= 7)
        {
            layout.height = (data[at + 5] << 8) | data[at + 6];
            layout.width = (data[at + 7] << 8) | data[at + 8];
            frame = true;
        }
        // The walk ends at the scan, whose data has no length to follow. The picture is complete
        // only if a frame header came first and the file's very last two bytes are FF D9; further
        // bytes behind that mark make it incomplete.
        if (type == 0xDA)
        {
            // The scan runs to the end-of-image mark the file ends with.
            layout.complete = frame && data[size - 2] == 0xFF && data[size - 1] == 0xD9;
            return layout;
        }
        at += 2 + length;
    }
    return layout;
}

// Their order does not matter, since the three signatures differ in their first byte. Data that
// none of them knows gives a layout with both flags false and no size.
PictureLayout pictureLayout(const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const std::uint8_t*>(bytes.getData());
    for (auto* read : { pngLayout, gifLayout, jpegLayout })
        if (const auto layout = read(data, bytes.getSize()); layout.recognised)
            return layout;
    return {};
}

// Every block libssh2 takes for one session, so that what it keeps after a
// failure goes with the session: libssh2 1.10 frees neither an open file's
// pending writes nor the handle when the connection died under it.
class SessionArena
{
public:
    SessionArena() = default;
    SessionArena(const SessionArena&) = delete;
    SessionArena& operator=(const SessionArena&) = delete;
    ~SessionArena() { releaseAll(); }

    // These three are libssh2's allocator callbacks. The macros declare the parameters, among them
    // count, ptr and abstract, and *abstract is the pointer given to libssh2_session_init_ex, here
    // the arena.
    static LIBSSH2_ALLOC_FUNC(allocate) { return static_cast<SessionArena*>(*abstract)->take(count); }
    static LIBSSH2_REALLOC_FUNC(reallocate)
    {
        auto* arena = static_cast<SessionArena*>(*abstract);
        if (ptr == nullptr)
            return arena->take(count);
        auto* block = static_cast<Header*>(ptr) - 1;
        // The block leaves the list before realloc, which may move it and leave its neighbours
        // with pointers to freed memory. If realloc fails the old block is still valid, so it is
        // linked in again and stays accounted for.
        unlink(block);
        auto* moved = static_cast<Header*>(std::realloc(block, sizeof(Header) + count));
        if (moved == nullptr)
        {
            arena->link(block);
            return nullptr;
        }
        arena->link(moved);
        return moved + 1;
    }
    static LIBSSH2_FREE_FUNC(release)
    {
        (void) abstract;
        if (ptr == nullptr)
            return;
        auto* block = static_cast<Header*>(ptr) - 1;
        // No arena is needed here: the block's own header names its neighbours, and in a ring with
        // a fixed head a block has one on both sides even when it is the last.
        unlink(block);
        std::free(block);
    }

    // Once the session is freed: what libssh2 left behind.
    void releaseAll()
    {
        // Each round takes the first block out, so the ring shrinks until the head points to
        // itself. It must not run while libssh2 still uses the session, since the session's own
        // memory is among these blocks.
        while (head.next != &head)
        {
            auto* block = head.next;
            unlink(block);
            std::free(block);
        }
    }

private:
    // The alignment makes the header's size a multiple of the strictest ordinary alignment, so the
    // memory right behind it is aligned as what malloc returns.
    struct alignas(alignof(std::max_align_t)) Header
    {
        Header* prev;
        Header* next;
    };

    void* take(std::size_t count)
    {
        auto* block = static_cast<Header*>(std::malloc(sizeof(Header) + count));
        if (block == nullptr)
            return nullptr;
        link(block);
        return block + 1;
    }
    void link(Header* block)
    {
        block->prev = &head;
        block->next = head.next;
        head.next->prev = block;
        head.next = block;
    }
    static void unlink(Header* block)
    {
        block->prev->next = block->next;
        block->next->prev = block->prev;
    }

    // The fixed start and end of the ring, pointing to itself when empty. Blocks hold its address,
    // so an arena must not move, which the deleted copy operations ensure.
    Header head { &head, &head };
};

// Owns one descriptor and closes it when the scope ends or another takes its place; -1 means none.
// upload and download can therefore return at any step without closing their local file by hand.
struct Fd
{
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void reset(int f = -1)
    {
        if (fd >= 0)
            ::close(fd);
        fd = f;
    }
};

// --- SFTP packets ---

// Bytes that grow without being zeroed first: a file's data is read straight
// into the request that carries it.
class ByteBuffer
{
public:
    char* data() { return bytes.get(); }
    std::size_t size() const { return used; }
    // New bytes are left as they are.
    void resize(std::size_t n)
    {
        reserve(n);
        used = n;
    }
    void reserve(std::size_t n)
    {
        if (n <= room)
            return;
        // The room at least doubles, so many small appends copy each byte only a few times on
        // average: a room of 100 asked for 150 becomes 200. Growing moves the bytes, so a pointer
        // from data() must be fetched again after anything that may grow the buffer.
        const auto grown = std::max(n, 2 * room);
        std::unique_ptr<char[]> larger(new char[grown]); // not zeroed
        if (used > 0)
            std::memcpy(larger.get(), bytes.get(), used);
        bytes = std::move(larger);
        room = grown;
    }
    void append(const void* from, std::size_t n)
    {
        // from must not point into this buffer, because resize may free the memory it points to
        // before the copy is made. The position is kept as an index for the same reason.
        const auto at = used;
        resize(used + n);
        if (n > 0)
            std::memcpy(bytes.get() + at, from, n);
    }
    void eraseFront(std::size_t n)
    {
        // n must not exceed used, or the subtraction wraps. The ranges may overlap, hence memmove.
        std::memmove(bytes.get(), bytes.get() + n, used - n);
        used -= n;
    }
    // Keeps the memory for the next requests, whereas release gives it back, which closeConnection
    // does at the end of a session.
    void clear() { used = 0; }
    void release()
    {
        bytes.reset();
        used = room = 0;
    }

private:
    std::unique_ptr<char[]> bytes;
    std::size_t used = 0, room = 0;
};

void setU32(char* at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}

void putU8(ByteBuffer& out, std::uint8_t v)
{
    out.append(&v, 1);
}

void putU32(ByteBuffer& out, std::uint32_t v)
{
    char b[4];
    setU32(b, v);
    out.append(b, 4);
}

void putU64(ByteBuffer& out, std::uint64_t v)
{
    putU32(out, static_cast<std::uint32_t>(v >> 32));
    putU32(out, static_cast<std::uint32_t>(v));
}

// SFTP strings are a 32-bit length and the bytes, with no terminator: "abc" becomes 00 00 00 03 61
// 62 63. Paths, handles and extension names all go out this way.
void putText(ByteBuffer& out, std::string_view text)
{
    putU32(out, static_cast<std::uint32_t>(text.size()));
    out.append(text.data(), text.size());
}

std::uint32_t getU32(const char* at)
{
    return be32(reinterpret_cast<const std::uint8_t*>(at));
}

// A packet's fields in order; every read fails once one runs past its end.
class PacketReader
{
public:
    // Borrows the packet's bytes and copies none of them. The texts it hands out point into the
    // packet, so a caller that keeps one past the packet's life must copy it, as openHandle does
    // with the handle.
    PacketReader(const char* data, std::size_t size) : at(data), left(size) {}

    bool u32(std::uint32_t& v)
    {
        if (left < 4)
            return fail();
        v = getU32(at);
        skip(4);
        return true;
    }
    bool u64(std::uint64_t& v)
    {
        std::uint32_t high = 0, low = 0;
        if (!u32(high) || !u32(low))
            return false;
        // The high half comes first on the wire, matching putU64. The two reads are separate
        // statements of one ||, so their order is fixed.
        v = (std::uint64_t(high) << 32) | low;
        return true;
    }
    bool text(std::string_view& v)
    {
        std::uint32_t length = 0;
        if (!u32(length))
            return false;
        if (length > left)
            return fail();
        v = std::string_view(at, length);
        skip(length);
        return true;
    }
    struct Attributes
    {
        bool hasSize = false, hasPermissions = false, hasTimes = false;
        std::uint64_t size = 0;
        std::uint32_t permissions = 0;
        std::uint32_t modified = 0; // seconds since 1970, the console's clock
    };
    // The flags say which fields follow, and those come in a fixed order: size, owners,
    // permissions, times, extended pairs. Fields nobody needs are still read past, because in a
    // folder listing the next name starts right behind them.
    bool attributes(Attributes& a)
    {
        std::uint32_t flags = 0, ignored = 0;
        if (!u32(flags))
            return false;
        a.hasSize = (flags & fxp::attrSize) != 0;
        a.hasPermissions = (flags & fxp::attrPermissions) != 0;
        if (a.hasSize && !u64(a.size))
            return false;
        if ((flags & fxp::attrOwners) != 0 && !(u32(ignored) && u32(ignored)))
            return false;
        if (a.hasPermissions && !u32(a.permissions))
            return false;
        a.hasTimes = (flags & fxp::attrTimes) != 0;
        if (a.hasTimes && !(u32(ignored) && u32(a.modified)))
            return false;
        if ((flags & fxp::attrExtended) != 0)
        {
            std::uint32_t count = 0;
            if (!u32(count))
                return false;
            // Each pair takes at least eight bytes, so a false count ends soon.
            for (std::uint32_t i = 0; i < count; ++i)
            {
                std::string_view type, data;
                if (!text(type) || !text(data))
                    return false;
            }
        }
        return true;
    }
    bool ended() const { return left == 0; }

private:
    bool fail()
    {
        // Dropping the rest makes later reads fail as well, so a caller can chain reads and test
        // once. ended() is then true, too, so a loop on ended() must also look at the answer of
        // each read.
        left = 0;
        return false;
    }
    void skip(std::size_t n)
    {
        at += n;
        left -= n;
    }

    const char* at;
    std::size_t left;
};

// --- temporary names of uploads ---

constexpr const char* partMark = ".part-";
constexpr std::size_t clientIdDigits = 8;
// A file system's longest name, in bytes.
constexpr std::size_t maxFileNameBytes = 255;

// Stands for this installation in the names of its temporary files: the
// same after a restart, so a later upload replaces what a broken one left.
std::string clientIdOf(std::string_view publicKeyLine)
{
    std::uint32_t hash = 2166136261u; // FNV-1a
    // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended, so the result
    // does not depend on whether char is signed. The hash has 32 bits and is printed as exactly
    // clientIdDigits hexadecimal digits.
    for (const char c : publicKeyLine)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char text[clientIdDigits + 1];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

// ".name.part-<id>" beside the remote path, its name cut at a whole UTF-8
// character where it would grow longer than a file system holds.
juce::String temporaryPathOf(const juce::String& remotePath, const std::string& clientId)
{
    // With the id 1a2b3c4d, "/media/show.wav" becomes "/media/.show.wav.part-1a2b3c4d". A path
    // without a slash gives -1 here, and so an empty folder and the whole text as the name.
    const int slash = remotePath.lastIndexOfChar('/');
    const auto folder = remotePath.substring(0, slash + 1);
    auto name = remotePath.substring(slash + 1).toStdString();
    // What is left for the name itself: 255 less the dot, the 6 bytes of the mark and the 8 of the
    // id makes 240 bytes.
    const std::size_t room = maxFileNameBytes - 1 - std::strlen(partMark) - clientId.size();
    if (name.size() > room)
    {
        std::size_t cut = room;
        // name[cut] is the first byte that would be dropped. If it is a continuation byte
        // (10xxxxxx) the cut falls inside a character, so it moves back to that character's first
        // byte and the whole character goes.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return folder + "." + juce::String::fromUTF8(name.data(), static_cast<int>(name.size())) + partMark
           + juce::String(clientId);
}

// Whether a listed name is one temporaryPathOf makes with clientId: this
// installation's own.
bool isOwnTemporaryName(std::string_view name, std::string_view clientId)
{
    // The strict comparison asks for at least one character between the leading dot and the mark.
    // Only the exact id counts here, so the temporaries of other installations are not matched.
    const std::string tail = partMark + std::string(clientId);
    return name.size() > 1 + tail.size() && name[0] == '.' && name.substr(name.size() - tail.size()) == tail;
}

// Tasks running in any client of this program. They all log in with this
// installation's key, so a temporary of its naming may be one of theirs in
// the making.
std::atomic<int>& tasksRunning()
{
    // runTask raises and lowers this for each task, and removeLeftTemporaries deletes nothing
    // while it is above zero. Listings are not counted, so the one that sweeps does not block
    // itself.
    static std::atomic<int> count { 0 };
    return count;
}

// Whether a listed name is an upload's temporary file, of any installation.
bool isTemporaryName(std::string_view name)
{
    const std::size_t mark = std::strlen(partMark);
    // The shortest name that passes has 16 bytes: the dot, one character, the mark's 6 and 8
    // digits, as in ".a.part-00000000". The test looks at fixed places from the end, so a mark
    // elsewhere in the name does not count.
    if (name.size() < 2 + mark + clientIdDigits || name[0] != '.')
        return false;
    const auto tail = name.substr(name.size() - clientIdDigits);
    return name.substr(name.size() - clientIdDigits - mark, mark) == partMark
           && std::all_of(tail.begin(), tail.end(),
                          [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

} // namespace

std::string LumaraSFTPClient::temporaryMarkOf(std::string_view publicKeyLine)
{
    return partMark + clientIdOf(publicKeyLine);
}

void LumaraSftpAccount::setSource(std::function<juce::String()> source)
{
    std::lock_guard<std::mutex> lock(accountMutex());
    accountSource() = std::move(source);
}

juce::String LumaraSftpAccount::name()
{
    // The source runs while the mutex is held, so it must not call setSource or name() itself:
    // std::mutex is not recursive and the thread would wait for itself. Without a source the name
    // is empty, and connect then reports that no account is set.
    std::lock_guard<std::mutex> lock(accountMutex());
    return accountSource() ? accountSource()() : juce::String();
}

// --- the worker ----------------------------------------------------------------

// Everything the "Lumara SFTP" thread does. The state above `thread` is
// shared under `mutex`; the connection and the buffer are the thread's own.
class LumaraSFTPClient::Worker
{
public:
    struct Config
    {
        juce::String host, serial, user, account, uploadFolder, mediaFolder;

        // The two folders are left out on purpose of the comparison: a session does not depend on
        // them, so changing a folder keeps the open one. A change in any of these four makes
        // ensureConnection log in anew.
        bool sameLogin(const Config& o) const
        {
            return host == o.host && serial == o.serial && user == o.user && account == o.account;
        }
    };

    Worker(LumaraSFTPClient& c, Clock& k, const juce::File& keyFolder, int p)
        : owner(c), clock(k), keys(keyFolder), port(p)
    {
    }

    ~Worker() { stop(); }

    void start()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A second call does nothing while the thread exists. After stop() it does nothing either,
        // since stopping is not reset: a stopped worker cannot be started again.
        if (thread.joinable() || stopping)
            return;
        initialiseLibssh2();
        thread = std::thread([this] {
            platform::nameThisThread("Lumara SFTP");
            run();
        });
    }

    void stop()
    {
        {
            // Two flags for two readers: stopping belongs to the condition variable's predicate
            // and changes under the mutex, while stopFlag is read without the lock inside
            // transfers. Calling stop again is harmless, because a joined thread is not joinable;
            // the client's destructor calls it and ~Worker does so once more. It must not be
            // called on the worker's own thread, which would wait for itself.
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            stopFlag = true;
        }
        wake.notify_all();
        if (thread.joinable())
            thread.join();
    }

    template <typename F>
    void configure(F&& change)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // change runs under the lock and so must not call back into the worker. Work in
            // progress keeps the copy of the configuration it started with; the new values count
            // from the thread's next round.
            change(config);
        }
        wake.notify_all();
    }

    Config currentConfig() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return config;
    }

    void setEnabled(bool on)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Switching on also asks for a listing. Switching off ends a running transfer through
            // halted(), which the waits look at between their slices, and the thread then closes
            // the session.
            enabledFlag = on;
            if (on)
                listingWanted = true;
        }
        wake.notify_all();
    }

    bool enabled() const { return enabledFlag.load(); }

    // Newest last; the last one runs first.
    void push(std::vector<Task> tasks)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (auto& t : tasks)
                queue.push_back(std::move(t));
        }
        wake.notify_all();
    }

    bool queueEmpty() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return queue.empty();
    }

    bool idle() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Stricter than queueEmpty: a task that was taken from the queue counts until its notices
        // have run on the message thread, so idle cannot be true between a task's end and the
        // report of it.
        return queue.empty() && unreported == 0;
    }

    void flush()
    {
        std::lock_guard<std::mutex> lock(mutex);
        queue.clear();
    }

    void requestListing()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            listingWanted = true;
        }
        wake.notify_all();
    }

private:
    void run();
    void runTask(Task task, const juce::String& connectError);
    void runListing(const Config& c);
    juce::String runStep(const Task& task);

    // --- the connection ---
    juce::String connect(const Config& c);
    // The session for c: the open one when it was made for c's login.
    juce::String ensureConnection(const Config& c);
    juce::String openSocket(const juce::String& hostText);
    // The channel of the file service, its version and extensions.
    juce::String startFileService(const juce::String& where);
    void closeConnection();
    bool connected() const { return channel != nullptr && serviceReady; }

    juce::String stopText() const
    {
        return stopFlag ? juce::String("The client was closed.")
                        : juce::String("The transfer stopped: the console is no longer on line.");
    }
    bool halted() const { return stopFlag.load() || !enabledFlag.load(); }

    // Waits for the socket as libssh2 asks, at most one slice; the reason
    // to give up when the client halts or nothing came since sinceMs.
    juce::String waitSocket(std::int64_t sinceMs);
    // Calls f until it stops answering EAGAIN; its last answer, and in why
    // the reason when the wait gave up first.
    template <typename F>
    int drive(F&& f, juce::String& why)
    {
        // The start is taken once for the whole operation, so a login step must finish within
        // peerTimeoutMs even if some bytes keep arriving. awaitReply and the transfers start their
        // time anew with each movement. f is called again after each EAGAIN, so it must be a call
        // that libssh2 lets one repeat with the same arguments.
        const auto since = clock.nowMs();
        for (;;)
        {
            const int rc = f();
            if (rc != LIBSSH2_ERROR_EAGAIN)
                return rc;
            why = waitSocket(since);
            if (why.isNotEmpty())
                return rc;
        }
    }
    // A failure of the link itself: the session cannot be used afterwards.
    juce::String sessionError(const juce::String& what, int rc);
    juce::String malformed(const juce::String& what);
    // A request the console refused; the link stands.
    juce::String statusError(const juce::String& what, std::uint32_t code);

    // --- the exchange on the channel ---
    struct Reply
    {
        std::uint8_t type = 0;
        std::uint32_t id = 0;
        std::vector<char> body; // after the id
    };
    // A new request of that type in outgoing, up to its length, which
    // finishRequest sets; its id.
    std::uint32_t beginRequest(std::uint8_t type);
    void finishRequest();
    // Sends what waits and takes in what came, without waiting; moved tells
    // whether anything went either way.
    juce::String pump(const juce::String& what, bool& moved);
    // Hands each whole reply that came to f(type, id, body, size), which
    // answers a reason to stop; leaves a partial one for later.
    template <typename F>
    juce::String eachReply(const juce::String& what, F&& f);
    // Sends what waits and waits for the reply to id; replies to other ids
    // (of an abandoned transfer) are dropped.
    juce::String awaitReply(std::uint32_t id, Reply& reply, const juce::String& what);
    // A status reply that must say OK.
    juce::String expectOk(const Reply& reply, const juce::String& what);
    juce::String simpleRequest(std::uint8_t type, const juce::String& path, const juce::String& what);

    // --- the remote operations ---
    struct Entry
    {
        std::string name;
        unsigned long permissions = 0;
        bool hasPermissions = false;
        std::optional<std::uint32_t> modified; // seconds since 1970, the console's clock
        // An entry that the server listed without permissions is neither a file nor a folder: it
        // appears in no listing, and removeTree handles it as something to delete, not to enter.
        bool isFile() const { return hasPermissions && LIBSSH2_SFTP_S_ISREG(permissions); }
        bool isFolder() const { return hasPermissions && LIBSSH2_SFTP_S_ISDIR(permissions); }
    };
    juce::String openHandle(const juce::String& path, std::uint8_t type, std::uint32_t flags, std::string& handle,
                            const juce::String& what);
    juce::String closeHandle(const std::string& handle, const juce::String& what);
    juce::String sizeOf(const std::string& handle, std::uint64_t& size, bool& known, const juce::String& what);
    // The folder's entries with safe names; missing set (and no error) when
    // there is no such folder and that is allowed.
    juce::String readFolder(const juce::String& folder, std::vector<Entry>& out, bool* missing = nullptr);
    // sweep: the media folder, from which what uploads left goes first.
    juce::String listItems(const juce::String& folder, std::vector<Item>& out, bool sweep);
    // Removes from folder's entries the files this installation's uploads
    // left there more than a day ago, once no task of this program runs;
    // one line each.
    juce::String removeLeftTemporaries(const juce::String& folder, const std::vector<Entry>& entries);
    juce::String upload(const Task& t);
    juce::String convertToWav(const Task& t);
    // The bytes of local.fd to the open handle; their count in sent.
    juce::String sendFile(int fd, const std::string& handle, std::optional<crypto::Md5Hasher>& hasher,
                          std::uint64_t total, std::uint64_t& sent, const juce::String& what);
    juce::String download(const Task& t);
    // Into fd, from the open handle of a file of that size (when known).
    juce::String receiveFile(int fd, const std::string& handle, std::optional<std::uint64_t> size,
                             const juce::String& what);
    juce::String removeFile(const juce::String& path, const juce::String& what);
    // from to to, replacing a file at to when the server can (posix-rename);
    // orRemove: else removes a file at to first.
    juce::String moveFile(const juce::String& from, const juce::String& to, bool orRemove, const juce::String& what);
    juce::String renameFile(const Task& t);
    juce::String createFolder(const juce::String& path);
    juce::String removeTree(const juce::String& path, int depth, bool top);
    juce::String clearShows();
    juce::String lookUpLogo(const Task& t);

    // --- reports to the message thread ---
    void postStarted(const Task& t);
    void postProgress(float value, bool force);
    void postDone(const Task& t);
    void failTask(const Task& t, const juce::String& why);
    void postMessage(const juce::String& why);

    LumaraSFTPClient& owner;
    Clock& clock;
    LumaraSshKeys keys;
    const int port;

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::vector<Task> queue;
    int unreported = 0; // tasks taken whose notices have not been delivered
    Config config;
    bool listingWanted = false;
    bool stopping = false;
    std::atomic<bool> stopFlag { false };
    std::atomic<bool> enabledFlag { false };
    std::thread thread;

    // The thread's own.
    int socketFd = -1;
    SessionArena arena; // outlives the session
    LIBSSH2_SESSION* session = nullptr;
    LIBSSH2_CHANNEL* channel = nullptr;
    bool serviceReady = false;
    bool linkBroken = false;      // since the last connect: the session is of no more use
    std::uint32_t lastStatus = 0; // of the last refused request
    bool posixRename = false;     // the server offers posix-rename@openssh.com
    std::size_t readLimit = defaultRequestBytes, writeLimit = defaultRequestBytes;
    std::string clientId; // of this installation's key
    std::uint32_t nextId = 0;
    // Requests not yet sent from outStart on; replies taken in, [inStart, inEnd).
    ByteBuffer outgoing;
    // outStart counts the bytes of outgoing that libssh2 already took. requestStart is where the
    // request being built begins; it holds only between beginRequest and finishRequest, because
    // pump may shift the buffer's bytes.
    std::size_t outStart = 0, requestStart = 0;
    ByteBuffer incoming;
    std::size_t inStart = 0, inEnd = 0;
    int blockedDirections = 0; // what the last calls that got EAGAIN waited for
    Config connectedWith;
    std::int64_t lastProgressMs = 0;
    float lastProgress = -1.0f;
};

void LumaraSFTPClient::Worker::run()
{
    for (;;)
    {
        bool taskWaits = false;
        Config c;
        {
            std::unique_lock<std::mutex> lock(mutex);
            // Tasks wake the thread even when transfers are disabled, so that they are reported as
            // failed and do not lie waiting. A wanted listing waits quietly in that case: the wish
            // stays set until transfers are enabled.
            wake.wait(lock, [this] { return stopping || !queue.empty() || (listingWanted && enabledFlag); });
            if (stopping)
                break;
            c = config;
            // Tasks go before listings. The wish is cleared just before the listing runs, so a
            // request that arrives during it sets the flag again and brings another round.
            taskWaits = !queue.empty();
            if (!taskWaits)
                listingWanted = false;
        }
        if (!taskWaits)
            runListing(c);
        else
        {
            // Connected first, then the newest task is taken: tasks queued
            // together meanwhile run newest first.
            juce::String why;
            if (enabledFlag)
                why = ensureConnection(c);
            Task task;
            {
                // Connecting can take seconds and the lock is not held meanwhile, so the message
                // thread may have flushed the queue or pushed newer tasks. The queue is therefore
                // looked at again before a task is taken.
                std::lock_guard<std::mutex> lock(mutex);
                if (queue.empty())
                    continue; // flushed meanwhile
                task = std::move(queue.back());
                queue.pop_back();
                // Raised under the same lock that removes the task, so idle() cannot see an empty
                // queue and a zero count in between.
                ++unreported;
            }
            runTask(std::move(task), why);
            // After the task's own notice: whoever waits for an idle client
            // has heard how it ended.
            owner.poster.post([this] {
                std::lock_guard<std::mutex> lock(mutex);
                --unreported;
            });
        }

        // Idle: the session goes until there is work again.
        bool idle = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // A finished task has just asked for a listing, so this is normally false right after
            // one and the listing reuses the open session. The session is closed after that.
            idle = queue.empty() && !(listingWanted && enabledFlag);
        }
        if (idle || !enabledFlag)
            closeConnection();
    }
    closeConnection();
}

juce::String LumaraSFTPClient::Worker::ensureConnection(const Config& c)
{
    // A session made for another host, serial or account is of no use. It is closed first, so
    // connected() below answers false and a new login follows.
    if (connected() && !connectedWith.sameLogin(c))
        closeConnection();
    return connected() ? juce::String() : connect(c);
}

void LumaraSFTPClient::Worker::runTask(Task task, const juce::String& connectError)
{
    // The count is tied to a scope, so each return below lowers it again, including the early ones
    // for failures.
    struct Running
    {
        Running() { ++tasksRunning(); }
        ~Running() { --tasksRunning(); }
    } running;
    // Reported as failed without a start before it: a listener must not expect taskStarted ahead
    // of each taskFailed.
    if (!enabledFlag)
    {
        failTask(task, "The console is not on line.");
        return;
    }
    // A logo download is reported as one only once its file is known.
    if (task.type != logoDownloadTask)
        postStarted(task);

    juce::String why = connectError;
    if (why.isEmpty() && !connected())
        why = "The console is not connected.";
    if (why.isEmpty() && task.type == logoDownloadTask)
    {
        // The task changes its type once the logo is found, so runStep and the later notices see
        // an ordinary download. If the logo is missing, the failure notice still carries the logo
        // type and no start was announced.
        why = lookUpLogo(task);
        if (why.isEmpty())
        {
            task.type = downloadTask;
            postStarted(task);
        }
    }
    if (why.isEmpty())
        why = runStep(task);

    {
        std::lock_guard<std::mutex> lock(mutex);
        listingWanted = true; // the folders may have changed, also by a failed task
    }
    if (why.isEmpty())
    {
        postDone(task);
        return;
    }
    // A failed step may leave the session half way through a request.
    closeConnection();
    failTask(task, why);
}

// A file opened by its descriptor, for the WAV writer (which seeks back to
// finish the header).
class DescriptorOutputStream final : public juce::OutputStream
{
public:
    // Takes over the descriptor, so nobody else may close it after this. Writes go straight to the
    // file without a buffer of its own, which leaves nothing for flush to do.
    explicit DescriptorOutputStream(int f) : fd(f) {}
    ~DescriptorOutputStream() override { ::close(fd); }
    void flush() override {}
    bool setPosition(juce::int64 p) override { return ::lseek(fd, static_cast<off_t>(p), SEEK_SET) == p; }
    juce::int64 getPosition() override { return ::lseek(fd, 0, SEEK_CUR); }
    bool write(const void* data, size_t bytes) override { return platform::writeAll(fd, data, bytes); }

private:
    const int fd;
};

// Gives an empty text on success, otherwise a sentence for the user. A failure after the output
// was created can leave a partial file behind; queueChecked therefore has it made in a folder of
// its own, which is removed when the task fails. progress and stop may both be empty functions.
juce::String LumaraSFTPClient::ConvertToWav(const juce::File& sourceFile, const juce::File& output,
                                            const std::function<void(float)>& progress,
                                            const std::function<bool()>& stop)
{
    constexpr int rate = 48000;
    const auto name = sourceFile.getFileName();
    // Compressed sounds through libavcodec, whose decoders are the quick
    // ones; a WAV, or a sound it cannot open, through the exporter's source.
    std::unique_ptr<LumaraAudioDecoder> decoder;
    if (!sourceFile.hasFileExtension("wav;bwf"))
    {
        decoder = std::make_unique<LumaraAudioDecoder>(sourceFile, rate);
        // The decoder's reason is dropped here, because the second reader gets its turn. If that
        // one fails as well, its error is what the user sees.
        if (decoder->error().isNotEmpty())
            decoder.reset();
    }
    std::unique_ptr<ExportSource> source;
    if (decoder == nullptr)
    {
        juce::AudioFormatManager formats;
        formats.registerFormat(new juce::WavAudioFormat(), true);
        formats.registerFormat(new kelm::LAMEEncoderAudioFormat(), false);
        juce::String error;
        source = ExportSource::open({ sourceFile.getFullPathName() }, formats, double(rate), error);
        if (source == nullptr)
            return name + " cannot be converted: " + error;
    }
    const int channels = decoder != nullptr ? decoder->channels() : source->channels();
    if (channels < 1 || channels > 2)
        return name + " cannot be converted: it has more than two channels.";
    const auto out = output.getFullPathName().toStdString();
    // O_EXCL refuses a name that exists and O_NOFOLLOW a link, so the conversion writes only to a
    // file it made itself. The mode lets no other user read it.
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return name + " cannot be converted: its WAV cannot be made (" + juce::String(std::strerror(errno)) + ").";
    auto* stream = new DescriptorOutputStream(fd);
    juce::WavAudioFormat wav;
    // On success the writer owns the stream, and the stream the descriptor, so resetting the
    // writer closes the file. On failure the stream still belongs to this function, hence the
    // delete below.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream, double(rate), static_cast<unsigned int>(channels), 24, {}, 0));
    if (writer == nullptr)
    {
        delete stream;
        return name + " cannot be converted: its WAV cannot be written.";
    }
    // For the decoder this is an estimate used for progress alone, and it may be 0. For the export
    // source it is also the range that start is asked to deliver.
    const auto frames = decoder != nullptr ? std::uint64_t(decoder->expectedFrames()) : source->outputFrames();
    if (source != nullptr && !source->start(0, frames))
        return name + " cannot be converted: it cannot be resampled.";
    juce::AudioBuffer<float> block(channels, ExportSource::blockFrames);
    std::uint64_t written = 0;
    for (;;)
    {
        // Asked before each block, so a stop takes effect after at most one more block has been
        // read and written.
        if (stop && stop())
            return name + " was not converted: stopped.";
        const int n = decoder != nullptr ? decoder->read(block.getArrayOfWritePointers(), ExportSource::blockFrames)
                                         : source->read(block, ExportSource::blockFrames);
        if (n < 0)
            return name + " cannot be converted: reading it failed"
                   + (decoder != nullptr ? " (" + decoder->error() + ")." : juce::String("."));
        if (n == 0)
            break;
        if (!writer->writeFromAudioSampleBuffer(block, 0, n))
            return name + " cannot be converted: writing its WAV failed.";
        written += static_cast<std::uint64_t>(n);
        // The estimate can be too short, so the ratio is capped at 1. Without an estimate the
        // progress stays at 0 until the final 1 below.
        if (progress)
            progress(frames > 0 ? static_cast<float>(std::min(1.0, double(written) / double(frames))) : 0.0f);
    }
    writer.reset(); // finishes the header and closes the file
    // Done, whatever the estimate of its length said.
    if (progress)
        progress(1.0f);
    return {};
}

juce::String LumaraSFTPClient::Worker::convertToWav(const Task& t)
{
    // Both paths of a conversion task are local: localPath is the sound and remotePath the WAV to
    // make, which is the file the paired upload then sends.
    const auto why = ConvertToWav(
        juce::File(t.localPath), juce::File(t.remotePath), [this](float p) { postProgress(p, false); },
        [this] { return halted(); });
    // A halt wins over the conversion's own answer, even over a success, so a task cut short by
    // going off line is reported with that reason.
    return halted() ? stopText() : why;
}

juce::String LumaraSFTPClient::Worker::runStep(const Task& task)
{
    // A logo download does not arrive here under its own type, since runTask has turned it into a
    // download. A type that is not listed becomes an ordinary task failure.
    switch (task.type)
    {
        case downloadTask: return download(task);
        case uploadTask: return upload(task);
        case deleteTask: return removeFile(task.remotePath, "delete");
        case renameTask: return renameFile(task);
        case createFolderTask: return createFolder(task.remotePath);
        case removeFolderTask: return removeTree(task.remotePath, 0, true);
        case clearShowsTask: return clearShows();
        case convertTask: return convertToWav(task);
        default: return "The task type " + juce::String(task.type) + " is not known to the file service.";
    }
}

void LumaraSFTPClient::Worker::runListing(const Config& c)
{
    if (!enabledFlag || (c.mediaFolder.isEmpty() && c.uploadFolder.isEmpty()))
        return;
    if (const auto why = ensureConnection(c); why.isNotEmpty())
    {
        // When the client was halted the failed connection is no news, so nothing is shown.
        if (!halted())
            postMessage(why);
        return;
    }

    // Answers false only when the client halted, which ends the whole listing. A folder that
    // cannot be listed is reported, shown as empty, and still answers true, so the other folder
    // gets its turn.
    const auto listOne = [this](const juce::String& folder, bool media) {
        std::vector<Item> list;
        const auto error = listItems(folder, list, media);
        if (error.isNotEmpty() && halted())
            return false;
        if (error.isNotEmpty())
        {
            // The listing is empty then: what it held may be gone. The
            // session may be half way through a request: it goes.
            list.clear();
            closeConnection();
            postMessage(error);
        }
        auto* client = &owner;
        // Runs later on the message thread, where items and the properties belong. It captures the
        // client and not the worker; the client's destructor cancels what is still posted, so the
        // pointer is valid whenever this runs. The lambda is mutable so that the list can be moved
        // out of it.
        owner.poster.post([client, folder, media, list = std::move(list)]() mutable {
            // A folder changed since is listed anew; this one is stale.
            if (media)
            {
                if (client->mediaFolder.get() != folder)
                    return;
                client->items = std::move(list);
            }
            else
            {
                if (client->worker->currentConfig().uploadFolder != folder)
                    return;
                client->uploadFolderItems = std::move(list);
            }
            client->listChanged();
        });
        return true;
    };
    if (c.mediaFolder.isNotEmpty() && !listOne(c.mediaFolder, true))
        return;
    // ensureConnection opens a new session when the first folder's failure closed the old one, and
    // costs nothing when it is still open.
    if (c.uploadFolder.isNotEmpty() && ensureConnection(c).isEmpty())
        listOne(c.uploadFolder, false);
}

// --- the connection ---

juce::String LumaraSFTPClient::Worker::waitSocket(std::int64_t sinceMs)
{
    if (halted())
        return stopText();
    // Counted from sinceMs, which the caller chooses: the start of an operation in drive, the last
    // movement in the transfers. Setting linkBroken keeps callers from sending clean-up requests
    // to a console that does not answer.
    if (clock.nowMs() - sinceMs >= peerTimeoutMs)
    {
        linkBroken = true;
        return "The console did not answer for " + juce::String(peerTimeoutMs / 1000) + " seconds.";
    }
    pollfd p { socketFd, 0, 0 };
    // What the exchange on the channel was blocked on, else what libssh2 says.
    int directions = blockedDirections;
    if (directions == 0 && session != nullptr)
        directions = libssh2_session_block_directions(session);
    blockedDirections = 0;
    if ((directions & LIBSSH2_SESSION_BLOCK_INBOUND) != 0)
        p.events |= POLLIN;
    if ((directions & LIBSSH2_SESSION_BLOCK_OUTBOUND) != 0)
        p.events |= POLLOUT;
    // If neither side named a direction, the wait is for incoming bytes. The result of poll does
    // not matter: after a slice the caller tries its call again anyway, and an empty answer from
    // here means just that.
    if (p.events == 0)
        p.events = POLLIN;
    ::poll(&p, 1, pollSliceMs);
    return {};
}

juce::String LumaraSFTPClient::Worker::openSocket(const juce::String& hostText)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // Numeric only: a name lookup could block beyond every time-out.
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(hostText.toRawUTF8(), std::to_string(port).c_str(), &hints, &found) != 0 || found == nullptr)
        return "The console's address \"" + hostText + "\" is not a numeric IP address.";
    const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        ::freeaddrinfo(found);
        return "No socket for the console: " + juce::String(std::strerror(errno));
    }
    // Stored before the connect, so that closeConnection, which connect calls on any failure, also
    // closes a socket that never got through.
    socketFd = fd;
    const int rc = ::connect(fd, found->ai_addr, found->ai_addrlen);
    ::freeaddrinfo(found);
    const auto where = hostText + ":" + juce::String(port);
    if (rc != 0 && errno != EINPROGRESS)
        return "The console at " + where + " cannot be reached: " + juce::String(std::strerror(errno));
    if (rc != 0)
    {
        const auto since = clock.nowMs();
        for (;;)
        {
            if (halted())
                return stopText();
            if (clock.nowMs() - since >= peerTimeoutMs)
                return "The console at " + where + " did not answer.";
            // The socket turns writable when the attempt has ended, whether it worked or not. The
            // outcome is read from SO_ERROR afterwards; without that a refused connection would
            // look like an open one.
            pollfd p { fd, POLLOUT, 0 };
            if (::poll(&p, 1, pollSliceMs) > 0)
                break;
        }
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return "The console at " + where + " cannot be reached: " + juce::String(std::strerror(error));
    }
    // Many requests are a few dozen bytes. Without this the system could hold a small one back
    // until earlier data is acknowledged, which would slow every question that waits for its
    // answer.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return {};
}

juce::String LumaraSFTPClient::Worker::sessionError(const juce::String& what, int rc)
{
    // Callers read this flag to tell a dead link from a refusal: with it set, upload does not try
    // to delete its temporary file and createFolder does not look whether the folder exists.
    linkBroken = true;
    char* message = nullptr;
    int length = 0;
    if (session != nullptr)
        libssh2_session_last_error(session, &message, &length, 0);
    const auto detail = message != nullptr && length > 0 ? juce::String::fromUTF8(message, length) : juce::String(rc);
    return what + ": the connection failed (" + detail + ").";
}

juce::String LumaraSFTPClient::Worker::malformed(const juce::String& what)
{
    // Handled like a dead link: nothing further is asked in this session, and the callers skip
    // their clean-up requests.
    linkBroken = true;
    return what + ": the console's file service sent a malformed reply.";
}

juce::String LumaraSFTPClient::Worker::statusError(const juce::String& what, std::uint32_t code)
{
    // Remembered for the callers that accept certain refusals: readFolder a missing folder,
    // moveFile an unsupported or denied extension. beginRequest sets it back to 0, so it speaks of
    // the latest request only. linkBroken is left alone, because the exchange can go on.
    lastStatus = code;
    const char* text = nullptr;
    switch (code)
    {
        case LIBSSH2_FX_NO_SUCH_FILE:
        case LIBSSH2_FX_NO_SUCH_PATH: text = "no such file or folder"; break;
        case LIBSSH2_FX_PERMISSION_DENIED:
        case LIBSSH2_FX_WRITE_PROTECT: text = "permission denied"; break;
        case LIBSSH2_FX_NO_SPACE_ON_FILESYSTEM:
        case LIBSSH2_FX_QUOTA_EXCEEDED: text = "the console's disk is full"; break;
        case LIBSSH2_FX_FILE_ALREADY_EXISTS: text = "the name is taken"; break;
        case LIBSSH2_FX_DIR_NOT_EMPTY: text = "the folder is not empty"; break;
        case LIBSSH2_FX_NOT_A_DIRECTORY: text = "not a folder"; break;
        case LIBSSH2_FX_FAILURE: text = "the console refused it"; break;
        default: break;
    }
    return what + ": " + (text != nullptr ? juce::String(text) : "SFTP status " + juce::String((int) code)) + ".";
}

juce::String LumaraSFTPClient::Worker::connect(const Config& c)
{
    // Starts from nothing, whatever an earlier attempt left. The tests that need no network come
    // next, so a missing setting is reported without opening a socket.
    closeConnection();
    if (c.host.isEmpty())
        return "The console's address is not known.";
    // The user set for this console goes before the general account name, which only fills in when
    // the user is empty.
    const auto login = c.user.isNotEmpty() ? c.user : c.account;
    if (login.isEmpty())
        return "No account name for the console's file service is set (the setting \"LumaraSftpAccount\").";
    if (!LumaraSshKeys::isUsableSerial(c.serial))
        return "The console's serial number is not known, so its host key cannot be checked.";
    auto identity = keys.loadOrCreate();
    if (!identity.ok())
        return identity.error;

    if (auto why = openSocket(c.host); why.isNotEmpty())
    {
        closeConnection();
        return why;
    }
    const auto where = c.host + ":" + juce::String(port);
    session = libssh2_session_init_ex(&SessionArena::allocate, &SessionArena::release, &SessionArena::reallocate,
                                      &arena);
    if (session == nullptr)
    {
        closeConnection();
        return "No SSH session could be made.";
    }
    // In this mode libssh2 answers EAGAIN where it would wait. That is what lets drive and
    // waitSocket cut the waits into slices and notice a halt.
    libssh2_session_set_blocking(session, 0);
    libssh2_session_flag(session, LIBSSH2_FLAG_COMPRESS, 0);

    juce::String why;
    int rc = drive([this] { return libssh2_session_handshake(session, socketFd); }, why);
    if (why.isEmpty() && rc != 0)
        why = sessionError("The console at " + where + " did not start an SSH session", rc);
    if (why.isEmpty())
    {
        const char* hash = libssh2_hostkey_hash(session, LIBSSH2_HOSTKEY_HASH_SHA256);
        LumaraSshKeys::Sha256 digest {};
        if (hash == nullptr)
            why = "The console at " + where + " sent no host key.";
        else
        {
            // Copied because the bytes belong to the session. libssh2 gives the raw digest, not
            // text, and its length is that of the array.
            std::memcpy(digest.data(), hash, digest.size());
            // Checked before the login, so a console that is not the pinned
            // one never sees our key.
            const auto check = keys.checkHostKey(c.serial, digest);
            // Two answers let the login go on: the key was pinned just now, at the first meeting
            // with this serial, or it equals the pinned one. Anything else ends the connection
            // with the reason from the check.
            if (check.status != LumaraSshKeys::HostKeyStatus::pinnedNow
                && check.status != LumaraSshKeys::HostKeyStatus::matches)
                why = check.error;
        }
    }
    if (why.isEmpty())
    {
        const auto name = login.toStdString();
        const auto& pem = identity.privateKeyPem.text();
        rc = drive(
            [&] {
                // No public key is given: libssh2 derives it from the private one. The PEM text is
                // read from memory and so needs no file at this point, and it must stay alive
                // until drive returns, since the call is repeated after EAGAIN.
                return libssh2_userauth_publickey_frommemory(session, name.data(), name.size(), nullptr, 0, pem.data(),
                                                             pem.size(), nullptr);
            },
            why);
        if (why.isEmpty() && rc != 0)
            why = "The console at " + where + " refused the login of \"" + login + "\" with this installation's key.";
    }
    // Kept for the names of temporary files, and taken before the identity is overwritten in the
    // next step.
    if (why.isEmpty())
        clientId = clientIdOf(identity.publicLine);
    identity = LumaraSshKeys::Identity(); // wiped
    if (why.isEmpty())
        why = startFileService(where);
    if (why.isNotEmpty())
    {
        closeConnection();
        return why;
    }
    // Set only after each step succeeded, so the comparison in ensureConnection is made against a
    // login that really took place.
    connectedWith = c;
    return {};
}

void LumaraSFTPClient::Worker::closeConnection()
{
    // The socket goes first: libssh2's farewells then fail at once instead of
    // waiting for a console that may be gone, and what they hold is freed.
    if (socketFd >= 0)
        ::shutdown(socketFd, SHUT_RDWR);
    // Each part is tested on its own, so this can be called at any stage of a connection and also
    // when there is none. The channel goes before the session it belongs to.
    if (channel != nullptr)
    {
        // Ten tries at most, so a call that keeps answering EAGAIN cannot hold up the thread. What
        // libssh2 has not freed by then is released by the arena below.
        for (int i = 0; i < 10 && libssh2_channel_free(channel) == LIBSSH2_ERROR_EAGAIN; ++i)
        {
        }
        channel = nullptr;
    }
    if (session != nullptr)
    {
        for (int i = 0; i < 10 && libssh2_session_free(session) == LIBSSH2_ERROR_EAGAIN; ++i)
        {
        }
        session = nullptr;
    }
    // Must come after the session is given up: the session's memory lies in the arena. From here
    // on no libssh2 pointer of the old session may be used.
    arena.releaseAll();
    if (socketFd >= 0)
        ::close(socketFd);
    socketFd = -1;
    serviceReady = false;
    linkBroken = false;
    posixRename = false;
    readLimit = writeLimit = defaultRequestBytes;
    outgoing.release();
    incoming.release();
    // The indices go back together with the buffers they point into; an old one would lie beyond
    // the released memory. nextId is not reset and simply counts on.
    outStart = requestStart = inStart = inEnd = 0;
    blockedDirections = 0;
}

juce::String LumaraSFTPClient::Worker::startFileService(const juce::String& where)
{
    const auto what = "The console at " + where + " offers no file service";
    juce::String why;
    int rc = drive(
        [this] {
            // libssh2 returns null both for "not yet" and for a failure. Its error number tells
            // them apart, and drive goes on waiting when that is EAGAIN. The lambda stores the
            // channel itself, so closeConnection frees it if a later step fails.
            channel = libssh2_channel_open_ex(session, "session", 7, channelWindowBytes, LIBSSH2_CHANNEL_PACKET_DEFAULT,
                                              nullptr, 0);
            return channel != nullptr ? 0 : libssh2_session_last_errno(session);
        },
        why);
    if (why.isEmpty() && channel == nullptr)
        why = sessionError(what, rc);
    if (why.isEmpty())
    {
        // What the file service writes to its standard error is not read: it
        // must not take up the window.
        drive([this] { return libssh2_channel_handle_extended_data2(channel, LIBSSH2_CHANNEL_EXTENDED_DATA_IGNORE); },
              why);
    }
    if (why.isEmpty())
    {
        rc = drive([this] { return libssh2_channel_process_startup(channel, "subsystem", 9, "sftp", 4); }, why);
        if (why.isEmpty() && rc != 0)
            why = sessionError(what, rc);
    }
    if (why.isNotEmpty())
        return why;

    // Room for an unfinished reply of the longest kind and one more read behind it, 2 MiB
    // together. With less, a long reply could fill the buffer without ever becoming whole.
    incoming.resize(maxReplyBytes + readSliceBytes);
    // INIT carries the version where other requests carry their id.
    beginRequest(fxp::init);
    // Offset 5 lies behind the length (4 bytes) and the type (1), where beginRequest wrote an id.
    // That number is replaced by 3, the version this client speaks.
    setU32(outgoing.data() + requestStart + 5, 3);
    finishRequest();
    Reply reply;
    if (auto w = awaitReply(3, reply, what); w.isNotEmpty())
        return w;
    if (reply.type != fxp::version)
        return malformed(what);
    // The server's version arrives in the same place as an id, so Reply::id holds it here. What
    // follows in the body are pairs of extension names and their data.
    if (reply.id < 3)
        return what + " of SFTP version 3 or later (it speaks version " + juce::String((int) reply.id) + ").";
    bool limits = false;
    PacketReader r(reply.body.data(), reply.body.size());
    while (!r.ended())
    {
        std::string_view name, data;
        if (!r.text(name) || !r.text(data))
            return malformed(what);
        // Extension pairs may come in any order, so both flags collect over the whole loop. A name
        // with other data than "1" is not used, since it would be another version of the
        // extension.
        posixRename = posixRename || (name == "posix-rename@openssh.com" && data == "1");
        limits = limits || (name == "limits@openssh.com" && data == "1");
    }
    if (limits)
    {
        const auto id = beginRequest(fxp::extended);
        putText(outgoing, "limits@openssh.com");
        finishRequest();
        if (auto w = awaitReply(id, reply, what); w.isNotEmpty())
            return w;
        std::uint64_t packet = 0, read = 0, write = 0;
        PacketReader l(reply.body.data(), reply.body.size());
        // Zero: no limit named.
        if (reply.type == fxp::extendedReply && l.u64(packet) && l.u64(read) && l.u64(write))
        {
            // A server that names 4194304 gets requests of 261120 bytes, one that names 65536 gets
            // 65536, and a zero keeps the default of 32768. If all three numbers are zero the
            // server has no limit to name and the client's own maximum applies. A refused limits
            // request leaves the defaults as well.
            if (read > 0)
                readLimit = static_cast<std::size_t>(std::min<std::uint64_t>(read, maxRequestBytes));
            if (write > 0)
                writeLimit = static_cast<std::size_t>(std::min<std::uint64_t>(write, maxRequestBytes));
            if (read == 0 && write == 0 && packet == 0)
                readLimit = writeLimit = maxRequestBytes;
        }
    }
    // Last, so connected() stays false for a channel whose start failed half way.
    serviceReady = true;
    return {};
}

// --- the exchange on the channel ---

std::uint32_t LumaraSFTPClient::Worker::beginRequest(std::uint8_t type)
{
    // Forgets the status of the request before, so that a caller which looks at lastStatus after a
    // failure does not read an older refusal.
    lastStatus = 0;
    requestStart = outgoing.size();
    const auto id = nextId++;
    // A packet is its length (4 bytes), its type (1), its id (4) and then the fields. The length
    // is not known yet, so zeros hold its place. Requests are appended behind earlier ones that
    // may still wait to be sent.
    putU32(outgoing, 0);
    putU8(outgoing, type);
    putU32(outgoing, id);
    return id;
}

void LumaraSFTPClient::Worker::finishRequest()
{
    // The length does not count its own four bytes: a request with 20 bytes of fields takes 29
    // bytes in the buffer and says 25. Without this call the server would read a length of 0.
    setU32(outgoing.data() + requestStart, static_cast<std::uint32_t>(outgoing.size() - requestStart - 4));
}

juce::String LumaraSFTPClient::Worker::pump(const juce::String& what, bool& moved)
{
    // Sends as much as libssh2 takes, then makes a single read. It does not wait, so the callers
    // loop: they use what came, pump again, and go to waitSocket only when nothing moved.
    moved = false;
    while (outStart < outgoing.size())
    {
        const auto n = libssh2_channel_write(channel, outgoing.data() + outStart, outgoing.size() - outStart);
        if (n == LIBSSH2_ERROR_EAGAIN || n == 0)
        {
            // The socket is full, or the console's window is.
            blockedDirections |= libssh2_session_block_directions(session);
            break;
        }
        if (n < 0)
            return sessionError(what, static_cast<int>(n));
        outStart += static_cast<std::size_t>(n);
        moved = true;
    }
    if (outStart == outgoing.size())
    {
        outgoing.clear();
        outStart = 0;
    }
    else if (outStart > outgoing.size() / 2)
    {
        // Bytes are shifted only once more than half was sent, so a shift copies fewer bytes than
        // have gone out since the last one: with 6 of 10 MB sent, 4 MB move.
        outgoing.eraseFront(outStart);
        outStart = 0;
    }

    if (inStart > 0 && incoming.size() - inEnd < readSliceBytes)
    {
        // When less than one slice of room is left, what is not yet taken moves to the front of
        // the buffer. This is where bytes that eachReply handed out go stale.
        std::memmove(incoming.data(), incoming.data() + inStart, inEnd - inStart);
        inEnd -= inStart;
        inStart = 0;
    }
    const auto room = std::min(incoming.size() - inEnd, readSliceBytes);
    if (room == 0)
        return {}; // whole replies wait to be taken
    // One read may bring several replies or a part of one. eachReply finds the borders.
    const auto n = libssh2_channel_read(channel, incoming.data() + inEnd, room);
    if (n > 0)
    {
        inEnd += static_cast<std::size_t>(n);
        moved = true;
    }
    else if (n == LIBSSH2_ERROR_EAGAIN)
        blockedDirections |= LIBSSH2_SESSION_BLOCK_INBOUND | libssh2_session_block_directions(session);
    else if (n < 0)
        return sessionError(what, static_cast<int>(n));
    else if (libssh2_channel_eof(channel) != 0)
    {
        // Reading zero bytes is no failure by itself. Together with the channel's end it means
        // that the service has gone and no answer can come any more.
        linkBroken = true;
        return what + ": the connection failed (the console's file service ended).";
    }
    return {};
}

template <typename F>
juce::String LumaraSFTPClient::Worker::eachReply(const juce::String& what, F&& f)
{
    while (inEnd - inStart >= 4)
    {
        // The length covers the type and the id, so fewer than 5 cannot be right. The upper bound
        // matters as much: without it a nonsensical length would wait for more bytes than the
        // buffer can hold.
        const std::uint32_t length = getU32(incoming.data() + inStart);
        if (length < 5 || length > maxReplyBytes)
            return malformed(what);
        // The packet's end has not arrived. inStart stays on its first byte, so the next call
        // starts over with the same packet.
        if (inEnd - inStart < 4 + std::size_t(length))
            break;
        const char* packet = incoming.data() + inStart + 4;
        // Taken before f runs; its bytes stay until the next pump.
        inStart += 4 + std::size_t(length);
        juce::String why;
        // f has two ways to stop: false ends the loop quietly and leaves the remaining replies for
        // a later call, while a text in why ends it as an error. body points into incoming and
        // must be copied to outlive the next pump.
        const bool more = f(static_cast<std::uint8_t>(packet[0]), getU32(packet + 1), packet + 5,
                            std::size_t(length) - 5, why);
        if (why.isNotEmpty())
            return why;
        if (!more)
            break;
    }
    // With everything taken, both indices go back to the start and later reads have the whole
    // buffer without moving anything.
    if (inStart == inEnd)
        inStart = inEnd = 0;
    return {};
}

juce::String LumaraSFTPClient::Worker::awaitReply(std::uint32_t id, Reply& reply, const juce::String& what)
{
    // Counts from the last movement and not from the request, so a console that is slow but keeps
    // sending is not given up; only a silence of peerTimeoutMs is.
    auto since = clock.nowMs();
    for (;;)
    {
        bool found = false;
        auto why = eachReply(
            what, [&](std::uint8_t type, std::uint32_t replyId, const char* body, std::size_t size, juce::String&) {
                // The answer to INIT has no id, its version stands in that place, so it is
                // recognised by its type. Other ids belong to requests nobody waits for any more,
                // such as writes of a failed upload.
                if (replyId != id && type != fxp::version)
                    return true;
                reply.type = type;
                reply.id = replyId;
                // A copy, because the next pump may move or overwrite the packet's bytes while the
                // caller still reads them.
                reply.body.assign(body, body + size);
                found = true;
                return false;
            });
        if (why.isNotEmpty() || found)
            return why;
        bool moved = false;
        if (why = pump(what, moved); why.isNotEmpty())
            return why;
        if (moved)
        {
            since = clock.nowMs();
            continue;
        }
        if (why = waitSocket(since); why.isNotEmpty())
            return what + ": " + why;
    }
}

juce::String LumaraSFTPClient::Worker::expectOk(const Reply& reply, const juce::String& what)
{
    std::uint32_t code = 0;
    PacketReader r(reply.body.data(), reply.body.size());
    // A reply of another type, or one too short for its code, is a fault of the exchange and ends
    // the session, unlike a refusal, after which the session goes on.
    if (reply.type != fxp::status || !r.u32(code))
        return malformed(what);
    return code == fxp::ok ? juce::String() : statusError(what, code);
}

juce::String LumaraSFTPClient::Worker::simpleRequest(std::uint8_t type, const juce::String& path,
                                                     const juce::String& what)
{
    // Serves the requests whose only field is a path: remove, rmdir and mkdir. mkdir also takes an
    // attribute block, here the flag for permissions followed by the mode 0755.
    const auto id = beginRequest(type);
    putText(outgoing, path.toStdString());
    if (type == fxp::mkdir)
    {
        putU32(outgoing, fxp::attrPermissions);
        putU32(outgoing, 0755);
    }
    finishRequest();
    Reply reply;
    if (auto why = awaitReply(id, reply, what); why.isNotEmpty())
        return why;
    return expectOk(reply, what);
}

// --- the remote operations ---

juce::String LumaraSFTPClient::Worker::openHandle(const juce::String& path, std::uint8_t type, std::uint32_t flags,
                                                  std::string& handle, const juce::String& what)
{
    const auto id = beginRequest(type);
    putText(outgoing, path.toStdString());
    if (type == fxp::open)
    {
        putU32(outgoing, flags);
        // Only a request that creates a file carries a mode. For reading, the attribute flags are
        // 0 and nothing follows them.
        const bool creates = (flags & fxp::openCreate) != 0;
        putU32(outgoing, creates ? fxp::attrPermissions : 0);
        if (creates)
            putU32(outgoing, 0644);
    }
    finishRequest();
    Reply reply;
    if (auto why = awaitReply(id, reply, what); why.isNotEmpty())
        return why;
    PacketReader r(reply.body.data(), reply.body.size());
    std::string_view text;
    // The handle is the server's own text and is sent back unread; the protocol allows it at most
    // 256 bytes. The reader has not moved when the type does not match, so the status code can
    // still be read from the start below.
    if (reply.type == fxp::handle && r.text(text) && !text.empty() && text.size() <= 256)
    {
        handle = std::string(text);
        return {};
    }
    std::uint32_t code = 0;
    // A status that says OK is no answer to an open, since there would be no handle, and is
    // treated as malformed.
    if (reply.type == fxp::status && r.u32(code) && code != fxp::ok)
        return statusError(what, code);
    return malformed(what);
}

juce::String LumaraSFTPClient::Worker::closeHandle(const std::string& handle, const juce::String& what)
{
    // The answer is waited for and not assumed: upload renames its file only after the console has
    // confirmed the close.
    const auto id = beginRequest(fxp::close);
    putText(outgoing, handle);
    finishRequest();
    Reply reply;
    if (auto why = awaitReply(id, reply, what); why.isNotEmpty())
        return why;
    return expectOk(reply, what);
}

juce::String LumaraSFTPClient::Worker::sizeOf(const std::string& handle, std::uint64_t& size, bool& known,
                                              const juce::String& what)
{
    const auto id = beginRequest(fxp::fstat);
    putText(outgoing, handle);
    finishRequest();
    Reply reply;
    if (auto why = awaitReply(id, reply, what); why.isNotEmpty())
        return why;
    if (reply.type != fxp::attrs)
    {
        // A status instead of attributes: a refusal gives its reason, and a plain OK, which does
        // not answer the question, counts as malformed.
        const auto why = expectOk(reply, what);
        return why.isNotEmpty() ? why : malformed(what);
    }
    PacketReader r(reply.body.data(), reply.body.size());
    PacketReader::Attributes a;
    if (!r.attributes(a))
        return malformed(what);
    // The server may leave the size out. known then stays false and size is 0, so callers must
    // look at known before they compare.
    known = a.hasSize;
    size = a.size;
    return {};
}

juce::String LumaraSFTPClient::Worker::readFolder(const juce::String& folder, std::vector<Entry>& out, bool* missing)
{
    out.clear();
    const auto what = "The folder " + folder + " cannot be listed";
    std::string handle;
    if (auto why = openHandle(folder, fxp::opendir, 0, handle, what); why.isNotEmpty())
    {
        // Missing is accepted only when the server itself said so. A broken link or a halt also
        // ends without a handle, but says nothing about the folder.
        if (missing != nullptr && !linkBroken && lastStatus == LIBSSH2_FX_NO_SUCH_FILE && !halted())
        {
            *missing = true;
            return {};
        }
        return why;
    }
    std::size_t read = 0;
    for (bool done = false; !done;)
    {
        const auto id = beginRequest(fxp::readdir);
        putText(outgoing, handle);
        finishRequest();
        Reply reply;
        if (auto why = awaitReply(id, reply, what); why.isNotEmpty())
            return why; // the session is dropped: the handle goes with it
        PacketReader r(reply.body.data(), reply.body.size());
        std::uint32_t count = 0;
        if (reply.type == fxp::status)
        {
            // For a status reply count holds the status code. End-of-file is the regular end of a
            // listing; any other code is an error.
            if (!r.u32(count))
                return malformed(what);
            if (count == fxp::eof)
                break;
            return statusError(what, count);
        }
        if (reply.type != fxp::name || !r.u32(count))
            return malformed(what);
        for (std::uint32_t i = 0; i < count && !done; ++i)
        {
            std::string_view name, longName;
            PacketReader::Attributes attributes;
            if (!r.text(name) || !r.text(longName) || !r.attributes(attributes))
                return malformed(what);
            // A name longer than any file system holds ends the listing:
            // what came before it stays.
            if (name.size() >= maxNameBytes || ++read > maxReadEntries)
            {
                done = true;
                break;
            }
            // Names with a slash, ".." or control characters are left out, so a name from the
            // server joined to its folder stays directly below that folder. removeTree and the
            // sweep delete by such paths and rely on this. "." passes isSafeRemoteName and is
            // therefore tested here.
            if (!isSafeRemoteName(name) || name == ".")
                continue;
            Entry e;
            e.name = std::string(name);
            e.hasPermissions = attributes.hasPermissions;
            e.permissions = attributes.permissions;
            if (attributes.hasTimes)
                e.modified = attributes.modified;
            out.push_back(std::move(e));
            // Two limits work together: this one bounds what is kept, and the count against
            // maxReadEntries bounds what is read, so a flood of left-out names also comes to an
            // end. Setting done ends both loops, and the handle is closed normally.
            done = out.size() >= maxListedItems;
        }
    }
    return closeHandle(handle, what);
}

juce::String LumaraSFTPClient::Worker::removeLeftTemporaries(const juce::String& folder,
                                                             const std::vector<Entry>& entries)
{
    constexpr std::int64_t daySeconds = 24 * 60 * 60;
    const auto now = clock.wallMs() / 1000;
    for (const auto& e : entries)
    {
        // The age compares this computer's clock with the console's. Exactly one day, 86400
        // seconds, is not enough yet; 86401 is. An entry without a time stays. The count of tasks
        // is read anew for each entry, as another client may start an upload during the sweep.
        if (!e.isFile() || !e.modified || now - std::int64_t(*e.modified) <= daySeconds
            || !isOwnTemporaryName(e.name, clientId) || tasksRunning().load() != 0)
            continue;
        const auto path = folder + "/" + juce::String::fromUTF8(e.name.data(), static_cast<int>(e.name.size()));
        if (const auto why = removeFile(path, "remove"); why.isNotEmpty())
        {
            // A refusal concerns one file, so the sweep goes on. A dead link or a halt ends the
            // listing, because the next request would fail the same way.
            if (linkBroken || halted())
                return why;
            continue; // refused: it stays, and is no item either way
        }
        owner.printLine("removed " + path.toStdString() + " from the video console at "
                        + connectedWith.host.toStdString()
                        + ": an upload of this installation was cut off there more than a day ago");
    }
    return {};
}

juce::String LumaraSFTPClient::Worker::listItems(const juce::String& folder, std::vector<Item>& out, bool sweep)
{
    std::vector<Entry> entries;
    if (auto why = readFolder(folder, entries); why.isNotEmpty())
        return why;
    // The sweep works on the entries just read. The files it deleted are still among them, but
    // their names are temporary names, so the loop below leaves them out.
    if (sweep)
        if (auto why = removeLeftTemporaries(folder, entries); why.isNotEmpty())
            return why;
    out.clear();
    // An upload's temporary file is no item, whoever's it is.
    for (const auto& e : entries)
        if (e.isFile() && !isTemporaryName(e.name))
            out.push_back(itemOf(juce::String::fromUTF8(e.name.data(), static_cast<int>(e.name.size()))));
    return {};
}

juce::String LumaraSFTPClient::Worker::upload(const Task& t)
{
    const auto what = "Uploading " + t.localPath + " to " + t.remotePath + " failed";
    // The file is opened once, and size and kind are asked of the descriptor, not of the path.
    // What is examined here is therefore the file that is sent, even if the path is given to
    // another one meanwhile.
    Fd local(::open(t.localPath.toRawUTF8(), O_RDONLY | O_CLOEXEC));
    struct stat st = {};
    if (local.fd < 0 || ::fstat(local.fd, &st) != 0)
        return what + ": " + juce::String(std::strerror(errno)) + ".";
    if (!S_ISREG(st.st_mode))
        return what + ": it is not a file.";
    const auto total = static_cast<std::uint64_t>(st.st_size);
    const bool checked = t.expectedMd5.isNotEmpty();
    // Only lower-case digits are accepted because the comparison at the end is one of texts. A
    // wrong form is reported before the console is touched.
    if (checked && (t.expectedMd5.length() != 32 || !t.expectedMd5.containsOnly("0123456789abcdef")))
        return what + ": the expected MD5 \"" + t.expectedMd5 + "\" is not 32 lower-case hexadecimal digits.";
    // The bytes are hashed as they enter their request, each once: what the
    // console gets is what is checked, whatever the file holds by then.
    std::optional<crypto::Md5Hasher> hasher;
    if (checked)
        hasher.emplace();

    // The bytes go to a temporary file beside the target, which takes the
    // target's name only once every byte is acknowledged and counted: a
    // broken upload never leaves a short file under that name.
    const auto temporary = temporaryPathOf(t.remotePath, clientId);
    // What an upload broken before left there goes first (not there is
    // fine), and the exclusive open makes the file written a new one, never
    // a link to elsewhere.
    if (auto why = removeFile(temporary, "remove"); why.isNotEmpty() && linkBroken)
        return why;
    std::string handle;
    if (auto why = openHandle(temporary, fxp::open, fxp::openWrite | fxp::openCreate | fxp::openExclusive, handle,
                              what);
        why.isNotEmpty())
        return why;
    // While the link stands, nothing of a failed upload stays.
    const auto discard = [&](const juce::String& reason) {
        // Used only with the console still answering and the client still enabled; otherwise the
        // request could not succeed. The temporary file then stays, and a later upload to the same
        // name or the daily sweep removes it.
        if (!linkBroken && !halted())
            removeFile(temporary, "remove");
        return reason;
    };

    std::uint64_t sent = 0;
    auto why = sendFile(local.fd, handle, hasher, total, sent, what);
    if (why.isEmpty())
    {
        std::uint64_t size = 0;
        bool known = false;
        // Asked through the handle before it is closed. It compares with the bytes sent, not with
        // the local size, which is tested separately below. A server that names no size skips this
        // test.
        why = sizeOf(handle, size, known, what);
        if (why.isEmpty() && known && size != sent)
            why = what + ": the console holds " + juce::String(static_cast<juce::int64>(size)) + " of the "
                  + juce::String(static_cast<juce::int64>(sent)) + " bytes sent.";
    }
    if (why.isNotEmpty())
    {
        // The close is tried for its effect alone; its result is ignored, since the earlier reason
        // is the one to report.
        if (!linkBroken && !halted())
            closeHandle(handle, what);
        return discard(why);
    }
    if (why = closeHandle(handle, what); why.isNotEmpty())
        return discard(why);
    if (hasher)
    {
        // Finishing comes after the last byte was sent and acknowledged. An empty hex means the
        // hash failed; it differs from any expected value, so that case is refused as well.
        const auto digest = hasher->finish();
        const auto hex = digest ? juce::String(crypto::toHex(*digest)) : juce::String();
        if (hex != t.expectedMd5)
        {
            // The console must never find a package that is not the one named.
            const auto removed = removeFile(temporary, "remove");
            const auto found = hex.isNotEmpty() ? "the bytes sent have the MD5 " + hex + ", not " + t.expectedMd5
                                                : juce::String("the MD5 of the bytes sent could not be computed");
            return what + ": " + found + "; "
                   + (removed.isEmpty() ? juce::String("the remote file was removed.")
                                        : "the remote file is left (" + removed + ")");
        }
    }
    // The local file grew or shrank after its size was taken. The remote copy agrees with what was
    // sent but may mix two states of the file, so it does not get the final name.
    if (sent != total)
        return discard(what + ": the file changed while it was sent.");
    // The last step: until it succeeds the target keeps its former content under its name, and
    // only the temporary file was touched.
    if (why = moveFile(temporary, t.remotePath, true, what); why.isNotEmpty())
        return discard(why);
    return {};
}

juce::String LumaraSFTPClient::Worker::sendFile(int fd, const std::string& handle,
                                                std::optional<crypto::Md5Hasher>& hasher, std::uint64_t total,
                                                std::uint64_t& sent, const juce::String& what)
{
    struct Pending
    {
        std::uint32_t id, length;
    };
    std::deque<Pending> pending; // in the order sent
    // Data bytes sent off and not yet acknowledged. It limits how many requests are made ahead;
    // pending holds one entry for each of them.
    std::size_t inFlight = 0;
    std::uint64_t acknowledged = 0;
    bool endOfFile = false;
    // At the default of 32768 bytes 256 writes can be under way at once, at the largest of 261120
    // bytes 32, because 33 would exceed maxInFlightBytes.
    const std::size_t chunk = writeLimit;
    outgoing.reserve(maxInFlightBytes + 2 * chunk);
    auto since = clock.nowMs();
    for (;;)
    {
        if (halted())
            return what + ": " + stopText();
        // Requests are made while few are unanswered, the file's bytes read
        // straight into them.
        while (!endOfFile && inFlight + chunk <= maxInFlightBytes)
        {
            const auto id = beginRequest(fxp::write);
            putText(outgoing, handle);
            // Each write names its own offset, so the server may answer in another order. sent
            // moves on as soon as the request is made, before any answer.
            putU64(outgoing, sent);
            // A placeholder for the data's length, which is known only after the read. It sits in
            // the four bytes before dataAt and is filled in there.
            putU32(outgoing, 0);
            const auto dataAt = outgoing.size();
            outgoing.resize(dataAt + chunk);
            ssize_t n = 0;
            do
                n = ::read(fd, outgoing.data() + dataAt, chunk);
            while (n < 0 && errno == EINTR);
            if (n <= 0)
            {
                // Cuts off the request that was begun, since there is no data for it. Its id is
                // simply skipped. Leaving it in would send the server a packet with a zero length.
                outgoing.resize(requestStart);
                if (n < 0)
                    return what + ": " + juce::String(std::strerror(errno)) + ".";
                endOfFile = true;
                break;
            }
            const auto length = static_cast<std::uint32_t>(n);
            outgoing.resize(dataAt + length);
            setU32(outgoing.data() + dataAt - 4, length);
            finishRequest();
            // Hashed straight from the request, which works only until the next pump, because that
            // may shift or release the bytes.
            if (hasher)
                hasher->update(outgoing.data() + dataAt, length);
            pending.push_back({ id, length });
            inFlight += length;
            sent += length;
        }
        // The end needs both: no more input and no open request. Returning at the end of the file
        // alone would leave the last writes unconfirmed.
        if (endOfFile && pending.empty())
            return {};
        bool moved = false;
        if (auto why = pump(what, moved); why.isNotEmpty())
            return why;
        auto why = eachReply(what, [&](std::uint8_t type, std::uint32_t id, const char* body, std::size_t size,
                                       juce::String& stop) {
            // Answers mostly come in the order sent, so the search from the front ends early. An
            // unknown id is passed over and does not count as an error.
            const auto p = std::find_if(pending.begin(), pending.end(), [id](const Pending& q) { return q.id == id; });
            if (p == pending.end())
                return true; // of an earlier request
            std::uint32_t code = 0;
            PacketReader r(body, size);
            // The first refusal ends the transfer while other writes are still open. Their answers
            // come later and are dropped by awaitReply, since the ids do not match.
            if (type != fxp::status || !r.u32(code))
                stop = malformed(what);
            else if (code != fxp::ok)
                stop = statusError(what, code);
            if (stop.isNotEmpty())
                return false;
            acknowledged += p->length;
            // Frees room in the window, so the loop above can make the next request. moved is set
            // as well, because an acknowledgement may have been in the buffer already without this
            // pump moving a byte.
            inFlight -= p->length;
            pending.erase(p);
            moved = true;
            return true;
        });
        if (why.isNotEmpty())
            return why;
        if (moved)
        {
            since = clock.nowMs();
            // Progress follows the acknowledged bytes, which the console really has, not those
            // handed to the socket. The cap covers a file that grows while it is sent.
            postProgress(
                total > 0 ? static_cast<float>(std::min(1.0, static_cast<double>(acknowledged) / total)) : 0.0f, false);
            continue;
        }
        if (why = waitSocket(since); why.isNotEmpty())
            return what + ": " + why;
    }
}

juce::String LumaraSFTPClient::Worker::download(const Task& t)
{
    const auto what = "Downloading " + t.remotePath + " to " + t.localPath + " failed";
    const auto target = t.localPath.toStdString();
    // An absolute path guarantees that find_last_of below finds a slash, and that the result does
    // not depend on the program's working directory.
    if (target.empty() || target[0] != '/')
        return what + ": the local path is not absolute.";
    std::string handle;
    if (auto why = openHandle(t.remotePath, fxp::open, fxp::openRead, handle, what); why.isNotEmpty())
        return why;
    std::uint64_t total = 0;
    bool known = false;
    if (auto why = sizeOf(handle, total, known, what); why.isNotEmpty())
        return why;

    // A new file beside the target, never through a link, moved over the
    // target only when complete.
    const auto folder = target.substr(0, target.find_last_of('/') + 1);
    const auto base = target.substr(target.find_last_of('/') + 1);
    std::string temporary;
    Fd local;
    std::random_device random;
    for (int attempt = 0; attempt < 100 && local.fd < 0; ++attempt)
    {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        temporary = folder + "." + base + ".part-" + suffix;
        local.reset(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        // Another name is tried only when this one is taken. Any other reason, such as a missing
        // folder, would be the same for each of the hundred attempts.
        if (local.fd < 0 && errno != EEXIST)
            break;
    }
    if (local.fd < 0)
        return what + ": " + juce::String(std::strerror(errno)) + ".";
    const auto discard = [&](const juce::String& reason) {
        // Closed first, then removed. Calling it after the descriptor was already reset is fine,
        // as reset does nothing to -1.
        local.reset();
        ::unlink(temporary.c_str());
        return reason;
    };

    if (auto why = receiveFile(local.fd, handle, known ? std::optional<std::uint64_t>(total) : std::nullopt, what);
        why.isNotEmpty())
        return discard(why);
    if (auto why = closeHandle(handle, what); why.isNotEmpty())
        return discard(why);
    // The data is forced to the disk before the rename, so that after a crash the target's name
    // does not stand for a file whose content was never written.
    if (::fsync(local.fd) != 0)
        return discard(what + ": " + juce::String(std::strerror(errno)) + ".");
    local.reset();
    // rename replaces a link at the target itself, never what it points to.
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return discard(what + ": " + juce::String(std::strerror(errno)) + ".");
    return {};
}

juce::String LumaraSFTPClient::Worker::receiveFile(int fd, const std::string& handle, std::optional<std::uint64_t> size,
                                                   const juce::String& what)
{
    struct Pending
    {
        std::uint32_t id;
        std::uint64_t offset;
        std::uint32_t length;
    };
    std::deque<Pending> pending;                                    // in the order sent
    // Offset and length of the part a short answer left out. These go before new ranges, so that
    // gaps in the middle of the file close early.
    std::deque<std::pair<std::uint64_t, std::uint32_t>> shortfalls; // the rest of short answers, asked again first
    // next is where the following new request starts, received counts the bytes that came, and
    // written is the highest end reached. The last two differ while answers arrive out of order.
    std::uint64_t next = 0, written = 0, received = 0;
    DownloadWriter writer(fd);
    const auto failed = [&what](int error) { return what + ": " + juce::String(std::strerror(error)) + "."; };
    // Starts at the largest value, meaning no end is known. endSeen stops new ranges, while this
    // value tells which remaining parts are still worth asking for.
    std::uint64_t endOfFile = std::numeric_limits<std::uint64_t>::max();
    bool endSeen = false;
    std::size_t inFlight = 0;
    const std::size_t chunk = readLimit;
    const std::uint64_t total = size.value_or(0);
    auto since = clock.nowMs();
    for (;;)
    {
        if (halted())
            return what + ": " + stopText();
        while (inFlight + chunk <= maxInFlightBytes)
        {
            // With a size of 100000 and chunks of 32768, requests start at 0, 32768, 65536 and
            // 98304. One more goes out at 131072, beyond the named size, and no further one until
            // it is answered. Its end-of-file confirms that the file is over, and data there would
            // mean that it has grown.
            std::uint64_t offset = next;
            std::uint32_t length = static_cast<std::uint32_t>(chunk);
            if (!shortfalls.empty())
            {
                std::tie(offset, length) = shortfalls.front();
                shortfalls.pop_front();
                // The end was found before this part, so it need not be asked for. The entry is
                // already out of the queue, and the loop looks at the next one.
                if (offset >= endOfFile)
                    continue;
            }
            else if (endSeen)
                break;
            // Past the size the console named, one request at a time finds
            // the end (or what the file grew by).
            else if (size && next >= total && std::any_of(pending.begin(), pending.end(), [total](const Pending& p) {
                         return p.offset >= total;
                     }))
                break;
            else
                next += chunk;
            const auto id = beginRequest(fxp::read);
            putText(outgoing, handle);
            putU64(outgoing, offset);
            putU32(outgoing, length);
            finishRequest();
            pending.push_back({ id, offset, length });
            inFlight += length;
        }
        // Nothing is open and the loop above made no new request, which happens only after the end
        // was seen and all remaining parts were asked for.
        if (pending.empty())
            break;
        bool moved = false;
        if (auto why = pump(what, moved); why.isNotEmpty())
            return why;
        auto why = eachReply(what, [&](std::uint8_t type, std::uint32_t id, const char* body, std::size_t size,
                                       juce::String& stop) {
            const auto p = std::find_if(pending.begin(), pending.end(), [id](const Pending& q) { return q.id == id; });
            if (p == pending.end())
                return true; // of an earlier request
            // Copied before the entry is erased, since p is no longer valid afterwards.
            const auto request = *p;
            pending.erase(p);
            inFlight -= request.length;
            moved = true;
            PacketReader r(body, size);
            std::string_view data;
            std::uint32_t code = 0;
            // Data longer than was asked for does not pass, because it would write over ranges
            // that belong to other requests; it is treated as malformed.
            if (type == fxp::data && r.text(data) && data.size() <= request.length)
            {
                // An empty data reply is taken as the end of the file. As a short answer it would
                // be asked for again with the same range, without end.
                if (data.empty())
                    code = fxp::eof;
                else if (!writer.write(request.offset, data.data(), data.size()))
                    stop = failed(writer.finish(0));
                else
                {
                    received += data.size();
                    // The maximum is needed because a later range can be answered before an
                    // earlier one.
                    written = std::max(written, request.offset + data.size());
                    // Asked for 32768 bytes at offset 0 and given 20000, the part from 20000 with
                    // 12768 bytes is queued. A server that gives small pieces is thus read
                    // completely, just in more rounds.
                    if (data.size() < request.length)
                        shortfalls.emplace_back(request.offset + data.size(),
                                                static_cast<std::uint32_t>(request.length - data.size()));
                    return true;
                }
            }
            else if (type != fxp::status || !r.u32(code))
                stop = malformed(what);
            if (stop.isNotEmpty())
                return false;
            if (code != fxp::eof)
            {
                stop = statusError(what, code);
                return false;
            }
            endSeen = true;
            // Several requests beyond the end may be answered, in any order. The lowest offset is
            // the closest to the real end.
            endOfFile = std::min(endOfFile, request.offset);
            return true;
        });
        if (why.isNotEmpty())
            return why;
        if (moved)
        {
            since = clock.nowMs();
            postProgress(total > 0 ? static_cast<float>(std::min(1.0, static_cast<double>(received) / total)) : 0.0f,
                         false);
            continue;
        }
        if (why = waitSocket(since); why.isNotEmpty())
            return what + ": " + why;
    }
    // The file shrank while it was read: what lay past its new end goes.
    if (const int error = writer.finish(std::min(written, endOfFile)); error != 0)
        return failed(error);
    return {};
}

juce::String LumaraSFTPClient::Worker::removeFile(const juce::String& path, const juce::String& verb)
{
    // The verb only shapes the message; the request is the same for each caller. The protocol's
    // remove is for files, folders go through rmdir.
    return simpleRequest(fxp::remove, path, "Cannot " + verb + " " + path);
}

juce::String LumaraSFTPClient::Worker::moveFile(const juce::String& from, const juce::String& to, bool orRemove,
                                                const juce::String& what)
{
    Reply reply;
    // Preferred because it puts the new file in the place of the old one in one step. The version
    // 3 rename further down refuses when the target exists.
    if (posixRename)
    {
        const auto id = beginRequest(fxp::extended);
        putText(outgoing, "posix-rename@openssh.com");
        putText(outgoing, from.toStdString());
        putText(outgoing, to.toStdString());
        finishRequest();
        if (auto why = awaitReply(id, reply, what); why.isNotEmpty())
            return why;
        auto why = expectOk(reply, what);
        // A server that names it and then refuses it (sftp-server -P) is
        // taken as one without it.
        if (why.isEmpty() || linkBroken
            || (lastStatus != LIBSSH2_FX_OP_UNSUPPORTED && lastStatus != LIBSSH2_FX_PERMISSION_DENIED))
            return why;
    }
    // May run twice, so it makes a fresh request with a new id each time.
    const auto rename = [&] {
        const auto id = beginRequest(fxp::rename);
        putText(outgoing, from.toStdString());
        putText(outgoing, to.toStdString());
        finishRequest();
        auto why = awaitReply(id, reply, what);
        return why.isNotEmpty() ? why : expectOk(reply, what);
    };
    auto why = rename();
    // Any refusal leads to the replacement below, because version 3 servers often answer a taken
    // name with a general failure that does not name the cause. Without orRemove the refusal is
    // final.
    if (why.isEmpty() || !orRemove || linkBroken)
        return why;
    // A version 3 rename never replaces a file: the old one goes first, so
    // the name is missing for a moment, and never holds a short file.
    if (auto removed = removeFile(to, "replace"); removed.isNotEmpty() && lastStatus != LIBSSH2_FX_NO_SUCH_FILE)
        return removed;
    return rename();
}

juce::String LumaraSFTPClient::Worker::renameFile(const Task& t)
{
    // For a rename both paths are on the console: localPath carries the new name.
    return moveFile(t.remotePath, t.localPath, false, "Cannot rename " + t.remotePath + " to " + t.localPath);
}

juce::String LumaraSFTPClient::Worker::createFolder(const juce::String& path)
{
    const auto failure = simpleRequest(fxp::mkdir, path, "Cannot create the folder " + path);
    // The first refusal is kept as the message. If the path turns out not to be a folder, the user
    // reads why the creation failed and not what the second question found.
    if (failure.isEmpty() || linkBroken)
        return failure;
    // An existing folder is what was asked for.
    const auto id = beginRequest(fxp::lstat);
    putText(outgoing, path.toStdString());
    finishRequest();
    Reply reply;
    if (auto why = awaitReply(id, reply, failure); why.isNotEmpty())
        return why;
    PacketReader r(reply.body.data(), reply.body.size());
    PacketReader::Attributes attributes;
    // lstat does not follow links, so a link that leads to a folder is not accepted as one.
    if (reply.type == fxp::attrs && r.attributes(attributes) && attributes.hasPermissions
        && LIBSSH2_SFTP_S_ISDIR(attributes.permissions))
        return {};
    return failure;
}

juce::String LumaraSFTPClient::Worker::removeTree(const juce::String& path, int depth, bool top)
{
    // The content goes before the folder, because rmdir takes only an empty one. The first failure
    // ends the whole removal, and what was deleted up to then stays deleted. Entries that
    // readFolder leaves out are not deleted, so rmdir is refused in that case.
    std::vector<Entry> entries;
    bool missing = false;
    // Only the folder the task names may be missing, and that counts as done. A subfolder was just
    // seen in its parent's listing, so its absence is reported as an error.
    if (auto why = readFolder(path, entries, top ? &missing : nullptr); why.isNotEmpty())
        return why;
    if (missing)
        return {}; // nothing to remove
    for (const auto& e : entries)
    {
        const auto child = joined(path, juce::String::fromUTF8(e.name.data(), static_cast<int>(e.name.size())));
        juce::String why;
        // The named folder has depth 0 and folders down to depth 7 are entered. One at depth 8
        // ends the removal with an error, which bounds the recursion.
        if (e.isFolder())
            why = depth + 1 < maxRemovedDepth ? removeTree(child, depth + 1, false)
                                              : "Cannot remove " + child + ": its folders go too deep.";
        else
            why = removeFile(child, "remove");
        if (why.isNotEmpty())
            return why;
    }
    return simpleRequest(fxp::rmdir, path, "Cannot remove the folder " + path);
}

juce::String LumaraSFTPClient::Worker::clearShows()
{
    std::vector<Entry> entries;
    bool missing = false;
    // A missing shows folder leaves nothing to clear: why is then empty, so this return reports
    // success.
    if (auto why = readFolder(showsFolder, entries, &missing); why.isNotEmpty() || missing)
        return why;
    for (const auto& e : entries)
    {
        const auto name = juce::String::fromUTF8(e.name.data(), static_cast<int>(e.name.size()));
        // Only regular files with one of these three endings go, compared with regard to case.
        // Subfolders and other files stay where they are.
        if (!e.isFile() || !(endsWith(name, ".lmrx") || endsWith(name, ".bak") || endsWith(name, ".md5")))
            continue;
        if (auto why = removeFile(joined(showsFolder, name), "delete"); why.isNotEmpty())
            return why;
    }
    return {};
}

juce::String LumaraSFTPClient::Worker::lookUpLogo(const Task& t)
{
    std::vector<Entry> entries;
    const auto folder = parentOf(t.remotePath);
    // Compared as UTF-8 bytes, exactly and with regard to case. The folder's listing is used, and
    // an entry counts only if it is a regular file.
    const auto name = lastPartOf(t.remotePath).toStdString();
    if (auto why = readFolder(folder, entries); why.isNotEmpty())
        return why;
    for (const auto& e : entries)
        if (e.isFile() && e.name == name)
            return {};
    return "The console has no logo " + t.remotePath + ".";
}

// --- reports ---

void LumaraSFTPClient::Worker::postStarted(const Task& t)
{
    // Sets the starting point for postProgress, so the first progress report comes at the earliest
    // one interval after the start. The task is copied into the posted function, because the
    // worker may be done with its own before the function runs.
    lastProgressMs = clock.nowMs();
    lastProgress = 0.0f;
    auto* client = &owner;
    owner.poster.post([client, t] {
        client->currentTask = t;
        client->progress.set(0.0f);
        client->taskStarted(t);
    });
}

void LumaraSFTPClient::Worker::postProgress(float value, bool force)
{
    const auto now = clock.nowMs();
    // Skips reports that come too soon or say nothing new, so a fast transfer does not flood the
    // message thread. A skipped value is not made up for, which is why postDone sets 1 itself.
    if (!force && (now - lastProgressMs < progressIntervalMs || value == lastProgress))
        return;
    lastProgressMs = now;
    lastProgress = value;
    auto* client = &owner;
    owner.poster.post([client, value] { client->progress.set(value); });
}

void LumaraSFTPClient::Worker::postDone(const Task& t)
{
    auto* client = &owner;
    owner.poster.post([client, t] {
        client->progress.set(1.0f);
        client->taskDone(t);
    });
}

void LumaraSFTPClient::Worker::failTask(const Task& t, const juce::String& why)
{
    // The tasks still waiting are dropped without notices of their own, since they may build on
    // the failed one: when removing the logo folder fails, neither its creation nor the upload
    // runs.
    flush();
    if (stopFlag)
        return; // nobody is left to tell
    auto* client = &owner;
    owner.poster.post([client, t, why] {
        // The text goes out before taskFailed, so a listener of that signal can rely on the
        // message having been shown.
        client->message(why);
        client->taskFailed(t);
    });
}

void LumaraSFTPClient::Worker::postMessage(const juce::String& why)
{
    // During the shutdown the client's destructor waits for this thread and cancels posted
    // functions, so a message would not be seen.
    if (stopFlag)
        return;
    auto* client = &owner;
    owner.poster.post([client, why] { client->message(why); });
}

// --- the client ----------------------------------------------------------------

LumaraSFTPClient::LumaraSFTPClient() : LumaraSFTPClient(Options {}) {}

LumaraSFTPClient::LumaraSFTPClient(Options o)
    : options(o),
      wavFormat(std::make_unique<juce::WavAudioFormat>()),
      mp3Format(std::make_unique<kelm::LAMEEncoderAudioFormat>()),
      worker(std::make_unique<Worker>(*this, options.clock != nullptr ? *options.clock : systemClock(),
                                      options.keyFolder, options.port))
{
    // Links one text property to one field of the worker's configuration, named by a pointer to
    // member. The worker gets its own copy of the value under its lock and does not read the
    // properties, which belong to the message thread.
    const auto follow = [this](auto& property, juce::String Worker::Config::*field) {
        links.emplace_back(property.changed.connect(
            [this, field](const juce::String& v) { worker->configure([&](Worker::Config& c) { c.*field = v; }); }));
    };
    follow(host, &Worker::Config::host);
    follow(consoleSerial, &Worker::Config::serial);
    // A converted WAV goes once it went up; after a failure the queue is
    // empty, so no folder is waited for any more.
    links.emplace_back(taskDone.connect([this](const Task& t) {
        if (t.type == uploadTask)
        {
            // Any finished upload comes through here. The folder is removed only if it is in
            // conversionFolders, so the folder of a user's own file is left alone.
            const auto folder = juce::File(t.localPath).getParentDirectory();
            removeConversionFolders(&folder);
        }
    }));
    links.emplace_back(taskFailed.connect([this](const Task&) { removeConversionFolders(nullptr); }));
    follow(user, &Worker::Config::user);
    follow(accountName, &Worker::Config::account);
    links.emplace_back(uploadFolder.changed.connect([this](const juce::String& v) {
        // Configured before the listing is asked for, so the thread that wakes up already finds
        // the new folder.
        worker->configure([&](Worker::Config& c) { c.uploadFolder = v; });
        worker->requestListing();
    }));
    links.emplace_back(mediaFolder.changed.connect([this](const juce::String& v) {
        worker->configure([&](Worker::Config& c) { c.mediaFolder = v; });
        worker->requestListing();
    }));
    links.emplace_back(transferEnabled.changed.connect(&LumaraSFTPClient::OnTransferEnabledChanged, this));
}

LumaraSFTPClient::~LumaraSFTPClient()
{
    // The order matters. First no property change reaches the worker any more, then both threads
    // end, the checker and the worker, and only then is the poster cancelled: no one is left who
    // could post after that. Cancelled earlier, it could still receive a report from a running
    // thread.
    links.clear();
    checker.reset();
    worker->stop();
    removeConversionFolders(nullptr);
    // Reports posted and not yet run would reach members that are going.
    poster.cancel();
}

void LumaraSFTPClient::printLine(const std::string& line) const
{
    // The worker thread calls this from its sweep, so a print function given in the options must
    // bear being called away from the message thread.
    if (options.print)
        options.print(line);
    else
    {
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
    }
}

void LumaraSFTPClient::removeConversionFolders(const juce::File* onlyTheOneOf)
{
    // A null pointer removes all folders, otherwise just the one that is equal. erase gives the
    // next position, so the iterator moves on by hand only when nothing was erased.
    for (auto it = conversionFolders.begin(); it != conversionFolders.end();)
        if (onlyTheOneOf == nullptr || *it == *onlyTheOneOf)
        {
            it->deleteRecursively();
            it = conversionFolders.erase(it);
        }
        else
            ++it;
}

void LumaraSFTPClient::OnTransferEnabledChanged(bool enabled)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The thread is started at the first switch-on and stays until the client goes; a client that
    // is never enabled has none. It starts before the flag is set, and the flag then wakes it.
    if (enabled)
        worker->start();
    worker->setEnabled(enabled);
}

void LumaraSFTPClient::fail(Task task, const juce::String& why)
{
    // The waiting tasks are dropped here too, as in the worker's own failures. The notice is
    // posted even though this may already be the message thread, so the signals come after the
    // caller has returned.
    worker->flush();
    poster.post([this, task = std::move(task), why] {
        message(why);
        taskFailed(task);
    });
}

void LumaraSFTPClient::AddTask(Task task)
{
    std::vector<Task> one;
    one.push_back(std::move(task));
    AddTasks(std::move(one));
}

void LumaraSFTPClient::AddTasks(std::vector<Task> tasks)
{
    if (!worker->enabled())
    {
        // Each task gets its own failure notice, unlike tasks that are dropped from the queue
        // behind a failed one.
        for (auto& task : tasks)
            fail(std::move(task), "The console is not on line.");
        return;
    }
    // The whole batch enters under one lock, so the worker cannot take one of its tasks before the
    // others are there. The last element runs first.
    worker->push(std::move(tasks));
}

bool LumaraSFTPClient::IsQueueEmpty() const
{
    return worker->queueEmpty();
}

bool LumaraSFTPClient::IsIdle() const
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    return worker->idle();
}

// Gives a text for the user when the picture is refused, and an empty one when the tasks are
// queued. Problems that arise later, on the way to the console, are told by the signals.
juce::String LumaraSFTPClient::QueueFolderReplace(const juce::String& localFile)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto name = localFile.fromLastOccurrenceOf("/", false, false);
    if (!juce::File::isAbsolutePath(localFile))
        return "File error " + name;
    const juce::File file(localFile);
    if (!file.existsAsFile())
        return "File error " + name;
    if (mediaFolder.get().isEmpty())
        return "The console's media folder is not known.";
    if (file.getSize() > maxLogoFileBytes)
        return "Invalid image";

    // Read once: the checks and the decoder see the same bytes.
    juce::MemoryBlock bytes;
    {
        juce::FileInputStream in(file);
        if (!in.openedOk())
            return "File error " + name;
        // One byte more than allowed is read, so a file that grew after its size was asked shows
        // up as too large in the next test and is not silently cut.
        in.readIntoMemoryBlock(bytes, maxLogoFileBytes + 1);
    }
    if (static_cast<std::int64_t>(bytes.getSize()) > maxLogoFileBytes)
        return "Invalid image";
    // The declared size first, so a picture that claims a huge one is never
    // decoded.
    const auto layout = pictureLayout(bytes);
    if (!layout.recognised)
        return "Invalid image";
    if (layout.width > maxLogoWidth)
        return "Width bigger than " + juce::String(maxLogoWidth) + " pixels";
    if (layout.height > maxLogoHeight)
        return "Height bigger than " + juce::String(maxLogoHeight) + " pixels";
    // Tested after the size, so that a picture which is both too large and damaged gets the more
    // helpful message about its size.
    if (!layout.complete)
        return "Invalid image";
    juce::Image image;
    // A loader that throws on damaged data is treated like one that returns no picture.
    try
    {
        image = juce::ImageFileFormat::loadFrom(bytes.getData(), bytes.getSize());
    }
    catch (...)
    {
        image = juce::Image();
    }
    if (!image.isValid())
        return "Invalid image";
    // The limits are applied once more to what the decoder made, in case it reads another size
    // than the header walk did.
    if (image.getWidth() > maxLogoWidth)
        return "Width bigger than " + juce::String(maxLogoWidth) + " pixels";
    if (image.getHeight() > maxLogoHeight)
        return "Height bigger than " + juce::String(maxLogoHeight) + " pixels";

    // Three tasks follow, and since the newest runs first they are listed backwards: the removal
    // of the old folder, then its creation, then the upload into it. If one fails, the ones after
    // it do not run.
    const auto logos = joined(mediaFolder.get(), "logos");
    if (!worker->enabled())
    {
        fail({ localFile, joined(logos, file.getFileName()), uploadTask }, "The console is not on line.");
        return {};
    }
    // One push, so the thread cannot take the upload before the other two.
    worker->push({ { localFile, joined(logos, file.getFileName()), uploadTask },
                   { {}, logos, createFolderTask },
                   { {}, logos, removeFolderTask } });
    return {};
}

void LumaraSFTPClient::RemoveRemoteFolder()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Built before the test, so that the failure notice can carry the task; it is not sent with an
    // empty media folder.
    const Task task { {}, joined(mediaFolder.get(), "logos"), removeFolderTask };
    if (mediaFolder.get().isEmpty())
        fail(task, "The console's media folder is not known.");
    else
        AddTask(task);
}

void LumaraSFTPClient::DeleteMedia(const Item& item)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // itemOf split the listed name at its last dot, so joining the parts gives the name on the
    // console again.
    const auto fileName = item.name + item.extension;
    const Task task { {}, joined(mediaFolder.get(), fileName), deleteTask };
    if (mediaFolder.get().isEmpty())
        fail(task, "The console's media folder is not known.");
    else if (!isSafeRemoteName(fileName.toStdString()))
        fail(task, "The name \"" + fileName + "\" cannot be a file of the console's media folder.");
    else
        AddTask(task);
}

// One thread that checks the files UploadMedia is given, in order, and
// sleeps without a time-out while it has none.
class LumaraSFTPClient::MediaChecker
{
public:
    // One file to check and queue, or (with answer) files whose upload
    // sizes are wanted.
    struct Job
    {
        juce::StringArray paths;
        std::function<void(std::vector<std::uint64_t>)> answer;
    };

    // The thread starts in this list, so it may use the members at once. They are complete by then
    // because the thread is declared last.
    MediaChecker(LumaraSFTPClient& o, Clock& c) : owner(o), clock(c), thread([this] { run(); }) {}
    ~MediaChecker()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Set under the lock although it is atomic: otherwise the thread could test the
            // predicate, miss the change and the notification, and sleep on. The join waits for
            // the file in work. A video probe ends early through cancelled, the other checks run
            // to their end, and waiting jobs are dropped.
            stopping = true;
        }
        wake.notify_one();
        thread.join();
    }

    void add(Job job)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            jobs.push_back(std::move(job));
        }
        wake.notify_one();
    }

private:
    void run()
    {
        platform::nameThisThread("Lumara media");
        const std::function<bool()> cancelled = [this] { return stopping.load(); };
        for (;;)
        {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (stopping)
                    return;
                // From the front, so files are checked in the order they were given, unlike the
                // worker, which takes its newest task first.
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            if (job.answer)
            {
                // One size for each path in the same order, so the receiver can match them by
                // position. A path that is not absolute counts 0.
                std::vector<std::uint64_t> sizes;
                for (const auto& path : job.paths)
                    sizes.push_back(juce::File::isAbsolutePath(path)
                                        ? CheckMediaFile(juce::File(path), clock, cancelled).bytes
                                        : 0);
                // Runs on the message thread. The function was moved out of the job and lives in
                // the posted one until then.
                owner.poster.post([answer = std::move(job.answer), sizes = std::move(sizes)] { answer(sizes); });
                continue;
            }
            const auto path = job.paths[0];
            const auto check = CheckMediaFile(juce::File(path), clock, cancelled);
            // The captured pointer is valid when this runs, because the client's destructor
            // cancels the poster before its members go.
            owner.poster.post([client = &owner, path, check] { client->queueChecked(path, check); });
        }
    }

    LumaraSFTPClient& owner;
    Clock& clock;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    std::atomic<bool> stopping { false };
    std::thread thread; // last: starts once the rest is there
};

void LumaraSFTPClient::queueChecked(const juce::String& path, const MediaCheck& check)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (check.refusal.isNotEmpty())
    {
        message(check.refusal);
        return;
    }
    // The folder is looked up now and not when the upload was asked for, since it may have changed
    // while the file was checked.
    if (mediaFolder.get().isEmpty())
    {
        message("The console's media folder is not known.");
        return;
    }
    Task upload;
    upload.type = uploadTask;
    upload.localPath = path;
    upload.remotePath = joined(mediaFolder.get(), check.remoteName);
    if (!check.convert)
    {
        AddTask(upload);
        return;
    }
    // A private folder (0700) of its own, gone after the upload.
    auto pattern = storage::temporaryFolder() + "/orvane-lumara-XXXXXX";
    // mkdtemp replaces the six X in place, so the pattern must be a writable buffer of our own;
    // afterwards it holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr)
    {
        message(juce::File(path).getFileName() + " cannot be converted: no private folder ("
                + juce::String(std::strerror(errno)) + ").");
        return;
    }
    const juce::File folder { juce::String(pattern.c_str()) };
    // Recorded before the tasks are queued, so the handlers of taskDone and taskFailed find the
    // folder however soon a task ends.
    conversionFolders.push_back(folder);
    upload.localPath = folder.getChildFile(check.remoteName).getFullPathName();
    // Newest first: the conversion, queued after its upload, runs before it.
    // Both go in at once: a worker finishing another task would otherwise
    // take the upload before its conversion was queued.
    Task convert;
    convert.type = convertTask;
    convert.localPath = path;
    // The conversion writes exactly the file that the upload reads. An upload that ran first would
    // find nothing there.
    convert.remotePath = upload.localPath;
    std::vector<Task> pair;
    pair.push_back(std::move(upload));
    pair.push_back(std::move(convert));
    AddTasks(std::move(pair));
}

void LumaraSFTPClient::EstimateUploadBytes(const juce::StringArray& localPaths,
                                           std::function<void(std::vector<std::uint64_t>)> answer)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Made at the first need, so a client that uploads no media has no second thread. The answer
    // comes later on the message thread, after the files that were queued for checking before.
    if (checker == nullptr)
        checker = std::make_unique<MediaChecker>(*this, options.clock != nullptr ? *options.clock : systemClock());
    checker->add({ localPaths, std::move(answer) });
}

namespace {

// The size of the 48 kHz 24-bit WAV a conversion makes of the reader's audio.
std::uint64_t convertedBytes(const juce::AudioFormatReader& reader)
{
    if (reader.sampleRate <= 0.0 || reader.lengthInSamples <= 0)
        return 0;
    // Ten seconds of stereo at 44100 Hz are 441000 samples, which become 480000 frames of 2 x 3
    // bytes and a header of 44, together 2880044 bytes. It is an estimate for display; the upload
    // measures the real file.
    const double seconds = static_cast<double>(reader.lengthInSamples) / reader.sampleRate;
    return static_cast<std::uint64_t>(seconds * 48000.0) * reader.numChannels * 3 + 44;
}

} // namespace

LumaraSFTPClient::MediaCheck LumaraSFTPClient::CheckMediaFile(const juce::File& file, Clock& clock,
                                                              const std::function<bool()>& cancelled)
{
    // Runs on the checker's thread and touches no member of the client. The tests go from cheap to
    // costly, and the first one that fails gives the reason. An accepted file has an empty
    // refusal, the name it gets on the console, whether it must be converted, and the size to
    // expect.
    const auto name = file.getFileName();
    // A refused file counts its own size (0 when it cannot be read).
    const auto refuse = [&](const juce::String& why) {
        return MediaCheck { name + " cannot be uploaded: " + why + ".",
                            {},
                            false,
                            static_cast<std::uint64_t>(std::max<juce::int64>(0, file.getSize())) };
    };
    const auto tooLarge = [](int w, int h) {
        return juce::String(w) + " x " + juce::String(h) + " pixels, more than " + juce::String(maxMediaWidth) + " x "
               + juce::String(maxMediaHeight);
    };
    if (!file.existsAsFile())
        return refuse("it is not a file");
    // The name becomes part of a path on the console.
    if (!isSafeRemoteName(name.toStdString()))
        return refuse("its name cannot be used on the console");
    const auto extension = file.getFileExtension().toLowerCase();
    if (extension == ".mp4")
    {
        // The default limits apply. A probe that ran past its deadline or was cancelled reports
        // not readable, so such a file gets the same refusal as a damaged one.
        const auto probe = probeVideoFile(file, clock, {}, cancelled);
        if (!probe.readable)
            return refuse("it is not a readable video file");
        if (!probe.hasVideo)
            return refuse("it holds no video");
        if (!probe.h264OrHevc)
            return refuse("its video is " + probe.codecName + ", not H.264 or HEVC");
        if (probe.width > maxMediaWidth || probe.height > maxMediaHeight)
            return refuse("its video is " + tooLarge(probe.width, probe.height));
        // The small margin lets a rate through that is the limit apart from rounding. An unknown
        // rate is 0 and passes.
        if (probe.frameRate > maxMediaFrameRate + 0.001)
            return refuse("its video runs at " + juce::String(probe.frameRate, 2) + " frames a second, more than "
                          + juce::String(maxMediaFrameRate, 0));
        return { {}, name, false, static_cast<std::uint64_t>(std::max<juce::int64>(0, file.getSize())) };
    }
    if (extension == ".png" || extension == ".jpg" || extension == ".jpeg")
    {
        if (file.getSize() > maxPictureFileBytes)
            return refuse("the picture is larger than " + juce::String(maxPictureFileBytes / (1024 * 1024)) + " MB");
        juce::MemoryBlock bytes;
        if (!file.loadFileAsData(bytes))
            return refuse("it cannot be read");
        // The size from the header first: a picture too large is never decoded.
        const auto layout = pictureLayout(bytes);
        // A picture cut off at its end is refused here, before the decoder sees it.
        if (!layout.recognised || !layout.complete)
            return refuse("it is not a complete PNG or JPEG picture");
        if (layout.width > maxMediaWidth || layout.height > maxMediaHeight)
            return refuse("the picture is " + tooLarge(layout.width, layout.height));
        if (!juce::ImageFileFormat::loadFrom(bytes.getData(), bytes.getSize()).isValid())
            return refuse("the picture cannot be decoded");
        return { {}, name, false, static_cast<std::uint64_t>(bytes.getSize()) };
    }
    if (extension == ".wav" || extension == ".bwf")
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(file.createInputStream().release(), true));
        if (reader == nullptr)
            return refuse("it is not a readable WAV file");
        // Integer samples of 16 or 24 bits at 48000 Hz with one or two channels go up unchanged. A
        // file at 44100 Hz, or one with floating-point samples, is converted first.
        const bool asIs = reader->sampleRate == 48000.0 && !reader->usesFloatingPointData
                          && (reader->bitsPerSample == 16 || reader->bitsPerSample == 24)
                          && (reader->numChannels == 1 || reader->numChannels == 2);
        if (reader->numChannels < 1 || reader->numChannels > 2)
            return refuse("it has more than two channels");
        // The console lists ".wav" only: a ".bwf" goes up under that name.
        if (asIs)
            return { {},
                     file.getFileNameWithoutExtension() + ".wav",
                     false,
                     static_cast<std::uint64_t>(std::max<juce::int64>(0, file.getSize())) };
        // Same name as in the direct case, so "song.bwf" is "song.wav" on the console either way.
        // The size is the one computed for the converted file.
        return { {}, file.getFileNameWithoutExtension() + ".wav", true, convertedBytes(*reader) };
    }
    if (extension == ".mp3")
    {
        kelm::LAMEEncoderAudioFormat mp3;
        std::unique_ptr<juce::AudioFormatReader> reader(mp3.createReaderFor(file.createInputStream().release(), true));
        if (reader == nullptr)
            return refuse("it is not a readable MP3 file");
        if (reader->numChannels < 1 || reader->numChannels > 2)
            return refuse("it has more than two channels");
        // An MP3 is converted whatever its rate, so convert is set without further tests.
        return { {}, file.getFileNameWithoutExtension() + ".wav", true, convertedBytes(*reader) };
    }
    return refuse("files of this kind are not accepted");
}

void LumaraSFTPClient::UploadMedia(const juce::String& localPath)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Returns at once; the check runs on the other thread, and its outcome shows up as a message
    // or as queued tasks.
    if (!juce::File::isAbsolutePath(localPath))
    {
        message(localPath + " is not a file.");
        return;
    }
    if (checker == nullptr)
        checker = std::make_unique<MediaChecker>(*this, options.clock != nullptr ? *options.clock : systemClock());
    checker->add({ { localPath }, {} });
}

void LumaraSFTPClient::Relist()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    worker->requestListing();
}

juce::String LumaraSFTPClient::MakeUniqueRemoteName(const std::vector<Item>& listing, const juce::String& name,
                                                    const juce::String& extension)
{
    // Name and extension must both be equal, with regard to case. "clip.wav" thus does not block
    // the name "clip" for ".mp4".
    const auto taken = [&](const juce::String& candidate) {
        return std::any_of(listing.begin(), listing.end(),
                           [&](const Item& i) { return i.name == candidate && i.extension == extension; });
    };
    if (!taken(name))
        return name;
    // At most listing.size() numbers are taken, so this ends.
    for (std::size_t n = 1;; ++n)
    {
        // With "clip" and "clip (1)" in the listing the result is "clip (2)". The first free
        // number is taken, so a gap left by a deleted file is used again.
        const auto candidate = name + " (" + juce::String(static_cast<juce::int64>(n)) + ")";
        if (!taken(candidate))
            return candidate;
    }
}

juce::String LumaraSFTPClient::MakeUniqueRemoteName(const juce::String& name, const juce::String& extension) const
{
    return MakeUniqueRemoteName(uploadFolderItems, name, extension);
}

std::array<juce::AudioFormat*, 2> LumaraSFTPClient::audioFormats() const
{
    return { wavFormat.get(), mp3Format.get() };
}

bool LumaraSFTPClient::isSafeRemoteName(std::string_view name)
{
    // Two dots are refused anywhere in the name, so "a..b" fails as well as "..". An empty name
    // would make a joined path stand for the folder itself.
    if (name.empty() || name.find("..") != std::string_view::npos)
        return false;
    for (const char ch : name)
    {
        // Compared as an unsigned value, because with a signed char the bytes from 0x80 up would
        // be negative and count as control characters, which would refuse every name with an
        // accent.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
            return false;
    }
    // Comes before the search for C1 controls, which looks at pairs of bytes: in valid UTF-8 a C2
    // byte is certain to begin a character of two bytes.
    if (!juce::CharPointer_UTF8::isValidString(name.data(), static_cast<int>(name.size())))
        return false;
    // C1 controls, U+0080 to U+009F: C2 80 to C2 9F in UTF-8.
    for (std::size_t i = 0; i + 1 < name.size(); ++i)
        if (static_cast<unsigned char>(name[i]) == 0xC2 && static_cast<unsigned char>(name[i + 1]) >= 0x80
            && static_cast<unsigned char>(name[i + 1]) <= 0x9F)
            return false;
    return true;
}

LumaraSFTPClient::Item LumaraSFTPClient::itemOf(const juce::String& fileName)
{
    Item item;
    const int dot = fileName.lastIndexOfChar('.');
    // A dot at the very start does not begin an extension: ".profile" is all name. "a.tar.gz"
    // splits into "a.tar" and ".gz". The extension keeps its dot, so name and extension joined
    // give the file name back.
    if (dot <= 0)
        item.name = fileName;
    else
    {
        item.name = fileName.substring(0, dot);
        item.extension = fileName.substring(dot);
    }
    return item;
}
