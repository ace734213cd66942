/*
 * Simulates a HID host with pluggable units, so that code written against the hid interfaces runs
 * without hardware. A write to an open device goes to the unit's model on the calling thread; the
 * model answers through a Replier, which queues the reply by due time, and one reader thread hands
 * it to the callbacks of the devices open on that unit. Unplugging and returning under another
 * product id can travel through the same queue, which keeps them in order with the replies. Each
 * plug-in gets a new number, and devices, repliers and queued items carry it, so leftovers of an
 * earlier plug-in have no effect.
 */
#include "tools/VirtualHidBackend.h"

#include "platform/hid/HidCallbackSlot.h"
#include "tools/SteppingClock.h"

#include <juce_core/juce_core.h>

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace hidsim {

namespace {
// Measured in real time, so flush() gives up after five seconds even when the simulated clock
// stands still.
constexpr auto stallLimit = std::chrono::seconds(5);
}

class ReaderThread;

// Shared state of the backend, its devices and its repliers. Devices own it and repliers refer to
// it weakly, so it can outlive the backend. Locks are taken in the order model mutex, then this
// mutex: a model sends replies while its own mutex is held, so calling a model or a callback with
// this mutex held would deadlock.
struct Core : std::enable_shared_from_this<Core>
{
    // The clock is kept by reference and must outlive the core, including the time that open
    // devices keep the core alive.
    explicit Core(Clock& c) : clock(c), toldOfTime(&c == &systemClock()) {}

    struct Unit
    {
        hid::DeviceDesc desc;
        std::shared_ptr<UnitModel> model;
        // Serialises the calls into one model. Shared, so that a caller can copy it out under the
        // core's mutex and lock it after letting go of that one.
        std::shared_ptr<std::mutex> modelMutex = std::make_shared<std::mutex>();
        bool plugged = false;
        std::uint64_t plug = 0; // number of the current (or last) plug-in
        std::uint64_t plugOrder = 0;
        bool refuseOpen = false;
        bool openDenied = false;
        std::size_t openAttempts = 0;
        bool writeFails = false;
        bool vanishAfterEnumerate = false;
    };

    // Ties an open device to one plug-in. The record stays after an unplug until the device is
    // destroyed, but gets no more reports, since its plug number no longer fits a plugged unit.
    struct OpenRecord
    {
        std::uint64_t id;
        int unit;
        std::uint64_t plug;
        std::shared_ptr<hid::CallbackSlot> slot;
    };

    enum class Kind { report, unplug, plug };
    // For a plug item, the plug number is that of the plug-in the unit left, not the one it is
    // about to get.
    struct Item
    {
        Kind kind = Kind::report;
        int unit = 0;
        std::uint64_t plug = 0;
        std::uint8_t reportId = 0;
        std::vector<std::uint8_t> bytes;
        std::uint16_t productId = 0;
        std::optional<std::uint16_t> releaseNumber; // plug: the bcdDevice it comes back with
    };

    // Everything below is guarded by mutex.
    Unit* findUnit(int id)
    {
        auto it = units.find(id);
        return it == units.end() ? nullptr : &it->second;
    }
    Unit* findPlugged(const std::string& osUniqueId)
    {
        for (auto& [id, unit] : units)
            if (unit.plugged && unit.desc.osUniqueId == osUniqueId)
                return &unit;
        return nullptr;
    }
    // Skips ids already used: if a unit was plugged with the explicit id "100001", the first
    // generated one is "100002".
    std::string freshId()
    {
        for (;;)
        {
            std::string id = std::to_string(nextOsId++);
            if (!usedIds.contains(id))
                return id;
        }
    }
    // An empty id asks for a fresh one. The new plug number is what cuts off devices and repliers
    // of the previous plug-in.
    void plugLocked(Unit& unit, std::string osUniqueId)
    {
        unit.plugged = true;
        unit.plug = nextPlug++;
        unit.plugOrder = nextPlugOrder++;
        unit.desc.osUniqueId = osUniqueId.empty() ? freshId() : std::move(osUniqueId);
        usedIds.insert(unit.desc.osUniqueId);
    }
    // Leaves the plug number alone, because a queued return compares its own number with it to see
    // that nothing else happened meanwhile.
    void unplugLocked(Unit& unit)
    {
        unit.plugged = false;
        unit.vanishAfterEnumerate = false;
    }
    void queueLocked(std::int64_t due, Item item)
    {
        // The sequence number keeps items with the same due time in arrival order: two replies due
        // at 1000 are delivered as they were sent.
        queue.emplace(std::make_pair(due, nextSeq++), std::move(item));
        wakeReader.notify_all();
    }
    Replier replierFor(int unit, std::uint64_t plug) { return Replier(weak_from_this(), UnitHandle{unit}, plug); }
    bool dueLocked(std::int64_t at) const { return !queue.empty() && queue.begin()->first.first <= at; }

    // Tells the model about its new plug-in. Must be called without the mutex, since the model may
    // use its replier at once, and that locks the mutex again.
    void notifyPlugged(int unitId)
    {
        std::shared_ptr<UnitModel> model;
        std::shared_ptr<std::mutex> modelMutex;
        Replier reply;
        {
            std::lock_guard<std::mutex> lock(mutex);
            Unit* unit = findUnit(unitId);
            if (unit == nullptr || !unit->plugged || !unit->model)
                return;
            model = unit->model;
            modelMutex = unit->modelMutex;
            reply = replierFor(unitId, unit->plug);
        }
        std::lock_guard<std::mutex> lock(*modelMutex);
        model->onPlugged(reply);
    }

    // Runs on the reader thread without the mutex and takes it only to look at the state.
    void process(Item& item)
    {
        if (item.kind == Kind::report)
        {
            std::vector<std::shared_ptr<hid::CallbackSlot>> slots;
            {
                std::lock_guard<std::mutex> lock(mutex);
                Unit* unit = findUnit(item.unit);
                // Drops a report whose unit has left, or has left and come back, since it was
                // queued.
                if (unit == nullptr || !unit->plugged || unit->plug != item.plug)
                    return;
                for (const auto& o : opens)
                    if (o.unit == item.unit && o.plug == item.plug)
                        slots.push_back(o.slot);
            }
            // Delivers without the mutex, so a callback may write to its device or close it. The
            // copied pointers keep each slot alive even if its device is destroyed during the
            // loop.
            for (const auto& slot : slots)
                slot->deliver(item.reportId, item.bytes.data(), item.bytes.size());
            return;
        }
        bool plugged = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            Unit* unit = findUnit(item.unit);
            if (unit == nullptr || unit->plug != item.plug)
                return; // something else happened to the unit meanwhile
            if (item.kind == Kind::unplug && unit->plugged)
                unplugLocked(*unit);
            else if (item.kind == Kind::plug && !unit->plugged)
            {
                // The product id changes before the unit becomes visible again; the release number
                // stays as it was unless the item names one. The empty id below means the unit
                // returns under a fresh OS id.
                unit->desc.productId = item.productId;
                if (item.releaseNumber)
                    unit->desc.releaseNumber = *item.releaseNumber;
                plugLocked(*unit, {});
                plugged = true;
            }
        }
        if (plugged)
            notifyPlugged(item.unit);
    }

    // Waits until everything due at the time of the call has been delivered. Returns true at once
    // if no reader runs, or on the reader thread itself, which would otherwise wait for its own
    // item to finish. False means the reader did not get there within stallLimit.
    bool flush()
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (!running || std::this_thread::get_id() == readerId)
            return true;
        // The time is fixed once, so later items do not prolong the wait: called at 1000, it waits
        // for an item due at 1000 but not for one due at 1005.
        const std::int64_t at = clock.nowMs();
        wakeReader.notify_all();
        // inFlight matters because an item being delivered has already left the queue; an empty
        // queue alone does not mean that its callback has returned.
        return idle.wait_for(lock, stallLimit, [&] { return !running || (inFlight == 0 && !dueLocked(at)); });
    }

    void readerLoop()
    {
        std::unique_lock<std::mutex> lock(mutex);
        readerId = std::this_thread::get_id();
        while (!stopRequested)
        {
            const std::int64_t now = clock.nowMs();
            if (dueLocked(now))
            {
                // Taking the node out keeps the item valid while the mutex is released, when
                // others may change the queue. The loop then reads the clock again, as delivery
                // may have taken time or queued more.
                auto node = queue.extract(queue.begin());
                ++inFlight;
                lock.unlock();
                process(node.mapped());
                lock.lock();
                --inFlight;
                idle.notify_all();
                continue;
            }
            idle.notify_all();
            ++passes;
            // The system clock's time passes by itself: sleep until the first
            // item falls due or something is queued. A ManualClock moves
            // without telling us: look again every 10 ms.
            if (toldOfTime && queue.empty())
                wakeReader.wait(lock);
            else if (toldOfTime)
                wakeReader.wait_for(lock, std::chrono::milliseconds(std::max<std::int64_t>(1, queue.begin()->first.first - now)));
            else
            {
                // An item 4 ms ahead gives a wait of 4, one 50 ms ahead a wait of 10, and an
                // overdue one at least 1.
                std::int64_t waitMs = 10;
                if (!queue.empty())
                    waitMs = std::clamp<std::int64_t>(queue.begin()->first.first - now, 1, 10);
                wakeReader.wait_for(lock, std::chrono::milliseconds(waitMs));
            }
        }
        readerId = {};
    }

    Clock& clock;
    const bool toldOfTime; // the clock is the system's
    mutable std::mutex mutex;
    std::condition_variable wakeReader;
    std::condition_variable idle;

    std::map<int, Unit> units;
    int nextUnit = 1;
    std::uint64_t nextPlug = 1;
    std::uint64_t nextPlugOrder = 1;
    std::int64_t nextOsId = 100001;
    std::set<std::string> usedIds;

    std::vector<OpenRecord> opens;
    std::uint64_t nextOpen = 1;

    std::map<std::pair<std::int64_t, std::uint64_t>, Item> queue; // by due time, then arrival
    std::uint64_t nextSeq = 1;
    int inFlight = 0;
    std::size_t passes = 0; // the reader's waits so far
    std::size_t enumerations = 0; // the host's lists of units so far

    std::vector<OutputRecord> log;

    bool alive = true; // the backend exists
    bool noDeviceSet = false;
    bool startFails = false;
    bool startFailed = false;
    bool writeWaits = true;
    bool keepsLog = true;
    bool running = false;
    bool stopRequested = false;
    std::thread::id readerId;
    std::unique_ptr<ReaderThread> reader;
};

