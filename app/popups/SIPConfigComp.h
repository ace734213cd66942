// The calling dialog's content (ui/console/calling/) and the rating page
// shown after a call.
//
// Stand-in: the rating page only fills its bounds dark grey; it binds
// nothing on the console and never closes its popup.
#pragma once

#include "app/popups/StandInContent.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "session/BaseSessionInfo.h"
#include "ui/console/calling/SIPConfigComp.h"

class HidDevices;
class SyncMultiClient;
enum class MXSUIMode : int;

class SIPCallRatingComp final : public StandInContent
{
public:
    SIPCallRatingComp(SyncMultiClient& client, sigslot::signal<bool>& show) : StandInContent("SIPCallRatingComp")
    {
        juce::ignoreUnused(client, show);
    }
};
