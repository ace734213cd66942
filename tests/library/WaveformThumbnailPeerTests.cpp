// The thumbnail's bins of sines that sox made, against a Python loop over
// the same files' raw samples.
#include "library/WaveformThumbnail.h"

#include "common/Clock.h"
#include "tests/library/BinExtremes.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::pythonBins;

TEST(WaveformThumbnailPeer, BinsHoldTheExtremesOfASoxSine)
{
    struct Case
    {
        const char* rate;
        const char* bits;
        std::vector<std::string> synth; // one sine a channel
        int perBin;                     // source samples in a 1920-sample bin at 48 kHz
    };
    // The second rate makes the thumbnail convert: 1920 display samples at 48 kHz are 1920 * 44100
    // / 48000 = 1764 source samples. Both sizes are whole, so 10 s is exactly 250 bins in either
    // file.
    const Case cases[] = {
        { "48000", "16", { "sine", "3" }, 1920 },
        { "44100", "24", { "sine", "3", "sine", "5" }, 1764 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rate);
        testing_support::TempFolder folder;
        const auto path = folder.file("sine.wav");
        // Each sine takes two words, its type and its frequency, so four words make 2 channels.
        std::vector<std::string> sox { "/usr/bin/sox", "-n",   "-r", c.rate,  "-c", std::to_string(c.synth.size() / 2),
                                       "-b",           c.bits, path, "synth", "10" };
        sox.insert(sox.end(), c.synth.begin(), c.synth.end());
        sox.insert(sox.end(), { "vol", "0.7" });
        ASSERT_EQ(testing_support::runToEnd(sox), 0);

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        ManualClock clock;
        // Without a curve the bins keep the plain sample extremes, which is what the Python loop
        // yields; a curve would reshape them.
        WaveformThumbnail thumbnail(formats, nullptr, clock);
        thumbnail.setSize(800, 100);
        thumbnail.sampleRate.set(48000.0);
        // Set before the files, because a new bin width alone lays nothing out.
        thumbnail.binWidth.set(4);
        thumbnail.pixelsPerMs.set(0.1);
        thumbnail.files.set({ juce::String(path) });
        EXPECT_EQ(thumbnail.getReadLength(), c.perBin);
        // The third page starts at 768000 display samples, past the recording's 480000, so its
        // bins aren't needed here.
        ASSERT_TRUE(
            testing_support::pumpUntil([&] { return thumbnail.inspectPage(0).done && thumbnail.inspectPage(1).done; },
                                       testing_support::boundedWaitMs(30000)));

        // 10 s: the 200 bins of the first page and 50 of the second.
        auto bins = thumbnail.inspectPage(0).values;
        const auto second = thumbnail.inspectPage(1).values;
        bins.insert(bins.end(), second.begin(), second.begin() + 50);
        const auto expected = pythonBins(path, 0, c.perBin, 250);
        // Fatal, since the loop indexes the 250 gathered bins by this size.
        ASSERT_EQ(expected.size(), 250u);
        for (std::size_t k = 0; k < expected.size(); ++k)
        {
            EXPECT_FLOAT_EQ(bins[k].first, expected[k].first) << k;
            EXPECT_FLOAT_EQ(bins[k].second, expected[k].second) << k;
        }
        // Bin 50 would start at 384000 + 50 * 1920 = 480000, just where the recording ends, so it
        // stays uncomputed.
        EXPECT_EQ(second[50].first, WaveformThumbnail::notComputed);
    }
}

} // namespace
