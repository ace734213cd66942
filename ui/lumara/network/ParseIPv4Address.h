// The check of a dotted IPv4 text shared by the Ethernet, NDI sender and NDI
// discovery settings.
#pragma once

#include <juce_core/juce_core.h>

// Empty when text is four dot-separated parts, none empty, each read as C's
// atoi reads it (leading white space and a sign allowed, reading stops at
// the first non-digit) and at most 255; else "Invalid IPv4 address". An
// empty text is accepted only with allowEmpty. So leading zeros ("010") and
// text after a part's digits ("4x") pass, where stricter parsers refuse.
juce::String ParseIPv4Address(const juce::String& text, bool allowEmpty);

// A number read as C's atoi reads it (leading white space, a sign, digits
// up to the first other character), saturated at +-1000 so that no text
// can overflow it.
long readLikeAtoi(const juce::String& text);
