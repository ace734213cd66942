/*
 * Writes an export into a randomly named temporary file and gives it its final name only on
 * success. create opens the folder and the file, and the object keeps the folder's descriptor so
 * that later calls work relative to it. The stream from takeStream buffers the data and records
 * failures in a flag that it shares with the object, which therefore still sees them once the
 * stream is destroyed. publish must come after that destruction; it checks the flag, then tries
 * the names from candidateName until one can be taken without replacing anything. An object
 * destroyed without a successful publish removes its temporary file.
 */
#include "audio/export/ExportOutputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Beyond this many taken names the folder is not one to write into.
constexpr int maxCandidates = 100000;
// Bracketed numbers beyond this are not counted on from (the framework's
// int would overflow).
constexpr juce::int64 maxNumber = 1'000'000'000'000LL;

// How a stem is numbered: prefix, then number + index, in brackets or not. The default of 1 makes
// the first numbered candidate 2.
struct NumberingRule
{
    juce::String prefix;
    juce::int64 number = 1;
    bool brackets = false;
};

// As juce::File::getNonexistentChildFile(prefix, suffix, false) reads a
// name.
NumberingRule numberingOf(const juce::String& stem)
{
    NumberingRule rule { stem };
    if (stem.trim().endsWithChar(')'))
    {
        // Set even when the brackets hold no number: "Mix (live)" keeps its whole stem as prefix
        // and goes on as "Mix (live)(2)".
        rule.brackets = true;
        const int open = stem.lastIndexOfChar('(');
        const int close = stem.lastIndexOfChar(')');
        // The opening bracket must not be the first character, or the prefix would be empty; "(3)"
        // goes on as "(3)(2)".
        if (open > 0 && close > open && stem.substring(open + 1, close).containsOnly("0123456789"))
        {
            juce::int64 n = 0;
            // Clamping at each digit keeps n * 10 within 64 bits however many digits the name has.
            for (auto c : stem.substring(open + 1, close))
                n = std::min(maxNumber, n * 10 + (c - '0'));
            rule.number = n;
            // The space before the bracket stays in the prefix: "Mix (3)" splits into "Mix " and
            // 3.
            rule.prefix = stem.substring(0, open);
        }
    }
    return rule;
}

// Reads errno, so it has to run before another system call can change it.
juce::String systemError()
{
    return juce::String(std::strerror(errno));
}

// Does not follow links, so a dangling one counts as taken. Any error other than ENOENT counts as
// taken too, since the name is then not known to be free.
bool entryExists(int folderFd, const char* name)
{
    struct stat st;
    return ::fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

} // namespace

// Held by both the output file and its stream, so a failure while the stream is being destroyed
// can still be read afterwards.
struct ExportOutputFile::Shared
{
    bool failed = false;
};

namespace {

// Buffered writes at explicit offsets onto a file descriptor it owns; a
// failed write, seek or close marks the shared flag and fails what follows.
template <typename SharedState>
class DescriptorStream final : public juce::OutputStream
{
public:
    DescriptorStream(int f, std::shared_ptr<SharedState> s) : fd(f), shared(std::move(s)) {}
    // The last buffered bytes go out here and close can report a late write error, so success is
    // known only after destruction. drain sets the flag itself, which is why its result is not
    // used.
    ~DescriptorStream() override
    {
        drain();
        if (::close(fd) != 0)
            shared->failed = true;
    }

    void flush() override { drain(); }

    bool setPosition(juce::int64 newPosition) override
    {
        // Buffered bytes belong to the old offset and must be written before start changes. The
        // descriptor's own position is never used.
        if (newPosition < 0 || !drain())
            return false;
        start = newPosition;
        return true;
    }

    juce::int64 getPosition() override { return start + juce::int64(used); }

    bool write(const void* data, size_t bytes) override
    {
        if (shared->failed)
            return false;
        // With 200000 bytes buffered, 100000 more exceed the 262144 available: the buffer is
        // drained first and then holds the new 100000.
        if (used + bytes > buffer.size())
        {
            if (!drain())
                return false;
            // A block as large as the buffer skips the copy. After the drain used is 0, so start
            // is exactly where this block belongs.
            if (bytes >= buffer.size())
            {
                if (!writeAt(start, static_cast<const char*>(data), bytes))
                    return false;
                start += juce::int64(bytes);
                return true;
            }
        }
        std::memcpy(buffer.data() + used, data, bytes);
        used += bytes;
        return true;
    }

private:
    bool drain()
    {
        if (shared->failed)
            return false;
        if (used == 0)
            return true;
        const bool ok = writeAt(start, buffer.data(), used);
        // Advances even after a failure, which does no harm because the flag stops every later
        // write.
        start += juce::int64(used);
        used = 0;
        return ok;
    }

    bool writeAt(juce::int64 offset, const char* data, size_t bytes)
    {
        // pwrite may take only some of the bytes, so the rest is offered again. An interrupted
        // call is repeated; a result of zero counts as a failure, or the loop might never end.
        while (bytes > 0)
        {
            const auto n = ::pwrite(fd, data, bytes, off_t(offset));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                shared->failed = true;
                return false;
            }
            data += n;
            bytes -= size_t(n);
            offset += n;
        }
        return true;
    }

    const int fd;
    // The type is a template parameter because ExportOutputFile::Shared is private and cannot be
    // named here.
    std::shared_ptr<SharedState> shared;
    std::vector<char> buffer = std::vector<char>(std::size_t(1) << 18);
    std::size_t used = 0;
    juce::int64 start = 0; // file offset of the buffer's first byte
};

} // namespace

