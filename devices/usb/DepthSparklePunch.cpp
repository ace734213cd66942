#include "devices/usb/DepthSparklePunch.h"

#include "common/ThreadChecks.h"
#include "devices/common/HidRequest.h"
#include "devices/usb/ZarnexFx.h"
#include "engine/HidDevices.h"
#include "platform/system/ThreadName.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::uint8_t macroCommand = 12;
constexpr std::uint8_t advancedCommand = 11;
constexpr std::uint8_t processingCommand = 13;

// A macro as a fraction of its full travel; bytes above 100 count as 100, so
// a unit's stray value cannot push a processor past its range.
float travel(std::uint8_t macro)
{
    return static_cast<float>(std::min<std::uint8_t>(macro, 100)) / 100.0f;
}

} // namespace

DepthSparklePunch::DepthSparklePunch(HidDevices& devices, Property_Base<int>& t, AllAudioFxParams& p, int gateOff,
                                     ZarnexFx* zarnexChain)
    : hidDevices(devices), target(t), params(p), chain(zarnexChain), keepGateOff(gateOff)
{
    active.changed.connect(&DepthSparklePunch::OnActiveChanged, this);
    copy = { params.compressor.get(), params.noiseGate.get(), params.airglow.get(), params.deepwell.get() };
    // Each store of the message thread, kept for the worker's next pass.
    const auto keep = [this](auto field) {
        return [this, field](const auto& record) {
            std::lock_guard<std::mutex> lock(copyMutex);
            copy.*field = record;
        };
    };
    copyLinks[0] = params.compressor.changed.connect(keep(&Records::compressor));
    copyLinks[1] = params.noiseGate.changed.connect(keep(&Records::noiseGate));
    copyLinks[2] = params.airglow.changed.connect(keep(&Records::airglow));
    copyLinks[3] = params.deepwell.changed.connect(keep(&Records::deepwell));
    worker = std::thread([this] {
        platform::nameThisThread(threadName);
        run();
    });
}

DepthSparklePunch::~DepthSparklePunch()
{
    depthLink.disconnect();
    sparkleLink.disconnect();
    punchLink.disconnect();
    advancedLink.disconnect();
    processingLink.disconnect();
    for (auto& link : copyLinks)
        link.disconnect();
    {
        std::lock_guard<std::mutex> lock(wakeMutex);
        exitRequested = true;
    }
    wake.notify_all();
    if (worker.joinable())
        worker.join();
    // Stores posted and not yet run would reach members that are going.
    poster.cancel();
}

// --- exchanges ----------------------------------------------------------------

bool DepthSparklePunch::ReadMacro(std::uint8_t index, std::uint8_t& out)
{
    const int id = target.get();
    const auto reportId = hidrequest::usbMicrophoneReportId(hidDevices, id);
    if (!reportId)
        return false;
    std::array<std::uint8_t, hidrequest::usbMicrophonePayload> payload {};
    std::array<std::uint8_t, hidrequest::usbMicrophonePayload> reply {};
    payload[0] = macroCommand;
    payload[1] = 1;
    payload[2] = index;
    const auto r = hidrequest::exchange(hidDevices, id, *reportId, payload.data(), payload.size(), reply.data(),
                                        reply.size(), hidrequest::usbMicrophoneTimeoutMs);
    // The macro comes back in byte 3, after the echoed index.
    if (!r.acknowledged(reply.data()) || !r.reaches(4))
        return false;
    out = reply[3];
    return true;
}

bool DepthSparklePunch::ReadFlag(std::uint8_t command, std::uint8_t& out)
{
    std::array<std::uint8_t, hidrequest::usbMicrophonePayload> reply {};
    return hidrequest::usbMicrophoneRead(hidDevices, target.get(), command, out, reply.data());
}

void DepthSparklePunch::WriteMacro(std::uint8_t index, std::uint8_t value)
{
    const int id = target.get();
    const auto reportId = hidrequest::usbMicrophoneReportId(hidDevices, id);
    if (!reportId)
        return;
    std::array<std::uint8_t, hidrequest::usbMicrophonePayload> payload {};
    std::array<std::uint8_t, hidrequest::usbMicrophonePayload> reply {};
    payload[0] = macroCommand;
    payload[1] = 0;
    payload[2] = index;
    payload[3] = value;
    hidrequest::exchange(hidDevices, id, *reportId, payload.data(), payload.size(), reply.data(), reply.size(),
                         hidrequest::usbMicrophoneTimeoutMs);
}

void DepthSparklePunch::WriteFlag(std::uint8_t command, bool value)
{
    std::array<std::uint8_t, hidrequest::usbMicrophonePayload> reply {};
    hidrequest::usbMicrophoneWrite(hidDevices, target.get(), command, value ? 1 : 0, reply.data());
}

// --- slots --------------------------------------------------------------------

void DepthSparklePunch::OnActiveChanged(bool on)
{
    if (on)
    {
        std::uint8_t d = 0, s = 0, p = 0, a = 0, proc = 0;
        // All five or nothing: a half-read Info would mix unit and program values.
        if (ReadMacro(0, d) && ReadMacro(1, s) && ReadMacro(2, p) && ReadFlag(advancedCommand, a)
            && ReadFlag(processingCommand, proc))
        {
            depth.set(d);
            sparkle.set(s);
            punch.set(p);
            advanced.set(a == 1);
            processing.set(proc == 1);
        }
    }
    // Connected after the values are stored, so what was read is not sent back.
    if (on)
    {
        depthLink = depth.changed.connect(&DepthSparklePunch::OnDepthChanged, this);
        sparkleLink = sparkle.changed.connect(&DepthSparklePunch::OnSparkleChanged, this);
        punchLink = punch.changed.connect(&DepthSparklePunch::OnPunchChanged, this);
        advancedLink = advanced.changed.connect(&DepthSparklePunch::OnAdvancedChanged, this);
        processingLink = processing.changed.connect(&DepthSparklePunch::OnProcessingChanged, this);
    }
    else
    {
        depthLink.disconnect();
        sparkleLink.disconnect();
        punchLink.disconnect();
        advancedLink.disconnect();
        processingLink.disconnect();
    }
}

