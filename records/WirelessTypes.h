// The setting types of the wireless units that sessions, device objects and
// the streaming console all name. The device classes take them as nested
// names of their own (WirelessDevice::LevelmateMode, VesperRx::RoutingType),
// so a record can name a type without the device class behind it.
#pragma once

#include <cstdint>

struct WirelessDeviceTypes
{
    // The unit's own numbers travel unchanged; values outside the named ones
    // pass through as they are.
    enum OutputGainMode : int
    {
    };
    enum CoarseGain : int
    {
    };
    enum OutputFineGain : int
    {
    };
    enum OutputPresetGain : int
    {
    };
    enum LEDsBrightnessType : std::uint8_t
    {
    };
    enum LevelmateMode : int
    {
    };
    enum PairingState : int
    {
    };
    enum ButtonModeType : int
    {
        buttonNone = 0,
        buttonMarker = 1,
        buttonMute = 2,
        buttonRecord = 3,
    };
    enum NoiseReductionMode : int
    {
    };
    enum SyncMode : int
    {
        automatic = 0,
    };
};

struct WirelessTxDeviceTypes
{
    enum RecordingModeType : int
    {
        recordingOff = 0,
        recordingAlways = 1,
        recordingBackup = 2,
        recordingButton = 3,
    };
};

struct VesperRxTypes
{
    enum RoutingType : int
    {
    };
    enum FrameRate : int
    {
    };
};
