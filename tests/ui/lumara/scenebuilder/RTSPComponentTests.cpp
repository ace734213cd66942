// The preview's receiver against GStreamer's RTSP server at the fake console's
// address: decoded planes beside ffmpeg's own decoding of the same file, the
// formats that must be converted, the ways a stream fails, and the thread's
// end when the preview is hidden. The session's clock is the rig's stepping
// clock: connection and silence limits pass only when the test advances it.
#include "ui/lumara/scenebuilder/RTSPComponent.h"

#include "platform/desktop/FakeDocumentOpener.h"
#include "tests/support/MessagePump.h"
#include "tests/support/RtspTestServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/common/DocumentOpening.h"

extern "C"
{
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <algorithm>
#include <cstdlib>
#include <map>

#include <unistd.h>

namespace {

using testing_support::pumpUntil;
using testing_support::RtspMedia;
using testing_support::RtspTestServer;

class Receiver : public lumara_ui_test::LumaraConsoleRig
{
protected:
    void SetUp() override
    {
        LumaraConsoleRig::SetUp();
        surface = std::make_unique<RTSPComponent>(*session, target, openGL);
        surface->setBounds(0, 0, 320, 180);
    }
    void TearDown() override
    {
        surface.reset();
        LumaraConsoleRig::TearDown();
    }

    RTSPComponent::StreamingThread& thread() { return *surface->streamingThread; }
    // The surface at (10, 20, 300, 200) in a 1000 x 800 window on the
    // desktop, its viewport taken there; and back out of it.
    void placeOnDesktop(juce::Component& top)
    {
        top.setBounds(0, 0, 1000, 800);
        top.addAndMakeVisible(*surface);
        surface->setBounds(10, 20, 300, 200);
        top.addToDesktop(0);
        surface->UpdateViewport();
    }
    void takeBack(juce::Component& top)
    {
        top.removeFromDesktop();
        top.removeChildComponent(surface.get());
    }
    void show()
    {
        bind();
        surface->shown.set(true);
    }
    [[nodiscard]] bool ended(int ms = testing_support::boundedWaitMs(10000))
    {
        return pumpUntil([&] { return !thread().isThreadRunning(); }, ms);
    }
    // The newest frame, waiting (20 s at most) for one; given back or freed by
    // the caller.
    AVFrame* awaitFrame()
    {
        AVFrame* f = nullptr;
        if (!pumpUntil([&] { return (f = thread().takeFrame()) != nullptr; }, testing_support::boundedWaitMs(20000)))
            return nullptr;
        return f;
    }

    Property_Base<bool> openGL { true };
    std::unique_ptr<RTSPComponent> surface;
};

// Each plane of frame beside the same plane of ffmpeg's yuv420p decoding of
// file: the largest difference of any byte; 1000 when format or sizes differ.
int largestPlaneDifference(const AVFrame& frame, const std::string& file)
{
    const auto raw = testing_support::outputOf({ "/usr/bin/ffmpeg", "-v", "error", "-i", file, "-frames:v", "1", "-f",
                                                 "rawvideo", "-pix_fmt", "yuv420p", "-" },
                                               testing_support::boundedWaitMs(30000));
    const int w = frame.width, h = frame.height, cw = (w + 1) / 2, ch = (h + 1) / 2;
    constexpr int mismatch = 1000;
    if (!raw || raw->size() != std::size_t(w * h + 2 * cw * ch) || frame.format != AV_PIX_FMT_YUV420P)
        return mismatch;
    int worst = 0;
    std::size_t at = 0;
    for (int plane = 0; plane < 3; ++plane)
    {
        const int pw = plane == 0 ? w : cw, ph = plane == 0 ? h : ch;
        if (frame.linesize[plane] < pw)
            return mismatch;
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x)
                worst = std::max(worst, std::abs(int(frame.data[plane][y * frame.linesize[plane] + x])
                                                 - int(static_cast<unsigned char>((*raw)[at++]))));
    }
    return worst;
}

class ReceiverOnServer : public Receiver
{
protected:
    static void SetUpTestSuite() { server = new RtspTestServer("127.0.0.2"); }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(server->started()) << "the loopback RTSP server did not start";
        Receiver::SetUp();
    }

    static inline RtspTestServer* server = nullptr;
};

