// The video console's parameter names, value texts and name tables.
#include "lumara/model/LumaraNameTables.h"
#include "lumara/model/LumaraParameterNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using E = LumaraEnums;

// Every enumeration of the model is an int-sized code.
static_assert(std::is_same_v<std::underlying_type_t<E::TransitionType>, int>);
static_assert(std::is_same_v<std::underlying_type_t<E::MixType>, int>);
static_assert(std::is_same_v<std::underlying_type_t<E::VideoSourceType>, int>);
static_assert(std::is_same_v<std::underlying_type_t<E::NDIPtzInfo::WBModeType>, int>);
// Here only the size is compared, while the asserts above require the underlying type to be int
// itself. The tests below pass these enumerations through int and back, so a narrower type would
// cut values such as 77 or -999.
static_assert(sizeof(E::StreamQuality) == sizeof(int) && sizeof(E::LanguageType) == sizeof(int));

// Read by this file's own static initialisation, before main and in an order
// against the library's files that nothing fixes.
const juce::String wipeAtStart = TransitionTypeNames().textOf(E::TransitionType::wipe);
// These constants are copies taken during static initialisation; the last test compares them once
// main is running. A getter that leaned on a namespace-scope object in another file could find it
// not yet constructed here and leave a wrong value behind.
const juce::String defaultTransitionAtStart = DefaultTransitionName();
const juce::String oneShotAtStart = WBModeTypeNames().textOf(E::NDIPtzInfo::WBModeType::oneShot);
// Only the count is kept, which is enough to show that the list was already filled when it was
// asked for.
const int sceneKeysAtStart = SceneAttributeKeys().size();
const juce::String ptzWBlueAtStart = LumaraParameterNames::ptzWBlue();

using Rows = std::vector<std::pair<int, std::string>>;

// One name table seen through plain ints, so that one check serves all.
struct TableCase
{
    // Shown in failure traces and also used as a lookup key by the fallback test, so it must match
    // the table names written there.
    std::string name;
    std::function<const std::map<int, juce::String>&()> rows;
    std::function<juce::String(int)> textOf;
    // The second argument is the fallback, returned when no row has the text.
    std::function<int(const juce::String&, int)> valueOf;
    // Must be non-empty and ascending by value: it is compared with a std::map in iteration order,
    // and its last entry is taken as the highest value.
    Rows expected;
};

// Enum is deduced from the getter's return type, so a row in allTables needs no template argument.
// The getter is stored as a pointer and called anew on each use, not when the case is built.
template <typename Enum>
TableCase tableCase(std::string name, const LumaraNameTable<Enum>& (*table)(), Rows expected)
{
    // The explicit return type matters. Without it the lambda would return the map by value, and
    // the reference handed out by std::function would refer to a temporary that is already gone.
    return { std::move(name), [table]() -> const std::map<int, juce::String>& { return table().rows(); },
             [table](int v) { return table().textOf(static_cast<Enum>(v)); },
             [table](const juce::String& t, int fallback) {
                 // The fallback travels int to Enum and back, so absent (-999) must come out as
                 // -999 even though no enumerator has that number.
                 return static_cast<int>(table().valueOf(t, static_cast<Enum>(fallback)));
             },
             std::move(expected) };
}

