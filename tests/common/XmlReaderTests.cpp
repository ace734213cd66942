// The reader of outside XML texts: the refused shapes with their reasons,
// texts right at the limits, the tree it gives, no recursion at any depth,
// its elements beside JUCE's reader's, and the writer that shares its
// library.
#include "common/RefusedTextNotices.h"
#include "common/XmlElementOf.h"
#include "common/XmlReader.h"
#include "common/XmlWriter.h"

#include "tests/support/RefusedXmlShapes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::acceptedXmlShapes;
using testing_support::nestedXml;
using testing_support::refusedXmlShapes;
using testing_support::XmlFrame;

// Carries over the frame's four bounds; literalWhitespace keeps its default.
XmlLimits limitsOf(const XmlFrame& frame)
{
    XmlLimits limits;
    limits.maxBytes = frame.maxBytes;
    limits.maxDepth = frame.maxDepth;
    limits.maxElements = frame.maxElements;
    limits.maxNames = frame.maxNames;
    return limits;
}

// The values are positional, so they have to follow the order of XmlFrame's members. Its texts
// open with the root r, the name the accepted shapes are checked for.
const XmlFrame frame { "<r><s/>", "</r>", 1, 64 * 1024, 64, 1000, 2, 100, 2 };

TEST(XmlReader, EveryRefusedShapeIsRefusedWithItsReason)
{
    for (const auto& shape : refusedXmlShapes(frame))
    {
        SCOPED_TRACE(shape.what);
        const auto tree = XmlTree::read(shape.text, limitsOf(frame));
        EXPECT_FALSE(tree.wasRead());
        EXPECT_FALSE(tree.root().exists());
        // rfind with position 0 can match at the start alone, so this asks whether the refusal
        // begins with the reason. A byte position may follow it.
        EXPECT_EQ(tree.refusal().rfind(shape.why, 0), 0u) << tree.refusal();
    }
}

TEST(XmlReader, TextsRightAtTheLimitsAreRead)
{
    for (const auto& shape : acceptedXmlShapes(frame))
    {
        SCOPED_TRACE(shape.what);
        const auto tree = XmlTree::read(shape.text, limitsOf(frame));
        EXPECT_TRUE(tree.wasRead()) << tree.refusal();
        EXPECT_EQ(tree.root().name(), "r");
        EXPECT_TRUE(tree.refusal().empty());
    }
    // Checks the helper itself: a text shorter than maxBytes would be read too, and would say
    // nothing about the limit.
    EXPECT_EQ(testing_support::xmlOfBytes(frame, frame.maxBytes).size(), frame.maxBytes);
}

TEST(XmlReader, RefusalsSayWhatAndWhere)
{
    // The default limits, whose depth bound is the 64 that the nesting refusal below names.
    const XmlLimits limits;
    const auto refusal = [&](const std::string& text) { return XmlTree::read(text, limits).refusal(); };
    // Bytes count from 0: the closing tag starts at byte 6, and the name that does not match b is
    // at byte 8.
    EXPECT_EQ(refusal("<a><b></a>"), "not well-formed XML (Start-end tags mismatch) at byte 8");
    EXPECT_EQ(refusal(""), "not well-formed XML (No document element found)");
    // The text is 11 bytes long, so byte 10 is its last.
    EXPECT_EQ(refusal("  just text"), "not well-formed XML (No document element found) at byte 10");
    EXPECT_EQ(refusal("<a><!ENTITY e 'x'></a>"), "a markup declaration at byte 3");
    EXPECT_EQ(refusal("<a><!DOCTYPE x></a>"), "a DOCTYPE declaration at byte 3");
    // The length 5 keeps the NUL in the string; without it the text would be a plain, well-formed
    // <a/>.
    EXPECT_EQ(refusal(std::string("<a/>\0", 5)), "a NUL byte at byte 4");
    EXPECT_EQ(refusal("<a>\xff</a>"), "bytes that are no UTF-8 at byte 3");
    // One element around 64 nested ones makes 65 levels. Each opening tag before the innermost
    // takes 3 bytes, so level 65 opens at 3 * 64 = 192.
    EXPECT_EQ(refusal("<a>" + nestedXml(64) + "</a>"), "nesting deeper than 64 levels at byte 192");
    XmlLimits few;
    few.maxElements = 2;
    // a and b use up the two elements, and c, the third, opens at byte 7.
    EXPECT_EQ(XmlTree::read("<a><b/><c/></a>", few).refusal(), "more than 2 elements at byte 7");
    XmlLimits names;
    names.maxNames = 3;
    // Element and attribute names share one count. a, b and c are the three allowed, the element b
    // with its attribute a adds none, and d is the fourth, at byte 13 + 9 = 22.
    EXPECT_EQ(XmlTree::read("<a b='' c=''><b a=''/><d/></a>", names).refusal(), "more than 3 different names at byte 22");
    EXPECT_TRUE(XmlTree::read("<a b='' c=''><b a='' b=''/><c/></a>", names).wasRead()) << "each name counts once";
    few.maxBytes = 10;
    // The text has 11 bytes, one too many. This refusal names no byte, as it concerns the length
    // of the whole.
    EXPECT_EQ(XmlTree::read("<a>text</a>", few).refusal(), "longer than 10 bytes");
    // A tree made without a text is neither read nor refused, so an empty refusal alone does not
    // mean that a text was read.
    EXPECT_TRUE(XmlTree().refusal().empty());
    EXPECT_FALSE(XmlTree().wasRead());
}

