// The Orca series microphones (products 51, 58, 62): one command set, the
// input mute on Alpha and Beta, an auxiliary switch on Gamma, and a reset.
#pragma once

#include "devices/UsbMicrophoneDevice.h"
#include "devices/ZarnexFx.h"
#include "records/ZarnexParams.h"

#include <atomic>
#include <memory>

class OrcaSeries : public UsbMicrophoneDevice
{
public:
    OrcaSeries(HidDevices& devices, ZarnexFx::FxEnable fxEnable, int keepAliveValue);
    ~OrcaSeries() override;

    virtual void ReadSettings();
    // The base has nothing to poll.
    virtual bool Poll(bool onMessageThread);

    // Command 9; with reread and an acknowledged reply, the settings again.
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

    bool applyingPoll = false;
    std::atomic<bool> writePending { false };
    std::atomic<std::int64_t> lastKeepAlive { 0 };

private:
    void OnTargetChanged(int id);
    void OnDirectMonitorChanged(bool value);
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

class OrcaAlpha : public OrcaSeriesWithInputMute
{
public:
    using OrcaSeriesWithInputMute::OrcaSeriesWithInputMute;
};

class OrcaBeta : public OrcaSeriesWithInputMute
{
public:
    using OrcaSeriesWithInputMute::OrcaSeriesWithInputMute;
};

class OrcaGamma : public OrcaSeries
{
public:
    OrcaGamma(HidDevices& devices, ZarnexFx::FxEnable fxEnable, int keepAliveValue);
    ~OrcaGamma() override;

    void ReadSettings() override;

    Property_Base<bool> auxiliarySetting { false }; // read with the settings, not polled
};
