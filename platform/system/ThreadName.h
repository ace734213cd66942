// The calling thread's name, as top, gdb and /proc show it.
#pragma once

namespace platform {

// Linux keeps 15 bytes of a thread's name and refuses a longer one: a longer
// name is cut there.
void nameThisThread(const char* name);

} // namespace platform
