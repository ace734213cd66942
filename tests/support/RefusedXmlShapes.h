// The shapes of outside XML text that the program's reader refuses, and the
// texts right at its limits that it reads, each put into a caller's own
// well-formed text (its frame) at the place where the caller reads nothing
// more: the reader's own table and each caller's table run these.
#pragma once

#include "tests/support/RefusalLines.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace testing_support {

// A caller's text: head + tail reads well, and what goes between them sits
// inside `depth` elements (the root counting as one) among content the
// caller passes over.
struct XmlFrame
{
    std::string head, tail;
    int depth = 1;
    // The caller's limits.
    std::size_t maxBytes = 0;
    int maxDepth = 64;
    std::size_t maxElements = std::numeric_limits<std::size_t>::max();
    std::size_t elements = 1; // in head + tail
    std::size_t maxNames = std::numeric_limits<std::size_t>::max();
    std::size_t names = 1; // different ones in head + tail
};

struct XmlShape
{
    const char* what;
    std::string text;
    const char* why; // what the refusal says, up to " at byte"; empty: the text reads
    // A juce::String, which some callers take, holds only UTF-8 without NUL.
    bool utf8 = true;
};

inline std::string nestedXml(std::size_t levels)
{
    std::string text;
    text.reserve(levels * 7);
    for (std::size_t i = 0; i < levels; ++i)
        text += "<a>";
    for (std::size_t i = 0; i < levels; ++i)
        text += "</a>";
    return text;
}

// An element of a name no frame has, with attributes of such names: count
// names in all, its own included.
inline std::string xmlOfNewNames(std::size_t count)
{
    std::string element = "<z";
    for (std::size_t i = 1; i < count; ++i)
        element += " z" + std::to_string(i) + "=\"\"";
    return element + "/>";
}

// The frame holding a comment that brings it to exactly bytes.
inline std::string xmlOfBytes(const XmlFrame& frame, std::size_t bytes)
{
    const auto bare = frame.head.size() + frame.tail.size() + 7;
    return frame.head + "<!--" + std::string(bytes - bare, 'p') + "-->" + frame.tail;
}

