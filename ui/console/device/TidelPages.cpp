#include "ui/console/device/TidelPages.h"

TidelDeviceSettings::TidelDeviceSettings(MxSyncTypes::Brightness& brightness, Property_Base<bool>& interactionEnabled,
                                         sigslot::signal<bool>& resetRequest, sigslot::signal<bool>& informationRequest)
{
    juce::ignoreUnused(brightness, interactionEnabled, resetRequest, informationRequest);
}

TidelDeviceSettings::~TidelDeviceSettings() = default;

TidelQuickSetup::TidelQuickSetup(SyncMultiClient& client, Property_Base<MXSUIMode>& uiMode,
                                 sigslot::signal<bool>& presentationInfoRequest, MxSyncTypes::MiscSystem& miscSystem)
{
    juce::ignoreUnused(client, uiMode, presentationInfoRequest, miscSystem);
}

TidelQuickSetup::~TidelQuickSetup() = default;

TidelAudioSetup::TidelAudioSetup(SyncMultiClient& client, Property_Base<int>& selectedChannel,
                                 SyncArray::Fixed<MxSyncTypes::TidelStreamMix, 19>& streamMixes,
                                 Property_Base<bool>& interactionEnabled, Property_Base<juce::String>& customMix,
                                 Property_Base<bool>& channelBound, HidDevices& hid, Property_Base<UID>& currentDevice,
                                 Session& session)
{
    juce::ignoreUnused(client, selectedChannel, streamMixes, interactionEnabled, customMix, channelBound, hid,
                       currentDevice, session);
}

TidelAudioSetup::~TidelAudioSetup() = default;

PresentationSelector::PresentationSelector(MxSyncTypes::MiscSystem& miscSystem,
                                           sigslot::signal<bool>& presentationInfoRequest)
{
    juce::ignoreUnused(miscSystem, presentationInfoRequest);
}

PresentationSelector::~PresentationSelector() = default;
