/*
 * Reads media files through function tables that codec_libraries hands out at run time, in two
 * separate ways. probeVideoFile opens a container, copies a few facts about its best video stream
 * into a plain struct and closes it before returning. LumaraAudioDecoder keeps its file open in a
 * State and serves sound on demand: read copies from State::pending, and when that is empty
 * decodeMore feeds packets through the decoder and the resampler until one frame has gone through
 * or the end is reached. The constructor hands the State over as its last step, so a null state
 * marks a decoder that did not open.
 */
#include "lumara/link/LumaraMediaProbe.h"

#include "audio/formats/CodecLibraries.h"
#include "common/Clock.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// Holds borrowed pointers. It lives on probeVideoFile's stack and FFmpeg is given its address, so
// it must stay in place until the context is closed. dueMs is a point in time on that clock, not a
// length.
struct Interrupt
{
    Clock* clock;
    std::int64_t dueMs;
    const std::function<bool()>* cancelled;
};

int interruptCallback(void* opaque)
{
    // FFmpeg asks this during work that may block, and a non-zero answer makes the running call
    // give up with an error. An empty cancelled is tested first, because calling an empty
    // std::function throws.
    const auto* i = static_cast<const Interrupt*>(opaque);
    return (i->clock->nowMs() >= i->dueMs || (*i->cancelled && (*i->cancelled)())) ? 1 : 0;
}

// Both parts must be positive, since av_q2d divides by the second. 30000/1001 gives about 29.97,
// while 0/1 and 0/0 give exactly 0.0, which stands for an unknown rate.
double rateOf(AVRational r)
{
    return r.num > 0 && r.den > 0 ? av_q2d(r) : 0.0;
}

} // namespace

LumaraVideoProbe probeVideoFile(const juce::File& file, Clock& clock, const LumaraProbeLimits& limits,
                                const std::function<bool()>& cancelled)
{
    LumaraVideoProbe probe;
    // Opened by the first check, not with the program; without it no file
    // reads, and each is refused as unreadable.
    const auto* av = codec_libraries::probing();
    if (av == nullptr)
        return probe;
    // A user's file is no reason for FFmpeg to write on the program's stderr.
    static std::once_flag quiet;
    std::call_once(quiet, [av] { av->av_log_set_level(AV_LOG_FATAL); });
    AVFormatContext* context = av->avformat_alloc_context();
    if (context == nullptr)
        return probe;
    // The context is allocated by hand so that the callback is in place before
    // avformat_open_input, which can already block. With the default limits and a clock at 5000
    // the due time is 15000, and it covers opening and stream analysis together.
    Interrupt interrupt { &clock, clock.nowMs() + limits.deadlineMs, &cancelled };
    context->interrupt_callback.callback = interruptCallback;
    context->interrupt_callback.opaque = &interrupt;
    AVDictionary* options = nullptr;
    av->av_dict_set_int(&options, "probesize", limits.probeBytes, 0);
    av->av_dict_set_int(&options, "analyzeduration", limits.analyzeMicroseconds, 0);
    // On failure avformat_open_input frees the context itself.
    const auto path = file.getFullPathName().toStdString();
    const int opened = av->avformat_open_input(&context, path.c_str(), nullptr, &options);
    // Opening takes out the entries it used and leaves the others in the dictionary, so it is
    // freed before the result is looked at, on both paths.
    av->av_dict_free(&options);
    if (opened < 0)
        return probe;
    // When this fails the container did open but readable stays false, and the code still runs on
    // to avformat_close_input, so the context is released either way.
    if (av->avformat_find_stream_info(context, nullptr) >= 0)
    {
        probe.readable = true;
        // FFmpeg counts this in AV_TIME_BASE units, which are microseconds: 90500000 becomes 90.5
        // seconds. An unknown duration is a negative value and leaves the 0.
        if (context->duration > 0)
            probe.durationSeconds = static_cast<double>(context->duration) / AV_TIME_BASE;
        const int index = av->av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (index >= 0)
        {
            const auto* stream = context->streams[index];
            const auto* parameters = stream->codecpar;
            probe.hasVideo = true;
            probe.h264OrHevc = parameters->codec_id == AV_CODEC_ID_H264 || parameters->codec_id == AV_CODEC_ID_HEVC;
            probe.codecName = av->avcodec_get_name(parameters->codec_id);
            probe.width = parameters->width;
            probe.height = parameters->height;
            probe.frameRate = rateOf(stream->avg_frame_rate);
            // Comparing a double for equality works here because rateOf returns the literal 0.0
            // for an unknown rate and a positive quotient otherwise.
            if (probe.frameRate == 0.0)
                probe.frameRate = rateOf(stream->r_frame_rate);
        }
    }
    av->avformat_close_input(&context);
    return probe;
}

// --- decoding -----------------------------------------------------------------

