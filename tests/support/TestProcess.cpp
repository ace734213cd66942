#include "tests/support/TestProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testing_support {

namespace {

using Steady = std::chrono::steady_clock;

int msLeft(Steady::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry = *e;
        const auto name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const auto& x : extra)
            replaced = replaced || x.compare(0, name.size(), name) == 0;
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

} // namespace

std::unique_ptr<TestProcess> TestProcess::start(const std::vector<std::string>& argv,
                                                const std::vector<std::string>& extraEnvironment, Stderr stderrTo)
{
    if (argv.empty() || argv[0].empty() || argv[0][0] != '/')
        return nullptr;

    int toChild[2], fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0)
        return nullptr;
    if (::pipe2(fromChild, O_CLOEXEC) != 0)
    {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return nullptr;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    if (stderrTo == Stderr::intoOutput)
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDERR_FILENO);

    // A child starts with default signal handling whatever the test set.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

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
    ::close(toChild[0]);
    ::close(fromChild[1]);
    if (r != 0)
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

TestProcess::~TestProcess()
{
    closeInput();
    if (!reaped && child > 0)
    {
        ::kill(child, SIGTERM);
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
        pollfd fd {output, POLLIN, 0};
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
    input = -1;
}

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
                            const std::vector<std::string>& extraEnvironment)
{
    auto p = TestProcess::start(argv, extraEnvironment);
    if (!p)
        return std::nullopt;
    p->closeInput();
    // Drain its output so a chatty tool cannot block on a full pipe.
    const auto deadline = Steady::now() + std::chrono::milliseconds(timeoutMs);
    while (p->readLine(msLeft(deadline)).has_value())
    {
    }
    return p->wait(msLeft(deadline));
}

std::string sourceRoot()
{
    return ORVANE_SOURCE_ROOT;
}

} // namespace testing_support
