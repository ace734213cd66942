/*
 * Carries one channel's state from the console tree to the strip and user input back. Page
 * activity adds and removes the listeners; changes of source, mix state or level then arrive in
 * the OnChanged overloads, which refresh icon, fader and link button. In the other direction,
 * fader moves reach OnFaderLevelChanged and clicks reach buttonClicked, and both write to the
 * selected mix's record. Those records live inside the source object, so the strip must stop
 * listening to a mix before it replaces that object.
 */
#include "ui/console/settings/output/MixStrip.h"

#include "common/ThreadChecks.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "ui/common/UIColours.h"
#include "ui/console/settings/output/MixStripIcons.h"

namespace {
constexpr int faceHeight = 178, faderHeight = 120, buttonHeight = 41, iconBand = 55;
constexpr float dimmedAlpha = 77.0f / 255.0f;

// A part may hold something other than a float; it then counts as 0.
float floatPart(const MxSyncTypes::Mix::LevelWithAnchorT::Part& p)
{
    const auto* f = std::get_if<float>(&p);
    return f != nullptr ? *f : 0.0f;
}
} // namespace

juce::String GetSourceLabel(InputSourceType source)
{
    const auto name = InputSources::displayText(source);
    return name.isEmpty() ? name : name + " ";
}

MixStrip::MixStrip(SyncMultiClient& c, int channelIndex, Property_Base<MixType>& mix,
                   Property_Base<BaseSessionInfo::UID>& currentDevice, HidDevices& hid, Property_Base<bool>& pageActive)
    : selectedMix(mix),
      channel(c, channelIndex),
      hidDevices(hid),
      client(c),
      source(std::make_unique<MxSyncTypes::InputSource>(c, 0))
{
    // Starts hidden; UpdateFader shows it once the channel has a source whose mix is not disabled.
    addChildComponent(fader);
    linkButton.setOpaque(false);
    linkButton.setColours(GetUIColour(119), GetUIColour(119), GetUIColour(2), GetUIColour(2));
    linkButton.addListener(this);
    addAndMakeVisible(linkButton);
    pageActiveConnection = pageActive.changed.connect([this](bool a) { OnPageActiveChanged(a); });
    currentDeviceConnection = currentDevice.changed.connect(
        [this](BaseSessionInfo::UID uid) { OnCurrentDeviceChanged(uid); });
}

MixStrip::~MixStrip()
{
    // Cut first so that the page cannot activate the strip again while it is going; the call below
    // then takes the listeners off the tree.
    pageActiveConnection.disconnect();
    OnPageActiveChanged(false);
    linkButton.removeListener(this);
}

// Asks the channel, not the source object, which keeps its last record after the channel is set to
// none. Code that writes to a mix therefore checks this as well as the record.
bool MixStrip::hasSource() const
{
    return channel.channelInputSource.Get() != InputSources::None;
}

// The pointer leads into the current source object and dangles once RefreshSource replaces it, so
// fetch it anew for each use.
MxSyncTypes::Mix* MixStrip::mixRecord(int t) const
{
    // Other pages set the selected mix too: an output out of range binds nothing.
    if (t < 0 || t >= InputSources::mixesPerSource || source == nullptr)
        return nullptr;
    auto& m = source->mixes[size_t(t)];
    return m.has_value() ? &*m : nullptr;
}

void MixStrip::OnPageActiveChanged(bool a)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Must be set before RefreshSource runs below, which binds the selected mix only while the
    // strip is active.
    active = a;
    if (!a)
    {
        mixChangedConnection.disconnect();
        mixChangingConnection.disconnect();
        levelConnection.disconnect();
        StopListeningToMix();
        channel.channelInputSource.RemoveListener(this);
        channel.channelOutputMute.RemoveListener(this);
        return;
    }
    channel.channelInputSource.AddListener(this);
    channel.channelOutputMute.AddListener(this);
    // The handlers are called by hand to catch up with whatever changed while the page was
    // inactive.
    OnChanged(channel.channelInputSource);
    OnChanged(channel.channelOutputMute);
    mixChangedConnection = selectedMix.changed.connect([this](MixType t) { OnSelectedMixChanged(t); });
    mixChangingConnection = selectedMix.changing.connect([this](MixType) { OnSelectedMixChanging(selectedMix.get()); });
    levelConnection = fader.level.changed.connect([this](float v) { OnFaderLevelChanged(v); });
    OnSelectedMixChanged(selectedMix.get());
}

