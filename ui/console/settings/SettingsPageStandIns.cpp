#include "ui/console/settings/SettingsPageStandIns.h"

#include "ui/console/kit/MxDialogPopup.h"

RoutingConfig::RoutingConfig(SyncMultiClient& client, Property_Base<BaseSessionInfo::UID>& currentDevice,
                             HidDevices& hid, Property_Base<MixType>& selectedMix)
{
    juce::ignoreUnused(client, currentDevice, hid, selectedMix);
}
RoutingConfig::~RoutingConfig() = default;

MultitrackConfig::MultitrackConfig(MxSyncTypes::Output& output,
                                   sigslot::signal_st<std::function<void()>>& confirmRequest,
                                   Property_Base<bool>& controlsAccessible,
                                   Property_Base<std::pair<BaseSessionInfo::UID, bool>>& reconnectMarker,
                                   Property_Base<BaseSessionInfo::UID>& currentDevice,
                                   sigslot::signal_st<juce::String>& warningText, SyncMultiClient& client)
{
    juce::ignoreUnused(output, confirmRequest, controlsAccessible, reconnectMarker, currentDevice, warningText, client);
}
MultitrackConfig::~MultitrackConfig() = default;

HeadphonesConfig::HeadphonesConfig(MxSyncTypes::Output& output, Property_Base<bool>& controlsAccessible, int n)
    : outputs(n), warningDialog(std::make_unique<MxDialogPopup>(TextOnly, controlsAccessible))
{
    juce::ignoreUnused(output);
    addChildComponent(*warningDialog);
}
HeadphonesConfig::~HeadphonesConfig() = default;

void HeadphonesConfig::resized()
{
    warningDialog->setBounds(getLocalBounds());
}

void HeadphonesConfig::HideDialogs()
{
    if (warningDialog->isVisible())
        warningDialog->shown(false);
}

SIPAdvanced::SIPAdvanced(SyncMultiClient& client)
{
    juce::ignoreUnused(client);
}
SIPAdvanced::~SIPAdvanced() = default;
