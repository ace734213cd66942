// The base of the wireless systems' pages: the page's own target device, the
// requests it raises and its rows of caption and control.
//
// Stand-in: it binds to no device and lays out nothing; it paints the page's
// background at a fixed height.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "ui/mics/controls/StandInPage.h"

class Airlet2DiskFormatter;
class OrvaneSession;

class Airlet2SettingsBase : public StandInPage
{
public:
    using UID = BaseSessionInfo::UID;
    static constexpr int standInHeight = 240;

    // diagnosticsRequest opens the wireless diagnostics; pendingDevice is the
    // main component's device waiting to be ready; variant and flag choose
    // the family's rows.
    Airlet2SettingsBase(OrvaneSession& session, sigslot::signal<>& diagnosticsRequest,
                        Property_Base<UID>& pendingDevice, int variant, bool flag,
                        Property_Base<bool>& interactionEnabled)
        : StandInPage(standInHeight),
          session(session),
          diagnosticsRequest(diagnosticsRequest),
          pendingDevice(pendingDevice),
          variant(variant),
          flag(flag),
          interactionEnabled(interactionEnabled)
    {
    }

    // Set by the settings page: the device shown, none while hidden.
    Property_Base<UID> targetDevice;

    OrvaneSession& session;
    sigslot::signal<>& diagnosticsRequest;
    Property_Base<UID>& pendingDevice;
    const int variant;
    const bool flag;
    Property_Base<bool>& interactionEnabled;
};
