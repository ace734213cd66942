// The audio mixer's channel strips.
//
// Stand-in: it shows nothing of the console; it keeps what it is given.
#pragma once

#include "common/Property.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

class LumaraDialogues;
class Session;

class MixerPanel final : public juce::Component
{
public:
    MixerPanel(Session& session, Property_Base<BaseSessionInfo::UID>& device, LumaraDialogues& dialogues);
    ~MixerPanel() override;

    // Set by the mixer once it has built the panel.
    Property_Base<bool> built { false };

    Session& session;
    Property_Base<BaseSessionInfo::UID>& device;
    LumaraDialogues& dialogues;
};
