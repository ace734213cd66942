#include "common/Chain.h"
#include "common/Property.h"
#include "lumara/model/LumaraValues.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using Transform = LumaraValues::TransformInfo;

constexpr float nanValue = std::numeric_limits<float>::quiet_NaN();

Transform transformOf(juce::Rectangle<int> frame, juce::Rectangle<float> crop, juce::Rectangle<int> placement,
                      float corners)
{
    Transform t;
    t.frame = frame;
    t.crop = crop;
    t.placement = placement;
    t.corners = corners;
    return t;
}

const Transform zeroTransform = transformOf({}, {}, {}, 0.0f);

} // namespace

// Failure messages show the values; these types carry no secrets.
static void PrintTo(const Transform& t, std::ostream* os)
{
    *os << transformInfoText(t);
}

static void PrintTo(const MultiLayerSource& s, std::ostream* os)
{
    *os << "{" << s.kind << ", " << s.id << ", \"" << s.text << "\"}";
}

static void PrintTo(const MediaPlayMode& m, std::ostream* os)
{
    *os << "{" << m.kind << ", " << m.index << "}";
}

TEST(LumaraFullFrame, IsTheOutputRectangleEveryTimeFromOneObject)
{
    EXPECT_EQ(kFullFrame(), juce::Rectangle<int>(0, 0, 1920, 1080));
    EXPECT_EQ(&kFullFrame(), &kFullFrame());
}

TEST(LumaraTransformInfo, DefaultsToTheFullFrameWithSquareCorners)
{
    const Transform t;
    EXPECT_EQ(t.frame, kFullFrame());
    EXPECT_EQ(t.crop, juce::Rectangle<float>(0.0f, 0.0f, 1920.0f, 1080.0f));
    EXPECT_EQ(t.placement, kFullFrame());
    EXPECT_EQ(t.corners, 0.0f);
}

TEST(LumaraTransformInfo, EqualityComparesEveryOneOfTheThirteenNumbers)
{
    const Transform base;
    std::vector<Transform> changed(13, base);
    changed[0].frame.setX(1);
    changed[1].frame.setY(1);
    changed[2].frame.setWidth(1);
    changed[3].frame.setHeight(1);
    changed[4].crop.setX(0.5f);
    changed[5].crop.setY(0.5f);
    changed[6].crop.setWidth(0.5f);
    changed[7].crop.setHeight(0.5f);
    changed[8].placement.setX(-1);
    changed[9].placement.setY(-1);
    changed[10].placement.setWidth(2);
    changed[11].placement.setHeight(2);
    changed[12].corners = 0.25f;
    for (std::size_t i = 0; i < changed.size(); ++i)
    {
        EXPECT_FALSE(changed[i] == base) << "number " << i;
        EXPECT_TRUE(changed[i] == changed[i]) << "number " << i;
    }
}

// A NaN in one field over a number is a change; over a NaN in the same field
// it is none.
TEST(LumaraTransformInfo, NaNDiffersFromANumberButEqualsNaNInEachFloatField)
{
    using Set = void (*)(Transform&, float);
    const std::vector<std::pair<const char*, Set>> fields {
        { "crop x", [](Transform& t, float v) { t.crop.setX(v); } },
        { "crop y", [](Transform& t, float v) { t.crop.setY(v); } },
        { "crop width", [](Transform& t, float v) { t.crop.setWidth(v); } },
        { "crop height", [](Transform& t, float v) { t.crop.setHeight(v); } },
        { "corners", [](Transform& t, float v) { t.corners = v; } },
    };
    for (const auto& [name, set] : fields)
    {
        Transform a;
        Transform b;
        set(a, nanValue);
        EXPECT_FALSE(a == b) << name;
        set(b, nanValue);
        EXPECT_TRUE(a == b) << name;
        set(b, -nanValue);
        EXPECT_TRUE(a == b) << name << " (NaN of the other sign)";
    }
}

