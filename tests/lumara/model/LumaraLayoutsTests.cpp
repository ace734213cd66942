// The layout reader on the console's layout document, its icons against
// libxml2's xmllint and Python's ElementTree, and the default placement of
// a new picture-in-picture layer.
#include "lumara/model/LumaraLayouts.h"

#include "tests/support/RefusedXmlShapes.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Element = LumaraLayouts::Element;

// Tests address this document by position, so group 0 must stay the two picture-in-picture
// layouts, group 1 the empty one and group 2 the one that relies on defaults. Reordering it breaks
// the icon cases, which hold plain indices. The untidy values are deliberate: " 10 " with spaces,
// an empty height, a fractional scale, a Rectangle without attributes and a Layout without a name.
const char* const fixture = R"(<?xml version="1.0" encoding="UTF-8"?>
<PipLayouts>
  <LayoutGroup name="Picture in picture">
    <Layout name="Corner">
      <Rectangle name="Main" left="0" top="0" cropL="0" cropT="0" cropR="1920" cropB="1080" height="1080" scale="100" iconColour="white"/>
      <Rectangle name="Inset" left="1344" top="54" cropL="0" cropT="0" cropR="1920" cropB="1080" scale="50" iconColour="#FF0055"/>
    </Layout>
    <Layout name="Cropped">
      <Rectangle name="Middle" left=" 10 " top="-20" cropL="480" cropT="8" cropR="1440" cropB="1088" height="" scale="12.5" iconColour="red"/>
    </Layout>
  </LayoutGroup>
  <LayoutGroup name="Empty"/>
  <LayoutGroup name="Defaults">
    <Layout name="Bare"><Rectangle/></Layout>
    <Layout/>
  </LayoutGroup>
</PipLayouts>
)";

// The arguments are in the units of the read table, not of the document: scale is a factor, so
// "50" in the text is 0.5f here, and a height of -1 stands for none given.
Element element(const char* name, int left, int top, int cropL, int cropT, int cropR, int cropB, int height,
                float scale, const char* colour)
{
    // Values are matched by position, so a swap among the integers would still compile and just
    // compare wrongly.
    return Element { name, left, top, cropL, cropT, cropR, cropB, height, scale, colour };
}

// Each icon's root tag, size and view box, then per rectangle its x, y,
// width, height, stroke, stroke-width and fill, as ElementTree reads them.
std::vector<std::string> iconAsPythonReadsIt(const juce::String& icon)
{
    // The script reads raw bytes from standard input, which leaves the decoding to the XML parser.
    // ElementTree writes a tag as its namespace in braces followed by the local name. An absent
    // attribute prints as None, while an empty one prints as nothing between two spaces, so the
    // two can be told apart.
    const auto run = testing_support::runCapturing(
        { "/usr/bin/python3", "-c",
          "import sys, xml.etree.ElementTree as ET\n"
          "root = ET.fromstring(sys.stdin.buffer.read())\n"
          "print(root.tag, root.get('width'), root.get('height'), root.get('viewBox'))\n"
          "for r in root:\n"
          "    print(r.tag, *[r.get(k) for k in ('x', 'y', 'width', 'height', 'stroke', 'stroke-width', 'fill')])\n" },
        icon.toStdString());
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed run is
    // recorded here and the caller's comparison still goes ahead.
    EXPECT_EQ(run.status, 0);
    std::vector<std::string> lines;
    juce::StringArray split;
    split.addLines(juce::String::fromUTF8(run.output.data(), static_cast<int>(run.output.size())));
    // Blank entries left by the split would upset the comparison, which expects one line for the
    // root and one for each child.
    split.removeEmptyStrings();
    for (const auto& line : split)
        lines.push_back(line.toStdString());
    return lines;
}

bool xmllintAccepts(const juce::String& text)
{
    // The lone dash makes xmllint read standard input and --noout keeps it from printing the
    // document, so the exit status alone is the verdict. It covers well-formedness, not whether
    // the SVG makes sense.
    const auto run = testing_support::runCapturing({ "/usr/bin/xmllint", "--noout", "-" }, text.toStdString());
    return run.status == 0;
}

TEST(LumaraLayouts, StartsWithNoGroup)
{
    LumaraLayouts layouts;
    EXPECT_TRUE(layouts.layoutGroups.empty());
    EXPECT_FALSE(defaultPipPlacement(layouts).has_value());
}

