/*
 * Runs the view that covers the mixer and shows one settings page at a time: a source, the delay
 * or the master levelling. The overlay owns the mode, the selected source, the keepOpen flag and
 * the close signal, and hands references to the frame, which shows and activates the page for the
 * mode. The pages bind to the console named by target and bind again when it changes; edits go
 * into that console's record, and the displays follow the record's signals. Losing the keyboard
 * focus closes the view unless keepOpen is true, so code that moves the focus by itself raises
 * that flag first. The owner calls tick regularly to bring in meter levels.
 */
#include "ui/lumara/mixer/LumaraAudioProcessingOverlay.h"

#include "common/Chain.h"
#include "common/ThreadChecks.h"
#include "lumara/link/LumaraMeters.h"
#include "lumara/model/LumaraInfo.h"
#include "lumara/model/LumaraMixColours.h"
#include "lumara/model/LumaraTables.h"
#include "session/Session.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/common/StyleKeys.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/kit/LumaraLookAndFeelWithTitlebar.h"
#include "ui/lumara/kit/NameEditor.h"
#include "ui/lumara/mixer/MixerArtwork.h"
#include "ui/lumara/processing/ZarnexBasePanel.h"
#include "ui/processing/ToggleWithHold.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

namespace art = mixer_artwork;
const juce::Colour accent { 0xFFBDFF00 };

// Has to pass before a source number is used as an index: -1, the value for no source, would turn
// into a huge std::size_t.
bool isSource(int s)
{
    return s >= 0 && s < LumaraAudioRecords::audioSourceCount;
}

void styleTitle(juce::Label& label, const juce::String& text)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(GetLumaraFont(16.0f));
    label.setJustificationType(juce::Justification::centred);
    label.setColour(juce::Label::textColourId, accent);
}

std::unique_ptr<ToggleWithHold> accentToggle(Clock& clock)
{
    auto toggle = std::make_unique<ToggleWithHold>(nullptr, 0, clock);
    toggle->onColour = accent;
    return toggle;
}

} // namespace

// --- the overlay -----------------------------------------------------------------------

LumaraAudioProcessingOverlay::LumaraAudioProcessingOverlay(Session& session,
                                                           Property_Base<BaseSessionInfo::UID>& target,
                                                           Property_Base<LumaraEnums::MixType>& currentMix,
                                                           LumaraDialogues& dialogues)
{
    // The overlay can take the focus itself when it opens, which is how it later notices that the
    // focus has left the view.
    setWantsKeyboardFocus(true);
    component = std::make_unique<LumaraAudioProcessingComponent>(session, target, selectedSource, currentMix, mode,
                                                                 keepOpen, closeRequested, dialogues);
    addAndMakeVisible(*component);
    // The close button, a click outside the frame and a lost focus all end here. The mode goes
    // first, so the overlay is already hidden when the source is cleared.
    connections.push_back(closeRequested.connect([this] {
        mode.set(Closed);
        selectedSource.set(LumaraEnums::AudioSourceType(-1));
    }));
    connections.push_back(mode.changed.connect([this](ModeType m) { OnModeChanged(m); }));
    setVisible(false);
}

LumaraAudioProcessingOverlay::~LumaraAudioProcessingOverlay()
{
    connections.clear();
}

void LumaraAudioProcessingOverlay::OnModeChanged(ModeType m)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setVisible(m != Closed);
    if (isVisible())
    {
        toFront(false);
        // JUCE asserts when a component that is not on screen grabs the focus, as when a parent of
        // the overlay is hidden.
        if (isShowing())
            grabKeyboardFocus();
    }
}

void LumaraAudioProcessingOverlay::tick()
{
    component->tick();
}

void LumaraAudioProcessingOverlay::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0x80000000));
}

void LumaraAudioProcessingOverlay::resized()
{
    auto area = getLocalBounds();
    area.removeFromTop(std::min(area.getHeight(), frameTop));
    const auto band = area.removeFromTop(std::min(area.getHeight(), frameHeight));
    // The frame keeps its full size; in a low window it overhangs the shortened band instead of
    // shrinking.
    component->setBounds(band.withSizeKeepingCentre(frameWidth, frameHeight));
}

void LumaraAudioProcessingOverlay::mouseDown(const juce::MouseEvent& e)
{
    // Both sides are in screen coordinates, so the test does not depend on which component the
    // event is relative to.
    if (!component->getScreenBounds().contains(e.getScreenPosition()))
        closeRequested();
}