TEST_F(ReceiverOnServer, DecodedPlanesOfEveryFormatEqualFfmpegsOwnDecoding)
{
    using testing_support::colourClip;
    using testing_support::h264Pipeline;
    // Colours as sent, then what must be converted to 8-bit 4:2:0 first.
    const RtspMedia cases[] = {
        { "red.mp4", colourClip("red"), h264Pipeline },
        { "green.mp4", colourClip("green"), h264Pipeline },
        { "blue.mp4", colourClip("blue"), h264Pipeline },
        { "white.mp4", colourClip("white"), h264Pipeline },
        { "422.mp4", colourClip("red", "320x180", "yuv422p"), h264Pipeline },
        { "444.mp4", colourClip("blue", "320x180", "yuv444p"), h264Pipeline },
        { "10bit.mp4", colourClip("green", "320x180", "yuv420p10le"), h264Pipeline },
        { "odd.mp4", colourClip("red", "319x179", "yuv444p"), h264Pipeline },
    };
    for (const auto& media : cases)
    {
        SCOPED_TRACE(media.name);
        const auto file = server->make(media);
        ASSERT_FALSE(file.empty()) << "ffmpeg could not make it or ffprobe found no stream";
        show();
        AVFrame* frame = awaitFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_LE(largestPlaneDifference(*frame, file), 2);
        thread().releaseFrame(frame);
        surface->shown.set(false);
        EXPECT_FALSE(thread().isThreadRunning()) << "hiding joins the thread";
    }
}

TEST_F(ReceiverOnServer, ClosingPausesThenTearsDown)
{
    ASSERT_FALSE(
        server->make({ "red.mp4", testing_support::colourClip("red"), testing_support::h264Pipeline }).empty());
    server->clearRequests();
    show();
    AVFrame* frame = awaitFrame();
    ASSERT_NE(frame, nullptr);
    RTSPComponent::StreamingThread::freeFrame(frame);
    surface->shown.set(false);
    EXPECT_FALSE(thread().isThreadRunning());
    EXPECT_TRUE(pumpUntil([&] {
        const auto r = server->requests();
        return !r.empty() && r.back() == "TEARDOWN";
    })) << "TEARDOWN at the server";
    const auto requests = server->requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back(), "TEARDOWN") << ::testing::PrintToString(requests);
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[requests.size() - 2], "PAUSE");
}

TEST_F(ReceiverOnServer, OnlyTheNewestFrameWaitsForTheRendererAndNoneOnceTheStreamHasEnded)
{
    ASSERT_FALSE(
        server->make({ "red.mp4", testing_support::colourClip("red"), testing_support::h264Pipeline }).empty());
    show();
    ASSERT_TRUE(pumpUntil([&] { return thread().framesDecoded >= 3; }, testing_support::boundedWaitMs(20000)));
    // Of the three and more, one waits: taken, the slot stays empty until the
    // decoder stores the next (which counts it under the same lock).
    bool quiet = false;
    for (int round = 0; round < 20 && !quiet; ++round)
    {
        const int decoded = thread().framesDecoded;
        AVFrame* frame = thread().takeFrame();
        AVFrame* next = thread().takeFrame();
        const int after = thread().framesDecoded;
        quiet = after == decoded;
        EXPECT_NE(frame, nullptr);
        if (quiet)
        {
            EXPECT_EQ(next, nullptr) << "a second frame waited";
        }
        RTSPComponent::StreamingThread::freeFrame(frame);
        RTSPComponent::StreamingThread::freeFrame(next);
        ASSERT_TRUE(pumpUntil([&] { return thread().framesDecoded > after; }, testing_support::boundedWaitMs(20000)));
    }
    EXPECT_TRUE(quiet) << "never two takes without a frame decoded between them";
    // Ended, nothing is drawn any more: no frame keeps its decoder's buffers.
    surface->shown.set(false);
    ASSERT_FALSE(thread().isThreadRunning());
    EXPECT_EQ(thread().takeFrame(), nullptr);
    std::lock_guard<std::mutex> lock(thread().frameMutex);
    EXPECT_EQ(thread().latestFrame, nullptr);
}

