/*
 * Runs the Scene Builder window around one target console. A change of target first clears the
 * links and the edit selection, then links the new console's model. From there the console's
 * selected pad number is turned into edit records by SetSelection, UpdateUIVideoMode derives the
 * mode that the panels share, and presses on pads go back to the model as new selections or move
 * requests. The preview is drawn by an OpenGL context attached to the whole window, whose
 * callbacks hand work for the message thread to glPoster.
 */
#include "ui/lumara/scenebuilder/LumaraSceneBuilderComponent.h"

#include "common/Chain.h"
#include "common/Clock.h"
#include "common/ThreadChecks.h"
#include "lumara/model/LumaraLayouts.h"
#include "lumara/model/LumaraRecordChains.h"
#include "platform/desktop/X11Display.h"
#include "session/Session.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/common/FillComponent.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LMRProgressOverlay.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/media/MediaLibraryPanel.h"
#include "ui/lumara/mixer/RecStreamViewPanel.h"
#include "ui/lumara/scenebuilder/CameraPanels.h"
#include "ui/lumara/scenebuilder/ControlPanel.h"
#include "ui/lumara/scenebuilder/PadsPanel.h"
#include "ui/lumara/scenebuilder/PreviewRenderer.h"
#include "ui/lumara/scenebuilder/RTSPComponent.h"
#include "ui/lumara/scenebuilder/TransitionsPanel.h"
#include "ui/lumara/scenebuilder/VideoPanel.h"
#include "ui/lumara/sceneedit/SceneEditRecords.h"
#include "ui/lumara/shows/LumaraShowButton.h"

#include <algorithm>

namespace {

constexpr juce::uint32 lockGrey = 0xff575757, movedGreen = 0xff1fef81, targetYellow = 0xffffdf37;
constexpr int sceneSetupModes[] = { 6, 7, 8 };

bool inRange(int v, int low, int high)
{
    return v >= low && v <= high;
}

// The console has two button modes for media: 4, and 13, which lies in the range 11 to 14 that
// counts as inspecting.
bool isMediaButtonMode(int b)
{
    return b == 4 || b == 13;
}

// As for media: 5 is the plain mode and 14 the inspecting one.
bool isOverlayButtonMode(int b)
{
    return b == 5 || b == 14;
}

const char* const editIconSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="17" viewBox="0 0 16 17">
<path d="M11.5 1 L15 4.5 L5 14.5 L1 16 L2.5 12 Z" fill="#FFFFFF"/></svg>)";

const char* const eyeIconSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="27" height="17" viewBox="0 0 27 17">
<path d="M1 8.5 C6 1 21 1 26 8.5 C21 16 6 16 1 8.5 Z" fill="none" stroke="#000000" stroke-width="2"/>
<circle cx="13.5" cy="8.5" r="4" fill="#000000"/></svg>)";

// Three rectangles, the console's scene set-up, and a key hole, its keying.
const char* const sceneSetupIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="55" height="25" viewBox="0 0 55 25">
<g fill="none" stroke="#FF0055" stroke-width="2"><rect x="1" y="1" width="15" height="23"/>
<rect x="20" y="1" width="15" height="23"/><rect x="39" y="1" width="15" height="23"/></g></svg>)";
const char* const keyingIconSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="55" height="35" viewBox="0 0 55 35">
<g fill="none" stroke="#FF0055" stroke-width="2"><circle cx="27.5" cy="12" r="8"/>
<path d="M23.5 19 L21 34 L34 34 L31.5 19"/></g></svg>)";

std::unique_ptr<juce::Drawable> drawableOf(const char* svg)
{
    return createDrawableFromSvg(svg);
}

// Where the edit button sits right of a pad's left edge: the first pad of a
// row at 74, pad j at 79 j + 69.
int editOffset(int j)
{
    // Gives 74, 148, 227, 306: the step to the second pad is 74 and each later one 79.
    return j == 0 ? 74 : 79 * j + 69;
}

} // namespace

// Every pointer event in the window's content: the tooltip window comes with
// the pointer and goes with it.
class LumaraSceneBuilderComponent::PointerWatch final : public juce::MouseListener
{
public:
    // The true asks for the events of nested children as well, without which only the bare
    // background would report.
    explicit PointerWatch(LumaraSceneBuilderComponent& b) : builder(b) { builder.addMouseListener(this, true); }
    ~PointerWatch() override { builder.removeMouseListener(this); }

    void mouseEnter(const juce::MouseEvent&) override
    {
        // Enter arrives again for each child the pointer crosses, so an existing tooltip window is
        // kept.
        auto& tips = builder.tooltipWindow;
        if (tips)
            return;
        tips.emplace();
        // The tooltip lies inside the window, so it must let clicks through to what is under it.
        tips->setInterceptsMouseClicks(false, false);
        builder.addChildComponent(*tips);
    }
    void mouseExit(const juce::MouseEvent&) override
    {
        // JUCE names the component the pointer went to before this call.
        if (!builder.isMouseOver(true))
            builder.tooltipWindow.reset();
    }

private:
    LumaraSceneBuilderComponent& builder;
};

// JUCE detaches the context when the window leaves the screen (hidden, off
// the desktop), and attaches it again when it comes back; this sees both.
class LumaraSceneBuilderComponent::ShowingWatch final : public juce::ComponentMovementWatcher
{
public:
    explicit ShowingWatch(LumaraSceneBuilderComponent& b) : juce::ComponentMovementWatcher(&b), builder(b) {}

    void componentMovedOrResized(bool, bool) override {}
    void componentPeerChanged() override { builder.OnShowingChanged(); }
    void componentVisibilityChanged() override { builder.OnShowingChanged(); }
    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;

private:
    LumaraSceneBuilderComponent& builder;
};

namespace {

// Every Scene Builder of the process: the renderer's state is let go only
// while none has a context.
std::vector<const LumaraSceneBuilderComponent*>& builders()
{
    // A function-local static, built at first use, so it is ready whichever window comes first.
    static std::vector<const LumaraSceneBuilderComponent*> all;
    return all;
}

} // namespace

