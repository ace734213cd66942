// The pop-up pickers of a call target's transport, codec and bit rate: one
// item a table row (id = enumerator + 1), the current one ticked. The
// callback gets the chosen id, 0 when the menu was dismissed. Message
// thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace SIPUtils {

juce::PopupMenu MakeTransportMenu(int current);
juce::PopupMenu MakeCodecMenu(int current);
juce::PopupMenu MakeBitrateMenu(int current);

void ShowTransportMenu(int current, std::function<void(int)> chosen);
void ShowCodecMenu(int current, std::function<void(int)> chosen);
void ShowBitrateMenu(int current, std::function<void(int)> chosen);

} // namespace SIPUtils
