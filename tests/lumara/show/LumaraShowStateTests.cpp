/*
 * Checks how a saved show, an XML archive read through cereal, is turned into a LumaraInfo, from
 * single number texts up to whole loads. Archives are built as strings: lists of element names and
 * values become items, items become sections, and the sections are joined in a fixed order under
 * one root. Most load tests first mark the model with values no archive carries, then load, and
 * then tell three outcomes apart: a section applied, reset to its defaults, or left alone. The
 * final model version shows how far a load got: 11 when the audio mixer was reached, the archive's
 * own number when it was not.
 */
#include "common/Property.h"
#include "lumara/model/LumaraEnums.h"
#include "lumara/model/LumaraInfo.h"
#include "lumara/show/LumaraShowState.h"
#include "lumara/model/LumaraValues.h"
#include "lumara/show/ShowArchiveReading.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/TempFolder.h"

#include <cereal/archives/xml.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace show_archive;
using Type = LumaraEnums::VideoSourceType;
using KeyMode = LumaraEnums::KeyModeType;
using Elements = std::vector<std::pair<std::string, std::string>>;

// --- number texts ---

struct NumberCase
{
    const char* text;
    // In all four columns an empty optional means that the reader must refuse the text, which is
    // not the same as reading 0.
    std::optional<int> asInt;
    std::optional<std::uint32_t> asUnsigned;
    // Expected to be the low eight bits of the unsigned result, not a range check: 300 gives 300 -
    // 256 = 44, 4294967295 gives 255 and 2147483648 gives 0.
    std::optional<std::uint8_t> asByte;
    std::optional<std::uint64_t> asU64;
};

// Sends each text through all four readers. Digits are read up to the first foreign character, so
// 12abc gives 12, while two signs in a row give nothing. The unsigned kinds refuse a minus unless
// the value is zero: -1 is refused, -0 reads as 0.
TEST(ShowArchiveNumbers, IntegerKindsReadTheirTextsOrRefuseThem)
{
    const auto none = std::nullopt;
    // Many rows sit right at a range border. 2147483648 is one above the largest int, so the int
    // reader alone refuses it. 4294967296 no longer fits 32 bits and is left to the 64-bit reader,
    // and 18446744073709551616 is one too many even for that one.
    const NumberCase cases[] = {
        { "abc", none, none, none, none },
        { "", none, none, none, none },
        { " 12", 12, 12u, 12, 12u },
        { "+7", 7, 7u, 7, 7u },
        { "-0", 0, 0u, 0, 0u },
        { "-1", -1, none, none, none },
        { "12abc", 12, 12u, 12, 12u },
        { "+-3", none, none, none, none },
        { "-2147483648", std::numeric_limits<int>::min(), none, none, none },
        { "2147483648", none, 2147483648u, 0, 2147483648u },
        { "99999999999", none, none, none, 99999999999u },
        { "4294967295", none, 4294967295u, 255, 4294967295u },
        { "4294967296", none, none, none, 4294967296u },
        { "300", 300, 300u, 44, 300u },
        { "18446744073709551615", none, none, none, std::numeric_limits<std::uint64_t>::max() },
        { "18446744073709551616", none, none, none, none },
    };
    for (const auto& c : cases)
    {
        // Names the text in a failure message, as the four expectations look the same for each
        // row.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readIntText(c.text), c.asInt);
        EXPECT_EQ(readUnsignedText(c.text), c.asUnsigned);
        EXPECT_EQ(readByteText(c.text), c.asByte);
        EXPECT_EQ(readU64Text(c.text), c.asU64);
    }
}

// A value too large for a float (1e99) or too small to differ from zero (1e-60) is refused, and so
// are the words nan and inf. 1e-40 lies below the smallest normal float, about 1.18e-38, yet must
// be kept as a subnormal instead of being refused as an underflow.
TEST(ShowArchiveNumbers, FloatsReadFiniteDecimalsIncludingSubnormals)
{
    const std::pair<const char*, std::optional<float>> cases[] = {
        { "0.25", 0.25f },         { " -1.5", -1.5f },      { "+2", 2.0f },
        { "3.5 dB", 3.5f },        { "1e-40", 1e-40f },     { "1e99", std::nullopt },
        { "1e-60", std::nullopt }, { "nan", std::nullopt }, { "inf", std::nullopt },
        { "-inf", std::nullopt },  { "abc", std::nullopt }, { "", std::nullopt },
        { "+-1", std::nullopt },
    };
    for (const auto& [text, expected] : cases)
    {
        SCOPED_TRACE(text);
        // The comparison is exact, so the reader has to round to the very float the compiler makes
        // of the literal.
        EXPECT_EQ(readFloatText(text), expected);
    }
    const auto subnormal = readFloatText("1e-40");
    // Ends the test when nothing was read, because dereferencing an empty optional is undefined.
    ASSERT_TRUE(subnormal.has_value());
    // Equality with the literal would also hold where the processor treats subnormals as zero, so
    // the class of the value is checked as well.
    EXPECT_EQ(std::fpclassify(*subnormal), FP_SUBNORMAL);
}

