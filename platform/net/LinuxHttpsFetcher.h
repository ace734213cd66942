// HttpsFetcher on libcurl, used directly because JUCE's URL sets no total
// time limit, no limit at all for a time-out of 0, and follows redirects to
// any scheme. Certificates and host names are always checked.
#pragma once

#include "common/Clock.h"
#include "platform/net/HttpsFetcher.h"

class LinuxHttpsFetcher final : public HttpsFetcher
{
public:
    struct Options
    {
        int connectTimeoutMs = 5000;
        // The whole fetch, redirects included. Measured on the clock given to
        // the fetcher, with libcurl's own limit behind it on real time.
        int totalTimeoutMs = 15000;
        int maxRedirects = 5;
        std::size_t maxBytes = 8 * 1024 * 1024;
        // PEM file of trusted authorities; empty: the system's.
        std::string caBundle;
    };

    LinuxHttpsFetcher();
    explicit LinuxHttpsFetcher(Options options, Clock& clock = systemClock());

    HttpsResponse get(const std::string& url, const Progress& progress = {}) override;
    HttpsResponse download(const std::string& url, int fd, const Progress& progress = {},
                           const HttpsDownloadLimits& limits = {}) override;

private:
    Options options;
    Clock& clock;
};
