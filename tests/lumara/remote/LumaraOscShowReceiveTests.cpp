// What the console's show state messages leave in the model of a remote
// control whose link the fake console holds, and that none of them is sent
// back: the show's own switches and texts, the stream profiles, scenes and
// their layers (with the layer clear, the one message that sends), media
// scenes, overlays, NDI settings and the logo; and the answers of the
// handler for numbers outside the counts.
#include "lumara/remote/LumaraOscRemoteControl.h"

#include "tests/lumara/remote/ConsoleLinkFixture.h"
#include "tools/FakeVideoConsole.h"

#include <juce_osc/juce_osc.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace std::string_literals;
using sim::FakeVideoConsole;
using Message = FakeVideoConsole::Message;
using Remote = LumaraOscRemoteControl;

// The str overloads turn model values into text, so that a row can hold any of them as one
// expected string.
std::string str(const juce::String& text)
{
    return text.toStdString();
}

// A string literal passed to str would land here, because a pointer converts to bool before it
// converts to juce::String. Pass a juce::String for text.
std::string str(bool on)
{
    return on ? "true" : "false";
}

std::string str(int value)
{
    return std::to_string(value);
}

// Any enum prints as its number, so expected texts such as "2" in the rows below are enum values.
template <typename E>
requires std::is_enum_v<E> std::string str(E value)
{
    return std::to_string(static_cast<int>(value));
}

// Kind, id and quoted text: kind 1, id 3, text "4" prints as 1 3 "4". The quotes make an empty
// text visible.
std::string str(const MultiLayerSource& source)
{
    return std::to_string(source.kind) + " " + std::to_string(source.id) + " \"" + str(source.text) + "\"";
}

// Frame, crop and placement, whole pixels, then the corners.
std::string str(const LumaraValues::TransformInfo& t)
{
    // The crop is rounded to whole pixels first, so its text has the same form as the frame and
    // the placement.
    return str(t.frame.toString()) + " | " + str(t.crop.toNearestInt().toString()) + " | " + str(t.placement.toString())
           + " | " + std::to_string(static_cast<int>(t.corners));
}

// Kind and index joined by "@", the same shape as the console's text but with a number for the
// kind: "scene@2" is expected back as "3@2".
std::string str(const MediaPlayMode& mode)
{
    return std::to_string(mode.kind) + "@" + std::to_string(mode.index);
}

// The message as the trace of a row.
std::string describe(const Message& message)
{
    std::string text = message.address;
    for (const auto& argument : message.arguments)
    {
        // Integers and strings are spelled out with their type, because several rows differ in
        // nothing but that type; other arguments are merely marked.
        if (const auto* i = std::get_if<std::int32_t>(&argument))
            text += " i " + std::to_string(*i);
        else if (const auto* s = std::get_if<std::string>(&argument))
            text += " s \"" + *s + "\"";
        else
            text += " (other)";
    }
    return text;
}

// The same message as JUCE holds it, for calls that need the handler's answer.
juce::OSCMessage toOsc(const Message& message)
{
    // JUCE checks the address here and throws on one that is not a valid OSC pattern.
    juce::OSCMessage osc { juce::OSCAddressPattern(juce::String(message.address)) };
    for (const auto& argument : message.arguments)
    {
        // The three types the rows may use; an argument of another type would be left out of the
        // message without notice.
        if (const auto* i = std::get_if<std::int32_t>(&argument))
            osc.addInt32(*i);
        else if (const auto* s = std::get_if<std::string>(&argument))
            osc.addString(*s);
        else if (const auto* f = std::get_if<float>(&argument))
            osc.addFloat32(*f);
    }
    return osc;
}

// Most tests here are tables of rows, each a message and the model value expected after it. Rows
// share one remote control, so their order matters and a row may rely on what earlier ones left.
class ShowStateReceived : public testing_support::ConsoleLinkFixture<>
{
protected:
    // One console message and a model value after it, as text.
    struct Row
    {
        // The function reads the model when the row is run, not when the table is built.
        Message message;
        std::function<std::string(const Remote&)> value;
        std::string expected;
    };

    // Each message in turn through the link; nothing may come back for any
    // of them (an echo would show its own address).
    void expectRows(const std::vector<Row>& rows)
    {
        for (const auto& row : rows)
        {
            SCOPED_TRACE(describe(row.message));
            // An undelivered message ends the table, since later rows build on it; a wrong value
            // is reported and the rows go on.
            ASSERT_TRUE(receive(row.message));
            EXPECT_EQ(row.value(*remote), row.expected);
        }
        // Asked once after the last row, which covers all the messages of the table.
        EXPECT_EQ(settled(), std::vector<std::string> {});
    }

    // Feeds the messages without checks, to set up a state.
    void receiveAll(const std::vector<Message>& messages)
    {
        // The message is named on failure because there is no trace around this loop.
        for (const auto& message : messages)
            ASSERT_TRUE(receive(message)) << describe(message);
    }
};

