// Thread names as the system keeps them.
#include "platform/system/ThreadName.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include <pthread.h>

namespace {

// Names a thread of its own, so the test runner's name stays as it was. The join comes before seen
// is read; an empty result means the name could not be read.
std::string nameGiven(const char* name)
{
    std::string seen;
    std::thread t([&] {
        platform::nameThisThread(name);
        char buffer[64] {};
        if (::pthread_getname_np(::pthread_self(), buffer, sizeof buffer) == 0)
            seen = buffer;
    });
    t.join();
    return seen;
}

TEST(ThreadName, AShortNameIsKeptAndALongOneCutAtFifteenBytes)
{
    EXPECT_EQ(nameGiven("Lumara SFTP"), "Lumara SFTP");
    // Linux keeps 16 bytes with the terminating zero, so 15 remain.
    EXPECT_EQ(nameGiven("OSC TCP Connection Thread"), "OSC TCP Connect");
    EXPECT_EQ(nameGiven("exactly15bytes!"), "exactly15bytes!");
}

} // namespace
