/*
 * Shows and edits what the console has in preview: a scene, a media or overlay slot or a video
 * input, or else a prompt. Changes of the target console, the mode, the move and inspect flags and
 * the edited records lead to UpdateTitle(), which works out afresh from the current state what is
 * visible and then has resized() place it. The collapsible sections share toggleGroup, so opening
 * one closes another, and the open panel scrolls in sectionViewport. Connections are kept in three
 * lists by how long they last: the inspector's, the present target's and the shown name's.
 * Callbacks that can come late check alive first.
 */
#include "ui/lumara/scenebuilder/ControlPanel.h"

#include "common/Chain.h"
#include "common/Clock.h"
#include "lumara/model/LumaraTables.h"
#include "session/Session.h"
#include "ui/common/FillComponent.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/editors/CompositionPanel.h"
#include "ui/lumara/editors/KeyingPanel.h"
#include "ui/lumara/editors/MediaPanel.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/kit/NameEditor.h"
#include "ui/lumara/kit/TextToggle.h"
#include "ui/lumara/scenebuilder/CameraPanels.h"
#include "ui/lumara/scenebuilder/ControlPanelMessages.h"
#include "ui/lumara/scenebuilder/FadeToBlackPanel.h"
#include "ui/lumara/scenebuilder/OverlayPanel.h"
#include "ui/lumara/scenebuilder/SceneAudioPanel.h"
#include "ui/lumara/scenebuilder/VideoSourcePanel.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// A picture moving from the outlined square to the dotted one and back.
constexpr const char* inspectorMoveIconSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="74" height="79" viewBox="0 0 74 79">)svg"
    R"svg(<path fill="none" stroke="#FFDF37" stroke-width="4" d="M14.3 21C18 6 50 2 58 19"/>)svg"
    R"svg(<path fill="#FFDF37" d="M51 17L62 24L64 11Z"/>)svg"
    R"svg(<path fill="none" stroke="#FFDF37" stroke-width="4" d="M59.7 58C56 73 24 77 16 60"/>)svg"
    R"svg(<path fill="#FFDF37" d="M23 62L12 55L10 68Z"/>)svg"
    R"svg(<rect x="4.3" y="29.1" width="20" height="20" fill="none" stroke="#FFDF37" stroke-width="4"/>)svg"
    R"svg(<path fill="#FFDF37" d="M45.7 25.1h4v4h-4zM57.7 25.1h4v4h-4zM69.7 25.1h4v4h-4zM45.7 37.1h4v4h-4z)svg"
    R"svg(M69.7 37.1h4v4h-4zM45.7 49.1h4v4h-4zM57.7 49.1h4v4h-4zM69.7 49.1h4v4h-4z"/></svg>)svg";

// A waste bin, drawn black and recoloured after loading.
constexpr const char* inspectorBinIconSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="15" viewBox="0 0 14 15">)svg"
    R"svg(<path fill="#000000" d="M5 0H9V1H14V3H0V1H5ZM1 4H13L12 15H2ZM4 6V13H5.5V6ZM8.5 6V13H10V6Z"/></svg>)svg";

constexpr juce::uint32 green = 0xff1fef81, red = 0xffff0055;

// Scene, media and overlay slots 1 to 7 by letter; video inputs by digit.
const juce::StringArray& slotLetters()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. isSlot() takes its upper bound from this list, which keeps the check and the letters
    // in step.
    static const juce::StringArray letters { "A", "B", "C", "D", "E", "F", "G" };
    return letters;
}

const juce::StringArray& inputDigits()
{
    static const juce::StringArray digits { "1", "2", "3", "4", "5", "6" };
    return digits;
}

// True for 0 to 6. Ask it before indexing slotLetters() with a preview code or a stored index: -1
// for no slot fails, and so do the negative codes of inputs, media and overlays.
bool isSlot(int index)
{
    return index >= 0 && index < slotLetters().size();
}

// The preview codes of video inputs 1 to 6.
constexpr int firstInputCode = -65, lastInputCode = -60;
// Added to a preview code, these give the slot: -1063 + 1065 = 2 is media C, and -2065 + 2065 = 0
// is overlay A. A code of another kind lands outside 0 to 6, so isSlot() on the sum also tells the
// kinds apart.
constexpr int mediaCodeOffset = 1065, overlayCodeOffset = 2065;

// Picks the section that opens by itself when a mode begins; keying starts with the input source
// open, not the key section. The remaining modes give None, which closes whatever the mode before
// had left open.
ToggleGroup groupForMode(UIVideoModeType mode)
{
    switch (mode)
    {
    case UIVideoModeType::SceneComposition:
        return ToggleGroup::Multisource;
    case UIVideoModeType::InputKeying:
        return ToggleGroup::InputSource;
    case UIVideoModeType::MediaSceneEdit:
        return ToggleGroup::Media;
    case UIVideoModeType::OverlayEdit:
        return ToggleGroup::Overlay;
    default:
        return ToggleGroup::None;
    }
}

// name between quote characters, adding one only where name does not
// already begin or end with it; a console name stays on one line.
juce::String quoted(const juce::String& name, juce::juce_wchar quote)
{
    auto text = shownDeviceText(name);
    if (!text.startsWithChar(quote))
        text = juce::String::charToString(quote) + text;
    // The length test covers a text that is a single quote character, which both begins and ends
    // with it. An empty name becomes one quote above, has length 1 here and gets its partner, so
    // the result is an empty pair.
    if (text.length() < 2 || !text.endsWithChar(quote))
        text += juce::String::charToString(quote);
    return text;
}

// The part of length that fits into left, and 0 once left is used up or negative. The layouts
// below rely on this to shrink their rows in a low window rather than hand out negative heights.
int clipped(int length, int left)
{
    return std::max(0, std::min(length, left));
}

// The band that a circle of size d centred on what is left of it takes,
// t pixels down: the circle box's top.
int bandTop(int t, int d, int b)
{
    // Keeps the circle centred on its band when the band is cut short. With t = 183 and d = 103, a
    // full band gives 183, while a band of 53 gives 183 - 25 = 158, so the circle sticks out
    // equally above and below, to within a pixel.
    return t - (d - b) / 2;
}

