// The second-generation system (receiver and transmitter), the filmmaker
// kit (CorvidII) and the interview microphone (Sedge, also the Shrike
// transmitter): model classes over the wireless device bases, each with the
// feature parts its units have.
//
// The second-generation units take 27-byte reports below firmware 2.3.3;
// the others always take 36. Own settings are written on every change and
// are silent while values read from the unit are stored.
#pragma once

#include "devices/wireless/WirelessFeatures.h"
#include "devices/wireless/WirelessRxDevice.h"
#include "devices/wireless/WirelessTxDevice.h"
#include "records/WirelessTypes.h"
#include "records/ZarnexParams.h"

#include <array>
#include <cstdint>

// Polls the backlight with every tick; button mode and safety channel are
// read at synchronisation. Unless the split output is held, both
// transmitters behind it send the periodic presence command.
class Airlet2Rx : public WirelessRxDevice,
                  public WirelessButtonMode,
                  public WirelessBackLight,
                  public WirelessSafetyChannel
{
public:
    Airlet2Rx(HidDevices& devices, bool forceSplitOutput);
    ~Airlet2Rx() override;

    bool Poll(bool storeNow) override;
    void SyncWithDevice() override;
    bool UsesShortReports(std::uint32_t firmwareVersion) const override;
};

// Reads recording mode, button mode, lavalier gain and LED brightness at
// synchronisation; its ticks are the common ones.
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
// reads, writes or links them. Polls the battery only (the unit has no
// clock to ask) and reads nothing at synchronisation: not the name, nor the
// gain, output mode or transmitters.
class CorvidIIRx : public WirelessRxDevice
{
public:
    using RoutingType = VesperRxTypes::RoutingType;
    using FrameRate = VesperRxTypes::FrameRate;

    CorvidIIRx(HidDevices& devices, bool forceSplitOutput);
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
    sigslot::signal_st<> resetTimecode;

    bool Poll(bool storeNow) override;
    void SyncWithDevice() override;
    bool UsesShortReports(std::uint32_t firmwareVersion) const override;
};

// Nothing is read at synchronisation; ticks are the common ones.
class CorvidIITx : public WirelessTxDevice
{
public:
    explicit CorvidIITx(HidDevices& devices);
    ~CorvidIITx() override;

    void SyncWithDevice() override;
    bool UsesShortReports(std::uint32_t firmwareVersion) const override;
};

// Polls Levelmate with every tick. Its own settings are read only at
// synchronisation, so after a failed write they show the program's value
// until the next one.
class Sedge : public WirelessTxDevice,
              public WirelessLevelmate,
              public WirelessRecMode,
              public WirelessLEDsBrightness,
              public WirelessDropoutEnabled
{
public:
    explicit Sedge(HidDevices& devices);
    ~Sedge() override;

    Property_Base<ButtonModeType> buttonMode {};        // command 10: marker or none
    Property_Base<HighPassFiltrable> highPassFilter {}; // command 37
    Property_Base<bool> timeoutEnabled { false };       // command 35
    Property_Base<bool> lockMute { false };             // command 4
    Property_Base<unsigned char> command11Byte0 { 0 };  // command 11, three bytes written together
    Property_Base<unsigned char> command11Byte1 { 0 };
    Property_Base<unsigned char> command11Byte2 { 0 };

    bool Poll(bool storeNow) override;
    void SyncWithDevice() override;
    bool UsesShortReports(std::uint32_t firmwareVersion) const override;

private:
    void OnButtonModeChanged(ButtonModeType mode);
    void OnHighPassFilterChanged(HighPassFiltrable value);
    void OnTimeoutEnabledChanged(bool on);
    void OnLockMuteChanged(bool on);
    // [11, 0, byte 0, byte 1, byte 2]
    void writeCommand11(const std::array<unsigned char, 3>& bytes);
    void writeByte(std::uint8_t command, std::uint8_t value);
};
