/*
 * Plays small files written to a temporary folder through the file stream and the player above it,
 * and compares the frames that come out with the signal that went in. A background thread reads
 * the files into the stream's buffer while the test thread takes frames out, so the tests poll
 * until the end is reached. Stream tests cover order, rate conversion, refused files, and when the
 * thread and the buffer are in use. Player tests cover its properties, positions, recordings in
 * several parts and the work buffer, on the same fixture.
 */
#include "audio/playback/FileInputAudioStream.h"
#include "audio/playback/FilePlayer.h"
#include "audio/formats/OggRecordingFormats.h"
#include "tests/audio/AudioTestFiles.h"
#include "tests/audio/RecordingTestSignals.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tools/OggRecordingWriter.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using testing_support::pumpUntil;
using testing_support::writeWav;

// A ramp from 0 to 0.999 that starts again every 1000 frames, negated on channels other than the
// first. Frame 2500 gives 0.5 and -0.5, so a shifted frame or swapped channels change the value.
float rampSample(int channel, int frame)
{
    return (channel == 0 ? 1.0f : -1.0f) * static_cast<float>(frame % 1000) / 1000.0f;
}

// Gives each test its own folder, format list and running background thread. Streams and players
// are locals of the test bodies, so they are destroyed before TearDown stops the thread they use.
class FileStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manager takes ownership of the format. The false keeps it from becoming the default
        // one.
        formats.registerFormat(new kelm::UGGEncoderAudioFormat(), false);
        formats.registerBasicFormats();
        thread.startThread();
    }
    void TearDown() override { thread.stopThread(2000); }

    juce::File file(const juce::String& name) const { return dir.getChildFile(name); }

    // Reads everything the stream will give, waiting for the background thread.
    std::vector<std::vector<float>> drain(FileInputAudioStream& stream, int channels)
    {
        std::vector<std::vector<float>> all(static_cast<std::size_t>(channels));
        std::vector<std::vector<float>> block(static_cast<std::size_t>(channels), std::vector<float>(512));
        std::vector<float*> p;
        for (auto& c : block)
            p.push_back(c.data());
        // Each poll takes at most 512 frames and appends only the n it got, which may be 0 while
        // the thread is still reading. A timeout is reported as a failure, but the frames gathered
        // so far are still returned, so callers check the size before they index.
        EXPECT_TRUE(pumpUntil([&] {
            const int n = stream.Read(p.data(), channels, 512);
            for (int c = 0; c < channels; ++c)
                all[static_cast<std::size_t>(c)].insert(all[static_cast<std::size_t>(c)].end(), block[static_cast<std::size_t>(c)].begin(),
                                                        block[static_cast<std::size_t>(c)].begin() + n);
            // End of file alone is not enough, as frames may still wait in the buffer. The thread
            // can also add the last ones just after a Read that gave 0, so the number ready is
            // asked last.
            return n == 0 && stream.IsEndOfFile() && stream.GetNumReady() == 0;
        })) << "the stream read to its end";
        return all;
    }

    // Declared first because dir is built from its path. Members are destroyed in reverse order,
    // so the folder also outlasts the thread and the formats.
    testing_support::TempFolder temp;
    juce::File dir {temp.path()};
    juce::AudioFormatManager formats;
    juce::TimeSliceThread thread { "Orvane Background" };
};

TEST_F(FileStreamTest, PlaysFilesInOrderSampleForSample)
{
    ASSERT_TRUE(writeWav(file("a.wav"), 2, 3000, 48000, 32, rampSample));
    ASSERT_TRUE(writeWav(file("b.wav"), 1, 1000, 48000, 32, [](int, int i) { return 0.5f + i / 4000.0f; }));

    // Both files already have the output rate, so the ratio is 1 and the frames must match
    // exactly, with no tolerance. The lengths add up to 3000 + 1000 = 4000.
    FileInputAudioStream stream(thread, formats, 0);
    stream.SetOutputSampleRate(48000);
    ASSERT_TRUE(stream.Open({ file("a.wav").getFullPathName(), file("b.wav").getFullPathName() }));
    EXPECT_EQ(stream.GetSourceLength(), 4000);
    EXPECT_EQ(stream.GetTotalLength(), 4000u);
    EXPECT_EQ(stream.GetRatio(), 1.0);

    const auto all = drain(stream, 2);
    ASSERT_EQ(all[0].size(), 4000u);
    for (int i = 0; i < 3000; ++i)
    {
        ASSERT_EQ(all[0][static_cast<std::size_t>(i)], rampSample(0, i)) << i;
        ASSERT_EQ(all[1][static_cast<std::size_t>(i)], rampSample(1, i)) << i;
    }
    // The mono second file has a first channel only; its second is silent.
    EXPECT_EQ(all[0][3000], 0.5f);
    EXPECT_EQ(all[1][3000], 0.0f);
}

