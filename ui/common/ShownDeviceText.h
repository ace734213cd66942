// Texts that come from devices and the network (names, addresses, versions,
// console texts) as every page shows them: plain text on one line. Message
// thread or any.
#pragma once

#include <juce_core/juce_core.h>

// t with every control character (U+0000-U+001F, U+007F-U+009F), the line
// and paragraph separators (U+2028, U+2029) and the bidirectional embedding,
// override and isolate marks (U+202A-U+202E, U+2066-U+2069) replaced by
// U+FFFD, so that a text can neither break the line nor turn the text
// around. Everything else stands as it is.
juce::String shownDeviceText(const juce::String& t);