TEST(LumaraTransformInfo, PropertyEmitsForNaNOverANumberAndNotForNaNOverNaN)
{
    Property_Base<sigslot::detail::null_mutex, Transform> p;
    int emitted = 0;
    p.changed.connect([&](const Transform&) { ++emitted; });

    Transform same;
    p.set(same);
    EXPECT_EQ(emitted, 0);

    Transform withNaN;
    withNaN.crop.setWidth(nanValue);
    p.set(withNaN);
    EXPECT_EQ(emitted, 1);
    p.set(withNaN);
    EXPECT_EQ(emitted, 1);
}

// Two chained transforms settle on a NaN instead of handing it back and
// forth; a runaway is stopped after a few rounds so that it fails, not crashes.
TEST(LumaraTransformInfo, ChainedPropertiesSettleOnANaNCrop)
{
    Property_Base<sigslot::detail::null_mutex, Transform> device;
    Property_Base<sigslot::detail::null_mutex, Transform> session;
    int deviceEmitted = 0;
    int sessionEmitted = 0;
    sigslot::scoped_connection stopDevice = device.changed.connect([&](const Transform&) {
        if (++deviceEmitted > 10)
            device.changed.block();
    });
    sigslot::scoped_connection stopSession = session.changed.connect([&](const Transform&) {
        if (++sessionEmitted > 10)
            session.changed.block();
    });
    // Linked after the counters, so that the counters see every round first.
    std::vector<sigslot::scoped_connection> links;
    chain(device, session, &links);

    Transform withNaN;
    withNaN.crop.setX(nanValue);
    device.set(withNaN);

    EXPECT_EQ(sessionEmitted, 1);
    EXPECT_LE(deviceEmitted, 2);
    EXPECT_TRUE(std::isnan(session.get().crop.getX()));
}

TEST(LumaraTransformInfo, DefaultIsWrittenAsThreeFullFramesAndZeroCorners)
{
    EXPECT_EQ(transformInfoText(Transform()), "0 0 1920 1080 | 0 0 1920 1080 | 0 0 1920 1080 | 0");
}

TEST(LumaraTransformInfo, FloatsAreWrittenAsJuceStringWritesDoubles)
{
    const Transform t = transformOf({ -5, 7, 1280, 720 }, { 0.25f, 0.5f, 960.5f, 1e6f }, { 10, -20, 960, 540 }, 12.5f);
    EXPECT_EQ(transformInfoText(t), "-5 7 1280 720 | 0.25 0.5 960.5 1e+06 | 10 -20 960 540 | 12.5");
}

TEST(LumaraTransformInfo, WrittenTextReadsBack)
{
    const std::vector<Transform> cases {
        Transform(),
        transformOf({ 0, 0, 3840, 2160 }, { 100.5f, 50.25f, 1720.75f, 980.125f }, { -100, 40, 1920, 1080 }, 540.0f),
        transformOf({ 1, 2, 3, 4 }, { -0.5f, 0.0f, 0.001f, 1e6f }, { 5, 6, 7, 8 }, 0.5f),
        zeroTransform,
    };
    for (const Transform& t : cases)
        EXPECT_EQ(ParseTransformInfo(transformInfoText(t)), t) << transformInfoText(t);
}

struct TransformCase
{
    const char* text;
    Transform expected;
};