void LumaraAudioProcessingOverlay::focusOfChildComponentChanged(juce::Component::FocusChangeType cause)
{
    // Hiding the overlay moves the focus as well, and a move between its own children stays
    // inside; neither is a reason to close.
    if (!isVisible() || hasKeyboardFocus(true))
        return;
    // A window told late by the window system that it is active again gives
    // itself the focus when it no longer knows which child had it, though a
    // page control took it since: the user never left the view, which takes
    // the focus back.
    if (cause == focusChangedDirectly && getCurrentlyFocusedComponent() == getTopLevelComponent())
    {
        grabKeyboardFocus();
        return;
    }
    if (!keepOpen.get())
        closeRequested();
}

// --- the frame ---------------------------------------------------------------------------

LumaraAudioProcessingComponent::LumaraAudioProcessingComponent(Session& s, Property_Base<BaseSessionInfo::UID>& t,
                                                               Property_Base<SourceType>& source,
                                                               Property_Base<LumaraEnums::MixType>& currentMix,
                                                               Property_Base<ModeType>& m,
                                                               Property_Base<bool>& keepOpen, sigslot::signal<>& close,
                                                               LumaraDialogues& dialogues)
    : session(s), target(t), selectedSource(source), mode(m), closeRequested(close)
{
    navigation = std::make_unique<SourceNavigation>(s, t, source, currentMix, keepOpen);
    levelonPanel = std::make_unique<LevelonPanel>(s, t);
    delayPanel = std::make_unique<DelayPanel>(s, t, keepOpen);
    sourcePanel = std::make_unique<SourcePanel>(s, t, source, keepOpen, dialogues);
    closeButton = std::make_unique<LMRCloseButton>();
    // The pages start hidden and appear with a change of mode; the close button is there in every
    // mode.
    addChildComponent(*navigation);
    addChildComponent(*levelonPanel);
    addChildComponent(*delayPanel);
    addChildComponent(*sourcePanel);
    closeButton->addListener(this);
    addAndMakeVisible(*closeButton);
    modeConnection = mode.changed.connect([this](ModeType v) { OnModeChanged(v); });
}

LumaraAudioProcessingComponent::~LumaraAudioProcessingComponent()
{
    // The mode signal is cut first, so that no change can reach a page that is already deleted.
    modeConnection.disconnect();
    closeButton.reset();
    sourcePanel.reset();
    delayPanel.reset();
    levelonPanel.reset();
    navigation.reset();
}

// Shows the one page that matches the mode; Closed matches none, so everything but the close
// button is hidden. Setting active matters beyond visibility: the levelling page chains its
// controls to the console and unchains them on that flag.
void LumaraAudioProcessingComponent::OnModeChanged(ModeType m)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    delayPanel->active.set(m == ModeType::Delay);
    delayPanel->setVisible(m == ModeType::Delay);
    navigation->setVisible(m == ModeType::Source);
    sourcePanel->active.set(m == ModeType::Source);
    sourcePanel->setVisible(m == ModeType::Source);
    levelonPanel->active.set(m == ModeType::MasterLevelon);
    levelonPanel->setVisible(m == ModeType::MasterLevelon);
}

// Feeds only the page in view. The delay page has no meters and gets nothing.
void LumaraAudioProcessingComponent::tick()
{
    switch (mode.get())
    {
        case ModeType::MasterLevelon: levelonPanel->tick(); break;
        case ModeType::Source:
        {
            const int s = int(selectedSource.get());
            if (target.get().isNone() || !isSource(s))
                break;
            const auto& v = session.GetLumaraMetersClient(target.get())
                                .channelLevels[std::size_t(LumaraOscMetersClient::inputTable)][std::size_t(s)];
            // The four readings go on as two pairs, 0 with 2 and 1 with 3. Each is loaded
            // separately, so the four need not stem from the same moment.
            sourcePanel->tick({ v[0].load(), v[2].load() }, { v[1].load(), v[3].load() });
            break;
        }
        default: break;
    }
}

void LumaraAudioProcessingComponent::paint(juce::Graphics& g)
{
    const float w = float(getWidth()), h = float(std::min(getHeight(), headerHeight));
    g.setGradientFill(
        juce::ColourGradient(juce::Colour(0xFF2E2E2E), 0.0f, 0.0f, juce::Colour(0xFF101010), 0.0f, h, false));
    g.fillRect(juce::Rectangle<float>(0.0f, 0.0f, w, h));
    g.setColour(juce::Colour(0xFF171717));
    g.fillRect(juce::Rectangle<float>(0.0f, h, w, float(getHeight()) - h));
}

