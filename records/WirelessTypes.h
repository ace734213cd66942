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
        gainCoarse = 0,
        gainFine = 1,
        gainPreset = 2, // the camera output on the first system
        gainHeadphone = 3,
        gainHeadset = 4,
    };
    enum CoarseGain : int
    {
        coarseLow = 0,
        coarseMid = 1,
        coarseHigh = 2,
    };
    enum OutputFineGain : int
    {
    };
    enum OutputPresetGain : int
    {
    };
    enum LEDsBrightnessType : std::uint8_t
    {
        ledsLow = 1,
        ledsLowest = 2,
        ledsBright = 223,
        ledsMid = 254,
    };
    // On the wire a byte 2..32 is off with the manual level byte - 2.
    enum LevelmateMode : int
    {
        levelmateAuto = 0,
        levelmateDynamic = 1,
        levelmateOff = 2,
    };
    enum PairingState : int
    {
        notPaired = 0,
        pairing = 1,
        paired = 2, // only ever reported by the unit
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
        noiseReductionOff = 0,
        noiseReductionLow = 3,
        noiseReductionHigh = 6,
    };
    // Automatic: synchronise when targeted and when polling starts; Manual:
    // never by itself (the transmitter self-check).
    enum SyncMode : int
    {
        Automatic = 0,
        Manual = 1,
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
    // Also the smallest system's routing (split and merged only).
    enum RoutingType : int
    {
        routingSplit = 0,
        routingMerged = 1,
        routingSafety = 2, // the right channel at a lower level
        routingTc1 = 3,    // up to routingTc1 + 4: the five timecode routings
        routingTc2 = 4,
        routingTc3 = 5,
        routingTc4 = 6,
        routingTc5 = 7,
    };
    enum FrameRate : int
    {
        fps23976 = 0,
        fps24 = 1,
        fps25 = 2,
        fps2997Drop = 3,
        fps2997 = 4,
        fps30 = 5,
    };
};
