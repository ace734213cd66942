/*
 * Keeps two faders, a console level and a device record level in step for one input. Outside
 * changes arrive through OnChanged and the record's signals, which move a thumb; the user's moves
 * are found by timerCallback, which compares each thumb with lastStreamLevel and
 * lastHeadphoneLevel and writes out what differs. Code that moves a thumb therefore decides, by
 * updating or leaving the matching last value, whether the poll sends it on. The subclasses add a
 * configuration button in the footer, and the microphone one also a reset gesture and a disabled
 * look.
 */
#include "ui/console/tidel/TidelChanStrip.h"

#include "common/ThreadChecks.h"
#include "engine/HidDevices.h"
#include "session/OrvanePropertyEngine.h"
#include "session/Session.h"
#include "ui/console/kit/images/SettingsDrawing.h"
#include "ui/console/tidel/TidelIcons.h"

#include <cmath>

namespace {

constexpr int pollMs = 10;

// A console or record value as a thumb can take it.
double placeable(double v)
{
    // The finite test comes first because jlimit lets NaN through: 1.2 becomes 1.0, while NaN and
    // infinity become 0.
    return std::isfinite(v) ? juce::jlimit(0.0, 1.0, v) : 0.0;
}

juce::String described(TidelMix::ChanTypeTd type, const char* what)
{
    return juce::String(TidelMix::inputTable()[static_cast<std::size_t>(type)].name.data()) + " "
           + juce::translate(what);
}

void drawIn(juce::Graphics& g, const std::unique_ptr<juce::Drawable>& d, juce::Rectangle<int> box, float opacity)
{
    if (d != nullptr)
        d->drawWithin(g, box.toFloat(), juce::RectanglePlacement::centred, opacity);
}

} // namespace

TidelChanStrip::LinkButton::LinkButton() : juce::Button({})
{
    setOpaque(false);
    setLinked(false);
}

void TidelChanStrip::LinkButton::setLinked(bool on)
{
    icon = tidel_icons::linkIcon(on);
    repaint();
}

void TidelChanStrip::LinkButton::resized()
{
    // drawWithin fits the picture to this box and keeps its proportions: the linked one, 47 x 20,
    // shrinks to 23.5 x 10 and the unlinked one, 57 x 20, to about 24 x 8.4.
    iconArea = { (getWidth() - 24) / 2, (getHeight() - 10) / 2, 24, 10 };
}

void TidelChanStrip::LinkButton::paintButton(juce::Graphics& g, bool, bool down)
{
    drawIn(g, icon, iconArea, down ? 0.4f : 1.0f);
}

TidelChanStrip::ConfigButton::ConfigButton() : juce::Button({}), icon(tidel_icons::gear())
{
    setOpaque(false);
}

void TidelChanStrip::ConfigButton::resized()
{
    iconArea = { (getWidth() - 21) / 2, (getHeight() - 21) / 2, 21, 21 };
}

void TidelChanStrip::ConfigButton::paintButton(juce::Graphics& g, bool, bool down)
{
    const juce::Colour fill(0xFF2D2D2D);
    g.setColour(down ? consoleDarkened(fill) : fill);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 10.0f);
    drawIn(g, icon, iconArea, down ? 0.4f : 1.0f);
}

