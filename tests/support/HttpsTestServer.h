// The loopback HTTPS server of tools/https_server.py (sim::LoopbackHttpsServer)
// on folders of the test's own: its working folder (test CA in ca.pem,
// requests.log), its docroot, and the ports it announced. One per suite:
// making its certificates takes a while.
#pragma once

#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tools/LoopbackHttpsServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace testing_support {

class HttpsTestServer
{
public:
    // Starts the server and waits for its ready line; check started().
    HttpsTestServer()
        : server(folder.path(), root.path(), testing_support::boundedWaitMs(30000)),
          httpsPort(server.httpsPort),
          mismatchPort(server.mismatchPort),
          httpPort(server.httpPort),
          stallPort(server.stallPort)
    {
    }

    bool started() const { return server.started(); }
    // Why it did not start.
    const std::string& failure() const { return server.failure(); }

    std::string caBundle() const { return server.caBundle(); }
    const std::string& docroot() const { return root.path(); }
    std::string docrootFile(const std::string& path) const { return root.path() + "/" + trimSlash(path); }
    std::string workFile(const std::string& name) const { return folder.file(name); }

    // Writes bytes at path (relative to the docroot); its folders must exist.
    void serve(const std::string& path, const std::string& bytes) const
    {
        std::ofstream(docrootFile(path), std::ios::binary | std::ios::trunc) << bytes;
    }
    // Serves bytes at path with their whole length announced, and closes the
    // connection after the first `after` of them.
    void serveCutOff(const std::string& path, const std::string& bytes, std::size_t after) const
    {
        serve(path, bytes);
        serve(path + ".cut", std::to_string(after));
    }

    // "127.0.0.1:port/path", as manifests name addresses (no scheme).
    std::string hostPath(const std::string& path, int port = 0) const
    {
        return "127.0.0.1:" + std::to_string(port != 0 ? port : httpsPort) + "/" + trimSlash(path);
    }
    std::string url(const std::string& path, int port = 0) const { return "https://" + hostPath(path, port); }

    // GETs of the absolute path so far, in the server's log.
    std::size_t gets(const std::string& path) const
    {
        std::ifstream log(server.requestLog());
        std::size_t n = 0;
        for (std::string line; std::getline(log, line);)
            if (line.rfind("GET " + path + " ", 0) == 0)
                ++n;
        return n;
    }
    // Waits (20 s at most) until path was asked for.
    [[nodiscard]] bool awaitGet(const std::string& path) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (gets(path) == 0)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

private:
    static std::string trimSlash(const std::string& path) { return path.rfind('/', 0) == 0 ? path.substr(1) : path; }

    TempFolder folder, root;
    sim::LoopbackHttpsServer server;

public:
    const int httpsPort, mismatchPort, httpPort, stallPort;
};

// A suite sharing one server: started before its first test, stopped after
// its last; a test fails at once when it did not start.
class HttpsServerSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { server = new HttpsTestServer; }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(server->started()) << "the loopback HTTPS server did not start: " << server->failure();
    }

    static inline HttpsTestServer* server = nullptr;
};

} // namespace testing_support
