// The show document: property bags, reading a "/show" text, its bounds and
// the XML text written back.
#include "lumara/show/LmrShow.h"
#include "lumara/show/ShowMessage.h"

#include "tests/support/RefusedXmlShapes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<BaseProperties::Attribute>;

// Every file group once but "ImageFiles", and "OverlayFiles" twice.
const char* const groupOrder[] = { "MovieFiles",   "OverlayFiles", "StingerFiles", "MediaFiles",
                                   "OverlayFiles", "AudioFiles",   "HtmlFiles",    "SlideShowFiles" };
// The order in which a new show holds its groups. Tests rely on it when they index fileGroups
// directly, as with index 5 for "AudioFiles", so a changed order means changed indices too.
const char* const fileGroupNames[] = { "MovieFiles",   "ImageFiles", "StingerFiles", "MediaFiles",
                                       "OverlayFiles", "AudioFiles", "HtmlFiles",    "SlideShowFiles" };

// Takes the length from the string rather than from a terminator and decodes the bytes as UTF-8.
// The longest texts built here are a little over 16 MiB, so the cast to int loses nothing.
juce::String utf8(const std::string& bytes)
{
    return juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size()));
}

// Looks a group up by name and returns a reference into the show itself, so what callers append
// lands in the show. The reference lasts no longer than the show's own list.
std::vector<LmrFile>& group(LmrShow& show, const char* name)
{
    for (auto& [groupName, files] : show.fileGroups)
        if (groupName == name)
            return files;
    // The non-fatal form is needed because a fatal assertion cannot be used in a function that
    // returns a value. The test goes on with an empty list and is still reported as failed.
    ADD_FAILURE() << "no group " << name;
    static std::vector<LmrFile> none;
    return none;
}

// A document that differs from a freshly read one in every list.
LmrShow filledShow()
{
    LmrShow show;
    show.SetProperty("name", "before");
    show.scenes.emplace_back();
    show.scenes.back().layers.emplace_back();
    show.streams.emplace_back("before");
    // Two sources, fewer than the six a successful read fills up to. A refused read that still ran
    // the filling would change this count and be noticed.
    show.videoSources.resize(2);
    group(show, "AudioFiles").emplace_back();
    return show;
}

// The counterpart of filledShow: it must be changed together with it, since the attribute and the
// sizes checked here are the ones set there.
void expectUnchangedFilled(const LmrShow& show)
{
    EXPECT_EQ(show.GetAttributes(), (Pairs { { "name", "before" } }));
    EXPECT_EQ(show.scenes.size(), 1u);
    EXPECT_EQ(show.streams.size(), 1u);
    EXPECT_EQ(show.videoSources.size(), 2u);
    // Index 5 is "AudioFiles". The lookup by name needs a show that is not const, so the position
    // is used here.
    EXPECT_EQ(show.fileGroups[5].second.size(), 1u);
}

TEST(BaseProperties, AnExistingKeyKeepsItsPlaceAndANewKeyIsAppended)
{
    LmrLayer layer;
    layer.SetProperty("source", "cam1");
    layer.SetProperty("video_enabled", "true");
    layer.SetProperty("transform", "0 0 1920 1080");
    // Overwrites in place: "source" stays first and now holds "cam2". Setting "video_enabled" to
    // the value it already has adds no second entry, and "volume" is stored although its value is
    // empty.
    layer.SetProperty("source", "cam2");
    layer.SetProperty("video_enabled", "true");
    layer.SetProperty("volume", "");
    EXPECT_EQ(
        layer.GetAttributes(),
        (Pairs {
            { "source", "cam2" }, { "video_enabled", "true" }, { "transform", "0 0 1920 1080" }, { "volume", "" } }));
}

TEST(BaseProperties, KeysCompareExactlyAndAMissingKeyGivesTheDefault)
{
    LmrScene scene;
    scene.SetProperty("name", "a");
    // Variants in case, in surrounding spaces and in one accented letter. None of them may match
    // "name", so these five and the original make the six entries counted below.
    const juce::String keys[] = { "Name", "name ", " name", "NAME", juce::String::fromUTF8("n\xc3\xa4me") };
    for (const auto& key : keys)
        scene.SetProperty(key, key);
    EXPECT_EQ(scene.GetAttributes().size(), 6u);
    EXPECT_EQ(scene.GetProperty("name", "d"), "a");
    EXPECT_EQ(scene.GetProperty("Name", "d"), "Name");
    EXPECT_EQ(scene.GetProperty("name ", "d"), "name ");
    // A mere prefix of a stored key is a missing key, and so is the empty key.
    EXPECT_EQ(scene.GetProperty("nam", "d"), "d");
    EXPECT_EQ(scene.GetProperty("", "d"), "d");
}

TEST(BaseProperties, ReadAttributesReplacesTheListAndARepeatedKeyKeepsFirstPlaceAndLastValue)
{
    // The tree reader lets a repeated attribute through, so the property list has to merge it. "x"
    // enters first with "1" and is overwritten in its place by "3", which leaves three entries.
    // The references in "z" arrive decoded, as "<" and the two UTF-8 bytes of the accented letter.
    const auto document = XmlTree::read("<a x=\"1\" y=\"\" x=\"3\" z=\"&lt;&#233;\"/>", XmlLimits {});
    ASSERT_TRUE(document.wasRead());
    LmrVideoSource source;
    source.SetProperty("old", "gone");
    source.ReadAttributes(document.root());
    EXPECT_EQ(source.GetAttributes(),
              (Pairs { { "x", "3" }, { "y", "" }, { "z", juce::String::fromUTF8("<\xc3\xa9") } }));

    // The root has no children, so this passes an empty node. Reading from it still replaces the
    // list, which leaves it empty instead of keeping the old entries.
    source.ReadAttributes(document.root().firstChild()); // no node
    EXPECT_TRUE(source.GetAttributes().empty());
}

