/*
 * Fetches https documents with libcurl, either into memory through a blocking easy transfer or
 * into a descriptor through a multi handle driven by a loop here. Both ways check the address
 * first, then share one set of options for protocols, certificates, redirects and time limits.
 * libcurl's callbacks keep their state in a struct on the stack of the running call, and a
 * callback that wants to stop sets a flag there before it returns the stopping value. After the
 * transfer, those flags and libcurl's code are turned into one outcome, because the code alone
 * cannot tell a body that is too large from a failed write.
 */
#include "platform/net/LinuxHttpsFetcher.h"

#include "platform/system/WriteAll.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

#include <unistd.h>

#include <curl/curl.h>

namespace {

void initialiseCurl()
{
    // Shared by every fetcher in the process: the first caller does the set-up, and others
    // arriving meanwhile wait until it is complete.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// curl_global_init sets up OpenSSL, which reads its configuration and
// providers: a megabyte and more that a program never fetching needs. Where
// the library says its set-up is thread-safe it waits for the first
// transfer, on whichever thread; elsewhere it is done once and early, on
// the thread that makes the fetcher (JUCE calls it too, from
// curl_multi_init).
bool curlSetUpIsThreadSafe()
{
    const auto* info = curl_version_info(CURLVERSION_NOW);
    return info != nullptr && (info->features & CURL_VERSION_THREADSAFE) != 0;
}

// State of one get(), reached by onData and onProgress through their userdata pointer. The
// progress and clock pointers are borrowed from the caller and the fetcher for the length of the
// call.
struct Transfer
{
    std::string body;
    std::size_t maxBytes = 0;
    bool overflow = false;
    bool timedOut = false;
    bool aborted = false;
    // Starts at -1, a count that cannot occur, so the first report goes out even at 0 bytes.
    curl_off_t lastReported = -1;
    const HttpsFetcher::Progress* progress = nullptr;
    Clock* clock = nullptr;
    std::int64_t deadlineMs = 0;
};

// Collects the body in memory. The body never grows past maxBytes, so the subtraction cannot wrap.
// With a limit of 10 and 8 bytes held, a chunk of 2 is taken and a chunk of 3 is refused whole.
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

// libcurl calls this regularly during the transfer, also while no data comes, which is what lets
// the deadline end a silent connection. A non-zero return makes libcurl stop with
// CURLE_ABORTED_BY_CALLBACK; timedOut and aborted record which of the two reasons it was.
int onProgress(void* userdata, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t)
{
    auto& t = *static_cast<Transfer*>(userdata);
    if (t.clock->nowMs() >= t.deadlineMs)
    {
        t.timedOut = true;
        return 1;
    }
    // The caller hears only of changed counts, so during a stall its function is not asked and
    // only the deadline is checked.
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
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters without this cast.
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

// Translates libcurl's result. Two codes are ambiguous and need the callbacks' flags: a write
// error is tooLarge only if a size check caused it, and a callback abort is timedOut only if the
// deadline caused it. Codes not listed end as failed.
HttpsResponse::Outcome outcomeOf(CURLcode code, bool overflow, bool timedOut)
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
        case CURLE_PARTIAL_FILE: return O::cutOff;
        case CURLE_FILESIZE_EXCEEDED: return O::tooLarge;
        case CURLE_WRITE_ERROR: return overflow ? O::tooLarge : O::failed;
        case CURLE_ABORTED_BY_CALLBACK: return timedOut ? O::timedOut : O::aborted;
        default: return O::failed;
    }
}

std::string cutOffText(std::uint64_t received, std::optional<std::uint64_t> announced)
{
    if (!announced)
        return "the connection closed after " + std::to_string(received) + " bytes, before the body's end";
    return "the body ended after " + std::to_string(received) + " of " + std::to_string(*announced) + " bytes";
}

struct CurlDeleter
{
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

// Sets what get() and download() have in common. The chain stops at the first option libcurl
// refuses and returns false, and both callers then give up, so no transfer runs with a protocol or
// certificate rule left unset. errorText must hold CURL_ERROR_SIZE bytes and stay valid while the
// transfer runs.
bool configure(CURL* h, const std::string& url, const LinuxHttpsFetcher::Options& options, int totalTimeoutMs,
               char* errorText)
{
    // libcurl reads 0 as "no limit" for the total time and as its own long default for the connect
    // time, so both are raised to at least 1 ms.
    const long connectMs = std::max(1, options.connectTimeoutMs);
    const long totalMs = std::max(1, totalTimeoutMs);
    // A negative count would mean unlimited redirects to libcurl. With 0, following is switched
    // off, and a 302 comes back as an ordinary answer with its status rather than as
    // tooManyRedirects.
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
               && curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText) == CURLE_OK;
    // The given bundle replaces the system's authorities: clearing the directory keeps
    // certificates found there from being accepted as well.
    if (set && !options.caBundle.empty())
        set = curl_easy_setopt(h, CURLOPT_CAINFO, options.caBundle.c_str()) == CURLE_OK
              && curl_easy_setopt(h, CURLOPT_CAPATH, nullptr) == CURLE_OK;
    return set;
}

// A download's state, shared by libcurl's callbacks and the loop that drives
// the transfer.
struct FileTransfer
{
    int fd = -1;
    std::uint64_t maxBytes = 0;
    // Body bytes put into the file; stays at or below maxBytes, which the size check in onFileData
    // relies on.
    std::uint64_t written = 0;
    // Of the response now arriving (a redirect's headers come first).
    int status = 0;
    // Content-Length of the current response; the highest possible value stands for one that could
    // not be read.
    std::optional<std::uint64_t> announced;
    std::uint64_t discarded = 0;
    bool overflow = false;
    // Set when an error page passed its reading limit. The write error this provokes is still
    // counted as an answered request.
    bool discardEnded = false;
    int writeErrno = 0;
};

// An error page is read only this far, so a hostile one cannot keep the
// transfer busy; its bytes are never kept.
constexpr std::uint64_t errorBodyLimit = 64 * 1024;

// Only the data is lowered, so the prefix must be given in lower case. Data shorter than the
// prefix does not match; it need not end in a null character.
bool startsWithNoCase(const char* data, std::size_t length, const char* prefix)
{
    for (std::size_t i = 0; prefix[i] != '\0'; ++i)
        if (i >= length || std::tolower(static_cast<unsigned char>(data[i])) != prefix[i])
            return false;
    return true;
}

// Reads the digits after any blanks and ignores what follows, so " 1234\r\n" gives 1234. No
// digits, a minus sign or a number beyond 64 bits gives nullopt.
std::optional<std::uint64_t> leadingNumber(const char* begin, const char* end)
{
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    std::uint64_t value = 0;
    const auto [rest, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || rest == begin)
        return std::nullopt;
    return value;
}

// libcurl hands over one header line per call, for each response in a redirect chain. Status and
// length must be known before the body comes, as onFileData decides by the status whether to
// write. Any return other than n stops the transfer.
size_t onHeader(char* data, size_t size, size_t count, void* userdata)
{
    auto& t = *static_cast<FileTransfer*>(userdata);
    const size_t n = size * count;
    if (startsWithNoCase(data, n, "http/"))
    {
        // A new response: what was read of the one before no longer counts.
        const char* space = static_cast<const char*>(std::memchr(data, ' ', n));
        // In "HTTP/1.1 200 OK" the number after the first blank is 200. A line without a usable
        // number leaves status 0, and then no body byte is written.
        const auto code = space != nullptr ? leadingNumber(space, data + n) : std::nullopt;
        t.status = code && *code < 1000 ? static_cast<int>(*code) : 0;
        t.announced.reset();
    }
    else if (startsWithNoCase(data, n, "content-length:"))
    {
        constexpr std::size_t nameLength = sizeof("content-length:") - 1;
        // sizeof counts the terminating null, hence the 1 taken off: reading starts right behind
        // the colon.
        t.announced = leadingNumber(data + nameLength, data + n);
        if (!t.announced)
            t.announced = std::numeric_limits<std::uint64_t>::max(); // unreadable: taken as too large
    }
    else if ((n == 2 && data[0] == '\r' && data[1] == '\n') || (n == 1 && data[0] == '\n'))
    {
        // End of the headers: refuse an announced body above the limit
        // before a byte of it is written.
        if (t.status == 200 && t.announced && *t.announced > t.maxBytes)
        {
            // The flag turns the write error that follows into tooLarge. A length equal to
            // maxBytes is still accepted.
            t.overflow = true;
            return 0;
        }
    }
    return n;
}

// Writes body bytes to the file for status 200 and merely counts them for any other status. This
// size check also covers bodies whose length was not announced: a chunk that would pass the limit
// is refused before any of it is written.
size_t onFileData(char* data, size_t size, size_t count, void* userdata)
{
    auto& t = *static_cast<FileTransfer*>(userdata);
    const size_t n = size * count;
    if (t.status != 200)
    {
        t.discarded += n;
        if (t.discarded > errorBodyLimit)
        {
            t.discardEnded = true;
            return 0;
        }
        return n;
    }
    if (n > t.maxBytes - t.written)
    {
        t.overflow = true;
        return 0;
    }
    if (!platform::writeAll(t.fd, data, n, &t.writeErrno))
        return 0;
    // Counted only after writeAll succeeded, so a failed chunk is not part of the reported bytes.
    t.written += n;
    return n;
}

struct CurlMultiDeleter
{
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

// Keeps the easy handle in the multi handle for its lifetime; removal must
// come before either handle is cleaned up.
class MultiMembership
{
public:
    // Adding can fail; the destructor then removes nothing, and the caller has to ask ok() before
    // driving the transfer.
    MultiMembership(CURLM* m, CURL* h) : multi(m), easy(h), added(curl_multi_add_handle(m, h) == CURLM_OK) {}
    ~MultiMembership()
    {
        if (added)
            curl_multi_remove_handle(multi, easy);
    }
    MultiMembership(const MultiMembership&) = delete;
    MultiMembership& operator=(const MultiMembership&) = delete;
    bool ok() const { return added; }

private:
    CURLM* multi;
    CURL* easy;
    bool added;
};

} // namespace

LinuxHttpsFetcher::LinuxHttpsFetcher() : LinuxHttpsFetcher(Options {}) {}

// The clock is kept by reference and must outlive the fetcher.
LinuxHttpsFetcher::LinuxHttpsFetcher(Options o, Clock& c) : options(std::move(o)), clock(c)
{
    if (!curlSetUpIsThreadSafe())
        initialiseCurl();
}

HttpsResponse LinuxHttpsFetcher::get(const std::string& url, const Progress& progress)
{
    if (!isHttpsAddress(url))
        return failure(HttpsResponse::Outcome::refusedAddress, "not an https address");

    initialiseCurl();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return failure(HttpsResponse::Outcome::failed, "libcurl could not start a transfer");
    CURL* h = curl.get();

    Transfer t;
    t.maxBytes = options.maxBytes;
    t.progress = &progress;
    t.clock = &clock;
    // This deadline runs on the injected clock and is checked in onProgress; configure() gives
    // libcurl the same limit on real time.
    t.deadlineMs = clock.nowMs() + std::max(0, options.totalTimeoutMs);

    char errorText[CURL_ERROR_SIZE] = {};
    // The file size option refuses a body whose announced length is too large before it is read;
    // onData catches those without a length.
    const bool set = configure(h, url, options, options.totalTimeoutMs, errorText)
                     && curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes))
                            == CURLE_OK
                     && curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &onData) == CURLE_OK
                     && curl_easy_setopt(h, CURLOPT_WRITEDATA, &t) == CURLE_OK
                     && curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &onProgress) == CURLE_OK
                     && curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t) == CURLE_OK
                     && curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
    if (!set)
        return failure(HttpsResponse::Outcome::failed, "libcurl refused the transfer settings");

    const CURLcode code = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (code != CURLE_OK)
    {
        // libcurl's detailed text is preferred, with the general one for the code if the buffer
        // stayed empty. The flags override both, because a stop from a callback would otherwise
        // read as a mere abort or write error.
        std::string why = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
        if (t.timedOut)
            why = "no complete answer within " + std::to_string(options.totalTimeoutMs) + " ms";
        else if (t.overflow)
            why = "body larger than " + std::to_string(options.maxBytes) + " bytes";
        auto r = failure(outcomeOf(code, t.overflow, t.timedOut), std::move(why));
        if (r.outcome == HttpsResponse::Outcome::cutOff && status == 200)
        {
            // How far it came, so that a caller can say so; the bytes are not kept.
            r.status = 200;
            // libcurl reports -1 when the response gave no length; announcedBytes then stays
            // empty.
            curl_off_t announced = -1;
            if (curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK && announced >= 0)
                r.announcedBytes = static_cast<std::uint64_t>(announced);
            r.bodyBytes = t.body.size();
            r.error = cutOffText(r.bodyBytes, r.announcedBytes);
        }
        return r;
    }

    // A completed exchange is ok whatever its status, so a 404 arrives here too, with an empty
    // body and bodyBytes 0. Callers needing the document check isOk().
    HttpsResponse r;
    r.outcome = HttpsResponse::Outcome::ok;
    r.status = static_cast<int>(status);
    if (status == 200)
        r.body = std::move(t.body);
    r.bodyBytes = r.body.size();
    return r;
}

