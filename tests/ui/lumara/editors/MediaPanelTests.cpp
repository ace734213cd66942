// The media-scene editor and its envelopes in windows of their own: the
// fade rules, the strips' geometry, drawing and drags through the peer, the
// percentage fields keyed through the peer, the panel's parts and heights by
// file, its toggles and drop area, and the points reaching the fake video
// console once, at release.
#include "ui/lumara/editors/FadeEnvelope.h"
#include "ui/lumara/editors/MediaDisplay.h"
#include "ui/lumara/editors/MediaPanel.h"

#include "lumara/model/LumaraRecordChains.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"
#include "ui/lumara/media/SwitchToButton.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

namespace {

using testing_support::pumpFor;
using testing_support::pumpUntil;
using Points = std::array<float, 4>; // in, fade-in end, fade-out start, out
using Scene = LumaraSceneRecords::MediaScene;

// The order in, fade-in end, fade-out start, out is the one the literal Points in the test tables
// and setPoints use, so results compare element by element.
Points pointsOf(const Scene& s)
{
    return { s.media_in_start.get(), s.media_in_end.get(), s.media_out_start.get(), s.media_out_end.get() };
}

// Puts a scene into a known state whatever an earlier case left in it.
void setPoints(Scene& s, Points p)
{
    // The out point is opened to 1 before the rest is written and gets its real value last, so no
    // new point lies past it on the way. After a drag that left the out point at 0.101, writing
    // 0.25 to the in point first would put in beyond out, and connected envelopes would see that
    // state.
    s.media_out_end.set(1.0f);
    s.media_in_start.set(p[0]);
    s.media_in_end.set(p[1]);
    s.media_out_start.set(p[2]);
    s.media_out_end.set(p[3]);
}

// On the 184-pixel track of the Envelopes fixture these fall at 46, 73.6, 110.4 and 138 pixels.
// The gaps between them leave room for a point to move freely as well as to run into a neighbour.
constexpr Points standard { 0.25f, 0.4f, 0.6f, 0.75f };

// Runs the rules on bare scenes, without any component. The fade points are limited by in and out
// and push each other, while the in point pushes whatever stands in its way.
TEST(FadeRules, FadePointsStayInsideTheEnvelopeAndPushEachOther)
{
    const struct
    {
        // The first row: 0.7 lies past the fade-out start at 0.6, so that moves to 0.7 too, while
        // out stays at 0.75. In to 0.35 shifts the fade-in end by the same 0.1, from 0.4 to 0.5,
        // so the fade keeps its length of 0.15. In to 0.8 is not stopped by out at 0.75: it
        // carries the other three points along to 0.8.
        const char* what;
        std::function<void(Scene&)> apply;
        Points expected;
    } cases[] = {
        { "fade-in to 0.7 pushes the fade-out", [](Scene& s) { SetFadeInEnd(s, 0.7f); }, { 0.25f, 0.7f, 0.7f, 0.75f } },
        { "fade-in stops at the out point", [](Scene& s) { SetFadeInEnd(s, 0.9f); }, { 0.25f, 0.75f, 0.75f, 0.75f } },
        { "fade-out below in pulls the fade-in",
          [](Scene& s) { SetFadeOutStart(s, 0.1f); },
          { 0.25f, 0.25f, 0.25f, 0.75f } },
        { "fade-out inside", [](Scene& s) { SetFadeOutStart(s, 0.5f); }, { 0.25f, 0.4f, 0.5f, 0.75f } },
        { "in to 0.35 keeps the fade-in length",
          [](Scene& s) { s.SetInPoint(0.35f, true); },
          { 0.35f, 0.5f, 0.6f, 0.75f } },
        { "in past the out point", [](Scene& s) { s.SetInPoint(0.8f, true); }, { 0.8f, 0.8f, 0.8f, 0.8f } },
    };
    for (const auto& c : cases)
    {
        // A new scene for each row keeps one rule's result out of the next row's start.
        Scene s;
        setPoints(s, standard);
        c.apply(s);
        const auto got = pointsOf(s);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-6f) << c.what << " point " << i;
    }
}

// An audio and a video envelope over one shared scene, so a drag on either shows in the same four
// points. The envelopes are built from edited, which is why it is declared before them.
class Envelopes : public testing::Test
{
protected:
    void SetUp() override
    {
        host.setLookAndFeel(&look);
        // A native window is needed because drag sends its events through the host's peer.
        ASSERT_TRUE(host.showOnDisplay());
        // The casts give both pointers one type; a braced list of two different pointer types
        // would not compile in a range-for.
        for (auto* e : { static_cast<juce::Component*>(&audio), static_cast<juce::Component*>(&video) })
            host.addAndMakeVisible(*e);
        audio.setBounds(20, 20, 200, 44);
        video.setBounds(20, 100, 200, 44);
        // The points are in place before shown turns true, as a hidden envelope does not move its
        // handles and showing it places them.
        setPoints(scene(), standard);
        audio.shown.set(true);
        video.shown.set(true);
    }
    void TearDown() override
    {
        // The envelopes are members, not owned by the host, so they are taken out of it before
        // anything is destroyed.
        host.removeAllChildren();
        host.setLookAndFeel(nullptr);
    }
    Scene& scene() { return edited.mediaScene; }
    // Presses the handle's middle, moves the pointer to x over the envelope,
    // releases; whilePressed runs before the release.
    void drag(LumaraEnvelopeBase& e, juce::Component& handle, int x, const std::function<void()>& whilePressed = {})
    {
        // There is a peer only once showOnDisplay has succeeded, which SetUp asserts.
        auto& peer = *host.getPeer();
        // Both ends are worked out before the press, since the handle moves under the pointer
        // during the drag and its later position would give another path.
        const auto from = host.getLocalPoint(&handle, handle.getLocalBounds().getCentre()).toFloat();
        // x counts from the envelope's left edge. The handle's bounds are in the envelope's
        // coordinates too, so taking its centre for y keeps the drag level.
        const auto to = host.getLocalPoint(&e, juce::Point<int>(x, handle.getBounds().getCentreY())).toFloat();
        const int left = juce::ModifierKeys::leftButtonModifier;
        // A move with no button down brings the pointer over the handle before the press.
        testing_support::sendMouse(peer, from, 0);
        testing_support::sendMouse(peer, from, left);
        // The stop halfway makes the drag more than one move, so a test also sees that an
        // intermediate position leaves no mark on the result.
        testing_support::sendMouse(peer, (from + to) / 2.0f, left);
        testing_support::sendMouse(peer, to, left);
        // An empty std::function throws when called, and the default argument is an empty one.
        if (whilePressed)
            whilePressed();
        testing_support::sendMouse(peer, to, 0);
    }

