// The Scene Builder: the second window of a video console. It owns the edit
// selection, binds it to the console named by its target, derives from the
// console's button mode, menu page and selected pad what is edited, and
// turns pad presses into selections, moves and file assignments. The live
// picture is drawn by an OpenGL context attached to this component, which
// runs only while the window is on the desktop; once no window has one, the
// GL driver's state (a software renderer's threads) is let go.
// Message thread only, but for the three renderer hooks (OpenGL thread).
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "platform/system/MessageThreadPoster.h"
#include "session/BaseSessionInfo.h"
#include "ui/lumara/editors/TransformHandlesHost.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class ClockTimer;
class ColouredDrawableButton;
class ControlPanel;
class FillComponent;
class LMRProgressOverlay;
class LumaraDialogues;
class LumaraInfo;
class LumaraShowButton;
class MediaLibraryPanel;
class PadsPanel;
class RecStreamViewPanel;
class Session;
class TransitionsPanel;
class VideoPanel;
struct SceneEditSelection;
enum class UIVideoModeType : std::int32_t;

class LumaraSceneBuilderComponent final : public juce::Component,
                                          public TransformHandlesHost,
                                          private juce::OpenGLRenderer
{
public:
    static constexpr int defaultWidth = 1323, defaultHeight = 720;
    static constexpr int editButtonSize = 29;
    // How long a move request leaves the move mode on.
    static constexpr int moveModeEndMs = 100;

    // lastMediaPath: the one application setting the media library uses.
    LumaraSceneBuilderComponent(Session& session, Property_Base<BaseSessionInfo::UID>& target,
                                Property_Base<juce::String>& lastMediaPath, Property_Base<bool>& showWindowOpen,
                                Property_Base<juce::String>& busyText);
    ~LumaraSceneBuilderComponent() override;

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    Property_Base<juce::String>& lastMediaPath;
    Property_Base<bool>& showWindowOpen;
    Property_Base<juce::String>& busyText;

    // For the children and the tests.
    SceneEditSelection& selection() { return *edit; }
    LumaraShowButton& show() { return *showButton; }
    PadsPanel& pads() { return *padsPanel; }
    ControlPanel& inspector() { return *controlPanel; }
    MediaLibraryPanel& library() { return *mediaLibrary; }
    RecStreamViewPanel& statusView() { return *recStreamView; }
    TransitionsPanel& transitions() { return *transitionsPanel; }
    VideoPanel& preview() { return *videoPanel; }
    LumaraDialogues& dialogLayer() { return *dialogues; }
    LMRProgressOverlay& busy() { return *busyOverlay; }
    FillComponent& dim() { return *dimOverlay; }
    ColouredDrawableButton& editPadButton() { return *editButton; }
    // The window's tooltips; there only while the pointer is over the window.
    juce::TooltipWindow* tooltips() { return tooltipWindow ? &*tooltipWindow : nullptr; }
    juce::Rectangle<int> previewBounds() const { return previewArea; }
    int editedPad() const { return editButtonPad; }
    // The preview's context: attached while the window shows, usable once the
    // context turned out to run the preview's shaders.
    bool previewContextAttached() const { return openGLContext.isAttached(); }
    bool previewGLReady() const { return glReady; }
    std::int64_t previewFramesRendered() const { return glFrames; }

private:
    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;
    // No usable context: the notice instead of the picture, the context gone.
    void DropOpenGL();
    // Off the screen: the context has gone (JUCE's doing), then the driver's
    // state once no Scene Builder holds a context.
    void OnShowingChanged();
    void LetTheRendererGo();

    // Binding and modes.
    void OnTargetChanging(BaseSessionInfo::UID next);
    void OnTargetChanged(BaseSessionInfo::UID uid);
    void UpdateUIVideoMode();
    void OnUIVideoModeChanged(UIVideoModeType mode);
    void OnUIVideoModeChanging(UIVideoModeType next);
    void OnButtonModeChanged(int mode);
    void OnInspectChanged(bool on);
    void OnPreviewCurrentChanged(int n);
    void OnBusyTextChanged(const juce::String& text);
    void OnVideoSourceTypeChanged(int type);

    // Selection and pads.
    void SetSelection(int n);
    void ResetSelection();
    void ApplyLayoutTransforms();
    void ApplyLayoutSources();
    void OnSelectedPadChanged(int n);
    void OnScenePress(int k);
    void OnCameraPadPress(int k);
    void OnFadeToBlackPadPress();
    void OnMediaModeChanged();
    void OnOverlayModeChanged(bool on);
    void OnFileDroppedOnPad(int pad, const juce::String& file);
    void UpdatePadHighlights();
    void UpdateEditButton();
    void OnEditButtonClicked();

    bool consoleShown() const;
    LumaraInfo& model();
    void bindOverlay(int o);
    void rebindSelection(int n);

    std::unique_ptr<SceneEditSelection> edit;
    std::unique_ptr<LumaraDialogues> dialogues;
    std::unique_ptr<LumaraShowButton> showButton; // the console's show; opens its window
    std::unique_ptr<MediaLibraryPanel> mediaLibrary;
    std::unique_ptr<RecStreamViewPanel> recStreamView;
    std::unique_ptr<VideoPanel> videoPanel;
    std::unique_ptr<PadsPanel> padsPanel;
    std::unique_ptr<ControlPanel> controlPanel;
    std::unique_ptr<TransitionsPanel> transitionsPanel;
    std::unique_ptr<ColouredDrawableButton> editButton;
    std::unique_ptr<juce::Drawable> inspectIcon;
    std::unique_ptr<FillComponent> dimOverlay;
    std::unique_ptr<LMRProgressOverlay> busyOverlay;
    // JUCE's tooltip window polls the pointer for as long as it exists (its
    // own timer and Desktop's mouse poll): it is made when the pointer comes
    // over the window and goes when the pointer leaves, so an idle window
    // wakes nothing. Drawn by the window's look, inside the window.
    std::optional<juce::TooltipWindow> tooltipWindow;
    class PointerWatch;
    std::unique_ptr<PointerWatch> pointerWatch;
    class ShowingWatch;
    std::unique_ptr<ShowingWatch> showingWatch;
    std::unique_ptr<ClockTimer> moveModeTimer;
    juce::Rectangle<int> previewArea;

    int editButtonPad = -1;
    int savedSelection = -1;
    bool overlayModeWasOn = false;
    int switchingModeValue = 0;

    std::vector<sigslot::scoped_connection> selectionLinks, mediaPadLinks, ndiLinks;
    std::array<sigslot::scoped_connection, 10> targetLinks;
    sigslot::scoped_connection inspectLink;
    std::vector<sigslot::scoped_connection> ownLinks;

    juce::OpenGLContext openGLContext;
    // Written by newOpenGLContextCreated only; false until the preview's
    // resources are made in a context that runs them.
    std::atomic<bool> glReady { false };
    std::atomic<std::int64_t> glFrames { 0 };
    MessageThreadPoster glPoster;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LumaraSceneBuilderComponent)
};
