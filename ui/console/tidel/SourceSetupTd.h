// The input setup area of the streaming console's channel configuration:
// the tile of the configured channel's input. Channel 6 shows the device on
// the second USB port; any other channel shows the tile of the input the
// console has selected (0 microphone or, switched to instrument, the
// instrument tile; 1 headset; 2 wireless), and none for the rest. A
// negative console selection leaves the tile shown. Message thread.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class Clock;
class SyncMultiClient;
struct ProcessingProperties;
class SourceBlockTdMic;
class SourceBlockTdInst;
class SourceBlockTdHeadset;
class SourceBlockTdWifi;
class SourceBlockTdUSB2;
namespace MxSyncTypes {
class CurrentChannel;
struct Radio;
} // namespace MxSyncTypes

class SourceSetupTd final : public juce::Component, public SyncPropertyBase<int>::Listener
{
public:
    static constexpr int usb2Channel = 6;
    static constexpr int instrumentSetting = 1;

    // clock: the wireless tile's pairing blink.
    SourceSetupTd(SyncMultiClient& client, Property_Base<int>& configuredChannel,
                  ProcessingProperties& sourceProperties, ProcessingProperties& usb2Properties,
                  Property_Base<bool>& usb2Enabled, sigslot::signal_st<juce::Colour>& channelColour,
                  MxSyncTypes::Radio& radio, Property_Base<int>& usb2DeviceKind, Property_Base<bool>& usb2PadAvailable,
                  Clock& clock);
    ~SourceSetupTd() override;

    void OnChanged(SyncPropertyBase<int>& property) override;
    void UpdateSourceBlock();
    void resized() override;

    // The tile shown, or none.
    juce::Component* visibleTile() const;

    Property_Base<int>& configuredChannel;
    ProcessingProperties& sourceProperties;
    std::unique_ptr<MxSyncTypes::CurrentChannel> currentChannel;
    std::unique_ptr<SourceBlockTdMic> micBlock;
    std::unique_ptr<SourceBlockTdInst> instBlock;
    std::unique_ptr<SourceBlockTdHeadset> headsetBlock;
    std::unique_ptr<SourceBlockTdWifi> wifiBlock;
    std::unique_ptr<SourceBlockTdUSB2> usb2Block;

private:
    std::vector<sigslot::scoped_connection> connections;
};
