// The local library of recordings and shows, scanned on its own thread
// "Orvane Contents", one scan per start of the thread.
//
// Placeholder until the library is built: the thread exists and can be
// started, and a scan finds nothing.
#pragma once

#include <juce_core/juce_core.h>

namespace juce {
class AudioFormatManager;
}

class OrvaneContents : private juce::Thread
{
public:
    explicit OrvaneContents(juce::AudioFormatManager& formats);
    ~OrvaneContents() override;

    OrvaneContents(const OrvaneContents&) = delete;
    OrvaneContents& operator=(const OrvaneContents&) = delete;

    void StartScan() { startThread(juce::Thread::Priority::normal); }
    bool IsScanning() const { return isThreadRunning(); }
    juce::Thread& GetThread() { return *this; }

private:
    void run() override {}

    juce::AudioFormatManager& formats;
};
