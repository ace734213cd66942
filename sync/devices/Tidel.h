// The device object of the streaming console: its session-side model kept
// equal to the console tree by bridges (sources, channels, GUI), and six
// values it mirrors itself: presentation mode and software, emergency mute
// and the paired transmitter's microphone type, Levelmate mode and pad.
#pragma once

#include "records/WirelessTypes.h"
#include "sync/devices/SyncTreeDevice.h"

#include <array>
#include <memory>
#include <optional>

namespace MxSyncTypes {

// One wireless transmitter paired with the console (RADIO/RADIOTX, by index).
struct RadioTx
{
    RadioTx(SyncMultiClient& client, int index);

    SyncProperty<int> txConnectionId;
    SyncProperty<bool> txConnected;
    SyncProperty<juce::String> txDeviceSN;
    SyncProperty<WirelessMicrophoneType> txDeviceType;
    SyncProperty<int> txRssi;
    SyncProperty<int> txSignalQuality;
    SyncProperty<int> txBatteryLevel;
    SyncProperty<bool> txChargingState;
    SyncProperty<bool> txRecord;
    SyncProperty<bool> txRemoteMute;
    SyncProperty<WirelessDeviceTypes::LevelmateMode> txLevelmate;
    SyncProperty<bool> txPad;
};

// The console's wireless receiver: its two transmitters, the pairing
// requests and the receiver's radio id.
struct Radio
{
    explicit Radio(SyncMultiClient& client);
    Radio(const Radio&) = delete;
    Radio& operator=(const Radio&) = delete;

    std::optional<RadioTx> tx0;
    std::optional<RadioTx> tx1;
    SyncProperty<int> radioPair;            // -1 while no pairing runs, else the source being paired
    SyncProperty<juce::String> radioUnpair; // serial of the transmitter to unpair
    SyncSignal<int> radioPaired;            // raised by the console when a pairing ends
    SyncProperty<juce::String> rxRadioId;
};

} // namespace MxSyncTypes

class Tidel : public SyncTreeDevice,
              public SyncPropertyBase<bool>::Listener,
              public SyncPropertyBase<MxSyncTypes::MiscSystem::PresenterSoftwareType>::Listener,
              public SyncPropertyBase<WirelessMicrophoneType>::Listener,
              public SyncPropertyBase<WirelessDeviceTypes::LevelmateMode>::Listener
{
public:
    using PresenterSoftware = MxSyncTypes::MiscSystem::PresenterSoftwareType;

    static constexpr int sourceCount = 7;
    static constexpr int hostedSource = 7;  // index in sources of the second USB port's input
    static constexpr int hostedChannel = 7; // index in processing of channel 9's model
    // The console's source numbers of the seven inputs, in record order.
    static constexpr std::array<int, sourceCount> consoleSources { 0, 1, 2, 11, 7, 8, 9 };

    Tidel(SyncMultiClient& client, HidDevices& devices, SyncTreeDeviceEnvironment environment = {});
    ~Tidel() override;

    // The six mirrors, in the session's order.
    Property_Base<bool> presentationMode { false };
    Property_Base<PresenterSoftware> presenterSoftware {};
    Property_Base<bool> emergencyMute { false };
    Property_Base<WirelessMicrophoneType> wirelessMicrophoneType { WirelessMicrophoneType(-1) }; // -1: none connected
    Property_Base<WirelessDeviceTypes::LevelmateMode> levelmateMode { WirelessDeviceTypes::LevelmateMode(2) };
    Property_Base<bool> transmitterPad { false };
    // The names the session's links know these by.
    Property_Base<bool>& tidelSwitch1 = presentationMode;
    Property_Base<bool>& tidelSwitch2 = emergencyMute;
    Property_Base<bool>& tidelSwitch3 = transmitterPad;

    // Inputs 0 to 6, then the second USB port's input.
    std::array<SourceInfo, sourceCount + 1> sources;
    // Channels 0 to 6, then channel 9.
    std::array<ChannelProcessingProperties, sourceCount + 1> processing;
    GUIInfo eqModes;

    SyncProperty<bool> presenterModeSync;
    SyncProperty<PresenterSoftware> presenterSoftwareSync;
    SyncProperty<bool> emergencyMuteSync;
    MxSyncTypes::RadioTx transmitter;

    void OnFullSyncChanged(bool synced);

    void OnChanged(SyncPropertyBase<bool>& property) override;
    void OnChanged(SyncPropertyBase<PresenterSoftware>& property) override;
    void OnChanged(SyncPropertyBase<WirelessMicrophoneType>& property) override;
    void OnChanged(SyncPropertyBase<WirelessDeviceTypes::LevelmateMode>& property) override;

private:
    void Unlisten();
    void ApplyMicrophoneType();

    // The comms-active link, then the five mirror-to-tree links.
    std::array<sigslot::scoped_connection, 6> connections;
};

std::unique_ptr<Tidel> makeTidel(SyncMultiClient& client, HidDevices& devices,
                                 SyncTreeDeviceEnvironment environment = {});
