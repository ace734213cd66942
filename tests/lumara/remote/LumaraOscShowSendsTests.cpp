// What the show's senders, commands and media-scene bridges put on the wire,
// as the fake console decodes it, and what a received media metadata table
// leaves in the model.
#include "lumara/osc/OscMediaBridges.h"
#include "lumara/remote/LumaraOscRemoteControl.h"
#include "tests/lumara/osc/RecordingConnection.h"
#include "tests/lumara/remote/ConsoleLinkFixture.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/RefusedJsonShapes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using Remote = LumaraOscRemoteControl;
using Lines = std::vector<std::string>;
using E = LumaraEnums;

// One model action and the messages it must send, in order; none: it must
// send nothing.
struct GoldenCase
{
    // Names the row in the failure trace; it takes no part in the comparison.
    const char* what;
    // Receives the fixture's remote, but may leave it alone and work on a captured object instead,
    // as the rows on a session copy or on a held scene do.
    std::function<void(Remote&)> action;
    // Compared as a whole, so order and repeats count. Its length is also the number of messages
    // asked for from the link.
    Lines expected;
};

// Adds two helpers to the console link: one runs a table of golden rows, the other marks stream
// profiles as in use. The remote is the same for the whole of a test, so what one step leaves in
// the model is the starting point of the next.
class ShowSendsTest : public testing_support::ConsoleLinkFixture<>
{
protected:
    // Runs the rows in the order given, on one remote that is not reset between them. A row may
    // therefore build on the row before it: a second set of -5 sends nothing just because the
    // first one left -5 there. Moving or removing a row can change what its followers send.
    void expectGolden(const std::vector<GoldenCase>& cases)
    {
        for (const auto& row : cases)
        {
            // The checks sit in this one loop, so without the trace a failure would not tell which
            // row it belongs to.
            SCOPED_TRACE(row.what);
            row.action(*remote);
            EXPECT_EQ(sent(row.expected.size()), row.expected);
        }
    }

    // Gives profile k the id k, for k from 0 to count - 1, which is what makes a profile count as
    // in use here. The profiles after them keep the id they had, and count must not go beyond the
    // profiles the model holds.
    void useProfiles(int count)
    {
        for (int k = 0; k < count; ++k)
            remote->streams.profiles[std::size_t(k)].id.set(k);
    }
};

TEST_F(ShowSendsTest, ShowSettingsSendOneMessageEachInTheirWireForm)
{
    // Enumerations travel as words, switches and the frame rate as integers, the transition time
    // as decimal text. Values outside a table differ by setting: video output 42 becomes "off",
    // transition 99 becomes an empty text. The last two rows need the earlier ones, which left the
    // time at -5 and the frame rate at 60.
    expectGolden({
        { "show name", [](Remote& r) { r.showName.set("Gig"); }, { R"(/show/name ,s "Gig")" } },
        { "switching mode",
          [](Remote& r) { r.switchingMode.set(E::SwitchingModeType::studioLeft); },
          { R"(/show/switchingMode ,s "studioLeft")" } },
        { "hdmi out 1", [](Remote& r) { r.hdmiOut1.set(E::VideoOutputType(3)); }, { R"(/show/hdmiOut/1 ,s "multi")" } },
        { "hdmi out 2",
          [](Remote& r) { r.hdmiOut2.set(E::VideoOutputType(9)); },
          { R"(/show/hdmiOut/2 ,s "camera6")" } },
        { "usb out outside the table is off",
          [](Remote& r) { r.usbOut1.set(E::VideoOutputType(42)); },
          { R"(/show/usbOut/1 ,s "off")" } },
        { "frame rate", [](Remote& r) { r.frameRate.set(60); }, { "/show/frameRate ,i 60" } },
        { "video input recording", [](Remote& r) { r.videoInRec.set(true); }, { "/show/videoInRec ,i 1" } },
        { "fade to black", [](Remote& r) { r.FtbEnable.set(true); }, { "/show/FtbEnable ,i 1" } },
        { "record on", [](Remote& r) { r.record.set(true); }, { "/show/record ,i 1" } },
        { "record off is an integer", [](Remote& r) { r.record.set(false); }, { "/show/record ,i 0" } },
        { "live", [](Remote& r) { r.live.set(true); }, { "/show/live ,i 1" } },
        { "on-air mode",
          [](Remote& r) { r.onAirMode.set(E::OnAirModeType::recordStream); },
          { R"(/show/onAirMode ,s "recordStream")" } },
        { "transition",
          [](Remote& r) { r.transition.type.set(E::TransitionType(3)); },
          { R"(/show/transition ,s "wipe")" } },
        { "transition outside the table",
          [](Remote& r) { r.transition.type.set(E::TransitionType(99)); },
          { R"(/show/transition ,s "")" } },
        { "transition variant",
          [](Remote& r) { r.transition.transition_data.set(E::TransitionSubType(9)); },
          { R"(/show/transition_data ,s "barndoor-v")" } },
        { "invert wipe", [](Remote& r) { r.transition.invert_wipe.set(true); }, { "/show/invert_wipe ,i 1" } },
        { "transition time is text",
          [](Remote& r) { r.transition.transition_time.set(250); },
          { R"(/show/transition_time ,s "250")" } },
        { "negative transition time",
          [](Remote& r) { r.transition.transition_time.set(-5); },
          { R"(/show/transition_time ,s "-5")" } },
        { "an equal value sends nothing", [](Remote& r) { r.transition.transition_time.set(-5); }, {} },
        { "setAlways sends an equal value", [](Remote& r) { r.frameRate.setAlways(60); }, { "/show/frameRate ,i 60" } },
    });
}

