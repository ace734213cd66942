// The base of the Mixara consoles' input tiles: the models a tile reads and
// writes (the selected source's processing model, the hosted device's, the
// source's colour, the radio record), the tile's own current channel, the
// wireless pairing controls (built by the microphone tile only) and one
// listener base per synced value type a tile may follow, all empty here.
// A tile never talks to the console: the models' bridges do. Message
// thread.
#pragma once

#include "common/Property.h"
#include "records/ConsoleTypes.h"
#include "records/WirelessTypes.h"
#include "sync/tree/SyncProperty.h"
#include "ui/console/channels/SourceBlockBase.h"

#include <memory>

struct ProcessingProperties;
class MultilineLabel;
class PairDeviceButton;
class LevelmateAndPadButton;
namespace MxSyncTypes {
class CurrentChannel;
struct InputSource;
struct Radio;
} // namespace MxSyncTypes

class SourceBlockMxBase : public SourceBlockBase,
                          public SyncPropertyBase<int>::Listener,
                          public SyncPropertyBase<bool>::Listener,
                          public SyncPropertyBase<InputSourceType>::Listener,
                          public SyncPropertyBase<juce::String>::Listener,
                          public SyncPropertyBase<WirelessDeviceTypes::LevelmateMode>::Listener,
                          public SyncPropertyBase<WirelessMicrophoneType>::Listener
{
public:
    // Everything referenced must outlive the tile. usb2Selected: the
    // selected channel's source is the second USB input; hostedGain: the
    // hosted device's gain applies; hostedOffset: it is shown plus 22.
    SourceBlockMxBase(SyncMultiClient& client, ProcessingProperties& source, ProcessingProperties& hosted,
                      Property_Base<bool>& usb2Selected, Property_Base<bool>& hostedGain,
                      Property_Base<bool>& hostedOffset, Property_Base<juce::Colour>& colour,
                      MxSyncTypes::Radio& radio);
    ~SourceBlockMxBase() override;

    void RefreshGain() override {}
    void ChangeGain(int) override {}
    // Shows and hides the tile's parts from the three state flags.
    virtual void UpdateVisibility() {}

    void OnChanged(SyncPropertyBase<int>&) override {}
    void OnChanged(SyncPropertyBase<bool>&) override {}
    void OnChanged(SyncPropertyBase<InputSourceType>&) override {}
    void OnChanged(SyncPropertyBase<juce::String>&) override {}
    void OnChanged(SyncPropertyBase<WirelessDeviceTypes::LevelmateMode>&) override {}
    void OnChanged(SyncPropertyBase<WirelessMicrophoneType>&) override {}

    SyncMultiClient& client;
    std::unique_ptr<MxSyncTypes::CurrentChannel> currentChannel;
    ProcessingProperties& sourceModel;
    ProcessingProperties& hostedModel;
    Property_Base<juce::Colour>& inputColour;
    MxSyncTypes::Radio& radio;
    std::shared_ptr<MxSyncTypes::InputSource> sourceRecord; // empty until a microphone tile binds one
    std::unique_ptr<PairDeviceButton> pairButton;
    std::unique_ptr<LevelmateAndPadButton> levelmateButton;
    std::unique_ptr<MultilineLabel> statusLabel;
    Property_Base<bool>& usb2Selected;
    Property_Base<bool>& hostedGain;
    Property_Base<bool>& hostedOffset;
    bool showStatus = false;
    bool showWirelessGain = false;
    bool showLevelmate = false;
};
