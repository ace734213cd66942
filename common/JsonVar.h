// Accepted JSON values as the juce::var that JUCE's reader made of them, for
// the callers that work on vars, and the one way such a caller reads an
// outside text.
#pragma once

#include "common/JsonReader.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <string_view>

class RefusedTextNotices;

// null: a void var; true, false: bools; a string: its text; an integer that
// fits 64 bits: an int below 2^31 in magnitude, else an int64; any other
// number: a double; an array: an array of vars; an object: a DynamicObject
// with its members in order, a repeated name taking the last value in the
// first one's place. Built without recursion.
juce::var jsonVarOf(const JsonValue& value);

// Where an outside text comes from and what its refusal means, for the line
// the refusal gets: "refused <source> (<why>): <outcome>".
struct JsonSource
{
    std::string_view source;
    std::string_view outcome;
};

// text read under limits as a var; nothing when it is refused, which
// notices then tells under from.
std::optional<juce::var> readOutsideJson(const juce::String& text, const JsonLimits& limits, const JsonSource& from,
                                         RefusedTextNotices& notices);
