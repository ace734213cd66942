// The video inputs' bridges on a link to the fake console: what a change of
// an input sends (as oscpack decodes it), that every member comes back from
// the console as it left, what each received "/videoIn/" message leaves in
// the model, and that nothing received is sent back.
#include "lumara/osc/OscVideoInputBridges.h"

#include "lumara/model/LumaraEnums.h"
#include "lumara/remote/LumaraOscRemoteControl.h"
#include "lumara/model/LumaraSceneRecords.h"
#include "tests/lumara/remote/ConsoleLinkFixture.h"

#include <juce_osc/juce_osc.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing_support::ConsoleLinkFixture;
using Message = sim::FakeVideoConsole::Message;
using Input = LumaraSceneRecords::VideoSource;
using Type = LumaraEnums::VideoSourceType;
using KeyMode = LumaraEnums::KeyModeType;

// Numbers and switches travel as strings on these addresses as well, so one string argument is
// enough for every member. The input number is put in unchecked and counts from 1.
Message stringMessage(int input, const std::string& leaf, const std::string& text)
{
    return { "/videoIn/" + std::to_string(input) + "/" + leaf, { text } };
}

// The line the fake's log shows for one string message.
std::string line(int input, const std::string& leaf, const std::string& text)
{
    // The text goes between the quotes without escaping, so a text with back-slashes is expected
    // just as it is stored.
    return "/videoIn/" + std::to_string(input) + "/" + leaf + " ,s \"" + text + "\"";
}

// Tests speak of inputs by the console's number, and input() turns that into the array index. It
// does no range check: the number has to be 1 to 6, since 0 would wrap round to a huge index.
class VideoInputLink : public ConsoleLinkFixture<>
{
protected:
    // number: the console's input number, from 1.
    Input& input(int number) { return remote->videoSources[static_cast<std::size_t>(number - 1)]; }
};