// The order of construction matters: dialogues comes before the media library and the inspector
// that hold a reference to it, and padsPanel before controlPanel, which is given its moveMode and
// padDropped. Links are made once the panels exist, and the OpenGL context is attached after that,
// because its callbacks use videoPanel.
LumaraSceneBuilderComponent::LumaraSceneBuilderComponent(Session& s, Property_Base<BaseSessionInfo::UID>& t,
                                                         Property_Base<juce::String>& mediaPath,
                                                         Property_Base<bool>& showOpen,
                                                         Property_Base<juce::String>& busy)
    : session(s),
      target(t),
      lastMediaPath(mediaPath),
      showWindowOpen(showOpen),
      busyText(busy),
      edit(std::make_unique<SceneEditSelection>())
{
    dialogues = std::make_unique<LumaraDialogues>();
    showButton = std::make_unique<LumaraShowButton>(session, target, showWindowOpen, busyText,
                                                    GetLumaraFontOfHeight(1.0f));
    // The settings live above this layer; the folder reaches them through lastMediaPath.
    mediaLibrary = std::make_unique<MediaLibraryPanel>(session, target, *dialogues, nullptr);
    recStreamView = std::make_unique<RecStreamViewPanel>(session, target);
    auto& e = *edit;
    videoPanel = std::make_unique<VideoPanel>(session, target, e.sceneWithLayer, e.videoSourceWithTransform,
                                              e.overlaySceneWithIndex, e.mediaSceneWithIndex, e.uiVideoMode);
    padsPanel = std::make_unique<PadsPanel>(session, target);
    controlPanel = std::make_unique<ControlPanel>(
        session, target, e.sceneWithLayer, e.videoSourceWithTransform, e.mediaSceneWithIndex, e.overlaySceneWithIndex,
        e.ndiSource, e.uiVideoMode, padsPanel->moveMode, e.inspect, padsPanel->padDropped, *dialogues);
    transitionsPanel = std::make_unique<TransitionsPanel>(session, target);
    editButton = std::make_unique<ColouredDrawableButton>(ColouredDrawableButton::ellipse, session.clock());
    dimOverlay = std::make_unique<FillComponent>(juce::Colour(0xcc000000), FillComponent::rectangle, 3.0f);
    busyOverlay = std::make_unique<LMRProgressOverlay>();
    inspectIcon = drawableOf(eyeIconSvg);
    if (inspectIcon != nullptr)
        inspectIcon->replaceColour(juce::Colours::black, juce::Colour(0xff1fef81));
    // The timer stops itself first, so each start ends move mode once instead of repeating.
    moveModeTimer = std::make_unique<ClockTimer>(session.clock(), [this] {
        moveModeTimer->stop();
        padsPanel->moveMode.set(false);
    });

    setOpaque(true);
    setWantsKeyboardFocus(true);
    addAndMakeVisible(*showButton);
    addAndMakeVisible(*mediaLibrary);
    mediaLibrary->shown.set(true);
    addAndMakeVisible(*recStreamView);
    addAndMakeVisible(*videoPanel);
    addAndMakeVisible(*controlPanel);
    addAndMakeVisible(*transitionsPanel);
    addAndMakeVisible(*padsPanel);

    if (auto icon = drawableOf(editIconSvg))
    {
        icon->replaceColour(juce::Colours::white, juce::Colours::black);
        editButton->setImages(icon.get());
    }
    editButton->edgeIndentProportion.set(0.2f);
    editButton->setColours(juce::Colour(0xffb7b7b7), juce::Colour(0xffb7b7b7), juce::Colour(0x00000000),
                           juce::Colour(0x00000000));
    editButton->setOpaque(false);
    editButton->setSize(editButtonSize, editButtonSize);
    // Brings the button's own enter and exit to mouseEnter and mouseExit below, which decide again
    // whether it stays visible.
    editButton->addMouseListener(this, false);
    editButton->onClick = [this] { OnEditButtonClicked(); };
    addChildComponent(*editButton);
    // Added after the panels and so stacked above them: dialogs lowest, then the dimming, then the
    // busy overlay.
    addChildComponent(*dialogues);
    addChildComponent(*dimOverlay);
    addChildComponent(*busyOverlay);
    pointerWatch = std::make_unique<PointerWatch>(*this);

    auto& p = *padsPanel;
    // changing is heard while target still holds the old console, changed once it holds the new
    // one; unbinding and binding are split between the two.
    ownLinks.emplace_back(target.changing.connect([this](BaseSessionInfo::UID next) { OnTargetChanging(next); }));
    ownLinks.emplace_back(target.changed.connect([this](BaseSessionInfo::UID uid) { OnTargetChanged(uid); }));
    ownLinks.emplace_back(e.uiVideoMode.changed.connect([this](UIVideoModeType m) { OnUIVideoModeChanged(m); }));
    ownLinks.emplace_back(e.uiVideoMode.changing.connect([this](UIVideoModeType m) { OnUIVideoModeChanging(m); }));
    ownLinks.emplace_back(showWindowOpen.changed.connect([this](bool open) {
        dimOverlay->toFront(false);
        dimOverlay->setVisible(open);
    }));
    // The media index is an input of the derived mode, so the mode is worked out again when an
    // index changes.
    ownLinks.emplace_back(e.mediaSceneWithIndex.index.changed.connect([this](int) { UpdateUIVideoMode(); }));
    ownLinks.emplace_back(e.overlaySceneWithIndex.index.changed.connect([this](int) { UpdateUIVideoMode(); }));
    ownLinks.emplace_back(p.inputButtonClicked.connect([this](size_t k) { OnCameraPadPress(int(k)); }));
    ownLinks.emplace_back(p.scenePadClicked.connect([this](size_t k) { OnScenePress(int(k)); }));
    ownLinks.emplace_back(p.blackButtonClicked.connect([this] { OnFadeToBlackPadPress(); }));
    ownLinks.emplace_back(p.hoveredButton.changed.connect([this](int) { UpdateEditButton(); }));
    ownLinks.emplace_back(p.mediaMode.changed.connect([this](bool) { OnMediaModeChanged(); }));
    ownLinks.emplace_back(p.padDropped.connect(
        [this](const std::pair<int, juce::String>& drop) { OnFileDroppedOnPad(drop.first, drop.second); }));
    ownLinks.emplace_back(p.overlayMode.changed.connect([this](bool on) { OnOverlayModeChanged(on); }));
    ownLinks.emplace_back(p.moveMode.changed.connect([this](bool) {
        UpdatePadHighlights();
        // Move targets are pads, not items to edit.
        UpdateEditButton();
    }));

    // The renderer's threads give their heaps' free ends back as they free
    // them: closing keeps no more than glibc's pad of each heap they took.
    trimOpenGLThreadsHeapsAsTheyFree();
    // Version and renderer are set before attachTo, since JUCE needs both by the time it creates
    // the context.
    openGLContext.setOpenGLVersionRequired(juce::OpenGLContext::openGL3_2);
    openGLContext.setRenderer(this);
    repaint();
    openGLContext.attachTo(*this);
    builders().push_back(this);
    showingWatch = std::make_unique<ShowingWatch>(*this);
    // Continuous while the picture moves; otherwise a frame only when
    // something changed, so an idle window wakes nothing (unpaced on Linux,
    // continuous repainting runs as fast as the renderer can go).
    ownLinks.emplace_back(videoPanel->previewSurface->streaming.changed.connect([this](bool moving) {
        // The extra trigger draws one more frame when streaming stops, so the last state is not
        // left undrawn.
        openGLContext.setContinuousRepainting(moving);
        openGLContext.triggerRepaint();
    }));

    videoPanel->shown.set(true);
    chainCopy(lastMediaPath, mediaLibrary->lastMediaFolder, ownLinks);
    // The link below reports later changes only, so the present target is handed over here.
    mediaLibrary->uid.set(target.get());
    ownLinks.emplace_back(target.changed.connect([this](BaseSessionInfo::UID uid) { mediaLibrary->uid.set(uid); }));
    // Comes last because it runs resized, which places every panel and so needs them all built.
    setSize(defaultWidth, defaultHeight);
}

