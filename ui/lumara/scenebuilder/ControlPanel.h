// The Scene Builder's inspector.
//
// Stand-in: it keeps what it is given and fills its bounds black; it builds
// its message panels and the fade-to-black panel and adds them hidden, the
// latter following the inspector's target. Nothing shows them yet: it
// derives no mode or title, shows no editor and writes no record.
#pragma once

#include "common/Property.h"
#include "session/BaseSessionInfo.h"
#include "ui/lumara/scenebuilder/PadsPanel.h"
#include "ui/lumara/sceneedit/SceneEditRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class FadeToBlackPanel;
class LumaraDialogues;
class Session;

class ControlPanel final : public juce::Component
{
public:
    ControlPanel(Session& session, Property_Base<BaseSessionInfo::UID>& target, SceneWithLayer& sceneWithLayer,
                 VideoSourceWithTransform& videoSourceWithTransform, MediaSceneWithIndex& mediaSceneWithIndex,
                 OverlaySceneWithIndex& overlaySceneWithIndex, LumaraInfo::NDISource& ndiSource,
                 EditProp<UIVideoModeType>& uiVideoMode, Property_Base<bool>& moveMode, EditProp<bool>& inspect,
                 PadDroppedSignal& mediaDropSignal, LumaraDialogues& dialogues);
    ~ControlPanel() override;

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }

    // What the inspector tells the user over or instead of its sections
    // (ControlPanelMessages.h).
    class InspectPanel;
    class MovePanel;
    class SavedPanel;
    class DeletedPanel;
    class NewSceneMessage;
    class EmptyScenePanel;

    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    SceneWithLayer& sceneWithLayer;
    VideoSourceWithTransform& videoSourceWithTransform;
    MediaSceneWithIndex& mediaSceneWithIndex;
    OverlaySceneWithIndex& overlaySceneWithIndex;
    LumaraInfo::NDISource& ndiSource;
    EditProp<UIVideoModeType>& uiVideoMode;
    Property_Base<bool>& moveMode;
    EditProp<bool>& inspect;
    PadDroppedSignal& mediaDropSignal;
    LumaraDialogues& dialogues;

    std::unique_ptr<InspectPanel> inspectPanel;
    std::unique_ptr<MovePanel> movePanel;
    std::unique_ptr<SavedPanel> savedPanel;
    std::unique_ptr<DeletedPanel> deletedPanel;
    std::unique_ptr<NewSceneMessage> newSceneMessage;
    std::unique_ptr<EmptyScenePanel> emptyScenePanel;
    std::unique_ptr<FadeToBlackPanel> fadeToBlackPanel;

private:
    std::vector<sigslot::scoped_connection> constructorLinks;
};
