// The slot choice for an offered call: one button per calling slot, coloured
// by whether the slot is on a fader and busy. A ready slot takes the call at
// once, a busy one leads to the replace page, one on no fader to the fader
// choice; "Drop" refuses the call. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ConsoleTypes.h"
#include "records/ShellViewTypes.h"
#include "sync/records/CallingRecords.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class BasicMxButton;
class SyncMultiClient;
namespace MxSyncTypes {
struct Channel;
}

class SIPIncomingSlotAssign : public juce::Component,
                              public juce::Button::Listener,
                              private SyncPropertyBase<juce::String>::Listener,
                              private SyncPropertyBase<InputSourceType>::Listener
{
public:
    SIPIncomingSlotAssign(SyncMultiClient& client, Property_Base<SIPUtils::SIPNavigation>& navigation,
                          sigslot::signal<bool>& show, Property_Base<int>& selectedCallSlot,
                          MxSyncTypes::SIPCalling& calling);
    ~SIPIncomingSlotAssign() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    void UpdateSlotButton(BasicMxButton& button, bool assigned, MxSyncTypes::SIPCallSlot::CallStateType state,
                          int slot);
    void UpdateSlotStatusText(int slot, bool assigned, MxSyncTypes::SIPCallSlot::CallStateType state);

    std::unique_ptr<BasicMxButton> dropButton;
    std::array<std::unique_ptr<BasicMxButton>, 3> slotButtons;
    std::array<juce::String, 3> statusLines;
    juce::String callerName;
    int pendingCallId = -1;

private:
    void OnChanged(SyncPropertyBase<juce::String>& property) override;
    void OnChanged(SyncPropertyBase<InputSourceType>& property) override;
    void EvaluateSlot(int slot);
    // Accepts on slot with the details as they are now, then closes.
    void TakeCall(int slot);

    Property_Base<SIPUtils::SIPNavigation>& navigation;
    sigslot::signal<bool>& show;
    Property_Base<int>& selectedCallSlot;
    std::vector<std::unique_ptr<MxSyncTypes::Channel>> channels;
    MxSyncTypes::SIPCalling& calling;
    std::array<std::unique_ptr<MxSyncTypes::SIPCallSlot>, 3> slots;
    juce::Rectangle<int> titleArea, promptArea, callerArea;
    std::array<juce::Rectangle<int>, 3> statusAreas;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SIPIncomingSlotAssign)
};
