// Answering an offered call: the details the console publishes for it, the
// accept command that answers it, and the page that shows the caller with
// Accept (go on to the slot choice) and Reject. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/RefusedTextNotices.h"
#include "records/ShellViewTypes.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

class DrawableMxButton;
class SyncMultiClient;
namespace MxSyncTypes {
struct SIPCalling;
}

namespace SIPUtils {

// What the program reads of an offered call.
struct IncomingCallDetails
{
    int id = 0;
    juce::String caller;
};

// The details of a JSON object text read within the consoles' text limits
// (peerTextLimits), else nothing; a refused text is told to notices. "id" is
// read as text like atoi (sign and leading digits, else 0), saturating at the
// int range; the caller is ReadCallPeerInfo's, as one plain line.
std::optional<IncomingCallDetails> parseIncomingCallDetails(const juce::String& text,
                                                            RefusedTextNotices& notices = refusedTextNotices());
// {"id":n,"sip_slot":k}; k -1 refuses the call.
juce::String acceptCallCommand(int id, int slot);

} // namespace SIPUtils

class SIPIncomingCall : public juce::Component,
                        public juce::Button::Listener,
                        private SyncPropertyBase<juce::String>::Listener
{
public:
    SIPIncomingCall(SyncMultiClient& client, MxSyncTypes::SIPCalling& calling,
                    Property_Base<SIPUtils::SIPNavigation>& navigation);
    ~SIPIncomingCall() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    std::unique_ptr<DrawableMxButton> acceptButton, rejectButton;
    juce::String callerName;
    int pendingCallId = -1;

private:
    void OnChanged(SyncPropertyBase<juce::String>& property) override;

    MxSyncTypes::SIPCalling& calling;
    Property_Base<SIPUtils::SIPNavigation>& navigation;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SIPIncomingCall)
};
