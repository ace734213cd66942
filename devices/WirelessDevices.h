// The device objects of the wireless units: receivers, transmitters and the
// transmitters reached through a receiver, with their feature parts.
//
// Stand-ins: each class holds the properties that sessions and pages link to,
// in the documented order, and starts with target -1, but none of them talks
// to its unit yet (no polling, no settings reports, no disk identifier read).
// The unit protocols replace the bodies, not the members.
#pragma once

#include "engine/CommsTargeteable.h"
#include "records/WirelessTypes.h"
#include "records/ZarnexParams.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <memory>

class WirelessDevice : public CommsTargeteable, public WirelessDeviceTypes
{
public:
    explicit WirelessDevice(HidDevices& devices) : CommsTargeteable(devices) {}

    Property_Base<bool> pollingActive { false }; // true: poll the unit every 500 ms
    Property_Base<juce::String> name;            // sent to the unit when set
    Property_Base<unsigned char> status { 0 };   // from the unit's poll
    Property_Base<unsigned int> clock { 0 };     // the unit's clock, seconds; sent when set
    Property_Base<bool> statusSwitch { false };  // read when the object synchronises
};

// The receivers' output gain.
struct WirelessGainMode
{
    Property_Base<WirelessDevice::OutputGainMode> outputGainMode {};
    Property_Base<WirelessDevice::CoarseGain> coarseGain {};
    Property_Base<WirelessDevice::OutputFineGain> outputFineGain {};
    Property_Base<WirelessDevice::OutputPresetGain> outputPresetGain {};
};

class WirelessTxDevice : public WirelessDevice, public WirelessTxDeviceTypes
{
public:
    WirelessTxDevice(HidDevices& devices, SyncMode mode) : WirelessDevice(devices), syncMode(mode) {}

    Property_Base<unsigned char> recordingFormat { 0 }; // 1: uncompressed
    Property_Base<bool> txSwitch { false };
    std::uint32_t diskId = 0; // identifies the unit's disk while it is mounted

    const SyncMode syncMode;
};

// Feature parts, each a group of settings of one unit feature.
struct WirelessRecMode
{
    Property_Base<WirelessTxDevice::RecordingModeType> recordingMode {};
};
struct WirelessButtonMode
{
    Property_Base<WirelessDevice::ButtonModeType> buttonMode {};
};
struct WirelessBackLight
{
    Property_Base<unsigned char> backlight { 0 };
};
struct WirelessSafetyChannel
{
    Property_Base<unsigned char> safetyChannel { 0 };
};
struct WirelessLevelmate
{
    Property_Base<WirelessDevice::LevelmateMode> levelmateMode {};
    Property_Base<unsigned char> levelmateLevel { 0 };
};
struct WirelessLEDsBrightness
{
    Property_Base<WirelessDevice::LEDsBrightnessType> ledsBrightness {};
};
struct WirelessPairing
{
    Property_Base<WirelessDevice::PairingState> pairingState1 {};
    Property_Base<WirelessDevice::PairingState> pairingState2 {};
};
struct WirelessMicroPairing
{
    Property_Base<WirelessDevice::PairingState> pairingState1 {};
    Property_Base<WirelessDevice::PairingState> pairingState2 {};
};
struct WirelessLavGain
{
    Property_Base<unsigned char> lavGain { 0 };
};
struct WirelessChargeCase
{
    Property_Base<bool> inChargeCase { false };
    Property_Base<juce::String> chargeCaseId;
};
struct WirelessDropoutEnabled
{
    Property_Base<bool> dropoutEnabled { false };
};
struct WirelessSedgeLockMute
{
    Property_Base<bool> lockMute { false };
};
struct WirelessTimeoutEnabled
{
    Property_Base<bool> timeoutEnabled { false };
};
struct WirelessHpf
{
    Property_Base<HighPassFiltrable> highPass {};
};

// A transmitter seen through its receiver; the receiver owns it.
class WirelessTxThruDevice : public WirelessTxDevice,
                             public WirelessRecMode,
                             public WirelessButtonMode,
                             public WirelessSedgeLockMute,
                             public WirelessLevelmate,
                             public WirelessLEDsBrightness,
                             public WirelessLavGain,
                             public WirelessTimeoutEnabled,
                             public WirelessHpf
{
public:
    WirelessTxThruDevice(HidDevices& devices, int which) : WirelessTxDevice(devices, automatic), slot(which) {}

    Property_Base<bool> present { false };         // while the receiver reports the transmitter
    Property_Base<bool> settingsPending { false }; // pushed settings await confirmation
    juce::String serialText;
    std::uint8_t versionMajor = 255;
    std::uint8_t versionMinor = 255;
    std::uint8_t versionPatch = 255;
    Property_Base<unsigned short> productId { 0 }; // as the receiver reports it
    Property_Base<NoiseReductionMode> noiseReduction {};

    const int slot; // 0: the receiver's first transmitter, 1: its second
};

class WirelessRxDevice : public WirelessDevice, public WirelessGainMode
{
public:
    WirelessRxDevice(HidDevices& devices, bool forceSplitOutput);

    Property_Base<int> intValueA { 0 };
    Property_Base<int> intValueB { 0 };
    Property_Base<unsigned char> setting { 0 };

