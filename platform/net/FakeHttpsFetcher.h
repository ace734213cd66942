// HttpsFetcher that answers from a table set by the test and records every
// address asked for. Any thread. Unknown addresses fail as an unreachable
// host does.
#pragma once

#include "platform/net/HttpsFetcher.h"

#include <map>
#include <mutex>
#include <vector>

class FakeHttpsFetcher final : public HttpsFetcher
{
public:
    void respond(const std::string& url, int status, std::string body);
    void fail(const std::string& url, HttpsResponse::Outcome outcome);

    HttpsResponse get(const std::string& url, const Progress& progress = {}) override;

    std::vector<std::string> requests() const;

private:
    mutable std::mutex mutex;
    std::map<std::string, HttpsResponse> answers;
    std::vector<std::string> asked;
};