TEST(LumaraLayouts, TheFixtureGivesItsGroupsLayoutsAndRectanglesWithDefaultsForMissingAttributes)
{
    LumaraLayouts layouts;
    const auto result = layouts.ReadLayouts(fixture);
    ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();

    // The size checks are fatal because the lines after them index without a bounds check.
    ASSERT_EQ(layouts.layoutGroups.size(), 3u);
    const auto& pip = layouts.layoutGroups[0];
    EXPECT_EQ(pip.name, "Picture in picture");
    ASSERT_EQ(pip.layouts.size(), 2u);
    EXPECT_EQ(pip.layouts[0].name, "Corner");
    // "50" per cent is 0.5; an empty height is a missing one.
    EXPECT_EQ(pip.layouts[0].elements,
              (std::vector<Element> { element("Main", 0, 0, 0, 0, 1920, 1080, 1080, 1.0f, "white"),
                                      element("Inset", 1344, 54, 0, 0, 1920, 1080, -1, 0.5f, "#FF0055") }));
    EXPECT_EQ(pip.layouts[1].name, "Cropped");
    // Surrounding spaces are dropped from " 10 ", and 12.5 per cent becomes 0.125. The scales in
    // the fixture come out as 1, 0.5 and 0.125, which a float holds exactly, so comparing with
    // equality is sound.
    EXPECT_EQ(pip.layouts[1].elements,
              (std::vector<Element> { element("Middle", 10, -20, 480, 8, 1440, 1088, -1, 0.125f, "red") }));

    EXPECT_EQ(layouts.layoutGroups[1].name, "Empty");
    EXPECT_TRUE(layouts.layoutGroups[1].layouts.empty());

    const auto& defaults = layouts.layoutGroups[2];
    EXPECT_EQ(defaults.name, "Defaults");
    ASSERT_EQ(defaults.layouts.size(), 2u);
    // A Rectangle without attributes must equal a default-built Element. The next check spells the
    // same defaults out as numbers, so a change to the struct's own defaults cannot slip through
    // by altering both sides at once.
    EXPECT_EQ(defaults.layouts[0].elements, (std::vector<Element> { Element {} }));
    EXPECT_EQ(defaults.layouts[0].elements[0], element("", 0, 0, 0, 0, 1920, 1080, -1, 1.0f, ""));
    // A Layout with neither name nor children still takes its place in the table instead of being
    // skipped.
    EXPECT_EQ(defaults.layouts[1].name, "");
    EXPECT_TRUE(defaults.layouts[1].elements.empty());
}

TEST(LumaraLayouts, EachIconIsWellFormedSvgWithOneRectanglePerElement)
{
    LumaraLayouts layouts;
    ASSERT_TRUE(layouts.ReadLayouts(fixture).wasOk());

    // Root tag, width, height and view box, in the order the Python script prints them.
    const std::string head = "{http://www.w3.org/2000/svg}svg 1920 1080 0 0 1920 1080";
    const std::string rect = "{http://www.w3.org/2000/svg}rect ";
    struct Case
    {
        std::size_t group, layout;
        std::vector<std::string> lines;
    };
    // A rectangle's size is its crop span times its scale: Inset has 1920 x 0.5 = 960 by 1080 x
    // 0.5 = 540. The bare rectangle has an empty stroke, hence the two spaces before its 50. Group
    // 1 has no layouts and so no icon to check.
    const std::vector<Case> cases {
        { 0, 0, { head, rect + "0 0 1920 1080 white 50 none", rect + "1344 54 960 540 #FF0055 50 none" } },
        // (1440 - 480) x 0.125 and (1088 - 8) x 0.125.
        { 0, 1, { head, rect + "10 -20 120 135 red 50 none" } },
        { 2, 0, { head, rect + "0 0 1920 1080  50 none" } },
        { 2, 1, { head } },
    };
    for (const auto& c : cases)
    {
        // These indices are unchecked and hold only while the fixture keeps its order.
        const auto& icon = layouts.layoutGroups[c.group].layouts[c.layout].icon;
        SCOPED_TRACE(icon.toStdString());
        EXPECT_TRUE(xmllintAccepts(icon));
        EXPECT_EQ(iconAsPythonReadsIt(icon), c.lines);
    }
}

