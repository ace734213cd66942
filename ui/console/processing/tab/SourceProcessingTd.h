// The streaming console's processing panel of its channel configuration:
// the "Processing" header, the macro knobs or the processor buttons of the
// open input, the "Processing" switch and the "Advanced" toggle. Input 6
// (the second USB input) shows the hosted device's processing; a hosted
// device without basic mode keeps advanced on. Message thread.
#pragma once

#include "common/Clock.h"
#include "ui/console/processing/tab/ProcessingAdvancedControls.h"
#include "ui/console/processing/tab/SourceProcessing.h"
#include "ui/processing/ProcessingTypes.h"

#include <vector>

class SourceProcessingTd : public SourceProcessing
{
public:
    // Everything must outlive the panel. selectedInput: 0 microphone, 1
    // headset, 2 wireless, 3 pads, 4 USB 1, 5 HDMI, 6 USB 2. Leaving
    // advanced mode sets leaveAdvancedRequest (the owner confirms, then
    // resets through reset), except on input 6.
    SourceProcessingTd(SyncMultiClient& client, ProcessingProperties& channelModel, ProcessingProperties& hostedModel,
                       MxSyncTypes::FxPresets& presets, sigslot::signal<>& reset,
                       Property_Base<BaseSessionInfo::UID>& currentDevice, Property_Base<int>& selectedInput,
                       Property_Base<bool>& leaveAdvancedRequest, Property_Base<bool>& advanced,
                       Property_Base<int>& hostedDeviceCode, Property_Base<ChannelProcessorType>& processorType,
                       Clock& clock, ProcessingAdvancedControls::Foreground foreground = {});
    ~SourceProcessingTd() override;

    // Shows the knobs or buttons, chooses the model of the open input and
    // links the switch to it.
    void Update();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* b) override;

    Property_Base<int>& selectedInput;
    Property_Base<bool>& leaveAdvancedRequest;
    Property_Base<bool>& advanced;
    juce::Rectangle<int> headerArea;

private:
    void Unlink();
    sigslot::scoped_connection enabledConnection;
    std::vector<sigslot::scoped_connection> connections;
};