// The renderer takes a frame and reads it after the stream has closed: the
// decoder and its buffer pools are freed meanwhile, and the planes the frame
// refers to must not go with them (a read of freed memory fails the ASan
// build; a buffer given out again would change the bytes).
TEST_F(ReceiverOnServer, AFrameHeldWhileTheStreamClosesKeepsItsPlanes)
{
    ASSERT_FALSE(
        server->make({ "red.mp4", testing_support::colourClip("red"), testing_support::h264Pipeline }).empty());
    show();
    AVFrame* frame = awaitFrame();
    ASSERT_NE(frame, nullptr);
    const auto planesOf = [](const AVFrame& f) {
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < 3; ++i)
        {
            const int rows = i == 0 ? f.height : (f.height + 1) / 2;
            bytes.insert(bytes.end(), f.data[i], f.data[i] + std::ptrdiff_t(rows) * f.linesize[i]);
        }
        return bytes;
    };
    const auto before = planesOf(*frame);
    // More frames through the decoder, which reuses its pools' buffers.
    const int decoded = thread().framesDecoded;
    ASSERT_TRUE(
        pumpUntil([&] { return thread().framesDecoded >= decoded + 5; }, testing_support::boundedWaitMs(20000)));
    surface->shown.set(false);
    ASSERT_FALSE(thread().isThreadRunning()) << "the decoder and its pools are gone";
    EXPECT_EQ(planesOf(*frame), before);
    RTSPComponent::StreamingThread::freeFrame(frame);
}

// Every byte of the frame's planes, read as the renderer's upload reads them.
std::uint64_t sumOfPlanes(const AVFrame& f)
{
    std::uint64_t sum = 0;
    for (int i = 0; i < 3; ++i)
    {
        const int rows = i == 0 ? f.height : (f.height + 1) / 2;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < f.linesize[i]; ++x)
                sum += f.data[i][std::ptrdiff_t(y) * f.linesize[i] + x];
    }
    return sum;
}

// The renderer's way with a frame: taken, read, given back. While the stream
// decodes, the decoder frees it with its next frame, after the reads in the
// order of their shared lock (the ThreadSanitizer build reports a read that
// the reuse or freeing of its buffers does not follow in an order it sees).
TEST_F(ReceiverOnServer, AFrameGivenBackWhileTheStreamDecodesIsFreedWithTheDecodersNextFrame)
{
    ASSERT_FALSE(
        server->make({ "red.mp4", testing_support::colourClip("red"), testing_support::h264Pipeline }).empty());
    show();
    const auto waiting = [&](AVFrame* f) {
        std::lock_guard<std::mutex> lock(thread().frameMutex);
        return std::count(thread().returnedFrames.begin(), thread().returnedFrames.end(), f) == 1;
    };
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        AVFrame* frame = awaitFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_GT(sumOfPlanes(*frame), 0u);
        const int before = thread().framesDecoded;
        thread().releaseFrame(frame);
        // The decoder counts its next frame under the lock it takes the
        // given-back frame under.
        EXPECT_TRUE(waiting(frame) || thread().framesDecoded > before) << "freed at once, beside the decoder";
        const int after = thread().framesDecoded;
        ASSERT_TRUE(pumpUntil([&] { return thread().framesDecoded > after; }, testing_support::boundedWaitMs(20000)));
        std::lock_guard<std::mutex> lock(thread().frameMutex);
        EXPECT_EQ(thread().returnedFrames[0], nullptr) << "the decoder's next frame left it";
        EXPECT_EQ(thread().returnedFrames[1], nullptr);
    }
    surface->shown.set(false);
    ASSERT_FALSE(thread().isThreadRunning());
}

// Once the stream has ended no decoder is left to free a frame given back,
// nor does one hold any of its buffers: it goes at once.
TEST_F(ReceiverOnServer, AFrameGivenBackAfterTheStreamEndedIsFreedAtOnce)
{
    ASSERT_FALSE(
        server->make({ "red.mp4", testing_support::colourClip("red"), testing_support::h264Pipeline }).empty());
    show();
    AVFrame* frame = awaitFrame();
    ASSERT_NE(frame, nullptr);
    surface->shown.set(false);
    ASSERT_FALSE(thread().isThreadRunning());
    EXPECT_GT(sumOfPlanes(*frame), 0u);
    thread().releaseFrame(frame);
    std::lock_guard<std::mutex> lock(thread().frameMutex);
    EXPECT_EQ(thread().returnedFrames[0], nullptr) << "it waits for a decoder that has gone";
    EXPECT_EQ(thread().returnedFrames[1], nullptr);
}

