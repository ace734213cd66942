/*
 * Each call walks /proc/self/fd afresh, resolves every entry's link and sorts it by the target's
 * text; for timerfds the kernel's fdinfo text then tells whether they are set. Nothing is kept
 * between calls, so two results can be compared.
 */
#include "tests/support/Descriptors.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace testing_support {

namespace {

std::string linkOf(const std::string& path)
{
    char target[512];
    // readlink writes no terminator, so its return value gives the length; a failed read yields an
    // empty target, which kindOf calls "other".
    const auto n = ::readlink(path.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

std::string kindOf(const std::string& target)
{
    if (target == "anon_inode:[timerfd]")
        return "timerfd";
    if (target == "anon_inode:[eventfd]")
        return "eventfd";
    if (target.rfind("socket:", 0) == 0)
        return "socket";
    if (target.rfind("pipe:", 0) == 0)
        return "pipe";
    // Must come before the bare slash test, or /dev/null would count as a file.
    if (target.rfind("/dev/", 0) == 0)
        return "device";
    if (target.rfind("/", 0) == 0)
        return "file";
    return "other";
}

template <typename F>
void eachDescriptor(F&& f)
{
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr)
        return;
    // The walk's own descriptor is in the listing and would add one to each count.
    const int own = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir))
    {
        const std::string name = e->d_name;
        if (name == "." || name == ".." || name == std::to_string(own))
            continue;
        f(name, linkOf("/proc/self/fd/" + name));
    }
    ::closedir(dir);
}

} // namespace

std::map<std::string, int> openDescriptors()
{
    // A kind with nothing open gets no entry, so at() would throw for it.
    std::map<std::string, int> counts;
    eachDescriptor([&](const std::string&, const std::string& target) {
        ++counts[kindOf(target)];
        ++counts["all"];
    });
    return counts;
}

int armedTimerfds()
{
    int armed = 0;
    eachDescriptor([&](const std::string& name, const std::string& target) {
        if (kindOf(target) != "timerfd")
            return;
        // it_value: (seconds, nanoseconds) left; (0, 0) is disarmed, or run
        // out with its expiry not yet read ("ticks:" above 0), which a loaded
        // machine reaches before the question is asked: still set.
        std::ifstream info("/proc/self/fdinfo/" + name);
        // Stays false if fdinfo cannot be opened, as when the timer was closed meanwhile.
        bool set = false;
        for (std::string line; std::getline(info, line);)
        {
            if (line.rfind("it_value:", 0) == 0 && line.find("(0, 0)") == std::string::npos)
                set = true;
            // Skips the six characters of "ticks:"; strtoull passes over the blank before the
            // number.
            if (line.rfind("ticks:", 0) == 0 && std::strtoull(line.c_str() + 6, nullptr, 10) > 0)
                set = true;
        }
        armed += set ? 1 : 0;
    });
    return armed;
}

} // namespace testing_support