inline std::vector<XmlShape> refusedXmlShapes(const XmlFrame& f)
{
    const auto in = [&f](const std::string& middle) { return f.head + middle + f.tail; };
    const auto deep = in(nestedXml(100'000));
    std::vector<XmlShape> shapes {
        { "a DOCTYPE", "<!DOCTYPE x>" + in(""), "a DOCTYPE declaration" },
        { "100,000 levels", deep, deep.size() > f.maxBytes ? "longer than" : "nesting deeper than" },
        { "one level past the limit", in(nestedXml(static_cast<std::size_t>(f.maxDepth - f.depth + 1))),
          "nesting deeper than" },
        { "entities that expand (a billion laughs)",
          "<!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>" + in("&b;"),
          "a DOCTYPE declaration" },
        { "an external entity", "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" + in("&e;"),
          "a DOCTYPE declaration" },
        { "a DOCTYPE inside an element", in("<!DOCTYPE x>"), "a DOCTYPE declaration" },
        { "an ENTITY declaration inside an element", in("<!ENTITY e \"x\">"), "a markup declaration" },
        { "an ELEMENT declaration", in("<!ELEMENT e ANY>"), "a markup declaration" },
        { "an element never closed", in("<a>"), "not well-formed XML" },
        { "a start tag cut off", in("<a b=\"1\""), "not well-formed XML" },
        { "an attribute value never closed", in("<a b=\"1/>"), "not well-formed XML" },
        { "a comment never closed", in("<!-- x"), "not well-formed XML" },
        { "a CDATA section never closed", in("<![CDATA[x"), "not well-formed XML" },
        { "the text cut off after its head", f.head, "not well-formed XML" },
        { "one byte over the cap", xmlOfBytes(f, f.maxBytes + 1), "longer than" },
        { "a NUL byte", in(std::string("<a>\0</a>", 8)), "a NUL byte", false },
        { "bytes that are no UTF-8", in("<a>\xc3\x28</a>"), "bytes that are no UTF-8", false },
        { "an encoded surrogate", in("<a>\xed\xa0\x80</a>"), "bytes that are no UTF-8", false },
    };
    if (f.maxElements != std::numeric_limits<std::size_t>::max())
    {
        std::string more;
        for (std::size_t i = f.elements; i <= f.maxElements; ++i)
            more += "<a/>";
        shapes.push_back({ "one element over the limit", in(more), "more than" });
    }
    if (f.maxNames != std::numeric_limits<std::size_t>::max())
        shapes.push_back({ "one name over the limit", in(xmlOfNewNames(f.maxNames - f.names + 1)), "more than" });
    return shapes;
}

inline std::vector<XmlShape> acceptedXmlShapes(const XmlFrame& f)
{
    const auto in = [&f](const std::string& middle) { return f.head + middle + f.tail; };
    std::vector<XmlShape> shapes {
        { "the frame itself", in(""), "" },
        { "exactly the depth limit", in(nestedXml(static_cast<std::size_t>(f.maxDepth - f.depth))), "" },
        { "exactly the cap", xmlOfBytes(f, f.maxBytes), "" },
        { "declarations in a comment, a CDATA section and a value",
          in("<!-- <!DOCTYPE x> --><![CDATA[<!ENTITY e 'x'>]]><a x='<!DOCTYPE x>'/>"), "" },
    };
    if (f.maxElements != std::numeric_limits<std::size_t>::max())
    {
        std::string more;
        for (std::size_t i = f.elements; i < f.maxElements; ++i)
            more += "<a/>";
        shapes.push_back({ "exactly the element limit", in(more), "" });
    }
    if (f.maxNames != std::numeric_limits<std::size_t>::max())
        shapes.push_back({ "exactly the name limit", in(xmlOfNewNames(f.maxNames - f.names)), "" });
    return shapes;
}

// Runs a caller over the texts at the limits and every refused shape:
// unreadable(text) answers whether the caller took the text as an unreadable
// one. bytes: the caller reads bytes, not a juce::String, so the shapes
// that no juce::String holds run too.
inline void expectXmlShapesReadAsTheyShould(const XmlFrame& frame,
                                            const std::function<bool(const std::string&)>& unreadable, bool bytes)
{
    for (const auto& shape : acceptedXmlShapes(frame))
        EXPECT_FALSE(unreadable(shape.text)) << shape.what;
    for (const auto& shape : refusedXmlShapes(frame))
    {
        if (bytes || shape.utf8)
        {
            EXPECT_TRUE(unreadable(shape.text)) << shape.what;
        }
    }
}

// The same, for a caller that names its refusals through notices: the first
// is told as "refused <source> (<why> at byte N): <outcome>", the others of
// that minute are not, and the first of the next minute says how many were
// not.
inline void
expectRefusedXmlShapesReadAsUnreadable(const XmlFrame& frame,
                                       const std::function<bool(const std::string&, RefusedTextNotices&)>& unreadable,
                                       bool bytes, const std::string& source, const std::string& outcome)
{
    RefusalLines told;
    expectXmlShapesReadAsTheyShould(
        frame, [&](const std::string& text) { return unreadable(text, told.notices); }, bytes);
    const auto first = refusedXmlShapes(frame).front();
    ASSERT_EQ(told.lines.size(), 1u);
    EXPECT_EQ(told.lines[0].rfind("refused " + source + " (" + first.why + " at byte ", 0), 0u) << told.lines[0];
    ASSERT_GT(told.lines[0].size(), outcome.size() + 3);
    EXPECT_EQ(told.lines[0].substr(told.lines[0].size() - outcome.size() - 3), "): " + outcome) << told.lines[0];
    expectTheNextMinuteCountsTheUnsaid(told, [&] { return unreadable(first.text, told.notices); });
}

} // namespace testing_support
