/*
 * Shows one audio source of the target console as a mixer strip and turns clicks and drags into
 * changes to the session's model. Controls write a property, and its changed signal comes back to
 * update the look. Connections sit in three groups by lifetime: own for the strip's life, bound
 * for one console, perMix for the mix on view. A new target passes through Unbind, then
 * OnTargetChanged, which calls OnCurrentMixChanged. Mix 0 is the live mix; the others are sends
 * with disabled and link flags.
 */
#include "ui/lumara/mixer/Strip.h"

#include "common/ThreadChecks.h"
#include "lumara/link/LumaraMeters.h"
#include "lumara/model/LumaraInfo.h"
#include "lumara/model/LumaraMixColours.h"
#include "session/Session.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/common/FillComponent.h"
#include "ui/common/MeterComponent.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/kit/NameEditor.h"
#include "ui/lumara/mixer/MixerArtwork.h"

#include <algorithm>
#include <cmath>

namespace {

namespace art = mixer_artwork;
using Source = LumaraAudioRecords::AudioSource;

constexpr int mixCount = int(LumaraAudioRecords::audioMixCount);
const juce::Colour switchOff { 0xFF3B3B3B };
const juce::Colour switchFrame { 0xFF555555 };
const juce::Colour stripBody { 0xFF171717 };
const juce::Colour draggedBody { 0xFF2A2A2A };
const juce::Colour linkedBlue { 0xFF0066FF };

// Guards each index into a source's mixes array, since a MixType is cast to int and may lie
// outside it.
bool isMix(int m)
{
    return m >= 0 && m < mixCount;
}

// The meter's look while the source sounds; grey without stops when muted.
MeterComponent::ColoursInfo meterColours(bool grey)
{
    MeterComponent::ColoursInfo c;
    c.background = juce::Colour(0x00000000);
    if (grey)
    {
        c.low = c.high = juce::Colour(0xFFADADAD);
        c.stops.clear();
    }
    return c;
}

// Saturation 0 with the alpha kept: every channel the largest of the three.
juce::Colour withoutSaturation(juce::Colour c)
{
    // Taking the largest channel keeps the HSV brightness, so a vivid colour turns light, not
    // dark: 0xFF0066FF becomes 0xFFFFFFFF.
    const auto v = std::max({ c.getRed(), c.getGreen(), c.getBlue() });
    return juce::Colour(v, v, v, c.getAlpha());
}

// A level as the slider can hold it: clamped to 0..1, NaN the bottom.
double sliderValueOf(float level)
{
    // Tested first because std::clamp would let a NaN through: both of its comparisons are false
    // for one.
    if (std::isnan(level))
        return 0.0;
    return double(std::clamp(level, 0.0f, 1.0f));
}

} // namespace

// --- companions -------------------------------------------------------------------

Strip::DragHandle::DragHandle(Property_Base<bool>& d)
    : juce::Button({}),
      dragging(d),
      icon(createDrawableFromSvg(art::dragGrip)),
      hoverIcon(recolouredIcon(art::dragGrip, juce::Colour(0xFF424242), juce::Colour(0xFF787878)))
{
    // The hover icon also stands for a drag in progress, so a change of the flag needs a repaint
    // even when the pointer has not entered or left.
    draggingConnection = dragging.changed.connect([this](bool) { repaint(); });
}