TEST_F(ReceiverOnServer, AStreamWhosePictureStartsOverGoesOnDecoding)
{
    // One second, served over and over: its timestamps go back at each
    // start, as a console's do when its encoder restarts.
    auto second = testing_support::colourClip("red");
    *std::find(second.begin(), second.end(), "10") = "1";
    ASSERT_FALSE(server->make({ "second.mp4", second, testing_support::h264Pipeline }).empty());
    show();
    // Three seconds of pictures come in three seconds at best: the bound is
    // the server's start and a loaded machine's, as the other cases have it.
    ASSERT_TRUE(pumpUntil([&] { return thread().framesDecoded > 3 * 25; }, testing_support::boundedWaitMs(20000)))
        << thread().framesDecoded << " frames; the receiver " << (thread().isThreadRunning() ? "runs" : "has ended")
        << (thread().isStreaming ? ", streaming" : ", not streaming");
    EXPECT_TRUE(thread().isStreaming);
}

TEST_F(ReceiverOnServer, AStreamWithAudioFirstDecodesItsVideoAndOneWithoutVideoEnds)
{
    const RtspMedia audioFirst { "audiofirst.mp4",
                                 { "-f",       "lavfi",   "-i",   "sine=f=440:d=10",
                                   "-f",       "lavfi",   "-i",   "color=c=red:s=320x180:r=25",
                                   "-t",       "10",      "-map", "0:a",
                                   "-map",     "1:v",     "-c:a", "aac",
                                   "-pix_fmt", "yuv420p", "-c:v", "libx264",
                                   "-g",       "25" },
                                 "filesrc location=FILE ! qtdemux name=d d.audio_0 ! queue ! rtpmp4apay name=pay0 "
                                 "d.video_0 ! queue ! rtph264pay name=pay1 pt=97" };
    const auto file = server->make(audioFirst);
    ASSERT_FALSE(file.empty());
    show();
    AVFrame* frame = awaitFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_LE(largestPlaneDifference(*frame, file), 2);
    thread().releaseFrame(frame);
    surface->shown.set(false);

    const RtspMedia audioOnly { "audioonly.mp4",
                                { "-f", "lavfi", "-i", "sine=f=440:d=10", "-c:a", "aac" },
                                "filesrc location=FILE ! qtdemux ! rtpmp4apay name=pay0" };
    ASSERT_FALSE(server->make(audioOnly).empty());
    show();
    EXPECT_TRUE(ended());
    EXPECT_EQ(thread().framesDecoded, 0) << "no frame from a stream without video";
}

TEST_F(Receiver, AnAccountTheConsoleRefusesEndsQuietlyWithoutAFrame)
{
    RtspTestServer guarded("127.0.0.2", "someone:else");
    ASSERT_TRUE(guarded.started());
    ASSERT_TRUE(guarded.serve(testing_support::h264Pipeline, guarded.folderFile("none.mp4")));
    show();
    EXPECT_TRUE(ended());
    EXPECT_EQ(thread().framesDecoded, 0);
    const auto requests = guarded.requests();
    // The server logs a request once it is let in: only the OPTIONS before.
    EXPECT_EQ(requests, std::vector<std::string> { "OPTIONS" });
}

TEST_F(Receiver, AClosedPortEndsTheAttemptAtOnce)
{
    const auto before = clock.nowMs();
    show();
    EXPECT_TRUE(ended());
    EXPECT_LT(clock.nowMs() - before, RTSPComponent::StreamingThread::connectLimitMs) << "no limit had to pass";
}

TEST_F(Receiver, AConsoleThatNeverAnswersIsAbortedAtTheConnectionLimit)
{
    testing_support::SilentListener silent("127.0.0.2", 5540);
    ASSERT_TRUE(silent.listening);
    // The limit counts from the attempt's start, which a loaded machine can
    // delay past a fixed wait: the clock moves only once the thread has begun.
    clock.advance(1000);
    show();
    ASSERT_TRUE(pumpUntil([&] { return thread().connectStartMs.load() == clock.nowMs(); },
                          testing_support::boundedWaitMs(10000)));
    testing_support::pumpFor(300);
    clock.advance(RTSPComponent::StreamingThread::connectLimitMs - 200);
    testing_support::pumpFor(300);
    EXPECT_TRUE(thread().isThreadRunning()) << "within the limit it still waits";
    clock.advance(400);
    EXPECT_TRUE(ended());
}

