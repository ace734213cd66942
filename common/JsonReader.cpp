#include "common/JsonReader.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <limits>
#include <system_error>
#include <vector>

// The values of a read text in document order, each container followed by
// its own values: a container's first value is the next node, and each value
// says where the next one of its container starts. Names, strings and number
// literals lie decoded in chars.
struct JsonTree
{
    struct Node
    {
        std::uint32_t at = 0;                   // a string or a number: its first byte in chars
        std::uint32_t size = 0;                 // its bytes; an array or an object: its values
        std::uint32_t end = 0;                  // the node after this value and everything in it
        std::uint32_t nameAt = 0, nameSize = 0; // a member's name in chars
        JsonKind kind = JsonKind::none;
        bool truth = false;
    };

    std::string_view bytes(std::uint32_t at, std::uint32_t size) const { return { chars.data() + at, size }; }

    std::string chars;
    std::vector<Node> nodes;
};

namespace {

using Tree = JsonTree;

// Builds the tree from RapidJSON's events. Every event that breaks a limit
// answers false with the reason, which ends the read.
class JsonTreeBuilder
{
public:
    using Ch = char;
    using SizeType = rapidjson::SizeType;

    JsonTreeBuilder(Tree& t, const JsonLimits& l) : tree(t), limits(l) {}

    bool Null()
    {
        add(JsonKind::null);
        return true;
    }
    bool Bool(bool truth)
    {
        add(JsonKind::boolean).truth = truth;
        return true;
    }
    // Numbers come as their literals (RawNumber); the reader's other mode is
    // never asked for.
    bool Int(int) { return refuse("a number not read as its literal"); }
    bool Uint(unsigned) { return refuse("a number not read as its literal"); }
    bool Int64(std::int64_t) { return refuse("a number not read as its literal"); }
    bool Uint64(std::uint64_t) { return refuse("a number not read as its literal"); }
    bool Double(double) { return refuse("a number not read as its literal"); }

    bool RawNumber(const Ch* text, SizeType size, bool)
    {
        const std::string_view literal(text, size);
        const bool special = literal.find_first_of("IN") != std::string_view::npos; // NaN, Inf, Infinity
        double value = 0;
        const auto [end, error] = std::from_chars(text, text + size, value);
        if (error != std::errc() || end != text + size)
            return refuse("a number outside a double's range");
        if (limits.integersWithin64Bits && !special && literal.find_first_of(".eE") == std::string_view::npos)
        {
            std::int64_t whole = 0;
            const auto [wholeEnd, wholeError] = std::from_chars(text, text + size, whole);
            if (wholeError != std::errc() || wholeEnd != text + size)
                return refuse("an integer beyond 64 bits");
        }
        return scalar(JsonKind::number, text, size);
    }

    bool String(const Ch* text, SizeType size, bool)
    {
        return isPlainText(text, size) && scalar(JsonKind::string, text, size);
    }

    bool Key(const Ch* text, SizeType size, bool)
    {
        if (size == 0 && !limits.emptyNames)
            return refuse("an empty member name");
        if (!isPlainText(text, size))
            return false;
        nameAt = keep(text, size);
        nameSize = size;
        return true;
    }

    bool StartObject() { return open(JsonKind::object); }
    bool EndObject(SizeType) { return close(); }
    bool StartArray() { return open(JsonKind::array); }
    bool EndArray(SizeType) { return close(); }

    // Why the last event answered false.
    std::string reason;

private:
    bool refuse(std::string why)
    {
        reason = std::move(why);
        return false;
    }

    // No U+0000 (JUCE's reader and strings end there) and no lone surrogate.
    // RapidJSON refuses a lone high surrogate and checks the raw bytes as
    // UTF-8, but writes an escaped lone low one ("\udc00") as its three
    // bytes, ED B0 80, which no reader of UTF-8 takes.
    bool isPlainText(const Ch* text, SizeType size)
    {
        if (size == 0)
            return true;
        if (std::memchr(text, 0, size) != nullptr)
            return refuse("U+0000 in a string");
        for (SizeType i = 0; i + 1 < size; ++i)
            if (static_cast<unsigned char>(text[i]) == 0xed && static_cast<unsigned char>(text[i + 1]) >= 0xa0)
                return refuse("a lone surrogate in a string");
        return true;
    }

    std::uint32_t keep(const Ch* text, SizeType size)
    {
        const auto at = static_cast<std::uint32_t>(tree.chars.size());
        tree.chars.append(text, size);
        return at;
    }

    // A new value in the open container (or at the top).
    Tree::Node& add(JsonKind kind)
    {
        const auto index = static_cast<std::uint32_t>(tree.nodes.size());
        Tree::Node node;
        node.kind = kind;
        node.end = index + 1;
        if (!openContainers.empty())
        {
            auto& container = tree.nodes[openContainers.back()];
            ++container.size;
            if (container.kind == JsonKind::object)
            {
                node.nameAt = nameAt;
                node.nameSize = nameSize;
            }
        }
        tree.nodes.push_back(node);
        return tree.nodes.back();
    }

    bool scalar(JsonKind kind, const Ch* text, SizeType size)
    {
        const auto at = keep(text, size);
        auto& node = add(kind);
        node.at = at;
        node.size = size;
        return true;
    }

