// A helper program the simulators start beside them (the HTTPS server, the
// SFTP peer): it keeps running while its standard input stays open and says
// what it is ready for in lines on its standard output. Its standard error
// stays ours; nothing else of ours reaches it, and it starts with default
// signals. It goes with the object: its
// input closes, and one that has not ended within graceMs is killed.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

namespace sim {

class HelperProcess
{
public:
    // argv[0] is the program's whole path.
    HelperProcess(const std::vector<std::string>& argv, int graceMs);
    ~HelperProcess();

    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    bool started() const { return pid > 0; }

    enum class Line
    {
        read,
        timedOut,
        ended, // its output closed, or it was never started
    };
    // The next line of its output, without its end, read by deadline.
    Line nextLine(std::string& line, std::chrono::steady_clock::time_point deadline);
    // Nothing more of its output is read.
    void stopReading();

private:
    pid_t pid = -1;
    int input = -1; // its standard input: it runs until this closes
    int output = -1;
    int grace;
};

} // namespace sim
