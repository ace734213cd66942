// The NDI group lists of the sender and receiver pages: one comma-separated
// text, where the built-in group "Public" is shown as a switch.
#pragma once

#include <juce_core/juce_core.h>

// The list written for the typed text and the switch: the text split at
// commas, each name trimmed, empty names and any "public" (in any case)
// dropped, joined again, led by "Public," when the switch is on and a name
// is left. Cut to at most groupNamesMaxBytes bytes of UTF-8, never inside a
// character.
juce::String ComposeGroupNames(const juce::String& text, bool publicOn);

inline constexpr int groupNamesMaxBytes = 248;

// The console's list as the pages show it: its names but "Public" (exact
// case), and whether the public group is on (a "public" name in any case,
// or the empty list, which stands for the public group alone).
juce::String shownGroupNames(const juce::String& list);
bool publicGroupIn(const juce::String& list);
