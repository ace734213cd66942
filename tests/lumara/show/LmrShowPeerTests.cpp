// The show document against outside XML readers and writers: libxml2's
// xmllint and Python's xml.etree.ElementTree (expat).
#include "lumara/show/LmrShow.h"

#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

using testing_support::TempFolder;
using testing_support::TestProcess;

namespace {

using Pairs = std::vector<BaseProperties::Attribute>;

// Every element of the file in document order, one line each: the tag and
// each attribute as key=value, all in hex of their UTF-8 bytes.
const char* const dumpElements = R"(
import sys, xml.etree.ElementTree as ET
h = lambda s: s.encode("utf-8").hex()
for e in ET.parse(sys.argv[1]).getroot().iter():
    print(" ".join([h(e.tag)] + [h(k) + "=" + h(v) for k, v in e.attrib.items()]))
)";

// Show texts as ElementTree writes them, with a byte-order mark and CRLF
// line ends in one, and one text with character and entity references that
// ElementTree reads back; prints that text's "name" in hex.
const char* const writeFixtures = R"(
import sys, xml.etree.ElementTree as ET
out = sys.argv[1]
V = "& < > \" ' \t \n \r \u00e9 \u20ac \U0001F3AC"
def show(tag):
    root = ET.Element(tag, {"transition_time": "500", "name": "B\u00fchne", "frameRate": "29.97", "z": V})
    scenes = ET.SubElement(root, "Scenes")
    one = ET.SubElement(scenes, "Scene", {"transition": "dip", "name": "One"})
    layers = ET.SubElement(one, "VideoLayers")
    ET.SubElement(layers, "Layer", {"source": "cam1", "text": V})
    ET.SubElement(layers, "Layer")
    two = ET.SubElement(scenes, "Scene", {"name": "Two"})
    ET.SubElement(two, "Border", {"colour": "red"})
    ET.SubElement(ET.SubElement(two, "VideoLayers"), "Layer", {"source": "not first"})
    ET.SubElement(scenes, "Scene", {"transition": "cut"})
    streams = ET.SubElement(root, "Streams")
    ET.SubElement(streams, "Stream", {"enabled": "true"})
    ET.SubElement(streams, "Stream", {"bit_rate": "6000", "name": "S1", "server": V})
    for name in ("a.mp4", "b.mp4"):
        ET.SubElement(ET.SubElement(root, "MediaFiles"), "File", {"name": name, "loop": "true"})
    ET.SubElement(root, "Unknown", {"name": "x"})
    ET.SubElement(ET.SubElement(root, "VideoSources"), "VideoSource", {"name": "HDMI 1"})
    tree = ET.ElementTree(root)
    ET.indent(tree, space="  ")
    return ET.tostring(root, encoding="utf-8", xml_declaration=True)
def save(name, data):
    with open(out + "/" + name, "wb") as f:
        f.write(data)
save("plain.xml", show("LmrShow"))
save("bom_crlf.xml", b"\xef\xbb\xbf" + show("LmrShow").replace(b"\n", b"\r\n"))
save("project.xml", show("LmrProject"))
save("wrong_root.xml", show("Show"))
text = "<?xml version='1.0'?>\n<LmrShow name=\"&apos;&#x263A;&#233;&#9;&#xA;&#13;&amp;&quot;&gt;\" a = 'x\"y' />"
save("references.xml", text.encode("utf-8"))
print(ET.fromstring(text).get("name").encode("utf-8").hex())
)";

// The program's standard output lines and whether it ended with status 0.
struct ProcessRun
{
    std::vector<std::string> lines;
    // Stays false when the program could not be started, so callers check this one flag before
    // they trust lines.
    bool succeeded = false;
};

