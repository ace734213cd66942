#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Children whose output is read to its end and who are then dropped, on one
// thread, while another thread opens a file again and again and keeps each
// descriptor a while: none of those may be closed or replaced under it.
// Debian's JUCE closes a child's pipe descriptor a second time after the
// FILE that read it has closed it, by then maybe another thread's file
// (cmake/juce-patches). The window is a few instructions wide: about one
// child in ten hits it here.
TEST(ChildProcess, ItsEndClosesNoDescriptorAnotherThreadOpened)
{
    testing_support::TempFolder folder;
    const auto path = folder.file("kept");
    testing_support::writeWhole(path, "kept");
    struct stat made;
    ASSERT_EQ(::stat(path.c_str(), &made), 0);

    constexpr int children = 1000;
    std::atomic<bool> done { false };
    int started = 0, readBack = 0, ended = 0;
    std::thread runner([&] {
        for (int i = 0; i < children; ++i)
        {
            juce::ChildProcess child;
            if (!child.start(juce::StringArray { "/bin/echo", "out" }, juce::ChildProcess::wantStdOut))
                continue;
            ++started;
            if (child.readAllProcessOutput() == "out\n")
                ++readBack;
            // Reaped, so that no child is left behind.
            if (child.waitForProcessToFinish(testing_support::boundedWaitMs()))
                ++ended;
        }
        done = true;
    });

    // Each kept descriptor is looked at again on every turn while it is kept.
    std::deque<int> kept;
    int lost = 0, opened = 0;
    while (!done.load())
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0)
        {
            ++opened;
            // A number this thread still keeps was closed under it.
            for (auto it = kept.begin(); it != kept.end();)
                if (*it == fd)
                {
                    ++lost;
                    it = kept.erase(it);
                }
                else
                    ++it;
            kept.push_back(fd);
        }
        for (auto it = kept.begin(); it != kept.end();)
        {
            struct stat now;
            if (::fstat(*it, &now) == 0 && now.st_ino == made.st_ino && now.st_dev == made.st_dev)
            {
                ++it;
                continue;
            }
            // Closed under us, the number maybe taken since by someone else's
            // descriptor: not ours to close any more.
            ++lost;
            it = kept.erase(it);
        }
        if (kept.size() > 4)
        {
            ::close(kept.front());
            kept.pop_front();
        }
    }
    runner.join();
    for (const int fd : kept)
        ::close(fd);

    EXPECT_EQ(lost, 0) << "descriptors of this thread's file closed by a child's end (of " << opened << " opened)";
    EXPECT_EQ(started, children);
    EXPECT_EQ(readBack, children);
    EXPECT_EQ(ended, children);
}

} // namespace
