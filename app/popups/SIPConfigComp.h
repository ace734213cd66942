// The calling pages of the console's calling service (the page stack's
// pages) and the rating page shown after a call.
//
// Stand-ins: both only fill their bounds dark grey; they build no calling
// page, bind nothing on the console and never close their popups.
#pragma once

#include "app/popups/StandInContent.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "session/BaseSessionInfo.h"

class HidDevices;
class SyncMultiClient;
enum class MXSUIMode : int;

class SIPConfigComp final : public StandInContent
{
public:
    SIPConfigComp(SyncMultiClient& client, Property_Base<SIPUtils::SIPNavigation>& navigation,
                  sigslot::signal<bool>& show, Property_Base<int>& callingSelection,
                  sigslot::signal_st<int>& channelConfigRequest, Property_Base<MXSUIMode>& uiMode,
                  Property_Base<ConfigTabType>& configTab, Property_Base<ConfigButtonType>& configButton,
                  Property_Base<BaseSessionInfo::UID>& currentDevice, HidDevices& hid)
        : StandInContent("SIPConfigComp")
    {
        juce::ignoreUnused(client, navigation, show, callingSelection, channelConfigRequest, uiMode, configTab,
                           configButton, currentDevice, hid);
    }
};

class SIPCallRatingComp final : public StandInContent
{
public:
    SIPCallRatingComp(SyncMultiClient& client, sigslot::signal<bool>& show) : StandInContent("SIPCallRatingComp")
    {
        juce::ignoreUnused(client, show);
    }
};