// Covers the messages of the show itself. Switches want an int32 and texts want a string; an
// argument of the wrong type reads as if it were missing, giving false, 0 or an empty text.
TEST_F(ShowStateReceived, ShowValuesAreAppliedWithoutEcho)
{
    const auto record = [](const Remote& r) { return str(r.record.get()); };
    const auto live = [](const Remote& r) { return str(r.live.get()); };
    // Prints the record time, the live time and the two switches that follow from them. A time
    // other than "00:00:00" turns its switch on: "00:01:10" and "00:00:00" give live true and
    // record false. Missing times are empty texts, which also differ from "00:00:00", so both
    // switches go on.
    const auto times = [](const Remote& r) {
        return str(r.activeTimes.get().first) + " " + str(r.activeTimes.get().second) + " live " + str(r.live.get())
               + " record " + str(r.record.get());
    };
    // Four numbers, where a missing one or a string counts as 0: the arguments 5 and "6" give "5 0
    // 0 0".
    const auto status = [](const Remote& r) {
        const auto s = r.sceneTransitionStatus.get();
        return str(s.first) + " " + str(s.second) + " " + str(s.third) + " " + str(s.fourth);
    };
    // A missing text gives the same type as "none", number 1, while an unknown one such as "wipes"
    // or "Fade" gives 0.
    const auto transition = [](const Remote& r) { return str(r.transition.type.get()); };
    const auto transitionData = [](const Remote& r) { return str(r.transition.transition_data.get()); };
    // The text is read up to the first character that is no digit and is limited to the int range:
    // " -40ms" gives -40 and "99999999999" gives INT_MAX.
    const auto transitionTime = [](const Remote& r) { return str(r.transition.transition_time.get()); };
    // The console's number is shifted by an amount that depends on the kind: scene 3 gives 2,
    // videoIn 67 gives 1, media 1070 gives 4 and overlay 2067 gives 1. "camera" gives -1, and
    // INT_MIN stays INT_MIN instead of wrapping round to a large positive number.
    const auto preview = [](const Remote& r) { return str(r.pvwcurrent.get()); };
    const auto frameRate = [](const Remote& r) { return str(r.frameRate.get()); };
    // The ending ".lmrx" is added unless the name already has it in either letter case: "Concert"
    // becomes "Concert.lmrx", "X.LMRX" stays, and a missing name leaves the bare ending.
    const auto showFile = [](const Remote& r) { return str(r.showfile.get()); };
    // Stricter than the other switches: 2 reads as false here, whereas "/show/record" takes 5 as
    // true.
    const auto unsaved = [](const Remote& r) { return str(r.unsavedScene.get()); };
    // The path and its flag arrive in one message; without the second argument the flag goes back
    // to false.
    const auto mediaPath = [](const Remote& r) { return str(r.mediaPath.get()) + " " + str(r.showFlag.get()); };
    // An empty name in this message becomes "Default", while an empty name attribute in a whole
    // show document stays empty.
    const auto showName = [](const Remote& r) { return str(r.showName.get()); };

    // In order: each row starts from what the rows before it left.
    expectRows({
        { { "/show/record", { 1 } }, record, "true" },
        { { "/show/record", { "1"s } }, record, "false" }, // only an int32 is a switch
        { { "/show/record", { 5 } }, record, "true" },
        { { "/show/record", {} }, record, "false" },
        { { "/show/recordEnabled", { 1 } }, [](const Remote& r) { return str(r.recordEnabled.get()); }, "true" },
        { { "/show/live", { 1 } }, live, "true" },
        { { "/show/live", { 0 } }, live, "false" },
        { { "/show/liveEnabled", { 1 } }, [](const Remote& r) { return str(r.liveEnabled.get()); }, "true" },
        { { "/show/record", { 1 } }, record, "true" },
        // The live time comes first; the model keeps the record time first.
        { { "/show/activeTimes", { "00:01:10"s, "00:00:00"s } }, times, "00:00:00 00:01:10 live true record false" },
        { { "/show/activeTimes", { "00:00:00"s, "00:02:00"s } }, times, "00:02:00 00:00:00 live false record true" },
        { { "/show/activeTimes", {} }, times, "  live true record true" },
        { { "/show/sceneTransitionStatus", { 1, 2, 3, 4 } }, status, "1 2 3 4" },
        { { "/show/sceneTransitionStatus", { 5, "6"s } }, status, "5 0 0 0" },
        { { "/show/transition", { "cut"s } }, transition, "0" },
        { { "/show/transition", { "none"s } }, transition, "1" },
        { { "/show/transition", { "dip"s } }, transition, "2" },
        { { "/show/transition", {} }, transition, "1" },
        { { "/show/transition", { "wipes"s } }, transition, "0" },
        { { "/show/transition", { "stinger"s } }, transition, "5" },
        { { "/show/transition", { "Fade"s } }, transition, "0" }, // exact texts only
        { { "/show/transition_data", { "corners"s } }, transitionData, "8" },
        { { "/show/transition_data", { ""s } }, transitionData, "0" },
        { { "/show/invert_wipe", { 1 } }, [](const Remote& r) { return str(r.transition.invert_wipe.get()); }, "true" },
        { { "/show/transition_time", { "250"s } }, transitionTime, "250" },
        { { "/show/transition_time", { 250 } }, transitionTime, "0" }, // only a string is read
        { { "/show/transition_time", { " -40ms"s } }, transitionTime, "-40" },
        { { "/show/transition_time", { "99999999999"s } }, transitionTime, str(INT_MAX) },
        { { "/show/transition_time", { "-99999999999"s } }, transitionTime, str(INT_MIN) },
        { { "/show/hdmiOut/1", { "preview"s } }, [](const Remote& r) { return str(r.hdmiOut1.get()); }, "2" },
        { { "/show/hdmiOut/1", {} }, [](const Remote& r) { return str(r.hdmiOut1.get()); }, "0" },
        { { "/show/hdmiOut/2", { "multi"s } }, [](const Remote& r) { return str(r.hdmiOut2.get()); }, "3" },
        { { "/show/usbOut/1", { "camera2"s } }, [](const Remote& r) { return str(r.usbOut1.get()); }, "5" },
        { { "/show/switchingMode", { "studioLeft"s } },
          [](const Remote& r) { return str(r.switchingMode.get()); },
          "2" },
        { { "/show/videoInRec", { 1 } }, [](const Remote& r) { return str(r.videoInRec.get()); }, "true" },
        { { "/show/FtbEnable", { 1 } }, [](const Remote& r) { return str(r.FtbEnable.get()); }, "true" },
        { { "/show/onAirMode", { "record"s } }, [](const Remote& r) { return str(r.onAirMode.get()); }, "1" },
        { { "/show/pvwcurrent", { "videoIn"s, 67 } }, preview, "1" },
        { { "/show/pvwcurrent", { "camera"s, 3 } }, preview, "-1" },
        { { "/show/pvwcurrent", { "scene"s, 3 } }, preview, "2" },
        { { "/show/pvwcurrent", { "media"s, 1070 } }, preview, "4" },
        { { "/show/pvwcurrent", { "overlay"s, 2067 } }, preview, "1" },
        { { "/show/pvwcurrent", { "overlay"s, INT_MIN } }, preview, str(INT_MIN) },
        { { "/show/frameRate", { 60 } }, frameRate, "60" },
        { { "/show/frameRate", { "25"s } }, frameRate, "0" }, // only an int32 is read
        { { "/show/showfile", { "Concert"s } }, showFile, "Concert.lmrx" },
        { { "/show/showfile", { "X.LMRX"s } }, showFile, "X.LMRX" },
        { { "/show/showfile", {} }, showFile, ".lmrx" },
        { { "/show/unsavedScene", { 1 } }, unsaved, "true" },
        { { "/show/unsavedScene", { 2 } }, unsaved, "false" },
        { { "/show/mediaPath", { "/media/usb"s, 1 } }, mediaPath, "/media/usb true" },
        { { "/show/mediaPath", { "clips"s } }, mediaPath, "clips false" },
        { { "/show/name", { "Gig"s } }, showName, "Gig" },
        { { "/show/name", { ""s } }, showName, "Default" },
    });
}

