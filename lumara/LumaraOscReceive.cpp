// The handlers of received device, disk and network messages. None applies
// anything yet: the direct writes leave the model as it is, and the handlers
// whose answer the dispatch passes on take nothing.
#include "lumara/LumaraOscRemoteControl.h"

bool LumaraOscRemoteControl::HandleDiskStatusMessage(juce::String, const juce::OSCMessage&)
{
    return false;
}

bool LumaraOscRemoteControl::HandleDeviceMessage(juce::String, const juce::OSCMessage&)
{
    return false;
}

void LumaraOscRemoteControl::ApplyWiredAddress(const juce::String&, const juce::OSCMessage&) {}
void LumaraOscRemoteControl::ApplyTargetLocked(const juce::OSCMessage&) {}
void LumaraOscRemoteControl::ApplyNdiStreams(const juce::String&, const juce::OSCMessage&) {}
void LumaraOscRemoteControl::ApplyPipLayouts(const juce::OSCMessage&) {}
void LumaraOscRemoteControl::ApplyShowList(const juce::String&, const juce::OSCMessage&) {}
void LumaraOscRemoteControl::ApplyWifiAccessPoints(const juce::String&, const juce::OSCMessage&) {}
void LumaraOscRemoteControl::ApplyMenuSelected(const juce::OSCMessage&) {}
void LumaraOscRemoteControl::ApplyUiButtonMode(const juce::OSCMessage&) {}
