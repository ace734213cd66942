/*
 * Pins the exact date texts for given locales and time zones, the rounding of milliseconds, the
 * fallback for unknown names and the choice of the user's locale from the environment. The
 * formatting cases pass locale and zone explicitly, so they don't depend on the machine. The
 * locale cases rewrite process-wide environment variables, which a scope guard puts back
 * afterwards.
 */
#include "platform/desktop/DateFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// 2024-01-02 15:04:05.678 UTC, a Tuesday.
constexpr std::int64_t instant = 1704207845678;

TEST(DateFormat, ShortAndFullStylesPerLocale)
{
    struct Case
    {
        bool withTime, fullDate;
        const char* locale;
        const char* zone;
        const char* text;
    };
    // The same instant moves with the zone: 15:04 UTC is 16:04 in Berlin, and nine hours on in
    // Tokyo it is 0:04 on the next day, January 3. The English 12-hour texts have a narrow
    // no-break space (U+202F) before PM, so an ordinary space there would not match.
    const Case cases[] = {
        { true, false, "en_US", "UTC", "1/2/24, 3:04\u202FPM" },
        { false, false, "en_US", "UTC", "1/2/24" },
        { false, true, "en_US", "UTC", "Tuesday, January 2, 2024" },
        { true, true, "en_US", "UTC", "Tuesday, January 2, 2024 at 3:04\u202FPM" },
        { true, false, "de_DE", "UTC", "02.01.24, 15:04" },
        { false, true, "de_DE", "UTC", "Dienstag, 2. Januar 2024" },
        { true, false, "en_GB", "UTC", "02/01/2024, 15:04" },
        { true, false, "de_DE", "Europe/Berlin", "02.01.24, 16:04" },
        { true, false, "ja_JP", "Asia/Tokyo", "2024/01/03 0:04" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::formatDate(instant, c.withTime, c.fullDate, c.locale, c.zone), c.text) << c.locale << " " << c.zone;
}

TEST(DateFormat, MillisecondsAreDroppedNotRounded)
{
    // 15:04:59.999 is still 15:04, also before 1970 where division rounds the other way.
    EXPECT_EQ(platform::formatDate(1704207899999, true, false, "de_DE", "UTC"), "02.01.24, 15:04");
    // One millisecond before the epoch is 23:59:59.999 on December 31, 1969. Division that
    // truncates toward zero would give 0 and so 01.01.70, 00:00.
    EXPECT_EQ(platform::formatDate(-1, true, false, "de_DE", "UTC"), "31.12.69, 23:59");
    // This is 23:58:59.999; truncating -60001 ms to whole minutes would give -1 and show 23:59.
    EXPECT_EQ(platform::formatDate(-60001, true, false, "de_DE", "UTC"), "31.12.69, 23:58");
}

TEST(DateFormat, UnknownLocaleStillGivesAText)
{
    // Just a non-empty text is required here, as the wording of a fallback is not fixed.
    EXPECT_FALSE(platform::formatDate(instant, true, true, "zz_ZZ", "UTC").empty());
    EXPECT_FALSE(platform::formatDate(instant, true, false, "", "Not/AZone").empty());
    EXPECT_FALSE(platform::formatDateForUser(instant, true, false).empty());
}

// Saves the locale variables when built and restores them when destroyed, so that a failed check
// in between can't leak settings into later tests.
class ScopedEnvironment
{
public:
    ScopedEnvironment()
    {
        for (const char* name : names)
        {
            const char* v = std::getenv(name);
            // The flag keeps an unset variable apart from one set to an empty text. The value is
            // copied because a later setenv may invalidate the pointer from getenv.
            saved.emplace_back(v != nullptr, v != nullptr ? v : "");
        }
    }
    ~ScopedEnvironment()
    {
        for (std::size_t i = 0; i < std::size(names); ++i)
            saved[i].first ? ::setenv(names[i], saved[i].second.c_str(), 1) : ::unsetenv(names[i]);
    }
    // A null pointer unsets the variable, while "" sets it to empty; the cases below need both.
    void set(const char* lcAll, const char* lcTime, const char* lang)
    {
        const char* values[] = { lcAll, lcTime, lang };
        for (std::size_t i = 0; i < std::size(names); ++i)
            values[i] != nullptr ? ::setenv(names[i], values[i], 1) : ::unsetenv(names[i]);
    }

private:
    // The order must match the parameters of set, and saved is filled by the same index.
    static constexpr const char* names[] = { "LC_ALL", "LC_TIME", "LANG" };
    std::vector<std::pair<bool, std::string>> saved;
};

TEST(DateFormat, UserLocaleFollowsThePosixOrder)
{
    ScopedEnvironment env;
    struct Case
    {
        const char *lcAll, *lcTime, *lang, *expected;
    };
    // The first non-empty variable wins, so an empty LC_ALL yields to LC_TIME. Codeset and
    // modifier are cut off: fr_FR.UTF-8@euro gives fr_FR. A malformed name is rejected whole, not
    // shortened to de_DE.
    const Case cases[] = {
        { "de_DE.UTF-8", "fr_FR.UTF-8", "en_GB.UTF-8", "de_DE" },
        { "", "fr_FR.UTF-8@euro", "en_GB.UTF-8", "fr_FR" },
        { nullptr, nullptr, "en_GB.UTF-8", "en_GB" },
        { nullptr, nullptr, "C.UTF-8", "en_US_POSIX" },
        { "POSIX", nullptr, nullptr, "en_US_POSIX" },
        { nullptr, nullptr, nullptr, "en_US_POSIX" },
        { "de_DE;rm -rf", nullptr, nullptr, "en_US_POSIX" },
    };
    for (const auto& c : cases)
    {
        env.set(c.lcAll, c.lcTime, c.lang);
        EXPECT_EQ(platform::userDateLocale(), c.expected);
    }
}

} // namespace