// The switch and the position are int32 values and the file is a text; a number sent as the file
// clears the name.
TEST_F(ShowStateReceived, LogoValuesAreAppliedWithoutEcho)
{
    const auto enabled = [](const Remote& r) { return str(r.logo.logoEnable.get()); };
    expectRows({
        { { "/show/logoEnable", { 5 } }, enabled, "true" },
        { { "/show/logoEnable", { "true"s } }, enabled, "false" }, // a switch is an int32
        { { "/show/logoFile", { "logo.png"s } },
          [](const Remote& r) { return str(r.logo.logoFile.get()); },
          "logo.png" },
        { { "/show/logoFile", { 3 } }, [](const Remote& r) { return str(r.logo.logoFile.get()); }, "" },
        { { "/show/logoPosition", { 2 } }, [](const Remote& r) { return str(r.logo.logoPosition.get()); }, "2" },
    });
}

// The console counts streams from 1 and the model from 0, so a report for stream 3 fills slot 2
// and sets its id to 2. A leaf the handler does not know, sent for stream 25, still puts slot 24
// in use.
TEST_F(ShowStateReceived, StreamProfileReportsPutTheProfileInUse)
{
    // Returns a reader for slot k. The inner lambda copies k, because the parameter is gone by the
    // time a row calls the reader.
    const auto profile = [](std::size_t k) {
        return [k](const Remote& r) {
            const auto& p = r.streams.profiles[k];
            return str(p.id.get()) + " " + str(p.enabled.get()) + " \"" + str(p.name.get()) + "\" \""
                   + str(p.server.get()) + "\" \"" + str(p.stream_key.get()) + "\" " + str(p.bit_rate.get());
        };
    };
    // Here "enabled" is the text "true", and the int32 1 reads as false, the reverse of the show's
    // own switches. The rows for stream 2 add up: the key arrives and the server from the row
    // before stays.
    expectRows({
        { { "/show/stream/3/name", { "Studio"s } }, profile(2), "2 false \"Studio\" \"\" \"\" 1" },
        // Reported, not applied: the show's quality decides every profile's.
        { { "/show/stream/5/bit_rate", { "stream_high"s } }, profile(4), "4 false \"\" \"\" \"\" 1" },
        { { "/show/stream/1/enabled", { "true"s } }, profile(0), "0 true \"\" \"\" \"\" 1" },
        { { "/show/stream/1/enabled", { 1 } }, profile(0), "0 false \"\" \"\" \"\" 1" },
        { { "/show/stream/2/server", { "rtmp://a.example/live"s } },
          profile(1),
          "1 false \"\" \"rtmp://a.example/live\" \"\" 1" },
        { { "/show/stream/2/stream_key", { "k-123"s } },
          profile(1),
          "1 false \"\" \"rtmp://a.example/live\" \"k-123\" 1" },
        { { "/show/stream/25/unknown", {} }, profile(24), "24 false \"\" \"\" \"\" 1" },
    });
}

