#include "ui/lumara/scenebuilder/RTSPComponent.h"

#include "audio/formats/CodecLibraries.h"
#include "common/Clock.h"
#include "lumara/link/LumaraDevices.h"
#include "platform/desktop/DocumentOpener.h"
#include "session/Session.h"
#include "ui/common/DocumentOpening.h"
#include "ui/lumara/kit/LumaraFont.h"

#include <juce_opengl/juce_opengl.h>

#include <arpa/inet.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

struct Account
{
    std::mutex mutex;
    juce::String user { "preview1" }, password { "tulip872" }, help;
};

Account& account()
{
    static Account a;
    return a;
}

// FFmpeg's messages name the URL with its account: "//user:password@" is
// written as "//…@" before the line reaches the log.
void redactingLog(void* avClass, int level, const char* format, va_list args)
{
    const auto* av = codec_libraries::probing();
    if (av == nullptr || level > AV_LOG_ERROR)
        return;
    char line[1024];
    int prefix = 1;
    av->av_log_format_line2(avClass, level, format, args, line, sizeof line, &prefix);
    std::fputs(RTSPComponent::StreamingThread::redacted(line).c_str(), stderr);
}

bool isIpv4(const juce::String& host, juce::String* canonical = nullptr)
{
    in_addr address {};
    if (host.length() > 15 || ::inet_pton(AF_INET, host.toRawUTF8(), &address) != 1)
        return false;
    char text[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &address, text, sizeof text) == nullptr)
        return false;
    if (canonical != nullptr)
        *canonical = text;
    return true;
}

juce::String percentEncoded(const juce::String& text)
{
    juce::String out;
    const char* bytes = text.toRawUTF8();
    for (std::size_t i = 0; bytes[i] != 0; ++i)
    {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~')
            out += juce::String::charToString(static_cast<juce::juce_wchar>(c));
        else
            out += "%" + juce::String::toHexString(static_cast<int>(c)).paddedLeft('0', 2).toUpperCase();
    }
    return out;
}

bool isPlanar420(int format)
{
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

// The planes a renderer reads cover the frame: luma w × h, chroma
// (w + 1) / 2 × (h + 1) / 2, each row within its line size.
bool coversItsPlanes(const AVFrame& f)
{
    const int cw = (f.width + 1) / 2;
    return f.width > 0 && f.height > 0 && f.data[0] != nullptr && f.data[1] != nullptr && f.data[2] != nullptr
           && f.linesize[0] >= f.width && f.linesize[1] >= cw && f.linesize[2] >= cw;
}

} // namespace

// --- StreamingThread ---------------------------------------------------------

// FFmpeg's libraries are opened by the first attempt, not with the program.
RTSPComponent::StreamingThread::StreamingThread(Clock& c) : juce::Thread("LumaraRTSPStreaming"), clock(c) {}

RTSPComponent::StreamingThread::~StreamingThread()
{
    stop();
    isStreaming = false;
    dropPictures();
    if (packet == nullptr && frame == nullptr)
        return;
    if (const auto* av = codec_libraries::probing())
    {
        av->av_packet_free(&packet);
        av->av_frame_free(&frame);
    }
}

juce::String RTSPComponent::StreamingThread::streamUrl(const juce::String& host, const juce::String& user,
                                                       const juce::String& password)
{
    juce::String canonical;
    if (!isIpv4(host, &canonical))
        return {};
    return "rtsp://" + percentEncoded(user) + ":" + percentEncoded(password) + "@" + canonical + ":5540/";
}

std::string RTSPComponent::StreamingThread::redacted(std::string text)
{
    for (std::size_t at = text.find("//"); at != std::string::npos; at = text.find("//", at + 2))
    {
        const auto end = text.find_first_of("@/ \n", at + 2);
        if (end != std::string::npos && text[end] == '@')
            text.replace(at + 2, end - (at + 2), "\u2026");
    }
    return text;
}

bool RTSPComponent::StreamingThread::startFor(const juce::String& address)
{
    stop();
    if (!isIpv4(address))
        return false;
    host.set(address);
    framesDecoded = 0;
    framesDropped = 0;
    {
        // The last console's picture is not this one's.
        std::lock_guard<std::mutex> lock(frameMutex);
        freeFrame(std::exchange(latestFrame, nullptr));
        hasNewFrame = false;
        currentStart = ++starts;
    }
    return startThread(juce::Thread::Priority::normal);
}

void RTSPComponent::StreamingThread::stop()
{
    signalThreadShouldExit();
    // The interrupt callback answers the exit request at once, so this join
    // is short; a thread is never killed, whatever lock it holds.
    waitForThreadToExit(-1);
}