struct LumaraAudioDecoder::State
{
    const codec_libraries::Probing& av;
    const codec_libraries::Resampling& swr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    int outRate = 0;
    // inputDone comes first: the file is read to its end and the codec has been told. drained
    // follows once the codec has given its last frame and the resampler its tail. read reports the
    // end only when drained is set and nothing is pending.
    bool inputDone = false, drained = false;
    // Resampled frames not read yet, one vector a channel, from held onwards.
    std::vector<std::vector<float>> pending;
    // Counts the frames at the front of pending that were already read, the same number for each
    // channel. Reading just moves this index; the next resample erases the used frames.
    std::size_t held = 0;

    ~State()
    {
        // This also runs for a State that the constructor gave up half way. The FFmpeg free
        // functions below accept a pointer that is still null, so no record of how far the opening
        // came is needed.
        if (resampler != nullptr)
            swr.swr_free(&resampler);
        av.av_frame_free(&frame);
        av.av_packet_free(&packet);
        av.avcodec_free_context(&codec);
        if (format != nullptr)
            av.avformat_close_input(&format);
    }

    std::size_t available() const { return pending.empty() ? 0 : pending[0].size() - held; }

    // What the resampler gives for input (null: the end), appended to pending.
    bool resample(const std::uint8_t* const* input, int inputFrames)
    {
        // Room for all it can give, so that it never holds input back.
        const int room = int(std::int64_t(inputFrames) * outRate / std::max(1, codec->sample_rate)) + 4096;
        for (auto& channel : pending)
            channel.erase(channel.begin(), channel.begin() + std::ptrdiff_t(held));
        held = 0;
        const std::size_t before = pending[0].size();
        std::vector<std::uint8_t*> out(pending.size());
        for (std::size_t c = 0; c < pending.size(); ++c)
        {
            // The channel grows by the whole room first and is cut to what really came afterwards.
            // For 1152 frames from 44100 to 48000 Hz the room is 1253 + 4096 = 5349 frames. The
            // pointer is taken after the resize, because resizing may move the samples.
            pending[c].resize(before + std::size_t(room));
            out[c] = reinterpret_cast<std::uint8_t*>(pending[c].data() + before);
        }
        const int got = swr.swr_convert(resampler, out.data(), room, const_cast<const std::uint8_t**>(input),
                                        inputFrames);
        // A negative result counts as no frames here, so after a failed conversion the channels
        // still have equal lengths and hold just what was there before.
        for (auto& channel : pending)
            channel.resize(before + std::size_t(std::max(got, 0)));
        return got >= 0;
    }
};

