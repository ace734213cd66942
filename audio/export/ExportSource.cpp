/*
 * Presents several audio files as one continuous stream and delivers a chosen range of it at the
 * output rate. open checks the files and records where each part begins; start then sets the range
 * and, if the rates differ, builds a resampler; read is called until it returns 0. readSource
 * finds the part behind each source position and fills up with silence past the end.
 * sourcePosition counts source frames already fed in, while remaining counts output frames still
 * owed, so the two run at different rates when resampling. A null resampler makes read copy source
 * frames directly.
 */
#include "audio/export/ExportSource.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include "audio/formats/CodecLibraries.h"

// The libav headers do not declare C linkage for C++ themselves.
extern "C"
{
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cmath>

namespace {

bool usableRate(double rate)
{
    return std::isfinite(rate) && rate >= ExportSource::minRate && rate <= ExportSource::maxRate;
}

// frames x to / from, truncated; exact for the integral rates files have.
std::uint64_t rescale(std::uint64_t frames, double to, double from)
{
    if (to == from)
        return frames;
    // The 128-bit product cannot overflow, and dividing last loses nothing before the truncation:
    // 1000 frames from 44100 to 48000 Hz give 1088.
    if (to == std::floor(to) && from == std::floor(from))
        return std::uint64_t((unsigned __int128) frames * std::uint64_t(to) / std::uint64_t(from));
    return std::uint64_t(std::floor((long double) frames * to / from));
}

} // namespace

struct ExportSource::Resampler
{
    // Also runs when setup failed halfway; swr_free accepts a context that is still null.
    ~Resampler() { api.swr_free(&context); }

    const codec_libraries::Resampling& api;
    SwrContext* context = nullptr;
    // Set once a flush returns no more frames; from then on read supplies silence.
    bool drained = false;
};

// Defined here, where Resampler and the reader class are complete types, as their unique_ptr
// members require.
ExportSource::~ExportSource() = default;

std::unique_ptr<ExportSource> ExportSource::open(const juce::StringArray& files, juce::AudioFormatManager& formats,
                                                 double outputRate, juce::String& error)
{
    if (files.isEmpty())
    {
        error = "no source files";
        return nullptr;
    }
    // Whole rates only: start hands them to the resampler as int, and rescale is exact for them.
    if (!usableRate(outputRate) || outputRate != std::floor(outputRate))
    {
        error = "no output rate of " + juce::String(outputRate) + " Hz";
        return nullptr;
    }
    std::unique_ptr<ExportSource> source(new ExportSource);
    source->outRate = outputRate;
    for (const auto& path : files)
    {
        if (!juce::File::isAbsolutePath(path) || !juce::File(path).existsAsFile())
        {
            error = "no source file " + path;
            return nullptr;
        }
        std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(juce::File(path)));
        if (reader == nullptr)
        {
            error = "no format reads " + path;
            return nullptr;
        }
        const int channels = int(reader->numChannels);
        // A negative length must be refused here, because it is added to an unsigned total below.
        if (!usableRate(reader->sampleRate) || reader->sampleRate != std::floor(reader->sampleRate) || channels < 1
            || channels > 256 || reader->lengthInSamples < 0)
        {
            error = path + " has a rate or channel count that cannot be exported";
            return nullptr;
        }
        // The first part sets the rate and channel count that all later parts must match.
        if (source->parts.empty())
        {
            source->inputRate = reader->sampleRate;
            source->numChannels = channels;
        }
        else if (reader->sampleRate != source->inputRate || channels != source->numChannels)
        {
            error = path + " differs in rate or channels from the recording's first part";
            return nullptr;
        }
        // Stored before the part's length is added: parts of 100 and 50 frames start at 0 and 100,
        // with a total of 150.
        source->starts.push_back(source->totalSourceFrames);
        source->totalSourceFrames += std::uint64_t(reader->lengthInSamples);
        source->parts.push_back(std::move(reader));
    }
    source->input.assign(std::size_t(source->numChannels), std::vector<float>(std::size_t(blockFrames)));
    // These pointers stay valid because the input vectors are not resized after this.
    for (auto& channel : source->input)
        source->inputPointers.push_back(channel.data());
    source->partPointers.resize(std::size_t(source->numChannels));
    source->outputPointers.resize(std::size_t(source->numChannels));
    return source;
}

std::uint64_t ExportSource::outputFrames() const
{
    return rescale(totalSourceFrames, outRate, inputRate);
}