// A text cut off anywhere is refused at a byte it has: the last one read
// when the text ends inside a name, a value or a tag.
TEST(XmlReader, ATextCutOffAnywhereIsRefusedAtOneOfItsBytes)
{
    const std::string whole = "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"key\" val=\"a &amp; b\"/>"
                              "<!-- c --><x><![CDATA[d]]></x><?p i?></PROPERTIES>";
    // Stops one byte short of the whole, which is well-formed and would give no refusal to look
    // at.
    for (std::size_t length = 1; length < whole.size(); ++length)
    {
        const auto cut = whole.substr(0, length);
        SCOPED_TRACE(cut);
        const auto refusal = XmlTree::read(cut, XmlLimits {}).refusal();
        const auto at = refusal.rfind(" at byte ");
        // Has to stop the test here: npos + 9 would wrap round to 8, and the number would be taken
        // from the wrong place.
        ASSERT_NE(at, std::string::npos) << refusal;
        // 9 is the length of " at byte ". Offsets start at 0, so the last byte of a cut text is
        // length - 1.
        EXPECT_LT(std::stoul(refusal.substr(at + 9)), length) << refusal;
    }
    // The text ends after 4 bytes, and the refusal names byte 3, the b, not the end behind it.
    EXPECT_EQ(XmlTree::read("<a b", XmlLimits {}).refusal(),
              "not well-formed XML (Error parsing element attribute) at byte 3");
    EXPECT_EQ(XmlTree::read("", XmlLimits {}).refusal(), "not well-formed XML (No document element found)")
        << "an empty text has no byte to name";
}