void LumaraAudioProcessingComponent::resized()
{
    const int w = getWidth(), h = std::min(getHeight(), headerHeight);
    closeButton->setBounds(12, 14, 16, 16);
    auto header = juce::Rectangle<int>(0, 0, w, h);
    header.removeFromTop(11);
    // The 69 pixels hold the navigation's whole column: 41 for the source button, a gap of 7 and
    // 21 for the name.
    navigation->setBounds(header.removeFromTop(69).withSizeKeepingCentre(156, 69));
    const juce::Rectangle<int> page(0, h, w, getHeight() - h);
    levelonPanel->setBounds(page);
    delayPanel->setBounds(page);
    sourcePanel->setBounds(page);
}

void LumaraAudioProcessingComponent::buttonClicked(juce::Button* button)
{
    if (button == closeButton.get())
        closeRequested();
}

// --- the navigation ------------------------------------------------------------------------

LumaraAudioProcessingComponent::SourceNavigation::SourceNavigation(Session& s, Property_Base<BaseSessionInfo::UID>& t,
                                                                   Property_Base<SourceType>& source,
                                                                   Property_Base<LumaraEnums::MixType>& mix,
                                                                   Property_Base<bool>& hold)
    : session(s), target(t), selectedSource(source), currentMix(mix), keepOpen(hold)
{
    for (auto* b : { &previousButton, &nextButton })
    {
        b->setEdgeIndent(15);
        b->addListener(this);
        addAndMakeVisible(*b);
    }
    sourceButton.setOpaque(false);
    // The source button only displays the source and the mix colour here; it takes no clicks, nor
    // do its children.
    sourceButton.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(sourceButton);
    nameEditor = std::make_unique<NameEditor>(juce::Justification::centredBottom, 0, GetLumaraFont(15.0f), 15.0f);
    addAndMakeVisible(*nameEditor);
    // Stores an edited name in the selected source's record. It also runs when OnNameChanged fills
    // the editor for a newly selected source; selectedSource is then already the new one, so the
    // source gets its own name back and not its predecessor's.
    renameConnection = nameEditor->name.changed.connect([this](const juce::String& text) {
        const int src = int(selectedSource.get());
        if (!target.get().isNone() && isSource(src))
            GetLumaraInfo(session, target.get()).audioSources[std::size_t(src)].name.set(text.toStdString());
    });
    targetConnection = target.changed.connect([this](BaseSessionInfo::UID uid) { OnTargetChanged(uid); });
    // Needed besides OnTargetChanged, which returns early without a console and would leave the
    // arrows without images.
    OnMixChanged(currentMix.get());
    // A view built for a console already chosen follows it at once.
    OnTargetChanged(target.get());
}

LumaraAudioProcessingComponent::SourceNavigation::~SourceNavigation() = default;

void LumaraAudioProcessingComponent::SourceNavigation::OnTargetChanged(BaseSessionInfo::UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The connections to the former console go first, or its sources would keep updating the
    // arrows for the new one.
    bound.clear();
    perSource.clear();
    if (uid.isNone())
    {
        // Without a console neighbour finds nothing, so this disables both arrows.
        UpdateNavigationButtons();
        return;
    }
    bound.push_back(currentMix.changed.connect([this](LumaraEnums::MixType m) { OnMixChanged(m); }));
    bound.push_back(selectedSource.changed.connect([this](SourceType v) { OnSourceChanged(v); }));
    // Every source is watched, not just the selected one, because enabling or moving any of them
    // can change which neighbour comes next.
    for (auto& source : GetLumaraInfo(session, uid).audioSources)
    {
        perSource.push_back(source.enabled.changed.connect([this](bool) { UpdateNavigationButtons(); }));
        perSource.push_back(source.position.changed.connect([this](int) { UpdateNavigationButtons(); }));
    }
    // Mix and source may have changed while no console was bound, so both are read afresh.
    OnMixChanged(currentMix.get());
    OnSourceChanged(selectedSource.get());
}

