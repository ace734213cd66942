// The streaming console's pages that its device page builds, all in
// ui/console/tidel/.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "sync/records/ConsoleRecordsFwd.h"
#include "ui/console/tidel/PresentationControls.h"
#include "ui/console/tidel/TidelAudioSetup.h"
#include "ui/console/tidel/TidelDeviceSettings.h"
#include "ui/console/tidel/TidelQuickSetup.h"

#include <juce_gui_basics/juce_gui_basics.h>
