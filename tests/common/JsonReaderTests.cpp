// The reader of outside JSON texts: the refused shapes with their reasons,
// texts right at the limits, the tree it gives, its leniencies only where
// asked, no recursion at any depth, and its vars beside JUCE's reader's.
#include "common/JsonReader.h"
#include "common/JsonVar.h"
#include "common/RefusedTextNotices.h"

#include "tests/support/RefusedJsonShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using testing_support::refusedJsonShapes;
using testing_support::wellFormedOfBytes;
using testing_support::wellFormedWith;

// Reads with the limits for peer texts, the strict setting that the tests below compare looser
// ones against.
JsonDocument readPeer(const std::string& text)
{
    return JsonDocument::read(text, peerTextLimits);
}

TEST(JsonReader, EveryRefusedShapeIsRefusedWithItsReason)
{
    // Stops here if the frame fails, since every shape built into it would then be refused for the
    // wrong reason.
    ASSERT_TRUE(readPeer(wellFormedWith("0")).wasRead()) << "the frame itself reads";
    for (const auto& shape : refusedJsonShapes())
    {
        SCOPED_TRACE(shape.what);
        // No shape is more than one byte over the 64 KiB cap.
        ASSERT_LE(shape.text.size(), 64u * 1024 + 1);
        const auto document = readPeer(shape.text);
        EXPECT_FALSE(document.wasRead());
        EXPECT_FALSE(document.root().exists());
        // A match at position 0 means the refusal starts with the expected reason, so a shape need
        // not spell out what follows it.
        EXPECT_EQ(document.refusal().rfind(shape.why, 0), 0u) << document.refusal();
    }
}

TEST(JsonReader, TheTwoTextsThatEndedJucesReaderAreRefusedAtTheSingleQuote)
{
    const std::string deep = "{\"state\":'\"'," + std::string(65000, '[');
    const std::string longInteger = R"({"state":'"',"id":123456789012345678901234567890})";
    // About 65,013 bytes, under the cap of 65,536, so the size cannot be what refuses it.
    ASSERT_LT(deep.size(), 64u * 1024);
    // Counted from 0: the brace is byte 0, the quoted name bytes 1 to 7, the colon 8 and the
    // single quote 9. Reading ends there, before the brackets or the long integer.
    EXPECT_EQ(readPeer(deep).refusal(), "invalid value at byte 9");
    EXPECT_EQ(readPeer(longInteger).refusal(), "invalid value at byte 9");
    // Even where nesting and integers had no limit.
    JsonLimits unlimited;
    unlimited.maxDepth = 1 << 20;
    unlimited.integersWithin64Bits = false;
    EXPECT_FALSE(JsonDocument::read(deep, unlimited).wasRead());
    EXPECT_FALSE(JsonDocument::read(longInteger, unlimited).wasRead());
}

