/*
 * Sets the session up, takes it down, and holds the small helpers its other parts call.
 * Construction builds the video-console objects, the pool and the timers before it links to any
 * outside source, and only then offers the devices already listed to AddHidDevice. Destruction
 * cuts those links and the posted tasks first, so no signal meets a half-emptied pool.
 * OnMessageThread carries updater signals over to the message thread, where the pool and timers
 * are used.
 */
#include "session/Session.h"

#include "session/ArrivalReads.h"

#include "common/ThreadChecks.h"
#include "devices/wireless/TransmitterVolumes.h"
#include "engine/CommsInputDevice.h"
#include "engine/HidDevices.h"
#include "lumara/link/LumaraDevices.h"
#include "platform/storage/VolumeRoots.h"
#include "sync/tree/SyncTree.h"

#include <juce_events/juce_events.h>

#include <algorithm>

// Defined here because the header only forward-declares the classes the unique_ptr members own,
// and destroying those needs the complete types.
Session::Device::Device() = default;
Session::Device::Device(Device&&) noexcept = default;

Session::Device::~Device()
{
    // The inputs go first, then the device object, then the model.
    audioInput2.reset();
    audioInput.reset();
    device.reset();
}

// env has been moved from by the time the clock is chosen, so the choice reads the member
// environment, which is declared, and thus initialised, before sessionClock. A clock passed in is
// held by reference and must outlive the session.
Session::Session(HidDevices& devices, FirmwareUpdater& updater, FirmwareTables& tables, Property_Base<bool>& flag,
                 SessionEnvironment env)
    : hidDevices(devices),
      firmwareUpdater(updater),
      firmwareTables(tables),
      sleepFlag(flag),
      environment(std::move(env)),
      sessionClock(environment.clock != nullptr ? *environment.clock : systemClock())
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    firstLookupTimes.assign(poolSize, 0);

    syncClient = std::make_unique<SyncMultiClient>();
    lumaraDevices = environment.makeLumaraDevices ? environment.makeLumaraDevices() : nullptr;
    // Also covers a factory that returns null: the code below dereferences lumaraDevices
    // unchecked.
    if (!lumaraDevices)
        lumaraDevices = std::make_unique<LumaraDevices>();
    LumaraFirmwareUpdaterOptions updaterOptions;
    updaterOptions.clock = &sessionClock;
    lumaraUpdater = std::make_unique<LumaraFirmwareUpdater>(*lumaraDevices, environment.manifests, firmwareTables,
                                                            updaterOptions);
    // Counts the waits still open: 2 when both the start-up tables and the console manifests are
    // out. IsHeld() is true while it is above 0, so the AddHidDevice calls at the end of this
    // constructor then add nothing.
    awaitedTables = environment.awaitingFirmwareTables ? 1 : 0;
    if (lumaraUpdater->awaitingManifests())
    {
        ++awaitedTables;
        outsideLinks.emplace_back(lumaraUpdater->manifestsRead.connect([this] { FirmwareTablesTaken(); }));
    }

    // The pool never grows after this, so references into it stay valid.
    pool.reserve(poolSize);
    for (int i = 0; i < poolSize; ++i)
    {
        auto& record = pool.emplace_back();
        if (environment.inputGain != nullptr)
        {
            record.audioInput = std::make_unique<CommsInputDevice>(hidDevices, *environment.inputGain, sessionClock);
            record.audioInput2 = std::make_unique<CommsInputDevice>(hidDevices, *environment.inputGain, sessionClock);
        }
        else
        {
            record.audioInput = std::make_unique<CommsInputDevice>(hidDevices);
            record.audioInput2 = std::make_unique<CommsInputDevice>(hidDevices);
        }
        startTimes.push_back(0);
    }
    // One entry beyond the pool, 33 in all, so index 32 (pendingTimerId) is valid too.
    startTimes.push_back(0);

    // 34 timers, ids 0 to 33. A timer's position is the id it hands to timerCallback, so the order
    // must not change.
    timers.reserve(poolSize + 2);
    for (int id = 0; id < poolSize + 2; ++id)
        timers.push_back(std::make_unique<ClockTimer>(sessionClock, [this, id] { timerCallback(id); }));

    // The session's own properties end with it; everything else it follows
    // may outlive it (the sleep flag survives a restart of the engine), so
    // those links are scoped to the session.
    removeDeviceIds.changed.connect(&Session::OnRemoveDeviceIdsChanged, this);
    suspended.changed.connect(&Session::OnSuspendedStateChanged, this);
    // AddHidDevice turns devices away while this flag is set. If a hold is still on when it
    // clears, nothing is taken on here.
    firmwareBusy.changed.connect([this](bool value) {
        if (!value && !IsHeld())
            CatchUp(true);
    });
    // Must exist before the first AddHidDevice, which uses it without a null check.
    arrivalReads = std::make_unique<ArrivalReads>();
    outsideLinks.emplace_back(hidDevices.deviceAdded.connect(&Session::QueueArrival, this));
    outsideLinks.emplace_back(hidDevices.deviceRemoved.connect(&Session::RemoveHidDevice, this));
    outsideLinks.emplace_back(hidDevices.deviceAnswering.connect(&Session::OnHidDeviceAnswering, this));
    // The state is captured by value, since a posted call runs after the signal has returned.
    outsideLinks.emplace_back(firmwareUpdater.started.connect(
        [this](FirmwareUpdater::State s) { OnMessageThread([this, s] { OnUpdateStarted(s); }); }));
    outsideLinks.emplace_back(firmwareUpdater.finished.connect(
        [this](FirmwareUpdater::State s) { OnMessageThread([this, s] { OnUpdateFinished(s); }); }));
    outsideLinks.emplace_back(sleepFlag.changed.connect(&Session::OnSuspendedChanged, this));

    // The link reports later changes only, so the present value is applied by hand, ahead of the
    // device loop that depends on IsHeld().
    OnSuspendedChanged(sleepFlag.get());

    // In phase with the device lists' other looks, which it then wakes with.
    timers[static_cast<std::size_t>(pendingTimerId + 1)]->startInPhase(500);

    outsideLinks.emplace_back(lumaraDevices->deviceFound.connect(&Session::OnLumaraFound, this));
    outsideLinks.emplace_back(lumaraDevices->deviceLost.connect(&Session::OnLumaraLost, this));
    outsideLinks.emplace_back(lumaraDevices->deviceChanged.connect(&Session::OnLumaraInfoChanged, this));

    // Devices listed before deviceAdded was connected are offered directly, without the arrival
    // queue.
    for (const int id : collectDeviceIds(hidDevices))
        AddHidDevice(id);
}

