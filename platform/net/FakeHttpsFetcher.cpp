#include "platform/net/FakeHttpsFetcher.h"

void FakeHttpsFetcher::respond(const std::string& url, int status, std::string body)
{
    HttpsResponse r;
    r.outcome = HttpsResponse::Outcome::ok;
    r.status = status;
    // As the real fetcher: a body only comes with 200.
    if (status == 200)
        r.body = std::move(body);
    std::lock_guard<std::mutex> lock(mutex);
    answers[url] = std::move(r);
}

void FakeHttpsFetcher::fail(const std::string& url, HttpsResponse::Outcome outcome)
{
    HttpsResponse r;
    r.outcome = outcome;
    r.error = "failure set by the test";
    std::lock_guard<std::mutex> lock(mutex);
    answers[url] = std::move(r);
}

HttpsResponse FakeHttpsFetcher::get(const std::string& url, const Progress& progress)
{
    HttpsResponse r;
    {
        std::lock_guard<std::mutex> lock(mutex);
        asked.push_back(url);
        if (auto it = answers.find(url); it != answers.end())
            r = it->second;
        else
        {
            r.outcome = HttpsResponse::Outcome::connectFailed;
            r.error = "no answer set for this address";
            return r;
        }
    }
    if (progress && r.outcome == HttpsResponse::Outcome::ok
        && !progress(r.body.size(), r.body.size()))
        return HttpsResponse {HttpsResponse::Outcome::aborted, 0, {}, "stopped by the progress function"};
    return r;
}

std::vector<std::string> FakeHttpsFetcher::requests() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return asked;
}
