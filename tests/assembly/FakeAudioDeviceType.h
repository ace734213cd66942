// An in-process audio device type for the device manager: named outputs
// that may refuse sample rates, and devices that render blocks when the test
// asks (or continuously on a thread of their own).
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace testing_support {

// Describes one output and the ways in which it departs from what is asked of it. Each device gets
// a copy of its own, so changing an entry later does not reach devices already created.
struct FakeOutput
{
    juce::String name;
    int channels = 2;
    // Compared for exact equality with the rate asked for, so an entry has to be written just as
    // the manager passes it, as in 48000.0.
    std::vector<double> refusedRates;
    // When not negative, the device reports this many active outputs whatever was asked.
    int forcedActiveChannels = -1;
};

// What every device of one type did, for the test to read.
struct FakeAudioLog
{
    // Taken by open() and start() when they write. A test that reads while a device may be opened
    // or started on another thread has to take it too.
    std::mutex mutex;
    std::vector<std::pair<juce::String, double>> opens; // name, sample rate, for every open call
    // Counts the starts that took effect. One without a callback, or on a device that is not open,
    // is left out.
    int starts = 0;
};

// A device without hardware. open() settles channels, rate and buffer size, start() takes the
// callback, and Render() calls it, either from the test or from the worker thread. start() does
// nothing unless open() has succeeded first.
class FakeAudioDevice final : public juce::AudioIODevice
{
public:
    FakeAudioDevice(const FakeOutput& config, std::shared_ptr<FakeAudioLog> log)
        : juce::AudioIODevice(config.name, "Fake"), config(config), log(std::move(log))
    {
    }
    // Ends the worker before the members it uses are destroyed. A std::thread destroyed while
    // still joinable would end the process.
    ~FakeAudioDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override
    {
        juce::StringArray names;
        for (int i = 0; i < config.channels; ++i)
            names.add("Out " + juce::String(i + 1));
        return names;
    }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { 44100.0, 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 256, 512, 1024, 2048 }; }
    int getDefaultBufferSize() override { return 512; }

    // An empty string means success. The attempt is logged before the rates are checked, so
    // refused ones appear in the log as well, and a refusal leaves the earlier state as it was.
    juce::String open(const juce::BigInteger&, const juce::BigInteger& outputs, double rate, int buffer) override
    {
        {
            std::lock_guard<std::mutex> lock(log->mutex);
            log->opens.emplace_back(getName(), rate);
        }
        for (double refused : config.refusedRates)
            if (refused == rate)
                return lastError = "Sample rate refused";
        active = outputs;
        // With a value of 1, a request for channels 0 and 1 ends with channel 0 alone active. Zero
        // leaves none, which is why the test is for zero or more.
        if (config.forcedActiveChannels >= 0)
        {
            active.clear();
            active.setRange(0, config.forcedActiveChannels, true);
        }
        sampleRate = rate;
        bufferSize = buffer;
        opened = true;
        return lastError = {};
    }
    void close() override
    {
        stop();
        opened = false;
    }
    bool isOpen() override { return opened; }
    void start(juce::AudioIODeviceCallback* cb) override
    {
        if (cb == nullptr || !opened)
            return;
        // The callback is prepared before it is stored, so Render() cannot reach one that has not
        // yet been told the rate and block size.
        cb->audioDeviceAboutToStart(this);
        {
            std::lock_guard<std::mutex> lock(log->mutex);
            ++log->starts;
        }
        std::lock_guard<std::recursive_mutex> lock(callbackMutex);
        callback = cb;
    }
    // The worker is joined before the lock is taken, because it needs that lock in Render() and
    // joining while holding it could deadlock. The callback is cleared under the lock and told
    // afterwards, so a second stop() finds null and does not tell it again.
    void stop() override
    {
        StopThread();
        juce::AudioIODeviceCallback* old = nullptr;
        {
            std::lock_guard<std::recursive_mutex> lock(callbackMutex);
            old = callback;
            callback = nullptr;
        }
        if (old != nullptr)
            old->audioDeviceStopped();
    }
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return lastError; }
    int getCurrentBufferSizeSamples() override { return bufferSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return active; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 64; }
    int getInputLatencyInSamples() override { return 0; }

    // One block of numSamples on the calling thread with the given number of
    // outputs (the active count when negative); answers the rendered block.
    std::vector<std::vector<float>> Render(int numSamples, int numChannels = -1)
    {
        if (numChannels < 0)
            numChannels = active.countNumberOfSetBits();
        // 99 lies far outside the usual range of -1 to 1, so samples the callback did not write
        // stand out. Without a callback the whole block comes back as 99.
        std::vector<std::vector<float>> out(static_cast<std::size_t>(numChannels),
                                            std::vector<float>(static_cast<std::size_t>(numSamples), 99.0f));
        std::vector<float*> pointers;
        for (auto& c : out)
            pointers.push_back(c.data());
        // Held for the whole block, so stop() on another thread waits for the callback to return
        // before it clears it.
        std::lock_guard<std::recursive_mutex> lock(callbackMutex);
        if (callback != nullptr)
            callback->audioDeviceIOCallbackWithContext(nullptr, 0, pointers.data(), numChannels, numSamples, {});
        return out;
    }

    // Renders blocks continuously on a thread of the device's own until stopped.
    void StartThread()
    {
        // Set before the thread starts, or its loop could end at once. A running worker has to be
        // stopped before this is called again, since assigning to a joinable std::thread ends the
        // process.
        running = true;
        worker = std::thread([this] {
            while (running.load())
            {
                Render(bufferSize > 0 ? bufferSize : 512);
                ++blocks;
                std::this_thread::yield();
            }
        });
    }
    void StopThread()
    {
        // The worker looks at this between blocks, so the join waits for at most the block under
        // way. With no worker started, the call has no effect.
        running = false;
        if (worker.joinable())
            worker.join();
    }
    // Counts the worker's blocks alone, not those a test renders itself, and goes on counting over
    // a later restart.
    std::atomic<int> blocks { 0 };