void DepthSparklePunch::OnDepthChanged(unsigned char value)
{
    WriteMacro(0, value);
    queue(pendingDepth, value);
}

void DepthSparklePunch::OnSparkleChanged(unsigned char value)
{
    WriteMacro(1, value);
    queue(pendingSparkle, value);
}

void DepthSparklePunch::OnPunchChanged(unsigned char value)
{
    WriteMacro(2, value);
    queue(pendingPunch, value);
}

void DepthSparklePunch::queue(std::atomic<std::uint8_t>& pending, unsigned char value)
{
    // In advanced mode the processors are the user's.
    if (advanced.get())
        return;
    pending.store(value);
    notify();
}

void DepthSparklePunch::OnAdvancedChanged(bool value)
{
    WriteFlag(advancedCommand, value);
    if (value)
        return;
    const auto info = hidDevices.GetDeviceInfo(target.get());
    if (!info)
        return;
    const int product = info->productId;
    ApplyCompressorDefaults(params.compressor, product);
    ApplyNoiseGateDefaults(params.noiseGate, product);
    ApplyAirglowDefaults(params.airglow, product);
    ApplyDeepwellDefaults(params.deepwell, product);
    // The setters run the macro slots, which send and queue each value that
    // changes; a macro already at its product value leaves its processor at
    // the default just applied.
    if (product == 74)
    {
        depth.set(75);
        sparkle.set(80);
        punch.set(70);
    }
    else if (product == 76 || product == 84)
    {
        depth.set(70);
        sparkle.set(74);
        punch.set(70);
    }
    else
    {
        pendingDepth.store(depth.get());
        pendingSparkle.store(sparkle.get());
        pendingPunch.store(punch.get());
    }
    notify();
}

void DepthSparklePunch::OnProcessingChanged(bool value)
{
    WriteFlag(processingCommand, value);
}

// --- worker -------------------------------------------------------------------

void DepthSparklePunch::notify()
{
    {
        std::lock_guard<std::mutex> lock(wakeMutex);
        notified = true;
    }
    wake.notify_all();
}

void DepthSparklePunch::run()
{
    std::unique_lock<std::mutex> lock(wakeMutex);
    for (;;)
    {
        wake.wait(lock, [this] { return notified || exitRequested; });
        if (exitRequested)
            return;
        notified = false;
        lock.unlock();

        // Taking a byte and marking it free is one step, so a value queued
        // meanwhile waits for the next pass instead of being lost.
        Taken taken;
        taken.depth = pendingDepth.exchange(nothingPending);
        taken.sparkle = pendingSparkle.exchange(nothingPending);
        taken.punch = pendingPunch.exchange(nothingPending);

        if (taken.any())
            send(taken);

        lock.lock();
        if (!taken.any())
            continue;
        if (exitRequested)
            return;
        storeRan = false;
        lock.unlock();
        const bool posted = poster.post([this, taken] {
            store(taken);
            {
                std::lock_guard<std::mutex> done(wakeMutex);
                storeRan = true;
            }
            wake.notify_all();
        });
        lock.lock();
        // Until the message thread has stored this pass, later changes pile
        // up in the bytes and are mapped together.
        if (posted)
            wake.wait(lock, [this] { return storeRan || exitRequested; });
        if (exitRequested)
            return;
    }
}

void DepthSparklePunch::map(const Taken& taken, Records& r) const
{
    if (taken.depth != nothingPending)
    {
        r.deepwell.enabled = true;
        r.deepwell.drive = travel(taken.depth) * 90.0f;
    }
    if (taken.sparkle != nothingPending)
    {
        r.airglow.enabled = true;
        r.airglow.harmonics = travel(taken.sparkle) * 90.0f;
    }
    if (taken.punch != nothingPending)
    {
        const float x = travel(taken.punch);
        r.compressor.enabled = true;
        r.compressor.threshold = -16.0f * x - 14.0f;
        r.compressor.gain = 3.0f * x;
        r.noiseGate.enabled = keepGateOff == 0;
        r.noiseGate.threshold = 10.0f * x - 45.0f;
        r.noiseGate.range = -13.0f * x;
    }
}

void DepthSparklePunch::send(const Taken& taken)
{
    if (chain == nullptr)
        return;
    Records r;
    {
        std::lock_guard<std::mutex> lock(copyMutex);
        r = copy;
    }
    map(taken, r);
    // In the order the processors are stored; a send that fails leaves what
    // the unit holds as it was, so the store sends it again.
    if (taken.depth != nothingPending)
        chain->SendToAttached(r.deepwell);
    if (taken.sparkle != nothingPending)
        chain->SendToAttached(r.airglow);
    if (taken.punch != nothingPending)
    {
        chain->SendToAttached(r.compressor);
        chain->SendToAttached(r.noiseGate);
    }
}

void DepthSparklePunch::store(const Taken& taken)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Each record from its value now, so edits made since the pass keep their fields.
    Records r { params.compressor.get(), params.noiseGate.get(), params.airglow.get(), params.deepwell.get() };
    map(taken, r);
    if (taken.depth != nothingPending)
        params.deepwell.set(r.deepwell);
    if (taken.sparkle != nothingPending)
        params.airglow.set(r.airglow);
    if (taken.punch != nothingPending)
    {
        params.compressor.set(r.compressor);
        params.noiseGate.set(r.noiseGate);
    }
}
