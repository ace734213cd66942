/*
 * Shows the call of whichever call slot belongs to the selected channel's source. Bindings run
 * from selected channel to source to slot, and the slot's call state text is reduced to slotState.
 * The change signal of slotState drives OnSlotModeChanged(), which picks the visible controls, the
 * text and the timer for that state. User actions go outwards as writes to the slot record, the
 * gain model or the navigation, and the panel follows when those report back.
 */
#include "ui/console/channels/SIPCallingDisplay.h"

#include "common/ThreadChecks.h"
#include "session/OrvanePropertyEngine.h"
#include "sync/records/CallingRecords.h"
#include "sync/records/ChannelRecords.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/records/InputSourceRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/common/ResetSIPNavigation.h"
#include "ui/console/calling/common/SIPCallButton.h"
#include "ui/console/kit/buttons/BasicMxButton.h"
#include "ui/console/kit/widgets/InputGainSetup.h"

using SIPUtils::SlotState;

namespace {
constexpr int displaySourceCount = 19;
constexpr int displayChannelCount = 9;
// Both limits are inclusive and are applied in StepGain().
constexpr int displayLowestGain = -24, displayHighestGain = 0;
const char* const idleStateText = "{\"state\":\"Idle\",\"reason\":\"\"}";
const char* const readyText = "Seamless high-quality IP audio for\nlive broadcasts, podcasts, and\nstreaming.";
} // namespace

SIPCallingDisplay::SIPCallingDisplay(SyncMultiClient& c, Property_Base<SIPUtils::SIPNavigation>& nav,
                                     sigslot::signal_st<bool>& open, Property_Base<int>& selection,
                                     ProcessingProperties& m, Clock& clock)
    : client(c),
      navigation(nav),
      openCalling(open),
      callSlot(selection),
      model(m),
      network(std::make_unique<Mx2NetworkData>(c)),
      currentChannel(std::make_unique<MxSyncTypes::CurrentChannel>(c)),
      logo(SIPUtils::makeParloLogo()),
      connectingTimer(clock, [this] { Tick(); }),
      failureTimer(clock, [this] { ReturnFromFailure(); })
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    joinButton = std::make_unique<SIPUtils::SIPJoinCallButton>(SIPUtils::makeJoinCallIcon(), "Join a call");
    disconnectButton = std::make_unique<BasicMxButton>("Disconnect", GetUIColour(264), GetUIColour(265));
    gainControl = std::make_unique<InputGainSetup>();
    setOpaque(false);
    joinButton->onClick = [this] {
        // The call goes to this panel's slot, not to whichever a home-page
        // row chose last.
        callSlot.set(BoundSlot());
        openCalling(true);
        PushSIPNavigation(navigation, SIPUtils::SIPConfigNav::MakeACall);
    };
    // Only requests the end of the call; the controls change once the slot's call state does.
    disconnectButton->onClick = [this] {
        if (slot != nullptr)
            slot->sipSlotCallDisconnect.Set(true);
    };
    // Added hidden: OnSlotModeChanged() decides which of the three are shown.
    addChildComponent(*joinButton);
    addChildComponent(*disconnectButton);
    addChildComponent(*gainControl);
    increaseConnection = gainControl->increaseRequested.connect([this] { StepGain(1); });
    decreaseConnection = gainControl->decreaseRequested.connect([this] { StepGain(-1); });
    currentChannel->selectedChannel.AddListener(this);
    currentChannel->channelInputSource.AddListener(this);
    network->ipAddress.AddListener(this);
    network->wifiIpAddress.AddListener(this);
    network->cellIpAddress.AddListener(this);
    gainConnection = model.digitalGain.changed.connect([this](int gain) {
        gainControl->gain.set(gain);
        if (gain == 0)
            gainControl->gain.notify();
    });
    BindSelectedSource();
    stateConnection = slotState.changed.connect([this](SlotState s) { OnSlotModeChanged(s); });
    // Needed even though UpdateSlotState() follows: without a bound slot that returns early, and
    // the panel would get no initial state.
    OnSlotModeChanged(slotState.get());
    UpdateSlotState();
    gainControl->gain.set(model.digitalGain.get());
}

SIPCallingDisplay::~SIPCallingDisplay()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    connectingTimer.stop();
    failureTimer.stop();
    stateConnection.disconnect();
    gainConnection.disconnect();
    increaseConnection.disconnect();
    decreaseConnection.disconnect();
    network->cellIpAddress.RemoveListener(this);
    network->wifiIpAddress.RemoveListener(this);
    network->ipAddress.RemoveListener(this);
    currentChannel->channelInputSource.RemoveListener(this);
    currentChannel->selectedChannel.RemoveListener(this);
    if (slot != nullptr)
        slot->sipSlotCallState.RemoveListener(this);
    if (source != nullptr)
        source->inputSipCallSlot.RemoveListener(this);
}

