// The two-input USB audio interface (product 35): an input mode, two
// high-pass filters, two Zarnex chains, two monitoring pairs whose levels a
// 50 ms tick coalesces, and the keep-alive as command 7.
#pragma once

#include "devices/usb/UsbMicrophoneDevice.h"
#include "devices/usb/ZarnexFx.h"
#include "records/UsbMicrophoneTypes.h"
#include "records/ZarnexParams.h"

#include <atomic>
#include <cstdint>
#include <memory>

class KarstMini : public UsbMicrophoneDevice, public KarstMiniTypes
{
public:
    KarstMini(HidDevices& devices, ZarnexFx::FxEnable fxEnable, int keepAliveValue);
    ~KarstMini() override;

    Property_Base<ChannelModeType> channelMode {};
    Property_Base<HighPassFiltrable> highPassFilter1 {};
    Property_Base<HighPassFiltrable> highPassFilter2 {};
    AllAudioFxParams fxParams1;
    AllAudioFxParams fxParams2;
    Property_Base<bool> directMonitor1 { false };
    Property_Base<unsigned char> directMonitorLevel1 { 0 };
    Property_Base<bool> directMonitor2 { false };
    Property_Base<unsigned char> directMonitorLevel2 { 0 };
    std::unique_ptr<ZarnexFx> zarnexFx1;
    std::unique_ptr<ZarnexFx> zarnexFx2;

private:
    void OnTargetChanged(int id);
    void OnChannelModeChanged(ChannelModeType mode);
    void OnDirectMonitor1Changed(bool value);
    void OnDirectMonitorLevel1Changed(unsigned char value);
    void OnDirectMonitor2Changed(bool value);
    void OnDirectMonitorLevel2Changed(unsigned char value);
    void hiResTimerCallback() override;
    // Writes wait only briefly for their echo; nothing while a settings read
    // stores values or while no interface is the target.
    void sendLevelIfPending(std::atomic<std::uint16_t>& pending, std::uint8_t command);

    // Outside 0..255, so every level, 255 too, can wait to be sent.
    static constexpr std::uint16_t nothingPending = 0xFFFF;
    std::atomic<std::uint16_t> pendingMonitorLevel1 { nothingPending };
    std::atomic<std::uint16_t> pendingMonitorLevel2 { nothingPending };
    std::atomic<std::int64_t> lastKeepAlive { 0 };
};
