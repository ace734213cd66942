#include "tools/LoopbackHttpsServer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#ifndef ORVANE_HTTPS_SERVER
#error "ORVANE_HTTPS_SERVER names tools/https_server.py"
#endif

namespace sim {

namespace {

constexpr const char* python = "/usr/bin/python3";

// The first line the server writes, within ms; empty when none came.
std::string firstLine(int fd, int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::string line;
    for (;;)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p { fd, POLLIN, 0 };
        const int ready = left.count() > 0 ? ::poll(&p, 1, int(left.count())) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return {};
        char c = 0;
        const auto got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return {};
        if (c == '\n')
            return line;
        line += c;
    }
}

} // namespace

LoopbackHttpsServer::LoopbackHttpsServer(std::string folder, std::string docroot, int readyWithinMs)
    : work(std::move(folder)), root(std::move(docroot))
{
    if (::access(python, X_OK) != 0)
    {
        why = std::string(python) + " is missing (package python3)";
        return;
    }
    int input[2], output[2];
    if (::pipe2(input, O_CLOEXEC) != 0)
    {
        why = "no pipe for the server";
        return;
    }
    if (::pipe2(output, O_CLOEXEC) != 0)
    {
        ::close(input[0]);
        ::close(input[1]);
        why = "no pipe for the server";
        return;
    }
    std::vector<std::string> args { python, ORVANE_HTTPS_SERVER, work, root };
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // Its standard error stays ours; nothing else of ours reaches it.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const int spawned = ::posix_spawn(&pid, python, &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(input[0]);
    ::close(output[1]);
    if (spawned != 0)
    {
        pid = -1;
        ::close(input[1]);
        ::close(output[0]);
        why = "the server could not be started";
        return;
    }
    keepAlive = input[1];

    // "ready https=P mismatch=P http=P stall=P"
    const auto line = firstLine(output[0], readyWithinMs);
    ::close(output[0]);
    if (line.rfind("ready ", 0) != 0)
    {
        why = line.empty() ? "the server did not say it was ready within " + std::to_string(readyWithinMs / 1000)
                                 + " s (it makes its certificates with /usr/bin/openssl)"
                           : "the server said \"" + line + "\"";
        return;
    }
    std::istringstream fields(line.substr(6));
    for (std::string field; fields >> field;)
    {
        const auto eq = field.find('=');
        if (eq == std::string::npos)
            continue;
        const auto name = field.substr(0, eq);
        const int port = std::atoi(field.c_str() + eq + 1);
        if (name == "https")
            httpsPort = port;
        else if (name == "mismatch")
            mismatchPort = port;
        else if (name == "http")
            httpPort = port;
        else if (name == "stall")
            stallPort = port;
    }
    if (httpsPort == 0)
        why = "the server named no HTTPS port: \"" + line + "\"";
}

LoopbackHttpsServer::~LoopbackHttpsServer()
{
    if (keepAlive >= 0)
        ::close(keepAlive);
    if (pid <= 0)
        return;
    // It ends once its input closes; one that hangs is ended.
    for (int i = 0; i < 100; ++i)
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
