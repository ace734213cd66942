// A helper program run by a test (python3 helpers, dbus-daemon, openssl):
// an absolute path and an argument vector, with pipes to its standard input
// and output. Every wait is bounded in real time, since it waits on a real
// outside process.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace testing_support {

class TestProcess
{
public:
    // Where its standard error goes: the test's own, or into the output that
    // readLine reads.
    enum class Stderr
    {
        inherit,
        intoOutput
    };

    // argv[0] is the absolute program path; extraEnvironment entries
    // ("NAME=value") are added to or replace the test's environment.
    // nullptr when the program could not be started.
    static std::unique_ptr<TestProcess> start(const std::vector<std::string>& argv,
                                              const std::vector<std::string>& extraEnvironment = {},
                                              Stderr stderrTo = Stderr::inherit);

    // Ends the process if it still runs (SIGTERM, then SIGKILL) and reaps it.
    ~TestProcess();

    // The next line of its standard output without the newline; nullopt at
    // end of output or when timeoutMs pass first.
    std::optional<std::string> readLine(int timeoutMs);
    bool writeLine(const std::string& line);
    void closeInput();

    // Exit status once it has ended by itself within timeoutMs; nullopt when
    // it was killed by a signal or still runs.
    std::optional<int> wait(int timeoutMs);

    pid_t pid() const { return child; }

private:
    TestProcess() = default;
    pid_t child = -1;
    int input = -1, output = -1;
    bool reaped = false;
    std::string pending;
};

// Runs a program to its end (at most timeoutMs) and answers its exit status.
std::optional<int> runToEnd(const std::vector<std::string>& argv, int timeoutMs = 30000,
                            const std::vector<std::string>& extraEnvironment = {});

// The repository's root folder, for helper scripts.
std::string sourceRoot();

} // namespace testing_support
