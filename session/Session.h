// The registry of every device the program can show: a fixed pool of 32
// records keyed by UID, each with its session-side model, its device object
// while a device is attached and two Core Audio input objects. It follows
// the HID table, the firmware updater, the application's sleep flag and the
// video-console discovery, all through connections that end with it.
//
// The class spans several files:
//   Session.cpp              construction and destruction, posting to itself, the timers, busy ids, volume paths
//   SessionArrival.cpp       HID devices added, removed, refreshed and answering again; the firmware checks
//   SessionFactory.cpp       claiming a record, building and chaining its object, transmitters' records
//   SessionKinds.cpp         the row of each device kind: its object, its links and their removal
//   SessionDetach.cpp        ending a device's attachment
//   SessionHold.cpp          sleep, wake and the jobs' hold, update start and end, removeDeviceIds
//   SessionLookups.cpp       lookups by UID and unit; collectConnectedDeviceUids
//   SessionLumara.cpp        video consoles found, lost and changed
//   SessionTimers.cpp        the timers' work: a transmitter's disk, pushed settings, the volume scan
//   SessionTransmitters.cpp  applying or discarding transmitters' edits, rechaining them
//
// Message thread only.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "platform/system/MessageThreadPoster.h"
#include "session/BaseSessionInfo.h"
#include "session/SessionInfo.h"
#include "update/manifest/FirmwareTables.h"
#include "update/updaters/FirmwareUpdater.h"
#include "update/updaters/LumaraFirmwareUpdater.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class ArrivalReads;
class CommsInputDevice;
class CommsTargeteable;
class HidDevices;
class LumaraDevices;
class LumaraLayouts;
class LumaraMetersClient;
class LumaraSFTPClient;
class SyncMultiClient;
class WirelessTxThruDevice;
namespace Osc {
class Connection;
}
namespace usbaudio {
class InputGainBackend;
}
namespace storage {
class VolumeEjector;
}

// What the session reaches of the system, replaceable in tests. Every member
// left at its default stands for the system's own.
struct SessionEnvironment
{
    Clock* clock = nullptr;
    usbaudio::InputGainBackend* inputGain = nullptr;
    LumaraManifestSource manifests; // no fetcher or no host: no manifest is read
    // The folders under which removable volumes are mounted.
    std::optional<std::vector<std::string>> volumeRoots;
    // Whether the volume mounted exactly at volumeFolder lies on the USB disk
    // of the unit with this serial number.
    std::function<bool(const std::string& volumeFolder, const std::string& serialNumber)> isMountedVolumeOfDevice;
    // The mount path of a transmitter's disk by its identifier text, "" when none.
    std::function<std::string(const std::string& diskIdentifier)> findTransmitterVolume;
    std::function<std::unique_ptr<LumaraDevices>()> makeLumaraDevices;
    // Ejects the volumes the consoles leave; null: the system's disk tools.
    storage::VolumeEjector* volumeEjector = nullptr;
    // The update host's start-up manifests are on their way: no device is
    // taken on before FirmwareTablesTaken.
    bool awaitingFirmwareTables = false;
};

class Session
{
public:
    using UID = BaseSessionInfo::UID;
    using UIDSignal = sigslot::signal_st<UID>;

    static constexpr int poolSize = 32;

    struct Device
    {
        SessionInfo info;
        std::unique_ptr<CommsTargeteable> device;
        std::unique_ptr<CommsInputDevice> audioInput;
        std::unique_ptr<CommsInputDevice> audioInput2;

        Device();
        Device(Device&&) noexcept;
        Device& operator=(Device&&) = delete;
        ~Device();
    };

    // firmwareTables: what start-up learnt of firmware; the video-console
    // manifests write their minimums into it.
    Session(HidDevices& hidDevices, FirmwareUpdater& firmwareUpdater, FirmwareTables& firmwareTables,
            Property_Base<bool>& sleepFlag, SessionEnvironment environment = {});
    virtual ~Session();

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // --- announcements ------------------------------------------------------
    UIDSignal firmwareUpdateRequired;  // must be updated first; no record
    UIDSignal firmwareUpdateAvailable; // a newer console firmware is offered
    UIDSignal deviceChanged;           // a record was filled, refreshed or released
    sigslot::signal_st<> multipleSyncTreeDevices;
    // Every new value removes each listed HID id.
    Property_Base<std::vector<int>> removeDeviceIds;
    // The device hold of the jobs (backup, update, factory reset): while true
    // nothing is added and update signals are ignored. Sleep holds too, but
    // through its own flag (sleeping), so neither ends the other's hold.
    Property_Base<bool> suspended { false };
    // Set by the firmware window while its job runs: devices that restart
    // meanwhile get no record until it clears, when the listed ones are
    // taken on as after the hold.
    Property_Base<bool> firmwareBusy { false };
    Property_Base<std::vector<UID>> changedTransmitters;
    UIDSignal pairedTransmitterAdded;
    UIDSignal pairedTransmitterRemoved;
    // The list signal of changedTransmitters' plain copy.
    sigslot::signal_st<std::vector<UID>> changedTransmittersListed;

