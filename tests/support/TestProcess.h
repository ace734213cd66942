// A helper program run by a test (python3 helpers, dbus-daemon, openssl):
// an absolute path and an argument vector, with pipes to its standard input
// and output. Every wait is bounded in real time, since it waits on a real
// outside process.
#pragma once

#include "tests/support/MessagePump.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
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
    // ("NAME=value") are added to or replace the test's environment, of
    // which the XDG base-directory variables (XDG_CONFIG_HOME, ...,
    // XDG_RUNTIME_DIR) are left out: a child has those the test gives it. It runs
    // in folder cwd when one is given (relative names in argv are of that
    // folder). nullptr when the program could not be started.
    static std::unique_ptr<TestProcess> start(const std::vector<std::string>& argv,
                                              const std::vector<std::string>& extraEnvironment = {},
                                              Stderr stderrTo = Stderr::inherit, const std::string& cwd = {});

    // Ends the process if it still runs (SIGTERM, then SIGKILL) and reaps it.
    ~TestProcess();

    // The next line of its standard output without the newline; nullopt at
    // end of output or when timeoutMs pass first.
    std::optional<std::string> readLine(int timeoutMs);
    bool writeLine(const std::string& line);
    void closeInput();

    // Writes input as the whole rest of its standard input, then closes it,
    // while reading its standard output to the end (so neither side can
    // block the other on a full pipe): all it wrote after what readLine took.
    // nullopt when timeoutMs pass first or more than maxBytes come.
    std::optional<std::string> exchange(const std::string& input, int timeoutMs, std::size_t maxBytes);

    // Exit status once it has ended by itself within timeoutMs; nullopt when
    // it was killed by a signal or still runs.
    [[nodiscard]] std::optional<int> wait(int timeoutMs);

    pid_t pid() const { return child; }

private:
    TestProcess() = default;
    pid_t child = -1;
    int input = -1, output = -1;
    bool reaped = false;
    std::string pending;
};

// Runs a program to its end (at most timeoutMs) and answers its exit status.
std::optional<int> runToEnd(const std::vector<std::string>& argv, int timeoutMs = boundedWaitMs(30000),
                            const std::vector<std::string>& extraEnvironment = {}, const std::string& cwd = {});

// Runs a program to its end with its standard output into outputPath, which
// the call creates or empties (an absolute path: a relative one is refused),
// and its standard input from inputPath when one is given (else empty). Its
// exit status; nullopt when a file could not be opened, the program not
// started or it did not end by itself in time.
std::optional<int> runToFile(const std::vector<std::string>& argv, const std::string& outputPath,
                             int timeoutMs = boundedWaitMs(30000), const std::string& inputPath = {},
                             const std::string& cwd = {});

// How a program ended and all it wrote to its standard output.
struct CapturedRun
{
    std::optional<int> status; // nullopt: not started, killed, too late or too much output
    std::string output;
};

// Runs a program to its end with input as its whole standard input (written
// while its output is read, so neither side can block the other); output
// beyond maxOutputBytes ends the run as a failure.
CapturedRun runCapturing(const std::vector<std::string>& argv, const std::string& input = {},
                         int timeoutMs = boundedWaitMs(30000), const std::string& cwd = {},
                         std::size_t maxOutputBytes = std::size_t(64) << 20);

// The whole standard output of a program that ends with status 0; nothing
// otherwise.
inline std::optional<std::string> outputOf(const std::vector<std::string>& argv, int timeoutMs = boundedWaitMs(10000))
{
    auto run = runCapturing(argv, {}, timeoutMs);
    if (run.status != std::optional<int>(0))
        return std::nullopt;
    return std::move(run.output);
}

// The first word of the first line a program writes, as `prog | cut -d' '
// -f1` gives it (md5sum's digest); nullopt when it failed or wrote nothing.
std::optional<std::string> firstWordOf(const std::vector<std::string>& argv, const std::string& input = {},
                                       int timeoutMs = boundedWaitMs(20000), const std::string& cwd = {});

// The digest md5sum prints for the file in folder, alone on its line, into
// the file digestFile there, as update servers keep it; whether it was.
bool writeMd5sumDigest(const std::string& folder, const std::string& file, const std::string& digestFile,
                       int timeoutMs = 120000);

// md5sum -c in folder over file against the digest the file digestFile
// there holds (its trailing newlines dropped), given as the check line
// "digest  file" on its standard input: md5sum's exit status.
std::optional<int> md5sumCheck(const std::string& folder, const std::string& digestFile, const std::string& file,
                               int timeoutMs = 120000);

// What `ls -A` lists in a folder: its names, dot files too.
std::set<std::string> namesIn(const std::string& folder);

// The repository's root folder, for helper scripts.
std::string sourceRoot();

} // namespace testing_support
