// The professional system (Vesper, also the third-generation Airlet):
// receiver and transmitter model classes, and the text of a timecode position.
#pragma once

#include "devices/wireless/WirelessFeatures.h"
#include "devices/wireless/WirelessRxDevice.h"
#include "devices/wireless/WirelessTxDevice.h"
#include "records/WirelessTypes.h"
#include "records/ZarnexParams.h"

#include <juce_core/juce_core.h>

#include <cstdint>

class VesperRx : public WirelessRxDevice,
                 public WirelessPairing,
                 public WirelessBackLight,
                 public WirelessLevelmate,
                 public WirelessSafetyChannel,
                 public WirelessChargeCase,
                 public VesperRxTypes
{
public:
    // timecodeOptional: missing answers to commands 39 and 40 do not stop the
    // synchronisation. The last flag is not used.
    VesperRx(HidDevices& devices, bool forceSplitOutput, bool timecodeOptional, bool unused = false);
    ~VesperRx() override;

    Property_Base<ButtonModeType> buttonMode {};        // commands 10 and 19
    Property_Base<RoutingType> routing {};              // over outputMode, safetyChannel and timecodeControl
    Property_Base<bool> timecodeEnabled { false };      // command 39, bit 7
    Property_Base<FrameRate> frameRate {};              // command 40
    Property_Base<bool> realTime { false };             // command 40
    Property_Base<unsigned int> timecodeValue { 0 };    // command 40, samples at 48 kHz
    Property_Base<unsigned char> timecodeControl { 0 }; // command 39 as the unit has it
    Property_Base<bool> plugInDetect { false };         // command 36
    Property_Base<HighPassFiltrable> highPassFilter {}; // command 37
    // Resets the timecode to zero.
    sigslot::signal_st<> resetTimecode;

    const bool timecodeOptional;

    bool Poll(bool storeNow) override;
    void SyncWithDevice() override;
    bool UsesShortReports(std::uint32_t firmwareVersion) const override;

    // Command 40 with the rate's code; nothing for a rate above 5.
    void SendTimecodeSettings(FrameRate rate, bool realTimeFlag, unsigned int value);

private:
    void OnButtonModeChanged(ButtonModeType mode);
    void OnRoutingChanged(RoutingType routing);
    void OnTimecodeEnabledChanged(bool enabled);
    void OnPlugInDetectChanged(bool on);
    void OnHighPassFilterChanged(HighPassFiltrable value);
    void OnTimecodeReset();

    bool routingUpdateGuard = false;
    bool firstSyncPending = false;
};

class VesperTx : public WirelessTxDevice,
                 public WirelessLevelmate,
                 public WirelessLEDsBrightness,
                 public WirelessRecMode,
                 public WirelessChargeCase,
                 public WirelessDropoutEnabled
{
public:
    explicit VesperTx(HidDevices& devices);
    ~VesperTx() override;

    Property_Base<ButtonModeType> buttonMode {};        // commands 10 and 4
    Property_Base<HighPassFiltrable> highPassFilter {}; // command 37
    Property_Base<bool> timeoutEnabled { false };       // command 35

    bool Poll(bool storeNow) override;
    void SyncWithDevice() override;
    bool UsesShortReports(std::uint32_t firmwareVersion) const override;

private:
    void OnButtonModeChanged(ButtonModeType mode);
    void OnHighPassFilterChanged(HighPassFiltrable value);
    void OnTimeoutEnabledChanged(bool on);
};

// The text of a timecode position (samples at 48 kHz) at a frame rate:
// "hh:mm:ss:ff", or "hh:mm:ss;ff" for 29.97 drop-frame.
void formatTimecode(juce::String& text, VesperRx::FrameRate rate, std::uint32_t samples);
