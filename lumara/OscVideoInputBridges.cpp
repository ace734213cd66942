/*
 * Keeps the index and the references a bridge is given, which must outlive it, and answers false
 * to every video message.
 */
#include "lumara/OscVideoInputBridges.h"

#include "lumara/LumaraOscRemoteControl.h"

#include <juce_osc/juce_osc.h>

VideoSourceBridge::VideoSourceBridge(LumaraSceneRecords::VideoSource& s, int i, Osc::Connection& c)
    : index(i), source(s), connection(c)
{
}

// "/videoIn/…" from the console. Takes none yet.
bool LumaraOscRemoteControl::HandleVideoInMessage(juce::String, const juce::OSCMessage&)
{
    return false;
}
