// The preview's OpenGL drawing on Mesa's llvmpipe under the virtual display.
// The renderer alone: planes handed to the surface's frame slot, drawn in a
// context of its own and read back with glReadPixels. The Scene Builder:
// its context attached while the window shows, the rig's colour streams in
// the X server's picture of the window, and a context forced to OpenGL 2.1
// (in a child process: Mesa reads the override at its start) giving the
// notice while the rest of the window goes on working.
#include "ui/lumara/scenebuilder/PreviewRenderer.h"

#include "audio/formats/CodecLibraries.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/PreviewColour.h"
#include "tests/support/RtspTestServer.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/lumara/scenebuilder/LumaraSceneBuilderComponent.h"
#include "ui/lumara/scenebuilder/RTSPComponent.h"
#include "ui/lumara/scenebuilder/VideoPanel.h"
#include "ui/lumara/sceneedit/SceneEditRecords.h"

#include <juce_opengl/juce_opengl.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <vector>

#include <unistd.h>

using namespace juce::gl;

namespace {

using testing_support::bt709;
using testing_support::pumpFor;
using testing_support::pumpUntil;

// A YUV420P frame over planes the test owns, each row padded with bytes that
// would show as stripes if a renderer read them.
struct Planes
{
    Planes(int w, int h, int padding, std::array<std::uint8_t, 3> yuv)
    {
        for (int i = 0; i < 3; ++i)
        {
            const int pw = i == 0 ? w : (w + 1) / 2, ph = i == 0 ? h : (h + 1) / 2;
            lines[std::size_t(i)] = pw + padding;
            auto& plane = bytes[std::size_t(i)];
            plane.assign(std::size_t(lines[std::size_t(i)] * ph), 0);
            for (int row = 0; row < ph; ++row)
                for (int x = 0; x < lines[std::size_t(i)]; ++x)
                    plane[std::size_t(row * lines[std::size_t(i)] + x)] = x < pw ? yuv[std::size_t(i)] : 0;
        }
        width = w;
        height = h;
    }
    // Owned by whoever frees it; the planes stay the test's.
    AVFrame* frame()
    {
        AVFrame* f = codec_libraries::probing()->av_frame_alloc();
        f->format = AV_PIX_FMT_YUV420P;
        f->width = width;
        f->height = height;
        for (int i = 0; i < 3; ++i)
        {
            f->data[i] = bytes[std::size_t(i)].data();
            f->linesize[i] = lines[std::size_t(i)];
        }
        return f;
    }
    std::array<std::vector<std::uint8_t>, 3> bytes;
    std::array<int, 3> lines {};
    int width = 0, height = 0;
};

// A window of its own with a context whose drawing the test runs: the
// preview panel one pixel in from the left and the bottom, so its viewport
// starts at the surface's origin.
class RendererHost final : public juce::Component
{
public:
    explicit RendererHost(VideoPanel& p) : panel(p)
    {
        addAndMakeVisible(panel);
        panel.setBounds(1, 1, 320, 180);
        setSize(322, 182);
        context.setOpenGLVersionRequired(juce::OpenGLContext::openGL3_2);
        context.setComponentPaintingEnabled(false);
        context.attachTo(*this);
    }
    ~RendererHost() override
    {
        context.detach();
        removeChildComponent(&panel);
    }

    // fn on the OpenGL thread with the context current; false when the
    // context did not come up.
    bool onGL(const std::function<void()>& fn)
    {
        if (!pumpUntil([&] { return context.isAttached(); }, testing_support::boundedWaitMs(10000)))
            return false;
        bool ran = false;
        context.executeOnGLThread(
            [&](juce::OpenGLContext&) {
                fn();
                ran = true;
            },
            true);
        return ran;
    }

