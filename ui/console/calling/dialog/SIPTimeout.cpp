/*
 * Turns the state texts of the three calling slots into one warning page that comes up and goes
 * away by itself. A state change enters through OnChanged, which adds the slot to expiringSlots or
 * takes it out; setting that queue drives warningShown, which in turn drives the page stack and
 * the show request. The buttons work on the same queue and do not show or hide the page
 * themselves. Painting reads the queue afresh to name the slot at its front.
 */
#include "ui/console/calling/dialog/SIPTimeout.h"

#include "common/ThreadChecks.h"
#include "sync/records/CallingRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/common/ResetSIPNavigation.h"
#include "ui/console/kit/buttons/BasicMxButton.h"

#include <algorithm>
#include <deque>

namespace {

// A warning triangle of our own, 69 x 68 units.
std::unique_ptr<juce::Drawable> makeWarningIcon()
{
    // The stroke is 4 units wide and so reaches 2 units beyond the path: corners from 2 to 67
    // across and from 2 to 66 down just fill 69 x 68 without being cut off.
    juce::Path triangle;
    triangle.startNewSubPath(34.5f, 2.0f);
    triangle.lineTo(67.0f, 66.0f);
    triangle.lineTo(2.0f, 66.0f);
    triangle.closeSubPath();
    auto outline = std::make_unique<juce::DrawablePath>();
    outline->setPath(triangle);
    outline->setFill(juce::FillType(juce::Colours::transparentBlack));
    outline->setStrokeFill(juce::FillType(GetUIColour(64)));
    outline->setStrokeType(juce::PathStrokeType(4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    juce::Path mark;
    mark.addRoundedRectangle(31.5f, 22.0f, 6.0f, 26.0f, 3.0f);
    mark.addEllipse(31.0f, 53.0f, 7.0f, 7.0f);
    auto dot = std::make_unique<juce::DrawablePath>();
    dot->setPath(mark);
    dot->setFill(juce::FillType(GetUIColour(64)));
    auto icon = std::make_unique<juce::DrawableComposite>();
    icon->setBoundingBox(juce::Rectangle<float>(0.0f, 0.0f, 69.0f, 68.0f));
    // The composite deletes its child drawables, so release() passes ownership to it.
    icon->addAndMakeVisible(outline.release());
    icon->addAndMakeVisible(dot.release());
    return icon;
}

} // namespace

bool IsIdleTimeout(const juce::String& state)
{
    // The brace test comes first, so a plain state word never reaches the reason reader.
    return state.startsWithChar('{') && sipSlotCallReasonText(state) == "Idle timeout";
}

SIPTimeout::SIPTimeout(SyncMultiClient& client, Property_Base<SIPUtils::SIPNavigation>& nav,
                       sigslot::signal<bool>& show)
    : navigation(nav), showRequest(show)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    icon = makeWarningIcon();
    dismissButton = std::make_unique<BasicMxButton>(juce::translate("Dismiss").toRawUTF8(), false, GetUIColour(64),
                                                    GetUIColour(112), GetUIColour(112), 16.0f);
    extendButton = std::make_unique<BasicMxButton>(juce::translate("Extend").toRawUTF8(), false, GetUIColour(64),
                                                   GetUIColour(112), GetUIColour(112), 16.0f);
    for (auto* b : { dismissButton.get(), extendButton.get() })
    {
        b->addListener(this);
        addAndMakeVisible(*b);
    }
    setOpaque(false);
    // Both connections must stand before the slots are read at the end of the constructor: a slot
    // found expiring there has to run the whole chain and bring the dialog up.
    queueConnection = expiringSlots.changed.connect([this](const std::queue<int>& q) { OnExpiringSlotsChanged(q); });
    shownConnection = warningShown.changed.connect([this](bool shown) { OnWarningShownChanged(shown); });
    for (int i = 0; i < int(slots.size()); ++i)
    {
        slots[size_t(i)] = std::make_unique<MxSyncTypes::SIPCallSlot>(client, i);
        slots[size_t(i)]->sipSlotCallState.AddListener(this);
    }
    // A slot already expiring when the dialog is built is queued at once.
    for (auto& slot : slots)
        OnChanged(slot->sipSlotCallState);
}

// Unhooks every callback while all members are still alive, so that none can reach a partly
// destroyed object.
SIPTimeout::~SIPTimeout()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (auto& slot : slots)
        slot->sipSlotCallState.RemoveListener(this);
    shownConnection.disconnect();
    queueConnection.disconnect();
    dismissButton->removeListener(this);
    extendButton->removeListener(this);
}

