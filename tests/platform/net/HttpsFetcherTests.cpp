/*
 * Checks a libcurl-backed fetcher against a local HTTPS server process, and a table-driven fake
 * without any network, for the same response contract: the outcome says how the transfer ended,
 * the status what the server answered. Tests of the real fetcher build addresses from ports copied
 * out of the suite's server, trust its CA through their options, and read downloads back from disk
 * by path. Tests of stalls and holds run the transfer on a second thread, wait for a sign that it
 * is under way, and only then advance a clock, cancel, release or refuse progress. Polling loops
 * carry a ten-second bound, so a broken fetcher gives a failed assertion rather than an endless
 * loop.
 */
#include "platform/net/FakeHttpsFetcher.h"
#include "platform/net/HttpsDownloadTask.h"
#include "platform/net/LinuxHttpsFetcher.h"
#include "tests/support/HangWatchdog.h"
#include "tests/support/HttpsTestServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <thread>

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::HttpsServerSuite;
using testing_support::TempFolder;
using testing_support::TestProcess;
using Outcome = HttpsResponse::Outcome;

namespace {

// Uses the steady clock, so a change of the system time during a test cannot stretch or shrink a
// measured wait. The cast truncates: 999.9 ms counts as 999.
std::int64_t elapsedMs(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}

// A fresh, empty file to download into; closed at the end of the scope.
class TargetFile
{
public:
    explicit TargetFile(std::string p) : path(std::move(p))
    {
        // O_TRUNC lets one test open the same name case after case and start from an empty file
        // each time. A failed open leaves fd at -1 without throwing, and the destructor then
        // closes nothing.
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    }
    ~TargetFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // A copy would close the same descriptor a second time, and by then that number may belong to
    // a file another thread has opened.
    TargetFile(const TargetFile&) = delete;
    TargetFile& operator=(const TargetFile&) = delete;

    // Reads through a stream of its own, opened by path, so the offset of fd stays where the
    // download left it. This also works while a download is still writing. A file that cannot be
    // opened reads as an empty string.
    std::string contents() const
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    const std::string path;
    int fd = -1;
};

// One server process for the whole suite: making its certificates takes a
// moment.
class HttpsFetcherTest : public HttpsServerSuite
{
protected:
    static void SetUpTestSuite()
    {
        // The base's set-up has to come first, since everything below goes through the server.
        HttpsServerSuite::SetUpTestSuite();
        ::mkdir(server->docrootFile("firmware").c_str(), 0700);
        // Both firmware files sit below firmware/, which is why that folder is made before they
        // are served.
        server->serve(archivePath, archiveBytes());
        // The small file is the first 40000 bytes of the archive, so a test can compare against a
        // substr of archiveBytes() instead of keeping a second body.
        server->serve(smallPath, archiveBytes().substr(0, 40000));
        server->serve(httpOnlyPath, "reached over plain http");
        // The ports are 0 until here, so at() and url() give usable addresses only once the suite
        // has been set up, not in a static initialiser.
        httpsPort = server->httpsPort;
        mismatchPort = server->mismatchPort;
        httpPort = server->httpPort;
        stallPort = server->stallPort;
    }

    static std::string at(int port, const std::string& path)
    {
        return "https://127.0.0.1:" + std::to_string(port) + path;
    }
    static std::string url(const std::string& path) { return at(httpsPort, path); }

    static LinuxHttpsFetcher::Options trusting()
    {
        // Everything but the CA bundle keeps its default. Tests that need other limits change the
        // returned copy, so no test alters another's options.
        LinuxHttpsFetcher::Options o;
        o.caBundle = server->caBundle();
        return o;
    }

    // 1.5 MB that no simple pattern reproduces, not a multiple of any
    // buffer size.
    static const std::string& archiveBytes()
    {
        // Built once, at the first call. Initialisation of a local static is thread-safe, so the
        // worker threads of the concurrency test may call this side by side.
        static const std::string bytes = [] {
            std::string b;
            // The seed is fixed, so every run serves the same bytes. It must not be zero: the
            // xorshift steps below would then give zero for ever.
            std::uint32_t x = 2463534242u;
            for (int i = 0; i < 1'500'007; ++i)
            {
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                // Only the low byte of each 32-bit state is kept, so all byte values can occur,
                // zero and line breaks included, and a transfer that treated the body as text
                // would show up.
                b += static_cast<char>(x & 0xFF);
            }
            return b;
        }();
        return bytes;
    }

