#include "tools/demo/DemoFileService.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// sshd's own start is given 10 s by the helper; its key and folders come first.
constexpr int firstWordMs = 30000;

} // namespace

DemoFileService::DemoFileService(const std::string& helper, const std::string& address,
                                 const std::string& publicKeyLine)
{
    if (::access(helper.c_str(), X_OK) != 0)
    {
        why = helper + " is missing: build it with scripts/build debug orvane_sftp_peer";
        return;
    }
    int input[2], output[2];
    if (::pipe2(input, O_CLOEXEC) != 0)
    {
        why = "no pipe for the file service";
        return;
    }
    if (::pipe2(output, O_CLOEXEC) != 0)
    {
        ::close(input[0]);
        ::close(input[1]);
        why = "no pipe for the file service";
        return;
    }
    std::vector<std::string> args { helper, address, publicKeyLine };
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid = ::fork();
    if (pid == 0)
    {
        ::dup2(input[0], STDIN_FILENO);
        ::dup2(output[1], STDOUT_FILENO);
        ::execv(helper.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    if (pid < 0)
    {
        ::close(input[1]);
        ::close(output[0]);
        why = "the file service could not be started";
        return;
    }
    keepAlive = input[1];

    // "home FOLDER" and "log FILE", or "unavailable WHY".
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(firstWordMs);
    const auto nextLine = [&](std::string& line) {
        for (;;)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline
                                                                                    - std::chrono::steady_clock::now());
            pollfd p { output[0], POLLIN, 0 };
            if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0)
            {
                why = "the file service did not start within " + std::to_string(firstWordMs / 1000) + " s";
                return false;
            }
            char c = 0;
            const auto got = ::read(output[0], &c, 1);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            if (c == '\n')
                return true;
            line += c;
        }
    };
    std::string line, logLine;
    if (nextLine(line) && line.rfind("home ", 0) == 0 && nextLine(logLine) && logLine.rfind("log ", 0) == 0)
    {
        home = juce::File(juce::String(line.substr(5)));
        log = logLine.substr(4);
    }
    else if (line.rfind("unavailable ", 0) == 0)
        why = line.substr(12);
    else if (why.empty())
        why = "the file service ended at start";
    ::close(output[0]);
    if (running())
        mediaFolder().createDirectory();
}

void DemoFileService::tellChanges(std::function<void(const std::string&)> told)
{
    if (running())
        changes = std::make_unique<sim::FileServiceLog>(log, accountHome, std::move(told));
}

DemoFileService::~DemoFileService()
{
    changes.reset();
    if (keepAlive >= 0)
        ::close(keepAlive);
    if (pid > 0)
    {
        // It stops sshd once its input closes; a helper that hangs is ended.
        for (int i = 0; i < 100; ++i)
        {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid)
                return;
            ::usleep(50000);
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
}