HttpsResponse LinuxHttpsFetcher::download(const std::string& url, int fd, const Progress& progress,
                                          const HttpsDownloadLimits& limits)
{
    using O = HttpsResponse::Outcome;
    if (!isHttpsAddress(url))
        return failure(O::refusedAddress, "not an https address");
    if (fd < 0)
        return failure(O::failed, "no file to write to");

    initialiseCurl();
    // Declaration order matters: locals go in reverse, so the membership declared further down
    // removes the easy handle first, then that handle is cleaned up, and the multi handle last.
    std::unique_ptr<CURLM, CurlMultiDeleter> multi(curl_multi_init());
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!multi || !curl)
        return failure(O::failed, "libcurl could not start a transfer");
    CURL* h = curl.get();

    FileTransfer t;
    t.fd = fd;
    t.maxBytes = limits.maxBytes;
    // A limit of 0 or less falls back to the fetcher's own. The chosen value serves the loop's
    // deadline, libcurl's limit and the error text alike.
    const int totalMs = limits.totalTimeoutMs > 0 ? limits.totalTimeoutMs : options.totalTimeoutMs;
    const std::int64_t deadlineMs = clock.nowMs() + std::max(0, totalMs);

    char errorText[CURL_ERROR_SIZE] = {};
    const bool set = configure(h, url, options, totalMs, errorText)
                     && curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &onHeader) == CURLE_OK
                     && curl_easy_setopt(h, CURLOPT_HEADERDATA, &t) == CURLE_OK
                     && curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &onFileData) == CURLE_OK
                     && curl_easy_setopt(h, CURLOPT_WRITEDATA, &t) == CURLE_OK
                     && curl_easy_setopt(h, CURLOPT_NOPROGRESS, 1L) == CURLE_OK;
    if (!set)
        return failure(O::failed, "libcurl refused the transfer settings");

    MultiMembership member(multi.get(), h);
    if (!member.ok())
        return failure(O::failed, "libcurl could not start a transfer");

    // Driven here rather than by curl_easy_perform so that the progress
    // function and the clock are consulted at least every 100 ms, also while
    // the server says nothing.
    std::optional<CURLcode> code;
    bool timedOut = false, aborted = false;
    while (!code)
    {
        int running = 0;
        // Does whatever can be done without waiting. Its result is looked at before deadline and
        // progress, so a transfer that has just ended counts as ended even if the time ran out in
        // the same round.
        const CURLMcode mc = curl_multi_perform(multi.get(), &running);
        if (mc != CURLM_OK)
            return failure(O::failed, curl_multi_strerror(mc));
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued))
            if (message->msg == CURLMSG_DONE && message->easy_handle == h)
                code = message->data.result;
        if (code)
            break;
        if (running == 0)
        {
            code = CURLE_RECV_ERROR; // ended without saying how: never taken as complete
            break;
        }
        if (clock.nowMs() >= deadlineMs)
        {
            timedOut = true;
            break;
        }
        // The total is passed on only for status 200, so the length of a redirect or an error page
        // is never shown as the download's size.
        if (progress && !progress(t.written, t.status == 200 && t.announced ? *t.announced : 0))
        {
            aborted = true;
            break;
        }
        // Waits for socket activity for at most 100 ms, which bounds how late a stop request or
        // the deadline is noticed.
        const CURLMcode pc = curl_multi_poll(multi.get(), nullptr, 0, 100, nullptr);
        if (pc != CURLM_OK)
            return failure(O::failed, curl_multi_strerror(pc));
    }
    // A fast transfer can end before the loop saw its headers: the last
    // report tells where it ended (its answer no longer matters).
    if (code && progress)
        progress(t.written, t.status == 200 && t.announced ? *t.announced : 0);

    // The loop left either with a code or with timedOut or aborted set, so code is read only after
    // both flags are ruled out.
    HttpsResponse r;
    r.bodyBytes = t.written;
    r.status = t.status;
    if (timedOut)
        r.outcome = O::timedOut;
    else if (aborted)
        r.outcome = O::aborted;
    else if (*code == CURLE_OK || (*code == CURLE_WRITE_ERROR && t.discardEnded))
        r.outcome = O::ok;
    else
        r.outcome = outcomeOf(*code, t.overflow, false);

    if (r.outcome == O::ok)
    {
        // For an answered request libcurl's own status replaces the one parsed from the header
        // lines, if it has one.
        long status = 0;
        if (curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status > 0)
            r.status = static_cast<int>(status);
        // libcurl reports a short body as an error already; a check of our
        // own keeps a cut transfer from ever passing as complete.
        if (r.status == 200 && t.announced && *t.announced != t.written)
        {
            r.outcome = O::cutOff;
            r.announcedBytes = t.announced;
            r.error = cutOffText(t.written, t.announced);
        }
    }
    else if (r.outcome == O::cutOff && t.status == 200)
    {
        // Only a cut 200 body gets the byte counts. An error page cut short keeps the outcome
        // cutOff but takes its text from the branch below.
        r.announcedBytes = t.announced;
        r.error = cutOffText(t.written, t.announced);
    }
    else
    {
        if (timedOut)
            r.error = "no complete answer within " + std::to_string(totalMs) + " ms";
        else if (aborted)
            r.error = "stopped by the progress function";
        else if (r.outcome == O::tooLarge)
            r.error = "body larger than " + std::to_string(limits.maxBytes) + " bytes";
        else if (t.writeErrno != 0)
            r.error = std::string("could not write to the file: ") + std::strerror(t.writeErrno);
        else
            r.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(*code);
    }
    return r;
}