// Quadratic key matching would take minutes over this element.
TEST(BaseProperties, AnElementWithVeryManyAttributesIsReadInOnePass)
{
    std::string text = "<LmrShow";
    constexpr int count = 200'000;
    for (int i = 0; i < count; ++i)
        text += " k" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    // Repeats the very first key at the far end. The count must stay at 200000, the front entry
    // must take the value "last", and the back entry must still be k199999, which shows that
    // nothing was appended.
    text += " k0=\"last\" />";
    LmrShow show;
    ASSERT_TRUE(show.Read(utf8(text)).wasOk());
    ASSERT_EQ(show.GetAttributes().size(), static_cast<std::size_t>(count));
    EXPECT_EQ(show.GetAttributes().front(), (BaseProperties::Attribute { "k0", "last" }));
    EXPECT_EQ(show.GetAttributes().back(), (BaseProperties::Attribute { "k199999", "199999" }));
}

TEST(BaseProperties, ElementsAreValuesAndCopiesAreIndependent)
{
    LmrScene scene;
    scene.SetProperty("name", "a");
    scene.layers.emplace_back();
    scene.layers[0].SetProperty("source", "cam1");
    // The copy has to take the layer list along by value. If the two scenes shared layers, setting
    // "cam2" through the copy would show up in the original.
    LmrScene copy = scene;
    copy.SetProperty("name", "b");
    copy.layers[0].SetProperty("source", "cam2");
    EXPECT_EQ(scene.GetProperty("name", {}), "a");
    EXPECT_EQ(scene.layers[0].GetProperty("source", {}), "cam1");
    EXPECT_EQ(copy.layers[0].GetProperty("source", {}), "cam2");
}

TEST(BaseProperties, TagTextsOfEachKind)
{
    LmrLayer layer;
    LmrScene scene;
    LmrFile file;
    LmrStream stream("s");
    LmrVideoSource source;
    LmrShow show;
    // The elements are held by base pointer, so the tag texts must come from virtual calls. Scene
    // and show return empty texts, while the other four return an opening with a trailing space
    // and a self-closing end.
    const std::vector<std::pair<BaseProperties*, std::pair<const char*, const char*>>> cases = {
        { &layer, { "<Layer ", " />" } },        { &scene, { "", "" } },
        { &file, { "<File ", " />" } },          { &stream, { "<Stream ", " />" } },
        { &source, { "<VideoSource ", " />" } }, { &show, { "", "" } },
    };
    for (const auto& [element, tags] : cases)
    {
        EXPECT_EQ(element->GetOpenTag(), tags.first);
        EXPECT_EQ(element->GetCloseTag(), tags.second);
    }
}

TEST(LmrStream, StartsWithItsNameAlone)
{
    EXPECT_EQ(LmrStream("Twitch").GetAttributes(), (Pairs { { "name", "Twitch" } }));
    // An empty name is still stored as an attribute. That matters when reading back, because an
    // item with an empty name is kept while one without the attribute is skipped.
    EXPECT_EQ(LmrStream("").GetAttributes(), (Pairs { { "name", "" } }));
}

TEST(LmrShow, NewDocumentHasTheEightNamedGroupsAndNothingElse)
{
    LmrShow show;
    EXPECT_TRUE(show.GetAttributes().empty());
    EXPECT_TRUE(show.scenes.empty());
    EXPECT_TRUE(show.streams.empty());
    EXPECT_TRUE(show.videoSources.empty());
    // Fatal on purpose: the loop below indexes eight groups and would run past the end of a
    // shorter list.
    ASSERT_EQ(show.fileGroups.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i)
    {
        // Checks position as well as name, since other tests reach groups by index.
        EXPECT_EQ(show.fileGroups[i].first, fileGroupNames[i]);
        EXPECT_TRUE(show.fileGroups[i].second.empty());
    }
    // Compares the characters, not the pointers, as both sides are plain C strings.
    EXPECT_STREQ(LmrShow::streamsGroupName, "Streams");
    EXPECT_STREQ(LmrShow::streamItemName, "Stream");
    show.Noop();
    // Asked twice, so that neither the call to Noop nor the first query may leave the flag set.
    EXPECT_FALSE(show.TakeChangedFlag());
    EXPECT_FALSE(show.TakeChangedFlag());
}

// One document that meets every rule of the reading.
const char* const fullShow = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- the console's current show -->
<LmrShow name="Show 1" transition="fade" frameRate="30" unknown="kept">
  <Streams>
    <Stream name="YouTube" enabled="true" server="rtmp://a" bit_rate="6000"/>
    <Stream enabled="false"/>
    <Other name="Twitch"/>
  </Streams>
  <VideoSources>
    <VideoSource name="HDMI 1"/>
    <VideoSource/>
    <VideoSource name="" kind="ndi"/>
  </VideoSources>
  <MediaFiles>
    <File name="clip.mp4" loop="true"/>
    <File path="no name"/>
  </MediaFiles>
  <ImageFiles><File name="a.png"/></ImageFiles>
  <Ignored name="x"><File name="b.png"/></Ignored>
  <Scenes>
    <Scene name="Scene 1" transition="dip">
      <VideoLayers>
        <Layer source="cam1" transform="0 0 1920 1080 | 0 0 1920 1080 | 0 0 1920 1080"/>
        <Other/>
        <Layer name="third"/>
      </VideoLayers>
    </Scene>
    <Scene transition="cut"><VideoLayers><Layer source="never"/></VideoLayers></Scene>
    <Scene name="">
      <Border colour="red"/>
      <VideoLayers><Layer source="not first"/></VideoLayers>
    </Scene>
  </Scenes>
</LmrShow>
)";

