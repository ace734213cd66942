#include "ui/console/calling/hosting/CallingPortal.h"

#include "common/ThreadChecks.h"
#include "update/manifest/Manifest.h"

namespace {
juce::String& portalHost()
{
    static juce::String host;
    return host;
}
} // namespace

void setCallingPortalHost(const juce::String& host)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    portalHost() = isUsableUpdateHost(host) ? host : juce::String();
}

juce::String callingPortalHost()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    return portalHost();
}

juce::String callingPortalAddress()
{
    const auto host = callingPortalHost();
    return host.isEmpty() ? juce::String() : "https://" + host + "/";
}

juce::String callingPortalLine()
{
    // Not through juce::translate word by word: the bare "on" is a switch's
    // state in the translation table ("On").
    const auto host = callingPortalHost();
    return host.isEmpty() ? juce::String() : "on " + host;
}
