// What the downloader's tests share: built-in image tables of made-up bytes
// at the listed sizes, manifests written by Python's json module, counters
// of the downloader's signals, and a driver that steps the download machine
// on a ManualClock.
#pragma once

#include "common/Clock.h"
#include "engine/HidDevices.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestProcess.h"
#include "tests/update/firmware/UpdateFailurePrinting.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/firmware/FirmwareImages.h"
#include "update/manifest/UpdateConstants.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace ota_testing {

// Images of their listed sizes, each filled with a byte of its own.
class TestImages
{
public:
    bool add(std::string_view name)
    {
        const auto* row = findBuiltInImage(name);
        if (row == nullptr)
            return false;
        auto& block = bytes[std::string(name)];
        block.assign(row->bytes, static_cast<unsigned char>(0x11 + bytes.size()));
        return images.add(std::string(name), block.data(), block.size());
    }
    void addAll()
    {
        for (const auto& row : builtInImages())
            add(row.resourceName);
    }
    const FirmwareImageTable& table() const { return images; }
    const void* dataOf(std::string_view name) const
    {
        const auto it = bytes.find(name);
        return it != bytes.end() ? it->second.data() : nullptr;
    }

private:
    std::map<std::string, std::vector<unsigned char>, std::less<>> bytes;
    FirmwareImageTable images;
};

// A folder's entries, sorted (temporary files included); none when it is missing.
inline std::vector<std::string> sortedEntries(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The first line a program writes, or nullopt (the program could not run,
// wrote nothing within 20 s or did not end by itself).
inline std::optional<std::string> firstLineOf(const std::vector<std::string>& argv)
{
    auto process = testing_support::TestProcess::start(argv);
    if (!process)
        return std::nullopt;
    auto line = process->readLine(testing_support::boundedWaitMs(20000));
    if (!process->wait(testing_support::boundedWaitMs(20000)))
        return std::nullopt;
    return line;
}

// json.dumps of a Python expression (one line), by the system's Python.
inline std::string pythonJson(const std::string& expression)
{
    return firstLineOf({ "/usr/bin/python3", "-c",
                         "import json, sys\nsys.stdout.write(json.dumps(" + expression + ") + '\\n')\n" })
        .value_or("python3 failed");
}

inline HidDeviceInfo deviceOf(std::uint16_t productId, std::string serial = "SN-1")
{
    HidDeviceInfo info;
    info.vendorId = 0x2F3A;
    info.productId = productId;
    info.serialNumber = std::move(serial);
    return info;
}

inline std::string readAll(juce::InputStream& stream)
{
    juce::MemoryBlock block;
    stream.readIntoMemoryBlock(block);
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

// The three signals and Progress, counted on the thread they run on.
struct SignalCounter
{
    explicit SignalCounter(FirmwareDataOTA& ota)
    {
        connections.emplace_back(ota.DownloadStarted.connect([this] { ++started; }));
        connections.emplace_back(ota.DownloadFinished.connect([this] { ++finished; }));
        connections.emplace_back(ota.NoDownloadNeeded.connect([this] { ++noDownloadNeeded; }));
        connections.emplace_back(ota.Progress.changed.connect([this](double v) { progress.push_back(v); }));
    }
    int started = 0;
    int finished = 0;
    int noDownloadNeeded = 0;
    std::vector<double> progress;
    std::vector<sigslot::scoped_connection> connections;
};

// Steps a downloader made with startThread false on the test's own thread.
class Driver
{
public:
    using State = FirmwareDataOTA::State;

    Driver(FirmwareDataOTA& ota, ManualClock& clock) : ota(ota), clock(clock) {}

    // One slice at the clock's time; then the clock moves on by its answer.
    State slice()
    {
        clock.advance(ota.useTimeSlice());
        return ota.state();
    }

    // Slices until target (or Idle, the end of every run). A transfer still
    // running is awaited in real time without moving the clock, so only a
    // test that moves the clock itself reaches the watchdog. seen: each
    // state the machine was in after a slice, once per stay.
    [[nodiscard]] bool runUntil(State target, std::vector<State>* seen = nullptr,
                                int realTimeoutMs = testing_support::boundedWaitMs(20000))
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realTimeoutMs);
        while (std::chrono::steady_clock::now() < deadline)
        {
            const auto before = ota.state();
            const int ms = ota.useTimeSlice();
            const auto after = ota.state();
            if (seen != nullptr && (seen->empty() || seen->back() != after))
                seen->push_back(after);
            if (after == before && (after == State::WaitMd5 || after == State::WaitArchive))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            else
                clock.advance(ms);
            if (after == target || after == State::Idle)
                return after == target;
        }
        return false;
    }
    [[nodiscard]] bool runToEnd(std::vector<State>* seen = nullptr) { return runUntil(State::Idle, seen); }

private:
    FirmwareDataOTA& ota;
    ManualClock& clock;
};

} // namespace ota_testing