// Runs the script through "python3 -c", which makes argument sys.argv[1] inside it. A non-zero
// exit still returns the lines printed before it.
ProcessRun runPython(const char* script, const std::string& argument)
{
    ProcessRun run;
    auto process = TestProcess::start({ "/usr/bin/python3", "-c", script, argument });
    if (!process)
        return run;
    process->closeInput();
    // Output is drained before the wait below, since a child blocked on a full pipe would never
    // exit. The time bound goes to each readLine call, so it limits the wait for one line and not
    // the whole run.
    while (auto line = process->readLine(testing_support::boundedWaitMs(30000)))
        run.lines.push_back(*line);
    run.succeeded = process->wait(testing_support::boundedWaitMs(30000)) == 0;
    return run;
}

// Gives the same lower-case form as h in the Python scripts, so both sides compare as plain text:
// "é" is the bytes c3 a9 and becomes "c3a9". In hex, a space, "=" or line end inside a value
// cannot be mistaken for the separators of a line.
std::string hexOf(const juce::String& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // The bytes must be unsigned: where char is signed, 0xc3 would be negative and c >> 4 would
    // index before the start of digits.
    for (const unsigned char c : text.toStdString())
    {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Attributes keep the order GetAttributes gives, so a reordering in the written text counts as a
// difference. Tag "Scene" with name "One" becomes "5363656e65 6e616d65=4f6e65"; an empty value
// leaves nothing after the "=".
std::string lineOf(const juce::String& tag, const BaseProperties& item)
{
    std::string line = hexOf(tag);
    for (const auto& [key, value] : item.GetAttributes())
        line += " " + hexOf(key) + "=" + hexOf(value);
    return line;
}

// The lines dumpElements should print for the text Write makes of show.
std::vector<std::string> expectedLines(const LmrShow& show)
{
    // Supplies the attributes for the elements that only group others, such as Scenes and
    // VideoLayers.
    LmrVideoSource bare;
    // iter() in the script visits a parent before its children, and the two lists are compared as
    // whole vectors. The sequence here, from root and streams through video sources and file
    // groups to scenes, therefore has to follow the order in which Write puts the elements out.
    std::vector<std::string> lines { lineOf("LmrShow", show), lineOf(LmrShow::streamsGroupName, bare) };
    for (const auto& stream : show.streams)
        lines.push_back(lineOf(LmrShow::streamItemName, stream));
    lines.push_back(lineOf("VideoSources", bare));
    for (const auto& source : show.videoSources)
        lines.push_back(lineOf("VideoSource", source));
    for (const auto& [name, files] : show.fileGroups)
    {
        // A group gets its line even when it holds no files, so an empty group is expected in the
        // text too.
        lines.push_back(lineOf(name, bare));
        for (const auto& file : files)
            lines.push_back(lineOf("File", file));
    }
    lines.push_back(lineOf("Scenes", bare));
    for (const auto& scene : show.scenes)
    {
        lines.push_back(lineOf("Scene", scene));
        // Expected for a scene without layers as well, like the first one of
        // showWithAwkwardValues.
        lines.push_back(lineOf("VideoLayers", bare));
        for (const auto& layer : scene.layers)
            lines.push_back(lineOf("Layer", layer));
    }
    return lines;
}

void writeFile(const std::string& path, const juce::String& text)
{
    // Binary mode keeps carriage returns and line feeds as they are on every platform. The
    // temporary stream closes at the end of this statement, so a program started afterwards sees
    // the complete file.
    std::ofstream(path, std::ios::binary) << text.toStdString();
}

juce::String readFile(const std::string& path)
{
    const auto bytes = testing_support::readBytes(path);
    return juce::String::fromUTF8(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

// Every character XML 1.0 lets a value carry that needs escaping, and more.
juce::String awkwardText()
{
    // "&amp;" and "&#09;" are plain text here and have to come back as those characters, which
    // works only if their ampersand is escaped again. Tabs and line ends must be written as
    // references, because an XML parser turns raw ones in an attribute into spaces. The last
    // characters take two, three, four and three bytes in UTF-8.
    return juce::String::fromUTF8("& < > \" ' \t \n \r \r\n &amp; &#09; ]]> "
                                  "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xac \xef\xbf\xbd");
}

LmrShow showWithAwkwardValues()
{
    const auto awkward = awkwardText();
    LmrShow show;
    show.SetProperty("name", awkward);
    show.SetProperty("transition", "fade");
    // Covers a non-ASCII attribute name together with an empty value; lineOf makes "42c3bc686e65="
    // of it.
    show.SetProperty(juce::String::fromUTF8("B\xc3\xbchne"), "");
    show.streams.emplace_back(awkward);
    show.streams.back().SetProperty("server", "rtmp://a/b?c=d&e=f");
    show.streams.emplace_back("second");
    show.videoSources.emplace_back();
    show.videoSources.back().SetProperty("name", "HDMI 1");
    show.videoSources.back().SetProperty("label", awkward);
    // Bound by reference so that the files are added to the show itself and not to a copy of the
    // group.
    for (auto& [name, files] : show.fileGroups)
    {
        files.emplace_back();
        files.back().SetProperty("name", name + juce::String::fromUTF8(" \xc3\xa9.mp4"));
        files.back().SetProperty("x", awkward);
    }
    for (int s = 0; s < 3; ++s)
    {
        show.scenes.emplace_back();
        show.scenes.back().SetProperty("name", "Scene " + juce::String(s));
        show.scenes.back().SetProperty("text", awkward);
        // Scenes 0, 1 and 2 get 0, 1 and 2 layers, which covers none, one and several. The index
        // at the end of each source makes swapped layers show up.
        for (int l = 0; l < s; ++l)
        {
            show.scenes.back().layers.emplace_back();
            show.scenes.back().layers.back().SetProperty("source", awkward + juce::String(l));
        }
    }
    return show;
}

TEST(LmrShowPeers, XmllintAcceptsTheWrittenText)
{
    TempFolder temp;
    const std::vector<std::pair<std::string, juce::String>> texts = {
        { "empty.xml", LmrShow().Write() },
        { "awkward.xml", showWithAwkwardValues().Write() },
    };
    for (const auto& [name, text] : texts)
    {
        writeFile(temp.file(name), text);
        // xmllint ends with status 0 only if the file parses; --noout keeps it from printing the
        // document.
        EXPECT_EQ(testing_support::runToEnd({ "/usr/bin/xmllint", "--noout", temp.file(name) }), 0) << name;
    }
}

TEST(LmrShowPeers, ElementTreeReadsBackEveryElementAndAttributeOfTheWrittenText)
{
    TempFolder temp;
    for (const bool empty : { true, false })
    {
        const LmrShow show = empty ? LmrShow() : showWithAwkwardValues();
        const auto path = temp.file("show.xml");
        writeFile(path, show.Write());
        const auto run = runPython(dumpElements, path);
        // Stops before the comparison, as a failed run may have printed only part of its lines.
        ASSERT_TRUE(run.succeeded) << empty;
        EXPECT_EQ(run.lines, expectedLines(show)) << empty;
    }
}

// Each test gets its own folder and its own run of the writer script, so the tests do not depend
// on one another's files.
class ElementTreeFixtures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        run = runPython(writeFixtures, temp.path());
        ASSERT_TRUE(run.succeeded);
        // The script prints a single line, the hex of the name in references.xml. A fatal failure
        // in SetUp keeps the test body from running, so a test may use run.lines[0] without
        // checking.
        ASSERT_EQ(run.lines.size(), 1u);
    }

    // What the ElementTree-written show holds, by the reading rules.
    static void expectFixtureShow(const LmrShow& show)
    {
        // Has to stay equal to V in writeFixtures.
        const auto value = juce::String::fromUTF8("& < > \" ' \t \n \r \xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xac");
        EXPECT_EQ(show.GetAttributes(), (Pairs { { "transition_time", "500" },
                                                 { "name", juce::String::fromUTF8("B\xc3\xbchne") },
                                                 { "frameRate", "29.97" },
                                                 { "z", value } }));
        // The file has three scenes; the one with a transition but no name is not expected. A
        // failed ASSERT leaves this helper but not the calling test, whose loop goes on with the
        // next file.
        ASSERT_EQ(show.scenes.size(), 2u);
        EXPECT_EQ(show.scenes[0].GetAttributes(), (Pairs { { "transition", "dip" }, { "name", "One" } }));
        ASSERT_EQ(show.scenes[0].layers.size(), 2u);
        EXPECT_EQ(show.scenes[0].layers[0].GetAttributes(), (Pairs { { "source", "cam1" }, { "text", value } }));
        // Unlike a scene or stream without a name, a layer without attributes is kept.
        EXPECT_TRUE(show.scenes[0].layers[1].GetAttributes().empty());
        EXPECT_EQ(show.scenes[1].GetAttributes(), (Pairs { { "name", "Two" } }));
        // The layers of scene "Two" come after a Border element, and layers are expected only when
        // VideoLayers is the scene's first child.
        EXPECT_TRUE(show.scenes[1].layers.empty());
        ASSERT_EQ(show.streams.size(), 1u);
        EXPECT_EQ(show.streams[0].GetAttributes(),
                  (Pairs { { "bit_rate", "6000" }, { "name", "S1" }, { "server", value } }));
        // The file has two MediaFiles elements with one file each. Both end up in this one group
        // in document order, which puts b.mp4 at index 1.
        const auto& media = show.fileGroups[3];
        ASSERT_EQ(media.first, "MediaFiles");
        ASSERT_EQ(media.second.size(), 2u);
        EXPECT_EQ(media.second[1].GetAttributes(), (Pairs { { "name", "b.mp4" }, { "loop", "true" } }));
        // The file names one source, yet six are expected after reading, the last with an empty
        // name.
        ASSERT_EQ(show.videoSources.size(), 6u);
        EXPECT_EQ(show.videoSources[0].GetAttributes(), (Pairs { { "name", "HDMI 1" } }));
        EXPECT_EQ(show.videoSources[5].GetAttributes(), (Pairs { { "name", "" } }));
    }

    TempFolder temp;
    ProcessRun run;
};

TEST_F(ElementTreeFixtures, PlainWithByteOrderMarkAndCrlfAndUnderLmrProjectReadAlike)
{
    // ElementTree writes a line feed inside a value as a reference, so the CRLF replacement in
    // bom_crlf.xml changes only the line ends between tags and the expected values are the same
    // for all three files.
    for (const char* name : { "plain.xml", "bom_crlf.xml", "project.xml" })
    {
        SCOPED_TRACE(name);
        LmrShow show;
        const auto result = show.Read(readFile(temp.file(name)));
        ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();
        expectFixtureShow(show);
    }
}

TEST_F(ElementTreeFixtures, AnotherRootReadsNothing)
{
    LmrShow show;
    EXPECT_TRUE(show.Read(readFile(temp.file("wrong_root.xml"))).failed());
    EXPECT_TRUE(show.GetAttributes().empty());
    EXPECT_TRUE(show.scenes.empty());
    // The list is not filled up to six sources when the read fails.
    EXPECT_TRUE(show.videoSources.empty());
}

TEST_F(ElementTreeFixtures, ReferencesReadAsElementTreeReadsThem)
{
    LmrShow show;
    const auto result = show.Read(readFile(temp.file("references.xml")));
    ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();
    // The fallback "missing" makes an absent attribute fail the comparison instead of passing as
    // empty text.
    EXPECT_EQ(hexOf(show.GetProperty("name", "missing")), run.lines[0]);
    // This attribute is written with spaces around "=" and in single quotes, which allow a bare
    // double quote inside the value.
    EXPECT_EQ(show.GetProperty("a", {}), "x\"y");
}

} // namespace
