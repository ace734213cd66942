// The running program's own file.
#pragma once

#include <string>

namespace platform {

// The executable this process runs, as the kernel names it (/proc/self/exe):
// its real path, links resolved, whatever argv[0] and the current folder
// were when it was started (a bare name found on PATH, a link, a relative
// path). Empty when the kernel does not tell.
std::string runningExecutable();

} // namespace platform