    // Gives the log as it stands at the moment of the call, so call it after the requests in
    // question have ended.
    static std::string requestLog()
    {
        std::ifstream in(server->workFile("requests.log"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Relative to the server's document root, hence without a leading slash; the same constants
    // serve as file names in SetUpTestSuite and as the tails of addresses.
    static constexpr const char* archivePath = "firmware/archive.bin";
    static constexpr const char* smallPath = "firmware/small.bin";
    static constexpr const char* httpOnlyPath = "only-over-http.bin";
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
        { "/fault/manifest", 200,
          R"({"mx-app-manifest": {"macos": {"main-version": {"update-version": "2.0.106"}}}})" },
        { "/fault/not-json", 200, "<html>maintenance</html>" },
        { "/fault/missing", 404, "" },
        { "/fault/broken", 500, "" },
    };
    for (const auto& c : cases)
    {
        const auto r = fetcher.get(url(c.path));
        // A 404 or 500 is still a completed exchange, so the outcome is ok for all four cases.
        // isOk() is the stricter question and is true only for the 200s; an error page leaves both
        // body and bodyBytes empty.
        EXPECT_EQ(r.outcome, Outcome::ok) << c.path << ": " << r.error;
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.body, c.body) << c.path;
        EXPECT_EQ(r.bodyBytes, c.body.size()) << c.path;
        EXPECT_EQ(r.isOk(), c.status == 200) << c.path;
    }
}

TEST_F(HttpsFetcherTest, FollowsFiveRedirectsButNotSixNorAwayFromHttps)
{
    LinuxHttpsFetcher fetcher(trusting());
    // The number in the path is how many redirects precede the answer, so 5 stands exactly on the
    // limit and 6 is the first value past it.
    const auto five = fetcher.get(url("/fault/hop/5"));
    EXPECT_TRUE(five.isOk()) << five.error;
    EXPECT_EQ(five.body, "arrived");

    const auto six = fetcher.get(url("/fault/hop/6"));
    EXPECT_EQ(six.outcome, Outcome::tooManyRedirects) << six.error;
    EXPECT_EQ(six.body, "");

    // The plain-http server would answer 200 if the redirect were followed.
    const auto down = fetcher.get(url("/fault/to-http"));
    EXPECT_EQ(down.outcome, Outcome::refusedAddress) << down.error;
    EXPECT_EQ(down.body, "");
}

TEST_F(HttpsFetcherTest, RefusesAddressesThatAreNotHttps)
{
    LinuxHttpsFetcher fetcher(trusting());
    // The list covers another scheme, a missing scheme, a missing host, a space, and a line break
    // that would otherwise begin a header line of its own. The first address names a server that
    // really listens, so its refusal cannot be mistaken for a failed connection.
    for (const std::string& address : { "http://127.0.0.1:" + std::to_string(httpPort) + "/fault/manifest",
                                        std::string("ftp://127.0.0.1/x"), std::string("127.0.0.1/fault/manifest"),
                                        std::string("https://"), url("/fault/manifest x"), url("/a\r\nHost: evil") })
    {
        const auto r = fetcher.get(address);
        EXPECT_EQ(r.outcome, Outcome::refusedAddress) << address;
        EXPECT_EQ(r.body, "");
    }
}

TEST_F(HttpsFetcherTest, ChecksCertificatesAndHostNames)
{
    const auto mismatch = LinuxHttpsFetcher(trusting()).get(at(mismatchPort, "/fault/manifest"));
    EXPECT_EQ(mismatch.outcome, Outcome::tlsFailed) << mismatch.error;
    EXPECT_EQ(mismatch.body, "");

    // The system's authorities do not know the test CA.
    const auto unknown = LinuxHttpsFetcher().get(url("/fault/manifest"));
    EXPECT_EQ(unknown.outcome, Outcome::tlsFailed) << unknown.error;
    EXPECT_EQ(unknown.body, "");
}

TEST_F(HttpsFetcherTest, KeepsToTheSizeLimit)
{
    auto options = trusting();
    // The limit is inclusive: 100 * 1024 is 102400, so a body of 102400 bytes passes and one of
    // 102401 does not.
    options.maxBytes = 100 * 1024;
    LinuxHttpsFetcher fetcher(options);

    const auto exact = fetcher.get(url("/fault/size/102400"));
    EXPECT_TRUE(exact.isOk()) << exact.error;
    EXPECT_EQ(exact.body.size(), 102400u);

    // The first path is over by a single byte. The second is a chunked body, so the fetcher has no
    // announced length to go by and must count what arrives. Either way the part already read is
    // dropped.
    for (const char* path : { "/fault/size/102401", "/fault/chunked/2000000" })
    {
        const auto r = fetcher.get(url(path));
        EXPECT_EQ(r.outcome, Outcome::tooLarge) << path << ": " << r.error;
        EXPECT_EQ(r.body, "") << path;
    }
}

TEST_F(HttpsFetcherTest, ASilentOrSlowServerEndsWithinTheTimeLimits)
{
    auto options = trusting();
    // The two limits differ so that the time taken shows which one ended the fetch: about 1 s for
    // the connect limit, about 2 s for the total.
    options.connectTimeoutMs = 1000;
    options.totalTimeoutMs = 2000;
    LinuxHttpsFetcher fetcher(options);

    struct Case
    {
        std::string address;
        std::int64_t boundMs;
    };
    // The connect limit covers the TLS handshake too, which is why a server that accepts and then
    // stays silent is held to it. Once the handshake is done only the total limit counts, and a
    // steady drip of bytes does not extend it.
    const std::vector<Case> cases = {
        { at(stallPort, "/fault/manifest"), options.connectTimeoutMs }, // accepts, never shakes hands
        { url("/fault/stall"), options.totalTimeoutMs },                // reads the request, never answers
        { url("/fault/drip"), options.totalTimeoutMs },                 // answers a byte at a time
    };
    for (const auto& c : cases)
    {
        const auto started = std::chrono::steady_clock::now();
        const auto r = fetcher.get(c.address);
        const auto took = elapsedMs(started);
        EXPECT_EQ(r.outcome, Outcome::timedOut) << c.address << ": " << r.error;
        EXPECT_EQ(r.body, "");
        // The lower bound shows that the limit, and not an early error, ended the fetch. For the
        // connect case the accepted range is 900 ms up to, but not including, 2500 ms; the slack
        // above leaves room for a loaded machine.
        EXPECT_GE(took, c.boundMs - 100) << c.address;
        EXPECT_LT(took, c.boundMs + 1500) << c.address;
    }
}

// The total limit is measured on the fetcher's clock: moving a ManualClock
// past it ends a fetch that libcurl's own (real-time) limit would let run
// for a minute.
TEST_F(HttpsFetcherTest, TheTotalLimitRunsOnTheInjectedClock)
{
    // Declared before the fetcher, and so destroyed after it: the fetcher goes on consulting this
    // clock while a transfer runs.
    ManualClock clock;
    auto options = trusting();
    options.totalTimeoutMs = 60000;
    LinuxHttpsFetcher fetcher(options, clock);

    // Set on the fetching thread and read on this one, hence atomic. The progress function is
    // called even though the server never answers, so its first call tells that the fetch has
    // begun.
    std::atomic<bool> underWay { false };
    auto fetch = std::async(std::launch::async, [&] {
        return fetcher.get(url("/fault/stall"), [&](std::uint64_t, std::uint64_t) {
            underWay = true;
            return true;
        });
    });
    const auto started = std::chrono::steady_clock::now();
    while (!underWay && elapsedMs(started) < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // If this fails, the test still waits for the fetch on its way out, because the destructor of
    // a future from std::async blocks until its function has returned.
    ASSERT_TRUE(underWay);
    // Must come after the fetch is under way: time advanced earlier would be part of the fetch's
    // starting point and would not count towards its limit. Advancing by exactly the limit is
    // enough to end it.
    clock.advance(60000);

    // Ten real seconds are far below the 60 s limit, so a timeout seen within them can only come
    // from the manual clock.
    ASSERT_EQ(fetch.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto r = fetch.get();
    EXPECT_EQ(r.outcome, Outcome::timedOut) << r.error;
}

TEST_F(HttpsFetcherTest, AProgressFunctionCanStopTheFetch)
{
    LinuxHttpsFetcher fetcher(trusting());
    std::uint64_t lastReceived = 0;
    const auto r = fetcher.get(url("/fault/size/1000000"), [&](std::uint64_t received, std::uint64_t) {
        lastReceived = received;
        // Says no as soon as 65536 bytes are in. Data comes in pieces, so the count at that call
        // may lie above the threshold; the check below therefore asks for at least 64 KiB, not for
        // an exact number.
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
    const auto plain = fetcher.get(at(httpPort, "/fault/manifest"));
    // Only the lack of success is asserted, since a connection is made here and the failure comes
    // later, in the handshake. The closed port above has one definite outcome.
    EXPECT_NE(plain.outcome, Outcome::ok);
    EXPECT_EQ(plain.body, "");
}

// Run in a fresh process of this binary by the test below, since OpenSSL
// reads its configuration once a process: 0 when the fetcher left it unread
// until its first transfer and read it then.
TEST(HttpsFetcherSetUp, ChildReadsOpenSslsConfigurationAtTheFirstTransfer)
{
    // Both variables come from the parent test. Without them, as in an ordinary run of the whole
    // binary, OpenSSL's configuration may already have been read by an earlier test, and counting
    // opens would tell nothing.
    const char* conf = std::getenv("OPENSSL_CONF");
    if (std::getenv("ORVANE_FETCHER_SET_UP_CHILD") == nullptr || conf == nullptr)
        GTEST_SKIP() << "run by the test below";
    // Non-blocking, so that the read in opens() returns an error once the queue is empty and ends
    // the loop instead of waiting for another event.
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    // The watch has to be in place before the fetcher is made, as inotify reports only what
    // happens after the watch was added.
    ASSERT_GE(inotify_add_watch(watch, conf, IN_OPEN), 0);
    const auto opens = [watch] {
        int n = 0;
        alignas(inotify_event) char buffer[4096];
        // The watch is on a file, not a folder, so events carry no name and have the size of the
        // bare struct: with 16-byte events, a read of 32 bytes counts as two opens. Reading also
        // removes the events, so each call counts only the opens since the one before.
        for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;)
            n += int(got / ssize_t(sizeof(inotify_event)));
        return n;
    };
    LinuxHttpsFetcher fetcher;
    EXPECT_EQ(opens(), 0) << "read when the fetcher was made";
    // Nobody listens on port 1, and the answer is ignored on purpose: the attempt alone has to
    // bring the TLS set-up with it.
    fetcher.get("https://127.0.0.1:1/manifest.json");
    EXPECT_GE(opens(), 1) << "not read by the first transfer";
    close(watch);
}

TEST(HttpsFetcherSetUp, TheTlsLibraryIsSetUpByTheFirstTransferNotWhenTheFetcherIsMade)
{
    const auto* info = curl_version_info(CURLVERSION_NOW);
    if ((info->features & CURL_VERSION_THREADSAFE) == 0)
        GTEST_SKIP() << "this libcurl sets up early, on the thread that makes the fetcher";
    testing_support::TempFolder folder;
    const auto conf = folder.path() + "/openssl.cnf";
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before the child starts.
    std::ofstream(conf) << "# empty\n";
    char self[4096] = {};
    // readlink writes no terminating zero. The array is zeroed and one byte is held back, so self
    // stays a valid string even when the path fills the rest.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // Starts this same binary with a filter for the one child test. The environment entries both
    // unlock that test and point OpenSSL at the file it watches.
    auto child = testing_support::TestProcess::start(
        { self, "--gtest_filter=HttpsFetcherSetUp.ChildReadsOpenSslsConfigurationAtTheFirstTransfer" },
        { "ORVANE_FETCHER_SET_UP_CHILD=1", "OPENSSL_CONF=" + conf });
    ASSERT_NE(child, nullptr);
    const auto output = child->exchange("", testing_support::boundedWaitMs(30000), 1 << 20);
    ASSERT_TRUE(output.has_value());
    // A failed expectation in the child makes its process exit with a non-zero code; the collected
    // output is printed then, so the child's own message can be read here.
    EXPECT_EQ(child->wait(testing_support::boundedWaitMs(10000)), 0) << *output;
}

TEST_F(HttpsFetcherTest, ADownloadWritesExactlyTheServedBytes)
{
    LinuxHttpsFetcher fetcher(trusting());
    struct Case
    {
        std::string path;
        // Whether the server sends a Content-Length. Without one the progress function is given a
        // total of 0, which stands for unknown, not for an empty body.
        bool announced;
    };
    const std::vector<Case> cases = {
        { std::string("/") + archivePath, true },
        { std::string("/via/chunked/") + archivePath, false }, // no Content-Length, properly ended
        { std::string("/via/hop/5/") + archivePath, true },    // the redirect limit, reached
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        TargetFile target(server->workFile("download"));
        ASSERT_GE(target.fd, 0);
        std::uint64_t lastReceived = 0, lastTotal = 0;
        const auto r = fetcher.download(url(c.path), target.fd, [&](std::uint64_t received, std::uint64_t total) {
            lastReceived = received;
            lastTotal = total;
            return true;
        });
        EXPECT_TRUE(r.isOk()) << r.error;
        EXPECT_EQ(r.body, "");
        EXPECT_EQ(r.bodyBytes, archiveBytes().size());
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings on a mismatch,
        // 1.5 MB of binary each.
        EXPECT_TRUE(target.contents() == archiveBytes()) << "the file differs from the served one";
        // Only an upper bound: the last progress call may come before the last piece of the body
        // has been counted. That the body is complete is checked through bodyBytes and the file.
        EXPECT_LE(lastReceived, archiveBytes().size());
        EXPECT_EQ(lastTotal, c.announced ? archiveBytes().size() : 0u);
    }
}

// The program's one fetcher serves start-up's manifests, the video consoles'
// manifests and the firmware downloads, each on a thread of its own: a
// fresh fetcher's first transfers (and the TLS set-up they bring) start
// side by side, and every answer is its own request's.
TEST_F(HttpsFetcherTest, OneFetcherServesGetsAndDownloadsOnSeveralThreadsAtOnce)
{
    LinuxHttpsFetcher fetcher(trusting());
    constexpr int threads = 4, rounds = 3;
    std::atomic<int> ready { 0 };
    // One slot for each thread, sized before any thread starts, so the workers write without a
    // lock. The slots are read here only after every join.
    std::vector<std::string> failures(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            // A simple barrier: each worker reports in and then spins until all four have done so.
            // Without it the first worker could finish its TLS set-up before the others began, and
            // the overlap under test would not happen.
            ++ready;
            while (ready.load() < threads)
                std::this_thread::yield();
            // A worker stops after its first failure, so its slot keeps the message that tells
            // what went wrong first.
            for (int round = 0; round < rounds && failures[std::size_t(t)].empty(); ++round)
            {
                // Threads 0 and 2 fetch into memory while 1 and 3 download to files, so both kinds
                // of transfer overlap. The bodies differ in size and content, so an answer given
                // to the wrong request is noticed.
                if (t % 2 == 0)
                {
                    const auto r = fetcher.get(url(std::string("/") + smallPath));
                    if (!r.isOk() || r.body != archiveBytes().substr(0, 40000))
                        failures[std::size_t(t)] = "get: " + (r.isOk() ? "another body" : r.error);
                    continue;
                }
                // The thread number keeps the file names apart; with a shared name, opening the
                // file in one thread would empty what the other had just written.
                TargetFile target(server->workFile("concurrent-" + std::to_string(t)));
                const auto r = fetcher.download(url(std::string("/") + archivePath), target.fd);
                if (!r.isOk() || target.contents() != archiveBytes())
                    failures[std::size_t(t)] = "download: " + (r.isOk() ? "another file" : r.error);
            }
        });
    for (auto& w : workers)
        w.join();
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ(failures[std::size_t(t)], "") << "thread " << t;
}

TEST_F(HttpsFetcherTest, ProgressRisesWhileDataArrives)
{
    LinuxHttpsFetcher fetcher(trusting());
    TargetFile target(server->workFile("download"));
    std::vector<std::uint64_t> seen;
    // 40000 bytes at 100000 bytes a second: about 0.4 s of steady arrival.
    const auto r = fetcher.download(url(std::string("/via/throttle/100000/") + smallPath), target.fd,
                                    [&](std::uint64_t received, std::uint64_t total) {
                                        // Until the headers are in, the total is still 0; after
                                        // that it must be the announced length and nothing else.
                                        EXPECT_TRUE(total == 0 || total == 40000u) << total;
                                        // The function is also called when nothing new has come,
                                        // so equal neighbours are dropped. The size of seen then
                                        // counts real steps, and a count that fell back would
                                        // still be recorded and break the sort check.
                                        if (seen.empty() || seen.back() != received)
                                            seen.push_back(received);
                                        return true;
                                    });
    ASSERT_TRUE(r.isOk()) << r.error;
    EXPECT_EQ(r.bodyBytes, 40000u);
    EXPECT_GE(seen.size(), 4u) << "progress reported while the body arrived";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // The first report has to come before the body is complete; a single call at the end would
    // fail here.
    EXPECT_LT(seen.front(), 40000u);
}

TEST_F(HttpsFetcherTest, AnErrorPageNeverReachesTheFile)
{
    LinuxHttpsFetcher fetcher(trusting());
    struct Case
    {
        std::string path;
        int status;
    };
    const std::vector<Case> cases = {
        { "/fault/missing", 404 },
        { "/fault/broken", 500 },
        { "/firmware/no-such-archive.bin", 404 },
        // An error page of 1.5 MB: read only a short way, never kept.
        { std::string("/via/status/404/") + archivePath, 404 },
        { std::string("/via/status/500/") + archivePath, 500 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        TargetFile target(server->workFile("download"));
        const auto r = fetcher.download(url(c.path), target.fd);
        // As with get, an error status is a completed exchange: callers must look at isOk(), not
        // at the outcome alone, before using the file.
        EXPECT_EQ(r.outcome, Outcome::ok) << r.error;
        EXPECT_EQ(r.status, c.status);
        EXPECT_FALSE(r.isOk());
        // Counts what went into the file, not what came over the wire, so it is 0 even where part
        // of a large error page was read.
        EXPECT_EQ(r.bodyBytes, 0u);
        EXPECT_EQ(target.contents(), "");
    }
}

TEST_F(HttpsFetcherTest, ADownloadFollowsNoSixthRedirectAndNoneAwayFromHttps)
{
    LinuxHttpsFetcher fetcher(trusting());
    {
        TargetFile target(server->workFile("download"));
        const auto six = fetcher.download(url(std::string("/via/hop/6/") + archivePath), target.fd);
        EXPECT_EQ(six.outcome, Outcome::tooManyRedirects) << six.error;
        EXPECT_EQ(target.contents(), "");
    }
    {
        TargetFile target(server->workFile("download"));
        const auto down = fetcher.download(url(std::string("/via/to-http/") + httpOnlyPath), target.fd);
        EXPECT_EQ(down.outcome, Outcome::refusedAddress) << down.error;
        EXPECT_EQ(target.contents(), "");
    }
    const auto log = requestLog();
    // The logged 302 shows that the redirect really was handed out, so the absence checked next is
    // the fetcher's doing. The two searches cannot match the same line: the second wants the file
    // name straight after "GET /", while the first has via/to-http/ in between.
    EXPECT_NE(log.find(std::string("GET /via/to-http/") + httpOnlyPath + " 302"), std::string::npos) << log;
    EXPECT_EQ(log.find(std::string("GET /") + httpOnlyPath), std::string::npos) << "the http address was asked";
}

TEST_F(HttpsFetcherTest, ADownloadChecksTheCertificateAndTheAddress)
{
    struct Case
    {
        std::string name;
        LinuxHttpsFetcher::Options options;
        std::string address;
        Outcome outcome;
    };
    const std::vector<Case> cases = {
        { "unknown CA", {}, url(std::string("/") + archivePath), Outcome::tlsFailed },
        { "wrong name", trusting(), at(mismatchPort, std::string("/") + archivePath), Outcome::tlsFailed },
        { "plain http", trusting(), "http://127.0.0.1:" + std::to_string(httpPort) + "/" + archivePath,
          Outcome::refusedAddress },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TargetFile target(server->workFile("download"));
        // The temporary fetcher lives until the end of the full expression, so it outlasts the
        // download it runs.
        const auto r = LinuxHttpsFetcher(c.options).download(c.address, target.fd);
        EXPECT_EQ(r.outcome, c.outcome) << r.error;
        EXPECT_EQ(r.bodyBytes, 0u);
        EXPECT_EQ(target.contents(), "");
    }
}

TEST_F(HttpsFetcherTest, ABodyCutShortOfItsLengthIsAFailure)
{
    LinuxHttpsFetcher fetcher(trusting());
    // The cuts cover nothing sent, a single byte, a point in the middle, and everything but the
    // last byte: 1500006 of 1500007.
    for (const std::uint64_t cut :
         { std::uint64_t(0), std::uint64_t(1), std::uint64_t(100000), std::uint64_t(archiveBytes().size() - 1) })
    {
        SCOPED_TRACE(cut);
        TargetFile target(server->workFile("download"));
        const auto r = fetcher.download(url("/via/cut/" + std::to_string(cut) + "/" + archivePath), target.fd);
        EXPECT_NE(r.outcome, Outcome::ok) << "a cut transfer passed as complete";
        EXPECT_EQ(r.outcome, Outcome::cutOff) << r.error;
        EXPECT_EQ(r.announcedBytes, archiveBytes().size());
        EXPECT_FALSE(r.isOk());
        EXPECT_FALSE(r.error.empty());
        // An upper bound, as fewer bytes may have arrived than the server sent before the
        // connection ended.
        EXPECT_LE(r.bodyBytes, cut);
        // What did arrive stays in the file and is a true beginning of the archive. The file alone
        // therefore does not show that it is incomplete; the outcome does.
        EXPECT_EQ(target.contents(), archiveBytes().substr(0, r.bodyBytes));
    }
}

// A get cut short keeps none of the body but says how far it came, so that
// a caller can tell a server that answered in part from one that did not.
TEST_F(HttpsFetcherTest, AGetCutShortOfItsLengthSaysHowFarItCame)
{
    const std::string manifest = R"({"master-version": {"os-version": "2.0.1"}})";
    // Announces the full length but sends only 20 bytes. The manifest has 43, so if all 20 arrive
    // the error reads "the body ended after 20 of 43 bytes".
    server->serveCutOff("cut-off.json", manifest, 20);
    const std::uint64_t small = 40000;
    struct Case
    {
        std::string path;
        std::uint64_t cut, announced;
    };
    const std::vector<Case> cases = {
        { "/via/cut/0/" + std::string(smallPath), 0, small },
        { "/via/cut/1/" + std::string(smallPath), 1, small },
        { "/via/cut/39999/" + std::string(smallPath), small - 1, small },
        { "/cut-off.json", 20, manifest.size() },
    };
    LinuxHttpsFetcher fetcher(trusting());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        const auto r = fetcher.get(url(c.path));
        EXPECT_EQ(r.outcome, Outcome::cutOff) << r.error;
        EXPECT_FALSE(r.isOk());
        // The status line came before the cut, so 200 is kept although the transfer failed. A
        // status of 200 alone does not mean there is a body to use.
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body, "");
        EXPECT_LE(r.bodyBytes, c.cut);
        EXPECT_EQ(r.announcedBytes, c.announced);
        EXPECT_EQ(r.error, "the body ended after " + std::to_string(r.bodyBytes) + " of " + std::to_string(c.announced)
                               + " bytes");
    }
}

// /dev/full refuses every write (ENOSPC), as a full disk does.
TEST_F(HttpsFetcherTest, AFileThatTakesNoMoreEndsTheDownloadAsFailed)
{
    // Opened directly rather than through TargetFile, since this is a device that must be opened
    // for writing and has no contents to read back.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const auto r = LinuxHttpsFetcher(trusting()).download(url(std::string("/") + archivePath), full);
    ::close(full);
    EXPECT_EQ(r.outcome, Outcome::failed) << r.error;
    EXPECT_FALSE(r.isOk());
    // Bytes that were received but could not be written do not count.
    EXPECT_EQ(r.bodyBytes, 0u);
    EXPECT_NE(r.error.find("could not write"), std::string::npos) << r.error;
}

TEST_F(HttpsFetcherTest, ADownloadKeepsToItsSizeLimit)
{
    LinuxHttpsFetcher fetcher(trusting());
    // These limits are passed with each download, so one fetcher can serve downloads with
    // different limits.
    HttpsDownloadLimits small;
    small.maxBytes = 100 * 1024;
    struct Case
    {
        std::string path;
        HttpsDownloadLimits limits;
        Outcome outcome;
        // The most the file may hold afterwards. For the case that succeeds it is also the exact
        // size, checked at the end of the loop.
        std::uint64_t mostWritten;
    };
    const std::vector<Case> cases = {
        { "/fault/size/102400", small, Outcome::ok, 102400 },
        // An announced length above the limit: refused before a byte is written.
        { "/fault/size/102401", small, Outcome::tooLarge, 0 },
        { "/fault/size/3000000000", {}, Outcome::tooLarge, 0 }, // above the default 2 GiB
        // No length announced: stopped once the bytes pass the limit.
        { "/fault/chunked/2000000", small, Outcome::tooLarge, 100 * 1024 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        TargetFile target(server->workFile("download"));
        const auto r = fetcher.download(url(c.path), target.fd, {}, c.limits);
        EXPECT_EQ(r.outcome, c.outcome) << r.error;
        EXPECT_LE(r.bodyBytes, c.mostWritten);
        // Holds for successes and refusals alike: bodyBytes always agrees with what is in the
        // file, even when a chunked body was stopped half-way.
        EXPECT_EQ(target.contents().size(), r.bodyBytes);
        if (c.outcome == Outcome::ok)
        {
            EXPECT_EQ(r.bodyBytes, c.mostWritten);
        }
    }
}

// A stalled transfer (server silent before the handshake, before the answer,
// or after the headers) keeps asking the progress function while nothing
// arrives and ends at its first no: a stop waits for the next ask, one poll
// slice at most, whatever a loaded machine makes of the slice's length.
TEST_F(HttpsFetcherTest, AStalledDownloadStopsAtTheProgressFunctionsFirstNo)
{
    auto options = trusting();
    // Both limits lie far beyond the ten-second waits below, so a stalled transfer that ends
    // within them was ended by the progress function and not by a timeout.
    options.connectTimeoutMs = 60000;
    options.totalTimeoutMs = 60000;
    LinuxHttpsFetcher fetcher(options);
    for (const auto& address :
         { at(stallPort, "/fault/manifest"), url("/fault/stall"), url(std::string("/via/stall/") + archivePath) })
    {
        SCOPED_TRACE(address);
        TargetFile target(server->workFile("download"));
        // Declared before the future, like the target, so they are destroyed after it. Should an
        // assertion leave the loop early, the future's destructor waits for the worker, which
        // still uses them.
        std::atomic<int> calls { 0 }, noes { 0 };
        std::atomic<bool> stop { false };
        auto download = std::async(std::launch::async, [&] {
            return fetcher.download(address, target.fd, [&](std::uint64_t, std::uint64_t) {
                ++calls;
                // The flag is read once for each call, so the answer given and the number of noes
                // cannot disagree when stop changes in between.
                const bool goOn = !stop.load();
                if (!goOn)
                    ++noes;
                return goOn;
            });
        });
        const auto started = std::chrono::steady_clock::now();
        while (calls < 5 && elapsedMs(started) < 10000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Five calls without any body data show that the asking goes on during the stall and is
        // not tied to arriving bytes.
        ASSERT_GE(calls.load(), 5) << "no progress calls while stalled";

        stop = true;
        ASSERT_EQ(download.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        // Read after the future is ready, so no further call can follow. Exactly one no means the
        // fetcher neither ignored the answer nor asked once more while closing down.
        EXPECT_EQ(noes.load(), 1) << "asked again after it said no";
        const auto r = download.get();
        EXPECT_EQ(r.outcome, Outcome::aborted) << r.error;
        EXPECT_EQ(target.contents(), "");
    }
}

// Moving a ManualClock past the limit ends a stalled download that
// libcurl's own real-time limit would let run for ten minutes; limits of 0
// fall back to the fetcher's own total limit.
TEST_F(HttpsFetcherTest, TheDownloadLimitRunsOnTheInjectedClock)
{
    for (const int limitMs : { 60000, 0 })
    {
        SCOPED_TRACE(limitMs);
        ManualClock clock;
        auto options = trusting();
        options.totalTimeoutMs = 600000;
        LinuxHttpsFetcher fetcher(options, clock);
        // Both values end up as a real limit: 60000 is used as it stands, while 0 gives way to the
        // 600000 of the options.
        HttpsDownloadLimits limits;
        limits.totalTimeoutMs = limitMs;

        TargetFile target(server->workFile("download"));
        std::atomic<bool> underWay { false };
        auto download = std::async(std::launch::async, [&] {
            return fetcher.download(
                url(std::string("/via/stall/") + archivePath), target.fd,
                [&](std::uint64_t, std::uint64_t total) {
                    // A total above 0 can only come from the headers, so the download's limit is
                    // already running when the clock is moved.
                    if (total > 0)
                        underWay = true; // the headers are in
                    return true;
                },
                limits);
        });
        const auto started = std::chrono::steady_clock::now();
        while (!underWay && elapsedMs(started) < 10000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(underWay);
        const int effectiveMs = limitMs > 0 ? limitMs : options.totalTimeoutMs;
        // Stops one millisecond short of the limit, at 59999 or 599999, and gives the download 300
        // ms of real time to end wrongly. The last millisecond must then end it, which pins the
        // limit from both sides.
        clock.advance(effectiveMs - 1);
        EXPECT_EQ(download.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
            << "ended before its limit";
        clock.advance(1);
        ASSERT_EQ(download.wait_for(std::chrono::seconds(2)), std::future_status::ready);
        const auto r = download.get();
        EXPECT_EQ(r.outcome, Outcome::timedOut) << r.error;
    }
}

TEST_F(HttpsFetcherTest, ADownloadTaskStopsAStalledTransferWhenCancelled)
{
    auto options = trusting();
    options.totalTimeoutMs = 60000;
    LinuxHttpsFetcher fetcher(options);
    TargetFile target(server->workFile("download"));
    // The constructor starts the transfer; there is no separate start call. The fetcher and the
    // target are declared earlier so that they outlive the task.
    HttpsDownloadTask task(fetcher, url(std::string("/via/stall/") + archivePath), target.fd);
    const auto started = std::chrono::steady_clock::now();
    while (task.total() == 0 && elapsedMs(started) < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The server sends the headers and then stalls, so the total is known while the body is still
    // missing. This makes the cancel hit a transfer in progress rather than one still connecting.
    ASSERT_EQ(task.total(), archiveBytes().size()) << "the headers never arrived";
    EXPECT_FALSE(task.finished());

    // How soon: at the fetcher's next ask (the test above).
    const auto asked = std::chrono::steady_clock::now();
    task.cancel();
    // cancel() is only a request, so the end of the worker is awaited separately. The result is
    // looked at after finished() has turned true.
    while (!task.finished() && elapsedMs(asked) < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(task.finished()) << "still running 10 s after the cancel";
    ASSERT_TRUE(task.result());
    EXPECT_EQ(task.result()->outcome, Outcome::aborted);
}

TEST(FakeHttpsFetcher, AnswersFromItsTableAndRecordsEveryRequest)
{
    FakeHttpsFetcher fetcher;
    fetcher.respond("https://updates.example/kelm-devices-manifest.json", 200, "{}");
    // The table holds a page for the 404, yet the answer below has no body: the fake drops error
    // pages just as the real fetcher does.
    fetcher.respond("https://updates.example/manifest.json", 404, "not found page");
    fetcher.fail("https://updates.example/mxs-mini-manifest.json", Outcome::timedOut);

    const auto devices = fetcher.get("https://updates.example/kelm-devices-manifest.json");
    EXPECT_EQ(devices.body, "{}");
    EXPECT_EQ(devices.bodyBytes, 2u);
    const auto missing = fetcher.get("https://updates.example/manifest.json");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, "");
    EXPECT_EQ(fetcher.get("https://updates.example/mxs-mini-manifest.json").outcome, Outcome::timedOut);
    // An address that is not in the table behaves like a server nobody runs.
    EXPECT_EQ(fetcher.get("https://elsewhere.example/").outcome, Outcome::connectFailed);
    // Failed and unknown addresses are recorded too, so the list shows what was asked, not what
    // was answered.
    EXPECT_EQ(fetcher.requests().size(), 4u);
}

// Waits (bounded) until the task's worker has ended.
[[nodiscard]] bool waitUntilFinished(const HttpsDownloadTask& task)
{
    const auto started = std::chrono::steady_clock::now();
    // Unlike an assertion, this leaves the verdict to the caller, who has to check the result. The
    // task is asked once more after the loop, so one that ends right at the bound still counts as
    // finished.
    while (!task.finished() && elapsedMs(started) < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return task.finished();
}

TEST(FakeHttpsFetcher, ADownloadWritesTheTableBodyOnlyFor200)
{
    TempFolder temp;
    FakeHttpsFetcher fetcher;
    fetcher.respond("https://updates.example/archive.tar.gz", 200, "archive bytes");
    fetcher.respond("https://updates.example/gone.tar.gz", 404, "not found page");
    fetcher.fail("https://updates.example/slow.tar.gz", Outcome::timedOut);
    struct Case
    {
        std::string address;
        HttpsDownloadLimits limits;
        Outcome outcome;
        int status;
        std::string written;
    };
    HttpsDownloadLimits tiny;
    // "archive bytes" has 13 characters, one more than this allows. The fake then refuses as a
    // whole: nothing is written and the status stays 0.
    tiny.maxBytes = 12;
    const std::vector<Case> cases = {
        { "https://updates.example/archive.tar.gz", {}, Outcome::ok, 200, "archive bytes" },
        { "https://updates.example/archive.tar.gz", tiny, Outcome::tooLarge, 0, "" },
        { "https://updates.example/gone.tar.gz", {}, Outcome::ok, 404, "" },
        { "https://updates.example/slow.tar.gz", {}, Outcome::timedOut, 0, "" },
        { "https://elsewhere.example/", {}, Outcome::connectFailed, 0, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.address);
        TargetFile target(temp.file("download"));
        const auto r = fetcher.download(c.address, target.fd, {}, c.limits);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, "");
        EXPECT_EQ(r.bodyBytes, c.written.size());
        EXPECT_EQ(target.contents(), c.written);
    }
    // One request for each case, the refused and unknown ones included.
    EXPECT_EQ(fetcher.requests().size(), cases.size());
}

TEST(FakeHttpsFetcher, AHeldDownloadWaitsForItsReleaseAndReportsProgressMeanwhile)
{
    TempFolder temp;
    FakeHttpsFetcher fetcher;
    const std::string address = "https://updates.example/archive.tar.gz";
    fetcher.respond(address, 200, "0123456789");
    // The download is to write the first 4 of its 10 bytes and then wait there until it is
    // released or stopped.
    fetcher.hold(address, 4);
    EXPECT_EQ(fetcher.heldDownloads(address), 0u);

    TargetFile target(temp.file("download"));
    std::atomic<int> calls { 0 };
    std::atomic<std::uint64_t> lastReceived { 0 }, lastTotal { 0 };
    auto download = std::async(std::launch::async, [&] {
        return fetcher.download(address, target.fd, [&](std::uint64_t received, std::uint64_t total) {
            lastReceived = received;
            lastTotal = total;
            // Counted last, after both values have been stored, so that once the test has seen
            // three calls the values it reads were set by a real call.
            ++calls;
            return true;
        });
    });
    // Blocks until one download has reached its hold. Without this the checks below could run
    // before the first four bytes were written.
    ASSERT_TRUE(fetcher.waitUntilHeld(address, 1, testing_support::boundedWaitMs()));
    EXPECT_EQ(fetcher.heldDownloads(address), 1u);
    const auto started = std::chrono::steady_clock::now();
    while (calls < 3 && elapsedMs(started) < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(calls.load(), 3) << "progress is asked again and again while held";
    EXPECT_EQ(lastReceived.load(), 4u);
    EXPECT_EQ(lastTotal.load(), 10u);
    // A wait of zero only polls: the download must still be running although part of the body is
    // in the file.
    EXPECT_EQ(download.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    EXPECT_EQ(target.contents(), "0123");

    // The download goes on from where it was held: the final file has the four early bytes once,
    // followed by the other six.
    fetcher.release(address);
    ASSERT_EQ(download.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto r = download.get();
    EXPECT_TRUE(r.isOk());
    EXPECT_EQ(r.bodyBytes, 10u);
    EXPECT_EQ(lastReceived.load(), 10u);
    EXPECT_EQ(fetcher.heldDownloads(address), 0u);
    EXPECT_EQ(target.contents(), "0123456789");
}

TEST(FakeHttpsFetcher, ADownloadTaskGivesTheFetchersAnswerOnceFinished)
{
    TempFolder temp;
    FakeHttpsFetcher fetcher;
    const std::string address = "https://updates.example/archive.tar.gz";
    fetcher.respond(address, 200, "0123456789");
    TargetFile target(temp.file("download"));
    HttpsDownloadTask task(fetcher, address, target.fd);
    ASSERT_TRUE(waitUntilFinished(task));
    ASSERT_TRUE(task.result());
    EXPECT_TRUE(task.result()->isOk());
    EXPECT_EQ(task.result()->bodyBytes, 10u);
    // The task's own counters remain readable after the end and show the last state of the
    // transfer.
    EXPECT_EQ(task.received(), 10u);
    EXPECT_EQ(task.total(), 10u);
    EXPECT_EQ(target.contents(), "0123456789");
}

TEST(FakeHttpsFetcher, CancellingAHeldDownloadTaskEndsItAtOnce)
{
    TempFolder temp;
    FakeHttpsFetcher fetcher;
    const std::string address = "https://updates.example/archive.tar.gz";
    fetcher.respond(address, 200, "0123456789");
    fetcher.hold(address); // never released: a stall
    TargetFile target(temp.file("download"));
    HttpsDownloadTask task(fetcher, address, target.fd);
    ASSERT_TRUE(fetcher.waitUntilHeld(address, 1, testing_support::boundedWaitMs()));

    // The hold is never released, so only the cancel, seen at the fetcher's
    // next ask, can end it; a bound on the wall clock would measure the
    // machine's load instead.
    task.cancel();
    ASSERT_TRUE(waitUntilFinished(task));
    ASSERT_TRUE(task.result());
    EXPECT_EQ(task.result()->outcome, Outcome::aborted);
    // The hold was set without a byte count, so the download waits before writing anything, and a
    // cancelled task leaves the file empty.
    EXPECT_EQ(task.result()->bodyBytes, 0u);
    EXPECT_EQ(target.contents(), "");
    EXPECT_EQ(fetcher.heldDownloads(address), 0u);
}

TEST(FakeHttpsFetcher, DestroyingARunningDownloadTaskStopsIt)
{
    TempFolder temp;
    FakeHttpsFetcher fetcher;
    const std::string address = "https://updates.example/archive.tar.gz";
    fetcher.respond(address, 200, "0123456789");
    fetcher.hold(address);
    TargetFile target(temp.file("download"));
    // Kept in a unique_ptr so that the test decides when the destructor runs and can look at the
    // fetcher and the file afterwards.
    auto task = std::make_unique<HttpsDownloadTask>(fetcher, address, target.fd);
    ASSERT_TRUE(fetcher.waitUntilHeld(address, 1, testing_support::boundedWaitMs()));
    // Only the destructor's cancel can end the held download. Should it wait
    // for the hold instead, the hold is let go once a loaded machine's delay
    // has passed, and the test says so.
    testing_support::HangWatchdog watchdog([&] { fetcher.release(address); });
    // Returns only when the worker has ended. That is why the count of held downloads can be
    // checked right after it without waiting, and why the descriptor may be closed later at the
    // end of the test.
    task.reset();
    watchdog.disarm();
    EXPECT_FALSE(watchdog.fired()) << "the destructor waited for the held download";
    EXPECT_EQ(fetcher.heldDownloads(address), 0u);
    EXPECT_EQ(target.contents(), "");
}

TEST(FakeHttpsFetcher, ADownloadSetToFailWritesPartOfTheBodyFirst)
{
    TempFolder temp;
    FakeHttpsFetcher fetcher;
    const std::string address = "https://updates.example/archive.tar.gz";
    fetcher.respond(address, 200, "0123456789");
    // Overrides the success set up in the line above: 6 of the 10 bytes are written and then the
    // transfer fails, as on a broken connection or a full disk.
    fetcher.failAfter(address, 6);
    TargetFile target(temp.file("download"));
    const auto r = fetcher.download(address, target.fd);
    EXPECT_EQ(r.outcome, Outcome::failed);
    EXPECT_FALSE(r.isOk());
    // The partial bytes are both counted and left in the file, so code that uses the fake has to
    // deal with a leftover fragment as it would with the real fetcher.
    EXPECT_EQ(r.bodyBytes, 6u);
    EXPECT_EQ(target.contents(), "012345");
}

} // namespace
