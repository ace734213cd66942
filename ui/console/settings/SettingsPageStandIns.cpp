#include "ui/console/settings/SettingsPageStandIns.h"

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

SIPAdvanced::SIPAdvanced(SyncMultiClient& client)
{
    juce::ignoreUnused(client);
}
SIPAdvanced::~SIPAdvanced() = default;