// The common face of the saved and deleted confirmations: 183 pixels of space, a ring of 103, a
// gap of 19 and a line of text of 30, each cut to the height still left. drawSymbol is given the
// top left corner of the ring's box, so its offsets are relative to the ring and not to the panel.
void drawConfirmation(juce::Graphics& g, int w, int h, juce::Colour ring, const juce::String& text,
                      const std::function<void(int x, int y)>& drawSymbol)
{
    g.fillAll(juce::Colours::black);
    const int t = clipped(183, h);
    const int b = clipped(103, h - t);
    const int x = (w - 103) / 2;
    const int y = bandTop(t, 103, b);
    g.setColour(ring);
    g.drawEllipse(juce::Rectangle<int>(x, y, 103, 103).toFloat(), 4.0f);
    drawSymbol(x, y);
    const int gap = clipped(19, h - t - b);
    g.setColour(juce::Colours::white);
    g.setFont(GetLumaraFont(28.0f));
    g.drawText(text, juce::Rectangle<int>(0, t + b + gap, w, clipped(30, h - t - b - gap)),
               juce::Justification::centred, true);
}

} // namespace

// One collapsible section as the inspector handles it. The pointers are borrowed from the
// inspector's own headers and panels, so a Section must not outlive them; the callers use the list
// at once and drop it.
struct ControlPanel::Section
{
    TextToggle* header;
    juce::Component* panel;
    Property_Base<int>* contentHeight;
    Property_Base<bool>* shown; // none: the inspector shows the panel itself
    ToggleGroup group;
    bool setsVisible; // the inspector also sets the panel visible
};

// Reads through every panel pointer, so it can be called only after the constructor has made them
// all. The order of the list is the order from top to bottom in resized(), where an earlier
// section also gets first call on the height.
std::vector<ControlPanel::Section> ControlPanel::Sections()
{
    using G = ToggleGroup;
    return {
        { inputSourceHeader.get(), videoSourcePanel.get(), &videoSourcePanel->contentHeight, nullptr, G::InputSource,
          true },
        { multisourceHeader.get(), compositionPanel.get(), &compositionPanel->contentHeight, &compositionPanel->shown,
          G::Multisource, true },
        { keyHeader.get(), keyingPanel.get(), &keyingPanel->contentHeight, &keyingPanel->shown, G::Key, true },
        { cameraHeader.get(), cameraPanel.get(), &cameraPanel->contentHeight, &cameraPanel->shown, G::Camera, false },
        { ptzHeader.get(), ptzPanel.get(), &ptzPanel->contentHeight, &ptzPanel->shown, G::Ptz, false },
        { mediaHeader.get(), mediaPanel.get(), &mediaPanel->contentHeight, &mediaPanel->shown, G::Media, false },
        { overlayHeader.get(), overlayPanel.get(), &overlayPanel->contentHeight, &overlayPanel->shown, G::Overlay,
          false },
        { sceneAudioHeader.get(), sceneAudioPanel.get(), &sceneAudioPanel->contentHeight, &sceneAudioPanel->shown,
          G::SceneAudio, false },
    };
}

