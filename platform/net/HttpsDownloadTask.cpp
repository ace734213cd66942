/*
 * Runs one fetcher download on a worker thread and hands its answer to whoever polls. The progress
 * callback carries counts out and the stop request in. The destructor cancels and then joins,
 * since the worker uses this object's members until it ends.
 */
#include "platform/net/HttpsDownloadTask.h"

#include <system_error>
#include <utility>

HttpsDownloadTask::HttpsDownloadTask(HttpsFetcher& fetcher, std::string url, int fd, HttpsDownloadLimits limits)
{
    try
    {
        worker = std::thread(&HttpsDownloadTask::run, this, std::ref(fetcher), std::move(url), fd, limits);
    }
    catch (const std::system_error& e)
    {
        // Without a worker nobody else would set done, so a poller would wait forever.
        HttpsResponse r;
        r.outcome = HttpsResponse::Outcome::failed;
        r.error = std::string("could not start the download thread: ") + e.what();
        answer = std::move(r);
        done = true;
    }
}

HttpsDownloadTask::~HttpsDownloadTask()
{
    cancel();
    if (worker.joinable())
        worker.join();
}

std::optional<HttpsResponse> HttpsDownloadTask::result() const
{
    std::lock_guard<std::mutex> lock(resultMutex);
    return answer;
}

void HttpsDownloadTask::run(HttpsFetcher& fetcher, std::string url, int fd, HttpsDownloadLimits limits)
{
    auto response = fetcher.download(
        url, fd,
        [this](std::uint64_t received, std::uint64_t total) {
            receivedBytes = received;
            totalBytes = total;
            return !stopRequested.load();
        },
        limits);
    {
        std::lock_guard<std::mutex> lock(resultMutex);
        answer = std::move(response);
    }
    // Set last, so whoever sees finished() also finds the answer stored.
    done = true;
}
