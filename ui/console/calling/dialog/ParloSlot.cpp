#include "ui/console/calling/dialog/ParloSlot.h"

#include "common/ThreadChecks.h"
#include "sync/records/CallingRecords.h"
#include "sync/records/ChannelRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/common/ResetSIPNavigation.h"

using SIPUtils::SlotState;

namespace {
constexpr int slotChannelCount = 9;

juce::Font slotRegular(float points)
{
    return getAppFont(0, 1.0f).withPointHeight(points);
}
juce::Font slotBold(float points)
{
    return getAppFont(1, 1.0f).withPointHeight(points);
}

bool callRuns(MxSyncTypes::SIPCallSlot::CallStateType s)
{
    return s == MxSyncTypes::SIPCallSlot::Active || s == MxSyncTypes::SIPCallSlot::Expiring;
}

// A source out of 16 to 18 reads no slot at all.
int recordIndex(int sourceType)
{
    const int i = sourceType - SIPUtils::firstCallingSource;
    return i >= 0 && i < SIPUtils::callingSlotCount ? i : SyncPropertyBase<int>::noNode;
}
} // namespace

ParloSlot::SipSlotButton::SipSlotButton(int s, SyncMultiClient& c, MxSyncTypes::SIPCallSlot& r)
    : juce::Button({}), sourceType(s), client(c), record(r)
{
}

void ParloSlot::SipSlotButton::UpdateText()
{
    using State = MxSyncTypes::SIPCallSlot::CallStateType;
    text.clear();
    text.setJustification(juce::Justification::centred);
    const auto white = GetUIColour(64);
    const auto state = parseSipSlotCallState(record.sipSlotCallState.Get());
    if (callRuns(state))
    {
        text.append("ON AIR", slotBold(16.0f), white);
        text.append("\n");
        text.append("Disconnect", slotRegular(12.0f), white);
        upper = GetUIColour(264), lower = GetUIColour(265);
    }
    else if (state == State::Connecting)
    {
        text.append("Cancel", slotRegular(12.0f), white);
        upper = GetUIColour(264), lower = GetUIColour(265);
    }
    else if (!SIPUtils::sourceOnAnyChannel(client, sourceType))
    {
        text.append("Assign to Fader", slotRegular(13.0f), white);
        upper = GetUIColour(137), lower = GetUIColour(138);
    }
    else
    {
        text.append("Ready", slotBold(18.0f), white);
        text.append("\n");
        text.append("Make a Call", slotRegular(13.0f), white);
        upper = GetUIColour(262), lower = GetUIColour(263);
    }
    repaint();
}

void ParloSlot::SipSlotButton::paintButton(juce::Graphics& g, bool, bool down)
{
    const auto top = down ? SIPUtils::pressedShade(upper) : upper;
    const auto foot = down ? SIPUtils::pressedShade(lower) : lower;
    g.setGradientFill(juce::ColourGradient::vertical(top, 0.0f, foot, float(getHeight())));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 8.0f);
    text.draw(g, getLocalBounds().toFloat());
}

ParloSlot::ParloSlot(int t, SyncMultiClient& c, sigslot::signal<bool>& show, MxSyncTypes::SIPCalling& callingRecord,
                     Property_Base<SIPUtils::SIPNavigation>& nav, Property_Base<int>& selection, Clock& clock)
    : sourceType(t),
      qualityColour(GetUIColour(266)),
      client(c),
      showRequest(show),
      calling(callingRecord),
      navigation(nav),
      selectedCallSlot(selection),
      connectingTimer(clock, [this] { Tick(); }),
      failureTimer(clock, [this] {
          failureTimer.stop();
          slotState.set(SlotState::Ready);
      })
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    record = std::make_unique<MxSyncTypes::SIPCallSlot>(c, recordIndex(t));
    button = std::make_unique<SipSlotButton>(t, c, *record);
    button->UpdateText();
    addAndMakeVisible(*button);
    number.setText(juce::String(t - 15), juce::dontSendNotification);
    number.setFont(slotBold(18.0f));
    number.setColour(juce::Label::textColourId, GetUIColour(64));
    number.setJustificationType(juce::Justification::centred);
    number.setOpaque(false);
    addAndMakeVisible(number);
    setOpaque(false);
    for (int i = 0; i < slotChannelCount; ++i)
    {
        channels.push_back(std::make_unique<MxSyncTypes::Channel>(c, i));
        channels.back()->channelInputSource.AddListener(this);
    }
    record->sipSlotCallState.AddListener(this);
    record->sipSlotCallQuality.AddListener(this);
    OnChanged(record->sipSlotCallQuality);
    stateConnection = slotState.changed.connect([this](SlotState s) { OnSlotModeChanged(s); });
    OnSlotModeChanged(SlotState::NotAssigned);
    UpdateSlotState();
}

ParloSlot::~ParloSlot()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    connectingTimer.stop();
    failureTimer.stop();
    stateConnection.disconnect();
    record->sipSlotCallQuality.RemoveListener(this);
    record->sipSlotCallState.RemoveListener(this);
    for (auto& channel : channels)
        channel->channelInputSource.RemoveListener(this);
}

