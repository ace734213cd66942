// A timed run, not a test: 2,000 show recordings (1,000 in 10 shows) handed
// to the list, from contentsChanged until every row has settled at 64 px,
// with the longest single step on the message thread, beside a bare
// viewport laying out 2,000 plain 64 px children once; then "All" beside one
// pass setting every check box's flag; then the waveform's runs
// (WaveformBenchmarks.cpp), which need a display. Run on a Release build, in
// the sandbox:
//   app_recordings_benchmarks
#include "app/recordings/RecordingListPanel.h"
#include "assembly/AudioFormatRegistry.h"
#include "audio/playback/FilePlayer.h"
#include "tests/app/recordings/WaveformBenchmarks.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using Steady = std::chrono::steady_clock;

double msSince(Steady::time_point start)
{
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

// Writes 80 silent mono samples at 8000 Hz, which makes a valid 16-bit file of 10 ms. Returns
// false when the stream, the writer or the write itself fails.
bool writeWav(const juce::File& file)
{
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.get(), 8000.0, 1, 16, {}, 0));
    if (writer == nullptr)
        return false;
    // The writer owns the stream from here, so the unique_ptr must let go or the stream would be
    // deleted twice. This comes after the null check because a failed createWriterFor leaves
    // ownership with the caller.
    stream.release();
    juce::AudioBuffer<float> silence(1, 80);
    silence.clear();
    return writer->writeFromAudioSampleBuffer(silence, 0, 80);
}

// 2,000 recordings; 100 in each of 10 shows, 1,000 without.
bool makeShowFolder(const juce::File& root)
{
    for (int s = 0; s < 10; ++s)
    {
        const auto f = root.getChildFile("shows").getChildFile("Show " + juce::String(s));
        f.createDirectory();
        f.getChildFile("uuid").replaceWithText("u" + juce::String(s));
        f.getChildFile("icon").replaceWithText(juce::String(s));
    }
    for (int i = 0; i < 2000; ++i)
    {
        const auto f = root.getChildFile("Take " + juce::String(i));
        f.createDirectory();
        if (!writeWav(f.getChildFile("Stereo Mix.wav")))
            return false;
        // Integer division puts recordings 0 to 999 into blocks of 100: number 250 gets "u2", the
        // uuid written for Show 2. From 1000 on, "none" matches no show folder.
        const juce::String uuid = i < 1000 ? "u" + juce::String(i / 100) : juce::String("none");
        f.getChildFile("Meta.xml")
            .replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cereal>\n  <value0>\n    <name>Take "
                             + juce::String(i) + "</name>\n    <colour>" + juce::String(i % 12)
                             + "</colour>\n    <showUUID>" + uuid + "</showUUID>\n  </value0>\n</cereal>\n");
    }
    return true;
}

} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto temp = juce::File::createTempFile("recordings-bench");
    const auto root = temp.getChildFile("Mixara");
    // createDirectory also makes the missing parent, temp, which is where the names file is placed
    // too.
    if (!root.createDirectory() || !makeShowFolder(root))
    {
        std::fprintf(stderr, "cannot write the recordings\n");
        return 1;
    }

    juce::AudioFormatManager formats;
    registerOrvaneAudioFormats(formats);
    OrvaneContents::Options options;
    options.namesFile = temp.getChildFile("names.settings");
    OrvaneContents contents(formats, options);
    juce::TimeSliceThread thread("Orvane Background");
    thread.startThread();
    ManualClock clock;
    FilePlayer player(thread, formats, clock);
    sigslot::signal_st<> clearSelection;
    Property_Base<BaseSessionInfo::UID> device { BaseSessionInfo::UID(1, 1) };
    RecordingListPanel panel(contents, player, clearSelection, device, clock);
    panel.setSize(450, 394);

    bool arrived = false;
    // Connected before the folder is set, so the scan's signal cannot be missed. A negative count
    // does not end the wait.
    sigslot::scoped_connection c = contents.contentsChanged.connect([&](int n) { arrived = arrived || n >= 0; });
    panel.folder.setAlways(root.getFullPathName());
    // At most 1200 turns of 50 ms, about 60 s. If the scan has not reported by then, the size
    // check below ends the program with 1.
    for (int i = 0; i < 1200 && !arrived; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    auto& list = panel.GetList();
    if (list.items.size() != 2000)
    {
        std::fprintf(stderr, "the scan gave %d recordings\n", list.items.size());
        return 1;
    }

    for (int run = 0; run < 3; ++run)
    {
        // The list rebuilt from the library as after a scan, then stepped until settled.
        const auto start = Steady::now();
        auto step = Steady::now();
        // The signal calls its slots directly, so their work is done when this returns, and its
        // time is the first candidate for the longest step.
        contents.contentsChanged(contents.GetNumRecordings());
        double longest = msSince(step);
        int ticks = 0;
        const auto animating = [&] {
            for (auto* r : list.items)
                if (r->IsAnimating() || r->getHeight() != 64)
                    return true;
            return false;
        };
        // The manual clock moves only when advanced, so each turn gives the rows 33 ms of clock
        // time while the work is measured in real time. The cap of 100 turns, 3300 ms on the
        // clock, ends a run whose rows do not settle.
        while (animating() && ticks < 100)
        {
            step = Steady::now();
            clock.advance(33);
            longest = std::max(longest, msSince(step));
            ++ticks;
        }
        const double settled = msSince(start);

        // Anchor: a bare viewport with 2,000 plain 64 px children, laid out once.
        const auto bareStart = Steady::now();
        juce::Viewport viewport;
        juce::Component content;
        // Declared last, so the children are deleted first, while content, which the viewport does
        // not own, still exists.
        juce::OwnedArray<juce::Component> children;
        viewport.setViewedComponent(&content, false);
        // 302 px is what the 394 px panel leaves the list below the 92 px selection panel.
        viewport.setBounds(0, 0, 450, 302);
        for (int i = 0; i < 2000; ++i)
            content.addAndMakeVisible(children.add(new juce::Component()));
        for (int i = 0; i < 2000; ++i)
            children[i]->setBounds(0, 64 * i, 442, 64);
        content.setBounds(0, 0, 442, 64 * 2000);
        const double bare = msSince(bareStart);

        // "All" on those rows beside one pass setting every check box's flag.
        panel.colourFilter.set(-1);
        const auto allStart = Steady::now();
        // Called directly, not through triggerClick, which would post a message and return before
        // the work is done.
        panel.GetSelectionPanel().buttonClicked(&panel.GetSelectionPanel().GetAllButton());
        const double all = msSince(allStart);
        const int checked = int(contents.checkedIndices.size());
        const auto passStart = Steady::now();
        for (auto* r : list.items)
            r->GetCheckBox().setToggleState(true, juce::dontSendNotification);
        const double pass = msSince(passStart);
        // Clears the checks, so the next run's rebuild starts with nothing checked.
        panel.GetSelectionPanel().SelectNone();

        std::printf("run %d: rebuild to settled %.1f ms in %d ticks, longest step %.1f ms; bare viewport %.1f ms; "
                    "All %.1f ms (%d checked), one pass %.2f ms\n",
                    run, settled, ticks, longest, bare, all, checked, pass);
    }
    thread.stopThread(2000);
    // The waveform runs are handed temp, so the folder is deleted after they return. Their result
    // becomes the exit code.
    const int waveform = runWaveformBenchmarks(formats, temp);
    temp.deleteRecursively();
    return waveform;
}
