#include "audio/formats/LameAudioFormat.h"

#include "audio/formats/CodecLibraries.h"
#include "audio/formats/Mp3FrameIndex.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <vector>

namespace kelm {

namespace {

const char* const mp3FormatName = "MP3 file";

// libmp3lame is not made for threads: every encoder's set-up rewrites
// tables that running encoders read, the first decoder's fills the
// decoder's, and every decoder decodes into one static buffer. Set-ups and
// decoding take the lock alone, encoders share it.
std::shared_mutex& libraryLock()
{
    static std::shared_mutex lock;
    return lock;
}

// The library prints to stderr unless told otherwise.
void quiet(const char*, va_list) {}

// Opened by the first reader or writer, which make sure it could be.
const codec_libraries::Mp3& mp3lib()
{
    return *codec_libraries::mp3();
}

class InputStreamSource final : public mp3::ByteSource
{
public:
    InputStreamSource(juce::InputStream& s, std::uint64_t length) : stream(s), length(length) {}

    std::uint64_t size() const override { return length; }

    std::size_t readAt(std::uint64_t pos, std::uint8_t* dest, std::size_t n) override
    {
        if (pos >= length)
            return 0;
        if (std::uint64_t(stream.getPosition()) != pos && !stream.setPosition(juce::int64(pos)))
            return 0;
        const int got = stream.read(dest, int(std::min<std::size_t>(n, INT_MAX)));
        return got > 0 ? std::size_t(got) : 0;
    }

private:
    juce::InputStream& stream;
    std::uint64_t length;
};

// What a reader is built from, found before the reader takes the stream.
struct OpenedStream
{
    std::unique_ptr<InputStreamSource> source;
    std::unique_ptr<mp3::ByteWindow> window;
    mp3::StreamStart start;
};

std::optional<OpenedStream> openStream(juce::InputStream& in)
{
    const auto length = in.getTotalLength();
    if (length <= 0)
        return std::nullopt;
    OpenedStream s;
    s.source = std::make_unique<InputStreamSource>(in, std::uint64_t(length));
    s.window = std::make_unique<mp3::ByteWindow>(*s.source);
    auto start = mp3::readStreamStart(*s.window);
    if (!start)
        return std::nullopt;
    s.start = std::move(*start);
    return s;
}

class LameReader final : public juce::AudioFormatReader
{
public:
    LameReader(juce::InputStream* in, OpenedStream opened)
        : juce::AudioFormatReader(in, mp3FormatName),
          source(std::move(opened.source)),
          window(std::move(opened.window)),
          start(std::move(opened.start)),
          format(start.format),
          index(*window, format, start.audioStart),
          spf(std::uint64_t(format.samplesPerFrame))
    {
        sampleRate = format.sampleRate;
        numChannels = unsigned(format.channels);
        bitsPerSample = 16;
        usesFloatingPointData = false;
        measureLength();
        for (const auto& t : start.userTexts)
        {
            const auto key = LAMEEncoderAudioFormat::userTextKeyPrefix + juce::String::fromUTF8(t.description.c_str());
            if (!metadataValues.containsKey(key))
                metadataValues.set(key, juce::String::fromUTF8(t.value.c_str()));
        }
    }

    ~LameReader() override { closeDecoder(); }

    bool readSamples(int* const* dest, int numDest, int destOffset, juce::int64 startSample, int numSamples) override
    {
        clearSamplesBeyondAvailableLength(dest, numDest, destOffset, startSample, numSamples, lengthInSamples);
        std::uint64_t raw = std::uint64_t(startSample) + skip;
        int done = 0;
        while (done < numSamples)
        {
            if ((raw < pcmStart || raw >= pcmEnd()) && !decodeUpTo(raw))
            {
                clear(dest, numDest, destOffset + done, numSamples - done);
                break;
            }
            if (raw < pcmStart) // before the first sample out: the decoder dropped the first frames
            {
                const int n = int(std::min<std::uint64_t>(std::uint64_t(numSamples - done), pcmStart - raw));
                clear(dest, numDest, destOffset + done, n);
                done += n;
                raw += std::uint64_t(n);
                continue;
            }
            const int n = int(std::min<std::uint64_t>(std::uint64_t(numSamples - done), pcmEnd() - raw));
            const std::size_t from = std::size_t(raw - pcmStart);
            for (int c = 0; c < numDest; ++c)
            {
                if (dest[c] == nullptr)
                    continue;
                int* out = dest[c] + destOffset + done;
                if (c >= int(numChannels))
                    std::fill(out, out + n, 0);
                else
                    for (int i = 0; i < n; ++i)
                        out[i] = int(pcm[c][from + std::size_t(i)]) * 65536;
            }
            done += n;
            raw += std::uint64_t(n);
        }
        return true;
    }

private:
    // Frames a restart decodes ahead of a target before its samples count:
    // what the bit reservoir may reach back (511 bytes of main data for
    // MPEG-1, 255 for MPEG-2), then one frame whose overlap and filter bank
    // state the target takes over.
    int reservoirBytes() const { return format.mpeg1 ? 511 : 255; }
    // A target further ahead than this is reached by a restart, not by
    // decoding every frame up to it.
    static constexpr std::uint64_t decodeAheadFrames = 8;