// The slot number as the record gives it, or -1 when no slot is bound or the number is out of
// range.
int SIPCallingDisplay::BoundSlot() const
{
    if (slot == nullptr)
        return -1;
    const int id = slot->sipCallSlotId.Get();
    return id >= 0 && id < SIPUtils::callingSlotCount ? id : -1;
}

int SIPCallingDisplay::BoundCallState() const
{
    return slot == nullptr ? 0 : int(parseSipSlotCallState(slot->sipSlotCallState.Get()));
}

void SIPCallingDisplay::OnChanged(SyncPropertyBase<int>& property)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (&property == &currentChannel->selectedChannel)
        BindSelectedSource();
    else if (source != nullptr && &property == &source->inputSipCallSlot)
        BindCallSlot();
    // Runs after any rebinding, so the state is derived from the new slot.
    UpdateSlotState();
}

void SIPCallingDisplay::OnChanged(SyncPropertyBase<InputSourceType>&)
{
    // Another source on the selected channel moves the panel as a new
    // selection would.
    ORVANE_ASSERT_MESSAGE_THREAD();
    BindSelectedSource();
    UpdateSlotState();
}

void SIPCallingDisplay::OnChanged(SyncPropertyBase<juce::String>& property)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (slot != nullptr && &property == &slot->sipSlotCallState)
        UpdateSlotState();
    else
        slotState.notify(); // a network address came or went
}

// Takes the listener off the old source before looking at the new selection. If the channel or its
// source number is out of range, the earlier source and slot objects stay, so the panel goes on
// showing that slot.
void SIPCallingDisplay::BindSelectedSource()
{
    if (source != nullptr)
        source->inputSipCallSlot.RemoveListener(this);
    const int c = currentChannel->selectedChannel.Get();
    if (c < 0 || c >= displayChannelCount)
        return;
    // The channel record is needed just for this one read and is gone when the lambda returns.
    const int s = [&] {
        MxSyncTypes::Channel channel(client, c);
        return int(channel.channelInputSource.Get());
    }();
    if (s < 0 || s >= displaySourceCount)
        return;
    source = std::make_unique<MxSyncTypes::InputSource>(client, s);
    source->inputSipCallSlot.AddListener(this);
    BindCallSlot();
}

// Replaces the slot but not the source, so it can run from within the source's own change
// callback.
void SIPCallingDisplay::BindCallSlot()
{
    if (slot != nullptr)
        slot->sipSlotCallState.RemoveListener(this);
    const int i = source->inputSipCallSlot.Get();
    if (i < 0 || i >= SIPUtils::callingSlotCount)
        return; // no calling slot: the last one stays, unheard
    slot = std::make_unique<MxSyncTypes::SIPCallSlot>(client, i);
    slot->sipSlotCallState.AddListener(this);
}

void SIPCallingDisplay::UpdateSlotState()
{
    // Ends the running animation and rewinds it; if the new state is Connecting again,
    // OnSlotModeChanged() starts it from the first step.
    connectingTimer.stop();
    connectingStep = 0;
    if (slot == nullptr)
        return;
    const int id = BoundSlot();
    // A slot counts as assigned when its matching source is on any channel, not just the selected
    // one: slot 2 looks for source firstCallingSource + 2.
    const bool assigned = id >= 0 && SIPUtils::sourceOnAnyChannel(client, SIPUtils::firstCallingSource + id);
    // The timer was stopped above, so the change has to be announced even when the state is the
    // same; otherwise a repeated Connecting would stand still.
    slotState.setAlways(SIPUtils::deriveSlotState(slot->sipSlotCallState.Get(), assigned));
}

