// The processing setup of the USB microphones and the small interface, for
// the device of the settings-page property; it closes its overlay by setting
// the overlay's shown property to false.
//
// Stand-in: it only fills its bounds dark grey; it shows no setup and never
// closes the overlay.
#pragma once

#include "app/popups/StandInContent.h"
#include "common/Property.h"
#include "session/BaseSessionInfo.h"

class Session;

class AudioSetupComponent final : public StandInContent
{
public:
    AudioSetupComponent(Session& session, Property_Base<bool>& shown,
                        Property_Base<BaseSessionInfo::UID>& settingsDevice)
        : StandInContent("AudioSetupComponent")
    {
        juce::ignoreUnused(session, shown, settingsDevice);
    }
};
