// A device's volume as a user brings it: a recording the device split into
// three UGG parts with their EGG companions, a Broadcast Wave file with
// cues, and lame's MP3. Listed, named across runs, played, drawn and
// exported with every setting, as ffprobe, mpg123 and soxi read the outputs.
#include "audio/playback/FileInputAudioStream.h"
#include "audio/playback/FilePlayer.h"
#include "library/OrvaneContents.h"
#include "library/WaveformThumbnail.h"
#include "tests/audio/RecordingTestSignals.h"
#include "tests/audio/export/ExportTestSupport.h"
#include "tests/library/BinExtremes.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestProcess.h"
#include "tools/OggRecordingWriter.h"

#include <gtest/gtest.h>

#include <limits>
#include <regex>

namespace {

using Chapter = OrvaneContents::ChapterInfo;
using testing_support::Channels;
using testing_support::may6;

// Stands at the very end of each key with no separator, right after the frame count.
constexpr const char* deviceTag = "12345type11";
// The parts meet at frames 48000 and 91200. The first border is also a bin's border (25 * 1920),
// the second falls in the middle of bin 47.
const std::vector<std::int64_t> chainParts { 48000, 43200, 24000 }; // 2.4 s: 60 bins of 1920
// Must stay the sum of chainParts.
constexpr std::int64_t chainFrames = 115200;

// Writes samples (16-bit) with the framework's own WAV writer, which shares
// nothing with the program's.
bool writeReferenceWav(const juce::File& file, const Channels& samples, double rate)
{
    // JUCE's createOutputStream appends to a file that exists, so the path has to be a new one.
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), rate, static_cast<unsigned>(samples.size()), 16, {}, 0));
    if (writer == nullptr)
        return false;
    // The writer owns the stream once it exists, so the pointer is given up only here. Released
    // earlier, the stream would leak when no writer is made; kept, it would be deleted twice.
    stream.release();
    // A copy, since the samples are const and JUCE's writer takes integers that fill 32 bits from
    // the top.
    std::vector<std::vector<int>> shifted = samples;
    std::vector<const int*> channels;
    for (auto& c : shifted)
    {
        // 1 becomes 65536 and -32768 becomes -2147483648, which still fits an int.
        for (auto& v : c)
            v *= 65536; // left-justified
        channels.push_back(c.data());
    }
    // JUCE expects the array of channels to end with a null pointer.
    channels.push_back(nullptr);
    // The first channel gives the frame count, so there must be at least one channel and all must
    // be equally long. The writer completes the file's header when it is destroyed on return.
    return writer->write(channels.data(), static_cast<int>(samples[0].size()));
}

