/*
 * Resets a wireless unit by sending it a fixed list of reports chosen by its device kind. Start()
 * runs on the message thread, fills the shared atomics and registers the job; useTimeSlice() then
 * carries the run on the job thread from starting through sending to reset or failed, and endRun()
 * returns it to idle. The sending state handles one record per slice, and its first failure ends
 * the run. Progress and the end notice go back through posts, because the record index and the
 * held handle belong to the job thread.
 */
#include "devices/wireless/Airlet2FactoryResetter.h"

#include "devices/common/HidRequest.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"

#include <algorithm>
#include <initializer_list>
#include <mutex>

namespace {

constexpr std::uint8_t parameterReport = 9;
constexpr std::uint8_t updateReport = 1;
constexpr std::uint8_t fill = 0xFF;

ResetRecord record(std::uint8_t reportId, std::uint8_t length, std::initializer_list<std::uint8_t> head, bool await,
                   bool mark = false)
{
    // The struct starts zeroed, so bytes beyond head stay 0, and the copy stops at the 27 bytes
    // the array holds.
    ResetRecord r;
    r.reportId = reportId;
    r.length = length;
    std::copy_n(head.begin(), std::min(head.size(), r.data.size()), r.data.begin());
    r.awaitReply = await ? 1 : 0;
    r.markDevice = mark ? 1 : 0;
    return r;
}

// A default setting on report 9, its reply awaited.
ResetRecord param(std::initializer_list<std::uint8_t> head)
{
    return record(parameterReport, 27, head, true);
}
// The same with bytes 2-25 all 0xFF.
ResetRecord paramFilled(std::uint8_t command)
{
    // Indices 2 to 25 are filled; index 1 and the last one, 26, stay 0.
    auto r = param({ command });
    std::fill_n(r.data.begin() + 2, 24, fill);
    return r;
}
// The same at the length of the receivers that take 37 bytes.
ResetRecord longParam(std::initializer_list<std::uint8_t> head)
{
    // 37 is more than the 27 bytes a record stores; sendingSlice() supplies the other ten as
    // zeros.
    return record(parameterReport, 37, head, true);
}
// The closing restart: unanswered.
ResetRecord restart()
{
    return record(updateReport, 8, { 'R' }, false, true);
}
// The closing command of transmitters that format their storage: acknowledged.
ResetRecord format()
{
    return record(updateReport, 8, { 'J', 1 }, true, true);
}

// Product id i has kind i, so both vectors must be equally long; every unit in one entry is reset
// with the same records, sent in the order they stand.
struct ResetList
{
    // The product ids and their kinds, pairwise.
    std::vector<std::uint16_t> productIds;
    std::vector<int> kinds;
    std::vector<ResetRecord> records;
};

namespace P = ProductIds;

const std::vector<ResetList>& resetLists()
{
    // Built once, on the first call, and never changed afterwards. Both the message thread and the
    // job thread read it, and recordsFor() hands out pointers into it that stay valid between
    // slices.
    static const std::vector<ResetList> lists {
        { { P::airlet2Rx, P::airlet2RxB, P::airlet2RxC },
          { 5, 5, 5 },
          { paramFilled(3), param({ 4, 0, 1 }), param({ 5, 0, 1, 6 }), param({ 6 }), param({ 7 }), param({ 10 }),
            restart() } },
        { { P::airlet2Tx, P::airlet2TxB, P::airlet2TxC },
          { 6, 6, 6 },
          { paramFilled(3), param({ 4 }), param({ 5 }), param({ 6, 0, 1 }), param({ 8, 0, 1 }), param({ 10, 0, 1 }),
            paramFilled(11), param({ 12, 0, 223 }), param({ 15 }), param({ 13 }), param({ 14, 0, 1 }), format() } },
        { { P::minnowRx },
          { 7 },
          { paramFilled(3), param({ 5 }), param({ 6 }), param({ 17, 0, 223 }), param({ 21 }), param({ 18 }),
            param({ 6, 0, 1 }), param({ 20 }), restart() } },
        { { P::minnowTx },
          { 8 },
          { paramFilled(3), paramFilled(11), param({ 12, 0, 223 }), param({ 21 }), restart() } },
        { { P::vesperRx },
          { 10 },
          { paramFilled(3), param({ 4, 0, 1 }), param({ 7 }), param({ 6, 0, 1 }), param({ 5, 0, 1, 6 }),
            param({ 21, 0, 22 }), param({ 21 }), param({ 10 }), param({ 37 }), param({ 36, 0, 1 }), param({ 19 }),
            param({ 40 }), param({ 39 }), restart() } },
        { { P::vesperTx, P::airlet3Tx },
          { 11, 12 },
          { paramFilled(3), param({ 4, 0, 1 }), param({ 8, 0, 1 }), param({ 10 }), paramFilled(11),
            param({ 12, 0, 223 }), param({ 35, 0, 1 }), param({ 37 }), param({ 19, 0, 1 }), param({ 13 }),
            param({ 21, 0, 22 }), param({ 21 }), format() } },
        { { P::airlet3Rx },
          { 13 },
          { paramFilled(3), param({ 4, 0, 1 }), param({ 7 }), param({ 6, 0, 1 }), param({ 5, 0, 1, 6 }),
            param({ 21, 0, 22 }), param({ 21 }), param({ 10 }), param({ 37 }), param({ 36, 0, 1 }), param({ 19 }),
            restart() } },
        { { P::sedge },
          { 14 },
          { paramFilled(3), param({ 37 }), param({ 10 }), param({ 4 }), paramFilled(11), param({ 12, 0, 223 }),
            param({ 21, 0, 22 }), param({ 21 }), param({ 19, 0, 1 }), param({ 13 }), param({ 35, 0, 1 }), format() } },
        { { P::pipitRx },
          { 15 },
          { longParam({ 51, 1 }), longParam({ 51, 2 }), longParam({ 51 }), longParam({ 62, 0, 14 }),
            longParam({ 20, 0, 1 }), longParam({ 61, 0, 1 }), longParam({ 61, 0, 2 }), longParam({ 81, 1 }),
            longParam({ 81, 2 }), restart() } },
        { { P::pipitCameraRx, P::pipitCameraKitRx },
          { 17, 18 },
          { longParam({ 51, 1 }), longParam({ 51, 2 }), longParam({ 51 }), longParam({ 62, 0, 14 }),
            longParam({ 65, 0, 12 }), longParam({ 20, 0, 1 }), longParam({ 61, 0, 1 }), longParam({ 61, 0, 2 }),
            longParam({ 81, 1 }), longParam({ 81, 2 }), restart() } },
        { { P::corvidIIRx, P::corvidIITx }, { 19, 20 }, { param({ 45 }) } },
        // Reset without a restart.
        { { P::shrikeTx },
          { 21 },
          { paramFilled(3), param({ 37 }), param({ 10 }), param({ 4 }), paramFilled(11), param({ 12, 0, 223 }),
            param({ 21, 0, 22 }), param({ 21 }), param({ 35, 0, 1 }) } },
    };
    return lists;
}

// Kinds of wireless units that have no reset list.
struct KindWithoutList
{
    std::uint16_t productId;
    int kind;
};
// A unit listed here gets a kind but no records, so a run on it sends nothing and fails at the
// time limit.
constexpr KindWithoutList kindsWithoutList[] = { { P::pipitTx, 16 } };

// Receivers that come up slowly after being opened get a pause first.
bool pausesFirst(int deviceKind)
{
    return deviceKind == 15 || deviceKind == 17 || deviceKind == 18 || deviceKind == 20;
}

} // namespace