TEST(XmlReader, ATreeOfElementsAttributesAndTextsInTheTextsOrder)
{
    // The text mixes a repeated attribute, a CDATA section between two texts, a comment, a
    // processing instruction and indentation. Values come out as UTF-8 although the first line
    // declares ISO-8859-1: &#233; is expected as the two bytes C3 A9.
    const auto tree = XmlTree::read("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!-- c -->\n"
                                    "<root a=\"1\" b='&lt;&amp;&#233;' a=\"2\">\n"
                                    "  <one>first<![CDATA[<raw>]]>last</one>\n"
                                    "  <two x=\"y\"><deep/></two>\n"
                                    "  <?pi skipped?>\n"
                                    "  <one>again</one>\n"
                                    "</root>",
                                    XmlLimits {});
    ASSERT_TRUE(tree.wasRead()) << tree.refusal();
    const auto root = tree.root();
    EXPECT_TRUE(root.isElement());
    EXPECT_FALSE(root.isText());
    EXPECT_EQ(root.name(), "root");
    EXPECT_FALSE(root.parent().exists()) << "nothing above the root";
    std::vector<std::pair<std::string, std::string>> attributes;
    // The walk meets both attributes named a, while a lookup by name stops at the first.
    for (auto a = root.firstAttribute(); a.exists(); a = a.next())
        attributes.emplace_back(a.name(), a.value());
    EXPECT_EQ(attributes,
              (std::vector<std::pair<std::string, std::string>> { { "a", "1" }, { "b", "<&\xc3\xa9" }, { "a", "2" } }));
    EXPECT_EQ(root.attribute("a").value(), "1") << "the first of a repeated name";
    EXPECT_FALSE(root.attribute("c").exists());

    std::vector<std::string> children;
    // Iterating over a node gives its direct children, so deep, which is inside two, is not among
    // them.
    for (const auto child : root)
        children.emplace_back(child.name());
    EXPECT_EQ(children, (std::vector<std::string> { "one", "two", "one" })) << "white space, comments and PIs are gone";
    const auto one = root.child("one");
    // childText gives the first text child and does not join the parts: this element has three,
    // and "<raw>" and "last" are left out.
    EXPECT_EQ(one.childText(), "first");
    std::vector<std::string> texts;
    for (const auto part : one)
    {
        EXPECT_TRUE(part.isText());
        EXPECT_EQ(part.name(), "");
        texts.emplace_back(part.text());
    }
    EXPECT_EQ(texts, (std::vector<std::string> { "first", "<raw>", "last" }));
    EXPECT_EQ(one.parent(), root);
    EXPECT_FALSE(root.child("three").exists());
    EXPECT_EQ(root.child("two").child("deep").name(), "deep");
    EXPECT_EQ(root.text(), "") << "an element has no text of its own";

    // Document order, and past a node's inside.
    std::vector<std::string> order;
    // next() goes into a node first, then to its sibling, then to what follows its parent: after
    // 'last' comes two, then deep inside it, then the second one.
    for (auto node = root; node.exists(); node = node.next())
        order.emplace_back(node.isElement() ? std::string(node.name()) : "'" + std::string(node.text()) + "'");
    EXPECT_EQ(order, (std::vector<std::string> { "root", "one", "'first'", "'<raw>'", "'last'", "two", "deep", "one",
                                                 "'again'" }));
    // With false the inside is passed over: from the first one straight to two, without its three
    // texts.
    EXPECT_EQ(root.child("one").next(false).name(), "two");
    EXPECT_FALSE(root.next(false).exists());
    // A step from an empty node gives an empty node again, which is what ends a walk like the loop
    // above.
    EXPECT_FALSE(XmlNode().next().exists());

    // What stands beside the root at the top.
    const auto top = XmlTree::read("<a/> text <![CDATA[x]]><b/>", XmlLimits {});
    ASSERT_TRUE(top.wasRead()) << top.refusal();
    EXPECT_EQ(top.root().nextSibling().text(), "x");
    EXPECT_FALSE(top.root().nextSibling().parent().exists());
    EXPECT_EQ(top.root().next().next().name(), "b");
}

TEST(XmlReader, WhiteSpaceIsNormalisedUnlessItIsToStayLiteral)
{
    const std::string text = "<a v=\"x\ty\r\nz\">l\r\nm</a>";
    const auto normalised = XmlTree::read(text, XmlLimits {});
    // In an attribute the tab becomes a space, and the two bytes of the line end become a single
    // one.
    EXPECT_EQ(normalised.root().attribute("v").value(), "x y z");
    // In an element's text a line end stays a line end, with \r\n reduced to \n.
    EXPECT_EQ(normalised.root().childText(), "l\nm");
    XmlLimits literal;
    // With this set, both the value and the text keep their bytes as they were written.
    literal.literalWhitespace = true;
    const auto kept = XmlTree::read(text, literal);
    EXPECT_EQ(kept.root().attribute("v").value(), "x\ty\r\nz");
    EXPECT_EQ(kept.root().childText(), "l\r\nm");
}

