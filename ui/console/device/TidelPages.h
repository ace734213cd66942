// The streaming console's pages that its device page builds: the quick setup
// under the home tiles and the presentation selector of its pad banks (the
// audio setup and the settings page are in ui/console/tidel/).
//
// Stand-ins: they show nothing and bind to no console, nor keep any of
// their arguments.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "sync/records/ConsoleRecordsFwd.h"
#include "ui/console/tidel/TidelAudioSetup.h"
#include "ui/console/tidel/TidelDeviceSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SyncMultiClient;
enum class MXSUIMode : int;

class TidelQuickSetup final : public juce::Component
{
public:
    TidelQuickSetup(SyncMultiClient& client, Property_Base<MXSUIMode>& uiMode,
                    sigslot::signal<bool>& presentationInfoRequest, MxSyncTypes::MiscSystem& miscSystem);
    ~TidelQuickSetup() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TidelQuickSetup)
};

class PresentationSelector final : public juce::Component
{
public:
    PresentationSelector(MxSyncTypes::MiscSystem& miscSystem, sigslot::signal<bool>& presentationInfoRequest);
    ~PresentationSelector() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresentationSelector)
};