void SIPTimeout::OnChanged(SyncPropertyBase<juce::String>& property)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The callback hands over only the property, so its address tells which slot it belongs to;
    // the position in the array is the slot number used in the queue.
    const auto found = std::find_if(slots.begin(), slots.end(),
                                    [&](const auto& slot) { return &slot->sipSlotCallState == &property; });
    if (found == slots.end())
        return;
    const int index = int(found - slots.begin());
    const auto text = property.Get();
    switch (parseSipSlotCallState(text))
    {
        case MxSyncTypes::SIPCallSlot::Expiring:
        {
            // The queue is copied, changed and set back, because only set() can tell the
            // listeners. With slot 0 waiting, slot 2 makes it 0, 2 and the warning goes on naming
            // slot 0.
            auto queue = expiringSlots.get();
            queue.push(index);
            expiringSlots.set(queue);
            break;
        }
        // An active session is no longer about to expire, whether it was extended here or
        // elsewhere, so its warning is withdrawn.
        case MxSyncTypes::SIPCallSlot::Active: DismissSlot(index); break;
        case MxSyncTypes::SIPCallSlot::Idle:
            if (IsIdleTimeout(text))
                DismissSlot(index);
            break;
        case MxSyncTypes::SIPCallSlot::Connecting: break;
    }
}

void SIPTimeout::DismissFront()
{
    auto queue = expiringSlots.get();
    if (queue.empty())
        return;
    queue.pop();
    expiringSlots.set(queue);
}

void SIPTimeout::DismissSlot(int slot)
{
    // Only that slot's own warning goes: the session of another slot may
    // still be about to expire.
    std::deque<int> entries;
    // std::queue cannot be searched, so a copy is drained into a deque in the same order. From 0,
    // 2, dismissing slot 0 leaves 2, and dismissing slot 2 leaves 0 at the front.
    for (auto queue = expiringSlots.get(); !queue.empty(); queue.pop())
        entries.push_back(queue.front());
    const auto first = std::find(entries.begin(), entries.end(), slot);
    if (first == entries.end())
        return;
    entries.erase(first);
    expiringSlots.set(std::queue<int>(entries));
}

void SIPTimeout::OnExpiringSlotsChanged(const std::queue<int>& queue)
{
    // The repaint is needed even when the warning was up already, since the front entry, and with
    // it the slot named in the text, may have changed.
    warningShown.set(!queue.empty());
    if (!queue.empty())
        repaint();
}

void SIPTimeout::OnWarningShownChanged(bool shown)
{
    if (shown)
    {
        // The page is pushed before the dialog is asked to show, so it opens on the warning. On
        // the way out the order is reversed: the dialog is told to hide before the pages are
        // reset.
        PushSIPNavigation(navigation, SIPUtils::SIPConfigNav::Timeout);
        showRequest(true);
        return;
    }
    showRequest(false);
    ResetSIPNavigation(navigation);
}

void SIPTimeout::buttonClicked(juce::Button* button)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (button == dismissButton.get())
    {
        DismissFront();
        return;
    }
    if (button != extendButton.get())
        return;
    const auto queue = expiringSlots.get();
    if (queue.empty())
        return;
    // The slot number is taken before DismissFront removes it from the queue. The warning then
    // goes at once, without waiting for the console to report a new state.
    const int slot = queue.front();
    if (slot >= 0 && slot < int(slots.size()))
        slots[size_t(slot)]->sipSlotCallExtend.Set(true);
    DismissFront();
}

void SIPTimeout::paint(juce::Graphics& g)
{
    if (icon != nullptr)
        icon->drawWithin(g, iconArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    const auto queue = expiringSlots.get();
    if (queue.empty())
        return;
    // Slots count from 0 in the code and from 1 on screen: index 0 reads "slot 1".
    const auto text = juce::translate("The Parlo session on slot ") + juce::String(queue.front() + 1)
                      + juce::translate(" is about to expire. To continue the call press 'Extend'.");
    g.setColour(GetUIColour(64));
    g.setFont(getAppFont(0, 1.0f).withPointHeight(16.0f));
    g.drawText(text, textArea, juce::Justification::centred, true);
}

void SIPTimeout::resized()
{
    const int w = getWidth(), h = getHeight();
    // Bands are stacked from the top, each cut to the height left. At 400 x 300 the icon takes 25
    // to 100, the text 100 to 250 and the buttons 250 to 300; at a height of 120 the text keeps 20
    // and the buttons get 0.
    const int top = std::min(h, 25);
    iconArea = { 0, top, w, std::max(std::min(h - top, 75), 0) };
    const int textTop = iconArea.getBottom();
    textArea = { 0, textTop, w, std::max(std::min(h - textTop, 150), 0) };
    const int buttonsTop = textArea.getBottom();
    const int buttonsHeight = std::max(std::min(h - buttonsTop, 50), 0);
    // A tenth of the width stays free on each side and each button fills nine tenths of its half.
    // At width 400 the halves are 160 wide, so Dismiss starts at 48 and Extend at 208, both 144
    // wide.
    const int margin = int(w * 0.1);
    const int middle = std::max(w - 2 * margin, 0);
    const int left = middle / 2, right = middle - left;
    const int dismissWidth = int(left * 0.9), extendWidth = int(right * 0.9);
    dismissButton->setBounds(margin + (left - dismissWidth) / 2, buttonsTop, dismissWidth, buttonsHeight);
    extendButton->setBounds(margin + left + (right - extendWidth) / 2, buttonsTop, extendWidth, buttonsHeight);
}
