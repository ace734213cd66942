#include "app/popups/AudioSetupOverlay.h"

#include "session/OrvaneSession.h"

AudioSetupOverlay::AudioSetupOverlay(OrvaneSession& session, Property_Base<BaseSessionInfo::UID>& settingsDevice)
    : RequestedPopup({}, nullptr, PopupLooks::audioSetup)
{
    content.madeBy([this, &session,
                    &settingsDevice] { return std::make_unique<AudioSetupComponent>(session, shown, settingsDevice); },
                   [this](AudioSetupComponent& c) { setContent(&c); });
    shownConnection = shown.changed.connect([this](bool b) { show(b); });
}

AudioSetupOverlay::~AudioSetupOverlay()
{
    setContent(nullptr);
}
