// The scene, overlay and NDI bridges against the fake video console: what a
// change of each bridged member sends (as oscpack decodes it), that the same
// message sent by a console to a second remote control leaves it holding the
// same value with nothing sent back, the held values, and how received
// texts read.
#include "lumara/osc/OscNdiBridges.h"
#include "lumara/osc/OscSceneBridges.h"

#include "lumara/remote/LumaraOscRemoteControl.h"
#include "lumara/model/LumaraValues.h"
#include "tests/lumara/remote/ConsoleLinkFixture.h"
#include "tests/support/MessagePump.h"
#include "tools/FakeVideoConsole.h"

#include <juce_osc/juce_osc.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using Remote = LumaraOscRemoteControl;
using Console = sim::FakeVideoConsole::Message;
using Decoded = sim::FakeVideoConsole::DecodedMessage;
using Transform = LumaraValues::TransformInfo;
using testing_support::describeMessage;
using testing_support::pumpFor;
using testing_support::pumpUntil;

// --- member values as text, so a row compares any member the same way ---

std::string show(const juce::String& v)
{
    // The quotes make an empty text or a trailing blank visible when a comparison fails.
    return '"' + v.toStdString() + '"';
}
// A plain string literal passed to show() would land here, because pointer to bool is a standard
// conversion while juce::String needs a user-defined one. Wrap literals in juce::String before
// showing them.
std::string show(bool v)
{
    return v ? "true" : "false";
}
std::string show(int v)
{
    return std::to_string(v);
}
// Nine significant digits are enough to tell two different floats apart, so equal texts mean equal
// values. 0.1f shows as 0.100000001 here although the wire carries "0.1", while 2.5f stays "2.5".
std::string show(float v)
{
    std::ostringstream text;
    text << std::setprecision(9) << v;
    return text.str();
}
// Leading zeros are dropped, unlike in the eight digits on the wire: a fully transparent green,
// 0x0000ff00, shows as "ff00".
std::string show(juce::Colour v)
{
    return juce::String::toHexString(static_cast<juce::int64>(v.getARGB())).toStdString();
}
// The rows use kind 0 for no source, 1 for a video input, 2 for a media button and 3 for a media
// file. For inputs and buttons id counts from 0 and text holds the number from 1, so input 4 shows
// as {1, 3, "4"}.
std::string show(const MultiLayerSource& v)
{
    return "{" + std::to_string(v.kind) + ", " + std::to_string(v.id) + ", " + show(v.text) + "}";
}
// Transforms are compared through the model's own text form, four parts split by bars: frame,
// crop, placement and corners. Two transforms that format alike count as equal.
std::string show(const Transform& v)
{
    return transformInfoText(v).toStdString();
}
std::string show(const std::pair<juce::String, juce::String>& v)
{
    return show(v.first) + " " + show(v.second);
}
// A key with no values still shows, as "b":[], so a lost key and a key with an empty list give
// different texts. The map's sorted order makes the text independent of insertion order.
std::string show(const std::map<juce::String, std::vector<juce::String>>& v)
{
    std::string text;
    for (const auto& [key, values] : v)
    {
        text += show(key) + ":[";
        for (const auto& value : values)
            text += show(value) + ",";
        text += "] ";
    }
    return text;
}
// The constraint keeps this template away from bool, int and float, which have overloads of their
// own. Enumerators show by number, as in "enum 0", so rows can check a fallback to the zero value
// without naming it.
template <typename E>
std::string show(E v) requires std::is_enum_v<E>
{
    return "enum " + std::to_string(static_cast<int>(v));
}

// The value a row looks at, in both remote controls.
#define MEMBER(expression) [](const Remote& r) { return show(r.expression.get()); }

// The argument order is the order of the parts on the wire, so a row's transform can be read side
// by side with its expected text.
Transform transform(juce::Rectangle<int> frame, juce::Rectangle<float> crop, juce::Rectangle<int> placement,
                    float corners)
{
    Transform t;
    t.frame = frame;
    t.crop = crop;
    t.placement = placement;
    t.corners = corners;
    return t;
}

// What the fake decoded, as the fake sends it back: the same address and
// arguments, each of the type it arrived with.
Console asConsoleMessage(const Decoded& decoded)
{
    Console message { decoded.address, {} };
    // Resending the decoded arguments, not the first model's value, makes the second model read
    // what was really on the wire. A tag other than i or f is passed on as text, so a bridge that
    // starts sending another argument type needs a branch here.
    for (const auto& argument : decoded.arguments)
    {
        if (argument.tag == 'i')
            message.arguments.emplace_back(static_cast<std::int32_t>(argument.number));
        else if (argument.tag == 'f')
            message.arguments.emplace_back(static_cast<float>(argument.number));
        else
            message.arguments.emplace_back(argument.text);
    }
    return message;
}

// A change on the first remote control, the messages the fake decodes after
// it, and the member it changes. The second remote control, sent the same
// messages by its console, must then hold the first one's value (or
// atPeer, where the wire keeps less than the model).
struct RoundTrip
{
    const char* name;
    // Rows run in order on the same two models, so a change starts from what the rows above it
    // left. It has to give the member a new value, since expectRoundTrips fails a row that leaves
    // the second model as it was.
    std::function<void(Remote&)> change;
    // The size is also the number of messages waited for, and the order counts: a source has to
    // arrive as its kind first and its file second.
    Lines expected;
    std::function<std::string(const Remote&)> value;
    // Empty means that the second model must match the first one. Fill it only where the text sent
    // drops something, as with a media path of which only the file name is sent.
    std::string atPeer = {};
};

// The fixture's remote control sends; a second one, on a console of its own,
// is sent what the first one's console decoded.
class SceneLink : public testing_support::ConsoleLinkFixture<>
{
protected:
    // A loopback address of its own keeps this console's traffic apart from that of the fixture's
    // console, so the two logs can be checked separately.
    static constexpr const char* peerAddress = "127.0.0.32";

    void SetUp() override
    {
        ConsoleLinkFixture::SetUp();
        peer = std::make_unique<Remote>();
        // sigslot runs slots by ascending group and puts them in group 0 by default. In group 1
        // this counter moves after the default-group handlers have run, so a test that sees it
        // grow can read the model at once.
        peerHandled = peer->connection.onMessage.connect([this](const juce::OSCMessage&) { ++peerDelivered; }, 1);
        ASSERT_TRUE(peerConsole.listening());
        ASSERT_TRUE(peer->connection.Connect(peerAddress, false));
        // The log is cleared only once the console knows its peer. What was logged while
        // connecting is then gone, and a message found later in peerSent() was caused by the test.
        ASSERT_TRUE(peerConsole.waitFor([&] { return peerConsole.hasPeer(); }, testing_support::boundedWaitMs(5000)));
        peerConsole.clearLog();
    }

    void TearDown() override
    {
        // The slot captures this fixture and its counter, so it is cut before the remote control
        // goes away. The second remote control is destroyed before the base fixture takes down the
        // first link.
        peerHandled.disconnect();
        peer.reset();
        ConsoleLinkFixture::TearDown();
    }

    // The messages the fixture's console decoded, once count arrived and
    // 300 ms passed without another.
    std::vector<Decoded> decoded(std::size_t count)
    {
        // A fatal assertion needs a function returning void, so a shortfall is recorded and the
        // function goes on to return what did arrive. With a count of 0 this wait ends at once and
        // the quiet period below does the whole check.
        EXPECT_TRUE(fake.waitFor([&] { return fake.messageCount() >= count; }, testing_support::boundedWaitMs(5000)))
            << "fewer than " << count << " messages reached the console";
        auto seen = fake.messageCount();
        for (;;)
        {
            // The quiet period restarts after each arrival. If a row expects one message and a
            // second follows within 300 ms, both are returned and the row fails, where stopping at
            // the count would push the extra message into the next row.
            pumpFor(300);
            if (fake.messageCount() == seen)
                break;
            seen = fake.messageCount();
        }
        auto messages = fake.messages();
        // The next call counts from zero, so one row's messages cannot satisfy the wait of the
        // next.
        fake.clearLog();
        return messages;
    }

