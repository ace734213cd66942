/*
 * Runs the microphone tile, which follows the selected channel to its input source and shows
 * either the microphone switches or the wireless pairing controls. A new selection or source
 * rebinds the records, then ReadSource caches the source, renews the wireless listeners and
 * refreshes the texts, the visibility and the layout, in that order. Changes reported by the radio
 * or a transmitter enter the same chain further down. Gain runs apart from this: the input mode
 * picks the model property that is shown and stepped.
 */
#include "ui/console/channels/SourceBlockMic.h"

#include "common/Chain.h"
#include "common/ThreadChecks.h"
#include "session/OrvanePropertyEngine.h"
#include "sync/devices/Tidel.h"
#include "sync/records/ChannelRecords.h"
#include "sync/records/InputSourceRecords.h"
#include "ui/common/UIColours.h"
#include "ui/console/channels/ChannelSource.h"
#include "ui/console/channels/ConfigToggleBase.h"
#include "ui/console/channels/MicSelector.h"
#include "ui/console/channels/TilePlateButton.h"
#include "ui/console/channels/WirelessPairing.h"
#include "ui/console/kit/buttons/OnOffButton.h"
#include "ui/console/kit/labels/MultilineLabel.h"
#include "ui/console/kit/widgets/InputGainSetup.h"

#include <algorithm>

namespace {

constexpr int wirelessType = 11;
constexpr int lastComboSource = 6;
constexpr int compactHeadsetSource = 2;

// Pairs the property with its range, so that StepGain cannot clamp one gain by the limits of
// another.
struct GainRule
{
    Property_Base<int> ProcessingProperties::*property;
    int minimum, maximum;
};

// By input mode: 0 microphone, 1 instrument, 2 line, 3 wireless, else none.
GainRule gainRuleOf(int mode)
{
    // Mode 2, mode 3 and the default share digitalGain but not its range: a level of 40 left by
    // mode 2 drops to 12 on the first step in mode 3, whichever way the step goes.
    switch (mode)
    {
        case 0: return { &ProcessingProperties::microphoneGain, 0, 76 };
        case 1: return { &ProcessingProperties::instrumentGain, 0, 76 };
        case 2: return { &ProcessingProperties::digitalGain, 0, 76 };
        case 3: return { &ProcessingProperties::digitalGain, -12, 12 };
        default: return { &ProcessingProperties::digitalGain, -24, 0 };
    }
}

} // namespace

SourceBlockMic::SourceBlockMic(SyncMultiClient& c, ProcessingProperties& source, ProcessingProperties& hosted,
                               Property_Base<bool>& usb2, Property_Base<bool>& gain, Property_Base<bool>& offset,
                               Property_Base<juce::Colour>& colour, MxSyncTypes::Radio& r,
                               Property_Base<InputSourceType>& type, Property_Base<InputModeType>& mode,
                               sigslot::signal_st<juce::Colour>& colourSignal, Property_Base<int>& chooserType,
                               Clock& clock)
    : SourceBlockMxBase(c, source, hosted, usb2, gain, offset, colour, r), sourceType(type), inputMode(mode)
{
    chooser = std::make_unique<MicSelector>(c, r, chooserType, colourSignal, clock);
    phantomPower = std::make_unique<MicConfigToggle>(colourSignal, "P48");
    phaseFlip = std::make_unique<MicConfigToggle>(colourSignal, juce::String(juce::CharPointer_UTF8("\xc3\x98")));
    pairButton = std::make_unique<PairDeviceButton>();
    levelmateButton = std::make_unique<LevelmateAndPadButton>();
    statusLabel = std::make_unique<MultilineLabel>();
    statusLabel->fontHeight = 18.5f;
    statusLabel->maxLines = 2;
    statusLabel->textColour = GetUIColour(64);

    addAndMakeVisible(*chooser);
    // Added hidden, like the other parts except the chooser; UpdateVisibility decides what shows.
    addChildComponent(*gainSetup);
    ConnectGainButtons();
    pairButton->onClick = [this] { PairClicked(); };
    levelmateButton->onClick = [this] { LevelmateClicked(); };
    addChildComponent(*pairButton);
    addChildComponent(*levelmateButton);

    phantomPower->toggle->setDescription("Phantom Power");
    phaseFlip->toggle->setDescription("Phase Flip");
    chain(sourceModel.power, phantomPower->state, &links);
    chain(sourceModel.phaseFlip, phaseFlip->state, &links);
    addChildComponent(*phantomPower);
    addChildComponent(*phaseFlip);
    addChildComponent(*statusLabel);

    currentChannel->selectedChannel.AddListener(this);
    const auto refresh = [this](auto) { RefreshGain(); };
    // The mode is watched as well as the gains, because a new mode can switch the readout to
    // another property while no gain changes.
    links.emplace_back(inputMode.changed.connect(refresh));
    links.emplace_back(sourceModel.digitalGain.changed.connect(refresh));
    links.emplace_back(sourceModel.instrumentGain.changed.connect(refresh));
    links.emplace_back(sourceModel.microphoneGain.changed.connect(refresh));
    OnChanged(radio.radioPaired);
    RefreshGain();
    // Built after the console's tree came: the selection is taken now.
    if (currentChannel->selectedChannel.isBound())
        OnChanged(currentChannel->selectedChannel);
}