TEST_F(FileStreamTest, ConvertsToTheOutputRate)
{
    ASSERT_TRUE(writeWav(file("tone.wav"), 1, 44100, 44100, 32,
                         [](int, int i) { return 0.5f * std::sin(2.0 * juce::MathConstants<double>::pi * 441.0 * i / 44100.0); }));
    FileInputAudioStream stream(thread, formats, 0);
    stream.SetOutputSampleRate(48000);
    ASSERT_TRUE(stream.Open({ file("tone.wav").getFullPathName() }));
    // The ratio is source frames per output frame, here 0.91875, so 44100 source frames become
    // 44100 / 0.91875 = 48000.
    EXPECT_DOUBLE_EQ(stream.GetRatio(), 44100.0 / 48000.0);
    EXPECT_EQ(stream.GetTotalLength(), 48000u);
    const auto all = drain(stream, 1);
    // The converter may give a few frames more or less at the end, so the count read is held to
    // within 16 of the computed length.
    EXPECT_NEAR(static_cast<double>(all[0].size()), 48000.0, 16.0);
    // The same tone at the new rate, behind by the interpolator's delay of a few samples.
    double best = 1.0;
    // The exact delay is not fixed by the test: it tries 0 to 3 frames in steps of 0.01 and keeps
    // the delay whose largest error is smallest. The tone changes by at most about 0.029 a frame,
    // so the step adds under 0.0003 to the error, well within the 0.002 allowed.
    for (double delay = 0.0; delay <= 3.0; delay += 0.01)
    {
        double worst = 0.0;
        for (int i = 1000; i < 40000; i += 97)
            worst = std::max(worst, std::abs(all[0][static_cast<std::size_t>(i)]
                                             - 0.5 * std::sin(2.0 * juce::MathConstants<double>::pi * 441.0 * (i - delay) / 48000.0)));
        best = std::min(best, worst);
    }
    EXPECT_LT(best, 0.002);
}

TEST_F(FileStreamTest, RefusesWhatItCannotRead)
{
    FileInputAudioStream stream(thread, formats, 0);
    file("take.UGG").replaceWithText("OggS not really");
    file("notes.txt").replaceWithText("hello");
    ASSERT_TRUE(writeWav(file("wide.wav"), FileInputAudioStream::maxChannels + 1, 100, 48000, 16, rampSample));
    ASSERT_TRUE(writeWav(file("ok.wav"), 2, 100, 48000, 16, rampSample));

    // The five cases are a file with the right extension but no valid content, a text file, a
    // missing file, one with a channel too many, and a bare name instead of a full path.
    for (const auto& bad : { file("take.UGG").getFullPathName(), file("notes.txt").getFullPathName(),
                             file("missing.wav").getFullPathName(), file("wide.wav").getFullPathName(), juce::String("ok.wav") })
    {
        // The good file comes first, so a failure on the second must also undo the first: the
        // stream ends up closed, with length 0 and at its end, never half open.
        EXPECT_FALSE(stream.Open({ file("ok.wav").getFullPathName(), bad })) << bad;
        EXPECT_FALSE(stream.IsOpen());
        EXPECT_TRUE(stream.GetLastError().isNotEmpty());
        EXPECT_EQ(stream.GetSourceLength(), 0);
        EXPECT_TRUE(stream.IsEndOfFile());
    }
    // An earlier refusal does not stick. The same stream opens a good file afterwards, and that
    // clears the error text.
    EXPECT_TRUE(stream.Open({ file("ok.wav").getFullPathName() }));
    EXPECT_TRUE(stream.GetLastError().isEmpty());
}