LumaraAudioDecoder::LumaraAudioDecoder(const juce::File& file, int outRate)
{
    std::string why;
    const auto* av = codec_libraries::probing(&why);
    const auto* swr = av != nullptr ? codec_libraries::resampling(&why) : nullptr;
    if (av == nullptr || swr == nullptr)
    {
        failure = "the codec libraries cannot be used (" + juce::String(why) + ")";
        return;
    }
    static std::once_flag quiet;
    std::call_once(quiet, [av] { av->av_log_set_level(AV_LOG_FATAL); });
    // The State in the braces is a temporary that is copied and then destroyed. Its destructor
    // frees nothing, because all its FFmpeg pointers are null at that moment; nothing may be
    // opened in it before the copy.
    auto s = std::make_unique<State>(State { *av, *swr });
    s->outRate = outRate;
    const auto path = file.getFullPathName().toStdString();
    // On failure this sets s->format back to null, so the State's destructor does not close it a
    // second time. On the later early returns the destructor does close it.
    if (av->avformat_open_input(&s->format, path.c_str(), nullptr, nullptr) < 0)
    {
        failure = "it cannot be read";
        return;
    }
    if (av->avformat_find_stream_info(s->format, nullptr) < 0)
    {
        failure = "it cannot be read";
        return;
    }
    const AVCodec* decoder = nullptr;
    s->stream = av->av_find_best_stream(s->format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (s->stream < 0 || decoder == nullptr)
    {
        failure = "it holds no sound that can be decoded";
        return;
    }
    const auto* parameters = s->format->streams[s->stream]->codecpar;
    s->codec = av->avcodec_alloc_context3(decoder);
    if (s->codec == nullptr || av->avcodec_parameters_to_context(s->codec, parameters) < 0
        || av->avcodec_open2(s->codec, decoder, nullptr) < 0)
    {
        failure = "its sound cannot be decoded";
        return;
    }
    const int inputChannels = s->codec->ch_layout.nb_channels;
    if (inputChannels < 1 || inputChannels > 2)
    {
        failure = "it has more than two channels";
        return;
    }
    if (s->codec->sample_rate <= 0 || s->codec->sample_rate > 768000)
    {
        failure = "its sample rate is not one that can be converted";
        return;
    }
    AVChannelLayout layout;
    swr->av_channel_layout_default(&layout, inputChannels);
    // The output is planar float with as many channels as the input, so that each vector of
    // pending takes one plane. The engine option has to be set between allocating the resampler
    // and swr_init, which reads it.
    const bool made = swr->swr_alloc_set_opts2(&s->resampler, &layout, AV_SAMPLE_FMT_FLTP, outRate,
                                               &s->codec->ch_layout, s->codec->sample_fmt, s->codec->sample_rate,
                                               0, nullptr)
                          == 0
                      && swr->av_opt_set_int(s->resampler, "resampler", SWR_ENGINE_SOXR, 0) == 0
                      && swr->swr_init(s->resampler) >= 0;
    swr->av_channel_layout_uninit(&layout);
    s->packet = av->av_packet_alloc();
    s->frame = av->av_frame_alloc();
    if (!made || s->packet == nullptr || s->frame == nullptr)
    {
        failure = "it cannot be resampled";
        return;
    }
    s->pending.resize(std::size_t(inputChannels));
    channelCount = inputChannels;
    // The stream's own duration where it has one: the container's counts
    // what comes before and after the sound too.
    const auto* sound = s->format->streams[s->stream];
    double seconds = 0.0;
    // A stream of 441000 ticks with a time base of 1/44100 lasts 10 seconds, which at an output
    // rate of 48000 makes about 480000 expected frames.
    if (sound->duration > 0 && sound->time_base.num > 0 && sound->time_base.den > 0)
        seconds = double(sound->duration) * av_q2d(sound->time_base);
    else if (s->format->duration > 0)
        seconds = double(s->format->duration) / AV_TIME_BASE;
    // The upper bound, about 115 days, keeps a nonsensical duration from becoming an estimate or
    // overflowing the conversion to an integer. expected then stays 0, meaning not known.
    if (seconds > 0.0 && seconds < 1.0e7)
        expected = std::int64_t(seconds * outRate);
    state = std::move(s);
}

LumaraAudioDecoder::~LumaraAudioDecoder() = default;

bool LumaraAudioDecoder::decodeMore()
{
    auto& s = *state;
    auto& av = s.av;
    for (;;)
    {
        // Frames are asked for before packets are sent. A packet goes in only after the codec
        // answered EAGAIN, so the codec is ready to take it.
        const int received = av.avcodec_receive_frame(s.codec, s.frame);
        if (received == 0)
        {
            const bool ok = s.resample(s.frame->extended_data, s.frame->nb_samples);
            av.av_frame_unref(s.frame);
            if (!ok)
                failure = "resampling failed";
            return ok;
        }
        if (received == AVERROR_EOF)
        {
            // The resampler's tail, once.
            if (!s.drained && !s.resample(nullptr, 0))
            {
                failure = "resampling failed";
                return false;
            }
            s.drained = true;
            return true;
        }
        if (received != AVERROR(EAGAIN))
        {
            failure = "decoding failed";
            return false;
        }
        // The end was already announced, so there is no input left to give. Without this test a
        // codec that still asks for more would keep the loop going without end.
        if (s.inputDone)
        {
            failure = "decoding failed";
            return false;
        }
        // The next packet of the sound's stream, or the end.
        const int readResult = av.av_read_frame(s.format, s.packet);
        if (readResult < 0)
        {
            // A null packet tells the codec that no more input follows. The next rounds of the
            // loop collect the frames it still holds, until it answers AVERROR_EOF.
            s.inputDone = true;
            if (av.avcodec_send_packet(s.codec, nullptr) < 0)
            {
                failure = "decoding failed";
                return false;
            }
            continue;
        }
        const bool ours = s.packet->stream_index == s.stream;
        // A damaged packet is skipped, as players do; the rest still decodes.
        const int sent = ours ? av.avcodec_send_packet(s.codec, s.packet) : 0;
        av.av_packet_unref(s.packet);
        if (sent < 0 && sent != AVERROR_INVALIDDATA)
        {
            failure = "decoding failed";
            return false;
        }
    }
}

int LumaraAudioDecoder::read(float* const* into, int frames)
{
    if (state == nullptr)
        return -1;
    auto& s = *state;
    int filled = 0;
    while (filled < frames)
    {
        if (s.available() == 0)
        {
            if (s.drained)
                break;
            if (!decodeMore())
                return -1;
            // decodeMore can succeed without adding a frame, because the resampler may keep its
            // first input back for its filter, so the count is looked at again.
            continue;
        }
        // With 300 frames pending and 512 asked for, this round copies 300 and the following
        // rounds decode more for the remaining 212.
        const int n = int(std::min<std::size_t>(s.available(), std::size_t(frames - filled)));
        for (int c = 0; c < channelCount; ++c)
            std::copy_n(s.pending[std::size_t(c)].data() + s.held, n, into[c] + filled);
        s.held += std::size_t(n);
        filled += n;
    }
    return filled;
}