TEST(LumaraLayouts, AnIconStaysWellFormedWhateverTheColourNameAndSizes)
{
    // Markup characters, a control character and a non-character (both
    // valid as references in the document, not in the icon), and crop edges
    // that give a negative or the largest size.
    const char* const text = R"(<LayoutGroup><Layout>
        <Rectangle iconColour="a&amp;b&quot;c&lt;d&gt;e'f&#x1;g&#xFFFF;h&#x20AC;" cropL="100" cropR="50"/>
        <Rectangle cropL="-65536" cropR="65536" cropT="65536" cropB="-65536" scale="10000"/>
        </Layout></LayoutGroup>)";
    LumaraLayouts layouts;
    ASSERT_TRUE(layouts.ReadLayouts(text).wasOk());
    // Nothing has checked the sizes yet, so at() is used: a missing group or layout throws instead
    // of reading past the end.
    const auto& icon = layouts.layoutGroups.at(0).layouts.at(0).icon;
    SCOPED_TRACE(icon.toStdString());
    EXPECT_TRUE(xmllintAccepts(icon));
    const std::string rect = "{http://www.w3.org/2000/svg}rect ";
    // The first width is 50 - 100 = -50, which the icon shows as 0, with the default height of
    // 1080. The second is (65536 + 65536) x 100 = 13107200 wide, and its negative height is 0 too.
    // References 1 and FFFF vanish from the colour, leaving f, g and h side by side, while the
    // euro sign survives as its three UTF-8 bytes.
    EXPECT_EQ(iconAsPythonReadsIt(icon),
              (std::vector<std::string> { "{http://www.w3.org/2000/svg}svg 1920 1080 0 0 1920 1080",
                                          rect + "0 0 0 1080 a&b\"c<d>e'fgh\xE2\x82\xAC 50 none",
                                          rect + "0 0 13107200 0  50 none" }));
}

TEST(LumaraLayouts, GroupsAreFoundAnywhereAndOnlyTheirDirectChildrenCount)
{
    const char* const text = R"(<Root><Wrapper>
          <LayoutGroup name="deep"><Layout name="a"><Rectangle left="1"/><Box><Rectangle left="2"/></Box></Layout>
            <Other><Layout name="not a child"/></Other>
            <LayoutGroup name="inner"><Layout name="inner layout"/></LayoutGroup>
          </LayoutGroup></Wrapper>
          <Layout name="outside a group"><Rectangle/></Layout>
          <LayoutGroup name="second"/>
        </Root>)";
    LumaraLayouts layouts;
    ASSERT_TRUE(layouts.ReadLayouts(text).wasOk());
    // Two groups and not three: once a group is found, a LayoutGroup nested inside it is not taken
    // as another. "deep" counts although it sits below a Wrapper.
    ASSERT_EQ(layouts.layoutGroups.size(), 2u);
    EXPECT_EQ(layouts.layoutGroups[0].name, "deep");
    ASSERT_EQ(layouts.layoutGroups[0].layouts.size(), 1u);
    EXPECT_EQ(layouts.layoutGroups[0].layouts[0].name, "a");
    // The Rectangle with left 2 is a grandchild through Box and must not be counted.
    ASSERT_EQ(layouts.layoutGroups[0].layouts[0].elements.size(), 1u);
    EXPECT_EQ(layouts.layoutGroups[0].layouts[0].elements[0].left, 1);
    EXPECT_EQ(layouts.layoutGroups[1].name, "second");
}

TEST(LumaraLayouts, DefaultPipPlacementComesFromTheFirstLayoutsSecondElement)
{
    struct Case
    {
        const char* name;
        const char* text;
        std::optional<PipPlacement> placement;
    };
    // Groups without layouts are passed over, but the search stops at the first layout it meets.
    // If that layout has fewer than two rectangles there is no placement, even when a later one
    // has two. The expected values are scale, left and top, so scale="25" left="96" top="756"
    // gives 0.25, 96 and 756.
    const std::vector<Case> cases {
        { "the fixture", fixture, PipPlacement { 0.5f, 1344, 54 } },
        { "an empty first group is passed over",
          R"(<a><LayoutGroup/><LayoutGroup><Layout><Rectangle/><Rectangle scale="25" left="96" top="756"/>
             <Rectangle left="7"/></Layout></LayoutGroup></a>)",
          PipPlacement { 0.25f, 96, 756 } },
        { "second element with defaults", R"(<LayoutGroup><Layout><Rectangle/><Rectangle/></Layout></LayoutGroup>)",
          PipPlacement { 1.0f, 0, 0 } },
        { "first layout with one element, a later one with two",
          R"(<LayoutGroup><Layout><Rectangle/></Layout><Layout><Rectangle/><Rectangle left="5"/></Layout></LayoutGroup>)",
          std::nullopt },
        { "first layout empty", R"(<LayoutGroup><Layout/></LayoutGroup>)", std::nullopt },
        { "no layout", R"(<LayoutGroup/>)", std::nullopt },
        { "no text", "", std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LumaraLayouts layouts;
        // Even the empty text must be read successfully, so a missing placement here comes from
        // the table's contents and not from a refused document.
        ASSERT_TRUE(layouts.ReadLayouts(c.text).wasOk());
        EXPECT_EQ(defaultPipPlacement(layouts), c.placement);
    }
}