TEST_F(ShowSendsTest, StreamProfileFieldsGoUnderTheProfileNumber)
{
    // One profile in use is enough to show both sides of the quality rule: profile 0 sends its bit
    // rate, profile 3 sends none. Name, server and key do not depend on it, as the rows on
    // profiles 4 and 24 show.
    useProfiles(1);
    expectGolden({
        { "enabled on",
          [](Remote& r) { r.streams.profiles[0].enabled.set(true); },
          { R"(/show/stream/1/enabled ,s "true")" } },
        { "enabled off is text, unlike record",
          [](Remote& r) {
              // A change, because the row before left the value true; run alone, this set might
              // find an equal value and send nothing.
              r.streams.profiles[0].enabled.set(false);
              // setAlways sends even when record already holds false, so the integer form can be
              // compared with the text form in the same row.
              r.record.setAlways(false);
          },
          { R"(/show/stream/1/enabled ,s "false")", "/show/record ,i 0" } },
        { "name", [](Remote& r) { r.streams.profiles[4].name.set("Main"); }, { R"(/show/stream/5/name ,s "Main")" } },
        { "server",
          [](Remote& r) { r.streams.profiles[24].server.set("rtmp://x/live"); },
          { R"(/show/stream/25/server ,s "rtmp://x/live")" } },
        { "key",
          [](Remote& r) { r.streams.profiles[4].stream_key.set("k-123"); },
          { R"(/show/stream/5/stream_key ,s "k-123")" } },
        { "quality of a profile in use",
          [](Remote& r) { r.streams.profiles[0].bit_rate.set(E::StreamQuality::low); },
          { R"(/show/stream/1/bit_rate ,s "stream_low")" } },
        { "quality of a free profile sends nothing",
          [](Remote& r) { r.streams.profiles[3].bit_rate.set(E::StreamQuality::low); },
          {} },
    });
}

TEST_F(ShowSendsTest, ShowQualityReachesOnlyTheProfilesInUse)
{
    // With ids 0 and 1 given out, one change of the show's quality must fan out into two messages,
    // for profile numbers 1 and 2 in that order.
    useProfiles(2);
    expectGolden({
        { "quality 2 with profiles 0 and 1 in use",
          [](Remote& r) { r.streams.streamQuality.set(E::StreamQuality::high); },
          { R"(/show/stream/1/bit_rate ,s "stream_high")", R"(/show/stream/2/bit_rate ,s "stream_high")" } },
    });
}

TEST_F(ShowSendsTest, StreamKeyNeverReachesTheLog)
{
    // A log sink that copies lines into a list owned by the test, so the lines can still be read
    // once the connection has dropped the sink.
    struct Collect : Osc::Logger::Sink
    {
        // Keeps a reference, not a copy: the list passed in must live longer than the sink.
        explicit Collect(juce::StringArray& l) : lines(l) {}
        void WriteLine(const juce::String& line) override { lines.add(line); }
        juce::StringArray& lines;
    };
    // A local of the test body, while the remote that holds the sink belongs to the fixture and
    // outlives it. The sink therefore has to be taken off before this list goes out of scope.
    juce::StringArray logged;
    remote->connection.sink = std::make_unique<Collect>(logged);

    // The same key must appear in full on the wire and not at all in the log, so the test checks
    // both ends of one send.
    remote->streams.profiles[2].stream_key.set("secret-key-42");
    EXPECT_EQ(sent(1), (Lines { R"(/show/stream/3/stream_key ,s "secret-key-42")" }));
    // Ends the logging before the list is read, and leaves no sink behind that refers to a local
    // of this test.
    remote->connection.sink.reset();
    // Without this check an empty log would pass, since the loop below would have nothing to look
    // at.
    EXPECT_FALSE(logged.isEmpty());
    for (const auto& line : logged)
        EXPECT_FALSE(line.contains("secret-key-42")) << line;
}

TEST_F(ShowSendsTest, CommandsSendTheirMessagesWithNumbersFromOne)
{
    // Ids 0 to 2 are taken, so the profile added in the first row becomes index 3, which is number
    // 4 on the wire.
    useProfiles(3);
    remote->streams.streamQuality.set(E::StreamQuality::low); // the three in use send their quality
    // Takes the three quality messages off the record, so that the first golden row sees just its
    // own.
    sent(3);
    // The overlay row with video input 1 expects this name as its second argument.
    remote->videoSources[1].name.set("Cam 2");
    settled(); // the input's own bridge may send it
    // Indices count from 0 in the model and from 1 on the wire, both in addresses and in integer
    // arguments: clearing scene 6 sends 7. The new stream is followed by its bit rate,
    // "stream_low", taken from the show quality set above.
    expectGolden({
        { "add a stream with three in use",
          [](Remote& r) { r.streams.addStreamProfile(); },
          { R"(/show/stream/add ,s "New Profile")", R"(/show/stream/4/bit_rate ,s "stream_low")" } },
        { "delete stream 0", [](Remote& r) { r.streams.deleteStreamProfile(0); }, { "/show/stream/delete ,i 1" } },
        { "clear scene 6", [](Remote& r) { r.clearScene(6); }, { "/show/clearScene ,i 7" } },
        { "move scene 0 to 3",
          [](Remote& r) {
              // Both ends of the move are shifted by one: 0 and 3 leave as 1 and 4.
              r.moveScene(std::pair { 0, 3 });
          },
          { "/show/moveScene ,ii 1 4" } },
        { "move media file",
          [](Remote& r) {
              r.moveMediaFile(std::pair { 6, 2 });
          },
          { "/show/moveMediaFile ,ii 7 3" } },
        { "move overlay file",
          [](Remote& r) {
              r.moveOverlayFile(std::pair { 1, 0 });
          },
          { "/show/moveOverlayFile ,ii 2 1" } },
        { "media file",
          [](Remote& r) {
              // The second argument is the display name: the path up to its last dot, with the
              // folder kept. Here "clips/intro.mov" gives "clips/intro".
              r.mediaSceneFileRequest(std::pair { 2, juce::String("clips/intro.mov") });
          },
          { R"(/show/MediaFiles/3 ,ss "clips/intro.mov" "clips/intro")" } },
        { "media file without a dot has no name",
          [](Remote& r) {
              // With no dot there is no extension to cut off, and the name is left empty instead
              // of repeating the path.
              r.mediaSceneFileRequest(std::pair { 0, juce::String("README") });
          },
          { R"(/show/MediaFiles/1 ,ss "README" "")" } },
        { "a dot of the folder is no extension",
          [](Remote& r) {
              // The last dot stands before the last slash, so it belongs to the folder. The name
              // must come out empty, not as "shows".
              r.mediaSceneFileRequest(std::pair { 0, juce::String("shows.v2/README") });
          },
          { R"(/show/MediaFiles/1 ,ss "shows.v2/README" "")" } },
        { "media file of a scene the model lacks",
          [](Remote& r) {
              // An index outside the model's media scenes is dropped before anything is sent.
              r.mediaSceneFileRequest(std::pair { 7, juce::String("a.mp4") });
          },
          {} },
        { "clear media file", [](Remote& r) { r.mediaSceneRequest(2); }, { R"(/show/MediaFiles/3 ,ss "" "")" } },
        { "overlay media file with back slashes",
          [](Remote& r) {
              // Kind 3 is a media file. Unlike a media scene, an overlay sends just the part after
              // the last separator, and back slashes count as separators: the path gives
              // "logo.png", and its name "logo".
              r.overlaySourceRequest(std::pair { 0, MultiLayerSource { 3, 0, "C:\\media\\logo.png" } });
          },
          { R"(/show/OverlayFiles/1 ,sss "logo.png" "logo" "mediaFile")" } },
        { "overlay video input takes the input's name",
          [](Remote& r) {
              // Kind 1 is a video input, and the middle number is its index in the model. The name
              // is looked up there, so index 1 gives "Cam 2", while the text "2" goes out as it
              // is.
              r.overlaySourceRequest(std::pair { 1, MultiLayerSource { 1, 1, "2" } });
          },
          { R"(/show/OverlayFiles/2 ,sss "2" "Cam 2" "videoInput")" } },
        { "overlay video input the model lacks has no name",
          [](Remote& r) {
              // A lookup that finds no input leaves the name empty but still sends the message,
              // whereas a request for a missing media scene sends nothing.
              r.overlaySourceRequest(std::pair { 1, MultiLayerSource { 1, 6, "7" } });
          },
          { R"(/show/OverlayFiles/2 ,sss "7" "" "videoInput")" } },
        { "overlay media button",
          [](Remote& r) {
              r.overlaySourceRequest(std::pair { 2, MultiLayerSource { 2, 4, "5" } });
          },
          { R"(/show/OverlayFiles/3 ,sss "5" "" "mediaButton")" } },
        { "overlay kind without a text",
          [](Remote& r) {
              // Kind 9 has no word on the wire, so the third argument is empty. The message still
              // has its three arguments; the clearing message in the next row has two.
              r.overlaySourceRequest(std::pair { 3, MultiLayerSource { 9, 0, "x" } });
          },
          { R"(/show/OverlayFiles/4 ,sss "x" "" "")" } },
        { "clear overlay", [](Remote& r) { r.overlayRequest(6); }, { R"(/show/OverlayFiles/7 ,ss "" "")" } },
    });
}

// Asked on the session's copy, chained to the device's as in the program,
// which echoes every value back: each still leaves once.
TEST_F(ShowSendsTest, NewScenesSendTheirLookAndLayersInTheirOrderOnce)
{
    // A second model that stands for the session's copy. It is local to this test, so it must be
    // unchained before the test ends.
    LumaraInfo session;
    chain(*remote, session);
    // Index 3 yields both the letter D and the number 4. The two kinds of scene send in different
    // orders: the template adds its layers before layout and border, the custom scene adds its
    // layer after them. Both end by making the new scene the current one. Indices 8 and -1 must do
    // nothing at all.
    expectGolden({
        { "the template: two picture-in-picture layers",
          [&](Remote&) { session.createSceneA(3); },
          { R"(/show/scene/4/name ,s "SCENE D")", R"(/show/addSceneLayer ,is 4 "")", R"(/show/addSceneLayer ,is 4 "")",
            R"(/show/scene/4/layout ,s "1")",
            R"(/show/scene/4/layer/1/transform ,s "0 0 1920 1080 | 0 0 1920 1080 | 96 756 480 270 | 0")",
            R"(/show/scene/4/border_enable ,s "true")", R"(/show/scene/4/border_size ,s "3")",
            R"(/show/scene/4/border_colour ,s "ff2c2c2c")", R"(/show/current ,si "scene" 4)" } },
        { "a custom scene: one full-frame layer",
          [&](Remote&) { session.createSceneB(2); },
          { R"(/show/scene/3/name ,s "SCENE C")", R"(/show/scene/3/layout ,s "0")",
            R"(/show/scene/3/border_enable ,s "false")", R"(/show/scene/3/border_size ,s "3")",
            R"(/show/scene/3/border_colour ,s "ff2c2c2c")", R"(/show/addSceneLayer ,is 3 "")",
            R"(/show/current ,si "scene" 3)" } },
        { "a scene the model lacks", [](Remote& r) { r.createSceneA(8); }, {} },
        { "another negative one", [](Remote& r) { r.createSceneB(-1); }, {} },
    });
    // The layout text on the wire is one more than the value in the model: the custom scene holds
    // -1 and sent "0", the template holds 0 and sent "1".
    EXPECT_EQ(remote->scenes[2].layout.get(), -1);
    EXPECT_EQ(remote->scenes[2].layers[0].id.get(), 0);
    // An id of -1 marks an unused layer, so the custom scene has exactly one layer in front, while
    // the template below has ids 0 and 1.
    EXPECT_EQ(remote->scenes[2].layers[1].id.get(), -1);
    EXPECT_EQ(remote->scenes[3].layout.get(), 0);
    EXPECT_EQ(remote->scenes[3].layers[0].id.get(), 0);
    EXPECT_EQ(remote->scenes[3].layers[1].id.get(), 1);
    // These are the four numbers of the third group in the transform text sent above, "96 756 480
    // 270".
    EXPECT_EQ(remote->scenes[3].layers[0].transform.get().placement, juce::Rectangle<int>(96, 756, 480, 270));
    // The copy on which the scenes were asked for must end with the same values as the device's
    // model.
    EXPECT_EQ(session.scenes[3].layout.get(), 0);
    EXPECT_EQ(session.scenes[3].name.get(), "SCENE D");
    EXPECT_EQ(session.scenes[2].border_size.get(), 3);
    // A value bounced between the two chained models would show up here as a late extra message.
    EXPECT_TRUE(settled().empty()) << "nothing more";
    // The remote outlives this test body and the session does not, so the link between them has to
    // go first.
    unchain(*remote, session);
}

TEST_F(ShowSendsTest, MediaFileRequestResetsTheSceneWithoutSendingIt)
{
    // Every member the request is expected to reset first gets a value different from its reset
    // value; otherwise an untouched member would pass the checks.
    auto& scene = remote->mediaScenes[4];
    scene.name.set("old");
    scene.media_in_start.set(0.5f);
    scene.media_in_end.set(0.6f);
    scene.media_out_start.set(0.7f);
    scene.media_out_end.set(0.8f);
    scene.press_mode.set(FlexPad::hold);
    scene.replay.set(true);
    scene.next_scene_type.set(MediaPlayMode { 3, 2 });
    // One message for each of the eight sets above, taken away so that the request is judged
    // alone.
    sent(8);

    remote->mediaSceneFileRequest(std::pair { 4, juce::String("songs/a.b.wav") });
    // Nine members change in the model, yet one message leaves. Resetting them through the
    // ordinary sending path would add a message for each change.
    EXPECT_EQ(sent(1), (Lines { R"(/show/MediaFiles/5 ,ss "songs/a.b.wav" "songs/a.b")" }));
    // Just the last extension is cut: "songs/a.b.wav" keeps its inner dot and becomes "songs/a.b".
    EXPECT_EQ(scene.name.get(), "songs/a.b");
    EXPECT_EQ(scene.file_path.get(), "songs/a.b.wav");
    // The start points go back to 0 and the out points to 1, so both pairs lie at the ends of the
    // range.
    EXPECT_EQ(scene.media_in_start.get(), 0.0f);
    EXPECT_EQ(scene.media_in_end.get(), 0.0f);
    EXPECT_EQ(scene.media_out_start.get(), 1.0f);
    EXPECT_EQ(scene.media_out_end.get(), 1.0f);
    EXPECT_EQ(scene.press_mode.get(), FlexPad::toggle);
    EXPECT_FALSE(scene.replay.get());
    EXPECT_EQ(scene.next_scene_type.get(), MediaPlayMode {});

    // The form that takes just an index clears the file: name and path become empty, and the
    // message carries two empty texts.
    remote->mediaSceneRequest(4);
    EXPECT_EQ(sent(1), (Lines { R"(/show/MediaFiles/5 ,ss "" "")" }));
    EXPECT_EQ(scene.name.get(), "");
    EXPECT_EQ(scene.file_path.get(), "");
}

TEST_F(ShowSendsTest, CommandsChangeTheModelWhileTheLinkRefusesToSend)
{
    // Set before the commands, so that whatever they try to send is refused while the model still
    // follows them.
    remote->connection.sendingEnabled = false;
    remote->mediaSceneFileRequest(std::pair { 1, juce::String("clips/b.mp4") });
    remote->overlaySourceRequest(std::pair { 1, MultiLayerSource { 3, 0, "logos/x.png" } });
    remote->createSceneA(0);
    EXPECT_EQ(settled(), Lines {});
    EXPECT_EQ(remote->mediaScenes[1].file_path.get(), "clips/b.mp4");
    EXPECT_EQ(remote->overlays[1].name.get(), "x");
    EXPECT_EQ(remote->scenes[0].name.get(), "SCENE A");
    EXPECT_EQ(remote->scenes[0].layers[0].id.get(), 0);

    remote->connection.sendingEnabled = true;
    // A single message is expected after sending is allowed again, so the commands refused above
    // must not have been queued for later.
    remote->moveScene(std::pair { 1, 2 });
    EXPECT_EQ(sent(1), (Lines { "/show/moveScene ,ii 2 3" }));
}

TEST_F(ShowSendsTest, OverlayRequestAppliesNameSourceAndFullFrameWithoutSendingThem)
{
    auto& overlay = remote->overlays[5];
    // A placement that is not the full frame, so that the reset by the request can be seen. What
    // this set sends is drained before the request.
    LumaraValues::TransformInfo moved;
    moved.placement = { 10, 20, 30, 40 };
    overlay.transform.set(moved);
    settled();

    const MultiLayerSource source { 3, 0, "C:\\media\\logo.png" };
    remote->overlaySourceRequest(std::pair { 5, source });
    EXPECT_EQ(sent(1), (Lines { R"(/show/OverlayFiles/6 ,sss "logo.png" "logo" "mediaFile")" }));
    EXPECT_EQ(overlay.name.get(), "logo");
    // The model keeps the source as it was given, with the full path and its back slashes; the
    // shortened file name is for the wire.
    EXPECT_EQ(overlay.source.get(), source);
    // The default transform is the full frame, and the reset to it must not cause a message of its
    // own.
    EXPECT_EQ(overlay.transform.get(), LumaraValues::TransformInfo {});

    // Clearing must empty the name and put the source back to its default value, again with one
    // message.
    remote->overlayRequest(5);
    EXPECT_EQ(sent(1), (Lines { R"(/show/OverlayFiles/6 ,ss "" "")" }));
    EXPECT_EQ(overlay.name.get(), "");
    EXPECT_EQ(overlay.source.get(), MultiLayerSource {});
}

TEST_F(ShowSendsTest, EnvelopeReleaseSendsTheHeldPoints)
{
    struct Case
    {
        // The extension decides which points leave on release: a wav file sends four, others just
        // the outer two.
        const char* path;
        // The outer points, in start and out end, come first; the inner pair follows for wav
        // files. This is not the order in which the test sets them.
        Lines expected;
    };
    // The extension is compared without regard to case, so "B.WAV" behaves like "a.wav". A file
    // called "wav" has no dot, hence no extension, and counts as any other file.
    const std::vector<Case> cases {
        { "a.wav",
          { R"(/show/MediaFiles/2/media_in_start ,s "0.1")", R"(/show/MediaFiles/2/media_out_end ,s "0.9")",
            R"(/show/MediaFiles/2/media_in_end ,s "0.25")", R"(/show/MediaFiles/2/media_out_start ,s "0.75")" } },
        { "B.WAV",
          { R"(/show/MediaFiles/2/media_in_start ,s "0.1")", R"(/show/MediaFiles/2/media_out_end ,s "0.9")",
            R"(/show/MediaFiles/2/media_in_end ,s "0.25")", R"(/show/MediaFiles/2/media_out_start ,s "0.75")" } },
        { "a.mp4",
          { R"(/show/MediaFiles/2/media_in_start ,s "0.1")", R"(/show/MediaFiles/2/media_out_end ,s "0.9")" } },
        { "wav", // no extension
          { R"(/show/MediaFiles/2/media_in_start ,s "0.1")", R"(/show/MediaFiles/2/media_out_end ,s "0.9")" } },
    };
    auto& scene = remote->mediaScenes[1];
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.path);
        scene.file_path.set(row.path);
        // Each row brings a new path, which is a change and sends one message; it is taken off
        // here.
        sent(1);
        // Must come before the points are set, or each of them would leave at once.
        scene.envelope_hold.set(true);
        scene.media_in_start.set(0.1f);
        scene.media_in_end.set(0.25f);
        scene.media_out_start.set(0.75f);
        scene.media_out_end.set(0.9f);
        EXPECT_EQ(settled(), Lines {}) << "held points are not sent one by one";

        // Letting go of the hold is what sends the points, with the values they have at that
        // moment.
        scene.envelope_hold.set(false);
        EXPECT_EQ(sent(row.expected.size()), row.expected);

        // An equal value counts as no change, so without this the next row would set the same
        // points again and prove less.
        scene.media_in_start.set(0.0f); // apart again for the next row
        scene.media_in_end.set(0.0f);
        scene.media_out_start.set(1.0f);
        scene.media_out_end.set(1.0f);
        // The hold is off by now, so each of the four points sends itself, for "a.mp4" as well.
        // Left in place, these messages would be taken for the next row's.
        sent(4);
    }
}

