// Dates shown to the user, in the user's locale and time zone.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The local date of a wall-clock instant (milliseconds since 1970 UTC;
// milliseconds are dropped) in the user's locale: the short date form, or
// the full one (weekday and month name) with fullDate; with withTime the
// short time form follows. Always gives a text.
std::string formatDateForUser(std::int64_t wallMs, bool withTime, bool fullDate);

// The same for a given locale ("de_DE") and time zone ("Europe/Berlin");
// an empty time zone means the system's. upperDayPeriod: the day period
// ("pm") upper case in the locale's way, and nothing else touched.
std::string formatDate(std::int64_t wallMs, bool withTime, bool fullDate, const std::string& localeId,
                       const std::string& timeZoneId, bool upperDayPeriod = false);

// The user's locale for dates as "ll_CC" from the process's locale settings
// (LC_ALL, then LC_TIME, then LANG); "en_US_POSIX" for the C locale.
std::string userDateLocale();

} // namespace platform