    void measureLength()
    {
        const auto& info = start.info;
        const bool gapless = info && info->gapless;
        const std::uint64_t delay = gapless ? std::uint64_t(info->encoderDelay) : 0;
        const std::uint64_t padding = gapless ? std::uint64_t(info->encoderPadding) : 0;
        skip = gapless ? delay + mp3::decoderDelay : 0;

        // The Info frame's counts stand when the file holds the bytes they
        // claim: then the index is walked only as far as reading goes.
        const std::uint64_t fileBytes = window->size();
        const bool trusted = info && info->frames && info->bytes && *info->bytes <= fileBytes - start.firstFrame
                             && std::uint64_t(*info->frames) * mp3::smallestFrameBytes <= *info->bytes;
        bool complete = true;
        if (trusted)
            frames = *info->frames;
        else
        {
            index.walkToEnd();
            frames = index.count();
            if (info && info->frames)
            {
                complete = frames >= *info->frames;
                frames = std::min<std::uint64_t>(frames, *info->frames);
            }
        }
        std::uint64_t length = frames * spf;
        const std::uint64_t cut = !gapless ? 0 : complete ? delay + padding : skip;
        length = length > cut ? length - cut : 0;
        lengthInSamples = juce::int64(length);
    }

    std::uint64_t pcmEnd() const { return pcmStart + pcm[0].size(); }

    void clear(int* const* dest, int numDest, int offset, int n)
    {
        for (int c = 0; c < numDest; ++c)
            if (dest[c] != nullptr)
                std::fill(dest[c] + offset, dest[c] + offset + n, 0);
    }

    void closeDecoder()
    {
        if (hip != nullptr)
            mp3lib().hip_decode_exit(hip);
        hip = nullptr;
    }

    // Decodes until the samples reach past raw; false when the stream ends
    // first.
    bool decodeUpTo(std::uint64_t raw)
    {
        if (hip == nullptr || raw < pcmStart || raw >= pcmEnd() + decodeAheadFrames * spf)
            restart(raw);
        while (pcmEnd() <= raw)
        {
            const std::size_t drop = std::size_t(std::min<std::uint64_t>(pcm[0].size(), raw - pcmStart));
            for (unsigned c = 0; c < numChannels; ++c)
                pcm[c].erase(pcm[c].begin(), pcm[c].begin() + std::ptrdiff_t(drop));
            pcmStart += drop;
            if (!decodeNext())
                return false;
        }
        return true;
    }

    // A fresh decoder far enough before raw's frame that every sample from
    // that frame on is what decoding from the start gives.
    void restart(std::uint64_t raw)
    {
        for (auto& channel : pcm)
            channel.clear();
        pcmStart = raw;
        const std::uint64_t target = std::min(raw / spf, frames > 0 ? frames - 1 : 0);
        if (frames == 0 || !index.reach(target))
        {
            closeDecoder(); // past the frames there are: reads give silence
            return;
        }
        std::uint64_t first = 0;
        if (target > 1)
        {
            first = target - 1;
            for (int have = 0; first > 0 && have < reservoirBytes();)
            {
                --first;
                have += std::max(0, index.size(first) - format.mainDataOffset());
            }
        }
        // The synthesis filter bank turns its buffer by a sixteenth every
        // time slot (36 a frame for MPEG-1, 18 for MPEG-2), and its sums
        // round alike only at the same turn: the first frame that comes out
        // must be a whole number of turns after the first that comes out of
        // a decode from the start. A fresh decoder drops the first frames it
        // cannot decode (their main data lies in frames before them), so the
        // first frame out is found by decoding, and the start moved back
        // until it fits.
        const std::uint64_t turn = format.mpeg1 ? 4 : 8;
        if (first > 0 && !origin)
        {
            openDecoder(0);
            while (!anchored && decodeNext())
                ;
            origin = anchored ? pcmStart / spf : 0;
        }
        for (std::uint64_t attempt = 0;; ++attempt)
        {
            for (auto& channel : pcm)
                channel.clear();
            pcmStart = first * spf;
            openDecoder(first);
            if (first == 0 || attempt == 3 * turn)
                return;
            while (!anchored && decodeNext())
                ;
            const std::uint64_t out = pcmStart / spf;
            if (!anchored || (out >= *origin && (out - *origin) % turn == 0 && out <= target))
                return;
            const std::uint64_t off = out >= *origin ? (out - *origin) % turn : 1;
            first -= std::min(first, off == 0 ? turn : off);
        }
    }