class ReaderThread final : public juce::Thread
{
public:
    explicit ReaderThread(Core& c) : juce::Thread("IOHIDManager"), core(c) {}
    void run() override { core.readerLoop(); }

private:
    Core& core;
};

namespace {

// One open handle, valid for the plug-in it was opened in. After an unplug its writes fail, even
// if the same unit is back; it has to be opened again.
class VirtualDevice final : public hid::Device
{
public:
    VirtualDevice(std::shared_ptr<Core> c, int u, std::uint64_t p, std::uint64_t i, std::shared_ptr<hid::CallbackSlot> s)
        : core(std::move(c)), unit(u), plug(p), id(i), slot(std::move(s))
    {
    }

    ~VirtualDevice() override
    {
        // Closed before the mutex is taken. The record is then removed by open id, as the same
        // unit may be open several times.
        slot->close();
        std::lock_guard<std::mutex> lock(core->mutex);
        std::erase_if(core->opens, [this](const Core::OpenRecord& o) { return o.id == id; });
    }

    // Checks under the mutex, calls the model without it, then locks again to log. Refused writes
    // are logged too, with accepted set to false.
    bool write(std::uint8_t reportId, const std::uint8_t* data, std::size_t length) override
    {
        OutputRecord record;
        record.unit = UnitHandle{unit};
        record.reportId = reportId;
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        record.thread = name;
        // A null pointer leaves the record empty and is accepted only with length 0.
        if (data != nullptr)
            record.bytes.assign(data, data + length);
        std::shared_ptr<UnitModel> model;
        std::shared_ptr<std::mutex> modelMutex;
        Replier reply;
        bool ok = false;
        bool waits = false;
        {
            std::lock_guard<std::mutex> lock(core->mutex);
            record.timeMs = core->clock.nowMs();
            Core::Unit* u = core->findUnit(unit);
            if (u != nullptr)
                record.osUniqueId = u->desc.osUniqueId;
            ok = core->alive && u != nullptr && u->plugged && u->plug == plug && !u->writeFails
                 && (data != nullptr || length == 0);
            if (ok)
            {
                model = u->model;
                modelMutex = u->modelMutex;
                reply = core->replierFor(unit, plug);
            }
            waits = core->writeWaits;
        }
        // A silent unit still accepts the write: ok stays true and the model does not see the
        // report.
        if (ok && model && model->isAnswering())
        {
            std::lock_guard<std::mutex> lock(*modelMutex);
            ok = model->onOutputReport(reportId, record.bytes, reply);
        }
        record.accepted = ok;
        {
            std::lock_guard<std::mutex> lock(core->mutex);
            if (core->keepsLog)
                core->log.push_back(std::move(record));
        }
        // Replies due now have reached the callbacks when write() returns; those with a delay
        // ahead stay queued. Called from a callback on the reader thread, flush() returns
        // immediately.
        if (ok && waits)
            core->flush();
        return ok;
    }