TEST(LmrShow, ReadsRootScenesLayersStreamsFilesAndSources)
{
    LmrShow show;
    ASSERT_TRUE(show.Read(fullShow).wasOk());
    EXPECT_EQ(show.GetAttributes(),
              (Pairs { { "name", "Show 1" }, { "transition", "fade" }, { "frameRate", "30" }, { "unknown", "kept" } }));

    ASSERT_EQ(show.streams.size(), 2u); // the one without "name" skipped, its siblings read
    EXPECT_EQ(
        show.streams[0].GetAttributes(),
        (Pairs { { "name", "YouTube" }, { "enabled", "true" }, { "server", "rtmp://a" }, { "bit_rate", "6000" } }));
    // This one comes from an element called "Other". Inside "Streams" the element name does not
    // count, only whether a "name" attribute is there.
    EXPECT_EQ(show.streams[1].GetAttributes(), (Pairs { { "name", "Twitch" } }));

    // Three are listed, and the one without "name" is dropped. The remaining two are topped up
    // with four that hold just an empty name, which gives six.
    ASSERT_EQ(show.videoSources.size(), 6u);
    EXPECT_EQ(show.videoSources[0].GetAttributes(), (Pairs { { "name", "HDMI 1" } }));
    // An empty name counts as a name, so this source is kept. Its place is 1 because the skipped
    // one before it leaves no gap.
    EXPECT_EQ(show.videoSources[1].GetAttributes(), (Pairs { { "name", "" }, { "kind", "ndi" } }));
    for (std::size_t i = 2; i < 6; ++i)
        EXPECT_EQ(show.videoSources[i].GetAttributes(), (Pairs { { "name", "" } }));

    // The file that has just a "path" is skipped, by the same rule as for streams and sources.
    ASSERT_EQ(group(show, "MediaFiles").size(), 1u);
    EXPECT_EQ(group(show, "MediaFiles")[0].GetAttributes(), (Pairs { { "name", "clip.mp4" }, { "loop", "true" } }));
    ASSERT_EQ(group(show, "ImageFiles").size(), 1u);
    EXPECT_EQ(group(show, "ImageFiles")[0].GetProperty("name", {}), "a.png");
    // The file inside "Ignored" must not turn up in another group: a group element whose name is
    // not known is passed over with its contents.
    for (const char* other : { "MovieFiles", "StingerFiles", "OverlayFiles", "AudioFiles", "HtmlFiles" })
        EXPECT_TRUE(group(show, other).empty()) << other;

    // Three scenes are listed. The middle one goes together with its layers, and the last one
    // stays because its empty name is present.
    ASSERT_EQ(show.scenes.size(), 2u); // the scene without "name" skipped
    EXPECT_EQ(show.scenes[0].GetAttributes(), (Pairs { { "name", "Scene 1" }, { "transition", "dip" } }));
    ASSERT_EQ(show.scenes[0].layers.size(), 3u); // layers need no name, whatever their element name
    EXPECT_EQ(show.scenes[0].layers[0].GetAttributes(),
              (Pairs { { "source", "cam1" }, { "transform", "0 0 1920 1080 | 0 0 1920 1080 | 0 0 1920 1080" } }));
    // An element without attributes still becomes a layer, so the layer after it keeps its
    // position 2.
    EXPECT_TRUE(show.scenes[0].layers[1].GetAttributes().empty());
    EXPECT_EQ(show.scenes[0].layers[2].GetAttributes(), (Pairs { { "name", "third" } }));
    // "VideoLayers" not the first child: no layers.
    EXPECT_EQ(show.scenes[1].GetAttributes(), (Pairs { { "name", "" } }));
    EXPECT_TRUE(show.scenes[1].layers.empty());
}

TEST(LmrShow, RootLmrProjectReadsLikeLmrShow)
{
    // Begins inside the root's start tag, with its attribute, so that the same text can follow
    // either root name.
    const std::string body = R"( name="P"><Streams><Stream name="S"/></Streams><Scenes><Scene name="A"/></Scenes>)";
    LmrShow show, project;
    ASSERT_TRUE(show.Read(utf8("<LmrShow" + body + "</LmrShow>")).wasOk());
    ASSERT_TRUE(project.Read(utf8("<LmrProject" + body + "</LmrProject>")).wasOk());
    EXPECT_EQ(project.GetAttributes(), (Pairs { { "name", "P" } }));
    // Equal output also means that the root name that was read is not kept: a show read from
    // "LmrProject" is written just like one read from "LmrShow".
    EXPECT_EQ(project.Write(), show.Write());
}

TEST(LmrShow, AnotherRootReadsNothingNotEvenVideoSources)
{
    // A different name, a different case, a name that merely begins with the right one, and the
    // right element one level too deep. The match must be exact and on the root itself.
    for (const char* text : { "<Show name=\"x\"><Scenes><Scene name=\"a\"/></Scenes></Show>", "<lmrshow name=\"x\"/>",
                              "<LmrShow2/>", "<cereal><LmrShow/></cereal>" })
    {
        SCOPED_TRACE(text);
        LmrShow fresh;
        const auto result = fresh.Read(text);
        EXPECT_TRUE(result.failed());
        EXPECT_TRUE(result.getErrorMessage().contains("root element"));
        EXPECT_TRUE(fresh.GetAttributes().empty());
        EXPECT_TRUE(fresh.scenes.empty());
        // Filling up to six belongs to a successful read. After a refused root the list stays
        // empty.
        EXPECT_TRUE(fresh.videoSources.empty());

        // The same text is tried on a show with contents, because a fresh one could not reveal
        // that a refused read had cleared it.
        LmrShow filled = filledShow();
        EXPECT_TRUE(filled.Read(text).failed());
        expectUnchangedFilled(filled);
    }
}

