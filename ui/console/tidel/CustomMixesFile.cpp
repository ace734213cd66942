/*
 * Turns the saved custom mixes into JSON text and back, and keeps that text in one file in the
 * user's configuration folder. Loading checks the file, parses it and appends the readable
 * profiles to the list; saving formats the whole list and replaces the file. The two meet in the
 * list's fileKeptAside flag: a load that could not take everything sets it, and the next save then
 * sets the old file aside before writing. A load that had to fill in missing values saves at once.
 */
#include "ui/console/tidel/CustomMixesFile.h"

#include "common/JsonReader.h"
#include "common/RefusedTextNotices.h"
#include "platform/storage/UserFiles.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

namespace {

using TidelMix::inputCount;

// The 21 keys and where each lives in a record, in ascending byte order as
// the file lists them.
struct KeySlot
{
    std::string key;
    int level; // index into levels, or -1 for a link
    int link;  // index into links, or -1 for a level
};

// Built once, at first use. Levels 0 to 6 are the stream levels of the inputs and 7 to 13 their
// headphone levels. Sorting changes only the order of writing, as each slot carries its own index.
const std::vector<KeySlot>& sortedKeys()
{
    static const std::vector<KeySlot> keys = [] {
        std::vector<KeySlot> k;
        for (int i = 0; i < 14; ++i)
            k.push_back({ StreamLevelKey(static_cast<unsigned>(i)), i, -1 });
        for (int i = 0; i < inputCount; ++i)
            k.push_back({ StreamLinkKey(static_cast<unsigned>(i)), -1, i });
        std::sort(k.begin(), k.end(), [](const KeySlot& a, const KeySlot& b) { return a.key < b.key; });
        return k;
    }();
    return keys;
}

// Python's json string escapes with ensure_ascii off.
void appendString(std::string& out, std::string_view text)
{
    out += '"';
    for (const char c : text)
    {
        switch (c)
        {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                // The cast matters: where char is signed, a UTF-8 byte such as 0xC3 is negative
                // and would pass for a control character. With it, such bytes are copied
                // unchanged.
                if (static_cast<unsigned char>(c) < 0x20)
                {
                    static constexpr char hex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[(c >> 4) & 0xf];
                    out += hex[c & 0xf];
                }
                else
                    out += c;
        }
    }
    out += '"';
}

// Python's repr of a double: the shortest digits that read back, fixed for
// decimal exponents -4..15 with ".0" on integers, else d.ddde±XX.
void appendNumber(std::string& out, double v)
{
    // parseCustomMixes lets a document with these words through, but readProfile then drops the
    // profile that holds one.
    if (std::isnan(v))
    {
        out += "NaN";
        return;
    }
    if (std::isinf(v))
    {
        out += v < 0 ? "-Infinity" : "Infinity";
        return;
    }
    char buffer[64];
    // With no precision given, to_chars yields the shortest digits. -12.5 comes out as -1.25e+01,
    // so digits is 125, exponent is 1 and two digits go before the point. A level of 0.1f, widened
    // to double, is written as 0.10000000149011612.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific);
    std::string_view s(buffer, static_cast<std::size_t>(result.ptr - buffer));
    if (s.front() == '-')
    {
        out += '-';
        s.remove_prefix(1);
    }
    const auto e = s.find('e');
    std::string digits(1, s[0]);
    if (e > 1)
        digits += s.substr(2, e - 2);
    const bool negativeExponent = s[e + 1] == '-';
    int exponent = 0;
    // from_chars accepts no plus sign, so reading starts behind the sign, which is applied by
    // hand.
    std::from_chars(s.data() + e + 2, s.data() + s.size(), exponent);
    if (negativeExponent)
        exponent = -exponent;

    if (exponent < -4 || exponent >= 16)
    {
        out += digits[0];
        if (digits.size() > 1)
            out += '.' + digits.substr(1);
        out += exponent < 0 ? "e-" : "e+";
        const auto magnitude = std::to_string(std::abs(exponent));
        if (magnitude.size() < 2)
            out += '0';
        out += magnitude;
    }
    else if (exponent >= 0)
    {
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        // Missing places are filled with zeros: 100 has the one digit 1 and exponent 2, so it
        // becomes 100.0.
        if (digits.size() <= whole)
            out += digits + std::string(whole - digits.size(), '0') + ".0";
        else
            out += digits.substr(0, whole) + '.' + digits.substr(whole);
    }
    else
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
}

// One profile's member value, or nothing when it is not the file's shape.
std::optional<TidelMixPreset> readProfile(const JsonValue& value, bool& incomplete)
{
    // One malformed element refuses the whole profile, even under a key that is not looked up
    // below. Unknown keys with a finite number are ignored.
    if (!value.isArray())
        return std::nullopt;
    std::map<std::string, float, std::less<>> values;
    for (const auto element : value)
    {
        const auto key = element["key"];
        const auto number = element["value"].number();
        if (!key.isString() || !number.has_value())
            return std::nullopt;
        const auto f = static_cast<float>(*number);
        // A NaN or Infinity literal, or a number beyond a float: no level.
        if (!std::isfinite(f))
            return std::nullopt;
        // emplace keeps the first value when a key is repeated.
        values.emplace(std::string(key.text()), f);
    }
    TidelMixPreset mix;
    for (unsigned i = 0; i < 14; ++i)
    {
        const auto found = values.find(StreamLevelKey(i));
        // Only ever raised, so a single gap in one profile marks the whole read.
        incomplete |= found == values.end();
        mix.levels[i] = found == values.end() ? TidelMix::defaultLevel : found->second;
    }
    // Has to follow the levels, because a missing link is derived from them: the input counts as
    // linked when its stream and headphone levels are equal. If both levels are missing too, both
    // hold the default and the input comes out linked.
    for (unsigned i = 0; i < static_cast<unsigned>(inputCount); ++i)
    {
        const auto found = values.find(StreamLinkKey(i));
        incomplete |= found == values.end();
        mix.links[i] = found == values.end() ? mix.levels[i] == mix.levels[7 + i] : found->second != 0.0f;
    }
    return mix;
}

} // namespace

