/*
 * Starts outside programs with posix_spawn, feeds and reads them through pipes or files, and
 * collects their exit status against a deadline. Two paths share the spawning step: one keeps the
 * child in an object that owns its pid and both pipe ends, the other hands it plain files and only
 * waits for it. Bytes read past a line stay in a buffer that the next read takes first. Time
 * limits become one fixed deadline per call, so retries and partial reads do not lengthen it. The
 * md5sum and listing helpers at the end are built on the capturing run.
 */
#include "tests/support/TestProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testing_support {

namespace {

using Steady = std::chrono::steady_clock;

// Never negative, since poll() takes a negative timeout as "wait for ever". The cast drops
// fractions, so with 0.7 ms left this already answers 0.
int msLeft(Steady::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// The folders a child keeps its files in are the test's to give: the
// caller's would lead a child (the program above all) into the caller's
// cache, data and lock folders, whatever home the test gave it.
bool isUserFolderVariable(const std::string& nameWithEquals)
{
    for (const char* name : { "XDG_CONFIG_HOME=", "XDG_CACHE_HOME=", "XDG_DATA_HOME=", "XDG_STATE_HOME=",
                              "XDG_RUNTIME_DIR=" })
        if (nameWithEquals == name)
            return true;
    return false;
}

// The caller's own variables are filtered first and extra is appended whole afterwards, so an XDG
// folder named in extra still reaches the child although the inherited one is dropped.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry = *e;
        // The name keeps its '=', so that one name being the start of another does not match: for
        // "HOME=/a" it is "HOME=", which an extra entry "HOME=/b" replaces and "HOMEPAGE=x" does
        // not.
        const auto name = entry.substr(0, entry.find('=') + 1);
        if (isUserFolderVariable(name))
            continue;
        bool replaced = false;
        for (const auto& x : extra)
            replaced = replaced || x.compare(0, name.size(), name) == 0;
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// Starts argv with in and out as its standard input and output (its
// standard error too when errToOut) in folder cwd when one is given; the
// child's pid, or -1 when it could not be started.
pid_t spawnChild(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment, int in,
                 int out, bool errToOut, const std::string& cwd)
{
    if (argv.empty() || argv[0].empty() || argv[0][0] != '/')
        return -1;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 leaves the new descriptor without close-on-exec, so the child keeps these while the
    // O_CLOEXEC originals vanish at exec.
    posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    if (errToOut)
        posix_spawn_file_actions_adddup2(&actions, out, STDERR_FILENO);
    if (!cwd.empty())
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

    // A child starts with default signal handling whatever the test set.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // Without these flags posix_spawn ignores the mask and the default set given above.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // posix_spawn wants writable char pointers, so it gets copies. The pointers lead into the
    // strings of args and env, which must neither change nor go before the call returns; both
    // lists end with a null pointer.
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (auto& a : args)
        argp.push_back(a.data());
    argp.push_back(nullptr);
    auto env = mergedEnvironment(extraEnvironment);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    const int r = posix_spawn(&pid, args[0].c_str(), &actions, &attributes, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return r == 0 ? pid : -1;
}

// Its exit status once it ends by itself before the deadline; otherwise
// nullopt, and a child still running then is killed and reaped.
std::optional<int> reapBy(pid_t pid, Steady::time_point deadline)
{
    for (;;)
    {
        // The child is looked at before the clock, so one that has already ended gives its status
        // even when the deadline has passed.
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
        if (r < 0 && errno != EINTR)
            return std::nullopt;
        if (msLeft(deadline) == 0)
        {
            ::kill(pid, SIGKILL);
            // After SIGKILL the wait may block: it is what removes the zombie, and only an
            // interrupted call is repeated.
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
            {
            }
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// write() that reports a reader gone as EPIPE instead of ending the test by
// SIGPIPE: the signal is blocked around the call and a pending one taken.
ssize_t writeNoSignal(int fd, const char* data, std::size_t size)
{
    sigset_t pipeOnly, previous;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
    const ssize_t n = ::write(fd, data, size);
    // Kept at once because sigtimedwait below can overwrite errno, and the caller decides by the
    // write's own error.
    const int error = errno;
    if (n < 0 && error == EPIPE)
    {
        // A zero timeout only takes a signal that is already pending. It has to be taken before
        // the old mask returns, or it would be delivered at that moment.
        const timespec now { 0, 0 };
        while (sigtimedwait(&pipeOnly, nullptr, &now) < 0 && errno == EINTR)
        {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return n;
}

} // namespace

// Both pipes are close-on-exec, so that a child started later does not hold this one's ends open
// and keep an end of file from arriving. The parent closes its copies of the child's ends whether
// or not the spawn worked: with the write end still open here, reading the output would never come
// to its end.
std::unique_ptr<TestProcess> TestProcess::start(const std::vector<std::string>& argv,
                                                const std::vector<std::string>& extraEnvironment, Stderr stderrTo,
                                                const std::string& cwd)
{
    int toChild[2], fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0)
        return nullptr;
    if (::pipe2(fromChild, O_CLOEXEC) != 0)
    {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return nullptr;
    }

    const pid_t pid = spawnChild(argv, extraEnvironment, toChild[0], fromChild[1], stderrTo == Stderr::intoOutput, cwd);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    if (pid < 0)
    {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        return nullptr;
    }

    std::unique_ptr<TestProcess> p(new TestProcess);
    p->child = pid;
    p->input = toChild[1];
    p->output = fromChild[0];
    return p;
}

// Closing the input first lets a program that reads to end of file finish by itself. The signals
// go out only while the child is not reaped, since after that its pid may belong to another
// process.
TestProcess::~TestProcess()
{
    closeInput();
    if (!reaped && child > 0)
    {
        ::kill(child, SIGTERM);
        // wait() answers nullopt both for a child ended by the SIGTERM and for one still running;
        // reaped tells them apart, and only the second needs SIGKILL.
        if (!wait(3000).has_value() && !reaped)
        {
            ::kill(child, SIGKILL);
            int status = 0;
            ::waitpid(child, &status, 0);
            reaped = true;
        }
    }
    if (output >= 0)
        ::close(output);
}

// Lines already buffered are served without touching the pipe, even with a timeout of 0. When one
// read brings "ab\ncd", this answers "ab" and keeps "cd" for the next call. A last piece without a
// newline is not returned as a line; it stays in pending, where exchange() picks it up.
std::optional<std::string> TestProcess::readLine(int timeoutMs)
{
    const auto deadline = Steady::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        if (auto nl = pending.find('\n'); nl != std::string::npos)
        {
            auto line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            return line;
        }
        if (output < 0)
            return std::nullopt;
        pollfd fd { output, POLLIN, 0 };
        const int r = ::poll(&fd, 1, msLeft(deadline));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return std::nullopt;
        char buffer[4096];
        const ssize_t n = ::read(output, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        pending.append(buffer, static_cast<std::size_t>(n));
    }
}

bool TestProcess::writeLine(const std::string& line)
{
    if (input < 0)
        return false;
    // One write may take only part of the data, so done counts what went and the loop sends the
    // rest.
    const std::string data = line + "\n";
    std::size_t done = 0;
    while (done < data.size())
    {
        const ssize_t n = ::write(input, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void TestProcess::closeInput()
{
    if (input >= 0)
        ::close(input);
    // Marks the pipe as closed, so a second call does nothing and cannot close a descriptor number
    // that has been reused meanwhile.
    input = -1;
}

std::optional<std::string> TestProcess::exchange(const std::string& data, int timeoutMs, std::size_t maxBytes)
{
    const auto deadline = Steady::now() + std::chrono::milliseconds(timeoutMs);
    // Output that readLine() had read ahead comes first in the result and counts towards maxBytes.
    std::string out = std::exchange(pending, {});
    if (out.size() > maxBytes)
        return std::nullopt;
    std::size_t written = 0;
    // With nothing to send, the child sees end of input at once. Otherwise the pipe is made
    // non-blocking: poll() promises some room, not room for all the data, and a blocking write of
    // the rest could stall while the child waits for its output to be read.
    if (data.empty())
        closeInput();
    else if (input >= 0)
        ::fcntl(input, F_SETFL, ::fcntl(input, F_GETFL) | O_NONBLOCK);
    while (output >= 0)
    {
        pollfd fds[2] = { { output, POLLIN, 0 }, { input, POLLOUT, 0 } };
        // Once the input is closed only the output is polled.
        const int r = ::poll(fds, input >= 0 ? 2 : 1, msLeft(deadline));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return std::nullopt;
        if (input >= 0 && fds[1].revents != 0)
        {
            const ssize_t n = writeNoSignal(input, data.data() + written, data.size() - written);
            if (n > 0)
                written += static_cast<std::size_t>(n);
            // A program that stops reading early simply gets no more.
            if (written == data.size() || (n < 0 && errno != EAGAIN && errno != EINTR))
                closeInput();
        }
        // Any event counts, not just POLLIN: a hang-up with no data left makes read() answer 0,
        // which ends the loop.
        if (fds[0].revents != 0)
        {
            char buffer[65536];
            const ssize_t n = ::read(output, buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0)
                break;
            // out never exceeds maxBytes, so the subtraction cannot wrap. With maxBytes 10 and 8
            // bytes held, a read of 3 is refused and one of 2 is kept.
            if (static_cast<std::size_t>(n) > maxBytes - out.size())
                return std::nullopt;
            out.append(buffer, static_cast<std::size_t>(n));
        }
    }
    closeInput();
    return out;
}

// Unlike reapBy(), this leaves a child that is still running alone, so it can be called again. The
// status is handed out once: after the child is reaped, further calls answer nullopt. A timeout of
// 0 still looks once.
std::optional<int> TestProcess::wait(int timeoutMs)
{
    if (reaped || child <= 0)
        return std::nullopt;
    const auto deadline = Steady::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        int status = 0;
        const pid_t r = ::waitpid(child, &status, WNOHANG);
        if (r == child)
        {
            reaped = true;
            if (WIFEXITED(status))
                return WEXITSTATUS(status);
            return std::nullopt;
        }
        if (r < 0 && errno != EINTR)
            return std::nullopt;
        if (msLeft(deadline) == 0)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::optional<int> runToEnd(const std::vector<std::string>& argv, int timeoutMs,
                            const std::vector<std::string>& extraEnvironment, const std::string& cwd)
{
    auto p = TestProcess::start(argv, extraEnvironment, TestProcess::Stderr::inherit, cwd);
    if (!p)
        return std::nullopt;
    p->closeInput();
    // Drain its output so a chatty tool cannot block on a full pipe.
    const auto deadline = Steady::now() + std::chrono::milliseconds(timeoutMs);
    while (p->readLine(msLeft(deadline)).has_value())
    {
    }
    // Reading and waiting share one deadline. If the child is still running here, p's destructor
    // ends it.
    return p->wait(msLeft(deadline));
}

std::optional<int> runToFile(const std::vector<std::string>& argv, const std::string& outputPath, int timeoutMs,
                             const std::string& inputPath, const std::string& cwd)
{
    if (outputPath.empty() || outputPath.front() != '/')
        return std::nullopt;
    const auto deadline = Steady::now() + std::chrono::milliseconds(timeoutMs);
    // Opened by the test itself, so a relative inputPath is resolved in the test's current folder,
    // not in cwd.
    const int in = ::open(inputPath.empty() ? "/dev/null" : inputPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return std::nullopt;
    const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
    {
        ::close(in);
        return std::nullopt;
    }
    const pid_t pid = spawnChild(argv, {}, in, out, false, cwd);
    ::close(in);
    ::close(out);
    if (pid < 0)
        return std::nullopt;
    return reapBy(pid, deadline);
}

CapturedRun runCapturing(const std::vector<std::string>& argv, const std::string& input, int timeoutMs,
                         const std::string& cwd, std::size_t maxOutputBytes)
{
    const auto deadline = Steady::now() + std::chrono::milliseconds(timeoutMs);
    auto p = TestProcess::start(argv, {}, TestProcess::Stderr::inherit, cwd);
    if (!p)
        return {};
    // On a timeout or too much output the result is empty, without the part already read, and p's
    // destructor ends the child. If only the wait below fails, the output is kept beside an empty
    // status.
    auto output = p->exchange(input, msLeft(deadline), maxOutputBytes);
    if (!output)
        return {};
    return { p->wait(msLeft(deadline)), std::move(*output) };
}

std::set<std::string> namesIn(const std::string& folder)
{
    // Writing to a pipe, ls puts one name on each line. The status is not looked at, so a folder
    // that cannot be listed gives an empty set, as an empty folder does.
    const auto run = runCapturing({ "/usr/bin/ls", "-A", folder });
    std::set<std::string> names;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        names.insert(line);
    return names;
}

std::optional<std::string> firstWordOf(const std::vector<std::string>& argv, const std::string& input, int timeoutMs,
                                       const std::string& cwd)
{
    const auto run = runCapturing(argv, input, timeoutMs, cwd);
    // An empty status differs from 0 too, so a program that was not started or was killed also
    // ends here.
    if (run.status != 0)
        return std::nullopt;
    // Without a newline or a space, find() answers npos and substr() takes everything. "abc
    // x.bin\nmore" gives the line "abc  x.bin" and then "abc"; a line that begins with a space
    // gives no word.
    const auto line = run.output.substr(0, run.output.find('\n'));
    auto word = line.substr(0, line.find(' '));
    if (word.empty())
        return std::nullopt;
    return word;
}

bool writeMd5sumDigest(const std::string& folder, const std::string& file, const std::string& digestFile, int timeoutMs)
{
    // Taken before the digest file is opened, so a failed md5sum leaves an existing digest file as
    // it was.
    const auto digest = firstWordOf({ "/usr/bin/md5sum", file }, {}, timeoutMs, folder);
    if (!digest)
        return false;
    std::ofstream out(folder + "/" + digestFile, std::ios::binary | std::ios::trunc);
    out << *digest << '\n';
    // Flushing first brings out write errors that buffering would hide; a file that could not be
    // opened fails here as well.
    return out.flush().good();
}

std::optional<int> md5sumCheck(const std::string& folder, const std::string& digestFile, const std::string& file,
                               int timeoutMs)
{
    std::ifstream in(folder + "/" + digestFile, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string digest;
    // A digest file is one short line; more is not a digest file.
    constexpr std::size_t limit = 4096;
    char c = 0;
    // Reads at most one byte past the limit, enough to tell a file of exactly 4096 bytes from a
    // longer one.
    while (digest.size() <= limit && in.get(c))
        digest.push_back(c);
    if (digest.size() > limit)
        return std::nullopt;
    while (!digest.empty() && digest.back() == '\n')
        digest.pop_back();
    // With "-c -" md5sum reads the check line from its standard input, and running in folder lets
    // it find file by a relative name.
    return runCapturing({ "/usr/bin/md5sum", "-c", "-" }, digest + "  " + file + "\n", timeoutMs, folder).status;
}

std::string sourceRoot()
{
    return ORVANE_SOURCE_ROOT;
}

} // namespace testing_support
