/*
 * Edits one media scene through properties: clicks and spinners write to the scene record, and the
 * change signals bring the new values back to the controls. MediaPanel::Update() decides between
 * the drop area, the audio panel and the video panel from the shown state, the target, the scene
 * index and the file path, and publishes the height that goes with the choice. The sub-panels
 * connect to the record when their shown property turns true and disconnect when it turns false.
 * The switch-to state of the video panel feeds back into Update(), because it alters the height.
 */
#include "ui/lumara/editors/MediaPanel.h"

#include "lumara/model/LumaraTables.h"
#include "ui/common/FillComponent.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/editors/FadeEnvelope.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/media/SwitchToButton.h"

#include <algorithm>

namespace {

struct MediaPanelColours
{
    static constexpr juce::uint32 grey = 0xff6c6c6c, lightGrey = 0xffb7b7b7, white = 0xffffffff, black = 0xff000000;
};

// The glyphs, at the sizes of their artwork; MediaPanelColours::black ones are turned MediaPanelColours::white.
constexpr const char* mediaFileGlyph =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="26" height="17" viewBox="0 0 26 17"><path fill="#000000" d="M1 1H16L25 8.5L16 16H1ZM3 3V14H15L22 8.5L15 3Z"/></svg>)svg";
constexpr const char* mediaToggleGlyph =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="62" height="52" viewBox="0 0 62 52"><path fill="#000000" d="M16 10H46A16 16 0 0 1 46 42H16A16 16 0 0 1 16 10ZM46 14A12 12 0 1 0 46 38A12 12 0 1 0 46 14Z"/></svg>)svg";
constexpr const char* mediaHoldGlyph =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="19" viewBox="0 0 20 19"><path fill="#FFFFFF" d="M2 2H8V17H2ZM12 2H18V17H12Z"/></svg>)svg";
constexpr const char* mediaOneShotGlyph =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="44" height="47" viewBox="0 0 44 47"><path fill="#000000" d="M18 6H26V41H18ZM10 14L18 6V14Z"/></svg>)svg";
constexpr const char* mediaLoopOnGlyph =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="31" height="15" viewBox="0 0 31 15"><path fill="#FFFFFF" d="M7.5 0H23.5A7.5 7.5 0 0 1 23.5 15H7.5A7.5 7.5 0 0 1 7.5 0ZM7.5 3A4.5 4.5 0 0 0 7.5 12H23.5A4.5 4.5 0 0 0 23.5 3Z"/></svg>)svg";
constexpr const char* mediaLoopOffGlyph =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="59" height="52" viewBox="0 0 59 52"><path fill="#000000" d="M15 12H44A14 14 0 0 1 44 40H15A14 14 0 0 1 15 12ZM15 17A9 9 0 0 0 15 35H44A9 9 0 0 0 44 17ZM6 46L52 4L55 7L9 49Z"/></svg>)svg";
constexpr const char* mediaReplayGlyph =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="17" height="14" viewBox="0 0 17 14"><path fill="#FFFFFF" d="M2 7A6 6 0 1 1 8 13V11A4 4 0 1 0 4 7H6.5L3 11L-0.5 7Z"/></svg>)svg";
constexpr const char* mediaContinueGlyph =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="26" height="18" viewBox="0 0 26 18"><path fill="#FFFFFF" d="M1 7H18V2L25 9L18 16V11H1Z"/></svg>)svg";
constexpr const char* mediaOnceGlyph =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="26" height="18" viewBox="0 0 26 18"><path fill="#FFFFFF" d="M1 7H18V2L25 9L18 16V11H1Z"/></svg>)svg";
constexpr const char* mediaVideoLoopGlyph = mediaLoopOnGlyph;
constexpr const char* mediaSwitchToGlyph =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20"><path fill="#FFFFFF" d="M1 1H12V4H4V16H12V19H1ZM9 8.5H15V5L20 10L15 15V11.5H9Z"/></svg>)svg";