// The argument is not needed: StopListeningToMix goes by listenedMix, the mix that was really
// bound.
void MixStrip::OnSelectedMixChanging(MixType)
{
    StopListeningToMix();
}

void MixStrip::OnSelectedMixChanged(MixType t)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!hasSource())
        return;
    ListenToMix(t);
    if (auto* m = mixRecord(t))
    {
        // Pulls the current values through the same handlers that later changes use, since adding
        // a listener is not relied on to report them.
        OnChanged(m->mixDisabled);
        OnChanged(m->mixLink);
        OnChanged(m->mixLevelWithAnchor);
    }
}

void MixStrip::ListenToMix(MixType t)
{
    // Makes repeated calls harmless: activating the page comes here from RefreshSource and again
    // from OnPageActiveChanged, and the strip must not stay registered twice.
    StopListeningToMix();
    if (auto* m = mixRecord(t))
    {
        m->mixLink.AddListener(this);
        m->mixDisabled.AddListener(this);
        m->mixLevelWithAnchor.AddListener(this);
        listenedMix = int(t);
    }
}

void MixStrip::StopListeningToMix()
{
    // With nothing bound listenedMix is -1, mixRecord gives null and nothing is removed.
    if (auto* m = mixRecord(listenedMix))
    {
        m->mixLink.RemoveListener(this);
        m->mixDisabled.RemoveListener(this);
        m->mixLevelWithAnchor.RemoveListener(this);
    }
    listenedMix = -1;
}

void MixStrip::OnChanged(SyncPropertyBase<InputSourceType>&)
{
    RefreshSource();
}

void MixStrip::RefreshSource()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Has to come before the source is replaced below, while the mix that holds the listeners
    // still exists.
    StopListeningToMix();
    const auto s = channel.channelInputSource.Get();
    icon.reset();
    if (s == InputSources::None)
    {
        setEnabled(false);
        setAlpha(dimmedAlpha);
        linkButton.setVisible(false);
    }
    else
    {
        // A device change also comes through here with the same source; the record is then kept
        // and just the icon is made anew.
        if (source == nullptr || source->source != int(s))
            source = std::make_unique<MxSyncTypes::InputSource>(client, int(s));
        icon = mix_strip_icons::sourceIcon(int(s), int(source->inputType.Get()), isCompact);
        setEnabled(true);
        setAlpha(1.0f);
        linkButton.setVisible(true);
    }
    UpdateFader();
    UpdateLinkButton();
    repaint();
    // Show the new source's level in the selected mix at once.
    if (active)
        OnSelectedMixChanged(selectedMix.get());
}

void MixStrip::OnChanged(SyncPropertyBase<bool>& property)
{
    // One overload serves three properties, told apart by address: the channel's mute colours the
    // fader, while mixLink and mixDisabled refresh the controls.
    if (&property == &channel.channelOutputMute)
    {
        fader.muted.set(channel.channelOutputMute.Get());
        return;
    }
    UpdateLinkButton();
    UpdateFader();
    repaint();
}

void MixStrip::OnChanged(SyncPropertyBase<MxSyncTypes::Mix::LevelWithAnchorT>& property)
{
    const auto v = property.Get();
    // The strip connects no write to the anchor, so setting it needs no guard, unlike the level
    // below.
    fader.anchor.set(floatPart(v.anchor));
    if (hasSource())
    {
        // The console's value moves the fader; only a drag writes.
        const juce::ScopedValueSetter<bool> applying(applyingConsoleLevel, true);
        fader.level.set(floatPart(v.level));
    }
}

// Runs for drags and for levels set from the console alike; applyingConsoleLevel tells them apart,
// so a console value is not written back.
void MixStrip::OnFaderLevelChanged(float v)
{
    if (applyingConsoleLevel || !hasSource())
        return;
    auto* m = mixRecord(selectedMix.get());
    if (m == nullptr)
        return;
    // Reads the whole value and replaces just the level, so the anchor is written back unchanged.
    auto value = m->mixLevelWithAnchor.Get();
    value.level = v;
    m->mixLevelWithAnchor.Set(value);
}

