// The calling dialog's content and the rating card shown after a call, both
// in ui/console/calling/.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "session/BaseSessionInfo.h"
#include "ui/console/calling/dialog/SIPCallRatingComp.h"
#include "ui/console/calling/dialog/SIPConfigComp.h"

class HidDevices;
class SyncMultiClient;
enum class MXSUIMode : int;
