/*
 * Mirrors the receiver's synced records into a few local properties and draws the pairing panel
 * from them. A change in a followed record calls Refresh, which finds the transmitter whose serial
 * matches the input source, sets the local properties and lets UpdatePairingText choose the
 * visible controls. Links on those properties then trigger layout, repaint or the blinking. Clicks
 * go to the wireless_pairing functions, and resized prepares the status shapes that paint draws,
 * so whatever alters a shape must cause a layout as well as a repaint.
 */
#include "ui/console/channels/SourceBlockTdWifi.h"

#include "common/ThreadChecks.h"
#include "session/OrvanePropertyEngine.h"
#include "sync/devices/Tidel.h"
#include "sync/records/ChannelRecords.h"
#include "sync/records/InputSourceRecords.h"
#include "ui/common/UIColours.h"
#include "ui/console/channels/ChannelSource.h"
#include "ui/console/channels/MicSelectButton.h"
#include "ui/console/channels/TilePlateButton.h"
#include "ui/console/kit/labels/MultilineLabel.h"
#include "ui/console/kit/widgets/InputGainSetup.h"

#include <algorithm>

namespace {
constexpr int tdWirelessType = 11;
} // namespace

SourceBlockTdWifi::SourceBlockTdWifi(ProcessingProperties& m, SyncMultiClient& client, MxSyncTypes::Radio& r,
                                     Clock& clock)
    : SourceBlockTdBase(m),
      radio(r),
      channel(std::make_shared<MxSyncTypes::Channel>(client, wirelessChannel)),
      inputSource(std::make_shared<MxSyncTypes::InputSource>(client, wirelessSource)),
      pairButton(std::make_unique<PairDeviceButton>()),
      levelmateButton(std::make_unique<LevelmateAndPadButton>()),
      statusLabel(std::make_unique<MultilineLabel>()),
      blink(clock, [this] { Blink(); })
{
    links.emplace_back(model.microphoneType.changed.connect([this](int) { Refresh(); }));
    pairButton->onClick = [this] { OnPairClicked(); };
    addAndMakeVisible(*pairButton);
    levelmateButton->onClick = [this] { OnLevelmateClicked(); };
    addChildComponent(*levelmateButton);
    statusLabel->fontHeight = 18.5f;
    statusLabel->maxLines = 2;
    statusLabel->textColour = GetUIColour(64);
    addChildComponent(*statusLabel);
    BindGain(model.microphoneGain, -24, 12);
    // Battery and signal change shapes that resized computes, so they need a new layout. Recording
    // and mute are read in CurrentStatus while painting, so a repaint is enough for them.
    const auto relayout = [this] {
        resized();
        repaint();
    };
    links.emplace_back(connected.changed.connect([this](bool) { UpdateSearchAnimation(); }));
    links.emplace_back(pairing.changed.connect([this](bool) { UpdateSearchAnimation(); }));
    links.emplace_back(battery.changed.connect([relayout](float) { relayout(); }));
    links.emplace_back(signal.changed.connect([relayout](float) { relayout(); }));
    links.emplace_back(recording.changed.connect([this](bool) { repaint(); }));
    links.emplace_back(remoteMute.changed.connect([this](bool) { repaint(); }));
    // Registered only after the controls and links exist, since a notification runs Refresh, which
    // uses them all.
    forEachFollowed([this](auto& p) { p.AddListener(this); });
    inputSource->inputWirelessSN.AddListener(this);
    Refresh();
    // Refresh may leave connected and pairing at their initial false, with no signal sent. This
    // call then still moves the opacity from -1 to 0.5.
    UpdateSearchAnimation();
}

// The timer and the listeners go first because both call back into this object. The radio record
// belongs to someone else, and a listener left in it would point to a destroyed tile. The links
// are cleared while the properties they hang on still exist.
SourceBlockTdWifi::~SourceBlockTdWifi()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    blink.stop();
    forEachFollowed([this](auto& p) { p.RemoveListener(this); });
    inputSource->inputWirelessSN.RemoveListener(this);
    links.clear();
}

