// Reading values out of the show-state archive (a cereal XML archive).
//
// Every value is taken as its element's text and converted here, never by
// cereal's own number loaders: those throw on bad text and follow the C
// library's LC_NUMERIC, while a console's archive is the same text in every
// locale. The readers catch what cereal throws and answer false instead.
//
// A false leaves the archive where the failure happened: an element that was
// entered stays entered (the loader's recovery relies on exactly that). A
// number whose text does not read has been read completely, so its element
// has been left again.
#pragma once

#include "common/Property.h"
#include "lumara/model/LumaraParameterNames.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cereal {
class XMLInputArchive;
}

namespace show_archive {

// --- text conversion (no archive) ---

// The text without leading and trailing white space (space, tab, CR, LF,
// vertical tab, form feed).
std::string_view trimmedText(std::string_view text);

// Leading white space skipped, an optional "+" or "-", decimal digits;
// characters after the digits are ignored. Nothing when there are no digits
// or the value does not fit the kind (so an unsigned kind takes "-0" but not
// "-1").
std::optional<int> readIntText(std::string_view text);
std::optional<std::uint32_t> readUnsignedText(std::string_view text);
// Read as unsigned 32 bit, then the low 8 bits kept ("300" gives 44).
std::optional<std::uint8_t> readByteText(std::string_view text);
std::optional<std::uint64_t> readU64Text(std::string_view text);
// A decimal number after leading white space, as a single-precision float;
// subnormals read, anything not finite (overflow, "nan", "inf") does not.
std::optional<float> readFloatText(std::string_view text);
// True only for "true" (white space around it dropped); anything else is false.
bool readBoolText(std::string_view text);

// --- archive navigation ---

// Enters the child named name of the element being read.
bool enter(cereal::XMLInputArchive& archive, const char* name);
// Enters the next child (an array item) whatever its name.
bool enterNextItem(cereal::XMLInputArchive& archive);
// Leaves the element last entered; only after an enter that succeeded.
void leave(cereal::XMLInputArchive& archive);
// The number of children of the element being read (an array's item count).
std::size_t itemCount(cereal::XMLInputArchive& archive);

// --- values: enter the named child, read its text, leave ---

// The text trimmed; the XML entities are already expanded by the parser.
bool readText(cereal::XMLInputArchive& archive, const char* name, std::string& out);
// The same, converted from the archive's UTF-8.
bool readText(cereal::XMLInputArchive& archive, const char* name, juce::String& out);
bool readInt(cereal::XMLInputArchive& archive, const char* name, int& out);
bool readUnsigned(cereal::XMLInputArchive& archive, const char* name, std::uint32_t& out);
bool readByte(cereal::XMLInputArchive& archive, const char* name, std::uint8_t& out);
bool readU64(cereal::XMLInputArchive& archive, const char* name, std::uint64_t& out);
bool readFloat(cereal::XMLInputArchive& archive, const char* name, float& out);
// False only when the element is missing; a text other than "true" is false.
bool readBool(cereal::XMLInputArchive& archive, const char* name, bool& out);

// A record's own "version" element: missing or unreadable counts as 0, which
// is no error.
int readVersion(cereal::XMLInputArchive& archive);

// --- values into properties: read, then set (observers hear real changes
// only); on false the property is untouched ---

template <typename M>
bool setBool(cereal::XMLInputArchive& archive, const char* name, BasicProperty<M, bool>& property)
{
    bool value = false;
    if (!readBool(archive, name, value))
        return false;
    property.set(value);
    return true;
}

template <typename M>
bool setInt(cereal::XMLInputArchive& archive, const char* name, BasicProperty<M, int>& property)
{
    int value = 0;
    if (!readInt(archive, name, value))
        return false;
    property.set(value);
    return true;
}

template <typename M>
bool setUnsigned(cereal::XMLInputArchive& archive, const char* name, BasicProperty<M, std::uint32_t>& property)
{
    std::uint32_t value = 0;
    if (!readUnsigned(archive, name, value))
        return false;
    property.set(value);
    return true;
}

template <typename M>
bool setByte(cereal::XMLInputArchive& archive, const char* name, BasicProperty<M, std::uint8_t>& property)
{
    std::uint8_t value = 0;
    if (!readByte(archive, name, value))
        return false;
    property.set(value);
    return true;
}

template <typename M>
bool setU64(cereal::XMLInputArchive& archive, const char* name, BasicProperty<M, std::uint64_t>& property)
{
    std::uint64_t value = 0;
    if (!readU64(archive, name, value))
        return false;
    property.set(value);
    return true;
}

template <typename M>
bool setFloat(cereal::XMLInputArchive& archive, const char* name, BasicProperty<M, float>& property)
{
    float value = 0.0f;
    if (!readFloat(archive, name, value))
        return false;
    property.set(value);
    return true;
}

// The archive's text is UTF-8.
template <typename M>
bool setText(cereal::XMLInputArchive& archive, const char* name, BasicProperty<M, juce::String>& property)
{
    juce::String value;
    if (!readText(archive, name, value))
        return false;
    property.set(value);
    return true;
}

template <typename M>
bool setText(cereal::XMLInputArchive& archive, const char* name, BasicProperty<M, std::string>& property)
{
    std::string value;
    if (!readText(archive, name, value))
        return false;
    property.set(value);
    return true;
}

// The integer taken as the enumeration's value without a range check.
template <typename M, typename Enum>
bool setEnumFromInt(cereal::XMLInputArchive& archive, const char* name, BasicProperty<M, Enum>& property)
{
    int value = 0;
    if (!readInt(archive, name, value))
        return false;
    property.set(static_cast<Enum>(value));
    return true;
}

// The text looked up exactly in table; fallback when no row has it.
template <typename M, typename Enum>
bool setEnumFromText(cereal::XMLInputArchive& archive, const char* name, BasicProperty<M, Enum>& property,
                     const LumaraNameTable<Enum>& table, Enum fallback)
{
    juce::String text;
    if (!readText(archive, name, text))
        return false;
    property.set(table.valueOf(text, fallback));
    return true;
}

} // namespace show_archive
