// The Scene Builder in the running program, the console a fake on loopback:
// opened by its tab through the peer, its header and the console's live
// picture (GStreamer's RTSP server at the fake's address), a pad lit by the console's
// LED colour in the window's grab, AUTO held and released by the peer, a
// transition chosen, REC clicked and the console's record time shown, the
// console's inspect mode with its frame and the preview item followed, and
// console values out of range shown clamped or bound to nothing.
#include "tests/app/SceneBuilderOnDesk.h"

#include "platform/desktop/X11Display.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PreviewColour.h"
#include "tests/support/RtspTestServer.h"
#include "tests/support/Screenshots.h"
#include "tests/support/Threads.h"
#include "tests/ui/common/Drawing.h"
#include "ui/lumara/kit/LumaraLookAndFeelWithTitlebar.h"
#include "ui/lumara/mixer/RecStreamViewPanel.h"
#include "ui/lumara/scenebuilder/LumaraSceneBuilderComponent.h"
#include "ui/lumara/scenebuilder/PadsPanel.h"
#include "ui/lumara/scenebuilder/RTSPComponent.h"
#include "ui/lumara/scenebuilder/TransitionsPanel.h"
#include "ui/lumara/scenebuilder/VideoPanel.h"
#include "ui/lumara/sceneedit/SceneEditRecords.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing_support::pumpFor;
using testing_support::pumpUntil;

int countPixelsNear(const juce::Image& shot, juce::Rectangle<int> box, juce::uint32 argb, int tolerance)
{
    int n = 0;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            n += drawing::near(shot.getPixelAt(x, y), argb, tolerance) ? 1 : 0;
    return n;
}

class SceneBuilderInProgram : public app_test::SceneBuilderOnDesk
{
protected:
    static void SetUpTestSuite() { server = new testing_support::RtspTestServer("127.0.0.2"); }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    static inline testing_support::RtspTestServer* server = nullptr;

    std::vector<std::pair<int, int>> buttonMessages() const
    {
        std::vector<std::pair<int, int>> found;
        for (const auto& m : desk.consoles.front()->osc.messages())
            if (m.address == "/device/button" && m.arguments.size() == 2)
                found.emplace_back(int(m.arguments[0].number), int(m.arguments[1].number));
        return found;
    }
    std::vector<std::string> textsUnder(const std::string& address) const
    {
        std::vector<std::string> found;
        for (const auto& m : desk.consoles.front()->osc.messages())
            if (m.address == address && !m.arguments.empty())
                found.push_back(m.arguments[0].text.empty() ? std::to_string(int(m.arguments[0].number))
                                                            : m.arguments[0].text);
        return found;
    }
    std::vector<std::string> addresses() const
    {
        std::vector<std::string> out;
        for (const auto& m : desk.consoles.front()->osc.messages())
            out.push_back(m.address);
        return out;
    }

};

} // namespace