TEST(JsonReader, TextsRightAtTheLimitsAreRead)
{
    struct Case
    {
        const char* what;
        std::string text;
    };
    // The depth case has 63 arrays inside the frame's object, which is itself a level, so it
    // stands exactly at 64.
    const Case cases[] = {
        { "exactly the cap", wellFormedOfBytes(64 * 1024) },
        { "64 levels", wellFormedWith(std::string(63, '[') + "\"a\"" + std::string(63, ']')) },
        { "the largest integer", wellFormedWith("9223372036854775807") },
        { "the smallest integer", wellFormedWith("-9223372036854775808") },
        { "a long fraction", wellFormedWith("0." + std::string(5000, '7')) },
        { "a large double", wellFormedWith("1.7976931348623157e308") },
        { "a surrogate pair", wellFormedWith(R"("\ud83d\ude00")") },
        { "brackets in a double-quoted string", wellFormedWith("\"" + std::string(60000, '[') + "\"") },
        { "white space of JSON", " \t\r\n" + wellFormedWith("[ 1 , 2 ]") + " \n" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto document = readPeer(c.text);
        EXPECT_TRUE(document.wasRead()) << document.refusal();
        // A member of the frame, apart from the value under test, so this shows the rest of the
        // tree survived too.
        EXPECT_EQ(document.root()["state"].text(), "Active");
    }
    // Confirms the helper really makes a text of the asked length; without that the case at the
    // cap would prove nothing.
    EXPECT_EQ(wellFormedOfBytes(64 * 1024).size(), 64u * 1024);
    // The two halves join into the single code point U+1F600, written as four bytes of UTF-8, not
    // as two characters of three bytes each.
    EXPECT_EQ(readPeer(wellFormedWith(R"("\ud83d\ude00")")).root()["x"].text(), "\xf0\x9f\x98\x80");
}

TEST(JsonReader, ATreeOfEveryKindInTheTextsOrder)
{
    const auto document = readPeer(
        R"({"s": "t\u00e9\n", "i": -12, "f": 2.50, "e": 1E3, "b": true, "c": false, "n": null,
            "a": [1, "x", [], {}], "o": {"k": "v"}, "s": "again"})");
    ASSERT_TRUE(document.wasRead()) << document.refusal();
    const auto root = document.root();
    ASSERT_TRUE(root.isObject());
    // Both members named s are counted and walked in the order of the text; only the lookup by
    // name picks the last.
    EXPECT_EQ(root.size(), 10u);
    std::vector<std::string> names;
    for (const auto member : root)
        names.emplace_back(member.name());
    EXPECT_EQ(names, (std::vector<std::string> { "s", "i", "f", "e", "b", "c", "n", "a", "o", "s" }));
    EXPECT_EQ(root["s"].text(), "again") << "the last of a repeated name";
    EXPECT_EQ(root["i"].integer(), -12);
    EXPECT_EQ(root["i"].literal(), "-12");
    EXPECT_EQ(root["f"].number(), 2.5);
    EXPECT_EQ(root["f"].integer(), std::nullopt) << "a fraction is no integer";
    EXPECT_EQ(root["e"].literal(), "1E3");
    // Worth 1000, but written with an exponent, so it does not count as an integer.
    EXPECT_EQ(root["e"].integer(), std::nullopt);
    EXPECT_TRUE(root["b"].isTrue());
    EXPECT_TRUE(root["c"].isBool() && !root["c"].isTrue());
    EXPECT_TRUE(root["n"].isNull());
    EXPECT_FALSE(root["missing"].exists());
    // Looking up a name in the wrong kind of value gives a value that does not exist rather than
    // an error, so lookups can be chained without checks between them.
    EXPECT_FALSE(root["a"]["k"].exists()) << "an array has no members";
    ASSERT_EQ(root["a"].size(), 4u);
    std::vector<JsonKind> kinds;
    for (const auto element : root["a"])
    {
        kinds.push_back(element.kind());
        EXPECT_EQ(element.name(), "");
    }
    EXPECT_EQ(kinds, (std::vector<JsonKind> { JsonKind::number, JsonKind::string, JsonKind::array, JsonKind::object }));
    EXPECT_EQ(root["o"]["k"].text(), "v");
    EXPECT_EQ(root["o"].begin(), root["o"].begin());
    EXPECT_TRUE(root["a"].begin() != root["a"].end());
    // An empty array begins where it ends, so a loop over it runs no step.
    EXPECT_EQ(readPeer("[]").root().begin(), readPeer("[]").root().end());
    EXPECT_EQ(readPeer("\"top\"").root().text(), "top") << "any value may stand at the top";
    EXPECT_EQ(JsonDocument().root().kind(), JsonKind::none);
}