// Returns a drawable owned by the caller, or null when the text yields none. Artwork that is
// already white passes through unchanged, so both kinds of glyph can be given.
std::unique_ptr<juce::Drawable> whiteMediaGlyph(const char* svg)
{
    auto d = createDrawableFromSvg(svg);
    if (d != nullptr)
        d->replaceColour(juce::Colours::black, juce::Colours::white);
    return d;
}

void setMediaNormalImage(juce::DrawableButton& b, const char* svg)
{
    // The button keeps its own copy of the drawable, so the local one may go at the end of this
    // call.
    const auto image = whiteMediaGlyph(svg);
    b.setImages(image.get());
}

void styleMediaCaption(juce::Label& label, const juce::String& text)
{
    // Without the label's default margins the caption starts flush with the rule drawn under it.
    label.setBorderSize({});
    label.setFont(GetLumaraFont(16.0f));
    label.setJustificationType(juce::Justification::centredLeft);
    label.setColour(juce::Label::textColourId, juce::Colour(MediaPanelColours::grey));
    label.setText(text, juce::dontSendNotification);
}

std::unique_ptr<FillComponent> makeMediaRule()
{
    return std::make_unique<FillComponent>(juce::Colour(MediaPanelColours::grey), FillComponent::rectangle, 3.0f);
}

// Takes a slot of height h off the top of area, shrunk to what is left.
juce::Rectangle<int> takeMediaSlot(juce::Rectangle<int>& area, int h)
{
    return area.removeFromTop(std::min(h, area.getHeight()));
}

void skipMediaSlot(juce::Rectangle<int>& area, int h)
{
    area.removeFromTop(std::min(h, area.getHeight()));
}

// Toggles of 68 with gaps of 4 from the left of row.
void placeMediaToggles(juce::Rectangle<int> row, std::initializer_list<juce::Component*> toggles)
{
    // In a row 212 wide the toggles start at 0, 72 and 144 and fill it exactly. In a row of 100
    // the second shrinks to 28 and the third gets no width, so nothing sticks out of the row.
    bool first = true;
    for (auto* t : toggles)
    {
        if (!first)
            row.removeFromLeft(std::min(4, row.getWidth()));
        first = false;
        t->setBounds(row.removeFromLeft(std::min(68, row.getWidth())));
    }
}

bool isSwitchMode(const MediaPlayMode& mode)
{
    // Kinds 2, 3 and 4 all count as switching to another scene; 0 is play once and 1 is loop.
    return mode.kind >= 2 && mode.kind <= 4;
}

} // namespace

// ---- ToggleWithLabel ----------------------------------------------------------

ToggleWithLabel::ToggleWithLabel(int offset) : juce::DrawableButton({}, ImageFitted), textOffset(offset) {}

juce::Rectangle<float> ToggleWithLabel::getImageBounds() const
{
    // A toggle of 68 by 70 leaves 68 by 50 above the caption; an edge indent of 20 then takes 10
    // from each side, so the glyph gets 48 by 30.
    auto r = getLocalBounds().withTrimmedBottom(std::min(20, getHeight())).toFloat();
    const float inset = static_cast<float>(getEdgeIndent()) / 2.0f;
    return { r.getX() + inset, r.getY() + inset, std::max(r.getWidth() - 2 * inset, 0.0f),
             std::max(r.getHeight() - 2 * inset, 0.0f) };
}

juce::Rectangle<int> ToggleWithLabel::getTextArea() const
{
    // At a height of 70 the caption box ends 10 above the bottom: h is 60, th is 15 and the top is
    // 45, or 48 with a text offset of 3. The offset moves the box without changing its height.
    const int h = getHeight() - std::min(getHeight(), 10);
    const int th = std::min(h, 15);
    return { 0, h - th + textOffset, getWidth(), th };
}