    VideoPanel& panel;
    juce::OpenGLContext context;
};

std::array<int, 4> pixelAt(int x, int y)
{
    std::array<std::uint8_t, 4> p {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return { p[0], p[1], p[2], p[3] };
}

void fill(float r, float g, float b)
{
    glViewport(0, 0, 322, 182);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

class Renderer : public lumara_ui_test::LumaraConsoleRig
{
protected:
    void SetUp() override
    {
        LumaraConsoleRig::SetUp();
        if (HasFatalFailure())
            return;
        // Not shown: no stream starts, the slot is the test's to fill.
        panel = std::make_unique<VideoPanel>(*session, target, edit.sceneWithLayer, edit.videoSourceWithTransform,
                                             edit.overlaySceneWithIndex, edit.mediaSceneWithIndex, edit.uiVideoMode);
        host = std::make_unique<RendererHost>(*panel);
        ASSERT_NE(testing_support::showOnDesktop(*host, { 40, 40 }), nullptr) << "the host on the desktop";
        surface().UpdateViewport();
    }
    void TearDown() override
    {
        if (host != nullptr)
            host->onGL([&] { ReleasePreviewGLResources(surface()); });
        host.reset();
        panel.reset();
        LumaraConsoleRig::TearDown();
    }

    RTSPComponent& surface() { return *panel->previewSurface; }
    RTSPComponent::StreamingThread& thread() { return *surface().streamingThread; }
    // A frame waiting in the slot of a running stream, as the decoder leaves it.
    void offer(AVFrame* f)
    {
        std::lock_guard<std::mutex> lock(thread().frameMutex);
        RTSPComponent::StreamingThread::freeFrame(thread().latestFrame);
        thread().latestFrame = f;
        thread().hasNewFrame = true;
        if (thread().starts == 0)
            thread().currentStart = ++thread().starts;
        thread().isStreaming = true;
    }

    SceneEditSelection edit;
    std::unique_ptr<VideoPanel> panel;
    std::unique_ptr<RendererHost> host;
};

} // namespace

TEST_F(Renderer, ThePreviewShadersCompileAndLinkInTheCoreContext)
{
    bool core = false;
    ASSERT_TRUE(host->onGL([&] {
        core = HasCoreProfile32();
        CreatePreviewGLResources(surface());
    }));
    EXPECT_TRUE(core) << "llvmpipe gives a core context";
    const auto& gl = surface().gl;
    EXPECT_TRUE(gl.ready);
    EXPECT_NE(gl.program, 0u);
    EXPECT_NE(gl.vertexArray, 0u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NE(gl.textures[std::size_t(i)], 0u);
        EXPECT_GE(gl.samplers[std::size_t(i)], 0);
    }
    ASSERT_TRUE(host->onGL([&] { ReleasePreviewGLResources(surface()); }));
    EXPECT_EQ(gl.program, 0u);
    EXPECT_EQ(gl.vertexShader, 0u);
    EXPECT_EQ(gl.textures[0], 0u);
    EXPECT_FALSE(gl.ready);
}

// Compiles a broken shader on purpose: JUCE's OpenGL debug callback prints
// the driver's error and raises its assertion (juce_OpenGLContext.cpp:646).
TEST_F(Renderer, AShaderThatDoesNotCompileIsNoObjectAndSaysSo)
{
    unsigned name = 1;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(host->onGL([&] { name = RTSPComponent::CompileShader("#version 150 core\nnot glsl", GL_VERTEX_SHADER); }));
    const auto out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(name, 0u);
    EXPECT_NE(out.find("failed to compile shader\n"), std::string::npos) << out;
}

TEST_F(Renderer, PlanesOfEverySizeDrawTheirColourEdgeToEdge)
{
    // Odd sizes need chroma of (w + 1) / 2 x (h + 1) / 2 and rows of any
    // length; padded rows must be skipped, not shown.
    const struct
    {
        int w, h, padding;
        std::array<std::uint8_t, 3> yuv;
        std::array<int, 3> rgb;
    } cases[] = {
        { 320, 180, 0, { 63, 102, 240 }, { 255, 0, 1 } },
        { 320, 180, 64, { 63, 102, 240 }, { 255, 0, 1 } },
        { 1919, 1079, 5, { 63, 102, 240 }, { 255, 0, 1 } },
        { 319, 179, 3, { 173, 42, 26 }, bt709(173, 42, 26) },
        { 1, 1, 0, { 235, 128, 128 }, { 255, 255, 255 } },
    };
    ASSERT_TRUE(host->onGL([&] { CreatePreviewGLResources(surface()); }));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " +" + std::to_string(c.padding));
        Planes planes(c.w, c.h, c.padding, c.yuv);
        offer(planes.frame());
        std::vector<std::array<int, 4>> probes;
        ASSERT_TRUE(host->onGL([&] {
            fill(0.0f, 0.0f, 1.0f);
            RenderPreviewFrame(*panel);
            for (const auto& [x, y] : { std::pair(160, 90), std::pair(0, 0), std::pair(319, 0), std::pair(0, 179),
                                        std::pair(319, 179) })
                probes.push_back(pixelAt(x, y));
        }));
        EXPECT_EQ(thread().takeFrame(), nullptr) << "the renderer took the frame";
        for (const auto& p : probes)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(p[std::size_t(k)], c.rgb[std::size_t(k)], 1) << "channel " << k;
    }
}