juce::String ExportOutputFile::candidateName(const juce::String& stem, const juce::String& extension, int index)
{
    if (index <= 0)
        return stem + extension;
    const auto rule = numberingOf(stem);
    const auto n = juce::String(std::min(maxNumber + maxCandidates, rule.number + index));
    if (rule.brackets)
        return rule.prefix + "(" + n + ")" + extension;
    // The underscore keeps the counter apart from the stem's own digits; without it "REC00001"
    // would become "REC000012".
    const bool endsInDigit = juce::CharacterFunctions::isDigit(rule.prefix.getLastCharacter());
    return rule.prefix + (endsInDigit ? "_" : "") + n + extension;
}

std::unique_ptr<ExportOutputFile> ExportOutputFile::create(const juce::String& folder, const juce::String& stem,
                                                           const juce::String& extension, juce::String& error)
{
    // Owned here until the constructor takes it; every path that builds no object has to close it.
    const int dir = ::open(folder.toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
    {
        error = "the folder " + folder + " cannot be opened: " + systemError();
        return nullptr;
    }
    juce::Random random;
    random.setSeedRandomly();
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto name = "." + juce::String::toHexString(random.nextInt64()).paddedLeft('0', 16) + ".export.part";
        // O_EXCL: a name that exists, a symbolic link too, is never opened.
        const int fd = ::openat(dir, name.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
            return std::unique_ptr<ExportOutputFile>(new ExportOutputFile(dir, folder, name, stem, extension, fd));
        // Only a name collision is worth another attempt; other errors would come back with any
        // name.
        if (errno != EEXIST)
        {
            error = "no file can be made in " + folder + ": " + systemError();
            break;
        }
    }
    // Still empty means every attempt collided. This relies on the caller passing error in empty.
    if (error.isEmpty())
        error = "no free temporary name in " + folder;
    ::close(dir);
    return nullptr;
}

// Takes over both descriptors. Members are initialized in the order of their declaration: the full
// path needs the folder and name before it, and the stream needs shared.
ExportOutputFile::ExportOutputFile(int d, juce::String f, juce::String t, juce::String s, juce::String e, int fd)
    : folderFd(d),
      folderPath(std::move(f)),
      temporaryName(std::move(t)),
      temporaryFullPath((folderPath.endsWithChar('/') ? folderPath : folderPath + "/") + temporaryName),
      stem(std::move(s)),
      extension(std::move(e)),
      shared(std::make_shared<Shared>()),
      stream(std::make_unique<DescriptorStream<Shared>>(fd, shared))
{
}

ExportOutputFile::~ExportOutputFile()
{
    // Closes a stream nobody took. The folder's descriptor goes last because removing the
    // temporary file still needs it.
    stream.reset();
    removeTemporary();
    ::close(folderFd);
}

std::unique_ptr<juce::OutputStream> ExportOutputFile::takeStream()
{
    return std::move(stream);
}

bool ExportOutputFile::streamFailed() const
{
    // Not final while the stream lives, as its buffer may hold bytes whose write has yet to fail.
    return shared->failed;
}

void ExportOutputFile::removeTemporary()
{
    if (temporaryExists)
        ::unlinkat(folderFd, temporaryName.toRawUTF8(), 0);
    temporaryExists = false;
}

juce::String ExportOutputFile::publish(juce::String& error)
{
    // Covers only a stream that was never taken. A taken one must already be destroyed by its
    // owner, or its buffered tail could be missing from the published file.
    stream.reset();
    if (!temporaryExists)
    {
        error = "the output is gone";
        return {};
    }
    if (shared->failed)
    {
        removeTemporary();
        error = "writing " + temporaryFullPath + " failed";
        return {};
    }
    const char* from = temporaryName.toRawUTF8();
    for (int index = 0; index < maxCandidates; ++index)
    {
        const auto name = candidateName(stem, extension, index);
        const char* to = name.toRawUTF8();
        // Only a shortcut past names known to be taken; the calls below decide, as a name can be
        // taken after this check.
        if (entryExists(folderFd, to))
            continue;
        // Never replaces what took the name in the meantime; where the file
        // system cannot promise that, a hard link cannot replace either, and
        // where there are no hard links the name is first claimed by an
        // exclusively created empty file.
        bool done = ::renameat2(folderFd, from, folderFd, to, RENAME_NOREPLACE) == 0;
        if (!done && errno == EEXIST)
            continue;
        // EINVAL means the file system does not support the flag, ENOSYS that the kernel lacks the
        // call.
        if (!done && (errno == EINVAL || errno == ENOSYS))
        {
            done = ::linkat(folderFd, from, folderFd, to, 0) == 0;
            if (!done && errno == EEXIST)
                continue;
            // After linking, the file has both names, so the temporary one is removed.
            if (done)
                ::unlinkat(folderFd, from, 0);
            else if (errno == EPERM || errno == EOPNOTSUPP)
            {
                const int claim = ::openat(folderFd, to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
                if (claim < 0 && errno == EEXIST)
                    continue;
                if (claim >= 0)
                {
                    ::close(claim);
                    // A plain rename replaces its target, here the empty file just created to hold
                    // the name. If it fails, that file is removed so no empty output remains.
                    done = ::renameat(folderFd, from, folderFd, to) == 0;
                    if (!done)
                        ::unlinkat(folderFd, to, 0);
                }
            }
        }
        if (!done)
        {
            error = "the output cannot be named " + name + ": " + systemError();
            removeTemporary();
            return {};
        }
        // The temporary name no longer exists, so the destructor must not try to remove it.
        temporaryExists = false;
        return (folderPath.endsWithChar('/') ? folderPath : folderPath + "/") + name;
    }
    removeTemporary();
    error = "every name for " + stem + extension + " is taken";
    return {};
}