// Takes things down in the reverse sense of the constructor: first what can call in from outside,
// then the links, then the helpers. The panels themselves go afterwards with the members, when
// nothing here listens to them any more.
LumaraSceneBuilderComponent::~LumaraSceneBuilderComponent()
{
    // The OpenGL thread ends here, its hooks with it; a fallback it posted
    // never runs.
    showingWatch.reset();
    openGLContext.detach();
    // After the detach no context callback can post again, so cancelling now leaves nothing
    // pending that would use this object.
    glPoster.cancel();
    builders().erase(std::find(builders().begin(), builders().end(), this));
    ownLinks.clear();
    for (auto& link : targetLinks)
        link.disconnect();
    inspectLink.disconnect();
    // Called before ndiLinks is cleared, while edit->ndiSource is still linked to the console's
    // record. The same order is kept in OnTargetChanging and OnVideoSourceTypeChanged.
    StopCameraMoves(edit->ndiSource);
    ndiLinks.clear();
    mediaPadLinks.clear();
    selectionLinks.clear();
    pointerWatch.reset();
    tooltipWindow.reset();
    moveModeTimer.reset();
}

bool LumaraSceneBuilderComponent::consoleShown() const
{
    return !target.get().isNone();
}

// Needs a bound console, so code that may run with none asks consoleShown first. The model is
// looked up at each call, so no reference to a previous console is kept.
LumaraInfo& LumaraSceneBuilderComponent::model()
{
    return GetLumaraInfo(session, target.get());
}

// --- binding and modes -------------------------------------------------------

void LumaraSceneBuilderComponent::OnTargetChanging(BaseSessionInfo::UID)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    mediaPadLinks.clear();
    StopCameraMoves(edit->ndiSource);
    ndiLinks.clear();
    // The old console's links are cut before the selection is reset, so its signals cannot fill
    // the records again.
    for (auto& link : targetLinks)
        link.disconnect();
    inspectLink.disconnect();
    moveModeTimer->stop();
    ResetSelection();
    // Must follow ResetSelection: clearing the media index there can run UpdateUIVideoMode, which
    // would derive a mode from the old console again. Leaving a lock mode also closes its dialog,
    // through OnUIVideoModeChanging.
    edit->uiVideoMode.set(UIVideoModeType::Idle);
    busyOverlay->shown.set(false);
}

void LumaraSceneBuilderComponent::OnTargetChanged(BaseSessionInfo::UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    dialogues->setVisible(false);
    // With no console the window stays in the cleared state that OnTargetChanging left.
    if (uid.isNone())
        return;
    auto& m = model();
    auto& e = *edit;
    // Each link has a fixed slot in targetLinks, which OnTargetChanging disconnects as a whole.
    targetLinks[0] = busyText.changed.connect([this](const juce::String& text) { OnBusyTextChanged(text); });
    targetLinks[1] = m.selectedScene.changed.connect([this](int n) { OnSelectedPadChanged(n); });
    targetLinks[2] = m.uiButtonMode.changed.connect([this](LumaraInfo::eButtonMode b) { OnButtonModeChanged(int(b)); });
    targetLinks[3] = m.menuSelected.changed.connect([this](const juce::String&) { UpdateUIVideoMode(); });
    targetLinks[4] = m.unsavedScene.changed.connect([this](bool) { UpdateUIVideoMode(); });
    targetLinks[5] = m.deviceSettings.pipLayoutType.changed.connect([this](int) { ApplyLayoutTransforms(); });
    targetLinks[6] = m.deviceSettings.pipLayoutElements.changed.connect(
        [this](const std::map<int, LumaraInfo::PipLayoutElement>&) { ApplyLayoutSources(); });
    targetLinks[7] = m.switchingMode.changed.connect([this](LumaraInfo::SwitchingModeType mode) {
        switchingModeValue = int(mode);
        repaint();
    });
    targetLinks[8] = m.pvwcurrent.changed.connect([this](int n) { OnPreviewCurrentChanged(n); });

    // The links above report only later changes, so from here the present values are applied by
    // hand.
    OnBusyTextChanged(busyText.get());
    const int b = int(m.uiButtonMode.get());
    // Button modes 11 to 14 mean the console is inspecting. inspectLink is not connected until the
    // end of this method, so setting the flag here does not run OnInspectChanged, which would set
    // pvwcurrent to -1 before it is read below.
    e.inspect.set(b > 10 && b <= 14);
    UpdateUIVideoMode();
    rebindSelection(m.selectedScene.get());
    switchingModeValue = int(m.switchingMode.get());
    repaint();
    // While inspecting, the selection follows pvwcurrent. If the number differs, selectedScene's
    // link binds the selection again.
    if (e.inspect.get())
        m.selectedScene.set(m.pvwcurrent.get());

    // Each media pad first takes the present state and is then linked. k is captured by value, as
    // the links outlive the loop.
    for (std::size_t k = 0; k < m.mediaScenes.size(); ++k)
    {
        auto& media = m.mediaScenes[k];
        padsPanel->mediaActive[k].set(media.aux_flag.get());
        padsPanel->mediaProgress[k].set(media.aux_value.get());
        mediaPadLinks.emplace_back(
            media.aux_flag.changed.connect([this, k](bool on) { padsPanel->mediaActive[k].set(on); }));
        mediaPadLinks.emplace_back(
            media.aux_value.changed.connect([this, k](float v) { padsPanel->mediaProgress[k].set(v); }));
    }

    auto& input = e.videoSourceWithTransform.videoSource;
    // Selecting another input copies its type into this edit record, so listening here moves the
    // NDI link along with the selection.
    targetLinks[9] = input.type.changed.connect(
        [this](LumaraInfo::VideoSourceType type) { OnVideoSourceTypeChanged(int(type)); });
    OnVideoSourceTypeChanged(int(input.type.get()));
    inspectLink = e.inspect.changed.connect([this](bool on) { OnInspectChanged(on); });
}

