/*
 * Turns the console's call-slot states into a line of ratings shown one at a time. A state text
 * arrives in OnChanged(), which finds its slot and hands the parsed number to OnSlotState(). That
 * method alone moves rated, queue and last, and it opens or closes the popup through the show
 * signal.
 */
#include "app/popups/SIPCallRatingPopup.h"

#include "app/popups/PopupLooks.h"
#include "common/ThreadChecks.h"
#include "sync/records/CallingRecords.h"
#include "sync/records/ChannelRecords.h"

SIPCallRatingPopup::SIPCallRatingPopup(SyncMultiClient& client)
    : RequestedPopup("SIPCallRating", nullptr, PopupLooks::channel)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    currentChannel = std::make_unique<MxSyncTypes::CurrentChannel>(client);
    calling = std::make_unique<MxSyncTypes::SIPCalling>(client);
    for (int slot = 0; slot < slotCount; ++slot)
        callSlots[size_t(slot)] = std::make_unique<MxSyncTypes::SIPCallSlot>(client, slot);
    content = std::make_unique<SIPCallRatingComp>(client, show);
    setContent(content.get());
    onEscape = [this] { show(false); };

    currentChannel->selectedChannel.AddListener(this);
    currentChannel->channelInputSource.AddListener(this);
    for (auto& slot : callSlots)
        slot->sipSlotCallState.AddListener(this);
}

SIPCallRatingPopup::~SIPCallRatingPopup()
{
    // The slots hold this object as a listener, so it leaves them before the members, and then the
    // base class, are destroyed.
    for (auto& slot : callSlots)
        slot->sipSlotCallState.RemoveListener(this);
    currentChannel->channelInputSource.RemoveListener(this);
    currentChannel->selectedChannel.RemoveListener(this);
    setContent(nullptr);
}

int SIPCallRatingPopup::ratedSlot() const
{
    return rated;
}

void SIPCallRatingPopup::OnChanged(SyncPropertyBase<juce::String>& property)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (int slot = 0; slot < slotCount; ++slot)
        if (&callSlots[size_t(slot)]->sipSlotCallState == &property)
            OnSlotState(slot, int(parseSipSlotCallState(property.Get())));
}

void SIPCallRatingPopup::OnSlotState(int slot, int state)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (slot < 0 || slot >= slotCount)
        return;
    if (state != 0 && slot == rated)
    {
        // This slot's rating is over: on to the next queued one.
        if (!queue.empty())
        {
            rated = queue.front();
            queue.pop_front();
            resized();
            repaint();
        }
        else
        {
            rated = -1;
            show(false);
        }
    }
    // Needs a direct step from 2 to 0: after 2, 3, 0 last holds 3 and nothing is queued. Example:
    // slot 0 ends and is rated, slot 1 ends and waits, then slot 0 turning 1 makes slot 1 the
    // rated one.
    if (state == 0 && last[size_t(slot)] == 2)
    {
        // Taken before the push, so that show(true) goes out for the first rating and not for
        // those joining it.
        const bool wasEmpty = queue.empty() && rated < 0;
        queue.push_back(slot);
        // While nothing is rated the first queued slot is the one rated, so
        // that a new call on it moves the queue on.
        if (rated < 0)
        {
            rated = queue.front();
            queue.pop_front();
        }
        if (wasEmpty)
            show(true);
    }
    last[size_t(slot)] = state;
}