int ParloSlot::SlotIndex() const
{
    const int i = sourceType - SIPUtils::firstCallingSource;
    return i >= 0 && i < SIPUtils::callingSlotCount ? i : -1;
}

bool ParloSlot::CallRuns() const
{
    return callRuns(parseSipSlotCallState(record->sipSlotCallState.Get()));
}

bool ParloSlot::Assigned() const
{
    if (SlotIndex() < 0)
        return false;
    for (auto& channel : channels)
        if (int(channel->channelInputSource.Get()) == sourceType)
            return true;
    return false;
}

void ParloSlot::OnChanged(SyncPropertyBase<InputSourceType>&)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    UpdateSlotState();
}

void ParloSlot::OnChanged(SyncPropertyBase<juce::String>&)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    UpdateSlotState();
}

void ParloSlot::OnChanged(SyncPropertyBase<int>&)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const int q = record->sipSlotCallQuality.Get();
    qualityColour = GetUIColour(q >= 0 && q <= 2 ? unsigned(267 + q) : 266u);
    resized();
    repaint();
}

void ParloSlot::UpdateSlotState()
{
    connectingTimer.stop();
    connectingStep = 0;
    slotState.setAlways(SIPUtils::deriveSlotState(record->sipSlotCallState.Get(), Assigned()));
}

void ParloSlot::OnSlotModeChanged(SlotState state)
{
    statusText.clear();
    statusText.setJustification(juce::Justification::centred);
    button->setVisible(false);
    button->onClick = [] {};
    const auto white = GetUIColour(64);
    switch (state)
    {
        case SlotState::NotAssigned:
            button->setVisible(true);
            button->onClick = [this] {
                selectedCallSlot.set(-1);
                showRequest(false);
            };
            statusText.append("Not Assigned", slotRegular(16.0f), GetUIColour(70));
            break;
        case SlotState::Ready:
            button->setVisible(true);
            button->onClick = [this] {
                selectedCallSlot.set(SlotIndex());
                PushSIPNavigation(navigation, SIPUtils::SIPConfigNav::MakeACall);
            };
            statusText.append("Ready", slotRegular(16.0f), white);
            break;
        case SlotState::Connecting:
            button->setVisible(true);
            button->onClick = [this] {
                calling.sipOutgoingCallDetails.Set(juce::String());
                record->sipSlotCallDisconnect.Set(true);
            };
            connectingTimer.start(SIPUtils::connectingStepMs);
            break;
        case SlotState::Connected:
        {
            button->setVisible(true);
            button->onClick = [this] { record->sipSlotCallDisconnect.Set(true); };
            const auto address = record->sipSlotCallAddress.Get();
            statusText.append(SIPUtils::shownCallAddress(address), slotBold(18.0f), white);
            statusText.append("\n");
            statusText.append(SIPUtils::connectedCaption(address, record->sipSlotCallIsHost.Get()), slotRegular(16.0f),
                              white);
            break;
        }
        case SlotState::CheckAddress:
        case SlotState::HostRejected:
        case SlotState::HostOffline:
            statusText.append(SIPUtils::failureText(state), slotRegular(16.0f), GetUIColour(67));
            failureTimer.start(SIPUtils::failureShownMs);
            break;
    }
    button->UpdateText();
    resized();
    repaint();
}

void ParloSlot::Tick()
{
    connectingStep = SIPUtils::MakeConnectingText(
        statusText, SIPUtils::shownCallAddress(record->sipSlotCallAddress.Get()), connectingStep);
    repaint();
}

void ParloSlot::paint(juce::Graphics& g)
{
    g.setColour(GetUIColour(0));
    g.fillRoundedRectangle(statusArea.toFloat(), 8.0f);
    statusText.draw(g, statusArea.toFloat());
    if (!CallRuns())
        return;
    const int q = record->sipSlotCallQuality.Get();
    for (int i = 0; i < 3; ++i)
    {
        g.setColour(q >= i ? qualityColour : GetUIColour(266));
        g.fillRoundedRectangle(qualityBars[size_t(i)], 2.0f);
    }
}

void ParloSlot::resized()
{
    const int w = getWidth(), h = getHeight();
    const int labelHeight = std::max(std::min(h - 10, 20), 0);
    number.setBounds(0, 0, w, labelHeight);
    const int buttonHeight = juce::jlimit(0, 85, h - labelHeight - 40);
    const int buttonY = h - 10 - buttonHeight;
    button->setBounds(0, buttonY, w, buttonHeight);
    const int statusY = labelHeight + 10;
    statusArea = { 0, statusY, w, std::max(buttonY - 10 - statusY, 0) };
    if (!CallRuns())
        return;
    const float barWidth = float(statusArea.getWidth() - 80 - 8) / 3.0f;
    const float barY = float(statusArea.getBottom() - 6 - 6);
    for (int i = 0; i < 3; ++i)
        qualityBars[size_t(i)] = { float(statusArea.getX() + 40) + float(i) * (barWidth + 4.0f), barY,
                                   std::max(barWidth, 0.0f), 6.0f };
}