// Makes the panels first, since the child list, Sections() and the links all reach through them.
// Visibility is left to the handlers called at the end: most children are added hidden, and
// UpdateTitle() decides what shows.
ControlPanel::ControlPanel(Session& session, Property_Base<BaseSessionInfo::UID>& target,
                           SceneWithLayer& sceneWithLayer, VideoSourceWithTransform& videoSourceWithTransform,
                           MediaSceneWithIndex& mediaSceneWithIndex, OverlaySceneWithIndex& overlaySceneWithIndex,
                           LumaraInfo::NDISource& ndiSource, EditProp<UIVideoModeType>& uiVideoMode,
                           Property_Base<bool>& moveMode, EditProp<bool>& inspect, PadDroppedSignal& mediaDropSignal,
                           LumaraDialogues& dialogues)
    : session(session),
      target(target),
      sceneWithLayer(sceneWithLayer),
      videoSourceWithTransform(videoSourceWithTransform),
      mediaSceneWithIndex(mediaSceneWithIndex),
      overlaySceneWithIndex(overlaySceneWithIndex),
      ndiSource(ndiSource),
      uiVideoMode(uiVideoMode),
      moveMode(moveMode),
      inspect(inspect),
      mediaDropSignal(mediaDropSignal),
      dialogues(dialogues)
{
    nameEditor = std::make_unique<NameEditor>(juce::Justification(20), 0, GetLumaraFont(24.0f), 24.0f);
    const auto header = [] { return std::make_unique<TextToggle>(TextToggle::Style::Disclosure); };
    inputSourceHeader = header();
    videoSourcePanel = std::make_unique<VideoSourcePanel>(session, target, videoSourceWithTransform.videoSource,
                                                          dialogues);
    emptyScenePanel = std::make_unique<EmptyScenePanel>(session, target, sceneWithLayer);
    multisourceHeader = header();
    compositionPanel = std::make_unique<CompositionPanel>(session, sceneWithLayer, dialogues);
    keyHeader = header();
    keyingPanel = std::make_unique<KeyingPanel>(session, target, dialogues, videoSourceWithTransform);
    mediaHeader = header();
    mediaPanel = std::make_unique<MediaPanel>(session, target, mediaSceneWithIndex, toggleGroup, mediaDropSignal);
    overlayHeader = header();
    overlayPanel = std::make_unique<OverlayPanel>(session, target, overlaySceneWithIndex, toggleGroup, mediaDropSignal);
    ptzHeader = header();
    ptzPanel = std::make_unique<PTZPanel>(ndiSource);
    cameraHeader = header();
    cameraPanel = std::make_unique<CameraPanel>(ndiSource);
    sceneAudioHeader = header();
    sceneAudioPanel = std::make_unique<SceneAudioPanel>(session);
    fadeToBlackPanel = std::make_unique<FadeToBlackPanel>(session);
    newSceneMessage = std::make_unique<NewSceneMessage>();
    deletedPanel = std::make_unique<DeletedPanel>();
    savedPanel = std::make_unique<SavedPanel>();
    movePanel = std::make_unique<MovePanel>();
    inspectPanel = std::make_unique<InspectPanel>();
    // An opaque component promises to cover its whole area, because nothing behind it is drawn.
    // paint() keeps that promise by filling everything before it draws the rounded shape.
    setOpaque(true);

    titleLabel.setBorderSize(juce::BorderSize<int>(0));
    titleLabel.setFont(GetLumaraFont(24.0f));
    titleLabel.setJustificationType(juce::Justification::centred);
    addChildComponent(titleLabel);
    addChildComponent(*nameEditor);
    const struct
    {
        TextToggle* header;
        const char* text;
        juce::Component* panel;
    } sections[] = {
        { inputSourceHeader.get(), "INPUT SOURCE", videoSourcePanel.get() },
        { multisourceHeader.get(), "MULTISOURCE", compositionPanel.get() },
        { keyHeader.get(), "KEY", keyingPanel.get() },
        { mediaHeader.get(), "MEDIA", mediaPanel.get() },
        { overlayHeader.get(), "OVERLAY", overlayPanel.get() },
        { ptzHeader.get(), "PTZ CONTROLS", ptzPanel.get() },
        { cameraHeader.get(), "CAMERA CONTROLS", cameraPanel.get() },
        { sceneAudioHeader.get(), "SCENE AUDIO", sceneAudioPanel.get() },
    };
    // Headers become children of the inspector itself while the panels go into sectionContent, so
    // a panel scrolls and its header stays put. The order of adding is also the stacking order:
    // emptyScenePanel goes in right after the first header and so lies below the headers that
    // follow.
    for (const auto& section : sections)
    {
        section.header->text.set(section.text);
        if (section.header != multisourceHeader.get())
            section.header->justification.set(juce::Justification::centredLeft);
        addChildComponent(*section.header);
        sectionContent.addChildComponent(section.panel);
        if (section.header == inputSourceHeader.get())
            addChildComponent(*emptyScenePanel);
    }
    addChildComponent(*fadeToBlackPanel);
    // The three buttons differ only in text colour. The same colours are set for the on and off
    // states, so toggling would not change their look.
    for (auto* b : { &cancelButton, &deleteButton, &reassignButton })
    {
        const juce::Colour text(b == &reassignButton ? 0xff1fd6ef : 0xffff0055);
        b->setComponentID("outlinedStyle");
        b->setColour(juce::TextButton::textColourOffId, text);
        b->setColour(juce::TextButton::textColourOnId, text);
        b->setColour(juce::TextButton::buttonColourId, juce::Colours::black);
        b->setColour(juce::TextButton::buttonOnColourId, juce::Colours::black);
        b->addListener(this);
        addChildComponent(*b);
    }
    addChildComponent(*newSceneMessage);
    addAndMakeVisible(sectionViewport);
    sectionContent.setVisible(true);
    // The false means that the viewport does not own sectionContent, which is a member here and
    // must not be deleted by it. The destructor takes it out again.
    sectionViewport.setViewedComponent(&sectionContent, false);
    sectionViewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::never);
    sectionViewport.setScrollBarThickness(5);
    // Added last so that they lie above the headers, the buttons and the viewport when they are
    // shown.
    for (juce::Component* c : std::initializer_list<juce::Component*> { deletedPanel.get(), savedPanel.get(),
                                                                        movePanel.get(), inspectPanel.get() })
        addChildComponent(c);

    // The panels that follow a console keep the inspector's.
    for (auto* forwarded : { &compositionPanel->target, &mediaPanel->target, &overlayPanel->target,
                             &sceneAudioPanel->target, &fadeToBlackPanel->target })
    {
        // The link below reports later changes only, so the present console is handed over here
        // first. The lambda holds a plain pointer into a panel, which is why the destructor clears
        // constructorLinks while the panels still exist.
        forwarded->set(target.get());
        constructorLinks.push_back(
            target.changed.connect([forwarded](BaseSessionInfo::UID uid) { forwarded->set(uid); }));
    }
    constructorLinks.push_back(toggleGroup.changed.connect([this](ToggleGroup g) { OnToggleGroupChanged(g); }));
    for (const auto& section : Sections())
    {
        // Copied because section belongs to a temporary list that is gone when the lambda runs.
        const auto group = section.group;
        // A header going off clears the group only if the group is still its own. When Media
        // replaces Key, toggleGroup already says Media by the time OnToggleGroupChanged() turns
        // the Key header off; without the comparison that would set None and close Media again.
        constructorLinks.push_back(section.header->state.changed.connect([this, group](bool on) {
            if (on)
                toggleGroup.set(group);
            else if (toggleGroup.get() == group)
                toggleGroup.set(ToggleGroup::None);
        }));
        // A panel that grows or shrinks while open changes the scrolled height and the place of
        // the headers below it, so the whole layout is done again.
        constructorLinks.push_back(section.contentHeight->changed.connect([this](int) { resized(); }));
    }
    constructorLinks.push_back(target.changed.connect([this](BaseSessionInfo::UID uid) { OnTargetChanged(uid); }));
    constructorLinks.push_back(uiVideoMode.changed.connect([this](UIVideoModeType m) { OnUIVideoModeChanged(m); }));
    // Generic because the properties linked below carry different types. The new value is ignored:
    // UpdateTitle() reads everything it needs itself, so it does not matter which of them changed.
    const auto retitle = [this](const auto&) { UpdateTitle(); };
    auto& source = videoSourceWithTransform.videoSource;
    constructorLinks.push_back(sceneWithLayer.sceneIndex.changed.connect(retitle));
    constructorLinks.push_back(mediaSceneWithIndex.index.changed.connect(retitle));
    constructorLinks.push_back(mediaSceneWithIndex.mediaScene.file_path.changed.connect(retitle));
    constructorLinks.push_back(overlaySceneWithIndex.index.changed.connect(retitle));
    constructorLinks.push_back(overlaySceneWithIndex.overlay.source.changed.connect(retitle));
    constructorLinks.push_back(source.index.changed.connect(retitle));
    constructorLinks.push_back(source.type.changed.connect(retitle));
    constructorLinks.push_back(moveMode.changed.connect(retitle));
    // The colours depend on nothing but this flag and are set here, outside UpdateTitle(), while
    // the inspect prompt depends on the selection too and is left to it.
    constructorLinks.push_back(inspect.changed.connect([this](bool on) {
        Recolour(on);
        UpdateTitle();
    }));

    // Makes a timer that hides one confirmation panel. Both references lead to members of the
    // inspector, so they stay good after this lambda returns. The timer is stopped in its own
    // callback, which turns it into a single shot that ShowBriefly() can start again.
    const auto hide = [this](juce::Component& panel, std::unique_ptr<ClockTimer>& timer) {
        timer = std::make_unique<ClockTimer>(this->session.clock(),
                                             [token = std::weak_ptr<char>(alive), &panel, &timer] {
                                                 if (token.expired())
                                                     return;
                                                 timer->stop();
                                                 panel.setVisible(false);
                                             });
    };
    hide(*deletedPanel, deletedHide);
    hide(*savedPanel, savedHide);

    // The signals tell of later changes only, so the starting group and mode are applied by hand.
    // The mode comes second because it picks the group that is to be open.
    OnToggleGroupChanged(toggleGroup.get());
    OnUIVideoModeChanged(uiVideoMode.get());
    UpdateTitle();
}