TEST(JsonReader, LeniencesAndSpecialNumbersOnlyWhereAsked)
{
    JsonLimits lenient;
    lenient.trailingCommasAndText = true;
    for (const std::string text : { R"({"a": [1, 2,],})", R"({"a": 1} and more)" })
    {
        // Each text is first refused under the strict limits, which shows that the option alone
        // makes it readable.
        EXPECT_FALSE(readPeer(text).wasRead()) << text;
        EXPECT_TRUE(JsonDocument::read(text, lenient).wasRead()) << text;
    }
    JsonLimits special;
    special.nanAndInfinity = true;
    for (const std::string number : { "NaN", "Infinity", "-Infinity", "Inf", "-Inf" })
    {
        const auto text = "[" + number + "]";
        EXPECT_FALSE(readPeer(text).wasRead()) << number;
        const auto document = JsonDocument::read(text, special);
        ASSERT_TRUE(document.wasRead()) << number << ": " << document.refusal();
        const auto value = (*document.root().begin()).number();
        ASSERT_TRUE(value.has_value()) << number;
        // False for NaN and for both infinities, so one check covers all five spellings; the sign
        // is not compared.
        EXPECT_FALSE(std::isfinite(*value)) << number;
    }
    JsonLimits emptyNames;
    emptyNames.emptyNames = true;
    EXPECT_FALSE(readPeer(R"({"": 1})").wasRead());
    EXPECT_EQ(JsonDocument::read(R"({"": 1})", emptyNames).root()[""].integer(), 1);
    JsonLimits wide;
    wide.integersWithin64Bits = false;
    const auto wideRead = JsonDocument::read("[123456789012345678901234567890]", wide);
    ASSERT_TRUE(wideRead.wasRead());
    // Too large for 64 bits, so there is no integer to give, while number() still returns the
    // nearest double.
    EXPECT_EQ((*wideRead.root().begin()).integer(), std::nullopt);
    EXPECT_EQ((*wideRead.root().begin()).number(), 123456789012345678901234567890.0);
}

TEST(JsonReader, ItsOwnSizeAndNulRefusals)
{
    JsonLimits small;
    small.maxBytes = 4;
    // The byte limit is inclusive: four bytes pass and five are refused.
    EXPECT_TRUE(JsonDocument::read("[12]", small).wasRead());
    EXPECT_EQ(JsonDocument::read("[123]", small).refusal(), "longer than 4 bytes");
    // Built with its length of 5, since a string made from the literal alone would end at the NUL
    // and read as a plain empty object.
    EXPECT_EQ(readPeer(std::string("{}\0{}", 5)).refusal(), "a NUL byte at byte 2");
    EXPECT_EQ(readPeer("").refusal(), "the document is empty at byte 0");
    EXPECT_EQ(readPeer(" {\"a\": [}").refusal(), "invalid value at byte 8");
}

// The reader keeps no stack of its own per level: a million levels read
// when the limit lets them, where JUCE's recursive reader overflowed.
TEST(JsonReader, AMillionLevelsReadWithoutRecursion)
{
    constexpr std::size_t levels = 1'000'000;
    JsonLimits deep;
    // The text takes two bytes a level, an opening and a closing bracket; the 16 are slack.
    deep.maxBytes = 2 * levels + 16;
    deep.maxDepth = static_cast<int>(levels);
    const auto text = std::string(levels, '[') + std::string(levels, ']');
    const auto document = JsonDocument::read(text, deep);
    ASSERT_TRUE(document.wasRead()) << document.refusal();
    auto at = document.root();
    std::size_t depth = 0;
    // Steps into the first element until an array is empty. The innermost one holds nothing, so a
    // million levels take 999,999 steps.
    while (at.size() > 0)
    {
        at = *at.begin();
        ++depth;
    }
    EXPECT_EQ(depth, levels - 1);
    // One level too few: the millionth opening bracket, at byte 999,999 counted from 0, is the one
    // refused.
    deep.maxDepth = static_cast<int>(levels - 1);
    EXPECT_EQ(JsonDocument::read(text, deep).refusal(),
              "nesting deeper than " + std::to_string(levels - 1) + " levels at byte " + std::to_string(levels - 1));
}