// A bool text cannot be refused: whatever is not the lower-case word true, after trimming, reads
// as false. Trailing characters count here, unlike in the number readers, so truely is false.
TEST(ShowArchiveNumbers, BoolsAreTrueOnlyForTrue)
{
    const std::pair<const char*, bool> cases[] = {
        { "true", true },  { " true", true }, { "true\n", true }, { "false", false },
        { "TRUE", false }, { "1", false },    { "", false },      { "truely", false },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(readBoolText(text), expected) << text;
}

TEST(ShowArchiveNumbers, TrimmingDropsWhiteSpaceAtBothEnds)
{
    // White space inside the text stays, as between a and b.
    EXPECT_EQ(trimmedText(" \t\r\n a b \n\t "), "a b");
    EXPECT_EQ(trimmedText("   "), "");
}

// --- archives ---

std::string elements(const Elements& list)
{
    std::string text;
    // Values go in unescaped and in list order. A value holding an ampersand or an angle bracket
    // has to be written as an entity by the caller, or the archive will not parse as meant.
    for (const auto& [name, value] : list)
        text += "<" + name + ">" + value + "</" + name + ">";
    return text;
}

// Works on its own copy, so shared lists such as keyElements stay whole. A name that is not in the
// list changes nothing, so a misspelt name would leave the archive complete and the test would
// then check the wrong thing.
Elements without(Elements list, const std::string& name)
{
    std::erase_if(list, [&](const auto& e) { return e.first == name; });
    return list;
}

// Replaces the value of an element that is already there and adds nothing when the name is absent.
// Rows that need an extra element append it themselves.
Elements with(Elements list, const std::string& name, const std::string& value)
{
    for (auto& e : list)
        if (e.first == name)
            e.second = value;
    return list;
}

// The body is inserted as it is, so it may be plain text or nested elements.
std::string element(const std::string& name, const std::string& body)
{
    return "<" + name + ">" + body + "</" + name + ">";
}

// Items named as a cereal writer names them.
std::string items(const std::vector<std::string>& bodies)
{
    std::string text;
    // Numbering starts at value0. With no bodies the result is an empty string, so the section's
    // element is still written but has no items; that differs from a dropped section.
    for (std::size_t i = 0; i < bodies.size(); ++i)
        text += element("value" + std::to_string(i), bodies[i]);
    return text;
}

// The elements each video item starts with. Chroma and luma items append their key elements to
// this list; with the key mode none the head alone is a complete item.
Elements videoHead(const std::string& name, const std::string& type, const std::string& keyMode)
{
    return { { "version", "1" }, { "name", name }, { "type", type }, { "key_mode", keyMode } };
}

// Shared by the chroma and the luma items. The colour is above 2147483647, so it cannot be read as
// an int and exercises the unsigned reader.
const Elements keyElements { { "key_colour", "4278255360" },
                             { "key_layer", "videoInput|2" },
                             { "key_advanced", "true" },
                             { "key_bypass", "false" } };

// The chroma values are 0.5 and the box values 0.125, so a box value read in place of a chroma one
// would show. Both are exact in binary, which lets the checks compare floats with plain equality.
Elements chromaElements()
{
    Elements list = keyElements;
    for (const char* name :
         { "chroma_hue", "chroma_a", "chroma_b", "chroma_key_lift", "chroma_key_gain", "chroma_luma_sup",
           "chroma_luma_comp", "chroma_ycbcr_gain_x", "chroma_ycbcr_gain_y", "chroma_ycbcr_gain_z", "chroma_lift" })
        list.emplace_back(name, "0.5");
    list.emplace_back("chroma_box_invert", "false");
    for (const char* name : { "chroma_box_gain", "chroma_box_softness", "chroma_box_edge_x", "chroma_box_edge_y",
                              "chroma_box_edge_width", "chroma_box_edge_height", "chroma_box_edge_corner_radius" })
        list.emplace_back(name, "0.125");
    return list;
}

// All the floats share one value here, so two of them swapped would go unnoticed. A row that cares
// about such a mix-up gives its members different values through with().
Elements lumaElements()
{
    Elements list = keyElements;
    for (const char* name :
         { "luma_key_lift", "luma_key_gain", "luma_ycbcr_gain_x", "luma_ycbcr_gain_y", "luma_ycbcr_gain_z", "luma_lift",
           "luma_box_gain", "luma_box_softness", "luma_box_edge_x", "luma_box_edge_y", "luma_box_edge_width",
           "luma_box_edge_height", "luma_box_edge_corner_radius" })
        list.emplace_back(name, "0.25");
    list.emplace_back("luma_key_invert", "true");
    list.emplace_back("luma_matte_mode", "true");
    return list;
}

// Its key mode is none, so the item is complete without any key element.
std::string plainVideoItem(const std::string& name, const std::string& type = "hdmi 1")
{
    return elements(videoHead(name, type, "none"));
}

// The transform text holds three groups of four numbers and a last single number for the corners,
// parted by bars. Rows that test a part of an overlay replace one value and leave the rest
// readable.
Elements overlayElements(const std::string& name)
{
    return { { "name", name },
             { "source", "mediaButton|2" },
             { "transform", "0 0 1920 1080 | 0 0 1920 1080 | 0 0 1920 1080 | 12" },
             { "fade_enable", "false" },
             { "fade_ms", "250" } };
}

// The form of version 2, with name and address joined in one element. Versions 0 and 1 carry them
// as two elements, and the rows for those versions write their items out by hand.
Elements ndiItemElements(const std::string& name, const std::string& address)
{
    return { { "version", "2" }, { "ptzEnabled", "true" }, { "nameAndAddress", name + "#|#" + address } };
}

// The group name studio differs from the receiver's booth and from the mark kept, so a check can
// tell which section a value came from.
Elements senderElements()
{
    return { { "version", "1" },
             { "outputType", "program" },
             { "multicastIP", "239.1.2.3" },
             { "multicastNetmask", "255.255.255.0" },
             { "multicastTTL", "16" },
             { "connection", "multicast" },
             { "hx", "h3" },
             { "videoCodec", "h265" },
             { "bitrate", "high" },
             { "audioCodec", "pcm" },
             { "groupNames", "studio" } };
}

const Elements receiverElements { { "connection", "multicast" }, { "groupNames", "booth" } };

// Carries version 1 and the current spelling of the key element. The older spelling has to be
// appended by the tests that lower the version, which then hold both and show which one is chosen.
Elements generalElements()
{
    return { { "version", "1" },
             { "discoveryIP", "10.0.0.9" },
             { "discoveryEnable", "true" },
             { "bridgeName", "bridge" },
             { "bridgeIP", "10.0.0.10" },
             { "bridgePort", "5991" },
             { "bridgeEncryptionKey", "k-new" },
             { "bridgeEnable", "true" } };
}

// Holds the whole element with its own tags, whereas the other sections hold a body that is
// wrapped later.
const std::string minimalAudioMixer = "<AudioMixer><version>1</version></AudioMixer>";

// A complete archive by default; each section may be replaced or dropped.
struct Archive
{
    // For the sections, an empty optional leaves the element out, while an empty string writes it
    // with nothing inside. The two load differently: missing overlays are reset, an empty list of
    // video inputs changes nothing.
    std::optional<std::string> version = "11";
    std::optional<std::string> videoInputs = items({ plainVideoItem("cam A"), plainVideoItem("cam B", "uvc 2") });
    std::optional<std::string> overlays = items({ elements(overlayElements("logo")) });
    std::optional<std::string> ndiSources = items({ elements(ndiItemElements("Cam 1", "10.0.0.5")) });
    std::optional<std::string> ndiSender = elements(senderElements());
    std::optional<std::string> ndiReceiver = elements(receiverElements);
    std::optional<std::string> ndiGeneral = elements(generalElements());
    // Left out by default; rows about it fill it in and choose the model's update mode themselves.
    std::optional<std::string> developer;
    // Added to the body as it stands, so a replacement has to bring its own AudioMixer tags.
    std::optional<std::string> audioMixer = minimalAudioMixer;

    // Joins the present sections in one fixed order, with the audio mixer last. That place lets
    // the model's version tell whether the load came through to the end.
    std::string text() const
    {
        std::string body;
        const auto add = [&](const char* name, const std::optional<std::string>& section) {
            if (section)
                body += element(name, *section);
        };
        add("version", version);
        add("VideoInputs", videoInputs);
        add("Overlays", overlays);
        add("NDISources", ndiSources);
        add("NDISender", ndiSender);
        add("NDIReceiver", ndiReceiver);
        add("NDIGeneral", ndiGeneral);
        add("Developer", developer);
        if (audioMixer)
            body += *audioMixer;
        // The root has to be named cereal, since cereal's XML reader looks for that element when
        // it opens a text.
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + element("cereal", body);
    }
};

// The archive parses the whole text in its constructor and throws there when it is malformed. That
// is turned into null, so that a test can report a broken fixture as such instead of ending in an
// exception.
std::unique_ptr<cereal::XMLInputArchive> openArchive(std::istringstream& in)
{
    try
    {
        return std::make_unique<cereal::XMLInputArchive>(in);
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}

void load(const std::string& text, LumaraInfo& model)
{
    std::istringstream in(text);
    const auto archive = openArchive(in);
    // A failed ASSERT returns from this helper but not from the test that called it, so the
    // caller's checks still run, on a model that was not loaded.
    ASSERT_NE(archive, nullptr) << "fixture does not parse";
    LoadShowState(*archive, model);
}

// Marks every section of the model with values no archive here carries, so
// that a reset and a kept value can be told apart.
void mark(LumaraInfo& m)
{
    for (auto& v : m.videoSources)
    {
        v.name.set("kept");
        // Marked besides the name because it is a key member: it shows whether a reset also
        // reaches the members that an item without a key does not carry.
        v.chroma_a.set(0.875f);
    }
    for (auto& o : m.overlays)
        o.name.set("kept");
    for (auto& n : m.ndiSources)
        n.nameAndAddress.set({ "kept", "1.1.1.1" });
    // The sender, the receiver and the general block are each judged by one marked text. The
    // model's version and developerVersion are not marked, so rows that depend on an earlier
    // developerVersion set it in their preparation.
    m.ndiSender.groupNames.set("kept");
    m.ndiReceiver.groupNames.set("kept");
    m.ndiGeneral.bridgeName.set("kept");
}

// Compares a few telling members with a newly made source, so the defaults need not be repeated
// here. The index is held against the position instead, because a reset leaves it alone. One
// differing input is enough for false.
bool allVideoInputsAtDefaults(const LumaraInfo& m)
{
    const LumaraInfo::VideoSource fresh;
    for (std::size_t i = 0; i < m.videoSources.size(); ++i)
    {
        const auto& v = m.videoSources[i];
        if (v.index.get() != static_cast<int>(i) || v.name.get() != fresh.name.get()
            || v.chroma_a.get() != fresh.chroma_a.get() || v.key_colour.get() != fresh.key_colour.get())
            return false;
    }
    return true;
}

// The marked name is what proves a reset, since mark() does not touch the source. The source is
// compared too, because an item that was read before the failure would have changed it.
bool allOverlaysAtDefaults(const LumaraInfo& m)
{
    for (const auto& o : m.overlays)
        if (o.name.get().isNotEmpty() || !(o.source.get() == MultiLayerSource {}))
            return false;
    return true;
}

// Looks at the name and the PTZ flag, not at the address.
bool allNdiSourcesAtDefaults(const LumaraInfo& m)
{
    for (const auto& n : m.ndiSources)
        if (n.nameAndAddress.get().first.isNotEmpty() || n.ptz_enabled.get())
            return false;
    return true;
}

// Plain rows: each archive, preparation and check is a function of its own,
// which keeps this file quick to compile.
struct LoadCase
{
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. The archive
    // text is built when the row runs, not when the table is set up.
    std::string (*archive)();
    void (*prepare)(LumaraInfo&); // null: the marked model as it is
    void (*check)(const LumaraInfo&);
};

// The other sections keep their good defaults. Unless the video inputs fail, the load therefore
// runs through to the audio mixer and ends at version 11.
std::string withVideoInputs(const std::vector<std::string>& bodies)
{
    Archive a;
    a.videoInputs = items(bodies);
    return a.text();
}

// A Developer block of version 1 with the elements its reader needs to get through. Its receiver
// group name is empty while the receiver section says booth, so the model shows which of the two
// was used.
std::string developerArchive()
{
    Archive a;
    a.developer = elements({ { "version", "1" },
                             { "ndiDiscoveryEnable", "true" },
                             { "ndiDiscoveryIP", "" },
                             { "ndiBridgeEnable", "false" },
                             { "ndiBridgeName", "" },
                             { "ndiBridgeIP", "" },
                             { "ndiBridgePort", "" },
                             { "ndiBridgeEncriptionKey", "" },
                             { "ndiSenderGroupNames", "" },
                             { "ndiSenderHx", "0" },
                             { "ndiSenderVideoCodec", "0" },
                             { "ndiSenderAudioCodec", "0" },
                             { "ndiSenderBitrate", "1" },
                             { "ndiSenderConnection", "0" },
                             { "ndiSenderMulticastIP", "" },
                             { "ndiSenderMulticastNetmask", "" },
                             { "ndiSenderMulticastTTL", "" },
                             { "ndiReceiverGroupNames", "" },
                             { "ndiReceiverConnection", "" } });
    return a.text();
}

// Each row is loaded into a newly marked model. A value that still reads kept was left alone, an
// empty or default one was reset, and anything else came from the archive.
const LoadCase sectionCases[] = {
    { "three video inputs change inputs 0 to 2 only",
      [] {
          return withVideoInputs({ plainVideoItem("a"), plainVideoItem("b"), plainVideoItem("c") });
      },
      nullptr,
      [](const LumaraInfo& m) {
          EXPECT_EQ(m.videoSources[0].name.get(), "a");
          EXPECT_EQ(m.videoSources[2].name.get(), "c");
          // Inputs beyond the number of items are left as they were, not reset.
          for (std::size_t i = 3; i < 6; ++i)
              EXPECT_EQ(m.videoSources[i].name.get(), "kept") << i;
          // The index follows the position for loaded and untouched inputs alike.
          for (std::size_t i = 0; i < 6; ++i)
              EXPECT_EQ(m.videoSources[i].index.get(), static_cast<int>(i));
      } },
    { "eight video inputs apply the first six",
      [] {
          std::vector<std::string> bodies;
          for (int i = 0; i < 8; ++i)
              bodies.push_back(plainVideoItem("v" + std::to_string(i)));
          return withVideoInputs(bodies);
      },
      nullptr,
      [](const LumaraInfo& m) {
          // Items six and seven have no input to go to and are dropped without disturbing the
          // first six.
          for (std::size_t i = 0; i < 6; ++i)
          {
              EXPECT_EQ(m.videoSources[i].name.get(), juce::String("v" + std::to_string(i)));
              EXPECT_EQ(m.videoSources[i].index.get(), static_cast<int>(i));
          }
          // The surplus items do not stop the load either: it still reaches the audio mixer.
          EXPECT_EQ(m.version, 11);
      } },
    { "an eighth item without a name fails the whole section",
      [] {
          std::vector<std::string> bodies(7, plainVideoItem("v"));
          // This item would not be stored even if it were good, yet it is read. Its missing name
          // undoes the seven good items before it, so a section is applied as a whole or not at
          // all.
          bodies.push_back(elements(without(videoHead("x", "hdmi 1", "none"), "name")));
          return withVideoInputs(bodies);
      },
      nullptr, [](const LumaraInfo& m) { EXPECT_TRUE(allVideoInputsAtDefaults(m)); } },
    { "key mode none puts the key members back to defaults", [] { return withVideoInputs({ plainVideoItem("k") }); },
      [](LumaraInfo& m) {
          // Sets members of both key kinds to values of their own, so that one the reset forgets
          // would differ from a new source. chroma_a needs no setting, as the mark has already
          // changed it.
          auto& v = m.videoSources[0];
          v.key_colour.set(5u);
          v.key_layer.set(MultiLayerSource { 1, 2, "3" });
          v.luma_lift.set(0.5f);
          v.chroma_box_invert.set(false);
      },
      [](const LumaraInfo& m) {
          const LumaraInfo::VideoSource fresh;
          const auto& v = m.videoSources[0];
          EXPECT_EQ(v.key_colour.get(), fresh.key_colour.get());
          EXPECT_EQ(v.key_layer.get(), fresh.key_layer.get());
          EXPECT_EQ(v.luma_lift.get(), fresh.luma_lift.get());
          EXPECT_EQ(v.chroma_a.get(), fresh.chroma_a.get());
          EXPECT_EQ(v.chroma_box_invert.get(), fresh.chroma_box_invert.get());
      } },
    { "a key mode outside the table reads no key element",
      [] { return withVideoInputs({ elements(videoHead("odd", "hdmi 2", "Chroma")) }); }, nullptr,
      [](const LumaraInfo& m) {
          // The table is case-sensitive, so Chroma with a capital is not chroma. The item carries
          // no key elements, and asking for one would have failed the section; the name that came
          // through shows that none was asked for.
          EXPECT_EQ(m.videoSources[0].name.get(), "odd");
          EXPECT_EQ(m.videoSources[0].key_mode.get(), KeyMode::none);
      } },
    { "luma box softness and gain keep their own values",
      [] {
          Elements list = videoHead("l", "hdmi 1", "luma");
          // Different values for the two neighbours, so that one written into the other's member
          // would be noticed.
          for (const auto& e : with(with(lumaElements(), "luma_box_gain", "0.25"), "luma_box_softness", "0.75"))
              list.push_back(e);
          return withVideoInputs({ elements(list) });
      },
      nullptr,
      [](const LumaraInfo& m) {
          const auto& v = m.videoSources[0];
          EXPECT_EQ(v.key_mode.get(), KeyMode::luma);
          EXPECT_EQ(v.luma_box_gain.get(), 0.25f);
          EXPECT_EQ(v.luma_box_softness.get(), 0.75f);
          EXPECT_TRUE(v.luma_matte_mode.get());
          EXPECT_EQ(v.key_colour.get(), 4278255360u);
          // The text videoInput|2 becomes a kind of 1, an index counted from zero (2 - 1 = 1) and
          // the text after the bar.
          EXPECT_EQ(v.key_layer.get(), (MultiLayerSource { 1, 1, "2" }));
      } },
    { "a chroma item of version 0 drops chroma_box_enable",
      [] {
          Elements list = with(videoHead("c", "ndi 1", "chroma"), "version", "0");
          for (const auto& e : chromaElements())
          {
              // Puts the older element in front of chroma_box_invert with the opposite value.
              // Mistaking one for the other would turn the flag to true.
              if (e.first == "chroma_box_invert")
                  list.emplace_back("chroma_box_enable", "true");
              list.push_back(e);
          }
          return withVideoInputs({ elements(list) });
      },
      nullptr,
      [](const LumaraInfo& m) {
          const auto& v = m.videoSources[0];
          EXPECT_EQ(v.type.get(), Type::ndi1);
          EXPECT_EQ(v.chroma_a.get(), 0.5f);
          EXPECT_FALSE(v.chroma_box_invert.get());
          EXPECT_EQ(v.chroma_box_edge_corner_radius.get(), 0.125f);
      } },
    { "a chroma item without key_colour resets every later section and ends at the audio mixer",
      [] {
          Archive a;
          // Rows that ask whether the audio mixer was reached use 12. The default 11 would look
          // the same either way, whereas 12 remains only if the mixer was not found.
          a.version = "12";
          Elements list = videoHead("c", "hdmi 1", "chroma");
          for (const auto& e : without(chromaElements(), "key_colour"))
              list.push_back(e);
          // The first item is complete, so its loss shows that the reset covers the whole section
          // and not just the broken item.
          a.videoInputs = items({ plainVideoItem("first"), elements(list) });
          return a.text();
      },
      nullptr,
      [](const LumaraInfo& m) {
          EXPECT_TRUE(allVideoInputsAtDefaults(m));
          // These sections are in the archive, but the failed item is never left. They are looked
          // for inside it, count as missing and are therefore reset.
          EXPECT_TRUE(allOverlaysAtDefaults(m));
          EXPECT_TRUE(allNdiSourcesAtDefaults(m));
          EXPECT_TRUE(m.ndiSender.groupNames.get().isEmpty());
          EXPECT_TRUE(m.ndiReceiver.groupNames.get().isEmpty());
          EXPECT_TRUE(m.ndiGeneral.bridgeName.get().isEmpty());
          EXPECT_EQ(m.version, 12);
      } },
    { "missing Overlays resets the overlays and reading goes on",
      [] {
          Archive a;
          a.overlays.reset();
          return a.text();
      },
      nullptr,
      [](const LumaraInfo& m) {
          EXPECT_TRUE(allOverlaysAtDefaults(m));
          // A section that is not found does not move the reading position, so the ones after it
          // are still found, unlike after a failure inside an item.
          EXPECT_EQ(m.ndiSources[0].nameAndAddress.get().first, "Cam 1");
          EXPECT_EQ(m.ndiSender.groupNames.get(), "studio");
          EXPECT_EQ(m.version, 11);
      } },
    { "an NDI source of version 1 drops the port of its address",
      [] {
          Archive a;
          a.ndiSources = items({ elements({ { "version", "1" },
                                            { "ptzEnabled", "true" },
                                            { "name", "Cam" },
                                            { "address", "10.0.0.5:5961" } }),
                                 elements({ { "version", "0" }, { "name", "Old" }, { "address", "10.0.0.6" } }) });
          return a.text();
      },
      nullptr,
      [](const LumaraInfo& m) {
          EXPECT_EQ(m.ndiSources[0].nameAndAddress.get(),
                    std::make_pair(juce::String("Cam"), juce::String("10.0.0.5")));
          EXPECT_TRUE(m.ndiSources[0].ptz_enabled.get());
          EXPECT_EQ(m.ndiSources[1].nameAndAddress.get().second, "10.0.0.6");
          EXPECT_FALSE(m.ndiSources[1].ptz_enabled.get());
          // Two items were loaded, so the third source keeps its mark.
          EXPECT_EQ(m.ndiSources[2].nameAndAddress.get().first, "kept");
      } },
    { "a name and address without the separator is all name",
      [] {
          Archive a;
          // The helper puts the separator in by itself, so the joined text is overwritten to get
          // one without it and one with two.
          a.ndiSources = items({ elements(with(ndiItemElements("", ""), "nameAndAddress", "Studio")),
                                 elements(with(ndiItemElements("", ""), "nameAndAddress", "A#|#B#|#C")) });
          return a.text();
      },
      nullptr,
      [](const LumaraInfo& m) {
          EXPECT_EQ(m.ndiSources[0].nameAndAddress.get(), std::make_pair(juce::String("Studio"), juce::String()));
          // The split is made at the first separator; a later one stays part of the address.
          EXPECT_EQ(m.ndiSources[1].nameAndAddress.get(), std::make_pair(juce::String("A"), juce::String("B#|#C")));
      } },
    { "NDIGeneral of version 0 reads the older key name",
      [] {
          Archive a;
          Elements list = with(generalElements(), "version", "0");
          // Appended because with() cannot add an element. Both spellings are now present with
          // different values, so the version alone decides which one is taken.
          list.emplace_back("bridgeEncriptionKey", "k-old");
          a.ndiGeneral = elements(list);
          return a.text();
      },
      nullptr,
      [](const LumaraInfo& m) {
          EXPECT_TRUE(m.ndiGeneral.bridgeEncryptionKey.get() == "k-old");
          // The section's version in the model ends at 1 although the archive said 0.
          EXPECT_EQ(m.ndiGeneral.version, 1);
          EXPECT_EQ(m.ndiGeneral.bridgePort.get(), "5991");
      } },
    { "NDIGeneral of version 1 reads the current key name", [] { return Archive().text(); }, nullptr,
      [](const LumaraInfo& m) { EXPECT_TRUE(m.ndiGeneral.bridgeEncryptionKey.get() == "k-new"); } },
    { "Developer is read in update mode 3", developerArchive,
      [](LumaraInfo& m) {
          // The mode is taken from the model, not from the archive, so it has to be set before the
          // load.
          m.deviceSettings.updateMode.set(LumaraEnums::LmrUpdateMode::developer);
          // A start value that no read gives: a complete block ends at 2, one that breaks off
          // leaves 1, and a skipped block leaves the 7.
          m.developerVersion = 7;
      },
      [](const LumaraInfo& m) {
          EXPECT_EQ(m.developerVersion, 2);
          EXPECT_EQ(m.ndiReceiver.groupNames.get(), "booth"); // not taken from Developer
      } },
    { "Developer is skipped in another update mode", developerArchive, [](LumaraInfo& m) { m.developerVersion = 7; },
      [](const LumaraInfo& m) { EXPECT_EQ(m.developerVersion, 7); } },
    { "a Developer block of version 1 without its elements ends the load",
      [] {
          Archive a;
          a.version = "12";
          a.developer = elements({ { "version", "1" } });
          return a.text();
      },
      [](LumaraInfo& m) {
          m.deviceSettings.updateMode.set(LumaraEnums::LmrUpdateMode::developer);
          m.developerVersion = 7;
      },
      [](const LumaraInfo& m) {
          // The block's own version was stored before the first missing element stopped the
          // reading, so it never came to the 2 of a complete block.
          EXPECT_EQ(m.developerVersion, 1);
          // The audio mixer is then looked for inside Developer.
          EXPECT_EQ(m.version, 12);
      } },
    { "version 5 loads the audio mixer only",
      [] {
          Archive a;
          a.version = "5";
          return a.text();
      },
      nullptr,
      [](const LumaraInfo& m) {
          // The sections are present in the archive but count as too old to be read. They are
          // neither applied nor reset, which is a different outcome from a missing section in a
          // current archive.
          EXPECT_EQ(m.videoSources[0].name.get(), "kept");
          EXPECT_EQ(m.overlays[0].name.get(), "kept");
          EXPECT_EQ(m.ndiSources[0].nameAndAddress.get().first, "kept");
          EXPECT_EQ(m.ndiSender.groupNames.get(), "kept");
          EXPECT_EQ(m.ndiGeneral.bridgeName.get(), "kept");
          // The audio mixer is read for this version too, and reaching it sets the version to 11.
          EXPECT_EQ(m.version, 11);
      } },
    { "version 12 ends at 11",
      [] {
          Archive a;
          // A number above 11 is not refused. The sections are read as usual and the audio mixer
          // brings the version down to 11.
          a.version = "12";
          return a.text();
      },
      nullptr, [](const LumaraInfo& m) { EXPECT_EQ(m.version, 11); } },
    { "without an audio mixer the version stays the archive's",
      [] {
          Archive a;
          a.version = "12";
          a.audioMixer.reset();
          return a.text();
      },
      nullptr,
      [](const LumaraInfo& m) {
          EXPECT_EQ(m.version, 12);
          // The sections before the mixer have been applied, so the missing mixer costs nothing
          // but the change of version.
          EXPECT_EQ(m.ndiGeneral.bridgeName.get(), "bridge");
      } },
    { "a missing version counts as 0",
      [] {
          Archive a;
          a.version.reset();
          return a.text();
      },
      nullptr,
      [](const LumaraInfo& m) {
          // Same outcome as for version 5: the sections are left alone and the audio mixer is
          // read.
          EXPECT_EQ(m.videoSources[0].name.get(), "kept");
          EXPECT_EQ(m.version, 11);
      } },
    { "an NDI sender of version 0 changes only its output",
      [] {
          Archive a;
          // The older form has just these two elements. Members it does not carry keep what the
          // model had instead of going back to defaults.
          a.ndiSender = elements({ { "version", "0" }, { "outputType", "preview" } });
          return a.text();
      },
      [](LumaraInfo& m) { m.ndiSender.multicastIP.set("1.2.3.4"); },
      [](const LumaraInfo& m) {
          EXPECT_EQ(m.ndiSender.outputType.get(), LumaraEnums::VideoOutputType::preview);
          EXPECT_EQ(m.ndiSender.multicastIP.get(), "1.2.3.4");
          EXPECT_EQ(m.ndiSender.groupNames.get(), "kept");
          // As with NDIGeneral, the version kept in the model is the current one, not the
          // archive's 0.
          EXPECT_EQ(m.ndiSender.version, 1);
      } },
    { "texts outside their tables take the fallbacks",
      [] {
          Archive a;
          // Two unknown words and one known word with a wrong capital. Each falls back by itself:
          // the bitrate to medium, the connection to tcp, the output to off. None of them fails
          // the section, in contrast to a number that does not read.
          a.ndiSender = elements(
              with(with(with(senderElements(), "bitrate", "ultra"), "connection", "udp"), "outputType", "Program"));
          a.ndiReceiver = elements(with(receiverElements, "connection", "rtp"));
          return a.text();
      },
      [](LumaraInfo& m) { m.ndiReceiver.connection.set(LumaraEnums::NDIConnectionType::multicast); },
      [](const LumaraInfo& m) {
          EXPECT_EQ(m.ndiSender.bitrate.get(), LumaraEnums::NDISenderBitrateType::medium);
          EXPECT_EQ(m.ndiSender.connection.get(), LumaraEnums::NDIConnectionType::tcp);
          EXPECT_EQ(m.ndiSender.outputType.get(), LumaraEnums::VideoOutputType::off);
          // The good text beside the bad ones is still taken.
          EXPECT_EQ(m.ndiSender.hx.get(), LumaraEnums::NDISenderHxType::hx3);
          // The preparation set multicast, so tcp here comes from the fallback and is not a value
          // that was merely left over.
          EXPECT_EQ(m.ndiReceiver.connection.get(), LumaraEnums::NDIConnectionType::tcp);
      } },
    { "video input types",
      [] {
          return withVideoInputs({ plainVideoItem("", "hdmi 4"), plainVideoItem("", "uvc 1"),
                                   plainVideoItem("", "ndi 4"), plainVideoItem("", "hdmi 5"),
                                   plainVideoItem("", "sdi 1"), plainVideoItem("", "hdmi") });
      },
      nullptr,
      [](const LumaraInfo& m) {
          // Numbers run from 1 to 4, so hdmi 5 is none, as are a kind that is not in the table and
          // a kind without a number.
          const Type expected[] = { Type::hdmi4, Type::uvc1, Type::ndi4, Type::none, Type::none, Type::none };
          for (std::size_t i = 0; i < 6; ++i)
              EXPECT_EQ(m.videoSources[i].type.get(), expected[i]) << i;
      } },
    { "layer sources",
      [] {
          Archive a;
          std::vector<std::string> bodies;
          for (const char* source :
               { "videoInput|7", "mediaButton|7", "image|/media/a b.png", "hdmi|2", "bogus|3", "mediaButton", "" })
              bodies.push_back(elements(with(overlayElements("o"), "source", source)));
          a.overlays = items(bodies);
          return a.text();
      },
      nullptr,
      [](const LumaraInfo& m) {
          // Each entry is the kind, an index counted from zero and the text after the bar.
          // mediaButton|7 gives kind 2 and index 6; hdmi|2 gives the same as videoInput|2 would.
          // videoInput|7 and bogus|3 fall to zeros but keep their text. Without a bar there is no
          // text to keep, and the result is all defaults.
          const MultiLayerSource expected[] = { { 0, 0, "7" }, { 2, 6, "7" }, { 3, 0, "/media/a b.png" },
                                                { 1, 1, "2" }, { 0, 0, "3" }, { 0, 0, "" },
                                                { 0, 0, "" } };
          for (std::size_t i = 0; i < 7; ++i)
              EXPECT_EQ(m.overlays[i].source.get(), expected[i]) << i;
      } },
    { "transforms: group A only, and corners clamped",
      [] {
          Archive a;
          a.overlays = items({ elements(with(overlayElements("a"), "transform", "10 20 30 40")),
                               elements(with(overlayElements("b"), "transform", "0 0 8 8 | 0 0 8 8 | 0 0 8 8 | 600")),
                               elements(with(overlayElements("c"), "transform", "0 0 8 8 | 0 0 8 8 | 0 0 8 8 | -5")) });
          return a.text();
      },
      nullptr,
      [](const LumaraInfo& m) {
          const auto& t = m.overlays[0].transform.get();
          EXPECT_EQ(t.frame, juce::Rectangle<int>(10, 20, 30, 40));
          // Groups that are not in the text leave empty rectangles and corners of 0 instead of
          // failing the overlay.
          EXPECT_EQ(t.crop, juce::Rectangle<float>());
          EXPECT_EQ(t.placement, juce::Rectangle<int>());
          EXPECT_EQ(t.corners, 0.0f);
          // Corners are held between 0 and 540: 600 comes down to 540 and -5 goes up to 0.
          EXPECT_EQ(m.overlays[1].transform.get().corners, 540.0f);
          EXPECT_EQ(m.overlays[2].transform.get().corners, 0.0f);
          EXPECT_FALSE(m.overlays[0].fade_enable.get());
          // The elements after the shortened transform are still read.
          EXPECT_EQ(m.overlays[0].fade_ms.get(), 250);
      } },
    { "white space around values and entities in texts",
      [] {
          Archive a;
          // The outer white space is dropped and the entities are decoded. The type has spaces
          // around it as well, which must not keep it from matching its table.
          a.videoInputs = items({ elements(videoHead("  R&amp;D &lt;1&gt;\n", " hdmi 3 ", "none")) });
          a.ndiReceiver = elements({ { "connection", "\n multicast \n" }, { "groupNames", "a&#x20;b" } });
          return a.text();
      },
      nullptr,
      [](const LumaraInfo& m) {
          EXPECT_EQ(m.videoSources[0].name.get(), "R&D <1>");
          EXPECT_EQ(m.videoSources[0].type.get(), Type::hdmi3);
          EXPECT_EQ(m.ndiReceiver.connection.get(), LumaraEnums::NDIConnectionType::multicast);
          EXPECT_EQ(m.ndiReceiver.groupNames.get(), "a b");
      } },
    { "an empty array changes nothing", [] { return withVideoInputs({}); }, nullptr,
      [](const LumaraInfo& m) { EXPECT_EQ(m.videoSources[0].name.get(), "kept"); } },
};

TEST(ShowStateLoading, EdgeCasesOfTheSections)
{
    for (const LoadCase& c : sectionCases)
    {
        SCOPED_TRACE(c.name);
        // A new model for each row, so that nothing left by one load can hide or cause a failure
        // in the next.
        auto model = std::make_unique<LumaraInfo>();
        mark(*model);
        // Runs after the marking, so that a row's own values win over the marks, and before the
        // load, because some of them steer it.
        if (c.prepare != nullptr)
            c.prepare(*model);
        load(c.archive(), *model);
        c.check(*model);
    }
}

// A number that does not read fails its section exactly as a missing element
// does: the same resets, and the position stays inside the item, so the later
// sections are missing too and the load ends with the archive's version.
TEST(ShowStateLoading, BadNumbersFailTheirSectionLikeAMissingElement)
{
    // Says which number reader decides whether a given text is good for the element under test.
    enum class Kind
    {
        floating,
        unsignedInt,
        integer
    };
    struct BadCase
    {
        const char* name;
        Kind kind;
        // The archive with the element's text, or without the element.
        std::function<std::string(const std::optional<std::string>&)> archive;
        // Looks at the section that holds the bad element, while the later sections are checked
        // the same way for all the cases.
        std::function<bool(const LumaraInfo&)> sectionReset;
    };
    // An empty optional removes the element; an empty string keeps it with no text. Both have to
    // end alike, and the comparison rests on telling them apart here.
    const auto setOrDrop = [](const Elements& list, const char* name, const std::optional<std::string>& text) {
        return text ? with(list, name, *text) : without(list, name);
    };
    const auto videoArchive = [=](const char* mode, Elements keyList, const char* name) {
        // Copies what it needs, because it is called long after the function that made it has
        // returned.
        return [=](const std::optional<std::string>& text) {
            Elements list = videoHead("c", "hdmi 1", mode);
            for (const auto& e : setOrDrop(keyList, name, text))
                list.push_back(e);
            Archive a;
            // With 12 the version tells a load that ended early from one that reached the audio
            // mixer and became 11.
            a.version = "12";
            a.videoInputs = items({ elements(list) });
            return a.text();
        };
    };
    const auto overlayArchive = [=](const std::optional<std::string>& text) {
        Archive a;
        a.version = "12";
        a.overlays = items({ elements(setOrDrop(overlayElements("o"), "fade_ms", text)) });
        return a.text();
    };
    const std::vector<BadCase> cases = {
        { "float in a video input", Kind::floating, videoArchive("chroma", chromaElements(), "chroma_hue"),
          allVideoInputsAtDefaults },
        { "unsigned in a video input", Kind::unsignedInt, videoArchive("luma", lumaElements(), "key_colour"),
          allVideoInputsAtDefaults },
        { "int in an overlay", Kind::integer, overlayArchive, allOverlaysAtDefaults },
    };
    // Asks the reader itself, so one list of texts serves all three kinds. -1 is a good float and
    // a good int but not a good unsigned. 1e99 is no finite float, yet the integer readers stop at
    // the e and take the 1.
    const auto reads = [](Kind kind, const char* text) {
        switch (kind)
        {
            case Kind::floating: return readFloatText(text).has_value();
            case Kind::unsignedInt: return readUnsignedText(text).has_value();
            case Kind::integer: return readIntText(text).has_value();
        }
        // Reached only by a value outside the enumeration; it gives the function a result on that
        // path too.
        return false;
    };
    const auto loaded = [&](const std::string& text) {
        auto model = std::make_unique<LumaraInfo>();
        mark(*model);
        load(text, *model);
        return model;
    };
    const char* badTexts[] = { "abc", "", "99999999999", "1e99", "nan", "4294967296", "-1" };
    for (const auto& c : cases)
    {
        // The load without the element is the standard that each bad text is measured against.
        const auto missing = loaded(c.archive(std::nullopt));
        // Stops the test if a missing element does not reset the section, since comparing against
        // such a load would prove nothing.
        ASSERT_TRUE(c.sectionReset(*missing)) << c.name;
        for (const char* bad : badTexts)
        {
            SCOPED_TRACE(std::string(c.name) + " with \"" + bad + "\"");
            const auto model = loaded(c.archive(std::string(bad)));
            if (reads(c.kind, bad))
            {
                // A good number of this kind: everything reads.
                EXPECT_FALSE(c.sectionReset(*model));
                // The load went on to the audio mixer, so the 12 of the archive is gone.
                EXPECT_EQ(model->version, 11);
                continue;
            }
            EXPECT_TRUE(c.sectionReset(*model));
            EXPECT_EQ(model->version, missing->version);
            // Pinned to the number as well, since equality with the other load alone would also
            // hold if both had wrongly run to the end.
            EXPECT_EQ(model->version, 12);
            EXPECT_EQ(model->ndiGeneral.bridgeName.get(), missing->ndiGeneral.bridgeName.get());
            // The general block is in the archive with a name. An empty name, neither bridge nor
            // kept, shows that it was looked for, not found and reset.
            EXPECT_TRUE(model->ndiGeneral.bridgeName.get().isEmpty());
            EXPECT_EQ(allNdiSourcesAtDefaults(*model), allNdiSourcesAtDefaults(*missing));
        }
    }
}

// A record's version is the exception to the rule that a bad number fails its section: it counts
// as 0 and the record is read in its oldest form.
TEST(ShowStateLoading, BadVersionsOfRecordsCountAsZero)
{
    auto model = std::make_unique<LumaraInfo>();
    mark(*model);
    Archive a;
    // Uses the two separate elements of the old form. They are found because v2 is not taken for
    // version 2, and the port is cut off as in a proper old record.
    a.ndiSources = items({ elements({ { "version", "v2" }, { "name", "Old" }, { "address", "10.0.0.7:1" } }) });
    a.ndiGeneral = elements(with(generalElements(), "version", "one"));
    // Goes to the end of the section's body, beside the current spelling. Reading k-old then
    // proves that the version one was taken as 0.
    a.ndiGeneral->append("<bridgeEncriptionKey>k-old</bridgeEncriptionKey>");
    load(a.text(), *model);
    EXPECT_EQ(model->ndiSources[0].nameAndAddress.get(), std::make_pair(juce::String("Old"), juce::String("10.0.0.7")));
    EXPECT_TRUE(model->ndiGeneral.bridgeEncryptionKey.get() == "k-old");
    EXPECT_EQ(model->version, 11);
}

// A version that does not read behaves like a missing one: the sections keep their marks, and the
// audio mixer still brings the version to 11.
TEST(ShowStateLoading, ABadTopLevelVersionLoadsTheAudioMixerOnly)
{
    auto model = std::make_unique<LumaraInfo>();
    mark(*model);
    Archive a;
    a.version = "eleven";
    load(a.text(), *model);
    EXPECT_EQ(model->videoSources[0].name.get(), "kept");
    EXPECT_EQ(model->ndiGeneral.bridgeName.get(), "kept");
    EXPECT_EQ(model->version, 11);
}

// The index is the source's place in the model, so a reset must not lose it. The value 4 is set
// first to tell a kept index from one that fell back to a default.
TEST(ShowStateLoading, AResetVideoInputKeepsItsIndex)
{
    LumaraInfo::VideoSource source;
    source.index.set(4);
    source.name.set("x");
    source.chroma_a.set(0.5f);
    source.Reset();
    EXPECT_EQ(source.index.get(), 4);
    EXPECT_TRUE(source.name.get().isEmpty());
    EXPECT_EQ(source.chroma_a.get(), LumaraInfo::VideoSource().chroma_a.get());
}

// Observers hear of real changes only: a second load of the same archive
// changes nothing, apart from the NDI sender's batch notice.
TEST(ShowStateLoading, LoadingTheSameArchiveTwiceNotifiesNoProperty)
{
    Archive a;
    Elements chroma = videoHead("c", "hdmi 2", "chroma");
    for (const auto& e : chromaElements())
        chroma.push_back(e);
    Elements luma = videoHead("l", "ndi 3", "luma");
    for (const auto& e : lumaElements())
        luma.push_back(e);
    // One item of each key mode, so that the members of both key kinds and the reset for none are
    // all gone through again by the second load. A reset that passed through the defaults before
    // setting the values would be counted.
    a.videoInputs = items({ elements(chroma), elements(luma), plainVideoItem("p") });
    a.version = "12";
    const std::string text = a.text();

    auto model = std::make_unique<LumaraInfo>();
    // The first load is not watched, as it does change the model.
    load(text, *model);

    // Every property of the model, through its own whole-model watch.
    int changes = 0;
    // The connections have to be kept until after the second load. A scoped connection disconnects
    // when it is destroyed, and the count of 0 would then mean nothing.
    std::vector<sigslot::scoped_connection> connections = watchEveryPropertyChange(*model, [&] { ++changes; });
    auto& s = model->ndiSender;
    int senderNotices = 0;
    // Counted apart from the properties, because this notice comes with each load of the sender,
    // even when no value has changed.
    connections.emplace_back(s.multicast_notifier->changed.connect([&] { ++senderNotices; }));

    load(text, *model);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(senderNotices, 1);
    EXPECT_EQ(model->version, 11);
}

// Archive texts do not follow LC_NUMERIC.
TEST(ShowStateLoading, FloatsReadTheSameInACommaLocale)
{
    // Declared before the locale that is given its path, so it is destroyed after it.
    testing_support::TempFolder folder;
    const testing_support::CommaLocale comma(juce::File(folder.path()));
    // With no comma locale in force the checks below would pass without showing anything, so the
    // test is reported as skipped.
    if (!comma.isActive())
        GTEST_SKIP() << "no comma locale could be built";
    EXPECT_EQ(readFloatText("0.25"), 0.25f);
    EXPECT_EQ(readFloatText("1e-40"), 1e-40f);
    // The comma ends the number, which leaves 0. A reader that followed the locale would give 0.25
    // here and would stop at the point in the texts above.
    EXPECT_EQ(readFloatText("0,25"), 0.0f);

    auto model = std::make_unique<LumaraInfo>();
    Elements list = videoHead("l", "hdmi 1", "luma");
    // Takes the same question through a whole load, with a value that differs from the 0.25 of the
    // other members.
    for (const auto& e : with(lumaElements(), "luma_box_softness", "0.75"))
        list.push_back(e);
    load(withVideoInputs({ elements(list) }), *model);
    EXPECT_EQ(model->videoSources[0].luma_box_softness.get(), 0.75f);
}

// The archive readers against cereal's own navigation.
TEST(ShowArchiveReaders, MissingElementsAndItemsAnswerFalse)
{
    std::istringstream in("<cereal><a> 7 </a><list><x>1</x><y>2</y></list><t>  spaced  </t></cereal>");
    const auto archive = openArchive(in);
    ASSERT_NE(archive, nullptr);
    int number = 0;
    // A failed lookup must leave the position usable, which the next read of an element that does
    // exist confirms.
    EXPECT_FALSE(readInt(*archive, "missing", number));
    EXPECT_TRUE(readInt(*archive, "a", number));
    EXPECT_EQ(number, 7);
    std::string text;
    EXPECT_TRUE(readText(*archive, "t", text));
    EXPECT_EQ(text, "spaced");
    // The items inside are named x and y, not value0 and value1: they are reached by position,
    // whatever their names are.
    ASSERT_TRUE(enter(*archive, "list"));
    EXPECT_EQ(itemCount(*archive), 2u);
    ASSERT_TRUE(enterNextItem(*archive));
    // Each entered item has to be left before the next is asked for; otherwise the search would go
    // on inside the item.
    leave(*archive);
    ASSERT_TRUE(enterNextItem(*archive));
    leave(*archive);
    EXPECT_FALSE(enterNextItem(*archive)); // past the last item
    // The failed step entered nothing, so this single call closes the list itself.
    leave(*archive);
    // Back at the root, an element that stands before the list can be read again, so lookups are
    // not bound to the order of the archive.
    EXPECT_TRUE(readInt(*archive, "a", number));
}

TEST(ShowArchiveReaders, ParseHelpersOfTheTexts)
{
    EXPECT_EQ(parseVideoInputType("uvc 4"), Type::uvc4);
    // The numbers start at 1, so 0 names no input.
    EXPECT_EQ(parseVideoInputType("ndi 0"), Type::none);
    EXPECT_EQ(parseVideoInputType("hdmi  2"), Type::none); // nothing between the spaces
    // What follows the number is ignored, as it is in the integer readers.
    EXPECT_EQ(parseVideoInputType("hdmi 2x"), Type::hdmi2);
    EXPECT_EQ(parseNameAndAddress("n#|#a"), std::make_pair(juce::String("n"), juce::String("a")));
    // Cuts at the first colon, not the last; a text without one comes back whole.
    EXPECT_EQ(addressWithoutPort("host:1:2"), "host");
    EXPECT_EQ(addressWithoutPort("host"), "host");
}

} // namespace