TEST(LumaraTransformInfo, ParseReadsGroupsByTheirRules)
{
    const juce::Rectangle<int> full = kFullFrame();
    const juce::Rectangle<float> fullF = kFullFrame().toFloat();
    const std::vector<TransformCase> cases {
        { "0 0 1920 1080 | 0 0 1920 1080 | 0 0 1920 1080 | 0", Transform() },
        { "0 0 1920 1080 | 0 0 1920 1080 | 0 0 1920 1080", Transform() },
        { "", zeroTransform },
        { "   ", zeroTransform },
        { "1 2 3 4", transformOf({ 1, 2, 3, 4 }, {}, {}, 0.0f) },
        { "1 2 3 4 | 0.5 0.25 8 9", transformOf({ 1, 2, 3, 4 }, { 0.5f, 0.25f, 8.0f, 9.0f }, {}, 0.0f) },
        { "|||", zeroTransform },
        { " | 1 2 3 4 | 5 6 7 8 | 9", transformOf({}, { 1.0f, 2.0f, 3.0f, 4.0f }, { 5, 6, 7, 8 }, 9.0f) },
        { "0 0 1920 1080 | 0 0 1920 1080 | 0 0 1920 1080 | 600", transformOf(full, fullF, full, 540.0f) },
        { "0 0 1920 1080 | 0 0 1920 1080 | 0 0 1920 1080 | -3", transformOf(full, fullF, full, 0.0f) },
        { "0 0 1920 1080 | 0 0 1920 1080 | 0 0 1920 1080 | 540", transformOf(full, fullF, full, 540.0f) },
        { "0 0 1920 1080 | 0 0 1920 1080 | 0 0 1920 1080 | 0.25", transformOf(full, fullF, full, 0.25f) },
        { "1 2 3 4 | 5 6 7 8 | 9 10 11 12 | 13 | 14 15 16 17",
          transformOf({ 1, 2, 3, 4 }, { 5.0f, 6.0f, 7.0f, 8.0f }, { 9, 10, 11, 12 }, 13.0f) },
        { "1 2 | 3 | 4 5 6", transformOf({ 1, 2, 0, 0 }, { 3.0f, 0.0f, 0.0f, 0.0f }, { 4, 5, 6, 0 }, 0.0f) },
        { "+1 -2 1920.9 1080abc", transformOf({ 1, -2, 1920, 1080 }, {}, {}, 0.0f) },
        { "x y z w | a b c d | - + . e | q", zeroTransform },
        { "99999999999 -99999999999 2147483647 -2147483648",
          transformOf({ 0, 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::min() }, {}, {}, 0.0f) },
        { "0 0 1920 1080 | -1.5e2 2.5E1 1e-3 .5", transformOf(full, { -150.0f, 25.0f, 0.001f, 0.5f }, {}, 0.0f) },
    };
    for (const TransformCase& c : cases)
        EXPECT_EQ(ParseTransformInfo(c.text), c.expected) << "\"" << c.text << "\"";
}

TEST(LumaraTransformInfo, ParseSplitsNumbersAtCommaSemicolonSpaceTabCrAndLf)
{
    const Transform expected = transformOf({ 1, 2, 3, 4 }, { 0.5f, 1.5f, 2.5f, 3.5f }, { 5, 6, 7, 8 }, 0.0f);
    for (const char* text :
         { "1 2 3 4 | 0.5 1.5 2.5 3.5 | 5 6 7 8", "1,2,3,4|0.5,1.5,2.5,3.5|5,6,7,8", "1;2;3;4|0.5;1.5;2.5;3.5|5;6;7;8",
           "1\t2\t3\t4|0.5\t1.5\t2.5\t3.5|5\t6\t7\t8", "1\r2\r3\r4|0.5\r1.5\r2.5\r3.5|5\r6\r7\r8",
           "1\n2\n3\n4|0.5\n1.5\n2.5\n3.5|5\n6\n7\n8", "\t\r\n 1,2;3\t4 |\n0.5\r1.5 2.5,3.5\n| 5;6\t7\r8\r\n" })
        EXPECT_EQ(ParseTransformInfo(text), expected) << juce::String(text).replace("\r", "\\r").replace("\n", "\\n");
}

// Two separators in a row make an empty number, which reads as 0.
TEST(LumaraTransformInfo, ParseReadsAnEmptyNumberBetweenTwoSeparatorsAsZero)
{
    EXPECT_EQ(ParseTransformInfo("1,,2 3"), transformOf({ 1, 0, 2, 3 }, {}, {}, 0.0f));
    EXPECT_EQ(ParseTransformInfo("0 0 0 0 | 1;;2 3"), transformOf({}, { 1.0f, 0.0f, 2.0f, 3.0f }, {}, 0.0f));
    EXPECT_EQ(ParseIntQuad("7, 8"), (std::array<int, 4> { 7, 0, 8, 0 }));
}

