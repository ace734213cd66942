/*
 * Converts between a RecordingNames value and its JSON text. Reading runs from
 * readRecordingNamesFile, which vets the file and loads its bytes, to parseRecordingNames, which
 * checks the shape and fills the tables. Formatting goes the other way through cereal, with each
 * map first flattened into a vector of Entry. The member names are spelled out on both sides, so a
 * change to one in the writer needs the same change in the reader.
 */
#include "library/RecordingNamesFile.h"

#include "common/JsonReader.h"

#include <cereal/archives/json.hpp>
#include <cereal/types/list.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>

#include <exception>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>
#include <vector>

namespace {

template <typename Value>
struct Entry
{
    std::string key;
    Value value {};

    template <class Archive>
    void serialize(Archive& archive)
    {
        archive(cereal::make_nvp("key", key), cereal::make_nvp("value", value));
    }
};

template <typename Value>
std::vector<Entry<Value>> entriesOf(const std::map<std::string, Value>& table)
{
    std::vector<Entry<Value>> entries;
    entries.reserve(table.size());
    for (const auto& [key, value] : table)
        entries.push_back({ key, value });
    return entries;
}

// The entries of an array of {"key": text, "value": ...} objects, each value
// taken by valueOf; false when anything is of another shape.
template <typename Value, typename ValueOf>
bool readNamesEntries(const JsonValue& array, std::map<std::string, Value>& table, ValueOf&& valueOf)
{
    if (!array.isArray())
        return false;
    for (const auto entry : array)
    {
        const auto key = entry["key"];
        const auto value = valueOf(entry["value"]);
        // A bad entry ends the read with the earlier ones already in table, so the caller must
        // discard table on false.
        if (!key.isString() || !value.has_value())
            return false;
        // emplace leaves an existing key alone: "a" with 1 followed by "a" with 2 keeps 1.
        table.emplace(std::string(key.text()), *value);
    }
    return true;
}

std::optional<std::string> namesTextOf(const JsonValue& value)
{
    return value.isString() ? std::optional<std::string>(std::string(value.text())) : std::nullopt;
}

// A colour index as the cereal archive reads an int: an integer that fits.
std::optional<int> namesColourOf(const JsonValue& value)
{
    const auto whole = value.integer();
    // The range is tested before the cast, which would otherwise change the number: 2147483648 is
    // refused where int has 32 bits.
    if (!whole.has_value() || *whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*whole);
}

} // namespace

bool parseRecordingNames(const std::string& text, RecordingNames& names)
{
    names = {};
    JsonLimits limits;
    limits.maxBytes = static_cast<std::size_t>(maxNamesFileBytes);
    limits.maxDepth = maxNamesFileDepth;
    limits.emptyNames = true;
    limits.integersWithin64Bits = false; // only the colours are read as integers, each checked
    const auto document = JsonDocument::read(text, limits);
    const auto root = document.root();
    // Filled apart from names and moved over only at the end, so a fault in the last member still
    // leaves names empty.
    RecordingNames read;
    bool whole = root.isObject() && readNamesEntries(root["table"], read.names, namesTextOf)
                 && readNamesEntries(root["colours"], read.colours, namesColourOf) && root["exported"].isArray();
    for (const auto key : root["exported"])
    {
        whole = whole && key.isString();
        if (whole)
            read.exported.emplace_back(key.text());
    }
    if (whole)
        names = std::move(read);
    return whole;
}

NamesFileRead readRecordingNamesFile(const juce::File& file, RecordingNames& names)
{
    names = {};
    const auto path = file.getFullPathName().toStdString();
    std::error_code error;
    // The error_code overload does not throw. A status that cannot be determined has a type other
    // than regular and so ends as unreadable, not as missing.
    const auto status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return NamesFileRead::missing;
    // A pipe or a device could block the read for ever.
    if (status.type() != std::filesystem::file_type::regular || file.getSize() > maxNamesFileBytes)
        return NamesFileRead::unreadable;
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return NamesFileRead::unreadable;
    juce::MemoryBlock bytes;
    // The size was checked earlier, but the file may have grown since. Asking for one byte beyond
    // the cap makes that show as a count above it.
    const auto read = in.readIntoMemoryBlock(bytes, maxNamesFileBytes + 1);
    if (static_cast<juce::int64>(read) > maxNamesFileBytes)
        return NamesFileRead::unreadable;
    const std::string text(static_cast<const char*>(bytes.getData()), bytes.getSize());
    return parseRecordingNames(text, names) ? NamesFileRead::read : NamesFileRead::unreadable;
}

std::string formatRecordingNames(const std::map<std::string, std::string>& names,
                                 const std::map<std::string, int>& colours, const std::list<std::string>& exported)
{
    std::ostringstream out;
    try
    {
        // The archive completes the document when it is destroyed.
        cereal::JSONOutputArchive archive(out);
        auto tableEntries = entriesOf(names);
        auto colourEntries = entriesOf(colours);
        archive(cereal::make_nvp("table", tableEntries), cereal::make_nvp("colours", colourEntries),
                cereal::make_nvp("exported", exported));
    }
    catch (const std::exception&)
    {
        // An empty string signals failure; a finished document has at least its braces.
        return {};
    }
    // Taken after the try block, once the archive is gone; inside it the closing brace would still
    // be lacking.
    return out.str();
}
