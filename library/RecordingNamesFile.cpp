#include "library/RecordingNamesFile.h"

#include "common/JsonNesting.h"

#include <cereal/archives/json.hpp>
#include <cereal/types/list.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>

#include <algorithm>
#include <exception>
#include <filesystem>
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

// UTF-8 of Unicode text: RapidJSON turns an escaped lone low surrogate
// ("\udc00") into the three bytes of one, which no reader of UTF-8 takes.
bool isUnicodeText(const std::string& text)
{
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) == 0xed && static_cast<unsigned char>(text[i + 1]) >= 0xa0)
            return false;
    return true;
}

bool isUnicodeText(int)
{
    return true;
}

template <typename Value>
bool fill(std::map<std::string, Value>& table, std::vector<Entry<Value>>& entries)
{
    for (auto& entry : entries)
    {
        if (!isUnicodeText(entry.key) || !isUnicodeText(entry.value))
            return false;
        table.emplace(std::move(entry.key), std::move(entry.value));
    }
    return true;
}

} // namespace

bool parseRecordingNames(const std::string& text, RecordingNames& names)
{
    names = {};
    if (static_cast<juce::int64>(text.size()) > maxNamesFileBytes
        || !juce::CharPointer_UTF8::isValidString(text.data(), static_cast<int>(text.size()))
        || !jsonNestsWithin(text, maxNamesFileDepth))
        return false;
    // cereal reports every failure (malformed text, a missing member, a value
    // of another type) by throwing.
    try
    {
        std::istringstream in(text);
        cereal::JSONInputArchive archive(in);
        std::vector<Entry<std::string>> table;
        std::vector<Entry<int>> colours;
        std::list<std::string> exported;
        archive(cereal::make_nvp("table", table), cereal::make_nvp("colours", colours),
                cereal::make_nvp("exported", exported));
        const bool unicode = fill(names.names, table) && fill(names.colours, colours)
                             && std::all_of(exported.begin(), exported.end(),
                                            [](const std::string& key) { return isUnicodeText(key); });
        if (unicode)
            names.exported = std::move(exported);
        else
            names = {};
        return unicode;
    }
    catch (const std::exception&)
    {
        names = {};
        return false;
    }
}

NamesFileRead readRecordingNamesFile(const juce::File& file, RecordingNames& names)
{
    names = {};
    const auto path = file.getFullPathName().toStdString();
    std::error_code error;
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
        return {};
    }
    return out.str();
}