    // Members are destroyed in reverse order: the envelopes go before the scene they edit, and the
    // host before the look it was given.
    LumaraLookAndFeel look;
    window_testing::HostWindow host { 0xff101820, 400, 200 };
    MediaSceneWithIndex edited;
    LumaraAudioEnvelope audio { edited };
    LumaraVideoEnvelope video { edited };
};

// Checks the geometry in numbers first and then in pixels, so a failure tells whether the layout
// or the drawing moved.
TEST_F(Envelopes, HandlesSitOnTheTrackAndTheShapeJoinsThem)
{
    // 200 less 8 pixels at each end. A point v lies at 8 + 184 v, and a handle touches it with its
    // bar: the in and fade-out handles end there, the fade-in and out handles begin there. In at
    // 0.25 is pixel 54, so its 8-pixel handle starts at 46; fade-in at 0.4 is 81.6, cut to 81.
    EXPECT_EQ(audio.TrackWidth(), 184);
    EXPECT_EQ(audio.inHandle.getBounds(), juce::Rectangle<int>(46, 27, 8, 17));
    EXPECT_EQ(audio.fadeInHandle.getBounds(), juce::Rectangle<int>(81, 0, 8, 17));
    EXPECT_EQ(audio.fadeOutHandle.getBounds(), juce::Rectangle<int>(110, 0, 8, 17));
    EXPECT_EQ(audio.outHandle.getBounds(), juce::Rectangle<int>(146, 27, 8, 17));
    // The video strip has no row of fade handles hanging above the track, so its in and out
    // handles sit at 17 rather than 27.
    EXPECT_EQ(video.inHandle.getBounds(), juce::Rectangle<int>(46, 17, 8, 17));
    EXPECT_EQ(video.outHandle.getBounds(), juce::Rectangle<int>(146, 17, 8, 17));

    // The snapshot keeps transparency, so alpha 0 below means that nothing was painted there.
    const auto image = drawing::snapshot(audio);
    testing_support::keepScreenshot(image, "audio-envelope.png");
    const auto at = [&](int x, int y) { return image.getPixelAt(x, y); };
    // Bands on rows 0-1, 4-5, 8-9 of the track, cut into 2-pixel dashes.
    for (int row : { 0, 1, 4, 5, 8, 9 })
    {
        EXPECT_TRUE(drawing::near(at(20, 17 + row), 0xffd9d9d9, 2)) << row;
        EXPECT_TRUE(drawing::near(at(22, 17 + row), 0xff000000, 2)) << row;
    }
    // Row 2 belongs to no band, so only the shape could colour it, and x 20 is well before the in
    // point at 54.
    EXPECT_EQ(at(20, 17 + 2).getAlpha(), 0) << "between the bands";
    // The shape: (54, 27) up to (81, 17), along to (118, 17), down to (146, 27).
    EXPECT_TRUE(drawing::near(at(100, 19), LumaraAudioEnvelope::shapeColour, 3)) << "under the top";
    // Probes between the bands on light columns (the black gaps run through).
    EXPECT_TRUE(drawing::near(at(64, 24), LumaraAudioEnvelope::shapeColour, 3)) << "under the rise";
    // The rise climbs 10 pixels over 27 columns, so at x 64 its edge is near y 23.3: 24 is inside
    // the shape and 20 is outside. On the fall the edge at x 140 is near 24.9, so 20 is outside
    // there too.
    EXPECT_EQ(at(64, 20).getAlpha(), 0) << "above the rise";
    EXPECT_EQ(at(140, 20).getAlpha(), 0) << "above the fall";
    EXPECT_EQ(at(52, 24).getAlpha(), 0) << "before the in point";
    EXPECT_TRUE(drawing::near(at(58, 20), 0xff000000, 2)) << "a gap column";

    // Each handle: a 2-pixel bar and a 6 x 8 flag at its corner.
    const struct
    {
        LumaraEnvelopeHandle* handle;
        // barX is 0 for a bar on the left edge and 6 for one on the right; flagY is 0 for a flag
        // at the top and 9 for one that ends on the last row, 9 + 8 = 17.
        int barX, flagY;
    } handles[] = { { &audio.fadeInHandle, 0, 0 },
                    { &audio.fadeOutHandle, 6, 0 },
                    { &audio.outHandle, 0, 9 },
                    { &audio.inHandle, 6, 9 } };
    for (const auto& h : handles)
    {
        const auto shot = drawing::snapshot(*h.handle);
        int filled = 0;
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 8; ++x)
            {
                const bool inBar = x >= h.barX && x < h.barX + 2;
                // The flag test spans the full width, bar included. Eight rows are thus lit over 8
                // pixels and the other nine over 2, which gives 64 + 18 = 82, the same as 2 * 17 +
                // 6 * 8.
                const bool inFlag = y >= h.flagY && y < h.flagY + 8;
                const bool lit = shot.getPixelAt(x, y).getAlpha() > 0;
                filled += lit ? 1 : 0;
                EXPECT_EQ(lit, inBar || inFlag) << h.handle->corner << " at " << x << "," << y;
            }
        EXPECT_EQ(filled, 2 * 17 + 6 * 8);
    }
}

