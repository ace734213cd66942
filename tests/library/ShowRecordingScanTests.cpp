// The scan of a console's show folder and the rewrites of "Meta.xml".
#include "library/OrvaneContents.h"

#include "tests/library/LibraryFixture.h"
#include "tests/support/RefusedXmlShapes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

using testing_support::LibraryTest;
using testing_support::may6;

namespace {

// Lays out a show folder on disk: one folder for each recording, and the shows under "shows". The
// tests write their files first and then scan.
class ShowScan : public LibraryTest
{
protected:
    // A recording folder with a "Stereo Mix" of frames and, unless meta is
    // empty, its "Meta.xml".
    juce::File recording(const std::string& name, const juce::String& meta, std::int64_t frames = 480000,
                         const char* mix = "Stereo Mix.wav")
    {
        const auto folder = show.getChildFile(name);
        // The mix is WAV data whatever its name says. The default of 480000 frames lasts 10 s at
        // 48000 Hz.
        wav(folder, mix, frames);
        if (meta.isNotEmpty())
        {
            EXPECT_TRUE(folder.getChildFile("Meta.xml").replaceWithText(meta));
        }
        return folder;
    }

    // A show is a folder with the text files "uuid" and "icon". The folder's name becomes the
    // show's name, and a recording refers to it by the uuid.
    void addShow(const std::string& folderName, const juce::String& uuid, const juce::String& icon)
    {
        const auto folder = show.getChildFile("shows").getChildFile(folderName);
        ASSERT_TRUE(folder.createDirectory());
        ASSERT_TRUE(folder.getChildFile("uuid").replaceWithText(uuid));
        ASSERT_TRUE(folder.getChildFile("icon").replaceWithText(icon));
    }

    // Wraps the values in a whole document, together with an element inside value0 and one beside
    // it that the library has no use for. The tests of rewriting check that both survive.
    static juce::String metaXml(const juce::String& values)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cereal>\n  <value0>\n" + values
               + "\n    <extra kind=\"console\">kept<inner>1</inner></extra>\n  </value0>\n  <value1>2</value1>\n"
                 "</cereal>\n";
    }

    // Finds a recording by the folder of its first file, because names come from "Meta.xml" and
    // several cases end up with the same one. The pointer leads into contents and is null when no
    // recording lies in that folder.
    const OrvaneContents::RecordingInfo* byFolder(const OrvaneContents& contents, const std::string& name) const
    {
        for (int i = 0; i < contents.GetNumRecordings(); ++i)
            if (juce::File(contents.GetRecording(i).files[0]).getParentDirectory().getFileName() == juce::String(name))
                return &contents.GetRecording(i);
        return nullptr;
    }

    // Initialised after the base class, whose folder() it needs.
    juce::File show { folder("Mixara") };
};

} // namespace

TEST_F(ShowScan, ARecordingTakesItsNameColourKindAndShowFromMetaXml)
{
    // Only the first line of the icon file counts, so the icon is 7.
    addShow("Morning", "uuid-1", "7\nignored");
    recording("Take 1", metaXml("<name>Interview</name><multichannel>true</multichannel><colour>5</colour>"
                                "<showUUID>uuid-1</showUUID>"));
    auto contents = make();
    ASSERT_EQ(scan(*contents, show), 1);
    const auto& r = contents->GetRecording(0);
    EXPECT_TRUE(r.isShowRecording);
    EXPECT_EQ(r.name, "Interview");
    EXPECT_TRUE(r.multichannel);
    EXPECT_EQ(r.colour, 5);
    EXPECT_EQ(r.showName, "Morning");
    EXPECT_EQ(r.showIcon, 7);
    EXPECT_TRUE(r.uncompressed);
    EXPECT_DOUBLE_EQ(r.duration, 10.0);
    // A show recording gives its length as a duration only, and its key has no frame count either.
    EXPECT_EQ(r.totalSamples, 0u);
    EXPECT_TRUE(r.chapters.empty());
    EXPECT_EQ(r.timeReference, -1);
    EXPECT_EQ(r.key, "Interview : 5/6/24, 10:00\u202FAM : 00:10 : Multitrack");
    EXPECT_EQ(contents->GetRecordingName(r), "Interview");
    EXPECT_EQ(contents->GetRecordingColour(r), 5);
}