void LumaraSceneBuilderComponent::UpdateUIVideoMode()
{
    auto& m = model();
    UIVideoModeInputs in;
    in.selectedPad = m.selectedScene.get();
    in.buttonMode = int(m.uiButtonMode.get());
    in.menu = m.menuSelected.get();
    in.unsavedScene = m.unsavedScene.get();
    in.mediaMode = padsPanel->mediaMode.get();
    in.overlayMode = padsPanel->overlayMode.get();
    in.mediaIndex = edit->mediaSceneWithIndex.index.get();
    // The range is tested first because selectedPad also carries numbers that are no scene, such
    // as -1 or -65, which must not index scenes. Those count as empty.
    in.sceneEmpty = !inRange(in.selectedPad, 0, 6) || sceneHasNoLayer(m.scenes[std::size_t(in.selectedPad)]);
    edit->uiVideoMode.set(deriveUIVideoMode(in));
}

void LumaraSceneBuilderComponent::OnUIVideoModeChanging(UIVideoModeType next)
{
    const auto locked = [](UIVideoModeType m) {
        return m == UIVideoModeType::SceneSetupLock || m == UIVideoModeType::KeyingSetupLock;
    };
    // Only leaving both locks closes the dialog. Going from one lock to the other keeps it, as
    // OnUIVideoModeChanged then fills it anew.
    if (locked(edit->uiVideoMode.get()) && !locked(next))
        dialogues->setVisible(false);
}

// Reacts to the derived mode: a lock opens a dialog that can cancel the set-up on the console, and
// every change refreshes the edit button and the pad colours.
void LumaraSceneBuilderComponent::OnUIVideoModeChanged(UIVideoModeType mode)
{
    const bool scene = mode == UIVideoModeType::SceneSetupLock;
    if (scene || mode == UIVideoModeType::KeyingSetupLock)
    {
        auto pulse = [this, scene] {
            // The answer comes whenever the user gives it, and the console may be gone by then.
            if (!consoleShown())
                return;
            auto& m = model();
            auto& flag = scene ? m.cancelSceneSetup : m.cancelKeyingSetup;
            // Raised and lowered at once, so the flag is down again and the next cancel is a
            // change too.
            flag.set(true);
            flag.set(false);
        };
        dialogues->ShowOkCancel(
            scene ? "SCENE SETUP IS ACTIVE ON YOUR\n LUMARA DEVICE."
                  : "KEYING SETUP IS ACTIVE ON YOUR\n LUMARA DEVICE.",
            "CANCEL SETUP", "", std::move(pulse), [] {}, juce::Colour(0xffff0055), juce::Colour(0x00000000),
            drawableOf(scene ? sceneSetupIconSvg : keyingIconSvg),
            scene ? juce::Point<int>(54, 25) : juce::Point<int>(54, 35));
    }
    UpdateEditButton();
    UpdatePadHighlights();
}

void LumaraSceneBuilderComponent::OnButtonModeChanged(int b)
{
    // If this flips inspect, OnInspectChanged has already derived the mode. The call below covers
    // changes within one state, such as from 4 to 5.
    edit->inspect.set(b > 10 && b <= 14);
    UpdateUIVideoMode();
}

// Entering inspection remembers the selected pad and leaving it puts that pad back, since in
// between the selection follows the console's previewed item.
void LumaraSceneBuilderComponent::OnInspectChanged(bool on)
{
    auto& m = model();
    if (on)
    {
        savedSelection = m.selectedScene.get();
        // inspect already reads true here, so when this changes pvwcurrent,
        // OnPreviewCurrentChanged passes the -1 on and nothing stays selected until the console
        // names an item.
        m.pvwcurrent.set(-1);
    }
    else
    {
        // setAlways, because the pad must be bound again even if its number is the one already
        // held.
        m.selectedScene.setAlways(savedSelection);
        savedSelection = -1;
    }
    UpdateUIVideoMode();
    repaint();
}

void LumaraSceneBuilderComponent::OnPreviewCurrentChanged(int n)
{
    if (edit->inspect.get())
        model().selectedScene.set(n);
}

// An empty text hides the overlay. shown is set last, so the overlay has its title and flags
// before it appears.
void LumaraSceneBuilderComponent::OnBusyTextChanged(const juce::String& text)
{
    busyOverlay->title.set(text);
    busyOverlay->closable.set(false);
    busyOverlay->hideBar.set(true);
    busyOverlay->progress.set(-1.0f);
    busyOverlay->shown.set(text.isNotEmpty());
}

void LumaraSceneBuilderComponent::OnVideoSourceTypeChanged(int type)
{
    StopCameraMoves(edit->ndiSource);
    ndiLinks.clear();
    // Types 8 to 11 stand for the four entries of ndiSources: type 10 links entry 2. Any other
    // type leaves the edit record unlinked.
    if (inRange(type, 8, 11) && consoleShown())
        chainCopy(model().ndiSources[std::size_t(type - 8)], edit->ndiSource, ndiLinks);
}