void ToggleWithLabel::paintButton(juce::Graphics& g, bool, bool down)
{
    // Paints the field and the caption; the glyph is a child drawable of the button that JUCE
    // places by getImageBounds(). The highlighted flag is ignored, so hovering does not change the
    // field.
    const bool on = getToggleState();
    auto background = juce::Colour(on ? onColour : offColour);
    if (down)
    {
        // Pressing darkens the red, green and blue parts and keeps the alpha. The result is cut to
        // a whole number: the off colour's red of 55 becomes 39.
        const auto scale = [](juce::uint8 c) { return static_cast<juce::uint8>(static_cast<float>(c) * 0.71428573f); };
        background = juce::Colour(scale(background.getRed()), scale(background.getGreen()), scale(background.getBlue()),
                                  background.getAlpha());
    }
    g.setColour(background);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 2.0f);
    auto text = findColour(on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
    // The cast picks the overload that takes a byte, here 128 of 255, and not the float one that
    // expects 0 to 1. This dims the caption alone; the panels dim a whole toggle with setAlpha().
    if (!isEnabled())
        text = text.withAlpha(static_cast<juce::uint8>(0x80));
    g.setColour(text);
    g.setFont(GetLumaraFont(11.0f).boldened());
    g.drawText(getButtonText().toUpperCase(), getTextArea(), juce::Justification::centred, true);
}

// ---- Drop target --------------------------------------------------------------

MediaPanel::DropTarget::DropTarget(MediaDropSignal& signal, Property_Base<int>& index)
    : mediaDropSignal(signal), mediaIndex(index)
{
}

bool MediaPanel::DropTarget::isInterestedInDragSource(const SourceDetails& details)
{
    // The type is tested first, so a drag described by something other than a string is turned
    // down before its text is looked at.
    return details.description.isString() && details.description.toString().startsWith(prefix);
}

void MediaPanel::DropTarget::itemDragEnter(const SourceDetails& details)
{
    // The name is kept without its prefix, so "LMRMEDIA#/a.wav" is held as "/a.wav". A non-empty
    // name is also what makes paint() fill the area and show the name in place of the hint.
    hoveredName = details.description.toString().replace(prefix, "");
    repaint();
}

void MediaPanel::DropTarget::itemDragExit(const SourceDetails&)
{
    hoveredName = {};
    repaint();
}

void MediaPanel::DropTarget::itemDropped(const SourceDetails& details)
{
    // The index is read at the moment of the drop, so the file goes to the scene selected then,
    // not to the one selected when the drag began. Nothing is assigned here: the pair of index and
    // path goes out to whoever listens to the signal.
    if (isInterestedInDragSource(details))
        mediaDropSignal(std::make_pair(mediaIndex.get(), details.description.toString().replace(prefix, "")));
    // A drop ends the hover without a call to itemDragExit(), so the name has to be cleared here
    // as well.
    hoveredName = {};
    repaint();
}

void MediaPanel::DropTarget::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    juce::String text = "DRAG AND DROP FROM\n MEDIA LIBRARY";
    if (hoveredName.isNotEmpty())
    {
        text = shownDeviceText(hoveredName);
        g.setColour(juce::Colour(MediaPanelColours::grey));
        g.fillRoundedRectangle(bounds.toFloat(), 3.0f);
    }
    g.setColour(juce::Colour(MediaPanelColours::lightGrey));
    g.setFont(GetLumaraFont(16.0f));
    g.drawFittedText(text, bounds, juce::Justification::centred, 2, 1.0f);
    juce::Path outline;
    // The half-pixel inset centres the one-pixel stroke on the outermost pixels, so it is not
    // clipped by the component's edge.
    outline.addRoundedRectangle(0.5f, 0.5f, std::max(getWidth() - 1.0f, 0.0f), std::max(getHeight() - 1.0f, 0.0f),
                                3.0f);
    juce::Path dashed;
    const float dashes[] = { 2.0f, 2.0f };
    // The dashed stroke comes back as a closed shape, two pixels on and two off, which is why it
    // is filled and not stroked.
    juce::PathStrokeType(1.0f).createDashedStroke(dashed, outline, dashes, 2);
    g.fillPath(dashed);
}

// ---- Audio panel ----------------------------------------------------------------