// The pointer's margin is 16 pixels at each end, twice the track's 8, so on a 200-pixel strip
// values run over 168 pixels.
TEST_F(Envelopes, ThePointerMapsWithASixteenPixelMarginAndANarrowStripMapsNothing)
{
    // (100 - 16) / 168 is exactly 0.5. At 10 the quotient is below 0 and at 190 it is above 1, and
    // both are held to the range.
    EXPECT_EQ(audio.ValueAt(100), 0.5f);
    EXPECT_EQ(audio.ValueAt(10), 0.0f);
    EXPECT_EQ(audio.ValueAt(190), 1.0f);
    // At 32 pixels the two margins use up the whole width and the divisor would be 0; below that
    // it would be negative. ValueAt then returns no value.
    for (int w : { 32, 20, 0 })
    {
        audio.setSize(w, 44);
        EXPECT_FALSE(audio.ValueAt(10).has_value()) << w;
        // A drag on such a strip stores nothing.
        const auto before = pointsOf(scene());
        drag(audio, audio.fadeInHandle, 5);
        EXPECT_EQ(pointsOf(scene()), before) << w;
        // With no value to store, the hold must not stay behind either, or later changes would
        // wait for a release that has already happened.
        EXPECT_FALSE(scene().envelope_hold.get());
    }
}

// Each handle is dragged through the peer and compared with its rule applied once, directly, to a
// second scene.
TEST_F(Envelopes, EachHandleDragsItsPointHoldingTheEnvelopeUntilRelease)
{
    const struct
    {
        const char* what;
        LumaraEnvelopeBase* envelope;
        LumaraEnvelopeHandle* handle;
        // The audio in and out handles pass true and take their fade along; the video in handle
        // passes false. The video out rule is written out here: for 0.101 it lowers in from 0.25
        // to 0.101 as well and leaves the two fade points at 0.4 and 0.6.
        std::function<void(Scene&, float)> rule;
    } cases[] = {
        { "audio in", &audio, &audio.inHandle, [](Scene& s, float v) { s.SetInPoint(v, true); } },
        { "audio out", &audio, &audio.outHandle, [](Scene& s, float v) { s.SetOutPoint(v, true); } },
        { "audio fade-in", &audio, &audio.fadeInHandle, [](Scene& s, float v) { SetFadeInEnd(s, v); } },
        { "audio fade-out", &audio, &audio.fadeOutHandle, [](Scene& s, float v) { SetFadeOutStart(s, v); } },
        { "video in", &video, &video.inHandle, [](Scene& s, float v) { s.SetInPoint(v, false); } },
        { "video out", &video, &video.outHandle,
          [](Scene& s, float v) {
              if (s.media_in_start.get() > v)
                  s.media_in_start.set(v);
              s.media_out_end.set(v);
          } },
    };
    for (const auto& c : cases)
        for (int x : { 100, 33 }) // 0.5, and 0.101 below the in point
        {
            SCOPED_TRACE(juce::String(c.what) + " to " + juce::String(x));
            // Every drag starts from the standard points, so rows do not depend on their order.
            setPoints(scene(), standard);
            Scene expected;
            setPoints(expected, standard);
            // The same mapping as ValueAt on a 200-pixel strip: 33 gives 17 / 168, about 0.101. It
            // is done in float in the same steps, because the points are compared exactly below.
            c.rule(expected, (static_cast<float>(x) - 16.0f) / 168.0f);
            // Read inside the callback, while the button is still down; after drag returns the
            // hold is already gone.
            bool heldWhilePressed = false;
            drag(*c.envelope, *c.handle, x, [&] { heldWhilePressed = scene().envelope_hold.get(); });
            EXPECT_TRUE(heldWhilePressed);
            EXPECT_FALSE(scene().envelope_hold.get());
            EXPECT_EQ(pointsOf(scene()), pointsOf(expected));
        }
    // The handles followed.
    setPoints(scene(), standard);
    // 8 + 0.4 * 184 = 81.6, cut to 81: the handle also follows points set from outside a drag.
    EXPECT_EQ(audio.fadeInHandle.getX(), 81);
    testing_support::keepScreenshot(host.grab(), "envelopes.png");
}

// While shown is false the handles stay where they were, and turning it on must place them without
// waiting for another change of a point.
TEST_F(Envelopes, AHiddenEnvelopeKeepsItsHandlesAndShownPlacesThemAtOnce)
{
    audio.shown.set(false);
    scene().media_in_start.set(0.0f);
    scene().media_out_end.set(1.0f);
    EXPECT_EQ(audio.inHandle.getX(), 46);
    EXPECT_EQ(audio.outHandle.getX(), 146);
    audio.shown.set(true);
    // In at 0 puts the handle's right edge on the track's start at 8, so x is 0. Out at 1 puts its
    // left edge on the track's end, 8 + 184 = 192.
    EXPECT_EQ(audio.inHandle.getX(), 0);
    EXPECT_EQ(audio.outHandle.getX(), 192);
    // Bad points from the console stay on the track.
    scene().media_in_start.set(NAN);
    scene().media_out_end.set(1e9f);
    // NaN compares false with everything, so an ordinary range limit lets it through, and turning
    // it into a pixel position is undefined. It has to be caught on its own and is placed like 0;
    // 1e9 is held to 1.
    EXPECT_EQ(audio.inHandle.getX(), 0);
    EXPECT_EQ(audio.outHandle.getX(), 192);
}