TEST_F(VideoInputLink, SendsEachChangeAsStringsUnderTheInputsNumber)
{
    struct Case
    {
        const char* name;
        // The remote control is passed in, but the rows reach the inputs through the captured
        // array and ignore the parameter.
        std::function<void(LumaraOscRemoteControl&)> action;
        std::vector<std::string> sent;
    };
    // Indexed from 0, unlike the numbers in the addresses: in[1] is input 2 and in[5] is input 6.
    auto& in = remote->videoSources;
    // A source goes out as two messages, the kind and then a number from 1 to 4 within that kind.
    // The values run in groups of four, hdmi from 0, uvc from 4 and ndi from 8, so 5 becomes uvc
    // and 5 - 4 + 1 = 2, and 11 becomes ndi and 4. Values outside 0 to 11 become none with an
    // empty number, which is still sent.
    const std::vector<Case> cases {
        { "input 2 takes source 5: the second USB video input",
          [&](auto&) { in[1].type.set(Type::uvc2); },
          { line(2, "source", "uvc"), line(2, "sub_source", "2") } },
        { "source 0: the first HDMI input",
          [&](auto&) { in[0].type.set(Type::hdmi1); },
          { line(1, "source", "hdmi"), line(1, "sub_source", "1") } },
        { "source 3: the last HDMI input",
          [&](auto&) { in[0].type.set(Type::hdmi4); },
          { line(1, "source", "hdmi"), line(1, "sub_source", "4") } },
        { "source 7: the last USB video input",
          [&](auto&) { in[0].type.set(Type::uvc4); },
          { line(1, "source", "uvc"), line(1, "sub_source", "4") } },
        { "source 8: the first NDI source",
          [&](auto&) { in[0].type.set(Type::ndi1); },
          { line(1, "source", "ndi"), line(1, "sub_source", "1") } },
        { "source 11: the last NDI source",
          [&](auto&) { in[0].type.set(Type::ndi4); },
          { line(1, "source", "ndi"), line(1, "sub_source", "4") } },
        { "source -1: none with an empty number",
          [&](auto&) { in[0].type.set(Type::none); },
          { line(1, "source", "none"), line(1, "sub_source", "") } },
        { "source 12, past the last: none",
          [&](auto&) { in[0].type.set(static_cast<Type>(12)); },
          { line(1, "source", "none"), line(1, "sub_source", "") } },
        { "key mode 3 has no name and sends nothing", [&](auto&) { in[0].key_mode.set(static_cast<KeyMode>(3)); }, {} },
        { "key modes by name",
          [&](auto&) {
              // The row before left the nameless mode 3 in the property, so all three of these are
              // changes, and each is expected as its own message in this order.
              in[0].key_mode.set(KeyMode::luma);
              in[0].key_mode.set(KeyMode::chroma);
              in[0].key_mode.set(KeyMode::none);
          },
          { line(1, "key_mode", "luma"), line(1, "key_mode", "chroma"), line(1, "key_mode", "none") } },
        { "key colour 0, then 65280",
          [&](auto&) {
              // Setting 0 is expected to send, so a fresh input holds another colour. Colours are
              // written in hexadecimal with small letters and without leading zeros or prefix:
              // 65280 is ff00.
              in[0].key_colour.set(0u);
              in[0].key_colour.set(65280u);
          },
          { line(1, "chroma_key_colour", "0"), line(1, "chroma_key_colour", "ff00") } },
        { "key colour with all 32 bits, then one digit",
          [&](auto&) {
              // The colour is treated as unsigned: all 32 bits give eight digits and no minus
              // sign.
              in[0].key_colour.set(0xFFFFFFFFu);
              in[0].key_colour.set(0xAu);
          },
          { line(1, "chroma_key_colour", "ffffffff"), line(1, "chroma_key_colour", "a") } },
        { "media-file background with a back-slashed path: the file name",
          [&](auto&) {
              // Only a media file, kind 3, loses its folders. Everything up to the last separator
              // is cut off, so the console gets intro.mov and not a path on this computer.
              in[0].key_layer.set({ 3, 0, "C:\\media\\clips\\intro.mov" });
          },
          { line(1, "bkg_source", "mediaFile"), line(1, "source_file", "intro.mov") } },
        { "media-file background with mixed separators",
          [&](auto&) {
              // Both kinds of slash count as separators and the last of either decides: stopping
              // at the forward slash alone would leave old\logo.png.
              in[0].key_layer.set({ 3, 0, "clips/old\\logo.png" });
          },
          { line(1, "bkg_source", "mediaFile"), line(1, "source_file", "logo.png") } },
        { "media-file background without a folder",
          [&](auto&) {
              in[0].key_layer.set({ 3, 0, "loop.mp4" });
          },
          { line(1, "bkg_source", "mediaFile"), line(1, "source_file", "loop.mp4") } },
        { "video-input background: its text unchanged",
          [&](auto&) {
              // The second value, 3, is not sent. The console gets only the kind and the text, and
              // the number is worked out from the text again when it comes back.
              in[0].key_layer.set({ 1, 3, "4" });
          },
          { line(1, "bkg_source", "videoInput"), line(1, "source_file", "4") } },
        { "media-button background, back-slashes kept",
          [&](auto&) {
              // The back-slash stays because the text of a media button is not treated as a path.
              in[0].key_layer.set({ 2, 1, "a\\2" });
          },
          { line(1, "bkg_source", "mediaButton"), line(1, "source_file", "a\\2") } },
        { "no background",
          [&](auto&) {
              in[0].key_layer.set({ 0, 0, "" });
          },
          { line(1, "bkg_source", ""), line(1, "source_file", "") } },
        { "a background kind without a name goes as none",
          [&](auto&) {
              // An unnamed kind sends an empty kind, yet its text still follows unchanged, again
              // because only kind 3 is shortened.
              in[0].key_layer.set({ 5, 0, "x\\y" });
          },
          { line(1, "bkg_source", ""), line(1, "source_file", "x\\y") } },
        { "texts and switches",
          [&](auto&) {
              // Four changes on three members. Switches are spelled out as true and false, not as
              // 1 and 0.
              in[0].name.set("Camera left");
              in[0].standard.set("1080p59.94");
              in[0].key_advanced.set(true);
              in[0].key_advanced.set(false);
          },
          { line(1, "name", "Camera left"), line(1, "standard", "1080p59.94"), line(1, "key_advanced", "true"),
            line(1, "key_advanced", "false") } },
        { "floats in six significant digits",
          [&](auto&) {
              // The second value needs seven digits, so it is rounded and goes over to the
              // exponent form; short values stay plain.
              in[0].chroma_hue.set(0.1f);
              in[0].chroma_hue.set(1234567.0f);
              in[0].chroma_hue.set(-0.5f);
          },
          { line(1, "eng_hue", "0.1"), line(1, "eng_hue", "1.23457e+06"), line(1, "eng_hue", "-0.5") } },
        { "the last input is number 6", [&](auto&) { in[5].name.set("Wide"); }, { line(6, "name", "Wide") } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.action(*remote);
        EXPECT_EQ(c.sent.empty() ? settled() : sent(c.sent.size()), c.sent);
    }
}

// Each member's leaf in the console's message table, with two values that
// both differ from a fresh input's.
struct FloatMember
{
    const char* leaf;
    // Null in a table row that describes a switch. The loops test this pointer to decide which
    // half of the pair to use.
    Property_Base<float> Input::*member;
};

struct BoolMember
{
    const char* leaf;
    Property_Base<bool> Input::*member;
};

// The table's rows after "eng_key_bypass", in its order.
const std::vector<std::pair<FloatMember, BoolMember>>& keyingRows()
{
    // Exactly one half of each pair is filled; the other is {} with null pointers. The loops below
    // look at the float half first and take the switch otherwise, so a row with both halves empty
    // would dereference a null member pointer. The list is built once and handed out by reference.
    static const std::vector<std::pair<FloatMember, BoolMember>> rows {
        { { "eng_hue", &Input::chroma_hue }, {} },
        { { "eng_a", &Input::chroma_a }, {} },
        { { "eng_b", &Input::chroma_b }, {} },
        { { "eng_key_lift", &Input::chroma_key_lift }, {} },
        { { "eng_key_gain", &Input::chroma_key_gain }, {} },
        { { "eng_luma_sup", &Input::chroma_luma_sup }, {} },
        { { "eng_luma_comp", &Input::chroma_luma_comp }, {} },
        { { "eng_chroma_YCBCR_gain_X", &Input::chroma_ycbcr_gain_x }, {} },
        { { "eng_chroma_YCBCR_gain_Y", &Input::chroma_ycbcr_gain_y }, {} },
        { { "eng_chroma_YCBCR_gain_Z", &Input::chroma_ycbcr_gain_z }, {} },
        { { "eng_chroma_lift", &Input::chroma_lift }, {} },
        { {}, { "eng_chroma_box_invert", &Input::chroma_box_invert } },
        { { "eng_chroma_box_gain", &Input::chroma_box_gain }, {} },
        { { "eng_chroma_box_softness", &Input::chroma_box_softness }, {} },
        { { "eng_chroma_box_edge_X", &Input::chroma_box_edge_x }, {} },
        { { "eng_chroma_box_edge_Y", &Input::chroma_box_edge_y }, {} },
        { { "eng_chroma_box_edge_W", &Input::chroma_box_edge_width }, {} },
        { { "eng_chroma_box_edge_H", &Input::chroma_box_edge_height }, {} },
        { { "eng_chroma_box_edge_corners", &Input::chroma_box_edge_corner_radius }, {} },
        { { "eng_luma_key_lift", &Input::luma_key_lift }, {} },
        { { "eng_luma_key_gain", &Input::luma_key_gain }, {} },
        { { "eng_luma_box_gain", &Input::luma_box_gain }, {} },
        { { "eng_luma_YCBCR_gain_X", &Input::luma_ycbcr_gain_x }, {} },
        { { "eng_luma_YCBCR_gain_Y", &Input::luma_ycbcr_gain_y }, {} },
        { { "eng_luma_YCBCR_gain_Z", &Input::luma_ycbcr_gain_z }, {} },
        { { "eng_luma_lift", &Input::luma_lift }, {} },
        { { "eng_luma_box_softness", &Input::luma_box_softness }, {} },
        { { "eng_luma_box_edge_X", &Input::luma_box_edge_x }, {} },
        { { "eng_luma_box_edge_Y", &Input::luma_box_edge_y }, {} },
        { { "eng_luma_box_edge_W", &Input::luma_box_edge_width }, {} },
        { { "eng_luma_box_edge_H", &Input::luma_box_edge_height }, {} },
        { { "eng_luma_box_edge_corners", &Input::luma_box_edge_corner_radius }, {} },
        { {}, { "eng_luma_key_invert", &Input::luma_key_invert } },
        { {}, { "eng_luma_matte_mode", &Input::luma_matte_mode } },
    };
    return rows;
}

TEST_F(VideoInputLink, EveryMemberComesBackFromTheConsoleAsItLeft)
{
    constexpr int number = 3;
    Input& in = input(number);
    // Supplies the defaults. The switches have only two values, so the test takes the opposite of
    // the default as the one that must go out and return.
    const Input fresh;

    // first: what goes out and must come back; else a second set of values
    // that the returning messages overwrite.
    std::vector<std::pair<std::string, std::string>> expected; // leaf, text of the first values
    // For a switch, first != default gives the opposite of the default in the first set and the
    // default itself in the second. The floats take 2.5, 3.5 and so on, negated in the second set.
    // Every member thus differs from a fresh input at first and changes again at the second call,
    // so both calls send the full number of messages.
    auto setAll = [&](bool first) {
        in.name.set(first ? "Camera left" : "Wide");
        in.type.set(first ? Type::uvc3 : Type::ndi1);
        in.standard.set(first ? "1080p50" : "720p60");
        in.key_mode.set(first ? KeyMode::chroma : KeyMode::luma);
        in.key_layer.set(first ? MultiLayerSource { 2, 4, "5" } : MultiLayerSource { 1, 0, "1" });
        in.key_advanced.set(first != fresh.key_advanced.get());
        in.key_colour.set(first ? 0x12ab34u : 0x1u);
        in.key_bypass.set(first != fresh.key_bypass.get());
        float value = 2.5f;
        for (const auto& [floatRow, boolRow] : keyingRows())
        {
            if (floatRow.member != nullptr)
                (in.*floatRow.member).set(first ? value : -value);
            else
                (in.*boolRow.member).set(first != (fresh.*boolRow.member).get());
            // Advances on switch rows too. The three loops over the table that use this value must
            // step alike, or text and member would no longer match. The last row gets 2.5 + 33 =
            // 35.5; all these halves are exact as floats, so they can be compared for equality.
            value += 1.0f;
        }
    };

    // In the order in which setAll() sets the members, since the sent lines are compared as a
    // sequence. The source and the background stand as two neighbouring entries each.
    expected = {
        { "name", "Camera left" },
        { "source", "uvc" },
        { "sub_source", "3" },
        { "standard", "1080p50" },
        { "key_mode", "chroma" },
        { "bkg_source", "mediaButton" },
        { "source_file", "5" },
        { "key_advanced", fresh.key_advanced.get() ? "false" : "true" },
        { "chroma_key_colour", "12ab34" },
        { "eng_key_bypass", fresh.key_bypass.get() ? "false" : "true" },
    };
    float value = 2.5f;
    for (const auto& [floatRow, boolRow] : keyingRows())
    {
        if (floatRow.member != nullptr)
            expected.emplace_back(floatRow.leaf, juce::String(value).toStdString());
        else
            expected.emplace_back(boolRow.leaf, (fresh.*boolRow.member).get() ? "false" : "true");
        value += 1.0f;
    }
    ASSERT_EQ(expected.size(), 44u); // 42 members; the source and the background go as two messages each

    setAll(true);
    std::vector<std::string> lines;
    for (const auto& [leaf, text] : expected)
        lines.push_back(line(number, leaf, text));
    // Fatal, because the same list is played back afterwards and would prove nothing if it did not
    // match what was sent.
    ASSERT_EQ(sent(expected.size()), lines);

    // Moves the model away from the first values before they come back. Without this step the
    // returning messages would repeat what is already stored, and the test would pass even if none
    // of them were applied. Taking the lines off here also keeps them out of the final check.
    setAll(false);
    ASSERT_EQ(sent(expected.size()).size(), expected.size());

    // Plays the console's part by returning the same texts in the same order. The order matters
    // for the background: its kind is only remembered and takes effect with the source_file that
    // follows.
    for (const auto& [leaf, text] : expected)
        ASSERT_TRUE(receive(stringMessage(number, leaf, text))) << leaf;

    EXPECT_EQ(in.name.get(), "Camera left");
    EXPECT_EQ(in.type.get(), Type::uvc3);
    EXPECT_EQ(in.standard.get(), "1080p50");
    EXPECT_EQ(in.key_mode.get(), KeyMode::chroma);
    // The 4 was not in any message: it is rebuilt from the text "5" less one.
    EXPECT_EQ(in.key_layer.get(), (MultiLayerSource { 2, 4, "5" }));
    EXPECT_EQ(in.key_advanced.get(), !fresh.key_advanced.get());
    EXPECT_EQ(in.key_colour.get(), 0x12ab34u);
    EXPECT_EQ(in.key_bypass.get(), !fresh.key_bypass.get());
    // Starts over, so that each float row meets the value it was given in the first set.
    value = 2.5f;
    for (const auto& [floatRow, boolRow] : keyingRows())
    {
        if (floatRow.member != nullptr)
            EXPECT_EQ((in.*floatRow.member).get(), value) << floatRow.leaf;
        else
            EXPECT_EQ((in.*boolRow.member).get(), !(fresh.*boolRow.member).get()) << boolRow.leaf;
        value += 1.0f;
    }
    EXPECT_EQ(settled(), std::vector<std::string> {});
}

TEST_F(VideoInputLink, ReceivedValuesAreAppliedWithoutBeingSentBack)
{
    constexpr int number = 2;
    struct Case
    {
        const char* name;
        std::vector<Message> messages;
        std::function<void(const Input&)> check;
    };
    // The input number needs no capture, since it is a constant whose value is simply passed on.
    auto text = [](const std::string& leaf, const std::string& value) { return stringMessage(number, leaf, value); };
    // Sends an int where a text is expected. The address has the 2 written out and has to agree
    // with the input number above.
    auto withInt = [](const std::string& leaf) { return Message { "/videoIn/2/" + leaf, { std::int32_t(5) } }; };
    auto bare = [](const std::string& leaf) { return Message { "/videoIn/2/" + leaf, {} }; };
    // Unusable values do not keep the old one; they fall back to empty, none, off or 0. Most of
    // these rows therefore send a good value first, so that the fall back is a visible change. For
    // colours, characters that are not hexadecimal digits are skipped and the last eight digits
    // count: #00FF00 and 0x00ff00 both give 65280, and 123456789 gives 0x23456789. For floats the
    // leading number counts, so " -1.225e2px" gives -122.5, while nan, infinity and values too
    // large for a float give 0.
    const std::vector<Case> cases {
        { "a name", { text("name", "Stage") }, [](const Input& in) { EXPECT_EQ(in.name.get(), "Stage"); } },
        { "a name given as an int is empty",
          { text("name", "Stage"), withInt("name") },
          [](const Input& in) { EXPECT_EQ(in.name.get(), ""); } },
        { "a name without an argument is empty",
          { text("name", "Stage"), bare("name") },
          [](const Input& in) { EXPECT_EQ(in.name.get(), ""); } },
        { "a standard",
          { text("standard", "1080p50") },
          [](const Input& in) { EXPECT_EQ(in.standard.get(), "1080p50"); } },
        { "key mode by its name",
          { text("key_mode", "luma") },
          [](const Input& in) { EXPECT_EQ(in.key_mode.get(), KeyMode::luma); } },
        { "a key mode name in other letter case is none",
          { text("key_mode", "chroma"), text("key_mode", "Chroma") },
          [](const Input& in) { EXPECT_EQ(in.key_mode.get(), KeyMode::none); } },
        { "key colour #00FF00",
          { text("chroma_key_colour", "1"), text("chroma_key_colour", "#00FF00") },
          [](const Input& in) { EXPECT_EQ(in.key_colour.get(), 65280u); } },
        { "key colour 0x00ff00: the x is skipped",
          { text("chroma_key_colour", "1"), text("chroma_key_colour", "0x00ff00") },
          [](const Input& in) { EXPECT_EQ(in.key_colour.get(), 65280u); } },
        { "key colour of nine digits keeps the last eight",
          { text("chroma_key_colour", "123456789") },
          [](const Input& in) { EXPECT_EQ(in.key_colour.get(), 0x23456789u); } },
        { "key colour without a digit is 0",
          { text("chroma_key_colour", "1"), text("chroma_key_colour", "zz") },
          [](const Input& in) { EXPECT_EQ(in.key_colour.get(), 0u); } },
        { "a switch on with exactly true",
          { text("key_advanced", "true") },
          [](const Input& in) { EXPECT_TRUE(in.key_advanced.get()); } },
        { "True switches off",
          { text("key_advanced", "true"), text("key_advanced", "True") },
          [](const Input& in) { EXPECT_FALSE(in.key_advanced.get()); } },
        { "1 switches off",
          { text("eng_luma_matte_mode", "true"), text("eng_luma_matte_mode", "1") },
          [](const Input& in) { EXPECT_FALSE(in.luma_matte_mode.get()); } },
        { "a float", { text("eng_hue", "0.5") }, [](const Input& in) { EXPECT_EQ(in.chroma_hue.get(), 0.5f); } },
        { "a float with blanks, exponent and trailing text",
          { text("eng_chroma_box_edge_corners", " -1.225e2px") },
          [](const Input& in) { EXPECT_EQ(in.chroma_box_edge_corner_radius.get(), -122.5f); } },
        { "a float without a number is 0",
          { text("eng_hue", "0.5"), text("eng_hue", "abc") },
          [](const Input& in) { EXPECT_EQ(in.chroma_hue.get(), 0.0f); } },
        { "a float given as an int is 0",
          { text("eng_hue", "0.5"), withInt("eng_hue") },
          [](const Input& in) { EXPECT_EQ(in.chroma_hue.get(), 0.0f); } },
        { "a number beyond the float range is 0",
          { text("eng_hue", "0.5"), text("eng_hue", "1e300") },
          [](const Input& in) { EXPECT_EQ(in.chroma_hue.get(), 0.0f); } },
        { "nan is 0",
          { text("eng_luma_lift", "0.5"), text("eng_luma_lift", "nan") },
          [](const Input& in) { EXPECT_EQ(in.luma_lift.get(), 0.0f); } },
        { "infinity is 0",
          { text("eng_luma_lift", "0.5"), text("eng_luma_lift", "-inf") },
          [](const Input& in) { EXPECT_EQ(in.luma_lift.get(), 0.0f); } },
        { "a background video input and its number",
          { text("bkg_source", "videoInput"), text("source_file", "4") },
          [](const Input& in) {
              // The kind alone changes nothing; the text "4" completes it, giving index 4 - 1 = 3
              // while the text itself is kept.
              EXPECT_EQ(in.key_layer.get(), (MultiLayerSource { 1, 3, "4" }));
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const auto& message : c.messages)
            ASSERT_TRUE(receive(message)) << message.address;
        c.check(input(number));
        // Checked after every row, so an echo is reported under the name of the row that caused
        // it.
        EXPECT_EQ(settled(), std::vector<std::string> {});
    }
}

// One received message per step, on one input, and its source after it:
// both halves are kept, so either alone is combined with the other's last.
TEST_F(VideoInputLink, SourceHalvesCombineWithTheOtherHalfLastReceived)
{
    constexpr int number = 4;
    struct Step
    {
        const char* leaf;
        // Can hold an int as well as a string, which the last two steps use to send a half without
        // any text.
        sim::FakeVideoConsole::Argument value;
        Type type;
    };
    // The steps are one continuous story, so their order must stay. A number outside 1 to 4 gives
    // none but does not forget the kind, and an unknown kind gives none but does not forget the
    // number: after ndi 1 and then HDMI, the exact hdmi gives hdmi1. 4294967297 is 2 to the power
    // of 32 plus 1, which would become 1 if cut to 32 bits. The two int steps differ from a bad
    // text: they leave the source as it stands, hdmi2.
    const std::vector<Step> steps {
        { "source", std::string("hdmi"), Type::none }, // its number has not arrived
        { "sub_source", std::string("3"), Type::hdmi3 },
        { "sub_source", std::string("5"), Type::none },
        { "sub_source", std::string("4"), Type::hdmi4 },
        { "source", std::string("uvc"), Type::uvc4 },
        { "source", std::string("ndi"), Type::ndi4 },
        { "sub_source", std::string("1"), Type::ndi1 },
        { "source", std::string("none"), Type::none },
        { "source", std::string("ndi"), Type::ndi1 },
        { "source", std::string("HDMI"), Type::none },
        { "source", std::string("hdmi"), Type::hdmi1 },
        { "sub_source", std::string("0"), Type::none },
        { "sub_source", std::string(" 2"), Type::hdmi2 },
        { "sub_source", std::string("4294967297"), Type::none }, // does not wrap round to 1
        { "sub_source", std::string("2abc"), Type::hdmi2 },
        { "source", std::int32_t(1), Type::hdmi2 },     // no text: an empty kind changes nothing
        { "sub_source", std::int32_t(3), Type::hdmi2 }, // no text: the number is missing again
    };
    for (std::size_t k = 0; k < steps.size(); ++k)
    {
        const auto& step = steps[k];
        // The leaves repeat many times, so the step's position, counted from 1, is what identifies
        // a failure.
        SCOPED_TRACE("step " + std::to_string(k + 1) + ": " + step.leaf);
        ASSERT_TRUE(receive(Message { "/videoIn/4/" + std::string(step.leaf), { step.value } }));
        EXPECT_EQ(input(number).type.get(), step.type);
    }
    EXPECT_EQ(settled(), std::vector<std::string> {});
}

TEST_F(VideoInputLink, SourceNoneAppliesWithoutANumber)
{
    constexpr int number = 5;
    // Set locally and not received, so no number from the console is known for this input. The
    // value must not be none already, or the test could not tell a message that applied from one
    // that was left waiting for its number.
    input(number).type.set(Type::hdmi2);
    // Takes the two messages of the local change off the log, so that the last check sees only an
    // echo.
    ASSERT_EQ(sent(2).size(), 2u);

    ASSERT_TRUE(receive(stringMessage(number, "source", "none")));
    EXPECT_EQ(input(number).type.get(), Type::none);
    EXPECT_EQ(settled(), std::vector<std::string> {});
}

TEST_F(VideoInputLink, KeyBackgroundIsReadFromTheKindLastReceived)
{
    constexpr int number = 3;
    struct Step
    {
        const char* leaf;
        const char* text;
        // Kind, index and text. The text is kept as received in every step, even where the kind
        // falls back to 0.
        MultiLayerSource layer;
    };
    // A kind is remembered without touching the layer and is used for each source_file after it,
    // not just the next one: 6 still counts as a video input after 9 was refused. Numbers become
    // an index one lower, so 4 gives 3; 6 is accepted for video inputs and 7 for media buttons,
    // while 9, 8 and 0 give kind 0. The smallest int is there because subtracting one from it
    // would overflow. hdmi counts as a video input and image as a media file, but MediaFile in
    // other letter case is unknown.
    const std::vector<Step> steps {
        { "source_file", "3", { 0, 0, "3" } }, // no kind received yet
        { "bkg_source", "videoInput", { 0, 0, "3" } },
        { "source_file", "4", { 1, 3, "4" } },
        { "source_file", "9", { 0, 0, "9" } },
        { "source_file", "6", { 1, 5, "6" } },
        { "source_file", "0", { 0, 0, "0" } },
        { "source_file", "-2147483648", { 0, 0, "-2147483648" } },
        { "bkg_source", "mediaButton", { 0, 0, "-2147483648" } },
        { "source_file", "7", { 2, 6, "7" } },
        { "source_file", "8", { 0, 0, "8" } },
        { "bkg_source", "hdmi", { 0, 0, "8" } },
        { "source_file", "2", { 1, 1, "2" } },
        { "bkg_source", "image", { 1, 1, "2" } },
        { "source_file", "C:\\media\\logo.png", { 3, 0, "C:\\media\\logo.png" } }, // a console text stays a text
        { "bkg_source", "MediaFile", { 3, 0, "C:\\media\\logo.png" } },
        { "source_file", "x.mov", { 0, 0, "x.mov" } },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(std::string(step.leaf) + " " + step.text);
        ASSERT_TRUE(receive(stringMessage(number, step.leaf, step.text)));
        // Compared after each step, including those that only bring a kind, where the layer must
        // be the one from the step before.
        EXPECT_EQ(input(number).key_layer.get(), step.layer);
    }
    EXPECT_EQ(settled(), std::vector<std::string> {});
}

TEST_F(VideoInputLink, OnlyATableLeafOfInputsOneToSixIsHandled)
{
    struct Case
    {
        const char* address;
        // The return value of HandleOscMessage(). A background kind counts as handled although it
        // only waits for its text.
        bool handled;
    };
    // The number has to be a whole one from 1 to 6. 4294967297 would pass as input 1 if it were
    // cut to 32 bits. The leaf has to match in full and in letter case, so the small-letter form
    // of eng_chroma_YCBCR_gain_X is refused.
    const std::vector<Case> cases {
        { "/videoIn/0/name", false },
        { "/videoIn/7/name", false },
        { "/videoIn/-1/name", false },
        { "/videoIn/x/name", false },
        { "/videoIn//name", false },
        { "/videoIn/4294967297/name", false },
        { "/videoIn/2", false },
        { "/videoIn/2/", false },
        { "/videoIn/2/Name", false },
        { "/videoIn/2/name/x", false },
        { "/videoIn/2/eng_chroma_ycbcr_gain_x", false },
        { "/videoIn/2/bkg_source", true }, // remembered only
        { "/videoIn/6/name", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.address);
        juce::OSCMessage message { juce::OSCAddressPattern(c.address) };
        message.addString("x");
        // Given straight to the remote control, since the test is about the result for each
        // address.
        EXPECT_EQ(remote->HandleOscMessage(message), c.handled);
    }
    for (int number = 1; number <= 6; ++number)
    {
        SCOPED_TRACE(number);
        // The accepted name row is the one for input 6, so its x must be there and nowhere else; a
        // refused number that was clamped or wrapped would leave an x on another input.
        EXPECT_EQ(input(number).name.get(), number == 6 ? "x" : "");
        // Compared with the default of a fresh input: had the refused leaf been applied, the text
        // x would have been read as the float 0.
        EXPECT_EQ(input(number).chroma_ycbcr_gain_x.get(), Input().chroma_ycbcr_gain_x.get());
        // Holds for input 2 as well, whose background kind arrived without a text to complete it.
        EXPECT_EQ(input(number).key_layer.get(), MultiLayerSource {});
    }
    EXPECT_EQ(settled(), std::vector<std::string> {});
}

} // namespace