MediaPanel::AudioPanel::AudioPanel(MediaSceneWithIndex& scene) : mediaSceneWithIndex(scene)
{
    // The spinners are given the scene's properties but write through the lambdas, which hold m by
    // reference, so the scene record must outlive this panel. All four share the same hold
    // property.
    auto& m = scene.mediaScene;
    auto& hold = m.envelope_hold;
    startEndLine = makeMediaRule();
    fadeLine = makeMediaRule();
    playbackLine = makeMediaRule();
    inSpinner = std::make_unique<EnvelopeSpinner>(m.media_in_start, hold, "%",
                                                  [&m](float v) { m.SetInPoint(v, true); });
    outSpinner = std::make_unique<EnvelopeSpinner>(m.media_out_end, hold, "%",
                                                   [&m](float v) { m.SetOutPoint(v, true); });
    fadeInSpinner = std::make_unique<EnvelopeSpinner>(m.media_in_end, hold, "%", [&m](float v) { SetFadeInEnd(m, v); });
    fadeOutSpinner = std::make_unique<EnvelopeSpinner>(m.media_out_start, hold, "%",
                                                       [&m](float v) { SetFadeOutStart(m, v); });
    styleMediaCaption(startEndLabel, "START/END");
    styleMediaCaption(fadeLabel, "FADE");
    styleMediaCaption(playbackLabel, "PLAYBACK MODE");
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &startEndLabel, startEndLine.get(), inSpinner.get(), outSpinner.get(), &fadeLabel, fadeInSpinner.get(),
             fadeOutSpinner.get(), fadeLine.get(), &playbackLabel, playbackLine.get() })
        addAndMakeVisible(*c);
    // The loop toggle gets no indent here because OnPlayModeChanged() sets it along with the
    // glyph.
    pressModeToggle.setEdgeIndent(20);
    replayToggle.setEdgeIndent(23);
    for (auto* t : { &pressModeToggle, &loopToggle, &replayToggle })
    {
        t->addListener(this);
        addAndMakeVisible(*t);
    }
    shownLink = shown.changed.connect([this](bool s) { OnShownChanged(s); });
}

MediaPanel::AudioPanel::~AudioPanel()
{
    for (auto* t : { &pressModeToggle, &loopToggle, &replayToggle })
        t->removeListener(this);
}

void MediaPanel::AudioPanel::OnShownChanged(bool isShown)
{
    // Dropping the links before anything else means a hidden panel no longer reacts to the record,
    // and showing it twice cannot leave two handlers for one property.
    pressModeLink.disconnect();
    playModeLink.disconnect();
    replayLink.disconnect();
    if (isShown)
    {
        auto& m = mediaSceneWithIndex.mediaScene;
        pressModeLink = m.press_mode.changed.connect([this](FlexPad::PressModeType p) { OnPressModeChanged(p); });
        playModeLink = m.next_scene_type.changed.connect([this](const MediaPlayMode& p) { OnPlayModeChanged(p); });
        replayLink = m.replay.changed.connect([this](bool r) { OnReplayChanged(r); });
        // The signals report later changes only, so the current values are applied by hand before
        // the panel becomes visible.
        OnPressModeChanged(m.press_mode.get());
        OnPlayModeChanged(m.next_scene_type.get());
        OnReplayChanged(m.replay.get());
    }
    setVisible(isShown);
}

void MediaPanel::AudioPanel::OnPressModeChanged(int mode)
{
    struct Look
    {
        const char* text;
        const char* glyph;
    };
    static constexpr Look looks[] = { { "Toggle", mediaToggleGlyph },
                                      { "Hold", mediaHoldGlyph },
                                      { "1 Shot", mediaOneShotGlyph } };
    // The mode indexes the table, so it must lie in 0 to 2. Any other value clears the caption and
    // leaves the previous glyph in place.
    if (mode >= 0 && mode <= 2)
    {
        setMediaNormalImage(pressModeToggle, looks[mode].glyph);
        pressModeToggle.setButtonText(looks[mode].text);
    }
    else
        pressModeToggle.setButtonText({});
    auto& m = mediaSceneWithIndex.mediaScene;
    // The loop and replay faces depend on the press mode as well as on their own properties, so
    // both are worked out again here. They read the press mode from the record, not from the
    // argument, and so rely on it holding the new value by the time its signal arrives.
    OnPlayModeChanged(m.next_scene_type.get());
    OnReplayChanged(m.replay.get());
    // Toggle (0) leaves both other buttons usable, Hold (1) leaves only looping, and 1 Shot (2)
    // leaves neither.
    loopToggle.setEnabled(mode != 2);
    loopToggle.setAlpha(mode == 2 ? 0.5f : 1.0f);
    replayToggle.setEnabled(mode == 0);
    replayToggle.setAlpha(mode == 0 ? 1.0f : 0.5f);
}