void LumaraAudioProcessingComponent::SourceNavigation::OnMixChanged(LumaraEnums::MixType mix)
{
    const auto c = mixColour(int(mix));
    sourceButton.colour.set(c);
    // Cuts each colour part's distance from white to five sevenths, so the arrows are a lighter
    // tint of the mix colour: 0 becomes 72, 128 becomes 164 and 255 stays.
    const auto lift = [](juce::uint8 v) { return juce::uint8(255.0 - (255.0 - double(v)) * 5.0 / 7.0); };
    arrowColour = juce::Colour(lift(c.getRed()), lift(c.getGreen()), lift(c.getBlue()), c.getAlpha());
    auto left = recolouredIcon(art::chevronLeft, juce::Colours::black, arrowColour);
    auto right = recolouredIcon(art::chevronRight, juce::Colours::black, arrowColour);
    previousButton.setImages(left.get());
    nextButton.setImages(right.get());
}

void LumaraAudioProcessingComponent::SourceNavigation::OnSourceChanged(SourceType source)
{
    // The former source's name must stop reaching the editor, also when the new source is -1 and
    // no other connection replaces it.
    nameConnection.disconnect();
    sourceButton.type.set(source);
    const int src = int(source);
    if (!target.get().isNone() && isSource(src))
    {
        auto& s = GetLumaraInfo(session, target.get()).audioSources[std::size_t(src)];
        nameConnection = s.name.changed.connect([this](const std::string& n) { OnNameChanged(n); });
        OnNameChanged(s.name.get());
    }
    UpdateNavigationButtons();
}

void LumaraAudioProcessingComponent::SourceNavigation::OnNameChanged(const std::string& name)
{
    nameEditor->name.set(juce::String::fromUTF8(name.data(), int(name.size())));
}

// Returns the index of the next source in the given direction, -1 for previous and 1 for next, or
// -1 when there is none; it does not wrap round. All sources are searched because the array's
// order says nothing about positions. With the selected source at position 4 and enabled ones at
// 1, 3 and 7, previous finds the one at 3 and next the one at 7.
int LumaraAudioProcessingComponent::SourceNavigation::neighbour(int direction)
{
    const int src = int(selectedSource.get());
    if (target.get().isNone() || !isSource(src))
        return -1;
    const auto& sources = GetLumaraInfo(session, target.get()).audioSources;
    const long p = sources[std::size_t(src)].position.get();
    // The nearest enabled position that way; among equal ones the lower index.
    int found = -1;
    long best = 0;
    for (int i = 0; i < LumaraAudioRecords::audioSourceCount; ++i)
    {
        const auto& s = sources[std::size_t(i)];
        const long q = s.position.get();
        // The comparisons are strict, which also leaves out the selected source itself.
        if (!s.enabled.get() || (direction < 0 ? q >= p : q <= p))
            continue;
        const long distance = direction < 0 ? p - q : q - p;
        if (found < 0 || distance < best)
            found = i, best = distance;
    }
    return found;
}

void LumaraAudioProcessingComponent::SourceNavigation::UpdateNavigationButtons()
{
    const bool hasPrevious = neighbour(-1) >= 0, hasNext = neighbour(1) >= 0;
    // On reaching the last source the arrow just clicked is disabled and may lose the focus; the
    // flag keeps the overlay from taking that for the user leaving.
    keepOpen.set(true);
    previousButton.setEnabled(hasPrevious);
    nextButton.setEnabled(hasNext);
    keepOpen.set(false);
}

void LumaraAudioProcessingComponent::SourceNavigation::buttonClicked(juce::Button* button)
{
    const int direction = button == &previousButton ? -1 : button == &nextButton ? 1 : 0;
    if (direction == 0)
        return;
    // Searched again at the click, so no stored neighbour can go stale. The selection is set from
    // the record's own index, and the change then comes back through OnSourceChanged.
    const int to = neighbour(direction);
    if (to >= 0)
        selectedSource.set(SourceType(GetLumaraInfo(session, target.get()).audioSources[std::size_t(to)].index.get()));
}

void LumaraAudioProcessingComponent::SourceNavigation::resized()
{
    auto area = getLocalBounds();
    auto top = area.removeFromTop(std::min(area.getHeight(), 41));
    auto inner = top.reduced(15, 0);
    const auto leftCell = inner.removeFromLeft(15), rightCell = inner.removeFromRight(15);
    // Each button is centred on its 15 pixel cell and three times as wide. The edge indent of 15
    // on both sides leaves an arrow as wide as the cell, with a larger area to click. At a width
    // of 156 the left cell spans 15 to 30 and its button 0 to 45.
    previousButton.setBounds(juce::Rectangle<int>(45, 60).withCentre(leftCell.getCentre()));
    nextButton.setBounds(juce::Rectangle<int>(45, 60).withCentre(rightCell.getCentre()));
    sourceButton.setBounds(inner.withSizeKeepingCentre(41, 41));
    area.removeFromTop(7);
    nameEditor->setBounds(area);
}

