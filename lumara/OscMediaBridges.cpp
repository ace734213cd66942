/*
 * Ties each bridge by reference to its model data and connection, so both must outlive the bridge.
 */
#include "lumara/OscMediaBridges.h"

MediaSceneBridge::MediaSceneBridge(LumaraSceneRecords::MediaScene& m, int i, Osc::Connection& c)
    : index(i), mediaScene(m), connection(c)
{
}

MediaMetaDataBridge::MediaMetaDataBridge(Table& t, Osc::Connection& c) : table(t), connection(c) {}

bool MediaMetaDataBridge::HandleOscMessage(const juce::OSCMessage&)
{
    // False tells the caller that nothing was applied.
    return false;
}
