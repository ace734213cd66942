#include "devices/usb/ZarnexTables.h"

#include <charconv>
#include <cstddef>
#include <iterator>
#include <limits>

// Made at build time from resources/ZarnexDeviceTables.txt.
extern const unsigned char zarnexDeviceTables[];
extern const std::size_t zarnexDeviceTablesSize;

namespace {

struct NamedTable
{
    std::string_view name;
    ZarnexTables::Table ZarnexTables::*table;
};

constexpr NamedTable namedTables[] = {
    { "gain", &ZarnexTables::gain },       { "threshold", &ZarnexTables::threshold },
    { "attack", &ZarnexTables::attack },   { "release", &ZarnexTables::release },
    { "tuneA", &ZarnexTables::tuneA },     { "tuneB", &ZarnexTables::tuneB },
    { "percent", &ZarnexTables::percent },
};
constexpr unsigned everyTable = (1u << std::size(namedTables)) - 1;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// Cuts the next space-separated word off line; empty at the end.
std::string_view nextWord(std::string_view& line)
{
    std::size_t i = 0;
    while (i < line.size() && isSpace(line[i]))
        ++i;
    std::size_t j = i;
    while (j < line.size() && !isSpace(line[j]))
        ++j;
    const std::string_view word = line.substr(i, j - i);
    line.remove_prefix(j);
    return word;
}

bool parseLine(std::string_view line, ZarnexTables& tables, unsigned& seen)
{
    const std::string_view name = nextWord(line);
    ZarnexTables::Table* table = nullptr;
    unsigned bit = 0;
    for (std::size_t i = 0; i < std::size(namedTables); ++i)
        if (namedTables[i].name == name)
        {
            table = &(tables.*namedTables[i].table);
            bit = 1u << i;
        }
    if (table == nullptr)
        return false;
    if ((seen & bit) != 0)
        return false;
    seen |= bit;
    for (std::int32_t& entry : *table)
    {
        const std::string_view word = nextWord(line);
        std::int64_t v = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
        if (word.empty() || ec != std::errc() || end != word.data() + word.size()
            || v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            return false;
        entry = static_cast<std::int32_t>(v);
    }
    return nextWord(line).empty();
}

// Index of the first of the first 255 entries for which stop holds, 255 when none.
template <typename Stop>
int halvingSearch(const ZarnexTables::Table& table, Stop stop)
{
    int low = 0;
    int high = 255;
    while (low < high)
    {
        const int mid = low + (high - low) / 2;
        if (stop(table[static_cast<std::size_t>(mid)]))
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

} // namespace

std::optional<ZarnexTables> parseZarnexTables(std::string_view text)
{
    ZarnexTables tables;
    unsigned seen = 0;
    while (!text.empty())
    {
        const std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        std::string_view probe = line;
        const std::string_view first = nextWord(probe);
        if (first.empty() || first.front() == '#')
            continue;
        if (!parseLine(line, tables, seen))
            return std::nullopt;
    }
    if (seen != everyTable)
        return std::nullopt;
    return tables;
}

namespace {

const std::optional<ZarnexTables>& parsedBuiltIn()
{
    static const std::optional<ZarnexTables> parsed = parseZarnexTables(
        std::string_view(reinterpret_cast<const char*>(zarnexDeviceTables), zarnexDeviceTablesSize));
    return parsed;
}

} // namespace

const ZarnexTables& builtInZarnexTables()
{
    static const ZarnexTables tables = parsedBuiltIn().value_or(ZarnexTables {});
    return tables;
}

bool builtInZarnexTablesParsed()
{
    return parsedBuiltIn().has_value();
}

int stepAtLeast(const ZarnexTables::Table& table, std::int32_t value)
{
    return halvingSearch(table, [value](std::int32_t entry) { return entry >= value; });
}

int stepAtMost(const ZarnexTables::Table& table, std::int32_t value)
{
    return halvingSearch(table, [value](std::int32_t entry) { return entry <= value; });
}