// The vars are those JUCE's reader made of the texts it read safely.
TEST(JsonVar, VarsAreTheOnesJucesReaderMade)
{
    const char* texts[] = {
        R"({"state": "Active", "id": 7, "big": 1099511627776, "neg": -2147483648, "edge": 2147483647,
            "f": 12.5, "e": 1e30, "t": true, "n": null, "a": [1, [2, {"b": "c"}], "\u00e9"], "o": {}, "r": 1, "r": 2})",
        R"([0, -0, 3.25, "x", false])",
    };
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        const auto ours = jsonVarOf(readPeer(text).root());
        const auto juces = juce::JSON::parse(juce::String::fromUTF8(text));
        // Compares both trees as one-line text, which covers values, nesting and the order of
        // members.
        EXPECT_EQ(juce::JSON::toString(ours, true), juce::JSON::toString(juces, true));
    }
    // Printed text does not tell an int from an int64, so the types are checked one by one here.
    const auto object = jsonVarOf(readPeer(texts[0]).root());
    EXPECT_TRUE(object["id"].isInt());
    EXPECT_TRUE(object["big"].isInt64());
    EXPECT_TRUE(object["neg"].isInt64()) << "JUCE's reader: an int only below 2^31 in magnitude";
    EXPECT_TRUE(object["edge"].isInt());
    EXPECT_TRUE(object["f"].isDouble());
    EXPECT_TRUE(object["n"].isVoid());
    // The text names r twice, with 1 and then 2; the later one wins, as in the lookup by name.
    EXPECT_EQ(int(object["r"]), 2);
    EXPECT_TRUE(jsonVarOf(readPeer("\"s\"").root()).isString());
    EXPECT_TRUE(jsonVarOf(JsonValue()).isVoid());
}

TEST(JsonVar, AnOutsideTextIsAVarOrARefusalTold)
{
    ManualClock clock;
    std::vector<std::string> lines;
    RefusedTextNotices notices(clock, [&](const std::string& line) { lines.push_back(line); });
    const JsonSource from { "a test text", "it is passed over" };
    // An accepted text yields a value and tells nothing. The value_or keeps the test from reading
    // an empty optional if the text were refused.
    EXPECT_EQ(readOutsideJson("{\"a\": 1}", peerTextLimits, from, notices).value_or(juce::var())["a"], juce::var(1));
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(readOutsideJson("{\"a\": '1'}", peerTextLimits, from, notices).has_value());
    // The line joins the source's name, the reader's refusal and what is done about it. The single
    // quote is byte 6, counted from 0.
    EXPECT_EQ(lines, std::vector<std::string> { "refused a test text (invalid value at byte 6): it is passed over" });
}

TEST(RefusedTextNotices, ASourceIsNamedAtMostOnceAMinute)
{
    ManualClock clock(1000);
    std::vector<std::string> lines;
    RefusedTextNotices notices(clock, [&](const std::string& line) { lines.push_back(line); });
    EXPECT_TRUE(notices.refused("the slot", "why", "idle"));
    EXPECT_TRUE(notices.refused("the file", "how", "kept")) << "each source has its own minute";
    // One millisecond short of a minute since the first line on the slot, so the next two refusals
    // are held back and only counted.
    clock.advance(59'999);
    EXPECT_FALSE(notices.refused("the slot", "why", "idle"));
    EXPECT_FALSE(notices.refused("the slot", "why", "idle"));
    // Completes the 60,000 ms, from which on the slot may be named again.
    clock.advance(1);
    // The result tells whether a line was written. This one carries the current reason, and the
    // two held back appear only as a number.
    EXPECT_TRUE(notices.refused("the slot", "again", "idle"));
    // The line just written began a new minute, so this refusal is held back and the list below
    // ends at three lines.
    EXPECT_FALSE(notices.refused("the slot", "why", "idle"));
    EXPECT_EQ(lines,
              (std::vector<std::string> { "refused the slot (why): idle", "refused the file (how): kept",
                                          "refused the slot (again): idle; 2 more refused since the last line" }));
}

} // namespace
