// What the console benchmarks measure with: a step's wall time, the
// message thread's CPU time, a median of runs, and a window on the display
// painting its subject as JUCE paints. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <vector>

namespace console_bench {

inline double millisecondsOf(const std::function<void()>& step)
{
    const auto t0 = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

inline double medianOf(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0.0 : ms[ms.size() / 2];
}

// The calling thread's CPU seconds so far.
inline double threadCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// subject filling a w by h window on the display, shown and given 200 ms
// to paint; off the display again when this goes.
struct OnScreen
{
    OnScreen(juce::Component& subject, int w, int h)
    {
        host.setSize(w, h);
        host.setOpaque(true);
        host.addAndMakeVisible(subject);
        subject.setBounds(0, 0, w, h);
        host.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        host.setVisible(true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
    }
    ~OnScreen() { host.removeFromDesktop(); }

    struct Host final : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xFF131313)); }
    } host;
};

} // namespace console_bench