juce::File GetCustomMixesFile()
{
    const juce::String maker("Kelm");
    return storage::inUserConfigHome(maker + "/" + maker + " Orvane Tidel Custom Mixes.settings");
}

std::string StreamLevelKey(unsigned index)
{
    const auto& rows = TidelMix::inputTable();
    if (index >= 14)
        return {};
    // Index 9, for example, is row 2 in the second half and gives that row's headphone key.
    const auto& row = rows[index % 7];
    return std::string(index < 7 ? row.streamKey : row.headphoneKey);
}

std::string StreamLinkKey(unsigned index)
{
    return index < 7 ? std::string(TidelMix::inputTable()[index].linkKey) : std::string();
}

std::string formatCustomMixes(const std::vector<TidelMixPreset>& mixes)
{
    std::string out;
    // No profiles give empty text, not an empty object, and parseCustomMixes reads that back as no
    // profiles with nothing left out.
    if (mixes.empty())
        return out;
    out += "{\n";
    for (std::size_t m = 0; m < mixes.size(); ++m)
    {
        const auto& mix = mixes[m];
        out += "    ";
        appendString(out, mix.name.toStdString());
        out += ": [\n";
        const auto& keys = sortedKeys();
        for (std::size_t k = 0; k < keys.size(); ++k)
        {
            const auto& slot = keys[k];
            const double value = slot.level >= 0 ? static_cast<double>(mix.levels[static_cast<std::size_t>(slot.level)])
                                                 : (mix.links[static_cast<std::size_t>(slot.link)] ? 1.0 : 0.0);
            out += "        {\n            \"key\": ";
            appendString(out, slot.key);
            out += ",\n            \"value\": ";
            appendNumber(out, value);
            out += k + 1 < keys.size() ? "\n        },\n" : "\n        }\n";
        }
        out += m + 1 < mixes.size() ? "    ],\n" : "    ]\n";
    }
    out += "}";
    return out;
}