// Builds the same card for each test. The recordings' times lie a minute apart, which fixes both
// the order of the listing and the times in the keys.
class RecordingsVolume : public testing_support::LibraryTest
{
protected:
    void SetUp() override
    {
        card = folder("card");
        // Kept as a member, because the playback and waveform tests compare against these very
        // samples.
        chainSignal = testing_support::testSignal(2, chainFrames, 16, 48000.0);

        // The device's split recording; its companions carry a marker in the
        // second part and a dropout in the third.
        std::vector<std::string> audio, companions;
        for (int i = 1; i <= 3; ++i)
        {
            audio.push_back(card.getChildFile("REC0000" + std::to_string(i) + ".UGG").getFullPathName().toStdString());
            companions.push_back(
                card.getChildFile("PEA0000" + std::to_string(i) + ".EGG").getFullPathName().toStdString());
        }
        sim::RecordingSpec spec;
        ASSERT_TRUE(sim::writeOggRecordingParts(audio, spec, chainSignal, chainParts));
        // Set between the two writes, so only the companions carry the markers and the cues can
        // come from nowhere else. Positions count from the start of the whole recording: 60000 is
        // 12000 frames into the second part, 100000 is 8800 frames into the third.
        spec.markers = { { 60000, false, 1, 1 }, { 100000, true, 2, 2 } };
        ASSERT_TRUE(sim::writeOggRecordingParts(companions, spec, chainSignal, chainParts));
        for (const auto& path : audio)
            times.set(path, may6);

        // A Broadcast Wave file ten hours after midnight, with a marker and
        // a dropout (bit 31 of its identifier).
        juce::StringPairArray bext;
        bext.set("bwav description", "interview");
        // 1728000000 frames / 48000 = 36000 s, which is ten hours.
        bext.set("bwav time reference", "1728000000");
        bext.set("NumCuePoints", "2");
        bext.set("Cue0Identifier", "1");
        bext.set("Cue0Offset", "24000");
        // The value is unsigned, so the text reads 2147483650 and not a negative number.
        bext.set("Cue1Identifier", juce::String(0x80000002u));
        bext.set("Cue1Offset", "96000");
        const auto wavFile = card.getChildFile("REC00004.WAV");
        ASSERT_TRUE(testing_support::writeSilentWav(wavFile, 192000, 48000.0, 2, 24, bext));
        times.set(wavFile.getFullPathName().toStdString(), may6 + 60000);

        // lame's MP3 of two seconds.
        const auto source = temp.file("two-seconds.wav");
        // The source is written to temp and not into card, where the scan would list it as a
        // fourth recording.
        ASSERT_TRUE(
            writeReferenceWav(juce::File(source), testing_support::testSignal(2, 96000, 16, 48000.0, 2), 48000.0));
        const auto mp3 = card.getChildFile("REC00005.MP3").getFullPathName().toStdString();
        ASSERT_EQ(testing_support::runToEnd({ "/usr/bin/lame", "--silent", "-b", "192", source, mp3 }), 0);
        times.set(mp3, may6 + 120000);
    }

    // Each call makes a new OrvaneContents, which stands for a start of the program. The tag is
    // set before the scan because the keys contain it. Eight files must come out as three
    // recordings: the three parts are one, and the companions are none. EXPECT is used because
    // ASSERT cannot leave a function that returns a value.
    std::unique_ptr<OrvaneContents> scanned()
    {
        auto contents = make();
        contents->deviceTag.set(deviceTag);
        EXPECT_EQ(scan(*contents, card), 3);
        return contents;
    }

    // Searches by the record's own name, which for these recordings a rename leaves alone: the
    // chain is still found as REC00001 after it was named "Interview". Gives -1 when no recording
    // has the name.
    static int indexOf(const OrvaneContents& contents, const char* name)
    {
        for (int i = 0; i < contents.GetNumRecordings(); ++i)
            if (contents.GetRecording(i).name == name)
                return i;
        return -1;
    }

    juce::File card;
    Channels chainSignal;
};