SourceBlockMic::~SourceBlockMic()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    currentChannel->selectedChannel.RemoveListener(this);
    // Cut before the listeners are removed, since its handler adds them back through
    // RebindWirelessListeners.
    micTypeLink.disconnect();
    if (channel != nullptr)
        channel->channelInputSource.RemoveListener(this);
    forEachTransmitterValue([this](auto& p) { p.RemoveListener(this); });
    radio.radioPair.RemoveListener(this);
    radio.radioPaired.RemoveListener(this);
    UnbindSourceRecord();
    links.clear(); // the switch chains end before the switches
}

// Calls f on eight values of each transmitter that exists. Both callers pass a generic lambda, so
// the values need not share a type.
template <typename F>
void SourceBlockMic::forEachTransmitterValue(F&& f)
{
    for (auto* tx : { radio.tx0 ? &*radio.tx0 : nullptr, radio.tx1 ? &*radio.tx1 : nullptr })
    {
        if (tx == nullptr)
            continue;
        f(tx->txConnected);
        f(tx->txRecord);
        f(tx->txRemoteMute);
        f(tx->txPad);
        f(tx->txDeviceSN);
        f(tx->txSignalQuality);
        f(tx->txBatteryLevel);
        f(tx->txLevelmate);
    }
}

// The listener goes first because the property lives inside the record. Does nothing harmful
// without a record, so callers need not check.
void SourceBlockMic::UnbindSourceRecord()
{
    if (sourceRecord != nullptr)
        sourceRecord->inputWirelessSN.RemoveListener(this);
    sourceRecord.reset();
}

// Needs a bound channel, which it dereferences. It overwrites sourceRecord, so UnbindSourceRecord
// has to run first or the old record would go with its listener still attached.
void SourceBlockMic::BindSourceRecord()
{
    sourceRecord = std::make_shared<MxSyncTypes::InputSource>(client, channelSourceOf(*channel));
    sourceRecord->inputWirelessSN.AddListener(this);
}

void SourceBlockMic::OnChanged(SyncPropertyBase<int>& p)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (&p == &currentChannel->selectedChannel)
    {
        const int ch = currentChannel->selectedChannel.Get();
        // A negative selection means no channel; the tile keeps its previous binding.
        if (ch < 0)
            return;
        // The old channel's listener and record are released before the new ones are made, as
        // replacing the pointers would destroy properties this tile still listens to.
        if (channel != nullptr)
            channel->channelInputSource.RemoveListener(this);
        channel.reset();
        UnbindSourceRecord();
        channel = std::make_shared<MxSyncTypes::Channel>(client, ch);
        BindSourceRecord();
        channel->channelInputSource.AddListener(this);
        OnChanged(channel->channelInputSource);
        phantomPower->SetColour(inputColour.get());
        phaseFlip->SetColour(inputColour.get());
        micTypeLink = sourceModel.microphoneType.changed.connect([this](int) { OnMicrophoneTypeChanged(); });
        OnMicrophoneTypeChanged();
        resized();
        ReadSource();
        return;
    }
    // Until a channel is bound there is no source to read, and ReadSource would dereference null.
    if (channel == nullptr || sourceRecord == nullptr)
        return;
    if (&p == &radio.radioPaired || &p == &radio.radioPair)
        UpdatePairingText();
    ReadSource();
}

