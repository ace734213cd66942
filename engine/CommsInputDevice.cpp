/*
 * Keeps the inputGain property and the gain of a USB audio input in step, for whichever HID unit
 * is the target. A new target drops the old audio device and looks up the new one by product and
 * serial number; a timer repeats the look-up until it succeeds, then keeps reading the gain back.
 * In the other direction, a change of inputGain is written to the device. Impl holds the device
 * handle, while the outer class publishes range and gain as properties. The handlers share this
 * state without a lock and assert that they run on the message thread.
 */
#include "engine/CommsInputDevice.h"

#include "common/ThreadChecks.h"
#include "platform/storage/InputGain.h"

#include <utility>

namespace {

// One UID is prefix, serial number, suffix. Every product id in a row shares the same prefixes and
// suffix.
struct UidRow
{
    std::vector<std::uint16_t> productIds;
    std::vector<const char*> prefixes; // tried in order
    const char* suffix;
};

const std::vector<UidRow>& uidRows()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<UidRow> rows = {
        { { 8 }, { "AppleUSBAudioEngine:KELM Microphones:KELM Dunlin v2:" }, ":1,2" },
        { { 10 }, { "AppleUSBAudioEngine:KELM Microphones:KELM Karst One:" }, ":1,2" },
        { { 21 }, { "AppleUSBAudioEngine:Kelm Microphones:Kelm Quillon Mini:" }, ":1,2" },
        { { 26 }, { "AppleUSBAudioEngine:Kelm Microphones:Kelm Sable Egret:" }, ":1,2" },
        { { 28 }, { "AppleUSBAudioEngine:Kelm:Kelm Sable 2:" }, ":1,2" },
        { { 30, 31, 41, 42, 45, 46 }, { "AppleUSBAudioEngine:Kelm:Airlet II RX:" }, ":2" },
        { { 34 }, { "AppleUSBAudioEngine:Kelm:Kelm Sable Finch+:", "AppleUSBAudioEngine:Kelm:Kelm Sable Finch:" }, ":1,2" },
        { { 35 }, { "AppleUSBAudioEngine:Kelm:Kelm Karst Mini:" }, ":2,3" },
        { { 48 }, { "AppleUSBAudioEngine:Kelm:Mixara Studio:" }, ":4,5" },
        { { 51 }, { "AppleUSBAudioEngine:Kelm:Kelm Orca Alpha:" }, ":1,2" },
        { { 53 }, { "AppleUSBAudioEngine:Kelm:Kelm Quillon+:" }, ":1,2" },
        { { 56, 85 }, { "AppleUSBAudioEngine:KELM:Tidel:" }, ":1,2" },
        { { 58 }, { "AppleUSBAudioEngine:Kelm:Kelm Orca Gamma:" }, ":1,2" },
        { { 60 }, { "AppleUSBAudioEngine:Kelm:Kelm Siskin Digital:" }, ":1" },
        { { 62 }, { "AppleUSBAudioEngine:Kelm:Kelm Orca Beta:" }, ":1,2" },
        { { 68, 70 }, { "AppleUSBAudioEngine:Kelm:Minnow RX:" }, ":2" },
        { { 74 }, { "AppleUSBAudioEngine:Kelm:Kelm Bramble USB:" }, ":1,2" },
        { { 76, 84 }, { "AppleUSBAudioEngine:Kelm:Kelm Linnet 5th Gen:" }, ":1" },
        { { 86, 88 }, { "AppleUSBAudioEngine:Kelm:Vesper RX:" }, ":2" },
        { { 95, 97 }, { "AppleUSBAudioEngine:Kelm:Airlet RX:" }, ":2" },
        { { 105, 106 }, { "AppleUSBAudioEngine:Kelm:Pipit:" }, ":2" },
        { { 125, 129 }, { "AppleUSBAudioEngine:Kelm:Pipit CAMERA:" }, ":2" },
    };
    return rows;
}

} // namespace

// The first row listing the product wins and gives one UID per prefix, in table order: product 34
// gives two, both ending in the serial number and ":1,2". An unlisted product gives an empty list.
std::vector<std::string> commsInputDeviceUids(std::uint16_t productId, const std::string& serialNumber)
{
    for (const auto& row : uidRows())
        for (const auto id : row.productIds)
            if (id == productId)
            {
                std::vector<std::string> uids;
                for (const char* prefix : row.prefixes)
                    uids.push_back(prefix + serialNumber + row.suffix);
                return uids;
            }
    return {};
}

bool CommsInputDevice::ImplBase::Resolve(Range&)
{
    deviceInfo = hidDevices.GetDeviceInfo(target.get());
    return deviceInfo.has_value();
}

// Over the system's USB audio devices. Here a unit's audio device is found by
// its USB identity, which is the same under every UID the unit may show, so
// one look-up stands for all of a product's UID tries.
class CommsInputDevice::Impl final : public CommsInputDevice::ImplBase
{
public:
    Impl(HidDevices& devices, const Property_Base<int>& target, const Property_Base<unsigned char>& element,
         usbaudio::InputGainBackend& backend)
        : ImplBase(devices, target, element), backend(backend)
    {
    }

