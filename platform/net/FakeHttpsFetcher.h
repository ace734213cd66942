// HttpsFetcher that answers from a table set by the test and records every
// address asked for (get and download alike). Any thread. Unknown addresses
// fail as an unreachable host does.
//
// download writes the table's body for 200 (nothing otherwise, as the real
// fetcher) and answers as get would; a body above limits.maxBytes is refused
// as tooLarge with nothing written. A download can be scripted further:
//   hold(url, afterBytes): the next downloads of url write the first
//     afterBytes of the body, then block, calling progress about every 10 ms
//     of real time with the bytes so far, until release(url) lets them finish
//     or progress answers false (aborted). Never released: a stall forever.
//   failAfter(url, bytes, outcome): downloads of url write the first bytes of
//     the body, then end with outcome (a cut connection: failed).
// cutOff(url, received, announced) makes url answer as a 200 whose
// connection closed after received of the announced bytes (none: it
// announced no length), get and download alike.
// heldDownloads and waitUntilHeld tell whether a download has reached its
// hold, so a test on a ManualClock knows the worker has started.
#pragma once

#include "platform/net/HttpsFetcher.h"

#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

class FakeHttpsFetcher final : public HttpsFetcher
{
public:
    void respond(const std::string& url, int status, std::string body);
    void fail(const std::string& url, HttpsResponse::Outcome outcome);
    void cutOff(const std::string& url, std::uint64_t received, std::optional<std::uint64_t> announced);

    void hold(const std::string& url, std::size_t afterBytes = 0);
    void release(const std::string& url);
    void failAfter(const std::string& url, std::size_t bytes,
                   HttpsResponse::Outcome outcome = HttpsResponse::Outcome::failed);

    // Downloads of url now blocked at their hold.
    std::size_t heldDownloads(const std::string& url) const;
    // Waits (at most realTimeoutMs of real time, for the worker thread to get
    // there) until at least count downloads of url are blocked at the hold.
    [[nodiscard]] bool waitUntilHeld(const std::string& url, std::size_t count, int realTimeoutMs) const;

    HttpsResponse get(const std::string& url, const Progress& progress = {}) override;
    HttpsResponse download(const std::string& url, int fd, const Progress& progress = {},
                           const HttpsDownloadLimits& limits = {}) override;

    std::vector<std::string> requests() const;

private:
    struct Failure
    {
        std::size_t afterBytes = 0;
        HttpsResponse::Outcome outcome = HttpsResponse::Outcome::failed;
    };

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::map<std::string, HttpsResponse> answers;
    std::map<std::string, std::size_t> holds;
    std::map<std::string, std::size_t> waiting;
    std::map<std::string, Failure> failures;
    std::vector<std::string> asked;
};