// --- selection and pads ------------------------------------------------------

void LumaraSceneBuilderComponent::ResetSelection()
{
    auto& e = *edit;
    padsPanel->selectedButton.set(-1);
    // Cut first, so that emptying the edit records below cannot travel along the links into the
    // console's own records.
    selectionLinks.clear();
    auto& input = e.videoSourceWithTransform;
    input.videoSource.Assign(LumaraInfo::VideoSource());
    input.adjusting.set(false);
    input.transform.set(LumaraInfo::TransformInfo());
    auto& scene = e.sceneWithLayer;
    // Held to the end of the method, as the scene's fields change one after another.
    // ApplyLayoutTransforms stands back while scene.binding is set.
    SceneBindingGuard guard(scene);
    scene.scene.Assign(LumaraInfo::Scene());
    scene.sceneIndex.set(-1);
    scene.currentLayer.set(-1);
    scene.hoveredLayer.set(-1);
    e.mediaSceneWithIndex.mediaScene.Assign(LumaraInfo::MediaScene());
    // The overlay's record and index are left alone on purpose: SetSelection reads that index
    // after this reset to bind the same overlay again.
    e.mediaSceneWithIndex.index.set(-1);
}

// Needs o from 0 to 6, and a selection already reset, since it adds to selectionLinks without
// clearing them. The pad buttons count from 1, so overlay 0 lights button 1.
void LumaraSceneBuilderComponent::bindOverlay(int o)
{
    chainCopy(model().overlays[std::size_t(o)], edit->overlaySceneWithIndex.overlay, selectionLinks);
    padsPanel->selectedButton.set(o + 1);
}

// Turns the console's single pad number into the matching edit record. The number's range tells
// the kind: 0 to 6 are scenes, -65 to -60 inputs, -1065 to -1059 media and -2065 to -2059
// overlays. The old selection is reset even when there is nothing to bind, so a number outside
// these ranges selects no scene, input or media item.
void LumaraSceneBuilderComponent::SetSelection(int n)
{
    ResetSelection();
    if (!consoleShown())
        return;
    auto& m = model();
    auto& e = *edit;
    const bool media = padsPanel->mediaMode.get(), overlay = padsPanel->overlayMode.get();
    const int o = e.overlaySceneWithIndex.index.get();
    if (inRange(n, 0, 6))
    {
        // Media and overlay modes use the same seven pads, so a scene number binds a scene only
        // outside both. In overlay mode the overlay chosen before stays bound; in media mode
        // nothing is bound.
        if (!media && !overlay)
        {
            auto& scene = e.sceneWithLayer;
            SceneBindingGuard guard(scene);
            scene.sceneIndex.set(n);
            // An empty scene is selected but not linked, so the record stays blank as
            // ResetSelection left it.
            if (!sceneHasNoLayer(m.scenes[std::size_t(n)]))
                chainCopy(m.scenes[std::size_t(n)], scene.scene, selectionLinks);
            padsPanel->selectedButton.set(n + 1);
        }
        else if (overlay && inRange(o, 0, 6))
            bindOverlay(o);
        return;
    }
    if (inRange(n, -65, -60))
    {
        // -63 gives input 2 and button 10; the inputs light buttons 8 to 13, after the seven pads.
        const int k = n + 65;
        chainCopy(m.videoSources[std::size_t(k)], e.videoSourceWithTransform.videoSource, selectionLinks);
        padsPanel->selectedButton.set(k + 8);
        return;
    }
    if (media && inRange(n, -1065, -1059))
    {
        // -1063 gives media item 2 and button 3. Outside media mode these numbers are ignored.
        const int k = n + 1065;
        e.mediaSceneWithIndex.index.set(k);
        chainCopy(m.mediaScenes[std::size_t(k)], e.mediaSceneWithIndex.mediaScene, selectionLinks);
        padsPanel->selectedButton.set(k + 1);
        return;
    }
    if (!overlay)
        return;
    if (inRange(n, -2065, -2059))
    {
        const int k = n + 2065;
        e.overlaySceneWithIndex.index.set(k);
        // Picking an overlay, even the same one again, starts with editing off.
        e.overlaySceneWithIndex.editing.set(false);
        bindOverlay(k);
    }
    else if (inRange(o, 0, 6))
        bindOverlay(o);
}

// The one path for a new or repeated selection. The records are bound first, because the mode
// depends on the media index and both layout steps act only when no scene index was set.
void LumaraSceneBuilderComponent::rebindSelection(int n)
{
    // The item being moved is about to change, so a pending move ends here.
    padsPanel->moveMode.set(false);
    SetSelection(n);
    UpdateUIVideoMode();
    ApplyLayoutTransforms();
    ApplyLayoutSources();
}

void LumaraSceneBuilderComponent::OnSelectedPadChanged(int n)
{
    rebindSelection(n);
}

void LumaraSceneBuilderComponent::ApplyLayoutTransforms()
{
    auto& scene = edit->sceneWithLayer;
    // A selected scene has a layout of its own. The console's current layout is shown only when
    // none is selected, and not while the record is being refilled.
    if (scene.binding || scene.sceneIndex.get() != -1)
        return;
    auto& m = model();
    scene.scene.layout.set(m.deviceSettings.pipLayoutType.get());
    const int wanted = scene.scene.layout.get();
    const LumaraLayouts::Layout* layout = nullptr;
    int count = 0;
    // The layout number counts on through all groups: with groups of 4 and 3 layouts, number 5 is
    // the second layout of the second group.
    for (const auto& group : session.GetLumaraLayouts(target.get()).layoutGroups)
        for (const auto& l : group.layouts)
            if (count++ == wanted && layout == nullptr)
                layout = &l;
    // An unknown number leaves the layers as they were.
    if (layout == nullptr)
        return;
    auto& layers = scene.scene.layers;
    // A console layout may list more rectangles than a scene has layers.
    const std::size_t used = std::min(layout->elements.size(), layers.size());
    for (std::size_t j = 0; j < used; ++j)
    {
        const auto& el = layout->elements[j];
        LumaraInfo::TransformInfo t;
        t.frame = kFullFrame();
        t.crop = kFullFrame().toFloat();
        // The size is the cropped part times the scale, cut to whole pixels: a crop from 480 to
        // 1440 at scale 0.5 is 480 wide.
        t.placement = { el.left, el.top, int(float(el.cropR - el.cropL) * el.scale),
                        int(float(el.cropB - el.cropT) * el.scale) };
        t.corners = 0.0f;
        auto& layer = layers[j];
        // Compared first, so applying the same layout again writes nothing. rebindSelection does
        // that on each selection without a scene.
        if (!(layer.transform.get() == t))
            layer.transform.set(t);
        if (layer.id.get() != int(j))
            layer.id.set(int(j));
    }
    // An id of -1 marks the layers that the layout does not use, which may be left from a larger
    // one.
    for (std::size_t j = used; j < layers.size(); ++j)
        if (layers[j].id.get() != -1)
            layers[j].id.set(-1);
}

