// The show document the console sends whole. Applies nothing yet.
#include "lumara/LumaraOscRemoteControl.h"

void LumaraOscRemoteControl::HandleShowDocument(const juce::String&) {}