    void setInputCallback(hid::InputCallback callback) override { slot->set(std::move(callback)); }

private:
    std::shared_ptr<Core> core;
    const int unit;
    const std::uint64_t plug;
    const std::uint64_t id;
    std::shared_ptr<hid::CallbackSlot> slot;
};

} // namespace

// ---------------------------------------------------------------- UnitModel

void UnitModel::stopAnswering(std::size_t afterReports)
{
    // With 0 the unit falls silent at once. With 2, passesReport() lets two more reports through
    // and sets silent as the second one passes, so the third is dropped.
    std::lock_guard<std::mutex> lock(silenceMutex);
    if (afterReports == 0)
    {
        silent = true;
        reportsBeforeSilence.reset();
    }
    else
        reportsBeforeSilence = afterReports;
}

void UnitModel::answerAgain()
{
    std::lock_guard<std::mutex> lock(silenceMutex);
    silent = false;
    reportsBeforeSilence.reset();
}

bool UnitModel::isAnswering() const
{
    std::lock_guard<std::mutex> lock(silenceMutex);
    return !silent;
}

bool UnitModel::passesReport()
{
    std::lock_guard<std::mutex> lock(silenceMutex);
    if (silent)
        return false;
    if (reportsBeforeSilence && --*reportsBeforeSilence == 0)
    {
        // This report is the last one.
        silent = true;
        reportsBeforeSilence.reset();
    }
    return true;
}

