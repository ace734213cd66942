#include "platform/net/FakeHttpsFetcher.h"
#include "platform/net/LinuxHttpsFetcher.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <sstream>
#include <thread>

using testing_support::TempFolder;
using testing_support::TestProcess;
using Outcome = HttpsResponse::Outcome;

namespace {

std::int64_t elapsedMs(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}

// One server process for the whole suite: making its certificates takes a
// moment.
class HttpsFetcherTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new TempFolder;
        server = TestProcess::start({"/usr/bin/python3",
                                     testing_support::sourceRoot() + "/tests/platform/net/https_test_server.py",
                                     folder->path()})
                     .release();
        if (server == nullptr)
            return;
        const auto line = server->readLine(30000);
        if (!line || line->rfind("ready ", 0) != 0)
            return;
        std::istringstream in(line->substr(6));
        std::string field;
        while (in >> field)
        {
            const auto eq = field.find('=');
            const int port = std::stoi(field.substr(eq + 1));
            const auto key = field.substr(0, eq);
            (key == "https" ? httpsPort : key == "mismatch" ? mismatchPort : key == "http" ? httpPort : stallPort) = port;
        }
    }

    static void TearDownTestSuite()
    {
        delete server;
        delete folder;
        server = nullptr;
        folder = nullptr;
    }

    void SetUp() override { ASSERT_NE(httpsPort, 0) << "the test server did not start"; }

    static std::string at(int port, const std::string& path) { return "https://127.0.0.1:" + std::to_string(port) + path; }
    static std::string url(const std::string& path) { return at(httpsPort, path); }

    static LinuxHttpsFetcher::Options trusting()
    {
        LinuxHttpsFetcher::Options o;
        o.caBundle = folder->file("ca.pem");
        return o;
    }

    static inline TempFolder* folder = nullptr;
    static inline TestProcess* server = nullptr;
    static inline int httpsPort = 0, mismatchPort = 0, httpPort = 0, stallPort = 0;
};

TEST_F(HttpsFetcherTest, GivesTheStatusAndABodyOnlyFor200)
{
    LinuxHttpsFetcher fetcher(trusting());
    struct Case
    {
        std::string path;
        int status;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"/manifest.json", 200, R"({"mx-app-manifest": {"macos": {"main-version": {"update-version": "2.0.106"}}}})"},
        {"/not-json", 200, "<html>maintenance</html>"},
        {"/missing", 404, ""},
        {"/broken", 500, ""},
    };
    for (const auto& c : cases)
    {
        const auto r = fetcher.get(url(c.path));
        EXPECT_EQ(r.outcome, Outcome::ok) << c.path << ": " << r.error;
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.body, c.body) << c.path;
        EXPECT_EQ(r.isOk(), c.status == 200) << c.path;
    }
}

TEST_F(HttpsFetcherTest, FollowsFiveRedirectsButNotSixNorAwayFromHttps)
{
    LinuxHttpsFetcher fetcher(trusting());
    const auto five = fetcher.get(url("/hop/5"));
    EXPECT_TRUE(five.isOk()) << five.error;
    EXPECT_EQ(five.body, "arrived");

    const auto six = fetcher.get(url("/hop/6"));
    EXPECT_EQ(six.outcome, Outcome::tooManyRedirects) << six.error;
    EXPECT_EQ(six.body, "");

    // The plain-http server would answer 200 if the redirect were followed.
    const auto down = fetcher.get(url("/to-http"));
    EXPECT_EQ(down.outcome, Outcome::refusedAddress) << down.error;
    EXPECT_EQ(down.body, "");
}

TEST_F(HttpsFetcherTest, RefusesAddressesThatAreNotHttps)
{
    LinuxHttpsFetcher fetcher(trusting());
    for (const std::string& address : {"http://127.0.0.1:" + std::to_string(httpPort) + "/manifest.json",
                                       std::string("ftp://127.0.0.1/x"), std::string("127.0.0.1/manifest.json"),
                                       std::string("https://"), url("/manifest.json x"), url("/a\r\nHost: evil")})
    {
        const auto r = fetcher.get(address);
        EXPECT_EQ(r.outcome, Outcome::refusedAddress) << address;
        EXPECT_EQ(r.body, "");
    }
}

TEST_F(HttpsFetcherTest, ChecksCertificatesAndHostNames)
{
    const auto mismatch = LinuxHttpsFetcher(trusting()).get(at(mismatchPort, "/manifest.json"));
    EXPECT_EQ(mismatch.outcome, Outcome::tlsFailed) << mismatch.error;
    EXPECT_EQ(mismatch.body, "");

    // The system's authorities do not know the test CA.
    const auto unknown = LinuxHttpsFetcher().get(url("/manifest.json"));
    EXPECT_EQ(unknown.outcome, Outcome::tlsFailed) << unknown.error;
    EXPECT_EQ(unknown.body, "");
}

