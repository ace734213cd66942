#include "tools/HelperProcess.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sim {

HelperProcess::HelperProcess(const std::vector<std::string>& argv, int graceMs) : grace(graceMs)
{
    if (argv.empty() || argv[0].empty() || argv[0][0] != '/')
        return;
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0)
        return;
    if (::pipe2(out, O_CLOEXEC) != 0)
    {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (auto& a : args)
        argp.push_back(a.data());
    argp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // It starts with default signal handling whatever ours are.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const int spawned = ::posix_spawn(&pid, argp[0], &actions, &attributes, argp.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(in[0]);
    ::close(out[1]);
    if (spawned != 0)
    {
        pid = -1;
        ::close(in[1]);
        ::close(out[0]);
        return;
    }
    input = in[1];
    output = out[0];
}

HelperProcess::Line HelperProcess::nextLine(std::string& line, std::chrono::steady_clock::time_point deadline)
{
    line.clear();
    if (output < 0)
        return Line::ended;
    for (;;)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return Line::timedOut;
        pollfd p { output, POLLIN, 0 };
        const int ready = ::poll(&p, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return Line::ended;
        if (ready == 0)
            return Line::timedOut;
        char c = 0;
        const auto got = ::read(output, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return Line::ended;
        if (c == '\n')
            return Line::read;
        line += c;
    }
}

void HelperProcess::stopReading()
{
    if (output >= 0)
        ::close(output);
    output = -1;
}

HelperProcess::~HelperProcess()
{
    stopReading();
    if (input >= 0)
        ::close(input);
    if (pid <= 0)
        return;
    for (int waited = 0; waited < grace; waited += 20)
    {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return;
        ::usleep(20000);
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

} // namespace sim