// The whole panel on top of the rig's session and fake console. The fixture does the inspector's
// work: it gives the panel its inputs and sizes it from contentHeight.
class MediaEditor : public lumara_ui_test::LumaraConsoleRig
{
protected:
    void SetUp() override
    {
        lumara_ui_test::LumaraConsoleRig::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the panel would be built on a session that failed to start.
        if (HasFatalFailure())
            return;
        bind();
        panel = std::make_unique<MediaPanel>(*session, target, edited, group, drops);
        host.setLookAndFeel(&look);
        ASSERT_TRUE(host.showOnDisplay());
        host.addAndMakeVisible(*panel);
        host.addAndMakeVisible(elsewhere);
        // Below and to the right of the panel at its tallest, so the two never overlap. It also
        // serves as the source component of the simulated library drags.
        elsewhere.setBounds(500, 600, 80, 30);
        // The panel reports the height it needs and its owner applies it. It therefore has no size
        // until contentHeight first changes, and clicks need showFor to have run.
        heights = panel->contentHeight.changed.connect([this](int h) { panel->setBounds(10, 10, 300, h); });
    }
    void TearDown() override
    {
        // The handler dereferences panel, so it is cut off before panel is reset.
        heights.disconnect();
        panel.reset();
        // These links tie edited to the rig's model and have to go before the base TearDown takes
        // the rig down.
        editLinks.clear();
        host.removeAllChildren();
        host.setLookAndFeel(nullptr);
        lumara_ui_test::LumaraConsoleRig::TearDown();
    }
    Scene& scene() { return edited.mediaScene; }
    // The inspector's part: the media group, the console, shown.
    void showFor(int index, const juce::String& file)
    {
        // shown comes last, so the group, index, file and console are all in place when the panel
        // first appears.
        group.set(ToggleGroup::Media);
        edited.index.set(index);
        scene().file_path.set(file);
        panel->target.set(uid);
        panel->shown.set(true);
    }
    void click(juce::Component& c) { host.click(host.getLocalPoint(&c, c.getLocalBounds().getCentre())); }
    // The peer hands the key to whatever component has the keyboard focus, so the field to type
    // into must have been clicked first.
    void key(const juce::KeyPress& k) { host.getPeer()->handleKeyPress(k); }
    // Opens the field's editor by a click, types text and presses Return.
    void typeInto(EnvelopeSpinner& field, const juce::String& text)
    {
        // The label makes its text editor only while it is being edited; before the click
        // getCurrentTextEditor would return null.
        click(field.getValueLabel());
        auto* editor = field.getValueLabel().getCurrentTextEditor();
        // This leaves the helper only. The calling test goes on and fails again on its own
        // expectations.
        ASSERT_NE(editor, nullptr);
        // With the old text selected, the first key replaces it; otherwise 30 typed into a field
        // showing 40 would be added to it.
        editor->selectAll();
        for (auto c : text)
            key(juce::KeyPress(static_cast<int>(c), 0, c));
        key(juce::KeyPress(juce::KeyPress::returnKey));
        // Runs the message loop briefly, so that work posted by the commit is done before the
        // caller reads the points.
        pumpFor(30);
    }
    juce::Image grab() { return host.grabSettled(); }

    LumaraLookAndFeel look;
    window_testing::HostWindow host { 0xff101820, 700, 700 };
    juce::TextButton elsewhere { "elsewhere" };
    MediaSceneWithIndex edited;
    Property_Base<ToggleGroup> group { ToggleGroup::None };
    MediaDropSignal drops;
    std::vector<sigslot::scoped_connection> editLinks;
    std::unique_ptr<MediaPanel> panel;
    sigslot::scoped_connection heights;
};

// One row for each kind of input, with the height the panel asks for and which of its four parts
// are visible.
TEST_F(MediaEditor, PartsAndHeightFollowTheFile)
{
    EXPECT_EQ(panel->contentHeight.get(), 0) << "nothing before the first update";
    const struct
    {
        // An index of -1 stands for no scene, and console false for an empty UID. Both show none
        // of the parts yet keep the height of the empty drop area, 134. A path of "/" counts as no
        // file, and extensions match in either case.
        int index;
        bool console;
        const char* file;
        MediaPlayMode play;
        int height;
        bool drop, name, audio, video;
    } cases[] = {
        { -1, true, "clip.wav", {}, 134, false, false, false, false },
        { 1, false, "clip.wav", {}, 134, false, false, false, false },
        { 1, true, "", {}, 134, true, false, false, false },
        { 1, true, "/", {}, 134, true, false, false, false },
        { 1, true, "clip.WAV", {}, 314, false, true, true, false },
        { 1, true, "clip.mp4", { 1, 0 }, 160, false, true, false, true },
        { 1, true, "clip.MP4", { 3, 2 }, 189, false, true, false, true },
        { 1, true, "logo.png", {}, 46, false, true, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file + juce::String(" ") + juce::String(c.index) + (c.console ? "" : " no console"));
        // Hidden while the inputs change, so each row is judged on its complete set and not on a
        // mix with the row before.
        panel->shown.set(false);
        scene().next_scene_type.set(c.play);
        group.set(ToggleGroup::Media);
        edited.index.set(c.index);
        scene().file_path.set(c.file);
        panel->target.set(c.console ? uid : BaseSessionInfo::UID {});
        panel->shown.set(true);
        // Rows without a console call Update themselves instead of relying on shown to bring one
        // about.
        if (!c.console)
            panel->Update();
        EXPECT_EQ(panel->contentHeight.get(), c.height);
        EXPECT_EQ(panel->dropTarget->isVisible(), c.drop);
        EXPECT_EQ(panel->fileNameLabel.isVisible(), c.name);
        EXPECT_EQ(panel->audioPanel->isVisible(), c.audio);
        EXPECT_EQ(panel->videoPanel->isVisible(), c.video);
        if (c.audio)
        {
            EXPECT_EQ(panel->audioPanel->getHeight(), 259);
            // The toggle's row ends on the panel's lower edge: 198 + 61 = 259.
            EXPECT_EQ(panel->audioPanel->pressModeToggle.getBounds(), juce::Rectangle<int>(0, 198, 68, 61));
            testing_support::keepScreenshot(grab(), "media-panel-audio.png");
        }
        // Only the row with play kind 3 has the switch-to button, which is what raises the height
        // from 160 to 189.
        if (c.video && c.play.kind == 3)
        {
            EXPECT_EQ(panel->videoPanel->switchToButton->getHeight(), 20);
            EXPECT_TRUE(panel->videoPanel->switchToButton->isVisible());
            testing_support::keepScreenshot(grab(), "media-panel-video.png");
        }
    }
    // Another group hides the content; a long path stays on one line.
    scene().file_path.set(juce::String::repeatedString("x", 296) + ".png");
    // 296 characters and the 4 of ".png": the label holds the full path. A minimum scale of 1
    // keeps JUCE from squeezing the glyphs to fit more of it in.
    EXPECT_EQ(panel->fileNameLabel.getText().length(), 300);
    EXPECT_EQ(panel->fileNameLabel.getMinimumHorizontalScale(), 1.0f);
    testing_support::keepScreenshot(grab(), "media-panel-long-name.png");
    group.set(ToggleGroup::Overlay);
    EXPECT_FALSE(panel->content.isVisible());
}