void MediaPanel::AudioPanel::OnPlayModeChanged(MediaPlayMode mode)
{
    // One-shot overrides the display but not the stored kind. A scene with kind 1 reads "Loop Off"
    // in one-shot mode and "Loop On" again as soon as another press mode is chosen.
    const bool looping = mode.kind == 1 && mediaSceneWithIndex.mediaScene.press_mode.get() != FlexPad::oneShot;
    setMediaNormalImage(loopToggle, looping ? mediaLoopOnGlyph : mediaLoopOffGlyph);
    // The two drawings fill their artwork differently, so they need different insets: in a toggle
    // of 68 by 70 the glyph area is 40 by 22 when looping and 53 by 35 when not.
    loopToggle.setEdgeIndent(looping ? 28 : 15);
    loopToggle.setButtonText(looping ? "Loop On" : "Loop Off");
}

void MediaPanel::AudioPanel::OnReplayChanged(bool replay)
{
    // One-shot is shown as "Replay" whatever the stored flag says. The flag itself stays untouched
    // and shows through again in the other press modes.
    const bool shownAsReplay = replay || mediaSceneWithIndex.mediaScene.press_mode.get() == FlexPad::oneShot;
    setMediaNormalImage(replayToggle, shownAsReplay ? mediaReplayGlyph : mediaContinueGlyph);
    replayToggle.setButtonText(shownAsReplay ? "Replay" : "Continue");
}

void MediaPanel::AudioPanel::buttonClicked(juce::Button* b)
{
    // Clicks change the record and nothing else; captions and glyphs follow through the links made
    // in OnShownChanged(). This keeps the buttons in step with changes that come from elsewhere
    // too.
    auto& m = mediaSceneWithIndex.mediaScene;
    if (b == &pressModeToggle)
    {
        const int old = m.press_mode.get();
        // Steps 0, 1, 2 and back to 0. A value outside that range also goes to 0, so one click
        // brings the record back to a known mode.
        m.press_mode.set(static_cast<FlexPad::PressModeType>(old >= 0 && old < 2 ? old + 1 : 0));
    }
    else if (b == &loopToggle)
        m.next_scene_type.set(m.next_scene_type.get().kind != 1 ? MediaPlayMode { 1, 0 } : MediaPlayMode { 0, 0 });
    else if (b == &replayToggle)
        m.replay.set(!m.replay.get());
}

void MediaPanel::AudioPanel::resized()
{
    auto area = getLocalBounds();
    const int w = area.getWidth();
    // The left spinner gets its width first and the right one what remains, up to 104. A width of
    // 212 gives two of 104 with a gap of 4; a width of 150 gives 104 and 46 with no gap.
    const int a = std::min(w, 104), b = std::min(w - a, 104);
    startEndLabel.setBounds(takeMediaSlot(area, 19));
    startEndLine->setBounds(takeMediaSlot(area, 1));
    skipMediaSlot(area, 13);
    auto row = takeMediaSlot(area, 29);
    inSpinner->setBounds(row.withWidth(a));
    outSpinner->setBounds(row.withX(w - b).withWidth(b));
    skipMediaSlot(area, 21);
    fadeLabel.setBounds(takeMediaSlot(area, 19));
    fadeLine->setBounds(takeMediaSlot(area, 1));
    skipMediaSlot(area, 13);
    row = takeMediaSlot(area, 29);
    fadeInSpinner->setBounds(row.withWidth(a));
    fadeOutSpinner->setBounds(row.withX(w - b).withWidth(b));
    skipMediaSlot(area, 21);
    playbackLabel.setBounds(takeMediaSlot(area, 19));
    playbackLine->setBounds(takeMediaSlot(area, 1));
    skipMediaSlot(area, 12);
    // The slots taken and skipped in this method add up to 268, the figure MediaPanel::Update()
    // adds for a sound. A change to one of these heights has to be made there too.
    placeMediaToggles(takeMediaSlot(area, 70), { &pressModeToggle, &loopToggle, &replayToggle });
}