int RTSPComponent::StreamingThread::InterruptCallback(void* opaque)
{
    auto* self = static_cast<StreamingThread*>(opaque);
    if (self == nullptr)
        return 1;
    const auto now = self->clock.nowMs();
    // The goodbye (PAUSE, TEARDOWN) may still be said after an exit request,
    // within its own short limit.
    if (self->closing)
        return now - self->closeStartMs > closeLimitMs ? 1 : 0;
    if (self->threadShouldExit())
        return 1;
    // Once silent, the stream stays ended: FFmpeg may still hand out what it
    // had queued, which is no sign of life.
    if (self->isStreaming && now - self->lastPacketMs > silenceLimitMs)
        self->fellSilent = true;
    if (self->isStreaming)
        return self->fellSilent ? 1 : 0;
    return now - self->connectStartMs > connectLimitMs ? 1 : 0;
}

void RTSPComponent::StreamingThread::run()
{
    isStreaming = false;
    const auto* av = codec_libraries::probing();
    if (av == nullptr)
        return;
    juce::String user, password;
    {
        std::lock_guard<std::mutex> lock(account().mutex);
        user = account().user;
        password = account().password;
    }
    const auto url = streamUrl(host.get(), user, password);
    if (url.isEmpty())
        return;
    if (packet == nullptr)
        packet = av->av_packet_alloc();
    if (frame == nullptr)
        frame = av->av_frame_alloc();
    if (packet == nullptr || frame == nullptr)
        return;
    static std::once_flag logOnce;
    std::call_once(logOnce, [av] { av->av_log_set_callback(redactingLog); });

    AVFormatContext* input = av->avformat_alloc_context();
    if (input == nullptr)
        return;
    input->interrupt_callback.callback = &StreamingThread::InterruptCallback;
    input->interrupt_callback.opaque = this;
    connectStartMs = clock.nowMs();
    if (av->avformat_open_input(&input, url.toRawUTF8(), nullptr, nullptr) < 0)
        return; // FFmpeg has freed the context
    AVCodecContext* decoder = nullptr;
    const auto close = [&] {
        closeStartMs = clock.nowMs();
        closing = true;
        isStreaming = false;
        if (onConnectedChanged)
            onConnectedChanged();
        av->avcodec_free_context(&decoder);
        av->av_read_pause(input);
        av->avformat_close_input(&input);
        closing = false;
        // Ended, the renderer draws black and takes no frame: the last one
        // waiting would hold its decoder's buffers until the next start. A
        // frame given back from here on is freed by the renderer: the
        // decoder has let go of all its buffers.
        dropPictures();
    };
    if (av->avformat_find_stream_info(input, nullptr) < 0)
        return close();
    int index = -1;
    for (unsigned i = 0; i < input->nb_streams && index < 0; ++i)
        if (input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            index = static_cast<int>(i);
    if (index < 0)
        return close();
    const auto* codec = av->avcodec_find_decoder(input->streams[index]->codecpar->codec_id);
    if (codec == nullptr || (decoder = av->avcodec_alloc_context3(codec)) == nullptr
        || av->avcodec_parameters_to_context(decoder, input->streams[index]->codecpar) < 0
        || av->avcodec_open2(decoder, codec, nullptr) < 0)
        return close();
    {
        std::lock_guard<std::mutex> lock(frameMutex);
        decoderOpen = true;
    }

    lastPacketMs = clock.nowMs();
    fellSilent = false;
    isStreaming = true;
    if (onConnectedChanged)
        onConnectedChanged();
    while (!threadShouldExit() && !fellSilent)
    {
        if (av->av_read_frame(input, packet) < 0)
            break;
        lastPacketMs = clock.nowMs();
        bool failed = false;
        if (packet->stream_index == index)
        {
            if (av->avcodec_send_packet(decoder, packet) < 0)
                failed = true;
            while (!failed && av->avcodec_receive_frame(decoder, frame) == 0)
            {
                keep(frame);
                av->av_frame_unref(frame);
            }
        }
        av->av_packet_unref(packet);
        if (failed)
            break;
        clock.sleepMs(1);
    }
    close();
}

void RTSPComponent::StreamingThread::keep(AVFrame* decoded)
{
    const auto* av = codec_libraries::probing();
    AVFrame* kept = nullptr;
    if (isPlanar420(decoded->format) && coversItsPlanes(*decoded))
        kept = av->av_frame_clone(decoded);
    else if (decoded->width > 0 && decoded->height > 0 && decoded->width <= 8192 && decoded->height <= 8192)
    {
        // Anything else is converted to 8-bit 4:2:0 (a copy, for the rare
        // stream that is not in it); a frame that cannot be is dropped.
        const auto* sws = codec_libraries::scaling();
        if (sws != nullptr
            && (scaler == nullptr || scalerWidth != decoded->width || scalerHeight != decoded->height
                || scalerFormat != decoded->format))
        {
            if (scaler != nullptr)
                sws->sws_freeContext(scaler);
            scaler = sws->sws_getContext(decoded->width, decoded->height, static_cast<AVPixelFormat>(decoded->format),
                                         decoded->width, decoded->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                                         nullptr, nullptr);
            scalerWidth = decoded->width;
            scalerHeight = decoded->height;
            scalerFormat = decoded->format;
        }
        if (sws != nullptr && scaler != nullptr && (kept = av->av_frame_alloc()) != nullptr)
        {
            kept->format = AV_PIX_FMT_YUV420P;
            kept->width = decoded->width;
            kept->height = decoded->height;
            if (av->av_frame_get_buffer(kept, 0) < 0
                || sws->sws_scale(scaler, decoded->data, decoded->linesize, 0, decoded->height, kept->data,
                                  kept->linesize)
                       != decoded->height
                || !coversItsPlanes(*kept))
                av->av_frame_free(&kept);
        }
    }
    if (kept == nullptr)
    {
        ++framesDropped;
        return;
    }
    AVFrame* unread = nullptr;
    std::array<AVFrame*, 2> returned {};
    {
        std::lock_guard<std::mutex> lock(frameMutex);
        unread = std::exchange(latestFrame, kept);
        returned = std::exchange(returnedFrames, {});
        hasNewFrame = true;
        ++framesDecoded;
    }
    freeFrame(unread);
    for (auto* f : returned)
        freeFrame(f);
}

void RTSPComponent::StreamingThread::dropPictures()
{
    AVFrame* unread = nullptr;
    std::array<AVFrame*, 2> returned {};
    {
        std::lock_guard<std::mutex> lock(frameMutex);
        unread = std::exchange(latestFrame, nullptr);
        returned = std::exchange(returnedFrames, {});
        hasNewFrame = false;
        decoderOpen = false;
    }
    freeFrame(unread);
    for (auto* f : returned)
        freeFrame(f);
    if (scaler != nullptr)
        if (const auto* sws = codec_libraries::scaling())
            sws->sws_freeContext(std::exchange(scaler, nullptr));
    scalerWidth = scalerHeight = 0;
    scalerFormat = -1;
}

AVFrame* RTSPComponent::StreamingThread::takeFrame(std::uint64_t* start)
{
    std::lock_guard<std::mutex> lock(frameMutex);
    if (!hasNewFrame)
        return nullptr;
    hasNewFrame = false;
    if (start != nullptr)
        *start = starts;
    return std::exchange(latestFrame, nullptr);
}

void RTSPComponent::StreamingThread::releaseFrame(AVFrame* f)
{
    if (f == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(frameMutex);
        if (decoderOpen)
            for (auto& slot : returnedFrames)
                if (slot == nullptr)
                {
                    slot = std::exchange(f, nullptr);
                    break;
                }
    }
    // No decoder, or (never, by the bound above) no free slot.
    freeFrame(f);
}

void RTSPComponent::StreamingThread::freeFrame(AVFrame* f)
{
    if (f == nullptr)
        return;
    if (const auto* av = codec_libraries::probing())
        av->av_frame_free(&f);
}

// --- RTSPComponent -----------------------------------------------------------

void RTSPComponent::setAccount(const juce::String& user, const juce::String& password)
{
    std::lock_guard<std::mutex> lock(account().mutex);
    account().user = user;
    account().password = password;
}

void RTSPComponent::setHelpAddress(const juce::String& address)
{
    std::lock_guard<std::mutex> lock(account().mutex);
    account().help = address.startsWithIgnoreCase("https://") ? address : juce::String();
}

RTSPComponent::RTSPComponent(Session& s, Property_Base<BaseSessionInfo::UID>& t, Property_Base<bool>& available)
    : session(s), target(t), openGLAvailable(available)
{
    missingLabel.setText("MISSING OPENGL SUPPORT", juce::dontSendNotification);
    missingLabel.setFont(GetLumaraFont(23.0f));
    missingLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    missingLabel.setJustificationType(juce::Justification::centred);
    addChildComponent(missingLabel);
    helpLink.setButtonText("TROUBLESHOOT HELP");
    helpLink.setFont(GetLumaraFont(23.0f).withStyle(juce::Font::underlined), false, juce::Justification::centred);
    helpLink.setColour(juce::HyperlinkButton::textColourId, juce::Colours::white);
    // Opened through the desktop's opener, never JUCE's URL launcher.
    helpLink.setURL({});
    helpLink.onClick = [] {
        juce::String address;
        {
            std::lock_guard<std::mutex> lock(account().mutex);
            address = account().help;
        }
        if (auto* opener = documentOpener(); opener != nullptr && address.isNotEmpty())
            opener->open(address.toStdString());
    };
    addChildComponent(helpLink);
    setOpaque(true);
    streamingThread = std::make_unique<StreamingThread>(session.clock());
    // Re-read on the message thread: posts that overtake each other still
    // leave the last state.
    streamingThread->onConnectedChanged = [this] {
        poster.post([this] { streaming.set(streamingThread->isStreaming.load()); });
    };
    viewportTimer = std::make_unique<ClockTimer>(session.clock(), [this] { UpdateViewport(); });
    shownConnection = shown.changed.connect([this](bool on) { OnShownChanged(on); });
    openGLConnection = openGLAvailable.changed.connect([this](bool on) { OnOpenGLAvailableChanged(on); });
}

RTSPComponent::~RTSPComponent()
{
    OnShownChanged(false);
    poster.cancel();
    shownConnection.disconnect();
    openGLConnection.disconnect();
    streamingThread.reset();
}

bool RTSPComponent::viewportTimerRunning() const
{
    return viewportTimer->isRunning();
}

void RTSPComponent::OnShownChanged(bool on)
{
    targetConnection.disconnect();
    if (on)
    {
        targetConnection = target.changed.connect([this](BaseSessionInfo::UID uid) { OnTargetChanged(uid); });
        OnTargetChanged(target.get());
    }
    else
        OnTargetChanged(BaseSessionInfo::UID());
    setVisible(on);
}

void RTSPComponent::OnTargetChanged(BaseSessionInfo::UID uid)
{
    if (uid.unit() == -1 && uid.kind() == 0)
    {
        viewportTimer->stop();
        streamingThread->stop();
        return;
    }
    const auto entry = session.GetLumaraDevices().GetDevice(uid.unit());
    if (!entry)
        return;
    if (entry->simulator)
        return;
    viewportTimer->start(500);
    UpdateViewport();
    // A new console's stream replaces the running one: stop, join, start.
    if (entry->address != streamingThread->host.get() || !streamingThread->isThreadRunning())
        streamingThread->startFor(entry->address);
}

void RTSPComponent::UpdateViewport()
{
    auto* top = getTopLevelComponent();
    if (top == nullptr)
        return;
    const auto screen = getScreenBounds();
    const auto local = top->getLocalArea(nullptr, screen);
    const int H = top->getHeight();
    // No display under the component: scale 1.
    double scale = 1.0;
    std::int64_t best = 0;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
    {
        const auto overlap = display.totalArea.getIntersection(screen);
        const auto area = static_cast<std::int64_t>(overlap.getWidth()) * overlap.getHeight();
        if (area > 0 && area >= best)
        {
            best = area;
            scale = display.scale;
        }
    }
    const auto v = viewportOf(local, H, static_cast<float>(scale));
    viewportX = v.getX();
    viewportY = v.getY();
    viewportWidth = v.getWidth();
    viewportHeight = v.getHeight();
}

juce::Rectangle<int> RTSPComponent::viewportOf(juce::Rectangle<int> area, int topHeight, float scale)
{
    const auto s = static_cast<double>(scale);
    return { static_cast<int>(std::round(s * (area.getX() - 1))),
             static_cast<int>(s * (topHeight - area.getY() - area.getHeight() - 1)),
             static_cast<int>(std::round(s * area.getWidth())), static_cast<int>(s * area.getHeight()) };
}

void RTSPComponent::OnOpenGLAvailableChanged(bool available)
{
    missingLabel.setVisible(!available);
    bool hasHelp = false;
    {
        std::lock_guard<std::mutex> lock(account().mutex);
        hasHelp = account().help.isNotEmpty();
    }
    helpLink.setVisible(!available && hasHelp);
    repaint();
}

void RTSPComponent::paint(juce::Graphics& g)
{
    // Opaque, so the window's own drawing leaves this area to the renderer.
    if (!openGLAvailable.get())
        g.fillAll(juce::Colours::black);
}

unsigned RTSPComponent::CompileShader(const char* source, unsigned stage)
{
    using namespace juce::gl;
    const GLuint shader = glCreateShader(stage);
    if (shader == 0)
        return 0;
    const auto length = static_cast<GLint>(std::strlen(source));
    glShaderSource(shader, 1, &source, &length);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return shader;
    std::fputs("failed to compile shader\n", stdout);
    std::fflush(stdout);
    glDeleteShader(shader);
    return 0;
}

void RTSPComponent::resized()
{
    UpdateViewport();
    const int W = getWidth();
    const int T = (getHeight() - 100) / 2;
    missingLabel.setBounds(0, T, W, 30);
    helpLink.setBounds(0, T + 65, W, 35);
}
