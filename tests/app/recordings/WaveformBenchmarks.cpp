// A timed run, not a test, on the virtual display (Release build, in the
// sandbox):
// - 5 s of left drags at 60 Hz through the peer over the waveform while a
//   recording plays, an audio thread of our own rendering it every 10 ms
//   (each step seeks, and a seek waits for that thread): the longest the
//   message thread spent on one thing, beside the same drags on a bare
//   component that repaints on each;
// - a 2-hour recording opened (the player's files set, as a row click sets
//   them) until the page at the play head is computed and the panel painted,
//   beside a bare component painting the same 889 x 108 bars from the
//   thumbnail's bins.
#include "tests/app/recordings/WaveformBenchmarks.h"

#include "app/recordings/WaveformMarkers.h"
#include "app/recordings/WaveformPanel.h"
#include "assembly/OrvaneAudioCallback.h"
#include "audio/playback/FilePlayer.h"
#include "library/OrvaneContents.h"
#include "library/WaveformThumbnail.h"
#include "ui/common/OrvaneLookAndFeel.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include <unistd.h>

namespace juce {
// JUCE's own step of its loop; with true it returns when nothing is pending.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace {

using Steady = std::chrono::steady_clock;

double msBetween(Steady::time_point a, Steady::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// A 16-bit stereo WAV of seconds at 48 kHz whose samples are a hole in a
// sparse file: read as silence, taking no disk.
bool writeSparseWav(const juce::File& file, int seconds)
{
    const juce::uint32 data = juce::uint32(seconds) * 48000u * 4u;
    juce::MemoryOutputStream h;
    h.write("RIFF", 4);
    h.writeInt(int(36 + data));
    h.write("WAVEfmt ", 8);
    h.writeInt(16);
    h.writeShort(1);
    h.writeShort(2);
    h.writeInt(48000);
    h.writeInt(48000 * 4);
    h.writeShort(4);
    h.writeShort(16);
    h.write("data", 4);
    h.writeInt(int(data));
    file.deleteFile();
    {
        juce::FileOutputStream out(file);
        if (!out.openedOk() || !out.write(h.getData(), h.getDataSize()))
            return false;
    }
    return file.getSize() == 44 && ::truncate(file.getFullPathName().toRawUTF8(), off_t(44) + off_t(data)) == 0;
}

juce::ComponentPeer* show(juce::Component& c)
{
    c.setTopLeftPosition(0, 0);
    c.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    c.setVisible(true);
    for (int i = 0; i < 200 && !c.isShowing(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
    return c.getPeer();
}

void sendMouse(juce::ComponentPeer& peer, juce::Point<float> at, int buttons)
{
    peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys(buttons),
                          juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                          juce::Time::currentTimeMillis());
}

// 300 left-drag steps at 60 Hz over y of peer, swinging 120 px either side
// of the middle, the messages dispatched between them: the longest single
// stretch the message thread spent on a message or a step, in ms.
double dragFor5s(juce::ComponentPeer& peer, float x0, float y, const std::function<void()>& afterStep = {})
{
    const int left = juce::ModifierKeys::leftButtonModifier;
    sendMouse(peer, { x0, y }, 0);
    sendMouse(peer, { x0, y }, left);
    const auto start = Steady::now();
    auto last = start;
    double longest = 0.0;
    const auto mark = [&] {
        const auto t = Steady::now();
        longest = std::max(longest, msBetween(last, t));
        last = t;
    };
    for (int step = 1; step <= 300; ++step)
    {
        const auto due = start + std::chrono::microseconds(step * 16667);
        while (Steady::now() < due)
        {
            if (!juce::dispatchNextMessageOnSystemQueue(true))
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            mark();
        }
        const float dx = 120.0f * float(std::sin(2.0 * juce::MathConstants<double>::pi * step / 60.0));
        sendMouse(peer, { x0 + dx, y }, left);
        mark();
        if (afterStep)
            afterStep();
    }
    sendMouse(peer, { x0, y }, 0);
    return longest;
}

// Repaints on every drag, as a plain view would.
struct BareDragTarget : juce::Component
{
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
    void mouseDrag(const juce::MouseEvent&) override { repaint(); }
};

// The thumbnail's bars as one page holds them, painted as it paints them.
struct BareBars : juce::Component
{
    std::vector<std::pair<float, float>> values;
    int binWidth = 1;
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colours::black);
        g.setColour(juce::Colour(WaveformPanel::waveformColour));
        const auto bar = WaveformThumbnail::barGeometry(binWidth);
        const float mid = float(getHeight()) * 0.5f;
        for (std::size_t i = 0; i < values.size() && int(i) * binWidth < getWidth(); ++i)
        {
            const auto [lo, hi] = values[i];
            const float top = mid - std::max(hi, 0.0f) * mid, bottom = mid - std::min(lo, 0.0f) * mid;
            g.fillRoundedRectangle(float(int(i) * binWidth), top, bar.width, std::max(bottom - top, bar.width),
                                   bar.corner);
        }
    }
};

// The program's audio device, stood in for: 480 samples every 10 ms.
class AudioThread
{
public:
    explicit AudioThread(FilePlayer& player) : callback(nullptr, &player)
    {
        player.blockSize.set(480);
        player.PrepareWorkBuffer(2, 480);
        worker = std::thread([this] {
            std::vector<float> left(480), right(480);
            float* out[] { left.data(), right.data() };
            const juce::AudioIODeviceCallbackContext context {};
            auto due = Steady::now();
            while (!stop)
            {
                callback.audioDeviceIOCallbackWithContext(nullptr, 0, out, 2, 480, context);
                due += std::chrono::milliseconds(10);
                std::this_thread::sleep_until(due);
            }
        });
    }
    ~AudioThread()
    {
        stop = true;
        worker.join();
    }

private:
    OrvaneAudioCallback callback;
    std::atomic<bool> stop { false };
    std::thread worker;
};

} // namespace