TEST(LmrShow, VideoSourcesAreFilledUpToSix)
{
    // Pairs of listed sources and resulting sources. Six is a minimum and not a limit: 3 grows to
    // 6, while 7 stays 7.
    const std::vector<std::pair<int, std::size_t>> cases = { { 0, 6 }, { 3, 6 }, { 6, 6 }, { 7, 7 } };
    for (const auto& [listed, expected] : cases)
    {
        std::string text = "<LmrShow><VideoSources>";
        for (int i = 0; i < listed; ++i)
            text += "<VideoSource name=\"in" + std::to_string(i) + "\" id=\"" + std::to_string(i) + "\"/>";
        text += "</VideoSources></LmrShow>";
        LmrShow show;
        ASSERT_TRUE(show.Read(utf8(text)).wasOk());
        ASSERT_EQ(show.videoSources.size(), expected) << listed;
        // Listed sources keep their order and attributes at the front. The added ones follow with
        // an empty "name" and no "id", so 3 listed gives real entries at 0 to 2 and filled ones at
        // 3 to 5.
        for (int i = 0; i < static_cast<int>(expected); ++i)
            EXPECT_EQ(show.videoSources[i].GetAttributes(),
                      i < listed ? (Pairs { { "name", "in" + juce::String(i) }, { "id", juce::String(i) } })
                                 : (Pairs { { "name", "" } }))
                << listed << " " << i;
    }
}

TEST(LmrShow, EveryFileGroupIsReadIntoTheGroupOfItsNameAndRepeatsAddUp)
{
    std::string text = "<LmrShow>";
    // Each block holds two named items and one without a name, which is skipped. A group therefore
    // gains two files per block, the first of them named after the group so that a misplaced file
    // is recognised.
    for (const char* name : groupOrder)
        text += std::string("<") + name + "><File name=\"" + name + "\"/><Any name=\"2\"/><File/></" + name + ">";
    text += "<Streams><Stream name=\"1\"/></Streams><Scenes><Scene name=\"1\"/></Scenes>";
    text += "<Streams><Stream name=\"2\"/></Streams><Scenes><Scene name=\"2\"/></Scenes>";
    text += "<VideoSources><V name=\"1\"/></VideoSources><VideoSources><V name=\"2\"/></VideoSources></LmrShow>";
    LmrShow show;
    ASSERT_TRUE(show.Read(utf8(text)).wasOk());
    for (const auto& [name, files] : show.fileGroups)
    {
        // "OverlayFiles" appears in two blocks and gets 2 + 2 files, "ImageFiles" in none, and the
        // others in one each.
        const std::size_t expected = name == "OverlayFiles" ? 4u : name == "ImageFiles" ? 0u : 2u;
        ASSERT_EQ(files.size(), expected) << name;
        // Walks in pairs, one pair per block. The size was asserted just before and is even, so i
        // + 1 stays in range, and an empty group skips the loop.
        for (std::size_t i = 0; i < files.size(); i += 2)
        {
            EXPECT_EQ(files[i].GetProperty("name", {}), name);
            EXPECT_EQ(files[i + 1].GetProperty("name", {}), "2");
        }
    }
    // A second "Streams" element adds to the first instead of replacing it. The same holds for the
    // scenes and sources below.
    ASSERT_EQ(show.streams.size(), 2u);
    EXPECT_EQ(show.streams[1].GetProperty("name", {}), "2");
    ASSERT_EQ(show.scenes.size(), 2u);
    EXPECT_EQ(show.scenes[1].GetProperty("name", {}), "2");
    // One source from each of the two blocks, then four filled in. Filling after the first block
    // already would put an empty name at position 1.
    ASSERT_EQ(show.videoSources.size(), 6u);
    EXPECT_EQ(show.videoSources[1].GetProperty("name", {}), "2");
}

TEST(LmrShow, ReadingAgainReplacesEveryList)
{
    LmrShow show = filledShow();
    // The new text has no list elements at all, so the old entries must go even though nothing
    // takes their place.
    ASSERT_TRUE(show.Read("<LmrShow transition=\"cut\"/>").wasOk());
    EXPECT_EQ(show.GetAttributes(), (Pairs { { "transition", "cut" } }));
    EXPECT_TRUE(show.scenes.empty());
    EXPECT_TRUE(show.streams.empty());
    for (const auto& [name, files] : show.fileGroups)
        EXPECT_TRUE(files.empty()) << name;
    // The two old sources are gone and six new ones stand in their place. The check of the first
    // entry tells them from old ones, which had no attributes.
    EXPECT_EQ(show.videoSources.size(), 6u);
    EXPECT_EQ(show.videoSources[0].GetAttributes(), (Pairs { { "name", "" } }));
}

TEST(LmrScene, LayersBeyondTheChildrenStayAndOnlyAFirstVideoLayersCounts)
{
    // Two scenes side by side at the top level, which the tree reader accepts. The bare text in
    // the first "VideoLayers" is no element and must not use up a layer.
    const auto document = XmlTree::read("<Scene name=\"a\"><VideoLayers>text<L x=\"1\"/><L/></VideoLayers></Scene>"
                                        "<Scene name=\"b\"><Other/><VideoLayers><L x=\"2\"/></VideoLayers></Scene>",
                                        XmlLimits {});
    ASSERT_TRUE(document.wasRead());
    LmrScene scene;
    // More layers than the text will supply, so that overwritten and untouched ones can be told
    // apart. The scene reads into the layers it already has and does not shrink the list.
    scene.layers.resize(3);
    scene.layers[1].SetProperty("old", "1");
    scene.layers[2].SetProperty("kept", "1");
    scene.ReadAttributes(document.root());
    ASSERT_EQ(scene.layers.size(), 3u);
    EXPECT_EQ(scene.layers[0].GetAttributes(), (Pairs { { "x", "1" } }));
    // The second child has no attributes, yet it is read into this layer and so clears "old". The
    // third layer has no child to match and keeps its property.
    EXPECT_TRUE(scene.layers[1].GetAttributes().empty());
    EXPECT_EQ(scene.layers[2].GetAttributes(), (Pairs { { "kept", "1" } }));

    // In the second scene "VideoLayers" comes after another child, so it is not looked at. The
    // scene's own attributes are replaced all the same.
    scene.ReadAttributes(document.root().nextSibling());
    EXPECT_EQ(scene.GetAttributes(), (Pairs { { "name", "b" } }));
    EXPECT_EQ(scene.layers[0].GetAttributes(), (Pairs { { "x", "1" } })); // left as it was
}