// Order matters here. Letting go of alive first makes the tokens held by timers and dialogues
// expire, so a late answer does nothing. Then the timers and the links go, so that no signal
// reaches an inspector that is partly destroyed, and last the viewport releases sectionContent
// before either member is destroyed.
ControlPanel::~ControlPanel()
{
    alive.reset();
    deletedHide.reset();
    savedHide.reset();
    connections.clear();
    targetConnections.clear();
    constructorLinks.clear();
    for (auto* b : { &cancelButton, &deleteButton, &reassignButton })
        b->removeListener(this);
    sectionViewport.setViewedComponent(nullptr, false);
}

// Brings the headers and panels in line with the group, so at most one section is open and None
// closes them all. A panel is opened by setVisible(), by its shown property or by both, as its
// Section entry says. Setting a header's state runs the header's own link, which finds the group
// already changed.
void ControlPanel::OnToggleGroupChanged(ToggleGroup g)
{
    for (const auto& section : Sections())
    {
        const bool open = g == section.group;
        section.header->state.set(open);
        if (section.setsVisible)
            section.panel->setVisible(open);
        if (section.shown != nullptr)
            section.shown->set(open);
    }
    resized();
}

// Moves the per-console links to the new target. The old ones are cleared before anything else,
// otherwise a console that is no longer followed could still raise the saved message or overwrite
// previousPreviewIndex.
void ControlPanel::OnTargetChanged(BaseSessionInfo::UID uid)
{
    targetConnections.clear();
    if (uid.isNone())
        return;
    auto& model = GetLumaraInfo(session, uid);
    targetConnections.push_back(model.menuSelected.changed.connect([this](const juce::String& page) {
        OnMenuSelected(page);
    }));
    // Before each store (and on a re-announcement): what was previewed until now.
    targetConnections.push_back(model.selectedScene.changing.connect([this](int) {
        // The signal comes before the value is stored, so reading the model here still gives the
        // old one: when the preview goes from 2 to 5, this keeps 2. CancelClicked() uses it to go
        // back.
        previousPreviewIndex = GetLumaraInfo(session, target.get()).selectedScene.get();
    }));
    UpdateTitle();
}

// A change of mode replaces whatever section the user had opened with the one belonging to the
// mode. The title is updated afterwards, and the layout at its end then sees both the open panel
// and the visible headers.
void ControlPanel::OnUIVideoModeChanged(UIVideoModeType mode)
{
    toggleGroup.set(groupForMode(mode));
    UpdateTitle();
}

// The saved message follows the page the console reports, not a button in this inspector. Other
// page names are ignored.
void ControlPanel::OnMenuSelected(const juce::String& page)
{
    if (page == "menuSavedScene")
        ShowBriefly(*savedPanel, *savedHide);
}

// Shows the panel until its timer fires. A second request while the panel is visible is dropped
// and does not lengthen the time. The timer passed in must be the one built for this same panel,
// or the panel would stay.
void ControlPanel::ShowBriefly(juce::Component& panel, ClockTimer& hide)
{
    if (panel.isVisible())
        return;
    panel.setVisible(true);
    hide.start(confirmationMs);
}

// Tints the title and the name, green while inspecting and white otherwise. The name needs several
// calls because its label, its editor and its underline hold separate colours.
void ControlPanel::Recolour(bool inspecting)
{
    const juce::Colour c(inspecting ? green : 0xffffffff);
    titleLabel.setColour(juce::Label::textColourId, c);
    nameEditor->getLabel().setColour(juce::Label::textColourId, c);
    auto& editor = nameEditor->getEditor();
    // setColour() on a text editor affects text entered later; what is already in it keeps its
    // colour unless it is recoloured like this.
    editor.applyColourToAllText(c, true);
    editor.setColour(juce::TextEditor::textColourId, c);
    editor.setColour(juce::TextEditor::highlightedTextColourId, c);
    nameEditor->underline->colour.set(c);
    nameEditor->repaint();
}

