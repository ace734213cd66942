// The waveform views' tests: a player over recordings of any length
// (length-only WAV files, real ones still read) and a library over
// temporary folders, on a manual clock; what a layer paints over black.
#pragma once

#include "app/recordings/WaveformMarkers.h"
#include "audio/playback/FilePlayer.h"
#include "tests/library/LengthOnlyWavFormat.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/Screenshots.h"
#include "ui/common/OrvaneLookAndFeel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace waveform_tests {

// Re-exported under a short name so that the marker properties below and the tests compare against
// the value the panel itself uses.
inline constexpr unsigned long long none = WaveformPanel::Markers::none;
inline constexpr int left = juce::ModifierKeys::leftButtonModifier;
inline constexpr int right = juce::ModifierKeys::rightButtonModifier;

// colour drawn over black.
inline juce::uint32 overBlack(juce::Colour colour)
{
    // Black is opaque, so the result has alpha 0xff even for a translucent colour.
    return juce::Colours::black.overlaidWith(colour).getARGB();
}

// What c paints over a black background.
inline juce::Image onBlack(juce::Component& c)
{
    // The image takes c's current size, so c needs non-empty bounds before the call.
    juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g(image);
    g.fillAll(juce::Colours::black);
    // Passing false keeps c's own alpha in effect; the children are painted too, and no window is
    // needed.
    c.paintEntireComponent(g, false);
    return image;
}

// Entries go in as start, cues, dropouts, with no sorting by time: cues { 2.0 } with a dropout
// starting at 1.0 give 0.0, 2.0, 1.0.
inline RecordingCueInfo cuesAt(std::vector<double> cues, std::vector<DropoutRange> dropouts = {},
                               bool startEntry = true)
{
    RecordingCueInfo info;
    info.sampleRate = 48000.0;
    if (startEntry)
        info.cues.push_back({ true, false, 0.0 });
    for (const double c : cues)
        info.cues.push_back({ false, false, c });
    for (const auto& d : dropouts)
        info.cues.push_back({ false, true, d.start });
    // Moved last, because the loop above still reads the ranges.
    info.dropouts = std::move(dropouts);
    return info;
}

class LayerTest : public testing_support::LibraryTest
{
protected:
    LayerTest()
    {
        juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
        // The manager owns the raw pointer. It asks formats in registration order, so this one
        // gets the first look at a file.
        lengthFormats.registerFormat(new testing_support::LengthOnlyWavFormat, false);
        registerOrvaneAudioFormats(lengthFormats);
        thread.startThread();
        contents = make();
        player = std::make_unique<FilePlayer>(thread, lengthFormats, clock);
    }
    ~LayerTest() override
    {
        // The player was built on the thread, formats and clock, so it goes before the thread
        // stops.
        player.reset();
        contents.reset();
        thread.stopThread(2000);
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    // Opens a recording of seconds at rate in the player; its path.
    juce::String open(double seconds, double rate = 48000.0)
    {
        const auto file = folder("REC").getChildFile("x" + juce::String(++made) + ".WAV");
        // The frame count is cut to a whole number: 0.5 s at 48000 gives 24000.
        EXPECT_TRUE(testing_support::LengthOnlyWavFormat::write(file, rate, std::int64_t(seconds * rate)));
        // IsOpen is checked with no waiting in between, so the tests rely on the file being open
        // when set returns.
        player->files.set({ file.getFullPathName() });
        EXPECT_TRUE(player->IsOpen());
        return file.getFullPathName();
    }

    OrvaneLookAndFeel lookAndFeel;
    ManualClock clock { 0, testing_support::may6 };
    juce::AudioFormatManager lengthFormats;
    juce::TimeSliceThread thread { "Orvane Background" };
    std::unique_ptr<OrvaneContents> contents;
    std::unique_ptr<FilePlayer> player;
    Property_Base<unsigned long long> nextMarker { none }, previousMarker { none };
    Property_Base<MarkerSearch> markerSearch { MarkerSearch::Cues };
    int made = 0;
};

} // namespace waveform_tests