// One list serves both adding and removing listeners, so a property added here is covered on both
// sides. An absent transmitter slot is skipped.
template <typename F>
void SourceBlockTdWifi::forEachFollowed(F&& f)
{
    f(radio.radioPaired);
    f(radio.radioPair);
    for (auto* tx : { radio.tx0 ? &*radio.tx0 : nullptr, radio.tx1 ? &*radio.tx1 : nullptr })
    {
        if (tx == nullptr)
            continue;
        f(tx->txConnected);
        f(tx->txDeviceSN);
        f(tx->txSignalQuality);
        f(tx->txBatteryLevel);
        f(tx->txRecord);
        f(tx->txRemoteMute);
        f(tx->txPad);
        f(tx->txLevelmate);
    }
}

// Nothing is lost by the early return: radioPair is followed too, and its own change passes the
// test and refreshes, by which time radioPaired is read afresh.
void SourceBlockTdWifi::OnChanged(SyncPropertyBase<int>& p)
{
    // The end of a pairing counts only once the receiver is idle again.
    if (&p == &radio.radioPaired && radio.radioPair.Get() != 0)
        return;
    Refresh();
}

void SourceBlockTdWifi::Refresh()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto serial = inputSource->inputWirelessSN.Get();
    auto* tx = wireless_pairing::matchingTransmitter(radio, serial);
    // A known serial without a matching transmitter keeps the last type, so the picture stays
    // while the transmitter is away. Only an empty serial resets it to -1.
    if (tx != nullptr)
        lastType = static_cast<int>(tx->txDeviceType.Get());
    else if (serial.isEmpty())
        lastType = -1;
    transmitterPicture = mic_cards::transmitterPicture(lastType, true);
    // Each set may run a link at once, so layouts in between can mix new and old values. The
    // layout at the end of this method runs with all of them updated.
    battery.set(tx != nullptr ? wireless_pairing::fraction(tx->txBatteryLevel.Get()) : 0.0f);
    signal.set(tx != nullptr ? wireless_pairing::fraction(tx->txSignalQuality.Get()) : 0.0f);
    recording.set(tx != nullptr && tx->txRecord.Get());
    remoteMute.set(tx != nullptr && tx->txRemoteMute.Get());
    connected.set(tx != nullptr);
    pairing.set(wireless_pairing::blinks(radio.radioPair.Get()));
    UpdatePairingText();
    resized();
    repaint();
}

void SourceBlockTdWifi::UpdatePairingText()
{
    // Cleared first so that any type other than 11 hides the gain, the status text and the
    // Levelmate button together.
    showLabel = connectedState = showLevelmate = false;
    if (model.microphoneType.get() == tdWirelessType)
    {
        const auto view = wireless_pairing::pairingView(radio, inputSource->inputWirelessSN.Get());
        pairButton->SetText(view.pairText);
        pairButton->setEnabled(view.pairEnabled);
        statusLabel->SetText(view.statusText.toRawUTF8());
        if (view.state == wireless_pairing::State::connected)
        {
            levelmateButton->fillColour = GetUIColour(view.levelmateActive ? 113 : 112);
            levelmateButton->label.setColour(juce::Label::textColourId, GetUIColour(view.levelmateActive ? 65 : 64));
            levelmateButton->repaint();
            levelmateButton->SetText(view.levelmateText);
        }
        showLabel = view.showStatus;
        connectedState = view.showGain;
        showLevelmate = view.showLevelmate;
    }
    gainSetup->setVisible(connectedState);
    levelmateButton->setVisible(showLevelmate);
    statusLabel->setVisible(showLabel);
    // showLevelmate decides whether the pair button has the whole row or half of it, so the bounds
    // must follow the flags.
    resized();
}