    bool open(JsonKind kind)
    {
        if (openContainers.size() >= static_cast<std::size_t>(limits.maxDepth))
            return refuse("nesting deeper than " + std::to_string(limits.maxDepth) + " levels");
        const auto index = static_cast<std::uint32_t>(tree.nodes.size());
        add(kind);
        openContainers.push_back(index);
        return true;
    }

    bool close()
    {
        tree.nodes[openContainers.back()].end = static_cast<std::uint32_t>(tree.nodes.size());
        openContainers.pop_back();
        return true;
    }

    Tree& tree;
    const JsonLimits& limits;
    std::vector<std::uint32_t> openContainers; // the open containers, innermost last
    std::uint32_t nameAt = 0, nameSize = 0;
};

constexpr unsigned baseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag
                               | rapidjson::kParseNumbersAsStringsFlag;
constexpr unsigned nanFlags = rapidjson::kParseNanAndInfFlag;
constexpr unsigned lenientFlags = rapidjson::kParseTrailingCommasFlag | rapidjson::kParseStopWhenDoneFlag;

template <unsigned flags>
rapidjson::ParseResult parseJsonWith(std::string_view text, JsonTreeBuilder& builder)
{
    rapidjson::MemoryStream in(text.data(), text.size());
    rapidjson::Reader reader;
    return reader.Parse<flags>(in, builder);
}

rapidjson::ParseResult parseJson(std::string_view text, const JsonLimits& limits, JsonTreeBuilder& builder)
{
    if (limits.nanAndInfinity)
        return limits.trailingCommasAndText ? parseJsonWith<baseFlags | nanFlags | lenientFlags>(text, builder)
                                            : parseJsonWith<baseFlags | nanFlags>(text, builder);
    return limits.trailingCommasAndText ? parseJsonWith<baseFlags | lenientFlags>(text, builder)
                                        : parseJsonWith<baseFlags>(text, builder);
}

// RapidJSON's English message as a phrase: "Invalid value." as "invalid value".
std::string phraseOf(rapidjson::ParseErrorCode code)
{
    std::string text = rapidjson::GetParseError_En(code);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

} // namespace

JsonDocument JsonDocument::read(std::string_view utf8, const JsonLimits& limits)
{
    JsonDocument document;
    // Node indices are 32 bits; no limit comes near.
    const std::size_t cap = std::min<std::size_t>(limits.maxBytes, std::numeric_limits<std::uint32_t>::max() / 2);
    if (utf8.size() > cap)
    {
        document.why = "longer than " + std::to_string(cap) + " bytes";
        return document;
    }
    // The reader would take a NUL byte for the end of the text.
    if (const auto nul = utf8.find('\0'); nul != std::string_view::npos)
    {
        document.why = "a NUL byte at byte " + std::to_string(nul);
        return document;
    }
    try
    {
        auto tree = std::make_shared<Tree>();
        tree->chars.reserve(utf8.size());
        JsonTreeBuilder builder(*tree, limits);
        const auto result = parseJson(utf8, limits, builder);
        if (result.IsError())
        {
            const auto why = result.Code() == rapidjson::kParseErrorTermination ? builder.reason
                                                                                : phraseOf(result.Code());
            document.why = why + " at byte " + std::to_string(result.Offset());
            return document;
        }
        document.tree = std::move(tree);
    }
    catch (const std::exception&)
    {
        // Only allocations throw.
        document.why = "no memory to read it";
    }
    return document;
}

JsonValue JsonDocument::root() const
{
    return tree != nullptr && !tree->nodes.empty() ? JsonValue(tree.get(), 0) : JsonValue();
}

JsonKind JsonValue::kind() const
{
    return tree != nullptr ? tree->nodes[node].kind : JsonKind::none;
}

bool JsonValue::isTrue() const
{
    return isBool() && tree->nodes[node].truth;
}

std::string_view JsonValue::text() const
{
    if (!isString())
        return {};
    const auto& n = tree->nodes[node];
    return tree->bytes(n.at, n.size);
}

std::string_view JsonValue::literal() const
{
    if (!isNumber())
        return {};
    const auto& n = tree->nodes[node];
    return tree->bytes(n.at, n.size);
}

std::optional<double> JsonValue::number() const
{
    const auto text = literal();
    double value = 0;
    if (text.empty() || std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc())
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> JsonValue::integer() const
{
    const auto text = literal();
    std::int64_t value = 0;
    if (text.empty())
        return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string_view JsonValue::name() const
{
    if (tree == nullptr)
        return {};
    const auto& n = tree->nodes[node];
    return tree->bytes(n.nameAt, n.nameSize);
}

std::size_t JsonValue::size() const
{
    return isArray() || isObject() ? tree->nodes[node].size : 0;
}

JsonValue JsonValue::operator[](std::string_view wanted) const
{
    JsonValue found;
    if (!isObject())
        return found;
    for (const auto member : *this)
        if (member.name() == wanted)
            found = member;
    return found;
}

JsonValue::Iterator& JsonValue::Iterator::operator++()
{
    node = tree->nodes[node].end;
    return *this;
}

JsonValue::Iterator JsonValue::begin() const
{
    return size() > 0 ? Iterator(tree, node + 1) : end();
}

JsonValue::Iterator JsonValue::end() const
{
    return tree != nullptr ? Iterator(tree, tree->nodes[node].end) : Iterator(nullptr, 0);
}