TEST_F(Receiver, HidingWhileConnectingJoinsTheThread)
{
    testing_support::SilentListener silent("127.0.0.2", 5540);
    ASSERT_TRUE(silent.listening);
    show();
    testing_support::pumpFor(300);
    EXPECT_TRUE(thread().isThreadRunning());
    surface->shown.set(false);
    EXPECT_FALSE(thread().isThreadRunning());
    EXPECT_FALSE(surface->viewportTimerRunning());
    EXPECT_FALSE(surface->isVisible());
}

TEST_F(Receiver, AServerKilledWhileStreamingEndsTheStream)
{
    auto served = std::make_unique<RtspTestServer>("127.0.0.2");
    ASSERT_TRUE(served->started());
    ASSERT_FALSE(
        served->make({ "red.mp4", testing_support::colourClip("red"), testing_support::h264Pipeline }).empty());
    show();
    ASSERT_TRUE(pumpUntil([&] { return thread().framesDecoded > 0; }, testing_support::boundedWaitMs(20000)));
    served->kill();
    // Whether the closed connection ends it or the silence does.
    testing_support::pumpFor(200);
    clock.advance(RTSPComponent::StreamingThread::silenceLimitMs + 1);
    EXPECT_TRUE(ended());
}

TEST_F(Receiver, AStreamThatFallsSilentEndsAtTheSilenceLimit)
{
    RtspTestServer served("127.0.0.2");
    ASSERT_TRUE(served.started());
    ASSERT_FALSE(served.make({ "red.mp4", testing_support::colourClip("red"), testing_support::h264Pipeline }).empty());
    show();
    ASSERT_TRUE(pumpUntil([&] { return thread().framesDecoded > 0; }, testing_support::boundedWaitMs(20000)));
    served.freeze(true);
    testing_support::pumpFor(300);

    clock.advance(RTSPComponent::StreamingThread::silenceLimitMs - 500);
    testing_support::pumpFor(300);
    EXPECT_TRUE(thread().isStreaming) << "within the limit it still waits";
    clock.advance(1000);
    // Its goodbye to the hung server has a limit of its own.
    testing_support::pumpFor(300);
    clock.advance(RTSPComponent::StreamingThread::closeLimitMs + 1);
    EXPECT_TRUE(ended());
    EXPECT_TRUE(thread().fellSilent);
    served.freeze(false);
}

TEST_F(Receiver, NoConsoleInTheDiscoveryTableStartsNothing)
{
    surface->shown.set(true);
    for (const auto uid : { noDeviceUid, BaseSessionInfo::UID(BaseSessionInfo::Lumara, 77) })
    {
        target.set(uid);
        EXPECT_FALSE(thread().isThreadRunning());
        EXPECT_FALSE(surface->viewportTimerRunning());
    }
}

TEST(ReceiverAddress, OnlyDottedIpv4HostsMakeAUrlAndTheAccountIsEncoded)
{
    using T = RTSPComponent::StreamingThread;
    EXPECT_EQ(T::streamUrl("127.0.0.2", "preview1", "tulip872"), "rtsp://preview1:tulip872@127.0.0.2:5540/");
    EXPECT_EQ(T::streamUrl("10.0.0.1", "a@b", "p:w/%"), "rtsp://a%40b:p%3Aw%2F%25@10.0.0.1:5540/");
    for (const char* host : { "", "localhost", "127.0.0.1:80", "1.2.3", "256.1.1.1", "127.0.0.1/x", " 127.0.0.1",
                              "127.0.0.1?a", "::1", "0x7f.0.0.1" })
        EXPECT_EQ(T::streamUrl(host, "u", "p"), "") << host;
}

TEST(ReceiverViewport, PhysicalPixelsFromTheBottomLeftOfTheTopLevel)
{
    struct Case
    {
        juce::Rectangle<int> area;
        int topHeight;
        float scale;
        juce::Rectangle<int> expected;
    };
    for (const auto& c : { Case { { 10, 20, 300, 200 }, 800, 2.0f, { 18, 1158, 600, 400 } },
                           Case { { 10, 20, 300, 200 }, 800, 1.0f, { 9, 579, 300, 200 } },
                           Case { { 0, 0, 101, 51 }, 100, 1.5f, { -2, 72, 152, 76 } } })
        EXPECT_EQ(RTSPComponent::viewportOf(c.area, c.topHeight, c.scale), c.expected) << c.area.toString();
}