TEST_F(Renderer, WithoutAStreamOrBeforeItsFirstPictureThePreviewIsOpaqueBlack)
{
    ASSERT_TRUE(host->onGL([&] { CreatePreviewGLResources(surface()); }));
    const auto centre = [&] {
        std::array<int, 4> p {};
        EXPECT_TRUE(host->onGL([&] {
            fill(0.0f, 0.0f, 1.0f);
            RenderPreviewFrame(*panel);
            p = pixelAt(160, 90);
        }));
        return p;
    };
    const std::array<int, 4> black { 0, 0, 0, 255 };
    EXPECT_EQ(centre(), black) << "not connected";

    offer(nullptr); // connected, nothing decoded yet
    {
        std::lock_guard<std::mutex> lock(thread().frameMutex);
        thread().hasNewFrame = false;
    }
    EXPECT_EQ(centre(), black) << "no picture yet";

    Planes red(320, 180, 0, { 63, 102, 240 });
    offer(red.frame());
    EXPECT_EQ(centre(), (std::array<int, 4> { 255, 0, 1, 255 }));
    EXPECT_EQ(centre(), (std::array<int, 4> { 255, 0, 1, 255 })) << "drawn again without a new frame";

    {
        // A new start (another console): the old picture is not its.
        std::lock_guard<std::mutex> lock(thread().frameMutex);
        thread().currentStart = ++thread().starts;
    }
    EXPECT_EQ(centre(), black);
    thread().isStreaming = false;
    EXPECT_EQ(centre(), black);
}

TEST_F(Renderer, AnEmptyViewportLeavesTheFrameBufferUntouched)
{
    ASSERT_TRUE(host->onGL([&] { CreatePreviewGLResources(surface()); }));
    Planes red(320, 180, 0, { 63, 102, 240 });
    offer(red.frame());
    for (const auto& size : { std::pair(0, 180), std::pair(320, 0), std::pair(0, 0) })
    {
        surface().viewportWidth = size.first;
        surface().viewportHeight = size.second;
        std::array<int, 4> p {};
        GLint viewport[4] = {};
        ASSERT_TRUE(host->onGL([&] {
            fill(0.0f, 1.0f, 0.0f);
            glViewport(5, 6, 7, 8);
            RenderPreviewFrame(*panel);
            p = pixelAt(160, 90);
            glGetIntegerv(GL_VIEWPORT, viewport);
        }));
        EXPECT_EQ(p, (std::array<int, 4> { 0, 255, 0, 255 })) << "not even cleared";
        EXPECT_EQ(viewport[0], 5) << "the viewport was not set";
        EXPECT_EQ(viewport[3], 8);
    }
    AVFrame* waiting = thread().takeFrame();
    EXPECT_NE(waiting, nullptr) << "the frame still waits";
    RTSPComponent::StreamingThread::freeFrame(waiting);
}