bool ExportSource::start(std::uint64_t first, std::uint64_t count)
{
    // Truncated to a whole source frame: output frame 48001 at 48000 Hz maps to frame 44100 of a
    // 44100 Hz source.
    sourcePosition = rescale(first, inputRate, outRate);
    // Not limited to the source's length; read makes up the difference with silence.
    remaining = count;
    // A new range must not begin with samples held over from the previous one. If setup fails
    // below, resampler stays null, which read would take for equal rates, so read must not follow
    // a false result.
    resampler.reset();
    if (inputRate == outRate)
        return true;
    const auto* api = codec_libraries::resampling();
    if (api == nullptr)
        return false;
    // The temporary's context is still null when it is copied, so destroying it frees nothing that
    // r uses.
    auto r = std::make_unique<Resampler>(Resampler { *api });
    AVChannelLayout layout;
    // Input and output share this layout and planar float samples, so channels are neither mixed
    // nor interleaved. The engine must be chosen before swr_init, which sets it up.
    api->av_channel_layout_default(&layout, numChannels);
    // The soxr engine: the built-in one lets a tone just above the new
    // Nyquist frequency through, mirrored, only 20 dB down.
    const bool made = api->swr_alloc_set_opts2(&r->context, &layout, AV_SAMPLE_FMT_FLTP, int(outRate), &layout,
                                               AV_SAMPLE_FMT_FLTP, int(inputRate), 0, nullptr)
                          == 0
                      && api->av_opt_set_int(r->context, "resampler", SWR_ENGINE_SOXR, 0) == 0
                      && api->swr_init(r->context) >= 0;
    api->av_channel_layout_uninit(&layout);
    if (!made)
        return false;
    resampler = std::move(r);
    return true;
}

bool ExportSource::readSource(float* const* into, std::uint64_t at, int frames)
{
    auto& pointers = partPointers;
    int done = 0;
    // Each turn reads from one part, so a request that crosses a boundary is joined from several
    // reads.
    while (done < frames)
    {
        for (int c = 0; c < numChannels; ++c)
            pointers[std::size_t(c)] = into[c] + done;
        const auto position = at + std::uint64_t(done);
        if (position >= totalSourceFrames)
        {
            for (auto* channel : pointers)
                std::fill(channel, channel + (frames - done), 0.0f);
            return true;
        }
        // Finds the last part starting at or before position: with starts 0, 100 and 150, position
        // 120 gives part 1. Empty parts share their start with the next one and are passed over,
        // so n is at least 1 and the loop moves on.
        const auto part = std::size_t(std::upper_bound(starts.begin(), starts.end(), position) - starts.begin() - 1);
        const auto partEnd = part + 1 < starts.size() ? starts[part + 1] : totalSourceFrames;
        const int n = int(std::min<std::uint64_t>(std::uint64_t(frames - done), partEnd - position));
        if (!parts[part]->read(pointers.data(), numChannels, juce::int64(position - starts[part]), n))
            return false;
        done += n;
    }
    return true;
}

int ExportSource::read(juce::AudioBuffer<float>& buffer, int maxFrames)
{
    jassert(buffer.getNumChannels() >= numChannels && maxFrames <= blockFrames && buffer.getNumSamples() >= maxFrames);
    // A negative maxFrames counts as 0, and the last block is cut to what remains of the range.
    const int wanted = int(std::min<std::uint64_t>(std::uint64_t(std::max(maxFrames, 0)), remaining));
    if (wanted == 0)
        return 0;
    auto* const* out = buffer.getArrayOfWritePointers();
    if (resampler == nullptr)
    {
        if (!readSource(out, sourcePosition, wanted))
            return -1;
        // Moved only after a successful read, so a failed one leaves the position unchanged.
        sourcePosition += std::uint64_t(wanted);
        remaining -= std::uint64_t(wanted);
        return wanted;
    }

    auto& outAt = outputPointers;
    int produced = 0;
    // The resampler may return fewer frames than asked, or none while it fills up, so turns repeat
    // until the request is met.
    while (produced < wanted)
    {
        for (int c = 0; c < numChannels; ++c)
            outAt[std::size_t(c)] = reinterpret_cast<std::uint8_t*>(out[c] + produced);
        const int space = wanted - produced;
        int got = 0;
        if (sourcePosition < totalSourceFrames)
        {
            // No more than the space takes (and at least a frame, so each
            // turn moves on): what the resampler holds then never grows. A
            // frame more each turn grew it without bound over minutes of
            // audio until the resampler failed.
            const auto needed =
                std::max<std::uint64_t>(1, std::uint64_t(std::floor(double(space) * inputRate / outRate)));
            // Also limited to what the input buffers hold. From 96000 to 48000 Hz, 16384 output
            // frames need 32768 source frames, which takes more than one turn.
            const int n = int(
                std::min<std::uint64_t>({ needed, std::uint64_t(blockFrames), totalSourceFrames - sourcePosition }));
            if (!readSource(inputPointers.data(), sourcePosition, n))
                return -1;
            sourcePosition += std::uint64_t(n);
            got = resampler->api.swr_convert(
                resampler->context, outAt.data(), space,
                const_cast<const std::uint8_t**>(reinterpret_cast<std::uint8_t**>(inputPointers.data())), n);
        }
        else if (!resampler->drained)
        {
            // Null input asks for the frames the resampler still holds. A result of 0 marks it as
            // drained, and the next turn goes on to silence.
            got = resampler->api.swr_convert(resampler->context, outAt.data(), space, nullptr, 0);
            resampler->drained = got == 0;
        }
        else
        {
            // The range reaches past what the resampler gives back.
            for (int c = 0; c < numChannels; ++c)
                std::fill(out[c] + produced, out[c] + wanted, 0.0f);
            got = space;
        }
        if (got < 0)
            return -1;
        produced += got;
    }
    // The loop has filled the whole request by now, so a short block occurs only at the end of the
    // range.
    remaining -= std::uint64_t(wanted);
    return wanted;
}
