// The rating asked for after a call on the console, over the right-hand area.
// It follows the console's three call slots: an active call that ends queues
// its slot for a rating, and a slot being rated that takes a new call moves
// the rating on to the next queued slot. Built once by the main component as
// a hidden child; it leaves the interaction flag alone. Message thread only.
#pragma once

#include "app/popups/SIPConfigComp.h"
#include "common/sigslot.h"
#include "records/ConsoleTypes.h"
#include "sync/tree/SyncProperty.h"
#include "ui/common/RequestedPopup.h"

#include <array>
#include <deque>
#include <memory>

class SyncMultiClient;
namespace MxSyncTypes {
class CurrentChannel;
struct SIPCalling;
struct SIPCallSlot;
} // namespace MxSyncTypes

class SIPCallRatingPopup final : public RequestedPopup,
                                 private SyncPropertyBase<int>::Listener,
                                 private SyncPropertyBase<InputSourceType>::Listener,
                                 private SyncPropertyBase<juce::String>::Listener
{
public:
    static constexpr int slotCount = 3;

    explicit SIPCallRatingPopup(SyncMultiClient& client);
    ~SIPCallRatingPopup() override;

    // One slot's new call state (0 none, 1 connecting, 2 active, 3
    // expiring), as the slot's listener reads it.
    void OnSlotState(int slot, int state);

    // The slot whose call is being rated, -1 for none.
    int ratedSlot() const;
    const std::deque<int>& queuedSlots() const { return queue; }
    const std::array<int, slotCount>& lastStates() const { return last; }

    std::unique_ptr<MxSyncTypes::CurrentChannel> currentChannel;
    std::unique_ptr<MxSyncTypes::SIPCalling> calling;
    std::array<std::unique_ptr<MxSyncTypes::SIPCallSlot>, slotCount> callSlots;
    std::unique_ptr<SIPCallRatingComp> content;

private:
    void OnChanged(SyncPropertyBase<int>&) override {}
    void OnChanged(SyncPropertyBase<InputSourceType>&) override {}
    void OnChanged(SyncPropertyBase<juce::String>& property) override;

    std::array<int, slotCount> last {};
    std::deque<int> queue;
    int rated = -1;
};
