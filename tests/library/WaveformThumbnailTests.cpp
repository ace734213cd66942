#include "library/WaveformThumbnail.h"

#include "common/Clock.h"
#include "library/DBCurve.h"
#include "tests/audio/AudioTestFiles.h"
#include "tests/library/SyntheticAudioFormat.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Threads.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::pumpUntil;
using testing_support::SyntheticAudioFormat;
using Pair = std::pair<float, float>;

// Linux keeps 15 bytes of a thread's name.
const std::string threadName = std::string("WaveformThumbnail").substr(0, 15);
const Pair notComputed { WaveformThumbnail::notComputed, WaveformThumbnail::notComputed };

// The view of the edge cases: 800 pixels in bins of 4 at 0.1 px/ms and 48 kHz
// span 8000 ms, 384000 samples, in 200 bins of 1920.
constexpr double viewSamples = 384000.0;

class WaveformThumbnailTest : public testing::Test
{
protected:
    void SetUp() override
    {
        formats.registerBasicFormats();
        synthetic = new SyntheticAudioFormat([this](int c, std::int64_t f) { return signal(c, f); });
        formats.registerFormat(synthetic, false);
    }

    std::unique_ptr<WaveformThumbnail> make(std::unique_ptr<DBCurve> curve = nullptr, int width = 800, int bin = 4,
                                            double scale = 0.1)
    {
        auto t = std::make_unique<WaveformThumbnail>(formats, std::move(curve), clock);
        t->setSize(width, 100);
        t->sampleRate.set(48000.0);
        t->binWidth.set(bin);
        t->pixelsPerMs.set(scale);
        return t;
    }

    juce::String wav(const std::string& name, int channels, int frames, double rate,
                     const std::function<float(int, int)>& f, int bits = 32)
    {
        const juce::File file(folder.file(name));
        EXPECT_TRUE(testing_support::writeWav(file, channels, frames, rate, bits, f));
        return file.getFullPathName();
    }

    juce::String synth(const std::string& name, double rate, std::int64_t frames, int channels = 1)
    {
        const juce::File file(folder.file(name));
        EXPECT_TRUE(SyntheticAudioFormat::write(file, rate, frames, channels));
        return file.getFullPathName();
    }

    static bool allDone(const WaveformThumbnail& t)
    {
        for (int k = 0; k < 3; ++k)
            if (!t.inspectPage(k).done)
                return false;
        return true;
    }

    // Runs the retry timers and the message loop until the layout stands and
    // every page is done.
    [[nodiscard]] testing::AssertionResult settle(WaveformThumbnail& t)
    {
        const bool settled = pumpUntil(
            [&] {
                if (clock.runningTimers() > 0)
                    clock.advance(20);
                return clock.runningTimers() == 0 && allDone(t);
            },
            30000);
        return settled ? testing::AssertionSuccess() : testing::AssertionFailure() << "the pages never settled";
    }

    // Moves the position and waits until its layout stands: a pass that was
    // just ending can block it once, and the scroll timer then retries.
    void scrollTo(WaveformThumbnail& t, double views)
    {
        t.position.set(static_cast<unsigned long long>(views * viewSamples));
        EXPECT_TRUE(pumpUntil(
            [&] {
                if (clock.runningTimers() > 0)
                    clock.advance(20);
                return clock.runningTimers() == 0;
            },
            testing_support::boundedWaitMs(30000)));
    }

    static std::vector<double> starts(const WaveformThumbnail& t)
    {
        return { t.inspectPage(0).start, t.inspectPage(1).start, t.inspectPage(2).start };
    }

    static juce::Image render(WaveformThumbnail& t)
    {
        juce::Image image(juce::Image::RGB, std::max(1, t.getWidth()), std::max(1, t.getHeight()), true);
        juce::Graphics g(image);
        t.paint(g);
        return image;
    }

    static int pixelsNot(const juce::Image& image, juce::Colour colour)
    {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt(x, y) != colour;
        return count;
    }

    std::function<float(int, std::int64_t)> signal = [](int, std::int64_t) { return 0.5f; };
    juce::AudioFormatManager formats;
    SyntheticAudioFormat* synthetic = nullptr; // owned by formats
    ManualClock clock;
    testing_support::TempFolder folder;
};

// Opens a held gate again however the test ends: a thread left at it would
// make the destructor wait.
struct GateRelease
{
    SyntheticAudioFormat& format;
    ~GateRelease() { format.release(); }
};

