// The processing panel of a console channel's configuration: what the
// consoles' tab and the streaming console's panel share. It holds the two
// processing models, the preset array, the channel record the whole-channel
// preset operations act on, and the four common children the variants
// build. Message thread.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class AdvancedToggleButton;
class ProcessingAdvancedControls;
class ProcessingBasicControls;
class ProcessingBypassButton;
class SyncMultiClient;
struct ProcessingProperties;
namespace MxSyncTypes {
struct Channel;
struct FxPresets;
} // namespace MxSyncTypes

class SourceProcessing : public juce::Component, public juce::Button::Listener
{
public:
    // Everything must outlive the panel. reset asks for ResetParameters.
    SourceProcessing(SyncMultiClient& client, ProcessingProperties& channelModel, ProcessingProperties& hostedModel,
                     Property_Base<int>& hostedDeviceCode, MxSyncTypes::FxPresets& presets, sigslot::signal<>& reset,
                     Property_Base<BaseSessionInfo::UID>& currentDevice);
    ~SourceProcessing() override;

    void buttonClicked(juce::Button*) override {}

    // The bound channel back to the stored preset 1, bypass off; nothing
    // without that preset or a bound channel.
    void ResetParameters();

    SyncMultiClient& client;
    ProcessingProperties& channelModel;
    ProcessingProperties& hostedModel;
    Property_Base<int>& hostedDeviceCode;
    MxSyncTypes::FxPresets& presets;
    Property_Base<BaseSessionInfo::UID>& currentDevice;
    // The channel the preset operations act on; none until the first binding.
    std::unique_ptr<MxSyncTypes::Channel> boundChannel;
    // Built by the variant; declared after the record so that they go first.
    std::unique_ptr<AdvancedToggleButton> advancedToggle;
    std::unique_ptr<ProcessingBypassButton> bypassButton;
    std::unique_ptr<ProcessingBasicControls> basicControls;
    std::unique_ptr<ProcessingAdvancedControls> advancedControls;

private:
    sigslot::scoped_connection resetSlot;
};
