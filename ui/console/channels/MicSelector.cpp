/*
 * Lays out a strip of cards and keeps it in step with the microphone type property, a colour
 * signal and the synchronised records of the selected channel. A click writes the type and nothing
 * else; highlight and animated scroll follow from the property's change signal. Record changes
 * arrive through the OnChanged overloads and normally end in UpdateWirelessButton(), which reads
 * all its values afresh. The records form a chain, from selected channel to its source to that
 * source's wireless serial, so a change at one link rebinds what lies below it.
 */
#include "ui/console/channels/MicSelector.h"

#include "common/ThreadChecks.h"
#include "sync/devices/Tidel.h"
#include "sync/records/ChannelRecords.h"
#include "sync/records/InputSourceRecords.h"
#include "ui/common/UIColours.h"
#include "ui/console/channels/ChannelSource.h"
#include "ui/console/channels/MicSelectButton.h"

namespace {
constexpr int cardWidth = 127;
constexpr int cardPitch = 132;
// Half a card, rounded down: card 0 starts at w / 2 - 63 and so sits in the middle of the viewport
// when the strip is at its left end.
constexpr int firstCardInset = 63;
constexpr int scrollTick = 33;
constexpr juce::uint32 yellow = 0xFFFFE600;
} // namespace

MicSelector::MicSelector(SyncMultiClient& c, MxSyncTypes::Radio& r, Property_Base<int>& type,
                         sigslot::signal_st<juce::Colour>& colourSignal, Clock& clk)
    : client(c),
      radio(r),
      micType(type),
      currentChannel(std::make_unique<MxSyncTypes::CurrentChannel>(c)),
      clock(clk),
      scrollTimer(clk, [this] { Scroll(); })
{
    setOpaque(false);
    addAndMakeVisible(viewport);
    viewport.setViewedComponent(&content, false);
    viewport.setScrollBarsShown(false, true, false, false);
    viewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::nonHover);
    auto& bar = viewport.getHorizontalScrollBar();
    bar.setColour(juce::ScrollBar::thumbColourId, GetUIColour(5));
    const auto track = GetUIColour(28);
    // Darkens one colour component and drops the fraction: 200 becomes 142.
    const auto scale = [](juce::uint8 v) { return static_cast<juce::uint8>(float(v) * 0.71428573f); };
    bar.setColour(juce::ScrollBar::backgroundColourId,
                  juce::Colour(scale(track.getRed()), scale(track.getGreen()), scale(track.getBlue())));

    for (size_t k = 0; k < buttons.size(); ++k)
    {
        // The cards keep a reference to wirelessType, which is declared before buttons and
        // therefore destroyed after them.
        buttons[k] = std::make_unique<MicSelectButton>(mic_cards::order[k], wirelessType, clock);
        buttons[k]->addListener(this);
    }
    resized();
    colourConnection = colourSignal.connect([this](juce::Colour col) { OnColourChanged(col); });
    micTypeConnection = micType.changed.connect([this](int v) { OnMicTypeChanged(v); });
    currentChannel->selectedChannel.AddListener(this);
    OnChanged(currentChannel->selectedChannel);
    OnChanged(radio.radioPaired);
    // The type in force is shown from the start, in place: a chooser built
    // after the engine has bound would otherwise show none until it changes.
    OnMicTypeChanged(micType.get());
    // OnMicTypeChanged() has just started an animated scroll. With the timer stopped first,
    // resized() jumps to the selected card; with it running, resized() would only move the target.
    scrollTimer.stop();
    viewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::nonHover);
    resized();
}

MicSelector::~MicSelector()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    colourConnection.disconnect();
    micTypeConnection.disconnect();
    currentChannel->selectedChannel.RemoveListener(this);
    scrollTimer.stop();
    // The radio outlives the chooser, so a listener left on its values would point to a destroyed
    // object.
    UnbindRecords();
    for (auto& b : buttons)
        b->removeListener(this);
}

MicSelectButton& MicSelector::card(int type)
{
    for (auto& b : buttons)
        if (b->type == type)
            return *b;
    // A type without a card yields the first card, so the result is valid but not proof of a
    // match.
    return *buttons[0];
}