// "nan", "inf" and numbers beyond a float read as an unreadable part: the
// reader never hands a NaN (or an infinity) to a transform property.
TEST(LumaraTransformInfo, ParseYieldsNoNaNOrInfinity)
{
    const std::vector<const char*> texts {
        "0 0 1920 1080 | nan nan nan nan | 0 0 1920 1080 | nan",
        "0 0 1920 1080 | NaN -nan nan(123) NAN | 0 0 1920 1080 | -nan",
        "0 0 1920 1080 | inf -inf infinity 1e39 | 0 0 1920 1080 | inf",
    };
    for (const char* text : texts)
    {
        const Transform t = ParseTransformInfo(text);
        for (const float v : { t.crop.getX(), t.crop.getY(), t.crop.getWidth(), t.crop.getHeight(), t.corners })
            EXPECT_EQ(v, 0.0f) << text;
        EXPECT_EQ(t.frame, kFullFrame()) << text;
        EXPECT_EQ(t.placement, kFullFrame()) << text;
    }
}

TEST(LumaraTransformInfo, ReadsAndWritesWithAPointUnderADecimalCommaLocale)
{
    const testing_support::TempFolder dir;
    const testing_support::CommaLocale comma(juce::File(dir.path()));
    ASSERT_TRUE(comma.isActive());
    const Transform t = transformOf({ 0, 0, 1920, 1080 }, { 0.25f, 0.5f, 1.75f, 2.125f }, { 1, 2, 3, 4 }, 3.5f);
    EXPECT_EQ(transformInfoText(t), "0 0 1920 1080 | 0.25 0.5 1.75 2.125 | 1 2 3 4 | 3.5");
    EXPECT_EQ(ParseTransformInfo("0 0 1920 1080 | 0.25 0.5 1.75 2.125 | 1 2 3 4 | 3.5"), t);
    // A comma stays a number separator, never a decimal sign.
    EXPECT_EQ(ParseTransformInfo("0 0 0 0 | 0,25 | 0 0 0 0 | 3,5"),
              transformOf({}, { 0.0f, 25.0f, 0.0f, 0.0f }, {}, 3.0f));
}

TEST(LumaraIntQuad, ReadsTheFirstFourNumbers)
{
    using Quad = std::array<int, 4>;
    const std::vector<std::pair<const char*, Quad>> cases {
        { "1 2 3 4", { 1, 2, 3, 4 } },
        { "  1 2 3 4 5 6", { 1, 2, 3, 4 } },
        { "1", { 1, 0, 0, 0 } },
        { "", { 0, 0, 0, 0 } },
        { "a 2 b 4", { 0, 2, 0, 4 } },
        { "-7;+8,9\t10", { -7, 8, 9, 10 } },
        { "\v12 13 14 15", { 12, 13, 14, 15 } },
    };
    for (const auto& [text, quad] : cases)
        EXPECT_EQ(ParseIntQuad(text), quad) << "\"" << text << "\"";
}

TEST(LumaraMultiLayerSource, DefaultsToNothingAndComparesEveryField)
{
    const MultiLayerSource none;
    EXPECT_EQ(none.kind, 0);
    EXPECT_EQ(none.id, 0);
    EXPECT_TRUE(none.text.isEmpty());
    EXPECT_TRUE((MultiLayerSource { 3, 0, "a.mp4" } == MultiLayerSource { 3, 0, juce::String("a.mp4") }));
    EXPECT_FALSE((MultiLayerSource { 1, 0, "" } == none));
    EXPECT_FALSE((MultiLayerSource { 0, 1, "" } == none));
    EXPECT_FALSE((MultiLayerSource { 0, 0, "x" } == none));
    static_assert(std::is_same_v<LumaraValues::MultiLayerSource, MultiLayerSource>);
}

TEST(LumaraSourceKindNames, HoldsTheEightEntriesInKindOrderEqualKindsAsInserted)
{
    const std::vector<std::pair<int, juce::String>> expected {
        { 0, "" },          { 0, "none" },  { 1, "videoInput" }, { 1, "hdmi" }, { 2, "mediaButton" },
        { 3, "mediaFile" }, { 3, "media" }, { 3, "image" },
    };
    const auto& names = SourceKindNames();
    const std::vector<std::pair<int, juce::String>> entries(names.begin(), names.end());
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(&SourceKindNames(), &names);
}