CustomMixesRead parseCustomMixes(std::string_view text)
{
    CustomMixesRead read;
    if (text.empty())
        return read;
    // Set in advance for the refusal below, cleared once the top level is known to be an object,
    // and raised again when a profile is skipped.
    read.leftOut = true;
    JsonLimits limits;
    limits.maxBytes = static_cast<std::size_t>(maxCustomMixesFileBytes);
    limits.maxDepth = maxCustomMixesFileDepth;
    limits.emptyNames = true;
    limits.integersWithin64Bits = false; // levels, read as doubles
    limits.nanAndInfinity = true;        // a level of its own: that profile alone is skipped
    const auto doc = JsonDocument::read(text, limits);
    if (!doc.wasRead() || !doc.root().isObject())
    {
        read.refusal = doc.wasRead() ? "its top level is no object" : doc.refusal();
        return read;
    }
    read.leftOut = false;
    std::set<std::string, std::less<>> seen;
    for (const auto member : doc.root())
    {
        std::string name(member.name());
        // The first member of a name wins even if its value proves unreadable, because the name is
        // recorded before the value is looked at.
        if (!seen.insert(name).second)
            continue;
        auto mix = readProfile(member, read.incomplete);
        if (!mix)
        {
            read.leftOut = true;
            continue;
        }
        mix->name = juce::String::fromUTF8(name.data(), static_cast<int>(name.size()));
        read.mixes.push_back(std::move(*mix));
    }
    return read;
}

// Stops with false at the first step that fails. If the old file cannot be set aside, nothing is
// written and the flag stays up, so the next save tries again.
bool SaveCustomMixes(CustomMixList& list)
{
    const auto file = GetCustomMixesFile();
    if (!file.getParentDirectory().createDirectory().wasOk())
        return false;
    if (list.fileKeptAside && file.existsAsFile())
    {
        // What the list never took stays with the user.
        if (storage::setUnreadableFileAside(file, keptCustomMixesCopies) == juce::File())
            return false;
    }
    // The old file is now aside or absent, or was read in full, so later saves simply replace the
    // file.
    list.fileKeptAside = false;
    const auto text = formatCustomMixes(list.mixes);
    return storage::replaceFileContents(file, text.data(), text.size());
}

// Appends without looking for names already in the list, so a second call on the same list would
// double its profiles.
void LoadCustomMixes(CustomMixList& list, RefusedTextNotices& notices)
{
    const auto file = GetCustomMixesFile();
    const auto path = file.getFullPathName().toStdString();
    std::error_code error;
    // This form reports errors without throwing. A status that cannot be read is neither not_found
    // nor regular, so the file falls to the check below and is marked to be kept aside.
    const auto status = std::filesystem::status(path, error);
    if (path.empty() || status.type() == std::filesystem::file_type::not_found
        || status.type() == std::filesystem::file_type::directory)
        return;
    // A pipe or a device could block the read for ever; a huge file is not read.
    if (status.type() != std::filesystem::file_type::regular || file.getSize() > maxCustomMixesFileBytes)
    {
        list.fileKeptAside = true;
        return;
    }
    juce::FileInputStream in(file);
    if (!in.openedOk())
    {
        list.fileKeptAside = true;
        return;
    }
    juce::MemoryBlock bytes;
    // Reads one byte past the limit, so a file that grew after the size check arrives too long for
    // the parser instead of cut to a permitted length.
    in.readIntoMemoryBlock(bytes, static_cast<std::size_t>(maxCustomMixesFileBytes + 1));
    auto read = parseCustomMixes({ static_cast<const char*>(bytes.getData()), bytes.getSize() });
    if (!read.refusal.empty())
        notices.refused("the custom mixes file " + path, read.refusal,
                        "its profiles are not offered, and it is kept aside at the next save");
    for (auto& mix : read.mixes)
        list.mixes.push_back(std::move(mix));
    // Must come before the save below, which reads it: with one profile skipped and another
    // completed, the old file has to be set aside first or the skipped profile would be lost.
    list.fileKeptAside = read.leftOut;
    if (read.incomplete)
        SaveCustomMixes(list);
}
