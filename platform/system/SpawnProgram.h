// Running a system tool: an absolute program path and an argument vector,
// never a shell, so no argument is ever parsed by anybody but the tool.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

class Clock;

namespace platform {

enum class ProgramOutput
{
    discarded, // standard output goes to /dev/null
    inherited,
};

// Starts program (an absolute path) with argv as its whole argument vector,
// argv[0] included, and does not wait: the caller reaps the answered process.
// The child gets /dev/null as input, keeps standard error (and standard
// output when inherited), inherits no other descriptor and starts with
// default signal handling and an empty signal mask. Nullopt when the program
// or an argument is unusable or it could not be started.
std::optional<pid_t> startProgram(const std::string& program, const std::vector<std::string>& argv, ProgramOutput output);

// Starts program as startProgram() does, with the descriptors input and
// output (ours, left open here) as its standard input and output.
std::optional<pid_t> startProgramOn(const std::string& program, const std::vector<std::string>& argv, int input,
                                    int output);

// Starts program as startProgram() does, with the arguments after argv[0]
// (the path) and output discarded, and waits for it, at most timeoutMs of
// clock time; a tool that is still running then is killed.
// Answers the exit status; nullopt when the tool could not be started, was
// killed by a signal or ran out of time.
std::optional<int> runProgram(const std::string& program, const std::vector<std::string>& arguments, Clock& clock,
                              int timeoutMs);

} // namespace platform