// The expected content of each table, written as plain numbers and literals and not taken from the
// enumerators. A renumbered enumerator or a respelled text therefore shows up as a difference.
// When a table gains a row, add it here in value order.
std::vector<TableCase> allTables()
{
    return {
        tableCase("KeyModeTypeNames", &KeyModeTypeNames, { { 0, "none" }, { 1, "chroma" }, { 2, "luma" } }),
        tableCase("VideoOutputTypeNames", &VideoOutputTypeNames,
                  { { 0, "off" },
                    { 1, "program" },
                    { 2, "preview" },
                    { 3, "multi" },
                    { 4, "camera1" },
                    { 5, "camera2" },
                    { 6, "camera3" },
                    { 7, "camera4" },
                    { 8, "camera5" },
                    { 9, "camera6" } }),
        tableCase("NDISenderHxTypeNames", &NDISenderHxTypeNames, { { 0, "h2" }, { 1, "h3" } }),
        tableCase("NDISenderVideoCodecTypeNames", &NDISenderVideoCodecTypeNames, { { 0, "h264" }, { 1, "h265" } }),
        tableCase("NDISenderBitrateTypeNames", &NDISenderBitrateTypeNames,
                  { { 0, "low" }, { 1, "med" }, { 2, "high" } }),
        tableCase("NDISenderAudioCodecTypeNames", &NDISenderAudioCodecTypeNames, { { 0, "aac" }, { 1, "pcm" } }),
        tableCase("NDIConnectionTypeNames", &NDIConnectionTypeNames, { { 0, "tcp" }, { 3, "multicast" } }),
        tableCase("WBModeTypeNames", &WBModeTypeNames,
                  { { 0, "auto" }, { 1, "indoor" }, { 2, "outdoor" }, { 3, "oneshot" }, { 4, "manual" } }),
        tableCase("SwitchingModeTypeNames", &SwitchingModeTypeNames,
                  { { 0, "instant" }, { 1, "preview" }, { 2, "studioLeft" }, { 3, "studioRight" } }),
        tableCase("OnAirModeTypeNames", &OnAirModeTypeNames,
                  { { 0, "stream" }, { 1, "record" }, { 2, "recordStream" } }),
        tableCase("TransitionTypeNames", &TransitionTypeNames,
                  { { 0, "cut" }, { 1, "fade" }, { 2, "dip" }, { 3, "wipe" }, { 4, "effect" }, { 5, "stinger" } }),
        tableCase("TransitionSubTypeNames", &TransitionSubTypeNames,
                  { { 0, "none" },
                    { 1, "dipBlack" },
                    { 2, "leftright" },
                    { 3, "top_bottom" },
                    { 4, "box_tl" },
                    { 5, "box_tr" },
                    { 6, "box_br" },
                    { 7, "box_bl" },
                    { 8, "corners" },
                    { 9, "barndoor-v" },
                    { 10, "barndoor-h" },
                    { 11, "diagonal_1" },
                    { 12, "diagonal_2" } }),
        tableCase("StreamQualityNames", &StreamQualityNames,
                  { { 0, "stream_low" }, { 1, "stream_medium" }, { 2, "stream_high" } }),
        tableCase("LogoJustificationNames", &LogoJustificationNames,
                  { { 0, "topLeft" }, { 1, "topRight" }, { 2, "bottomLeft" }, { 3, "bottomRight" } }),
    };
}

// A value no table has, to tell a fallback from a found row.
constexpr int absent = -999;

// Comparing whole vectors catches a missing row, an extra row and a changed text alike. The map
// iterates by ascending key, so the expected rows have to be listed that way too.
TEST(NameTables, HoldExactlyTheListedRowsInAscendingOrder)
{
    for (const auto& table : allTables())
    {
        SCOPED_TRACE(table.name);
        Rows actual;
        for (const auto& [value, text] : table.rows())
            actual.emplace_back(value, text.toStdString());
        EXPECT_EQ(actual, table.expected);
    }
}

// For the row 3, "wipe" this asks textOf(3) and expects "wipe", then valueOf("wipe", -999) and
// expects 3. It can hold for every row only while no two rows of a table share a text.
TEST(NameTables, ReadEveryRowBothWays)
{
    for (const auto& table : allTables())
        for (const auto& [value, text] : table.expected)
        {
            SCOPED_TRACE(table.name + " " + text);
            EXPECT_EQ(table.textOf(value), juce::String(text));
            // With absent as the fallback, a text that is not found gives -999, which cannot be
            // mistaken for the row's own value.
            EXPECT_EQ(table.valueOf(juce::String(text), absent), value);
        }
}

TEST(NameTables, GiveTheEmptyTextForValuesWithoutARow)
{
    for (const auto& table : allTables())
    {
        SCOPED_TRACE(table.name);
        // One above the highest listed value: 4 for NDIConnectionTypeNames, whose last row is 3,
        // and 13 for TransitionSubTypeNames.
        const int pastLast = table.expected.back().first + 1;
        // Covers both sides next to the rows and both ends of int, so a lookup that used the value
        // as an unchecked index would be caught as well.
        for (int value : { -1, pastLast, INT_MIN, INT_MAX })
            EXPECT_EQ(table.textOf(value), juce::String()) << value;
    }
    // The gaps inside a table have no text either.
    EXPECT_EQ(NDIConnectionTypeNames().textOf(E::NDIConnectionType(1)), juce::String());
    EXPECT_EQ(NDIConnectionTypeNames().textOf(E::NDIConnectionType(2)), juce::String());
    // Six is one past stinger, the last row, asked here of the table directly instead of through a
    // TableCase.
    EXPECT_EQ(TransitionTypeNames().textOf(E::TransitionType(6)), juce::String());
}

