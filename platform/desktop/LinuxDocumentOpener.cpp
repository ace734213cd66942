#include "platform/desktop/LinuxDocumentOpener.h"

#include "platform/system/SpawnProgram.h"

#include <cerrno>
#include <thread>

#include <sys/wait.h>

LinuxDocumentOpener::LinuxDocumentOpener(std::string p) : program(std::move(p)) {}

bool LinuxDocumentOpener::open(const std::string& target)
{
    if (!isOpenable(target))
        return false;

    // The opener gets no input and none of the program's descriptors (a
    // browser it starts could otherwise keep a lock or a device open); its
    // output stays the program's.
    const std::string name = program.substr(program.find_last_of('/') + 1);
    const auto pid = platform::startProgram(program, {name, target}, platform::ProgramOutput::inherited);
    if (!pid)
        return false;

    // xdg-open may run for as long as the application it starts; it is
    // reaped on a thread of its own so it never becomes a zombie.
    std::thread([pid = *pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
        {
        }
    }).detach();
    return true;
}