// Connected for the strip's whole life, not just while the page is active. An unknown device
// leaves isCompact as it was.
void MixStrip::OnCurrentDeviceChanged(BaseSessionInfo::UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto info = hidDevices.GetDeviceInfo(uid.unit());
    if (!info.has_value())
        return;
    isCompact = consoleModelOf(info->productId) == ConsoleModel::compact;
    RefreshSource();
}

// Linking and unlinking are written as requests and mixLink itself is just read here, while
// mixDisabled is written directly. The button's picture is left to UpdateLinkButton.
void MixStrip::buttonClicked(juce::Button*)
{
    auto* m = selectedMixRecord();
    if (m == nullptr || !hasSource())
        return;
    if (m->mixLink.Get())
        m->mixUnlinkRequest.Set(true);
    else if (m->mixDisabled.Get())
    {
        m->mixLinkRequest.Set(true);
        m->mixDisabled.Set(false);
        pendingLink = true;
    }
    else
        m->mixDisabled.Set(true);
}

void MixStrip::UpdateLinkButton()
{
    auto* m = selectedMixRecord();
    const bool disabled = m != nullptr && m->mixDisabled.Get();
    // After a click on a disabled mix, pendingLink shows the linked state even if mixLink is not
    // set yet. It survives refreshes while the mix still reads as disabled and is used up by the
    // first one that shows linked.
    const bool linked = !disabled && ((m != nullptr && m->mixLink.Get()) || pendingLink);
    mix_strip_icons::LinkState state = mix_strip_icons::LinkState::unlinked;
    const char* text = "Unlinked. Click to disable.";
    if (disabled)
    {
        state = mix_strip_icons::LinkState::disabled;
        text = "Disabled. Click to enable linked.";
    }
    else if (linked)
    {
        pendingLink = false;
        state = mix_strip_icons::LinkState::linked;
        text = "Linked. Click to unlink.";
    }
    const auto picture = mix_strip_icons::linkIcon(state);
    linkButton.setImages(picture.get());
    linkButton.edgeIndentProportion.set(0.2f);
    linkButton.setEnabled(linkEnabled);
    linkButton.setDescription(GetSourceLabel(channel.channelInputSource.Get()) + " " + TRANS(text));
}

void MixStrip::UpdateFader()
{
    auto* m = selectedMixRecord();
    fader.linked.set(m != nullptr && m->mixLink.Get());
    // A missing mix record does not hide the fader; no source or a disabled mix does.
    fader.setVisible(hasSource() && !(m != nullptr && m->mixDisabled.Get()));
    const auto description = GetSourceLabel(channel.channelInputSource.Get()) + " " + TRANS("Fader");
    fader.setDescription(description);
    fader.slider.setDescription(description);
}

void MixStrip::resized()
{
    const int w = getWidth(), h = getHeight();
    fader.setBounds(0, 0, w, juce::jmin(h, faderHeight));
    // The button is pinned to the bottom and gives way before the fader does. At a height of 219
    // it gets 41 and starts at 178, right below the painted face; at 140 it gets 20.
    const int b = juce::jmax(juce::jmin(h - faderHeight, buttonHeight), 0);
    linkButton.setBounds(0, h - b, w, b);
}

void MixStrip::paint(juce::Graphics& g)
{
    auto* m = selectedMixRecord();
    const float alpha = (m != nullptr && m->mixDisabled.Get()) ? 0.3f : 1.0f;
    const int w = getWidth(), h = getHeight(), face = juce::jmin(h, faceHeight), band = juce::jmin(h, iconBand);
    const auto colour = GetUIColour(119).withMultipliedAlpha(alpha);
    g.setColour(colour);
    g.fillRoundedRectangle(juce::Rectangle<float>(0.0f, 0.0f, float(w), float(face)), 6.0f);
    // The icon sits in the lowest 55 of the face with a margin of 12: on a full face of 178 it
    // starts at 135 and is 31 high.
    if (icon != nullptr)
        icon->drawWithin(g,
                         juce::Rectangle<float>(12.0f, float(face - band + 12), float(juce::jmax(w - 24, 0)),
                                                float(juce::jmax(band - 24, 0))),
                         juce::RectanglePlacement::centred, alpha);
    // Without a source the button is hidden, so its place is filled to keep the strip's outline
    // whole.
    if (!linkButton.isVisible())
    {
        g.setColour(colour);
        g.fillRoundedRectangle(linkButton.getBounds().toFloat(), 6.0f);
    }
}
