// The wireless models: each model class is its device base (receiver or
// transmitter) with the feature parts the model offers, configured with the
// report-9 commands its units use.
//
// Stand-ins: the models' own settings and overrides (routing, timecode,
// pairing of the smallest system, their polls and synchronisation beyond the
// bases') come with the models' protocols; until then a model does what its
// bases and feature parts do.
#pragma once

#include "devices/WirelessDevice.h"
#include "devices/WirelessFeatures.h"
#include "devices/WirelessRxDevice.h"
#include "devices/WirelessTxDevice.h"
#include "records/WirelessTypes.h"
#include "records/ZarnexParams.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

class Airlet2Rx : public WirelessRxDevice, public WirelessButtonMode, public WirelessBackLight, public WirelessSafetyChannel
{
public:
    Airlet2Rx(HidDevices& devices, bool forceSplitOutput)
        : WirelessRxDevice(devices, forceSplitOutput),
          WirelessButtonMode(*this, 0, nullptr, 10, 4, 0, false),
          WirelessBackLight(asDevice()),
          WirelessSafetyChannel(asDevice())
    {
    }
    ~Airlet2Rx() override { stopTraffic(); }
};

class MinnowRx : public WirelessRxDevice, public WirelessLevelmate, public WirelessLEDsBrightness, public WirelessPairing
{
public:
    MinnowRx(HidDevices& devices, bool forceSplitOutput, bool)
        : WirelessRxDevice(devices, forceSplitOutput),
          WirelessLevelmate(*this, 21),
          WirelessLEDsBrightness(*this, 17, 0, false),
          WirelessPairing(asDevice())
    {
    }
    ~MinnowRx() override { stopTraffic(); }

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
        : WirelessRxDevice(devices, forceSplitOutput),
          WirelessPairing(asDevice()),
          WirelessBackLight(asDevice()),
          WirelessLevelmate(*this, 21),
          WirelessSafetyChannel(asDevice()),
          WirelessChargeCase(asDevice()),
          isAirlet(airlet)
    {
    }
    ~VesperRx() override { stopTraffic(); }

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
        : WirelessRxDevice(devices, forceSplitOutput),
          WirelessMicroPairing(asDevice()),
          WirelessLEDsBrightness(*this, 12, 0, false),
          isCamera(camera)
    {
        usesLedCommand61 = true;
    }
    ~PipitRx() override { stopTraffic(); }

    Property_Base<VesperRx::RoutingType> routing {};
    Property_Base<CoarseGain> coarseGain1 {};
    Property_Base<CoarseGain> coarseGain2 {};

    const bool isCamera;
};

class CorvidIIRx : public WirelessRxDevice
{
public:
    CorvidIIRx(HidDevices& devices, bool forceSplitOutput) : WirelessRxDevice(devices, forceSplitOutput) {}
    ~CorvidIIRx() override { stopTraffic(); }
};

class Airlet2Tx : public WirelessTxDevice,
                  public WirelessRecMode,
                  public WirelessButtonMode,
                  public WirelessLavGain,
                  public WirelessLEDsBrightness
{
public:
    explicit Airlet2Tx(HidDevices& devices)
        : WirelessTxDevice(devices, Automatic),
          WirelessRecMode(*this, 5, 13, 15, 0, false),
          WirelessButtonMode(*this, 1, this, 10, 4, 0, false),
          WirelessLavGain(*this, 14, 0, false),
          WirelessLEDsBrightness(*this, 12, 0, false)
    {
    }
    ~Airlet2Tx() override { stopTraffic(); }
};

class MinnowTx : public WirelessTxDevice, public WirelessLevelmate, public WirelessLEDsBrightness
{
public:
    MinnowTx(HidDevices& devices, SyncMode mode)
        : WirelessTxDevice(devices, mode), WirelessLevelmate(*this, 21), WirelessLEDsBrightness(*this, 12, 0, false)
    {
    }
    ~MinnowTx() override { stopTraffic(); }
};

class VesperTx : public WirelessTxDevice,
                 public WirelessLevelmate,
                 public WirelessLEDsBrightness,
                 public WirelessRecMode,
                 public WirelessChargeCase,
                 public WirelessDropoutEnabled
{
public:
    explicit VesperTx(HidDevices& devices)
        : WirelessTxDevice(devices, Automatic),
          WirelessLevelmate(*this, 21),
          WirelessLEDsBrightness(*this, 12, 0, false),
          WirelessRecMode(*this, 5, 13, 19, 0, false),
          WirelessChargeCase(asDevice()),
          WirelessDropoutEnabled(asDevice())
    {
    }
    ~VesperTx() override { stopTraffic(); }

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
    explicit Sedge(HidDevices& devices)
        : WirelessTxDevice(devices, Automatic),
          WirelessLevelmate(*this, 21),
          WirelessRecMode(*this, 5, 13, 19, 0, false),
          WirelessLEDsBrightness(*this, 12, 0, false),
          WirelessDropoutEnabled(asDevice())
    {
    }
    ~Sedge() override { stopTraffic(); }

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
    ~PipitTx() override { stopTraffic(); }
};

class CorvidIITx : public WirelessTxDevice
{
public:
    CorvidIITx(HidDevices& devices, SyncMode mode) : WirelessTxDevice(devices, mode) {}
    ~CorvidIITx() override { stopTraffic(); }
};

// A Minnow transmitter with its Levelmate and LED parts.
std::unique_ptr<MinnowTx> makeMinnowTx(HidDevices& devices);