// Applies f to the receiver values the wireless card listens to, skipping a transmitter that is
// absent. The values differ in type, so f must be generic. Binding and unbinding both go through
// this list, which keeps their sets equal.
template <typename F>
void MicSelector::forEachReceiverValue(F&& f)
{
    f(radio.radioPair);
    f(radio.radioPaired);
    for (auto* tx : { radio.tx0 ? &*radio.tx0 : nullptr, radio.tx1 ? &*radio.tx1 : nullptr })
    {
        if (tx == nullptr)
            continue;
        f(tx->txConnected);
        f(tx->txDeviceSN);
        f(tx->txDeviceType);
        f(tx->txSignalQuality);
        f(tx->txBatteryLevel);
        f(tx->txRemoteMute);
    }
}

void MicSelector::UnbindSource()
{
    if (inputSource != nullptr)
        inputSource->inputWirelessSN.RemoveListener(this);
    inputSource.reset();
}

void MicSelector::BindSource()
{
    // The source number goes through the records' table: a number that is no
    // source binds no node.
    inputSource = std::make_shared<MxSyncTypes::InputSource>(client, channelSourceOf(*channel));
    inputSource->inputWirelessSN.AddListener(this);
    OnChanged(inputSource->inputWirelessSN);
}

// Listeners come off before the records holding them are released. This also runs before the first
// bind, when the receiver values have no listener of ours yet.
void MicSelector::UnbindRecords()
{
    if (channel != nullptr)
        channel->channelInputSource.RemoveListener(this);
    channel.reset();
    UnbindSource();
    forEachReceiverValue([this](auto& p) { p.RemoveListener(this); });
}

void MicSelector::OnChanged(SyncPropertyBase<int>& p)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Integer values other than the selected channel only refresh the card; the channel itself
    // rebinds the whole chain.
    if (&p != &currentChannel->selectedChannel)
    {
        UpdateWirelessButton();
        return;
    }
    const int ch = currentChannel->selectedChannel.Get();
    // A negative channel leaves the previous binding in place.
    if (ch < 0)
        return;
    UnbindRecords();
    channel = std::make_shared<MxSyncTypes::Channel>(client, ch);
    channel->channelInputSource.AddListener(this);
    forEachReceiverValue([this](auto& prop) { prop.AddListener(this); });
    // Comes last because it ends in a refresh of the card, which needs the new source's serial.
    BindSource();
}

void MicSelector::OnChanged(SyncPropertyBase<InputSourceType>& p)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The console gave the selected channel another source: the serial the
    // wireless card compares is that source's.
    if (channel == nullptr || &p != &channel->channelInputSource)
        return;
    // The same source again keeps its node and listener.
    if (inputSource != nullptr && inputSource->source == channelSourceOf(*channel))
        return;
    UnbindSource();
    BindSource();
}

void MicSelector::OnChanged(SyncPropertyBase<WirelessMicrophoneType>&)
{
    UpdateWirelessButton();
}

void MicSelector::OnChanged(SyncPropertyBase<bool>&)
{
    UpdateWirelessButton();
}

void MicSelector::OnChanged(SyncPropertyBase<juce::String>&)
{
    UpdateWirelessButton();
}

void MicSelector::UpdateWirelessButton()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (inputSource == nullptr)
        return;
    auto& w = card(MicSelectButton::wirelessCard);
    const auto serial = inputSource->inputWirelessSN.Get();
    w.isPairing.set(wireless_pairing::blinks(radio.radioPair.Get()));
    auto* tx = wireless_pairing::matchingTransmitter(radio, serial);
    if (tx != nullptr)
    {
        w.SetWirelessType(static_cast<int>(tx->txDeviceType.Get()));
        w.battery.set(wireless_pairing::fraction(tx->txBatteryLevel.Get()));
        w.signal.set(wireless_pairing::fraction(tx->txSignalQuality.Get()));
        w.isRecording.set(tx->txRecord.Get());
        w.isRemoteMuted.set(tx->txRemoteMute.Get());
    }
    else
    {
        // A serial that matches no transmitter keeps the model shown last; only an empty serial
        // clears it. The levels and flags are reset in both cases.
        if (serial.isEmpty())
            w.SetWirelessType(-1);
        w.battery.set(0.0f);
        w.signal.set(0.0f);
        w.isRecording.set(false);
        w.isRemoteMuted.set(false);
    }
    w.isConnected.set(tx != nullptr);
}

