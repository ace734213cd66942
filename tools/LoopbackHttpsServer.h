// The loopback HTTPS server of tools/https_server.py as one object, for the
// tests of the fetcher and its callers and for the demo's update host: it
// makes its test CA and certificates in its folder (ca.pem is the CA to
// trust, requests.log the requests it answered) and serves the files of its
// docroot on 127.0.0.1 at the ports it announces, until the object goes
// (the server ends when its standard input closes, also when this process
// dies). Making the certificates takes a while: one a suite.
#pragma once

#include "tools/HelperProcess.h"

#include <memory>
#include <string>

namespace sim {

class LoopbackHttpsServer
{
public:
    // Starts the server and waits at most readyWithinMs for its ports;
    // check started(). Both folders must exist.
    LoopbackHttpsServer(std::string folder, std::string docroot, int readyWithinMs);
    ~LoopbackHttpsServer();

    LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
    LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

    bool started() const { return httpsPort != 0; }
    // Why it did not start; empty once it has.
    const std::string& failure() const { return why; }

    const std::string& folder() const { return work; }
    const std::string& docroot() const { return root; }
    std::string caBundle() const { return work + "/ca.pem"; }
    std::string requestLog() const { return work + "/requests.log"; }

    // The certificate of 127.0.0.1; one for the name wrong.example only; no
    // TLS; a port that accepts and never says anything.
    int httpsPort = 0, mismatchPort = 0, httpPort = 0, stallPort = 0;

private:
    std::string work, root;
    std::string why;
    std::unique_ptr<HelperProcess> server;
};

} // namespace sim