float ramp(int frame)
{
    return static_cast<float>(frame) * 2e-7f;
}

TEST_F(WaveformThumbnailTest, BinsCoverTheViewAtTheFilesRate)
{
    struct Case
    {
        double rate;
        int frames; // 481000 display samples either way
        double ratio;
        int perBin; // source samples per bin
    };
    for (const auto& c : { Case { 48000.0, 481000, 1.0, 1920 }, Case { 44100.0, 441919, 0.91875, 1764 } })
    {
        SCOPED_TRACE(c.rate);
        auto t = make();
        t->files.set({ wav("ramp.wav", 1, c.frames, c.rate, [](int, int i) { return ramp(i); }) });

        EXPECT_EQ(t->getSamplesPerBin(), 1920.0);
        EXPECT_DOUBLE_EQ(t->getSourceRatio(), c.ratio);
        EXPECT_EQ(t->getReadLength(), c.perBin);
        EXPECT_EQ(t->getReadChannels(), 1);
        EXPECT_EQ(t->getTotalLength(), 481000u);
        EXPECT_EQ(starts(*t), (std::vector<double> { 0.0, viewSamples, 2 * viewSamples }));
        EXPECT_EQ(t->getCoveredStart(), 0.0);
        EXPECT_EQ(t->getCoveredEnd(), 481000.0);
        ASSERT_TRUE(settle(*t));

        // Bin k reads the source's samples k * perBin and on: a ramp's ends.
        const auto first = t->inspectPage(0).values;
        const auto second = t->inspectPage(1).values;
        ASSERT_EQ(first.size(), 200u);
        ASSERT_EQ(second.size(), 200u);
        for (int k = 0; k < 250; ++k)
        {
            const auto& bin = k < 200 ? first[static_cast<std::size_t>(k)] : second[static_cast<std::size_t>(k - 200)];
            EXPECT_FLOAT_EQ(bin.first, ramp(k * c.perBin)) << k;
            EXPECT_FLOAT_EQ(bin.second, ramp(k * c.perBin + c.perBin - 1)) << k;
        }
        // The last bin holds the 1000 display samples left, then the recording ends.
        const int lastStart = 250 * c.perBin;
        EXPECT_FLOAT_EQ(second[50].first, ramp(lastStart));
        EXPECT_FLOAT_EQ(second[50].second, ramp(lastStart + static_cast<int>(1000 * c.ratio) - 1));
        for (std::size_t k = 51; k < 200; ++k)
            EXPECT_EQ(second[k], notComputed) << k;
        for (const auto& bin : t->inspectPage(2).values)
            EXPECT_EQ(bin, notComputed);
    }
}

