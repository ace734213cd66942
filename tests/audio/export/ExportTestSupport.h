// The exporter under test: a format registry as the program's (our MP3,
// UGG, EGG and WAV formats, the framework's AIFF, FLAC and Ogg-Vorbis), its
// own thread,
// and a run that pumps the message loop until the end signal, recording
// every signal on the way.
#pragma once

#include "audio/export/AudioExporter.h"
#include "audio/formats/LameAudioFormat.h"
#include "audio/formats/OggRecordingFormats.h"
#include "audio/formats/WavAudioFormat.h"
#include "tests/support/MessagePump.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace testing_support {

inline void registerExportFormats(juce::AudioFormatManager& formats)
{
    formats.registerFormat(new kelm::LAMEEncoderAudioFormat(), false);
    formats.registerFormat(new kelm::UGGEncoderAudioFormat(), false);
    formats.registerFormat(new kelm::EGGEncoderAudioFormat(), false);
    formats.registerFormat(new kelm::WavAudioFormat(), true);
    formats.registerFormat(new juce::AiffAudioFormat(), false);
    formats.registerFormat(new juce::FlacAudioFormat(), false);
    formats.registerFormat(new juce::OggVorbisAudioFormat(), false);
}

// Writes f(channel, frame) through our WAV writer with the given metadata
// keys (bext, iXML, cues); bits 32 are floats.
inline bool writeOurWav(const juce::File& file, int channels, int frames, double rate, int bits,
                        const juce::StringPairArray& metadata, const std::function<float(int, int)>& f)
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    kelm::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), rate, unsigned(channels), bits, metadata, 0));
    if (writer == nullptr)
        return false;
    stream.release();
    juce::AudioBuffer<float> block(channels, 4096);
    for (int at = 0; at < frames; at += block.getNumSamples())
    {
        const int n = std::min(block.getNumSamples(), frames - at);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                block.setSample(c, i, f(c, at + i));
        if (!writer->writeFromAudioSampleBuffer(block, 0, n))
            return false;
    }
    return true;
}

inline std::unique_ptr<juce::AudioFormatReader> openAudio(juce::AudioFormatManager& formats, const juce::String& path)
{
    return std::unique_ptr<juce::AudioFormatReader>(formats.createReaderFor(juce::File(path)));
}

class ExportHarness
{
public:
    ExportHarness() : ExportHarness("Export test") {}
    explicit ExportHarness(const juce::String& threadName) : thread(threadName)
    {
        registerExportFormats(formats);
        exporter = std::make_unique<AudioExporter>(thread, formats);
        connections.emplace_back(
            exporter->exportStarted.connect([this](AudioExporter::State s) { started.push_back(s); }));
        connections.emplace_back(
            exporter->exportFinished.connect([this](AudioExporter::State s) { ended.push_back(s); }));
        connections.emplace_back(exporter->exportProgress.connect([this](double p) { progress.push_back(p); }));
        thread.startThread();
    }
    ~ExportHarness()
    {
        connections.clear();
        exporter.reset();
        thread.stopThread(5000);
    }

    void set(const AudioExporter::ExportSettings& s) { exporter->settings.set(s); }

    // Starts the jobs and waits for the end signal; its state, nullopt when
    // none came in time.
    [[nodiscard]] std::optional<AudioExporter::State> run(std::vector<ExportJob> jobs,
                                                          int timeoutMs = boundedWaitMs(120000))
    {
        started.clear();
        ended.clear();
        progress.clear();
        exporter->StartExport(jobs);
        if (!pumpUntil([this] { return !ended.empty(); }, timeoutMs))
            return std::nullopt;
        // Anything that might still follow it.
        EXPECT_TRUE(pumpPosted()) << "what the exporter posted after its end signal";
        return ended.back();
    }

    juce::AudioFormatManager formats;
    juce::TimeSliceThread thread;
    std::unique_ptr<AudioExporter> exporter;
    std::vector<AudioExporter::State> started, ended;
    std::vector<double> progress;
    std::vector<sigslot::scoped_connection> connections;
};

inline ExportJob jobFor(const juce::StringArray& files, const juce::String& destination, bool primary = true)
{
    ExportJob job;
    job.files = files;
    job.destination = destination;
    job.isPrimary = primary;
    return job;
}

inline AudioExporter::ExportSettings exportSettings(const char* extension, double rate, int bitRate, int bitDepth,
                                                    int loudness = 0, int fixedGain = 0)
{
    AudioExporter::ExportSettings s;
    s.extension = extension;
    s.sampleRate = rate;
    s.bitRate = bitRate;
    s.bitDepth = bitDepth;
    s.loudness = loudness;
    s.autoGainMode = 1;
    s.fixedGain = fixedGain;
    return s;
}

// Every setting the export panel can give, as ffprobe names its result: the
// four the platform presets reduce to, "32-bit Float", and custom corners.
struct ExportSettingCase
{
    const char* name;
    AudioExporter::ExportSettings settings;
    const char* codec;
    const char* bits;    // bits_per_sample, WAV
    const char* bitRate; // MP3
};

inline std::vector<ExportSettingCase> everyExportSetting()
{
    return {
        { "WAV 48/24/-14", exportSettings(".wav", 48000, 0, 24, -14), "pcm_s24le", "24", "" },
        { "MP3 44.1/256/-16", exportSettings(".mp3", 44100, 256, 0, -16), "mp3", "", "256000" },
        { "MP3 48/256/-14", exportSettings(".mp3", 48000, 256, 0, -14), "mp3", "", "256000" },
        { "MP3 44.1/192/-16", exportSettings(".mp3", 44100, 192, 0, -16), "mp3", "", "192000" },
        { "32-bit Float", exportSettings(".wav", 48000, 0, 32, 0), "pcm_f32le", "32", "" },
        { "MP3 128/-12", exportSettings(".mp3", 44100, 128, 0, -12), "mp3", "", "128000" },
        { "MP3 320/-25", exportSettings(".mp3", 48000, 320, 0, -25), "mp3", "", "320000" },
        { "WAV 44.1/24/-12", exportSettings(".wav", 44100, 0, 24, -12), "pcm_s24le", "24", "" },
        { "WAV 48/32/-25", exportSettings(".wav", 48000, 0, 32, -25), "pcm_f32le", "32", "" },
    };
}

} // namespace testing_support