TEST_F(ShowSendsTest, MediaSceneMembersSendTheirTextUnderTheSceneNumber)
{
    // Points travel as text with six significant digits and no trailing zeros: 1.0 gives "1" and
    // 1234567 gives "1.23457e+06". The order of the rows matters: zero is a change because 0.25
    // came before it, "false" because "true" did, and the second third sends nothing because it
    // equals the first.
    expectGolden({
        { "in point 0.25",
          [](Remote& r) { r.mediaScenes[0].media_in_start.set(0.25f); },
          { R"(/show/MediaFiles/1/media_in_start ,s "0.25")" } },
        { "name of scene 6",
          [](Remote& r) { r.mediaScenes[6].name.set("Intro"); },
          { R"(/show/MediaFiles/7/name ,s "Intro")" } },
        { "empty name", [](Remote& r) { r.mediaScenes[6].name.set(""); }, { R"(/show/MediaFiles/7/name ,s "")" } },
        { "file path",
          [](Remote& r) { r.mediaScenes[3].file_path.set("clips/x.mov"); },
          { R"(/show/MediaFiles/4/file_path ,s "clips/x.mov")" } },
        { "point 1 without decimals",
          [](Remote& r) { r.mediaScenes[0].media_in_end.set(1.0f); },
          { R"(/show/MediaFiles/1/media_in_end ,s "1")" } },
        { "point 0.1",
          [](Remote& r) { r.mediaScenes[0].media_out_start.set(0.1f); },
          { R"(/show/MediaFiles/1/media_out_start ,s "0.1")" } },
        { "six digits and exponent",
          [](Remote& r) { r.mediaScenes[0].media_out_end.set(1234567.0f); },
          { R"(/show/MediaFiles/1/media_out_end ,s "1.23457e+06")" } },
        { "small exponent",
          [](Remote& r) { r.mediaScenes[0].media_out_end.set(0.00001f); },
          { R"(/show/MediaFiles/1/media_out_end ,s "1e-05")" } },
        { "zero",
          [](Remote& r) { r.mediaScenes[0].media_in_start.set(0.0f); },
          { R"(/show/MediaFiles/1/media_in_start ,s "0")" } },
        { "a third",
          [](Remote& r) { r.mediaScenes[0].media_in_start.set(1.0f / 3.0f); },
          { R"(/show/MediaFiles/1/media_in_start ,s "0.333333")" } },
        { "an equal point sends nothing", [](Remote& r) { r.mediaScenes[0].media_in_start.set(1.0f / 3.0f); }, {} },
        { "press mode 2",
          [](Remote& r) { r.mediaScenes[1].press_mode.set(FlexPad::oneShot); },
          { R"(/show/MediaFiles/2/press_mode ,s "oneshot")" } },
        { "press mode 5 has no text",
          [](Remote& r) { r.mediaScenes[1].press_mode.set(FlexPad::PressModeType(5)); },
          { R"(/show/MediaFiles/2/press_mode ,s "")" } },
        { "replay",
          [](Remote& r) { r.mediaScenes[1].replay.set(true); },
          { R"(/show/MediaFiles/2/replay ,s "true")" } },
        { "no replay",
          [](Remote& r) { r.mediaScenes[1].replay.set(false); },
          { R"(/show/MediaFiles/2/replay ,s "false")" } },
        { "scene 2 next",
          [](Remote& r) {
              // Type 3 is written as "scene". The index after the @ goes out as the model holds
              // it, 2, although the scene number in the address counts from one.
              r.mediaScenes[2].next_scene_type.set(MediaPlayMode { 3, 2 });
          },
          { R"(/show/MediaFiles/3/next_scene_type ,s "scene@2")" } },
        { "loop ignores its index",
          [](Remote& r) {
              // For type 1 the index has no meaning on the wire, so the 5 is left out together
              // with the @.
              r.mediaScenes[2].next_scene_type.set(MediaPlayMode { 1, 5 });
          },
          { R"(/show/MediaFiles/3/next_scene_type ,s "loop")" } },
        { "video input 0",
          [](Remote& r) {
              // Index 0 is a real index and must be written, not dropped as if it were absent.
              r.mediaScenes[2].next_scene_type.set(MediaPlayMode { 2, 0 });
          },
          { R"(/show/MediaFiles/3/next_scene_type ,s "videoIn@0")" } },
        { "negative index keeps its sign",
          [](Remote& r) {
              r.mediaScenes[2].next_scene_type.set(MediaPlayMode { 4, -1 });
          },
          { R"(/show/MediaFiles/3/next_scene_type ,s "media@-1")" } },
        { "type 7 has no text",
          [](Remote& r) {
              // An unknown type gives an empty text, without even the index, but the change is
              // still sent.
              r.mediaScenes[2].next_scene_type.set(MediaPlayMode { 7, 1 });
          },
          { R"(/show/MediaFiles/3/next_scene_type ,s "")" } },
    });
}

