// The call panel of the input setup page while the selected channel's
// source is a calling slot: the service's logo, the slot's state, and what
// can be done with it (join a call, disconnect, the source's level during a
// call). It follows the selected channel to its source and the source to
// its calling slot. Message thread only.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ConsoleTypes.h"
#include "records/ShellViewTypes.h"
#include "sync/tree/SyncProperty.h"
#include "ui/console/calling/common/SIPUtils.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <memory>

class SyncMultiClient;
class BasicMxButton;
class InputGainSetup;
struct Mx2NetworkData;
struct ProcessingProperties;
namespace MxSyncTypes {
class CurrentChannel;
struct InputSource;
struct SIPCallSlot;
} // namespace MxSyncTypes
namespace SIPUtils {
class SIPJoinCallButton;
}

class SIPCallingDisplay : public juce::Component,
                          private SyncPropertyBase<int>::Listener,
                          private SyncPropertyBase<juce::String>::Listener,
                          private SyncPropertyBase<InputSourceType>::Listener
{
public:
    // callSlot takes the slot of the join button's call; model's digital
    // gain is the selected source's level.
    SIPCallingDisplay(SyncMultiClient& client, Property_Base<SIPUtils::SIPNavigation>& navigation,
                      sigslot::signal_st<bool>& openCalling, Property_Base<int>& callSlot, ProcessingProperties& model,
                      Clock& clock = systemClock());
    ~SIPCallingDisplay() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // The bound calling slot (0 to 2), -1 while none.
    int BoundSlot() const;

    Property_Base<SIPUtils::SlotState> slotState { SIPUtils::SlotState::NotAssigned };
    int connectingStep = 0;
    juce::AttributedString statusText;
    juce::Rectangle<int> statusArea, logoArea;
    std::unique_ptr<SIPUtils::SIPJoinCallButton> joinButton;
    std::unique_ptr<BasicMxButton> disconnectButton;
    std::unique_ptr<InputGainSetup> gainControl;

private:
    void OnChanged(SyncPropertyBase<int>& property) override;
    void OnChanged(SyncPropertyBase<juce::String>& property) override;
    void OnChanged(SyncPropertyBase<InputSourceType>& property) override;
    void BindSelectedSource();
    void BindCallSlot();
    void UpdateSlotState();
    void OnSlotModeChanged(SIPUtils::SlotState state);
    void Tick();
    void ReturnFromFailure();
    void StepGain(int delta);
    int BoundCallState() const;

    SyncMultiClient& client;
    Property_Base<SIPUtils::SIPNavigation>& navigation;
    sigslot::signal_st<bool>& openCalling;
    Property_Base<int>& callSlot;
    ProcessingProperties& model;
    std::unique_ptr<Mx2NetworkData> network;
    std::unique_ptr<MxSyncTypes::CurrentChannel> currentChannel;
    std::unique_ptr<MxSyncTypes::InputSource> source;
    std::unique_ptr<MxSyncTypes::SIPCallSlot> slot;
    std::unique_ptr<juce::Drawable> logo;
    ClockTimer connectingTimer, failureTimer;
    sigslot::scoped_connection increaseConnection, decreaseConnection, gainConnection, stateConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SIPCallingDisplay)
};
