// The show's senders and commands. None sends anything yet, and the commands
// change nothing in the model.
#include "lumara/LumaraOscRemoteControl.h"

// Gives the show's senders and commands empty bodies, so a call returns at once, reads none of its
// arguments and reaches neither the connection nor the model. The senders take the new value as
// their last argument, and the commands take what they are to act on. None reports a result, as
// they all return void.
void LumaraOscRemoteControl::SendShowName(const juce::String&) {}
void LumaraOscRemoteControl::SendSwitchingMode(LumaraInfo::SwitchingModeType) {}
// The int comes before the value here and in SendUsbOut, while the single int of SendFrameRate is
// the value itself.
void LumaraOscRemoteControl::SendHdmiOut(int, LumaraInfo::VideoOutputType) {}
void LumaraOscRemoteControl::SendUsbOut(int, LumaraInfo::VideoOutputType) {}
void LumaraOscRemoteControl::SendFrameRate(int) {}
void LumaraOscRemoteControl::SendVideoInRec(bool) {}
void LumaraOscRemoteControl::SendFtbEnable(bool) {}
void LumaraOscRemoteControl::SendRecord(bool) {}
void LumaraOscRemoteControl::SendLive(bool) {}
void LumaraOscRemoteControl::SendOnAirMode(LumaraInfo::OnAirModeType) {}
void LumaraOscRemoteControl::SendTransition(LumaraInfo::TransitionType) {}
void LumaraOscRemoteControl::SendTransitionData(LumaraInfo::TransitionSubType) {}
void LumaraOscRemoteControl::SendInvertWipe(bool) {}
void LumaraOscRemoteControl::SendTransitionTime(int) {}
// The five stream senders share one shape, the int first and the new value second. No range is
// checked here.
void LumaraOscRemoteControl::SendStreamEnabled(int, bool) {}
void LumaraOscRemoteControl::SendStreamName(int, const juce::String&) {}
void LumaraOscRemoteControl::SendStreamServer(int, const juce::String&) {}
void LumaraOscRemoteControl::SendStreamKey(int, const juce::String&) {}
void LumaraOscRemoteControl::SendStreamBitRate(int, LumaraInfo::StreamQuality) {}

void LumaraOscRemoteControl::OnCreateSceneB(int) {}
void LumaraOscRemoteControl::OnCreateSceneA(int) {}
void LumaraOscRemoteControl::OnClearScene(int) {}
// Both halves of the pair are int, so the compiler does not notice a swapped pair. The same holds
// for OnMoveMediaFile and OnMoveOverlayFile.
void LumaraOscRemoteControl::OnMoveScene(const std::pair<int, int>&) {}
// Takes its two values as separate arguments, not as a pair like OnMoveScene.
void LumaraOscRemoteControl::OnEnvelopeHold(int, bool) {}
void LumaraOscRemoteControl::OnMediaSceneFileRequest(const std::pair<int, juce::String>&) {}
void LumaraOscRemoteControl::OnMediaSceneRequest(int) {}
void LumaraOscRemoteControl::OnMoveMediaFile(const std::pair<int, int>&) {}
void LumaraOscRemoteControl::OnOverlaySourceRequest(const std::pair<int, MultiLayerSource>&) {}
void LumaraOscRemoteControl::OnOverlayRequest(int) {}
void LumaraOscRemoteControl::OnMoveOverlayFile(const std::pair<int, int>&) {}
void LumaraOscRemoteControl::OnAddStreamProfile() {}
void LumaraOscRemoteControl::OnDeleteStreamProfile(int) {}