// Checks the order of events seen by a listener as well as the result: the loading flag goes up,
// the profiles are freed, and the flag comes down last.
TEST_F(ShowStateReceived, StreamClearFreesEveryProfileWhileLoading)
{
    receiveAll({ { "/show/stream/1/name", { "A"s } }, { "/show/stream/4/name", { "B"s } } });
    // The setup has to have taken effect, or the clear would have nothing to free and the list of
    // events would be short.
    ASSERT_EQ(remote->streams.profiles[3].id.get(), 3);

    std::vector<std::string> seen; // each change as it happens
    // Declared after the list the callbacks write to, so the connections are cut before the list
    // goes away.
    std::vector<sigslot::scoped_connection> links;
    links.emplace_back(
        remote->streams.profilesLoading.changed.connect([&](const bool& on) { seen.push_back("loading " + str(on)); }));
    // Listens to all the slots, so that a notice from a profile that was already free would show
    // up as an extra entry.
    for (std::size_t k = 0; k < remote->streams.profiles.size(); ++k)
        links.emplace_back(remote->streams.profiles[k].id.changed.connect([&, k](const int& id) {
            // Reads the loading flag inside the callback, which proves that it is up at the moment
            // each profile is freed.
            seen.push_back("profile " + std::to_string(k) + " " + str(id) + " while loading "
                           + str(remote->streams.profilesLoading.get()));
        }));

    ASSERT_TRUE(receive({ "/show/stream/clear", {} }));
    // Slots 0 and 3 alone appear, since they were the ones in use; setting -1 on a slot that
    // already holds -1 gives no notice.
    EXPECT_EQ(seen, (std::vector<std::string> { "loading true", "profile 0 -1 while loading true",
                                                "profile 3 -1 while loading true", "loading false" }));
    for (const auto& p : remote->streams.profiles)
        EXPECT_EQ(p.id.get(), -1);
    EXPECT_EQ(remote->streams.profiles[3].name.get(), "B") << "a clear frees the slot, its values stay";
    EXPECT_EQ(settled(), std::vector<std::string> {});
}