// --- the levelling page --------------------------------------------------------------------

LumaraAudioProcessingComponent::LevelonPanel::LevelonPanel(Session& s, Property_Base<BaseSessionInfo::UID>& t)
    : session(s), target(t), wordmark(createDrawableFromSvg(art::wordmark))
{
    styleTitle(title, "MASTER LEVELON");
    defaultButton.setButtonText(juce::String("SET TO DEFAULT").toUpperCase());
    defaultButton.setComponentID(StyleKeys::outlinedStyle);
    for (auto id : { juce::TextButton::textColourOnId, juce::TextButton::textColourOffId })
        defaultButton.setColour(id, juce::Colour(0xFFB7B7B7));
    for (auto id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId })
        defaultButton.setColour(id, juce::Colour(0x00000000));
    defaultButton.onClick = [this] { SetToDefault(); };
    activeToggle = accentToggle(s.clock());
    activeLabel.setText("ACTIVE", juce::dontSendNotification);
    activeLabel.setFont(GetLumaraFont(16.0f));
    activeLabel.setJustificationType(juce::Justification::centredRight);
    activeLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    zarnexPanel = std::make_unique<ZarnexLevelonPanel>(GetLumaraFont(16.0f));

    addAndMakeVisible(title);
    addAndMakeVisible(*activeToggle);
    addAndMakeVisible(activeLabel);
    addAndMakeVisible(*zarnexPanel);
    addAndMakeVisible(defaultButton);

    // A tap does not switch the toggle directly: it flips the panel's power, and the toggle
    // follows the power. So it also shows changes made by the console or by SetToDefault.
    own.push_back(activeToggle->onTap.connect([this] { zarnexPanel->power.set(!zarnexPanel->power.get()); }));
    own.push_back(zarnexPanel->power.changed.connect(
        [this](bool on) { activeToggle->setToggleState(on, juce::dontSendNotification); }));
    own.push_back(active.changed.connect([this](bool on) { OnActiveChanged(on); }));
}

// The target signals go first, so that nothing chains anew during the teardown. The chains are
// then cut while zarnexPanel, whose controls they join to the console, still exists.
LumaraAudioProcessingComponent::LevelonPanel::~LevelonPanel()
{
    targetChanged.disconnect();
    targetChanging.disconnect();
    unchainFrom(target.get());
    own.clear();
}

namespace {

// The console's levelling compressor beside the panel's controls, pair by
// pair: the one list that chaining and unchaining both walk.
template <typename Levelon, typename Each>
void forEachLevelonLink(Levelon& c, ZarnexLevelonPanel& z, Each each)
{
    // The pairs differ in value type, so callers pass a generic lambda. A pair added here is both
    // chained and unchained; one chained elsewhere would be left behind when the console changes.
    each(c.on, z.power);
    each(c.threshold, z.threshold);
    each(c.ratio, z.ratio);
    each(c.attack, z.attack);
    each(c.release, z.release);
    each(c.gain, z.gain);
}

} // namespace

// Also runs when nothing is chained, as on the first activation or when an inactive page is
// destroyed, so unchain has to accept a pair without a link.
void LumaraAudioProcessingComponent::LevelonPanel::unchainFrom(BaseSessionInfo::UID uid)
{
    if (uid.isNone())
        return;
    forEachLevelonLink(GetLumaraInfo(session, uid).masterLevelon, *zarnexPanel,
                       [](auto& console, auto& control) { unchain(console, control); });
}

// While inactive the page follows neither the target nor the console's values.
void LumaraAudioProcessingComponent::LevelonPanel::OnActiveChanged(bool on)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    zarnexPanel->connected.set(on);
    targetChanged.disconnect();
    targetChanging.disconnect();
    if (on)
    {
        targetChanged = target.changed.connect([this](BaseSessionInfo::UID uid) { OnTargetChanged(uid); });
        targetChanging = target.changing.connect([this](BaseSessionInfo::UID uid) { OnTargetChanging(uid); });
    }
    // Unchaining before chaining keeps a repeated activation from linking a pair twice. When
    // switching off, the empty UID makes OnTargetChanged return at once, so the controls stay
    // unlinked.
    unchainFrom(target.get());
    OnTargetChanged(on ? target.get() : BaseSessionInfo::UID());
}

