// The calling dialog's session-expiry warning. It watches the three calling
// slots for as long as the dialog lives, queues each slot that reports
// "Expiring", brings the dialog up on the warning for the front one and
// hides it again once the queue is empty. Extend asks the console to extend
// that slot's session; Dismiss only drops the warning. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <queue>

class BasicMxButton;
class SyncMultiClient;
namespace MxSyncTypes {
struct SIPCallSlot;
}

// Whether a slot's state text is a JSON object whose "reason" is exactly
// "Idle timeout" (read within the bounds of the slot-state reader).
bool IsIdleTimeout(const juce::String& state);

class SIPTimeout : public juce::Component,
                   public juce::Button::Listener,
                   private SyncPropertyBase<juce::String>::Listener
{
public:
    SIPTimeout(SyncMultiClient& client, Property_Base<SIPUtils::SIPNavigation>& navigation,
               sigslot::signal<bool>& showRequest);
    ~SIPTimeout() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    void OnExpiringSlotsChanged(const std::queue<int>& slots);
    void OnWarningShownChanged(bool shown);
    // Removes the front of the queue; an empty queue stays as it is.
    void DismissFront();

    // The slots whose session is about to expire, in the order they said so.
    Property_Base<std::queue<int>> expiringSlots;
    Property_Base<bool> warningShown { false };
    std::unique_ptr<BasicMxButton> dismissButton, extendButton;
    juce::Rectangle<int> iconArea, textArea;

private:
    void OnChanged(SyncPropertyBase<juce::String>& property) override;
    // Removes the first entry of slot (a session that went on or ended).
    void DismissSlot(int slot);

    std::array<std::unique_ptr<MxSyncTypes::SIPCallSlot>, 3> slots;
    std::unique_ptr<juce::Drawable> icon;
    Property_Base<SIPUtils::SIPNavigation>& navigation;
    sigslot::signal<bool>& showRequest;
    sigslot::scoped_connection queueConnection, shownConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SIPTimeout)
};
