#include "lumara/link/LumaraMediaProbe.h"

#include "audio/formats/CodecLibraries.h"
#include "common/Clock.h"

#include <mutex>

namespace {

struct Interrupt
{
    Clock* clock;
    std::int64_t dueMs;
    const std::function<bool()>* cancelled;
};

int interruptCallback(void* opaque)
{
    const auto* i = static_cast<const Interrupt*>(opaque);
    return (i->clock->nowMs() >= i->dueMs || (*i->cancelled && (*i->cancelled)())) ? 1 : 0;
}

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
    Interrupt interrupt { &clock, clock.nowMs() + limits.deadlineMs, &cancelled };
    context->interrupt_callback.callback = interruptCallback;
    context->interrupt_callback.opaque = &interrupt;
    AVDictionary* options = nullptr;
    av->av_dict_set_int(&options, "probesize", limits.probeBytes, 0);
    av->av_dict_set_int(&options, "analyzeduration", limits.analyzeMicroseconds, 0);
    // On failure avformat_open_input frees the context itself.
    const auto path = file.getFullPathName().toStdString();
    const int opened = av->avformat_open_input(&context, path.c_str(), nullptr, &options);
    av->av_dict_free(&options);
    if (opened < 0)
        return probe;
    if (av->avformat_find_stream_info(context, nullptr) >= 0)
    {
        probe.readable = true;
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
            if (probe.frameRate == 0.0)
                probe.frameRate = rateOf(stream->r_frame_rate);
        }
    }
    av->avformat_close_input(&context);
    return probe;
}
