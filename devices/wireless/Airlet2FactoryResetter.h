// Returns a wireless unit to its factory settings: a fixed list of default
// settings for its kind, one report a slice, most lists ending with a restart.
#pragma once

#include "devices/wireless/TransmitterJobs.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class HidDeviceHandle;

// One report of a reset list, in the layout the lists are kept in.
struct ResetRecord
{
    std::uint8_t reportId = 0;
    std::uint8_t length = 0;              // without the report id; zeros after the stored data
    std::array<std::uint8_t, 27> data {}; // data[0] is the command
    std::uint8_t awaitReply = 0;          // 1: the command's echo must come with 'A'
    std::uint8_t markDevice = 0;          // 1: the device is marked once sent (the record restarts it)
};
static_assert(sizeof(ResetRecord) == 31);

class Airlet2FactoryResetter final : public Airlet2Job
{
public:
    enum State : int
    {
        idle = 0,
        starting = 1,
        sending = 2,
        failed = 3,
        reset = 4,
    };

    Airlet2FactoryResetter(HidDevices& hidDevices, juce::TimeSliceThread& thread);
    ~Airlet2FactoryResetter() override;

    sigslot::signal_st<State> started;
    sigslot::signal_st<State> finished;
    Property_Base<double> progress { 0.0 }; // the fraction of records sent

    // Message thread; set the target first.
    void Start();

    int useTimeSlice() override;

    // The device kind of a wireless unit's product id; 0 for every product
    // that cannot be told apart here.
    static int deviceKindOf(int productId);
    // The records a unit of the kind is reset with; nullptr: it cannot be.
    static const std::vector<ResetRecord>* recordsFor(int deviceKind);

    // Any thread.
    int state() const { return currentState.load(); }
    int deviceKind() const { return kind.load(); }

    static constexpr int sliceMs = 500;
    static constexpr int startPauseMs = 2000;
    static constexpr int runLimitMs = 16000;
    static constexpr int replyTimeoutMs = 2000;

private:
    int startingSlice();
    int sendingSlice();
    void endRun(int finalState);
    std::uint32_t now32() const;

    std::atomic<int> currentState { idle };
    // 32-bit milliseconds of the table's clock at construction, Start and the end of a run.
    std::atomic<std::uint32_t> clockMs { 0 };
    std::atomic<int> runDevice { -1 };
    std::atomic<int> kind { 0 };
    std::atomic<bool> startPause { false };
    // Job thread only.
    std::unique_ptr<HidDeviceHandle> heldDevice;
    int recordIndex = 0;
};