    // 0 or 1; both live as long as the receiver.
    WirelessTxThruDevice& transmitter(int which) { return which == 0 ? *transmitter1 : *transmitter2; }

    const bool forceSplitOutput;

private:
    std::unique_ptr<WirelessTxThruDevice> transmitter1;
    std::unique_ptr<WirelessTxThruDevice> transmitter2;
};

class Airlet2Rx : public WirelessRxDevice, public WirelessButtonMode, public WirelessBackLight, public WirelessSafetyChannel
{
public:
    Airlet2Rx(HidDevices& devices, bool forceSplitOutput) : WirelessRxDevice(devices, forceSplitOutput) {}
};

class MinnowRx : public WirelessRxDevice, public WirelessLevelmate, public WirelessLEDsBrightness, public WirelessPairing
{
public:
    MinnowRx(HidDevices& devices, bool forceSplitOutput, bool) : WirelessRxDevice(devices, forceSplitOutput) {}

    Property_Base<unsigned char> ownSetting { 0 };
    Property_Base<bool> ownSwitch { false };
};

class VesperRx : public WirelessRxDevice,
                 public WirelessPairing,
                 public WirelessBackLight,
                 public WirelessLevelmate,
                 public WirelessSafetyChannel,
                 public WirelessChargeCase,
                 public VesperRxTypes
{
public:
    VesperRx(HidDevices& devices, bool forceSplitOutput, bool airlet, bool = false)
        : WirelessRxDevice(devices, forceSplitOutput), isAirlet(airlet)
    {
    }

    Property_Base<ButtonModeType> buttonMode {};
    Property_Base<RoutingType> routing {};
    Property_Base<bool> switchA { false };
    Property_Base<FrameRate> frameRate {};
    Property_Base<bool> switchB { false };
    Property_Base<unsigned int> value { 0 };
    Property_Base<unsigned char> ownSetting { 0 };
    Property_Base<bool> switchC { false };
    Property_Base<HighPassFiltrable> highPass {};
    // Makes the object send its timecode setting.
    sigslot::signal_st<> timecodeRequest;

    const bool isAirlet; // the third-generation Airlet receiver
};

class PipitRx : public WirelessRxDevice, public WirelessMicroPairing, public WirelessLEDsBrightness
{
public:
    PipitRx(HidDevices& devices, bool forceSplitOutput, bool camera)
        : WirelessRxDevice(devices, forceSplitOutput), isCamera(camera)
    {
    }

    Property_Base<VesperRx::RoutingType> routing {};
    Property_Base<CoarseGain> coarseGain1 {};
    Property_Base<CoarseGain> coarseGain2 {};

    const bool isCamera;
};

class CorvidIIRx : public WirelessRxDevice
{
public:
    CorvidIIRx(HidDevices& devices, bool forceSplitOutput) : WirelessRxDevice(devices, forceSplitOutput) {}
};

class Airlet2Tx : public WirelessTxDevice,
                  public WirelessRecMode,
                  public WirelessButtonMode,
                  public WirelessLavGain,
                  public WirelessLEDsBrightness
{
public:
    explicit Airlet2Tx(HidDevices& devices) : WirelessTxDevice(devices, automatic) {}
};

class MinnowTx : public WirelessTxDevice, public WirelessLevelmate, public WirelessLEDsBrightness
{
public:
    MinnowTx(HidDevices& devices, SyncMode mode) : WirelessTxDevice(devices, mode) {}
};

class VesperTx : public WirelessTxDevice,
                 public WirelessLevelmate,
                 public WirelessLEDsBrightness,
                 public WirelessRecMode,
                 public WirelessChargeCase,
                 public WirelessDropoutEnabled
{
public:
    explicit VesperTx(HidDevices& devices) : WirelessTxDevice(devices, automatic) {}

    Property_Base<ButtonModeType> buttonMode {};
    Property_Base<bool> timeoutEnabled { false };
    Property_Base<HighPassFiltrable> highPass {};
};

class Sedge : public WirelessTxDevice,
              public WirelessLevelmate,
              public WirelessRecMode,
              public WirelessLEDsBrightness,
              public WirelessDropoutEnabled
{
public:
    explicit Sedge(HidDevices& devices) : WirelessTxDevice(devices, automatic) {}

    Property_Base<ButtonModeType> buttonMode {};
    Property_Base<bool> timeoutEnabled { false };
    Property_Base<bool> lockMute { false };
    Property_Base<unsigned char> dropoutValue1 { 0 };
    Property_Base<unsigned char> dropoutValue2 { 0 };
    Property_Base<unsigned char> dropoutValue3 { 0 };
    Property_Base<HighPassFiltrable> highPass {};
};

class PipitTx : public WirelessTxDevice
{
public:
    PipitTx(HidDevices& devices, SyncMode mode) : WirelessTxDevice(devices, mode) {}
};

class CorvidIITx : public WirelessTxDevice
{
public:
    CorvidIITx(HidDevices& devices, SyncMode mode) : WirelessTxDevice(devices, mode) {}
};

// A Minnow transmitter with its Levelmate and LED parts.
std::unique_ptr<MinnowTx> makeMinnowTx(HidDevices& devices);