void LumaraAudioProcessingComponent::LevelonPanel::OnTargetChanged(BaseSessionInfo::UID uid)
{
    if (uid.isNone())
        return;
    // Each link first takes the console's value.
    forEachLevelonLink(GetLumaraInfo(session, uid).masterLevelon, *zarnexPanel,
                       [](auto& console, auto& control) { chain(console, control); });
}

// Relies on target still holding the old console while changing is signalled. Once changed arrives
// that UID is gone, and its chains could no longer be found.
void LumaraAudioProcessingComponent::LevelonPanel::OnTargetChanging(BaseSessionInfo::UID)
{
    unchainFrom(target.get());
}

// Sets the panel's controls and not the console's record; carrying the values on is left to the
// chains. The power change also reaches the ACTIVE toggle.
void LumaraAudioProcessingComponent::LevelonPanel::SetToDefault()
{
    auto& z = *zarnexPanel;
    z.power.set(false);
    z.threshold.set(-20.0f);
    z.ratio.set(2.0f);
    z.attack.set(1.0f);
    z.release.set(20.0f);
    z.gain.set(2.0f);
}

void LumaraAudioProcessingComponent::LevelonPanel::tick()
{
    const auto uid = target.get();
    // Without a console the meter is set to 0 and does not freeze at the last level.
    zarnexPanel->level.set(uid.isNone() ? 0.0f : session.GetLumaraMetersClient(uid).overallLevels[0].load());
    zarnexPanel->StoreValues();
}

void LumaraAudioProcessingComponent::LevelonPanel::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(0xFF000000));
    g.fillRoundedRectangle(title.getBounds().toFloat(), 10.0f);
    // Works out to 164 by 34 pixels at x 142, y 10, which ends at 306 and so stays clear of the
    // title at x 370. The wordmark gets 148 by 18 of it.
    auto badge = getLocalBounds().reduced(12, 10);
    badge.removeFromLeft(130);
    badge = badge.removeFromLeft(164).removeFromTop(34);
    g.setColour(juce::Colour(0xFF262813));
    g.fillRoundedRectangle(badge.toFloat(), 21.0f);
    if (wordmark != nullptr)
        wordmark->drawWithin(g, badge.reduced(8).toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void LumaraAudioProcessingComponent::LevelonPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    zarnexPanel->setBounds((w - 609) / 2, (h - 342) / 2, 609, 342);
    auto area = getLocalBounds();
    area.removeFromTop(12);
    auto titleRow = area.removeFromTop(29);
    titleRow.removeFromLeft(370);
    title.setBounds(titleRow.removeFromLeft(356));
    area.removeFromBottom(18);
    auto controls = area.removeFromBottom(28);
    // A copy, so that the toggle and its label are laid out from the right edge and the default
    // button from the left, each over the whole strip.
    auto right = controls;
    right.removeFromRight(13);
    activeToggle->setBounds(right.removeFromRight(28));
    right.removeFromRight(5);
    activeLabel.setBounds(right.removeFromRight(73));
    controls.removeFromLeft(180);
    // At 34 pixels the button is taller than its strip of 28 and reaches 3 pixels beyond it above
    // and below.
    defaultButton.setBounds(controls.removeFromLeft(115).withSizeKeepingCentre(115, 34));
}

// --- the delay page ------------------------------------------------------------------------

