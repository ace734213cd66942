// The streaming console's channel pages inside its channel configuration:
// the input setup (ui/console/tidel/SourceSetupTd.h) and the per-source
// processing tab (ui/console/processing/tab/SourceProcessingTd.h); the processor
// page is ZarnexProcessingTd.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "session/OrvanePropertyEngine.h"
#include "ui/console/processing/processors/ZarnexProcessingUI.h"
#include "ui/console/processing/tab/SourceProcessingTd.h"
#include "ui/console/tidel/SourceSetupTd.h"
