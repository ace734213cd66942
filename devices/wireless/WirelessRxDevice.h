// Receivers: the output gain, the output mode (the two transmitters merged
// on one output or split) and the two transmitters reached through the
// receiver, kept aimed at its HID device and polled with it.
#pragma once

#include "devices/common/ReadFence.h"
#include "devices/wireless/WirelessDevice.h"
#include "devices/wireless/WirelessTxDevice.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

// The receiver's output gain, command 5 [mode, level]. Every change of the
// control in force is written; a mode change re-sends the level that the new
// mode uses (converted between coarse and fine unless told not to).
class WirelessGainMode
{
public:
    explicit WirelessGainMode(WirelessDevice& device);

    Property_Base<WirelessDevice::OutputGainMode> outputGainMode {};
    Property_Base<WirelessDevice::CoarseGain> coarseGain {};
    Property_Base<WirelessDevice::OutputFineGain> fineGain { WirelessDevice::OutputFineGain(10) };
    Property_Base<WirelessDevice::OutputPresetGain> presetGain {}; // neither read nor written here
    Property_Base<int> headphoneLevel { 0 };
    Property_Base<int> headsetLevel { 0 }; // the same value: each of the two follows the other
    bool convertGainOnModeChange = true;
    ReadFence readFence;
    bool gainModeEnabled = true; // false: no gain write is ever sent

    // Reads command 5 (any thread); the value is stored at once (storeNow,
    // message thread only) or posted. True when the read succeeded.
    bool Poll(bool storeNow);

private:
    void OnOutputGainModeChanged(WirelessDevice::OutputGainMode mode);
    void OnCoarseGainChanged(WirelessDevice::CoarseGain gain);
    void OnFineGainChanged(WirelessDevice::OutputFineGain gain);
    void OnLevelChanged(int level);
    void write(int mode, int level);
    void store(std::uint8_t mode, std::uint8_t level);

    WirelessDevice& device;
};

class WirelessRxDevice : public WirelessDevice, public WirelessGainMode
{
public:
    // The second flag is not used by this base.
    WirelessRxDevice(HidDevices& devices, bool forceSplitOutput, bool = false);
    ~WirelessRxDevice() override;

    Property_Base<unsigned char> outputMode { 0 }; // 1 merged, 0 split
    Property_Base<bool> receiverInCase { false };  // both transmitters then count as absent
    const bool forceSplitOutput;                   // held split; outputMode neither read nor written
    std::array<std::unique_ptr<WirelessTxThruDevice>, 2> throughTransmitters;
    bool usePollMicro = false; // set in a model's constructor, before any poll
    ReadFence readFence;

    bool Poll(bool storeNow) override;
    void SyncWithDevice() override;
    std::uint8_t SetReportLength(bool shortReports) override;

private:
    struct Publication
    {
        std::optional<std::uint8_t> outputMode; // command 6 as read
        std::array<bool, 2> present {};
    };

    void OnOutputModeChanged(unsigned char mode);
    void publish(const Publication& publication);
    // The receiver's clock into a present transmitter without a write to the unit.
    void passClockTo(WirelessTxThruDevice& transmitter);

    // receiverInCase as the poll thread reads it.
    std::atomic<bool> inCase { false };
    // Held by a tick around its transmitter polls and by the re-targeting of
    // the transmitters, which runs before the receiver's own tick is stopped.
    std::mutex transmitterTraffic;
    // Counts target changes: a publication read from an earlier target is dropped.
    std::atomic<unsigned> targetChanges { 0 };
};
