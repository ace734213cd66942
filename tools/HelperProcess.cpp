/*
 * Starts a program with a pipe on its standard input and one on its standard output, and ties its
 * life to the object. When the start fails, pid, input and output stay -1, which the other methods
 * test for. The destructor closes both pipes before it waits, so the program sees its input end
 * and cannot block on a full output pipe.
 */
#include "tools/HelperProcess.h"

#include "platform/system/SpawnProgram.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sim {

HelperProcess::HelperProcess(const std::vector<std::string>& argv, int graceMs) : grace(graceMs)
{
    if (argv.empty())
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
    // Our copies of the program's two ends are closed straight after, or its output would never
    // read as ended.
    const auto started = platform::startProgramOn(argv[0], argv, in[0], out[1]);
    ::close(in[0]);
    ::close(out[1]);
    if (!started)
    {
        ::close(in[1]);
        ::close(out[0]);
        return;
    }
    pid = *started;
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
        // The deadline is for the whole line, so the time left is worked out anew for each byte.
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
        // Single bytes, so nothing past the newline is taken from the pipe and lost.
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
    // With a grace of 50 it looks at 0, 20 and 40 ms, then kills; with 0 it kills at once.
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
