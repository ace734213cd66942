// The Orca series microphones (products 51, 58, 62): one command set, the
// input mute on Alpha and Beta, an auxiliary switch on Gamma, and a reset.
#pragma once

#include "devices/usb/UsbMicrophoneDevice.h"
#include "devices/usb/ZarnexFx.h"
#include "records/ZarnexParams.h"

#include <atomic>
#include <cstdint>
#include <memory>

class OrcaSeries : public UsbMicrophoneDevice
{
public:
    OrcaSeries(HidDevices& devices, ZarnexFx::FxEnable fxEnable, int keepAliveValue);
    ~OrcaSeries() override;

    // The unit's settings into the properties, stored without being sent
    // back. Message thread only.
    virtual void ReadSettings();
    // One poll, from the tick (onMessageThread false: results are posted) or
    // from ReadSettings. The base has nothing to poll.
    virtual bool Poll(bool onMessageThread);

    // Command 9; with reread and an acknowledged reply, the settings again.
    // Nothing without a unit of the family. Message thread only.
    void ResetSettings(bool reread);

    Property_Base<bool> identify { false };
    Property_Base<HighPassFiltrable> highPassFilter {};
    Property_Base<bool> directMonitor { false };
    Property_Base<unsigned char> directMonitorLevel { 0 };
    AllAudioFxParams fxParams; // its signal asks for a reset
    // Set by the session before targeting a unit due for a settings reset.
    Property_Base<bool> resetPending { false };
    std::unique_ptr<ZarnexFx> zarnexFx;

protected:
    void hiResTimerCallback() override;

    // Sends [command, 0, value] only while a unit of this family is the
    // target and no settings read is storing values.

    bool applyingPoll = false;
    std::atomic<bool> writePending { false };
    std::atomic<std::int64_t> lastKeepAlive { 0 };
    // Counts target changes, so a poll posted for an earlier unit is dropped.
    std::atomic<std::uint32_t> targetGeneration { 0 };

private:
    void OnTargetChanged(int id);
    void OnDirectMonitorChanged(bool value);
    void sendKeepAlive();
};

class OrcaSeriesWithInputMute : public OrcaSeries
{
public:
    OrcaSeriesWithInputMute(HidDevices& devices, ZarnexFx::FxEnable fxEnable, int keepAliveValue);
    ~OrcaSeriesWithInputMute() override;

    bool Poll(bool onMessageThread) override;

    Property_Base<bool> inputMute { false }; // polled

private:
    void OnInputMuteChanged(bool value);
    void applyPolledMute(std::uint8_t byte);
};

// Each stops the tick in its own destructor: a tick must not dispatch through
// an object whose most derived part is already being torn down.
class OrcaAlpha : public OrcaSeriesWithInputMute
{
public:
    using OrcaSeriesWithInputMute::OrcaSeriesWithInputMute;
    ~OrcaAlpha() override;
};

class OrcaBeta : public OrcaSeriesWithInputMute
{
public:
    using OrcaSeriesWithInputMute::OrcaSeriesWithInputMute;
    ~OrcaBeta() override;
};

class OrcaGamma : public OrcaSeries
{
public:
    OrcaGamma(HidDevices& devices, ZarnexFx::FxEnable fxEnable, int keepAliveValue);
    ~OrcaGamma() override;

    void ReadSettings() override;

    Property_Base<bool> auxiliarySetting { false }; // read with the settings, not polled
};
