// The texts the console's show messages carry values in, both ways, and the
// message of strings most of them travel in. Any thread.
#pragma once

#include <juce_core/juce_core.h>

namespace Osc {
class Connection;
}

// A float as the console's show messages carry it: at most six significant
// digits with trailing zeros and point dropped, a point whatever the locale,
// and the exponent form ("1.23457e+06", "1e-05") below 1e-4 or from 1e6 on.
// 0.25 gives "0.25", 1 gives "1", 0.1 gives "0.1".
juce::String oscFloatText(float value);

// A switch: "true" or "false".
juce::String oscBoolText(bool on);

// The decimal integer at the start of the text after white space, one sign
// allowed; reading stops at the first other character. No digit gives 0, a
// number beyond int saturates.
int oscIntegerOf(const juce::String& text);

// The number at the start of the text; none, or one beyond float (whose
// narrowing would be undefined) gives 0.
float oscFloatOf(const juce::String& text);

// Sends address with the texts as its string arguments. JUCE throws for a
// malformed address or when memory runs out; the message is then not sent.
void oscSendStrings(Osc::Connection& connection, const juce::String& address, const juce::StringArray& texts);
