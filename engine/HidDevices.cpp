/*
 * Keeps a table of the present HID units, compares it with the system's list at each refresh, and
 * routes input reports from the open devices into their rings. Refresh runs on the message thread
 * and announces its changes by signal, while Open, Release, Read and Write find their unit by id
 * under tableMutex from whatever thread calls them. The input callback takes only reportMutex and
 * then the unit's link, so it never waits for table work. Locks nest in one order: tableMutex,
 * then reportMutex, then the mutex inside HidUnitLink. Signals go out with none of them held,
 * because the mutexes are not recursive and a slot may call back into the table.
 */
#include "engine/HidDevices.h"

#include "engine/CityHash.h"
#include "engine/HidOpenDevice.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"

#include "common/ThreadChecks.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string_view>
#include <utility>

// The slot array is what really limits the number of open devices, so the public constant has to
// match its size.
static_assert(HidReportRouting::slotCount == HidDevices::maxOpenDevices);

namespace {

// The folders systemd's udev reads its rules from.
constexpr std::string_view udevRuleFolders[] = { "/etc/udev/rules.d", "/run/udev/rules.d",
                                                 "/usr/local/lib/udev/rules.d", "/usr/lib/udev/rules.d",
                                                 "/lib/udev/rules.d" };

// What the permission line names as the way to open the maker's devices.
// The rule tags their nodes for logind, which gives the user at the seat
// access when they log in or the node is made again.
std::string hidAccessRemedy(const std::string& installedRule)
{
    // An empty path means no rule came with an install, so the line names the file that
    // scripts/setup puts in place.
    if (installedRule.empty())
        return std::string("the udev rule /etc/udev/rules.d/") + hidrawUdevRuleName
               + " lets the user at the seat open it (scripts/setup installs it)";
    // Cuts the file name off: "/opt/app/udev/x.rules" gives the folder "/opt/app/udev". A path
    // without a slash gives an empty folder, which matches no entry below and so gets the advice
    // to copy the rule.
    const auto slash = installedRule.find_last_of('/');
    const auto folder = installedRule.substr(0, slash == std::string::npos ? 0 : slash);
    const auto remedy = "the udev rule " + installedRule
                        + ", which the install put there, lets the user at the seat open it";
    const std::string again = "log in again, or plug the device in again";
    // The comparison is of whole strings, so a rule in a subfolder of one of these does not count
    // as read by udev.
    if (std::find(std::begin(udevRuleFolders), std::end(udevRuleFolders), folder) != std::end(udevRuleFolders))
        return remedy + ": " + again;
    return remedy + " once copied into /etc/udev/rules.d (udev does not read " + folder + "): then " + again;
}

} // namespace

// ---------------------------------------------------------------------------
// Routing and open records

int HidReportRouting::lowestFreeSlot() const
{
    // The caller holds reportMutex; otherwise two records could be given the same slot.
    for (int i = 0; i < slotCount; ++i)
        if (slots[static_cast<std::size_t>(i)] == nullptr)
            return i;
    return -1;
}

HidOpenDevice::HidOpenDevice(HidReportRouting& r, std::size_t maxReportSize)
    : ring(maxReportSize), routing(r)
{
}

HidOpenDevice::~HidOpenDevice()
{
    // Unmap first: a report already on its way finds no record. The device's
    // own teardown then waits for a callback still running, which never
    // needs more than reportMutex, so it must not be held here.
    {
        std::lock_guard<std::mutex> lock(routing.reportMutex);
        // Clears the slot only while it still points at this record, so an entry belonging to
        // another record is never wiped.
        if (slot >= 0 && routing.slots[static_cast<std::size_t>(slot)] == this)
            routing.slots[static_cast<std::size_t>(slot)] = nullptr;
        slot = -1;
    }
    if (device)
    {
        // The callback captures this record and the routing, so it is taken off before the device
        // is destroyed.
        device->setInputCallback({});
        device.reset();
    }
}