// Starts from a blank panel with all controls hidden, and each case then reveals what it needs.
// NotAssigned therefore shows the logo alone.
void SIPCallingDisplay::OnSlotModeChanged(SlotState state)
{
    const bool online = SIPUtils::HasNetworkConnection(*network);
    statusText.clear();
    statusText.setJustification(juce::Justification::centred);
    joinButton->setVisible(false);
    disconnectButton->setVisible(false);
    gainControl->setVisible(false);
    // Being offline dims and disables the join button but does not hide it.
    joinButton->setEnabled(online);
    joinButton->setAlpha(online ? 1.0f : 0.5f);
    const auto regular16 = getAppFont(0, 1.0f).withPointHeight(16.0f);
    switch (state)
    {
        case SlotState::NotAssigned: break;
        case SlotState::Ready:
            joinButton->setVisible(true);
            statusText.append(readyText, regular16, GetUIColour(64));
            break;
        case SlotState::Connecting:
            disconnectButton->setVisible(true);
            // The text was cleared above and is written by Tick().
            connectingTimer.start(SIPUtils::connectingStepMs);
            break;
        case SlotState::Connected:
            disconnectButton->setVisible(true);
            gainControl->setVisible(true);
            if (slot != nullptr)
            {
                const auto address = slot->sipSlotCallAddress.Get();
                statusText.append(SIPUtils::shownCallAddress(address), getAppFont(1, 1.0f).withPointHeight(18.0f),
                                  GetUIColour(269));
                statusText.append("\n");
                statusText.append(SIPUtils::connectedCaption(address, slot->sipSlotCallIsHost.Get()), regular16,
                                  GetUIColour(269));
            }
            break;
        case SlotState::CheckAddress:
        case SlotState::HostRejected:
        case SlotState::HostOffline:
            statusText.append(SIPUtils::failureText(state), regular16, GetUIColour(67));
            // The message stays for this time, then ReturnFromFailure() brings the panel back to
            // Ready.
            failureTimer.start(SIPUtils::failureShownMs);
            break;
    }
    // The areas depend on the call state, and changing visibility alone would not lay them out
    // again.
    resized();
    repaint();
}

void SIPCallingDisplay::Tick()
{
    const auto address = slot == nullptr ? juce::String() : SIPUtils::shownCallAddress(slot->sipSlotCallAddress.Get());
    // Each call takes the current step and returns the one for the next tick. The address is read
    // again every time, so one that arrives late still appears.
    connectingStep = SIPUtils::MakeConnectingText(statusText, address, connectingStep);
    repaint();
}

void SIPCallingDisplay::ReturnFromFailure()
{
    // Makes the timer fire once per failure.
    failureTimer.stop();
    if (slot == nullptr)
        return;
    // Clears the failure in the record as well; otherwise the next UpdateSlotState() would derive
    // it again from the old text.
    slot->sipSlotCallState.Set(idleStateText);
    slotState.set(SlotState::Ready);
}

// Stays within -24 to 0: a step down from -24 gives -25 and is held at -24. The control is not set
// here but follows digitalGain.changed.
void SIPCallingDisplay::StepGain(int delta)
{
    model.digitalGain.set(juce::jlimit(displayLowestGain, displayHighestGain, model.digitalGain.get() + delta));
}

void SIPCallingDisplay::paint(juce::Graphics& g)
{
    if (logo != nullptr)
        logo->drawWithin(g, logoArea.reduced(20).toFloat(), juce::RectanglePlacement::centred, 1.0f);
    statusText.draw(g, statusArea.toFloat());
}

void SIPCallingDisplay::resized()
{
    const int w = getWidth(), h = getHeight();
    logoArea = { 0, 0, w, std::min(h, 105) };
    const int top = logoArea.getBottom();
    // The layout goes by the record's call state, not by slotState, which also tells assignment
    // and failures apart.
    const int state = BoundCallState();
    if (state == 0)
    {
        statusArea = { 0, top, w, juce::jlimit(0, 75, h - top) };
        // The join button gets the bottom band, at most 150 px. With h = 400 the text takes 105 to
        // 180 and the band 250 to 400, so the button spans 260 to 390.
        const int band = std::min(std::max(h - statusArea.getBottom(), 0), 150);
        joinButton->setBounds(juce::Rectangle<int>(0, h - band, w, band).reduced(10));
        return;
    }
    const juce::Rectangle<int> disconnect(10, h - 60, std::max(w - 20, 0), 50);
    disconnectButton->setBounds(disconnect);
    // No gain control in this state, so the text fills the space down to the disconnect button:
    // 105 to 340 at h = 400.
    if (state == 1)
    {
        statusArea = { 0, top, w, std::max(disconnect.getY() - top, 0) };
        return;
    }
    // Stacks upwards from the disconnect button with 10 px gaps. At h = 400 the gain control takes
    // 230 to 330 and the text 105 to 220; in a low panel the gain control shrinks, down to
    // nothing, rather than overlap the logo.
    const int gainBottom = disconnect.getY() - 10;
    const int gainHeight = juce::jlimit(0, 100, gainBottom - top);
    gainControl->setBounds(0, gainBottom - gainHeight, w, gainHeight);
    statusArea = { 0, top, w, std::max(gainControl->getY() - 10 - top, 0) };
}