TEST_F(ShowScan, TheEdgesOfMetaXmlAndTheShows)
{
    // Two shows share a uuid, and the recording must get "A show", the first by name.
    addShow("A show", "same", "3");
    addShow("B show", "same", "4");
    addShow("C text icon", "other", "icon");
    addShow("D no icon", "none", "");
    // Without its icon file the folder does not count as a show, so "Icon missing" gets no show
    // name. An icon that is not a number still leaves the show valid, with icon 0.
    ASSERT_TRUE(show.getChildFile("shows/D no icon/icon").deleteFile());
    struct Case
    {
        const char* folder;
        juce::String meta;
        const char* name;
        bool multichannel;
        int colour;
        const char* showName;
        int icon;
    };
    // The name alone is ten times the 1 MiB up to which a "Meta.xml" is read.
    const juce::String big = metaXml("<name>" + juce::String::repeatedString("x", 10 * 1024 * 1024) + "</name>");
    // Element names match in any case, but only a lower-case "true" sets multichannel. An empty
    // name element gives an empty name, while a file that is refused or lacks value0 gives the
    // mix's name. Texts inside nested elements are joined: a, b, c and d make "abcd".
    const Case cases[] = {
        { "True", metaXml("<name>n</name><multichannel>True</multichannel>"), "n", false, 0, "", 0 },
        { "Case", metaXml("<NAME>upper</NAME><Colour>-2</Colour>"), "upper", false, -2, "", 0 },
        { "Unmatched", metaXml("<name>u</name><showUUID>nobody</showUUID>"), "u", false, 0, "", 0 },
        { "Same uuid", metaXml("<name>s</name><showUUID>same</showUUID>"), "s", false, 0, "A show", 3 },
        { "Text icon", metaXml("<name>t</name><showUUID>other</showUUID>"), "t", false, 0, "C text icon", 0 },
        { "Icon missing", metaXml("<name>m</name><showUUID>none</showUUID>"), "m", false, 0, "", 0 },
        { "Empty name", metaXml("<name></name>"), "", false, 0, "", 0 },
        { "Nested texts", "<cereal><Value0><name>a<i>b<![CDATA[c]]><j/></i>d</name><colour> 4</colour></Value0></cereal>",
          "abcd", false, 4, "", 0 },
        { "No value0", "<cereal><value1><name>x</name></value1></cereal>", "Stereo Mix", false, 0, "", 0 },
        { "Not XML", "<cereal><value0><name>x</name>", "Stereo Mix", false, 0, "", 0 },
        { "Ten megabytes", big, "Stereo Mix", false, 0, "", 0 },
        { "Doctype",
          "<?xml version=\"1.0\"?><!DOCTYPE cereal [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>"
          "<cereal><value0><name>&e;</name></value0></cereal>",
          "Stereo Mix", false, 0, "", 0 },
        { "No meta", {}, "Stereo Mix", false, 0, "", 0 },
    };
    // All folders are written before one scan, so a bad file must not keep its neighbours from
    // being listed either.
    for (const auto& c : cases)
        recording(c.folder, c.meta);
    auto contents = make();
    ASSERT_EQ(scan(*contents, show), static_cast<int>(std::size(cases)));
    for (const auto& c : cases)
    {
        const auto* r = byFolder(*contents, c.folder);
        // Stops here when the folder is not listed, since the checks below read through the
        // pointer.
        ASSERT_NE(r, nullptr) << c.folder;
        EXPECT_EQ(r->name, c.name) << c.folder;
        EXPECT_EQ(r->multichannel, c.multichannel) << c.folder;
        EXPECT_EQ(r->colour, c.colour) << c.folder;
        EXPECT_EQ(r->showName, c.showName) << c.folder;
        EXPECT_EQ(r->showIcon, c.icon) << c.folder;
    }
}