// Claims a slot and then installs the callback, in that order, so that the very first report
// already finds its record. Returns false without a device or a free slot, and then no callback is
// installed.
bool HidOpenDevice::startInput()
{
    if (!device)
        return false;
    {
        std::lock_guard<std::mutex> lock(routing.reportMutex);
        slot = routing.lowestFreeSlot();
        if (slot < 0)
            return false;
        routing.slots[static_cast<std::size_t>(slot)] = this;
    }
    // The slot number is captured by value because the destructor sets the member to -1, which a
    // late callback must not use as an index.
    device->setInputCallback(
        [r = &routing, s = static_cast<std::size_t>(slot), self = this](std::uint8_t reportId, const std::uint8_t* data,
                                                                         std::size_t length) {
            std::lock_guard<std::mutex> lock(r->reportMutex);
            // Comparing the pointer, not just testing for null, also drops a late report when the
            // slot has since gone to another record.
            if (r->slots[s] != self)
                return;
            self->ring.push(reportId, data, length);
            // An empty report has no command byte but still counts as a sign of life. This runs
            // with reportMutex held, so noteReport must never need that mutex or tableMutex.
            if (self->link)
                self->link->noteReport(reportId, data != nullptr && length > 0 ? std::optional<std::uint8_t>(data[0])
                                                                               : std::nullopt);
        });
    return true;
}

// ---------------------------------------------------------------------------
// Units' links

void FairMutex::lock()
{
    // A ticket lock: each caller draws the next number and sleeps until it is served. With serving
    // at 3 and nextTicket at 5, ticket 3 holds the lock and 4 waits; a new caller draws 5 and runs
    // after two unlocks.
    std::unique_lock<std::mutex> guard(mutex);
    const std::uint64_t ticket = nextTicket++;
    turn.wait(guard, [&] { return serving == ticket; });
}

void FairMutex::unlock()
{
    {
        std::lock_guard<std::mutex> guard(mutex);
        ++serving;
    }
    // Every waiter is woken because each waits for its own ticket; waking just one could pick a
    // thread whose turn it is not, and the next in line would sleep on.
    turn.notify_all();
}

std::uint64_t FairMutex::queued() const
{
    std::lock_guard<std::mutex> guard(mutex);
    // Tickets drawn but not yet finished: 5 - 3 = 2 stands for one holder and one waiter.
    return nextTicket - serving;
}

bool FairMutex::try_lock()
{
    std::lock_guard<std::mutex> guard(mutex);
    // Equal counters mean that nobody holds or waits. The ticket drawn below is then the one being
    // served, so the caller holds the lock at once and releases it with the usual unlock.
    if (nextTicket != serving)
        return false;
    ++nextTicket;
    return true;
}

std::uint64_t HidUnitLink::reportCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return reports;
}

bool HidUnitLink::unanswering() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return state == State::silent;
}

bool HidUnitLink::gone() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return left;
}

bool HidUnitLink::hasEchoed(std::uint8_t command, std::optional<std::uint8_t> reportId) const
{
    // The caller holds the mutex. Without a report id, an echo on any report counts.
    if (!reportId)
        return echoed.test(command);
    // The id goes in the high byte and the command in the low one: report 0x02 with command 0x15
    // is looked up as 0x0215. noteReport builds the same key.
    return echoedByReport.count(static_cast<std::uint16_t>(*reportId << 8 | command)) != 0;
}

bool HidUnitLink::endsAtOnce(std::uint8_t command, std::optional<std::uint8_t> reportId) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return state == State::silent || (state == State::doubtful && !hasEchoed(command, reportId));
}

std::uint64_t HidUnitLink::spell() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return spells;
}

// Judges a timed-out wait. Say 12 reports were counted before the request and still 12 after it: a
// command never echoed puts the unit in doubt and starts a spell. If a command it has echoed
// before then times out too, the unit becomes silent within that same spell.
void HidUnitLink::noteMissed(std::uint64_t reportsBefore, std::uint8_t command, std::optional<std::uint8_t> reportId)
{
    std::lock_guard<std::mutex> lock(mutex);
    // A unit that sent anything meanwhile is alive, only not answering this.
    if (reports != reportsBefore || left)
        return;
    // With no report at all so far there is nothing to show that the unit is alive, so even an
    // unknown command counts as silence.
    const State next = reports == 0 || hasEchoed(command, reportId) ? State::silent : State::doubtful;
    // Only the step out of answering begins a spell; going from doubtful to silent continues it
    // and keeps endedAtOnce.
    if (state == State::answering)
    {
        ++spells;
        endedAtOnce = false;
    }
    // Doubt never replaces silence: a miss of an unknown command leaves a silent unit silent.
    if (next == State::silent || state == State::answering)
        state = next;
}