    // A fresh decoder fed from frame first on.
    void openDecoder(std::uint64_t first)
    {
        closeDecoder();
        flushed = false;
        anchored = false;
        nextFrame = first;
        decoderFirst = first;
        {
            std::lock_guard<std::shared_mutex> lock(libraryLock());
            hip = mp3lib().hip_decode_init();
        }
        if (hip == nullptr)
            return;
        mp3lib().hip_set_errorf(hip, quiet);
        mp3lib().hip_set_debugf(hip, quiet);
        mp3lib().hip_set_msgf(hip, quiet);
    }

    // Feeds the next frame and keeps what comes out; false at the end.
    bool decodeNext()
    {
        if (hip == nullptr)
            return false;
        const std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
        if (nextFrame < frames && index.reach(nextFrame))
        {
            size = std::size_t(index.size(nextFrame));
            bytes = window->at(index.offset(nextFrame), size);
        }
        if (bytes == nullptr && flushed)
            return false;
        const std::size_t before = pcm[0].size();
        int status = 0;
        if (bytes == nullptr)
        {
            flushed = true;
            static unsigned char none = 0;
            status = run(&none, 0);
        }
        else
        {
            ++nextFrame;
            // hip copies the input before it returns.
            status = run(const_cast<unsigned char*>(bytes), size);
        }
        place(before);
        if (status < 0)
        {
            // A frame the decoder refuses: a fresh decoder from the next one
            // on, its samples placed after silence.
            const bool wasAnchored = anchored || pcm[0].size() > 0;
            openDecoder(nextFrame);
            anchored = wasAnchored;
        }
        return bytes != nullptr || pcm[0].size() > before;
    }

    // One frame into the decoder (none to drain it), and everything that
    // comes out: a frame it drops gives nothing, so draining goes on until
    // two calls in a row give nothing. The library decodes into one buffer
    // shared by all decoders: one call at a time.
    int run(unsigned char* input, std::size_t size)
    {
        std::lock_guard<std::shared_mutex> lock(libraryLock());
        int n = mp3lib().hip_decode1(hip, input, size, left, right);
        for (int idle = 0;;)
        {
            if (n < 0)
                return n;
            if (n > 0)
            {
                const auto count = std::size_t(std::min(n, int(maxFrameSamples)));
                pcm[0].insert(pcm[0].end(), left, left + count);
                if (numChannels > 1)
                    pcm[1].insert(pcm[1].end(), right, right + count);
                idle = 0;
            }
            else if (++idle == 2)
                return 0;
            n = mp3lib().hip_decode1(hip, input, 0, left, right);
        }
    }

    // What a decoder gives after a frame ends with that frame: places the
    // samples after before, the first that came out of this decoder there,
    // later ones after silence for frames that gave nothing.
    void place(std::size_t before)
    {
        const std::size_t batch = pcm[0].size() - before;
        if (batch == 0)
            return;
        const std::uint64_t end = nextFrame * spf;
        if (!anchored)
        {
            anchored = true;
            if (before == 0)
            {
                pcmStart = end - std::min<std::uint64_t>(end, batch);
                if (decoderFirst == 0 && !origin)
                    origin = pcmStart / spf;
                return;
            }
        }
        const std::uint64_t have = pcmEnd();
        for (unsigned c = 0; c < numChannels; ++c)
        {
            auto at = pcm[c].begin() + std::ptrdiff_t(before);
            if (have < end)
                pcm[c].insert(at, std::size_t(end - have), short(0));
            else if (have > end)
                pcm[c].erase(at, at + std::ptrdiff_t(std::min<std::uint64_t>(have - end, batch)));
        }
    }

