// The Scene Builder: the scenes of the window's video console and their
// editors. It follows the window's device property.
//
// Stand-in: it shows nothing of the console; it paints its background at
// the window's size and keeps what it is given.
#pragma once

#include "common/Property.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ApplicationSettings;
class Session;

class LumaraSceneBuilderComponent final : public juce::Component
{
public:
    static constexpr int standInWidth = 1323, standInHeight = 700;

    LumaraSceneBuilderComponent(Session& session, Property_Base<BaseSessionInfo::UID>& device,
                                ApplicationSettings& settings, Property_Base<bool>& showWindowOpen,
                                Property_Base<juce::String>& sharedText)
        : session(session), device(device), settings(settings), showWindowOpen(showWindowOpen), sharedText(sharedText)
    {
        setOpaque(true);
        setSize(standInWidth, standInHeight);
    }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff212121)); }

    Session& session;
    Property_Base<BaseSessionInfo::UID>& device;
    ApplicationSettings& settings;
    Property_Base<bool>& showWindowOpen;
    Property_Base<juce::String>& sharedText;
};
