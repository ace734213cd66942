// HTTPS GET of a whole document: update manifests and downloads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct HttpsResponse
{
    enum class Outcome
    {
        ok,               // a response arrived; see status
        refusedAddress,   // not an https address, or a redirect away from https
        connectFailed,    // no such host, or nobody answers at it
        tlsFailed,        // handshake failed or the certificate does not check out
        timedOut,         // the connect or total time limit passed
        tooManyRedirects,
        tooLarge,         // the body is above the size limit
        aborted,          // the progress function said stop
        failed            // anything else (reset connection, bad HTTP, ...)
    };

    Outcome outcome = Outcome::failed;
    int status = 0;     // HTTP status of the final response; 0 without one
    std::string body;   // only for status 200, otherwise empty
    std::string error;  // why it failed, for a log or a message; empty on ok

    bool isOk() const { return outcome == Outcome::ok && status == 200; }
};

class HttpsFetcher
{
public:
    // Called on the fetching thread while data arrives (total 0: unknown);
    // false stops the fetch.
    using Progress = std::function<bool(std::uint64_t received, std::uint64_t total)>;

    virtual ~HttpsFetcher() = default;

    // Synchronous; never waits longer than the fetcher's time limits.
    virtual HttpsResponse get(const std::string& url, const Progress& progress = {}) = 0;
};
