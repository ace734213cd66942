#include "ui/console/calling/answering/SIPIncomingSlotAssign.h"

#include "common/ThreadChecks.h"
#include "sync/records/ChannelRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/answering/SIPIncomingCall.h"
#include "ui/console/calling/common/ResetSIPNavigation.h"
#include "ui/console/calling/common/SIPUtils.h"
#include "ui/console/kit/buttons/BasicMxButton.h"

using State = MxSyncTypes::SIPCallSlot::CallStateType;

namespace {
constexpr int assignChannelCount = 9;

// Each of red, green and blue over 1.4, truncated; alpha kept.
juce::Colour darkened(juce::Colour c)
{
    auto f = [](juce::uint8 v) { return juce::uint8(int(v / 1.4)); };
    return juce::Colour(f(c.getRed()), f(c.getGreen()), f(c.getBlue()), c.getAlpha());
}
} // namespace

SIPIncomingSlotAssign::SIPIncomingSlotAssign(SyncMultiClient& client, Property_Base<SIPUtils::SIPNavigation>& nav,
                                             sigslot::signal<bool>& s, Property_Base<int>& selection,
                                             MxSyncTypes::SIPCalling& c)
    : navigation(nav), show(s), selectedCallSlot(selection), calling(c)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(false);
    for (int i = 0; i < assignChannelCount; ++i)
        channels.push_back(std::make_unique<MxSyncTypes::Channel>(client, i));
    for (int k = 0; k < SIPUtils::callingSlotCount; ++k)
        slots[size_t(k)] = std::make_unique<MxSyncTypes::SIPCallSlot>(client, k);
    dropButton = std::make_unique<BasicMxButton>("Drop", false, GetUIColour(64), GetUIColour(264), GetUIColour(265),
                                                 16.0f);
    dropButton->addListener(this);
    addAndMakeVisible(*dropButton);
    for (int k = 0; k < SIPUtils::callingSlotCount; ++k)
    {
        auto& b = slotButtons[size_t(k)];
        b = std::make_unique<BasicMxButton>(juce::String(k + 1).toRawUTF8(), true, GetUIColour(64), GetUIColour(112),
                                            GetUIColour(112), 26.0f);
        addAndMakeVisible(*b);
    }
    for (auto& channel : channels)
    {
        channel->channelInputSource.AddListener(this);
        OnChanged(channel->channelInputSource);
    }
    calling.sipIncomingCallDetails.AddListener(this);
    // Built as a call comes in: the offer is read now.
    OnChanged(calling.sipIncomingCallDetails);
    for (auto& slot : slots)
        slot->sipSlotCallState.AddListener(this);
    for (int k = 0; k < SIPUtils::callingSlotCount; ++k)
        EvaluateSlot(k);
    OnChanged(calling.sipIncomingCallDetails);
}

SIPIncomingSlotAssign::~SIPIncomingSlotAssign()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (auto& slot : slots)
        slot->sipSlotCallState.RemoveListener(this);
    calling.sipIncomingCallDetails.RemoveListener(this);
    for (auto& channel : channels)
        channel->channelInputSource.RemoveListener(this);
    dropButton->removeListener(this);
}

void SIPIncomingSlotAssign::OnChanged(SyncPropertyBase<juce::String>& property)
{
    for (int k = 0; k < SIPUtils::callingSlotCount; ++k)
        if (&property == &slots[size_t(k)]->sipSlotCallState)
            return EvaluateSlot(k);
    const auto text = property.Get();
    if (text.isEmpty())
        return;
    if (const auto details = SIPUtils::parseIncomingCallDetails(text))
    {
        pendingCallId = details->id;
        callerName = details->caller;
    }
    repaint();
}

void SIPIncomingSlotAssign::OnChanged(SyncPropertyBase<InputSourceType>&)
{
    for (int k = 0; k < SIPUtils::callingSlotCount; ++k)
        EvaluateSlot(k);
}

void SIPIncomingSlotAssign::EvaluateSlot(int k)
{
    const int source = SIPUtils::firstCallingSource + k;
    bool assigned = false;
    for (auto& channel : channels)
        assigned = assigned || int(channel->channelInputSource.Get()) == source;
    const auto state = parseSipSlotCallState(slots[size_t(k)]->sipSlotCallState.Get());
    UpdateSlotButton(*slotButtons[size_t(k)], assigned, state, k);
    UpdateSlotStatusText(k, assigned, state);
}