TEST(LmrShow, StreamPropertyOutOfRangeIsEmptyAndAMissingKeyGivesTheDefault)
{
    LmrShow show;
    ASSERT_TRUE(show.Read("<LmrShow><Streams><S name=\"a\" server=\"rtmp://x\" stream_key=\"k-1\"/>"
                          "<S name=\"b\"/></Streams></LmrShow>")
                    .wasOk());
    EXPECT_EQ(show.GetStreamProperty(0, "server", "d"), "rtmp://x");
    EXPECT_EQ(show.GetStreamProperty(1, "name", "d"), "b");
    // The stream exists but lacks the key, so the caller's default comes back. A stream index out
    // of range gives an empty text instead and ignores the default.
    EXPECT_EQ(show.GetStreamProperty(0, "bit_rate", "d"), "d");
    EXPECT_EQ(show.GetStreamProperty(2, "name", "d"), "");
    EXPECT_EQ(show.GetStreamProperty(5, "name", "d"), "");
    // The largest possible index. A bounds check written as index + 1 would wrap round to 0 and
    // let it through.
    EXPECT_EQ(show.GetStreamProperty(static_cast<size_t>(-1), "name", "d"), "");
    // Secrets stay out of failure output.
    EXPECT_TRUE(show.GetStreamProperty(0, "stream_key", "d") == "k-1");
}

TEST(LmrShow, TextThatDoesNotParseIsRefusedWhole)
{
    // Mismatched, unclosed and malformed markup, then texts that hold no element. Several carry a
    // valid root attribute before the error, which is what a reader that applies as it goes would
    // leave behind.
    const char* const texts[] = {
        "<LmrShow name=\"partial\"><Scenes><Scene name=\"a\"></Scenes></LmrShow>", // start-end tags mismatch
        "<LmrShow name=\"partial\"><Scenes><Scene name=\"a\"/>",                   // never closed
        "<LmrShow name=\"a\" b=c/>",
        "<LmrShow name=\"a\"><</LmrShow>",
        "<LmrShow name=\"a\"",
        "",
        "   ",
        "just text",
        "<?xml version=\"1.0\"?>",
    };
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        LmrShow show = filledShow();
        const auto result = show.Read(text);
        EXPECT_TRUE(result.failed());
        expectUnchangedFilled(show);
    }
    // A fresh show this time: the "partial" name stood before the error and must not arrive, and
    // no sources may be filled in.
    LmrShow show;
    // Just the start of the message is compared, which leaves the byte position given by the
    // parser open.
    const auto mismatch = show.Read(texts[0]);
    EXPECT_TRUE(mismatch.getErrorMessage().startsWith(
        "The show text is refused: not well-formed XML (Start-end tags mismatch) at byte "))
        << mismatch.getErrorMessage();
    EXPECT_TRUE(show.GetAttributes().empty());
    EXPECT_TRUE(show.videoSources.empty());
}

TEST(LmrShow, DeclarationsAreRefused)
{
    // Declarations before, after and inside the root, with and without entities, and one in lower
    // case. The second text nests entities: "b" expands "a" five times and the value uses "b"
    // twice, so expansion would multiply the text.
    const char* const texts[] = {
        "<!DOCTYPE LmrShow><LmrShow name=\"a\"/>",
        ("<?xml version=\"1.0\"?>\n<!DOCTYPE LmrShow [\n<!ENTITY a \"aaaaaaaaaa\">\n<!ENTITY b \"&a;&a;&a;&a;&a;\">\n]>\n"
         "<LmrShow name=\"&b;&b;\"/>"),
        "<LmrShow name=\"a\"/><!DOCTYPE x>",
        "<LmrShow><!ENTITY a \"x\"></LmrShow>",
        "<LmrShow><!ELEMENT a ANY></LmrShow>",
        "<LmrShow><!doctype x></LmrShow>",
    };
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        LmrShow show = filledShow();
        EXPECT_TRUE(show.Read(text).failed());
        expectUnchangedFilled(show);
    }
    LmrShow show;
    // The two kinds of message are told apart here. The positions are byte offsets counted from 0.
    EXPECT_EQ(show.Read(texts[0]).getErrorMessage(), "The show text is refused: a DOCTYPE declaration at byte 0");
    // "<LmrShow>" takes nine bytes, 0 to 8, so the declaration after it starts at byte 9.
    EXPECT_EQ(show.Read(texts[3]).getErrorMessage(), "The show text is refused: a markup declaration at byte 9");
}

TEST(LmrShow, DeclarationTextInCommentsSectionsAndValuesIsNoDeclaration)
{
    // Declaration text sits in a comment, a processing instruction, an escaped value and a CDATA
    // section. The values '>' and "/>" add the opposite trap: a scan that ignores quotes would end
    // the tag too early.
    const char* const text = "<!-- <!DOCTYPE x> --><?pi <!ENTITY ?>"
                             "<LmrShow name=\"&lt;!DOCTYPE x&gt;\" a='>' b=\"/>\"><![CDATA[<!ENTITY y>]]></LmrShow>";
    LmrShow show;
    const auto result = show.Read(text);
    ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();
    // The value is decoded after the check for declarations, so the property holds the real
    // characters.
    EXPECT_EQ(show.GetProperty("name", {}), "<!DOCTYPE x>");
}

