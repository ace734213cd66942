// orvane-sftp-peer ADDRESS PUBLIC_KEY_LINE: Debian's sshd (SshdServer) as a
// video console's file service at ADDRESS, port 22, the key line allowed to
// log in as the console's account, for the demo (scripts/demo), which runs
// it in its own network namespace. Says "home FOLDER" (the account's home as
// a folder of this machine) and "log FILE" (where the file service notes what
// it does) once sshd listens, or "unavailable WHY" and ends with 1; then
// serves until its standard input closes, as when the demo ends.
#include "tests/support/SshdServer.h"

#include <cstdio>
#include <string>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

int main(int argc, char* argv[])
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: orvane-sftp-peer ADDRESS PUBLIC_KEY_LINE\n");
        return 2;
    }
    // Gone with the demo, however it ends.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    ::signal(SIGTERM, [](int) { ::close(STDIN_FILENO); });

    testing_support::SshdServer::Options options;
    options.address = argv[1];
    testing_support::SshdServer server(options);
    server.authorize(argv[2]);
    if (!server.start())
    {
        std::printf("unavailable %s\n", server.error().c_str());
        return 1;
    }
    std::printf("home %s\nlog %s\n", server.local(server.home()).c_str(), server.fileServiceLog().c_str());
    std::fflush(stdout);

    char buffer[256];
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0)
    {
    }
    server.stop();
    return 0;
}