// ---------------------------------------------------------------- Replier

bool Replier::send(std::uint8_t reportId, std::vector<std::uint8_t> bytes, int delayMs) const
{
    // Fails once the backend is gone or the unit has left the plug-in this replier was made for. A
    // unit gone silent still gets true, so its model cannot tell that the report was dropped.
    auto c = core.lock();
    if (!c)
        return false;
    std::lock_guard<std::mutex> lock(c->mutex);
    Core::Unit* u = c->findUnit(unitHandle.value);
    if (!c->alive || u == nullptr || !u->plugged || u->plug != plug)
        return false;
    // A unit that has stopped answering sends nothing, as far as the host can tell.
    if (u->model && !u->model->passesReport())
        return true;
    Core::Item item;
    item.kind = Core::Kind::report;
    item.unit = unitHandle.value;
    item.plug = plug;
    item.reportId = reportId;
    item.bytes = std::move(bytes);
    // A negative delay counts as none. The due time is in the backend's clock, so with a clock
    // that stands still a delayed report waits until it is moved on.
    c->queueLocked(c->clock.nowMs() + std::max(0, delayMs), std::move(item));
    return true;
}

bool Replier::sendPadded(std::uint8_t reportId, std::vector<std::uint8_t> bytes, int delayMs) const
{
    // Brings the bytes to exactly the input size, which also cuts longer ones. With size 0, for an
    // unknown size or unit, they go out as they are.
    const std::size_t size = inputPayloadSize();
    if (size > 0)
        bytes.resize(size, 0);
    return send(reportId, std::move(bytes), delayMs);
}