// With nothing to read the stream leaves the background thread, so an idle
// player wakes it for nothing; a file, a seek back or a new rate bring it back.
TEST_F(FileStreamTest, LeavesTheThreadWhileThereIsNothingToRead)
{
    // Polls, because the stream leaves the thread some time after the last frame is read and not
    // at a moment the test can know.
    const auto onThread = [&](int clients) {
        return pumpUntil([&] { return thread.getNumClients() == clients; }, testing_support::boundedWaitMs(2000));
    };
    FileInputAudioStream stream(thread, formats, 0);
    EXPECT_TRUE(onThread(0)) << "nothing open";
    ASSERT_TRUE(writeWav(file("short.wav"), 2, 3000, 48000, 16, rampSample));

    ASSERT_TRUE(stream.Open({ file("short.wav").getFullPathName() }));
    // Read without waiting, unlike the checks for leaving: the stream must be on the thread by the
    // time Open returns. The same holds after SetPosition below.
    EXPECT_EQ(thread.getNumClients(), 1);
    const auto first = drain(stream, 2);
    ASSERT_EQ(first[0].size(), 3000u);
    EXPECT_TRUE(onThread(0)) << "read to the end";

    ASSERT_TRUE(stream.SetPosition(1000));
    EXPECT_EQ(thread.getNumClients(), 1);
    const auto rest = drain(stream, 2);
    // From frame 1000 of 3000, 2000 frames are left to read.
    ASSERT_EQ(rest[0].size(), 2000u);
    EXPECT_EQ(rest[0][0], first[0][1000]);
    EXPECT_TRUE(onThread(0));

    stream.SetOutputSampleRate(44100);
    EXPECT_EQ(thread.getNumClients(), 0) << "at the end, a new rate leaves nothing to read";
    ASSERT_TRUE(stream.SetPosition(0));
    // 3000 frames at 48000 become about 2756 at 44100. The bound of 2700 leaves room for what the
    // converter holds back at the end.
    EXPECT_GT(drain(stream, 2)[0].size(), 2700u);
    stream.Close();
    EXPECT_TRUE(onThread(0));
}

TEST_F(FileStreamTest, HoldsABufferOnlyWhileAFileIsOpen)
{
    // The buffer of a file is 65,536 frames at the least; none is kept for
    // the player a program makes at start and may never use.
    FileInputAudioStream stream(thread, formats, 0);
    EXPECT_LE(stream.GetFreeSpace(), 1) << "nothing opened";
    stream.SetBlockSize(512);
    EXPECT_LE(stream.GetFreeSpace(), 1) << "a block size alone";
    ASSERT_TRUE(writeWav(file("short.wav"), 2, 3000, 48000, 16, rampSample));
    ASSERT_TRUE(stream.Open({ file("short.wav").getFullPathName() }));
    // The thread may already have put some of the 3000 frames in the buffer, so free and filled
    // space are added to get its size.
    EXPECT_GE(stream.GetFreeSpace() + stream.GetNumReady(), 65536);
    stream.Close();
    EXPECT_LE(stream.GetFreeSpace(), 1) << "closed";
}

// Adds nothing of its own: the player needs the same thread, formats and folder, and the separate
// name only groups its tests.
class FilePlayerTest : public FileStreamTest
{
};

TEST_F(FilePlayerTest, StartsWithTheDocumentedValues)
{
    FilePlayer player(thread, formats);
    EXPECT_EQ(player.sampleRate.get(), 48000.0);
    EXPECT_EQ(player.blockSize.get(), 440u);
    EXPECT_FALSE(player.playing.get());
    EXPECT_FLOAT_EQ(player.gain.get(), 0.25118864f);
    // The gain property already holds a linear factor, so both give the same number.
    EXPECT_FLOAT_EQ(player.GetLinearGain(), 0.25118864f);
    EXPECT_TRUE(player.files.get().isEmpty());
    EXPECT_TRUE(player.filePath.get().isEmpty());
    EXPECT_EQ(player.renderMode.load(), Player::renderWithGain);
    EXPECT_FALSE(player.IsOpen());
    player.Play(); // nothing open: nothing plays
    EXPECT_FALSE(player.playing.get());
}

TEST_F(FilePlayerTest, LoadsPlaysSeeksAndStops)
{
    ASSERT_TRUE(writeWav(file("a.wav"), 2, 4800, 48000, 16, rampSample));
    FilePlayer player(thread, formats);
    // Setting the path opens the file at once and also replaces the file list with this one entry.
    player.filePath.set(file("a.wav").getFullPathName());
    EXPECT_EQ(player.files.get(), juce::StringArray(file("a.wav").getFullPathName()));
    ASSERT_TRUE(player.IsOpen());
    EXPECT_EQ(player.GetTotalLength(), 4800u);
    // The player hands its length to the envelope, without which the fade fractions would have no
    // effect.
    EXPECT_EQ(player.envelope.GetLength(), 4800u);

    EXPECT_FALSE(player.SetPosition(4801)); // beyond the end
    EXPECT_TRUE(player.SetPosition(2400));
    EXPECT_FLOAT_EQ(player.progress.get(), 0.5f);
    // The result tells whether the position moved, so a valid position that is already set gives
    // false, just like one out of range.
    EXPECT_FALSE(player.SetPosition(2400)); // unchanged

    player.Play();
    EXPECT_TRUE(player.playing.get());
    EXPECT_TRUE(player.IsPlayingNow());
    // Pause keeps the position, while Stop below goes back to 0 and resets the progress too.
    player.Pause();
    EXPECT_FALSE(player.IsPlayingNow());
    EXPECT_EQ(player.position.load(), 2400u);
    player.Stop();
    EXPECT_EQ(player.position.load(), 0u);
    EXPECT_EQ(player.progress.get(), 0.0f);

    // A new rate keeps the place in the recording.
    player.SetPosition(2400);
    // Positions count frames at the output rate, so doubling the rate doubles both: 2400 of 4800
    // becomes 4800 of 9600, still half-way.
    player.sampleRate.set(96000);
    EXPECT_EQ(player.GetTotalLength(), 9600u);
    EXPECT_EQ(player.position.load(), 4800u);

    player.files.set({});
    EXPECT_FALSE(player.IsOpen());
    EXPECT_EQ(player.position.load(), 0u);
}

