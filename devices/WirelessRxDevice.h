// Receivers: the output gain, the output mode (the two transmitters merged
// on one output or split) and the two transmitters reached through the
// receiver, kept aimed at its HID device and polled with it.
#pragma once

#include "devices/WirelessDevice.h"
#include "devices/WirelessTxDevice.h"

#include <array>
#include <atomic>
#include <memory>

class WirelessGainMode
{
public:
    explicit WirelessGainMode(WirelessDevice& device);

    Property_Base<WirelessDevice::OutputGainMode> outputGainMode {};
    Property_Base<WirelessDevice::CoarseGain> coarseGain {};
    Property_Base<WirelessDevice::OutputFineGain> fineGain { WirelessDevice::OutputFineGain(10) };
    Property_Base<WirelessDevice::OutputPresetGain> presetGain {}; // neither read nor written here
    Property_Base<int> headphoneLevel { 0 };
    Property_Base<int> headsetLevel { 0 }; // chained to headphoneLevel
    bool convertGainOnModeChange = true;
    std::atomic<bool> writePending { false };
    bool gainModeEnabled = true;

    // Command 5 [mode, level]; the storing is always posted.
    bool Poll(bool storeNow);

private:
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
    const bool forceSplitOutput;
    std::array<std::unique_ptr<WirelessTxThruDevice>, 2> throughTransmitters;
    bool usePollMicro = false;
    std::atomic<bool> writePending { false };

    bool Poll(bool storeNow) override;
    void SyncWithDevice() override;
    std::uint8_t SetReportLength(bool shortReports) override;
};