void HidUnitLink::noteEndedAtOnce()
{
    std::lock_guard<std::mutex> lock(mutex);
    endedAtOnce = true;
}

void HidUnitLink::noteReport(std::uint8_t reportId, std::optional<std::uint8_t> firstByte)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++reports;
        // The byte is remembered for the link's whole life, so one reply is enough to mark its
        // command as one the unit answers.
        if (firstByte)
        {
            echoed.set(*firstByte);
            echoedByReport.insert(static_cast<std::uint16_t>(reportId << 8 | *firstByte));
        }
        if (state != State::answering)
        {
            // The end of a silence is always worth announcing, that of a doubt only if some wait
            // was cut short during it. An earlier recovery that no refresh has collected yet is
            // kept.
            answeredAgain = answeredAgain || state == State::silent || endedAtOnce;
            state = State::answering;
        }
    }
    // Notified after the mutex is released, so that a woken waiter can read the new state without
    // blocking on it.
    replies.notify();
}

void HidUnitLink::noteLeft()
{
    {
        // Clears the silence and any pending recovery, so waiters learn of the departure from
        // gone() alone. Nothing sets left back: a unit that returns gets a new link from Refresh.
        std::lock_guard<std::mutex> lock(mutex);
        left = true;
        state = State::answering;
        answeredAgain = false;
    }
    replies.notify();
}

bool HidUnitLink::takeAnsweredAgain()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Reads and clears in one step under the mutex, so one recovery leads to one announcement.
    return std::exchange(answeredAgain, false);
}

// ---------------------------------------------------------------------------
// Acceptance and ids

bool isAcceptedHidInterface(const RecognisedProducts& products, std::uint16_t vendorId, std::uint16_t productId,
                            std::uint16_t usagePage)
{
    const auto row = products.FindSupportedUsbDevice(vendorId, productId);
    if (!row)
        return false;
    // A second usage page of 0 in the row means there is none; without that test an interface
    // reporting page 0 would be accepted.
    return usagePage == vendorDefinedUsagePage || (row->secondUsagePage != 0 && usagePage == row->secondUsagePage);
}

int HidDevices::MakeDeviceId(std::uint16_t vendorId, std::uint16_t productId, const std::string& serialNumber)
{
    // Numbers are written in decimal, so vendor 1000, product 20 and serial A1 give "1000#20#A1".
    // The separators keep vendor 12 with product 34 apart from vendor 123 with product 4.
    std::string key = std::to_string(vendorId);
    key += '#';
    key += std::to_string(productId);
    key += '#';
    key += serialNumber;
    const auto low = static_cast<std::uint32_t>(cityhash_v1_0::CityHash64(key.data(), key.size()));
    // Just the low half of the hash is kept, and as a signed number, so ids can be negative. Equal
    // serials, or a chance collision, give equal ids; Refresh deals with both as shadowed units.
    return static_cast<int>(low);
}

// Splits the release number into a byte and two half bytes: 0x0312 becomes 3.1.2. The serial set
// here feeds MakeDeviceId, so a unit without one gets an id that depends on its location.
void HidDevices::applyDescription(HidDeviceInfo& info, const hid::DeviceDesc& desc)
{
    const auto v = desc.releaseNumber;
    info.versionMajor = static_cast<std::uint8_t>(v >> 8);
    info.versionMinor = static_cast<std::uint8_t>((v >> 4) & 0x0F);
    info.versionPatch = static_cast<std::uint8_t>(v & 0x0F);
    if (!desc.serial.empty())
        info.serialNumber = desc.serial;
    else if (desc.locationId != 0)
    {
        // Room for eight hexadecimal digits and the terminating zero.
        char text[9];
        std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(desc.locationId));
        info.serialNumber = text;
    }
    else
        info.serialNumber.clear();
}