TEST_F(RecordingsVolume, ListsThreeRecordingsWithTheirLengthsChaptersCuesAndKeys)
{
    const auto contents = scanned();
    // Latest first.
    EXPECT_EQ(namesOf(*contents), (std::vector<std::string> { "REC00005", "REC00004", "REC00001" }));

    const auto& mp3 = contents->GetRecording(0);
    // 96000 is no multiple of the 1152 samples in an MP3 frame, so the length must leave out the
    // padding that the encoder added.
    EXPECT_EQ(mp3.totalSamples, 96000u);
    EXPECT_DOUBLE_EQ(mp3.duration, 2.0);
    EXPECT_FALSE(mp3.uncompressed);
    EXPECT_TRUE(mp3.chapters.empty());
    EXPECT_EQ(mp3.timeReference, -1);
    EXPECT_EQ(mp3.key,
              "REC00005 : 5/6/24, 10:02\u202FAM : 00:02 : Compressed : TotalFrames: 96000" + std::string(deviceTag));

    const auto& wav = contents->GetRecording(1);
    EXPECT_EQ(wav.totalSamples, 192000u);
    EXPECT_DOUBLE_EQ(wav.duration, 4.0);
    EXPECT_TRUE(wav.uncompressed);
    // In milliseconds, whatever the sample rate: ten hours are 36000 * 1000.
    EXPECT_EQ(wav.timeReference, 36000000);
    // Only the marker at 24000 starts a new chapter; the dropout at 96000 does not. The first
    // number counts down, so the last chapter is 1.
    EXPECT_EQ(wav.chapters, (std::vector<Chapter> { { 2, 0, 24000 }, { 1, 24000, 192000 } }));
    // The file holds two cue points; the cue at 0 is added for the start of the recording.
    EXPECT_EQ(wav.cueInfo.cues, (std::vector<RecordingCue> {
                                    { true, false, 0.0 }, { false, false, 24000.0 }, { false, true, 96000.0 } }));
    EXPECT_EQ(wav.key,
              "REC00004 : 5/6/24, 10:01\u202FAM : 00:04 : Uncompressed : TotalFrames: 192000" + std::string(deviceTag));

    const auto& chain = contents->GetRecording(2);
    // Only the audio parts are listed as files, not their companions.
    ASSERT_EQ(chain.files.size(), 3);
    EXPECT_EQ(chain.totalSamples, static_cast<std::uint64_t>(chainFrames));
    EXPECT_DOUBLE_EQ(chain.duration, 2.4);
    EXPECT_TRUE(chain.uncompressed);
    // The chapters run across the borders of the parts at 48000 and 91200, in frames of the whole
    // recording.
    EXPECT_EQ(chain.chapters, (std::vector<Chapter> { { 2, 0, 60000 }, { 1, 60000, 115200 } }));
    EXPECT_EQ(chain.cueInfo.cues, (std::vector<RecordingCue> {
                                      { true, false, 0.0 }, { false, false, 60000.0 }, { false, true, 100000.0 } }));
    // A single dropout marker gives a range that starts and ends at the same frame.
    EXPECT_EQ(chain.cueInfo.dropouts, (std::vector<DropoutRange> { { 100000.0, 100000.0 } }));
    // Named and keyed by its first part.
    EXPECT_EQ(chain.key,
              "REC00001 : 5/6/24, 10:00\u202FAM : 00:01 : Uncompressed : TotalFrames: 48000" + std::string(deviceTag));
}

TEST_F(RecordingsVolume, ARenameAndAColourSurviveARestart)
{
    {
        // The block ends the first run before the second begins. Nothing here calls
        // WriteNamesFile, so the changes must have reached the disk by themselves.
        const auto contents = scanned();
        contents->selectedIndex.set(indexOf(*contents, "REC00001"));
        contents->selectedName.set("Interview");
        contents->selectionColour.set(3);
        // Moving the selection must leave the chain's name and colour as they were set; the next
        // colour belongs to the MP3 alone.
        contents->selectedIndex.set(indexOf(*contents, "REC00005"));
        contents->selectionColour.set(5);
    }
    const auto contents = scanned();
    const auto& chain = contents->GetRecording(indexOf(*contents, "REC00001"));
    EXPECT_EQ(contents->GetRecordingName(chain), "Interview");
    EXPECT_EQ(contents->GetRecordingColour(chain), 3);
    const auto& mp3 = contents->GetRecording(indexOf(*contents, "REC00005"));
    // Only the colour was set, so the name falls back to the record's own.
    EXPECT_EQ(contents->GetRecordingName(mp3), "REC00005");
    EXPECT_EQ(contents->GetRecordingColour(mp3), 5);
    const auto& wav = contents->GetRecording(indexOf(*contents, "REC00004"));
    // 0 is the colour of a recording that was never given one.
    EXPECT_EQ(contents->GetRecordingColour(wav), 0);
}

