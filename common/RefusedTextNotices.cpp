/*
 * Limits refusal lines per source: a map under the mutex holds when each source last had a line
 * and how many were held back since.
 */
#include "common/RefusedTextNotices.h"

#include <cstdio>

RefusedTextNotices::RefusedTextNotices(Clock& c, std::function<void(const std::string&)> p)
    : clock(c), print(std::move(p))
{
}

bool RefusedTextNotices::refused(std::string_view source, std::string_view why, std::string_view outcome)
{
    std::string line;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto now = clock.nowMs();
        auto found = sources.find(source);
        // A new source is dated exactly quietMs back, so the test below reads 60000 < 60000,
        // fails, and its first line goes out at once.
        if (found == sources.end())
            found = sources.emplace(std::string(source), Quiet { now - quietMs, 0 }).first;
        auto& quiet = found->second;
        if (now - quiet.saidAtMs < quietMs)
        {
            ++quiet.unsaid;
            return false;
        }
        line.append("refused ").append(source).append(" (").append(why).append("): ").append(outcome);
        if (quiet.unsaid > 0)
            line += "; " + std::to_string(quiet.unsaid) + " more refused since the last line";
        quiet = { now, 0 };
    }
    // Printed after the lock is released, so a slow print holds up no other thread and may itself
    // call refused().
    if (print)
        print(line);
    else
    {
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
    }
    return true;
}

RefusedTextNotices& refusedTextNotices()
{
    static RefusedTextNotices notices(systemClock());
    return notices;
}