TEST(LumaraSourceKindNames, KindIsSentAsItsFirstName)
{
    const std::vector<std::pair<int, const char*>> cases {
        { 0, "" },
        { 1, "videoInput" },
        { 2, "mediaButton" },
        { 3, "mediaFile" },
        // No such kind is produced; it is sent like none.
        { 4, "" },
        { -1, "" },
        { std::numeric_limits<int>::max(), "" },
        { std::numeric_limits<int>::min(), "" },
    };
    for (const auto& [kind, name] : cases)
        EXPECT_EQ(sourceKindName(kind), name) << kind;
}

TEST(LumaraSourceKindNames, ReceivedNameGivesItsKindAndAnUnknownOneNone)
{
    const std::vector<std::pair<const char*, int>> cases {
        { "", 0 },          { "none", 0 },   { "videoInput", 1 }, { "hdmi", 1 },          { "mediaButton", 2 },
        { "mediaFile", 3 }, { "media", 3 },  { "image", 3 },      { "Camera 1", 0 },      { "IMAGE", 0 },
        { " image", 0 },    { "image ", 0 }, { "videoinput", 0 }, { "mediaButton|1", 0 },
    };
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(sourceKindOf(name), kind) << "\"" << name << "\"";
}

TEST(LumaraMultiLayerSource, TextReadsKindNameAndValue)
{
    const std::vector<std::pair<const char*, MultiLayerSource>> cases {
        { "videoInput|1", { 1, 0, "1" } },
        { "hdmi|6", { 1, 5, "6" } },
        { "videoInput|7", { 0, 0, "7" } },
        { "videoInput|0", { 0, 0, "0" } },
        { "mediaButton|7", { 2, 6, "7" } },
        { "mediaButton|8", { 0, 0, "8" } },
        { "mediaButton|x", { 0, 0, "x" } },
        { "mediaButton|", { 0, 0, "" } },
        { "videoInput|-2147483648", { 0, 0, "-2147483648" } },
        { "videoInput|99999999999", { 0, 0, "99999999999" } },
        { "image|/media/logo.png", { 3, 0, "/media/logo.png" } },
        { "mediaFile|/media/clip.mp4", { 3, 0, "/media/clip.mp4" } },
        { "mediaFile", { 3, 0, "" } },
        { "none|", { 0, 0, "" } },
        { "|", { 0, 0, "" } },
        { "", { 0, 0, "" } },
        { "Camera 1|3", { 0, 0, "3" } },
        { "media|a|b", { 3, 0, "a" } },
    };
    for (const auto& [text, source] : cases)
        EXPECT_EQ(parseMultiLayerSourceText(text), source) << "\"" << text << "\"";
}

TEST(LumaraMultiLayerSource, TextKeepsUnicodePaths)
{
    const juce::String path = juce::String::fromUTF8("/m\xc3\xa9"
                                                     "dias/\xe2\x82\xac.png");
    EXPECT_EQ(parseMultiLayerSourceText("image|" + path), (MultiLayerSource { 3, 0, path }));
}

TEST(LumaraIsSourceEmpty, ByKindAndFileName)
{
    struct Case
    {
        int kind;
        juce::String text;
        bool empty;
    };
    const std::vector<Case> cases {
        { 3, "C:\\Media\\Clips\\intro.mp4", false },
        { 3, "/media/clips/", true },
        { 3, "C:\\Media\\", true },
        { 3, "/", true },
        { 3, "", true },
        { 3, "intro.mp4", false },
        { 3, "/media/intro.mp4", false },
        { 0, "/media/intro.mp4", true },
        { 0, "", true },
        { 1, "", true },
        { 1, "1", false },
        { 2, "7", false },
        { 3,
          juce::String::fromUTF8("/m\xc3\xa9"
                                 "dias/\xc3\xbc"),
          false },
        { 3,
          juce::String::fromUTF8("/m\xc3\xa9"
                                 "dias/"),
          true },
        { 3, juce::String::fromUTF8("\xe2\x88\x95"), false }, // a division slash is no "/"
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSourceEmpty(c.kind, c.text), c.empty) << c.kind << " \"" << c.text << "\"";
}

TEST(LumaraMediaPlayMode, DefaultsToNoneAndComparesBothFields)
{
    EXPECT_EQ(MediaPlayMode(), (MediaPlayMode { 0, 0 }));
    EXPECT_FALSE((MediaPlayMode { 3, 2 } == MediaPlayMode { 3, 1 }));
    EXPECT_FALSE((MediaPlayMode { 2, 2 } == MediaPlayMode { 3, 2 }));
    static_assert(std::is_same_v<LumaraValues::MediaPlayMode, MediaPlayMode>);
}