void LumaraSceneBuilderComponent::ApplyLayoutSources()
{
    auto& scene = edit->sceneWithLayer;
    if (scene.sceneIndex.get() != -1)
        return;
    auto& layers = scene.scene.layers;
    for (const auto& [k, element] : model().deviceSettings.pipLayoutElements.get())
    {
        // The map's keys are layer positions, and one beyond the scene's layers has nowhere to go.
        if (!inRange(k, 0, int(layers.size()) - 1))
            continue;
        auto& layer = layers[std::size_t(k)];
        layer.id.set(k);
        // Kinds other than 0 to 3 are treated as 0.
        int type = inRange(element.kind, 0, 3) ? element.kind : 0;
        int index = 0;
        if (type == 1 || type == 2)
        {
            // Kinds 1 and 2 carry a number counted from 1 in their text: "3" becomes index 2. Kind
            // 1 accepts 1 to 6 and kind 2 accepts 1 to 7; anything else, such as "0", "12" or "A",
            // falls back to kind 0. At most three digits are read, so the conversion cannot
            // overflow.
            const auto digits = element.text.trim();
            const bool numeric = digits.isNotEmpty() && digits.length() <= 3 && digits.containsOnly("0123456789");
            index = numeric ? digits.getIntValue() - 1 : -1;
            if (!inRange(index, 0, type == 1 ? 5 : 6))
                type = index = 0;
        }
        const MultiLayerSource source { type, index, element.text };
        if (!(layer.source.get() == source))
            layer.source.set(source);
    }
}

// One press on pad k means different things by state. In move mode it names the destination of the
// current item; otherwise it selects the scene, media item or overlay on that pad, depending on
// the console's button mode.
void LumaraSceneBuilderComponent::OnScenePress(int k)
{
    auto& m = model();
    auto& e = *edit;
    const bool moving = padsPanel->moveMode.get();
    // While inspecting, only the pad that was selected before still answers, unless a move is
    // under way.
    if (!moving && e.inspect.get() && k != savedSelection)
        return;
    const int b = int(m.uiButtonMode.get());
    // During a transition, presses for scenes and media are dropped. Overlays are selected
    // regardless, as their branch does not ask.
    const bool transitioning = m.sceneTransitionStatus.get().third == 3;
    // A move needs an item to move: from -1 would ask the console to move
    // nothing.
    const auto requestMove = [&](Property_Base<int>& from, auto& signal) {
        // With item 2 selected, a press on pad 5 signals (2, 5); a press on pad 2 itself signals
        // nothing.
        const int f = from.get();
        if (inRange(f, 0, 6) && f != k)
            signal(std::pair<int, int>(f, k));
    };
    if (isMediaButtonMode(b))
    {
        // The item to move comes from the edit selection and not from selectedScene, whose numbers
        // are shifted for media and overlays: pad 2 is -1063 or -2063 there.
        if (moving)
            requestMove(e.mediaSceneWithIndex.index, m.moveMediaFile);
        else if (!transitioning)
            m.selectedScene.setAlways(k - 1065);
    }
    else if (isOverlayButtonMode(b))
    {
        if (moving)
            requestMove(e.overlaySceneWithIndex.index, m.moveOverlayFile);
        else
            m.selectedScene.setAlways(k - 2065);
    }
    else
    {
        if (moving)
            requestMove(e.sceneWithLayer.sceneIndex, m.moveScene);
        else if (!transitioning)
            m.selectedScene.setAlways(k);
    }
    // Move mode ends by the timer and not here, also when the press moved nothing, so the pad
    // colours stay for moveModeEndMs.
    if (moving)
        moveModeTimer->start(moveModeEndMs);
}

void LumaraSceneBuilderComponent::OnCameraPadPress(int k)
{
    // Inputs 0 to 5 become -65 to -60, the range SetSelection reads as inputs.
    if (!edit->inspect.get())
        model().selectedScene.set(k - 65);
}

void LumaraSceneBuilderComponent::OnFadeToBlackPadPress()
{
    // A press on this pad opens the settings only while inspecting; otherwise the edit button on
    // the pad does it.
    if (edit->inspect.get())
        edit->uiVideoMode.set(UIVideoModeType::FadeToBlack);
}

void LumaraSceneBuilderComponent::OnMediaModeChanged()
{
    // While inspecting, the selection belongs to the console, so a mode change must not touch it.
    if (edit->inspect.get())
        return;
    // Media mode opens and closes with no item chosen. The pad number is then read again, because
    // the same number can mean a scene in one mode and nothing in the other.
    edit->mediaSceneWithIndex.index.set(-1);
    rebindSelection(model().selectedScene.get());
    UpdateEditButton();
}

void LumaraSceneBuilderComponent::OnOverlayModeChanged(bool on)
{
    if (edit->inspect.get())
        return;
    edit->overlaySceneWithIndex.index.set(-1);
    auto& m = model();
    // Choosing overlays overwrites selectedScene, so the pad from before is kept. Entering from
    // scene 2 and picking overlay 0 makes it -2065, and leaving sets it back to 2.
    if (on)
        savedSelection = m.selectedScene.get();
    if (overlayModeWasOn)
    {
        m.selectedScene.set(savedSelection);
        savedSelection = -1;
    }
    overlayModeWasOn = on;
    UpdateEditButton();
}