LumaraAudioProcessingComponent::DelayPanel::DelayPanel(Session& s, Property_Base<BaseSessionInfo::UID>& t,
                                                       Property_Base<bool>& hold)
    : session(s), target(t), keepOpen(hold), icon(recolouredIcon(art::delay, juce::Colours::white, accent))
{
    styleTitle(title, "AUDIO DELAY");
    const auto stepper = [&](const char* svg) {
        auto b = std::make_unique<ColouredDrawableButton>(ColouredDrawableButton::insetRoundedRectangle, s.clock());
        auto image = recolouredIcon(svg, juce::Colours::black, juce::Colours::white);
        b->setImages(image.get());
        b->setColours(juce::Colour(0xFF404245), juce::Colour(0xFF404245), juce::Colour(0x00000000),
                      juce::Colour(0xFF171717));
        // Holding a button down keeps stepping, with one buttonClicked for each repeat.
        b->repeatWhileHeld.set(true);
        b->edgeIndentProportion.set(0.2f);
        b->addListener(this);
        return b;
    };
    minusButton = stepper(art::minus);
    plusButton = stepper(art::plus);
    valueField.setMultiLine(false);
    // The field's own background is clear because paint draws the rounded black box behind it.
    valueField.setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00000000));
    valueField.setJustification(juce::Justification::centred);
    valueField.setFont(GetLumaraFont(24.0f));
    // No sign or decimal point can be typed, and an entry ends at 999 of the unit shown.
    valueField.setInputRestrictions(3, "0123456789");
    valueField.addListener(this);
    framesToggle = accentToggle(s.clock());
    msToggle = accentToggle(s.clock());
    for (auto [label, text] : { std::pair { &framesLabel, "FRAMES" }, std::pair { &msLabel, "MILLISECONDS" } })
    {
        label->setText(juce::String(text).toUpperCase(), juce::dontSendNotification);
        label->setFont(GetLumaraFont(15.0f));
        label->setJustificationType(juce::Justification::centredLeft);
    }
    addAndMakeVisible(title);
    addAndMakeVisible(*minusButton);
    addAndMakeVisible(valueField);
    addAndMakeVisible(*plusButton);
    addAndMakeVisible(*framesToggle);
    addAndMakeVisible(framesLabel);
    addAndMakeVisible(*msToggle);
    addAndMakeVisible(msLabel);
    own.push_back(framesToggle->onTap.connect([this] { setUnit(0); }));
    own.push_back(msToggle->onTap.connect([this] { setUnit(1); }));
    own.push_back(active.changed.connect([this](bool on) { OnActiveChanged(on); }));
}

LumaraAudioProcessingComponent::DelayPanel::~DelayPanel()
{
    targetConnection.disconnect();
    bound.clear();
    own.clear();
}

void LumaraAudioProcessingComponent::DelayPanel::OnActiveChanged(bool on)
{
    targetConnection.disconnect();
    if (on)
        targetConnection = target.changed.connect([this](BaseSessionInfo::UID uid) { OnTargetChanged(uid); });
    OnTargetChanged(target.get());
}

// Reads the console from target, not from the argument. The frame rate is watched along with the
// delay because it changes the number shown: 80 ms are 2 frames at 25 fps but 4 at 50.
void LumaraAudioProcessingComponent::DelayPanel::OnTargetChanged(BaseSessionInfo::UID)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    bound.clear();
    const auto uid = target.get();
    if (uid.isNone())
        return;
    auto& info = GetLumaraInfo(session, uid);
    bound.push_back(info.audioDelay.displayUnit.changed.connect(
        [this](LumaraEnums::AudioDelayUnit u) { OnDisplayUnitChanged(u); }));
    bound.push_back(info.audioDelay.valueMs.changed.connect([this](int) { UpdateValueText(); }));
    bound.push_back(info.frameRate.changed.connect([this](int) { UpdateValueText(); }));
    // Connecting brings no first signal, so toggles, text and buttons are brought up to date by
    // hand.
    OnDisplayUnitChanged(info.audioDelay.displayUnit.get());
}

void LumaraAudioProcessingComponent::DelayPanel::OnDisplayUnitChanged(LumaraEnums::AudioDelayUnit unit)
{
    framesToggle->setToggleState(int(unit) == 0, juce::dontSendNotification);
    msToggle->setToggleState(int(unit) == 1, juce::dontSendNotification);
    UpdateValueText();
}

// The length of one frame, 40 ms at 25 fps. A rate that is not in the table or not positive gives
// 0, which has to be tested for before dividing by the result.
float LumaraAudioProcessingComponent::DelayPanel::frameMs()
{
    const auto& rates = GetFrameRates();
    const auto found = rates.find(GetLumaraInfo(session, target.get()).frameRate.get());
    return found == rates.end() || found->second <= 0.0f ? 0.0f : 1000.0f / found->second;
}

// The record holds milliseconds whatever the unit; frames are worked out just for the display and
// rounded to the nearest.
void LumaraAudioProcessingComponent::DelayPanel::UpdateValueText()
{
    const auto& delay = GetLumaraInfo(session, target.get()).audioDelay;
    const int ms = delay.valueMs.get();
    long n = ms;
    if (int(delay.displayUnit.get()) != 1)
    {
        const float d = frameMs();
        n = d > 0.0f ? std::lround(float(ms) / d) : 0;
    }
    // Set without notification, because the shown number is rounded and textEditorTextChanged
    // would store it. At 25 fps, 50 ms show as 1 frame, which would come back as 40 ms.
    valueField.setText(juce::String(n), false);
    // At either end of the range a button is disabled, possibly while it has the focus; the flag
    // keeps the overlay open through that.
    keepOpen.set(true);
    minusButton->setEnabled(ms > 0);
    plusButton->setEnabled(ms < maxMs);
    keepOpen.set(false);
}