// Decides from the current state alone what is visible, so it may be called at any time and any
// number of times. Without a live console it hides nearly everything and returns early; otherwise
// it derives a few flags, sets title, name, headers, messages and buttons from them, and lays out
// last because resized() reads the visibilities.
void ControlPanel::UpdateTitle()
{
    using M = UIVideoModeType;
    // Unties the name field from the item shown before. Without this the links would pile up with
    // each call, and the field would stay tied to names of items that are no longer selected.
    connections.clear();
    const auto m = uiVideoMode.get();
    const int sceneIndex = sceneWithLayer.sceneIndex.get();
    // Besides an unset target, the two setup lock modes count as not live, so they get the reduced
    // view below.
    const bool live = !target.get().isNone() && m != M::SceneSetupLock && m != M::KeyingSetupLock;
    TextToggle* headers[] = { inputSourceHeader.get(), multisourceHeader.get(), keyHeader.get(),
                              mediaHeader.get(),       overlayHeader.get(),     ptzHeader.get(),
                              cameraHeader.get(),      sceneAudioHeader.get() };
    if (!live)
    {
        for (juce::Component* c : std::initializer_list<juce::Component*> {
                 nameEditor.get(), &titleLabel, newSceneMessage.get(), emptyScenePanel.get(), movePanel.get(),
                 inspectPanel.get(), &deleteButton, &reassignButton })
            c->setVisible(false);
        // Hiding a header is enough to put its section away: resized() skips sections with a
        // hidden header, and sectionContent gets no size from them. The key header is left out
        // because it is decided on its own just below.
        for (auto* h : headers)
            if (h != keyHeader.get())
                h->setVisible(false);
        fadeToBlackPanel->shown.set(false);
        keyHeader->setVisible(m == M::InputKeying);
        cancelButton.setVisible(m == M::EmptyScene && sceneIndex != -1);
        resized();
        return;
    }

    // One number says what is in preview: 0 to 6 is a scene, -65 to -60 a video input, -1 nothing,
    // and the media and overlay codes become slots through their offsets.
    const int p = GetLumaraInfo(session, target.get()).selectedScene.get();
    const bool move = moveMode.get();
    // The previewed code and the edited record must both point to a scene; a slot in preview with
    // no scene index behind it does not count as chosen.
    const bool sceneChosen = m == M::SceneComposition && isSlot(p) && sceneIndex != -1;
    const bool mediaChosen = m == M::MediaSceneEdit && mediaSceneWithIndex.index.get() != -1;
    const bool overlayChosen = m == M::OverlayEdit && overlaySceneWithIndex.index.get() != -1;
    const bool inputPreviewed = p >= firstInputCode && p <= lastInputCode;
    // In composition mode, a preview of nothing or of a plain input means that the scene being
    // built has no slot yet.
    const bool newScene = m == M::SceneComposition && (p == -1 || inputPreviewed);
    const auto& filePath = mediaSceneWithIndex.mediaScene.file_path.get();
    // A path of just "/" counts as no file, the same as an empty one.
    const bool mediaFileSet = filePath.isNotEmpty() && filePath != "/";
    const auto& overlaySource = overlaySceneWithIndex.overlay.source.get();
    const bool overlaySourceSet = !IsSourceEmpty(overlaySource.kind, overlaySource.text);
    const bool fadeToBlack = m == M::FadeToBlack;

    // The first match wins, so a new scene keeps its title even while moving. With no match the
    // label is hidden and its old text does not matter.
    const char* title = newScene                     ? "NEW SCENE"
                        : move                       ? "MOVE"
                        : m == M::EmptyScene         ? "SELECT TYPE"
                        : fadeToBlack                ? "FADE TO BLACK"
                                                     : nullptr;
    if (title != nullptr)
        titleLabel.setText(title, juce::dontSendNotification);
    titleLabel.setVisible(title != nullptr);

    const bool named = !move && !fadeToBlack && (sceneChosen || mediaChosen || overlayChosen || inputPreviewed);
    nameEditor->setVisible(named);
    if (named)
    {
        auto& fallback = nameEditor->fallbackName;
        if (sceneChosen)
        {
            // The fallback is made from the slot: p = 2 gives "SCENE C". sceneChosen has already
            // put p through isSlot(), so the index is in range here.
            fallback.set("SCENE " + slotLetters()[p]);
            chainCopy(sceneWithLayer.scene.name, nameEditor->name, connections);
        }
        else if (mediaChosen)
        {
            // mediaChosen looks at the media record and not at p, so p has to be checked before it
            // becomes an index. Preview code -1065 gives 0 and "MEDIA A".
            if (isSlot(p + mediaCodeOffset))
                fallback.set("MEDIA " + slotLetters()[p + mediaCodeOffset]);
            chainCopy(mediaSceneWithIndex.mediaScene.name, nameEditor->name, connections);
        }
        else if (overlayChosen)
        {
            // Same check as for media, with the overlay offset: -2062 + 2065 = 3 gives "OVERLAY
            // D".
            if (isSlot(p + overlayCodeOffset))
                fallback.set("OVERLAY " + slotLetters()[p + overlayCodeOffset]);
            chainCopy(overlaySceneWithIndex.overlay.name, nameEditor->name, connections);
        }
        else
        {
            // Reached when an input is previewed and nothing else is chosen, so p lies between -65
            // and -60. For -63 the difference is 2, and the third digit gives "CAM-3".
            fallback.set("CAM-" + inputDigits()[p - firstInputCode]);
            chainCopy(videoSourceWithTransform.videoSource.name, nameEditor->name, connections);
        }
    }

    const auto type = int(videoSourceWithTransform.videoSource.type.get());
    // Compares the types as numbers, which relies on ndi1 to ndi4 standing next to each other in
    // the enumeration. The PTZ and camera headers appear for these types only.
    const bool ndiSource = type >= int(LumaraInfo::VideoSourceType::ndi1)
                           && type <= int(LumaraInfo::VideoSourceType::ndi4);
    const bool inputHeader = inputPreviewed && (m == M::Idle || m == M::InputKeying);
    inputSourceHeader->setVisible(inputHeader);
    ptzHeader->setVisible(inputHeader && ndiSource);
    cameraHeader->setVisible(inputHeader && ndiSource);
    multisourceHeader->setVisible(m == M::SceneComposition);
    keyHeader->setVisible(m == M::InputKeying);
    mediaHeader->setVisible(mediaChosen);
    overlayHeader->setVisible(overlayChosen);
    // Offered for a chosen scene, a previewed input, or a media slot whose file is not an audio
    // file. An empty media slot gets no audio section unless one of the other cases applies.
    sceneAudioHeader->setVisible(sceneChosen || (inputPreviewed && !fadeToBlack)
                                 || (mediaChosen && mediaFileSet && !IsAudioFile(filePath)));

    emptyScenePanel->setVisible(m == M::EmptyScene);
    newSceneMessage->setVisible(newScene);
    movePanel->text.set(mediaChosen     ? "SELECT A MEDIA BUTTON TO\n MOVE AND SWAP."
                        : overlayChosen ? "SELECT AN OVERLAY BUTTON\n TO MOVE AND SWAP."
                                        : "SELECT A SCENE BUTTON TO\nMOVE AND SWAP.");
    movePanel->setVisible(move);
    // The prompt to pick a button goes away as soon as something is chosen or previewed, so that
    // the selection can be seen.
    inspectPanel->setVisible(inspect.get() && !(sceneChosen || mediaChosen || overlayChosen || inputPreviewed)
                             && !fadeToBlack);
    fadeToBlackPanel->shown.set(fadeToBlack);

    // Something must be there to delete: a scene with an index, a media slot with a file or an
    // overlay with a source. Moving and the empty scene mode are ruled out, and these are the
    // cases that show the cancel button; so delete and cancel do not appear together, and
    // resized() can give them the same place.
    const bool deletable = !move && m != M::EmptyScene && m != M::InputKeying
                           && ((m == M::SceneComposition && sceneIndex != -1) || (mediaChosen && mediaFileSet)
                               || (overlayChosen && overlaySourceSet));
    deleteButton.setVisible(deletable);
    reassignButton.setVisible(deletable);
    cancelButton.setVisible(move || (m == M::EmptyScene && sceneIndex != -1));
    // Comes after the last setVisible(), because the space for the buttons and headers is taken
    // according to what is visible now.
    resized();
}

