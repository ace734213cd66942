// A recordings library over folders of a temporary folder, with the
// program's audio formats, birth times set by the test, keys dated in en_US
// and UTC, and its own names file; and a count of the files it opens.
#pragma once

#include "assembly/AudioFormatRegistry.h"
#include "audio/formats/RecordingMetadata.h"
#include "library/OrvaneContents.h"
#include "platform/storage/FakeFileTimes.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

namespace testing_support {

// 2024-05-06 10:00 UTC.
inline constexpr std::int64_t may6 = 1714989600000;

// Writes frames of silence as a WAV file (16-bit unless told), with the
// writer's metadata keys ("bwav time reference", ...).
inline bool writeSilentWav(const juce::File& file, std::int64_t frames, double rate = 48000.0, int channels = 1,
                           int bits = 16, const juce::StringPairArray& metadata = {})
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), rate, static_cast<unsigned>(channels), bits, metadata, 0));
    if (writer == nullptr)
        return false;
    stream.release();
    juce::AudioBuffer<float> silence(channels, 4096);
    silence.clear();
    for (std::int64_t done = 0; done < frames;)
    {
        const auto n = static_cast<int>(std::min<std::int64_t>(4096, frames - done));
        if (!writer->writeFromAudioSampleBuffer(silence, 0, n))
            return false;
        done += n;
    }
    return true;
}

// Counts, through inotify, the opens of each file in a folder (not below
// it) from its making until counts() is asked. Closes are watched too, so
// that two opens of one file are never the two equal events in a row that
// inotify reports as one.
class FileOpens
{
public:
    explicit FileOpens(const juce::File& folder) : watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(watch, 0);
        EXPECT_GE(::inotify_add_watch(watch, folder.getFullPathName().toRawUTF8(), IN_OPEN | IN_CLOSE_NOWRITE), 0);
    }
    ~FileOpens() { ::close(watch); }
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;

    std::map<std::string, int> counts()
    {
        alignas(inotify_event) char buffer[65536];
        for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < n;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & (IN_ISDIR | IN_OPEN)) == IN_OPEN && event->len > 0)
                    ++opens[event->name];
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        return opens;
    }

private:
    const int watch;
    std::map<std::string, int> opens;
};

class LibraryTest : public ::testing::Test
{
protected:
    LibraryTest() { registerOrvaneAudioFormats(formats); }

    // A library over the program's formats, or over with.
    std::unique_ptr<OrvaneContents> make(juce::AudioFormatManager* with = nullptr)
    {
        OrvaneContents::Options options;
        options.fileTimes = &times;
        options.namesFile = namesFile;
        options.formatKeyDate = [](juce::Time t) { return FormatRecordingDate(t, true, false, "en_US", "UTC"); };
        options.notices = notices;
        options.afterPosting = afterPosting;
        auto contents = std::make_unique<OrvaneContents>(with != nullptr ? *with : formats, options);
        contents->contentsChanged.connect([this](int n) { changes.push_back(n); });
        return contents;
    }

    // A folder of the temporary folder, made.
    juce::File folder(const std::string& name) const
    {
        juce::File f(temp.file(name));
        f.createDirectory();
        return f;
    }

    // A silent WAV born at birthMs.
    juce::File wav(const juce::File& in, const std::string& name, std::int64_t frames, std::int64_t birthMs = may6,
                   double rate = 48000.0)
    {
        const auto file = in.getChildFile(name);
        in.createDirectory();
        EXPECT_TRUE(writeSilentWav(file, frames, rate)) << name;
        times.set(file.getFullPathName().toStdString(), birthMs);
        return file;
    }

    // Sets the root folder (also to the same one) and waits for the list;
    // its size.
    int scan(OrvaneContents& contents, const juce::File& root)
    {
        changes.clear();
        contents.rootPath.setAlways(root.getFullPathName());
        return waitForList();
    }

    // Waits for the next list after a start; its size, or -2 on time-out.
    int waitForList()
    {
        const auto before = changes.size();
        const bool arrived = pumpUntil(
            [&] {
                for (auto i = before; i < changes.size(); ++i)
                    if (changes[i] >= 0)
                        return true;
                return false;
            },
            120000);
        return arrived ? changes.back() : -2;
    }

    static std::vector<std::string> namesOf(const OrvaneContents& contents)
    {
        std::vector<std::string> names;
        for (int i = 0; i < contents.GetNumRecordings(); ++i)
            names.push_back(contents.GetRecording(i).name.toStdString());
        return names;
    }

    TempFolder temp;
    juce::AudioFormatManager formats;
    storage::FakeFileTimes times;
    juce::File namesFile { juce::File(temp.file("config/Kelm/Kelm Orvane Recording Names.settings")) };
    std::vector<int> changes;
    // The libraries make() makes run it on a pass's thread once the pass has
    // posted its result.
    std::function<void()> afterPosting;
    // Where the libraries made name a refused text; nullptr: the program's.
    RefusedTextNotices* notices = nullptr;
};

} // namespace testing_support