std::size_t Replier::inputPayloadSize() const
{
    auto c = core.lock();
    if (!c)
        return 0;
    std::lock_guard<std::mutex> lock(c->mutex);
    Core::Unit* u = c->findUnit(unitHandle.value);
    if (u == nullptr)
        return 0;
    // The descriptor's size includes the report id where ids are used: 64 becomes 63 with ids and
    // stays 64 without. The comparison below keeps the unsigned subtraction from wrapping.
    const std::size_t idByte = u->desc.hasReportIds ? 1 : 0;
    return u->desc.maxInputReportSize > idByte ? u->desc.maxInputReportSize - idByte : 0;
}

std::int64_t Replier::nowMs() const
{
    auto c = core.lock();
    return c ? c->clock.nowMs() : 0;
}

void Replier::unplug(int delayMs) const
{
    auto c = core.lock();
    if (!c)
        return;
    std::lock_guard<std::mutex> lock(c->mutex);
    // Queued without looking at the unit; process() compares the plug number when the item falls
    // due, so a unit replugged by then stays plugged.
    Core::Item item;
    item.kind = Core::Kind::unplug;
    item.unit = unitHandle.value;
    item.plug = plug;
    c->queueLocked(c->clock.nowMs() + std::max(0, delayMs), std::move(item));
}

void Replier::reenumerate(std::uint16_t newProductId, int delayMs, std::optional<std::uint16_t> newReleaseNumber) const
{
    auto c = core.lock();
    if (!c)
        return;
    std::lock_guard<std::mutex> lock(c->mutex);
    Core::Unit* u = c->findUnit(unitHandle.value);
    if (u == nullptr || !u->plugged || u->plug != plug)
        return;
    // Leaving goes through the queue too, so reports queued before it (an
    // acknowledgement of the restart command) still reach the host.
    const std::int64_t now = c->clock.nowMs();
    Core::Item leave;
    leave.kind = Core::Kind::unplug;
    leave.unit = unitHandle.value;
    leave.plug = plug;
    c->queueLocked(now, std::move(leave));
    Core::Item back;
    back.kind = Core::Kind::plug;
    back.unit = unitHandle.value;
    back.plug = plug;
    back.productId = newProductId;
    back.releaseNumber = newReleaseNumber;
    // Both items carry the current plug number, which the unplug does not change. With a delay of
    // 300 at time 1000, the unit leaves at 1000 and returns at 1300; with delay 0 the arrival
    // order still puts leaving first.
    c->queueLocked(now + std::max(0, delayMs), std::move(back));
}

// ---------------------------------------------------------------- backend

VirtualHidBackend::VirtualHidBackend(Clock& clock) : core(std::make_shared<Core>(clock)) {}

// Each step of the clock runs flush(), so the items that the step made due are delivered before
// the hook returns.
VirtualHidBackend::VirtualHidBackend(sim::SteppingClock& clock) : core(std::make_shared<Core>(clock)), steppingClock(&clock)
{
    // The hook holds the core, not this, so a step on another thread that
    // overlaps our destruction still flushes something alive.
    std::weak_ptr<Core> weak = core;
    stepHook = clock.addStepHook([weak] {
        if (auto c = weak.lock())
            c->flush();
    });
}