// --- the Scene Builder's context ----------------------------------------------

namespace {

class BuilderOnDesk : public lumara_ui_test::LumaraConsoleRig
{
protected:
    static void SetUpTestSuite() { server = new testing_support::RtspTestServer("127.0.0.2"); }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(server->started()) << "the loopback RTSP server did not start";
        LumaraConsoleRig::SetUp();
        if (HasFatalFailure())
            return;
        builder = std::make_unique<LumaraSceneBuilderComponent>(*session, target, mediaPath, showOpen, busy);
        // What an unbound builder off the desktop runs.
        idleTimers = clock.manualClock().runningTimers();
        peer = testing_support::showOnDesktop(*builder, { 0, 0 });
    }
    void TearDown() override
    {
        builder.reset();
        LumaraConsoleRig::TearDown();
    }

    RTSPComponent& surface() { return *builder->preview().previewSurface; }
    RTSPComponent::StreamingThread& thread() { return *surface().streamingThread; }

    // The preview's centre as the X server shows the window.
    juce::Colour previewCentre(const juce::String& screenshot)
    {
        const auto shot = testing_support::grabPeer(*builder->getPeer());
        if (!shot.isValid())
            return {};
        testing_support::keepScreenshot(shot, screenshot);
        const auto c = builder->previewBounds().getCentre();
        return shot.getPixelAt(c.x, c.y);
    }
    bool centreNear(const juce::Colour& c, std::array<int, 3> rgb, int tolerance = 3)
    {
        return std::abs(int(c.getRed()) - rgb[0]) <= tolerance && std::abs(int(c.getGreen()) - rgb[1]) <= tolerance
               && std::abs(int(c.getBlue()) - rgb[2]) <= tolerance;
    }
    // Waits for the colour while the rendering goes on; a miss is a failure.
    bool awaitCentre(std::array<int, 3> rgb, const juce::String& screenshot,
                     int ms = testing_support::boundedWaitMs(20000))
    {
        juce::Colour last;
        const bool ok = pumpUntil([&] { return centreNear(last = previewCentre(screenshot), rgb); }, ms);
        if (!ok)
            ADD_FAILURE() << "centre " << last.toDisplayString(false) << " wanted " << rgb[0] << ", " << rgb[1]
                          << ", " << rgb[2];
        return ok;
    }

    Property_Base<juce::String> mediaPath;
    Property_Base<bool> showOpen { false };
    Property_Base<juce::String> busy;
    std::unique_ptr<LumaraSceneBuilderComponent> builder;
    juce::ComponentPeer* peer = nullptr;
    std::size_t idleTimers = 0;
    static inline testing_support::RtspTestServer* server = nullptr;
};

} // namespace

