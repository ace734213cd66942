// The console's calling dialog with its calling pages. Built once by the main
// component as a hidden child, shown and hidden through its show signal.
//
// Stand-in: it lacks the window, its own records of the selected channel, the
// calling node and the call slots, and the calling pages; it does not close
// itself when the channel or the call changes.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "session/BaseSessionInfo.h"
#include "ui/common/RequestedPopup.h"

class HidDevices;
class SyncMultiClient;
enum class MXSUIMode : int;

class SIPConfigPopup final : public RequestedPopup
{
public:
    SIPConfigPopup(SyncMultiClient& client, Property_Base<SIPUtils::SIPNavigation>& navigation,
                   Property_Base<int>& callingSelection, sigslot::signal_st<int>& channelConfigRequest,
                   Property_Base<MXSUIMode>& uiMode, Property_Base<ConfigTabType>& configTab,
                   Property_Base<ConfigButtonType>& configButton, Property_Base<BaseSessionInfo::UID>& currentDevice,
                   HidDevices& hid)
        : RequestedPopup("SIPConfigPopup")
    {
        juce::ignoreUnused(client, navigation, callingSelection, channelConfigRequest, uiMode, configTab, configButton,
                           currentDevice, hid);
    }
};