    static constexpr std::size_t maxFrameSamples = 1152;

    std::unique_ptr<InputStreamSource> source;
    std::unique_ptr<mp3::ByteWindow> window;
    mp3::StreamStart start;
    mp3::FrameHeader format;
    mp3::FrameIndex index;
    const std::uint64_t spf;
    std::uint64_t frames = 0; // audio frames that count towards the length
    std::uint64_t skip = 0;   // decoded samples before the first one read

    hip_t hip = nullptr;
    bool flushed = false;
    bool anchored = false;               // this decoder's samples have their place
    std::uint64_t decoderFirst = 0;      // the frame the decoder was first fed
    std::optional<std::uint64_t> origin; // the first frame out of a decode from the start
    std::uint64_t nextFrame = 0;
    std::uint64_t pcmStart = 0; // decoded position of pcm's first sample
    std::array<std::vector<short>, 2> pcm;
    short left[maxFrameSamples * 2] {};
    short right[maxFrameSamples * 2] {};
};

} // namespace

// --- the writer --------------------------------------------------------------

struct LAMEEncoderAudioFormat::Writer::Encoder
{
    ~Encoder()
    {
        if (lame != nullptr)
            mp3lib().lame_close(lame);
    }

    lame_t lame = nullptr;
    bool floats = false;
    std::int64_t infoFramePosition = -1;
    std::vector<unsigned char> out;
    std::vector<int> silence;
};

namespace {

constexpr int samplesPerCall = 8192;

} // namespace

LAMEEncoderAudioFormat::Writer::Writer(juce::OutputStream* destination, double rate, unsigned int channels,
                                       unsigned int bits, std::unique_ptr<Encoder> e)
    : juce::AudioFormatWriter(destination, mp3FormatName, rate, channels, bits), encoder(std::move(e))
{
    usesFloatingPointData = encoder->floats;
}

LAMEEncoderAudioFormat::Writer::~Writer()
{
    finish();
}

bool LAMEEncoderAudioFormat::Writer::write(const int** samples, int numSamples)
{
    if (finished || failed)
        return false;
    for (int done = 0; done < numSamples;)
    {
        const int n = std::min(numSamples - done, samplesPerCall);
        const auto channel = [&](unsigned int c) {
            const int* p = samples[c];
            return p != nullptr ? p + done : encoder->silence.data();
        };
        const int* l = channel(0);
        const int* r = numChannels > 1 ? channel(1) : l;
        auto* out = encoder->out.data();
        const int outSize = int(encoder->out.size());
        std::shared_lock<std::shared_mutex> lock(libraryLock());
        const int bytes = encoder->floats
                              ? mp3lib().lame_encode_buffer_ieee_float(encoder->lame, reinterpret_cast<const float*>(l),
                                                                       reinterpret_cast<const float*>(r), n, out,
                                                                       outSize)
                              : mp3lib().lame_encode_buffer_int(encoder->lame, l, r, n, out, outSize);
        lock.unlock();
        if (bytes < 0 || (bytes > 0 && !output->write(out, std::size_t(bytes))))
        {
            failed = true;
            return false;
        }
        done += n;
    }
    return true;
}

bool LAMEEncoderAudioFormat::Writer::finish()
{
    if (finished)
        return !failed;
    finished = true;
    if (failed)
        return false;
    auto* out = encoder->out.data();
    std::shared_lock<std::shared_mutex> lock(libraryLock());
    const int bytes = mp3lib().lame_encode_flush(encoder->lame, out, int(encoder->out.size()));
    unsigned char frame[2048];
    const std::size_t frameBytes = mp3lib().lame_get_lametag_frame(encoder->lame, frame, sizeof frame);
    lock.unlock();
    if (bytes < 0 || (bytes > 0 && !output->write(out, std::size_t(bytes))))
        failed = true;
    if (!failed)
    {
        const auto end = output->getPosition();
        if (frameBytes > 0 && frameBytes <= sizeof frame && output->setPosition(encoder->infoFramePosition))
        {
            if (!output->write(frame, frameBytes) || !output->setPosition(end))
                failed = true;
        }
    }
    output->flush();
    return !failed;
}

// --- the format --------------------------------------------------------------

LAMEEncoderAudioFormat::LAMEEncoderAudioFormat() : juce::AudioFormat(mp3FormatName, ".mp3") {}

LAMEEncoderAudioFormat::~LAMEEncoderAudioFormat() = default;

int LAMEEncoderAudioFormat::qualityOptionIndexForBitRate(int kbps)
{
    const auto it = std::find(bitRates.begin(), bitRates.end(), kbps);
    return it == bitRates.end() ? -1 : int(it - bitRates.begin());
}

juce::Array<int> LAMEEncoderAudioFormat::getPossibleSampleRates()
{
    return { 44100, 48000 };
}

juce::Array<int> LAMEEncoderAudioFormat::getPossibleBitDepths()
{
    return { 16, 24, 32 };
}

juce::StringArray LAMEEncoderAudioFormat::getQualityOptions()
{
    juce::StringArray options;
    for (int kbps : bitRates)
        options.add(juce::String(kbps) + " kbit/s");
    return options;
}

juce::AudioFormatReader* LAMEEncoderAudioFormat::createReaderFor(juce::InputStream* source,
                                                                 bool deleteStreamIfOpeningFails)
{
    auto opened = source != nullptr && codec_libraries::mp3() != nullptr ? openStream(*source) : std::nullopt;
    if (!opened)
    {
        if (deleteStreamIfOpeningFails)
            delete source;
        return nullptr;
    }
    return new LameReader(source, std::move(*opened));
}

juce::AudioFormatWriter* LAMEEncoderAudioFormat::createWriterFor(juce::OutputStream* destination, double sampleRate,
                                                                 unsigned int numChannels, int bitsPerSample,
                                                                 const juce::StringPairArray& metadata,
                                                                 int qualityOptionIndex)
{
    if (destination == nullptr || codec_libraries::mp3() == nullptr
        || !getPossibleSampleRates().contains(int(sampleRate)) || double(int(sampleRate)) != sampleRate
        || numChannels < 1 || numChannels > 2 || !getPossibleBitDepths().contains(bitsPerSample)
        || qualityOptionIndex < 0 || qualityOptionIndex >= int(bitRates.size()))
        return nullptr;
    const int kbps = bitRates[std::size_t(qualityOptionIndex)];

    std::vector<mp3::UserText> texts;
    const juce::String prefix(userTextKeyPrefix);
    for (const auto& key : metadata.getAllKeys())
        if (key.startsWith(prefix))
            texts.push_back({ key.substring(prefix.length()).toStdString(), metadata[key].toStdString() });
    const auto tag = mp3::makeId3v2Tag(texts, std::string("LAME ") + mp3lib().get_lame_version() + ", CBR "
                                                  + std::to_string(kbps) + " kbit/s");
    if (!tag)
        return nullptr;

    auto encoder = std::make_unique<Writer::Encoder>();
    {
        std::lock_guard<std::shared_mutex> lock(libraryLock());
        encoder->lame = mp3lib().lame_init();
        if (encoder->lame == nullptr)
            return nullptr;
        auto* l = encoder->lame;
        mp3lib().lame_set_errorf(l, quiet);
        mp3lib().lame_set_debugf(l, quiet);
        mp3lib().lame_set_msgf(l, quiet);
        mp3lib().lame_set_in_samplerate(l, int(sampleRate));
        mp3lib().lame_set_out_samplerate(l, int(sampleRate));
        mp3lib().lame_set_num_channels(l, int(numChannels));
        mp3lib().lame_set_mode(l, numChannels == 1 ? MONO : JOINT_STEREO);
        mp3lib().lame_set_VBR(l, vbr_off);
        mp3lib().lame_set_brate(l, kbps);
        mp3lib().lame_set_bWriteVbrTag(l, 1);
        mp3lib().lame_set_write_id3tag_automatic(l, 0);
        if (mp3lib().lame_init_params(l) < 0)
            return nullptr;
    }
    encoder->floats = bitsPerSample == 32;
    // LAME's bound for one call's output.
    encoder->out.resize(std::size_t(samplesPerCall) * 5 / 4 + 7200);
    encoder->silence.resize(samplesPerCall, 0);

    if (!destination->write(tag->data(), tag->size()))
        return nullptr;
    encoder->infoFramePosition = destination->getPosition();
    return new Writer(destination, sampleRate, numChannels, unsigned(bitsPerSample), std::move(encoder));
}

} // namespace kelm
