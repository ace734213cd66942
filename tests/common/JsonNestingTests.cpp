/*
 * Checks two scans that judge a JSON text before it is parsed: jsonNestsWithin for the depth of
 * its brackets and jsonNumbersFit for the digits of its numbers. Both are driven by tables of
 * named cases, many of them about where a string starts and ends, since brackets and digits inside
 * strings must not count. Texts the number scan accepts are also given to JUCE's reader, which
 * ties the verdict to the parser it protects.
 */
#include "common/JsonNesting.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// One text with its bound and the expected answer; what only labels a failure. The bound is
// inclusive, so a depth of 3 is within a maxDepth of 3.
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
    // The peak depth decides, not the number of brackets: the siblings case opens six but is never
    // deeper than 3. Unterminated texts get an answer as well, because the scan does not judge
    // whether the text is well formed.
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
    // Passes even at a bound of 0, since every bracket is inside the string.
    EXPECT_TRUE(jsonNestsWithin("\"" + repeated("[", 100000) + "\"", 0));
}

// Every number's digits against what JUCE's reader adds up without overflow;
// each text that fits is also read by it (under UBSan a misjudged one would
// stop the test).
TEST(JsonNesting, NumbersFitJucesIntegers)
{
    struct NumberCase
    {
        const char* what;
        std::string text;
        bool fits;
    };
    // The count of digits decides, not the value: 1234567890123456789 would fit 64 bits, yet its
    // 19 digits are refused, also before a fraction. Integer parts may have 18 digits and
    // exponents nine, leading zeros left out; fraction digits have no such limit.
    const NumberCase cases[] = {
        { "no numbers", "{\"a\":\"b\",\"c\":[true,false,null]}", true },
        { "18 digits", "[999999999999999999]", true },
        { "19 digits", "[9999999999999999999]", false },
        { "19 digits, negative", "[-9999999999999999999]", false },
        { "leading zeros do not count", "[000000000000000000000000001]", true },
        { "a long fraction", "[1." + std::string(400, '7') + "]", true },
        { "a long integer part before a fraction", "[1234567890123456789.5]", false },
        { "a nine-digit exponent", "[1e999999999]", true },
        { "a ten-digit exponent", "[1e9999999999]", false },
        { "a negative ten-digit exponent", "[1.5E-1000000000]", false },
        { "an exponent's leading zeros do not count", "[1e+000000000000005]", true },
        { "digits inside a string", "{\"n\":\"" + std::string(40, '9') + "\"}", true },
        { "an escaped quote keeps the string open", "[\"\\\"" + std::string(40, '9') + "\"]", true },
        { "a member name of digits", "{\"" + std::string(40, '1') + "\":1}", true },
        { "a long number after a string", "[\"a\"," + std::string(30, '8') + "]", false },
        { "a timestamp in milliseconds", "{\"t\":1714989600000}", true },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(jsonNumbersFit(c.text), c.fits) << c.what;
        // Refused texts are kept from the parser, as their numbers could overflow in it.
        if (c.fits)
        {
            juce::var parsed;
            EXPECT_TRUE(juce::JSON::parse(juce::String::fromUTF8(c.text.data(), int(c.text.size())), parsed).wasOk())
                << c.what;
        }
    }
}

} // namespace
