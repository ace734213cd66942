// The video console's page: the show button, five tabs (three pages inside
// it, two opening a window of their own) and the Scene Builder and Audio
// Mixer windows, all built once with the settings page and only shown,
// hidden and re-targeted. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class ApplicationSettings;
class OrvaneSession;

class LumaraSettings final : public juce::Component
{
public:
    using UID = BaseSessionInfo::UID;
    static constexpr juce::uint32 backgroundColour = 0xff212121;

    // uiMode: the page's tab; sharedText: the text the show button and the
    // Scene Builder share; licencesRequest: the device-configuration tab's.
    LumaraSettings(OrvaneSession& session, Property_Base<LumaraUIMode>& uiMode, Property_Base<juce::String>& sharedText,
                   Property_Base<unsigned char>& licencesRequest, ApplicationSettings& settings);
    ~LumaraSettings() override;

    void paint(juce::Graphics& g) override;

    // 1. Set by the settings page: the video console shown, none otherwise.
    Property_Base<UID> targetDevice;
    // 2-4.
    OrvaneSession& session;
    Property_Base<LumaraUIMode>& uiMode;
    Property_Base<juce::String>& sharedText;

private:
    std::vector<sigslot::scoped_connection> deviceConnections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LumaraSettings)
};