TEST_F(ShowSendsTest, HeldEnvelopeKeepsOnlyThePointsBack)
{
    auto& scene = remote->mediaScenes[5];
    // Stays on for both rows, so the second row shows that a hold does not silence the whole
    // scene.
    scene.envelope_hold.set(true);
    expectGolden({
        { "points",
          [&](Remote&) {
              scene.media_in_start.set(0.2f);
              scene.media_in_end.set(0.3f);
              scene.media_out_start.set(0.6f);
              scene.media_out_end.set(0.7f);
          },
          {} },
        { "the rest",
          [&](Remote&) {
              // Five members changed during the hold leave at once, in the order in which they are
              // set here.
              scene.name.set("n");
              scene.file_path.set("f.mp4");
              scene.press_mode.set(FlexPad::hold);
              scene.replay.set(true);
              scene.next_scene_type.set(MediaPlayMode { 1, 0 });
          },
          { R"(/show/MediaFiles/6/name ,s "n")", R"(/show/MediaFiles/6/file_path ,s "f.mp4")",
            R"(/show/MediaFiles/6/press_mode ,s "hold")", R"(/show/MediaFiles/6/replay ,s "true")",
            R"(/show/MediaFiles/6/next_scene_type ,s "loop")" } },
    });
}

TEST_F(ShowSendsTest, ReceivedMediaSceneValuesAreDecodedAndNotSentBack)
{
    struct Case
    {
        // The last part of the address, which selects the member to be set.
        const char* leaf;
        const char* text;
        // Looks at the scene after the text has been applied. The return value of the bridge is
        // checked apart from this.
        std::function<bool(const LumaraInfo::MediaScene&)> holds;
    };
    using S = const LumaraInfo::MediaScene&;
    // Rows run on one scene, so a row often starts from a value it must overwrite: "1e300" has to
    // bring 0.25 back to 0. Text that cannot be read falls to a default, which is 0 for a start
    // point but 1 for the out end. Numbers may have a leading blank and trailing letters; words
    // must match in case.
    const std::vector<Case> cases {
        { "name", "Intro", [](S s) { return s.name.get() == "Intro"; } },
        { "file_path", "clips/a.mov", [](S s) { return s.file_path.get() == "clips/a.mov"; } },
        { "media_in_start", "0.25", [](S s) { return s.media_in_start.get() == 0.25f; } },
        { "media_in_start", "1e300", [](S s) { return s.media_in_start.get() == 0.0f; } }, // beyond float
        { "media_in_start", "abc", [](S s) { return s.media_in_start.get() == 0.0f; } },
        { "media_in_end", " 0.5x", [](S s) { return s.media_in_end.get() == 0.5f; } },
        { "media_out_start", "0.75", [](S s) { return s.media_out_start.get() == 0.75f; } },
        { "media_out_end", "0.5", [](S s) { return s.media_out_end.get() == 0.5f; } },
        { "media_out_end", "", [](S s) { return s.media_out_end.get() == 1.0f; } },
        { "press_mode", "hold", [](S s) { return s.press_mode.get() == FlexPad::hold; } },
        { "press_mode", "", [](S s) { return s.press_mode.get() == FlexPad::toggle; } },
        { "press_mode", "oneshot", [](S s) { return s.press_mode.get() == FlexPad::oneShot; } },
        { "press_mode", "ONESHOT", [](S s) { return s.press_mode.get() == FlexPad::toggle; } },
        { "replay", "true", [](S s) { return s.replay.get(); } },
        { "replay", "TRUE", [](S s) { return !s.replay.get(); } },
        { "next_scene_type", "scene@2",
          [](S s) {
              // The part before the @ selects the type and the part after it the index, so
              // "scene@2" is type 3 with index 2.
              return s.next_scene_type.get() == MediaPlayMode { 3, 2 };
          } },
        { "next_scene_type", "loop@4",
          [](S s) {
              // The index is kept on receiving even though a loop is sent without one.
              return s.next_scene_type.get() == MediaPlayMode { 1, 4 };
          } },
        { "next_scene_type", "film@3",
          [](S s) {
              // An unknown word becomes type 0, but the index beside it is still read.
              return s.next_scene_type.get() == MediaPlayMode { 0, 3 };
          } },
        { "next_scene_type", "media",
          [](S s) {
              return s.next_scene_type.get() == MediaPlayMode { 4, 0 };
          } },
        { "next_scene_type", "scene@x",
          [](S s) {
              // An index that is not a number is read as 0 and does not spoil the type.
              return s.next_scene_type.get() == MediaPlayMode { 3, 0 };
          } },
    };
    // The bridge at index 3 writes to the media scene at index 3, which the checks below look at.
    auto& bridge = *remote->mediaSceneBridges[3];
    for (const auto& row : cases)
    {
        SCOPED_TRACE(std::string(row.leaf) + " " + row.text);
        // True means that the member is known, not that the text was readable: "abc" for a point
        // also returns true and stores the default.
        EXPECT_TRUE(bridge.ApplyReceived(row.leaf, row.text));
        EXPECT_TRUE(row.holds(remote->mediaScenes[3]));
    }
    // The hold is a state of this side alone, so the bridge must refuse its name and leave the
    // value untouched.
    EXPECT_FALSE(bridge.ApplyReceived("envelope_hold", "true"));
    EXPECT_FALSE(remote->mediaScenes[3].envelope_hold.get());
    EXPECT_EQ(settled(), Lines {});
}

