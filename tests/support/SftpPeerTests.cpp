// The demo's file service helper (orvane-sftp-peer) ended the hard way, as a
// test ending the demo's process group or the demo ending a helper that hangs
// does: its sshd goes with it.
#include "tests/support/SshdServer.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts the helper as a separate process with piped standard input and output, waits for its
// first line, kills it with SIGKILL and watches the port until it is free again. A second
// SshdServer, never started, serves only as a probe of that port.
extern char** environ;

namespace {

using testing_support::SshdServer;

TEST(SftpPeer, KilledItTakesItsServerAlong)
{
    const auto why = SshdServer::unavailableReason();
    ASSERT_TRUE(why.empty()) << why;
    const SshdServer::Options at; // the helper's: the console's address and port
    // portIsFree() tries a bind and counts only EADDRINUSE as taken, so a bind refused for another
    // reason, such as a missing privilege, reads as free.
    const SshdServer probe(at);
    ASSERT_TRUE(probe.portIsFree());

    // Close-on-exec keeps the pipes' original ends out of the helper; the dup2 copies lose the
    // flag and stay open as its standard input and output.
    int input[2], output[2];
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    std::string program = ORVANE_SFTP_PEER, address = at.address,
                key = "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIOrvaneTestKeyOnlyForAuthorizedKeysLine0 test";
    char* argv[] = { program.data(), address.data(), key.data(), nullptr };
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    ASSERT_EQ(spawned, 0) << program;

    // Its first line once sshd listens.
    std::string told;
    const auto deadline = std::chrono::steady_clock::now()
                          + std::chrono::milliseconds(testing_support::boundedWaitMs(20000));
    while (told.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline)
    {
        pollfd p { output[0], POLLIN, 0 };
        // Waits in slices of 100 ms, so a silent helper can't hold the loop past the deadline.
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buffer[256];
        const auto n = ::read(output[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        told.append(buffer, static_cast<std::size_t>(n));
    }
    // An "unavailable WHY" line ends the loop too, and fails here with its reason shown.
    EXPECT_EQ(told.rfind("home ", 0), 0u) << told;
    EXPECT_FALSE(probe.portIsFree()) << "sshd listens";

    ::kill(pid, SIGKILL);
    // The input pipe stays open until the helper is reaped: end of file there would let it stop
    // its server in the ordinary way.
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(input[1]);
    ::close(output[0]);
    // waitpid covers the helper alone; the kill still has to pass through unshare to sshd, so the
    // port may be held a little longer.
    const auto gone = std::chrono::steady_clock::now()
                      + std::chrono::milliseconds(testing_support::boundedWaitMs(10000));
    while (!probe.portIsFree() && std::chrono::steady_clock::now() < gone)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(probe.portIsFree()) << "sshd outlived the helper";
}

} // namespace