VirtualHidBackend::~VirtualHidBackend()
{
    // The hook goes first, so later steps no longer reach this backend. Clearing alive at the end
    // makes writes and replies fail for devices and repliers that outlive it.
    if (steppingClock != nullptr)
        steppingClock->removeStepHook(stepHook);
    stop();
    std::lock_guard<std::mutex> lock(core->mutex);
    core->alive = false;
}

// Calling it while running changes nothing. A failure is remembered in startFailed and makes
// enumerate() return nullopt until a later start succeeds.
bool VirtualHidBackend::start()
{
    {
        std::lock_guard<std::mutex> lock(core->mutex);
        if (core->startFails)
        {
            core->startFailed = true;
            return false;
        }
        core->startFailed = false;
        if (core->running)
            return true;
        // Set before the thread exists, so a flush() in between waits for the new reader instead
        // of returning early.
        core->running = true;
        core->stopRequested = false;
    }
    core->reader = std::make_unique<ReaderThread>(*core);
    if (!core->reader->startThread())
    {
        std::lock_guard<std::mutex> lock(core->mutex);
        core->running = false;
        core->startFailed = true;
        return false;
    }
    return true;
}

void VirtualHidBackend::stop()
{
    {
        std::lock_guard<std::mutex> lock(core->mutex);
        if (!core->running)
            return;
        core->stopRequested = true;
        core->wakeReader.notify_all();
    }
    // Must run without the mutex, which the reader needs to leave its loop. Items still queued are
    // kept and delivered after another start().
    core->reader->stopThread(-1); // the loop ends within one pass
    core->reader.reset();
    std::lock_guard<std::mutex> lock(core->mutex);
    core->running = false;
    // Releases threads waiting in flush(), whose condition also ends when running is false.
    core->idle.notify_all();
}

// nullopt stands for a failed listing, while an empty vector means that no unit of this vendor is
// plugged.
std::optional<std::vector<hid::DeviceDesc>> VirtualHidBackend::enumerate(std::uint16_t vendorId)
{
    std::lock_guard<std::mutex> lock(core->mutex);
    ++core->enumerations;
    if (core->startFailed || core->noDeviceSet)
        return std::nullopt;
    std::vector<Core::Unit*> listed;
    for (auto& [id, unit] : core->units)
        if (unit.plugged && unit.desc.vendorId == vendorId)
            listed.push_back(&unit);
    // The map is ordered by unit number; sorting by plug order moves a replugged unit to the end.
    std::sort(listed.begin(), listed.end(), [](auto* a, auto* b) { return a->plugOrder < b->plugOrder; });
    std::vector<hid::DeviceDesc> devices;
    for (auto* unit : listed)
    {
        // The description is copied before the unit vanishes, so the caller gets an entry whose
        // open() then fails with OpenFailure::gone.
        devices.push_back(unit->desc);
        if (unit->vanishAfterEnumerate)
            core->unplugLocked(*unit);
    }
    return devices;
}

std::optional<hid::DeviceDesc> VirtualHidBackend::find(const std::string& osUniqueId)
{
    std::lock_guard<std::mutex> lock(core->mutex);
    if (Core::Unit* unit = core->findPlugged(osUniqueId))
        return unit->desc;
    return std::nullopt;
}

std::unique_ptr<hid::Device> VirtualHidBackend::open(const std::string& osUniqueId, hid::OpenFailure* failure)
{
    const auto answer = [failure](hid::OpenFailure why) {
        if (failure != nullptr)
            *failure = why;
    };
    std::lock_guard<std::mutex> lock(core->mutex);
    for (auto& [id, unit] : core->units)
    {
        if (!unit.plugged || unit.desc.osUniqueId != osUniqueId)
            continue;
        // Counts refused attempts too, but not those for an id that is no longer plugged. If both
        // refusals are set, accessDenied wins over failed.
        ++unit.openAttempts;
        if (unit.openDenied || unit.refuseOpen)
        {
            answer(unit.openDenied ? hid::OpenFailure::accessDenied : hid::OpenFailure::failed);
            return nullptr;
        }
        auto slot = std::make_shared<hid::CallbackSlot>();
        const std::uint64_t openId = core->nextOpen++;
        // The record and the device share the slot: the reader finds it through the record, and
        // the device sets and closes its callback.
        core->opens.push_back({openId, id, unit.plug, slot});
        answer(hid::OpenFailure::none);
        return std::make_unique<VirtualDevice>(core, id, unit.plug, openId, std::move(slot));
    }
    answer(hid::OpenFailure::gone);
    return nullptr;
}