TEST(LumaraMediaPlayMode, IsWrittenAsKindNameWithIndexFromVideoInputOn)
{
    const std::vector<std::pair<MediaPlayMode, const char*>> cases {
        { { 0, 0 }, "none" },    { { 1, 0 }, "loop" },    { { 1, 4 }, "loop" },      { { 2, 5 }, "videoIn@5" },
        { { 3, 2 }, "scene@2" }, { { 4, 6 }, "media@6" }, { { 3, -1 }, "scene@-1" }, { { 5, 1 }, "none" },
        { { -1, 1 }, "none" },   { { 0, 3 }, "none" },
    };
    for (const auto& [mode, text] : cases)
        EXPECT_EQ(mediaPlayModeText(mode), text) << mode.kind << "," << mode.index;
}

TEST(LumaraMediaPlayMode, TextReadsKindBeforeAtAndIndexAfterIt)
{
    const std::vector<std::pair<const char*, MediaPlayMode>> cases {
        { "scene@2", { 3, 2 } },   { "loop", { 1, 0 } },      { "foo@3", { 0, 3 } },
        { "none", { 0, 0 } },      { "videoIn@5", { 2, 5 } }, { "media@6", { 4, 6 } },
        { "scene", { 3, 0 } },     { "scene@", { 3, 0 } },    { "scene@x", { 3, 0 } },
        { "", { 0, 0 } },          { "@4", { 0, 4 } },        { "Scene@2", { 0, 2 } },
        { "media@-1", { 4, -1 } }, { "scene@2@3", { 3, 2 } }, { "scene@99999999999", { 3, 0 } },
    };
    for (const auto& [text, mode] : cases)
        EXPECT_EQ(parseMediaPlayMode(text), mode) << "\"" << text << "\"";
}

TEST(LumaraMediaPlayMode, WrittenTextReadsBack)
{
    for (const MediaPlayMode mode : { MediaPlayMode { 0, 0 }, MediaPlayMode { 1, 0 }, MediaPlayMode { 2, 3 },
                                      MediaPlayMode { 3, 6 }, MediaPlayMode { 4, 0 }, MediaPlayMode { 3, -2 } })
        EXPECT_EQ(parseMediaPlayMode(mediaPlayModeText(mode)), mode) << mediaPlayModeText(mode);
}

TEST(LumaraPressMode, HasTheThreeConsoleChoicesInAnInt)
{
    static_assert(sizeof(FlexPad::PressModeType) == sizeof(int));
    EXPECT_EQ(FlexPad::toggle, 0);
    EXPECT_EQ(FlexPad::hold, 1);
    EXPECT_EQ(FlexPad::oneShot, 2);
    // Numbers outside the enumerators are kept as they are.
    Property_Base<sigslot::detail::null_mutex, FlexPad::PressModeType> mode { FlexPad::toggle };
    mode.set(static_cast<FlexPad::PressModeType>(7));
    EXPECT_EQ(static_cast<int>(mode.get()), 7);
}

TEST(LumaraPipLayoutElement, DefaultsToNothingAndComparesBothFields)
{
    using Element = LumaraValues::PipLayoutElement;
    const Element none;
    EXPECT_EQ(none.kind, 0);
    EXPECT_TRUE(none.text.isEmpty());
    EXPECT_TRUE((Element { 1, "2" } == Element { 1, "2" }));
    EXPECT_FALSE((Element { 1, "2" } == Element { 1, "3" }));
    EXPECT_FALSE((Element { 2, "2" } == Element { 1, "2" }));

    // The layout map notifies only when an element really changes.
    Property_Base<sigslot::detail::null_mutex, std::map<int, Element>> layout;
    int emitted = 0;
    layout.changed.connect([&](const std::map<int, Element>&) { ++emitted; });
    layout.set({ { 0, { 1, "1" } } });
    layout.set({ { 0, { 1, "1" } } });
    EXPECT_EQ(emitted, 1);
}