TEST(LmrShow, TextUpToSixteenMebibytesIsReadAndLongerRefused)
{
    const std::string head = "<LmrShow name=\"", tail = "\"/>";
    for (const std::size_t extra : { 0u, 1u })
    {
        // The filler makes up the difference to the limit: head and tail take 15 + 3 bytes, so
        // 16777198 letters give exactly 16777216 bytes. With extra at 1 the text is one byte too
        // long.
        const std::string text = head + std::string(maxShowTextBytes - head.size() - tail.size() + extra, 'x') + tail;
        LmrShow show;
        const auto result = show.Read(utf8(text));
        EXPECT_EQ(result.wasOk(), extra == 0) << result.getErrorMessage();
        if (extra == 1)
        {
            EXPECT_EQ(result.getErrorMessage(), "The show text is refused: longer than 16777216 bytes");
        }
    }
    // Bytes of UTF-8 count, not characters: half as many two-byte letters.
    std::string umlauts;
    // 8388608 letters of two bytes each fill the limit by themselves, and head and tail push the
    // text 18 bytes over it. Counted in characters it would be about half the limit and would
    // pass.
    for (std::size_t i = 0; i < maxShowTextBytes / 2; ++i)
        umlauts += "\xc3\xbc";
    LmrShow show;
    EXPECT_TRUE(show.Read(utf8(head + umlauts + tail)).failed());
}

TEST(LmrShow, ElementsNestedUpTo64DeepAreReadAndDeeperRefused)
{
    // Builds a text that is exactly depth levels deep. The root is one level, the loop opens depth
    // - 2 more and the innermost element is the last: for 64 that is 1 + 62 + 1.
    const auto nested = [](int depth, bool selfClosingInnermost) {
        std::string text = "<LmrShow name=\"deep\">";
        for (int i = 1; i < depth - 1; ++i)
            text += "<a>";
        // Both spellings of an empty element must count as one level. The slash inside the quoted
        // value is there so that it is not mistaken for the end of a self-closing tag.
        text += selfClosingInnermost ? "<a x=\"/\"/>" : "<a></a>";
        for (int i = 1; i < depth - 1; ++i)
            text += "</a>";
        return text + "</LmrShow>";
    };
    for (const bool selfClosing : { true, false })
    {
        LmrShow show;
        EXPECT_TRUE(show.Read(utf8(nested(maxShowElementDepth, selfClosing))).wasOk()) << selfClosing;
        // One level more than the text just accepted. Just the beginning of the message is
        // compared, so the position may differ between the two spellings.
        const auto refused = show.Read(utf8(nested(maxShowElementDepth + 1, selfClosing)));
        EXPECT_TRUE(refused.getErrorMessage().startsWith("The show text is refused: nesting deeper than 64 levels at "))
            << refused.getErrorMessage();
    }
    // Siblings do not add up to depth.
    std::string wide = "<LmrShow>";
    // 1000 pairs make 2001 elements with the root but never more than three levels. A depth
    // counter that is not lowered at an end tag or at a self-closing element would pass 64 here.
    for (int i = 0; i < 1000; ++i)
        wide += "<a><b/></a>";
    LmrShow show;
    EXPECT_TRUE(show.Read(utf8(wide + "</LmrShow>")).wasOk());
}

TEST(LmrShow, UpTo200000ElementsAreReadAndMoreRefused)
{
    for (const int extra : { 0, 1 })
    {
        std::string text = "<LmrShow><MediaFiles>";
        // The root and "MediaFiles" count as elements too, hence the 2 taken off: 199998 files
        // bring the total to exactly 200000, and extra adds the one that is too many.
        for (int i = 0; i < maxShowElements - 2 + extra; ++i)
            text += "<File name=\"\"/>";
        text += "</MediaFiles></LmrShow>";
        LmrShow show;
        const auto result = show.Read(utf8(text));
        if (extra == 0)
        {
            ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();
            EXPECT_EQ(group(show, "MediaFiles").size(), static_cast<std::size_t>(maxShowElements - 2));
        }
        else
        {
            EXPECT_TRUE(result.getErrorMessage().startsWith("The show text is refused: more than 200000 elements at "))
                << result.getErrorMessage();
            // A refusal for the number of elements leaves the show untouched as well, so no
            // sources are filled in.
            EXPECT_TRUE(show.videoSources.empty());
        }
    }
}

// Every shape the XML reader refuses is refused whole, leaving the message
// as it was, and named once a minute; the texts right at the limits are
// read.
TEST(ShowMessage, EveryRefusedShapeIsRefusedWholeAndNamedOnceAMinute)
{
    testing_support::XmlFrame frame;
    frame.head = "<LmrShow name=\"framed\"><AudioMixer><version>1</version></AudioMixer>";
    frame.tail = "</LmrShow>";
    frame.maxBytes = maxShowTextBytes;
    frame.maxDepth = maxShowElementDepth;
    frame.maxElements = maxShowElements;
    // Must match the head above, which already holds LmrShow, AudioMixer and version. If elements
    // are added there, this number has to follow or the texts built at the element limit miss it.
    frame.elements = 3;
    testing_support::expectRefusedXmlShapesReadAsUnreadable(
        frame,
        [](const std::string& text, RefusedTextNotices& notices) {
            // A new message for each text, so nothing from an earlier one can carry over. The
            // callback returns true when the text was refused and false when it was read.
            ShowMessage message;
            // A marker to recognise an untouched message: a refused read must leave it, and a
            // successful one replaces it with text that holds the mixer's content.
            message.archiveText = "kept";
            if (readShowMessage(utf8(text), message, notices).wasOk())
            {
                EXPECT_EQ(message.show.GetProperty("name", {}), "framed");
                EXPECT_TRUE(juce::String(message.archiveText).contains("<version>1</version>"));
                return false;
            }
            EXPECT_EQ(message.archiveText, "kept");
            return true;
        },
        false, "the video console's show text", "nothing of it is applied");
}

