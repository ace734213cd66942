// HTTPS GET of a whole document: update manifests and downloads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct HttpsResponse
{
    enum class Outcome
    {
        ok,             // a response arrived; see status
        refusedAddress, // not an https address, or a redirect away from https
        connectFailed,  // no such host, or nobody answers at it
        tlsFailed,      // handshake failed or the certificate does not check out
        timedOut,       // the connect or total time limit passed
        tooManyRedirects,
        tooLarge, // the body is above the size limit
        aborted,  // the progress function said stop
        cutOff,   // closed before the body's end: see bodyBytes, announcedBytes
        failed    // anything else (reset connection, bad HTTP, ...)
    };

    Outcome outcome = Outcome::failed;
    int status = 0;     // HTTP status of the final response; 0 without one
    std::string body;   // only for status 200, otherwise empty (download: always empty)
    std::string error;  // why it failed, for a log or a message; empty on ok
    // Body bytes kept: body.size() for get, bytes written to the file for
    // download (0 unless the status is 200). Cut off: the bytes that came.
    std::uint64_t bodyBytes = 0;
    // The Content-Length of a response cut off; none when it announced none.
    std::optional<std::uint64_t> announcedBytes;

    bool isOk() const { return outcome == Outcome::ok && status == 200; }
};

// Limits of one download; each applies on top of the fetcher's own rules
// (https only, checked certificates, its redirect limit).
struct HttpsDownloadLimits
{
    // A body above this is refused: up front when the server announces a
    // larger Content-Length, else as soon as the bytes pass it.
    std::uint64_t maxBytes = std::uint64_t(2) << 30;
    // The whole download, redirects included; 0: the fetcher's total limit.
    int totalTimeoutMs = 0;
};

class HttpsFetcher
{
public:
    // Called on the fetching thread while data arrives (total 0: unknown);
    // false stops the fetch. A download also calls it at least every 100 ms
    // while nothing arrives, so a stalled transfer can be stopped at once.
    using Progress = std::function<bool(std::uint64_t received, std::uint64_t total)>;

    virtual ~HttpsFetcher() = default;

    // Synchronous; never waits longer than the fetcher's time limits.
    virtual HttpsResponse get(const std::string& url, const Progress& progress = {}) = 0;

    // GET streamed into fd (an open, writable descriptor the caller owns and
    // closes) from its current position. Bytes are written only for status
    // 200; a response that ends before its announced length, or any other
    // failure, can leave a partial body in the file: the caller discards the
    // file unless the answer isOk(). Synchronous, bounded by limits.
    virtual HttpsResponse download(const std::string& url, int fd, const Progress& progress = {},
                                   const HttpsDownloadLimits& limits = {}) = 0;
};
