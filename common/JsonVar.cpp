/*
 * Builds a juce::var tree from parsed JSON with a stack of open containers instead of recursion. A
 * scalar is converted at once; an array or object is pushed with an empty var and its iterators,
 * filled child by child, and handed to its parent when its iterator reaches the end. Outside text
 * is parsed first, and only a document that was read gets this far.
 */
#include "common/JsonVar.h"

#include "common/RefusedTextNotices.h"

#include <vector>

namespace {

juce::String jsonStringOf(std::string_view text)
{
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}

juce::var jsonScalarVarOf(const JsonValue& value)
{
    switch (value.kind())
    {
        case JsonKind::boolean: return juce::var(value.isTrue());
        case JsonKind::string: return juce::var(jsonStringOf(value.text()));
        case JsonKind::number:
            if (const auto whole = value.integer())
            {
                // JUCE's reader: an int while the magnitude stays below 2^31.
                const auto magnitude = *whole < 0 ? 0 - static_cast<std::uint64_t>(*whole)
                                                  : static_cast<std::uint64_t>(*whole);
                // The magnitude is negated as unsigned, so even the smallest 64-bit integer does
                // not overflow. 2147483647 shifts to 0 and becomes an int; 2147483648 and
                // -2147483648 both shift to 1 and become int64, although the latter would fit an
                // int.
                return magnitude >> 31 != 0 ? juce::var(static_cast<juce::int64>(*whole))
                                            : juce::var(static_cast<int>(*whole));
            }
            return juce::var(value.number().value_or(0.0));
        case JsonKind::array: return juce::var(juce::Array<juce::var>());
        case JsonKind::object: return juce::var(new juce::DynamicObject());
        case JsonKind::none:
        case JsonKind::null: break;
    }
    return {};
}

// In an array the order of the calls gives the position and member is ignored; in an object member
// supplies the key.
void putInto(juce::var& container, const JsonValue& member, juce::var value)
{
    if (auto* array = container.getArray())
        array->add(std::move(value));
    else if (auto* object = container.getDynamicObject())
        object->setProperty(juce::Identifier(jsonStringOf(member.name())), std::move(value));
}

} // namespace

juce::var jsonVarOf(const JsonValue& value)
{
    struct Open
    {
        JsonValue self;
        JsonValue::Iterator next, end;
        juce::var made;
    };
    if (!value.isArray() && !value.isObject())
        return jsonScalarVarOf(value);
    // The containers being filled, innermost last: as deep as the text
    // nests, which its limits bound.
    std::vector<Open> open;
    open.push_back({ value, value.begin(), value.end(), jsonScalarVarOf(value) });
    for (;;)
    {
        auto& top = open.back();
        if (top.next == top.end)
        {
            // Moved out before pop_back, which destroys the element top refers to. self is kept
            // because it carries the name under which the parent stores the finished container.
            auto done = std::move(top);
            open.pop_back();
            if (open.empty())
                return done.made;
            putInto(open.back().made, done.self, std::move(done.made));
            continue;
        }
        // The iterator steps on before any push: push_back may move the stack's storage and leave
        // top dangling, and the parent must resume at the next sibling once this child is done.
        const auto element = *top.next++;
        if (element.isArray() || element.isObject())
            open.push_back({ element, element.begin(), element.end(), jsonScalarVarOf(element) });
        else
            putInto(top.made, element, jsonScalarVarOf(element));
    }
}

std::optional<juce::var> readOutsideJson(const juce::String& text, const JsonLimits& limits, const JsonSource& from,
                                         RefusedTextNotices& notices)
{
    const auto document = JsonDocument::read({ text.toRawUTF8(), text.getNumBytesAsUTF8() }, limits);
    if (!document.wasRead())
    {
        notices.refused(from.source, document.refusal(), from.outcome);
        return std::nullopt;
    }
    return jsonVarOf(document.root());
}