    [[nodiscard]] bool sendToPeer(const Console& message)
    {
        // The count is taken before sending, so a delivery that comes quickly is not missed. True
        // means that the second remote control has handled a message, not that a bridge accepted
        // it: a request it ignores also returns true.
        const auto before = peerDelivered;
        return peerConsole.sendMessage(message) && pumpUntil([&] { return peerDelivered > before; });
    }

    // What the second remote control sent, once 300 ms passed without more.
    Lines peerSent()
    {
        // There is no minimum count to wait for, because the tests expect silence here. The log is
        // read and emptied only after 300 ms in which nothing more arrived.
        auto seen = peerConsole.messageCount();
        for (;;)
        {
            pumpFor(300);
            if (peerConsole.messageCount() == seen)
                break;
            seen = peerConsole.messageCount();
        }
        Lines lines;
        for (const auto& message : peerConsole.messages())
            lines.push_back(describeMessage(message));
        peerConsole.clearLog();
        return lines;
    }

    // Each row goes through the full path: change the first model, decode at its console, compare
    // the texts, send the same messages from the second console, then compare the second model's
    // value. Silence from the second remote control is checked once, after the last row, so an
    // echo is reported without naming the row that caused it.
    void expectRoundTrips(const std::vector<RoundTrip>& cases)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Read from the second model before the change, for the check at the end of the row.
            const auto before = c.value(*peer);
            c.change(*remote);
            const auto messages = decoded(c.expected.size());
            Lines lines;
            for (const auto& message : messages)
                lines.push_back(describeMessage(message));
            EXPECT_EQ(lines, c.expected);
            // Messages go over one at a time, in the order they were decoded, and each is handled
            // before the next is sent. A source depends on this, since its file is read with the
            // kind that came before it. A failed delivery ends the remaining rows.
            for (const auto& message : messages)
                ASSERT_TRUE(sendToPeer(asConsoleMessage(message)));
            EXPECT_EQ(c.value(*peer), c.atPeer.empty() ? c.value(*remote) : c.atPeer);
            // Without this a row could pass by setting a value the second model already held, even
            // if the receiving side ignored the message.
            EXPECT_NE(c.value(*peer), before) << "the row changes nothing";
        }
        // A received value must not be sent out again, or two linked programs would keep answering
        // each other.
        EXPECT_EQ(peerSent(), Lines {});
    }

    // Declared before the remote control, so that it is destroyed after it and the console
    // outlives its client.
    sim::FakeVideoConsole peerConsole { peerAddress };
    std::unique_ptr<Remote> peer;
    std::size_t peerDelivered = 0;
    sigslot::scoped_connection peerHandled;
};

// --- scenes and their layers ---

TEST_F(SceneLink, EverySceneMemberSentReachesASecondModelUnchanged)
{
    // Scene numbers count from 1 on the wire, so scenes[1] is scene 2 and scenes[6] is scene 7.
    // The layout is shifted in the same way: preset 2 goes out as "3" and custom, -1, as "0".
    // Colours are sent as eight hex digits with alpha first, so 0x000000ff keeps its zeros.
    // Numbers and booleans travel as strings too, as the ,s tags show.
    expectRoundTrips({
        { "name",
          [](Remote& r) { r.scenes[1].name.set("Intro"); },
          { R"(/show/scene/2/name ,s "Intro")" },
          MEMBER(scenes[1].name) },
        { "name of the last scene",
          [](Remote& r) { r.scenes[6].name.set("Outro"); },
          { R"(/show/scene/7/name ,s "Outro")" },
          MEMBER(scenes[6].name) },
        { "layout 2 as the console's 3",
          [](Remote& r) { r.scenes[1].layout.set(2); },
          { R"(/show/scene/2/layout ,s "3")" },
          MEMBER(scenes[1].layout) },
        { "custom layout as 0",
          [](Remote& r) { r.scenes[1].layout.set(-1); },
          { R"(/show/scene/2/layout ,s "0")" },
          MEMBER(scenes[1].layout) },
        { "border on",
          [](Remote& r) { r.scenes[1].border_enable.set(true); },
          { R"(/show/scene/2/border_enable ,s "true")" },
          MEMBER(scenes[1].border_enable) },
        { "border size",
          [](Remote& r) { r.scenes[1].border_size.set(17); },
          { R"(/show/scene/2/border_size ,s "17")" },
          MEMBER(scenes[1].border_size) },
        { "border colour, alpha first",
          [](Remote& r) { r.scenes[1].border_colour.set(juce::Colour(0x80112233u)); },
          { R"(/show/scene/2/border_colour ,s "80112233")" },
          MEMBER(scenes[1].border_colour) },
        { "border colour with leading zeros",
          [](Remote& r) { r.scenes[1].border_colour.set(juce::Colour(0x000000ffu)); },
          { R"(/show/scene/2/border_colour ,s "000000ff")" },
          MEMBER(scenes[1].border_colour) },
        { "corner radius",
          [](Remote& r) { r.scenes[1].corner_radius.set(12.5f); },
          { R"(/show/scene/2/cornerRadius ,s "12.5")" },
          MEMBER(scenes[1].corner_radius) },
        { "corner radius 0.1",
          [](Remote& r) { r.scenes[1].corner_radius.set(0.1f); },
          { R"(/show/scene/2/cornerRadius ,s "0.1")" },
          MEMBER(scenes[1].corner_radius) },
    });
}

