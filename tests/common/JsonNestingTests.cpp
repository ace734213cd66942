#include "common/JsonNesting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case
{
    const char* what;
    std::string text;
    int maxDepth;
    bool within;
};

std::string repeated(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST(JsonNesting, CountsOnlyBracketsOutsideStrings)
{
    const Case cases[] = {
        { "empty text", "", 0, true },
        { "no brackets", "\"state\"", 0, true },
        { "one object at a bound of 0", "{}", 0, false },
        { "exactly at the bound", "{\"a\":[[1]]}", 3, true },
        { "one past the bound", "{\"a\":[[[1]]]}", 3, false },
        { "objects and arrays count alike", "[{[{}]}]", 3, false },
        { "siblings do not add up", "[[],[],[[]],{}]", 3, true },
        { "brackets inside a string", "{\"a\":\"[[[[{{{{\"}", 1, true },
        { "an escaped quote keeps the string open", "{\"a\":\"\\\"[[[[\"}", 1, true },
        { "an escaped backslash closes before the quote", "{\"a\":\"\\\\\",\"b\":[[1]]}", 2, false },
        { "closing brackets inside a string do not lower the depth", "[\"]]]]\",[[1]]]", 2, false },
        { "an unterminated string hides the rest", "{\"a\":\"[[[[[[", 1, true },
        { "unterminated brackets within the bound", "[[[", 3, true },
        { "unterminated brackets past the bound", "[[[[", 3, false },
        { "a stray backslash outside strings is no escape", "\\\"[[\"", 0, true },
        { "multi-byte characters in strings", "{\"n\":\"\xc3\xa9[\xe2\x82\xac\"}", 1, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(jsonNestsWithin(c.text, c.maxDepth), c.within) << c.what;
}

// A hostile document: one bracket past the bound is enough, however long the
// text, and a deep string costs nothing.
TEST(JsonNesting, DeepDocumentsAreRefusedAtTheBound)
{
    EXPECT_FALSE(jsonNestsWithin(repeated("[", 100000) + repeated("]", 100000), 64));
    EXPECT_TRUE(jsonNestsWithin(repeated("[", 64) + repeated("]", 64), 64));
    EXPECT_FALSE(jsonNestsWithin(repeated("[", 65) + repeated("]", 65), 64));
    EXPECT_TRUE(jsonNestsWithin("\"" + repeated("[", 100000) + "\"", 0));
}

} // namespace