    bool IsAlive() override { return device != nullptr && device->isAlive(); }
    // Resolved means found, alive means still there. FollowGain asks for both, while the timer
    // repeats the look-up only for a device that is not resolved.
    bool IsResolved() override { return deviceInfo.has_value() && device != nullptr; }

    bool Resolve(Range& range) override
    {
        // Dropped before anything can fail, so a failed look-up leaves the object unresolved and
        // the timer tries again.
        device.reset();
        if (!ImplBase::Resolve(range))
            return false;
        // Only emptiness matters here: the table serves as the list of supported products, and the
        // UID texts are not used.
        if (commsInputDeviceUids(deviceInfo->productId, deviceInfo->serialNumber).empty())
            return false;
        device = backend.open({ deviceInfo->vendorId, deviceInfo->productId, deviceInfo->serialNumber });
        if (!device)
            return false;

        range.step = 1.0f;
        // A device without a gain range still counts as resolved, with hasGain false and both
        // limits 0, so it is not looked up again on every tick.
        const auto gainRange = device->inputGainRange(element.get());
        range.hasGain = gainRange.has_value();
        range.minDb = gainRange ? gainRange->minDb : 0.0f;
        range.maxDb = gainRange ? gainRange->maxDb : 0.0f;
        return true;
    }

    void Reset() override
    {
        ImplBase::Reset();
        device.reset();
    }

    void SetInputGain(float db) override
    {
        if (device)
            device->setInputGainDb(element.get(), db);
    }

    std::optional<float> GetInputGain() override
    {
        // No value, rather than 0 dB, so that FollowGain leaves inputGain as it is.
        if (!device)
            return std::nullopt;
        return device->inputGainDb(element.get());
    }

private:
    // Not owned: the backend must outlive this object.
    usbaudio::InputGainBackend& backend;
    std::unique_ptr<usbaudio::InputGainDevice> device;
};

namespace {

usbaudio::InputGainBackend& systemInputGainBackend()
{
    // One backend serves every input made with the one-argument constructor.
    static usbaudio::AlsaInputGainBackend backend;
    return backend;
}

} // namespace

CommsInputDevice::CommsInputDevice(HidDevices& devices) : CommsInputDevice(devices, systemInputGainBackend(), systemClock())
{
}

CommsInputDevice::CommsInputDevice(HidDevices& devices, usbaudio::InputGainBackend& backend, Clock& clock)
    : CommsTargeteable(devices),
      impl(std::make_unique<Impl>(devices, target, element, backend)),
      timer(clock, [this] { timerCallback(); })
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Connected in the body, once impl and timer exist, because the handler uses both.
    targetConnection = target.changed.connect(&CommsInputDevice::OnTargetChanged, this);
}

CommsInputDevice::~CommsInputDevice()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The timer and the target connection go first, so neither can start a new look-up after the
    // reset below.
    timer.stop();
    targetConnection.disconnect();
    impl->Reset();
    ClearRange();
    gainConnection.disconnect();
}

void CommsInputDevice::OnTargetChanged(int id)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The old unit's device, range and gain connection go whatever the new id is, so -1 ends in
    // the cleared state too.
    impl->Reset();
    ClearRange();
    gainConnection.disconnect();

    if (id == -1)
    {
        timer.stop();
        return;
    }
    gainConnection = inputGain.changed.connect(&CommsInputDevice::OnInputGainChanged, this);
    // In phase: the pool's thirty-odd inputs then share one wake-up.
    timer.startInPhase(200);
    // Tried at once instead of waiting for the first tick; if the audio device is not there yet,
    // timerCallback repeats it.
    ResolveStep();
    FollowGain();
}

void CommsInputDevice::ClearRange()
{
    // The flag falls before the limits, so a listener on the limits never sees them zeroed while
    // gain is still announced.
    hasInputGain.set(false);
    inputGainMin.set(0.0f);
    inputGainMax.set(0.0f);
}

void CommsInputDevice::ResolveStep()
{
    if (impl->IsResolved())
        return;
    ImplBase::Range range;
    if (impl->Resolve(range))
    {
        if (range.hasGain)
        {
            // The limits are set before hasInputGain, so a listener on the flag finds them in
            // place.
            inputGainMin.set(range.minDb);
            inputGainMax.set(range.maxDb);
            inputGainStep.set(range.step);
        }
        hasInputGain.set(range.hasGain);
    }
    else
    {
        inputGainMin.set(0.0f);
        inputGainMax.set(0.0f);
        inputGainStep.set(0.0f);
        hasInputGain.set(false);
    }
}

void CommsInputDevice::FollowGain()
{
    if (target.get() == -1 || !impl->IsResolved() || !hasInputGain.get() || !impl->IsAlive())
        return;
    // A failed read keeps the last known gain.
    if (const auto db = impl->GetInputGain())
        inputGain.set(*db);
}

void CommsInputDevice::timerCallback()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (target.get() == -1 || !impl->IsResolved())
        ResolveStep();
    FollowGain();
}

void CommsInputDevice::OnInputGainChanged(float db)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // A change made before the device is found is not sent or queued; the next successful
    // FollowGain replaces it with the device's own gain.
    if (target.get() != -1 && impl->IsResolved())
        impl->SetInputGain(db);
}