TidelChanStrip::TidelChanStrip(SyncMultiClient& client, TidelMix::ChanTypeTd t, sigslot::signal<>& edited,
                               HidDevices& hid, Property_Base<UID>& current, Session& session, Clock& clock)
    : type(t),
      streamMix(client, t),
      hidDevices(hid),
      currentDevice(current),
      deviceSession(session),
      typeIcon(tidel_icons::inputIcon(t)),
      streamIcon(tidel_icons::streamMark()),
      headphoneIcon(tidel_icons::headphoneMark()),
      mixEdited(edited),
      timer(clock, [this] { timerCallback(); })
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Connected before OnCurrentDeviceChanged runs below, so that the flag loaded there already
    // reaches the icon.
    linkedShown = linked.changed.connect([this](bool on) { linkButton.setLinked(on); });
    activeTimer = active.changed.connect([this](bool on) {
        if (on)
            timer.start(pollMs);
        else
            timer.stop();
    });
    setOpaque(false);
    const auto& row = TidelMix::inputTable()[static_cast<std::size_t>(type)];
    typeIconArea = { 0, 0, row.iconWidth, row.iconHeight };
    linkButton.addListener(this);
    linkButton.setDescription(described(type, "Link Button"));
    streamFader.slider.setDescription(described(type, "Monitor level"));
    headphoneFader.slider.setDescription(described(type, "Headphones level"));
    addAndMakeVisible(linkButton);
    addAndMakeVisible(streamFader);
    addAndMakeVisible(headphoneFader);
    streamFader.slider.setValue(0.0, juce::sendNotificationAsync);
    headphoneFader.slider.setValue(0.0, juce::sendNotificationAsync);
    streamFader.slider.addListener(this);
    headphoneFader.slider.addListener(this);
    // The call is virtual and made when the signal fires, so a subclass's override runs; the base
    // versions do nothing.
    streamClick = streamFader.commandClicked.connect([this] { OnStreamFaderCommandClick(); });
    headphoneClick = headphoneFader.commandClicked.connect([this] { OnHeadphoneFaderCommandClick(); });
    streamMix.streammixmixLevel.AddListener(this);
    // The console's level from the start: the poll writes what the fader
    // shows, and a fader left at 0 would zero the console's mix.
    streamFader.slider.setValue(placeable(streamMix.streammixmixLevel.Get()), juce::sendNotificationAsync);
    // Read back from the slider because it snaps to 0.01: a console level of 0.503 shows as 0.5,
    // and remembering 0.503 would make the poll see a move and write 0.5.
    lastStreamLevel = streamFader.slider.getValue();
    OnCurrentDeviceChanged(currentDevice.get());
}

TidelChanStrip::~TidelChanStrip()
{
    timer.stop();
    streamMix.streammixmixLevel.RemoveListener(this);
    streamFader.slider.removeListener(this);
    headphoneFader.slider.removeListener(this);
    linkButton.removeListener(this);
}

ConsoleChannelInfo* TidelChanStrip::channelRecord()
{
    // Looked up at each use, since the current device can change between two calls; callers must
    // handle null.
    if (!onStreamingConsole())
        return nullptr;
    return &getTidelSessionInfo(deviceSession.devices(), currentDevice.get()).channels[static_cast<std::size_t>(type)];
}

void TidelChanStrip::OnCurrentDeviceChanged(UID uid)
{
    const auto info = hidDevices.GetDeviceInfo(uid.unit());
    if (!info)
    {
        // With no device information both record links are dropped, so the earlier record no
        // longer moves the headphone thumb.
        headphoneLevelLink.disconnect();
        linkFlagLink.disconnect();
        return;
    }
    if (info->productId != 56 && info->productId != 85)
        return;
    const auto connected = collectConnectedDeviceUids(deviceSession.devices());
    if (connected.empty() || uid.kind() != BaseSessionInfo::Tidel
        || std::find(connected.begin(), connected.end(), uid) == connected.end())
        return;
    auto& channel = getTidelSessionInfo(deviceSession.devices(), uid).channels[static_cast<std::size_t>(type)];
    // Linking pulls the headphone thumb to the console's level but leaves lastHeadphoneLevel
    // alone, so the poll takes a difference as a move and writes it to the record.
    linkFlagLink = channel.channelSwitch1.changed.connect([this](bool on) {
        linked.set(on);
        if (on)
            headphoneFader.slider.setValue(placeable(streamMix.streammixmixLevel.Get()), juce::sendNotificationAsync);
    });
    linked.set(channel.channelSwitch1.get());
    if (linked.get())
        headphoneFader.slider.setValue(placeable(streamMix.streammixmixLevel.Get()), juce::sendNotificationAsync);
    // While linked the headphone thumb follows the stream level, so the record's own level is not
    // shown.
    headphoneLevelLink = channel.channelLevel.changed.connect([this](float v) {
        if (!linked.get())
            showHeadphoneLevel(v);
    });
    if (!linked.get())
        showHeadphoneLevel(channel.channelLevel.get());
}

void TidelChanStrip::showHeadphoneLevel(float v)
{
    headphoneFader.slider.setValue(placeable(v), juce::sendNotificationAsync);
    // Seen, not moved: a clamped value is not written back.
    lastHeadphoneLevel = headphoneFader.slider.getValue();
}

void TidelChanStrip::SendNow()
{
    timer.stop();
    // -1 lies outside the fader range 0..1, so both thumbs count as moved in the pass below.
    lastStreamLevel = -1.0;
    lastHeadphoneLevel = -1.0;
    timerCallback();
    // A linked input's headphone level follows on the next step, taken here
    // so that a hidden page's strips need no poll for it.
    if (linked.get())
        timerCallback();
    if (active.get())
        timer.start(pollMs);
}