// ---------------------------------------------------------------------------
// Table

HidDevices::HidDevices(hid::Backend& b, Clock& clock, const RecognisedProducts& recognised, HidNotice n,
                       std::string installedUdevRule)
    : backend(b),
      tableClock(clock),
      products(recognised),
      notice(std::move(n)),
      accessRemedy(hidAccessRemedy(installedUdevRule)),
      routing(std::make_unique<HidReportRouting>()),
      refreshTimer(clock, [this] { Refresh(); })
{
    managerStarted = backend.start();
    // Nothing can be connected to the signals while the constructor runs, so the units found here
    // are announced to nobody; an owner reads them with collectDeviceIds.
    Refresh();
    refreshTimer.startInPhase(250);
}

HidDevices::~HidDevices()
{
    // The order matters: no refresh may start during teardown, the open devices close before the
    // backend stops, and noteLeft ends the waits of exchanges that still share a link. No
    // deviceRemoved is sent.
    refreshTimer.stop();
    {
        std::lock_guard<std::mutex> lock(tableMutex);
        openDevices.clear();
        devices.clear();
        for (auto& [id, link] : links)
            link->noteLeft();
        links.clear();
    }
    if (managerStarted)
        backend.stop();
}

void HidDevices::Refresh()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // A slot that runs a modal loop could let the timer call in again; that
    // refresh would announce the same departures a second time.
    if (refreshing)
        return;
    refreshing = true;
    struct Done
    {
        // Lowers the flag on every way out, an exception from a slot included; left raised, it
        // would turn all later refreshes into no-ops.
        bool& flag;
        ~Done() { flag = false; }
    } done { refreshing };

    // 1. The accepted interfaces now present, in the system's order.
    std::vector<hid::DeviceDesc> candidates;
    // Without a started backend, or when the enumeration yields nothing, the candidate list stays
    // empty and every listed unit counts as departed.
    if (managerStarted)
    {
        if (auto present = backend.enumerate(makerUsbVendorId))
        {
            for (auto& desc : *present)
            {
                // Only the maker's devices, as the system's matching promises.
                if (desc.vendorId != makerUsbVendorId
                    || !isAcceptedHidInterface(products, desc.vendorId, desc.productId, desc.usagePage))
                    continue;
                if (desc.osUniqueId.empty())
                    desc.osUniqueId = "0";
                candidates.push_back(std::move(desc));
            }
        }
    }
    const auto isPresent = [&candidates](const std::string& uniqueId) {
        return std::any_of(candidates.begin(), candidates.end(),
                           [&uniqueId](const hid::DeviceDesc& d) { return d.osUniqueId == uniqueId; });
    };

    // 2. Departures, all before any arrival.
    std::vector<int> departed;
    {
        std::lock_guard<std::mutex> lock(tableMutex);
        for (const auto& [id, info] : devices)
            if (!isPresent(info.uniqueId))
                departed.push_back(id);
    }
    // The map has no useful order. Sorting makes the announcements ascend by id and is required by
    // the binary search further down.
    std::sort(departed.begin(), departed.end());
    for (const int id : departed)
    {
        {
            // The lock is taken anew for each unit and dropped before the signal, so a slot finds
            // the unit already gone and may call the table freely.
            std::lock_guard<std::mutex> lock(tableMutex);
            devices.erase(id);
            openDevices.erase(id); // closes it whatever its count
            // Whatever waits on the unit ends now, not at its time-out.
            if (const auto link = links.find(id); link != links.end())
            {
                link->second->noteLeft();
                links.erase(link);
            }
        }
        deviceRemoved(id);
    }

    // A shadowed unit that left is forgotten; one whose id came free is
    // probed again below and takes the id over.
    for (auto it = shadowedUnits.begin(); it != shadowedUnits.end();)
    {
        // Say units A and B share id 7 and A is listed. When A leaves, 7 is among the departed,
        // B's entry is dropped, and step 3 lists B in this same refresh: deviceRemoved(7), then
        // deviceAdded(7).
        const bool idFree = std::binary_search(departed.begin(), departed.end(), it->second);
        if (idFree || !isPresent(it->first))
            it = shadowedUnits.erase(it);
        else
            ++it;
    }

    // A refused unit that left is forgotten, so the permission line can appear again if it comes
    // back.
    std::erase_if(deniedUnits, [&isPresent](const auto& entry) { return !isPresent(entry.first); });

    // 3. Arrivals in enumeration order.
    for (const auto& candidate : candidates)
    {
        if (shadowedUnits.count(candidate.osUniqueId) != 0)
            continue;
        {
            std::lock_guard<std::mutex> lock(tableMutex);
            // Matched by the system's unique id, since the device id depends on a serial that is
            // read only later in this loop.
            const bool known = std::any_of(devices.begin(), devices.end(), [&](const auto& entry) {
                return entry.second.uniqueId == candidate.osUniqueId;
            });
            if (known)
                continue;
        }

        HidDeviceInfo info;
        info.vendorId = candidate.vendorId;
        info.productId = candidate.productId;
        info.usagePage = candidate.usagePage;
        info.uniqueId = candidate.osUniqueId;
        if (const auto row = products.FindSupportedUsbDevice(candidate.vendorId, candidate.productId))
            info.name = row->name;

        // Listed, it would get a tile that can never answer.
        if (!mayOpen(candidate, info.name))
            continue;

        // The probe: the device's own serial and version. One that has gone
        // since the enumeration keeps the empty serial and leaves next time.
        if (const auto now = backend.find(candidate.osUniqueId))
            applyDescription(info, *now);

        // Computed only after the probe, because the serial is part of the key.
        const int id = MakeDeviceId(info.vendorId, info.productId, info.serialNumber);
        {
            std::lock_guard<std::mutex> lock(tableMutex);
            if (devices.count(id) != 0)
            {
                // Another unit with the same vendor, product and serial holds
                // the id; taking turns would announce it again every refresh.
                shadowedUnits.emplace(candidate.osUniqueId, id);
                continue;
            }
            devices.emplace(id, std::move(info));
            // Added under the same lock as the entry, so a listed unit always has its link.
            links.emplace(id, std::make_shared<HidUnitLink>());
        }
        deviceAdded(id);
    }

    // 4. Units that answer again after they were found silent.
    std::vector<int> answering;
    {
        std::lock_guard<std::mutex> lock(tableMutex);
        // Taking the mark clears it, so the ids are collected first and announced once the lock is
        // released.
        for (const auto& [id, link] : links)
            if (link->takeAnsweredAgain())
                answering.push_back(id);
    }
    std::sort(answering.begin(), answering.end());
    for (const int id : answering)
        if (Contains(id))
            deviceAnswering(id);
}