void SourceBlockMic::OnChanged(SyncPropertyBase<InputSourceType>& p)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (channel == nullptr || &p != &channel->channelInputSource || sourceRecord == nullptr)
        return;
    // cachedSource is what ReadSource last saw. If the channel moves from source 1 to 3, the
    // record of 1 is dropped, 3 is bound and cachedSource becomes 3; a repeated report of 3 ends
    // here.
    const int now = channelSourceOf(*channel);
    if (now == cachedSource)
        return;
    // Another source on the selected channel: its serial is the one to
    // show and to clear on unpairing.
    UnbindSourceRecord();
    BindSourceRecord();
    ReadSource();
}

void SourceBlockMic::OnChanged(SyncPropertyBase<bool>&)
{
    UpdatePairingText();
}

void SourceBlockMic::OnChanged(SyncPropertyBase<juce::String>&)
{
    UpdatePairingText();
}

void SourceBlockMic::OnChanged(SyncPropertyBase<WirelessDeviceTypes::LevelmateMode>&)
{
    UpdatePairingText();
}

// Needs a bound channel. wireless is set before the calls below because UpdateVisibility, reached
// through UpdatePairingText, chooses the controls by it.
void SourceBlockMic::ReadSource()
{
    cachedSource = channelSourceOf(*channel);
    wireless = sourceModel.microphoneType.get() == wirelessType;
    RebindWirelessListeners();
    UpdatePairingText();
    resized();
}

void SourceBlockMic::OnMicrophoneTypeChanged()
{
    // One unsigned comparison tests for types 2 to 10: type 1 gives -1, which wraps to a huge
    // value and fails, and the wireless type 11 gives 9 and fails too.
    microphoneSwitches = static_cast<unsigned>(sourceModel.microphoneType.get() - 2) < 9u;
    if (channel != nullptr && sourceRecord != nullptr)
        ReadSource();
    // Needed when no channel is bound, since ReadSource is then skipped and the new switch flag
    // would not show.
    UpdateVisibility();
}

void SourceBlockMic::RebindWirelessListeners()
{
    if (sourceRecord == nullptr)
        return;
    const bool on = sourceModel.microphoneType.get() == wirelessType;
    // Removing before adding keeps one registration per value however often this runs; for other
    // microphone types only the removal takes effect.
    forEachTransmitterValue([&](auto& p) {
        p.RemoveListener(this);
        if (on)
            p.AddListener(this);
    });
    // The casts give both pointers one type, which the braced list needs.
    for (auto* p : { static_cast<SyncPropertyBase<int>*>(&radio.radioPair),
                     static_cast<SyncPropertyBase<int>*>(&radio.radioPaired) })
    {
        p->RemoveListener(this);
        if (on)
            p->AddListener(this);
    }
    // BindSourceRecord has already added this listener, so it is removed here and put back only
    // for a wireless microphone.
    sourceRecord->inputWirelessSN.RemoveListener(this);
    if (on)
        sourceRecord->inputWirelessSN.AddListener(this);
}

void SourceBlockMic::UpdatePairingText()
{
    // Cleared first, so that a microphone that is not wireless leaves all three false and
    // UpdateVisibility hides the status and the levelmate button.
    showStatus = showWirelessGain = showLevelmate = false;
    if (sourceRecord != nullptr && sourceModel.microphoneType.get() == wirelessType)
    {
        const auto view = wireless_pairing::pairingView(radio, sourceRecord->inputWirelessSN.Get());
        pairButton->SetText(view.pairText);
        pairButton->setEnabled(view.pairEnabled);
        statusLabel->SetText(view.statusText.toRawUTF8());
        // Outside the connected state the button keeps its last look; showLevelmate decides
        // whether it is seen.
        if (view.state == wireless_pairing::State::connected)
        {
            levelmateButton->fillColour = GetUIColour(view.levelmateActive ? 113 : 112);
            levelmateButton->label.setColour(juce::Label::textColourId, GetUIColour(view.levelmateActive ? 65 : 64));
            levelmateButton->repaint();
            levelmateButton->SetText(view.levelmateText);
        }
        showStatus = view.showStatus;
        showWirelessGain = view.showGain;
        showLevelmate = view.showLevelmate;
    }
    UpdateVisibility();
}

