// The preview surface: receives the video console's live picture (RTSP on
// port 5540) on a thread of its own and keeps the newest decoded frame for
// the renderer, which draws it into the viewport this component publishes.
// Without OpenGL it paints black with a notice and, when a help address is
// set, a link to it; with OpenGL it paints nothing, so the picture the
// window's context draws shows through.
#pragma once

#include "common/Property.h"
#include "platform/system/MessageThreadPoster.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Clock;
class ClockTimer;
class Session;
struct AVFrame;
struct AVPacket;
struct SwsContext;

class RTSPComponent final : public juce::Component
{
public:
    class StreamingThread;

    RTSPComponent(Session& session, Property_Base<BaseSessionInfo::UID>& target, Property_Base<bool>& openGLAvailable);
    ~RTSPComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // The viewport in physical pixels, origin at the top level's bottom left.
    void UpdateViewport();
    // area in the top level's coordinates, topHeight its height, scale the
    // display's: the rectangle OpenGL draws into, from the bottom left.
    static juce::Rectangle<int> viewportOf(juce::Rectangle<int> area, int topHeight, float scale);
    bool viewportTimerRunning() const;

    // Compiles one stage (GL_VERTEX_SHADER, GL_FRAGMENT_SHADER); its name, or
    // 0 with "failed to compile shader" on standard output. OpenGL thread.
    static unsigned CompileShader(const char* source, unsigned stage);

    // The renderer's objects, OpenGL thread only: 0 is no object, -1 no
    // location (1281 would be a valid name).
    struct GLResources
    {
        unsigned vertexShader = 0, fragmentShader = 0, program = 0, vertexArray = 0;
        std::array<unsigned, 3> textures {};
        std::array<int, 3> samplers { -1, -1, -1 };
        // A linked program with its three samplers and its vertex array.
        bool ready = false;
        // Which start of the thread the textures' picture came from; 0: none.
        std::uint64_t pictureOf = 0;
    };
    GLResources gl;

    // The stream's account, set at start-up from the settings; the thread
    // reads it at each start. Defaults "preview1", "tulip872".
    static void setAccount(const juce::String& user, const juce::String& password);
    // The troubleshooting article, https only; the link is hidden without one.
    static void setHelpAddress(const juce::String& address);

    Property_Base<bool> shown { false };
    // The stream is open and decoding (the thread's connected flag, followed
    // on the message thread): the picture moves only meanwhile.
    Property_Base<bool> streaming { false };
    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    Property_Base<bool>& openGLAvailable;
    juce::Label missingLabel;
    juce::HyperlinkButton helpLink;
    std::unique_ptr<StreamingThread> streamingThread;
    std::atomic<int> viewportX { 0 }, viewportY { 0 }, viewportWidth { 0 }, viewportHeight { 0 };

private:
    void OnShownChanged(bool shown);
    void OnTargetChanged(BaseSessionInfo::UID uid);
    void OnOpenGLAvailableChanged(bool available);

    std::unique_ptr<ClockTimer> viewportTimer;
    MessageThreadPoster poster;
    sigslot::scoped_connection targetConnection, shownConnection, openGLConnection;
};

// One connection attempt per start: open, find the first video stream,
// decode it until the stream ends, fails, falls silent or the thread is
// asked to exit. Frames not in 8-bit 4:2:0 are converted, or dropped when
// they cannot be.
class RTSPComponent::StreamingThread final : public juce::Thread
{
public:
    explicit StreamingThread(Clock& clock);
    ~StreamingThread() override;

    // Stops a running attempt (exit request, then join: never killed), then
    // starts one for host, which must be four dotted decimal octets.
    bool startFor(const juce::String& host);
    // Asks the attempt to end and joins it; the interrupt callback makes
    // every blocking call return at once.
    void stop();

    void run() override;
    static int InterruptCallback(void* opaque);

    // The newest frame not yet taken (YUV420P, sizes > 0, line sizes cover
    // the rows), or null; the caller gives it back with releaseFrame (or
    // frees it with freeFrame). start, when given, receives the number of
    // the start that decoded it.
    AVFrame* takeFrame(std::uint64_t* start = nullptr);
    // A taken frame whose planes have been read. While a decoder is open
    // it waits under frameMutex for this thread, which frees it as it
    // stores its next frame or closes: the decoder hands its buffers out
    // again or frees them only after every read of them, in an order the
    // lock shows (their reference counts are atomics inside FFmpeg, which
    // ThreadSanitizer does not see). With no decoder left it is freed here.
    void releaseFrame(AVFrame* frame);
    static void freeFrame(AVFrame* frame);

    // "rtsp://user:password@host:5540/", user and password percent-encoded
    // outside the unreserved characters; empty when host is not IPv4.
    static juce::String streamUrl(const juce::String& host, const juce::String& user, const juce::String& password);

    // A log line with every "//user:password@" written "//…@".
    static std::string redacted(std::string line);

    Property_Base<std::recursive_mutex, juce::String> host;
    std::atomic<bool> isStreaming { false };
    // Called on the thread each time isStreaming changes; set before a start.
    std::function<void()> onConnectedChanged;
    std::atomic<std::int64_t> connectStartMs { 0 }, lastPacketMs { 0 }, closeStartMs { 0 };
    std::atomic<bool> closing { false }, fellSilent { false };
    std::atomic<int> framesDecoded { 0 }, framesDropped { 0 };
    std::mutex frameMutex;
    bool hasNewFrame = false;
    AVFrame* latestFrame = nullptr;
    // The frames given back for the decoder to free, and whether one is
    // open to free them (frameMutex). Two at most: one frame is taken
    // between two stores, and the one taken before the last store may come
    // back after it.
    std::array<AVFrame*, 2> returnedFrames {};
    bool decoderOpen = false;
    // Counts the starts, so that a picture of the last console is not shown
    // as this one's (frameMutex).
    std::uint64_t starts = 0;
    std::atomic<std::uint64_t> currentStart { 0 };

    // A stream silent this long ends as if it had failed.
    static constexpr int silenceLimitMs = 5000;
    static constexpr int connectLimitMs = 2000;
    static constexpr int closeLimitMs = 500;

private:
    void keep(AVFrame* decoded);
    // The frame waiting, those given back and the converter go, and no
    // decoder takes frames back any more; streaming thread, or joined.
    void dropPictures();

    Clock& clock;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    int scalerWidth = 0, scalerHeight = 0, scalerFormat = -1;
};