    // True while the system sleeps, as the session has applied it.
    Property_Base<bool> sleeping { false };
    bool IsHeld() const { return suspended.get() || sleeping.get() || awaitedTables > 0; }
    // The start-up manifests have filled the firmware tables: the devices
    // seen meanwhile are taken on, judged by them. The video consoles' own
    // manifests end the wait the same way.
    void FirmwareTablesTaken();

    // --- lookups ------------------------------------------------------------
    SessionInfo& GetDevice(UID uid);
    WirelessTxThruDevice* GetPairedTransmitter(UID uid);
    bool IsDeviceCommsActive(UID uid);
    LumaraLayouts& GetLumaraLayouts(UID uid);
    LumaraMetersClient& GetLumaraMetersClient(UID uid);
    LumaraSFTPClient& GetLumaraSFTPClient(UID uid);
    Osc::Connection& GetLumaraOSC(UID uid);
    // The first record with this UID, nullptr when none.
    Device* FindDevice(UID uid);
    // The first record with this unit, whatever its kind (free records have
    // unit -1), nullptr when none.
    Device* FindDeviceByUnit(int unit);

    std::vector<Device>& devices() { return pool; }
    const std::vector<Device>& devices() const { return pool; }

    SyncMultiClient& GetSyncClient() { return *syncClient; }
    // What the console device objects eject their volumes with; null: the system's tools.
    storage::VolumeEjector* GetVolumeEjector() const { return environment.volumeEjector; }
    LumaraDevices& GetLumaraDevices() { return *lumaraDevices; }
    LumaraFirmwareUpdater& GetLumaraUpdater() { return *lumaraUpdater; }
    HidDevices& GetHidDevices() { return hidDevices; }
    FirmwareTables& GetFirmwareTables() { return firmwareTables; }

    // The first required-version row of the product, from the firmware tables.
    std::optional<RequiredFirmwareVersion> requiredFirmwareVersionFor(std::uint16_t productId) const
    {
        return firmwareTables.requiredFirmwareVersionFor(productId);
    }

    // --- arrival and departure ----------------------------------------------
    // A unit that must be asked before it is taken on is asked on a worker;
    // its record follows once the answers are in (PendingArrivalReads).
    void AddHidDevice(int id);
    void RemoveHidDevice(int id);
    void OnHidDeviceChanged(int id);
    // A unit that had stopped answering answers again: its device object is
    // targeted again and reads the unit as on arrival.
    void OnHidDeviceAnswering(int id);
    // Units whose arrival answers are still out.
    std::size_t PendingArrivalReads() const;
    // Units the table announced that are not yet taken up.
    std::size_t QueuedArrivals() const { return queuedArrivals.size(); }

    // --- factory and detaching ----------------------------------------------
    void CreateDeviceObject(UID uid);
    void Chain(Device& record);
    void OnPairedTransmitterChanged(bool present, int receiverHidId, int which);
    bool IsPairedTransmitterOutdated(UID uid);
    void DetachDevice(UID uid);

    // --- transmitters -------------------------------------------------------
    void ApplyTransmitterSettings(const std::vector<UID>& uids);
    void RechainPairedTransmitters();

    // --- sleep, wake and the hold -------------------------------------------
    void OnSuspendedChanged(bool sleepNow);
    void OnSuspendedStateChanged(bool value);
    void OnUpdateStarted(FirmwareUpdater::State state);
    void OnUpdateFinished(FirmwareUpdater::State state);
    void OnRemoveDeviceIdsChanged(std::vector<int> ids);

    // --- video consoles -----------------------------------------------------
    void OnLumaraFound(int index);
    void OnLumaraLost(int index);
    void OnLumaraInfoChanged(int index);

    // --- timers -------------------------------------------------------------
    // 0 to 31: a transmitter's switch to its disk (by pool index); 32: pushed
    // transmitter settings; 33: the volume scan and the look at silent units.
    void timerCallback(int id);
    void startTimer(int id, int intervalMs);
    void stopTimer(int id);
    bool isTimerRunning(int id) const;