TEST(LmrShow, ByteOrderMarkAndAnotherDeclaredEncodingReadAsUtf8)
{
    // Characters of two, three and four UTF-8 bytes. A reader that followed the declared encoding
    // would garble them.
    const auto name = juce::String::fromUTF8("B\xc3\xbchne \xe2\x82\xac \xf0\x9f\x8e\xac");
    const auto body = "<LmrShow name=\"" + name + "\"/>";
    // The text is already decoded when it reaches Read, so a declared encoding says nothing true
    // about it and must be ignored. The byte order mark must likewise not count as text before the
    // root.
    for (const juce::String& text :
         { juce::String::charToString(0xfeff) + body, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + body,
           "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n" + body })
    {
        LmrShow show;
        const auto result = show.Read(text);
        ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();
        EXPECT_EQ(show.GetProperty("name", {}), name);
    }
}

TEST(LmrShow, ReferencesToNoCharacterDoNotStopTheReading)
{
    LmrShow show;
    // A lone surrogate, a value above the Unicode range, zero, and a number too large for 32 bits.
    // The attributes after them must still be read.
    ASSERT_TRUE(
        show.Read("<LmrShow a=\"&#xD800;\" b=\"&#x110000;\" c=\"x&#0;y\" d=\"&#99999999999;\" e=\"ok\"/>").wasOk());
    EXPECT_EQ(show.GetAttributes().size(), 5u);
    // The zero character ends the value, so the "y" behind it is lost. For "a", "b" and "d" the
    // test leaves the resulting text open and just counts the entries.
    EXPECT_EQ(show.GetProperty("c", {}), "x");
    EXPECT_EQ(show.GetProperty("e", {}), "ok");
}

// What the eight groups look like when empty, in the order of fileGroupNames. Write puts them
// between the video sources and the scenes.
const std::string fileGroupLines = "\t<MovieFiles />\n\t<ImageFiles />\n\t<StingerFiles />\n\t<MediaFiles />\n"
                                   "\t<OverlayFiles />\n\t<AudioFiles />\n\t<HtmlFiles />\n\t<SlideShowFiles />\n";

TEST(LmrShow, WritesTheEmptyDocumentExactly)
{
    // "VideoSources" is empty here: filling up to six happens on reading, not on construction or
    // writing.
    const std::string expected = "<?xml version=\"1.0\"?>\n<LmrShow>\n\t<Streams />\n\t<VideoSources />\n"
                                 + fileGroupLines + "\t<Scenes />\n</LmrShow>\n";
    EXPECT_EQ(LmrShow().Write().toStdString(), expected);
}

TEST(LmrShow, WritesOneStreamOneSceneAndOneLayerLineByLine)
{
    LmrShow show;
    show.SetProperty("name", "Show 1");
    show.SetProperty("frameRate", "30");
    show.streams.emplace_back("YouTube");
    show.streams.back().SetProperty("enabled", "true");
    show.scenes.emplace_back();
    show.scenes.back().SetProperty("name", "Scene 1");
    show.scenes.back().layers.emplace_back();
    show.scenes.back().layers.back().SetProperty("source", "cam1");
    // Attributes appear in the order they were set, and each level is indented by one tab. The
    // sections come in a fixed order with the scenes last, and empty ones are still written as
    // self-closing elements.
    const std::string expected = "<?xml version=\"1.0\"?>\n"
                                 "<LmrShow name=\"Show 1\" frameRate=\"30\">\n"
                                 "\t<Streams>\n"
                                 "\t\t<Stream name=\"YouTube\" enabled=\"true\" />\n"
                                 "\t</Streams>\n"
                                 "\t<VideoSources />\n"
                                 + fileGroupLines
                                 + "\t<Scenes>\n"
                                   "\t\t<Scene name=\"Scene 1\">\n"
                                   "\t\t\t<VideoLayers>\n"
                                   "\t\t\t\t<Layer source=\"cam1\" />\n"
                                   "\t\t\t</VideoLayers>\n"
                                   "\t\t</Scene>\n"
                                   "\t</Scenes>\n"
                                   "</LmrShow>\n";
    EXPECT_EQ(show.Write().toStdString(), expected);
}

TEST(LmrShow, WritesEmptyLayerListsFilesAndSourcesAndSkipsAGroupWithoutName)
{
    LmrShow show;
    // A single source stays single in the output, since writing adds none.
    show.videoSources.emplace_back();
    show.videoSources.back().SetProperty("name", "");
    group(show, "HtmlFiles").emplace_back();
    group(show, "HtmlFiles").back().SetProperty("name", "page.html");
    // Blanks the name of "MovieFiles". Without a name there is no element to write, so that line
    // is missing from the expected text while the other seven stay.
    show.fileGroups[0].first = "";
    // A scene with neither attributes nor layers is still written, with an empty "VideoLayers"
    // inside it.
    show.scenes.emplace_back();
    const std::string expected = "<?xml version=\"1.0\"?>\n<LmrShow>\n\t<Streams />\n"
                                 "\t<VideoSources>\n\t\t<VideoSource name=\"\" />\n\t</VideoSources>\n"
                                 "\t<ImageFiles />\n\t<StingerFiles />\n\t<MediaFiles />\n"
                                 "\t<OverlayFiles />\n\t<AudioFiles />\n"
                                 "\t<HtmlFiles>\n\t\t<File name=\"page.html\" />\n\t</HtmlFiles>\n"
                                 "\t<SlideShowFiles />\n"
                                 "\t<Scenes>\n\t\t<Scene>\n\t\t\t<VideoLayers />\n\t\t</Scene>\n\t</Scenes>\n"
                                 "</LmrShow>\n";
    EXPECT_EQ(show.Write().toStdString(), expected);
}

