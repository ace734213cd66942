// The console device objects: the flagship and compact consoles and the
// streaming console, each mirroring part of the console tree in properties
// that the session links to its record.
//
// Stand-ins: they belong with the console synchronisation, which will bind
// each member to its node of the tree and start the HID sync link when the
// target is set. Here they only hold the members, in the documented order,
// with comms-active following the target; nothing reaches a console.
#pragma once

#include "devices/WirelessDevices.h"
#include "devices/ZarnexParams.h"
#include "engine/CommsTargeteable.h"
#include "sync/ConsoleModels.h"
#include "sync/ConsoleRecords.h"
#include "sync/ConsoleTypes.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>

class SyncMultiClient;

class SyncTreeDevice : public CommsTargeteable
{
public:
    SyncTreeDevice(SyncMultiClient& client, HidDevices& devices);
    ~SyncTreeDevice() override;

    Property_Base<bool> syncEnabled { false }; // a console may claim a storage volume only while true
    Property_Base<TransferModeType> transferMode {};
    Property_Base<juce::String> volumePath;
    Property_Base<bool> commsActive { false };
    Property_Base<OutputMultiModeType> outputMultiMode {};
    Property_Base<int> usbHostMode { 0 };

    Property_Base<int> storageKind { 0 }; // 1 console volume, 2 pad volume
    Property_Base<juce::String> storagePath;

    void OnTargeted(int id);

    SyncMultiClient& client;

private:
    sigslot::scoped_connection targetLink;
};

class MixaraStudio : public SyncTreeDevice
{
public:
    MixaraStudio(SyncMultiClient& client, HidDevices& devices) : SyncTreeDevice(client, devices) {}

    std::array<SourceInfo, 20> sources;                    // the last: the second USB input
    std::array<ChannelProcessingProperties, 10> processing; // the last: channel 9
    GUIInfo eqModes;
};

class Tidel : public SyncTreeDevice
{
public:
    Tidel(SyncMultiClient& client, HidDevices& devices) : SyncTreeDevice(client, devices) {}

    Property_Base<bool> tidelSwitch1 { false };
    Property_Base<MxSyncTypes::MiscSystem::PresenterSoftwareType> presenterSoftware {};
    Property_Base<bool> tidelSwitch2 { false };
    Property_Base<WirelessMicrophoneType> wirelessMicrophoneType { WirelessMicrophoneType(-1) };
    Property_Base<WirelessDevice::LevelmateMode> levelmateMode { WirelessDevice::LevelmateMode(2) };
    Property_Base<bool> tidelSwitch3 { false };

    std::array<SourceInfo, 8> sources;
    std::array<ChannelProcessingProperties, 8> processing;
    GUIInfo eqModes;
};

std::unique_ptr<Tidel> makeTidel(SyncMultiClient& client, HidDevices& devices);