void SIPIncomingSlotAssign::UpdateSlotButton(BasicMxButton& button, bool assigned, State state, int k)
{
    if (!assigned)
    {
        button.SetTextColour(darkened(GetUIColour(64)));
        button.firstColour = darkened(GetUIColour(266)).withAlpha(juce::uint8(0x4C));
        button.secondColour = GetUIColour(266).withAlpha(juce::uint8(0x4C));
        button.onClick = [this, k] {
            selectedCallSlot.set(k);
            PushSIPNavigation(navigation, SIPUtils::SIPConfigNav::FaderAssign);
        };
    }
    else if (state == State::Idle)
    {
        button.SetTextColour(GetUIColour(64));
        button.firstColour = GetUIColour(262);
        button.secondColour = GetUIColour(263);
        button.onClick = [this, k] { TakeCall(k); };
    }
    else
    {
        button.SetTextColour(GetUIColour(64));
        button.firstColour = GetUIColour(264);
        button.secondColour = GetUIColour(265);
        button.onClick = [this, k] {
            selectedCallSlot.set(k);
            PushSIPNavigation(navigation, SIPUtils::SIPConfigNav::ReplaceSlot);
        };
    }
    button.repaint();
}

void SIPIncomingSlotAssign::UpdateSlotStatusText(int k, bool assigned, State state)
{
    statusLines[size_t(k)] = !assigned ? "Unavailable" : state == State::Idle ? "Ready" : "Call Active";
    repaint();
}

void SIPIncomingSlotAssign::TakeCall(int k)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The id as the console offers it now, not as cached: the call may have
    // changed since the page last drew.
    if (const auto details = SIPUtils::parseIncomingCallDetails(calling.sipIncomingCallDetails.Get()))
    {
        calling.sipIncomingCallAccept.Set(SIPUtils::acceptCallCommand(details->id, k));
        slots[size_t(k)]->sipSlotCallIsHost.Set(true);
    }
    show(false);
    selectedCallSlot.set(-1);
    ResetSIPNavigation(navigation);
}

void SIPIncomingSlotAssign::buttonClicked(juce::Button* button)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (button != dropButton.get())
        return;
    calling.sipIncomingCallAccept.Set(SIPUtils::acceptCallCommand(pendingCallId, -1));
    ResetSIPNavigation(navigation);
}

void SIPIncomingSlotAssign::paint(juce::Graphics& g)
{
    g.setColour(GetUIColour(64));
    g.setFont(getAppFont(1, 1.0f).withPointHeight(22.0f));
    g.drawText("Incoming Connection", titleArea, juce::Justification::centred);
    g.setFont(getAppFont(0, 1.0f).withPointHeight(18.0f));
    g.drawText("Please select a Parlo channel for", promptArea, juce::Justification::centredBottom);
    g.setFont(getAppFont(1, 1.0f).withPointHeight(18.0f));
    g.drawText(callerName, callerArea, juce::Justification::centred);
    g.setFont(getAppFont(0, 1.0f).withPointHeight(16.0f));
    for (size_t k = 0; k < statusLines.size(); ++k)
        g.drawText(statusLines[k], statusAreas[k], juce::Justification::centred);
}

void SIPIncomingSlotAssign::resized()
{
    const int w = std::max(getWidth() - 40, 0);
    int y = 20;
    titleArea = { 0, y, getWidth(), 35 };
    y += 35 + 8;
    promptArea = { 0, y, getWidth(), 35 };
    y += 35;
    callerArea = { 0, y, getWidth(), 35 };
    y += 35 + 20;
    const int buttonW = std::max(w - 20, 0) / 3;
    for (size_t k = 0; k < slotButtons.size(); ++k)
    {
        const int x = 20 + int(k) * (buttonW + 10);
        slotButtons[k]->setBounds(x, y, buttonW, 50);
        statusAreas[k] = { x, y + 50 + 15, buttonW, 20 };
    }
    y += 50 + 50 + 10;
    dropButton->setBounds((getWidth() - 250) / 2, y, 250, 50);
}