// All scene values travel as text, numbers and switches included, and the scene number in the
// address counts from 1.
TEST_F(ShowStateReceived, SceneValuesAreAppliedWithoutEcho)
{
    const auto scene = [](std::size_t k) {
        return [k](const Remote& r) {
            const auto& s = r.scenes[k];
            return "\"" + str(s.name.get()) + "\" " + str(s.layout.get()) + " " + str(s.border_enable.get()) + " "
                   + str(s.border_size.get()) + " " + str(s.border_colour.get().toString()) + " "
                   + std::to_string(s.corner_radius.get());
        };
    };
    // Set before the rows run: the row for scene 3 sends a new border colour and expects the old
    // one, while scene 2, without the hold, takes the same colour.
    remote->scenes[2].border_colour_hold.set(true);
    // A fresh scene has layout -1. The text "3" gives 2 and "1" gives 0, and an empty text gives 0
    // as well, not -1. The radius prints with the six decimals of std::to_string.
    expectRows({
        { { "/show/scene/2/name", { "Intro"s } }, scene(1), "\"Intro\" -1 false 2 ff2c2c2c 0.000000" },
        { { "/show/scene/2/layout", { "3"s } }, scene(1), "\"Intro\" 2 false 2 ff2c2c2c 0.000000" },
        { { "/show/scene/2/layout", { "1"s } }, scene(1), "\"Intro\" 0 false 2 ff2c2c2c 0.000000" },
        { { "/show/scene/2/layout", { "3"s } }, scene(1), "\"Intro\" 2 false 2 ff2c2c2c 0.000000" },
        { { "/show/scene/2/layout", { ""s } }, scene(1), "\"Intro\" 0 false 2 ff2c2c2c 0.000000" },
        { { "/show/scene/2/border_enable", { "true"s } }, scene(1), "\"Intro\" 0 true 2 ff2c2c2c 0.000000" },
        { { "/show/scene/2/border_size", { "6"s } }, scene(1), "\"Intro\" 0 true 6 ff2c2c2c 0.000000" },
        { { "/show/scene/2/border_colour", { "#FF112233"s } }, scene(1), "\"Intro\" 0 true 6 ff112233 0.000000" },
        { { "/show/scene/2/cornerRadius", { "12.5"s } }, scene(1), "\"Intro\" 0 true 6 ff112233 12.500000" },
        // The third scene holds its border colour against the console.
        { { "/show/scene/3/border_colour", { "#FF112233"s } }, scene(2), "\"\" -1 false 2 ff2c2c2c 0.000000" },
        { { "/show/scene/7/name", { "Last"s } }, scene(6), "\"Last\" -1 false 2 ff2c2c2c 0.000000" },
    });
}

// A layer's source comes in two messages. "source" is remembered and changes no value by itself;
// the "source_file" after it combines the remembered kind with its own text.
TEST_F(ShowStateReceived, LayerSourceTakesItsKindFromTheSourceBeforeIt)
{
    // Shows the id with the source, because these messages also put the layer in use: layer 3
    // reports id 2.
    const auto layer = [](std::size_t scene, std::size_t j) {
        return [scene, j](const Remote& r) {
            const auto& l = r.scenes[scene].layers[j];
            return str(l.id.get()) + " " + str(l.source.get());
        };
    };
    // With "videoInput" remembered, "4" becomes kind 1, id 3. "9" lies beyond the six inputs and
    // falls back to kind 0, id 0, keeping its text. With "mediaFile" the text is a path and the id
    // stays 0.
    expectRows({
        // No "source" yet: no kind.
        { { "/show/scene/1/layer/3/source_file", { "4"s } }, layer(0, 2), "2 0 0 \"4\"" },
        { { "/show/scene/1/layer/3/source", { "videoInput"s } }, layer(0, 2), "2 0 0 \"4\"" },
        { { "/show/scene/1/layer/3/source_file", { "4"s } }, layer(0, 2), "2 1 3 \"4\"" },
        { { "/show/scene/1/layer/3/source_file", { "9"s } }, layer(0, 2), "2 0 0 \"9\"" }, // no seventh input
        { { "/show/scene/1/layer/3/source", { "mediaButton"s } }, layer(0, 2), "2 0 0 \"9\"" },
        { { "/show/scene/1/layer/3/source_file", { "7"s } }, layer(0, 2), "2 2 6 \"7\"" },
        // The last "source" of any layer decides.
        { { "/show/scene/4/layer/10/source_file", { "1"s } }, layer(3, 9), "9 2 0 \"1\"" },
        { { "/show/scene/1/layer/1/source", { "mediaFile"s } }, layer(0, 0), "0 0 0 \"\"" },
        { { "/show/scene/1/layer/1/source_file", { "clips/a.mov"s } }, layer(0, 0), "0 3 0 \"clips/a.mov\"" },
        { { "/show/scene/1/layer/1/source", { "camera"s } }, layer(0, 0), "0 3 0 \"clips/a.mov\"" },
        { { "/show/scene/1/layer/1/source_file", { "2"s } }, layer(0, 0), "0 0 0 \"2\"" },
    });
}

// The remembered "source" belongs to one remote control object. If objects shared it, two consoles
// reporting at the same time would mix up their layers.
TEST_F(ShowStateReceived, EachRemoteControlKeepsItsOwnLayerSource)
{
    // A second console's remote control, not linked: it is handed its
    // message directly.
    LumaraOscRemoteControl other;
    // The messages are interleaved on purpose: both sources come first, then both files. With a
    // shared memory the later "mediaButton" would decide for both objects.
    ASSERT_TRUE(receive({ "/show/scene/1/layer/1/source", { "videoInput"s } }));
    other.HandleOscMessage(toOsc({ "/show/scene/1/layer/1/source", { "mediaButton"s } }));
    ASSERT_TRUE(receive({ "/show/scene/1/layer/1/source_file", { "2"s } }));
    other.HandleOscMessage(toOsc({ "/show/scene/1/layer/1/source_file", { "2"s } }));

    // Same text, different kind: each object used the source it was told itself. The id is 1 in
    // both because "2" counts from 1.
    EXPECT_EQ(str(remote->scenes[0].layers[0].source.get()), "1 1 \"2\"");
    EXPECT_EQ(str(other.scenes[0].layers[0].source.get()), "2 1 \"2\"");
    EXPECT_EQ(settled(), std::vector<std::string> {});
}

