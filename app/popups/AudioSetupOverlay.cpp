#include "app/popups/AudioSetupOverlay.h"

#include "session/OrvaneSession.h"

AudioSetupOverlay::AudioSetupOverlay(OrvaneSession& session, Property_Base<BaseSessionInfo::UID>& settingsDevice)
    : RequestedPopup({}, nullptr, PopupLooks::audioSetup)
{
    content = std::make_unique<AudioSetupComponent>(session, shown, settingsDevice);
    setContent(content.get());
    shownConnection = shown.changed.connect([this](bool b) { show(b); });
}

AudioSetupOverlay::~AudioSetupOverlay()
{
    setContent(nullptr);
}