void LumaraSceneBuilderComponent::OnFileDroppedOnPad(int pad, const juce::String& file)
{
    auto& m = model();
    const int b = int(m.uiButtonMode.get());
    // The button mode decides what the file becomes: a media item, or an overlay whose source is
    // of type 3 with the file as its text. In other modes the drop is ignored.
    if (isMediaButtonMode(b))
        m.mediaSceneFileRequest(std::pair<int, juce::String>(pad, file));
    else if (isOverlayButtonMode(b))
        m.overlaySourceRequest(std::pair<int, MultiLayerSource>(pad, MultiLayerSource { 3, 0, file }));
}

void LumaraSceneBuilderComponent::UpdatePadHighlights()
{
    auto& e = *edit;
    const auto mode = e.uiVideoMode.get();
    const bool locked = mode == UIVideoModeType::SceneSetupLock || mode == UIVideoModeType::KeyingSetupLock;
    const juce::Colour none(0x00000000);
    // The eighth colour is handled apart from the seven pads: a lock greys it too, but it is no
    // move target and gets no move colour.
    padsPanel->padColours[7].set(locked ? juce::Colour(lockGrey) : none);
    // Media mode is asked first, then overlay mode, so the index matches what the seven pads show.
    // The pad holding it turns green in move mode and the others yellow.
    const int item = padsPanel->mediaMode.get()     ? e.mediaSceneWithIndex.index.get()
                     : padsPanel->overlayMode.get() ? e.overlaySceneWithIndex.index.get()
                                                    : e.sceneWithLayer.sceneIndex.get();
    for (int i = 0; i < 7; ++i)
    {
        juce::Colour c = none;
        if (locked)
            c = juce::Colour(lockGrey);
        else if (padsPanel->moveMode.get())
            c = juce::Colour(item == i ? movedGreen : targetYellow);
        padsPanel->padColours[std::size_t(i)].set(c);
    }
}

// Places the round edit button on the hovered pad's corner and shows it only if that pad has
// something to edit. It runs on hover, mode and size changes and when the pointer enters or leaves
// the button.
void LumaraSceneBuilderComponent::UpdateEditButton()
{
    auto& button = *editButton;
    if (padsPanel->moveMode.get())
    {
        button.setVisible(false);
        return;
    }
    // The button lies over the pad, so moving onto it can end the pad's hover. Without this test
    // it would vanish under the pointer before a click.
    if (button.isVisible() && (button.isMouseOver(true) || button.isMouseButtonDown(true)))
        return;
    const int d = padsPanel->hoveredButton.get();
    if (d == -1)
    {
        button.setVisible(false);
        return;
    }
    // Kept for the click, since by then the pointer is on the button and hoveredButton may say
    // something else.
    editButtonPad = d;
    const auto origin = padsPanel->getPosition();
    const int half = editButtonSize / 2;
    auto& m = model();
    if (inRange(d, LumaraButtonId::firstScene, LumaraButtonId::firstScene + 6))
    {
        const auto j = std::size_t(d - LumaraButtonId::firstScene);
        bool content = false;
        if (padsPanel->mediaMode.get())
        {
            const auto path = m.mediaScenes[j].file_path.get();
            // A path of "/" counts as no file, just like an empty one.
            content = path.isNotEmpty() && path != "/";
        }
        else if (padsPanel->overlayMode.get())
            content = !isEmptyLayerSource(m.overlays[j].source.get());
        else
            content = !sceneHasNoLayer(m.scenes[j]);
        // Subtracting half the button's size puts its centre, not its corner, on the computed
        // point. Inputs and the black button lie in the row 74 lower.
        button.setTopLeftPosition(origin.x + padsPanel->scenePads[0]->getX() + editOffset(int(j)) - half,
                                  origin.y - half);
        button.setVisible(content);
    }
    else if (inRange(d, LumaraButtonId::firstInput, LumaraButtonId::firstInput + 5))
    {
        const int j = d - LumaraButtonId::firstInput;
        button.setTopLeftPosition(origin.x + padsPanel->inputButtons[0]->getX() + editOffset(j) - half,
                                  origin.y - half + 74);
        // Inputs can be edited at any time, so unlike scene pads they are not checked for content.
        button.setVisible(true);
    }
    else if (d == LumaraButtonId::black)
    {
        button.setTopLeftPosition(origin.x + padsPanel->blackButton->getX() + 74 - half, origin.y - half + 74);
        button.setVisible(true);
    }
    else
        button.setVisible(false);
    if (button.isVisible())
        button.toFront(false);
}

void LumaraSceneBuilderComponent::OnEditButtonClicked()
{
    const int pad = editButtonPad;
    // Goes through the ordinary pad press, so the inspecting and transition rules hold here as
    // well.
    if (inRange(pad, LumaraButtonId::firstScene, LumaraButtonId::firstScene + 6))
        OnScenePress(pad - LumaraButtonId::firstScene);
    else if (inRange(pad, LumaraButtonId::firstInput, LumaraButtonId::firstInput + 5))
    {
        // Button ids of inputs run from 8 and their selection numbers from -65, hence 73: id 10
        // gives -63.
        if (!edit->inspect.get())
            model().selectedScene.set(pad - 73);
    }
    else if (pad == LumaraButtonId::black)
        edit->uiVideoMode.set(UIVideoModeType::FadeToBlack);
}

void LumaraSceneBuilderComponent::mouseEnter(const juce::MouseEvent& e)
{
    // The window's own enter and exit arrive here too, and only those of the button matter.
    if (e.originalComponent == editButton.get())
        UpdateEditButton();
}

void LumaraSceneBuilderComponent::mouseExit(const juce::MouseEvent& e)
{
    if (e.originalComponent == editButton.get())
        UpdateEditButton();
}

// --- the preview's OpenGL context -----------------------------------------

void LumaraSceneBuilderComponent::newOpenGLContextCreated()
{
    // JUCE calls this on its OpenGL thread. glReady records the outcome for the two callbacks
    // below.
    auto& surface = *videoPanel->previewSurface;
    // A legacy context also reports shaders; the preview's need 3.2 core and
    // must link, else the picture would stay black without a word.
    const bool capable = HasCoreProfile32();
    if (capable)
        CreatePreviewGLResources(surface);
    if (capable && surface.gl.ready)
    {
        glReady = true;
        return;
    }
    // A failed set-up may have made some of its objects, and openGLContextClosing skips them when
    // glReady is false, so they are released here.
    if (capable)
        ReleasePreviewGLResources(surface);
    glReady = false;
    // Posted, because the context cannot be detached from inside its own callback; that is left to
    // the message thread.
    glPoster.post([this] { DropOpenGL(); });
}

