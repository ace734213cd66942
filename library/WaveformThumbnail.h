// A scrolling waveform of one recording around its play position: a row of
// rounded bars, one per bin of binWidth pixels, each spanning the smallest
// and largest sample of the audio the bin covers (optionally through a
// dB-to-height curve).
//
// The audio is read and reduced on the component's own thread
// "WaveformThumbnail" while the message thread paints whatever is ready. The
// reduced data lives in three consecutive pages of one view width each (the
// one before the position, the one holding it and the one after it); when
// the position moves into the first or last page, the page at the far end is
// recycled for the next stretch, so moving on recomputes one page and keeps
// the two others.
//
// The owner drives it only through its properties, on the message thread.
// The thread and the message thread share the pages without a lock: the
// message thread sets `busy` before it looks at `computing` and changes the
// page list only while no pass runs; a pass sets `computing` and ends as soon
// as it sees `busy` or `dirty`.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "library/DBCurve.h"
#include "platform/system/MessageThreadPoster.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace juce {
class AudioFormatManager;
class AudioFormatReader;
template <typename Type>
class AudioBuffer;
} // namespace juce

class WaveformThumbnail : public juce::Component, private juce::Thread
{
public:
    // Does not start the thread; a load does. Its two retry timers run on clock.
    WaveformThumbnail(juce::AudioFormatManager& formats, std::unique_ptr<DBCurve> curve, Clock& clock = systemClock());
    ~WaveformThumbnail() override;

    WaveformThumbnail(const WaveformThumbnail&) = delete;
    WaveformThumbnail& operator=(const WaveformThumbnail&) = delete;

    // A single path: sets `files` to the list holding it.
    Property_Base<juce::String> file;
    // The recording's files, played back to back; a change reloads everything.
    Property_Base<juce::StringArray> files;
    // The display rate: every position and length here counts its samples.
    Property_Base<double> sampleRate { 0.0 };
    // Where `position` is drawn, in pixels.
    Property_Base<int> centreX { 0 };
    Property_Base<unsigned long long> position { 0 };
    // Horizontal scale; nothing is computed while it is 0.
    Property_Base<double> pixelsPerMs { 0.0 };
    // Pixels per bin; taken up when the pages are laid out next.
    Property_Base<int> binWidth { 1 };
    // Fills the component unless transparent, which also makes it opaque.
    Property_Base<juce::Colour> backgroundColour { juce::Colour(0xffffffff) };
    // The bars; the centre dots use it darkened.
    Property_Base<juce::Colour> waveformColour { juce::Colour(0xff000000) };
    // Each bin's lower value becomes its negated upper one, from the next bin on.
    Property_Base<bool> mirrored { false };

    // The value of both halves of a bin not computed yet; not drawn.
    static constexpr float notComputed = -9999.9f;
    // More channels than this are read only this far (the buffer is bounded
    // whatever a file claims).
    static constexpr int maxReadChannels = 64;

    // The width of bars and centre dots and their corner size for a bin width.
    struct BarGeometry
    {
        float width;
        float corner;
    };
    static BarGeometry barGeometry(int binWidth);

    // What the pages hold, for the views' tests; message thread only.
    struct PageView
    {
        double start = 0.0;
        bool done = false;
        std::vector<std::pair<float, float>> values; // (lower, upper) per bin
    };
    PageView inspectPage(int index) const;
    double getSamplesPerBin() const { return samplesPerBin.load(); }
    double getSourceRatio() const { return sourceRatio.load(); }
    int getReadLength() const { return readLength; }
    int getReadChannels() const;
    unsigned long long getTotalLength() const { return totalLength; }
    double getCoveredStart() const { return coveredStart; }
    double getCoveredEnd() const { return coveredEnd; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    struct Page;

    // What an attempt to lay the pages out came to.
    enum class Layout
    {
        done,       // laid out (or found fitting)
        blocked,    // a pass was running: try again
        impossible, // nothing to lay out (no reader, width, scale or rate)
    };

    void run() override;
    void timerCallback(int timerId);

    Layout Restart();
    void PreparePages();
    Layout ScrollPages();
    void OnFilesChanged();
    void OnPositionChanged();
    void OnSampleRateChanged();
    bool CanLayOut() const;
    void UpdateLengths();
    void UpdateCoverage();
    void ClearDirty();
    void PostRepaint();
    void ComputeBin(Page& page, double pageEnd);

    juce::AudioFormatManager& formats;
    const std::unique_ptr<DBCurve> curve;
    Clock& clock;

    // Ascending by start.
    std::vector<std::unique_ptr<Page>> pages;
    std::atomic<bool> dirty { false };     // the pages no longer fit the view
    std::atomic<bool> busy { false };      // the message thread is changing the pages
    std::atomic<bool> computing { false }; // a pass is running
    std::atomic<double> samplesPerBin { 0.0 };
    std::atomic<double> sourceRatio { 1.0 }; // the first file's rate / sampleRate
    std::atomic<bool> mirror { false };      // `mirrored`, for the thread

    // Changed only while the thread is stopped.
    std::vector<std::unique_ptr<juce::AudioFormatReader>> readers;
    std::vector<std::int64_t> readerStarts; // in the files' samples, back to back

    // Changed only while no pass runs.
    std::unique_ptr<juce::AudioBuffer<float>> readBuffer;
    int readLength = 0;
    unsigned long long totalLength = 0; // all files, in display samples
    int laidOutBinWidth = 1;

    // Message thread only.
    double coveredStart = 0.0;
    double coveredEnd = 0.0;

    ClockTimer restartTimer; // timer 0: retries a blocked restart
    ClockTimer scrollTimer;  // timer 1: retries a blocked scroll
    MessageThreadPoster poster;
};