void SourceBlockTdWifi::OnPairClicked()
{
    const int source = channelSourceOf(*channel);
    if (model.microphoneType.get() != tdWirelessType)
        return;
    // Passes the serial property itself, not its value as in OnLevelmateClicked, together with the
    // source the channel has at the time of the click.
    wireless_pairing::pairOrUnpair(radio, inputSource->inputWirelessSN, source);
}

void SourceBlockTdWifi::OnLevelmateClicked()
{
    wireless_pairing::stepLevelmate(radio, inputSource->inputWirelessSN.Get());
    UpdatePairingText();
}

// Pairing wins over connected: while it is on, the icon blinks even with a transmitter present.
// Otherwise the opacity is steady, -1 (no icon) when connected and 0.5 when not.
void SourceBlockTdWifi::UpdateSearchAnimation()
{
    if (pairing.get())
    {
        overlayOpacity = 0.0f;
        blink.start(125);
        // Called directly so that the first step shows at once instead of after the first tick.
        Blink();
    }
    else
    {
        blink.stop();
        overlayOpacity = connected.get() ? -1.0f : 0.5f;
    }
    resized();
    repaint();
}

void SourceBlockTdWifi::Blink()
{
    // Runs 0.25, 0.5, 0.75, 0 and round again, four ticks a cycle. Quarters are exact in float, so
    // the comparison with 1 does not drift.
    overlayOpacity += 0.25f;
    if (overlayOpacity >= 1.0f)
        overlayOpacity = 0.0f;
    repaint();
}

wireless_pairing::Status SourceBlockTdWifi::CurrentStatus() const
{
    // Filled by position: swapping two of the bools or the two floats would still compile and show
    // the wrong state.
    return { connected.get(), pairing.get(), recording.get(), remoteMute.get(), battery.get(), signal.get() };
}

void SourceBlockTdWifi::RefreshGain()
{
    ShowGain(model.microphoneGain.get());
}

void SourceBlockTdWifi::ChangeGain(int delta)
{
    StepGain(delta);
}