// An example: a unit is refused at stamp 5, which prints the line and stores 5. While the stamp
// stays 5 it is not even tried. At stamp 6 it is opened again; a second refusal stores 6 without
// another line, and success erases the entry and lets the unit be listed.
bool HidDevices::mayOpen(const hid::DeviceDesc& candidate, const std::string& name)
{
    const auto denied = deniedUnits.find(candidate.osUniqueId);
    if (denied != deniedUnits.end() && denied->second == candidate.accessStamp)
        return false; // nothing has changed since the refusal
    hid::OpenFailure failure = hid::OpenFailure::none;
    {
        // The probe is closed at the end of this block, before the unit is listed and anyone can
        // open it through the table.
        const auto probe = backend.open(candidate.osUniqueId, &failure); // and closed again
    }
    if (failure != hid::OpenFailure::accessDenied)
    {
        // Any other failure is the device's own: listed as ever, its opens fail.
        deniedUnits.erase(candidate.osUniqueId);
        return true;
    }
    // No entry yet means this is the first refusal since the unit arrived or was last allowed, the
    // only time the user is told.
    if (denied == deniedUnits.end())
    {
        const std::string what = candidate.node.empty() ? "the HID device " + candidate.osUniqueId : candidate.node;
        const std::string line = "cannot open " + what + " (" + (name.empty() ? "unnamed" : name)
                                 + "): permission denied; " + accessRemedy;
        if (notice)
            notice(line);
        else
        {
            std::fprintf(stderr, "%s\n", line.c_str());
            std::fflush(stderr);
        }
    }
    deniedUnits[candidate.osUniqueId] = candidate.accessStamp;
    return false;
}