TEST_F(WaveformThumbnailTest, PagesStartAtWholeViewsBeforeThePosition)
{
    struct Case
    {
        double position; // in views
        std::vector<double> starts;
    };
    const Case cases[] = {
        { 0.0, { 0, 1, 2 } }, { 2.5, { 1, 2, 3 } }, { 1.0, { 0, 1, 2 } }, { 1.25, { 0, 1, 2 } }, { 3.7, { 2, 3, 4 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.position);
        auto t = make();
        t->position.set(static_cast<unsigned long long>(c.position * viewSamples));
        t->files.set({ synth("long.synth", 48000.0, 5 * 384000) });
        std::vector<double> expected;
        for (double s : c.starts)
            expected.push_back(s * viewSamples);
        EXPECT_EQ(starts(*t), expected);
        EXPECT_EQ(t->getCoveredStart(), expected[0]);
        EXPECT_EQ(t->getCoveredEnd(), std::min(5 * viewSamples, expected[2] + viewSamples));
    }
}

TEST_F(WaveformThumbnailTest, ScrollingRecyclesOnePageAndKeepsTheOthers)
{
    // Every stretch of the recording looks different, so a page shows which one it holds.
    signal = [](int, std::int64_t f) { return static_cast<float>(f / 1920 % 1000) / 1000.0f; };
    auto t = make();
    t->files.set({ synth("long.synth", 48000.0, 5 * 384000) });
    ASSERT_TRUE(settle(*t));
    const auto second = t->inspectPage(1).values;
    const auto third = t->inspectPage(2).values;

    // Into the third page: the first becomes the fourth stretch.
    scrollTo(*t, 2.2);
    EXPECT_EQ(starts(*t), (std::vector<double> { viewSamples, 2 * viewSamples, 3 * viewSamples }));
    EXPECT_EQ(t->inspectPage(0).values, second);
    EXPECT_EQ(t->inspectPage(1).values, third);
    EXPECT_TRUE(t->inspectPage(0).done);
    EXPECT_TRUE(t->inspectPage(1).done);
    EXPECT_EQ(t->getCoveredStart(), viewSamples);
    EXPECT_EQ(t->getCoveredEnd(), 4 * viewSamples);
    ASSERT_TRUE(settle(*t));
    const auto fourth = t->inspectPage(2).values;
    EXPECT_EQ(fourth[0], Pair(0.6f, 0.6f)); // samples 3 * 384000 on: stretch 600

    // Back into the first page: the last goes in front of it.
    scrollTo(*t, 1.5);
    EXPECT_EQ(starts(*t), (std::vector<double> { 0.0, viewSamples, 2 * viewSamples }));
    EXPECT_EQ(t->inspectPage(1).values, second);
    EXPECT_EQ(t->inspectPage(2).values, third);
    ASSERT_TRUE(settle(*t));
    EXPECT_EQ(t->inspectPage(0).values[1], Pair(0.001f, 0.001f));

    // A middle page changes nothing; a jump past every page lays out three new ones.
    scrollTo(*t, 1.9);
    EXPECT_EQ(starts(*t), (std::vector<double> { 0.0, viewSamples, 2 * viewSamples }));
    scrollTo(*t, 4.5);
    EXPECT_EQ(starts(*t), (std::vector<double> { 3 * viewSamples, 4 * viewSamples, 5 * viewSamples }));
    EXPECT_EQ(t->inspectPage(2).values[0], notComputed);
    ASSERT_TRUE(settle(*t));
    // The last page holds the end: nothing is recycled past it.
    scrollTo(*t, 5.5);
    EXPECT_EQ(starts(*t), (std::vector<double> { 3 * viewSamples, 4 * viewSamples, 5 * viewSamples }));
    EXPECT_EQ(t->getCoveredEnd(), 5 * viewSamples);
    // Back into the first page near the end: the last page goes in front again.
    scrollTo(*t, 3.5);
    EXPECT_EQ(starts(*t), (std::vector<double> { 2 * viewSamples, 3 * viewSamples, 4 * viewSamples }));
}

TEST_F(WaveformThumbnailTest, LayoutsThatAPassBlocksAreRetriedOnTheTimers)
{
    auto t = make();
    synthetic->hold();
    GateRelease gate { *synthetic };
    t->files.set({ synth("long.synth", 48000.0, 5 * 384000) });
    ASSERT_TRUE(pumpUntil([&] { return synthetic->waiting() == 1; })); // a pass is inside its first read

    t->setSize(600, 100); // a restart the pass blocks
    EXPECT_EQ(t->inspectPage(0).values.size(), 200u);
    EXPECT_EQ(clock.runningTimers(), 1u);
    // A scroll the pass blocks, to beyond the pages.
    t->position.set(static_cast<unsigned long long>(3.2 * viewSamples));
    EXPECT_EQ(starts(*t), (std::vector<double> { 0.0, viewSamples, 2 * viewSamples }));
    EXPECT_EQ(clock.runningTimers(), 2u);
    clock.advance(100); // still blocked: both keep trying
    EXPECT_EQ(clock.runningTimers(), 2u);
    EXPECT_EQ(t->inspectPage(0).values.size(), 200u);

    synthetic->release();
    ASSERT_TRUE(settle(*t));
    // 600 pixels at 0.1 px/ms: 288000 samples a page, laid out around the new position.
    EXPECT_EQ(t->inspectPage(0).values.size(), 150u);
    EXPECT_EQ(t->getSamplesPerBin(), 1920.0);
    EXPECT_EQ(starts(*t), (std::vector<double> { 864000.0, 1152000.0, 1440000.0 }));
}

TEST_F(WaveformThumbnailTest, ACurveShapesTheBinsHeights)
{
    struct Case
    {
        float amplitude;
        float plain;
        float shaped;
    };
    // Half scale is about 0.615 of the half height, full scale all of it, and
    // -80 dB lies on the centre line.
    const Case cases[] = {
        { 0.5f, 0.5f, 0.6153f }, { 1.0f, 1.0f, 1.0f }, { 1e-4f, 1e-4f, 0.0f }, { 0.0f, 0.0f, 0.0f }
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.amplitude);
        signal = [a = c.amplitude](int, std::int64_t f) { return f % 2 == 0 ? a : -a; };
        for (const bool withCurve : { false, true })
        {
            auto t = make(withCurve ? makeWaveformCurve() : nullptr);
            t->files.set({ synth("square.synth", 48000.0, 96000) });
            ASSERT_TRUE(settle(*t));
            const auto bin = t->inspectPage(0).values[3];
            const float expected = withCurve ? c.shaped : c.plain;
            EXPECT_NEAR(bin.first, -expected, 5e-5f) << withCurve;
            EXPECT_NEAR(bin.second, expected, 5e-5f) << withCurve;
        }
    }
}

