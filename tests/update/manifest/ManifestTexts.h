// Manifest texts for the tests and benchmarks of the manifest reader: a
// devices manifest as the update server writes one, grown with more
// products, and three hostile ones of any size up to the cap (distinct
// member names, nesting down to the cap, numbers past 64 bits); and one
// table of small texts with what the reader, JUCE's JSON reader and
// Python's json each make of them.
#pragma once

#include "update/manifest/Manifest.h"

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace manifest_texts {

// Member values that the tests read back from every generated text.
inline constexpr const char* firstProduct = "sablefinch-manifest";
inline constexpr const char* firstVersion = "1.0.34";
inline constexpr const char* appVersion = "2.1.0";

// Closes text with tail once the next item would take it past bytes.
class Growing
{
public:
    Growing(std::size_t bytes, std::string head, std::string tail)
        : bytes(bytes), text(std::move(head)), tail(std::move(tail))
    {
    }
    // Adds ",item" (or the first item); false once it would not fit.
    bool add(const std::string& item)
    {
        if (text.size() + 1 + item.size() + tail.size() > bytes)
            return false;
        text += ",";
        text += item;
        return true;
    }
    std::string done() const
    {
        auto whole = text;
        whole.append(tail);
        return whole;
    }

private:
    std::size_t bytes;
    std::string text;
    std::string tail;
};

// The parts joined (in place of operator+, on which GCC 12 warns falsely).
inline std::string cat(std::initializer_list<std::string_view> parts)
{
    std::string out;
    for (const auto part : parts)
        out.append(part);
    return out;
}

inline std::string known()
{
    return cat({ "\"", firstProduct, R"(": {"main-version": {"update-version": ")", firstVersion,
                 R"(", "firmware-URL": "updates.example/fw/sablefinch/archive.zip", )",
                 R"("firmware-md5": "updates.example/fw/sablefinch/archive.md5"}}, )",
                 R"("mx-app-manifest": {"macos": {"main-version": {"update-version": ")", appVersion,
                 R"(", "download-URL": "updates.example/app/MixaraApp-2.1.0.zip"}}})" });
}

inline std::string number(std::size_t i, int width)
{
    char text[32];
    std::snprintf(text, sizeof text, "%0*zu", width, i);
    return text;
}

