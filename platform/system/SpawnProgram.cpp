/*
 * Starts a program through one shared spawn(), and can wait for it within a time limit. Both start
 * functions differ only in the function they pass to set up descriptors 0 and 1; spawn() checks
 * the strings, runs that function on a fresh SpawnSetup and hands the result to posix_spawn.
 * runProgram() builds on startProgram() and then alternates between asking waitpid, checking the
 * clock and a short sleep. It reaps its own child, while a caller of the start functions must do
 * so itself or leave a zombie.
 */
#include "platform/system/SpawnProgram.h"

#include "common/Clock.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <functional>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

// A descriptor that becomes readable when the child ends; -1 where the
// kernel has none (then the wait polls in short steps).
int openProcessHandle(pid_t pid)
{
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0)
    {
        ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
        return static_cast<int>(fd);
    }
#else
    (void) pid;
#endif
    return -1;
}

// Returns when the child ends or after 20 ms, whichever is first. The result of poll is not
// needed: the caller asks waitpid and the clock again after each step, so an early return costs
// one more round.
void waitBriefly(int handle)
{
    constexpr int stepMs = 20;
    if (handle >= 0)
    {
        pollfd p { handle, POLLIN, 0 };
        ::poll(&p, 1, stepMs);
        return;
    }
    timespec t { 0, stepMs * 1'000'000L };
    ::nanosleep(&t, nullptr);
}

// Owns the two posix_spawn objects for one start and must outlive the posix_spawn call that reads
// them. Each flag records whether its init succeeded, as only an initialised object may be used or
// destroyed; a copy would destroy them twice.
class SpawnSetup
{
public:
    SpawnSetup()
    {
        okActions = ::posix_spawn_file_actions_init(&actions) == 0;
        okAttributes = ::posix_spawnattr_init(&attributes) == 0;
    }
    ~SpawnSetup()
    {
        if (okActions)
            ::posix_spawn_file_actions_destroy(&actions);
        if (okAttributes)
            ::posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    bool prepare(ProgramOutput output)
    {
        if (!okActions || !okAttributes)
            return false;
        // The child carries these out in the order added. Descriptor 2 is not touched, so standard
        // error stays ours.
        if (::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) != 0
            || (output == ProgramOutput::discarded
                && ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) != 0)
            || ::posix_spawn_file_actions_addclosefrom_np(&actions, 3) != 0)
            return false;
        return defaultSignals();
    }

    bool prepareOn(int input, int output)
    {
        if (!okActions || !okAttributes)
            return false;
        // The copies must come before the closing: input 7 becomes 0 first, and then 7 itself is
        // closed with everything from 3 up.
        if (::posix_spawn_file_actions_adddup2(&actions, input, 0) != 0
            || ::posix_spawn_file_actions_adddup2(&actions, output, 1) != 0
            || ::posix_spawn_file_actions_addclosefrom_np(&actions, 3) != 0)
            return false;
        return defaultSignals();
    }

    posix_spawn_file_actions_t actions {};
    posix_spawnattr_t attributes {};

private:
    // The program ignores SIGPIPE and threads block signals; a tool must
    // not inherit either.
    bool defaultSignals()
    {
        sigset_t all, none;
        sigfillset(&all);
        sigemptyset(&none);
        // The two sets take effect only through the flags. Ignored signals and the mask both
        // survive an exec, so neither would reset by itself.
        return ::posix_spawnattr_setsigdefault(&attributes, &all) == 0 && ::posix_spawnattr_setsigmask(&attributes, &none) == 0
            && ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK) == 0;
    }

    bool okActions = false;
    bool okAttributes = false;
};

} // namespace

namespace {

std::optional<pid_t> spawn(const std::string& program, const std::vector<std::string>& argv,
                           const std::function<bool(SpawnSetup&)>& prepare)
{
    // c_str() ends at the first null byte, so a string holding one would reach the tool cut short;
    // it is refused instead.
    if (program.empty() || program.front() != '/' || program.find('\0') != std::string::npos)
        return std::nullopt;
    for (const auto& a : argv)
        if (a.find('\0') != std::string::npos)
            return std::nullopt;

    // Borrows the strings of argv, which must stay unchanged until posix_spawn returns; the list
    // has to end with a null pointer.
    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (const auto& a : argv)
        pointers.push_back(const_cast<char*>(a.c_str()));
    pointers.push_back(nullptr);

    SpawnSetup setup;
    if (!prepare(setup))
        return std::nullopt;

    pid_t pid = -1;
    if (::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes, pointers.data(), environ) != 0)
        return std::nullopt;
    return pid;
}

} // namespace

std::optional<pid_t> startProgram(const std::string& program, const std::vector<std::string>& argv, ProgramOutput output)
{
    return spawn(program, argv, [output](SpawnSetup& setup) { return setup.prepare(output); });
}

std::optional<pid_t> startProgramOn(const std::string& program, const std::vector<std::string>& argv, int input,
                                    int output)
{
    return spawn(program, argv, [input, output](SpawnSetup& setup) { return setup.prepareOn(input, output); });
}

std::optional<int> runProgram(const std::string& program, const std::vector<std::string>& arguments, Clock& clock,
                              int timeoutMs)
{
    std::vector<std::string> argv;
    argv.reserve(arguments.size() + 1);
    argv.push_back(program);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const auto started = startProgram(program, argv, ProgramOutput::discarded);
    if (!started)
        return std::nullopt;
    const pid_t pid = *started;

    const int handle = openProcessHandle(pid);
    const auto start = clock.nowMs();
    int status = 0;
    bool ended = false;
    for (;;)
    {
        // Asked before the clock, so a tool that has already ended keeps its status even when the
        // time is up.
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid)
        {
            ended = true;
            break;
        }
        // After another error, such as ECHILD, the pid may no longer be our child, so it is not
        // killed.
        if (r < 0 && errno != EINTR)
            break;
        if (clock.nowMs() - start >= timeoutMs)
        {
            ::kill(pid, SIGKILL);
            // Reaps the killed child. ended stays false, so the answer is nullopt even if the tool
            // exited just before the kill.
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
            {
            }
            break;
        }
        waitBriefly(handle);
    }
    if (handle >= 0)
        ::close(handle);

    if (!ended || !WIFEXITED(status)) // not ended: killed, or lost to waitpid
        return std::nullopt;
    return WEXITSTATUS(status);
}

} // namespace platform
