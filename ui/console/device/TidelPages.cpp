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

PresentationSelector::PresentationSelector(MxSyncTypes::MiscSystem& miscSystem,
                                           sigslot::signal<bool>& presentationInfoRequest)
{
    juce::ignoreUnused(miscSystem, presentationInfoRequest);
}

PresentationSelector::~PresentationSelector() = default;