TEST(ReceiverLog, FfmpegsLinesNeverCarryTheAccount)
{
    using T = RTSPComponent::StreamingThread;
    const std::pair<const char*, const char*> cases[] = {
        { "rtsp://preview1:tulip872@127.0.0.2:5540/: Server returned 401",
          "rtsp://\u2026@127.0.0.2:5540/: Server returned 401" },
        { "a rtsp://a%40b:p%3Aw@10.0.0.1:5540/ and rtsp://u:p@1.2.3.4:5540/\n",
          "a rtsp://\u2026@10.0.0.1:5540/ and rtsp://\u2026@1.2.3.4:5540/\n" },
        { "Connection to tcp://127.0.0.2:5540?timeout=0 failed",
          "Connection to tcp://127.0.0.2:5540?timeout=0 failed" },
        { "// a comment @ here", "// a comment @ here" },
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(T::redacted(line), expected) << line;
}

TEST_F(Receiver, TheViewportIsTheComponentInPhysicalPixelsFromTheBottomLeft)
{
    juce::Component top;
    placeOnDesktop(top);
    const double s = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->scale;
    EXPECT_EQ(surface->viewportX.load(), int(std::round(s * 9)));
    EXPECT_EQ(surface->viewportY.load(), int(s * (800 - 20 - 200 - 1)));
    EXPECT_EQ(surface->viewportWidth.load(), int(std::round(s * 300)));
    EXPECT_EQ(surface->viewportHeight.load(), int(s * 200));
    takeBack(top);

    surface->setBounds(0, 0, 300, 60);
    EXPECT_EQ(surface->missingLabel.getY(), -20);
    EXPECT_EQ(surface->helpLink.getY(), 45);
}

// Run by the test below on a display of its own whose settings daemon gives
// the desktop a window scaling factor of 2.
TEST_F(Receiver, DISABLED_ReportTheViewportAtTheDisplaysScale)
{
    // JUCE takes the desktop's scale only for an application of its own
    // entry point, as the program is: counted as one, the displays are read
    // again.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    const_cast<juce::Displays&>(juce::Desktop::getInstance().getDisplays()).refresh();
    juce::JUCEApplicationBase::createInstance = nullptr;
    juce::Component top;
    placeOnDesktop(top);
    std::printf("scale %g\nviewport %d %d %d %d\n", juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->scale,
                surface->viewportX.load(), surface->viewportY.load(), surface->viewportWidth.load(),
                surface->viewportHeight.load());
    std::fflush(stdout);
    takeBack(top);
}

TEST(ReceiverViewportScaled, AtTheDesktopsScaleOfTwoTheViewportIsInPhysicalPixels)
{
    testing_support::TempFolder folder;
    const auto settings = folder.file("xsettingsd.conf");
    ASSERT_TRUE(juce::File(settings).replaceWithText("Gdk/WindowScalingFactor 2\n"));
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // The daemon first, so that JUCE finds the setting as it opens the display.
    const std::string script = "/usr/bin/xsettingsd -c \"$1\" >/dev/null 2>&1 & sleep 2; exec \"$0\" "
                               "--gtest_also_run_disabled_tests "
                               "--gtest_filter=Receiver.DISABLED_ReportTheViewportAtTheDisplaysScale";
    auto child = testing_support::TestProcess::start(
        { testing_support::sourceRoot() + "/scripts/sandbox", "/bin/bash", "-c", script, self, settings },
        // One shard of its own: a sharded run's index would leave the child's
        // one test in another shard.
        { "GTEST_TOTAL_SHARDS=1", "GTEST_SHARD_INDEX=0" });
    ASSERT_TRUE(child);
    std::map<std::string, std::string> report;
    while (auto line = child->readLine(120000))
        if (const auto space = line->find(' '); space != std::string::npos)
            report[line->substr(0, space)] = line->substr(space + 1);
    ASSERT_EQ(child->wait(testing_support::boundedWaitMs(30000)), 0);
    EXPECT_EQ(report["scale"], "2");
    EXPECT_EQ(report["viewport"], "18 1158 600 400");
}

} // namespace

