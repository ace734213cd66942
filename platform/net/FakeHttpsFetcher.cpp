/*
 * Plays back scripted answers: get() and download() log the address, copy its answer under the
 * mutex, and then work on that copy, so later changes to the table touch only later requests. A
 * blocked download is the exception, as it keeps looking at holds until its address is released.
 * The condition variable serves both directions: release() signals downloads, and downloads
 * entering or leaving a hold signal waitUntilHeld().
 */
#include "platform/net/FakeHttpsFetcher.h"

#include "platform/system/WriteAll.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>

#include <unistd.h>

namespace {

// For requests that end without a usable body; written tells how many bytes had already gone to
// the file.
HttpsResponse ended(HttpsResponse::Outcome outcome, std::string error, std::uint64_t written = 0)
{
    HttpsResponse r;
    r.outcome = outcome;
    r.error = std::move(error);
    r.bodyBytes = written;
    return r;
}

} // namespace

void FakeHttpsFetcher::respond(const std::string& url, int status, std::string body)
{
    HttpsResponse r;
    // The outcome tells that an exchange took place, so a 404 is ok here as well and differs in
    // its status.
    r.outcome = HttpsResponse::Outcome::ok;
    r.status = status;
    // As the real fetcher: a body only comes with 200.
    if (status == 200)
        r.body = std::move(body);
    // Counted after the body was kept or dropped, so it is 0 for a status other than 200.
    r.bodyBytes = r.body.size();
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

void FakeHttpsFetcher::cutOff(const std::string& url, std::uint64_t received, std::optional<std::uint64_t> announced)
{
    HttpsResponse r;
    // The body stays empty although bodyBytes is set: download() returns this answer before it
    // writes anything.
    r.outcome = HttpsResponse::Outcome::cutOff;
    r.status = 200;
    r.bodyBytes = received;
    r.announcedBytes = announced;
    r.error = "cut off as the test set";
    std::lock_guard<std::mutex> lock(mutex);
    answers[url] = std::move(r);
}

void FakeHttpsFetcher::hold(const std::string& url, std::size_t afterBytes)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Read when a download begins. Changing the number does not move one that is already blocked,
    // and get() does not look at it.
    holds[url] = afterBytes;
}

void FakeHttpsFetcher::release(const std::string& url)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        holds.erase(url);
    }
    // One release lets all blocked downloads of the address go on, hence notify_all.
    changed.notify_all();
}

void FakeHttpsFetcher::failAfter(const std::string& url, std::size_t bytes, HttpsResponse::Outcome outcome)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Stays set for later downloads too. It takes effect only where the answer is ok with status
    // 200.
    failures[url] = Failure { bytes, outcome };
}

std::size_t FakeHttpsFetcher::heldDownloads(const std::string& url) const
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto it = waiting.find(url);
    return it == waiting.end() ? 0 : it->second;
}

bool FakeHttpsFetcher::waitUntilHeld(const std::string& url, std::size_t count, int realTimeoutMs) const
{
    std::unique_lock<std::mutex> lock(mutex);
    // A negative timeout counts as 0, which checks the present state once. The result is false if
    // the count was not reached in time.
    return changed.wait_for(lock, std::chrono::milliseconds(std::max(0, realTimeoutMs)), [&] {
        const auto it = waiting.find(url);
        return it != waiting.end() && it->second >= count;
    });
}

HttpsResponse FakeHttpsFetcher::get(const std::string& url, const Progress& progress)
{
    HttpsResponse r;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Logged before the lookup, so addresses without an answer show up in requests() too.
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
    // Runs without the mutex, so the function may call this object. It is called once, with the
    // full size as both numbers.
    if (progress && r.outcome == HttpsResponse::Outcome::ok && !progress(r.body.size(), r.body.size()))
        return ended(HttpsResponse::Outcome::aborted, "stopped by the progress function");
    return r;
}

HttpsResponse FakeHttpsFetcher::download(const std::string& url, int fd, const Progress& progress,
                                         const HttpsDownloadLimits& limits)
{
    HttpsResponse r;
    std::optional<std::size_t> holdAt;
    std::optional<Failure> failure;
    {
        std::lock_guard<std::mutex> lock(mutex);
        asked.push_back(url);
        const auto it = answers.find(url);
        if (it == answers.end())
            return ended(HttpsResponse::Outcome::connectFailed, "no answer set for this address");
        r = it->second;
        if (const auto h = holds.find(url); h != holds.end())
            holdAt = h->second;
        if (const auto f = failures.find(url); f != failures.end())
            failure = f->second;
    }
    // Holds and failures are skipped for such answers, and the file is left untouched.
    if (r.outcome != HttpsResponse::Outcome::ok || r.status != 200)
        return r;

    const std::string body = std::move(r.body);
    r.body.clear();
    r.bodyBytes = 0;
    // A body of exactly maxBytes is still accepted.
    if (body.size() > limits.maxBytes)
        return ended(HttpsResponse::Outcome::tooLarge, "body larger than the limit");

    std::size_t written = 0;
    // Takes a position in the body, not a length. With 10 bytes, a hold at 4 and a failure at 7,
    // the calls write bytes 0 to 3, then 4 to 6. A position already passed writes nothing, and one
    // beyond the end means the end.
    const auto writeUpTo = [&](std::size_t end) {
        end = std::min(end, body.size());
        if (end <= written)
            return true;
        if (!platform::writeAll(fd, body.data() + written, end - written))
            return false;
        written = end;
        return true;
    };
    const auto carryOn = [&] { return !progress || progress(written, body.size()); };

    if (holdAt)
    {
        if (!writeUpTo(*holdAt))
            return ended(HttpsResponse::Outcome::failed, "could not write to the file", written);
        std::unique_lock<std::mutex> lock(mutex);
        // Counted after the first bytes are written, so a test that sees the download held can
        // rely on them being in the file.
        ++waiting[url];
        changed.notify_all();
        bool aborted = false;
        while (holds.count(url) != 0)
        {
            // The mutex is let go around the progress call, which may then use this object, and
            // other threads can call release() meanwhile.
            lock.unlock();
            aborted = !carryOn();
            lock.lock();
            if (aborted)
                break;
            // A release() signalled while the mutex was free is not seen by this wait, but the
            // time limit bounds the delay to about 10 ms.
            changed.wait_for(lock, std::chrono::milliseconds(10));
        }
        // The entry goes with the last held download, so the map lists only addresses that have
        // one.
        if (--waiting[url] == 0)
            waiting.erase(url);
        changed.notify_all();
        if (aborted)
            return ended(HttpsResponse::Outcome::aborted, "stopped by the progress function", written);
    }
    // Comes after the hold, so a download can be scripted to stall first and then fail.
    if (failure)
    {
        if (!writeUpTo(failure->afterBytes))
            return ended(HttpsResponse::Outcome::failed, "could not write to the file", written);
        return ended(failure->outcome, "failure set by the test", written);
    }
    if (!writeUpTo(body.size()))
        return ended(HttpsResponse::Outcome::failed, "could not write to the file", written);
    // Asked once more with everything written, so a refusal here gives aborted even though the
    // file is complete.
    if (!carryOn())
        return ended(HttpsResponse::Outcome::aborted, "stopped by the progress function", written);
    r.bodyBytes = written;
    return r;
}

std::vector<std::string> FakeHttpsFetcher::requests() const
{
    std::lock_guard<std::mutex> lock(mutex);
    // A copy in the order of asking, with repeated addresses kept.
    return asked;
}