// The drop area only announces a drop, as a pair of scene index and file name; storing the file is
// left to whoever listens to the signal.
TEST_F(MediaEditor, TheDropAreaTakesOnlyLibraryItemsAndAsksOnce)
{
    showFor(2, "");
    auto& drop = *panel->dropTarget;
    // Declared before the connection, so the handler is disconnected before the vector it writes
    // to is destroyed.
    std::vector<std::pair<int, juce::String>> asked;
    sigslot::scoped_connection log = drops.connect([&](std::pair<int, juce::String> p) { asked.push_back(p); });
    const auto details = [&](const juce::var& description) {
        return juce::DragAndDropTarget::SourceDetails(description, &elsewhere, {});
    };
    // The prefix has to be there and in capitals, and a description that is not a string is
    // refused.
    EXPECT_FALSE(drop.isInterestedInDragSource(details("intro.mp4")));
    EXPECT_FALSE(drop.isInterestedInDragSource(details("lmrmedia#intro.mp4")));
    EXPECT_FALSE(drop.isInterestedInDragSource(details(juce::var(7))));
    ASSERT_TRUE(drop.isInterestedInDragSource(details("LMRMEDIA#intro.mp4")));
    const auto empty = drawing::snapshot(drop);
    drop.itemDragEnter(details("LMRMEDIA#intro.mp4"));
    // The hovered name is what follows the # sign, and leaving the area empties it again.
    EXPECT_EQ(drop.getHoveredName(), "intro.mp4");
    const auto hovered = drawing::snapshot(drop);
    testing_support::keepScreenshot(hovered, "media-drop-hovered.png");
    EXPECT_TRUE(drawing::near(hovered.getPixelAt(10, 10), 0xff6c6c6c, 2)) << "the grey field";
    EXPECT_FALSE(drawing::near(empty.getPixelAt(10, 10), 0xff6c6c6c, 2));
    drop.itemDragExit(details("LMRMEDIA#intro.mp4"));
    EXPECT_EQ(drop.getHoveredName(), "");
    drop.itemDragEnter(details("LMRMEDIA#intro.mp4"));
    drop.itemDropped(details("LMRMEDIA#intro.mp4"));
    // Entering twice and leaving once must ask for nothing; only the drop does.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(2, juce::String("intro.mp4")));
    EXPECT_EQ(scene().file_path.get(), "") << "the panel never writes the file itself";
}

// Walks once round the press modes and then uses the loop and replay toggles in the mode where
// both are enabled.
TEST_F(MediaEditor, AudioTogglesCyclePressModeLoopAndReplay)
{
    showFor(1, "clip.wav");
    auto& audio = *panel->audioPanel;
    const struct
    {
        FlexPad::PressModeType mode;
        const char* text;
        const char* loop;
        const char* replay;
        // Loop is disabled only in one-shot and replay is enabled only in toggle. In one-shot the
        // replay caption still reads Replay, although the scene's replay flag has not been set.
        bool loopEnabled, replayEnabled;
    } cycle[] = {
        { FlexPad::hold, "Hold", "Loop Off", "Continue", true, false },
        { FlexPad::oneShot, "1 Shot", "Loop Off", "Replay", false, false },
        { FlexPad::toggle, "Toggle", "Loop Off", "Continue", true, true },
    };
    // Starting from toggle makes the first click wrap round to hold, so three clicks cover the
    // cycle and end on toggle again, which the clicks on loop and replay below depend on.
    scene().press_mode.set(FlexPad::toggle);
    for (const auto& c : cycle)
    {
        click(audio.pressModeToggle);
        EXPECT_EQ(scene().press_mode.get(), c.mode);
        EXPECT_EQ(audio.pressModeToggle.getButtonText(), c.text);
        EXPECT_EQ(audio.loopToggle.getButtonText(), c.loop);
        EXPECT_EQ(audio.replayToggle.getButtonText(), c.replay);
        EXPECT_EQ(audio.loopToggle.isEnabled(), c.loopEnabled);
        EXPECT_EQ(audio.replayToggle.isEnabled(), c.replayEnabled);
        EXPECT_NEAR(audio.replayToggle.getAlpha(), c.replayEnabled ? 1.0f : 0.5f, 0.01f);
        if (c.mode == FlexPad::oneShot)
            testing_support::keepScreenshot(grab(), "media-panel-one-shot.png");
    }
    // A leftover switch-to with target 2 shows that the loop toggle overwrites the kind and the
    // target together: {3, 2} becomes {1, 0}, and the next click gives {0, 0}.
    scene().next_scene_type.set({ 3, 2 });
    click(audio.loopToggle);
    EXPECT_EQ(scene().next_scene_type.get(), (MediaPlayMode { 1, 0 }));
    EXPECT_EQ(audio.loopToggle.getButtonText(), "Loop On");
    click(audio.loopToggle);
    EXPECT_EQ(scene().next_scene_type.get(), (MediaPlayMode { 0, 0 }));
    click(audio.replayToggle);
    EXPECT_TRUE(scene().replay.get());
    EXPECT_EQ(audio.replayToggle.getButtonText(), "Replay");
    EXPECT_FALSE(audio.loopToggle.getToggleState()) << "the audio toggles never take the on state";
    // A value outside the three modes gets an empty caption instead of one of theirs.
    scene().press_mode.set(static_cast<FlexPad::PressModeType>(7));
    EXPECT_EQ(audio.pressModeToggle.getButtonText(), "");
}

