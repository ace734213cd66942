// Messages about the show's state. Takes none yet.
#include "lumara/LumaraOscRemoteControl.h"

#include <juce_osc/juce_osc.h>

bool LumaraOscRemoteControl::HandleShowMessage(juce::String, const juce::OSCMessage&)
{
    return false;
}