int Airlet2FactoryResetter::deviceKindOf(int productId)
{
    // Ids outside 28 to 129 give kind 0 without a search, so a new product beyond that range needs
    // the bounds widened as well as a list entry.
    if (productId < 28 || productId > 129)
        return 0;
    for (const auto& list : resetLists())
        for (std::size_t i = 0; i < list.productIds.size(); ++i)
            if (list.productIds[i] == productId)
                return list.kinds[i];
    for (const auto& entry : kindsWithoutList)
        if (entry.productId == productId)
            return entry.kind;
    return 0;
}

const std::vector<ResetRecord>* Airlet2FactoryResetter::recordsFor(int deviceKind)
{
    for (const auto& list : resetLists())
        if (std::find(list.kinds.begin(), list.kinds.end(), deviceKind) != list.kinds.end())
            return &list.records;
    return nullptr;
}

Airlet2FactoryResetter::Airlet2FactoryResetter(HidDevices& devices, juce::TimeSliceThread& t) : Airlet2Job(devices, t)
{
    clockMs.store(now32());
    // Keeps deviceKind() current between runs; a device that is not listed, or is not wireless,
    // gives kind 0.
    target.changed.connect([this](int id) {
        const auto info = hidDevices.GetDeviceInfo(id);
        const bool wireless = info && (isWirelessTransmitter(info->productId) || isWirelessReceiver(info->productId));
        kind.store(wireless ? deviceKindOf(info->productId) : 0);
    });
}

Airlet2FactoryResetter::~Airlet2FactoryResetter()
{
    // The job must be off the thread before the members its slices use are destroyed, which is too
    // late to do in the base destructor.
    stopJob();
}

std::uint32_t Airlet2FactoryResetter::now32() const
{
    // Cutting to 32 bits is harmless because only differences are used: with a start at 4294967040
    // and a reading of 15744 after the wrap, the unsigned difference is 16000, exactly the run
    // limit.
    return static_cast<std::uint32_t>(clock().nowMs());
}