namespace {

// A second console ("Booth" at 127.0.0.3) and a simulator (127.0.0.4) beside
// the rig's, each found by discovery.
class ReceiverWithMoreConsoles : public Receiver
{
protected:
    ReceiverWithMoreConsoles() : booth("127.0.0.3"), simulated("127.0.0.4")
    {
        sim::FakeConsoleBeacon::Identity identity;
        identity.serial = "LMR-B2";
        identity.name = "Booth";
        booth.setIdentity(identity);
        identity.serial = "LMR-S3";
        identity.name = "Practice";
        identity.simulator = true;
        simulated.setIdentity(identity);
    }
    void SetUp() override
    {
        ASSERT_TRUE(booth.ready() && simulated.ready());
        Receiver::SetUp();
        ASSERT_TRUE(pumpUntil([&] { return discovered("127.0.0.3") && discovered("127.0.0.4"); },
                              testing_support::boundedWaitMs(8000)));
    }

    // The discovery table's console at address as a target.
    std::optional<BaseSessionInfo::UID> discovered(const juce::String& address)
    {
        auto& table = session->GetLumaraDevices();
        for (const int index : table.GetDeviceIndices())
            if (const auto r = table.GetDevice(index); r && r->address == address)
                return BaseSessionInfo::UID(BaseSessionInfo::Lumara, index);
        return std::nullopt;
    }

    sim::FakeConsoleBeacon booth, simulated;
};

TEST_F(ReceiverWithMoreConsoles, ARetargetWhileStreamingShowsTheNewConsolesPicture)
{
    RtspTestServer stage("127.0.0.2"), second("127.0.0.3");
    ASSERT_TRUE(stage.started() && second.started());
    ASSERT_FALSE(stage.make({ "red.mp4", testing_support::colourClip("red"), testing_support::h264Pipeline }).empty());
    const auto blue = second.make({ "blue.mp4", testing_support::colourClip("blue"), testing_support::h264Pipeline });
    ASSERT_FALSE(blue.empty());
    show();
    ASSERT_TRUE(pumpUntil([&] { return thread().framesDecoded > 0; }, testing_support::boundedWaitMs(20000)));
    target.set(*discovered("127.0.0.3"));
    EXPECT_EQ(thread().host.get(), "127.0.0.3");
    AVFrame* frame = awaitFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_LE(largestPlaneDifference(*frame, blue), 2) << "the second console's picture";
    thread().releaseFrame(frame);
}

TEST_F(ReceiverWithMoreConsoles, ASimulatorStartsNoStreamAndNoTimer)
{
    surface->shown.set(true);
    target.set(*discovered("127.0.0.4"));
    EXPECT_FALSE(thread().isThreadRunning());
    EXPECT_FALSE(surface->viewportTimerRunning());
}

TEST_F(Receiver, AnAccountWithReservedCharactersIsSentEncodedAndLetIn)
{
    RtspTestServer guarded("127.0.0.2", "a@b:p:w/");
    ASSERT_TRUE(guarded.started());
    ASSERT_FALSE(
        guarded.make({ "red.mp4", testing_support::colourClip("red"), testing_support::h264Pipeline }, false).empty());
    RTSPComponent::setAccount("a@b", "p:w/");
    show();
    AVFrame* frame = awaitFrame();
    RTSPComponent::setAccount("preview1", "tulip872");
    EXPECT_NE(frame, nullptr);
    RTSPComponent::StreamingThread::freeFrame(frame);
}

} // namespace

namespace {

TEST_F(Receiver, WithoutOpenGLTheHelpLinkOpensTheSetAddressAndOnlyAnHttpsOne)
{
    FakeDocumentOpener opener;
    setDocumentOpener(&opener);
    struct Case
    {
        const char* address;
        bool shown;
    };
    for (const Case c : { Case { "https://help.example/preview", true }, Case { "http://help.example/preview", false },
                          Case { "", false } })
    {
        SCOPED_TRACE(c.address);
        RTSPComponent::setHelpAddress(c.address);
        openGL.set(false);
        EXPECT_TRUE(surface->missingLabel.isVisible());
        EXPECT_EQ(surface->helpLink.isVisible(), c.shown);
        if (c.shown)
        {
            surface->helpLink.triggerClick();
            testing_support::pumpFor(50);
            EXPECT_EQ(opener.opened, std::vector<std::string> { c.address });
        }
        openGL.set(true);
        EXPECT_FALSE(surface->helpLink.isVisible());
    }
    RTSPComponent::setHelpAddress({});
    setDocumentOpener(nullptr);
}

} // namespace