TEST_F(ShowStateReceived, LayerValuesAreAppliedWithoutEcho)
{
    // Reads scene 2, layer 5 of the console, which is slot 1 and slot 4 in the model.
    const auto layer = [](const Remote& r) {
        const auto& l = r.scenes[1].layers[4];
        return str(l.id.get()) + " \"" + str(l.name.get()) + "\" " + str(l.ptz_preset.get()) + " "
               + str(l.transform.get());
    };
    const std::string full = "0 0 1920 1080 | 0 0 1920 1080 | 0 0 1920 1080 | 0"; // a fresh layer's
    // An empty preset text means no preset, -1, rather than 0. The transform arrives as one text
    // of four groups, namely frame, crop, placement and corners, and the row expects each of them
    // back.
    expectRows({
        { { "/show/scene/2/layer/5/name", { "Cam"s } }, layer, "4 \"Cam\" -1 " + full },
        { { "/show/scene/2/layer/5/ptzPreset", { "3"s } }, layer, "4 \"Cam\" 3 " + full },
        { { "/show/scene/2/layer/5/ptzPreset", { ""s } }, layer, "4 \"Cam\" -1 " + full },
        { { "/show/scene/2/layer/5/transform", { "0 0 1920 1080 | 0 0 960 540 | 96 756 480 270 | 8"s } },
          layer,
          "4 \"Cam\" -1 0 0 1920 1080 | 0 0 960 540 | 96 756 480 270 | 8" },
    });
    // A report of any key puts its layer in use.
    ASSERT_TRUE(receive({ "/show/scene/2/layer/6/unknown", { "x"s } }));
    // The slot is in use although the leaf was unknown, and the next check shows that its name was
    // left alone.
    EXPECT_EQ(remote->scenes[1].layers[5].id.get(), 5);
    EXPECT_EQ(remote->scenes[1].layers[5].name.get(), "");
    EXPECT_EQ(settled(), std::vector<std::string> {});
}

// The hold keeps the console from moving a layer. The transform sent is 10 by 10 and a fresh one
// is 1920 by 1080, so an update that slipped through would show.
TEST_F(ShowStateReceived, HeldLayerTransformIgnoresTheConsole)
{
    remote->scenes[0].layers[0].transform_hold.set(true);
    ASSERT_TRUE(receive({ "/show/scene/1/layer/1/transform", { "0 0 10 10 | 0 0 10 10 | 0 0 10 10 | 0"s } }));
    EXPECT_EQ(remote->scenes[0].layers[0].transform.get(), LumaraValues::TransformInfo {});
    EXPECT_EQ(remote->scenes[0].layers[0].id.get(), 0) << "the layer is still reported";
    EXPECT_EQ(settled(), std::vector<std::string> {});
}

// The one received message that makes the remote control send. It also overrides a hold, which the
// transform message by itself would respect.
TEST_F(ShowStateReceived, LayerClearEmptiesTenLayersAndSendsWhatChanged)
{
    // Fills the first and the last layer of scene 1, so a loop that misses either end is caught,
    // and one layer of scene 2 as a control.
    receiveAll({
        { "/show/scene/1/layer/1/name", { "Cam"s } },
        { "/show/scene/1/layer/1/ptzPreset", { "2"s } },
        { "/show/scene/1/layer/1/source", { "videoInput"s } },
        { "/show/scene/1/layer/1/source_file", { "1"s } },
        { "/show/scene/1/layer/10/transform", { "0 0 10 10 | 0 0 10 10 | 0 0 10 10 | 0"s } },
        { "/show/scene/1/layer/10/ptzPreset", { "5"s } },
        { "/show/scene/2/layer/1/name", { "Other"s } },
    });
    remote->scenes[0].layers[9].transform_hold.set(true);
    // Nothing has been sent up to here, so what arrives after the clear comes from the clear.
    ASSERT_EQ(settled(), std::vector<std::string> {});

    // Layers 1 and 10 had presets 2 and 5 and go to -1, which gives two messages. The eight others
    // already had -1, so nothing changes for them and nothing is sent.
    ASSERT_TRUE(receive({ "/show/scene/1/layer/clear", {} }));
    // Walks all the layers, not just the two that were filled, so a clear that puts a wrong value
    // in an untouched one fails too.
    for (std::size_t j = 0; j < remote->scenes[0].layers.size(); ++j)
    {
        SCOPED_TRACE("layer " + std::to_string(j));
        const auto& l = remote->scenes[0].layers[j];
        EXPECT_EQ(l.id.get(), -1);
        EXPECT_EQ(l.name.get(), "");
        EXPECT_EQ(l.transform.get(), LumaraValues::TransformInfo {});
        // The hold set on the last layer is released along with the transform it protected.
        EXPECT_FALSE(l.transform_hold.get());
        EXPECT_EQ(l.source.get(), MultiLayerSource {});
        EXPECT_EQ(l.ptz_preset.get(), -1);
    }
    EXPECT_EQ(remote->scenes[1].layers[0].name.get(), "Other") << "another scene keeps its layers";
    // A cleared layer is empty, so of its values only the camera preset
    // travels.
    EXPECT_EQ(settled(), (std::vector<std::string> { "/show/scene/1/layer/1/ptzPreset ,s \"-1\"",
                                                     "/show/scene/1/layer/10/ptzPreset ,s \"-1\"" }));
}