// The three video toggles act as a choice of one: clicking one replaces the end action that was
// set.
TEST_F(MediaEditor, VideoTogglesSetTheEndActionAndSwitchToKeepsItsTarget)
{
    showFor(1, "clip.mp4");
    auto& video = *panel->videoPanel;
    scene().next_scene_type.set({ 4, 5 });
    click(video.switchToToggle);
    // Kind 4 is already a switch-to, so clicking the toggle again must not reset the kind or lose
    // target 5.
    EXPECT_EQ(scene().next_scene_type.get(), (MediaPlayMode { 4, 5 }));
    click(video.loopToggle);
    EXPECT_EQ(scene().next_scene_type.get(), (MediaPlayMode { 1, 0 }));
    EXPECT_TRUE(video.loopToggle.getToggleState());
    EXPECT_FALSE(video.switchToButton->isVisible());
    click(video.switchToToggle);
    // Loop has cleared the kind and the target, so switch-to now starts afresh at {2, 0} instead
    // of returning to {4, 5}.
    EXPECT_EQ(scene().next_scene_type.get(), (MediaPlayMode { 2, 0 }));
    EXPECT_TRUE(video.switchToButton->isVisible());
    EXPECT_EQ(panel->contentHeight.get(), 189);
    click(video.onceToggle);
    EXPECT_EQ(scene().next_scene_type.get(), (MediaPlayMode { 0, 0 }));
    EXPECT_TRUE(video.onceToggle.getToggleState());
    EXPECT_EQ(panel->contentHeight.get(), 160);
    // Bad end actions from the console draw nothing switched.
    scene().next_scene_type.set({ 9, -1 });
    EXPECT_FALSE(video.onceToggle.getToggleState());
    EXPECT_FALSE(video.switchToButton->isVisible());
}

// Paints a lone toggle straight into an image, so that each combination of states can be set
// without a pointer.
TEST_F(MediaEditor, TogglesDrawTheirStatesAndLayOutGlyphAndText)
{
    ToggleWithLabel toggle(3);
    toggle.setSize(68, 70);
    toggle.setEdgeIndent(20);
    toggle.setButtonText("Loop");
    toggle.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    toggle.setColour(juce::TextButton::textColourOnId, juce::Colours::black);
    // The picture keeps 10 pixels free at each side, 68 - 20 = 48, and ends at y 40, 8 pixels
    // above the caption that starts at 48.
    EXPECT_EQ(toggle.getImageBounds(), juce::Rectangle<float>(10, 10, 48, 30));
    EXPECT_EQ(toggle.getTextArea(), juce::Rectangle<int>(0, 48, 68, 15));
    const struct
    {
        bool on, down, enabled;
        // The disabled look has the same background as the plain off look, so those two can be
        // told apart only by the caption.
        juce::uint32 background;
    } looks[] = {
        { false, false, true, 0xff375266 }, { true, false, true, 0xffffffff },   { false, true, true, 0xff273a48 },
        { true, true, true, 0xffb6b6b6 },   { false, false, false, 0xff375266 },
    };
    for (const auto& l : looks)
    {
        toggle.setToggleState(l.on, juce::dontSendNotification);
        toggle.setEnabled(l.enabled);
        juce::Image image(juce::Image::ARGB, 68, 70, true);
        juce::Graphics g(image);
        toggle.paintButton(g, false, l.down);
        // Row 5 lies above the picture, which starts at 10, so this pixel shows the background
        // alone.
        EXPECT_TRUE(drawing::near(image.getPixelAt(34, 5), l.background, 1)) << l.on << l.down;
        // The caption: white at full or at half alpha over the field.
        int brightest = 0;
        // Smoothed letter edges make any fixed pixel unreliable, so the brightest red value in the
        // caption area stands for the text colour.
        for (int y = 48; y < 63; ++y)
            for (int x = 0; x < 68; ++x)
                brightest = std::max(brightest, static_cast<int>(image.getPixelAt(x, y).getRed()));
        if (!l.on && !l.down)
        {
            if (l.enabled)
                EXPECT_GT(brightest, 0xf0) << "white text";
            else
            {
                // White at alpha 0x80 over a red of 0x37 gives about 55 + 200 / 2 = 155, or 0x9b,
                // between the two limits; full white would be 255.
                EXPECT_LT(brightest, 0xc8) << "alpha 0x80 over the blue";
                EXPECT_GT(brightest, 0x80);
            }
        }
        if (!l.enabled)
            testing_support::keepScreenshot(image, "toggle-with-label-disabled.png");
    }
}

