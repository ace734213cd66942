// A table of a library's functions, filled through dlopen and dlsym when a
// job first asks for it, for the libraries that only some jobs need: linked
// with the program, each would cost every start its loading and symbol
// lookups.
//
// A table's members are the functions under their own names (an X macro of
// the names, expanded with ORVANE_LIBRARY_FUNCTION_POINTER); a name that is a
// macro of the library's headers (ICU's versioned names) is looked up as the
// headers spell it.
#pragma once

#include <dlfcn.h>

#include <cstddef>
#include <optional>
#include <string>

#define ORVANE_LIBRARY_TEXT(x) #x
#define ORVANE_LIBRARY_NAME(x) ORVANE_LIBRARY_TEXT(x)
#define ORVANE_LIBRARY_SONAME(base, major) "lib" base ".so." ORVANE_LIBRARY_NAME(major)

#define ORVANE_LIBRARY_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;

// Inside a fill function (void* library, Table& table) -> const char*: the
// first function that the library lacks, null when it has them all.
#define ORVANE_LIBRARY_RESOLVE(name) \
    if (!library_table::resolve(library, ORVANE_LIBRARY_NAME(name), table.name)) \
        return ORVANE_LIBRARY_NAME(name);

// The Table of FUNCTIONS (the X macro of its names) loaded from libraries.
#define ORVANE_LIBRARY_LOAD(Table, libraries, FUNCTIONS) \
    library_table::load<Table>(libraries, [](void* library, Table& table) -> const char* { \
        FUNCTIONS(ORVANE_LIBRARY_RESOLVE) \
        return nullptr; \
    })

namespace library_table {

// A table filled from its libraries, or the reason it could not be.
template <typename Table>
struct Loaded
{
    std::optional<Table> table;
    std::string why;
};

template <typename Function>
bool resolve(void* library, const char* name, Function& into)
{
    into = reinterpret_cast<Function>(::dlsym(library, name));
    return into != nullptr;
}

// libraries by their sonames, the dependencies first, so that each is found
// where its dependant looks; the functions are looked up through the last
// one's handle, which reaches its dependencies too.
template <typename Table, std::size_t N, typename Fill>
Loaded<Table> load(const char* const (&libraries)[N], Fill fill)
{
    Loaded<Table> loaded;
    void* last = nullptr;
    for (const char* name : libraries)
    {
        // Never closed: the functions are kept for the process's life.
        last = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (last == nullptr)
        {
            const char* error = ::dlerror();
            loaded.why = std::string("cannot open ") + name + (error != nullptr ? std::string(": ") + error : "");
            return loaded;
        }
    }
    Table table;
    if (const char* missing = fill(last, table))
    {
        loaded.why = std::string(libraries[N - 1]) + " has no " + missing;
        return loaded;
    }
    loaded.table = table;
    return loaded;
}

// The table, or null with why set (when given) to the reason.
template <typename Table>
const Table* answer(const Loaded<Table>& loaded, std::string* why)
{
    if (!loaded.table && why != nullptr)
        *why = loaded.why;
    return loaded.table ? &*loaded.table : nullptr;
}

} // namespace library_table