TEST_F(SceneLink, EveryLayerMemberSentReachesASecondModelUnchanged)
{
    // A slot with id -1 is empty and sends neither name, source nor transform. Without these ids
    // the rows below would wait for messages that do not come.
    remote->scenes[1].layers[2].id.set(2); // a slot in use; the id itself is not sent
    remote->scenes[1].layers[9].id.set(9);
    // Also proves that filling a slot sends nothing, and leaves the log empty for the first row.
    EXPECT_EQ(settled(), Lines {});

    // The crop mixes a fraction with whole floats to pin the number format: 10.5 keeps its
    // fraction, while 640.0f is written "640" and the corner value 4.0f is written "4".
    const auto placed = transform({ 0, 0, 1280, 720 }, { 10.5f, 0.0f, 640.0f, 360.0f }, { 96, 756, 480, 270 }, 4.0f);
    expectRoundTrips({
        { "name",
          [](Remote& r) { r.scenes[1].layers[2].name.set("Camera"); },
          { R"(/show/scene/2/layer/3/name ,s "Camera")" },
          MEMBER(scenes[1].layers[2].name) },
        { "name of the tenth layer",
          [](Remote& r) { r.scenes[1].layers[9].name.set("Top"); },
          { R"(/show/scene/2/layer/10/name ,s "Top")" },
          MEMBER(scenes[1].layers[9].name) },
        { "video input 4 as its 1-based number",
          [](Remote& r) {
              // One change of the member makes two messages. The kind goes first because the
              // receiver only stores it and builds the source when the file text arrives; in the
              // other order the file would be read with the previous kind.
              r.scenes[1].layers[2].source.set({ 1, 3, "4" });
          },
          { R"(/show/scene/2/layer/3/source ,s "videoInput")", R"(/show/scene/2/layer/3/source_file ,s "4")" },
          MEMBER(scenes[1].layers[2].source) },
        { "media button 7 as its 1-based number",
          [](Remote& r) {
              // Buttons follow the pattern of inputs: id 6 is the seventh button, and the text "7"
              // is what goes out as source_file.
              r.scenes[1].layers[2].source.set({ 2, 6, "7" });
          },
          { R"(/show/scene/2/layer/3/source ,s "mediaButton")", R"(/show/scene/2/layer/3/source_file ,s "7")" },
          MEMBER(scenes[1].layers[2].source) },
        { "media file",
          [](Remote& r) {
              // For a file the id stays 0 and the text alone identifies it.
              r.scenes[1].layers[2].source.set({ 3, 0, "intro.mov" });
          },
          { R"(/show/scene/2/layer/3/source ,s "mediaFile")", R"(/show/scene/2/layer/3/source_file ,s "intro.mov")" },
          MEMBER(scenes[1].layers[2].source) },
        { "media file in folders: the file name travels",
          [](Remote& r) {
              // Backslash and slash both end a folder, so this mixed path is cut down to
              // "logo.png". The first model keeps the full path, which is why this row states the
              // second model's value itself.
              r.scenes[1].layers[2].source.set({ 3, 0, "C:\\media\\clips/logo.png" });
          },
          { R"(/show/scene/2/layer/3/source ,s "mediaFile")", R"(/show/scene/2/layer/3/source_file ,s "logo.png")" },
          MEMBER(scenes[1].layers[2].source),
          show(MultiLayerSource { 3, 0, "logo.png" }) },
        { "no source",
          [](Remote& r) { r.scenes[1].layers[2].source.set({}); },
          { R"(/show/scene/2/layer/3/source ,s "")", R"(/show/scene/2/layer/3/source_file ,s "")" },
          MEMBER(scenes[1].layers[2].source) },
        { "transform",
          [placed](Remote& r) { r.scenes[1].layers[2].transform.set(placed); },
          { R"(/show/scene/2/layer/3/transform ,s "0 0 1280 720 | 10.5 0 640 360 | 96 756 480 270 | 4")" },
          MEMBER(scenes[1].layers[2].transform) },
        { "camera preset",
          [](Remote& r) { r.scenes[1].layers[2].ptz_preset.set(3); },
          { R"(/show/scene/2/layer/3/ptzPreset ,s "3")" },
          MEMBER(scenes[1].layers[2].ptz_preset) },
        { "no camera preset",
          [](Remote& r) { r.scenes[1].layers[2].ptz_preset.set(-1); },
          { R"(/show/scene/2/layer/3/ptzPreset ,s "-1")" },
          MEMBER(scenes[1].layers[2].ptz_preset) },
    });
    // No message carried this id. The slot was empty in the second model, and the reports
    // addressed to layer 3 gave it id 2, its index.
    EXPECT_EQ(peer->scenes[1].layers[2].id.get(), 2); // the console's report fills the slot
}

