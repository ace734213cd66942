// The streaming console's quick setup under the device page's home tiles
// (its other pages are in ui/console/tidel/).
//
// Stand-in: it shows nothing and binds to no console, nor keeps any of its
// arguments.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "sync/records/ConsoleRecordsFwd.h"
#include "ui/console/tidel/PresentationControls.h"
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
