#include "ui/console/calling/answering/SIPReplaceSlot.h"

#include "common/ThreadChecks.h"
#include "sync/records/CallingRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/answering/SIPIncomingCall.h"
#include "ui/console/calling/common/ResetSIPNavigation.h"
#include "ui/console/calling/common/SIPUtils.h"
#include "ui/console/kit/buttons/BasicMxButton.h"

namespace {
// A red round sign with an exclamation mark, 69 x 68.
std::unique_ptr<juce::Drawable> warningSign()
{
    auto group = std::make_unique<juce::DrawableComposite>();
    auto disc = std::make_unique<juce::DrawablePath>();
    juce::Path circle;
    circle.addEllipse(0.5f, 0.0f, 68.0f, 68.0f);
    disc->setPath(circle);
    disc->setFill(juce::Colour(0xffd12a2a));
    juce::Path mark;
    mark.addRoundedRectangle(30.5f, 12.0f, 8.0f, 30.0f, 4.0f);
    mark.addEllipse(30.0f, 47.0f, 9.0f, 9.0f);
    auto bar = std::make_unique<juce::DrawablePath>();
    bar->setPath(mark);
    bar->setFill(juce::Colours::white);
    group->addAndMakeVisible(disc.release());
    group->addAndMakeVisible(bar.release());
    return group;
}
} // namespace

SIPReplaceSlot::SIPReplaceSlot(SyncMultiClient& client, Property_Base<SIPUtils::SIPNavigation>& nav,
                               MxSyncTypes::SIPCalling& c, Property_Base<int>& selection)
    : calling(c), selectedCallSlot(selection), navigation(nav), warning(warningSign())
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(false);
    for (int k = 0; k < SIPUtils::callingSlotCount; ++k)
        slots[size_t(k)] = std::make_unique<MxSyncTypes::SIPCallSlot>(client, k);
    backButton = std::make_unique<BasicMxButton>("Back", false, GetUIColour(64), GetUIColour(112), GetUIColour(112),
                                                 16.0f);
    replaceButton = std::make_unique<BasicMxButton>("Replace", false, GetUIColour(64), GetUIColour(264),
                                                    GetUIColour(265), 16.0f);
    backButton->onClick = [this] { PopSIPNavigation(navigation); };
    replaceButton->onClick = [this] { Replace(); };
    addAndMakeVisible(*backButton);
    addAndMakeVisible(*replaceButton);
    calling.sipIncomingCallDetails.AddListener(this);
    // Built as a call comes in: the offer is read now.
    OnChanged(calling.sipIncomingCallDetails);
}

SIPReplaceSlot::~SIPReplaceSlot()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    calling.sipIncomingCallDetails.RemoveListener(this);
}

void SIPReplaceSlot::OnChanged(SyncPropertyBase<juce::String>& property)
{
    callerName.clear();
    if (const auto details = SIPUtils::parseIncomingCallDetails(property.Get()))
        callerName = details->caller;
    repaint();
}

void SIPReplaceSlot::Replace()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const int k = selectedCallSlot.get();
    const auto details = SIPUtils::parseIncomingCallDetails(calling.sipIncomingCallDetails.Get());
    if (details.has_value() && k >= 0 && k < SIPUtils::callingSlotCount)
    {
        // Written at once, one after the other, so the console ends the old
        // call before it is asked to take the new one on that slot.
        auto& slot = *slots[size_t(k)];
        slot.sipSlotCallDisconnect.SetNow(true);
        calling.sipIncomingCallAccept.SetNow(SIPUtils::acceptCallCommand(details->id, k));
        slot.sipSlotCallIsHost.SetNow(true);
    }
    ResetSIPNavigation(navigation);
}

void SIPReplaceSlot::paint(juce::Graphics& g)
{
    if (warning != nullptr)
        warning->drawWithin(g, warningArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    Question().draw(g, textArea.toFloat());
}

juce::AttributedString SIPReplaceSlot::Question() const
{
    const auto regular = getAppFont(0, 1.0f).withPointHeight(18.0f);
    const auto bold = getAppFont(1, 1.0f).withPointHeight(18.0f);
    const auto colour = GetUIColour(64);
    juce::AttributedString text;
    text.setJustification(juce::Justification::centred);
    text.append("Parlo slot " + juce::String(selectedCallSlot.get() + 1) + " is active.\n", regular, colour);
    text.append("Disconnect and replace with ", regular, colour);
    text.append(callerName, bold, colour);
    return text;
}

void SIPReplaceSlot::resized()
{
    warningArea = { (getWidth() - 65) / 2, 10, 65, 65 };
    const int rowY = getHeight() - 20 - 50;
    const int buttonW = std::max(getWidth() - 115, 0) / 2;
    backButton->setBounds(50, rowY, buttonW, 50);
    replaceButton->setBounds(50 + buttonW + 15, rowY, buttonW, 50);
    textArea = { 0, warningArea.getBottom(), getWidth(), std::max(rowY - warningArea.getBottom(), 0) };
}