void MicSelector::resized()
{
    const int w = std::max(getWidth(), 0);
    const int h = std::max(getHeight() - 14, 0);
    viewport.setBounds(0, 7, w, h);
    // Leaves room under the cards for the scroll bar and a 3 px gap.
    const int cardHeight = std::max(h - viewport.getScrollBarThickness() - 3, 0);
    for (size_t k = 0; k < buttons.size(); ++k)
    {
        buttons[k]->setBounds(w / 2 - firstCardInset + cardPitch * static_cast<int>(k), 0, cardWidth, cardHeight);
        // The pass made by the constructor is what first puts the cards into the strip.
        content.addAndMakeVisible(*buttons[k]);
    }
    // The last card ends at w / 2 - 63 + 11 * 132 + 127 = w / 2 + 1516. This width leaves w / 2 -
    // 63 after it, the same margin as before the first card.
    content.setBounds(0, 0, std::max(w, 2 * (w / 2) + 1453), cardHeight);
    // The selected card stays in view as the strip is laid out again; a
    // scroll under way heads for the card's new place, not the old one.
    for (auto& b : buttons)
        if (b->isSelected)
        {
            if (scrollTimer.isRunning())
                scrollTarget = b->getX() - b->getWidth();
            else
                viewport.setViewPosition(b->getX() - b->getWidth(), 0);
        }
}

// The highlight is not touched here: it follows micType.changed, as it does for a type set
// elsewhere.
void MicSelector::buttonClicked(juce::Button* b)
{
    for (auto& c : buttons)
        if (c.get() == b && !c->moved)
            micType.set(c->type);
}

void MicSelector::OnColourChanged(juce::Colour c)
{
    for (auto& b : buttons)
    {
        // The label colour depends on both fill and selection, so OnMicTypeChanged() applies the
        // same rule when the selection changes.
        b->fillColour = c;
        b->label.setColour(juce::Label::textColourId,
                           b->isSelected && c.getARGB() == yellow ? GetUIColour(65) : GetUIColour(64));
        b->repaint();
    }
}

// A value that no card holds deselects them all and starts no scroll.
void MicSelector::OnMicTypeChanged(int v)
{
    for (auto& b : buttons)
    {
        b->isSelected = b->type == v;
        b->label.setColour(juce::Label::textColourId,
                           b->isSelected && b->fillColour.getARGB() == yellow ? GetUIColour(65) : GetUIColour(64));
        b->repaint();
        if (!b->isSelected)
            continue;
        // Aims to leave one card's width to the left of the selected card. Start position and time
        // are taken now, so a change during a scroll continues from where the strip is.
        scrollTarget = b->getX() - b->getWidth();
        scrollStart = viewport.getViewPositionX();
        scrollStartTime = clock.nowMs();
        // Dragging is off during the animation, which would otherwise compete with it for the view
        // position; Scroll() turns it back on.
        viewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::never);
        scrollTimer.start(scrollTick);
    }
}

void MicSelector::Scroll()
{
    const auto finish = [this] {
        scrollTimer.stop();
        viewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::nonHover);
    };
    if (viewport.getViewPositionX() == scrollTarget)
        return finish();
    const auto elapsed = clock.nowMs() - scrollStartTime;
    // The time limit also ends scrolls whose target the viewport cannot reach. At w = 400 the last
    // card's target is 1589 - 127 = 1462, but the content of 1853 px allows 1453 at most.
    if (elapsed >= scrollDuration)
    {
        viewport.setViewPosition(scrollTarget, viewport.getViewPositionY());
        return finish();
    }
    const double t = double(std::max<std::int64_t>(elapsed, 0)) / scrollDuration;
    // Eases in and out: t = 0.25 gives 0.125, 0.5 gives 0.5 and 0.75 gives 0.875. A scroll from 0
    // to 400 is thus at 50 after 150 ms.
    const double e = t < 0.5 ? 2.0 * t * t : (4.0 - 2.0 * t) * t - 1.0;
    viewport.setViewPosition(scrollStart + static_cast<int>(e * (scrollTarget - scrollStart)),
                             viewport.getViewPositionY());
}