// Python's "%g" is C's general form with six significant digits, from a
// formatter nobody here wrote; each float goes over as its exact bits.
TEST(OscFloatText, IsTheGeneralFormOfPythonWhateverTheLocale)
{
    // Chosen around the borders of the general form: 0.0001 is still written plainly while
    // 0.00009999 needs an exponent, and 999999.5 rounds up to seven digits and so becomes 1e+06.
    // Negative zero, the largest float, a denormal and infinity cover the ends.
    const std::vector<float> values { 0.0f,
                                      -0.0f,
                                      0.25f,
                                      1.0f,
                                      0.1f,
                                      1234567.0f,
                                      1e-5f,
                                      0.0001f,
                                      0.00009999f,
                                      123456.0f,
                                      999999.5f,
                                      1.5e-7f,
                                      -3.75f,
                                      1.0f / 3.0f,
                                      2.0f / 3.0f,
                                      100.0f,
                                      1e6f,
                                      3.4028235e38f,
                                      1.17549435e-38f,
                                      -1e-45f,
                                      std::numeric_limits<float>::infinity() };
    std::string input;
    for (const float value : values)
    {
        std::uint32_t bits = 0;
        // Copies the representation, so no decimal text, and no rounding with it, stands between
        // the two formatters.
        std::memcpy(&bits, &value, sizeof(bits));
        char hex[16] {};
        // Eight digits with leading zeros, since Python must get exactly four bytes for each
        // float. The most significant digit comes first, which matches the big-endian '>f': 0.25
        // goes over as 3e800000. Digits, newline and terminator take 10 of the 16 bytes.
        std::snprintf(hex, sizeof(hex), "%08x\n", static_cast<unsigned>(bits));
        input += hex;
    }
    auto python = testing_support::TestProcess::start(
        { "/usr/bin/python3", "-c",
          "import struct, sys\n"
          "for line in sys.stdin:\n"
          "    print('%g' % struct.unpack('>f', bytes.fromhex(line.strip()))[0])\n" });
    ASSERT_NE(python, nullptr);
    const auto output = python->exchange(input, 10000, 1 << 16);
    ASSERT_TRUE(output.has_value());
    // A script that failed part of the way could still have printed some lines, so its output
    // counts only after a clean exit.
    ASSERT_EQ(python->wait(10000), 0);

    const testing_support::TempFolder locales;
    // With a decimal comma, the C library's own formatting would write 0,25 where Python wrote
    // 0.25. A formatter that follows the locale would fail the comparison below.
    const testing_support::CommaLocale comma(juce::File(locales.path()));
    EXPECT_TRUE(comma.isActive()) << "the check then runs in the C locale only";
    // The newline after the last number is trimmed so that it cannot count as one more, empty
    // line.
    const auto expected = juce::StringArray::fromLines(juce::String(*output).trimEnd());
    // Stops the test on a mismatch, because the loop pairs values and lines by index.
    ASSERT_EQ(expected.size(), int(values.size()));
    for (std::size_t k = 0; k < values.size(); ++k)
        EXPECT_EQ(oscFloatText(values[k]), expected[int(k)]) << "value " << k;
}