// Only writes the unit. The toggles change when the record's signal reaches OnDisplayUnitChanged,
// so they show what is stored.
void LumaraAudioProcessingComponent::DelayPanel::setUnit(int unit)
{
    GetLumaraInfo(session, target.get()).audioDelay.displayUnit.set(LumaraEnums::AudioDelayUnit(unit));
}

void LumaraAudioProcessingComponent::DelayPanel::buttonClicked(juce::Button* button)
{
    if (button != minusButton.get() && button != plusButton.get())
        return;
    auto& delay = GetLumaraInfo(session, target.get()).audioDelay;
    // A step is 1 ms, or one frame rounded to whole milliseconds: 40 at 25 fps, 33 at 30. With an
    // unknown frame rate the step is 0 and the delay stays as it is.
    const int step = int(delay.displayUnit.get()) != 0 ? 1 : int(std::lround(frameMs()));
    const int next = delay.valueMs.get() + (button == plusButton.get() ? step : -step);
    // The last step may be a shorter one: from 20 ms, minus one frame at 25 fps gives -20, stored
    // as 0.
    delay.valueMs.set(std::clamp(next, 0, maxMs));
}

void LumaraAudioProcessingComponent::DelayPanel::textEditorTextChanged(juce::TextEditor&)
{
    auto& delay = GetLumaraInfo(session, target.get()).audioDelay;
    const long n = valueField.getText().getLargeIntValue(); // the leading digits; 0 without any
    long value = n;
    if (int(delay.displayUnit.get()) != 1)
    {
        const float d = frameMs();
        // Rounding to whole milliseconds keeps the typed number: 2 frames at 30 fps are 66.67 ms,
        // stored as 67, and 67 / 33.33 rounds to 2 again when the field is refreshed.
        value = d > 0.0f ? std::lround(double(n) * double(d)) : 0;
    }
    // Clamped as a long, before the value is narrowed to int.
    const int clamped = int(std::clamp<long>(value, 0, maxMs));
    delay.valueMs.set(clamped);
    // A clamped value may equal the stored one and bring no change back:
    // the field shows what is stored either way.
    if (clamped != value)
        UpdateValueText();
}

void LumaraAudioProcessingComponent::DelayPanel::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(0xFF000000));
    g.fillRoundedRectangle(title.getBounds().toFloat(), 10.0f);
    // Drawn behind the children, so it shows through the field's clear background and follows its
    // bounds.
    g.fillRoundedRectangle(valueField.getBounds().toFloat(), 3.0f);
    auto area = getLocalBounds();
    area.removeFromTop(std::min(area.getHeight(), 67));
    // The icon takes y 67 to 112, between the title, which ends at 41, and the value row, which
    // starts at 147.
    const auto square = area.removeFromTop(std::min(area.getHeight(), 45)).withSizeKeepingCentre(45, 45);
    if (icon != nullptr)
        icon->drawWithin(g, square.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void LumaraAudioProcessingComponent::DelayPanel::resized()
{
    auto area = getLocalBounds();
    area.removeFromTop(12);
    title.setBounds(area.removeFromTop(28).withSizeKeepingCentre(312, 29));
    area.removeFromTop(107);
    auto row = area.removeFromTop(46);
    // From here the offsets are fixed and do not follow the page's width. Button, gap, field, gap
    // and button take 27 + 13 + 95 + 13 + 27 = 175 pixels, from x 342 to 517.
    row.removeFromLeft(342);
    minusButton->setBounds(row.removeFromLeft(27).withSizeKeepingCentre(27, 27));
    row.removeFromLeft(13);
    valueField.setBounds(row.removeFromLeft(95));
    row.removeFromLeft(13);
    plusButton->setBounds(row.removeFromLeft(27).withSizeKeepingCentre(27, 27));
    area.removeFromTop(35);
    auto units = area.removeFromTop(28);
    units.removeFromLeft(273);
    framesToggle->setBounds(units.removeFromLeft(28));
    units.removeFromLeft(13);
    framesLabel.setBounds(units.removeFromLeft(142));
    msToggle->setBounds(units.removeFromLeft(28));
    units.removeFromLeft(13);
    // The last label takes whatever width is left of the row.
    msLabel.setBounds(units);
}