// Fields show points as whole percentages and apply the same rules as the handles. After a commit
// they show the value that was stored, not the one typed.
TEST_F(MediaEditor, FieldsShowWholePercentagesAndTypedValuesFollowTheRules)
{
    showFor(1, "clip.wav");
    auto& audio = *panel->audioPanel;
    setPoints(scene(), standard);
    EXPECT_EQ(audio.fadeInSpinner->getValueLabel().getText(), "40");
    const struct
    {
        // Typing 10 for the fade-in stops at the in point and shows 25. Out to 53 moves by -0.22
        // and takes the fade-out from 0.6 to 0.38, which pulls the fade-in down from 0.4. Out to
        // 59 moves it only to 0.44, so the fade-in stays. In at 150 is held to 1 and pushes the
        // rest there.
        EnvelopeSpinner* field;
        const char* typed;
        Points expected;
        const char* shown;
    } cases[] = {
        { audio.fadeInSpinner.get(), "30", { 0.25f, 0.3f, 0.6f, 0.75f }, "30" },
        { audio.fadeInSpinner.get(), "10", { 0.25f, 0.25f, 0.6f, 0.75f }, "25" },
        { audio.fadeInSpinner.get(), "150", { 0.25f, 0.75f, 0.75f, 0.75f }, "75" },
        { audio.outSpinner.get(), "53", { 0.25f, 0.38f, 0.38f, 0.53f }, "53" },
        { audio.outSpinner.get(), "59", { 0.25f, 0.4f, 0.44f, 0.59f }, "59" },
        { audio.inSpinner.get(), "150", { 1.0f, 1.0f, 1.0f, 1.0f }, "100" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // Back to the standard points before typing, as the row before has moved them.
        setPoints(scene(), standard);
        typeInto(*c.field, c.typed);
        const auto got = pointsOf(scene());
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-6f) << i;
        EXPECT_EQ(c.field->getValueLabel().getText(), juce::String(c.shown));
    }
    scene().media_in_start.set(NAN);
    // A point that is not a number leaves the field empty instead of showing a made-up percentage.
    EXPECT_EQ(audio.inSpinner->getValueLabel().getText(), "");
    testing_support::keepScreenshot(grab(), "media-panel-fields.png");
}

// Follows edits through the chained model to the fake console. While the envelope is held nothing
// may be sent; the release sends the final points.
TEST_F(MediaEditor, DraggedPointsReachTheConsoleOnceAtRelease)
{
    // Scene C, chained as the Scene Builder does.
    chain(model().mediaScenes[2], edited.mediaScene, &editLinks);
    showFor(2, "clip.WAV");
    setPoints(scene(), standard);
    MediaSceneWithIndex& shared = edited;
    // A second envelope on the scene the panel edits, placed below the panel. As a local it is
    // destroyed, and so leaves the host, before TearDown runs.
    LumaraAudioEnvelope envelope(shared);
    host.addAndMakeVisible(envelope);
    envelope.setBounds(20, 500, 400, 44);
    envelope.shown.set(true);
    // Console paths count scenes from 1, so index 2 is number 3.
    const std::string base = "/show/MediaFiles/3/";
    const char* leaves[] = { "media_in_start", "media_in_end", "media_out_start", "media_out_end" };
    const auto count = [&](const char* leaf) { return sent(base + leaf).size(); };
    // Lets the messages from setting up the scene go out before the log is cleared, so the counts
    // below hold only what the drag sends.
    pumpFor(200);
    osc.clearLog();

    // A handle dragged: nothing while held, each point once at release.
    auto& peer = *host.getPeer();
    const int left = juce::ModifierKeys::leftButtonModifier;
    auto at = host.getLocalPoint(&envelope.fadeInHandle, envelope.fadeInHandle.getLocalBounds().getCentre()).toFloat();
    testing_support::sendMouse(peer, at, 0);
    testing_support::sendMouse(peer, at, left);
    // Five steps of 8 pixels, 40 in all, over the 400 - 32 = 368 pixels that carry values: about
    // 0.11, which keeps the fade-in end below the fade-out start at 0.6.
    for (int i = 0; i < 5; ++i)
    {
        at += juce::Point<float>(8.0f, 0.0f);
        testing_support::sendMouse(peer, at, left);
        pumpFor(20);
    }
    // A longer wait with the button still down, so that a send that is merely delayed would show
    // up as well.
    pumpFor(200);
    for (auto* leaf : leaves)
        EXPECT_EQ(count(leaf), 0u) << "while held: " << leaf;
    EXPECT_GT(scene().media_in_end.get(), 0.4f);
    testing_support::sendMouse(peer, at, 0);
    // All four points are expected, though the drag moved only the fade-in end. Fatal, because the
    // last message is read further down and must exist.
    for (auto* leaf : leaves)
        ASSERT_TRUE(awaitSent(base + leaf, 1)) << leaf;
    // Waits on after the first arrival, so a second copy of a message would be counted.
    pumpFor(200);
    for (auto* leaf : leaves)
        EXPECT_EQ(count(leaf), 1u) << "once: " << leaf;
    // The console gets the number as text, hence a tolerance instead of an exact comparison.
    EXPECT_NEAR(std::stof(sent(base + "media_in_end").back().arguments.at(0).text), scene().media_in_end.get(), 1e-5);

    // A field's caption dragged: the same.
    osc.clearLog();
    auto& caption = panel->audioPanel->fadeInSpinner->getCaption();
    at = host.getLocalPoint(&caption, caption.getLocalBounds().getCentre()).toFloat();
    testing_support::sendMouse(peer, at, 0);
    testing_support::sendMouse(peer, at, left);
    // Twelve pixels to the left in four steps. The caption has to hold the envelope just as a
    // handle does.
    for (int i = 0; i < 4; ++i)
    {
        at += juce::Point<float>(-3.0f, 0.0f);
        testing_support::sendMouse(peer, at, left);
        pumpFor(20);
    }
    pumpFor(200);
    for (auto* leaf : leaves)
        EXPECT_EQ(count(leaf), 0u) << "caption held: " << leaf;
    testing_support::sendMouse(peer, at, 0);
    for (auto* leaf : leaves)
        EXPECT_TRUE(awaitSent(base + leaf, 1)) << leaf;

    // A typed value: one message of the changed point.
    pumpFor(200);
    // Cleared after the wait, so late messages of the caption drag are not taken for the typed
    // value's.
    osc.clearLog();
    typeInto(*panel->audioPanel->fadeInSpinner, "30");
    ASSERT_TRUE(awaitSent(base + "media_in_end", 1));
    pumpFor(200);
    EXPECT_EQ(count("media_in_end"), 1u);
    EXPECT_EQ(sent(base + "media_in_end").back().arguments.at(0).text, "0.3");
    testing_support::keepScreenshot(grab(), "media-panel-story.png");
}

