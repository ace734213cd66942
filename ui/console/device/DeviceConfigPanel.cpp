/*
 * Constructs and destroys a settings panel that binds references to the caller's tab and button
 * properties, so both must outlive the panel.
 */
#include "ui/console/device/DeviceConfigPanel.h"

DeviceConfigPanel::DeviceConfigPanel(Property_Base<ConfigTabType>& tab, Property_Base<ConfigButtonType>& button,
                                     MxSyncTypes::Brightness& brightness, SyncMultiClient& client,
                                     Mx2NetworkData& networkData, MxSyncTypes::Output& output,
                                     MxSyncTypes::MasterChannel<false>& masterChannel,
                                     MxSyncTypes::MiscSystem& miscSystem, Property_Base<bool>& interactionEnabled,
                                     Property_Base<UID>& currentDevice, HidDevices& hid,
                                     Property_Base<std::pair<UID, bool>>& reselectRequest,
                                     Property_Base<MixType>& mixType, sigslot::signal<bool>& resetTreeRequest,
                                     Property_Base<unsigned char>& licencesRequest)
    : configTab(tab), configButton(button)
{
    // Evaluates to nothing at run time; naming the other arguments here stops unused-parameter
    // warnings while callers still pass the full set.
    juce::ignoreUnused(brightness, client, networkData, output, masterChannel, miscSystem, interactionEnabled,
                       currentDevice, hid, reselectRequest, mixType, resetTreeRequest, licencesRequest);
}

// The tab and button properties are held by reference, so destroying the panel leaves them with
// their owner.
DeviceConfigPanel::~DeviceConfigPanel() = default;