int runWaveformBenchmarks(juce::AudioFormatManager& formats, const juce::File& temp)
{
    OrvaneLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    OrvaneContents::Options options;
    options.namesFile = temp.getChildFile("waveform-names.settings");
    OrvaneContents contents(formats, options);
    juce::TimeSliceThread thread("Orvane Background");
    thread.startThread();
    int status = 0;
    {
        FilePlayer player(thread, formats);
        Property_Base<BaseSessionInfo::UID> device { BaseSessionInfo::UID(1, 1) };
        Property_Base<unsigned long long> next { WaveformPanel::Markers::none },
            previous { WaveformPanel::Markers::none };
        Property_Base<MarkerSearch> search { MarkerSearch::Cues };
        WaveformPanel panel(player, formats, device, next, previous, search, contents);
        panel.setSize(889, 255);
        auto* peer = show(panel);
        panel.shown.set(true);
        const auto minute = temp.getChildFile("minute.wav"), twoHours = temp.getChildFile("two-hours.wav");
        if (peer == nullptr || !writeSparseWav(minute, 60) || !writeSparseWav(twoHours, 7200))
        {
            std::fprintf(stderr, "no window or no recordings\n");
            status = 1;
        }
        else
        {
            AudioThread audio(player);
            BareDragTarget bare;
            bare.setSize(889, 255);
            auto* barePeer = show(bare);
            BareBars bars;
            bars.setSize(889, 108);
            for (int run = 0; run < 3 && barePeer != nullptr; ++run)
            {
                // Drags over the waveform while playing, beside the bare component.
                player.files.set({ minute.getFullPathName() });
                player.SetPosition(48000 * 30);
                player.Play();
                juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
                std::set<std::uint64_t> positions;
                const double dragged = dragFor5s(*peer, 444.0f, 96.0f, [&] { positions.insert(player.position); });
                const bool played = player.playing.get();
                const double bareDragged = dragFor5s(*barePeer, 444.0f, 96.0f);
                player.Stop();

                // A 2-hour recording opened, to its first painted page.
                auto& thumbnail = panel.GetThumbnail();
                const auto opening = Steady::now();
                player.files.set({ twoHours.getFullPathName() });
                while (!thumbnail.inspectPage(1).done && msBetween(opening, Steady::now()) < 20000.0)
                    if (!juce::dispatchNextMessageOnSystemQueue(true))
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                juce::Image shot(juce::Image::ARGB, 889, 255, true);
                {
                    juce::Graphics g(shot);
                    panel.paintEntireComponent(g, false);
                }
                const double opened = msBetween(opening, Steady::now());
                const auto page = thumbnail.inspectPage(1);
                // The drawing alone, once the bins are in: the panel, and its thumbnail.
                const auto paintStart = Steady::now();
                {
                    juce::Graphics g(shot);
                    panel.paintEntireComponent(g, false);
                }
                const double panelPainted = msBetween(paintStart, Steady::now());
                const auto thumbStart = Steady::now();
                juce::Image thumbShot(juce::Image::ARGB, 889, 108, true);
                {
                    juce::Graphics g(thumbShot);
                    thumbnail.paintEntireComponent(g, false);
                }
                const double thumbnailPainted = msBetween(thumbStart, Steady::now());

                bars.values = page.values;
                bars.binWidth = thumbnail.binWidth.get();
                const auto bareStart = Steady::now();
                juce::Image bareShot(juce::Image::ARGB, 889, 108, true);
                {
                    juce::Graphics g(bareShot);
                    bars.paintEntireComponent(g, false);
                }
                const double barePainted = msBetween(bareStart, Steady::now());

                std::printf("run %d: drags while playing: longest message-thread gap %.1f ms over %zu positions "
                            "(bare component %.1f ms, resumed %s); 2-hour recording to its painted page %.1f ms "
                            "(%s, %zu bins of %d px at %.5f px/ms), then painted again %.2f ms, its thumbnail "
                            "(%dx%d) %.2f ms; bare bars painted %.2f ms\n",
                            run, dragged, positions.size(), bareDragged, played ? "yes" : "no", opened,
                            page.done ? "done" : "NOT DONE", page.values.size(), thumbnail.binWidth.get(),
                            thumbnail.pixelsPerMs.get(), panelPainted, thumbnail.getWidth(), thumbnail.getHeight(),
                            thumbnailPainted, barePainted);
                player.files.set({});
                juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
            }
            if (barePeer == nullptr)
                status = 1;
        }
    }
    thread.stopThread(2000);
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    return status;
}