// ---- Video panel ----------------------------------------------------------------

MediaPanel::VideoPanel::VideoPanel(Session& session, Property_Base<BaseSessionInfo::UID>& deviceId,
                                   MediaSceneWithIndex& scene)
    : mediaSceneWithIndex(scene)
{
    styleMediaCaption(playbackLabel, "PLAYBACK MODE");
    playbackLine = makeMediaRule();
    addAndMakeVisible(playbackLabel);
    addAndMakeVisible(*playbackLine);
    switchToButton = std::make_unique<SwitchToButton>(session, deviceId, scene);
    const struct
    {
        ToggleWithLabel* toggle;
        const char* text;
        const char* glyph;
        int indent;
    } toggles[] = {
        { &onceToggle, "Once", mediaOnceGlyph, 26 },
        { &loopToggle, "Loop", mediaVideoLoopGlyph, 30 },
        { &switchToToggle, "SWITCH TO", mediaSwitchToGlyph, 30 },
    };
    for (const auto& t : toggles)
    {
        const auto glyph = whiteMediaGlyph(t.glyph);
        // The on state has a white field, where a white glyph would vanish, so that state gets a
        // black copy. The four white images serve the normal, over, down and disabled states.
        auto onGlyph = glyph != nullptr ? glyph->createCopy() : nullptr;
        if (onGlyph != nullptr)
            onGlyph->replaceColour(juce::Colours::white, juce::Colours::black);
        t.toggle->setImages(glyph.get(), glyph.get(), glyph.get(), glyph.get(), onGlyph.get());
        t.toggle->setButtonText(t.text);
        t.toggle->setColour(juce::TextButton::textColourOnId, juce::Colour(MediaPanelColours::black));
        t.toggle->setColour(juce::TextButton::textColourOffId, juce::Colour(MediaPanelColours::white));
        t.toggle->setEdgeIndent(t.indent);
        t.toggle->addListener(this);
        addAndMakeVisible(*t.toggle);
    }
    // Added hidden, since OnPlayModeChanged() shows it only for the switch kinds.
    addChildComponent(*switchToButton);
    shownLink = shown.changed.connect([this](bool s) { OnShownChanged(s); });
}

MediaPanel::VideoPanel::~VideoPanel()
{
    for (auto* t : { &onceToggle, &loopToggle, &switchToToggle })
        t->removeListener(this);
}

void MediaPanel::VideoPanel::OnShownChanged(bool isShown)
{
    playModeLink.disconnect();
    if (isShown)
    {
        auto& m = mediaSceneWithIndex.mediaScene;
        playModeLink = m.next_scene_type.changed.connect([this](const MediaPlayMode& p) { OnPlayModeChanged(p); });
        // Applying the current mode here also brings switchToShown up to date, which the panel's
        // height depends on.
        OnPlayModeChanged(m.next_scene_type.get());
    }
    setVisible(isShown);
}

void MediaPanel::VideoPanel::OnPlayModeChanged(MediaPlayMode mode)
{
    // All three toggles are set from the one kind, so at most one is on. For kind 3 the first two
    // go off, the third goes on and the button below appears. The states are set without
    // notification because they mirror the record and are not user input.
    onceToggle.setToggleState(mode.kind == 0, juce::dontSendNotification);
    loopToggle.setToggleState(mode.kind == 1, juce::dontSendNotification);
    switchToToggle.setToggleState(isSwitchMode(mode), juce::dontSendNotification);
    switchToButton->setVisible(isSwitchMode(mode));
    // Set last, because its listener runs MediaPanel::Update() straight from here, and the toggles
    // and the button should be settled by then.
    switchToShown.set(isSwitchMode(mode));
}

