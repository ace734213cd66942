// The media checks of uploads on files made by FFmpeg's ffmpeg and sox
// (videos of each codec, size and rate, pictures, WAVs of each format), and
// UploadMedia against sshd: accepted files arrive byte for byte, refusals
// come back by name in the order given.
#include "lumara/link/LumaraSFTPClient.h"

#include "lumara/link/LumaraSshKeys.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SshdServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using testing_support::pumpUntil;
using testing_support::runToEnd;

// The fixtures, made once for the suite.
class MediaFiles : public ::testing::Test
{
protected:
    // googletest runs this once per suite, and MediaUploads inherits it, so that suite builds its
    // own set after the first set is let go. Each test must assert made before it touches a
    // fixture.
    static void SetUpTestSuite()
    {
        folder = std::make_unique<testing_support::TempFolder>();
        // The arguments are taken by value so the fixed prefix can go in front and the output path
        // at the end, where ffmpeg expects it. Success means exit status 0 within the time limit.
        const auto ffmpeg = [](std::vector<std::string> args, const std::string& out) {
            args.insert(args.begin(), { "/usr/bin/ffmpeg", "-hide_banner", "-loglevel", "error", "-y" });
            args.push_back(path(out));
            return runToEnd(args, testing_support::boundedWaitMs(120000)) == 0;
        };
        // Gives the input half of a command, a generated one-second test picture. For "640x360"
        // and 120 it yields testsrc=size=640x360:rate=120:duration=1, so no sample videos have to
        // be stored with the tests.
        const auto testsrc = [](const char* size, int rate) {
            return std::vector<std::string> { "-f", "lavfi", "-i",
                                              std::string("testsrc=size=") + size + ":rate=" + std::to_string(rate)
                                                  + ":duration=1" };
        };
        const auto with = [](std::vector<std::string> a, std::initializer_list<std::string> b) {
            a.insert(a.end(), b);
            return a;
        };
        // The chain stops at the first command that fails and leaves made false. Most of the
        // refused videos break a single rule each: the codec, the width of 4096, the rate of 120,
        // or no video stream. The 2160p60 file sits exactly on the limits of size and rate and
        // must still pass.
        made = ffmpeg(
                   with(testsrc("1920x1080", 30), { "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p" }),
                   "h264-1080p30.mp4")
               && ffmpeg(with(testsrc("3840x2160", 60), { "-c:v", "libx265", "-preset", "ultrafast", "-pix_fmt",
                                                          "yuv420p", "-x265-params", "log-level=error" }),
                         "hevc-2160p60.mp4")
               && ffmpeg(with(testsrc("640x360", 30), { "-c:v", "mpeg4" }), "mpeg4-part2.mp4")
               && ffmpeg(
                   with(testsrc("4096x2160", 30), { "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p" }),
                   "h264-4096.mp4")
               && ffmpeg(
                   with(testsrc("640x360", 120), { "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p" }),
                   "h264-120fps.mp4")
               && ffmpeg({ "-f", "lavfi", "-i", "sine=duration=1", "-c:a", "aac" }, "audio-only.mp4")
               && ffmpeg({ "-f", "lavfi", "-i", "testsrc=size=64x48", "-frames:v", "1" }, "small.png")
               && ffmpeg({ "-f", "lavfi", "-i", "testsrc=size=64x48", "-frames:v", "1" }, "small.jpg");
        // For sox the position of an option matters. The format comes just before the output name
        // and so describes the output, while the synth effect after the name generates half a
        // second of a 440 Hz sine from the null input -n.
        const auto sox = [](std::vector<std::string> format, const std::string& out) {
            std::vector<std::string> args { "/usr/bin/sox", "-V1", "-n" };
            args.insert(args.end(), format.begin(), format.end());
            args.push_back(path(out));
            for (const char* a : { "synth", "0.5", "sine", "440" })
                args.push_back(a);
            return runToEnd(args, testing_support::boundedWaitMs(60000)) == 0;
        };
        // The extension .bwf does not tell sox which format to write, hence -t wav. The lame step
        // reads 44k16.wav and so must come after the sox call that makes it.
        made = made && sox({ "-r", "48000", "-b", "24", "-c", "2" }, "48k24.wav")
               && sox({ "-r", "48000", "-b", "16", "-c", "1", "-t", "wav" }, "48k16.bwf")
               && sox({ "-r", "44100", "-b", "16", "-c", "1" }, "44k16.wav")
               && sox({ "-r", "96000", "-b", "24", "-c", "2" }, "96k24.wav")
               && sox({ "-r", "48000", "-e", "floating-point", "-b", "32", "-c", "2" }, "48kfloat.wav")
               && sox({ "-r", "48000", "-b", "24", "-c", "4" }, "48k24x4.wav")
               && runToEnd({ "/usr/bin/lame", "--quiet", path("44k16.wav"), path("song.mp3") }) == 0;
        // A truncated video: its first half, without the index at its end.
        juce::MemoryBlock whole;
        juce::File(juce::String(path("h264-1080p30.mp4"))).loadFileAsData(whole);
        juce::File(juce::String(path("truncated.mp4"))).replaceWithData(whole.getData(), whole.getSize() / 2);
        // A PNG whose header declares 8000 x 8000 (its chunk checksum made
        // right), with the pixels of 64 x 48: decoding it would go wrong.
        juce::MemoryBlock png;
        juce::File(juce::String(path("small.png"))).loadFileAsData(png);
        auto* b = static_cast<std::uint8_t*>(png.getData());
        // A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and 4-byte
        // type, so the width is at offset 16 and the height at 20. Both are big-endian: 00 00 1f
        // 40 is 0x1f40, or 8000.
        for (const int at : { 16, 20 })
        {
            b[at] = 0, b[at + 1] = 0, b[at + 2] = 0x1f, b[at + 3] = 0x40;
        }
        // The checksum of a PNG chunk covers its type and data but not its length: 4 + 13 = 17
        // bytes from offset 12. It is stored right behind them at 12 + 17 = 29, highest byte
        // first, so i = 0 takes the top 8 bits with a shift of 24.
        const auto crc = crc32(b + 12, 17);
        for (int i = 0; i < 4; ++i)
            b[29 + i] = std::uint8_t(crc >> (24 - 8 * i));
        juce::File(juce::String(path("declares-8000.png"))).replaceWithData(png.getData(), png.getSize());
        juce::File(juce::String(path("notes.txt"))).replaceWithText("text");
        // The contents are those of the accepted small.png, so a refusal of this copy can only
        // come from the tab in its name.
        file("small.png").copyFileTo(file("tab\tname.png"));
    }
    static void TearDownTestSuite() { folder.reset(); }

