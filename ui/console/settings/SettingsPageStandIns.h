// The settings pages the console settings panel owns but later work builds,
// each with the constructor the panel calls and only the members the panel
// touches. Message thread only.
//
// Stand-ins: none of them draws anything, binds a console property or
// reacts to input. Each header line says what the panel uses of it.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "session/BaseSessionInfo.h"
#include "sync/records/ConsoleRecordsFwd.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>

class HidDevices;
class SyncMultiClient;

// The advanced calling settings.
class SIPAdvanced final : public juce::Component
{
public:
    explicit SIPAdvanced(SyncMultiClient& client);
    ~SIPAdvanced() override;
};