void MediaPanel::VideoPanel::buttonClicked(juce::Button* b)
{
    auto& next = mediaSceneWithIndex.mediaScene.next_scene_type;
    if (b == &onceToggle)
        next.set({ 0, 0 });
    else if (b == &loopToggle)
        next.set({ 1, 0 });
    else if (b == &switchToToggle && !isSwitchMode(next.get()))
        next.set({ 2, 0 });
}

void MediaPanel::VideoPanel::resized()
{
    auto area = getLocalBounds();
    playbackLabel.setBounds(takeMediaSlot(area, 19));
    playbackLine->setBounds(takeMediaSlot(area, 1));
    skipMediaSlot(area, 12);
    // The slots down to this row add up to 102. The gap of 12 makes 114 and the button's 29 makes
    // 143, the two figures MediaPanel::Update() uses without and with the switch button.
    placeMediaToggles(takeMediaSlot(area, 70), { &onceToggle, &loopToggle, &switchToToggle });
    skipMediaSlot(area, 12);
    switchToButton->setBounds(takeMediaSlot(area, 29));
}

// ---- Panel ------------------------------------------------------------------------

MediaPanel::MediaPanel(Session& session, Property_Base<BaseSessionInfo::UID>& deviceId, MediaSceneWithIndex& scene,
                       Property_Base<ToggleGroup>& toggleGroup, MediaDropSignal& mediaDropSignal)
    : mediaSceneWithIndex(scene)
{
    dropTarget = std::make_unique<DropTarget>(mediaDropSignal, scene.index);
    fileIcon = whiteMediaGlyph(mediaFileGlyph);
    audioPanel = std::make_unique<AudioPanel>(scene);
    videoPanel = std::make_unique<VideoPanel>(session, deviceId, scene);
    // The container covers the whole panel, so it lets clicks through to what is beneath and
    // leaves them to its children.
    content.setInterceptsMouseClicks(false, true);
    content.addChildComponent(*dropTarget);
    fileNameLabel.setFont(GetLumaraFont(16.0f));
    fileNameLabel.setJustificationType(juce::Justification::centredLeft);
    // A scale of 1 forbids squeezing the letters, so a name that is too long is shortened instead.
    fileNameLabel.setMinimumHorizontalScale(1.0f);
    content.addChildComponent(fileNameLabel);
    content.addChildComponent(*audioPanel);
    content.addChildComponent(*videoPanel);
    addAndMakeVisible(content);
    // This link stays for the panel's whole life, even while hidden; Update() checks for itself
    // whether there is anything to show.
    indexLink = scene.index.changed.connect([this](int) { Update(); });
    switchToLink = videoPanel->switchToShown.changed.connect([this](bool) { Update(); });
    groupLink = toggleGroup.changed.connect([this](ToggleGroup g) { OnToggleGroupChanged(g); });
    shownLink = shown.changed.connect([this](bool s) { OnShownChanged(s); });
    // The group may already be chosen when the panel is built, and its signal tells only of later
    // changes.
    OnToggleGroupChanged(toggleGroup.get());
}

MediaPanel::~MediaPanel()
{
    // All links are cut before any member is destroyed, so no signal can reach a half-destroyed
    // panel.
    for (auto* c : { &targetLink, &indexLink, &filePathLink, &switchToLink, &groupLink, &shownLink })
        c->disconnect();
}

void MediaPanel::OnToggleGroupChanged(ToggleGroup group)
{
    // Choosing another group hides the content but leaves shown and the links alone, so the panel
    // is up to date when its group returns. The repaint is needed because the file icon is drawn
    // by the panel itself, not by the content.
    content.setVisible(group == ToggleGroup::Media);
    repaint();
}