// --- the media metadata table ---

using sim::FakeVideoConsole;
using Args = std::vector<FakeVideoConsole::Argument>;

// Builds arrays inside one another, so nested(2) is "[[]]". The depth must not be negative,
// because it is converted to an unsigned length.
std::string nested(int depth)
{
    return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']');
}

TEST_F(ShowSendsTest, ReceivedMetadataReplacesTheTableAndIsNotSentBack)
{
    struct Case
    {
        const char* what;
        // Keys and values take turns, so an odd count leaves a last key without a value.
        Args arguments;
        std::function<bool(const MediaMetaDataBridge::Table&)> holds;
    };
    using T = const MediaMetaDataBridge::Table&;
    // Limits are tried from both sides: depth 64 against 65, and a text of exactly maxValueBytes
    // against one byte more, where the two quotes count towards the size. A refused value still
    // leaves its key in the table, with a void value, so a file with unreadable data differs from
    // one that was not named.
    const std::vector<Case> cases {
        { "a later key replaces, a last key alone is dropped",
          { std::string("a"), std::string(R"({"x": 1})"), std::string("a"), std::string("2"), std::string("b") },
          [](T t) { return t.size() == 1 && t.count("a") == 1 && t.at("a") == juce::var(2); } },
        { "an object",
          { std::string("clips/a.mov"), std::string(R"({"duration": 12.5, "codec": "h264"})") },
          [](T t) {
              return t.size() == 1 && double(t.at("clips/a.mov")["duration"]) == 12.5
                     && t.at("clips/a.mov")["codec"].toString() == "h264";
          } },
        { "not JSON is void",
          { std::string("k"), std::string("{oops") },
          [](T t) { return t.size() == 1 && t.at("k").isVoid(); } },
        { "an empty value is void",
          { std::string("k"), std::string("") },
          [](T t) { return t.size() == 1 && t.at("k").isVoid(); } },
        { "arguments that are not strings count as empty",
          { std::int32_t(5), std::int32_t(3) },
          [](T t) { return t.size() == 1 && t.count("") == 1 && t.at("").isVoid(); } },
        { "nesting 64 is read",
          { std::string("deep"), nested(64) },
          [](T t) { return t.size() == 1 && t.at("deep").isArray(); } },
        { "nesting 65 is refused",
          { std::string("deep"), nested(65) },
          [](T t) { return t.size() == 1 && t.at("deep").isVoid(); } },
        { "64 KiB is read",
          { std::string("big"), '"' + std::string(MediaMetaDataBridge::maxValueBytes - 2, 'x') + '"' },
          [](T t) { return t.at("big").toString().length() == int(MediaMetaDataBridge::maxValueBytes - 2); } },
        { "a byte more is refused",
          { std::string("big"), '"' + std::string(MediaMetaDataBridge::maxValueBytes - 1, 'x') + '"' },
          [](T t) { return t.size() == 1 && t.at("big").isVoid(); } },
        { "a number of 18 digits is read",
          { std::string("n"), std::string("[123456789012345678]") },
          [](T t) { return t.at("n").isArray() && t.at("n")[0].toString() == "123456789012345678"; } },
        { "an integer past 64 bits is refused",
          { std::string("n"), std::string("[12345678901234567890123]") },
          [](T t) { return t.size() == 1 && t.at("n").isVoid(); } },
        { "no arguments empty the table", {}, [](T t) { return t.empty(); } },
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.what);
        // Puts an old entry in the table before each row. If the next message were merged instead
        // of replacing the table, the rows that check the size would find one entry too many.
        ASSERT_TRUE(receive(FakeVideoConsole::Message { "/mediameta", { std::string("stale"), std::string("1") } }));
        ASSERT_TRUE(receive(FakeVideoConsole::Message { "/mediameta", row.arguments }));
        EXPECT_TRUE(row.holds(remote->valueMap.get()));
        EXPECT_EQ(settled(), Lines {}) << "nothing is sent back";
    }
}