// Linked, a pass takes at most one branch, and the stream fader wins if both moved. Example with
// both at 0.3: the stream thumb goes to 0.5, the first pass writes 0.5 to the console and moves
// the headphone thumb, and the second finds 0.5 against 0.3 and writes the record. A headphone
// move to 0.8 writes the record first and the console on the next pass.
void TidelChanStrip::timerCallback()
{
    auto* channel = channelRecord();
    // Without a record not even the console's level is written, and the last values stay, so a
    // move made meanwhile is still pending.
    if (channel == nullptr)
        return;
    const double s = streamFader.slider.getValue();
    const double h = headphoneFader.slider.getValue();
    if (!linked.get())
    {
        // What moved; a value the console or the record set is no move.
        if (h != lastHeadphoneLevel)
            channel->channelLevel.set(static_cast<float>(h));
        if (s != lastStreamLevel)
            streamMix.streammixmixLevel.Set(static_cast<float>(s));
        lastHeadphoneLevel = h;
        lastStreamLevel = s;
    }
    else if (s != lastStreamLevel)
    {
        streamMix.streammixmixLevel.Set(static_cast<float>(s));
        // lastHeadphoneLevel is left old on purpose: the difference is what makes the next pass
        // write the record.
        headphoneFader.slider.setValue(s, juce::dontSendNotification);
        lastStreamLevel = s;
    }
    else if (h != lastHeadphoneLevel)
    {
        streamFader.slider.setValue(h, juce::dontSendNotification);
        channel->channelLevel.set(static_cast<float>(h));
        lastHeadphoneLevel = h;
    }
}

void TidelChanStrip::sliderDragEnded(juce::Slider*)
{
    mixEdited();
}

void TidelChanStrip::buttonClicked(juce::Button* b)
{
    if (b != &linkButton)
        return;
    // Only the record's flag is flipped here; linked, the icon and the headphone thumb follow
    // through linkFlagLink.
    if (auto* channel = channelRecord())
        channel->channelSwitch1.set(!channel->channelSwitch1.get());
    mixEdited();
}

void TidelChanStrip::OnChanged(SyncPropertyBase<float>& p)
{
    // While either fader is held the incoming level is dropped, so a thumb does not jump out of
    // the user's grip.
    if (streamFader.held || headphoneFader.held)
        return;
    if (p.getPropertyName() != streamMix.streammixmixLevel.getPropertyName() || p.getIndex() != type)
        return;
    const double v = placeable(streamMix.streammixmixLevel.Get());
    streamFader.slider.setValue(v, juce::sendNotificationAsync);
    // Marked as seen, so that the poll does not send the console its own level back.
    lastStreamLevel = streamFader.slider.getValue();
    if (!linked.get())
        return;
    headphoneFader.slider.setValue(v, juce::sendNotificationAsync);
    lastHeadphoneLevel = headphoneFader.slider.getValue();
    // With lastHeadphoneLevel already up to date the poll finds no move, so the record has to be
    // written here.
    if (auto* channel = channelRecord())
        channel->channelLevel.set(static_cast<float>(lastHeadphoneLevel));
}

void TidelChanStrip::paintStrip(juce::Graphics& g, juce::Colour panel, float opacity)
{
    g.setColour(panel);
    g.fillRoundedRectangle(panelArea.toFloat(), 10.0f);
    drawIn(g, typeIcon, typeIconArea, opacity);
    drawIn(g, streamIcon, streamIconArea, opacity);
    drawIn(g, headphoneIcon, headphoneIconArea, opacity);
}

void TidelChanStrip::paint(juce::Graphics& g)
{
    paintStrip(g, juce::Colour(0xFF2D2D2D), 1.0f);
}