// The layer requests the composition editor makes: an add unless the scene
// is full, a delete that empties the slot at once, a move; slots outside
// 0-9 send nothing.
TEST_F(SceneLink, LayerRequestsAreSentWithOneBasedNumbers)
{
    // scenes[2] is scene 3 on the wire, the first number in the requests below.
    auto& scene = remote->scenes[2];
    // Slots 0 to 2 are in use and seven are free, so the first add has room, and the delete and
    // the move act on filled slots.
    for (int s = 0; s < 3; ++s)
        scene.layers[std::size_t(s)].id.set(s);
    const struct
    {
        const char* name;
        // The requests are raised as signals on the scene, with indexes from 0. Deleting slot 1 of
        // this scene gives "3 2", and moving slot 0 to slot 2 gives "3 1 3": scene, from, to.
        std::function<void()> request;
        Lines expected;
    } cases[] = {
        { "add", [&] { scene.layerAdded(); }, { R"(/show/addSceneLayer ,is 3 "")" } },
        { "delete the second", [&] { scene.layerDeleted(1); }, { "/show/deleteSceneLayer ,ii 3 2" } },
        { "move the first to the third",
          [&] { scene.layerMoved(std::make_pair(0, 2)); },
          { "/show/moveSceneLayer ,iii 3 1 3" } },
        { "delete outside the slots", [&] { scene.layerDeleted(10); }, {} },
        { "move from outside the slots", [&] { scene.layerMoved(std::make_pair(-1, 2)); }, {} },
        { "move to outside the slots", [&] { scene.layerMoved(std::make_pair(0, 42)); }, {} },
        { "add to a full scene",
          [&] {
              // With the ten ids set no slot is free, so the add is dropped. This row comes last
              // because it leaves the scene full, which would also silence an add placed after it.
              for (int s = 0; s < 10; ++s)
                  scene.layers[std::size_t(s)].id.set(s);
              scene.layerAdded();
          },
          {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.request();
        Lines lines;
        // For the rows that expect nothing this is a 300 ms wait in which a stray message would
        // show up and fail the comparison.
        for (const auto& message : decoded(c.expected.size()))
            lines.push_back(describeMessage(message));
        EXPECT_EQ(lines, c.expected);
        // The row's name selects this extra check, so the two texts have to be changed together.
        if (std::string(c.name) == "delete the second")
        {
            // -1 marks an empty slot. The test has the console send no answer to the delete, so
            // the model emptied the slot by itself.
            EXPECT_EQ(scene.layers[1].id.get(), -1);
        }
    }
}

// The console never addresses the eighth scene: its number is a guess, and a
// second model takes its values only through the bridge.
TEST_F(SceneLink, TheSceneOutsideTheSevenIsSentAsNumber1000)
{
    remote->editScene.name.set("Editing");
    // The layer needs an id before its name is sent. The id sends nothing, hence two messages from
    // three changes.
    remote->editScene.layers[0].id.set(0);
    remote->editScene.layers[0].name.set("Base");
    const auto messages = decoded(2);
    Lines lines;
    for (const auto& message : messages)
        lines.push_back(describeMessage(message));
    EXPECT_EQ(lines, (Lines { R"(/show/scene/1000/name ,s "Editing")", R"(/show/scene/1000/layer/1/name ,s "Base")" }));

    // ApplyLayerReceived takes the last received source kind from its caller, because kind and
    // file come in separate calls. A name does not need it, but the parameter has to be supplied.
    juce::String lastSource;
    // These calls go straight to the bridge instead of through sendToPeer, and the check at the
    // end shows that values applied this way are not sent back either.
    EXPECT_TRUE(peer->extraSceneBridge->ApplyReceived("name", "Editing"));
    EXPECT_TRUE(peer->extraSceneBridge->ApplyLayerReceived(0, "name", "Base", lastSource));
    EXPECT_EQ(peer->editScene.name.get(), "Editing");
    EXPECT_EQ(peer->editScene.layers[0].name.get(), "Base");
    EXPECT_EQ(peerSent(), Lines {});
}

// --- overlays ---

TEST_F(SceneLink, EveryOverlayMemberSentReachesASecondModelUnchanged)
{
    // Overlays have no slot id to fill first, so their rows need no preparation. overlays[6] is
    // number 7 on the wire, and 0.25f travels as "0.25" in the last part of the transform.
    const auto placed = transform({ 0, 0, 1920, 1080 }, { 0.0f, 0.0f, 1920.0f, 1080.0f }, { 1440, 0, 480, 270 }, 0.25f);
    expectRoundTrips({
        { "name",
          [](Remote& r) { r.overlays[6].name.set("Lower third"); },
          { R"(/show/OverlayFiles/7/name ,s "Lower third")" },
          MEMBER(overlays[6].name) },
        { "name of the first",
          [](Remote& r) { r.overlays[0].name.set("Bug"); },
          { R"(/show/OverlayFiles/1/name ,s "Bug")" },
          MEMBER(overlays[0].name) },
        { "video input 3",
          [](Remote& r) {
              // Overlays share the source form of layers, kind then file, with the 1-based number
              // as the file text. Later the cut row stands before the fade row because each row
              // must change the value the second model holds.
              r.overlays[6].source.set({ 1, 2, "3" });
          },
          { R"(/show/OverlayFiles/7/source ,s "videoInput")", R"(/show/OverlayFiles/7/source_file ,s "3")" },
          MEMBER(overlays[6].source) },
        { "media button 1",
          [](Remote& r) {
              r.overlays[6].source.set({ 2, 0, "1" });
          },
          { R"(/show/OverlayFiles/7/source ,s "mediaButton")", R"(/show/OverlayFiles/7/source_file ,s "1")" },
          MEMBER(overlays[6].source) },
        { "media file",
          [](Remote& r) {
              r.overlays[6].source.set({ 3, 0, "logo.png" });
          },
          { R"(/show/OverlayFiles/7/source ,s "mediaFile")", R"(/show/OverlayFiles/7/source_file ,s "logo.png")" },
          MEMBER(overlays[6].source) },
        { "transform",
          [placed](Remote& r) { r.overlays[6].transform.set(placed); },
          { R"(/show/OverlayFiles/7/transform ,s "0 0 1920 1080 | 0 0 1920 1080 | 1440 0 480 270 | 0.25")" },
          MEMBER(overlays[6].transform) },
        { "cut",
          [](Remote& r) { r.overlays[6].fade_enable.set(false); },
          { R"(/show/OverlayFiles/7/transition ,s "cut")" },
          MEMBER(overlays[6].fade_enable) },
        { "fade",
          [](Remote& r) { r.overlays[6].fade_enable.set(true); },
          { R"(/show/OverlayFiles/7/transition ,s "fade")" },
          MEMBER(overlays[6].fade_enable) },
        { "fade time",
          [](Remote& r) { r.overlays[6].fade_ms.set(1500); },
          { R"(/show/OverlayFiles/7/transition_time ,s "1500")" },
          MEMBER(overlays[6].fade_ms) },
    });
}

// --- holds ---

// Starting values (what they send is dropped), then a local change or a
// console message, what is sent after it, and the model afterwards.
struct HoldCase
{
    const char* name;
    // An empty function here, in change or in check skips that step. A row without setUp goes on
    // from the state the row before it left.
    std::function<void(Remote&)> setUp;
    std::function<void(Remote&)> change;
    // A row with a console message checks two things: what the model made of it, and, through an
    // empty expected list, that nothing was sent in reply.
    std::optional<Console> received;
    Lines expected;
    std::function<void(const Remote&)> check;
};

// The rows form chains and cannot be reordered freely. For the layer: the hold is set and a local
// change is kept back, the console's transform is refused, the release sends the kept value, and
// only then is the console's transform taken. The overlay rows repeat the first three steps.
TEST_F(SceneLink, HeldValuesAndEmptySlotsFollowTheHoldRules)
{
    const auto moved = transform({ 0, 0, 1920, 1080 }, { 0.0f, 0.0f, 960.0f, 540.0f }, { 0, 0, 960, 540 }, 0.0f);
    // The text form of the transform above. The two must be changed together, because the release
    // rows expect this text on the wire. The row after the layer's release replaces its first
    // character by "4" to get a transform that differs only in the frame's left edge.
    const auto movedText = "0 0 1920 1080 | 0 0 960 540 | 0 0 960 540 | 0";
    const Transform full;

    const std::vector<HoldCase> cases = {
        { "an empty slot sends no name",
          nullptr,
          [](Remote& r) { r.scenes[0].layers[0].name.set("Ghost"); },
          std::nullopt,
          {},
          nullptr },
        { "an empty slot sends no source",
          nullptr,
          [](Remote& r) {
              // The source is valid, so only the slot's id of -1 keeps it back. The camera preset
              // is the exception among these rows: it is sent from an empty slot too.
              r.scenes[0].layers[0].source.set({ 1, 0, "1" });
          },
          std::nullopt,
          {},
          nullptr },
        { "an empty slot sends no transform",
          nullptr,
          [moved](Remote& r) { r.scenes[0].layers[0].transform.set(moved); },
          std::nullopt,
          {},
          nullptr },
        { "an empty slot sends its camera preset",
          nullptr,
          [](Remote& r) { r.scenes[0].layers[0].ptz_preset.set(2); },
          std::nullopt,
          { R"(/show/scene/1/layer/1/ptzPreset ,s "2")" },
          nullptr },
        { "releasing an empty slot's hold sends nothing",
          [](Remote& r) { r.scenes[0].layers[0].transform_hold.set(true); },
          [](Remote& r) { r.scenes[0].layers[0].transform_hold.set(false); },
          std::nullopt,
          {},
          nullptr },
        { "a held layer sends no transform",
          [full](Remote& r) {
              // The id comes first so that the slot counts as used, and the hold last. The silence
              // after the change is then due to the hold and not to an empty slot.
              r.scenes[0].layers[1].id.set(1);
              r.scenes[0].layers[1].transform.set(full);
              r.scenes[0].layers[1].transform_hold.set(true);
          },
          [moved](Remote& r) { r.scenes[0].layers[1].transform.set(moved); },
          std::nullopt,
          {},
          nullptr },
        { "a held layer keeps its transform against the console's",
          nullptr,
          nullptr,
          Console { "/show/scene/1/layer/2/transform", { std::string("0 0 10 10 | 0 0 10 10 | 0 0 10 10 | 0") } },
          {},
          [moved](const Remote& r) { EXPECT_EQ(show(r.scenes[0].layers[1].transform.get()), show(moved)); } },
        { "a released layer sends its transform once",
          nullptr,
          [](Remote& r) { r.scenes[0].layers[1].transform_hold.set(false); },
          std::nullopt,
          { std::string(R"(/show/scene/1/layer/2/transform ,s ")") + movedText + '"' },
          nullptr },
        { "a released layer takes the console's transform",
          nullptr,
          nullptr,
          Console { "/show/scene/1/layer/2/transform", { std::string(movedText).replace(0, 1, "4") } },
          {},
          [](const Remote& r) { EXPECT_EQ(r.scenes[0].layers[1].transform.get().frame.getX(), 4); } },
        { "a held overlay sends no transform",
          [full](Remote& r) {
              // An overlay has no id to set, so the transform and its hold are enough.
              r.overlays[2].transform.set(full);
              r.overlays[2].transform_hold.set(true);
          },
          [moved](Remote& r) { r.overlays[2].transform.set(moved); },
          std::nullopt,
          {},
          nullptr },
        { "a held overlay keeps its transform against the console's",
          nullptr,
          nullptr,
          Console { "/show/OverlayFiles/3/transform", { std::string("0 0 10 10 | 0 0 10 10 | 0 0 10 10 | 0") } },
          {},
          [moved](const Remote& r) { EXPECT_EQ(show(r.overlays[2].transform.get()), show(moved)); } },
        { "a released overlay sends its transform once",
          nullptr,
          [](Remote& r) { r.overlays[2].transform_hold.set(false); },
          std::nullopt,
          { std::string(R"(/show/OverlayFiles/3/transform ,s ")") + movedText + '"' },
          nullptr },
        { "a held border colour ignores the console's",
          [](Remote& r) {
              // This hold works on the receiving side: the console's colour is ignored while it is
              // set. The next row clears it, sends the same text and gets the colour, which shows
              // that the text itself was readable.
              r.scenes[1].border_colour.set(juce::Colour(0xFF2C2C2Cu));
              r.scenes[1].border_colour_hold.set(true);
          },
          nullptr,
          Console { "/show/scene/2/border_colour", { std::string("#FF112233") } },
          {},
          [](const Remote& r) { EXPECT_EQ(r.scenes[1].border_colour.get(), juce::Colour(0xFF2C2C2Cu)); } },
        { "a border colour without hold is the console's",
          [](Remote& r) { r.scenes[1].border_colour_hold.set(false); },
          nullptr,
          Console { "/show/scene/2/border_colour", { std::string("#FF112233") } },
          {},
          [](const Remote& r) { EXPECT_EQ(r.scenes[1].border_colour.get(), juce::Colour(0xFF112233u)); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.setUp)
            c.setUp(*remote);
        // Runs for rows without setUp as well. It lets starting values and leftovers of the
        // previous row go out and drops them, so the comparison sees only what this row's change
        // or message caused.
        settled();
        if (c.change)
            c.change(*remote);
        if (c.received)
        {
            ASSERT_TRUE(receive(*c.received));
        }
        // Where nothing is expected there is no count to wait for, so the row waits for silence;
        // otherwise it waits for the number of messages it lists.
        EXPECT_EQ(c.expected.empty() ? settled() : sent(c.expected.size()), c.expected);
        if (c.check)
            c.check(*remote);
    }
}

// --- NDI ---

TEST_F(SceneLink, EveryNdiSourceMemberSentReachesASecondModelUnchanged)
{
    using WB = LumaraSceneRecords::NDIPtzInfo::WBModeType;
    // NDI sources keep their index on the wire: ndiSources[3] is source 3 and the first one is 0,
    // unlike scenes and overlays, which count from 1. The vector is not const because the
    // direction rows are appended to it below.
    std::vector<RoundTrip> cases = {
        { "name and address",
          [](Remote& r) {
              // Name and address are one member and one message with two strings. The expected
              // text uses the raw string delimiter x because the name ends in a bracket followed
              // by a quote, which would close a plain raw string too early.
              r.ndiSources[3].nameAndAddress.set({ "CAM (Studio 1)", "10.0.0.7:5961" });
          },
          { R"x(/show/ndisource/3/nameAndAddress ,ss "CAM (Studio 1)" "10.0.0.7:5961")x" },
          MEMBER(ndiSources[3].nameAndAddress) },
        { "first source",
          [](Remote& r) {
              // An empty address still travels as a second, empty string, so the receiver gets two
              // arguments here as well.
              r.ndiSources[0].nameAndAddress.set({ "A", "" });
          },
          { R"(/show/ndisource/0/nameAndAddress ,ss "A" "")" },
          MEMBER(ndiSources[0].nameAndAddress) },
        { "camera control on",
          [](Remote& r) { r.ndiSources[3].ptz_enabled.set(true); },
          { R"(/show/ndisource/3/ptzEnabled ,s "true")" },
          MEMBER(ndiSources[3].ptz_enabled) },
        { "auto focus",
          [](Remote& r) { r.ndiSources[3].ptz.auto_focus.set(true); },
          { R"(/show/ndisource/3/ptzAutoFocus ,s "true")" },
          MEMBER(ndiSources[3].ptz.auto_focus) },
        { "focus",
          [](Remote& r) { r.ndiSources[3].ptz.focus.set(0.25f); },
          { R"(/show/ndisource/3/ptzFocus ,s "0.25")" },
          MEMBER(ndiSources[3].ptz.focus) },
        { "zoom in",
          [](Remote& r) { r.ndiSources[3].ptz.zoom_in.set(true); },
          { R"(/show/ndisource/3/ptzZoomIn ,s "true")" },
          MEMBER(ndiSources[3].ptz.zoom_in) },
        { "zoom out",
          [](Remote& r) { r.ndiSources[3].ptz.zoom_out.set(true); },
          { R"(/show/ndisource/3/ptzZoomOut ,s "true")" },
          MEMBER(ndiSources[3].ptz.zoom_out) },
        { "zoom speed",
          [](Remote& r) { r.ndiSources[3].ptz.zoom_speed.set(0.75f); },
          { R"(/show/ndisource/3/ptzZoomSpeed ,s "0.75")" },
          MEMBER(ndiSources[3].ptz.zoom_speed) },
        { "white balance mode",
          [](Remote& r) { r.ndiSources[3].ptz.wb_mode.set(WB::manual); },
          { R"(/show/ndisource/3/ptzWBMode ,s "manual")" },
          MEMBER(ndiSources[3].ptz.wb_mode) },
        { "white balance automatic (value 0)",
          [](Remote& r) { r.ndiSources[3].ptz.wb_mode.set(WB::automatic); },
          { R"(/show/ndisource/3/ptzWBMode ,s "auto")" },
          MEMBER(ndiSources[3].ptz.wb_mode) },
        { "red gain",
          [](Remote& r) { r.ndiSources[3].ptz.wb_red.set(0.1f); },
          { R"(/show/ndisource/3/ptzWBRed ,s "0.1")" },
          MEMBER(ndiSources[3].ptz.wb_red) },
        { "blue gain",
          [](Remote& r) { r.ndiSources[3].ptz.wb_blue.set(0.9f); },
          { R"(/show/ndisource/3/ptzWBlue ,s "0.9")" },
          MEMBER(ndiSources[3].ptz.wb_blue) },
        { "manual exposure",
          [](Remote& r) { r.ndiSources[3].ptz.exposure_auto.set(false); },
          { R"(/show/ndisource/3/ptzExpAuto ,s "false")" },
          MEMBER(ndiSources[3].ptz.exposure_auto) },
        { "iris",
          [](Remote& r) { r.ndiSources[3].ptz.exposure_iris.set(0.3f); },
          { R"(/show/ndisource/3/ptzExpIris ,s "0.3")" },
          MEMBER(ndiSources[3].ptz.exposure_iris) },
        { "gain",
          [](Remote& r) { r.ndiSources[3].ptz.exposure_gain.set(0.6f); },
          { R"(/show/ndisource/3/ptzExpGain ,s "0.6")" },
          MEMBER(ndiSources[3].ptz.exposure_gain) },
        { "shutter",
          [](Remote& r) { r.ndiSources[3].ptz.exposure_shutter_speed.set(0.125f); },
          { R"(/show/ndisource/3/ptzExpShutterSpeed ,s "0.125")" },
          MEMBER(ndiSources[3].ptz.exposure_shutter_speed) },
        { "pan and tilt speed",
          [](Remote& r) { r.ndiSources[3].ptz.pan_tilt_speed.set(1.0f); },
          { R"(/show/ndisource/3/ptzPanTiltSpeed ,s "1")" },
          MEMBER(ndiSources[3].ptz.pan_tilt_speed) },
    };
    // The order is that of the model's directions array, clockwise from up: entry 1 is up-right
    // and entry 7 up-left. An entry in the wrong place would fail its row, since index k picks the
    // member and the expected address.
    static constexpr const char* directionLeaves[] = { "ptzUp",   "ptzUpRight",  "ptzRight", "ptzDownRight",
                                                       "ptzDown", "ptzDownLeft", "ptzLeft",  "ptzUpLeft" };
    // Catches a direction added to the model but not to this table at compile time. It checks the
    // number of entries, not their order.
    static_assert(std::size(directionLeaves) == LumaraSceneRecords::ptzDirectionCount);
    // k is captured by value because the rows run after this loop has ended. MEMBER cannot be used
    // here, as its lambda captures nothing. For k = 1 the expected line is
    // /show/ndisource/3/ptzUpRight ,s "true".
    for (std::size_t k = 0; k < std::size(directionLeaves); ++k)
        cases.push_back({ directionLeaves[k],
                          [k](Remote& r) { r.ndiSources[3].ptz.directions[k].set(true); },
                          { std::string("/show/ndisource/3/") + directionLeaves[k] + R"( ,s "true")" },
                          [k](const Remote& r) { return show(r.ndiSources[3].ptz.directions[k].get()); } });
    expectRoundTrips(cases);
}

TEST_F(SceneLink, EveryNdiSenderReceiverAndGeneralMemberSentReachesASecondModelUnchanged)
{
    using E = LumaraEnums;
    // Enumerators travel as words that need not match their names: hx3 goes out as "h3". The time
    // to live and the bridge port are texts in the model as well. The off row follows the preview
    // row so that a value of 0 is seen to be sent as a change.
    expectRoundTrips({
        { "sender output",
          [](Remote& r) { r.ndiSender.outputType.set(E::VideoOutputType::preview); },
          { R"(/show/ndisender/outputType ,s "preview")" },
          MEMBER(ndiSender.outputType) },
        { "sender output off (value 0)",
          [](Remote& r) { r.ndiSender.outputType.set(E::VideoOutputType::off); },
          { R"(/show/ndisender/outputType ,s "off")" },
          MEMBER(ndiSender.outputType) },
        { "sender multicast",
          [](Remote& r) { r.ndiSender.connection.set(E::NDIConnectionType::multicast); },
          { R"(/show/ndisender/connection ,s "multicast")" },
          MEMBER(ndiSender.connection) },
        { "sender multicast address",
          [](Remote& r) { r.ndiSender.multicastIP.set("239.1.2.3"); },
          { R"(/show/ndisender/multicastIP ,s "239.1.2.3")" },
          MEMBER(ndiSender.multicastIP) },
        { "sender netmask",
          [](Remote& r) { r.ndiSender.multicastNetmask.set("255.255.255.0"); },
          { R"(/show/ndisender/multicastNetmask ,s "255.255.255.0")" },
          MEMBER(ndiSender.multicastNetmask) },
        { "sender time to live",
          [](Remote& r) { r.ndiSender.multicastTTL.set("16"); },
          { R"(/show/ndisender/multicastTTL ,s "16")" },
          MEMBER(ndiSender.multicastTTL) },
        { "sender HX version",
          [](Remote& r) { r.ndiSender.hx.set(E::NDISenderHxType::hx3); },
          { R"(/show/ndisender/hx ,s "h3")" },
          MEMBER(ndiSender.hx) },
        { "sender video codec",
          [](Remote& r) { r.ndiSender.videoCodec.set(E::NDISenderVideoCodecType::h265); },
          { R"(/show/ndisender/videoCodec ,s "h265")" },
          MEMBER(ndiSender.videoCodec) },
        { "sender bit rate",
          [](Remote& r) { r.ndiSender.bitrate.set(E::NDISenderBitrateType::high); },
          { R"(/show/ndisender/bitrate ,s "high")" },
          MEMBER(ndiSender.bitrate) },
        { "sender audio codec",
          [](Remote& r) { r.ndiSender.audioCodec.set(E::NDISenderAudioCodecType::pcm); },
          { R"(/show/ndisender/audioCodec ,s "pcm")" },
          MEMBER(ndiSender.audioCodec) },
        { "sender groups",
          [](Remote& r) { r.ndiSender.groupNames.set("public,studio"); },
          { R"(/show/ndisender/groupNames ,s "public,studio")" },
          MEMBER(ndiSender.groupNames) },
        { "receiver multicast",
          [](Remote& r) { r.ndiReceiver.connection.set(E::NDIConnectionType::multicast); },
          { R"(/show/ndireceiver/connection ,s "multicast")" },
          MEMBER(ndiReceiver.connection) },
        { "receiver groups",
          [](Remote& r) { r.ndiReceiver.groupNames.set("studio"); },
          { R"(/show/ndireceiver/groupNames ,s "studio")" },
          MEMBER(ndiReceiver.groupNames) },
        { "discovery on",
          [](Remote& r) { r.ndiGeneral.discoveryEnable.set(true); },
          { R"(/show/ndigeneral/discoveryEnable ,s "true")" },
          MEMBER(ndiGeneral.discoveryEnable) },
        { "discovery server",
          [](Remote& r) { r.ndiGeneral.discoveryIP.set("10.0.0.5"); },
          { R"(/show/ndigeneral/discoveryIP ,s "10.0.0.5")" },
          MEMBER(ndiGeneral.discoveryIP) },
        { "bridge on",
          [](Remote& r) { r.ndiGeneral.bridgeEnable.set(true); },
          { R"(/show/ndigeneral/bridgeEnable ,s "true")" },
          MEMBER(ndiGeneral.bridgeEnable) },
        { "bridge name",
          [](Remote& r) { r.ndiGeneral.bridgeName.set("Remote site"); },
          { R"(/show/ndigeneral/bridgeName ,s "Remote site")" },
          MEMBER(ndiGeneral.bridgeName) },
        { "bridge address",
          [](Remote& r) { r.ndiGeneral.bridgeIP.set("10.0.0.9"); },
          { R"(/show/ndigeneral/bridgeIP ,s "10.0.0.9")" },
          MEMBER(ndiGeneral.bridgeIP) },
        { "bridge port",
          [](Remote& r) { r.ndiGeneral.bridgePort.set("5991"); },
          { R"(/show/ndigeneral/bridgePort ,s "5991")" },
          MEMBER(ndiGeneral.bridgePort) },
        { "bridge key",
          [](Remote& r) { r.ndiGeneral.bridgeEncryptionKey.set("k3y"); },
          { R"(/show/ndigeneral/bridgeEncryptionKey ,s "k3y")" },
          MEMBER(ndiGeneral.bridgeEncryptionKey) },
    });
}

// Collects the link's log lines.
class LogLines final : public Osc::Logger::Sink
{
public:
    // The connection owns the sink and the test resets it before reading, so the lines live in a
    // shared vector that outlasts the sink.
    explicit LogLines(std::shared_ptr<std::vector<std::string>> into) : lines(std::move(into)) {}
    void WriteLine(const juce::String& line) override
    {
        // The lock covers writers of this sink only. The test reads the vector without it, which
        // relies on the sink having been removed first.
        std::lock_guard<std::mutex> lock(mutex);
        lines->push_back(line.toStdString());
    }

private:
    std::mutex mutex;
    std::shared_ptr<std::vector<std::string>> lines;
};

// The bridge key goes to the console as it is, but no log line shows it,
// neither the sender's nor the receiver's.
TEST_F(SceneLink, TheBridgeKeyTravelsButIsNeverLogged)
{
    auto senderLog = std::make_shared<std::vector<std::string>>();
    auto receiverLog = std::make_shared<std::vector<std::string>>();
    // Both sinks are in place before the key is set, so the lines about sending and receiving it
    // are collected.
    remote->connection.sink = std::make_unique<LogLines>(senderLog);
    peer->connection.sink = std::make_unique<LogLines>(receiverLog);

    remote->ndiGeneral.bridgeEncryptionKey.set("Open-Sesame-42");
    const auto messages = decoded(1);
    // Fatal, because the lines below index the first message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(describeMessage(messages[0]), R"(/show/ndigeneral/bridgeEncryptionKey ,s "Open-Sesame-42")");
    ASSERT_TRUE(sendToPeer(asConsoleMessage(messages[0])));
    EXPECT_EQ(peer->ndiGeneral.bridgeEncryptionKey.get(), "Open-Sesame-42");

    // Removing the sinks ends the collection, after which the vectors can be read without their
    // mutex.
    remote->connection.sink.reset();
    peer->connection.sink.reset();
    for (const auto* log : { senderLog.get(), receiverLog.get() })
    {
        // An empty log would pass the search below without having shown anything.
        ASSERT_FALSE(log->empty());
        for (const auto& line : *log)
        {
            // Only the middle word of the key is searched for, so a line that shows the key in
            // part, for example without its ends, fails too.
            EXPECT_EQ(line.find("Sesame"), std::string::npos) << line;
            if (line.find("bridgeEncryptionKey") != std::string::npos)
            {
                // A line that names the member must carry the mask. It is not enough that the
                // value is absent, because the log should still show that there was one.
                EXPECT_NE(line.find("***"), std::string::npos) << line;
            }
        }
    }
    EXPECT_EQ(peerSent(), Lines {});
}

// Reports of the camera and requests to the console: the first leave the
// program never, the second never come back into the model.
TEST_F(SceneLink, CameraReportsAreOnlyReceivedAndRequestsOnlySent)
{
    // Both members are set locally on purpose: a normal member would send these changes, while
    // these two must stay silent.
    remote->ndiSources[1].ptz.supported.set(true);
    remote->ndiSources[1].ptz.last_known_preset.set(4);
    EXPECT_EQ(settled(), Lines {});

    // Requests are signals without a stored value. Those with a preset send its number as text,
    // unshifted: 5 goes out as "5". The one-shot and the apply send a bare address, which
    // describeMessage shows as a lone comma.
    remote->ndiSources[1].ptz.wb_one_shot();
    remote->ndiSources[1].ptz.save_preset(5);
    remote->ndiSources[1].ptz.load_preset(6);
    remote->ndiGeneral.bridgeApply();
    EXPECT_EQ(sent(4), (Lines { "/show/ndisource/1/ptzWBOneShot ,", R"(/show/ndisource/1/ptzSavePreset ,s "5")",
                                R"(/show/ndisource/1/ptzLoadPreset ,s "6")", "/show/ndigeneral/bridgeApply ," }));

    ASSERT_TRUE(sendToPeer({ "/show/ndisource/1/ptzSupported", { std::string("true") } }));
    ASSERT_TRUE(sendToPeer({ "/show/ndisource/1/ptzLastKnownPreset", { std::string("4") } }));
    // The delivery counts as handled although the model has nowhere to put a request. The last
    // known preset must still be 4 afterwards, not 6, and the request must not be sent on.
    ASSERT_TRUE(sendToPeer({ "/show/ndisource/1/ptzLoadPreset", { std::string("6") } }));
    EXPECT_TRUE(peer->ndiSources[1].ptz.supported.get());
    EXPECT_EQ(peer->ndiSources[1].ptz.last_known_preset.get(), 4);
    EXPECT_EQ(peerSent(), Lines {});
}

// The map goes out as key, count, texts, and reads back as it was.
TEST_F(SceneLink, TheNdiStreamMapReachesASecondModelUnchanged)
{
    struct Case
    {
        const char* name;
        NDIStreamMapBridge::StreamMap map;
        Lines expected;
    };
    // The count tells the reader where the next key begins: after "a" 2 the next two texts are
    // streams and the third is the key "b". A count of 0 is followed directly by the next key, so
    // a key without streams survives. An empty map is still sent, as a message without arguments,
    // and empties the second model's map.
    const std::vector<Case> cases = {
        { "two keys",
          { { "a", { "x", "y" } }, { "b", { "z" } } },
          { R"(/ndistreams ,sisssis "a" 2 "x" "y" "b" 1 "z")" } },
        { "one key of one text",
          { { "CAM", { "Studio (10.0.0.7)" } } },
          { R"x(/ndistreams ,sis "CAM" 1 "Studio (10.0.0.7)")x" } },
        { "a key without streams between two",
          { { "a", { "x" } }, { "b", {} }, { "c", { "z" } } },
          { R"(/ndistreams ,sissisis "a" 1 "x" "b" 0 "c" 1 "z")" } },
        { "empty", {}, { "/ndistreams ," } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        remote->ndiStreams.setAlways(c.map);
        const auto messages = decoded(1);
        Lines lines;
        for (const auto& message : messages)
            lines.push_back(describeMessage(message));
        EXPECT_EQ(lines, c.expected);
        for (const auto& message : messages)
            ASSERT_TRUE(sendToPeer(asConsoleMessage(message)));
        // Compared with the row's own map and not with the first model, so a value altered on the
        // way into the first model would be noticed too.
        EXPECT_EQ(show(peer->ndiStreams.get()), show(c.map));
    }
    EXPECT_EQ(peerSent(), Lines {});
}

// --- received texts, without a link ---

// A received text and what the member holds after it; each row starts from
// the model as the rows before it left it.
struct TextCase
{
    const char* name;
    std::function<bool(Remote&)> apply;
    std::function<std::string(const Remote&)> value;
    // Written as show() prints it, not as it stands on the wire: layout text "1" is expected as
    // "0", and a colour loses its leading zeros.
    std::string expected;
};

TEST(SceneBridgeTexts, ReceivedTextsReadAsTheConsoleMeansThem)
{
    Remote r;
    // Shared by the layer rows: the row with "source" stores its kind here, and the row with
    // "source_file" after it reads the kind back. The two have to stay in this order. The layer
    // lambdas hold a reference, so the variable must outlive the table.
    juce::String lastSource;
    auto scene = [&](const char* key, const char* text) {
        return [key, text](Remote& m) { return m.sceneBridges[0]->ApplyReceived(key, text); };
    };
    auto layer = [&](const char* key, const char* text) {
        return [&lastSource, key, text](Remote& m) {
            return m.sceneBridges[0]->ApplyLayerReceived(0, key, text, lastSource);
        };
    };
    auto overlay = [&](const char* key, const char* text) {
        return [key, text](Remote& m) { return m.overlaySceneBridges[0]->ApplyReceived(key, text); };
    };
    // This bridge's result is not looked at: the fixed true only fits the row type, and the value
    // comparison does the checking.
    auto ndi = [&](const char* leaf, const char* text) {
        return [leaf, text](Remote& m) {
            m.ndiSenderBridge->ApplyReceived(leaf, text);
            return true;
        };
    };
    // The third argument stands for a second text, which a camera leaf does not need, so it is
    // empty.
    auto ndiSource = [&](const char* leaf, const char* text) {
        return [leaf, text](Remote& m) {
            m.ndiSourceBridges[0]->ApplyReceived(leaf, text, "");
            return true;
        };
    };
    // A layout is the number less one: "1" gives 0, "0" gives -1, and " +3rd" gives 2 because
    // blanks, a sign and trailing letters are tolerated. An empty text is the exception and gives
    // 0, not -1. A number too low for int stops at -2147483648 instead of wrapping round when one
    // is subtracted. Floats that are nan or out of range become 0. The words are case-sensitive,
    // so "TRUE" is off and "Fade" is a cut. Missing parts of a transform are 0.
    const std::vector<TextCase> cases = {
        { "layout 1 is the first preset", scene("layout", "1"), MEMBER(scenes[0].layout), "0" },
        { "layout 0 is custom", scene("layout", "0"), MEMBER(scenes[0].layout), "-1" },
        { "an empty layout is the first preset", scene("layout", ""), MEMBER(scenes[0].layout), "0" },
        { "a layout after blanks and a sign", scene("layout", " +3rd"), MEMBER(scenes[0].layout), "2" },
        { "a huge layout saturates", scene("layout", "-99999999999"), MEMBER(scenes[0].layout), "-2147483648" },
        { "border on only for true", scene("border_enable", "TRUE"), MEMBER(scenes[0].border_enable), "false" },
        { "a border size without digits", scene("border_size", "wide"), MEMBER(scenes[0].border_size), "0" },
        { "a colour with a prefix", scene("border_colour", "0x00ff00"), MEMBER(scenes[0].border_colour), "ff00" },
        { "a corner radius", scene("cornerRadius", "2.5px"), MEMBER(scenes[0].corner_radius), "2.5" },
        { "a corner radius of nan", scene("cornerRadius", "nan"), MEMBER(scenes[0].corner_radius), "0" },
        { "a corner radius beyond float", scene("cornerRadius", "1e999"), MEMBER(scenes[0].corner_radius), "0" },
        { "no camera preset", layer("ptzPreset", ""), MEMBER(scenes[0].layers[0].ptz_preset), "-1" },
        { "camera preset", layer("ptzPreset", "7"), MEMBER(scenes[0].layers[0].ptz_preset), "7" },
        { "a source kind is only stored", layer("source", "hdmi"), MEMBER(scenes[0].layers[0].source),
          show(MultiLayerSource {}) },
        { "its file names the input", layer("source_file", "2"), MEMBER(scenes[0].layers[0].source),
          show(MultiLayerSource { 1, 1, "2" }) },
        { "a transform with short parts", layer("transform", "0 0 1920 1080|1 2"),
          MEMBER(scenes[0].layers[0].transform), "0 0 1920 1080 | 1 2 0 0 | 0 0 0 0 | 0" },
        { "an overlay cut", overlay("transition", "Fade"), MEMBER(overlays[0].fade_enable), "false" },
        { "an empty overlay time", overlay("transition_time", ""), MEMBER(overlays[0].fade_ms), "500" },
        { "an overlay time", overlay("transition_time", "250"), MEMBER(overlays[0].fade_ms), "250" },
        { "an overlay file path", overlay("file_path", "C:\\media\\a.png"), MEMBER(overlays[0].source),
          show(MultiLayerSource { 3, 0, "C:\\media\\a.png" }) },
        { "a camera position", ndiSource("ptzFocus", "0.5"), MEMBER(ndiSources[0].ptz.focus), "0.5" },
        { "a camera position beyond float", ndiSource("ptzFocus", "-1e300"), MEMBER(ndiSources[0].ptz.focus), "0" },
        { "an unknown HX text is value 0", ndi("hx", "h9"), MEMBER(ndiSender.hx), "enum 0" },
        { "a connection without a text is value 0", ndi("connection", "udp"), MEMBER(ndiSender.connection), "enum 0" },
    };
    // Both start away from 0, so the two last rows show that an unknown text really writes value 0
    // and does not leave the member alone.
    r.ndiSender.hx.set(LumaraEnums::NDISenderHxType::hx3);
    r.ndiSender.connection.set(LumaraEnums::NDIConnectionType::multicast);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.apply(r));
        EXPECT_EQ(c.value(r), c.expected);
    }
}

TEST(SceneBridgeTexts, KeysOutsideTheTablesAndLayersOutsideTheSceneApplyNothing)
{
    Remote r;
    // Holds a real kind, so that a rejected call which overwrote it would be noticed below.
    juce::String lastSource = "videoInput";
    r.scenes[0].name.set("Kept");
    r.overlays[0].name.set("Kept");
    auto& scene = *r.sceneBridges[0];
    // Keys match exactly: "Name" fails on its capital letter. "source" belongs to layers, so it
    // must not be accepted for the scene as a whole.
    for (const char* key : { "Name", "next_scene", "transition", "layer", "source", "" })
    {
        SCOPED_TRACE(key);
        EXPECT_FALSE(scene.ApplyReceived(key, "x"));
    }
    // Here "layout" is the scene's key used on a layer, and "source_file " has a trailing blank
    // that must not be trimmed away.
    for (const char* key : { "Name", "layout", "source_file ", "layerIndex", "" })
    {
        SCOPED_TRACE(key);
        EXPECT_FALSE(scene.ApplyLayerReceived(0, key, "x", lastSource));
    }
    // "fade_ms" is the member's name in the model, not its key on the wire, which is
    // "transition_time". "ptzPreset" exists for layers only.
    for (const char* key : { "Name", "fade_ms", "ptzPreset", "transitionTime", "" })
    {
        SCOPED_TRACE(key);
        EXPECT_FALSE(r.overlaySceneBridges[0]->ApplyReceived(key, "x"));
    }
    // The keys of these two calls are valid, so the index alone causes the refusal: -1 lies just
    // below the first slot and layerCount just past the last.
    EXPECT_FALSE(scene.ApplyLayerReceived(-1, "name", "x", lastSource));
    EXPECT_FALSE(scene.ApplyLayerReceived(LumaraSceneRecords::layerCount, "source_file", "1", lastSource));
    EXPECT_EQ(r.scenes[0].name.get(), "Kept");
    // The untouched members are compared with their defaults: layout -1 (custom), camera preset -1
    // (none), a fade time of 500 and an empty source. A change of a default in the model has to be
    // repeated here.
    EXPECT_EQ(r.scenes[0].layout.get(), -1);
    EXPECT_EQ(lastSource, "videoInput");
    for (const auto& l : r.scenes[0].layers)
    {
        EXPECT_EQ(l.name.get(), "");
        EXPECT_EQ(l.source.get(), MultiLayerSource {});
        EXPECT_EQ(l.ptz_preset.get(), -1);
    }
    EXPECT_EQ(r.overlays[0].name.get(), "Kept");
    EXPECT_EQ(r.overlays[0].fade_ms.get(), 500);
    EXPECT_EQ(r.overlays[0].source.get(), MultiLayerSource {});
}

TEST(SceneBridgeTexts, SourcesOfInputsAndButtonsAreTheConsolesOneBasedNumbers)
{
    struct Case
    {
        const char* kind;
        const char* file;
        MultiLayerSource expected;
    };
    // Inputs run from 1 to 6 and buttons from 1 to 7; a number outside gives kind 0 and id 0 but
    // keeps the text. "6" as an input is therefore {1, 5, "6"} and "7" is {0, 0, "7"}. 4294967297
    // is 2^32 + 1 and would pass as input 1 if it were cut to 32 bits. "hdmi" reads as a video
    // input and "image" as a file, whose text is not taken as a number even when it is "3".
    const Case cases[] = {
        { "videoInput", "1", { 1, 0, "1" } },
        { "videoInput", "6", { 1, 5, "6" } },
        { "videoInput", "7", { 0, 0, "7" } },
        { "videoInput", "0", { 0, 0, "0" } },
        { "videoInput", "-2", { 0, 0, "-2" } },
        { "hdmi", "4", { 1, 3, "4" } },
        { "mediaButton", "7", { 2, 6, "7" } },
        { "mediaButton", "8", { 0, 0, "8" } },
        { "mediaButton", "x", { 0, 0, "x" } },
        { "videoInput", "4294967297", { 0, 0, "4294967297" } },
        { "mediaFile", "a.mov", { 3, 0, "a.mov" } },
        { "image", "3", { 3, 0, "3" } },
        { "camera", "2", { 0, 0, "2" } },
        { "", "", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.kind) + " " + c.file);
        // Compared as text so that a failure prints the three fields of both sources.
        EXPECT_EQ(show(sourceFromReceivedTexts(c.kind, c.file)), show(c.expected));
    }
}

} // namespace
