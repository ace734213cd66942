#include "platform/net/LinuxHttpsFetcher.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

#include <curl/curl.h>

namespace {

void initialiseCurl()
{
    // curl_global_init is not thread-safe in every build; JUCE calls it too,
    // from curl_multi_init, which is why this happens once and early.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer
{
    std::string body;
    std::size_t maxBytes = 0;
    bool overflow = false;
    bool timedOut = false;
    bool aborted = false;
    curl_off_t lastReported = -1;
    const HttpsFetcher::Progress* progress = nullptr;
    Clock* clock = nullptr;
    std::int64_t deadlineMs = 0;
};

size_t onData(char* data, size_t size, size_t count, void* userdata)
{
    auto& t = *static_cast<Transfer*>(userdata);
    const size_t n = size * count;
    if (n > t.maxBytes - t.body.size())
    {
        t.overflow = true;
        return 0; // makes libcurl stop with a write error
    }
    t.body.append(data, n);
    return n;
}

int onProgress(void* userdata, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t)
{
    auto& t = *static_cast<Transfer*>(userdata);
    if (t.clock->nowMs() >= t.deadlineMs)
    {
        t.timedOut = true;
        return 1;
    }
    if (t.progress != nullptr && *t.progress && downloaded != t.lastReported)
    {
        t.lastReported = downloaded;
        if (!(*t.progress)(static_cast<std::uint64_t>(std::max<curl_off_t>(0, downloaded)),
                           static_cast<std::uint64_t>(std::max<curl_off_t>(0, downloadTotal))))
        {
            t.aborted = true;
            return 1;
        }
    }
    return 0;
}

bool isHttpsAddress(const std::string& url)
{
    static const std::string scheme = "https://";
    if (url.size() <= scheme.size())
        return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i])
            return false;
    // Blanks and control characters have no place in an address; refusing
    // them here keeps them out of the request line.
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

HttpsResponse failure(HttpsResponse::Outcome outcome, std::string error)
{
    HttpsResponse r;
    r.outcome = outcome;
    r.error = std::move(error);
    return r;
}

HttpsResponse::Outcome outcomeOf(CURLcode code, const Transfer& t)
{
    using O = HttpsResponse::Outcome;
    switch (code)
    {
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT: return O::refusedAddress;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT: return O::connectFailed;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER: return O::tlsFailed;
        case CURLE_OPERATION_TIMEDOUT: return O::timedOut;
        case CURLE_TOO_MANY_REDIRECTS: return O::tooManyRedirects;
        case CURLE_FILESIZE_EXCEEDED: return O::tooLarge;
        case CURLE_WRITE_ERROR: return t.overflow ? O::tooLarge : O::failed;
        case CURLE_ABORTED_BY_CALLBACK: return t.timedOut ? O::timedOut : O::aborted;
        default: return O::failed;
    }
}

struct CurlDeleter
{
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

} // namespace

LinuxHttpsFetcher::LinuxHttpsFetcher() : LinuxHttpsFetcher(Options {}) {}

LinuxHttpsFetcher::LinuxHttpsFetcher(Options o, Clock& c) : options(std::move(o)), clock(c)
{
    initialiseCurl();
}

HttpsResponse LinuxHttpsFetcher::get(const std::string& url, const Progress& progress)
{
    if (!isHttpsAddress(url))
        return failure(HttpsResponse::Outcome::refusedAddress, "not an https address");

    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return failure(HttpsResponse::Outcome::failed, "libcurl could not start a transfer");
    CURL* h = curl.get();

    Transfer t;
    t.maxBytes = options.maxBytes;
    t.progress = &progress;
    t.clock = &clock;
    t.deadlineMs = clock.nowMs() + std::max(0, options.totalTimeoutMs);

    char errorText[CURL_ERROR_SIZE] = {};
    const long connectMs = std::max(1, options.connectTimeoutMs);
    const long totalMs = std::max(1, options.totalTimeoutMs);
    const long redirects = std::max(0, options.maxRedirects);

    bool set = curl_easy_setopt(h, CURLOPT_URL, url.c_str()) == CURLE_OK
               && curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK
               && curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK
               && curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, redirects > 0 ? 1L : 0L) == CURLE_OK
               && curl_easy_setopt(h, CURLOPT_MAXREDIRS, redirects) == CURLE_OK
               && curl_easy_setopt(h, CURLOPT_HTTPGET, 1L) == CURLE_OK
               && curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
               && curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, connectMs) == CURLE_OK
               && curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, totalMs) == CURLE_OK
               && curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK
               && curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK
               && curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2)) == CURLE_OK
               && curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes)) == CURLE_OK
               && curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &onData) == CURLE_OK
               && curl_easy_setopt(h, CURLOPT_WRITEDATA, &t) == CURLE_OK
               && curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &onProgress) == CURLE_OK
               && curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t) == CURLE_OK
               && curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L) == CURLE_OK
               && curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText) == CURLE_OK;
    if (set && !options.caBundle.empty())
        set = curl_easy_setopt(h, CURLOPT_CAINFO, options.caBundle.c_str()) == CURLE_OK
              && curl_easy_setopt(h, CURLOPT_CAPATH, nullptr) == CURLE_OK;
    if (!set)
        return failure(HttpsResponse::Outcome::failed, "libcurl refused the transfer settings");

    const CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK)
    {
        std::string why = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
        if (t.timedOut)
            why = "no complete answer within " + std::to_string(options.totalTimeoutMs) + " ms";
        else if (t.overflow)
            why = "body larger than " + std::to_string(options.maxBytes) + " bytes";
        return failure(outcomeOf(code, t), std::move(why));
    }

    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    HttpsResponse r;
    r.outcome = HttpsResponse::Outcome::ok;
    r.status = static_cast<int>(status);
    if (status == 200)
        r.body = std::move(t.body);
    return r;
}
