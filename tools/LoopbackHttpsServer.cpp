/*
 * Runs a Python HTTPS server as a child process and turns the one line it prints into port
 * numbers. The constructor does all the work: a step that fails leaves its reason in why and
 * httpsPort at 0, which is what started() tests.
 */
#include "tools/LoopbackHttpsServer.h"

#include <cstdlib>
#include <sstream>

#include <unistd.h>

#ifndef ORVANE_HTTPS_SERVER
#error "ORVANE_HTTPS_SERVER names tools/https_server.py"
#endif

namespace sim {

namespace {

constexpr const char* python = "/usr/bin/python3";

} // namespace

LoopbackHttpsServer::LoopbackHttpsServer(std::string folder, std::string docroot, int readyWithinMs)
    : work(std::move(folder)), root(std::move(docroot))
{
    if (::access(python, X_OK) != 0)
    {
        why = std::string(python) + " is missing (package python3)";
        return;
    }
    // It ends once its input closes; one that hangs is ended after 2 s.
    server = std::make_unique<HelperProcess>(std::vector<std::string> { python, ORVANE_HTTPS_SERVER, work, root }, 2000);
    if (!server->started())
    {
        why = "the server could not be started";
        return;
    }

    // "ready https=P mismatch=P http=P stall=P"
    std::string line;
    // The deadline is fixed before the wait. A timeout, or any other result than a line read,
    // empties line and so selects the first message below.
    if (server->nextLine(line, std::chrono::steady_clock::now() + std::chrono::milliseconds(readyWithinMs))
        != HelperProcess::Line::read)
        line.clear();
    server->stopReading();
    if (line.rfind("ready ", 0) != 0)
    {
        why = line.empty() ? "the server did not say it was ready within " + std::to_string(readyWithinMs / 1000)
                                 + " s (it makes its certificates with /usr/bin/openssl)"
                           : "the server said \"" + line + "\"";
        return;
    }
    std::istringstream fields(line.substr(6));
    // Fields may come in any order; one without '=' or with an unknown name is skipped.
    // "https=4433" gives name "https" and port 4433.
    for (std::string field; fields >> field;)
    {
        const auto eq = field.find('=');
        if (eq == std::string::npos)
            continue;
        const auto name = field.substr(0, eq);
        // atoi gives 0 where no number follows, so "https=" ends in the failure below.
        const int port = std::atoi(field.c_str() + eq + 1);
        if (name == "https")
            httpsPort = port;
        else if (name == "mismatch")
            mismatchPort = port;
        else if (name == "http")
            httpPort = port;
        else if (name == "stall")
            stallPort = port;
    }
    // Only the HTTPS port is required; the other three may stay 0.
    if (httpsPort == 0)
        why = "the server named no HTTPS port: \"" + line + "\"";
}

LoopbackHttpsServer::~LoopbackHttpsServer() = default;

} // namespace sim
