// The USB broadcast microphone (product 74) and the USB studio microphone
// (76, 84): settings as properties, the Zarnex chain and the macro worker.
//
// Every property changes on the message thread; the tick polls on its own
// thread and posts what it read. The tick is stopped before the target id
// takes a new value (its pre-change signal), so a tick never reads the id
// while the message thread writes it.
#pragma once

#include "devices/usb/DepthSparklePunch.h"
#include "devices/usb/UsbMicrophoneDevice.h"
#include "devices/usb/ZarnexFx.h"
#include "records/ZarnexParams.h"

#include <atomic>
#include <memory>

class BrambleUsb : public UsbMicrophoneDevice
{
public:
    BrambleUsb(HidDevices& devices, ZarnexFx::FxEnable fxEnable, int keepAliveValue);
    ~BrambleUsb() override;

    Property_Base<HighPassFiltrable> highPassFilter {}; // this model knows only off and on
    Property_Base<bool> identify { false };
    Property_Base<bool> inputMute { false }; // polled
    Property_Base<bool> directMonitor { false };
    Property_Base<unsigned char> directMonitorLevel { 0 };
    AllAudioFxParams fxParams;
    // The chain first: the worker sends through it.
    std::unique_ptr<ZarnexFx> zarnexFx;
    std::unique_ptr<DepthSparklePunch> depthSparklePunch;

    // One poll of the mute (the tick's work).
    void Poll(bool onMessageThread);

private:
    void OnTargetChanging(int id);
    void OnTargetChanged(int id);
    void OnHighPassFilterChanged(HighPassFiltrable value);
    void OnIdentifyChanged(bool value);
    void OnInputMuteChanged(bool value);
    void OnDirectMonitorChanged(bool value);
    void OnDirectMonitorLevelChanged(unsigned char value);
    void hiResTimerCallback() override;
    // Message thread: a polled mute, unless the program changed it since.
    void applyPolledMute(std::uint8_t byte);

    bool applyingPoll = false;                // message thread only
    std::atomic<bool> writePending { false }; // the program changed inputMute
};

class LinnetFifthGen : public UsbMicrophoneDevice
{
public:
    LinnetFifthGen(HidDevices& devices, ZarnexFx::FxEnable fxEnable);
    ~LinnetFifthGen() override;

    Property_Base<HighPassFiltrable> highPassFilter {};
    Property_Base<bool> floatMode { false }; // read-only: the unit records in 32-bit float
    AllAudioFxParams fxParams;
    // The chain first: the worker sends through it.
    std::unique_ptr<ZarnexFx> zarnexFx;
    std::unique_ptr<DepthSparklePunch> depthSparklePunch;

    // The 'N' query on report 2: true with reply byte 2 when acknowledged.
    bool QueryFloatMode(std::uint8_t& value);
    void Poll();

private:
    void OnTargetChanging(int id);
    void OnTargetChanged(int id);
    void OnHighPassFilterChanged(HighPassFiltrable value);
    void hiResTimerCallback() override;

    // What floatMode holds, for the tick: a value it holds already is not
    // posted, where the 100 ms query woke the message thread ten times a
    // second for nothing.
    std::atomic<bool> floatModeHeld { false };
};