TEST_F(HttpsFetcherTest, KeepsToTheSizeLimit)
{
    auto options = trusting();
    options.maxBytes = 100 * 1024;
    LinuxHttpsFetcher fetcher(options);

    const auto exact = fetcher.get(url("/size/102400"));
    EXPECT_TRUE(exact.isOk()) << exact.error;
    EXPECT_EQ(exact.body.size(), 102400u);

    for (const char* path : {"/size/102401", "/chunked/2000000"})
    {
        const auto r = fetcher.get(url(path));
        EXPECT_EQ(r.outcome, Outcome::tooLarge) << path << ": " << r.error;
        EXPECT_EQ(r.body, "") << path;
    }
}

TEST_F(HttpsFetcherTest, ASilentOrSlowServerEndsWithinTheTimeLimits)
{
    auto options = trusting();
    options.connectTimeoutMs = 1000;
    options.totalTimeoutMs = 2000;
    LinuxHttpsFetcher fetcher(options);

    struct Case
    {
        std::string address;
        std::int64_t boundMs;
    };
    const std::vector<Case> cases = {
        {at(stallPort, "/manifest.json"), options.connectTimeoutMs}, // accepts, never shakes hands
        {url("/stall"), options.totalTimeoutMs},                     // reads the request, never answers
        {url("/drip"), options.totalTimeoutMs},                      // answers a byte at a time
    };
    for (const auto& c : cases)
    {
        const auto started = std::chrono::steady_clock::now();
        const auto r = fetcher.get(c.address);
        const auto took = elapsedMs(started);
        EXPECT_EQ(r.outcome, Outcome::timedOut) << c.address << ": " << r.error;
        EXPECT_EQ(r.body, "");
        EXPECT_GE(took, c.boundMs - 100) << c.address;
        EXPECT_LT(took, c.boundMs + 1500) << c.address;
    }
}

// The total limit is measured on the fetcher's clock: moving a ManualClock
// past it ends a fetch that libcurl's own (real-time) limit would let run
// for a minute.
TEST_F(HttpsFetcherTest, TheTotalLimitRunsOnTheInjectedClock)
{
    ManualClock clock;
    auto options = trusting();
    options.totalTimeoutMs = 60000;
    LinuxHttpsFetcher fetcher(options, clock);

    std::atomic<bool> underWay {false};
    auto fetch = std::async(std::launch::async, [&] {
        return fetcher.get(url("/stall"), [&](std::uint64_t, std::uint64_t) {
            underWay = true;
            return true;
        });
    });
    const auto started = std::chrono::steady_clock::now();
    while (!underWay && elapsedMs(started) < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(underWay);
    clock.advance(60000);

    ASSERT_EQ(fetch.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto r = fetch.get();
    EXPECT_EQ(r.outcome, Outcome::timedOut) << r.error;
}

TEST_F(HttpsFetcherTest, AProgressFunctionCanStopTheFetch)
{
    LinuxHttpsFetcher fetcher(trusting());
    std::uint64_t lastReceived = 0;
    const auto r = fetcher.get(url("/size/1000000"), [&](std::uint64_t received, std::uint64_t) {
        lastReceived = received;
        return received < 64 * 1024;
    });
    EXPECT_EQ(r.outcome, Outcome::aborted) << r.error;
    EXPECT_EQ(r.body, "");
    EXPECT_GE(lastReceived, 64u * 1024u);
}

TEST_F(HttpsFetcherTest, NobodyListeningMeansConnectFailed)
{
    // Port 1 is closed in the test's own network; the http server speaks no TLS.
    LinuxHttpsFetcher fetcher(trusting());
    const auto refused = fetcher.get("https://127.0.0.1:1/manifest.json");
    EXPECT_EQ(refused.outcome, Outcome::connectFailed) << refused.error;
    const auto plain = fetcher.get(at(httpPort, "/manifest.json"));
    EXPECT_NE(plain.outcome, Outcome::ok);
    EXPECT_EQ(plain.body, "");
}

TEST(FakeHttpsFetcher, AnswersFromItsTableAndRecordsEveryRequest)
{
    FakeHttpsFetcher fetcher;
    fetcher.respond("https://updates.example/kelm-devices-manifest.json", 200, "{}");
    fetcher.respond("https://updates.example/manifest.json", 404, "not found page");
    fetcher.fail("https://updates.example/mxs-mini-manifest.json", Outcome::timedOut);

    EXPECT_EQ(fetcher.get("https://updates.example/kelm-devices-manifest.json").body, "{}");
    const auto missing = fetcher.get("https://updates.example/manifest.json");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, "");
    EXPECT_EQ(fetcher.get("https://updates.example/mxs-mini-manifest.json").outcome, Outcome::timedOut);
    EXPECT_EQ(fetcher.get("https://elsewhere.example/").outcome, Outcome::connectFailed);
    EXPECT_EQ(fetcher.requests().size(), 4u);
}

} // namespace
