#include "platform/LinuxDocumentOpener.h"

#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

LinuxDocumentOpener::LinuxDocumentOpener(std::string p) : program(std::move(p)) {}

bool LinuxDocumentOpener::open(const std::string& target)
{
    if (!isOpenable(target) || program.empty() || program.front() != '/')
        return false;

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    // The opener gets no input and none of the program's descriptors (a
    // browser it starts could otherwise keep a lock or a device open).
    bool ok = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0
              && posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;

    std::string name = program.substr(program.find_last_of('/') + 1);
    std::string argument = target;
    char* argv[] = {name.data(), argument.data(), nullptr};

    pid_t pid = -1;
    ok = ok && posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!ok)
        return false;

    // xdg-open may run for as long as the application it starts; it is
    // reaped on a thread of its own so it never becomes a zombie.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
        {
        }
    }).detach();
    return true;
}
