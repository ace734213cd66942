/*
 * Keeps the three equaliser mode values of a GUIInfo linked to the GUI node while enabled is on;
 * each change of enabled runs OnEnabledChanged, which rebuilds or drops the links.
 */
#include "sync/bridges/GuiBridge.h"

#include "sync/tree/Vocabulary.h"

GuiSyncTreeBridge::GuiSyncTreeBridge(SyncMultiClient& c, GUIInfo& t)
    : target(t),
      high(c, { SyncIds::GUI }, SyncIds::eqParamModeHigh, Mode {}),
      mid(c, { SyncIds::GUI }, SyncIds::eqParamModeMid, Mode {}),
      low(c, { SyncIds::GUI }, SyncIds::eqParamModeLow, Mode {})
{
    enabled.changed.connect(&GuiSyncTreeBridge::OnEnabledChanged, this);
}

GuiSyncTreeBridge::~GuiSyncTreeBridge()
{
    enabled.set(false);
}

void GuiSyncTreeBridge::OnEnabledChanged(bool on)
{
    // Old links go even when switching on, so two links never hold one value at once.
    for (auto& link : links)
        link.reset();
    if (!on)
        return;
    links[0] = std::make_unique<SyncTreePropertyBridge<Mode, Mode>>(target.high(), high);
    links[1] = std::make_unique<SyncTreePropertyBridge<Mode, Mode>>(target.mid(), mid);
    links[2] = std::make_unique<SyncTreePropertyBridge<Mode, Mode>>(target.low(), low);
    for (auto& link : links)
        link->PullFromTree();
}
