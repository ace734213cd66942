// The NDI pages' shared styling and the address form they compare and show.
// Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <memory>
#include <utility>

class AlertWindowLookAndFeel;

namespace network_texts {

// Regular application font, centred-left.
void styleLabel(juce::Label& label, const juce::String& text, float points = 15.0f);
// The multicast note, in amber.
void styleNote(juce::Label& note);
void styleCombo(juce::ComboBox& combo, std::initializer_list<std::pair<const char*, int>> items);
void styleButton(juce::TextButton& button);
// Enabled, and drawn on exactly while it is (its parents included).
void enableButton(juce::Button& button, bool enabled);
void styleGroupEditor(juce::TextEditor& editor);
// Four dot-separated fields, each read as a number and kept to 8 bits,
// missing fields 0: "239.255.1" is 239.255.1.0 and "" is 0.0.0.0. IPv4
// only, so a text with colons never turns into an IPv6 form.
juce::String normalisedIPv4(const juce::String& text);
std::unique_ptr<AlertWindowLookAndFeel> makeAlertLook();

} // namespace network_texts