// Every shape the XML reader refuses leaves the recording with the defaults
// and is named once a minute; the texts right at its limits are read.
TEST_F(ShowScan, ARefusedMetaXmlLeavesTheDefaultsAndIsNamedOnceAMinute)
{
    testing_support::XmlFrame frame;
    // The name in the head tells the two outcomes apart: a text that was read gives "framed", a
    // refused one "Stereo Mix".
    frame.head = "<cereal><value0><name>framed</name>";
    frame.tail = "</value0></cereal>";
    // The frame states what it uses up itself, so that shapes can be built right at a limit: two
    // levels are open where the shape goes in, and cereal, value0 and name are three elements with
    // three names.
    frame.depth = 2;
    frame.maxBytes = 1024 * 1024;
    frame.elements = 3;
    frame.maxNames = 1024;
    frame.names = 3;
    const auto meta = recording("Take", "<cereal/>").getChildFile("Meta.xml");
    testing_support::expectRefusedXmlShapesReadAsUnreadable(
        frame,
        [&](const std::string& text, RefusedTextNotices& told) {
            // Written as bytes with their count, so a text that is not valid UTF-8 or that holds a
            // zero byte reaches the file unchanged.
            EXPECT_TRUE(meta.replaceWithData(text.data(), text.size()));
            notices = &told;
            auto contents = make();
            EXPECT_EQ(scan(*contents, show), 1);
            // True means that the text was refused, because the name is the default one.
            return contents->GetRecording(0).name == "Stereo Mix";
        },
        true, "the show recording meta data " + meta.getFullPathName().toStdString(),
        "the recording is listed with the defaults");
}

