// The USB studio microphone with store-to-microphone (product 53) and the
// video microphone (product 28): settings read once per target change, a
// keep-alive tick when the session asks for one.
#pragma once

#include "devices/usb/UsbMicrophoneDevice.h"
#include "devices/usb/ZarnexFx.h"
#include "records/ZarnexParams.h"

#include <cstdint>
#include <memory>

class QuillonPlus : public UsbMicrophoneDevice
{
public:
    QuillonPlus(HidDevices& devices, ZarnexFx::FxEnable fxEnable, int keepAliveValue, bool sendMonitorLevel);
    ~QuillonPlus() override;

    Property_Base<bool> auxiliarySwitch { false }; // write only
    Property_Base<bool> identify { false };
    Property_Base<HighPassFiltrable> highPassFilter {};
    Property_Base<bool> directMonitor { false };
    Property_Base<unsigned char> directMonitorLevel { 0 };
    AllAudioFxParams fxParams;
    // Emitting it stores the unit's settings (command 10).
    sigslot::signal_st<> saveToMicrophone;
    // Raised by every store: true once the unit acknowledged it, false when
    // there was no unit or no acknowledgement.
    sigslot::signal_st<bool> saveResult;
    std::unique_ptr<ZarnexFx> zarnexFx;

    const bool sendMonitorLevel; // false: command 4 is never sent

private:
    void OnTargetChanged(int id);
    void OnDirectMonitorChanged(bool value);
    void OnSaveToMicrophone();
    void hiResTimerCallback() override;
};

class Sable2 : public UsbMicrophoneDevice
{
public:
    Sable2(HidDevices& devices, ZarnexFx::FxEnable fxEnable, int keepAliveValue);
    ~Sable2() override;

    Property_Base<bool> pad { false };
    Property_Base<bool> highFrequencyBoost { false };
    Property_Base<bool> identify { false };
    Property_Base<HighPassFiltrable> highPassFilter {};
    Property_Base<bool> directMonitor { false };
    Property_Base<unsigned char> directMonitorLevel { 0 };
    AllAudioFxParams fxParams;
    std::unique_ptr<ZarnexFx> zarnexFx;

private:
    void OnTargetChanged(int id);
    void OnDirectMonitorChanged(bool value);
    void hiResTimerCallback() override;
};
