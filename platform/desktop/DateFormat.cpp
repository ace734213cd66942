/*
 * Turns an instant into text through ICU: locale and zone select a formatter, its output lands in
 * a fixed UTF-16 buffer, the day period is upper-cased there on request, and the result is
 * converted to UTF-8. When ICU cannot be had, or formatting or conversion fails, a plain strftime
 * text takes its place. The user's variant reads its locale from the environment.
 */
#include "platform/desktop/DateFormat.h"

#include "platform/desktop/IcuLibrary.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>

namespace platform {

namespace {

// Without ICU's formatter: an ISO-like local text.
std::string fallbackText(std::int64_t wallMs, bool withTime)
{
    // Division truncates toward zero, so a part second before 1970 needs one more step down: -1 ms
    // gives 0 - 1 = -1 s, while -1000 ms stays at -1 s.
    const std::time_t seconds = static_cast<std::time_t>(wallMs / 1000 - (wallMs % 1000 < 0 ? 1 : 0));
    std::tm local {};
    if (::localtime_r(&seconds, &local) == nullptr)
        return {};
    char text[64];
    const auto n = std::strftime(text, sizeof text, withTime ? "%Y-%m-%d %H:%M" : "%Y-%m-%d", &local);
    return std::string(text, n);
}

std::string toUtf8(const icu_library::Dates& icu, const UChar* text, int32_t length)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = 0;
    // Called without a buffer to measure: the length arrives in needed along with the overflow
    // status, which is therefore not an error here.
    icu.u_strToUTF8(nullptr, 0, &needed, text, length, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return {};
    std::string out(static_cast<std::size_t>(needed), '\0');
    status = U_ZERO_ERROR;
    // There is no room given for a terminator; ICU reports that as a warning, which U_FAILURE does
    // not count.
    icu.u_strToUTF8(out.data(), needed, nullptr, text, length, &status);
    if (U_FAILURE(status))
        return {};
    return out;
}

// text[begin, end) upper case in the locale; the new length, the text
// unchanged when the span is empty or does not fit.
int32_t upperCaseSpan(const icu_library::Dates& icu, UChar* text, int32_t length, int32_t begin, int32_t end,
                      const std::string& localeId)
{
    // A text without a day period, such as a 24-hour time, arrives here with the empty span 0 to
    // 0.
    if (begin < 0 || end <= begin || end > length)
        return length;
    UChar upper[64];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = icu.u_strToUpper(upper, 64, text + begin, end - begin, localeId.c_str(), &status);
    const int32_t newLength = length - (end - begin) + n;
    // 256 is the size of the caller's buffer, which the text must still fit after growing.
    if (U_FAILURE(status) || n > 64 || newLength > 256)
        return length;
    // The tail is saved first because upper-casing can lengthen the span and would then overwrite
    // it.
    std::u16string rest(reinterpret_cast<const char16_t*>(text + end), static_cast<std::size_t>(length - end));
    std::copy(upper, upper + n, text + begin);
    std::copy(rest.begin(), rest.end(), reinterpret_cast<char16_t*>(text + begin + n));
    return newLength;
}

} // namespace

std::string userDateLocale()
{
    const char* chosen = nullptr;
    for (const char* name : { "LC_ALL", "LC_TIME", "LANG" })
    {
        const char* value = std::getenv(name);
        // A variable set to an empty value counts as unset, so the next name is tried.
        if (value != nullptr && *value != '\0')
        {
            chosen = value;
            break;
        }
    }
    std::string id = chosen != nullptr ? chosen : "";
    // "de_DE.UTF-8@euro" -> "de_DE"
    const auto cut = id.find_first_of(".@");
    if (cut != std::string::npos)
        id.resize(cut);
    // Compared after the cut, so "C.UTF-8" counts as "C" too.
    if (id.empty() || id == "C" || id == "POSIX")
        return "en_US_POSIX";
    for (const char c : id)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
            return "en_US_POSIX";
    return id;
}

std::string formatDate(std::int64_t wallMs, bool withTime, bool fullDate, const std::string& localeId,
                       const std::string& timeZoneId, bool upperDayPeriod)
{
    // Whole seconds, as the calendar fields are taken without milliseconds.
    const std::int64_t wholeMs = wallMs - (((wallMs % 1000) + 1000) % 1000);

    std::u16string zone;
    for (const char c : timeZoneId)
        zone += static_cast<char16_t>(static_cast<unsigned char>(c));

    const auto* icu = icu_library::dates();
    if (icu == nullptr)
        return fallbackText(wallMs, withTime);
    UErrorCode status = U_ZERO_ERROR;
    // A null zone of length 0 makes ICU use the default time zone.
    UDateFormat* format = icu->udat_open(withTime ? UDAT_SHORT : UDAT_NONE, fullDate ? UDAT_FULL : UDAT_SHORT,
                                         localeId.c_str(),
                                         zone.empty() ? nullptr : reinterpret_cast<const UChar*>(zone.data()),
                                         zone.empty() ? 0 : static_cast<int32_t>(zone.size()), nullptr, 0, &status);
    if (U_FAILURE(status) || format == nullptr)
    {
        if (format != nullptr)
            icu->udat_close(format);
        return fallbackText(wallMs, withTime);
    }

    UChar buffer[256];
    UFieldPosition dayPeriod { UDAT_AM_PM_FIELD, 0, 0 };
    status = U_ZERO_ERROR;
    int32_t length = icu->udat_format(format, static_cast<UDate>(wholeMs), buffer, 256, &dayPeriod, &status);
    // Closed before the result is checked, so the early return below leaks nothing.
    icu->udat_close(format);
    if (U_FAILURE(status) || length <= 0 || length > 256)
        return fallbackText(wallMs, withTime);
    if (upperDayPeriod)
        length = upperCaseSpan(*icu, buffer, length, dayPeriod.beginIndex, dayPeriod.endIndex, localeId);
    auto text = toUtf8(*icu, buffer, length);
    return text.empty() ? fallbackText(wallMs, withTime) : text;
}

std::string formatDateForUser(std::int64_t wallMs, bool withTime, bool fullDate)
{
    return formatDate(wallMs, withTime, fullDate, userDateLocale(), {});
}

} // namespace platform
