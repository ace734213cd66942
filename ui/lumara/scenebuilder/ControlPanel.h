// The Scene Builder's inspector: a title row (a title or a field renaming the
// selected item), the accordion of the eight section editors (at most one
// open, scrolled in a viewport), the action buttons DELETE, CANCEL and
// REASSIGN with their confirmations in the window's dialog layer, and the
// message panels over or instead of the sections.
//
// It binds to a console at the first change of target after construction,
// follows that console's menu page and previewed item, and reshapes itself
// from the mode and the edit selection (UpdateTitle). Message thread only.
#pragma once

#include "common/Property.h"
#include "session/BaseSessionInfo.h"
#include "ui/lumara/scenebuilder/PadsPanel.h"
#include "ui/lumara/sceneedit/SceneEditRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class CameraPanel;
class ClockTimer;
class CompositionPanel;
class FadeToBlackPanel;
class KeyingPanel;
class LumaraDialogues;
class MediaPanel;
class NameEditor;
class OverlayPanel;
class PTZPanel;
class SceneAudioPanel;
class TextToggle;
class VideoSourcePanel;
class Session;

class ControlPanel final : public juce::Component, public juce::Button::Listener
{
public:
    ControlPanel(Session& session, Property_Base<BaseSessionInfo::UID>& target, SceneWithLayer& sceneWithLayer,
                 VideoSourceWithTransform& videoSourceWithTransform, MediaSceneWithIndex& mediaSceneWithIndex,
                 OverlaySceneWithIndex& overlaySceneWithIndex, LumaraInfo::NDISource& ndiSource,
                 EditProp<UIVideoModeType>& uiVideoMode, Property_Base<bool>& moveMode, EditProp<bool>& inspect,
                 PadDroppedSignal& mediaDropSignal, LumaraDialogues& dialogues);
    ~ControlPanel() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;
    void OnToggleGroupChanged(ToggleGroup group);
    void OnTargetChanged(BaseSessionInfo::UID uid);
    void OnUIVideoModeChanged(UIVideoModeType mode);
    void OnMenuSelected(const juce::String& page);
    // Title, name link, headers, message panels and buttons for the current
    // mode and selection, then the layout.
    void UpdateTitle();

    // How long the saved and deleted confirmations stay.
    static constexpr int confirmationMs = 1500;

    // What the inspector tells the user over or instead of its sections
    // (ControlPanelMessages.h).
    class InspectPanel;
    class MovePanel;
    class SavedPanel;
    class DeletedPanel;
    class NewSceneMessage;
    class EmptyScenePanel;

    Property_Base<ToggleGroup> toggleGroup { ToggleGroup::None };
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

    juce::Label titleLabel;
    std::unique_ptr<NameEditor> nameEditor;
    std::unique_ptr<TextToggle> inputSourceHeader;
    std::unique_ptr<VideoSourcePanel> videoSourcePanel;
    std::unique_ptr<EmptyScenePanel> emptyScenePanel;
    std::unique_ptr<TextToggle> multisourceHeader;
    std::unique_ptr<CompositionPanel> compositionPanel;
    std::unique_ptr<TextToggle> keyHeader;
    std::unique_ptr<KeyingPanel> keyingPanel;
    std::unique_ptr<TextToggle> mediaHeader;
    std::unique_ptr<MediaPanel> mediaPanel;
    std::unique_ptr<TextToggle> overlayHeader;
    std::unique_ptr<OverlayPanel> overlayPanel;
    std::unique_ptr<TextToggle> ptzHeader;
    std::unique_ptr<PTZPanel> ptzPanel;
    std::unique_ptr<TextToggle> cameraHeader;
    std::unique_ptr<CameraPanel> cameraPanel;
    std::unique_ptr<TextToggle> sceneAudioHeader;
    std::unique_ptr<SceneAudioPanel> sceneAudioPanel;
    std::unique_ptr<FadeToBlackPanel> fadeToBlackPanel;
    juce::Viewport sectionViewport;
    juce::Component sectionContent;
    juce::TextButton deleteButton { "DELETE", "DELETE" };
    juce::TextButton cancelButton { "CANCEL", "CANCEL" };
    juce::TextButton reassignButton { "REASSIGN", "REASSIGN" };
    std::unique_ptr<NewSceneMessage> newSceneMessage;
    std::unique_ptr<DeletedPanel> deletedPanel;
    std::unique_ptr<SavedPanel> savedPanel;
    std::unique_ptr<MovePanel> movePanel;
    std::unique_ptr<InspectPanel> inspectPanel;
    int previousPreviewIndex = -1;
    std::vector<sigslot::scoped_connection> connections;       // the name field's link
    std::vector<sigslot::scoped_connection> targetConnections; // the bound console's menu page and preview

private:
    struct Section;
    // The eight sections in layout order, with their header, panel and group.
    std::vector<Section> Sections();

    void ConfirmDelete();
    void CancelClicked();
    // Shows panel and hides it confirmationMs later; a further call while it
    // shows does not push the hide back.
    void ShowBriefly(juce::Component& panel, ClockTimer& hide);
    void Recolour(bool inspecting);

    std::vector<sigslot::scoped_connection> constructorLinks;
    std::unique_ptr<ClockTimer> deletedHide, savedHide;
    // Dialog answers and hides that outlive the inspector check it first.
    std::shared_ptr<char> alive = std::make_shared<char>();
};