void SourceBlockTdWifi::resized()
{
    SourceBlockTdBase::resized();
    gainSetup->setBounds(middleArea);
    statusLabel->setBounds(middleArea);
    auto row = bottomRow;
    if (showLevelmate)
    {
        // With a row of 300 each half is 150 and both buttons are 131 wide (150 * 0.875, cut to
        // int). Without the Levelmate button the pair button gets 262.
        const int half = std::min(row.getWidth(), static_cast<int>(row.getWidth() * 0.5));
        auto left = row.removeFromLeft(half);
        levelmateButton->setBounds(
            juce::Rectangle<int>(static_cast<int>(half * 0.875), 39).withCentre(left.getCentre()));
    }
    pairButton->setBounds(
        juce::Rectangle<int>(static_cast<int>(row.getWidth() * 0.875), 39).withCentre(row.getCentre()));

    // The status row over the picture: battery, signal, recording.
    auto area = fullTopArea;
    // For a top area 200 high: 20 off each end leaves 160, the status row takes 35, the gap 6, and
    // infoArea keeps 119.
    const int m = static_cast<int>(area.getHeight() * 0.1);
    area.removeFromTop(m);
    area.removeFromBottom(m);
    const auto statusRow = area.removeFromTop(static_cast<int>(area.getHeight() * 0.22));
    area.removeFromTop(static_cast<int>(area.getHeight() * 0.05));
    infoArea = area;
    const int r = statusRow.getHeight();
    const int s = static_cast<int>(statusRow.getWidth() * 0.25);
    const int iw = std::max(statusRow.getWidth() - 2 * s, 0);
    // The middle column takes the rounding remainder. A row of 200 gives s = 50, iw = 100 and
    // columns of 33, 34 and 33, the last ending at 150.
    const int third = iw / 3;
    const juce::Rectangle<int> column1 { statusRow.getX() + s, statusRow.getY(), third, r };
    const juce::Rectangle<int> column2 { column1.getRight(), statusRow.getY(), iw - 2 * third, r };
    const juce::Rectangle<int> column3 { statusRow.getX() + s + iw - third, statusRow.getY(), third, r };

    wireless_pairing::StatusLayout l;
    auto signalArea = column2.toFloat();
    signalArea = signalArea.reduced(signalArea.getWidth() * 0.1f, signalArea.getHeight() * 0.1f);
    if (connected.get() && !pairing.get())
    {
        const float sig = signal.get();
        // The bar shrinks from the top in four steps: a signal of 0.3 drops half, 0.5 drops a
        // quarter, and 0.75 or more drops nothing. Even 0 keeps the lowest quarter. While pairing
        // or unconnected the area stays whole.
        const float drop = sig < 0.25f ? 0.75f : sig < 0.5f ? 0.5f : sig < 0.75f ? 0.25f : 0.0f;
        signalArea.removeFromTop(signalArea.getHeight() * drop);
    }
    l.signalArea = signalArea;
    // The mark is a square 2 pixels inside the row at top and bottom, so a row of 35 gives 31.
    // Rows under 5 give no mark at all.
    l.recordSize = r < 5 ? 0 : r - 4;
    l.recordPosition = { column3.getX() + (column3.getWidth() - r) / 2 + 2, statusRow.getY() + 2 };
    // Without a transmitter the level is 0, and both battery paths stay empty.
    if (battery.get() > 0.0f)
    {
        const float bw = std::min(float(column1.getWidth()), float(third) * 0.7f);
        auto body = juce::Rectangle<float>(float(column1.getRight()) - bw, float(statusRow.getY()), bw, float(r));
        body = body.reduced(0.2f * bw, 0.2f * float(r));
        const float x = body.getX(), y = body.getY(), bwB = std::max(body.getWidth(), 0.0f),
                    bh = std::max(body.getHeight(), 0.0f);
        // The outline runs clockwise from the bottom left; the last 2 pixels on the right form the
        // terminal, between a quarter and three quarters of the height.
        l.batteryOutline.startNewSubPath(x, y + bh);
        l.batteryOutline.lineTo(x, y);
        l.batteryOutline.lineTo(x + bwB - 2.0f, y);
        l.batteryOutline.lineTo(x + bwB - 2.0f, y + 0.25f * bh);
        l.batteryOutline.lineTo(x + bwB, y + 0.25f * bh);
        l.batteryOutline.lineTo(x + bwB, y + 0.75f * bh);
        l.batteryOutline.lineTo(x + bwB - 2.0f, y + 0.75f * bh);
        l.batteryOutline.lineTo(x + bwB - 2.0f, y + bh);
        l.batteryOutline.closeSubPath();
        // The fill is measured on the body without its terminal. With c = 20 and a level of 0.5 it
        // starts 1 pixel in and is 9 wide; a full level gives 18, leaving 1 pixel free on the
        // right.
        const float c = bwB - std::min(bwB, 2.0f);
        l.batteryFill.addRectangle(x + 0.05f * c, y + 0.1f * bh,
                                   std::max(std::min(0.9f * c, battery.get() * 0.9f * c), 0.0f), 0.8f * bh);
    }
    // The layout is built in a fresh object and then assigned, so path points from an earlier size
    // never pile up.
    status = l;
}

void SourceBlockTdWifi::paint(juce::Graphics& g)
{
    // infoArea only decides whether there is room; the drawing itself uses pictureBox, and the
    // status goes on top of it.
    if (transmitterPicture != nullptr && infoArea.getWidth() > 0 && infoArea.getHeight() > 0)
        transmitterPicture->drawWithin(g, pictureBox.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    wireless_pairing::paintStatus(g, pictureBox.toFloat(), status, CurrentStatus(), icons, overlayOpacity);
}