// A devices manifest of about bytes: products with two release channels,
// addresses, digests and release notes, as the server's manifests have them.
inline std::string realistic(std::size_t bytes)
{
    Growing out(bytes, cat({ "{", known() }), "}");
    for (std::size_t i = 0;; ++i)
    {
        const auto n = number(i, 5);
        const auto a = std::to_string(i % 40), b = std::to_string(i % 97), c = std::to_string(i % 10),
                   d = std::to_string(i % 16), e = std::to_string(100000 + i);
        std::string entry = cat({ "\n  \"product", n, "-manifest\": {" });
        for (const char* channel : { "main-version", "beta-version" })
            entry.append(cat({ channel[0] == 'b' ? ", \"" : "\"", channel, R"(": {"update-version": "1.)", a, ".", b,
                               R"(", "firmware-URL": "updates.example/fw/product)", n,
                               R"(/archive.zip", "firmware-md5": "updates.example/fw/product)", n,
                               R"(/archive.md5", "release-date": "2024-03-1)", c,
                               R"(", "notes": ["Improved pairing", "Lower latency on channel )", d,
                               R"(", "Fixes"], "size": )", e, "}" }));
        entry.append("}");
        if (!out.add(entry))
            return out.done();
    }
}

// One object of distinct member names: work quadratic in their number for a
// reader that looks each name up among those before it.
inline std::string manyKeys(std::size_t bytes)
{
    Growing out(bytes, cat({ "{", known() }), "}");
    for (std::size_t i = 0; out.add(cat({ "\"k", number(i, 7), "\":\"v\"" })); ++i)
    {
    }
    return out.done();
}

// Members whose values nest objects and arrays down to the cap (the top
// object is the first level).
inline std::string deep(std::size_t bytes, int depth = maxManifestNesting)
{
    const auto below = std::size_t(depth - 1);
    std::string objects, arrays(below, '[');
    for (std::size_t level = 0; level < below; ++level)
        objects.append("{\"a\":");
    objects.append("\"x\"");
    objects.append(below, '}');
    arrays.append("0");
    arrays.append(below, ']');
    Growing out(bytes, cat({ "{", known() }), "}");
    for (std::size_t i = 0; out.add(cat({ "\"d", number(i, 7), "\":", i % 2 == 0 ? objects : arrays })); ++i)
    {
    }
    return out.done();
}

// Numbers of 40 digits and more (past the 19 that 64 bits hold), as member
// values and in arrays, with fractions and exponents.
inline std::string longNumbers(std::size_t bytes)
{
    constexpr std::string_view digits = "1234567890123456789012345678901234567890";
    Growing out(bytes, cat({ "{", known() }), "}");
    for (std::size_t i = 0;; ++i)
    {
        const auto n = number(i, 7);
        if (!out.add(cat({ "\"n", n, "\":", digits, n, ",\"f", n, "\":-", digits, ".", digits, "e-12,\"a", n, "\":[",
                           digits, ",", digits, "E+200]" })))
            return out.done();
    }
}

struct Kind
{
    const char* name;
    std::string (*make)(std::size_t bytes);
};

inline const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> all {
        { "realistic", &realistic },
        { "many keys", &manyKeys },
        { "deep", [](std::size_t bytes) { return deep(bytes); } },
        { "long numbers", &longNumbers },
    };
    return all;
}

// --- small texts, beside JUCE's reader and Python's json ------------------

struct Reading
{
    const char* what;
    std::string text;
    bool ours; // read (not refused) by the manifest reader
    // juce::JSON::parse succeeds and gives an object or an array: 1, else 0;
    // -1: not given to it (its reader overflows an integer on the text, or
    // asserts).
    int juce;
    bool python; // json.loads succeeds
    // The member path read, and the text each reader that takes the text
    // finds there ("" when it is no string).
    std::vector<std::string> path;
    std::string found;
};

inline const std::vector<Reading>& readings()
{
    static const std::vector<Reading> all {
        { "nested objects", R"({"a": {"b": "x"}, "c": "y"})", true, 1, true, { "a", "b" }, "x" },
        { "a repeated name: the last counts", R"({"a": "1", "b": "z", "a": "2"})", true, 1, true, { "a" }, "2" },
        { "escapes",
          R"({"a": "q\"\\\/\b\f\n\r\t\u00e9\u4e2d"})",
          true,
          1,
          true,
          { "a" },
          "q\"\\/\b\f\n\r\t\xc3\xa9\xe4\xb8\xad" },
        { "a member of an array is no member",
          R"({"a": [{"b": "x"}], "c": {"d": ["y"]}})",
          true,
          1,
          true,
          { "a", "b" },
          "" },
        { "a number where a text is read", R"({"a": {"b": 2.5}})", true, 1, true, { "a", "b" }, "" },
        { "top-level array", R"([{"a": "x"}])", true, 1, true, { "a" }, "" },
        { "white space of JSON around everything", " \t\r\n{ \"a\" :\n\"x\" } \n", true, 1, true, { "a" }, "x" },
        { "long integer", R"({"a": "x", "n": 123456789012345678901234567890})", true, -1, true, { "a" }, "x" },
        { "comma before a closing bracket (JUCE's leniency)",
          R"({"a": "x", "l": [1, 2,],})",
          true,
          1,
          false,
          { "a" },
          "x" },
        { "text after the document (JUCE's leniency)", R"({"a": "x"} and more)", true, 1, false, { "a" }, "x" },
        { "a top-level string", R"("x")", false, 0, true, {}, "" },
        { "a top-level number", "12", false, 0, true, {}, "" },
        // JUCE's reader refuses it too, after an assertion of its debug build.
        { "an empty member name", R"({"": "x"})", false, -1, true, {}, "" },
        { "U+0000 in a text", R"({"a": "x\u0000y"})", false, 0, true, {}, "" },
        { "a number past a double", R"({"a": "x", "n": 1e400})", false, 1, true, {}, "" },
        { "a number too small for a double", R"({"a": "x", "n": 1e-400})", false, 1, true, {}, "" },
        { "a lone surrogate", R"({"a": "\ud800"})", false, 1, true, {}, "" },
        { "single quotes", R"({"a": 'x'})", false, 1, false, {}, "" },
        { "a leading zero", R"({"a": 07})", false, 1, false, {}, "" },
        { "an unknown escape", R"({"a": "\x"})", false, 1, false, {}, "" },
        { "a raw tab in a text", "{\"a\": \"x\ty\"}", false, 1, false, {}, "" },
        { "a name in single quotes", R"({'a': "x"})", false, 0, false, {}, "" },
        { "unclosed", R"({"a": "x")", false, 0, false, {}, "" },
        { "a missing colon", R"({"a" "x"})", false, 0, false, {}, "" },
        { "only white space", " \n ", false, 0, false, {}, "" },
        { "true is no top level", "true", false, 0, true, {}, "" },
    };
    return all;
}

} // namespace manifest_texts