TEST_F(BuilderOnDesk, TheContextDrawsContinuouslyOnlyWhileAStreamRunsAndNotAtAllWhenClosed)
{
    ASSERT_TRUE(pumpUntil([&] { return builder->previewContextAttached() && builder->previewGLReady(); },
                          testing_support::boundedWaitMs(10000)));
    EXPECT_TRUE(builder->preview().openGLAvailable.get());
    EXPECT_FALSE(surface().missingLabel.isVisible());
    ASSERT_TRUE(pumpUntil([&] { return builder->previewFramesRendered() > 0; }, testing_support::boundedWaitMs(10000)))
        << "the first frame";
    const auto framesIn = [&](int ms) {
        const auto before = builder->previewFramesRendered();
        pumpFor(ms);
        return builder->previewFramesRendered() - before;
    };
    // Unpaced, continuous repainting draws some 80 frames a second here.
    pumpFor(300);
    EXPECT_LE(framesIn(1000), 5) << "idle without a stream";

    using testing_support::colourClip;
    ASSERT_FALSE(server->make({ "red.mp4", colourClip("red"), testing_support::h264Pipeline }).empty());
    bind();
    EXPECT_TRUE(surface().viewportTimerRunning());
    ASSERT_TRUE(pumpUntil([&] { return surface().streaming.get(); }, testing_support::boundedWaitMs(10000)));
    // Far more than the idle bound, however long a loaded machine takes.
    const auto movingAt = builder->previewFramesRendered();
    EXPECT_TRUE(pumpUntil([&] { return builder->previewFramesRendered() >= movingAt + 24; }))
        << "continuous while the picture moves";

    // Closed: the window leaves the screen and its console goes.
    builder->setVisible(false);
    target.set(BaseSessionInfo::UID());
    EXPECT_FALSE(builder->previewContextAttached());
    EXPECT_EQ(framesIn(500), 0) << "no GL frame while closed";
    EXPECT_FALSE(surface().viewportTimerRunning());
    EXPECT_EQ(clock.manualClock().runningTimers(), idleTimers) << "no timer of the window's while closed";
    EXPECT_FALSE(thread().isThreadRunning());
    EXPECT_FALSE(surface().streaming.get());

    const auto closedAt = builder->previewFramesRendered();
    builder->setVisible(true);
    ASSERT_TRUE(pumpUntil([&] { return builder->previewContextAttached(); }, testing_support::boundedWaitMs(10000)));
    EXPECT_TRUE(
        pumpUntil([&] { return builder->previewFramesRendered() > closedAt; }, testing_support::boundedWaitMs(10000)))
        << "drawn again";
}

TEST_F(BuilderOnDesk, ColourStreamsShowInThePreviewAsTheirPlanesSay)
{
    using testing_support::colourClip;
    using testing_support::h264Pipeline;
    bind();
    for (const char* colour : { "red", "green", "blue", "white" })
    {
        SCOPED_TRACE(colour);
        const auto file = server->make({ "clip.mp4", colourClip(colour), h264Pipeline });
        ASSERT_FALSE(file.empty());
        const auto rgb = testing_support::previewColourOf(file, 320, 180);
        ASSERT_GE(rgb[0], 0);
        // Each stream from its start, as a window opened on it.
        target.set(BaseSessionInfo::UID());
        bind();
        awaitCentre(rgb, juce::String("scenebuilder-preview-") + colour + ".png");
    }
}

TEST_F(BuilderOnDesk, AStoppedServerTurnsThePreviewBlackAndReopeningRestartsIt)
{
    using testing_support::colourClip;
    using testing_support::h264Pipeline;
    const auto file = server->make({ "red.mp4", colourClip("red"), h264Pipeline });
    ASSERT_FALSE(file.empty());
    const auto red = testing_support::previewColourOf(file, 320, 180);
    bind();
    ASSERT_TRUE(awaitCentre(red, "scenebuilder-preview-red.png"));

    // Hidden and shown again, as a window closed and reopened on its console.
    builder->setVisible(false);
    target.set(BaseSessionInfo::UID());
    ASSERT_FALSE(thread().isThreadRunning());
    builder->setVisible(true);
    bind();
    EXPECT_TRUE(thread().isThreadRunning()) << "the stream restarts";
    ASSERT_TRUE(awaitCentre(red, "scenebuilder-preview-reopened.png"));

    server->kill();
    ASSERT_TRUE(pumpUntil([&] { return !thread().isStreaming; }, testing_support::boundedWaitMs(20000)));
    awaitCentre({ 0, 0, 0 }, "scenebuilder-preview-stopped.png");
    // The server comes back for the suite's later tests.
    delete server;
    server = new testing_support::RtspTestServer("127.0.0.2");
}