private:
    FakeOutput config;
    std::shared_ptr<FakeAudioLog> log;
    juce::String lastError;
    juce::BigInteger active;
    double sampleRate = 0.0;
    int bufferSize = 0;
    bool opened = false;
    std::recursive_mutex callbackMutex;
    juce::AudioIODeviceCallback* callback = nullptr;
    std::atomic<bool> running { false };
    std::thread worker;
};

// Offers the given outputs to the device manager and makes a new device for each request. The
// devices share one log, so the test sees their opens and starts in a single list even after a
// device has been replaced.
class FakeAudioDeviceType final : public juce::AudioIODeviceType
{
public:
    explicit FakeAudioDeviceType(std::vector<FakeOutput> outputs, std::shared_ptr<FakeAudioLog> log)
        : juce::AudioIODeviceType("Fake"), outputs(std::move(outputs)), log(std::move(log))
    {
    }

    // The outputs are fixed at construction, so there is nothing to look for.
    void scanForDevices() override {}
    juce::StringArray getDeviceNames(bool wantInputNames) const override
    {
        juce::StringArray names;
        if (!wantInputNames)
            for (const auto& o : outputs)
                names.add(o.name);
        return names;
    }
    int getDefaultDeviceIndex(bool) const override { return 0; }
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override
    {
        // A null device gives -1, and so does any request about inputs, as this type has none.
        return device == nullptr || asInput ? -1 : getDeviceNames(false).indexOf(device->getName());
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    // The caller owns the new device. A name not in the list gives null, and the input name is
    // ignored.
    juce::AudioIODevice* createDevice(const juce::String& outputName, const juce::String&) override
    {
        for (const auto& o : outputs)
            if (o.name == outputName)
                return new FakeAudioDevice(o, log);
        return nullptr;
    }

    std::vector<FakeOutput> outputs;

private:
    std::shared_ptr<FakeAudioLog> log;
};

} // namespace testing_support
