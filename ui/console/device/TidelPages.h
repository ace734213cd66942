// The streaming console's pages that its device page builds: the settings
// page, the quick setup under the home tiles, the audio setup and the
// presentation selector of its pad banks.
//
// Stand-ins: they show nothing and bind to no console; the audio setup keeps
// only its shown flag, the others none of their arguments.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "sync/records/ConsoleRecordsFwd.h"

#include <juce_gui_basics/juce_gui_basics.h>

class HidDevices;
class Session;
class SyncMultiClient;
enum class MXSUIMode : int;

class TidelDeviceSettings final : public juce::Component
{
public:
    TidelDeviceSettings(MxSyncTypes::Brightness& brightness, Property_Base<bool>& interactionEnabled,
                        sigslot::signal<bool>& resetRequest, sigslot::signal<bool>& informationRequest);
    ~TidelDeviceSettings() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TidelDeviceSettings)
};

class TidelQuickSetup final : public juce::Component
{
public:
    TidelQuickSetup(SyncMultiClient& client, Property_Base<MXSUIMode>& uiMode,
                    sigslot::signal<bool>& presentationInfoRequest, MxSyncTypes::MiscSystem& miscSystem);
    ~TidelQuickSetup() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TidelQuickSetup)
};

class TidelAudioSetup final : public juce::Component
{
public:
    using UID = BaseSessionInfo::UID;

    TidelAudioSetup(SyncMultiClient& client, Property_Base<int>& selectedChannel,
                    SyncArray::Fixed<MxSyncTypes::TidelStreamMix, 19>& streamMixes,
                    Property_Base<bool>& interactionEnabled, Property_Base<juce::String>& customMix,
                    Property_Base<bool>& channelBound, HidDevices& hid, Property_Base<UID>& currentDevice,
                    Session& session);
    ~TidelAudioSetup() override;

    // Set by the device page to the page's visibility.
    Property_Base<bool> shown { false };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TidelAudioSetup)
};

class PresentationSelector final : public juce::Component
{
public:
    PresentationSelector(MxSyncTypes::MiscSystem& miscSystem, sigslot::signal<bool>& presentationInfoRequest);
    ~PresentationSelector() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresentationSelector)
};