// The preview display alone, at 768 x 432. It starts unshown, so each test decides what is set
// before the first show.
class MediaPreview : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.showOnDisplay());
        host.addAndMakeVisible(display);
        display.setBounds(0, 0, 768, 432);
        edited.index.set(2);
        setPoints(edited.mediaScene, standard);
    }
    void TearDown() override { host.removeAllChildren(); }
    // shown and the component's visibility are separate switches: the first makes the display
    // follow the scene, the second lets JUCE draw it. Both change together here.
    void show(bool on)
    {
        display.shown.set(on);
        display.setVisible(on);
    }

    window_testing::HostWindow host { 0xff101820, 768, 432 };
    MediaSceneWithIndex edited;
    MediaDisplay display { edited };
};

// A table checks which strip appears for which file, then the audio layout is checked in numbers
// and pixels.
TEST_F(MediaPreview, ASoundShowsItsGlyphAndStripAndAClipItsInOutStrip)
{
    const struct
    {
        const char* file;
        // With index -1 even a valid sound file shows nothing.
        int index;
        bool audio, video;
    } cases[] = {
        { "clip.wav", 2, true, false },  { "clip.WAV", 2, true, false }, { "clip.mp4", 2, false, true },
        { "logo.png", 2, false, false }, { "", 2, false, false },        { "clip.wav", -1, false, false },
    };
    show(true);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file + juce::String(" ") + juce::String(c.index));
        edited.mediaScene.file_path.set(c.file);
        edited.index.set(c.index);
        EXPECT_EQ(display.audioDisplay->isVisible(), c.audio);
        EXPECT_EQ(display.videoDisplay->isVisible(), c.video);
        // Each strip's shown has to match its visibility, or an invisible envelope would go on
        // following the points.
        EXPECT_EQ(display.audioDisplay->envelope.shown.get(), c.audio);
        EXPECT_EQ(display.videoDisplay->envelope.shown.get(), c.video);
    }
    edited.index.set(2);
    edited.mediaScene.file_path.set("clip.wav");
    auto& audio = *display.audioDisplay;
    // Centred in the display: (768 - 114) / 2 = 327 and (432 - 104) / 2 = 164.
    EXPECT_EQ(audio.getIconArea(), juce::Rectangle<float>(327, 164, 114, 104));
    EXPECT_EQ(audio.envelope.getBounds(), juce::Rectangle<int>(31, 351, 706, 44));
    // The track begins 8 pixels in and 17 down inside the envelope, below the row of fade handles;
    // 706 - 16 leaves it 690 wide.
    const auto track = audio.envelope.getBounds().getPosition() + juce::Point<int>(8, 17);
    EXPECT_EQ(track, juce::Point<int>(39, 368));
    EXPECT_EQ(audio.envelope.TrackWidth(), 690);
    EXPECT_EQ(audio.envelope.TrackHeight(), 10);
    const auto image = drawing::snapshot(display);
    testing_support::keepScreenshot(image, "media-display-audio.png");
    int purple = 0;
    for (int y = 164; y < 268; ++y)
        for (int x = 327; x < 441; ++x)
            purple += drawing::near(image.getPixelAt(x, y), MediaDisplay::iconColour, 2) ? 1 : 0;
    // A fifth of the area, about 2371 of 11856 pixels, proves that the glyph was drawn in its
    // colour without fixing its exact outline.
    EXPECT_GT(purple, 114 * 104 / 5) << "the glyph in the handles' purple";
    EXPECT_EQ(image.getPixelAt(300, 150).getAlpha(), 0) << "nothing drawn outside the glyph";
    EXPECT_TRUE(drawing::near(image.getPixelAt(40, 368), 0xffd9d9d9, 2)) << "the track's first band";

    edited.mediaScene.file_path.set("clip.mp4");
    EXPECT_EQ(display.videoDisplay->envelope.getBounds(), juce::Rectangle<int>(31, 351, 706, 44));
    EXPECT_EQ(display.videoDisplay->envelope.inHandle.getParentComponent(), &display.videoDisplay->envelope);
    testing_support::keepScreenshot(drawing::snapshot(display), "media-display-video.png");
}

// Hiding must stop the display from reacting to points and index, and showing it again must catch
// up with both in one go.
TEST_F(MediaPreview, AHiddenDisplayStopsFollowingAndShownPlacesTheHandlesAtOnce)
{
    edited.mediaScene.file_path.set("clip.wav");
    show(true);
    auto& envelope = display.audioDisplay->envelope;
    // Read rather than computed, because the test needs only that this position stays the same
    // while hidden.
    const int atQuarter = envelope.inHandle.getX();
    show(false);
    EXPECT_FALSE(display.audioDisplay->isVisible());
    edited.mediaScene.media_in_start.set(0.0f);
    EXPECT_EQ(envelope.inHandle.getX(), atQuarter) << "hidden: not followed";
    edited.index.set(4);
    EXPECT_FALSE(display.audioDisplay->isVisible()) << "another media scene while hidden";
    show(true);
    EXPECT_TRUE(display.audioDisplay->isVisible());
    EXPECT_EQ(envelope.inHandle.getX(), 0) << "placed at once";
    // Bad points from the console stay on the track.
    edited.mediaScene.media_out_end.set(NAN);
    edited.mediaScene.media_out_start.set(1e9f);
    // NaN is placed like 0, where the out handle starts at the track's left edge, 8. The fade-out
    // handle ends at its point, so 1e9, held to 1, gives 690 without that offset. Each handle is
    // limited on its own: out may stand left of the fade-out.
    EXPECT_EQ(envelope.outHandle.getX(), 8);
    EXPECT_EQ(envelope.fadeOutHandle.getX(), 690);
}

} // namespace
