// The one reader of JSON texts that come from outside: the consoles' and the
// video console's texts, the update manifests, the files beside the
// settings. RapidJSON reads the text iteratively (no recursion, whatever the
// nesting) under limits of size, nesting and numbers, into a compact tree
// that callers look at only once the whole text was accepted. A text breaking
// any rule is refused as a whole, with the reason.
//
// Knows nothing of JUCE, so the fuzzer builds it alone; JsonVar.h turns an
// accepted value into a juce::var.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct JsonLimits
{
    std::size_t maxBytes = 64 * 1024;
    // Arrays and objects inside each other: this many levels are read, one
    // more is refused.
    int maxDepth = 64;
    // Every number must read as a finite double that is not zero unless it
    // is (as the manifests have it); with this, an integer (no fraction, no
    // exponent) must also fit 64 bits, which is what a juce::var holds.
    bool integersWithin64Bits = true;
    // NaN, Inf, Infinity and their negatives are numbers (RapidJSON's writer
    // makes them of such doubles).
    bool nanAndInfinity = false;
    // An empty member name is read; without this it is refused, as JUCE's
    // reader did (no juce::var member can have one).
    bool emptyNames = false;
    // The two leniencies of JUCE's reader that hand-edited manifests may rely
    // on: a comma before a closing bracket, and anything after the top-level
    // value, are passed over.
    bool trailingCommasAndText = false;
};

// The consoles' and the video console's texts: 64 KiB, 64 levels.
inline constexpr JsonLimits peerTextLimits {};

enum class JsonKind : std::uint8_t
{
    none, // no value: a member that is not there, a refused text
    null,
    boolean,
    number,
    string,
    array,
    object
};

struct JsonTree;

// One value of a read text. Valid while a JsonDocument of that text lives.
// Any thread.
class JsonValue
{
public:
    JsonValue() = default;

    JsonKind kind() const;
    bool exists() const { return kind() != JsonKind::none; }
    bool isNull() const { return kind() == JsonKind::null; }
    bool isBool() const { return kind() == JsonKind::boolean; }
    bool isNumber() const { return kind() == JsonKind::number; }
    bool isString() const { return kind() == JsonKind::string; }
    bool isArray() const { return kind() == JsonKind::array; }
    bool isObject() const { return kind() == JsonKind::object; }

    // true only for true.
    bool isTrue() const;
    // A string's text (UTF-8, never holding U+0000 or a surrogate), empty
    // for anything else.
    std::string_view text() const;
    // A number's literal as written ("-1.50e+3"), empty for anything else.
    std::string_view literal() const;
    // A number's value; NaN and infinities only where the limits let them in.
    std::optional<double> number() const;
    // A number written as an integer that fits 64 bits; nothing otherwise
    // (also for "2.0").
    std::optional<std::int64_t> integer() const;

    // The member name of a value in an object; empty otherwise.
    std::string_view name() const;
    // An array's elements or an object's members; 0 for anything else.
    std::size_t size() const;
    // The member of that name, the last one where a name repeats (as JUCE's
    // reader has it); no value when this is no object or has no such member.
    JsonValue operator[](std::string_view name) const;

    // An array's elements or an object's members, in the text's order.
    class Iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = JsonValue;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = JsonValue;

        JsonValue operator*() const { return { tree, node }; }
        Iterator& operator++();
        Iterator operator++(int)
        {
            auto was = *this;
            ++*this;
            return was;
        }
        bool operator==(const Iterator& o) const { return node == o.node; }
        bool operator!=(const Iterator& o) const { return node != o.node; }

    private:
        friend class JsonValue;
        Iterator(const JsonTree* t, std::uint32_t n) : tree(t), node(n) {}
        const JsonTree* tree = nullptr;
        std::uint32_t node = 0;
    };
    Iterator begin() const;
    Iterator end() const;

private:
    friend class JsonDocument;
    JsonValue(const JsonTree* t, std::uint32_t n) : tree(t), node(n) {}

    const JsonTree* tree = nullptr;
    std::uint32_t node = 0;
};

// A text as read: its tree when it was accepted, else why not. Copies share
// the tree. Any thread.
class JsonDocument
{
public:
    // Nothing read: no value, no reason.
    JsonDocument() = default;

    // Reads utf8 at once, in time and memory linear in its length. Refused:
    // longer than maxBytes, a NUL byte, bytes that are no UTF-8, anything
    // that is not JSON (RFC 8259, but for the leniencies the limits allow),
    // nesting past maxDepth, a number or an empty member name the limits
    // refuse, U+0000 or a lone surrogate escaped in a string or a name.
    static JsonDocument read(std::string_view utf8, const JsonLimits& limits);

    bool wasRead() const { return tree != nullptr; }
    // The top-level value; no value when the text was refused.
    JsonValue root() const;
    // Why the text was refused ("nesting deeper than 64 levels at byte 70");
    // empty when it was read.
    const std::string& refusal() const { return why; }

private:
    std::shared_ptr<const JsonTree> tree;
    std::string why;
};