// Neither the reader, its walk, the tree's end nor the writer's copy keeps a
// stack per level: a million levels where JUCE's recursive reader
// overflowed.
TEST(XmlReader, AMillionLevelsWithoutRecursion)
{
    constexpr std::size_t levels = 1'000'000;
    const auto text = nestedXml(levels);
    XmlLimits deep;
    // The text has 999999 * 7 + 4 = 6999997 bytes, so the size bound is raised along with the
    // depth.
    deep.maxBytes = text.size();
    deep.maxDepth = static_cast<int>(levels);
    {
        // The block ends the tree before the text is read again, so taking down a million levels
        // is part of the test.
        const auto tree = XmlTree::read(text, deep);
        ASSERT_TRUE(tree.wasRead()) << tree.refusal();
        // Starts at 1 for the root, as the loop counts the steps below it.
        std::size_t depth = 1;
        for (auto at = tree.root(); at.firstChild().exists(); at = at.firstChild())
            ++depth;
        EXPECT_EQ(depth, levels);
        XmlWriter writer;
        writer.copy(tree.root());
        const auto written = writer.text(XmlWriter::Layout::raw);
        ASSERT_TRUE(written.has_value());
        // The <?xml ...?> line, every <a> and </a> but the innermost, which is <a/>.
        EXPECT_EQ(written->size(), 21 + (levels - 1) * 7 + 4);
    }
    deep.maxDepth = static_cast<int>(levels - 1);
    // The innermost element, level 1000000, is the one too deep. It opens behind 999999 tags of 3
    // bytes, at byte 2999997 = 3 * levels - 3.
    EXPECT_EQ(XmlTree::read(text, deep).refusal(), "nesting deeper than " + std::to_string(levels - 1)
                                                       + " levels at byte " + std::to_string(3 * levels - 3));
}

// The elements are those JUCE's reader made of the texts it read safely.
TEST(XmlElementOf, ElementsAreTheOnesJucesReaderMade)
{
    const char* texts[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cereal>\n  <value0>\n    <name>Interview &amp; more</name>\n"
        "    <colour>5</colour>\n    <extra kind=\"console\">kept<inner>1</inner> tail</extra>\n  </value0>\n</cereal>\n",
        "<PROPERTIES><VALUE name=\"Mixara2Port\" val=\"1234\"/><VALUE name=\"Key\" val=\"a&#10;b\"/>"
        "<VALUE name=\"x\"><inner a=\"1\">text<![CDATA[<c>]]></inner></VALUE></PROPERTIES>",
        // A repeated name stays, in its place.
        "<r b=\"1\" a=\"2\" b=\"3\"><c/>t<d x=\"y\" w=\"v\"/><c n=\"1\"/>u</r>",
    };
    XmlLimits literal;
    literal.literalWhitespace = true;
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        const auto ours = xmlElementOf(XmlTree::read(text, literal).root());
        const auto juces = juce::parseXML(juce::String::fromUTF8(text));
        // Both are asserted, as the comparison dereferences them.
        ASSERT_NE(ours, nullptr);
        ASSERT_NE(juces, nullptr);
        // Compares the trees as JUCE prints them, so a difference in names, values, texts or their
        // order shows up as a difference in the string.
        EXPECT_EQ(ours->toString(), juces->toString());
    }
    // An empty node, such as the root of a refused text, gives a null pointer, so callers have to
    // check before using the element.
    EXPECT_EQ(xmlElementOf(XmlNode()), nullptr);
}