TEST_F(FilePlayerTest, WithoutAnOutputPositionsCountTheRecordingsOwnRate)
{
    ASSERT_TRUE(writeWav(file("a.wav"), 1, 44100, 44100, 16, rampSample));
    ASSERT_TRUE(writeWav(file("b.wav"), 1, 8000, 8000, 16, rampSample));
    FilePlayer player(thread, formats);
    EXPECT_EQ(player.positionRate.get(), 48000.0) << "the output's";
    // A rate of 0 means there is no output. Positions then count in the open recording's own rate,
    // or 0 when none is open.
    player.sampleRate.set(0.0);
    EXPECT_FALSE(player.HasOutput());
    EXPECT_EQ(player.positionRate.get(), 0.0) << "nothing open";

    player.filePath.set(file("a.wav").getFullPathName());
    EXPECT_EQ(player.positionRate.get(), 44100.0);
    EXPECT_EQ(player.GetTotalLength(), 44100u) << "one second, read unconverted";
    EXPECT_TRUE(player.SetPosition(22050));
    EXPECT_FLOAT_EQ(player.progress.get(), 0.5f);
    player.filePath.set(file("b.wav").getFullPathName());
    EXPECT_EQ(player.positionRate.get(), 8000.0) << "each recording its own";

    // An output comes: its rate, the place in the recording kept.
    EXPECT_TRUE(player.SetPosition(4000));
    player.sampleRate.set(48000.0);
    EXPECT_EQ(player.positionRate.get(), 48000.0);
    EXPECT_EQ(player.GetTotalLength(), 48000u);
    // Half a second in either count: 4000 frames at 8000 become 4000 * 48000 / 8000 = 24000.
    EXPECT_EQ(player.position.load(), 24000u);
    player.sampleRate.set(0.0);
    EXPECT_EQ(player.positionRate.get(), 8000.0);
}

// How the stream gives a reader's left-justified integer sample.
float asFloat(int sample16)
{
    return static_cast<float>(sample16 * 65536) * (1.0f / static_cast<float>(std::numeric_limits<int>::max()));
}

TEST_F(FilePlayerTest, PlaysAThreePartUggChainSampleForSample)
{
    // The parts add up to the 30000 frames of the signal. Their unequal lengths put the joins at
    // frames 9000 and 21345.
    const std::vector<std::int64_t> parts { 9000, 12345, 8655 };
    const auto signal = testing_support::testSignal(2, 30000, 16, 48000);
    for (const auto codec : { sim::RecordingCodec::pcm16, sim::RecordingCodec::imaAdpcm })
    {
        sim::RecordingSpec spec;
        spec.codec = codec;
        // Both codecs use the same three names, so the second pass writes over the first. The
        // first pass's player is a local of the loop body and has let go of the files by then.
        const std::vector<std::string> paths { file("REC00001.UGG").getFullPathName().toStdString(),
                                               file("REC00002.UGG").getFullPathName().toStdString(),
                                               file("REC00003.UGG").getFullPathName().toStdString() };
        ASSERT_TRUE(sim::writeOggRecordingParts(paths, spec, signal, parts));
        // Each part decodes on its own; played, they join without a seam.
        testing_support::Channels expected(2);
        std::int64_t start = 0;
        for (const auto n : parts)
        {
            testing_support::Channels part;
            for (const auto& c : signal)
                part.emplace_back(c.begin() + start, c.begin() + start + n);
            // ADPCM is lossy, so the expected samples are encoded and decoded too, part by part as
            // the files are. Encoding the whole signal in one go would carry the coder's state
            // over the joins and give other values. For PCM the signal itself is expected.
            if (codec == sim::RecordingCodec::imaAdpcm)
                part = testing_support::decodeAdpcm(sim::encodeImaAdpcm(part, spec.adpcmBlockBytes),
                                                    spec.adpcmBlockBytes, 2, n);
            for (int c = 0; c < 2; ++c)
                expected[std::size_t(c)].insert(expected[std::size_t(c)].end(), part[std::size_t(c)].begin(),
                                                part[std::size_t(c)].end());
            start += n;
        }

        FilePlayer player(thread, formats);
        player.files.set({ paths[0], paths[1], paths[2] });
        ASSERT_TRUE(player.IsOpen());
        EXPECT_EQ(player.GetTotalLength(), 30000u);
        // Frames are taken straight from the stream without calling Play, so the player's default
        // gain of about 0.25 does not touch them and the comparison can be exact.
        const auto all = drain(*player.GetFileStream(), 2);
        ASSERT_EQ(all[0].size(), 30000u);
        for (int c = 0; c < 2; ++c)
            for (std::size_t i = 0; i < 30000; ++i)
                ASSERT_EQ(all[std::size_t(c)][i], asFloat(expected[std::size_t(c)][i])) << c << " " << i;
    }
}