UnitHandle VirtualHidBackend::plug(UnitSpec spec)
{
    int id;
    {
        std::lock_guard<std::mutex> lock(core->mutex);
        id = core->nextUnit++;
        Core::Unit& unit = core->units[id];
        unit.desc = std::move(spec.desc);
        unit.model = std::move(spec.model);
        core->plugLocked(unit, unit.desc.osUniqueId);
    }
    // Called after the lock is released. The unit is already visible by then, so another thread
    // may open it before the model hears of the plug-in.
    core->notifyPlugged(id);
    return UnitHandle{id};
}

// Takes effect at once, not through the queue, so reports still queued for the unit are dropped
// when their turn comes.
bool VirtualHidBackend::unplug(UnitHandle handle)
{
    std::lock_guard<std::mutex> lock(core->mutex);
    Core::Unit* unit = core->findUnit(handle.value);
    if (unit == nullptr || !unit->plugged)
        return false;
    core->unplugLocked(*unit);
    return true;
}

bool VirtualHidBackend::replug(UnitHandle handle, std::string newOsUniqueId)
{
    {
        std::lock_guard<std::mutex> lock(core->mutex);
        Core::Unit* unit = core->findUnit(handle.value);
        if (unit == nullptr)
            return false;
        // Works for an unplugged unit as well. Without a new id the unit gets a fresh one, and
        // devices opened earlier stay dead either way.
        core->unplugLocked(*unit);
        core->plugLocked(*unit, std::move(newOsUniqueId));
    }
    core->notifyPlugged(handle.value);
    return true;
}

bool VirtualHidBackend::reenumerate(UnitHandle handle, std::uint16_t newProductId, int delayMs)
{
    std::lock_guard<std::mutex> lock(core->mutex);
    Core::Unit* unit = core->findUnit(handle.value);
    if (unit == nullptr || !unit->plugged)
        return false;
    // Unlike Replier::reenumerate(), the unit leaves immediately and only its return is queued;
    // reports not yet delivered are lost. A replug() before the return falls due changes the plug
    // number and cancels it.
    core->unplugLocked(*unit);
    Core::Item back;
    back.kind = Core::Kind::plug;
    back.unit = handle.value;
    back.plug = unit->plug;
    back.productId = newProductId;
    core->queueLocked(core->clock.nowMs() + std::max(0, delayMs), std::move(back));
    return true;
}

bool VirtualHidBackend::isPlugged(UnitHandle handle) const
{
    std::lock_guard<std::mutex> lock(core->mutex);
    const Core::Unit* unit = core->findUnit(handle.value);
    return unit != nullptr && unit->plugged;
}

// Also answers for an unplugged unit, with the description it last had.
std::optional<hid::DeviceDesc> VirtualHidBackend::description(UnitHandle handle) const
{
    std::lock_guard<std::mutex> lock(core->mutex);
    const Core::Unit* unit = core->findUnit(handle.value);
    if (unit == nullptr)
        return std::nullopt;
    return unit->desc;
}

std::size_t VirtualHidBackend::openCount(UnitHandle handle) const
{
    std::lock_guard<std::mutex> lock(core->mutex);
    // Counts device objects that still exist, including those left over from an earlier plug-in.
    return std::size_t(std::count_if(core->opens.begin(), core->opens.end(),
                                     [&](const Core::OpenRecord& o) { return o.unit == handle.value; }));
}