// Every refused shape leaves its file without meta data, told once a minute;
// nothing is sent back.
TEST(MediaMetaData, RefusedTextsGiveNoMetaDataAndAreToldOnceAMinute)
{
    // Stands alone, without a remote or a link, so the bridge is driven directly by messages built
    // here.
    Property_Base<MediaMetaDataBridge::Table> table;
    testing_support::RecordingConnection connection;
    testing_support::expectRefusedShapesReadAsUnreadable(
        [&](const std::string& text, RefusedTextNotices& notices) {
            // A new bridge for each text, on the same table and connection. The notices come from
            // the helper, which can thus follow what is reported across bridges.
            MediaMetaDataBridge bridge(table, connection, notices);
            juce::OSCMessage message { juce::OSCAddressPattern("/mediameta") };
            message.addString("clip.mp4");
            // The length is passed along, so the text is not taken to end at a terminator.
            message.addString(juce::String::fromUTF8(text.data(), int(text.size())));
            // A message with a refused value is still a handled one; the refusal shows in the
            // table, not in the return value.
            EXPECT_TRUE(bridge.HandleOscMessage(message));
            // at() throws when the key is missing, so this also requires that a refused text
            // leaves an entry for its file.
            const auto& value = table.get().at("clip.mp4");
            // There is no half-read state: the value is either void or the complete object with
            // its id of 7.
            EXPECT_TRUE(value.isVoid() || value["id"] == juce::var(7));
            // Tells the helper whether this text was refused, which it compares with what it
            // expects.
            return value.isVoid();
        },
        "a media file's meta data from the video console", "the file has no meta data");
    EXPECT_TRUE(connection.sent.empty());
}

