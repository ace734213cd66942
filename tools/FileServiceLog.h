// What the simulated video console's file service did to its files, told as
// it happens: the log its sftp-server writes (one line a request, at its INFO
// level) followed on a thread of its own and each change told in a user's
// words: a file uploaded (also under a temporary name and then moved to its
// own, as the program uploads), downloaded, deleted or renamed, a folder made
// or removed. Paths are told below the account's home. The thread waits on
// the file's changes (inotify) and on its own end, nothing else.
#pragma once

#include "tools/StoppableWait.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>

namespace sim {

// The lines of the log read into changes; keeps what a later line completes.
class FileServiceChanges
{
public:
    // home: the account's home as the server names it ("/home/rizevo").
    explicit FileServiceChanges(std::string home);

    // The change one line tells; none for a line that tells no change.
    std::optional<std::string> take(const std::string& line);

private:
    std::string shown(const std::string& path) const;

    std::string home;
    std::map<std::string, unsigned long long> written; // temporaries by path: bytes
};

class FileServiceLog
{
public:
    using Told = std::function<void(const std::string& change)>;

    // Follows the log at path from its start (a log emptied is read anew);
    // told is called on the thread with each change.
    FileServiceLog(std::string path, std::string home, Told told);
    ~FileServiceLog();

    FileServiceLog(const FileServiceLog&) = delete;
    FileServiceLog& operator=(const FileServiceLog&) = delete;

private:
    void follow();
    // Reads what was added since; false once the log cannot be read.
    bool readMore();

    std::string path;
    FileServiceChanges changes;
    Told told;
    int watchFd = -1;
    StoppableWait stop;
    long long offset = 0;
    std::string partial; // a line not yet ended
    std::thread follower;
};

} // namespace sim