TEST_F(RecordingsVolume, TheSplitRecordingPlaysWithoutASeam)
{
    const auto contents = scanned();
    const auto& chain = contents->GetRecording(indexOf(*contents, "REC00001"));
    juce::TimeSliceThread thread("Orvane Background");
    thread.startThread();
    // Declared after the thread, so the player is destroyed before the thread it reads on.
    FilePlayer player(thread, formats);
    player.files.set(chain.files);
    ASSERT_TRUE(player.IsOpen());
    ASSERT_EQ(player.GetTotalLength(), static_cast<std::uint64_t>(chainFrames));

    auto& stream = *player.GetFileStream();
    std::vector<std::vector<float>> all(2), block(2, std::vector<float>(512));
    float* p[] = { block[0].data(), block[1].data() };
    // The test takes the place of the audio device and pulls blocks itself. Read may give fewer
    // than 512 frames, or none while the background thread is still filling, so only the n frames
    // delivered are kept.
    ASSERT_TRUE(testing_support::pumpUntil([&] {
        const int n = stream.Read(p, 2, 512);
        for (int c = 0; c < 2; ++c)
            all[std::size_t(c)].insert(all[std::size_t(c)].end(), block[std::size_t(c)].begin(),
                                       block[std::size_t(c)].begin() + n);
        // An empty read alone may just mean that the reader is behind, and the end of the file may
        // be reached while frames still wait. Only all three together mean that everything was
        // read.
        return n == 0 && stream.IsEndOfFile() && stream.GetNumReady() == 0;
    }));
    // A frame lost or doubled at a border shows here, before the loop uses these sizes to index
    // chainSignal.
    ASSERT_EQ(all[0].size(), static_cast<std::size_t>(chainFrames));
    // The largest int rounds to 2^31 as a float, so the scale is exactly 2^-31. A sample of 16384
    // becomes 2^30 and then 0.5. No step rounds, which is why the loop can ask for exact equality.
    const float scale = 1.0f / static_cast<float>(std::numeric_limits<int>::max());
    for (std::size_t c = 0; c < 2; ++c)
        for (std::size_t i = 0; i < all[c].size(); ++i)
            ASSERT_EQ(all[c][i], static_cast<float>(chainSignal[c][i] * 65536) * scale) << c << " " << i;
    // Closes the files while the thread still runs, then stops the thread. The stream reference is
    // not used after this.
    player.files.set({});
    thread.stopThread(2000);
}

TEST_F(RecordingsVolume, TheSplitRecordingsWaveformIsPythonsOverTheSameSamples)
{
    const auto contents = scanned();
    const auto& chain = contents->GetRecording(indexOf(*contents, "REC00001"));
    const auto reference = temp.file("reference.wav");
    ASSERT_TRUE(writeReferenceWav(juce::File(reference), chainSignal, 48000.0));
    // 60 bins of 1920 frames from frame 0, computed over one unsplit file with the same samples.
    const auto expected = testing_support::pythonBins(reference, 0, 1920, 60);
    ASSERT_EQ(expected.size(), 60u);

    ManualClock clock;
    WaveformThumbnail thumbnail(formats, nullptr, clock);
    thumbnail.setSize(800, 100);
    thumbnail.sampleRate.set(48000.0);
    thumbnail.binWidth.set(4);
    // 4 pixels at 0.1 pixels per ms are 40 ms, or 1920 frames at 48000 Hz, the size of Python's
    // bins. The 800 pixels span 8 s, well beyond the recording's 2.4 s.
    thumbnail.pixelsPerMs.set(0.1);
    thumbnail.files.set(chain.files);
    ASSERT_TRUE(testing_support::pumpUntil([&] { return thumbnail.inspectPage(0).done; },
                                           testing_support::boundedWaitMs(30000)));
    const auto bins = thumbnail.inspectPage(0).values;
    // The last check below reads bins[60], one past the recording's 60 bins.
    ASSERT_GE(bins.size(), 61u);
    for (std::size_t k = 0; k < expected.size(); ++k)
    {
        EXPECT_FLOAT_EQ(bins[k].first, expected[k].first) << k;
        EXPECT_FLOAT_EQ(bins[k].second, expected[k].second) << k;
    }
    // Bin 60 would start at frame 115200, where the recording ends.
    EXPECT_EQ(bins[60].first, WaveformThumbnail::notComputed);
}