juce::String repeated(const juce::String& piece, int times)
{
    // The pieces are gathered as UTF-8 bytes and converted once at the end, which matters for the
    // document with 100 000 levels.
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece.toStdString();
    return juce::String::fromUTF8(out.data(), static_cast<int>(out.size()));
}

// A document of exactly bytes bytes: the text padded with a comment.
juce::String paddedTo(const juce::String& text, std::size_t bytes)
{
    // The 7 is the comment's own markup, four bytes to open and three to close. "<LayoutGroup/>"
    // has 14 bytes, so a target of 100 would leave room for 79 letters. The target must be at
    // least the text plus 7, since the subtraction is unsigned and would wrap.
    const auto room = static_cast<int>(bytes - text.getNumBytesAsUTF8() - 7);
    return text + "<!--" + juce::String::repeatedString("x", room) + "-->";
}

TEST(LumaraLayouts, BoundsAreTakenUpToTheirLimit)
{
    const auto rectangles = [](int n) {
        return "<LayoutGroup><Layout>" + repeated("<Rectangle/>", n) + "</Layout></LayoutGroup>";
    };
    struct Case
    {
        const char* name;
        juce::String text;
        std::size_t groups, layouts, elements;
    };
    // These are the largest accepted values, and the test of bad documents goes one past them.
    // Sixteen layouts in each of 64 groups make 1024, so that case meets two limits at once. The
    // DOCTYPE and ENTITY in a comment and in CDATA are plain text there, so a bare search for
    // those words would wrongly refuse the document.
    const std::vector<Case> cases {
        { "64 groups", "<a>" + repeated("<LayoutGroup/>", 64) + "</a>", 64, 0, 0 },
        { "1024 layouts", "<a>" + repeated("<LayoutGroup>" + repeated("<Layout/>", 16) + "</LayoutGroup>", 64) + "</a>",
          64, 1024, 0 },
        { "8192 rectangles", rectangles(8192), 1, 1, 8192 },
        { "exactly the size bound", paddedTo("<LayoutGroup/>", LumaraLayouts::maxTextBytes), 1, 0, 0 },
        { "DOCTYPE inside a comment and CDATA", "<a><!-- <!DOCTYPE a> --><![CDATA[<!ENTITY x 'y'>]]><LayoutGroup/></a>",
          1, 0, 0 },
        { "whitespace only", " \r\n\t ", 0, 0, 0 },
        { "no group", "<a><Layout><Rectangle/></Layout></a>", 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LumaraLayouts layouts;
        const auto result = layouts.ReadLayouts(c.text);
        ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();
        // Layouts and rectangles are totalled over the whole table because the cases spread them
        // over many groups.
        std::size_t layoutCount = 0, elementCount = 0;
        for (const auto& g : layouts.layoutGroups)
            for (const auto& l : g.layouts)
            {
                ++layoutCount;
                elementCount += l.elements.size();
            }
        EXPECT_EQ(layouts.layoutGroups.size(), c.groups);
        EXPECT_EQ(layoutCount, c.layouts);
        EXPECT_EQ(elementCount, c.elements);
    }
}

TEST(LumaraLayouts, ABadDocumentLeavesAnEmptyTableAndSaysWhy)
{
    // The rectangle is named so that the error text can say which one is at fault, as the "a word"
    // case expects.
    const auto rect = [](const char* attributes) {
        return juce::String("<LayoutGroup><Layout><Rectangle name=\"r\" ") + attributes + "/></Layout></LayoutGroup>";
    };
    struct Case
    {
        const char* name;
        juce::String text;
        const char* reason; // a part of the error text
    };
    // Several of these pair with an accepted value elsewhere: a crop edge of 65536 is read and
    // 65537 refused, a scale of 10000 is read and 10000.5 refused. The entity case must fail on
    // its DOCTYPE, as the expected reason shows, not on what &b; would expand to.
    const std::vector<Case> cases {
        { "not XML", "layouts", "not well-formed" },
        { "unclosed", "<LayoutGroup><Layout>", "not well-formed" },
        { "entity bomb",
          R"(<?xml version="1.0"?><!DOCTYPE l [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]>
             <LayoutGroup name="&b;"/>)",
          "DOCTYPE declaration" },
        { "a lone ENTITY", "<a><!ENTITY x 'y'><LayoutGroup/></a>", "markup declaration" },
        { "one byte over the bound", paddedTo("<LayoutGroup/>", LumaraLayouts::maxTextBytes + 1), "longer than" },
        // Read without recursion, and refused past 64 levels.
        { "100 000 levels", repeated("<a>", 100'000) + "<LayoutGroup/>" + repeated("</a>", 100'000),
          "nesting deeper than 64 levels" },
        { "65 groups", "<a>" + repeated("<LayoutGroup/>", 65) + "</a>", "more than 64 layout groups" },
        { "1025 layouts", "<LayoutGroup>" + repeated("<Layout/>", 1025) + "</LayoutGroup>", "more than 1024 layouts" },
        { "8193 rectangles", "<LayoutGroup><Layout>" + repeated("<Rectangle/>", 8193) + "</Layout></LayoutGroup>",
          "more than 8192 rectangles" },
        { "a word", rect("left=\"ten\""), "Rectangle \"r\" has left \"ten\"" },
        { "a fraction", rect("top=\"12.5\""), "has top" },
        { "a sign and a space", rect("cropL=\"- 1\""), "has cropL" },
        { "a number and more", rect("cropR=\"1920px\""), "has cropR" },
        { "past the bound", rect("cropB=\"65537\""), "has cropB" },
        { "beyond int", rect("height=\"99999999999\""), "has height" },
        { "negative scale", rect("scale=\"-1\""), "has scale" },
        { "scale past the bound", rect("scale=\"10000.5\""), "has scale" },
        { "NaN scale", rect("scale=\"nan\""), "has scale" },
        { "infinite scale", rect("scale=\"inf\""), "has scale" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LumaraLayouts layouts;
        // The table is filled first, so finding it empty afterwards proves that the failed read
        // cleared it. On a new object that check would pass without any clearing.
        ASSERT_TRUE(layouts.ReadLayouts(fixture).wasOk());
        const auto result = layouts.ReadLayouts(c.text);
        EXPECT_TRUE(result.failed());
        EXPECT_TRUE(result.getErrorMessage().contains(c.reason)) << result.getErrorMessage();
        EXPECT_TRUE(layouts.layoutGroups.empty());
    }
}

// Every shape the XML reader refuses leaves an empty table; the texts right
// at its limits are read.
TEST(LumaraLayouts, EveryRefusedShapeLeavesAnEmptyTable)
{
    testing_support::XmlFrame frame;
    frame.head = "<a><LayoutGroup name=\"g\"><Layout name=\"l\"><Rectangle name=\"r\"/></Layout></LayoutGroup>";
    frame.tail = "</a>";
    frame.maxBytes = LumaraLayouts::maxTextBytes;
    // The head holds four elements: a, LayoutGroup, Layout and Rectangle. Keep this number in step
    // with it.
    frame.elements = 4;
    testing_support::expectXmlShapesReadAsTheyShould(
        frame,
        [](const std::string& text) {
            LumaraLayouts layouts;
            const auto result = layouts.ReadLayouts(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())));
            // The head contributes exactly one group, so an accepted text must give one and a
            // refused text none. A partly filled table would fail either way.
            EXPECT_EQ(layouts.layoutGroups.size(), result.wasOk() ? 1u : 0u);
            return result.failed();
        },
        false);
}

TEST(LumaraLayouts, ANewDocumentReplacesTheTable)
{
    LumaraLayouts layouts;
    ASSERT_TRUE(layouts.ReadLayouts(fixture).wasOk());
    ASSERT_TRUE(layouts.ReadLayouts(R"(<LayoutGroup name="only"><Layout name="one"/></LayoutGroup>)").wasOk());
    // One group and not four: a read replaces the fixture's three groups instead of adding to
    // them.
    ASSERT_EQ(layouts.layoutGroups.size(), 1u);
    EXPECT_EQ(layouts.layoutGroups[0].name, "only");
    // Empty text is a success that clears the table, unlike a bad document, which clears it and
    // reports a failure.
    ASSERT_TRUE(layouts.ReadLayouts("").wasOk());
    EXPECT_TRUE(layouts.layoutGroups.empty());
}

} // namespace
