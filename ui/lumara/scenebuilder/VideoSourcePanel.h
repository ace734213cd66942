// The inspector's INPUT SOURCE page: which physical source (HDMI, USB or a
// network slot) feeds the edited video input, for a network slot which NDI
// source it receives, and the input's video standard or a notice while the
// network is down. A source or NDI source in use elsewhere is moved only
// after the user confirms. Binds at the target's next change. Message
// thread only.
#pragma once

#include "common/Property.h"
#include "lumara/model/LumaraInfo.h"
#include "lumara/model/LumaraTypes.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>
#include <vector>

class FillComponent;
class LumaraDialogues;
class OutlinedPopupMenuLookAndFeel;
class Session;

class VideoSourcePanel final : public juce::Component, public juce::ComboBox::Listener
{
public:
    static constexpr int noneNdiId = 2147483647, absentNdiId = 2147483646;

    VideoSourcePanel(Session& session, Property_Base<BaseSessionInfo::UID>& target, LumaraInfo::VideoSource& input,
                     LumaraDialogues& dialogues);
    ~VideoSourcePanel() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void comboBoxChanged(juce::ComboBox*) override;

    void OnTargetChanged(BaseSessionInfo::UID uid);
    void UpdateSources();
    void UpdateNDISources();
    void UpdateMessage();
    void OnTypeChanged(LumaraInfo::VideoSourceType t);
    void OnModelChanged(LumaraBoardConfig::Model);

    Property_Base<int> contentHeight { 167 };
    juce::Label selectSourceLabel;
    std::unique_ptr<FillComponent> sourceSeparator;
    juce::ComboBox sourceBox;
    juce::Label ndiLabel;
    std::unique_ptr<FillComponent> ndiSeparator;
    juce::ComboBox ndiBox;
    juce::AttributedString message;
    bool networkAvailable = false;

private:
    using Pair = std::pair<juce::String, juce::String>;

    void OnSourceChosen();
    void OnNdiChosen();
    void UpdateBoxesEnabled();
    void UpdateNetwork();
    LumaraInfo& model();

    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    LumaraInfo::VideoSource& input;
    LumaraDialogues& dialogues;
    std::unique_ptr<OutlinedPopupMenuLookAndFeel> popupLookAndFeel;
    std::vector<Pair> ndiItems; // by item id - 1, as the box lists them
    std::vector<sigslot::scoped_connection> connections;
    std::vector<sigslot::scoped_connection> ownLinks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VideoSourcePanel)
};