TEST_F(FilePlayerTest, PlaysAThreePartUggChainAtAnotherRate)
{
    // The index is a double so that the search below can ask for the tone between frames, at i -
    // delay.
    const auto tone = [](double i, double rate) {
        return 0.5 * std::sin(2.0 * juce::MathConstants<double>::pi * 441.0 * i / rate);
    };
    testing_support::Channels signal(1, std::vector<int>(44100));
    for (int i = 0; i < 44100; ++i)
        signal[0][std::size_t(i)] = static_cast<int>(std::lround(32767.0 * tone(i, 44100.0)));
    sim::RecordingSpec spec;
    spec.channels = 1;
    spec.sampleRate = 44100;
    const std::vector<std::string> paths { file("REC00001.UGG").getFullPathName().toStdString(),
                                           file("REC00002.UGG").getFullPathName().toStdString(),
                                           file("REC00003.UGG").getFullPathName().toStdString() };
    // The parts add up to 44100 frames. At 48000 the joins fall at output frame 16000 and at about
    // 32001.09, so one lies between two frames and the interpolation has to run across it.
    ASSERT_TRUE(sim::writeOggRecordingParts(paths, spec, signal, { 14700, 14701, 14699 }));

    FilePlayer player(thread, formats);
    player.files.set({ paths[0], paths[1], paths[2] });
    ASSERT_TRUE(player.IsOpen());
    EXPECT_EQ(player.GetTotalLength(), 48000u);
    const auto all = drain(*player.GetFileStream(), 1);
    EXPECT_NEAR(static_cast<double>(all[0].size()), 48000.0, 16.0);
    // The same tone at the new rate throughout, the joins included, behind by
    // the interpolator's delay of a few samples.
    double best = 1.0;
    for (double delay = 0.0; delay <= 3.0; delay += 0.01)
    {
        double worst = 0.0;
        // Checks each frame rather than a sample of them, since an error at a join may last only a
        // few frames. The first and last 100 are left out, where the converter has no full signal
        // around it.
        for (int i = 100; i < 47900; ++i)
            worst = std::max(worst, std::abs(all[0][static_cast<std::size_t>(i)] - tone(i - delay, 48000.0)));
        best = std::min(best, worst);
    }
    EXPECT_LT(best, 0.002);
}

TEST_F(FilePlayerTest, WorkBufferIsBounded)
{
    FilePlayer player(thread, formats);
    // Nothing is allocated on request: the getter gives null until a buffer has been prepared, and
    // afterwards for any request larger than the prepared one in channels or samples. Smaller
    // requests are served from the same buffer.
    EXPECT_EQ(player.GetWorkBuffer(2, 512), nullptr);
    player.PrepareWorkBuffer(2, 512);
    EXPECT_NE(player.GetWorkBuffer(2, 512), nullptr);
    EXPECT_NE(player.GetWorkBuffer(1, 100), nullptr);
    EXPECT_EQ(player.GetWorkBuffer(3, 512), nullptr);
    EXPECT_EQ(player.GetWorkBuffer(2, 513), nullptr);
    player.PrepareWorkBuffer(Player::maxWorkChannels + 1, 512); // refused, buffer kept
    player.PrepareWorkBuffer(2, Player::maxWorkSamples + 1);
    player.PrepareWorkBuffer(-1, 0);
    // The three calls above ask for too many channels, too many samples, and a negative and empty
    // size. None of them may shrink or drop the buffer already prepared.
    EXPECT_EQ(player.GetWorkChannels(), 2);
    EXPECT_EQ(player.GetWorkSamples(), 512);
}

} // namespace
