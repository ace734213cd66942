// The thumbnail in a window of its own on the virtual display, set up as the
// waveform panel sets up its large view, photographed from the X server and
// probed where its bars must be.
#include "library/WaveformThumbnail.h"

#include "common/Clock.h"
#include "library/DBCurve.h"
#include "tests/audio/AudioTestFiles.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::pumpUntil;

const juce::Colour grey(0xff9f9f9f);
const juce::Colour black(0xff000000);

void save(const juce::Image& image, const char* name)
{
    testing_support::keepScreenshot(image, name);
}

TEST(WaveformThumbnailOnScreen, DrawsRoundedBarsAroundThePosition)
{
    testing_support::TempFolder temp;
    const juce::File folder(temp.path());
    // 10 s of a half-scale square, then 10 s below -60 dB.
    const auto path = folder.getChildFile("square.wav");
    ASSERT_TRUE(testing_support::writeWav(path, 1, 960000, 48000.0, 16, [](int, int i) {
        const float level = i < 480000 ? 0.5f : 1e-4f;
        return i % 2 ? level : -level;
    }));

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    ManualClock clock;
    WaveformThumbnail thumbnail(formats, makeWaveformCurve(), clock);
    // As the panel's large view: bins of 11, mirrored, grey on black.
    thumbnail.mirrored.set(true);
    thumbnail.binWidth.set(11);
    thumbnail.backgroundColour.set(black);
    thumbnail.waveformColour.set(grey);
    thumbnail.sampleRate.set(48000.0);
    thumbnail.setBounds(100, 100, 800, 200);
    thumbnail.centreX.set(400);
    thumbnail.pixelsPerMs.set(0.1);
    thumbnail.position.set(384000); // 8 s, drawn at x 400
    // Placed where asked, without a window manager's frame.
    thumbnail.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    thumbnail.setVisible(true);
    thumbnail.files.set({ path.getFullPathName() });
    ASSERT_TRUE(pumpUntil(
        [&] { return thumbnail.inspectPage(0).done && thumbnail.inspectPage(1).done && thumbnail.inspectPage(2).done; },
        testing_support::boundedWaitMs(30000)));
    ASSERT_TRUE(testing_support::pumpPosted());

    // 800 pixels are 8 s: bins of 5333.3 samples every 11 pixels, with a
    // boundary at x 400 and 198 pixels on, where the square stops at 10 s.
    struct Probe
    {
        int x, y;
        juce::Colour colour;
    };
    std::vector<Probe> probes;
    // Bars 8.25 wide from each boundary, with 2.75 pixels of background
    // between; ±0.5 through the curve reaches 0.615 of the half height, rows
    // 38.5 to 161.5.
    for (const int left : { 4, 180, 345, 389, 400, 411, 587 })
        probes.insert(probes.end(), { { left + 1, 60, grey },
                                      { left + 7, 60, grey },
                                      { left + 9, 60, black },
                                      { left + 10, 60, black },
                                      { left + 4, 36, black },
                                      { left + 4, 40, grey },
                                      { left + 4, 159, grey },
                                      { left + 4, 163, black } });
    // Past 10 s the bins lie on the centre line: squares of 8.25 around row
    // 100 (the bin at 598 still holds the square's last sample).
    for (const int left : { 609, 620, 785 })
        probes.insert(
            probes.end(),
            { { left + 4, 100, grey }, { left + 4, 93, black }, { left + 4, 107, black }, { left + 9, 100, black } });

    const auto at = [&](const juce::Image& screen, const Probe& p) {
        const auto origin = thumbnail.getScreenPosition();
        return screen.getPixelAt(origin.x + p.x, origin.y + p.y);
    };
    // The server shows the last repaint a moment after it was asked for.
    juce::Image screen;
    const auto drawn = [&] {
        screen = testing_support::grabScreen();
        if (screen.isNull())
            return false;
        for (const auto& p : probes)
            if (at(screen, p) != p.colour)
                return false;
        return true;
    };
    EXPECT_TRUE(pumpUntil(drawn, testing_support::boundedWaitMs(10000)));
    ASSERT_FALSE(screen.isNull());
    save(screen.getClippedImage(thumbnail.getScreenBounds()), "waveform-thumbnail.png");
    for (const auto& p : probes)
        EXPECT_EQ(at(screen, p), p.colour) << p.x << ", " << p.y;
    thumbnail.removeFromDesktop();
}

} // namespace