TEST_F(WaveformThumbnailTest, MirroredBinsTakeTheirUpperValueBothWays)
{
    signal = [](int, std::int64_t f) { return f % 2 == 0 ? -0.2f : 0.7f; };
    for (const bool on : { false, true })
    {
        auto t = make();
        t->mirrored.set(on);
        t->files.set({ synth("lopsided.synth", 48000.0, 96000) });
        ASSERT_TRUE(settle(*t));
        EXPECT_EQ(t->inspectPage(0).values[0], on ? Pair(-0.7f, 0.7f) : Pair(-0.2f, 0.7f));
    }
}

TEST_F(WaveformThumbnailTest, TwoFilesFormOneWaveform)
{
    // 20 s across 700 pixels in bins of 3: 233 bins of 4120.17 samples, so
    // bin 116 spans the files' boundary at 480000.
    auto t = make(nullptr, 700, 3, 700.0 / 20000.0);
    t->files.set({ wav(
                       "a.wav", 1, 480000, 48000.0, [](int, int) { return 0.25f; }, 16),
                   wav(
                       "b.wav", 1, 480000, 48000.0, [](int, int) { return -0.5f; }, 16) });
    EXPECT_EQ(t->getTotalLength(), 960000u);
    EXPECT_EQ(t->getCoveredEnd(), 960000.0);
    ASSERT_TRUE(settle(*t));
    const auto bins = t->inspectPage(0).values;
    ASSERT_EQ(bins.size(), 233u);
    for (std::size_t k = 0; k < bins.size(); ++k)
    {
        const Pair expected = k < 116 ? Pair(0.25f, 0.25f) : k == 116 ? Pair(-0.5f, 0.25f) : Pair(-0.5f, -0.5f);
        EXPECT_EQ(bins[k], expected) << k;
    }
}