// Each text is a near miss of a real row or belongs elsewhere, which pins the lookup to an exact
// comparison.
TEST(NameTables, GiveTheFallbackForTextsWithoutAnExactRow)
{
    struct Case
    {
        // Has to equal a TableCase name from allTables, or the search below finds nothing.
        std::string table;
        const char* text;
    };
    const Case cases[] = {
        { "TransitionTypeNames", "Fade" },          // letter case counts
        { "TransitionTypeNames", " fade" },         // nothing is trimmed
        { "TransitionTypeNames", "dipBlack" },      // a sub-type's text
        { "StreamQualityNames", "stream_medium " }, // trailing blank
        { "StreamQualityNames", "" },               // no row has the empty text
        { "LogoJustificationNames", "centre" },     // no such corner
        { "NDIConnectionTypeNames", "udp" },        // no row for 1 or 2
        { "NDISenderBitrateTypeNames", "medium" },  // the console's word is "med"
        { "WBModeTypeNames", "oneShot" },           // the console's word is "oneshot"
        { "TransitionSubTypeNames", "top-bottom" }, // the console's word has an underscore
        { "TransitionSubTypeNames", "barndoor_v" }, // and this one a hyphen
    };
    // Kept in a local because allTables builds a new vector on each call, and the search needs
    // begin and end of the same one.
    const auto tables = allTables();
    for (const auto& c : cases)
    {
        // The quotes make leading and trailing blanks visible in a failure message.
        SCOPED_TRACE(c.table + " \"" + c.text + "\"");
        const auto table = std::find_if(tables.begin(), tables.end(), [&](const auto& t) { return t.name == c.table; });
        // ASSERT and not EXPECT, because the next lines dereference the iterator. A misspelt table
        // name ends the test here.
        ASSERT_NE(table, tables.end());
        // This line detects a match that is too lenient. If "Fade" were matched without regard to
        // case, the result would be 1 and not -999.
        EXPECT_EQ(table->valueOf(juce::String(c.text), absent), absent);
        // A second fallback shows that the result follows the caller and is not a fixed number. On
        // its own it would prove little for "Fade", since fade itself has the value 1.
        EXPECT_EQ(table->valueOf(juce::String(c.text), 1), 1);
    }
}

TEST(NameTables, AnEmptySubTypeTextReadsAsNoneWithFallbackZero)
{
    // No row has the empty text, so none comes back only because it was passed as the fallback;
    // another fallback would be returned in its place.
    EXPECT_EQ(TransitionSubTypeNames().valueOf("", E::TransitionSubType::none), E::TransitionSubType::none);
}

TEST(NameTables, NumbersOutsideTheEnumeratorsStayUnchanged)
{
    // The value a reader gets for an unknown text is the caller's fallback,
    // whatever number that is.
    const auto odd = static_cast<E::StreamQuality>(77);
    // The fallback is neither clamped to the listed values 0 to 2 nor checked against them.
    EXPECT_EQ(static_cast<int>(StreamQualityNames().valueOf("stream_ultra", odd)), 77);
    // In the other direction the same number has no row, so it yields the empty text and 77 cannot
    // be written out and read back.
    EXPECT_EQ(StreamQualityNames().textOf(odd), juce::String());
}