    // Bookkeeping, public for the pages and tests that follow it.
    std::vector<int> busyDeviceIds;
    // HID ids announced through firmwareUpdateRequired on arrival: listed
    // but not taken on. An id leaves with its device or once taken on.
    std::vector<int> updateRequiredIds;
    // Whether the HID device was found to need an update before use when it
    // arrived; asks the device nothing.
    bool MustBeUpdatedFirst(int id) const;
    std::vector<int> postUpdateDeviceIds;
    std::vector<UID> pendingTransmitters;
    bool announceSuppressed = false;
    std::vector<std::int64_t> firstLookupTimes;
    std::vector<juce::String> consoleVolumes;
    std::vector<juce::String> padVolumes;
    std::vector<std::int64_t> startTimes;
    int updatingDeviceId = -1;
    const int pendingTimerId = poolSize;
    std::vector<UID> changedTransmittersCopy;

    Clock& clock() const { return sessionClock; }

protected:
    HidDevices& hidDevices;
    FirmwareUpdater& firmwareUpdater;
    FirmwareTables& firmwareTables;
    Property_Base<bool>& sleepFlag;

    // Adds the HID id to busyDeviceIds once.
    void AddBusy(int id);

private:
    void MassStorageChanged(int index, MassStorageState state);
    void RecordTimer(int index);
    void PendingTransmitterTimer();
    void VolumeScan();
    void RecomputeChangedTransmitters();
    void CatchUp(bool refreshBusy);
    // The table's arrivals, taken on one a message, each posted once the one
    // before has been taken on: a refresh that finds several units (each of
    // which may cost one time-out to read) lets the window turn between them.
    void QueueArrival(int id);
    void TakeNextArrival();
    // Steps of an arrival once it is known whether an update must come first.
    void FinishArrival(int id, bool updateRequired);
    // Units gone silent that nothing has written to for a while (no poll of
    // their own) are targeted again: their reads end at once, but the
    // requests go out, and a unit that is back answers them.
    void ProbeSilentUnits();
    void ApplySleep(bool sleepNow);
    void SetRecordTargets(Device& record, int target);
    int PoolIndex(const Device& record) const;
    bool IsMountedVolumeOfDevice(const std::string& folder, const std::string& serial);
    std::string FindTransmitterVolume(const std::string& identifier);
    std::vector<std::string> VolumeRoots() const;
    // Per device kind (SessionKinds.cpp): builds, targets and links the
    // record's object, and removes those links again while it still lives.
    struct KindRow;
    void AttachByKind(Device& record, int target, std::optional<float>& firstInputGain);
    void UnchainRecord(Device& record);
    void UnchainVideoConsole(Device& record);

    template <typename F>
    void OnMessageThread(F&& f);

    SessionEnvironment environment;
    Clock& sessionClock;
    // Every call the session posts to itself; none runs once it is gone.
    MessageThreadPoster poster;
    std::unique_ptr<ArrivalReads> arrivalReads;
    std::deque<int> queuedArrivals;
    // By unit: the spell of silence or doubt that its last re-read began (a
    // command it does not take), which takes nothing on again.
    std::unordered_map<int, std::uint64_t> spellsOfRereads;
    bool pendingBusyRefresh = false;

    std::unique_ptr<SyncMultiClient> syncClient;
    std::unique_ptr<LumaraDevices> lumaraDevices;
    std::unique_ptr<LumaraFirmwareUpdater> lumaraUpdater;
    // Firmware tables still awaited (start-up's manifests, the video
    // consoles'), and the video consoles found meanwhile.
    int awaitedTables = 0;
    std::vector<int> heldLumaraIndices;
    std::vector<Device> pool;
    std::vector<std::unique_ptr<ClockTimer>> timers;
    // Links to sources outside the session; they end first on destruction.
    std::vector<sigslot::scoped_connection> outsideLinks;
};

// Whether the HID device must be updated before it can be used, by the
// recognised products and required versions of tables; may ask the unit (up
// to 2000 ms per query, on the table's clock).
bool isFirmwareUpdateRequired(int id, HidDevices& devices, const FirmwareTables& tables);

// The same in two steps: what the tables tell, and when that is not enough,
// what the unit answers (any thread).
enum class FirmwareCheck
{
    notRequired,
    required,
    mustAsk,
};
FirmwareCheck checkFirmwareWithoutAsking(int id, const HidDevices& devices, const FirmwareTables& tables);
bool askWhetherFirmwareComesFirst(int id, HidDevices& devices);

// Whether a newer firmware is worth announcing: the device runs older
// firmware than manifestVersion and its product has a required version.
bool isRequiredUpdateAvailable(int id, HidDevices& devices, const FirmwareTables& tables,
                               VersionTriple manifestVersion);

// The UIDs of all connected records, sorted by kind, then by unit (signed).
std::vector<BaseSessionInfo::UID> collectConnectedDeviceUids(const std::vector<Session::Device>& devices);

// The session-side video-console model of the record with this UID; the one
// shared default model when no record has it (GetLumaraInfo over a range).
// Panels look it up anew for every action. Message thread only.
LumaraInfo& GetLumaraInfo(Session& session, BaseSessionInfo::UID uid);