TEST_F(RecordingsVolume, EachRecordingExportsWithEverySetting)
{
    const auto contents = scanned();
    testing_support::ExportHarness harness;
    const juce::File out(temp.file("exports"));
    ASSERT_TRUE(out.createDirectory());
    // Picks the value from a "name=value" line of ffprobe's report. The name must start a line, so
    // it cannot match the end of a longer one. A missing field gives an empty string.
    const auto field = [](const std::string& report, const std::string& name) {
        std::smatch m;
        return std::regex_search(report, m, std::regex("(^|\n)" + name + "=([^\n]*)")) ? std::string(m[2])
                                                                                       : std::string();
    };
    for (const auto& setting : testing_support::everyExportSetting())
        for (int i = 0; i < contents->GetNumRecordings(); ++i)
        {
            const auto& r = contents->GetRecording(i);
            SCOPED_TRACE(std::string(setting.name) + " " + r.name.toStdString());
            // As the export panel makes a recording's job.
            ExportJob job = testing_support::jobFor(r.files, out.getChildFile(r.name).getFullPathName(), true);
            // -1 stands for no time reference, and then none is asked for.
            job.writeTimeReference = r.timeReference != -1;
            harness.set(setting.settings);
            ASSERT_EQ(harness.run({ job }), std::optional(AudioExporter::finished));
            const auto path = out.getChildFile(r.name + setting.settings.extension).getFullPathName().toStdString();

            const auto probe = testing_support::runCapturing(
                { "/usr/bin/ffprobe", "-v", "error", "-show_entries",
                  "stream=codec_name,sample_rate,channels,bits_per_sample,bit_rate:format_tags=time_reference", "-of",
                  "default=nw=1", path },
                {}, testing_support::boundedWaitMs(60000));
            ASSERT_EQ(probe.status, std::optional<int>(0));
            EXPECT_EQ(field(probe.output, "codec_name"), setting.codec);
            EXPECT_EQ(field(probe.output, "sample_rate"), std::to_string(int(setting.settings.sampleRate)));
            EXPECT_EQ(field(probe.output, "channels"), "2");
            // An empty text in the setting means that there is no figure to compare; the same goes
            // for bitRate.
            if (*setting.bits != 0)
            {
                EXPECT_EQ(field(probe.output, "bits_per_sample"), setting.bits);
            }
            if (*setting.bitRate != 0)
            {
                EXPECT_EQ(field(probe.output, "bit_rate"), setting.bitRate);
            }

            // The whole recording at the new rate, to the frame.
            const auto frames = static_cast<std::int64_t>(r.totalSamples) * std::int64_t(setting.settings.sampleRate)
                                / 48000;
            // No decoder can report -1, so a count that was never filled in cannot pass.
            std::int64_t decoded = -1;
            if (setting.settings.extension == ".mp3")
            {
                const auto run = testing_support::runCapturing({ "/usr/bin/mpg123", "-q", "-s", path }, {},
                                                               testing_support::boundedWaitMs(60000));
                ASSERT_EQ(run.status, std::optional<int>(0));
                // mpg123 writes raw 16-bit stereo to its output, 4 bytes a frame.
                decoded = static_cast<std::int64_t>(run.output.size() / 4);
            }
            else
            {
                // (sox warns of every extensible float file's fmt chunk.)
                const auto run = testing_support::runCapturing({ "/usr/bin/soxi", "-V1", "-s", path }, {},
                                                               testing_support::boundedWaitMs(60000));
                ASSERT_EQ(run.status, std::optional<int>(0));
                // soxi ends its number with a line break, at which stoll stops.
                decoded = std::stoll(run.output);
                // The Broadcast Wave file's time reference, ten hours at the new rate.
                EXPECT_EQ(field(probe.output, "TAG:time_reference"),
                          r.timeReference == -1 ? ""
                                                : std::to_string(36000 * std::int64_t(setting.settings.sampleRate)));
            }
            // At 44100 Hz, for instance, the chain's 115200 frames become 105840, with no
            // remainder.
            EXPECT_EQ(decoded, frames);
            // Settings can share an extension and so a path. Without this, an output left from an
            // earlier setting could be taken for the new one.
            ASSERT_TRUE(juce::File(path).deleteFile());
        }
}

} // namespace
