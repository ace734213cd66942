// The base of every wireless unit's device object (receiver or transmitter
// on USB): the parameter protocol on report 9, the settings every unit has
// (name, battery, clock, power toggle), a 500 ms poll while polling is
// active, one synchronisation when the unit is first targeted, and a write
// to the unit whenever the program changes a setting.
//
// Values read on the poll thread reach the properties only on the message
// thread, through post(), which drops them once the object has stopped its
// traffic. Most-derived destructors call stopTraffic() first.
#pragma once

#include "common/Clock.h"
#include "engine/CommsTargeteable.h"
#include "engine/HidDevices.h"
#include "platform/system/MessageThreadPoster.h"
#include "records/WirelessTypes.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class WirelessDevice : public CommsTargeteable, public WirelessDeviceTypes
{
public:
    WirelessDevice(HidDevices& devices, SyncMode mode);
    ~WirelessDevice() override;

    Property_Base<bool> pollingActive { false };     // true: the timer polls every 500 ms
    Property_Base<juce::String> deviceName;          // command 3
    Property_Base<unsigned char> batteryLevel { 0 }; // command 0, percent
    Property_Base<unsigned int> deviceClock { 0 };   // command 1, local wall-clock seconds
    Property_Base<bool> powerToggle { false };       // update channel 'B' / 'Y' / 'N'

    // Slots in the order the protocol lists them.
    virtual bool Poll(bool storeNow);
    virtual void SyncWithDevice();
    virtual std::uint8_t SetReportLength(bool shortReports);
    virtual bool UsesShortReports(std::uint32_t firmwareVersion) const;
    // The version UsesShortReports is given (major | minor << 8, the patch
    // above) below major.minor.patch, written 0xMMmmpp.
    static bool firmwareBelow(std::uint32_t packedVersion, std::uint32_t majorMinorPatch)
    {
        const std::uint32_t ordered = (packedVersion & 0xFF) << 16 | (packedVersion & 0xFF00)
                                      | ((packedVersion >> 16) & 0xFF);
        return ordered < majorMinorPatch;
    }
    virtual void OnNameChanged(juce::String name);
    virtual void OnClockChanged(unsigned int clock);
    virtual void OnPowerToggleChanged(bool on);
    virtual void Poll();

    // Report-9 read [command, 1, index]: count data bytes from reply byte 2
    // into destination; 2000 ms; true on an acknowledged reply long enough.
    // count must not exceed reportLength - 2.
    bool ReadParameter(std::uint8_t command, std::uint8_t* destination, std::uint8_t count, std::uint8_t index = 0);
    // Report-9 write [command, second, data...]; 250 ms; true when acknowledged.
    bool WriteParameter(std::uint8_t command, const std::uint8_t* source, std::uint8_t count, std::uint8_t second = 0);
    // 22 bytes of text, byte 21 forced to 0, kept only when 7-bit ASCII.
    bool ReadTextParameter(std::uint8_t command, juce::String& text);
    // Nothing is sent for a text of more than 21 UTF-8 bytes.
    void WriteTextParameter(const juce::String& text, std::uint8_t command);

    // 1 transmitter, 0 receiver, 2 not a wireless unit.
    int unitRole() const { return role; }
    std::uint8_t reportLength() const { return reportBytes; }
    const SyncMode syncMode;

    // Set while values read from the unit are stored: every setter slot of
    // this object and its feature parts then stays silent.
    bool updatingFromDevice = false;

    // What feature parts are built with (a model is also each of its parts).
    WirelessDevice& asDevice() { return *this; }

    // The unit the exchanges address (-1: none), readable from any thread,
    // and the table they go through; for the requests off report 9.
    int addressedUnit() const { return unitId.load(); }
    HidDevices& table() const { return hidDevices; }

    // Any thread: fn runs on the message thread unless the traffic has been
    // stopped by then (the object is going).
    void post(std::function<void()> fn) const;
    // Any thread: while it lives, what this object posts on the calling
    // thread joins the batch open around it (another object's poll tick).
    MessageThreadPoster::Batch holdPosts() const { return MessageThreadPoster::Batch(poster); }

protected:
    // Message thread: the poll timer stopped (a running tick waited for) and
    // posted work cancelled. Idempotent.
    void stopTraffic();

    // The listing of the unit the exchanges address (none while the target
    // is no wireless unit); any thread.
    std::optional<HidDeviceInfo> targetInfo() const;
    Clock& clock() const { return hidDevices.clock(); }

    bool synchronised = false;
    juce::String serialNumber;
    std::unique_ptr<HidDeviceHandle> deviceHandle;

private:
    void OnTargetChanged(int id);
    void OnPollingActiveChanged(bool active);
    void applyTimer();
    // Message thread: polled values stored with updatingFromDevice set.
    void storePolled(std::optional<unsigned char> battery, std::optional<unsigned int> unitClock);

    // Read by the poll thread while the message thread retargets.
    std::atomic<int> role { 2 };
    std::atomic<std::uint8_t> reportBytes { 36 };
    // The unit the exchanges address: the target while it is a wireless
    // unit, else -1, so nothing of this protocol reaches another device.
    std::atomic<int> unitId { -1 };
    // Bumped on every retarget; a posted poll result of an earlier target is dropped.
    std::atomic<std::uint64_t> targetGeneration { 0 };
    PeriodicTimer timer;
    MessageThreadPoster poster;
};

// Free queries of a wireless unit; each holds the unit open for its own
// duration.

// Battery low: report 9 (36 bytes) [0, 1], 2000 ms; low = byte 2 < 5. A unit
// that is not listed, not wireless, or product 105 or 106 answers true, low false.
bool QueryWirelessBatteryLow(int deviceId, bool& low, HidDevices& devices);
// Radio id: report 15 (62 bytes) [0, 1], 2000 ms; value = bytes 3..6 LE when
// acknowledged. True whenever a reply came, also without 'A' (value untouched).
bool QueryWirelessRadioId(int deviceId, std::uint32_t& radioId, HidDevices& devices);
