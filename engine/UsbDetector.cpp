/*
 * Turns repeated snapshots of the USB registry into added and removed signals. On each timer tick
 * Detector reads a full list, swaps it in and compares it with the one before by hash. Each
 * DeviceDetector holds a share of a Detector, listens to its two signals and repeats those that
 * pass its filters. Nothing is announced between ticks, and getDevices answers from the last
 * snapshot without reading the registry.
 */
#include "engine/UsbDetector.h"

#include "common/ThreadChecks.h"
#include "platform/storage/UsbRegistry.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace Usb {

namespace {

juce::String fromUtf8(const std::string& s)
{
    return juce::String::fromUTF8(s.data(), static_cast<int>(s.size()));
}

template <typename T>
bool passes(const std::vector<T>& filter, const T& value)
{
    return filter.empty() || std::find(filter.begin(), filter.end(), value) != filter.end();
}

bool hasHash(const std::vector<Usb::Device>& list, int hash)
{
    return std::any_of(list.begin(), list.end(), [hash](const Usb::Device& d) { return d.hash == hash; });
}

} // namespace

// The ids join the text as hex without leading zeros, so vendor 0x05E3 adds "5e3". Changing the
// order or the format of the pieces changes the hashes.
int hashOf(const std::string& productName, const std::string& serialNumber, std::uint16_t vendorId,
           std::uint16_t productId, int releaseNumber)
{
    const auto text = fromUtf8(productName) + fromUtf8(serialNumber) + juce::String::toHexString(static_cast<int>(vendorId))
                      + juce::String::toHexString(static_cast<int>(productId)) + juce::String::toHexString(releaseNumber);
    return text.hashCode();
}

// ownRegistry is declared before registry in the class, so it exists by the time the reference
// binds to it. Swapping the two members would dereference an empty pointer.
Detector::Detector()
    : ownRegistry(std::make_unique<usb::SysfsRegistry>()), registry(*ownRegistry), timer(systemClock(), [this] { timerCallback(); })
{
    timer.startInPhase(1000);
}

// ownRegistry stays empty here; the caller owns the registry and must keep it alive longer than
// the detector.
Detector::Detector(usb::Registry& r, Clock& clock) : registry(r), timer(clock, [this] { timerCallback(); })
{
    timer.startInPhase(1000);
}

Detector::~Detector()
{
    timer.stop();
}

std::shared_ptr<Detector> Detector::shared()
{
    static std::mutex mutex;
    static std::weak_ptr<Detector> instance;
    // Without the lock two first callers could each make a detector. The static pointer is weak,
    // so it keeps no detector alive by itself.
    std::lock_guard<std::mutex> lock(mutex);
    auto detector = instance.lock();
    if (!detector)
    {
        detector = std::make_shared<Detector>();
        instance = detector;
    }
    return detector;
}

std::vector<Usb::Device> Detector::getDeviceList()
{
    std::vector<Usb::Device> list;
    for (const auto& info : registry.list())
    {
        Usb::Device d;
        d.productName = info.productName;
        d.serialNumber = info.serialNumber;
        d.vendorId = info.vendorId;
        d.productId = info.productId;
        d.releaseNumber = info.releaseNumber;
        d.hash = hashOf(d.productName, d.serialNumber, d.vendorId, d.productId, d.releaseNumber);
        list.push_back(std::move(d));
    }
    return list;
}

void Detector::timerCallback()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The new list is stored before any signal fires, so a slot that calls getDevices sees the
    // state after the change. The list starts empty, so the first poll announces each device
    // already plugged in as added.
    auto previous = std::exchange(devices, getDeviceList());
    // This comparison minds the order, the searches below do not: a list that was merely reordered
    // gets past it but announces nothing.
    const bool same = previous.size() == devices.size()
                      && std::equal(previous.begin(), previous.end(), devices.begin(),
                                    [](const Usb::Device& a, const Usb::Device& b) { return a.hash == b.hash; });
    if (same)
        return;

    // Copies: a slot may poll again or drop the detector.
    const auto current = devices;
    // Removals go out before additions: going from hashes 1, 2 to 2, 3 announces 1 as removed,
    // then 3 as added.
    for (const auto& d : previous)
        if (!hasHash(current, d.hash))
            deviceRemoved(d);
    for (const auto& d : current)
        if (!hasHash(previous, d.hash))
            deviceAdded(d);
}

DeviceDetector::DeviceDetector(std::vector<std::uint16_t> vendors, std::vector<std::uint16_t> products,
                               std::vector<std::string> serials)
    : DeviceDetector(Detector::shared(), std::move(vendors), std::move(products), std::move(serials))
{
}

DeviceDetector::DeviceDetector(std::shared_ptr<Detector> d, std::vector<std::uint16_t> vendors,
                               std::vector<std::uint16_t> products, std::vector<std::string> serials)
    : detector(std::move(d)), vendorIds(std::move(vendors)), productIds(std::move(products)), serialNumbers(std::move(serials))
{
    initCallbacks();
}

DeviceDetector::~DeviceDetector()
{
    // The filter lists are declared after connections and would be destroyed before them, so the
    // slots are cut off here while matches can still read its lists.
    connections.clear();
}

void DeviceDetector::initCallbacks()
{
    // Without a detector nothing is ever announced and getDevices returns an empty list.
    if (!detector)
        return;
    connections.emplace_back(detector->deviceAdded.connect([this](const Usb::Device& d) {
        if (matches(d))
            deviceAdded(d);
    }));
    connections.emplace_back(detector->deviceRemoved.connect([this](const Usb::Device& d) {
        if (matches(d))
            deviceRemoved(d);
    }));
}

bool DeviceDetector::matches(const Usb::Device& d) const
{
    // A device must pass all three filters, but one equal entry is enough in each. With vendors {
    // 0x3A5E } and the other two empty, any product of that vendor matches.
    return passes(vendorIds, d.vendorId) && passes(productIds, d.productId) && passes(serialNumbers, d.serialNumber);
}

std::vector<Usb::Device> DeviceDetector::getDevices() const
{
    std::vector<Usb::Device> list;
    if (!detector)
        return list;
    for (const auto& d : detector->getDevices())
        if (matches(d))
            list.push_back(d);
    return list;
}

} // namespace Usb