std::size_t VirtualHidBackend::openAttempts(UnitHandle handle) const
{
    std::lock_guard<std::mutex> lock(core->mutex);
    const Core::Unit* unit = core->findUnit(handle.value);
    return unit != nullptr ? unit->openAttempts : 0;
}

Replier VirtualHidBackend::replier(UnitHandle handle) const
{
    std::lock_guard<std::mutex> lock(core->mutex);
    const Core::Unit* unit = core->findUnit(handle.value);
    if (unit == nullptr || !unit->plugged)
        return core->replierFor(handle.value, 0); // plug numbers start at 1: never matches
    return core->replierFor(handle.value, unit->plug);
}

// Goes the way of a model's own reply, so it is dropped for a silent unit and counts towards the
// reports left before silence.
bool VirtualHidBackend::inject(UnitHandle unit, std::uint8_t reportId, std::vector<std::uint8_t> bytes, int delayMs)
{
    return replier(unit).send(reportId, std::move(bytes), delayMs);
}

void VirtualHidBackend::setNoDeviceSet(bool on)
{
    std::lock_guard<std::mutex> lock(core->mutex);
    core->noDeviceSet = on;
}

void VirtualHidBackend::setStartFails(bool on)
{
    std::lock_guard<std::mutex> lock(core->mutex);
    core->startFails = on;
}

void VirtualHidBackend::setRefuseOpen(UnitHandle handle, bool on)
{
    std::lock_guard<std::mutex> lock(core->mutex);
    if (Core::Unit* unit = core->findUnit(handle.value))
        unit->refuseOpen = on;
}

void VirtualHidBackend::setOpenDenied(UnitHandle handle, bool on)
{
    std::lock_guard<std::mutex> lock(core->mutex);
    if (Core::Unit* unit = core->findUnit(handle.value); unit != nullptr && unit->openDenied != on)
    {
        // The stamp moves only on a real change, so setting the same value again leaves the
        // description as it was.
        unit->openDenied = on;
        ++unit->desc.accessStamp;
    }
}

void VirtualHidBackend::setWriteFails(UnitHandle handle, bool on)
{
    std::lock_guard<std::mutex> lock(core->mutex);
    if (Core::Unit* unit = core->findUnit(handle.value))
        unit->writeFails = on;
}

void VirtualHidBackend::vanishAfterNextEnumerate(UnitHandle handle)
{
    std::lock_guard<std::mutex> lock(core->mutex);
    // An unplugged unit is not marked, so the request does not carry over to its next plug-in.
    if (Core::Unit* unit = core->findUnit(handle.value))
        unit->vanishAfterEnumerate = unit->plugged;
}

bool VirtualHidBackend::flush()
{
    return core->flush();
}

std::size_t VirtualHidBackend::readerWaits() const
{
    std::lock_guard<std::mutex> lock(core->mutex);
    // Grows each time the reader finds nothing due and goes to wait, not with each item delivered.
    return core->passes;
}

std::size_t VirtualHidBackend::enumerations() const
{
    std::lock_guard<std::mutex> lock(core->mutex);
    return core->enumerations;
}

void VirtualHidBackend::setWriteWaitsForDelivery(bool on)
{
    std::lock_guard<std::mutex> lock(core->mutex);
    // When off, write() returns right after the model has been called, and the replies arrive on
    // the reader thread in their own time.
    core->writeWaits = on;
}

std::vector<OutputRecord> VirtualHidBackend::outputLog() const
{
    std::lock_guard<std::mutex> lock(core->mutex);
    return core->log;
}

void VirtualHidBackend::clearOutputLog()
{
    std::lock_guard<std::mutex> lock(core->mutex);
    core->log.clear();
}

void VirtualHidBackend::setKeepsOutputLog(bool on)
{
    std::lock_guard<std::mutex> lock(core->mutex);
    core->keepsLog = on;
    // Switching the log off also discards what it holds; switching it on again starts from empty.
    if (!on)
        core->log.clear();
}

} // namespace hidsim