Session::~Session()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Nothing outside may reach the session from here on, and tasks it
    // posted find it gone.
    outsideLinks.clear();
    poster.cancel();
    // Its queries end within a time-out; their answers find nobody.
    arrivalReads.reset();

    stopTimer(pendingTimerId + 1);
    stopTimer(pendingTimerId);
    for (int id = 0; id < poolSize; ++id)
        stopTimer(id);

    // Transmitters attached over USB go before the rest.
    for (auto& record : pool)
    {
        const auto kind = record.info.uid.kind();
        using T = BaseSessionInfo;
        // Only the device object goes here. The record's inputs and model stay until the pool is
        // emptied, where resetting the null pointer again does nothing.
        if (kind == T::Airlet2Tx || kind == T::VesperTx || kind == T::Airlet3Tx || kind == T::Sedge || kind == T::ShrikeTx)
            record.device.reset();
    }

    // The pool from its last record to its first.
    while (!pool.empty())
        pool.pop_back();
    // Cleared after the pool, so a stopTimer call made while a record is destroyed would still
    // find its timer.
    timers.clear();
}

template <typename F>
void Session::OnMessageThread(F&& f)
{
    // Asks for the manager without creating one; when there is none, the call is posted.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm != nullptr && mm->isThisTheMessageThread())
    {
        // On the message thread the call completes before the signal returns, so it can overtake
        // calls posted earlier.
        f();
        return;
    }
    poster.post(std::forward<F>(f));
}

void Session::startTimer(int id, int intervalMs)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Ids out of range are ignored. The sign is tested before the cast, which would turn -1 into a
    // huge index.
    if (id >= 0 && id < static_cast<int>(timers.size()))
        timers[static_cast<std::size_t>(id)]->start(intervalMs);
}

void Session::stopTimer(int id)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (id >= 0 && id < static_cast<int>(timers.size()))
        timers[static_cast<std::size_t>(id)]->stop();
}

bool Session::isTimerRunning(int id) const
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    return id >= 0 && id < static_cast<int>(timers.size()) && timers[static_cast<std::size_t>(id)]->isRunning();
}

int Session::PoolIndex(const Device& record) const
{
    // Pointer distance within the pool: the record at pool[5] gives 5. It must be a reference to
    // an element of the pool itself; any other Device gives a meaningless result.
    return static_cast<int>(&record - pool.data());
}

void Session::AddBusy(int id)
{
    if (std::find(busyDeviceIds.begin(), busyDeviceIds.end(), id) == busyDeviceIds.end())
        busyDeviceIds.push_back(id);
}

std::vector<std::string> Session::VolumeRoots() const
{
    // A list that is set but empty counts as an answer, meaning no roots; only an unset one falls
    // back to the defaults.
    if (environment.volumeRoots)
        return *environment.volumeRoots;
    return storage::defaultVolumeRoots();
}

std::string Session::FindTransmitterVolume(const std::string& identifier)
{
    if (environment.findTransmitterVolume)
        return environment.findTransmitterVolume(identifier);
    // The free function from TransmitterVolumes.h, which differs from this method only in its
    // first letter's case.
    return findTransmitterVolume(identifier);
}