TEST_F(BuilderOnDesk, ClosingWhileStreamingEndsTheThreadsCleanly)
{
    using testing_support::colourClip;
    using testing_support::h264Pipeline;
    ASSERT_FALSE(server->make({ "blue.mp4", colourClip("blue"), h264Pipeline }).empty());
    bind();
    ASSERT_TRUE(pumpUntil([&] { return thread().framesDecoded > 5 && builder->previewFramesRendered() > 5; },
                          testing_support::boundedWaitMs(20000)));
    ASSERT_TRUE(thread().isStreaming);
    // Destroyed while both the decoder and the renderer run; the sanitizers
    // and the leak check judge the rest.
    builder.reset();
    SUCCEED();
}

// --- a context that cannot run the preview ------------------------------------

namespace {

// As JUCE does for a program (not for a test): an X error is no end, so a
// refused 3.2 core request falls back to a legacy context. At the end of the
// file, where Xlib's macros reach no other header.
void ignoreXErrors();

std::string ownExecutable()
{
    char path[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

} // namespace

// Run by the test below in a child whose Mesa gives OpenGL 2.1.
class LegacyBuilderOnDesk : public BuilderOnDesk
{
protected:
    void SetUp() override
    {
        ignoreXErrors();
        BuilderOnDesk::SetUp();
    }
};

TEST_F(LegacyBuilderOnDesk, DISABLED_ReportOnALegacyContext)
{
    bind();
    ASSERT_TRUE(
        pumpUntil([&] { return !builder->preview().openGLAvailable.get(); }, testing_support::boundedWaitMs(10000)))
        << "the preview without OpenGL";
    pumpFor(200);
    const auto centre = previewCentre("scenebuilder-legacy-gl.png");
    // The header's dot, painted by the window without OpenGL.
    const auto shot = testing_support::grabPeer(*builder->getPeer());
    const auto dot = shot.isValid() ? shot.getPixelAt(974, 54) : juce::Colour();
    std::printf("available %d\nattached %d\nready %d\nnotice %d\ncentre %u\ndot %u\n",
                int(builder->preview().openGLAvailable.get()), int(builder->previewContextAttached()),
                int(builder->previewGLReady()), int(surface().missingLabel.isVisible()),
                unsigned(centre.getARGB() & 0xffffff), unsigned(dot.getARGB()));
    std::fflush(stdout);
}

TEST(SceneBuilderLegacyGL, AContextBelow32CoreGivesTheNoticeAndTheRestWorks)
{
    auto child = testing_support::TestProcess::start({ ownExecutable(), "--gtest_also_run_disabled_tests",
                                      "--gtest_filter=LegacyBuilderOnDesk.DISABLED_ReportOnALegacyContext" },
                                    // One shard of its own: a sharded run's index would leave the
                                    // child's one test in another shard.
                                    { "MESA_GL_VERSION_OVERRIDE=2.1", "MESA_GLSL_VERSION_OVERRIDE=120",
                                      "GTEST_TOTAL_SHARDS=1", "GTEST_SHARD_INDEX=0" });
    ASSERT_TRUE(child);
    std::map<std::string, std::string> report;
    while (auto line = child->readLine(120000))
        if (const auto space = line->find(' '); space != std::string::npos)
            report[line->substr(0, space)] = line->substr(space + 1);
    ASSERT_EQ(child->wait(testing_support::boundedWaitMs(30000)), 0);
    EXPECT_EQ(report["available"], "0");
    EXPECT_EQ(report["attached"], "0") << "the context is detached";
    EXPECT_EQ(report["ready"], "0");
    EXPECT_EQ(report["notice"], "1") << "MISSING OPENGL SUPPORT shows";
    EXPECT_EQ(report["centre"], "0") << "the preview is black";
    EXPECT_EQ(report["dot"], std::to_string(0xffff0055u)) << "the window still paints its header";
}

#include <X11/Xlib.h>

namespace {

void ignoreXErrors()
{
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

} // namespace