TEST_F(WaveformThumbnailTest, LaterFilesAreReadWithinTheFirstFilesChannels)
{
    struct Case
    {
        const char* name;
        int firstChannels, secondChannels;
        Pair first, second; // the bins of each file
    };
    // Channel 1 holds 0.9 in a stereo file. A later stereo file is read only
    // as far as the mono buffer reaches; a later mono file leaves the stereo
    // buffer's second channel out, not its samples of the file before.
    const Case cases[] = {
        { "mono, then stereo", 1, 2, { 0.1f, 0.1f }, { 0.2f, 0.2f } },
        { "stereo, then mono", 2, 1, { 0.1f, 0.9f }, { 0.2f, 0.2f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto t = make();
        t->files.set(
            { wav("first.wav", c.firstChannels, 48000, 48000.0, [](int ch, int) { return ch ? 0.9f : 0.1f; }),
              wav("second.wav", c.secondChannels, 48000, 48000.0, [](int ch, int) { return ch ? 0.9f : 0.2f; }) });
        EXPECT_EQ(t->getReadChannels(), c.firstChannels);
        ASSERT_TRUE(settle(*t));
        const auto bins = t->inspectPage(0).values;
        for (std::size_t k = 0; k < 50; ++k) // 25 bins a file
            EXPECT_EQ(bins[k], k < 25 ? c.first : c.second) << k;
    }
}

TEST_F(WaveformThumbnailTest, AFileClaimingThousandsOfChannelsIsReadWithinABoundedBuffer)
{
    signal = [](int ch, std::int64_t) { return ch < 64 ? 0.25f : 0.75f; };
    const auto wide = synth("wide.synth", 48000.0, 48000, 65535);
    {
        SCOPED_TRACE("alone");
        auto t = make();
        t->files.set({ wide });
        EXPECT_EQ(t->getReadChannels(), WaveformThumbnail::maxReadChannels);
        ASSERT_TRUE(settle(*t));
        EXPECT_EQ(t->inspectPage(0).values[0], Pair(0.25f, 0.25f));
    }
    {
        SCOPED_TRACE("after a mono file");
        auto t = make();
        t->files.set({ synth("mono.synth", 48000.0, 48000), wide });
        EXPECT_EQ(t->getReadChannels(), 1);
        ASSERT_TRUE(settle(*t));
        const auto bins = t->inspectPage(0).values;
        EXPECT_EQ(bins[0], Pair(0.25f, 0.25f));
        EXPECT_EQ(bins[30], Pair(0.25f, 0.25f)); // the wide file's
    }
}

TEST_F(WaveformThumbnailTest, AnEnormousLengthAndPositionStillSettle)
{
    // 2^62 frames claimed, viewed near their end in bins of 10 samples, less
    // than a double that large can step by.
    auto t = make(nullptr, 800, 4, 19.2);
    t->position.set((1ull << 62) - 1000);
    t->files.set({ synth("huge.synth", 48000.0, std::int64_t(1) << 62) });
    EXPECT_EQ(t->getTotalLength(), 1ull << 62);
    ASSERT_TRUE(settle(*t));
    render(*t);
    t->position.set(12345);
    ASSERT_TRUE(settle(*t));
    EXPECT_GT(pixelsNot(render(*t), juce::Colours::white), 0);
}

TEST_F(WaveformThumbnailTest, BadFilesLeaveOnlyTheBackground)
{
    const auto good = wav("good.wav", 1, 48000, 48000.0, [](int, int) { return 0.5f; });
    testing_support::writeWhole(folder.file("noise.wav"), std::string(4096, '\x5a'));
    testing_support::writeWhole(folder.file("empty.wav"), "");
    juce::File(folder.file("folder.wav")).createDirectory();
    struct Case
    {
        const char* name;
        juce::StringArray files;
    };
    const Case cases[] = {
        { "missing", { folder.file("missing.wav") } },
        { "a folder", { folder.file("folder.wav") } },
        { "an empty path", { "" } },
        { "a relative path", { "good.wav" } },
        { "no format reads it", { folder.file("noise.wav") } },
        { "0 bytes", { folder.file("empty.wav") } },
        { "the second missing", { good, folder.file("missing.wav") } },
        { "no channels", { synth("none.synth", 48000.0, 96000, 0) } },
        { "no rate", { synth("still.synth", 0.0, 96000) } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto t = make();
        t->files.set(c.files);
        t->position.set(1000000);
        EXPECT_EQ(t->getTotalLength(), 0u);
        EXPECT_EQ(t->getSamplesPerBin(), 0.0);
        EXPECT_TRUE(testing_support::threadsNamedReach(threadName, 0));
        EXPECT_EQ(clock.runningTimers(), 0u); // nothing to retry
        EXPECT_EQ(pixelsNot(render(*t), juce::Colours::white), 0);

        // After a recording that was drawn, too.
        t->position.set(0);
        t->files.set({ good });
        ASSERT_TRUE(settle(*t));
        EXPECT_GT(pixelsNot(render(*t), juce::Colours::white), 0);
        t->files.set(c.files);
        EXPECT_EQ(t->getTotalLength(), 0u);
        EXPECT_TRUE(testing_support::threadsNamedReach(threadName, 0));
        EXPECT_EQ(pixelsNot(render(*t), juce::Colours::white), 0);
    }
}

TEST_F(WaveformThumbnailTest, WithoutAWidthOrScaleNothingIsComputed)
{
    const auto good = wav("good.wav", 1, 48000, 48000.0, [](int, int) { return 0.5f; });
    struct Case
    {
        const char* name;
        std::function<void(WaveformThumbnail&)> set;
    };
    const Case cases[] = {
        { "width 0", [](WaveformThumbnail& t) { t.setSize(0, 100); } },
        { "0 px/ms", [](WaveformThumbnail& t) { t.pixelsPerMs.set(0.0); } },
        { "negative px/ms", [](WaveformThumbnail& t) { t.pixelsPerMs.set(-0.1); } },
        { "infinite px/ms", [](WaveformThumbnail& t) { t.pixelsPerMs.set(INFINITY); } },
        { "NaN px/ms", [](WaveformThumbnail& t) { t.pixelsPerMs.set(NAN); } },
        { "rate 0", [](WaveformThumbnail& t) { t.sampleRate.set(0.0); } },
        { "a bin wider than the view", [](WaveformThumbnail& t) { t.binWidth.set(801); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto t = make();
        c.set(*t);
        t->files.set({ good });
        t->position.set(500000);
        EXPECT_EQ(t->getSamplesPerBin(), 0.0);
        EXPECT_EQ(clock.runningTimers(), 0u);
        EXPECT_EQ(pixelsNot(render(*t), juce::Colours::white), 0);

        // Laid out once the view has what it needs again.
        t->binWidth.set(4);
        t->sampleRate.set(48000.0);
        t->pixelsPerMs.set(0.1);
        t->setSize(800, 100);
        t->resized(); // a new bin width alone lays nothing out
        ASSERT_TRUE(settle(*t));
        EXPECT_EQ(t->getSamplesPerBin(), 1920.0);
    }
}

TEST_F(WaveformThumbnailTest, ABinWidthBelowOneCountsAsOne)
{
    auto t = make(nullptr, 800, 0);
    t->files.set({ synth("short.synth", 48000.0, 96000) });
    EXPECT_EQ(t->inspectPage(0).values.size(), 800u);
    EXPECT_EQ(t->getSamplesPerBin(), 480.0);
}

TEST_F(WaveformThumbnailTest, BarsAndDotsScaleWithTheBinWidth)
{
    const auto wide = WaveformThumbnail::barGeometry(11);
    EXPECT_FLOAT_EQ(wide.width, 8.25f);
    EXPECT_FLOAT_EQ(wide.corner, 4.4f);
    const auto thin = WaveformThumbnail::barGeometry(1);
    EXPECT_FLOAT_EQ(thin.width, 1.0f);
    EXPECT_FLOAT_EQ(thin.corner, 0.4f);
}

TEST_F(WaveformThumbnailTest, PaintDrawsEachBinAsARoundedBar)
{
    signal = [](int, std::int64_t f) { return f % 2 == 0 ? 0.5f : -0.5f; };
    for (const bool withCurve : { false, true })
    {
        SCOPED_TRACE(withCurve);
        auto t = make(withCurve ? makeWaveformCurve() : nullptr, 800, 11);
        t->backgroundColour.set(juce::Colours::black);
        t->waveformColour.set(juce::Colours::white);
        t->files.set({ synth("square.synth", 48000.0, 5 * 384000) });
        ASSERT_TRUE(settle(*t));
        const auto image = render(*t);
        const auto level = [&](int x, int y) { return image.getPixelAt(x, y).getRed(); };

        // Bins every 11 pixels from x = 0, each bar 8.25 wide (row 40 is
        // clear of the centre dots beneath).
        for (const int left : { 0, 11, 44, 770 })
        {
            SCOPED_TRACE(left);
            EXPECT_EQ(level(left + 4, 40), 255);
            EXPECT_EQ(level(left + 7, 40), 255);
            EXPECT_NEAR(level(left + 8, 40), 64, 3); // a quarter of the ninth pixel
            EXPECT_EQ(level(left + 9, 40), 0);
            EXPECT_EQ(level(left + 10, 40), 0);
        }
        // Half scale reaches from row 25 to 75 of 100; through the curve 0.615
        // of the half height, from 19.23 to 80.77. The bar's ends are round
        // (its corner is about half its width), so the lines next to an end
        // are a little short of full.
        if (withCurve)
        {
            EXPECT_EQ(level(48, 18), 0);
            EXPECT_GT(level(48, 19), 120); // 0.77 of the line
            EXPECT_LT(level(48, 19), 220);
            EXPECT_EQ(level(48, 20), 255);
            EXPECT_EQ(level(48, 79), 255);
            EXPECT_GT(level(48, 80), 120);
            EXPECT_LT(level(48, 80), 220);
            EXPECT_EQ(level(48, 81), 0);
        }
        else
        {
            EXPECT_EQ(level(48, 24), 0);
            EXPECT_GT(level(48, 25), 220);
            EXPECT_EQ(level(48, 26), 255);
            EXPECT_EQ(level(48, 73), 255);
            EXPECT_GT(level(48, 74), 220);
            EXPECT_EQ(level(48, 75), 0);
        }
        // Rounded: the corner pixels stay dark beside a lit middle.
        const int top = withCurve ? 20 : 25;
        EXPECT_LT(level(44, top), 60);
        EXPECT_LT(level(51, top), 100);
        EXPECT_EQ(level(48, top + 1), 255);
    }
}

TEST_F(WaveformThumbnailTest, PaintShowsDotsWhereNoBinIsComputedYet)
{
    auto t = make(nullptr, 800, 11);
    t->backgroundColour.set(juce::Colours::black);
    t->waveformColour.set(juce::Colour(0xff9f9f9f));
    t->centreX.set(400);
    synthetic->hold();
    GateRelease gate { *synthetic };
    t->files.set({ synth("long.synth", 48000.0, 5 * 384000) });
    ASSERT_TRUE(pumpUntil([&] { return synthetic->waiting() == 1; }));

    const auto image = render(*t);
    const auto dot = juce::Colour(0xff9f9f9f).darker(0.9f);
    EXPECT_EQ(dot, juce::Colour(0xff535353)); // 0x9f / 1.9
    // Position 0 is drawn at x 400: dots from there on, none before it.
    for (const int left : { 400, 411, 785 })
    {
        SCOPED_TRACE(left);
        EXPECT_EQ(image.getPixelAt(left + 4, 50), dot);
        EXPECT_EQ(image.getPixelAt(left + 4, 44), juce::Colours::black); // 8.25 tall around row 50
        EXPECT_EQ(image.getPixelAt(left + 9, 50), juce::Colours::black);
    }
    EXPECT_EQ(image.getPixelAt(395, 50), juce::Colours::black);
    EXPECT_EQ(image.getPixelAt(100, 50), juce::Colours::black);
}

TEST_F(WaveformThumbnailTest, TheLastBarEndsWithTheRecording)
{
    auto t = make();
    t->backgroundColour.set(juce::Colours::black);
    t->waveformColour.set(juce::Colours::white);
    t->position.set(static_cast<unsigned long long>(viewSamples));
    // 481000 samples: the last bin, at 200 pixels past the position, holds 1000.
    t->files.set({ wav("short.wav", 1, 481000, 48000.0, [](int, int i) { return i % 2 ? 0.5f : -0.5f; }) });
    ASSERT_TRUE(settle(*t));
    const auto image = render(*t);
    // x = (481000 - 384000) / 1920 * 4 = 202.08: the 3-pixel bar at 200 is cut there.
    const auto level = [&](int x) { return image.getPixelAt(x, 30).getRed(); };
    EXPECT_GT(level(196), 240);
    EXPECT_GT(level(200), 240);
    EXPECT_GT(level(201), 240);
    EXPECT_EQ(level(202), 0);
    EXPECT_EQ(pixelsNot(image.getClippedImage({ 203, 0, 597, 100 }), juce::Colours::black), 0);
}

TEST_F(WaveformThumbnailTest, TheThreadRunsWhileFilesAreLoaded)
{
    auto t = make();
    EXPECT_TRUE(testing_support::threadsNamedReach(threadName, 0));
    const auto good = wav("good.wav", 1, 48000, 48000.0, [](int, int) { return 0.5f; });
    t->files.set({ good });
    EXPECT_TRUE(testing_support::threadsNamedReach(threadName, 1));
    t->files.set({});
    EXPECT_TRUE(testing_support::threadsNamedReach(threadName, 0));
    EXPECT_EQ(t->getTotalLength(), 0u);
    t->file.set(good); // one path: the one-element list
    EXPECT_EQ(t->files.get(), juce::StringArray(good));
    EXPECT_TRUE(testing_support::threadsNamedReach(threadName, 1));
    t.reset();
    EXPECT_TRUE(testing_support::threadsNamedReach(threadName, 0));
}

TEST_F(WaveformThumbnailTest, TheBackgroundsAlphaMakesItOpaque)
{
    auto t = make();
    EXPECT_FALSE(t->isOpaque()); // until the colour is set
    t->backgroundColour.set(juce::Colour(0x00000000));
    EXPECT_FALSE(t->isOpaque());
    EXPECT_EQ(pixelsNot(render(*t), juce::Colours::black), 0); // not filled
    t->backgroundColour.set(juce::Colour(0xff000000));
    EXPECT_TRUE(t->isOpaque());
}

TEST_F(WaveformThumbnailTest, ANewDisplayRateRescalesTheRecording)
{
    auto t = make();
    t->files.set({ wav(
        "cd.wav", 1, 441000, 44100.0, [](int, int) { return 0.5f; }, 16) });
    EXPECT_DOUBLE_EQ(t->getSourceRatio(), 0.91875);
    EXPECT_EQ(t->getTotalLength(), 480000u);
    ASSERT_TRUE(settle(*t));
    t->sampleRate.set(44100.0);
    ASSERT_TRUE(settle(*t));
    EXPECT_EQ(t->getSourceRatio(), 1.0);
    EXPECT_EQ(t->getTotalLength(), 441000u);
    EXPECT_EQ(t->getSamplesPerBin(), 1764.0);
    EXPECT_EQ(t->getReadLength(), 1764);
}

TEST_F(WaveformThumbnailTest, RepaintsQueuedByTheThreadAreDroppedWithTheComponent)
{
    auto t = make();
    t->files.set({ wav("good.wav", 2, 480000, 48000.0, [](int, int i) { return i % 3 ? 0.5f : -0.5f; }) });
    // Messages are not dispatched here, so every repaint the thread posts waits in the queue.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (t->inspectPage(0).values[10] == notComputed && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_NE(t->inspectPage(0).values[10], notComputed);
    t.reset();
    EXPECT_TRUE(testing_support::pumpPosted()); // they find nobody (ASan sees any that does)
}

TEST_F(WaveformThumbnailTest, ScrollsBackAndForthWhileTheThreadComputes)
{
    // Each step recycles a page or lays out three, so the thread always has
    // a pass to make while the page list changes.
    auto t = make();
    t->files.set({ synth("long.synth", 48000.0, 40 * 384000) });
    double at = 0.0;
    for (int i = 0; i < 3000; ++i)
    {
        at = i % 2 ? 1.5 + i % 30 : 2.5 + i % 29;
        t->position.set(static_cast<unsigned long long>(at * viewSamples));
        if (i % 20 == 0)
            clock.advance(20);
    }
    ASSERT_TRUE(settle(*t));
    EXPECT_LE(t->getCoveredStart(), at * viewSamples);
    EXPECT_GE(t->getCoveredEnd(), at * viewSamples);
}

TEST_F(WaveformThumbnailTest, LoadScrollAndDestroyWhileComputing)
{
    const juce::StringArray both {
        wav(
            "a.wav", 2, 480000, 48000.0, [](int c, int i) { return c ? 0.3f : (i % 2 ? 0.5f : -0.5f); }, 16),
        wav(
            "b.wav", 1, 441000, 44100.0, [](int, int i) { return i % 5 ? 0.2f : -0.7f; }, 16)
    };
    std::mt19937 random(23);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 12; ++round)
    {
        auto t = make(round % 2 ? makeWaveformCurve() : nullptr);
        t->files.set(both);
        juce::Image image(juce::Image::RGB, 800, 100, true);
        for (int step = 0, steps = 20 + pick(60); step < steps; ++step)
        {
            switch (pick(8))
            {
                case 0: t->position.set(static_cast<unsigned long long>(pick(1100000))); break;
                case 1: t->position.set(t->position.get() + 40000); break;
                case 2: t->setSize(pick(900), 100); break;
                case 3:
                    t->pixelsPerMs.set(std::vector<double> { 0.0, 0.05, 0.1, 0.4 }[static_cast<std::size_t>(pick(4))]);
                    break;
                case 4: t->mirrored.set(!t->mirrored.get()); break;
                case 5:
                {
                    juce::Graphics g(image);
                    t->paint(g);
                    break;
                }
                case 6: t->files.set(pick(3) ? both : juce::StringArray(both[1])); break;
                default: clock.advance(20); break;
            }
            testing_support::pumpFor(1);
            // The pages stay one view apart in ascending order.
            if (const double perBin = t->getSamplesPerBin(); perBin > 0.0)
            {
                const double page = static_cast<double>(t->inspectPage(0).values.size()) * perBin;
                EXPECT_NEAR(t->inspectPage(1).start - t->inspectPage(0).start, page, 1e-6 * page);
                EXPECT_NEAR(t->inspectPage(2).start - t->inspectPage(1).start, page, 1e-6 * page);
            }
        }
        // Destroyed while its thread may be in a pass, with repaints queued.
    }
    EXPECT_TRUE(testing_support::pumpPosted());
    EXPECT_TRUE(testing_support::threadsNamedReach(threadName, 0));
}

} // namespace