// Reassign just raises the move flag. The flag's own link then runs UpdateTitle(), which swaps
// this button and delete for the move message and cancel.
void ControlPanel::buttonClicked(juce::Button* b)
{
    if (b == &deleteButton)
        ConfirmDelete();
    else if (b == &cancelButton)
        CancelClicked();
    else if (b == &reassignButton)
        moveMode.set(true);
}

// Asks before clearing the selected slot. The kind and the slot are taken when the question is put
// and captured by value, so choosing another item while the dialogue is open does not change what
// the answer applies to.
void ControlPanel::ConfirmDelete()
{
    enum class Kind
    {
        scene,
        media,
        overlay
    };
    const auto m = uiVideoMode.get();
    // The modes other than overlay and media editing fall through to scene, whose index is then
    // checked like the others.
    const Kind kind = m == UIVideoModeType::OverlayEdit      ? Kind::overlay
                      : m == UIVideoModeType::MediaSceneEdit ? Kind::media
                                                             : Kind::scene;
    const int i = kind == Kind::overlay ? overlaySceneWithIndex.index.get()
                  : kind == Kind::media ? mediaSceneWithIndex.index.get()
                                        : sceneWithLayer.sceneIndex.get();
    // The console has seven of each; no other slot can be named or cleared.
    if (!isSlot(i))
        return;
    juce::String message = "ARE YOU SURE YOU WANT TO DELETE\n";
    if (kind == Kind::overlay)
        message << "OVERLAY " << slotLetters()[i] << " " << quoted(overlaySceneWithIndex.overlay.name.get(), '"');
    else if (kind == Kind::media)
        message << "MEDIA " << slotLetters()[i] << " " << quoted(mediaSceneWithIndex.mediaScene.name.get(), '"');
    else
        message << quoted(sceneWithLayer.scene.name.get(), '\'');
    message << "?";
    dialogues.ShowOkCancel(
        message, "DELETE", "CANCEL",
        [this, token = std::weak_ptr<char>(alive), kind, i] {
            // The dialogue can outlast the inspector. The token is checked before this is used,
            // because the members are gone once it has expired.
            if (token.expired())
                return;
            auto& model = GetLumaraInfo(session, target.get());
            (kind == Kind::overlay ? model.overlayRequest
             : kind == Kind::media ? model.mediaSceneRequest
                                   : model.clearScene)(i);
            // Shown as soon as the request has been made; no answer from the console is awaited.
            ShowBriefly(*deletedPanel, *deletedHide);
        },
        [] {}, juce::Colour(red), juce::Colours::white, nullptr, {});
}

// What cancelling means depends on the state, and moving is tested first: it ends the move and
// leaves mode and selection as they are, even when the empty scene mode is active underneath.
void ControlPanel::CancelClicked()
{
    if (moveMode.get())
    {
        moveMode.set(false);
        return;
    }
    const auto m = uiVideoMode.get();
    if (m == UIVideoModeType::EmptyScene)
    {
        // A copy: the preview watcher rewrites previousPreviewIndex before the store.
        const int previous = previousPreviewIndex;
        // With 3 in preview before the empty slot 5, this sets 3 again. During the call
        // previousPreviewIndex turns into 5, while the copy still holds 3.
        GetLumaraInfo(session, target.get()).selectedScene.set(previous);
    }
    else if (m == UIVideoModeType::InputKeying)
        dialogues.ShowOkCancel(
            "ARE YOU SURE YOU WANT TO CANCEL?\n ALL UNSAVED CHANGES WILL BE LOST.", "YES", "NO",
            [this, token = std::weak_ptr<char>(alive)] {
                if (token.expired())
                    return;
                // A momentary press of the console's keyhole button.
                auto& button = GetLumaraInfo(session, target.get()).buttons[104];
                button.lit.set(true);
                button.lit.set(false);
            },
            [] {}, juce::Colour(green), juce::Colour(red), nullptr, {});
}

// The grey goes over the full bounds first, so it shows in the corners that the rounded black
// shape leaves free.
void ControlPanel::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff383838));
    g.setColour(juce::Colours::black);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
}

