// The calling service's web portal, whose address the hosting views show and
// encode in their QR code. The program names no maker host: the host is the
// user's setting, given once at start-up. Message thread only.
#pragma once

#include <juce_core/juce_core.h>

// host[:port] as the settings hold it; an unusable one (see
// isUsableUpdateHost) gives no portal.
void setCallingPortalHost(const juce::String& host);

// The host given at start-up when it is usable; empty otherwise.
juce::String callingPortalHost();

// "https://" + host + "/", or empty without a usable host.
juce::String callingPortalAddress();

// The hosting views' portal line: "on " + host, or empty without a usable
// host.
juce::String callingPortalLine();