// Unlike valueOf, transitionTypeFromText takes no fallback and chooses between two defaults
// itself. Only the empty text and the exact "none" give fade; "None" and "none " miss that special
// case and end as cut, as does the sub-type text "dipBlack".
TEST(TransitionTypeText, EmptyAndNoneReadAsFadeOtherUnknownTextsAsCut)
{
    const std::pair<const char*, E::TransitionType> cases[] = {
        { "", E::TransitionType::fade },        { "none", E::TransitionType::fade },
        { "dipBlack", E::TransitionType::cut }, { "Fade", E::TransitionType::cut },
        { "None", E::TransitionType::cut },     { "none ", E::TransitionType::cut },
        { "fade", E::TransitionType::fade },    { "cut", E::TransitionType::cut },
        { "wipe", E::TransitionType::wipe },    { "stinger", E::TransitionType::stinger },
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(transitionTypeFromText(text), value) << '"' << text << '"';
}

TEST(DefaultTransitionName, IsTheTextOfValueOne)
{
    EXPECT_EQ(DefaultTransitionName(), juce::String("fade"));
    // Ties the default to the table: the first check fixes the word, this one fixes that it is the
    // row for value 1. Changing either alone breaks the test.
    EXPECT_EQ(DefaultTransitionName(), TransitionTypeNames().textOf(E::TransitionType(1)));
}

// A plain function pointer is enough here, since these getters share one signature; the name
// tables differ by enumeration and need the wrappers of TableCase.
struct KeyList
{
    std::string name;
    const juce::StringArray& (*keys)();
    std::vector<std::string> expected;
};

std::vector<KeyList> allKeyLists()
{
    return {
        { "SceneAttributeKeys",
          &SceneAttributeKeys,
          { "name", "layout", "border_enable", "border_size", "border_colour", "cornerRadius" } },
        { "LayerAttributeKeys", &LayerAttributeKeys, { "name", "source", "source_file", "transform", "ptzPreset" } },
        { "MediaSceneAttributeKeys",
          &MediaSceneAttributeKeys,
          { "name", "file_path", "media_in_start", "media_in_end", "media_out_start", "media_out_end", "press_mode",
            "replay", "next_scene_type" } },
        { "OverlaySceneAttributeKeys",
          &OverlaySceneAttributeKeys,
          { "name", "file_path", "source", "source_file", "transform", "transition", "transition_time" } },
    };
}

// The comparison is by position, so moving a key fails the test even when the set of keys stays
// the same.
TEST(AttributeKeys, ListTheKeysInTheOrderTheyAreApplied)
{
    for (const auto& list : allKeyLists())
    {
        SCOPED_TRACE(list.name);
        std::vector<std::string> actual;
        for (const auto& key : list.keys())
            actual.push_back(key.toStdString());
        EXPECT_EQ(actual, list.expected);
    }
}

TEST(AttributeKeys, HoldNoKeyTwiceAndStartWithName)
{
    for (const auto& list : allKeyLists())
    {
        SCOPED_TRACE(list.name);
        const auto& keys = list.keys();
        // Stops before the first key is read. An empty list would also pass the duplicate check
        // below, as 0 equals 0.
        ASSERT_FALSE(keys.isEmpty());
        EXPECT_EQ(keys[0], juce::String("name"));
        std::set<juce::String> distinct(keys.begin(), keys.end());
        // The set drops repeats, so a list of six keys with one repeated would give 5 against 6.
        EXPECT_EQ(static_cast<int>(distinct.size()), keys.size());
    }
}

// The same key can be valid in one list and not in another: "transition" belongs to the overlay
// scene keys but not to the media scene keys. Letter case and trailing blanks count, and the empty
// text is no key.
TEST(AttributeKeys, MatchOnlyTheExactKey)
{
    struct Case
    {
        const juce::StringArray& (*keys)();
        const char* key;
        bool isKey;
    };
    const Case cases[] = {
        { &SceneAttributeKeys, "layout", true },
        { &SceneAttributeKeys, "Layout", false },
        { &SceneAttributeKeys, "layout ", false },
        { &SceneAttributeKeys, "", false },
        { &SceneAttributeKeys, "cornerRadius", true },
        { &SceneAttributeKeys, "corner_radius", false },
        { &LayerAttributeKeys, "ptzPreset", true },
        { &LayerAttributeKeys, "layout", false },
        { &MediaSceneAttributeKeys, "press_mode", true },
        { &MediaSceneAttributeKeys, "transition", false },
        { &OverlaySceneAttributeKeys, "transition", true },
        { &OverlaySceneAttributeKeys, "press_mode", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(isAttributeKey(c.keys(), c.key), c.isKey) << '"' << c.key << '"';
}

// The lists and the parameter names each supply their own text, and this checks that the two
// spellings agree, so a parameter name can be looked up as an attribute key.
TEST(AttributeKeys, ShareTheParameterNamesTexts)
{
    EXPECT_TRUE(isAttributeKey(SceneAttributeKeys(), LumaraParameterNames::cornerRadius()));
    EXPECT_TRUE(isAttributeKey(LayerAttributeKeys(), LumaraParameterNames::ptzPreset()));
}

TEST(ParameterNames, CarryTheirTextsExactly)
{
    using Name = const juce::String& (*) ();
    // A name that is its own text: the identifier is the console's spelling.
#define SAME(id) \
    { \
        &LumaraParameterNames::id, #id \
    }
    // SAME builds both the getter and the expected text from one identifier, so it fits only names
    // whose text equals the identifier. The others are spelled out at the end, where the slashes
    // are part of the text: some lead with one, some end with one, and developer has both.
    const std::pair<Name, const char*> cases[] = {
        SAME(none),
        SAME(hdmi),
        SAME(uvc),
        SAME(ndi),
        SAME(nameAndAddress),
        SAME(eng_chroma_YCBCR_gain_X),
        SAME(eng_chroma_YCBCR_gain_Y),
        SAME(eng_chroma_YCBCR_gain_Z),
        SAME(eng_chroma_lift),
        SAME(eng_chroma_box_invert),
        SAME(eng_chroma_box_gain),
        SAME(eng_chroma_box_softness),
        SAME(eng_chroma_box_edge_X),
        SAME(eng_chroma_box_edge_Y),
        SAME(eng_chroma_box_edge_W),
        SAME(eng_chroma_box_edge_H),
        SAME(eng_chroma_box_edge_corners),
        SAME(eng_luma_key_lift),
        SAME(eng_luma_key_gain),
        SAME(eng_luma_box_gain),
        SAME(eng_luma_YCBCR_gain_X),
        SAME(eng_luma_YCBCR_gain_Y),
        SAME(eng_luma_YCBCR_gain_Z),
        SAME(eng_luma_lift),
        SAME(eng_luma_box_softness),
        SAME(eng_luma_box_edge_X),
        SAME(eng_luma_box_edge_Y),
        SAME(eng_luma_box_edge_W),
        SAME(eng_luma_box_edge_H),
        SAME(eng_luma_box_edge_corners),
        SAME(eng_luma_key_invert),
        SAME(eng_luma_matte_mode),
        SAME(cornerRadius),
        SAME(ptzPreset),
        SAME(ptzEnabled),
        SAME(ptzSupported),
        SAME(ptzUp),
        SAME(ptzUpRight),
        SAME(ptzRight),
        SAME(ptzDownRight),
        SAME(ptzDown),
        SAME(ptzDownLeft),
        SAME(ptzLeft),
        SAME(ptzUpLeft),
        SAME(ptzAutoFocus),
        SAME(ptzFocus),
        SAME(ptzZoomIn),
        SAME(ptzZoomOut),
        SAME(ptzZoomSpeed),
        SAME(ptzWBMode),
        SAME(ptzWBRed),
        SAME(ptzWBlue),
        SAME(ptzWBOneShot),
        SAME(ptzExpAuto),
        SAME(ptzExpIris),
        SAME(ptzExpGain),
        SAME(ptzExpShutterSpeed),
        SAME(ptzPanTiltSpeed),
        SAME(ptzLastKnownPreset),
        SAME(ptzSavePreset),
        SAME(ptzLoadPreset),
        SAME(outputType),
        SAME(connection),
        SAME(hx),
        SAME(videoCodec),
        SAME(bitrate),
        SAME(audioCodec),
        SAME(groupNames),
        SAME(multicastIP),
        SAME(multicastNetmask),
        SAME(multicastTTL),
        SAME(discoveryEnable),
        SAME(discoveryIP),
        SAME(bridgeEnable),
        SAME(bridgeName),
        SAME(bridgeIP),
        SAME(bridgePort),
        SAME(bridgeEncryptionKey),
        SAME(bridgeApply),
        { &LumaraParameterNames::showImporting, "/show/importing" },
        { &LumaraParameterNames::showExporting, "/show/exporting" },
        { &LumaraParameterNames::metersMasks, "/meters/masks" },
        { &LumaraParameterNames::metersValues, "/meters/values" },
        { &LumaraParameterNames::targetLocked, "/device/target_locked" },
        { &LumaraParameterNames::ndistreams, "/ndistreams" },
        { &LumaraParameterNames::developer, "/developer/" },
        { &LumaraParameterNames::ndisource, "ndisource/" },
        { &LumaraParameterNames::ndisender, "ndisender/" },
        { &LumaraParameterNames::ndireceiver, "ndireceiver/" },
        { &LumaraParameterNames::ndigeneral, "ndigeneral/" },
    };
#undef SAME
    for (const auto& [name, text] : cases)
        EXPECT_EQ(name().toStdString(), std::string(text));
    // The console's own spellings, not the evident ones.
    EXPECT_EQ(LumaraParameterNames::ptzWBlue(), juce::String("ptzWBlue"));
    // Already covered by a SAME row, but that row's expected text follows the identifier. If the
    // getter and its row were renamed together, the row would ask for the new spelling, while this
    // literal still demands the old one.
    EXPECT_EQ(LumaraParameterNames::eng_luma_lift(), juce::String("eng_luma_lift"));
}

// Checks the values captured before main, which the other tests cannot do because they call the
// getters only after static initialisation has finished.
TEST(Vocabulary, IsWholeWhenReadFromAnotherFilesStaticInitialiser)
{
    EXPECT_EQ(wipeAtStart, juce::String("wipe"));
    EXPECT_EQ(defaultTransitionAtStart, juce::String("fade"));
    EXPECT_EQ(oneShotAtStart, juce::String("oneshot"));
    // Equals the number of entries expected for SceneAttributeKeys in allKeyLists; adding a scene
    // key means changing both.
    EXPECT_EQ(sceneKeysAtStart, 6);
    EXPECT_EQ(ptzWBlueAtStart, juce::String("ptzWBlue"));
}

} // namespace