// After the footer and a 5 px gap, rows are cut from the top out of what remains, so a short strip
// loses its lower rows first. At 100 x 400 the panel is 361 high; the icon row takes 56, the link
// row 32, the faders 185 and the marks 25.
void TidelChanStrip::resized()
{
    const int w = getWidth();
    int rest = getHeight();
    const int footer = std::min(rest, 34);
    footerArea = { 0, rest - footer, w, footer };
    rest -= footer;
    rest -= std::min(rest, 5);
    const int p = rest;
    panelArea = { 0, 0, w, p };

    const int t = std::min(p, 56);
    typeIconArea.setPosition(w / 2 - typeIconArea.getWidth() / 2, t / 2 - typeIconArea.getHeight() / 2);
    rest = p - t;
    const int k = std::min(rest, 32);
    linkButton.setBounds(3, t + 3, std::max(w - 6, 0), std::max(k - 6, 0));
    rest -= k;

    const int x0 = (w - 73) / 2;
    // The fader pair is centred: w = 100 gives x0 = 13, b = 74 and two faders 35 wide at 14 and
    // 51. With an odd b the headphone side gets the extra pixel.
    const int b = std::max(w - 2 * x0, 0);
    const int fh = std::min(rest, 185);
    const int y = t + k;
    const int half = b / 2;
    streamFader.setBounds(x0 + 1, y, std::max(half, 2) - 2, fh);
    headphoneFader.setBounds(x0 + half + 1, y, std::max(b - half - 2, 0), fh);
    rest -= fh;

    const int r = std::min(rest, 25);
    const int y2 = y + fh;
    const int l = std::min(b, static_cast<int>(b * 0.5));
    streamIconArea = { x0 + (l - 24) / 2, y2 + (r - 18) / 2, 24, 18 };
    headphoneIconArea = { x0 + l + (b - l - 22) / 2, y2 + (r - 20) / 2, 22, 20 };
}

MicTdChanStrip::MicTdChanStrip(SyncMultiClient& client, TidelMix::ChanTypeTd t, sigslot::signal<>& edited,
                               Property_Base<int>& configChannel, HidDevices& hid, Property_Base<UID>& current,
                               Session& session, Clock& clock)
    : TidelChanStrip(client, t, edited, hid, current, session, clock)
{
    configButton.setDescription(described(type, "setup"));
    // configChannel is captured by reference and must outlive the strip.
    configButton.onClick = [this, &configChannel] { configChannel.set(static_cast<int>(type)); };
    addAndMakeVisible(configButton);
}

// The icons are painted, not child components, so paint has to fade them itself from enabled;
// hence the repaint.
void MicTdChanStrip::SetChannelEnabled(bool e)
{
    enabled = e;
    for (juce::Component* c :
         { static_cast<juce::Component*>(&linkButton), static_cast<juce::Component*>(&streamFader),
           static_cast<juce::Component*>(&headphoneFader), static_cast<juce::Component*>(&configButton) })
    {
        c->setEnabled(e);
        c->setAlpha(e ? 1.0f : 0.4f);
    }
    repaint();
}

void MicTdChanStrip::paint(juce::Graphics& g)
{
    // 0x66 is 102 of 255, the same 0.4 as the icons and the child controls.
    paintStrip(g, juce::Colour(enabled ? 0xFF2D2D2D : 0x662D2D2D), enabled ? 1.0f : 0.4f);
}

void MicTdChanStrip::resized()
{
    TidelChanStrip::resized();
    configButton.setBounds(footerArea);
}

void MicTdChanStrip::OnStreamFaderCommandClick()
{
    // Writes the console's level, not the thumb; OnChanged shows the new value and carries it to a
    // linked headphone level.
    if (enabled)
        streamMix.streammixmixLevel.Set(TidelMix::defaultLevel);
}

void MicTdChanStrip::OnHeadphoneFaderCommandClick()
{
    if (!enabled)
        return;
    auto* channel = channelRecord();
    if (channel == nullptr)
        return;
    if (linked.get())
        OnStreamFaderCommandClick();
    else
        channel->channelLevel.set(TidelMix::defaultLevel);
}

Usb2TdChanStrip::Usb2TdChanStrip(SyncMultiClient& client, TidelMix::ChanTypeTd t, sigslot::signal<>& edited,
                                 Property_Base<int>& configChannel, Property_Base<bool>& usb2ConfigVisible,
                                 HidDevices& hid, Property_Base<UID>& current, Session& session, Clock& clock)
    : TidelChanStrip(client, t, edited, hid, current, session, clock)
{
    configButton.setDescription(juce::String("USB 2 ") + juce::translate("setup"));
    configButton.onClick = [&configChannel] { configChannel.set(TidelMix::Usb2); };
    // Added hidden, yet still laid out by resized, so it is in place when the flag shows it.
    addChildComponent(configButton);
    // The flag's value now is not applied: only its next change shows it.
    configShown = usb2ConfigVisible.changed.connect([this](bool on) { configButton.setVisible(on); });
}

void Usb2TdChanStrip::resized()
{
    TidelChanStrip::resized();
    configButton.setBounds(footerArea);
}