    // The CRC-32 that PNG uses, worked out bit by bit without a table: it starts with all ones,
    // takes the low bit first and inverts the result at the end.
    static std::uint32_t crc32(const std::uint8_t* p, std::size_t n)
    {
        std::uint32_t c = 0xffffffffu;
        for (std::size_t i = 0; i < n; ++i)
        {
            c ^= p[i];
            // The term 0u - (c & 1u) is a mask without a branch. It is all ones when the low bit
            // is set, so the polynomial is mixed in, and zero when it is clear, so the step is a
            // plain shift.
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return ~c;
    }
    // Dereferences folder, so it may be called only between SetUpTestSuite and TearDownTestSuite.
    static std::string path(const std::string& name) { return folder->file(name); }
    static juce::File file(const std::string& name) { return juce::File(juce::String(path(name))); }

    // Static because googletest creates a new fixture object for each test, while the costly
    // encoded files have to outlive them all.
    static inline std::unique_ptr<testing_support::TempFolder> folder;
    static inline bool made = false;
};

TEST_F(MediaFiles, EachFileIsCheckedAgainstTheConsolesLimits)
{
    ASSERT_TRUE(made) << "ffmpeg, sox and lame made the fixtures";
    struct Case
    {
        const char* file;
        const char* remoteName; // accepted under this name; empty: refused
        bool convert;
        const char* why; // part of the refusal
    };
    // The sound rows separate the reasons to convert. 16 and 24 bits at 48 kHz go up as they are,
    // 44.1 and 96 kHz are converted for their rate, and 48kfloat.wav for its sample format alone.
    // A converted or renamed sound is expected under .wav, as song.mp3 becomes song.wav. The file
    // gone.mp4 is never made.
    const Case cases[] = {
        { "h264-1080p30.mp4", "h264-1080p30.mp4", false, "" },
        { "hevc-2160p60.mp4", "hevc-2160p60.mp4", false, "" },
        { "mpeg4-part2.mp4", "", false, "its video is mpeg4, not H.264 or HEVC" },
        { "h264-4096.mp4", "", false, "its video is 4096 x 2160 pixels, more than 3840 x 2160" },
        { "h264-120fps.mp4", "", false, "its video runs at 120.00 frames a second, more than 60" },
        { "truncated.mp4", "", false, "it is not a readable video file" },
        { "audio-only.mp4", "", false, "it holds no video" },
        { "small.png", "small.png", false, "" },
        { "small.jpg", "small.jpg", false, "" },
        { "declares-8000.png", "", false, "the picture is 8000 x 8000 pixels, more than 3840 x 2160" },
        { "48k24.wav", "48k24.wav", false, "" },
        { "48k16.bwf", "48k16.wav", false, "" },
        { "44k16.wav", "44k16.wav", true, "" },
        { "96k24.wav", "96k24.wav", true, "" },
        { "48kfloat.wav", "48kfloat.wav", true, "" },
        { "48k24x4.wav", "", false, "it has more than two channels" },
        { "song.mp3", "song.wav", true, "" },
        { "notes.txt", "", false, "files of this kind are not accepted" },
        { "gone.mp4", "", false, "it is not a file" },
        { "tab\tname.png", "", false, "its name cannot be used on the console" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const auto check = LumaraSFTPClient::CheckMediaFile(file(c.file), systemClock());
        EXPECT_EQ(check.remoteName, juce::String(c.remoteName));
        EXPECT_EQ(check.convert, c.convert);
        // An empty reason demands an empty refusal, so a file that is accepted but still carries a
        // message fails too.
        if (juce::String(c.why).isEmpty())
            EXPECT_TRUE(check.refusal.isEmpty()) << check.refusal;
        else
        {
            EXPECT_TRUE(check.refusal.startsWith(juce::String(c.file) + " cannot be uploaded: ")) << check.refusal;
            EXPECT_TRUE(check.refusal.contains(c.why)) << check.refusal;
        }
    }
    // What goes up: the file itself, or the WAV of 0.5 s at 48 kHz, 24 bits.
    EXPECT_EQ(LumaraSFTPClient::CheckMediaFile(file("48k24.wav"), systemClock()).bytes,
              std::uint64_t(file("48k24.wav").getSize()));
    // Half a second at 48 kHz is 24000 frames of 3 bytes plus a 44-byte header, 72044 in all, with
    // ten frames of tolerance. The source holds only 22050 frames of 2 bytes, about 44144, so
    // reporting the source's own size would fail here.
    const auto mono = LumaraSFTPClient::CheckMediaFile(file("44k16.wav"), systemClock()).bytes;
    EXPECT_NEAR(double(mono), 24000.0 * 3 + 44, 3 * 10);
    const auto mp3 = LumaraSFTPClient::CheckMediaFile(file("song.mp3"), systemClock()).bytes;
    EXPECT_GT(double(mp3), 5.0 * double(file("song.mp3").getSize())) << "an MP3's WAV is many times its size";
}

TEST_F(MediaFiles, ACancelledProbeGivesUpAndRefusesTheFile)
{
    ASSERT_TRUE(made);
    // The callback says yes from the first time it is asked. The same file is accepted in the test
    // above, so the refusal here comes from the cancelling and not from the video.
    const auto check = LumaraSFTPClient::CheckMediaFile(file("h264-1080p30.mp4"), systemClock(), [] { return true; });
    EXPECT_TRUE(check.refusal.contains("it is not a readable video file")) << check.refusal;
}

// sox's "stat" of a sound's first channel: its length in seconds and rough
// frequency (of both channels of a stereo sine it says 311 for 440).
std::pair<double, double> soxStat(const std::string& file, const std::string& into)
{
    // The file name is handed over as $0 instead of being pasted into the command, so the shell
    // does not interpret spaces or quotes in it. sox prints stat's figures on standard error,
    // which 2>&1 joins to the output. A failure gives -1 for both values, which no caller's range
    // accepts.
    if (testing_support::runToFile({ "/bin/sh", "-c", "/usr/bin/sox \"$0\" -n remix 1 stat 2>&1", file }, into) != 0)
        return { -1.0, -1.0 };
    const auto lines = juce::StringArray::fromLines(juce::File(juce::String(into)).loadFileAsString());
    const auto value = [&](const char* label) {
        for (const auto& line : lines)
            if (line.startsWith(label))
                return line.fromFirstOccurrenceOf(":", false, false).trim().getDoubleValue();
        return -1.0;
    };
    // The labels must match sox's output exactly, including the three spaces in the second one. A
    // label that is not found gives -1.
    return { value("Length (seconds)"), value("Rough   frequency") };
}

TEST_F(MediaFiles, AConvertedSoundKeepsItsLengthAndPitchAndABrokenOneIsRefusedWithItsReason)
{
    ASSERT_TRUE(made);
    testing_support::TempFolder out;
    const struct
    {
        const char* source;
        const char* what;
    } sounds[] = { { "song.mp3", "an MP3 of 44.1 kHz" },
                   { "44k16.wav", "a WAV of 44.1 kHz" },
                   { "96k24.wav", "a WAV of 96 kHz" } };
    for (const auto& sound : sounds)
    {
        SCOPED_TRACE(sound.what);
        // The source's full name is kept and .wav added, giving song.mp3.wav or 44k16.wav.wav, so
        // the results stay apart in the one folder.
        const juce::File wav(juce::String(out.file(std::string(sound.source) + ".wav")));
        std::vector<float> progress;
        const auto why = LumaraSFTPClient::ConvertToWav(file(sound.source), wav,
                                                        [&](float p) { progress.push_back(p); }, {});
        ASSERT_TRUE(why.isEmpty()) << why;
        const auto [seconds, frequency] = soxStat(wav.getFullPathName().toStdString(), out.file("stat.txt"));
        // Length and pitch together catch a wrong rate. 44.1 kHz samples merely labelled 48 kHz
        // would last 0.459 s and sound at about 479 Hz, outside both ranges. The 0.03 s allow 1323
        // samples at 44.1 kHz, a little more than one MP3 frame of 1152.
        EXPECT_NEAR(seconds, 0.5, 0.03);
        EXPECT_NEAR(frequency, 440.0, 10.0);
        // Has to stop the test, because back() on an empty vector is undefined.
        ASSERT_FALSE(progress.empty());
        EXPECT_NEAR(progress.back(), 1.0f, 0.05f);
    }

    // Text named .mp3; half an MP3: refused or converted as far as it goes, never a crash.
    file("notes.txt").copyFileTo(file("text.mp3"));
    juce::MemoryBlock song;
    file("song.mp3").loadFileAsData(song);
    file("half.mp3").replaceWithData(song.getData(), song.getSize() / 2);
    // No progress callback is given here or for the half file, so the conversion must also work
    // without one.
    const auto refused = LumaraSFTPClient::ConvertToWav(file("text.mp3"), juce::File(juce::String(out.file("t.wav"))),
                                                        {}, {});
    EXPECT_TRUE(refused.startsWith("text.mp3 cannot be converted")) << refused;
    const juce::File half(juce::String(out.file("half.wav")));
    const auto why = LumaraSFTPClient::ConvertToWav(file("half.mp3"), half, {}, {});
    ASSERT_TRUE(why.isEmpty()) << why;
    // Half the bytes should give about half of the 0.5 s.
    EXPECT_NEAR(soxStat(half.getFullPathName().toStdString(), out.file("stat.txt")).first, 0.25, 0.05);
}

// UploadMedia through the client to sshd.
class MediaUploads : public MediaFiles
{
protected:
    // If an assertion fails here, googletest skips the test body but still calls TearDown, which
    // therefore has to cope with a client that was never created.
    void SetUp() override
    {
        ASSERT_TRUE(made);
        const auto why = testing_support::SshdServer::unavailableReason();
        ASSERT_TRUE(why.empty()) << why;
        // The key is created in the same folder that the client is given below, so the identity
        // authorized on the server is the one the client finds there.
        const auto id = LumaraSshKeys(juce::File(keys)).loadOrCreate();
        ASSERT_TRUE(id.ok()) << id.error;
        server.authorize(id.publicLine);
        ASSERT_TRUE(server.start()) << server.error();
        ASSERT_EQ(::mkdir(server.local(media).c_str(), 0755), 0);
        LumaraSFTPClient::Options o;
        o.keyFolder = juce::File(keys);
        client = std::make_unique<LumaraSFTPClient>(o);
        client->host.set("127.0.0.2");
        client->consoleSerial.set("LMR-0001");
        client->accountName.set("rizevo");
        client->mediaFolder.set(juce::String(media));
        client->transferEnabled.set(true);
        // The handlers capture this and are connected before a test queues anything, so no message
        // or finished task goes uncounted.
        connections.emplace_back(client->message.connect([this](const juce::String& m) { messages.push_back(m); }));
        connections.emplace_back(client->taskDone.connect([this](const LumaraSFTPClient::Task&) { ++done; }));
    }
    void TearDown() override
    {
        // Connections go before the client. A test may have added handlers that refer to its own
        // local variables, which are gone by now, so a signal sent while the client is being
        // destroyed must not reach them.
        connections.clear();
        client.reset();
    }
    juce::File onServer(const std::string& name) { return juce::File(juce::String(server.local(media + "/" + name))); }

    // The order of these members matters: keys is initialized from temp and media from server, so
    // each source has to be declared first.
    testing_support::TempFolder temp;
    std::string keys = temp.file("keys");
    testing_support::SshdServer server;
    const std::string media = server.home() + "/media";
    std::unique_ptr<LumaraSFTPClient> client;
    std::vector<juce::String> messages;
    int done = 0;
    std::vector<sigslot::scoped_connection> connections;
};

// soxi's answer (-r rate, -b bits) for a file; empty when it failed.
std::string soxi(const std::string& option, const juce::File& f, const std::string& into)
{
    if (testing_support::runToFile({ "/usr/bin/soxi", option, f.getFullPathName().toStdString() }, into) != 0)
        return {};
    return juce::File(juce::String(into)).loadFileAsString().trim().toStdString();
}

TEST_F(MediaUploads, AcceptedFilesArriveAsTheyAreOrConvertedAndRefusalsComeBackInOrder)
{
    std::vector<LumaraSFTPClient::Task> started;
    std::vector<std::pair<std::string, int>> privateFolders; // a conversion's folder and its mode at its start
    connections.emplace_back(client->taskStarted.connect([&](const LumaraSFTPClient::Task& t) {
        started.push_back(t);
        // A conversion's remotePath is the local WAV it writes. The folder's mode has to be read
        // at this moment, since the folder is expected to be gone by the end. The mask 0777 drops
        // the file type bits, and -1 records a folder that does not exist.
        if (t.type == LumaraSFTPClient::convertTask)
        {
            const auto folder = juce::File(t.remotePath).getParentDirectory().getFullPathName().toStdString();
            struct stat st
            {
            };
            privateFolders.emplace_back(folder, ::stat(folder.c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1);
        }
    }));
    // Two of the eight files are refused. Of the six that go up, song.mp3, 96k24.wav and
    // 48kfloat.wav are converted first, and each conversion counts as a task of its own, so done
    // reaches 6 + 3 = 9.
    for (const char* name : { "mpeg4-part2.mp4", "h264-1080p30.mp4", "song.mp3", "48k16.bwf", "h264-4096.mp4",
                              "48k24.wav", "96k24.wav", "48kfloat.wav" })
        client->UploadMedia(juce::String(path(name)));
    // Six uploads and three conversions.
    ASSERT_TRUE(pumpUntil([&] { return done == 9 && messages.size() == 2; }, 120000))
        << ::testing::PrintToString(messages) << server.log();
    ASSERT_EQ(messages.size(), 2u);
    // The refused files were given first and fifth, with accepted ones between them. The space
    // after the name makes sure the whole name is matched.
    EXPECT_TRUE(messages[0].startsWith("mpeg4-part2.mp4 "));
    EXPECT_TRUE(messages[1].startsWith("h264-4096.mp4 "));
    for (const char* same : { "h264-1080p30.mp4", "48k24.wav" })
        EXPECT_TRUE(onServer(same).hasIdenticalContentTo(file(same))) << same;
    EXPECT_TRUE(onServer("48k16.wav").hasIdenticalContentTo(file("48k16.bwf"))) << "a .bwf arrives as .wav";
    for (const char* converted : { "song.wav", "96k24.wav", "48kfloat.wav" })
    {
        SCOPED_TRACE(converted);
        ASSERT_TRUE(onServer(converted).existsAsFile());
        EXPECT_EQ(soxi("-r", onServer(converted), temp.file("rate.txt")), "48000");
        EXPECT_EQ(soxi("-b", onServer(converted), temp.file("bits.txt")), "24");
        // Matters most for 48kfloat.wav, whose rate was right from the start and whose samples had
        // to change from floating point to integers.
        EXPECT_EQ(soxi("-e", onServer(converted), temp.file("encoding.txt")), "Signed Integer PCM");
    }
    // A renamed or converted file must not also arrive under its source name.
    for (const char* refused : { "mpeg4-part2.mp4", "h264-4096.mp4", "48k16.bwf", "song.mp3" })
        EXPECT_FALSE(onServer(refused).exists()) << refused;
    ASSERT_EQ(privateFolders.size(), 3u);
    for (const auto& [folder, mode] : privateFolders)
    {
        // Only the owner may enter the folder while the conversion writes into it.
        EXPECT_EQ(mode, 0700) << folder;
        EXPECT_FALSE(juce::File(juce::String(folder)).exists()) << folder << " removed after its upload";
    }
    // Each conversion ran before its own upload; newest first, another
    // file's check answered meanwhile may put its pair between them.
    for (std::size_t i = 0; i < started.size(); ++i)
        if (started[i].type == LumaraSFTPClient::convertTask)
        {
            SCOPED_TRACE(started[i].remotePath.toStdString());
            // The two tasks are tied together by the path: the upload reads as localPath the very
            // file that the conversion wrote as remotePath.
            const auto uploadOf = [&](const LumaraSFTPClient::Task& t) {
                return t.type == LumaraSFTPClient::uploadTask && t.localPath == started[i].remotePath;
            };
            // No matching upload may have started before position i, and exactly one must follow
            // it. Anything may stand between the two, so the check does not demand that they be
            // neighbours.
            EXPECT_EQ(std::count_if(started.begin(), started.begin() + std::ptrdiff_t(i), uploadOf), 0);
            EXPECT_EQ(std::count_if(started.begin() + std::ptrdiff_t(i) + 1, started.end(), uploadOf), 1);
        }
}

} // namespace
