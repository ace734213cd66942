// The console's calling dialog with its calling pages, over the right-hand
// area. Built once by the main component as a hidden child (its pages when
// first shown), shown and hidden through its show signal; it leaves the
// interaction flag alone. While it is open, a change of the console's selected channel or of that channel's
// source closes it, and an answer to an incoming call returns it to the home
// page (a rejected call also closes it). Message thread only.
#pragma once

#include "app/popups/SIPConfigComp.h"
#include "common/Clock.h"
#include "common/MadeOnFirstUse.h"
#include "common/Property.h"
#include "common/RefusedTextNotices.h"
#include "common/sigslot.h"
#include "records/ConsoleTypes.h"
#include "records/ShellViewTypes.h"
#include "session/BaseSessionInfo.h"
#include "sync/tree/SyncProperty.h"
#include "ui/common/RequestedPopup.h"
#include "ui/console/calling/common/ResetSIPNavigation.h"

#include <array>
#include <memory>
#include <optional>

class HidDevices;
class SyncMultiClient;
enum class MXSUIMode : int;
namespace MxSyncTypes {
class CurrentChannel;
struct SIPCalling;
struct SIPCallSlot;
} // namespace MxSyncTypes

// The slot of a call-answer text ({"sip_slot": n}): n when the text is a
// JSON object read within the consoles' text limits (peerTextLimits: 64 KiB,
// 64 levels) whose "sip_slot" is an integer from -1 to 2; 0 when the member
// is missing; nothing for any other text, a refused one told to notices.
std::optional<int> answeredSipSlot(const juce::String& text, RefusedTextNotices& notices = refusedTextNotices());

class SIPConfigPopup final : public RequestedPopup,
                             private SyncPropertyBase<int>::Listener,
                             private SyncPropertyBase<InputSourceType>::Listener,
                             private SyncPropertyBase<juce::String>::Listener
{
public:
    SIPConfigPopup(SyncMultiClient& client, Property_Base<SIPUtils::SIPNavigation>& navigation,
                   Property_Base<int>& callingSelection, sigslot::signal_st<int>& channelConfigRequest,
                   Property_Base<MXSUIMode>& uiMode, Property_Base<ConfigTabType>& configTab,
                   Property_Base<ConfigButtonType>& configButton, Property_Base<BaseSessionInfo::UID>& currentDevice,
                   HidDevices& hid, Clock& clock = systemClock());
    ~SIPConfigPopup() override;

    Property_Base<SIPUtils::SIPNavigation>& navigation;
    std::unique_ptr<MxSyncTypes::CurrentChannel> currentChannel;
    std::unique_ptr<MxSyncTypes::SIPCalling> calling;
    std::array<std::unique_ptr<MxSyncTypes::SIPCallSlot>, 3> callSlots;
    MadeOnFirstUse<SIPConfigComp> content;

private:
    void aboutToShow() override { content.get(); }
    void OnChanged(SyncPropertyBase<int>& property) override;
    void OnChanged(SyncPropertyBase<InputSourceType>& property) override;
    void OnChanged(SyncPropertyBase<juce::String>& property) override;
    void CloseAndGoHome();
};