void LumaraSceneBuilderComponent::renderOpenGL()
{
    // After a failed set-up frames may still be asked for until DropOpenGL has run.
    if (!glReady)
        return;
    RenderPreviewFrame(*videoPanel);
    ++glFrames;
}

void LumaraSceneBuilderComponent::openGLContextClosing()
{
    if (glReady)
        ReleasePreviewGLResources(*videoPanel->previewSurface);
}

void LumaraSceneBuilderComponent::OnShowingChanged()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // After JUCE's own handling of the same change, whichever hears it first.
    if (!isShowing())
        glPoster.post([this] { LetTheRendererGo(); });
}

void LumaraSceneBuilderComponent::LetTheRendererGo()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // One attached context in any Scene Builder is enough to keep the shared state, as it would
    // still be using it.
    for (const auto* builder : builders())
        if (builder->openGLContext.isAttached())
            return;
    // Closed, the window keeps nothing of the renderer; opened again, its
    // context makes it anew.
    letGoOfX11OpenGLState();
}

void LumaraSceneBuilderComponent::DropOpenGL()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The video panel is told first, so it knows before the context goes away.
    videoPanel->openGLAvailable.set(false);
    openGLContext.setContinuousRepainting(false);
    openGLContext.detach();
    // JUCE allows a change of renderer only while detached, so this follows the detach.
    openGLContext.setRenderer(nullptr);
}

// --- layout and painting -----------------------------------------------------

void LumaraSceneBuilderComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    // The three covers span the window, so they also cover the panels placed below.
    for (juce::Component* cover :
         { static_cast<juce::Component*>(dialogues.get()), static_cast<juce::Component*>(busyOverlay.get()),
           static_cast<juce::Component*>(dimOverlay.get()) })
        cover->setBounds(0, 0, w, h);
    // Each size takes what is left, so nothing goes negative in a narrow window.
    int left = std::max(0, w - 34);
    const auto take = [&left](int want) {
        const int got = std::min(left, want);
        left -= got;
        return got;
    };
    // At width 1200, 1166 is shared out: library 229, gap 30, right column 232, gap 30, and the
    // middle keeps 645. The middle then starts at 276 and the right column at 951.
    const int library = take(229);
    mediaLibrary->setBounds(17, 0, library, h);
    const int middleX = 17 + library + take(30);
    showButton->setTopLeftPosition(middleX, 27); // keeps its own size
    const int cw = take(232);
    const int rx = w - 17 - cw;
    take(30);
    const int mw = left;

    const int headerH = juce::jlimit(0, 55, h - 27);
    // With enough height the header takes 27 to 82 and the content starts at 99, leaving 27 free
    // at the bottom.
    const int contentY = std::min(h, 27 + headerH + 17);
    const int ch = std::max(0, h - 27 - contentY);

    // The record and stream view keeps its 232 by 66 size and is centred on its slot: in a header
    // 55 high it starts at 22 and overlaps the edges evenly.
    recStreamView->setBounds(rx - (232 - cw) / 2, 27 - (66 - headerH) / 2, 232, 66);
    const int th = std::min(ch, 46);
    transitionsPanel->setBounds(rx, contentY + ch - th, cw, th);
    // The inspector gets what the transitions below it leave, less a gap of 4.
    controlPanel->setBounds(rx, contentY, cw, std::max(0, ch - th - 4));

    const int vh = std::min(ch, 432);
    previewArea = { middleX, contentY, mw, vh };
    videoPanel->setBounds(previewArea);
    // At height 800 the content is 674 high: the preview takes 432, the pads start at 548 and get
    // their full 143. In a lower window the preview is served first, then the gap, then the pads.
    const int padsY = contentY + vh + std::min(ch - vh, 17);
    padsPanel->setBounds(middleX, padsY, mw, std::min(contentY + ch - padsY, 143));
    // The button's place is computed from the pads, which have just moved.
    UpdateEditButton();
}

void LumaraSceneBuilderComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff383838));
    const bool inspecting = edit->inspect.get();
    // Switching mode 0 is labelled PGM and any other PVW, but inspecting shows PVW in either case.
    const bool preview = switchingModeValue != 0 || inspecting;
    const juce::Colour dot(preview ? 0xff1fef81 : 0xffff0055);
    const int bandH = juce::jlimit(0, 55, getHeight() - 27);
    // 279 is the right margin 17, the column 232 and the gap 30, so the labels end at the
    // preview's right edge. They are laid out from right to left, with right moving along.
    int right = getWidth() - std::min(getWidth(), 279);
    g.setFont(GetLumaraFont(24.0f));
    g.setColour(juce::Colour(0xff878787));
    g.drawText(preview ? "PVW" : "PGM", right - 55, 27, 55, bandH, juce::Justification::centred, true);
    right -= 55 + 10;
    g.setColour(dot);
    g.fillEllipse(float(right - 9), 27.0f + float(bandH - 9) / 2.0f, 9.0f, 9.0f);
    right -= 9;
    if (!inspecting)
        return;
    right -= 18;
    g.setColour(juce::Colour(0xff1fef81));
    g.drawText("INSPECT", right - 100, 27, 100, bandH, juce::Justification::centred, true);
    right -= 100 + 10;
    if (inspectIcon != nullptr)
        inspectIcon->drawWithin(
            g, juce::Rectangle<float>(float(right - 25), 27.0f + float(bandH - 16) / 2.0f, 25.0f, 16.0f),
            juce::RectanglePlacement::centred, 1.0f);
    auto frame = previewArea;
    frame.setSize(std::max(frame.getWidth(), -6), std::max(frame.getHeight(), -6));
    g.setColour(dot);
    // The 3 pixel frame lies just outside the preview, because the video panel is a child and
    // paints over whatever is drawn beneath it.
    g.drawRect(frame.expanded(3), 3);
}