std::optional<HidDeviceInfo> HidDevices::GetDeviceInfo(int id) const
{
    std::lock_guard<std::mutex> lock(tableMutex);
    const auto it = devices.find(id);
    if (it == devices.end())
        return std::nullopt;
    // A copy, so the caller can go on using it after the unit has left.
    return it->second;
}

bool HidDevices::Contains(int id) const
{
    std::lock_guard<std::mutex> lock(tableMutex);
    return devices.count(id) != 0;
}

std::shared_ptr<HidUnitLink> HidDevices::unitLink(int id) const
{
    std::lock_guard<std::mutex> lock(tableMutex);
    const auto it = links.find(id);
    // Sharing ownership lets an exchange keep its link, with the lock and wakeup in it, after the
    // table has dropped the unit.
    return it == links.end() ? nullptr : it->second;
}

bool HidDevices::IsAnswering(int id) const
{
    // tableMutex is already free again when the link is asked. An id that is not listed counts as
    // not answering.
    const auto link = unitLink(id);
    return link != nullptr && !link->unanswering();
}

std::vector<int> collectDeviceIds(const HidDevices& table)
{
    std::vector<int> ids;
    {
        std::lock_guard<std::mutex> lock(table.tableMutex);
        ids.reserve(table.devices.size());
        for (const auto& entry : table.devices)
            ids.push_back(entry.first);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// ---------------------------------------------------------------------------
// Device access

std::unique_ptr<HidOpenDevice> HidDevices::makeOpenDevice(const HidDeviceInfo& entry, std::shared_ptr<HidUnitLink> link)
{
    // Runs under the tableMutex that Open holds. Null means the unit has gone or all slots are
    // taken; a failed backend open instead returns a record without a device.
    const auto desc = backend.find(entry.uniqueId);
    if (!desc)
        return nullptr;
    {
        std::lock_guard<std::mutex> lock(routing->reportMutex);
        // Slots are claimed only from here, under tableMutex, so one found free now is still free
        // when startInput claims it.
        if (routing->lowestFreeSlot() < 0)
            return nullptr;
    }
    auto record = std::make_unique<HidOpenDevice>(*routing, desc->maxInputReportSize);
    // Set before startInput, because the callback may run at once and reads the link.
    record->link = std::move(link);
    record->device = backend.open(entry.uniqueId);
    if (record->device)
        record->startInput();
    return record;
}

void HidDevices::Open(int id)
{
    std::lock_guard<std::mutex> lock(tableMutex);
    if (const auto it = openDevices.find(id); it != openDevices.end())
    {
        // Further holders share the one record, and with it one ring: a report read by one holder
        // is gone for the others.
        ++it->second->refCount;
        return;
    }
    const auto entry = devices.find(id);
    if (entry == devices.end())
        return;
    const auto link = links.find(id);
    auto record = makeOpenDevice(entry->second, link != links.end() ? link->second : nullptr);
    if (!record)
        return;
    record->refCount = 1;
    // A record whose device did not open is kept as well. IsOpen is then true and Release still
    // counts, but Write returns false and no report arrives.
    openDevices.emplace(id, std::move(record));
}

void HidDevices::Release(int id)
{
    std::lock_guard<std::mutex> lock(tableMutex);
    const auto it = openDevices.find(id);
    if (it == openDevices.end())
        return;
    // Erasing the record destroys it, which unmaps its slot and closes the device while tableMutex
    // is held.
    if (it->second->refCount <= 1)
        openDevices.erase(it);
    else
        --it->second->refCount;
}

bool HidDevices::Write(int id, std::uint8_t reportId, const std::uint8_t* data, std::uint16_t length)
{
    // Null data is accepted with length 0, for a report that consists of its id alone or of
    // nothing.
    if (data == nullptr && length > 0)
        return false;
    // Held throughout the write, so that Release or a departure on another thread cannot destroy
    // the device in the middle of it.
    std::lock_guard<std::mutex> lock(tableMutex);
    const auto it = openDevices.find(id);
    if (it == openDevices.end() || !it->second->device)
        return false;
    // Stamped before the write and regardless of its result, so the time is that of the last
    // attempt.
    if (it->second->link)
        it->second->link->noteRequest(tableClock.nowMs());
    return it->second->device->write(reportId, data, length);
}

bool HidDevices::Read(int id, std::uint8_t* destination, std::uint8_t length)
{
    std::lock_guard<std::mutex> lock(tableMutex);
    const auto it = openDevices.find(id);
    if (it == openDevices.end())
        return false;
    // The callback pushes into the ring under this mutex; tableMutex alone keeps the record alive
    // but does not guard the ring.
    std::lock_guard<std::mutex> reportLock(routing->reportMutex);
    return it->second->ring.pop(destination, length);
}

bool HidDevices::Read(int id, std::uint8_t& reportId, std::uint8_t* destination, std::size_t length,
                      std::size_t* reportLength)
{
    std::lock_guard<std::mutex> lock(tableMutex);
    const auto it = openDevices.find(id);
    if (it == openDevices.end())
        return false;
    std::lock_guard<std::mutex> reportLock(routing->reportMutex);
    return it->second->ring.pop(destination, length, &reportId, reportLength);
}

void HidDevices::SetDeviceFlag(int id)
{
    std::lock_guard<std::mutex> lock(tableMutex);
    // The flag lives in the open record, so it vanishes when the last holder releases the device
    // or the unit leaves. For an id that is not open the call does nothing.
    if (const auto it = openDevices.find(id); it != openDevices.end())
        it->second->flag = true;
}

bool HidDevices::IsDeviceFlagSet(int id) const
{
    std::lock_guard<std::mutex> lock(tableMutex);
    const auto it = openDevices.find(id);
    return it != openDevices.end() && it->second->flag;
}

bool HidDevices::IsOpen(int id) const
{
    std::lock_guard<std::mutex> lock(tableMutex);
    return openDevices.count(id) != 0;
}

std::optional<HidInputStats> HidDevices::GetInputStats(int id) const
{
    std::lock_guard<std::mutex> lock(tableMutex);
    const auto it = openDevices.find(id);
    if (it == openDevices.end())
        return std::nullopt;
    // With the callback held off, all five figures belong to the same moment.
    std::lock_guard<std::mutex> reportLock(routing->reportMutex);
    const auto& ring = it->second->ring;
    HidInputStats stats;
    stats.unread = ring.unread();
    stats.stride = ring.stride();
    stats.overrun = ring.stats().overrun;
    stats.cut = ring.stats().cut;
    stats.refused = ring.stats().refused;
    return stats;
}

// ---------------------------------------------------------------------------

HidRequestLock::HidRequestLock(const HidDevices& devices, int id) : link(devices.unitLink(id))
{
    // Recorded before the substitute link is made, which lets unit() be non-null for an unlisted
    // id while listed() still tells the difference.
    wasListed = link != nullptr;
    if (!link)
        link = std::make_shared<HidUnitLink>();
    // Waits here for its turn, with tableMutex already released, so the table stays usable
    // meanwhile. The unit may leave during the wait; its link then reports gone(). The lock is
    // declared after the link and so is released before the link can be destroyed.
    lock = std::unique_lock<FairMutex>(link->requestMutex);
}

HidDeviceHandle::HidDeviceHandle(HidDevices& devices, int id) : table(devices), deviceId(id)
{
    // A failed open is not reported here; Read and Write through the id then return false.
    table.Open(deviceId);
}

HidDeviceHandle::~HidDeviceHandle()
{
    // Does nothing if the unit has left in the meantime, as Refresh drops the open record whatever
    // its count.
    table.Release(deviceId);
}