// Fills the column from both ends. y is the next free line at the top and left the height still
// free below it, so y + left is the upper edge of what is already placed at the bottom. What
// remains in the middle goes to the section headers and the scrolled panel.
void ControlPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    for (juce::Component* c : std::initializer_list<juce::Component*> { emptyScenePanel.get(), deletedPanel.get(),
                                                                        savedPanel.get(), inspectPanel.get() })
        c->setBounds(0, 0, w, h);
    const int x = 9, width = std::max(0, w - 18);
    int y = std::min(h, 3), left = h - y;
    // Takes up to n pixels from left and returns what it got. With 20 left, cut(9) gives 9, a
    // following cut(34) gives 11, and later calls give 0.
    const auto cut = [&left](int n) {
        const int taken = clipped(n, left);
        left -= taken;
        return taken;
    };
    const int t = cut(35);
    titleLabel.setBounds(x, y, width, t);
    nameEditor->setBounds(x, y, width, t);
    y += t;
    // From the bottom up.
    if (cancelButton.isVisible() || deleteButton.isVisible())
    {
        cut(9);
        const int n = cut(34);
        // The height is cut before the position is read, so y + left is the button's top. At h =
        // 600 the title ends at 38 with 562 left; after 9 and 34 come off, 519 is left, and the
        // button runs from 557 to 591, 9 above the edge.
        cancelButton.setBounds(x, y + left, width, n);
        deleteButton.setBounds(x, y + left, width, n);
    }
    if (reassignButton.isVisible())
    {
        cut(9);
        const int n = cut(34);
        reassignButton.setBounds(x, y + left, width, n);
    }
    if (newSceneMessage->isVisible())
    {
        const int n = cut(90);
        newSceneMessage->setBounds(x, y + left, width, n);
    }
    cut(9);
    // Both take the whole middle, without the 12 pixel gap that follows, since that gap is for the
    // headers.
    movePanel->setBounds(x, y, width, left);
    fadeToBlackPanel->setBounds(x, y, width, left);
    y += cut(12);
    // From here on y grows by just what cut() takes from left, so this edge stays the same through
    // the loop below.
    const int bottom = y + left;
    int viewTop = y, contentWidth = 0, contentHeight = 0;
    std::optional<int> pinnedPtz;
    for (const auto& section : Sections())
    {
        // Scene audio is placed after the loop because it can be held at the bottom edge, below
        // the others. A section with a hidden header takes no space, even if its panel is still
        // open.
        if (section.group == ToggleGroup::SceneAudio || !section.header->isVisible())
            continue;
        const int y0 = y;
        const bool gapBefore = section.group == ToggleGroup::Key || section.group == ToggleGroup::Camera
                               || section.group == ToggleGroup::Ptz;
        if (gapBefore)
            y += cut(9);
        const int n = cut(29);
        // The PTZ header follows the section above it but stops at bottom - 67, so a tall open
        // panel cannot push it out of view. At bottom = 500 it is held at 433 to 462, which leaves
        // a gap of 9 before an audio header at 471 to 500.
        if (section.group == ToggleGroup::Ptz)
            section.header->setBounds(x, std::min(y0 + 9, bottom - 67), width, 29);
        else
            section.header->setBounds(x, y, width, n);
        y += n;
        if (section.panel->isVisible())
        {
            viewTop = y;
            contentWidth = width;
            contentHeight = std::max(0, section.contentHeight->get());
            // The panel gets its full height inside the scrolled content, while y below moves on
            // by only as much as fits. The difference is what the user scrolls through.
            section.panel->setBounds(0, 0, width, contentHeight);
            y += cut(contentHeight);
        }
        else if (section.group == ToggleGroup::Ptz)
            pinnedPtz = std::min(y0 + 9, bottom - 67);
    }
    const bool audioHeader = sceneAudioHeader->isVisible();
    // Like the PTZ header, this one sits 9 below the last section or, if there is no room, against
    // the bottom edge.
    const int audioTop = std::min(y + 9, bottom - 29);
    if (audioHeader)
    {
        sceneAudioHeader->setBounds(x, audioTop, width, 29);
        if (sceneAudioPanel->isVisible())
        {
            contentWidth = width;
            contentHeight = std::max(0, sceneAudioPanel->contentHeight.get());
            sceneAudioPanel->setBounds(0, 0, width, contentHeight);
            viewTop = audioTop + 29;
        }
    }
    // The view has to end where the next fixed header begins. An open audio panel has nothing
    // below it and runs to the bottom; otherwise a closed PTZ header is tested before the audio
    // header because it lies higher. When PTZ itself is the open section, pinnedPtz is empty and
    // the audio header is the limit.
    int viewBottom = bottom;
    if (audioHeader && sceneAudioPanel->isVisible())
        viewBottom = bottom;
    else if (pinnedPtz)
        viewBottom = *pinnedPtz;
    else if (audioHeader)
        viewBottom = audioTop;
    // Remembered because changing the size of the view and its content can move the scroll
    // position. It is set again at the end, and the viewport limits it to the new content.
    const auto scroll = sectionViewport.getViewPositionY();
    // The extra width puts the scroll bar beside the panel instead of over it: 5 for the bar and 3
    // of space fit into the right margin of 9.
    sectionViewport.setBounds(x, viewTop, width + sectionViewport.getScrollBarThickness() + 3,
                              std::max(0, viewBottom - viewTop));
    sectionContent.setBounds(0, 0, contentWidth, contentHeight);
    sectionViewport.setViewPosition(0, scroll);
}

// The panel covers the whole inspector, so it has to let clicks through to the controls beneath
// it.
ControlPanel::InspectPanel::InspectPanel()
{
    setInterceptsMouseClicks(false, false);
}

// Draws text without filling the background, so what lies below the panel stays visible. The
// heights go through clipped() and drop to zero in a low window.
void ControlPanel::InspectPanel::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const int t = clipped(35, h);
    g.setColour(juce::Colour(0xff1fef81));
    g.setFont(GetLumaraFont(24.0f));
    g.drawText("INSPECT", juce::Rectangle<int>(0, 0, w, t), juce::Justification::centred, true);
    const int gap = clipped(13, h - t);
    const int r = h - t - gap;
    g.setColour(juce::Colour(0xff6c6c6c));
    g.setFont(GetLumaraFont(16.0f));
    g.drawFittedText("SELECT A BUTTON TO INSPECT", juce::Rectangle<int>(0, t + gap, w, clipped(91, r)),
                     juce::Justification::centredTop, 2, 1.0f);
}