void Airlet2FactoryResetter::Start()
{
    if (!beginRun())
        return;
    // The pause flag, the start time and the device id are stored before the state becomes
    // starting, so a slice that sees the new state also finds this run's values. An old start time
    // could fail the run at once.
    startPause.store(pausesFirst(kind.load()));
    clockMs.store(now32());
    runDevice.store(target.get());
    currentState.store(starting);
    registerWithThread();
    progress.set(0.0);
    started(starting);
}

int Airlet2FactoryResetter::useTimeSlice()
{
    int current = currentState.load();
    // Unsigned, so a wrapped 32-bit reading still ends the run.
    if ((current == starting || current == sending) && now32() - clockMs.load() >= std::uint32_t(runLimitMs))
    {
        // The local copy changes too, so the switch below ends the run in this same slice. A run
        // already at reset is not touched by the limit.
        current = failed;
        currentState.store(failed);
    }
    switch (current)
    {
        case failed:
        case reset: endRun(current); return sliceMs;
        case starting: return startingSlice();
        case sending: return sendingSlice();
        default: return sliceMs;
    }
}

int Airlet2FactoryResetter::startingSlice()
{
    // The exchange clears the flag, so the pause happens once per run. It counts towards the
    // limit: of 16000 ms, 2000 are gone before the device is looked up.
    if (startPause.exchange(false))
        return startPauseMs;
    const int id = runDevice.load();
    const auto info = hidDevices.GetDeviceInfo(id);
    if (!info)
        return sliceMs; // not listed (yet): tried again until the limit
    // Derived again from the device actually addressed, as it may not have been listed when the
    // target was set.
    kind.store(deviceKindOf(info->productId));
    recordIndex = 0;
    // Releases an old handle before the new one is made; the assignment alone would build the new
    // one first.
    heldDevice.reset();
    heldDevice = std::make_unique<HidDeviceHandle>(hidDevices, id);
    currentState.store(sending);
    return sliceMs;
}

int Airlet2FactoryResetter::sendingSlice()
{
    const auto* records = recordsFor(kind.load());
    if (records == nullptr || records->empty())
        return sliceMs; // cannot be reset: the limit ends the run
    if (recordIndex < 0 || recordIndex >= static_cast<int>(records->size()))
    {
        currentState.store(failed);
        return sliceMs;
    }

    const ResetRecord& r = (*records)[static_cast<std::size_t>(recordIndex)];
    const int id = runDevice.load();
    // The full report length is taken from this zeroed buffer, so a 37-byte report carries the 27
    // stored bytes and ten zeros, while an 8-byte one uses just the first eight.
    std::array<std::uint8_t, 255> bytes {};
    std::copy(r.data.begin(), r.data.end(), bytes.begin());
    bool ok = false;
    {
        // The unit's own device object cannot interleave a poll with the record.
        HidRequestLock lock(hidDevices, id);
        ok = hidDevices.Write(id, r.reportId, bytes.data(), r.length);
        if (ok && r.awaitReply != 0)
        {
            std::array<std::uint8_t, 255> reply {};
            std::size_t length = 0;
            // The reply must answer this record's command and have at least two bytes, since the
            // second holds the acknowledgement. The lock stays held for the whole wait, up to
            // replyTimeoutMs.
            ok = hidrequest::waitForReply(r.data[0], reply.data(), r.length, id, hidDevices, replyTimeoutMs, &length)
                 && length >= 2 && reply[1] == hidrequest::acknowledge;
        }
        // Done whether or not the write and the reply succeeded, and still under the lock.
        if (r.markDevice != 0)
            hidDevices.SetDeviceFlag(id);
    }
    // There is no retry and no undo: settings sent before the failing record stay changed on the
    // unit.
    if (!ok)
    {
        currentState.store(failed);
        return sliceMs;
    }

    ++recordIndex;
    // With seven records the first gives 1/7, about 0.14, and the last exactly 1. The value is
    // captured in the post because recordIndex may only be read on the job thread.
    const double fraction = static_cast<double>(recordIndex) / static_cast<double>(records->size());
    post([this, fraction] { progress.set(fraction); });
    // The end is handled in the next slice, so the last progress value is posted before the end
    // notice.
    if (recordIndex >= static_cast<int>(records->size()))
        currentState.store(reset);
    return sliceMs;
}

void Airlet2FactoryResetter::endRun(int finalState)
{
    clockMs.store(now32());
    // The handle is released and the state is idle before the notice is posted, so a slot of
    // finished sees a job at rest; the result travels in the capture because currentState no
    // longer holds it.
    heldDevice.reset();
    currentState.store(idle);
    runDevice.store(-1);
    postEnd([this, finalState] { finished(static_cast<State>(finalState)); });
}