void SourceBlockMic::PairClicked()
{
    if (sourceRecord == nullptr || sourceModel.microphoneType.get() != wirelessType)
        return;
    // The serial and cachedSource describe the same source, because each rebinding of the record
    // is followed by ReadSource. Keep the two in step, or pairing would act on one source with the
    // serial of another.
    wireless_pairing::pairOrUnpair(radio, sourceRecord->inputWirelessSN, cachedSource);
}

void SourceBlockMic::LevelmateClicked()
{
    if (sourceRecord == nullptr)
        return;
    wireless_pairing::stepLevelmate(radio, sourceRecord->inputWirelessSN.Get());
    UpdatePairingText();
}

void SourceBlockMic::UpdateVisibility()
{
    // A wireless microphone shows its gain only when the pairing view asks for it. The status
    // label has the same bounds as the gain control, so these flags decide what fills the middle
    // area.
    gainSetup->setVisible(!wireless || showWirelessGain);
    pairButton->setVisible(wireless);
    levelmateButton->setVisible(showLevelmate);
    statusLabel->setVisible(showStatus);
    phantomPower->setVisible(microphoneSwitches && !wireless);
    phaseFlip->setVisible(microphoneSwitches && !wireless);
    // The layout depends on showLevelmate, which halves the room of the pair button, so it is
    // redone after each change of visibility.
    resized();
}

void SourceBlockMic::RefreshGain()
{
    // Must choose the same property per mode as gainRuleOf, or the buttons would step a gain that
    // the readout does not show.
    switch (static_cast<int>(inputMode.get()))
    {
        case 0: ShowGain(sourceModel.microphoneGain.get()); break;
        case 1: ShowGain(sourceModel.instrumentGain.get()); break;
        default: ShowGain(sourceModel.digitalGain.get()); break;
    }
}

void SourceBlockMic::StepGain(int delta)
{
    const auto rule = gainRuleOf(static_cast<int>(inputMode.get()));
    auto& property = sourceModel.*rule.property;
    const long long next = static_cast<long long>(property.get()) + delta;
    property.set(static_cast<int>(std::clamp<long long>(next, rule.minimum, rule.maximum)));
}

void SourceBlockMic::ChangeGain(int delta)
{
    // As unsigned, a negative source becomes a huge value and is refused along with those above 6.
    // Steps pass for 0, 1 and 3 to 6; source 2 is left to SourceBlockMicMXS.
    const auto source = static_cast<unsigned>(sourceType.get());
    if (source > static_cast<unsigned>(lastComboSource) || source == static_cast<unsigned>(compactHeadsetSource))
        return;
    StepGain(delta);
}

// Lets source 2 through as well; its range still comes from the input mode, as for the others.
void SourceBlockMicMXS::ChangeGain(int delta)
{
    if (static_cast<int>(sourceType.get()) == compactHeadsetSource)
        StepGain(delta);
    else
        SourceBlockMic::ChangeGain(delta);
}

void SourceBlockMic::resized()
{
    SourceBlockBase::resized();
    const int w = getWidth();
    const int cy = bottomRow.getCentreY();
    // The switches are centred in the two halves of the tile, the odd pixel going to the right
    // half: a width of 301 puts the centres at 75 and 225.
    phantomPower->setBounds(juce::Rectangle<int>(131, 38).withCentre({ (w / 2) / 2, cy }));
    phaseFlip->setBounds(juce::Rectangle<int>(131, 38).withCentre({ w / 2 + (w - w / 2) / 2, cy }));
    auto row = bottomRow;
    // In a row 300 wide both buttons are 131 wide, each centred in its own 150; without the
    // levelmate button the pair button takes 262 of the full row. row is a copy, so bottomRow
    // stays whole.
    if (showLevelmate)
    {
        const int half = static_cast<int>(row.getWidth() * 0.5);
        auto left = row.removeFromLeft(half);
        levelmateButton->setBounds(
            juce::Rectangle<int>(static_cast<int>(half * 0.875), 39).withCentre(left.getCentre()));
    }
    pairButton->setBounds(
        juce::Rectangle<int>(static_cast<int>(row.getWidth() * 0.875), 39).withCentre(row.getCentre()));
    gainSetup->setBounds(middleArea);
    statusLabel->setBounds(middleArea);
    chooser->setBounds(topArea);
}
