// The device, network and service senders and commands. Apart from
// SendButton none sends anything yet, and the commands change nothing in the
// model.
#include "lumara/LumaraOscRemoteControl.h"

#include <juce_osc/juce_osc.h>

// Turns a button change into one OSC message and gives the connection's own answer back to the
// caller. The other senders and the commands have empty bodies: a call reads no argument, touches
// no shared state and returns at once.
bool LumaraOscRemoteControl::SendButton(int index, bool value)
{
    juce::OSCMessage message("/device/button");
    // The argument order is part of the message: the index first, then the state as 1 or 0. Index
    // 5 with value true travels as the int32 values 5 and 1.
    message.addInt32(index);
    message.addInt32(value ? 1 : 0);
    // False means the connection did not take the message. Nothing is kept here for a second try,
    // so that is left to the caller.
    return connection.Send(message);
}

void LumaraOscRemoteControl::SendDeviceName(const juce::String&) {}
void LumaraOscRemoteControl::SendTimeDateTime(const juce::Time&) {}
void LumaraOscRemoteControl::SendTime24H(bool) {}
void LumaraOscRemoteControl::SendTimeZone(int) {}
void LumaraOscRemoteControl::SendBrightness(float) {}
void LumaraOscRemoteControl::SendUsb1Role(LumaraInfo::UsbRoleType) {}
void LumaraOscRemoteControl::SendPipLayoutType(int) {}
void LumaraOscRemoteControl::SendUpdateMode(LumaraInfo::LmrUpdateMode) {}
void LumaraOscRemoteControl::SendWifiEnabled(bool) {}
void LumaraOscRemoteControl::SendBtDiscover(bool) {}

// The commands return void, so a caller cannot tell from the call whether anything was done.
void LumaraOscRemoteControl::OnSendPipLayoutElement(const std::pair<int, LumaraInfo::PipLayoutElement>&) {}
void LumaraOscRemoteControl::OnTimeGet() {}
void LumaraOscRemoteControl::OnRefresh() {}
void LumaraOscRemoteControl::OnBtUnpair() {}
void LumaraOscRemoteControl::OnWifiScan() {}
void LumaraOscRemoteControl::OnWifiConnect(const std::pair<juce::String, juce::String>&) {}
void LumaraOscRemoteControl::OnWifiDelete() {}
void LumaraOscRemoteControl::OnEraseMedia() {}
void LumaraOscRemoteControl::OnEjectMedia() {}
void LumaraOscRemoteControl::OnEraseRecordings() {}
void LumaraOscRemoteControl::OnEjectRecordings() {}
void LumaraOscRemoteControl::OnRequestShow() {}
void LumaraOscRemoteControl::OnRequestPipLayouts() {}
void LumaraOscRemoteControl::OnLoadShow(const juce::String&) {}
void LumaraOscRemoteControl::OnFactoryReset() {}