TEST_F(ShowSendsTest, ReceivedMetadataKeepsAtMostTheCapOfEntries)
{
    Args arguments;
    // The bound is inclusive, so there is one key more than the cap, from "f0" up to "f" followed
    // by maxEntries.
    for (std::size_t k = 0; k <= MediaMetaDataBridge::maxEntries; ++k)
    {
        arguments.emplace_back("f" + std::to_string(k));
        arguments.emplace_back(std::string("1"));
    }
    arguments.emplace_back(std::string("f0")); // a known key still takes its new value
    arguments.emplace_back(std::string("7"));
    ASSERT_TRUE(receive(FakeVideoConsole::Message { "/mediameta", arguments }));
    EXPECT_EQ(remote->valueMap.get().size(), MediaMetaDataBridge::maxEntries);
    // The entry beyond the cap is the one left out; those that came earlier are not pushed out for
    // it.
    EXPECT_EQ(remote->valueMap.get().count("f" + std::to_string(MediaMetaDataBridge::maxEntries)), 0u);
    // A full table refuses new keys but not new values: "f0" was stored as 1 and must now hold 7.
    EXPECT_EQ(remote->valueMap.get().at("f0"), juce::var(7));
    EXPECT_EQ(settled(), Lines {});
}

TEST_F(ShowSendsTest, ChangedMetadataIsSentAsKeysAndOneLineJson)
{
    // Fills the table from the console's side first, so the sets below start from received data,
    // which itself must not be echoed.
    ASSERT_TRUE(receive(FakeVideoConsole::Message { "/mediameta", { std::string("a"), std::string("2") } }));
    EXPECT_EQ(settled(), Lines {});

    auto object = juce::JSON::fromString(R"({"codec": "h264", "size": [1920, 1080]})");
    // Setting the table replaces it, so the received key "a" must not appear in the message.
    remote->valueMap.set({ { "clips/a.mov", object } });
    EXPECT_EQ(sent(1), (Lines { R"(/mediameta ,ss "clips/a.mov" "{"codec": "h264", "size": [1920, 1080]}")" }));

    // A string value is sent as JSON too, with its own quotes inside the argument. The entry for
    // the clip is gone, because the whole table is sent, not a difference.
    remote->valueMap.set({ { "name", juce::var("x") } });
    EXPECT_EQ(sent(1), (Lines { R"(/mediameta ,ss "name" ""x"")" }));

    // Emptying the table is a change as well and goes out as a message without arguments, the same
    // form that empties the table on receiving.
    remote->valueMap.set({});
    EXPECT_EQ(sent(1), (Lines { "/mediameta ," }));
    remote->valueMap.set({});
    EXPECT_EQ(settled(), Lines {}) << "an equal table is no change";
}

} // namespace
