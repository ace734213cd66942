// The GUI node's three equaliser band modes mirrored into a device's
// GUIInfo while the bridge is on.
#pragma once

#include "records/ConsoleModels.h"
#include "sync/bridges/SyncTreePropertyBridge.h"

#include <array>
#include <memory>

class GuiSyncTreeBridge
{
public:
    using Mode = MxSyncTypes::EqParam::EQParamMode;

    GuiSyncTreeBridge(SyncMultiClient& client, GUIInfo& target);
    ~GuiSyncTreeBridge();
    GuiSyncTreeBridge(const GuiSyncTreeBridge&) = delete;
    GuiSyncTreeBridge& operator=(const GuiSyncTreeBridge&) = delete;

    void OnEnabledChanged(bool on);

    Property_Base<bool> enabled { false };

private:
    GUIInfo& target;
    // Address holders: each link binds a copy of its own.
    SyncProperty<Mode> high;
    SyncProperty<Mode> mid;
    SyncProperty<Mode> low;
    std::array<std::unique_ptr<SyncTreePropertyBridge<Mode, Mode>>, 3> links;
};
