// What the program says when it refuses a text from outside (a console's
// state text, a video console's value, a manifest, a file): one line on
// standard error naming the source, why, and what follows. A source that
// keeps sending such texts is named at most once a minute. Any thread.
#pragma once

#include "common/Clock.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

class RefusedTextNotices
{
public:
    static constexpr std::int64_t quietMs = 60'000;

    // print takes each line without its line end; empty: standard error.
    explicit RefusedTextNotices(Clock& clock, std::function<void(const std::string&)> print = {});

    // "refused <source> (<why>): <outcome>", unless source had a line less
    // than a minute ago; those left unsaid are counted in the next line.
    // Whether a line went out.
    bool refused(std::string_view source, std::string_view why, std::string_view outcome);

private:
    struct Quiet
    {
        std::int64_t saidAtMs = 0;
        std::uint64_t unsaid = 0;
    };

    Clock& clock;
    const std::function<void(const std::string&)> print;
    std::mutex mutex;
    // The sources are the program's own phrases: a handful.
    std::map<std::string, Quiet, std::less<>> sources;
};

// The program's: the system clock and standard error.
RefusedTextNotices& refusedTextNotices();