TEST_F(SceneBuilderInProgram, PadsTransitionRecordAndInspectReachTheConsoleAndBack)
{
    ASSERT_TRUE(server->started()) << "the loopback RTSP server did not start";
    const auto clip = server->make({ "red.mp4", testing_support::colourClip("red"), testing_support::h264Pipeline });
    ASSERT_FALSE(clip.empty());
    const auto red = testing_support::previewColourOf(clip, 320, 180);
    ASSERT_NO_FATAL_FAILURE(selectStage());
    ASSERT_NO_FATAL_FAILURE(openSceneBuilder());
    auto& content = builder();
    EXPECT_EQ(window().device.get(), stage);
    auto& title = *dynamic_cast<LumaraLookAndFeelWithTitlebar::CustomPanel*>(window().getMaximiseButton());
    EXPECT_EQ(title.getNameLabel().getText(), "Stage");

    // "PGM" with its red dot left of it.
    const auto dot = inWindow(content, { 974, 54 });
    auto shot = grabWhen(
        [&](const juce::Image& s) { return drawing::near(s.getPixelAt(dot.x, dot.y), 0xffff0055, 3); });
    testing_support::keepScreenshot(shot, "scenebuilder-program-pgm.png");
    EXPECT_TRUE(drawing::near(shot.getPixelAt(dot.x, dot.y), 0xffff0055, 3))
        << drawing::hex(shot.getPixelAt(dot.x, dot.y));

    // The console's stream, drawn by the window's OpenGL context.
    const auto centre = inWindow(content, content.previewBounds().getCentre());
    const auto redArgb = juce::Colour(juce::uint8(red[0]), juce::uint8(red[1]), juce::uint8(red[2])).getARGB();
    shot = grabWhen([&](const juce::Image& s) { return drawing::near(s.getPixelAt(centre.x, centre.y), redArgb, 3); });
    testing_support::keepScreenshot(shot, "scenebuilder-program-preview.png");
    EXPECT_TRUE(drawing::near(shot.getPixelAt(centre.x, centre.y), redArgb, 3))
        << drawing::hex(shot.getPixelAt(centre.x, centre.y)) << " for " << drawing::hex(juce::Colour(redArgb));

    // The console lights its third scene button green: pad C shows it.
    auto& padC = *content.pads().scenePads[2];
    const auto padPoint = inWindow(padC, { 8, 8 });
    ASSERT_TRUE(fake().sendMessage({ "/device/buttons/3/colour", { std::int32_t(5) } }));
    shot = grabWhen(
        [&](const juce::Image& s) { return drawing::near(s.getPixelAt(padPoint.x, padPoint.y), 0xff1fef81, 3); });
    testing_support::keepScreenshot(shot, "scenebuilder-program-pad-c.png");
    EXPECT_TRUE(drawing::near(shot.getPixelAt(padPoint.x, padPoint.y), 0xff1fef81, 3))
        << drawing::hex(shot.getPixelAt(padPoint.x, padPoint.y));

    // AUTO pressed and released through the window's peer.
    fake().clearLog();
    auto& autoButton = *content.pads().autoButton;
    testing_support::clickThroughPeer(*window().getPeer(),
                                      inWindow(autoButton, autoButton.getLocalBounds().getCentre()).toFloat());
    ASSERT_TRUE(pumpUntil([&] { return buttonMessages().size() >= 2; }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(buttonMessages(), (std::vector<std::pair<int, int>> { { 106, 1 }, { 106, 0 } }));

    // Transition item 14: a box wipe from the bottom left, inverted, sent in order.
    fake().clearLog();
    content.transitions().typeSelector->choose(14);
    ASSERT_TRUE(
        pumpUntil([&] { return textsUnder("/show/invert_wipe").size() >= 1; }, testing_support::boundedWaitMs(5000)));
    std::vector<std::string> order;
    for (const auto& a : addresses())
        if (a == "/show/transition" || a == "/show/transition_data" || a == "/show/invert_wipe")
            order.push_back(a);
    EXPECT_EQ(order, (std::vector<std::string> { "/show/transition", "/show/transition_data", "/show/invert_wipe" }));
    EXPECT_EQ(textsUnder("/show/transition"), std::vector<std::string> { "wipe" });
    EXPECT_EQ(textsUnder("/show/transition_data"), std::vector<std::string> { "box_bl" });
    EXPECT_EQ(textsUnder("/show/invert_wipe"), std::vector<std::string> { "1" });

    // REC by the peer asks the console to record; its record time comes back red.
    ASSERT_TRUE(fake().sendMessage({ "/show/recordEnabled", { std::int32_t(1) } }));
    ASSERT_TRUE(pumpUntil([&] { return model().recordEnabled.get(); }, testing_support::boundedWaitMs(5000)));
    fake().clearLog();
    auto& view = content.statusView();
    auto& rec = view.getRecordButton();
    testing_support::clickThroughPeer(*window().getPeer(), inWindow(rec, rec.getLocalBounds().getCentre()).toFloat());
    ASSERT_TRUE(
        pumpUntil([&] { return textsUnder("/show/record").size() >= 1; }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(textsUnder("/show/record"), std::vector<std::string> { "1" });
    // Recording: "00:00:00" turns red; the console's time then replaces it.
    const auto recBox = window().getLocalArea(&view, juce::Rectangle<int>(87, 0, 213, 49));
    const auto before = grabWhen([&](const juce::Image& s) { return countPixelsNear(s, recBox, 0xffff0055, 40) > 20; });
    ASSERT_TRUE(fake().sendMessage({ "/show/activeTimes", { std::string("00:00:00"), std::string("00:01:05") } }));
    ASSERT_TRUE(
        pumpUntil([&] { return model().activeTimes.get().first == "00:01:05"; }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(view.getRecordTime(), "00:01:05");
    const auto changedPixels = [&](const juce::Image& s) {
        int n = 0;
        for (int y = recBox.getY(); y < recBox.getBottom(); ++y)
            for (int x = recBox.getX(); x < recBox.getRight(); ++x)
                n += s.getPixelAt(x, y) != before.getPixelAt(x, y) ? 1 : 0;
        return n;
    };
    shot = grabWhen([&](const juce::Image& s) { return changedPixels(s) > 20; });
    testing_support::keepScreenshot(shot, "scenebuilder-program-recording.png");
    EXPECT_GT(changedPixels(shot), 20) << "the digits redrawn";
    EXPECT_GT(countPixelsNear(shot, recBox, 0xffff0055, 40), 20) << "the record time in red";

    // The console inspects: the header says so and the preview is framed green.
    ASSERT_TRUE(fake().sendMessage({ "/uiButtonMode", { std::int32_t(11) } }));
    ASSERT_TRUE(pumpUntil([&] { return content.selection().inspect.get(); }, testing_support::boundedWaitMs(5000)));
    const auto frame = inWindow(content, { 274, 300 });
    shot = grabWhen([&](const juce::Image& s) { return drawing::near(s.getPixelAt(frame.x, frame.y), 0xff1fef81, 3); });
    testing_support::keepScreenshot(shot, "scenebuilder-program-inspect.png");
    EXPECT_TRUE(drawing::near(shot.getPixelAt(frame.x, frame.y), 0xff1fef81, 3));
    const auto inspectBox = window().getLocalArea(&content, juce::Rectangle<int>(852, 27, 100, 55));
    EXPECT_GT(countPixelsNear(shot, inspectBox, 0xff1fef81, 40), 30) << "INSPECT in green";
    ASSERT_TRUE(fake().sendMessage({ "/show/pvwcurrent", { std::string("scene"), std::int32_t(2) } }));
    ASSERT_TRUE(pumpUntil([&] { return model().selectedScene.get() == 1; }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(content.selection().sceneWithLayer.sceneIndex.get(), 1);
    EXPECT_EQ(content.pads().selectedButton.get(), 2);

    // Out of range from the console: grey pads, nothing bound.
    for (const std::int32_t code : { 999, -1 })
    {
        ASSERT_TRUE(fake().sendMessage({ "/device/buttons/3/colour", { code } }));
        ASSERT_TRUE(
            pumpUntil([&] { return padC.colour.getARGB() == 0xff575757u; }, testing_support::boundedWaitMs(5000)))
            << code;
        ASSERT_TRUE(fake().sendMessage({ "/device/buttons/3/colour", { std::int32_t(5) } }));
        ASSERT_TRUE(
            pumpUntil([&] { return padC.colour.getARGB() == 0xff1fef81u; }, testing_support::boundedWaitMs(5000)));
    }
    ASSERT_TRUE(fake().sendMessage({ "/show/pvwcurrent", { std::string("overlay"), std::int32_t(9999) } }));
    ASSERT_TRUE(
        pumpUntil([&] { return model().pvwcurrent.get() == 9999 - 2066; }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(content.pads().selectedButton.get(), -1);
    EXPECT_EQ(content.selection().sceneWithLayer.sceneIndex.get(), -1);
    ASSERT_TRUE(fake().sendMessage({ "/uiButtonMode", { std::int32_t(0) } }));
    ASSERT_TRUE(fake().sendMessage({ "/menuSelected", { std::string(300, 'x') } }));
    ASSERT_TRUE(
        pumpUntil([&] { return model().menuSelected.get().length() == 300; }, testing_support::boundedWaitMs(5000)));
    // Leaving inspect gives back the selection from before it: none.
    EXPECT_EQ(model().selectedScene.get(), -1);
    EXPECT_EQ(content.selection().uiVideoMode.get(), UIVideoModeType::Idle);
    window().closeButtonPressed();
    EXPECT_TRUE(window().device.get().isNone());
    // Its OpenGL context let go of the window before the window left the
    // screen; the X server's last word about the context's window is no
    // message to a peer gone.
    EXPECT_FALSE(content.previewContextAttached());
    pumpFor(300);
}

// Closed, the window keeps nothing of its renderer: the GL driver's threads
// (Mesa's software renderer here, a thread or two a processor) go with its
// context, and the stream's last picture with the stream; opened again, the
// preview shows the console's stream again.
TEST_F(SceneBuilderInProgram, ClosedItKeepsNoThreadOrPictureOfItsRendererAndReopenedItShowsTheStreamAgain)
{
    ASSERT_TRUE(server->started()) << "the loopback RTSP server did not start";
    const auto clip = server->make({ "red.mp4", testing_support::colourClip("red"), testing_support::h264Pipeline });
    ASSERT_FALSE(clip.empty());
    const auto red = testing_support::previewColourOf(clip, 320, 180);
    const auto redArgb = juce::Colour(juce::uint8(red[0]), juce::uint8(red[1]), juce::uint8(red[2])).getARGB();
    ASSERT_NO_FATAL_FAILURE(selectStage());
    // What an earlier case's context left of the driver goes first (no
    // window of this program has one now).
    letGoOfX11OpenGLState();
    // Joined threads can stay listed for a moment.
    ASSERT_TRUE(pumpUntil([] {
        return testing_support::threadsNamed("OpenGL Renderer") == 0
               && testing_support::threadsNamed("llvmpipe-0") == 0;
    }));
    const auto before = testing_support::threadCount();

    for (const char* round : { "opened", "opened again" })
    {
        SCOPED_TRACE(round);
        if (mainPeer().isMinimised())
        {
            mainPeer().setMinimised(false);
            ASSERT_TRUE(pumpUntil([&] { return !mainPeer().isMinimised() && page().isShowing(); }));
            app->mainWindowObject()->toFront(false);
        }
        ASSERT_NO_FATAL_FAILURE(openSceneBuilder());
        auto& content = builder();
        const auto centre = inWindow(content, content.previewBounds().getCentre());
        const auto shot = grabWhen(
            [&](const juce::Image& s) { return drawing::near(s.getPixelAt(centre.x, centre.y), redArgb, 3); });
        testing_support::keepScreenshot(shot, std::string("scenebuilder-program-") + round + ".png");
        EXPECT_TRUE(drawing::near(shot.getPixelAt(centre.x, centre.y), redArgb, 3))
            << drawing::hex(shot.getPixelAt(centre.x, centre.y)) << " for " << drawing::hex(juce::Colour(redArgb));
        EXPECT_GT(testing_support::threadCount(), before) << "the stream and the renderer run";

        window().closeButtonPressed();
        EXPECT_FALSE(content.previewContextAttached());
        auto& stream = *content.preview().previewSurface->streamingThread;
        EXPECT_FALSE(stream.isThreadRunning());
        {
            std::lock_guard<std::mutex> lock(stream.frameMutex);
            EXPECT_EQ(stream.latestFrame, nullptr) << "a decoded picture outlived its stream";
        }
        EXPECT_TRUE(testing_support::threadCountReaches(before, testing_support::boundedWaitMs(10000)))
            << testing_support::threadCount() << " threads, " << before << " before it opened";
    }
}