// Covers the text that says what follows a media scene, along with a name in the last slot and a
// fraction.
TEST_F(ShowStateReceived, MediaSceneValuesAreAppliedWithoutEcho)
{
    const auto next = [](const Remote& r) { return str(r.mediaScenes[0].next_scene_type.get()); };
    // The part before "@" gives the kind and the part behind it the index. An unknown kind such as
    // "film" gives 0 and keeps its index 3; a missing or unreadable index gives 0 and keeps the
    // kind, so "scene@x" is "3@0".
    expectRows({
        { { "/show/MediaFiles/1/next_scene_type", { "scene@2"s } }, next, "3@2" },
        { { "/show/MediaFiles/1/next_scene_type", { "loop@4"s } }, next, "1@4" },
        { { "/show/MediaFiles/1/next_scene_type", { "film@3"s } }, next, "0@3" },
        { { "/show/MediaFiles/1/next_scene_type", { "media"s } }, next, "4@0" },
        { { "/show/MediaFiles/1/next_scene_type", { "scene@x"s } }, next, "3@0" },
        { { "/show/MediaFiles/7/name", { "Outro"s } },
          [](const Remote& r) { return str(r.mediaScenes[6].name.get()); },
          "Outro" },
        { { "/show/MediaFiles/2/media_out_end", { "0.75"s } },
          [](const Remote& r) { return std::to_string(r.mediaScenes[1].media_out_end.get()); },
          "0.750000" },
    });
}

// Overlays pair "source" and "source_file" as layers do, but remember the kind separately.
TEST_F(ShowStateReceived, OverlayValuesAreAppliedWithoutEcho)
{
    // Prints the whole overlay each time, so a message that also disturbs a neighbouring value is
    // noticed.
    const auto overlay = [](const Remote& r) {
        const auto& o = r.overlays[1];
        return "\"" + str(o.name.get()) + "\" " + str(o.source.get()) + " " + str(o.fade_enable.get()) + " "
               + str(o.fade_ms.get());
    };
    // "file_path" sets kind 3 at once, without a "source" before it. After "mediaButton" the file
    // "3" gives kind 2, id 2. The layer's "videoInput" in between has no effect, since "5" still
    // gives kind 2, id 4. An empty transition_time returns to 500.
    expectRows({
        { { "/show/OverlayFiles/2/name", { "Logo"s } }, overlay, "\"Logo\" 0 0 \"\" true 500" },
        { { "/show/OverlayFiles/2/transition", { "cut"s } }, overlay, "\"Logo\" 0 0 \"\" false 500" },
        { { "/show/OverlayFiles/2/transition", { "fade"s } }, overlay, "\"Logo\" 0 0 \"\" true 500" },
        { { "/show/OverlayFiles/2/transition_time", { "250"s } }, overlay, "\"Logo\" 0 0 \"\" true 250" },
        { { "/show/OverlayFiles/2/transition_time", { ""s } }, overlay, "\"Logo\" 0 0 \"\" true 500" },
        { { "/show/OverlayFiles/2/file_path", { "clips/a.png"s } }, overlay, "\"Logo\" 3 0 \"clips/a.png\" true 500" },
        { { "/show/OverlayFiles/2/source", { "mediaButton"s } }, overlay, "\"Logo\" 3 0 \"clips/a.png\" true 500" },
        { { "/show/OverlayFiles/2/source_file", { "3"s } }, overlay, "\"Logo\" 2 2 \"3\" true 500" },
        // An overlay's "source" is its own, not the layers'.
        { { "/show/scene/1/layer/1/source", { "videoInput"s } }, overlay, "\"Logo\" 2 2 \"3\" true 500" },
        { { "/show/OverlayFiles/2/source_file", { "5"s } }, overlay, "\"Logo\" 2 4 \"5\" true 500" },
    });
}