void MediaPanel::OnShownChanged(bool isShown)
{
    targetLink.disconnect();
    if (isShown)
    {
        targetLink = target.changed.connect([this](const BaseSessionInfo::UID& uid) { OnTargetChanged(uid); });
        OnTargetChanged(target.get());
    }
    else
        OnTargetChanged({});
    setVisible(isShown);
}

void MediaPanel::OnTargetChanged(BaseSessionInfo::UID uid)
{
    // Both sub-panels are turned off first, so the one Update() turns on again goes through its
    // own OnShownChanged() and reads the record afresh.
    audioPanel->shown.set(false);
    videoPanel->shown.set(false);
    filePathLink.disconnect();
    // An empty id ends here without Update(), so the published height stays as it was.
    if (uid == BaseSessionInfo::UID {})
        return;
    filePathLink = mediaSceneWithIndex.mediaScene.file_path.changed.connect([this](const juce::String&) { Update(); });
    Update();
}

void MediaPanel::Update()
{
    // All three conditions are needed, since Update() is also called by links that stay connected
    // while the panel is hidden or has no target.
    const bool bound = shown.get() && target.get() != BaseSessionInfo::UID {} && mediaSceneWithIndex.index.get() != -1;
    if (!bound)
    {
        dropTarget->setVisible(false);
        // Hiding the label also removes the file icon, as paint() takes its cue from it.
        fileNameLabel.setVisible(false);
        audioPanel->shown.set(false);
        videoPanel->shown.set(false);
        contentHeight.set(134);
        repaint();
        return;
    }
    const auto& path = mediaSceneWithIndex.mediaScene.file_path.get();
    fileNameLabel.setText(shownDeviceText(path), juce::dontSendNotification);
    // A lone "/" counts as no file, just as an empty path does, and brings up the drop area.
    const bool empty = path.isEmpty() || path == "/";
    const bool audio = !empty && IsAudioFile(path);
    const bool video = !empty && path.endsWithIgnoreCase(".mp4");
    dropTarget->setVisible(empty);
    fileNameLabel.setVisible(!empty);
    audioPanel->shown.set(audio);
    videoPanel->shown.set(video);
    // The 134 is the drop area's 125 plus 9 above it; the 46 is 9 above the name, 27 for it and 10
    // below. A sound gives 314, a clip 160, or 189 with the switch button. A file of neither type
    // shows its name alone, at 46.
    contentHeight.set((empty ? 134 : 46) + (audio ? 268 : 0)
                      + (video ? (videoPanel->switchToShown.get() ? 143 : 114) : 0));
    repaint();
}

void MediaPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    content.setBounds(0, 0, w, h);
    dropTarget->setBounds(0, 9, w, 125);
    // With a height of 200, inner is 182, the name sits at 9 with 27, and the sub-panels start at
    // 46 with 145. With a height of 30 the name shrinks to 12, the gap to 0 and the sub-panels to
    // no height.
    const int inner = std::max(h - 18, 0);
    const int x = std::min(w, 26);
    const int labelHeight = std::min(inner, 27);
    fileNameLabel.setBounds(x, 9, w - x, labelHeight);
    const int gap = std::min(inner - labelHeight, 10);
    const juce::Rectangle<int> below(0, 9 + labelHeight + gap, w, std::max(inner - labelHeight - gap, 0));
    // Both get the same bounds, which works because Update() never shows the two together.
    audioPanel->setBounds(below);
    videoPanel->setBounds(below);
}

void MediaPanel::paint(juce::Graphics& g)
{
    // Both tests are needed: isVisible() looks at a component's own flag, so the label still
    // counts as visible when the content around it is hidden.
    if (!content.isVisible() || !fileNameLabel.isVisible() || fileIcon == nullptr)
        return;
    // For a label at 9 with a height of 27 this gives 15, which puts the icon's 14 rows around the
    // middle of the name. Its 21 columns end at 26, where the label begins in a panel at least
    // that wide.
    const int y = fileNameLabel.getY() + (fileNameLabel.getHeight() - 10) / 2 - 2;
    fileIcon->drawWithin(g, { 5.0f, static_cast<float>(y), 21.0f, 14.0f }, juce::RectanglePlacement::centred, 1.0f);
}