void Strip::DragHandle::paintButton(juce::Graphics& g, bool, bool)
{
    auto* image = (isOver() || dragging.get()) ? hoverIcon.get() : icon.get();
    if (image != nullptr)
        image->drawWithin(g, getLocalBounds().toFloat(),
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
}

Strip::RemoveButton::RemoveButton()
    : juce::Button({}),
      icon(createDrawableFromSvg(art::remove)),
      hoverIcon(recolouredIcon(art::remove, juce::Colour(0xFF424242), juce::Colour(0xFFC52137)))
{
}

void Strip::RemoveButton::paintButton(juce::Graphics& g, bool, bool)
{
    auto* image = isOver() ? hoverIcon.get() : icon.get();
    if (image != nullptr)
        image->drawWithin(g, getLocalBounds().toFloat(),
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
}

int Strip::LevelSliderLookAndFeel::getSliderThumbRadius(juce::Slider& slider)
{
    // Half the thumb's height, taken from the width: a slider 17 wide gives int(14.45) = 14, so a
    // thumb 28 high.
    return int(float(slider.getWidth()) * 0.85f);
}

void Strip::LevelSliderLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height,
                                                     float sliderPos, float minSliderPos, float maxSliderPos,
                                                     juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // The thumb is drawn second so that it covers the track line.
    drawLinearSliderBackground(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    drawLinearSliderThumb(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void Strip::LevelSliderLookAndFeel::drawLinearSliderBackground(juce::Graphics& g, int x, int y, int width, int height,
                                                               float, float, float, juce::Slider::SliderStyle,
                                                               juce::Slider& slider)
{
    // The track stops half a radius short of the bottom; an area too low for that gets no line.
    // The strip sets the track colour fully transparent, so the line seen behind its thumb is the
    // one Strip::paint draws.
    const float bottom = float(y + height) - float(getSliderThumbRadius(slider)) / 2.0f;
    if (bottom <= float(y))
        return;
    g.setColour(slider.findColour(juce::Slider::trackColourId));
    g.fillRect(juce::Rectangle<float>(float(x) + float(width) / 2.0f, float(y), 1.0f, bottom - float(y)));
}

void Strip::LevelSliderLookAndFeel::drawLinearSliderThumb(juce::Graphics& g, int x, int, int width, int,
                                                          float sliderPos, float, float,
                                                          juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (style != juce::Slider::LinearVertical)
        return;
    const float r = float(getSliderThumbRadius(slider));
    g.setColour(juce::Colour(0xFFACACAC));
    // The thumb is centred on sliderPos. A white body inset by one pixel leaves the grey as its
    // outline.
    g.fillRoundedRectangle(float(x), sliderPos - r, float(width), 2.0f * r, 3.0f);
    g.setColour(juce::Colours::white);
    g.fillRoundedRectangle(float(x) + 1.0f, sliderPos - r + 1.0f, float(width) - 2.0f, 2.0f * r - 2.0f, 3.0f);
}

// --- the strip --------------------------------------------------------------------

Strip::Strip(Session& s, Property_Base<LumaraEnums::MixType>& mix, Property_Base<bool>& locked,
             juce::ComponentBoundsConstrainer& limits, LumaraEnums::AudioSourceType t)
    : session(s),
      currentMix(mix),
      stripsLocked(locked),
      constrainer(limits),
      type(t),
      sourceButton(createDrawableFromSvg(art::gear))
{
    // Opaque means JUCE paints nothing behind the strip, so paint has to fill every pixel of the
    // clip, the corners outside the rounded body included.
    setOpaque(true);

    removeButton = std::make_unique<RemoveButton>();
    removeButton->addListener(this);
    // Added hidden: UpdateHoverButtons decides when it shows, as it does for the drag handle and
    // the disable button.
    addChildComponent(*removeButton);

    dragHandle = std::make_unique<DragHandle>(dragging);
    dragHandle->setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    addChildComponent(*dragHandle);

    nameEditor = std::make_unique<NameEditor>(juce::Justification::centredBottom, 0, GetLumaraFont(1.0f), 16.0f);
    nameEditor->fallbackName.set(juce::String::fromUTF8(LumaraAudioRecords::DefaultAudioSourceName(int(type)).c_str()));
    addAndMakeVisible(*nameEditor);

    sourceButton.type.set(type);
    sourceButton.onClick = [this] { sourceClicked(); };
    sourceButton.setOpaque(false);
    addAndMakeVisible(sourceButton);

    meter = std::make_unique<MeterComponent>(0);
    meter->isStereo.set(audioSourceChannelCount(int(type)) == 2);
    meter->channelGap.set(2);
    meter->dbRange.set({ -60.0f, 6.0f });
    auto startColours = meterColours(false);
    startColours.background = stripBody;
    meter->colours.set(startColours);
    meter->monoShowsLouder.set(true);
    addAndMakeVisible(*meter);

    {
        auto on = createDrawableFromSvg(art::liveMarker);
        auto off = recolouredIcon(art::liveMarker, linkedBlue, juce::Colour(0xFF3C3C3C));
        // The first four images are for toggle off, the last four for on. DrawableButton keeps its
        // own copies, so the local drawables may go at the end of the block.
        liveLevelMarker.setImages(off.get(), off.get(), off.get(), off.get(), on.get(), on.get(), on.get(), on.get());
    }
    // A click must not flip the button by itself; its toggle state is set from the model in
    // updateLiveLevelMarker.
    liveLevelMarker.setClickingTogglesState(false);
    liveLevelMarker.setSize(58, 28);
    liveLevelMarker.addListener(this);
    addChildComponent(liveLevelMarker);

    levelSlider.setSliderStyle(juce::Slider::LinearVertical);
    levelSlider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    // The step of 0.01 rounds what the slider holds, not the model: a level of 0.756 puts the
    // thumb at 0.76 and stays 0.756 until the user moves the slider.
    levelSlider.setRange(0.0, 1.0, 0.01);
    levelSlider.setColour(juce::Slider::thumbColourId, juce::Colours::white);
    levelSlider.setColour(juce::Slider::trackColourId, juce::Colour(0x00000000));
    // The slider gets no mouse events of its own. onMouseDown, onMouseDrag and onMouseUp hand them
    // over, which lets a command-click be taken out first.
    levelSlider.setInterceptsMouseClicks(false, false);
    levelSlider.setLookAndFeel(&levelSliderLookAndFeel);
    levelSlider.addListener(this);
    addAndMakeVisible(levelSlider);

    levelLabel.setBorderSize(juce::BorderSize<int>(0));
    levelLabel.setFont(GetLumaraFont(20.0f));
    levelLabel.setColour(juce::Label::textColourId, juce::Colour(0xFFB7B7B7));
    levelLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(levelLabel);

    muteButton = std::make_unique<ColouredDrawableButton>(ColouredDrawableButton::insetRoundedRectangle);
    {
        auto white = recolouredIcon(art::mute, juce::Colours::black, juce::Colours::white);
        muteButton->setImages(white.get());
    }
    muteButton->setColours(switchOff, juce::Colour(0xFFC30000), switchFrame, stripBody);
    muteButton->edgeIndentProportion.set(0.25f);
    muteButton->addListener(this);
    addAndMakeVisible(*muteButton);

    listenButton = std::make_unique<ColouredDrawableButton>(ColouredDrawableButton::insetRoundedRectangle);
    {
        auto off = recolouredIcon(art::listen, juce::Colours::black, juce::Colours::white);
        auto on = createDrawableFromSvg(art::listen);
        listenButton->setImages(off.get(), off.get(), off.get(), off.get(), on.get(), on.get(), on.get(), on.get());
    }
    listenButton->setColours(switchOff, juce::Colour(0xFF68CD57), switchFrame, stripBody);
    listenButton->edgeIndentProportion.set(0.25f);
    listenButton->addListener(this);
    addAndMakeVisible(*listenButton);

    linkButton = std::make_unique<ColouredDrawableButton>(ColouredDrawableButton::insetRoundedRectangle);
    {
        auto off = createDrawableFromSvg(art::linkOff);
        auto on = createDrawableFromSvg(art::linkOn);
        linkButton->setImages(off.get(), off.get(), off.get(), off.get(), on.get(), on.get(), on.get(), on.get());
    }
    linkButton->edgeIndentProportion.set(0.25f);
    linkButton->addListener(this);
    addChildComponent(*linkButton);

    disabledCover = std::make_unique<FillComponent>(juce::Colour(0x80000000), FillComponent::rectangle, 3.0f);
    // Child order matters here: the cover lies over the controls added before it, while the
    // disable button, added after it, stays on top so a disabled send can be turned on again.
    addChildComponent(*disabledCover);

    {
        auto off = recolouredIcon(art::disable, juce::Colours::black, juce::Colour(0xFF424242));
        auto on = recolouredIcon(art::disable, juce::Colours::black, juce::Colour(0xFFC52137));
        disableButton.setImages(off.get(), off.get(), off.get(), off.get(), on.get(), on.get(), on.get(), on.get());
    }
    disableButton.addListener(this);
    addChildComponent(disableButton);

    // The true asks for events from nested children as well, so the handlers can get an event
    // whose eventComponent is a child and whose position is relative to that child.
    addMouseListener(&mouseForwarder, true);
    // The changing signal is used for the old console and changed for the new one, because Unbind
    // works on whatever target still holds.
    own.push_back(target.changing.connect([this](BaseSessionInfo::UID uid) { Unbind(uid); }));
    own.push_back(target.changed.connect([this](BaseSessionInfo::UID uid) { OnTargetChanged(uid); }));
    own.push_back(editable.changed.connect([this](bool) { UpdateHoverButtons(); }));
    // Edits go to the model here, and OnNameChanged brings the model's name back to the editor.
    // With no source the text goes nowhere.
    own.push_back(nameEditor->name.changed.connect([this](const juce::String& text) {
        if (auto* src = source())
            src->name.set(text.toStdString());
    }));
    own.push_back(dragging.changed.connect([this](bool now) {
        // The dragged strip must lie above its neighbours; false keeps the keyboard focus where it
        // is.
        if (now)
            toFront(false);
        repaint();
    }));
    UpdateDisabledState();
}

Strip::~Strip()
{
    // JUCE requires a look-and-feel to be detached before it is destroyed, and this one is set on
    // the slider by plain pointer.
    levelSlider.setLookAndFeel(nullptr);
    // Called by hand because no changing signal comes at destruction; without it the strip's bit
    // would stay set in the console's meter mask.
    Unbind(target.get());
    own.clear();
    removeMouseListener(&mouseForwarder);
}

// Looks the record up afresh on each call, in the session's data for the current target. Returns
// null when there is no console or the type is outside the array, so callers have to test it.
LumaraAudioRecords::AudioSource* Strip::source()
{
    const int t = int(type);
    if (target.get().isNone() || t < 0 || t >= LumaraAudioRecords::audioSourceCount)
        return nullptr;
    return &GetLumaraInfo(session, target.get()).audioSources[std::size_t(t)];
}

// Ignores its argument and reads target itself, so it must run while target still names the
// console being left.
void Strip::Unbind(BaseSessionInfo::UID)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    bound.clear();
    perMix.clear();
    // Points into the old console's record, so it has to go with the connections. While it is
    // null, slider moves and command-clicks write nothing.
    currentLevel = nullptr;
    if (!target.get().isNone())
    {
        auto& mask = session.GetLumaraMetersClient(target.get()).sourceMask1;
        // Clears this source's bit and leaves those of other strips alone. The modulo keeps the
        // shift below 64, beyond which it would be undefined.
        mask.set(mask.get() & ~(1ull << (unsigned(int(type)) % 64u)));
    }
}

void Strip::OnTargetChanged(BaseSessionInfo::UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (uid.isNone())
        return;
    auto* src = source();
    if (src == nullptr)
        return;
    auto& mask = session.GetLumaraMetersClient(uid).sourceMask1;
    // Adds this source's bit to the console's mask: type 3 ORs in 8. Unbind takes it out again.
    mask.set(mask.get() | (1ull << (unsigned(int(type)) % 64u)));

    bound.clear();
    bound.push_back(currentMix.changed.connect([this](LumaraEnums::MixType m) { OnCurrentMixChanged(m); }));
    bound.push_back(src->name.changed.connect([this](const std::string& n) { OnNameChanged(n); }));
    bound.push_back(src->listen.changed.connect([this](bool on) { OnListenChanged(on); }));
    bound.push_back(src->sceneMute.changed.connect([this](bool) { UpdateMuteState(); }));
    // The live mix's level and mute are followed whatever mix is on view, since the marker and the
    // mute indicator show them beside a send.
    bound.push_back(src->mixes[0].level.changed.connect([this](float l) { OnLiveLevelChanged(l); }));
    bound.push_back(src->mixes[0].mute.changed.connect([this](bool) { UpdateMuteState(); }));
    bound.push_back(stripsLocked.changed.connect([this](bool) { UpdateDisabledState(); }));

    // A connection reports only later changes, so the present values are pushed through the same
    // handlers once. This call also sets the level, link, disabled and mute looks.
    OnCurrentMixChanged(currentMix.get());
    OnNameChanged(src->name.get());
    listenButton->setToggleState(src->listen.get(), juce::dontSendNotification);
    placeLiveLevelMarker(src->mixes[0].level.get());
    repaint();
    UpdateHoverButtons();
}

void Strip::OnCurrentMixChanged(LumaraEnums::MixType mix)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // perMix is kept apart from bound so that a change of mix can drop these connections without
    // cutting the currentMix connection this call may be running in.
    perMix.clear();
    currentLevel = nullptr;
    auto* src = source();
    const int m = int(mix);
    if (src != nullptr && isMix(m))
    {
        auto& send = src->mixes[std::size_t(m)];
        if (m != 0)
        {
            perMix.push_back(send.disabled.changed.connect([this](bool v) { OnDisabledChanged(v); }));
            perMix.push_back(send.link.changed.connect([this](bool v) { OnLinkChanged(v); }));
            disableButton.setToggleState(send.disabled.get(), juce::dontSendNotification);
            UpdateDisabledState();
            updateLiveLevelMarker();
            // Comes after the disabled flag has been applied; it sets the link colours and
            // refreshes the marker and the mute look, which depend on the link.
            OnLinkChanged(send.link.get());
        }
        else
        {
            // The mute button shows in mix 0 only, so its colours are followed only there;
            // UpdateMuteState, connected in bound, serves the other mixes.
            perMix.push_back(send.mute.changed.connect([this](bool) { recolourMuteButton(); }));
            perMix.push_back(src->sceneMute.changed.connect([this](bool) { recolourMuteButton(); }));
            recolourMuteButton();
        }
        // Set before the level is shown, and left null for a missing source or a mix out of range,
        // which makes the slider write nothing.
        currentLevel = &send.level;
        perMix.push_back(send.level.changed.connect([this](float l) { OnLevelChanged(l); }));
        OnLevelChanged(send.level.get());
    }
    liveLevelMarker.setVisible(m != 0);
    muteButton->setVisible(m == 0);
    listenButton->setVisible(m == 0);
    UpdateHoverButtons();
    UpdateDisabledState();
    UpdateMuteState();
}

void Strip::OnNameChanged(const std::string& name)
{
    nameEditor->name.set(juce::String::fromUTF8(name.data(), int(name.size())));
}

void Strip::OnListenChanged(bool on)
{
    listenButton->setToggleState(on, juce::dontSendNotification);
}

void Strip::placeLiveLevelMarker(float level)
{
    const double l = sliderValueOf(level);
    // In the strip's own coordinates, matched by hand to resized and paint: level 1 gives y 181,
    // the top of the scale (slider at 169 plus 12), and level 0 gives 356, its foot. Change these
    // numbers together with the layout.
    liveLevelMarker.setCentrePosition(93, int(std::lround(356.0 - 175.0 * l)));
}

void Strip::OnLiveLevelChanged(float level)
{
    placeLiveLevelMarker(level);
    // The strip itself paints the mute indicator at an offset from the marker, so moving the
    // marker alone would leave the indicator behind.
    repaint();
}

void Strip::OnLevelChanged(float level)
{
    // Without dontSendNotification the rounded slider value would go back through
    // sliderValueChanged and overwrite the model's exact level.
    levelSlider.setValue(sliderValueOf(level), juce::dontSendNotification);
    levelLabel.setText(stripLevelText(level), juce::dontSendNotification);
    // The tolerance equals one slider step. A NaN level fails the comparison, so no triangle is
    // drawn for it.
    atUnity = std::fabs(unityLevel - level) <= 0.01f;
    repaint();
}

void Strip::updateLiveLevelMarker()
{
    auto* src = source();
    const int m = int(currentMix.get());
    if (src == nullptr || !isMix(m))
        return;
    const auto& send = src->mixes[std::size_t(m)];
    // Lit only for a send that is linked and not disabled, but clickable whenever it is linked: a
    // linked, disabled send has a dim marker that still takes clicks.
    liveLevelMarker.setToggleState(!send.disabled.get() && send.link.get(), juce::dontSendNotification);
    liveLevelMarker.setEnabled(send.link.get());
}

void Strip::OnDisabledChanged(bool value)
{
    disableButton.setToggleState(value, juce::dontSendNotification);
    UpdateDisabledState();
    updateLiveLevelMarker();
}

void Strip::OnLinkChanged(bool value)
{
    linkButton->setToggleState(value, juce::dontSendNotification);
    // The same colour goes in for off, on and frame, so the button is one flat patch whatever its
    // toggle state.
    const auto c = value ? linkedBlue : switchOff;
    linkButton->setColours(c, c, c, stripBody);
    linkButton->repaint();
    updateLiveLevelMarker();
    UpdateMuteState();
}

void Strip::recolourMuteButton()
{
    auto* src = source();
    if (src == nullptr)
        return;
    const bool mixMute = src->mixes[0].mute.get();
    const bool sceneMute = src->sceneMute.get();
    // Orange means only the scene mutes the source; red means the live mix's own mute is on, with
    // or without the scene's. The button counts as on in both cases.
    const auto on = (sceneMute && !mixMute) ? juce::Colour(0xFFFF9900) : juce::Colour(0xFFFF0055);
    muteButton->setColours(switchOff, on, switchFrame, stripBody);
    muteButton->setToggleState(mixMute || sceneMute, juce::dontSendNotification);
}

void Strip::UpdateHoverButtons()
{
    // A dragged strip keeps its handle whatever the pointer's hover says.
    const bool over = isMouseOver(true) || dragging.get();
    const int m = int(currentMix.get());
    const bool hover = over && editable.get();
    removeButton->setVisible(m == 0 && hover);
    dragHandle->setVisible(m == 0 && hover);
    disableButton.setVisible(m != 0 && hover);
}

void Strip::UpdateDisabledState()
{
    auto* src = source();
    const int m = int(currentMix.get());
    // Without a source or with an invalid mix nothing counts as left out, which lets the
    // constructor call this before any console is bound.
    const bool leftOut = src != nullptr && isMix(m) && src->mixes[std::size_t(m)].disabled.get();
    const bool cover = m != 0 && leftOut;
    disabledCover->setVisible(cover);
    // The mouse handlers test this flag, so a covered strip ignores presses and drags on its
    // fader.
    levelSlider.setEnabled(!cover);
    const auto c = mixColour(m);
    // Grey stands for two separate causes, a disabled send or locked strips; only the first brings
    // the cover and disables the slider.
    sourceButton.colour.set((cover || stripsLocked.get()) ? withoutSaturation(c) : c);
    linkButton->setVisible(m != 0 && !leftOut);
}

// Mutes are read from mix 0 even when a send is on view. In mix 0 the mute button shows them, so
// the indicator is made for sends only: grey when unlinked, otherwise in the mute button's
// colours.
void Strip::UpdateMuteState()
{
    auto* src = source();
    const int m = int(currentMix.get());
    const bool mixMute = src != nullptr && src->mixes[0].mute.get();
    const bool sceneMute = src != nullptr && src->sceneMute.get();
    const bool muted = mixMute || sceneMute;
    const bool linked = src != nullptr && isMix(m) && src->mixes[std::size_t(m)].link.get();
    muteIndicator.reset();
    if (muted && m != 0)
    {
        const auto c = !linked ? juce::Colour(0xFF707070)
                               : ((sceneMute && !mixMute) ? juce::Colour(0xFFFF9900) : juce::Colour(0xFFFF0055));
        muteIndicator = recolouredIcon(art::mute, juce::Colours::black, c);
    }
    // An unlinked send keeps its coloured meter while the source is muted; mix 0 and linked sends
    // go grey.
    const auto scheme = meterColours(muted && (m == 0 || linked));
    if (meter->colours.get() != scheme)
        meter->colours.set(scheme);
    repaint();
}

void Strip::onMouseDown(const juce::MouseEvent& e)
{
    if (e.eventComponent == dragHandle.get())
    {
        dragger.startDraggingComponent(this, e.getEventRelativeTo(this));
        dragging.set(true);
        return;
    }
    // Compared in screen coordinates because the event may be relative to any child.
    if (!levelSlider.isEnabled() || !levelSlider.getScreenBounds().contains(e.getScreenPosition()))
        return;
    // Resets the model to unity; the slider follows through OnLevelChanged. It returns before
    // sliderDragging is set, so moving on with the button held does not drag the fader.
    if (e.mods.isCommandDown())
    {
        if (currentLevel != nullptr)
            currentLevel->set(unityLevel);
        return;
    }
    levelSlider.mouseDown(e.getEventRelativeTo(&levelSlider));
    // Remembers that the press began on the fader, so a drag that starts elsewhere and crosses it
    // moves nothing.
    sliderDragging = true;
}

void Strip::onMouseDrag(const juce::MouseEvent& e)
{
    if (e.eventComponent == dragHandle.get())
        dragger.dragComponent(this, e, &constrainer);
    else if (sliderDragging && levelSlider.isEnabled())
        levelSlider.mouseDrag(e.getEventRelativeTo(&levelSlider));
}

void Strip::onMouseUp(const juce::MouseEvent& e)
{
    // Unlike a drag, the release is passed on even if the send was disabled in the meantime.
    if (e.eventComponent != dragHandle.get() && sliderDragging)
        levelSlider.mouseUp(e.getEventRelativeTo(&levelSlider));
    sliderDragging = false;
    // Ends either gesture, whichever component the event came from.
    dragging.set(false);
}

void Strip::buttonClicked(juce::Button* button)
{
    auto* src = source();
    if (src == nullptr)
        return;
    const int m = int(currentMix.get());
    // Only clears the source's enabled flag; the strip does not remove itself.
    if (button == removeButton.get())
        src->enabled.set(false);
    else if (button == listenButton.get())
        src->listen.set(!src->listen.get());
    else if (button == muteButton.get())
    {
        auto& mute = src->mixes[0].mute;
        // Inverts what the button shows, not the stored flag. With only the scene muting, mute
        // becomes false and sceneMute is cleared below, so one click brings the sound back. It has
        // to read sceneMute before that is reset.
        mute.set(!(mute.get() || src->sceneMute.get()));
        src->sceneMuteMs.set(0);
        src->sceneMute.set(false);
    }
    else if (!isMix(m))
        return;
    else if (button == &disableButton)
        src->mixes[std::size_t(m)].disabled.set(!src->mixes[std::size_t(m)].disabled.get());
    else if (button == linkButton.get())
        src->mixes[std::size_t(m)].link.set(!src->mixes[std::size_t(m)].link.get());
    else if (button == &liveLevelMarker)
        src->mixes[std::size_t(m)].level.set(src->mixes[0].level.get());
}

void Strip::sliderValueChanged(juce::Slider*)
{
    // Comes from the user's moves only, as OnLevelChanged sets the slider silently. The label and
    // triangle follow when the model reports the new level.
    if (currentLevel != nullptr)
        currentLevel->set(float(levelSlider.getValue()));
}

// Stacks fixed rows that need a height of 435; removeFromTop gives a lower strip only what is
// left. The fader row starts at y 169 and the button row at 409. The live level marker is not
// placed here but by placeLiveLevelMarker.
void Strip::resized()
{
    const int w = getWidth();
    auto area = getLocalBounds();
    disabledCover->setBounds(area);

    area.removeFromTop(8);
    auto topRow = area.removeFromTop(18).withTrimmedLeft(8).withTrimmedRight(8);
    removeButton->setBounds(topRow.removeFromRight(18));
    dragHandle->setBounds(topRow.removeFromLeft(18));
    disableButton.setBounds(topRow.withSizeKeepingCentre(23, 23));
    area.removeFromTop(24);
    const auto nameRow = area.removeFromTop(15);
    // Reaches five pixels past its row above and below; the max keeps a very narrow strip from
    // giving a negative width.
    nameEditor->setBounds(5, nameRow.getY() - 5, std::max(0, w - 10), nameRow.getHeight() + 10);
    area.removeFromTop(21);
    sourceButton.setBounds(area.removeFromTop(60).withSizeKeepingCentre(60, 60));
    area.removeFromTop(23);
    const auto faderRow = area.removeFromTop(204);
    meter->setBounds(44, faderRow.getY(), 10, faderRow.getHeight());
    levelSlider.setBounds(60, faderRow.getY(), 17, faderRow.getHeight());
    area.removeFromTop(4);
    levelLabel.setBounds(area.removeFromTop(21).withX(0).withWidth(w));
    area.removeFromTop(11);
    const auto buttonRow = area.removeFromTop(26);
    linkButton->setBounds(buttonRow.withSizeKeepingCentre(26, 26).withHeight(std::min(26, buttonRow.getHeight())));
    listenButton->setBounds(31, buttonRow.getY(), 26, buttonRow.getHeight());
    muteButton->setBounds(63, buttonRow.getY(), 26, buttonRow.getHeight());
}

// Decides whether paint may take its short way. The boxes below must cover whatever paint draws
// inside the body, so a new mark there needs a box here, or a small repaint would wipe it.
bool Strip::clipIsPlainBody(juce::Graphics& g) const
{
    // Inside the rounded corners (and the drag frame), clear of the scale,
    // the bracket and the mute indicator, the strip is one flat colour.
    const auto clip = g.getClipBounds();
    if (!getLocalBounds().reduced(5).contains(clip))
        return false;
    const int top = levelSlider.getY() + 12;
    const int cx = levelSlider.getX() + levelSlider.getWidth() / 2;
    // Each box is a little larger than its drawing. With the slider at x 60 and the meter at 44,
    // the scale takes x 65 to 107 and the bracket 29 to 39, so the meter's own 44 to 54 touches
    // neither.
    const juce::Rectangle<int> scale(cx - 3, top - 3, 42, 182);
    const juce::Rectangle<int> bracket(meter->getX() - 15, top + 12, 10, 60);
    if (clip.intersects(scale) || clip.intersects(bracket))
        return false;
    if (muteIndicator != nullptr)
    {
        const auto mb = liveLevelMarker.getBounds();
        // The same offset of 8 and 21 from the marker that paint uses; the marker's full size is
        // more than the 12-pixel indicator needs.
        if (clip.intersects(mb.translated(8, 21).expanded(2)))
            return false;
    }
    return true;
}

void Strip::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    if (clipIsPlainBody(g))
    {
        // A meter's repaint: one fill, no paths built.
        g.fillAll(dragging.get() ? draggedBody : stripBody);
        return;
    }
    // Black fills the corners that the rounded body leaves free.
    g.fillAll(juce::Colours::black);
    if (dragging.get())
    {
        g.setColour(juce::Colour(0xFFC6C6C6));
        g.fillRoundedRectangle(bounds, 3.0f);
        g.setColour(draggedBody);
        g.fillRoundedRectangle(bounds.reduced(1.5f), 3.0f);
    }
    else
    {
        g.setColour(stripBody);
        g.fillRoundedRectangle(bounds, 3.0f);
    }

    g.setColour(juce::Colours::white);
    const float top = float(levelSlider.getY()) + 12.0f;
    const float cx = float(levelSlider.getX()) + float(levelSlider.getWidth()) / 2.0f;
    // Marks are centred on y and start six pixels right of the fader's centre line. They run from
    // top to top + 175.5, with the thick one at 52.8, where the unity triangle points.
    const auto tick = [&](float y, float length, float thickness) {
        g.fillRect(juce::Rectangle<float>(cx + 6.0f, y - thickness / 2.0f, length, thickness));
    };
    for (int i = 0; i < 3; ++i)
        tick(top + 17.6f * float(i), 8.0f, 1.0f);
    tick(top + 52.8f, 16.0f, 2.0f);
    for (int i = 0; i < 7; ++i)
        tick(top + 69.9f + 17.6f * float(i), 8.0f, 1.0f);
    if (atUnity)
    {
        juce::Path triangle;
        triangle.addTriangle(cx + 26.0f, top + 52.3f, cx + 36.0f, top + 44.8f, cx + 36.0f, top + 59.8f);
        g.fillPath(triangle);
    }
    const float bx = float(meter->getX()) - 13.0f;
    juce::Path bracket;
    bracket.startNewSubPath(bx, top + 15.0f);
    bracket.lineTo(bx + 5.0f, top + 15.0f);
    bracket.lineTo(bx + 5.0f, top + 69.0f);
    bracket.lineTo(bx, top + 69.0f);
    g.strokePath(bracket, juce::PathStrokeType(1.5f));
    g.drawLine(cx, top - 1.0f, cx, top + 174.72f, 2.0f);

    if (muteIndicator != nullptr)
    {
        const auto mb = liveLevelMarker.getBounds().toFloat();
        // A box of 12 by 12 centred 8 right of and 21 below the marker's centre, so the indicator
        // travels with the live level.
        const juce::Rectangle<float> box(mb.getX() + (mb.getWidth() - 12.0f) / 2.0f + 8.0f,
                                         mb.getY() + (mb.getHeight() - 12.0f) / 2.0f + 21.0f, 12.0f, 12.0f);
        muteIndicator->drawWithin(g, box, juce::RectanglePlacement::centred, 1.0f);
    }
}
