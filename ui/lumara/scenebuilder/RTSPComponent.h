// The preview surface: the console's live picture under the preview's
// displays, with the notice shown while OpenGL cannot run the preview.
//
// Stand-in: it receives no stream and has no renderer state; it paints its
// area black and shows "MISSING OPENGL SUPPORT" while openGLAvailable is
// false. The help link stays hidden: no help address is set.
#pragma once

#include "common/Property.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class Session;

class RTSPComponent final : public juce::Component
{
public:
    RTSPComponent(Session& session, Property_Base<BaseSessionInfo::UID>& target, Property_Base<bool>& openGLAvailable);
    ~RTSPComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    Property_Base<bool> shown { false };
    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    Property_Base<bool>& openGLAvailable;
    juce::Label missingLabel;
    juce::HyperlinkButton helpLink;

private:
    void OnOpenGLAvailableChanged(bool available);

    std::vector<sigslot::scoped_connection> links;
};
