// One calling slot's tile on the calling home page: its number, its state
// (with the call's quality bars while a call runs) and the button that
// starts, cancels or ends a call, or sends the user to put the slot's
// source on a fader. Message thread only.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ConsoleTypes.h"
#include "records/ShellViewTypes.h"
#include "sync/tree/SyncProperty.h"
#include "ui/console/calling/common/SIPUtils.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class SyncMultiClient;
namespace MxSyncTypes {
struct Channel;
struct SIPCalling;
struct SIPCallSlot;
} // namespace MxSyncTypes

class ParloSlot : public juce::Component,
                  private SyncPropertyBase<int>::Listener,
                  private SyncPropertyBase<juce::String>::Listener,
                  private SyncPropertyBase<InputSourceType>::Listener
{
public:
    // The slot's action: its text and face follow the slot's call state.
    class SipSlotButton : public juce::Button
    {
    public:
        SipSlotButton(int sourceType, SyncMultiClient& client, MxSyncTypes::SIPCallSlot& record);

        void UpdateText();
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        const int sourceType;
        juce::AttributedString text;
        juce::Colour upper, lower;

    private:
        SyncMultiClient& client;
        MxSyncTypes::SIPCallSlot& record;
    };

    // sourceType is the slot's source, 16 to 18 (slot 0 to 2).
    ParloSlot(int sourceType, SyncMultiClient& client, sigslot::signal<bool>& showRequest,
              MxSyncTypes::SIPCalling& calling, Property_Base<SIPUtils::SIPNavigation>& navigation,
              Property_Base<int>& selectedCallSlot, Clock& clock = systemClock());
    ~ParloSlot() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // The slot's index, or -1 for a source that is no calling slot.
    int SlotIndex() const;

    const int sourceType;
    Property_Base<SIPUtils::SlotState> slotState { SIPUtils::SlotState::NotAssigned };
    int connectingStep = 0;
    std::unique_ptr<MxSyncTypes::SIPCallSlot> record;
    std::unique_ptr<SipSlotButton> button;
    juce::Label number;
    juce::AttributedString statusText;
    juce::Rectangle<int> statusArea;
    juce::Colour qualityColour;
    std::array<juce::Rectangle<float>, 3> qualityBars;

private:
    void OnChanged(SyncPropertyBase<int>& property) override;
    void OnChanged(SyncPropertyBase<juce::String>& property) override;
    void OnChanged(SyncPropertyBase<InputSourceType>& property) override;
    void UpdateSlotState();
    void OnSlotModeChanged(SIPUtils::SlotState state);
    void Tick();
    bool CallRuns() const;
    bool Assigned() const;

    SyncMultiClient& client;
    sigslot::signal<bool>& showRequest;
    MxSyncTypes::SIPCalling& calling;
    Property_Base<SIPUtils::SIPNavigation>& navigation;
    Property_Base<int>& selectedCallSlot;
    std::vector<std::unique_ptr<MxSyncTypes::Channel>> channels;
    ClockTimer connectingTimer, failureTimer;
    sigslot::scoped_connection stateConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ParloSlot)
};
