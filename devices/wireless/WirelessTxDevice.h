// Transmitters: the base of every transmitter plugged in by USB, and a
// transmitter reached through its receiver, whose requests travel over the
// receiver's HID device with through addressing and whose settings arrive
// with the receiver's status record of it.
#pragma once

#include "devices/wireless/WirelessDevice.h"
#include "devices/wireless/WirelessFeatures.h"
#include "records/FirmwareVersion.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>

class WirelessTxDevice : public WirelessDevice, public WirelessTxDeviceTypes
{
public:
    WirelessTxDevice(HidDevices& devices, SyncMode mode);
    ~WirelessTxDevice() override;

    Property_Base<bool> txParameter7 { false };        // written on every change, never read
    Property_Base<unsigned char> txParameter6 { 0 };   // report-9 parameter 6
    Property_Base<unsigned int> radioId { 0 };         // report 15, read only

    void SyncWithDevice() override;
    virtual bool EnableMassStorage(bool on);
    virtual bool GetTxParameter6(std::uint8_t& value);
    virtual bool SetTxParameter6(std::uint8_t value);
    virtual void SetTxParameter7(bool value);

private:
    // The power toggle read true at synchronisation: 'N' goes out 500 ms
    // later on the message thread, unless the object's traffic has stopped.
    void schedulePowerOff();
    void powerOffDue();

    ClockTimer powerOffTimer;
    int powerOffUnit = -1; // message thread: the target whose toggle read on
};

// A transmitter's status as its receiver reports it (command 11 + n), from
// reply byte 2 on; fields past the bytes the reply holds read as 0.
struct ThruStatus
{
    std::uint32_t serialNumber = 0;
    std::uint16_t version = 0;
    std::uint8_t lockMute = 0;
    std::uint8_t backupFlag = 0;
    std::uint8_t parameter6 = 0;
    std::uint8_t alwaysFlag = 0;
    std::uint8_t ledsBrightness = 0;
    std::uint8_t markerFlag = 0;
    std::uint8_t lavGain = 0;
    std::uint8_t battery = 0;
    std::uint16_t productId = 0;
    std::uint8_t levelmateMode = 0;
    std::uint8_t buttonFlag = 0;
    std::uint8_t levelmateLevel = 0;
    std::uint8_t timeoutAndHighPass = 0; // bit 0 time-out, bits 1-2 high pass

    // The data bytes of the reply (as many as it holds).
    static ThruStatus parse(const std::uint8_t* data, std::size_t length);
};

class WirelessTxThruDevice : public WirelessTxDevice,
                             public WirelessRecMode,
                             public WirelessButtonMode,
                             public WirelessSedgeLockMute,
                             public WirelessLevelmate,
                             public WirelessLEDsBrightness,
                             public WirelessLavGain,
                             public WirelessHpf,
                             public WirelessTimeoutEnabled
{
public:
    WirelessTxThruDevice(HidDevices& devices, int transmitterIndex);
    ~WirelessTxThruDevice() override;

    Property_Base<bool> presenceReset { false }; // a transmitter answers behind the receiver
    Property_Base<juce::String> serialText;       // decimal
    Property_Base<FirmwareVersion> firmwareVersion { FirmwareVersion::unknown() };
    // True: polling stops and the receiver is told; no status is applied meanwhile.
    Property_Base<bool> stopRequest { false };
    Property_Base<unsigned short> productId { 0 }; // 0: no transmitter
    std::uint8_t sendKeepAlive = 0;                // 1: the periodic presence command
    Property_Base<NoiseReductionMode> noiseReduction {};
    std::atomic<std::uint8_t> nameUnavailable { 0 };

    const int transmitterIndex; // 0 or 1

    bool Poll(bool immediate) override;
    void SyncWithDevice() override;
    void OnNameChanged(juce::String name) override;
    void OnClockChanged(unsigned int clock) override;
    bool SetTxParameter6(std::uint8_t value) override;

    bool PollName();
    bool PollMicro(bool);
    // stale: a write of one of its settings came since it was read.
    void ApplyStatus(const ThruStatus& status, bool stale);
    // The settings the status record carries, each with its reads.
    std::array<ReadFence*, 8> statusFences();

private:
    void OnStopRequestChanged(bool stop);
    void OnNoiseReductionChanged(NoiseReductionMode mode);

    // Whether a pause after a failed status read is still running at now
    // (pauseMs on the table's monotonic clock).
    bool pausedAfterFailure(std::int64_t now, int pauseMs) const;

    static constexpr std::int64_t noFailure = std::numeric_limits<std::int64_t>::min();

    std::atomic<std::uint8_t> parameter6Pending { 0 };
    std::atomic<std::int64_t> lastFailureMs { noFailure }; // clock().nowMs() of the last failed read
    std::atomic<std::uint8_t> absentNoticeSent { 0 };      // since the transmitter was last found present
    std::atomic<std::uint16_t> polledProductId { 0 }; // of the last status read, for the name poll
    std::atomic<bool> ledFormPosted { false };
    int keepAliveCounter = 0; // poll thread only
};