// NDI sources count from 0 in the address, unlike streams, scenes and layers: "/show/ndisource/3"
// is slot 3. The ptzEnabled switch is the text "true", not an int32.
TEST_F(ShowStateReceived, NdiValuesAreAppliedWithoutEcho)
{
    expectRows({
        { { "/show/ndisource/0/nameAndAddress", { "Cam"s, "10.0.0.2"s } },
          [](const Remote& r) {
              // Name and address come as two arguments of one message and are stored together as
              // one pair.
              return str(r.ndiSources[0].nameAndAddress.get().first) + " "
                     + str(r.ndiSources[0].nameAndAddress.get().second);
          },
          "Cam 10.0.0.2" },
        { { "/show/ndisource/3/ptzEnabled", { "true"s } },
          [](const Remote& r) { return str(r.ndiSources[3].ptz_enabled.get()); },
          "true" },
        { { "/show/ndireceiver/groupNames", { "studio"s } },
          [](const Remote& r) { return str(r.ndiReceiver.groupNames.get()); },
          "studio" },
        { { "/show/ndisender/groupNames", { "out"s } },
          [](const Remote& r) { return str(r.ndiSender.groupNames.get()); },
          "out" },
        { { "/show/ndigeneral/discoveryIP", { "10.0.0.9"s } },
          [](const Remote& r) { return str(r.ndiGeneral.discoveryIP.get()); },
          "10.0.0.9" },
    });
}

// The handler's answer, and that the message changed nothing, for numbers
// outside the counts and leaves it does not know.
TEST_F(ShowStateReceived, AnswersAndChangesNothingOutsideTheCounts)
{
    struct Case
    {
        Message message;
        // What HandleOscMessage returns. It does not tell whether anything was applied, since true
        // also comes back for scenes and leaves that do not exist.
        bool answer;
    };
    // The answers differ by group. Stream numbers below 1 give false, including "x", but those
    // above 25 give true. NDI numbers outside 0 to 3 give false on both sides. Scenes, layers,
    // media and overlays give true throughout. "Record" with a capital is an unknown leaf, as
    // addresses are compared exactly.
    const std::vector<Case> cases {
        { { "/show/stream/add", { "New Profile"s } }, false },
        { { "/show/stream/delete", { 1 } }, false },
        { { "/show/stream/0/name", { "A"s } }, false },
        { { "/show/stream/-3/name", { "A"s } }, false },
        { { "/show/stream/x/name", { "A"s } }, false },
        { { "/show/stream/26/name", { "A"s } }, true },
        { { "/show/stream/99999999999/name", { "A"s } }, true },
        { { "/show/ndisource/4/nameAndAddress", { "Cam"s, "10.0.0.2"s } }, false },
        { { "/show/ndisource/-1/nameAndAddress", { "Cam"s, "10.0.0.2"s } }, false },
        { { "/show/scene/8/name", { "A"s } }, true },
        { { "/show/scene/0/name", { "A"s } }, true },
        { { "/show/scene/1000/name", { "A"s } }, true },
        { { "/show/scene/2/transition", { "cut"s } }, true },
        { { "/show/scene/2/transition_time", { "250"s } }, true },
        { { "/show/scene/2/next_scene_type", { "scene@2"s } }, true },
        { { "/show/scene/2/next_scene", { "3"s } }, true },
        { { "/show/scene/2/bogus", { "3"s } }, true },
        { { "/show/scene/1/layer/11/name", { "A"s } }, true },
        { { "/show/scene/1/layer/0/name", { "A"s } }, true },
        { { "/show/MediaFiles/8/name", { "A"s } }, true },
        { { "/show/MediaFiles/0/name", { "A"s } }, true },
        { { "/show/MediaFiles/1/bogus", { "A"s } }, true },
        { { "/show/OverlayFiles/8/name", { "A"s } }, true },
        { { "/show/OverlayFiles/1/bogus", { "A"s } }, true },
        { { "/show/bogus", { 1 } }, true },
        { { "/show/Record", { 1 } }, true },
    };
    std::size_t changes = 0;
    // The result has to be kept in a variable: it holds the connections, and dropping it would
    // stop the counting.
    const auto watch = watchEveryPropertyChange(*remote, [&] { ++changes; });
    for (const auto& c : cases)
    {
        SCOPED_TRACE(describe(c.message));
        // The counter runs on over all cases, so each one is compared with its own starting value
        // and a failure does not spread to the next.
        const auto before = changes;
        // Calls the handler directly instead of going through the link, because its return value
        // is part of the check.
        EXPECT_EQ(remote->HandleOscMessage(toOsc(c.message)), c.answer);
        EXPECT_EQ(changes, before);
    }
    // Stream numbers 0, -3 and "x" must not be clamped to the first profile, which would then be
    // named "A".
    EXPECT_TRUE(remote->streams.profiles[0].name.get().isEmpty());
    EXPECT_EQ(settled(), std::vector<std::string> {});
}

} // namespace
