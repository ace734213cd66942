// What every USB microphone and interface object shares: the unit held open
// while it is the target, the [command, 0, value] writes and [command, 1]
// reads, a periodic tick off the message thread for polls and keep-alives,
// and posting poll results to the message thread, where every property of
// these objects changes.
//
// Derived destructors call stopTraffic() first: it stops the tick (waiting
// for a running one) and drops what was posted and has not run, so neither
// reaches members that are about to go.
#pragma once

#include "common/Clock.h"
#include "engine/CommsTargeteable.h"
#include "engine/HidDevices.h"
#include "platform/system/MessageThreadPoster.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class UsbMicrophoneDevice : public CommsTargeteable
{
public:
    ~UsbMicrophoneDevice() override;

    // Fire-and-forget write [command, 0, value] to the unit held open (none:
    // nothing is sent); the echo is awaited for timeoutMs but not judged.
    // True once the unit echoed it with 'A'.
    bool SendCommand(std::uint8_t command, std::uint8_t value, int timeoutMs = 2000);
    // Read [command, 1]: true with reply byte 2 when the echo carries 'A'.
    bool QueryCommand(std::uint8_t command, std::uint8_t& value);

    const std::int32_t keepAliveValue; // -1: none

protected:
    UsbMicrophoneDevice(HidDevices& devices, int keepAliveValue);

    // A setting slot's write: silent while values read from the unit are
    // stored, and without a unit of the object's own.
    void sendSetting(std::uint8_t command, std::uint8_t value, int timeoutMs = 2000);
    // Monitoring switched: switched on, the level goes first (withLevel), as
    // the unit may have dropped it while monitoring was off.
    void sendMonitorSwitch(bool on, std::uint8_t switchCommand, std::uint8_t levelCommand, std::uint8_t level,
                           bool withLevel = true, int timeoutMs = 2000);
    // The keep-alive command's value: the low byte of keepAliveValue.
    std::uint8_t keepAliveByte() const { return static_cast<std::uint8_t>(keepAliveValue & 0xFF); }

    // The unit of id held open (replacing any other), or none.
    void openUnit(int id);
    void closeUnit();
    bool hasUnit() const { return hidHandle != nullptr; }

    // The tick runs hiResTimerCallback every intervalMs on its own thread.
    void startTimer(int intervalMs);
    void stopTimer();
    bool isTimerRunning() const { return timer.isRunning(); }
    virtual void hiResTimerCallback() {}

    // Any thread: fn runs on the message thread unless this object has
    // stopped its traffic (or gone) by then.
    void postToMessageThread(std::function<void()> fn);

    // Timer stopped and a running tick ended, posts cancelled; message thread.
    void stopTraffic();

    // The product of a listed unit of the maker's; nothing for any other.
    std::optional<std::uint16_t> targetProduct(int id) const;

    Clock& clock() const { return hidDevices.clock(); }

    std::unique_ptr<HidDeviceHandle> hidHandle;
    bool syncing = false;

private:
    // The unit the exchanges address, read by the tick while the message
    // thread may retarget.
    std::atomic<int> unitId { -1 };

    PeriodicTimer timer;
    MessageThreadPoster poster;
};
