/*
 * Turns the lines an sftp server logs into short sentences about files. A follower thread sleeps
 * on an inotify watch, reads what was added to the log at each wake, cuts it into lines and hands
 * them to FileServiceChanges::take; a sentence that comes back goes to the told callback on that
 * same thread. take remembers the sizes of finished temporaries until a rename or remove line
 * names them, so lines must reach it in log order. Once started, the thread alone uses offset,
 * partial and that memory, so they need no lock.
 */
#include "tools/FileServiceLog.h"

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sim {

namespace {

bool startsWith(const std::string& text, const std::string& start)
{
    return text.rfind(start, 0) == 0;
}

// The text between the first quote after start and the quote before end
// ("close \"P\" bytes read ..."): a quote inside the path stays in it.
std::optional<std::string> quoted(const std::string& line, std::size_t start, const std::string& end)
{
    const auto open = line.find('"', start);
    // The last match counts, so a path that itself contains the end text is not cut short.
    const auto close = end.empty() ? line.rfind('"') : line.rfind("\"" + end);
    // Both searches can find the same quote, as in a line that breaks off after its opening one;
    // that is no path.
    if (open == std::string::npos || close == std::string::npos || close <= open)
        return std::nullopt;
    return line.substr(open + 1, close - open - 1);
}

// An upload's temporary beside its target: ".name.part-...".
bool isTemporary(const std::string& path)
{
    // Only the last component is tested: files in a folder named like a temporary are not
    // temporaries.
    const auto slash = path.rfind('/');
    const auto name = slash == std::string::npos ? path : path.substr(slash + 1);
    return startsWith(name, ".") && name.find(".part-") != std::string::npos;
}

std::string bytesText(unsigned long long bytes)
{
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

} // namespace

FileServiceChanges::FileServiceChanges(std::string h) : home(std::move(h)) {}

std::string FileServiceChanges::shown(const std::string& path) const
{
    // The added slash keeps a sibling out: with home /home/x, /home/x/a is shown as a, but
    // /home/xy/a stays whole.
    return startsWith(path, home + "/") ? path.substr(home.size() + 1) : path;
}

std::optional<std::string> FileServiceChanges::take(const std::string& line)
{
    if (startsWith(line, "close \""))
    {
        const auto path = quoted(line, 0, " bytes read ");
        const auto counts = line.rfind("\" bytes read ");
        if (!path || counts == std::string::npos)
            return std::nullopt;
        // This local written hides the map of the same name within the branch, hence this->written
        // below.
        unsigned long long read = 0, written = 0;
        // 13 is the length of the text searched for, quote and last space included, so at points
        // to the first digit.
        const char* at = line.c_str() + counts + 13;
        char* end = nullptr;
        read = std::strtoull(at, &end, 10);
        // end == at means there was no number at all.
        if (end == at || std::string(end).rfind(" written ", 0) != 0)
            return std::nullopt;
        written = std::strtoull(end + 9, nullptr, 10);
        if (written > 0 && isTemporary(*path))
        {
            // Told once it has its own name.
            this->written[*path] = written;
            return std::nullopt;
        }
        // A file both written and read is told as an upload only.
        if (written > 0)
            return "uploaded " + shown(*path) + " (" + bytesText(written) + ")";
        if (read > 0)
            return "downloaded " + shown(*path) + " (" + bytesText(read) + ")";
        return std::nullopt;
    }
    if (startsWith(line, "posix-rename old \"") || startsWith(line, "rename old \""))
    {
        const auto from = quoted(line, 0, " new \"");
        const auto split = line.rfind("\" new \"");
        // split is the quote that closes the old path; 6 further on is the one that opens the new
        // path.
        const auto to = split == std::string::npos ? std::nullopt : quoted(line, split + 6, "");
        if (!from || !to)
            return std::nullopt;
        // A remembered temporary makes this rename the end of an upload: 2048 bytes closed as
        // .a.part-1 and moved to a give "uploaded a (2048 bytes)".
        if (const auto it = written.find(*from); it != written.end())
        {
            const auto bytes = it->second;
            written.erase(it);
            return "uploaded " + shown(*to) + " (" + bytesText(bytes) + ")";
        }
        return "renamed " + shown(*from) + " to " + shown(*to);
    }
    if (startsWith(line, "remove name \""))
    {
        const auto path = quoted(line, 0, "");
        if (!path)
            return std::nullopt;
        // An upload's own clearing up, before it starts or once it failed.
        if (isTemporary(*path))
        {
            written.erase(*path);
            return std::nullopt;
        }
        return "deleted " + shown(*path);
    }
    if (startsWith(line, "mkdir name \""))
    {
        const auto path = quoted(line, 0, " mode ");
        return path ? std::optional<std::string>("made the folder " + shown(*path)) : std::nullopt;
    }
    if (startsWith(line, "rmdir name \""))
    {
        const auto path = quoted(line, 0, "");
        return path ? std::optional<std::string>("removed the folder " + shown(*path)) : std::nullopt;
    }
    return std::nullopt;
}

FileServiceLog::FileServiceLog(std::string p, std::string home, Told t)
    : path(std::move(p)), changes(std::move(home)), told(std::move(t))
{
    // Non-blocking, because follow reads events until none is left and would otherwise hang there,
    // deaf to stop.
    watchFd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    // The watch exists before the thread's first read, so a line added in between still raises an
    // event. On failure no thread starts and nothing is told.
    if (watchFd < 0 || !stop.valid() || ::inotify_add_watch(watchFd, path.c_str(), IN_MODIFY) < 0)
        return;
    follower = std::thread([this] { follow(); });
}

FileServiceLog::~FileServiceLog()
{
    // The thread must have ended before the descriptor it waits on is closed. A told callback
    // still running is waited for.
    stop.stop();
    if (follower.joinable())
        follower.join();
    if (watchFd >= 0)
        ::close(watchFd);
}

void FileServiceLog::follow()
{
    // What it wrote before this started, then each addition.
    if (!readMore())
        return;
    while (stop.readable(watchFd))
    {
        char events[4096];
        // The events' content does not matter. They are drained before the log is read, so a write
        // during the reading wakes the loop again.
        while (::read(watchFd, events, sizeof events) > 0)
        {
        }
        if (!readMore())
            return;
    }
}

bool FileServiceLog::readMore()
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    // A file shorter than what was already read has been truncated; the kept half line belonged to
    // the old content.
    if (::fstat(fd, &st) == 0 && st.st_size < offset)
    {
        // Emptied for a new start of the service.
        offset = 0;
        partial.clear();
    }
    char buffer[8192];
    for (;;)
    {
        const auto got = ::pread(fd, buffer, sizeof buffer, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        offset += got;
        partial.append(buffer, std::size_t(got));
        // A read may end inside a line: the rest stays in partial until a later read brings its
        // newline.
        for (auto end = partial.find('\n'); end != std::string::npos; end = partial.find('\n'))
        {
            auto line = partial.substr(0, end);
            partial.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (const auto change = changes.take(line))
                told(*change);
        }
        // A line of no end is no line of the log: dropped past a bound.
        if (partial.size() > 64 * 1024)
            partial.clear();
    }
    ::close(fd);
    return true;
}

} // namespace sim
