// The shapes of outside JSON text that the program's reader refuses under
// the consoles' limits (64 KiB, 64 levels, integers of 64 bits), each inside
// an object that would otherwise read well for every caller: a call slot
// "Active", an answer for slot 1, call 7's details. The reader's own table
// and each caller's table run these.
#pragma once

#include "tests/support/RefusalLines.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct RefusedJsonShape
{
    const char* what;
    std::string text;
    const char* why; // what the refusal says, up to " at byte"
    // A juce::String, which the callers take, holds only UTF-8.
    bool utf8 = true;
};

// What every shape but the crashing inputs sits in: `wellFormedHead` +
// value + "}".
inline const std::string wellFormedHead = R"({"state":"Active","sip_slot":1,"id":7,"x":)";

inline std::string wellFormedWith(const std::string& value)
{
    return wellFormedHead + value + "}";
}

// A text of exactly bytes bytes: the well-formed object with a string of
// padding.
inline std::string wellFormedOfBytes(std::size_t bytes)
{
    const auto frame = wellFormedWith("\"\"").size();
    return wellFormedWith("\"" + std::string(bytes - frame, 'p') + "\"");
}

inline const std::vector<RefusedJsonShape>& refusedJsonShapes()
{
    static const std::vector<RefusedJsonShape> shapes {
        // The two texts that ended JUCE's reader behind the old guards: a
        // single-quoted string holding a double quote hid the rest of the
        // text from them.
        { "single-quoted string holding a double quote, then 65,000 brackets",
          "{\"state\":'\"'," + std::string(65000, '['), "invalid value" },
        { "single-quoted string holding a double quote, then a 30-digit integer",
          R"({"state":'"',"id":123456789012345678901234567890})", "invalid value" },
        { "65 levels (double quotes)", wellFormedWith(std::string(64, '[') + "\"a\"" + std::string(64, ']')),
          "nesting deeper than 64 levels" },
        { "65,000 brackets (double quotes)", wellFormedWith("[\"[\"," + std::string(65000, '[')),
          "nesting deeper than 64 levels" },
        { "65 levels (single quotes)", wellFormedWith(std::string(64, '[') + "'a'" + std::string(64, ']')),
          "nesting deeper than 64 levels" },
        { "brackets in a single-quoted string", wellFormedWith("'" + std::string(100, '[') + "'"), "invalid value" },
        { "an integer one past 64 bits", wellFormedWith("9223372036854775808"), "an integer beyond 64 bits" },
        { "a negative integer one past 64 bits", wellFormedWith("-9223372036854775809"), "an integer beyond 64 bits" },
        { "a 30-digit integer", wellFormedWith("123456789012345678901234567890"), "an integer beyond 64 bits" },
        { "a number past a double", wellFormedWith("1e400"), "number too big to be stored in double" },
        { "a number too small for a double", wellFormedWith("1e-400"), "a number outside a double's range" },
        { "an unterminated string", wellFormedHead + "\"abc}", "missing a closing quotation mark in string" },
        { "an unterminated string at the end", wellFormedHead + "\"abc", "missing a closing quotation mark in string" },
        { "an unterminated single-quoted string", wellFormedHead + "'abc}", "invalid value" },
        { "a single-quoted name", R"({'state':"Active"})", "missing a name for object member" },
        { "a lone high surrogate", wellFormedWith(R"("\ud800")"), "the surrogate pair in string is invalid" },
        { "a high surrogate before a letter", wellFormedWith(R"("\ud800x")"),
          "the surrogate pair in string is invalid" },
        { "a lone low surrogate", wellFormedWith(R"("\udc00")"), "a lone surrogate in a string" },
        { "U+0000 escaped", wellFormedWith(R"("a\u0000b")"), "U+0000 in a string" },
        { "bytes that are no UTF-8", wellFormedWith("\"\xc3\x28\""), "invalid encoding in string", false },
        { "an empty member name", wellFormedWith(R"({"": 1})"), "an empty member name" },
        { "a comma before a closing bracket (JUCE takes it)", wellFormedWith("[1,]"), "invalid value" },
        { "text after the object (JUCE takes it)", wellFormedWith("1") + " and more",
          "the document root must not be followed by other values" },
        { "one byte over the cap", wellFormedOfBytes(64 * 1024 + 1), "longer than 65536 bytes" },
    };
    return shapes;
}

// Runs a caller over the well-formed frame and every refused shape:
// unreadable(text, notices) answers whether the caller took the text as an
// unreadable one. The first refusal is told as "refused <source> (<why> at
// byte N): <outcome>", the others of that minute are not, and the first of
// the next minute says how many were not.
inline void
expectRefusedShapesReadAsUnreadable(const std::function<bool(const std::string&, RefusedTextNotices&)>& unreadable,
                                    const std::string& source, const std::string& outcome)
{
    RefusalLines told;
    EXPECT_FALSE(unreadable(wellFormedWith("0"), told.notices)) << "the frame itself reads";
    EXPECT_FALSE(unreadable(wellFormedOfBytes(64 * 1024), told.notices)) << "a text of exactly the cap reads";
    for (const auto& shape : refusedJsonShapes())
    {
        if (shape.utf8)
        {
            EXPECT_TRUE(unreadable(shape.text, told.notices)) << shape.what;
        }
    }
    ASSERT_EQ(told.lines.size(), 1u);
    EXPECT_EQ(told.lines[0], "refused " + source + " (" + refusedJsonShapes()[0].why + " at byte 9): " + outcome);
    expectTheNextMinuteCountsTheUnsaid(told, [&] { return unreadable(refusedJsonShapes()[0].text, told.notices); });
}

} // namespace testing_support
