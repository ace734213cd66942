// One download into a file on a worker thread of its own, watched by a
// time-slice state machine: the machine starts it, reads its progress and
// its end at each slice, and can stop it at any time.
#pragma once

#include "platform/net/HttpsFetcher.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class HttpsDownloadTask
{
public:
    // Starts at once. fd stays the caller's: it must stay open until the
    // task has ended (finished() or the destructor).
    HttpsDownloadTask(HttpsFetcher& fetcher, std::string url, int fd, HttpsDownloadLimits limits = {});
    // Stops the transfer and waits for the worker (the fetcher notices within
    // about 100 ms).
    ~HttpsDownloadTask();

    HttpsDownloadTask(const HttpsDownloadTask&) = delete;
    HttpsDownloadTask& operator=(const HttpsDownloadTask&) = delete;

    // Any thread; the transfer ends as aborted.
    void cancel() { stopRequested = true; }

    bool finished() const { return done.load(); }
    // Bytes received so far and the announced total (0: unknown).
    std::uint64_t received() const { return receivedBytes.load(); }
    std::uint64_t total() const { return totalBytes.load(); }
    // The fetcher's answer once finished(); nullopt before.
    std::optional<HttpsResponse> result() const;

private:
    void run(HttpsFetcher& fetcher, std::string url, int fd, HttpsDownloadLimits limits);

    std::atomic<bool> stopRequested { false };
    std::atomic<bool> done { false };
    std::atomic<std::uint64_t> receivedBytes { 0 };
    std::atomic<std::uint64_t> totalBytes { 0 };
    mutable std::mutex resultMutex;
    std::optional<HttpsResponse> answer;
    std::thread worker;
};
