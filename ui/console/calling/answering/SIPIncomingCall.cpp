/*
 * Reads the offer the console publishes, shows who is calling, and turns the user's answer into a
 * page change or a command. A change of the details property goes through the parser into the
 * pending id and caller name, which painting and Reject then use. Accept sends nothing to the
 * console from here; it moves the navigation on to the slot choice, and the command follows once a
 * slot is settled. The parser and the command builder are free functions, so other pages of the
 * dialog can share them.
 */
#include "ui/console/calling/answering/SIPIncomingCall.h"

#include "audio/formats/RecordingMetadata.h"
#include "common/JsonVar.h"
#include "common/ThreadChecks.h"
#include "sync/records/CallingRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/common/ResetSIPNavigation.h"
#include "ui/console/kit/buttons/BasicMxButton.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <climits>

namespace SIPUtils {

namespace {
// atoi's reading, but saturating where atoi's overflow is undefined.
int leadingInteger(const juce::String& text)
{
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;
    bool negative = false;
    // Reading the sign also steps past it, so "+5" and "-5" both reach the digits. Text without
    // leading digits, such as "abc" or "", gives 0, and "42abc" gives 42.
    if (*p == '-' || *p == '+')
        negative = p.getAndAdvance() == '-';
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        value = value * 10 + int(*p - '0');
        // Stopping just past the int range keeps value far from overflowing. The extra 1 lets
        // 2147483648 through, so that "-2147483648" comes out exactly; without a minus sign the
        // clamp below brings it down to INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1)
            break;
    }
    if (negative)
        value = -value;
    return int(juce::jlimit<long long>(INT_MIN, INT_MAX, value));
}
} // namespace

std::optional<IncomingCallDetails> parseIncomingCallDetails(const juce::String& text, RefusedTextNotices& notices)
{
    if (text.isEmpty())
        return std::nullopt;
    static constexpr JsonSource from { "an incoming call's details from the console", "the call is not shown" };
    const auto parsed = readOutsideJson(text, peerTextLimits, from, notices);
    // Valid JSON is not enough: an array or a bare number has no properties to read and counts as
    // no call.
    if (!parsed.has_value() || parsed->getDynamicObject() == nullptr)
        return std::nullopt;
    // A missing "id" reads as empty text and so becomes 0; it does not reject the offer.
    return IncomingCallDetails { leadingInteger(parsed->getProperty("id", juce::var()).toString()),
                                 shownDeviceText(ReadCallPeerInfo(*parsed)) };
}

// The slot counts from 0: id 12 on the second slot gives {"id":12,"sip_slot":1}.
juce::String acceptCallCommand(int id, int slot)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("id");
    w.Int(id);
    w.Key("sip_slot");
    w.Int(slot);
    w.EndObject();
    return juce::String::fromUTF8(buffer.GetString(), int(buffer.GetSize()));
}

} // namespace SIPUtils

namespace {
std::unique_ptr<juce::Drawable> whiteStroke(const juce::Path& path, float width, float boundsW, float boundsH)
{
    auto d = std::make_unique<juce::DrawablePath>();
    // The invisible frame fixes the drawing's bounds at boundsW x boundsH. Without it the icon
    // would be scaled to the mark alone and lose its margins.
    juce::Path frame;
    frame.addRectangle(0.0f, 0.0f, boundsW, boundsH);
    auto stroked = path;
    // The line is turned into a filled outline here, so the drawable needs a fill and no stroke of
    // its own.
    juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath(stroked, path);
    d->setPath(stroked);
    d->setFill(juce::Colours::white);
    auto group = std::make_unique<juce::DrawableComposite>();
    auto box = std::make_unique<juce::DrawablePath>();
    box->setPath(frame);
    box->setFill(juce::Colours::transparentBlack);
    group->addAndMakeVisible(box.release());
    group->addAndMakeVisible(d.release());
    return group;
}

std::unique_ptr<juce::Drawable> checkMark()
{
    juce::Path p;
    p.startNewSubPath(8.0f, 27.0f);
    p.lineTo(25.0f, 43.0f);
    p.lineTo(58.0f, 7.0f);
    return whiteStroke(p, 7.0f, 66.0f, 50.0f);
}

std::unique_ptr<juce::Drawable> cross()
{
    juce::Path p;
    p.startNewSubPath(1.5f, 1.5f);
    p.lineTo(8.5f, 8.5f);
    p.startNewSubPath(8.5f, 1.5f);
    p.lineTo(1.5f, 8.5f);
    return whiteStroke(p, 1.5f, 10.0f, 10.0f);
}
} // namespace

SIPIncomingCall::SIPIncomingCall(SyncMultiClient&, MxSyncTypes::SIPCalling& c,
                                 Property_Base<SIPUtils::SIPNavigation>& nav)
    : calling(c), navigation(nav)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(false);
    acceptButton = std::make_unique<DrawableMxButton>(checkMark(), GetUIColour(262), GetUIColour(263));
    rejectButton = std::make_unique<DrawableMxButton>(cross(), GetUIColour(264), GetUIColour(265));
    for (auto* b : { acceptButton.get(), rejectButton.get() })
    {
        b->addListener(this);
        addAndMakeVisible(*b);
    }
    calling.sipIncomingCallDetails.AddListener(this);
    // Built as the call comes in (its dialog first shown then): the offer
    // is read now, not at its next change.
    OnChanged(calling.sipIncomingCallDetails);
}

SIPIncomingCall::~SIPIncomingCall()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The calling record is borrowed and must outlive this page, which would otherwise be left
    // registered as a listener.
    calling.sipIncomingCallDetails.RemoveListener(this);
    acceptButton->removeListener(this);
    rejectButton->removeListener(this);
}

void SIPIncomingCall::OnChanged(SyncPropertyBase<juce::String>& property)
{
    const auto text = property.Get();
    // An empty or unreadable text leaves the last caller and id in place. The two are replaced
    // together, so a rejection carries the id of the caller on screen.
    if (text.isEmpty())
        return;
    if (const auto details = SIPUtils::parseIncomingCallDetails(text))
    {
        pendingCallId = details->id;
        callerName = details->caller;
    }
    repaint();
}

void SIPIncomingCall::buttonClicked(juce::Button* button)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (button == acceptButton.get())
        PushSIPNavigation(navigation, SIPUtils::SIPConfigNav::IncomingSlotAssign);
    else if (button == rejectButton.get())
        calling.sipIncomingCallAccept.Set(SIPUtils::acceptCallCommand(pendingCallId, -1));
}

void SIPIncomingCall::paint(juce::Graphics& g)
{
    g.setColour(GetUIColour(64));
    g.setFont(getAppFont(1, 1.0f).withPointHeight(18.0f));
    g.drawText("Incoming Connection", 0, 10, getWidth(), 35, juce::Justification::centred);
    g.setFont(getAppFont(1, 1.0f).withPointHeight(28.0f));
    g.drawText(callerName, 0, 45, getWidth(), 150, juce::Justification::centred);
}

void SIPIncomingCall::resized()
{
    // Each button takes 45% of the width inside the 20 wide margins, leaving a tenth as the gap.
    // At width 340 both are 135 wide, at x 20 and 185, 30 apart. The max prevents negative widths
    // on a very narrow page.
    const int w = std::max(getWidth() - 40, 0);
    const int buttonW = int(w * 0.45), y = getHeight() - 20 - 75;
    rejectButton->setBounds(20, y, buttonW, 75);
    acceptButton->setBounds(getWidth() - 20 - buttonW, y, buttonW, 75);
}
