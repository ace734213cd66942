// The second-generation system (receiver and transmitter), the filmmaker
// kit (CorvidII) and the interview microphone (Sedge, also the Shrike
// transmitter): model classes over the wireless device bases, each with the
// feature parts its units have.
#pragma once

#include "devices/WirelessFeatures.h"
#include "devices/WirelessRxDevice.h"
#include "devices/WirelessTxDevice.h"
#include "records/WirelessTypes.h"
#include "records/ZarnexParams.h"

#include <cstdint>

// Base order matters: bases are constructed left to right and destroyed in reverse, so
// WirelessRxDevice exists before the parts that are handed this object and outlives them.
class Airlet2Rx : public WirelessRxDevice, public WirelessButtonMode, public WirelessBackLight, public WirelessSafetyChannel
{
public:
    Airlet2Rx(HidDevices& devices, bool forceSplitOutput);
    ~Airlet2Rx() override;

    bool Poll(bool storeNow) override;
    void SyncWithDevice() override;
    // The version is ignored: old and new firmware get the same answer.
    bool UsesShortReports(std::uint32_t firmwareVersion) const override;
};

// WirelessTxDevice has to stay the first base, because the four parts after it are constructed
// with a reference to this object. Poll is not overridden here, so the inherited one runs.
class Airlet2Tx : public WirelessTxDevice,
                  public WirelessRecMode,
                  public WirelessButtonMode,
                  public WirelessLavGain,
                  public WirelessLEDsBrightness
{
public:
    explicit Airlet2Tx(HidDevices& devices);
    ~Airlet2Tx() override;

    void SyncWithDevice() override;
    bool UsesShortReports(std::uint32_t firmwareVersion) const override;
};

// Holds the professional receiver's settings without using them: nothing
// reads, writes or links them.
class CorvidIIRx : public WirelessRxDevice
{
public:
    using RoutingType = VesperRxTypes::RoutingType;
    using FrameRate = VesperRxTypes::FrameRate;

    CorvidIIRx(HidDevices& devices, bool forceSplitOutput);
    // Stops traffic in its body, before the properties below are destroyed.
    ~CorvidIIRx() override;

    Property_Base<ButtonModeType> buttonMode {};
    Property_Base<RoutingType> routing {};
    Property_Base<bool> timecodeEnabled { false };
    Property_Base<FrameRate> frameRate {};
    Property_Base<bool> realTime { false };
    Property_Base<unsigned int> timecodeValue { 0 };
    Property_Base<unsigned char> timecodeControl { 0 };
    Property_Base<bool> plugInDetect { false };
    Property_Base<HighPassFiltrable> highPassFilter {};
    // Carries no value: it announces a request, where the properties above hold a state.
    sigslot::signal_st<> resetTimecode;

    bool Poll(bool storeNow) override;
    void SyncWithDevice() override;
    bool UsesShortReports(std::uint32_t firmwareVersion) const override;
};

// Adds no feature parts and no settings of its own to the transmitter base.
class CorvidIITx : public WirelessTxDevice
{
public:
    explicit CorvidIITx(HidDevices& devices);
    ~CorvidIITx() override;

    void SyncWithDevice() override;
    bool UsesShortReports(std::uint32_t firmwareVersion) const override;
};

// Combines the device base with four feature parts; the remaining settings are plain properties of
// this class, so they are destroyed before any of the bases.
class Sedge : public WirelessTxDevice,
              public WirelessLevelmate,
              public WirelessRecMode,
              public WirelessLEDsBrightness,
              public WirelessDropoutEnabled
{
public:
    explicit Sedge(HidDevices& devices);
    // Has to stop traffic itself: once this body ends the properties below go first, then the
    // feature parts, then the device base.
    ~Sedge() override;

    Property_Base<ButtonModeType> buttonMode {};          // command 10: marker or none
    Property_Base<HighPassFiltrable> highPassFilter {};   // command 37
    Property_Base<bool> timeoutEnabled { false };         // command 35
    Property_Base<bool> lockMute { false };               // command 4
    // One command carries all three, so changing one byte means sending the current values of the
    // other two with it.
    Property_Base<unsigned char> command11Byte0 { 0 };    // command 11, three bytes written together
    Property_Base<unsigned char> command11Byte1 { 0 };
    Property_Base<unsigned char> command11Byte2 { 0 };

    // Goes to WirelessDevice::Poll directly, past the transmitter base.
    bool Poll(bool storeNow) override;
    void SyncWithDevice() override;
    bool UsesShortReports(std::uint32_t firmwareVersion) const override;
};