// A recursive reader runs out of stack on such a file.
TEST_F(ShowScan, AHundredThousandLevelsNeitherCrashNorAreReadNorRewritten)
{
    const auto deep = metaXml("<name>deep</name>" + juce::String(testing_support::nestedXml(100'000)));
    const auto meta = recording("Deep", deep).getChildFile("Meta.xml");
    // Read back instead of using deep, since JUCE's replaceWithText turns line breaks into \r\n.
    const auto before = meta.loadFileAsString();
    testing_support::RefusalLines told;
    notices = &told.notices;
    auto contents = make();
    ASSERT_EQ(scan(*contents, show), 1);
    EXPECT_EQ(contents->GetRecording(0).name, "Stereo Mix");
    // Both changes below would rewrite a "Meta.xml" that can be read.
    contents->selectedIndex.set(0);
    contents->selectedName.set("Renamed");
    contents->selectionColour.set(4);
    EXPECT_EQ(meta.loadFileAsString(), before);
    // The scan and the two changes together may add only one line.
    ASSERT_EQ(told.lines.size(), 1u) << "one line a minute for the file";
    // rfind with position 0 tests only the beginning, so the byte at which the reader stopped is
    // left open.
    EXPECT_EQ(told.lines[0].rfind("refused the show recording meta data " + meta.getFullPathName().toStdString()
                                      + " (nesting deeper than 64 levels at byte ",
                                  0),
              0u)
        << told.lines[0];
}

TEST_F(ShowScan, TheWavMixComesBeforeTheMp3AndOnlyALowerCaseWavIsUncompressed)
{
    const auto both = recording("Both", {});
    // Not audio at all; it only has to be there by name, beside the WAV mix that goes first.
    ASSERT_TRUE(both.getChildFile("Stereo Mix.mp3").replaceWithText("an mp3"));
    recording("Mp3 only", {}, 480, "Stereo Mix.mp3");
    recording("Capitals", {}, 480, "Stereo Mix.WAV");
    recording("Neither", {}, 480, "Other.wav");
    // A folder with the mix's name is not a mix.
    ASSERT_TRUE(show.getChildFile("Folder mix/Stereo Mix.wav").createDirectory());
    auto contents = make();
    // "Neither" and "Folder mix" are left out, which leaves three of the five folders.
    ASSERT_EQ(scan(*contents, show), 3);
    EXPECT_EQ(byFolder(*contents, "Both")->files[0], both.getChildFile("Stereo Mix.wav").getFullPathName());
    EXPECT_TRUE(byFolder(*contents, "Both")->uncompressed);
    EXPECT_FALSE(byFolder(*contents, "Mp3 only")->uncompressed);
    // "Stereo Mix.WAV" is found and measured, but the test for uncompressed looks at the case of
    // the extension.
    EXPECT_FALSE(byFolder(*contents, "Capitals")->uncompressed);
    EXPECT_DOUBLE_EQ(byFolder(*contents, "Capitals")->duration, 0.01);
}

TEST_F(ShowScan, RecordingsWithoutAShowComeFirstInEveryOrder)
{
    addShow("Evening", "e", "1");
    recording("Early in a show", metaXml("<name>a</name><showUUID>e</showUUID>"), 480);
    // The recording in a show is both the older and the shorter one (480 frames against 4800). By
    // time or length alone it would come first under Oldest and Shortest, so those two orders show
    // that the show is compared before them.
    times.set(show.getChildFile("Early in a show/Stereo Mix.wav").getFullPathName().toStdString(), may6 - 1000);
    // A uuid that matches no show counts as having no show.
    recording("Late without", metaXml("<name>b</name><showUUID>unknown</showUUID>"), 4800);
    auto contents = make();
    ASSERT_EQ(scan(*contents, show), 2);
    for (const auto order : { OrvaneContents::SortType::Latest, OrvaneContents::SortType::Oldest,
                              OrvaneContents::SortType::Longest, OrvaneContents::SortType::Shortest })
    {
        // Setting the order sorts the list at once, without another scan.
        contents->sortType.set(order);
        EXPECT_EQ(namesOf(*contents), (std::vector<std::string> { "b", "a" })) << static_cast<int>(order);
    }
}

TEST_F(ShowScan, RenamingAndRecolouringRewriteMetaXmlOnlyWhenTheValueChanges)
{
    const auto folder = recording("Take", metaXml("<name>Old</name><colour>2</colour>"));
    const auto meta = folder.getChildFile("Meta.xml");
    const auto original = meta.loadFileAsString();
    auto contents = make();
    ASSERT_EQ(scan(*contents, show), 1);
    // Selecting fills selectedName from the recording, and that must not be taken for a rename.
    contents->selectedIndex.set(0);
    EXPECT_EQ(contents->selectedName.get(), "Old");
    EXPECT_EQ(meta.loadFileAsString(), original);

    contents->selectedName.set("New <&> name");
    contents->selectionColour.set(11);
    EXPECT_EQ(contents->GetRecording(0).name, "New <&> name");
    EXPECT_EQ(contents->GetRecording(0).colour, 11);
    const auto text = meta.loadFileAsString();
    // The rewrite uses \r\n line ends.
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_TRUE(text.contains("<name>New &lt;&amp;&gt; name</name>")) << text;
    EXPECT_TRUE(text.contains("<colour>11</colour>")) << text;
    // The elements the library does not know stay as they were.
    const auto rewritten = juce::parseXML(text);
    ASSERT_NE(rewritten, nullptr);
    const auto* extra = rewritten->getChildByName("value0")->getChildByName("extra");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->getStringAttribute("kind"), "console");
    // The element's own text and that of its inner element, joined.
    EXPECT_EQ(extra->getAllSubText(), "kept1");
    EXPECT_EQ(rewritten->getChildByName("value1")->getAllSubText(), "2");

    // The file already holds the name and colour set: nothing is written.
    ASSERT_TRUE(meta.replaceWithText(metaXml("<name>Old</name><colour>2</colour>")));
    // JUCE counts months from 0, so this is a day in February. Any write would move the file's
    // time away from it, even a write of the same text.
    const juce::Time past(2001, 1, 3, 4, 5, 6);
    ASSERT_TRUE(meta.setLastModificationTime(past));
    // The record still says "New <&> name" and 11, so these are real changes to it. Nothing is
    // written because the comparison is with what the file holds.
    contents->selectedName.set("Old");
    contents->selectionColour.set(2);
    EXPECT_EQ(meta.getLastModificationTime(), past);
    EXPECT_EQ(meta.loadFileAsString(), original);

    // An empty name is no name.
    contents->selectedName.set("");
    EXPECT_EQ(meta.loadFileAsString(), original);
    EXPECT_EQ(contents->GetRecording(0).name, "Old");

    contents->selectedName.set("Final");
    // The second scan reads the name from the file again, so it shows that "Final" was written
    // there.
    ASSERT_EQ(scan(*contents, show), 1);
    EXPECT_EQ(contents->GetRecording(0).name, "Final");
    EXPECT_EQ(contents->GetRecording(0).colour, 2);
    // Show recordings keep their names in Meta.xml only.
    EXPECT_TRUE(contents->GetNameTable().empty());
    EXPECT_TRUE(contents->GetColourTable().empty());
}

TEST_F(ShowScan, AMetaXmlOutsideTheScannedFolderIsNeverWritten)
{
    testing_support::TempFolder elsewhere;
    const juce::File outside(elsewhere.file("Take"));
    ASSERT_TRUE(outside.createDirectory());
    ASSERT_TRUE(testing_support::writeSilentWav(outside.getChildFile("Stereo Mix.wav"), 480));
    ASSERT_TRUE(outside.getChildFile("Meta.xml").replaceWithText(metaXml("<name>Outside</name><colour>1</colour>")));
    const auto before = outside.getChildFile("Meta.xml").loadFileAsString();
    // The link puts the folder into the show while its files really lie elsewhere.
    ASSERT_EQ(
        ::symlink(outside.getFullPathName().toRawUTF8(), show.getChildFile("Linked").getFullPathName().toRawUTF8()), 0);
    auto contents = make();
    // The scan follows the link and reads the name; only writing is held back.
    ASSERT_EQ(scan(*contents, show), 1);
    ASSERT_EQ(contents->GetRecording(0).name, "Outside");
    contents->selectedIndex.set(0);
    contents->selectedName.set("Renamed");
    contents->selectionColour.set(6);
    EXPECT_EQ(outside.getChildFile("Meta.xml").loadFileAsString(), before);
    // The rename still takes effect in memory.
    EXPECT_EQ(contents->GetRecording(0).name, "Renamed");
}

TEST_F(ShowScan, ANameOrColourWithoutTextChangesOnlyTheRecord)
{
    // Both elements are there but hold no text that a rewrite could replace.
    const auto folder = recording("Take", metaXml("<name/><colour></colour>"));
    const auto before = folder.getChildFile("Meta.xml").loadFileAsString();
    auto contents = make();
    ASSERT_EQ(scan(*contents, show), 1);
    contents->selectedIndex.set(0);
    contents->selectedName.set("Renamed");
    contents->selectionColour.set(3);
    EXPECT_EQ(folder.getChildFile("Meta.xml").loadFileAsString(), before);
    EXPECT_EQ(contents->GetRecording(0).name, "Renamed");
}

// The "Stereo Mix" gives its length and its cues from one reader; the
// "Meta.xml" is read once.
TEST_F(ShowScan, ARecordingsFilesAreOpenedOnce)
{
    juce::StringPairArray cues;
    cues.set("NumCuePoints", "1");
    cues.set("Cue0Identifier", "1");
    cues.set("Cue0Offset", "2400");
    const auto take = show.getChildFile("Take 1");
    ASSERT_TRUE(take.createDirectory());
    ASSERT_TRUE(testing_support::writeSilentWav(take.getChildFile("Stereo Mix.wav"), 4800, 48000.0, 2, 24, cues));
    ASSERT_TRUE(take.getChildFile("Meta.xml").replaceWithText(metaXml("<name>Interview</name>")));
    // Counting starts after the files are written, so that only the scan's own opens are seen.
    testing_support::FileOpens opens(take);
    auto contents = make();
    ASSERT_EQ(scan(*contents, show), 1);
    // The whole map is compared, so opening another file in the folder would fail the test too.
    EXPECT_EQ(opens.counts(), (std::map<std::string, int> { { "Meta.xml", 1 }, { "Stereo Mix.wav", 1 } }));
    EXPECT_EQ(contents->GetRecording(0).cueInfo.cues,
              (std::vector<RecordingCue> { { true, false, 0.0 }, { false, false, 2400.0 } }));
    // 4800 frames / 48000 = 0.1 s.
    EXPECT_DOUBLE_EQ(contents->GetRecording(0).duration, 0.1);
}
