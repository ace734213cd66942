#include "platform/desktop/IcuLibrary.h"

#include <unicode/uvernum.h>

namespace icu_library {

namespace {

// By the names the headers were built for; libicuuc holds the text
// functions and is libicui18n's dependency.
const char* const dateLibraries[] = { ORVANE_LIBRARY_SONAME("icuuc", U_ICU_VERSION_MAJOR_NUM),
                                      ORVANE_LIBRARY_SONAME("icui18n", U_ICU_VERSION_MAJOR_NUM) };

} // namespace

const Dates* dates(std::string* why)
{
    static const auto loaded = ORVANE_LIBRARY_LOAD(Dates, dateLibraries, ORVANE_ICU_DATE_FUNCTIONS);
    return library_table::answer(loaded, why);
}

} // namespace icu_library
