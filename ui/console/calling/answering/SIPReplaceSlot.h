// The replace page of an offered call: the chosen slot is busy; "Replace"
// ends its call and takes the offered one there, "Back" returns to the slot
// choice. Nothing is ended unless the offered call's details still parse, so
// a live call is never dropped for a call that cannot be taken. Message
// thread only.
#pragma once

#include "common/Property.h"
#include "records/ShellViewTypes.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class BasicMxButton;
class SyncMultiClient;
namespace MxSyncTypes {
struct SIPCalling;
struct SIPCallSlot;
} // namespace MxSyncTypes

class SIPReplaceSlot : public juce::Component, private SyncPropertyBase<juce::String>::Listener
{
public:
    SIPReplaceSlot(SyncMultiClient& client, Property_Base<SIPUtils::SIPNavigation>& navigation,
                   MxSyncTypes::SIPCalling& calling, Property_Base<int>& selectedCallSlot);
    ~SIPReplaceSlot() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Disconnects the selected slot and accepts the offered call on it, in
    // that order, then returns home with the dialog open.
    void Replace();
    // "Parlo slot n is active." over "Disconnect and replace with <caller>".
    juce::AttributedString Question() const;

    std::unique_ptr<BasicMxButton> backButton, replaceButton;
    juce::String callerName;
    juce::Rectangle<int> warningArea, textArea;

private:
    void OnChanged(SyncPropertyBase<juce::String>& property) override;

    MxSyncTypes::SIPCalling& calling;
    Property_Base<int>& selectedCallSlot;
    Property_Base<SIPUtils::SIPNavigation>& navigation;
    std::unique_ptr<juce::Drawable> warning;
    std::array<std::unique_ptr<MxSyncTypes::SIPCallSlot>, 3> slots;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SIPReplaceSlot)
};
