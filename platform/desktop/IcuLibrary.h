// ICU's date formatting and case mapping, opened (dlopen) by the first date
// text asked for, not with the program: ICU's libraries cost every start
// about a millisecond of loading and symbol lookups, and only the dates of
// recordings need them.
#pragma once

#include "platform/system/LibraryTable.h"

#include <unicode/udat.h>
#include <unicode/ustring.h>

#include <string>

namespace icu_library {

// The names are ICU's own; its headers give each its versioned spelling.
#define ORVANE_ICU_DATE_FUNCTIONS(X) \
    X(udat_open) \
    X(udat_close) \
    X(udat_format) \
    X(u_strToUTF8) \
    X(u_strToUpper)

struct Dates
{
    ORVANE_ICU_DATE_FUNCTIONS(ORVANE_LIBRARY_FUNCTION_POINTER)
};

// Made at its first call from any thread and kept for the process's life;
// null when ICU or one of its functions cannot be had (the dates are then
// written without it), and why says which.
const Dates* dates(std::string* why = nullptr);

} // namespace icu_library
