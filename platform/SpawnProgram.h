// Running a system tool: an absolute program path and an argument vector,
// never a shell, so no argument is ever parsed by anybody but the tool.
#pragma once

#include <optional>
#include <string>
#include <vector>

class Clock;

namespace platform {

// Starts program (an absolute path) with the arguments (argv[0] is the path)
// and waits for it, at most timeoutMs of clock time; a tool that is still
// running then is killed. The child gets /dev/null as input and output,
// keeps standard error, inherits no other descriptor and starts with
// default signal handling and an empty signal mask.
// Answers the exit status; nullopt when the tool could not be started, was
// killed by a signal or ran out of time.
std::optional<int> runProgram(const std::string& program, const std::vector<std::string>& arguments, Clock& clock,
                              int timeoutMs);

} // namespace platform