TEST(LmrShow, WriteEscapesValuesAsTheLineTableSays)
{
    LmrShow show;
    show.SetProperty("v", juce::String::fromUTF8("& < > \" ' \t \n \r \x01 \x1f \xc3\xa9"));
    const auto text = show.Write().toStdString();
    // Within double quotes, ">" and "'" can stand as they are. Control characters become decimal
    // references of at least two digits, so 9 gives &#09; and 31 gives &#31;. Tabs and line breaks
    // need this because an XML parser turns raw ones in attribute values into spaces. Letters
    // beyond ASCII are written as plain UTF-8.
    EXPECT_NE(text.find("<LmrShow v=\"&amp; &lt; > &quot; ' &#09; &#10; &#13; &#01; &#31; \xc3\xa9\">\n"),
              std::string::npos)
        << text;
}

TEST(LmrShow, ReadGivesBackWhatWriteWrote)
{
    juce::String awkward = juce::String::fromUTF8("& < > \" ' \t \n \r \r\n \xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xac ");
    // Adds each control character from 1 to 31. Zero is left out because it would end the string.
    for (juce::juce_wchar c = 1; c < 32; ++c)
        awkward += juce::String::charToString(c);

    LmrShow show;
    show.SetProperty("name", awkward);
    show.SetProperty("transition", "wipe");
    show.streams.emplace_back(awkward);
    show.streams.back().SetProperty("server", "rtmp://a/b?c=d&e=f");
    // An empty name is enough for the stream to be read back, as the attribute itself is present.
    // The scenes below depend on the same rule.
    show.streams.emplace_back("");
    show.videoSources.emplace_back();
    show.videoSources.back().SetProperty("name", "cam");
    // Attribute names go through writing and parsing as well, so a key outside ASCII is tried
    // along with the awkward values.
    show.videoSources.back().SetProperty(juce::String::fromUTF8("B\xc3\xbchne-\xe2\x82\xac"), "non-ASCII key");
    for (std::size_t g = 0; g < 8; ++g)
    {
        show.fileGroups[g].second.emplace_back();
        show.fileGroups[g].second.back().SetProperty("name", "f" + juce::String(g));
    }
    for (int s = 0; s < 3; ++s)
    {
        show.scenes.emplace_back();
        show.scenes.back().SetProperty("name", "");
        show.scenes.back().SetProperty("x", awkward);
        // Scene s gets s layers, so the three scenes cover an empty list, one layer and two
        // layers.
        for (int l = 0; l < s; ++l)
        {
            show.scenes.back().layers.emplace_back();
            show.scenes.back().layers.back().SetProperty("source", juce::String(l));
        }
    }
    LmrShow back;
    const auto result = back.Read(show.Write());
    ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ(back.GetAttributes(), show.GetAttributes());
    ASSERT_EQ(back.streams.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(back.streams[i].GetAttributes(), show.streams[i].GetAttributes());
    // One source was written and five were added on reading, so the lists differ in length and
    // just the first entry is compared.
    ASSERT_EQ(back.videoSources.size(), 6u);
    EXPECT_EQ(back.videoSources[0].GetAttributes(), show.videoSources[0].GetAttributes());
    for (std::size_t g = 0; g < 8; ++g)
    {
        EXPECT_EQ(back.fileGroups[g].first, show.fileGroups[g].first);
        ASSERT_EQ(back.fileGroups[g].second.size(), 1u);
        EXPECT_EQ(back.fileGroups[g].second[0].GetAttributes(), show.fileGroups[g].second[0].GetAttributes());
    }
    ASSERT_EQ(back.scenes.size(), 3u);
    for (std::size_t s = 0; s < 3; ++s)
    {
        EXPECT_EQ(back.scenes[s].GetAttributes(), show.scenes[s].GetAttributes());
        ASSERT_EQ(back.scenes[s].layers.size(), s);
        for (std::size_t l = 0; l < s; ++l)
            EXPECT_EQ(back.scenes[s].layers[l].GetAttributes(), show.scenes[s].layers[l].GetAttributes());
    }
    // Writing again must give the same text apart from the five added sources. They are appended
    // to a copy, which keeps the original show as it was.
    EXPECT_EQ(back.Write(), [&] {
        LmrShow expected = show;
        for (int i = 1; i < 6; ++i)
        {
            expected.videoSources.emplace_back();
            expected.videoSources.back().SetProperty("name", "");
        }
        return expected.Write();
    }());
}

TEST(LmrShow, ItemsWithoutNameAreWrittenButNotReadBack)
{
    LmrShow show;
    show.streams.emplace_back("x");
    LmrStream nameless("n");
    // A stream is always constructed with a name. Reading from an empty node clears its
    // attributes, which is how one without a name is made here.
    nameless.ReadAttributes(XmlNode());
    show.streams.push_back(nameless);
    show.scenes.emplace_back();
    show.scenes.back().SetProperty("label", "no name");
    group(show, "AudioFiles").emplace_back();
    const auto text = show.Write();
    // Writing does not filter: the nameless items appear in the text, though reading will drop
    // them.
    EXPECT_TRUE(text.contains("\t\t<Stream />\n"));
    EXPECT_TRUE(text.contains("\t\t<Scene label=\"no name\">\n"));
    EXPECT_TRUE(text.contains("\t\t<File />\n"));
    LmrShow back;
    ASSERT_TRUE(back.Read(text).wasOk());
    // Just the stream "x" returns. The scene is lost despite its "label", because "name" is the
    // attribute that decides.
    EXPECT_EQ(back.streams.size(), 1u);
    EXPECT_TRUE(back.scenes.empty());
    EXPECT_TRUE(group(back, "AudioFiles").empty());
}

} // namespace
