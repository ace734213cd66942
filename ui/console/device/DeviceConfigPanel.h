// The settings panel of the flagship and compact consoles, as far as the
// device page needs it: its shown flag and the tab and button it shows.
//
// Stand-in: it shows no tab, reads and writes nothing on the console, and
// keeps no other argument.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "session/BaseSessionInfo.h"
#include "sync/records/ConsoleRecordsFwd.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

class HidDevices;
class SyncMultiClient;

class DeviceConfigPanel final : public juce::Component
{
public:
    using UID = BaseSessionInfo::UID;

    DeviceConfigPanel(Property_Base<ConfigTabType>& tab, Property_Base<ConfigButtonType>& button,
                      MxSyncTypes::Brightness& brightness, SyncMultiClient& client, Mx2NetworkData& networkData,
                      MxSyncTypes::Output& output, MxSyncTypes::MasterChannel<false>& masterChannel,
                      MxSyncTypes::MiscSystem& miscSystem, Property_Base<bool>& interactionEnabled,
                      Property_Base<UID>& currentDevice, HidDevices& hid,
                      Property_Base<std::pair<UID, bool>>& reselectRequest, Property_Base<MixType>& mixType,
                      sigslot::signal<bool>& resetTreeRequest, Property_Base<unsigned char>& licencesRequest);
    ~DeviceConfigPanel() override;

    // Set by the device page to the panel's visibility.
    Property_Base<bool> shown { false };
    Property_Base<ConfigTabType>& configTab;
    Property_Base<ConfigButtonType>& configButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DeviceConfigPanel)
};
