#include "ui/lumara/mixer/MixerPanel.h"

#include "ui/lumara/kit/LumaraDialogues.h"

MixerPanel::MixerPanel(Session& s, Property_Base<BaseSessionInfo::UID>& d, LumaraDialogues& layer)
    : session(s), device(d), dialogues(layer)
{
}

MixerPanel::~MixerPanel() = default;