// The wording changes with the kind of item being moved, and UpdateTitle() sets it through the
// text property; the link turns that into a repaint.
ControlPanel::MovePanel::MovePanel() : icon(createDrawableFromSvg(inspectorMoveIconSvg))
{
    setInterceptsMouseClicks(false, false);
    textConnection = text.changed.connect([this](const juce::String&) { repaint(); });
}

void ControlPanel::MovePanel::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll(juce::Colours::black);
    const int t = clipped(117, h);
    const int b = clipped(75, h - t);
    // The icon is missing if the drawing could not be loaded; the message is then drawn without
    // it.
    if (icon != nullptr)
        icon->drawWithin(g, juce::Rectangle<int>((w - 74) / 2, bandTop(t, 75, b), 74, 75).toFloat(),
                         juce::RectanglePlacement::centred, 1.0f);
    g.setColour(juce::Colour(0xff1fd6ef));
    g.setFont(GetLumaraFont(15.0f));
    // Unlike the icon, the text has a fixed place: its first baseline is at 236, which is 44 below
    // the icon's full band ending at 117 + 75 = 192.
    g.drawMultiLineText(text.get(), 0, 236, w, juce::Justification::centred, 0.0f);
}

ControlPanel::SavedPanel::SavedPanel()
{
    setInterceptsMouseClicks(false, false);
}

void ControlPanel::SavedPanel::paint(juce::Graphics& g)
{
    const juce::Colour green(0xff1fef81);
    // The lambda captures by reference, which is fine because drawConfirmation() calls it before
    // returning and does not keep it.
    drawConfirmation(g, getWidth(), getHeight(), green, "SAVED", [&](int x, int y) {
        auto tick = getLookAndFeel().getTickShape(0.75f);
        const juce::Rectangle<float> box(float(x + 29), float(y + 37), 44.0f, 28.0f);
        // The false lets the tick stretch to fill the box instead of keeping its proportions. The
        // box is centred in the ring to within a pixel: 29 + 44 + 30 across and 37 + 28 + 38 down
        // both make 103.
        tick.applyTransform(tick.getTransformToScaleToFit(box, false));
        g.setColour(green);
        g.fillPath(tick);
    });
}

ControlPanel::DeletedPanel::DeletedPanel() : icon(createDrawableFromSvg(inspectorBinIconSvg))
{
    setInterceptsMouseClicks(false, false);
    // Recolouring matches the exact colour, so the fill in the SVG text and the black named here
    // have to stay the same.
    if (icon != nullptr)
        icon->replaceColour(juce::Colours::black, juce::Colour(0xffff0055));
}

void ControlPanel::DeletedPanel::paint(juce::Graphics& g)
{
    drawConfirmation(g, getWidth(), getHeight(), juce::Colour(0xffff0055), "DELETED", [&](int x, int y) {
        if (icon != nullptr)
            icon->drawWithin(g, juce::Rectangle<int>(x + 33, y + 29, 37, 44).toFloat(),
                             juce::RectanglePlacement::centred, 1.0f);
    });
}

// The text does not change, so it is put together once here and paint() just draws it. The two
// colours need separate pieces of the attributed string.
ControlPanel::NewSceneMessage::NewSceneMessage()
{
    setInterceptsMouseClicks(false, false);
    const auto font = GetLumaraFont(15.0f);
    message.append("SCENE CREATED.", font, juce::Colour(0xff1fef81));
    message.append("\n", font, juce::Colour(0xff1fef81));
    message.append("PRESS AND HOLD EMPTY\nSCENE BUTTON TO SAVE", font, juce::Colour(0xff1fd6ef));
    message.setJustification(juce::Justification::centred);
    message.setWordWrap(juce::AttributedString::byWord);
    message.setLineSpacing(0.0f);
    message.setReadingDirection(juce::AttributedString::natural);
}

void ControlPanel::NewSceneMessage::paint(juce::Graphics& g)
{
    message.draw(g, getLocalBounds().toFloat());
}

// Keeps references to the session, the target and the scene record, which must therefore outlive
// the panel. The target is looked up at each click, so the panel needs no link to follow a change
// of console.
ControlPanel::EmptyScenePanel::EmptyScenePanel(Session& session, Property_Base<BaseSessionInfo::UID>& target,
                                               SceneWithLayer& sceneWithLayer)
    : session(session), target(target), sceneWithLayer(sceneWithLayer)
{
    for (auto* b : { &templateButton, &customButton })
    {
        b->getProperties().set("fontSizeKey", 16.0);
        b->setColour(juce::TextButton::buttonColourId, juce::Colour(0xff383838));
        b->setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xff383838));
        b->addListener(this);
        addAndMakeVisible(*b);
    }
}

ControlPanel::EmptyScenePanel::~EmptyScenePanel()
{
    templateButton.removeListener(this);
    customButton.removeListener(this);
}

// The inspector places this panel at its own top left corner, so the first 54 pixels keep clear of
// the title, which ends at 38. The side margin of 9 is the same as the inspector's.
void ControlPanel::EmptyScenePanel::resized()
{
    auto area = getLocalBounds().reduced(9, 0);
    area.removeFromTop(54);
    templateButton.setBounds(area.removeFromTop(62));
    area.removeFromTop(6);
    customButton.setBounds(area.removeFromTop(62));
}

void ControlPanel::EmptyScenePanel::buttonClicked(juce::Button* b)
{
    if (b != &templateButton && b != &customButton)
        return;
    auto& model = GetLumaraInfo(session, target.get());
    // The console knows scenes 0 to 6 only; a new scene has no index yet.
    const int scene = sceneWithLayer.sceneIndex.get();
    // With an index of -1 no create request goes out, but the announcement below still does.
    if (scene >= 0 && scene < int(LumaraInfo::sceneCount))
        (b == &templateButton ? model.createSceneA : model.createSceneB)(scene);
    // Announces the preview again without changing it. The inspector's changing link runs for this
    // as well, so previousPreviewIndex then holds the present preview rather than the one before.
    model.selectedScene.notify();
}