// Every child and attribute of a wide element, in the text's order.
TEST(XmlElementOf, AWideElementKeepsEveryChildAndAttributeInOrder)
{
    constexpr int count = 20000;
    std::string text = "<r";
    // Values run against the index, from a0="20000" to a19999="1", so a name paired with another
    // attribute's value is noticed.
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "=\"" + std::to_string(count - i) + "\"";
    text += ">";
    // Even places are elements carrying their index, odd ones CDATA sections holding theirs, so
    // elements and texts have to keep their order among each other too.
    for (int i = 0; i < count; ++i)
        text += i % 2 == 0 ? "<c i=\"" + std::to_string(i) + "\"/>" : "<![CDATA[" + std::to_string(i) + "]]>";
    text += "</r>";
    XmlLimits wide;
    // The byte limit alone is raised. The 20003 different names (r, c, i and a0 to a19999) have to
    // fit the defaults.
    wide.maxBytes = text.size();
    const auto tree = XmlTree::read(text, wide);
    ASSERT_TRUE(tree.wasRead()) << tree.refusal();
    const auto made = xmlElementOf(tree.root());
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->getNumAttributes(), count);
    ASSERT_EQ(made->getNumChildElements(), count);
    int i = 0;
    for (const auto* child : made->getChildIterator())
    {
        const auto expected = juce::String(i);
        if (i % 2 == 0)
            EXPECT_EQ(child->getStringAttribute("i"), expected);
        else
            EXPECT_EQ(child->getText(), expected);
        ++i;
    }
    // JUCE finds an attribute by index by walking a linked list from the front, so looking up all
    // 20000 would take quadratic time. The two ends, the second and the middle stand for the rest.
    for (const int at : { 0, 1, count / 2, count - 1 })
    {
        EXPECT_EQ(made->getAttributeName(at), "a" + juce::String(at));
        EXPECT_EQ(made->getAttributeValue(at), juce::String(count - at));
    }
}

TEST(XmlElementOf, AnOutsideTextIsATreeOrARefusalTold)
{
    ManualClock clock;
    std::vector<std::string> lines;
    // The callback stands in for the log. It keeps a reference to lines, which is therefore
    // declared first.
    RefusedTextNotices notices(clock, [&](const std::string& line) { lines.push_back(line); });
    const XmlSource from { "a test text", "it is passed over" };
    const auto read = readOutsideXml("<a b=\"c\"/>", XmlLimits {}, from, notices);
    ASSERT_TRUE(read.wasRead());
    EXPECT_EQ(read.root().attribute("b").value(), "c");
    // A text that was read leaves no notice.
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(readOutsideXml("<!DOCTYPE a><a/>", XmlLimits {}, from, notices).wasRead());
    ASSERT_EQ(lines.size(), 1u);
    // The source's first string names the text in the notice, and the refusal follows in brackets.
    // The prefix stops before the byte number, which is left open here.
    EXPECT_EQ(lines[0].rfind("refused a test text (a DOCTYPE declaration at byte ", 0), 0u) << lines[0];
}

TEST(XmlWriter, WritesElementsAttributesAndCopiesInEitherLayout)
{
    const auto read = XmlTree::read("<src k=\"v\"><s>t &amp; u</s></src>", XmlLimits {});
    ASSERT_TRUE(read.wasRead());
    XmlWriter writer;
    // Calls nest: an attribute goes to the element opened last, and a close ends the innermost
    // open one. copy adds the whole element s with its text, and the last close ends top.
    writer.open("top");
    writer.attribute("name", "a \"quoted\" <b> & c");
    writer.open("group");
    writer.close();
    writer.copy(read.root().child("s"));
    writer.close();
    // In the value the quote, < and & are escaped while > stays. text() gives an optional, and an
    // empty one would not equal the literal either.
    EXPECT_EQ(writer.text(XmlWriter::Layout::raw),
              "<?xml version=\"1.0\"?><top name=\"a &quot;quoted&quot; &lt;b> &amp; c\"><group/><s>t &amp; u</s>"
              "</top>");
    // The same writer is asked again in the other layout. An element that holds text stays on one
    // line, as breaks inside it would change the text.
    EXPECT_EQ(writer.text(XmlWriter::Layout::tabs), "<?xml version=\"1.0\"?>\n<top name=\"a &quot;quoted&quot; "
                                                    "&lt;b> &amp; c\">\n\t<group />\n\t<s>t &amp; u</s>\n</top>\n");
    XmlWriter empty;
    // With nothing opened the result is still a text, the declaration alone.
    EXPECT_EQ(empty.text(XmlWriter::Layout::raw), "<?xml version=\"1.0\"?>");
}

} // namespace
