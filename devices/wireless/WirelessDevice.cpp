#include "devices/wireless/WirelessDevice.h"

#include "common/ScopedFlag.h"
#include "common/ThreadChecks.h"
#include "devices/common/HidRequest.h"
#include "engine/UsbVendorIds.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

constexpr std::uint8_t parameterReport = 9;
constexpr std::uint8_t radioIdReport = 15;
constexpr std::size_t longReport = 36;
constexpr std::size_t shortReport = 27;
constexpr std::size_t radioIdPayload = 62;
constexpr std::size_t textBytes = 22;
constexpr int readTimeoutMs = 2000;
constexpr int writeTimeoutMs = 250;
constexpr int pollIntervalMs = 500;

constexpr std::uint8_t batteryCommand = 0;
constexpr std::uint8_t clockCommand = 1;
constexpr std::uint8_t nameCommand = 3;
constexpr std::uint8_t readRequest = 1;
constexpr unsigned char batteryLowBelow = 5;

bool isOneOf(std::uint16_t product, std::initializer_list<std::uint16_t> products)
{
    return std::find(products.begin(), products.end(), product) != products.end();
}

// 1 transmitter, 0 receiver, 2 anything else.
int wirelessRole(const HidDeviceInfo& info)
{
    const bool maker = info.vendorId == makerUsbVendorId;
    if (!maker && info.vendorId != shrikeUsbVendorId)
        return 2;
    // Under the maker's id, 61 is another product's bootloader.
    if (info.productId == 61)
        return maker ? 2 : 1;
    if (isOneOf(info.productId, { 30, 41, 45, 68, 86, 95, 99, 105, 110 }))
        return 1;
    if (isOneOf(info.productId, { 31, 42, 46, 70, 88, 97, 106, 112, 125, 129 }))
        return 0;
    return 2;
}

// Products that answer none of the common settings.
bool skipsBattery(std::uint16_t product)
{
    return isOneOf(product, { 105, 106 });
}
bool skipsClock(std::uint16_t product)
{
    return isOneOf(product, { 105, 106, 112, 125, 129 });
}
bool skipsNameAndToggle(std::uint16_t product)
{
    return isOneOf(product, { 105, 106, 125, 129 });
}

// The info's version as UsesShortReports takes it: major | minor << 8 in the
// low half, the patch byte above it.
std::uint32_t packedVersion(const HidDeviceInfo& info)
{
    return std::uint32_t(info.versionMajor) | std::uint32_t(info.versionMinor) << 8
           | std::uint32_t(info.versionPatch) << 16;
}

std::uint32_t littleEndian32(const std::uint8_t* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16
           | std::uint32_t(bytes[3]) << 24;
}

} // namespace

WirelessDevice::WirelessDevice(HidDevices& devices, SyncMode mode)
    : CommsTargeteable(devices), syncMode(mode), timer(devices.clock(),
            [this] {
                MessageThreadPoster::Batch answers(poster);
                Poll(false);
            })
{
    target.changed.connect([this](int id) { OnTargetChanged(id); });
    pollingActive.changed.connect([this](bool active) { OnPollingActiveChanged(active); });
    deviceName.changed.connect([this](const juce::String& name) { OnNameChanged(name); });
    deviceClock.changed.connect([this](unsigned int value) { OnClockChanged(value); });
    powerToggle.changed.connect([this](bool on) { OnPowerToggleChanged(on); });
}

WirelessDevice::~WirelessDevice()
{
    stopTraffic();
}

void WirelessDevice::OnTargetChanged(int id)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // No tick of the previous target runs past this point.
    timer.stop();

    const auto info = hidDevices.GetDeviceInfo(id);
    const int newRole = info ? wirelessRole(*info) : 2;

    serialNumber.clear();
    deviceHandle.reset();
    role = newRole;
    unitId.store(newRole == 2 ? -1 : id);
    targetGeneration.fetch_add(1);

    if (newRole == 2)
    {
        synchronised = false;
        return;
    }

    deviceHandle = std::make_unique<HidDeviceHandle>(hidDevices, id);
    if (const auto opened = hidDevices.GetDeviceInfo(id))
    {
        serialNumber = juce::String::fromUTF8(opened->serialNumber.c_str());
        SetReportLength(UsesShortReports(packedVersion(*opened)));
    }

    synchronised = false;
    if (syncMode == Automatic)
    {
        SyncWithDevice();
        synchronised = true;
    }
    applyTimer();
}

void WirelessDevice::OnPollingActiveChanged(bool)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (role == 2)
    {
        timer.stop();
        return;
    }
    if (!synchronised && syncMode == Automatic)
    {
        SyncWithDevice();
        synchronised = true;
    }
    applyTimer();
}

void WirelessDevice::applyTimer()
{
    if (role != 2 && pollingActive.get())
    {
        if (!timer.isRunning())
            timer.start(pollIntervalMs);
    }
    else
        timer.stop();
}

bool WirelessDevice::Poll(bool storeNow)
{
    // Before the unit is looked up, so a result of an earlier target is told apart.
    const std::uint64_t generation = targetGeneration.load();
    const auto info = targetInfo();
    if (!info || wirelessRole(*info) == 2)
        return false;

    std::optional<unsigned char> battery;
    std::optional<unsigned int> unitClock;
    if (!skipsBattery(info->productId))
    {
        std::uint8_t level = 0;
        if (ReadParameter(batteryCommand, &level, 1))
            battery = level;
    }
    if (!skipsClock(info->productId))
    {
        std::uint8_t bytes[4] {};
        if (ReadParameter(clockCommand, bytes, 4))
            unitClock = littleEndian32(bytes);
    }
    if (!battery && !unitClock)
        return false;

    if (storeNow)
        storePolled(battery, unitClock);
    else
        post([this, generation, battery, unitClock] {
            if (targetGeneration.load() == generation)
                storePolled(battery, unitClock);
        });
    return true;
}

void WirelessDevice::storePolled(std::optional<unsigned char> battery, std::optional<unsigned int> unitClock)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    ScopedFlag storing(updatingFromDevice);
    if (battery)
        batteryLevel.set(*battery);
    if (unitClock)
        deviceClock.set(*unitClock);
}

void WirelessDevice::SyncWithDevice()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (role == 2)
        return;
    ScopedFlag storing(updatingFromDevice);

    Poll(true);
    const auto info = targetInfo();
    if (info && !skipsNameAndToggle(info->productId))
    {
        juce::String name;
        if (ReadTextParameter(nameCommand, name))
            deviceName.set(name);
        std::uint8_t toggle = 0;
        if (QueryWirelessPowerToggle(unitId.load(), toggle, hidDevices))
            powerToggle.set(toggle == 1);
    }
}

std::uint8_t WirelessDevice::SetReportLength(bool shortReports)
{
    reportBytes = std::uint8_t(shortReports ? shortReport : longReport);
    return reportBytes;
}

bool WirelessDevice::UsesShortReports(std::uint32_t) const
{
    return false;
}

void WirelessDevice::OnNameChanged(juce::String name)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (updatingFromDevice)
        return;
    WriteTextParameter(name, nameCommand);
}

void WirelessDevice::OnClockChanged(unsigned int value)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (updatingFromDevice)
        return;
    const std::uint8_t bytes[4] = { std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                                    std::uint8_t(value >> 24) };
    WriteParameter(clockCommand, bytes, 4, 0);
}

void WirelessDevice::OnPowerToggleChanged(bool on)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (updatingFromDevice)
        return;
    const int id = unitId.load();
    if (id != -1)
        SendWirelessModeCommand(id, hidDevices, on, true); // byte 1 = 0
}

void WirelessDevice::Poll()
{
    Poll(false);
}

bool WirelessDevice::ReadParameter(std::uint8_t command, std::uint8_t* destination, std::uint8_t count,
                                   std::uint8_t index)
{
    const std::size_t length = reportBytes;
    if (count > length - 2 || (count > 0 && destination == nullptr))
        return false;
    // Buffers per call: the poll thread and the message thread both exchange.
    std::array<std::uint8_t, longReport> payload {};
    std::array<std::uint8_t, longReport> reply {};
    payload[0] = command;
    payload[1] = readRequest;
    payload[2] = index;
    const auto r = hidrequest::exchange(hidDevices, unitId.load(), parameterReport, payload.data(), length,
                                        reply.data(), length, readTimeoutMs);
    if (!r.acknowledged(reply.data()) || !r.reaches(2u + count))
        return false;
    if (count > 0)
        std::memcpy(destination, reply.data() + 2, count);
    return true;
}

bool WirelessDevice::WriteParameter(std::uint8_t command, const std::uint8_t* source, std::uint8_t count,
                                    std::uint8_t second)
{
    const std::size_t length = reportBytes;
    if (count > length - 2 || (count > 0 && source == nullptr))
        return false;
    std::array<std::uint8_t, longReport> payload {};
    std::array<std::uint8_t, longReport> reply {};
    payload[0] = command;
    payload[1] = second;
    if (count > 0)
        std::memcpy(payload.data() + 2, source, count);
    const auto r = hidrequest::exchange(hidDevices, unitId.load(), parameterReport, payload.data(), length,
                                        reply.data(), length, writeTimeoutMs);
    return r.acknowledged(reply.data());
}

bool WirelessDevice::ReadTextParameter(std::uint8_t command, juce::String& text)
{
    std::array<std::uint8_t, textBytes> bytes {};
    if (!ReadParameter(command, bytes.data(), std::uint8_t(bytes.size())))
        return false;
    bytes[textBytes - 1] = 0;
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t(0));
    const bool ascii = std::all_of(bytes.begin(), end, [](std::uint8_t b) { return b < 0x80; });
    text = ascii ? juce::String(reinterpret_cast<const char*>(bytes.data()), std::size_t(end - bytes.begin()))
                 : juce::String();
    return true;
}

void WirelessDevice::WriteTextParameter(const juce::String& text, std::uint8_t command)
{
    const std::size_t length = text.getNumBytesAsUTF8();
    if (length > textBytes - 1)
        return;
    std::array<std::uint8_t, textBytes> bytes {};
    std::memcpy(bytes.data(), text.toRawUTF8(), length);
    WriteParameter(command, bytes.data(), std::uint8_t(bytes.size()), 0);
}

void WirelessDevice::post(std::function<void()> fn) const
{
    poster.post(std::move(fn));
}

void WirelessDevice::stopTraffic()
{
    timer.stop();
    poster.cancel();
}

std::optional<HidDeviceInfo> WirelessDevice::targetInfo() const
{
    const int id = unitId.load();
    if (id == -1)
        return std::nullopt;
    return hidDevices.GetDeviceInfo(id);
}

bool QueryWirelessBatteryLow(int deviceId, bool& low, HidDevices& devices)
{
    const auto info = devices.GetDeviceInfo(deviceId);
    if (!info || wirelessRole(*info) == 2 || skipsBattery(info->productId))
    {
        low = false;
        return true;
    }
    HidDeviceHandle handle(devices, deviceId);
    std::array<std::uint8_t, longReport> payload {};
    std::array<std::uint8_t, longReport> reply {};
    payload[0] = batteryCommand;
    payload[1] = readRequest;
    const auto r = hidrequest::exchange(devices, deviceId, parameterReport, payload.data(), payload.size(),
                                        reply.data(), reply.size(), readTimeoutMs);
    if (!r.acknowledged(reply.data()) || !r.reaches(3))
        return false;
    low = reply[2] < batteryLowBelow;
    return true;
}

bool QueryWirelessRadioId(int deviceId, std::uint32_t& radioId, HidDevices& devices)
{
    HidDeviceHandle handle(devices, deviceId);
    std::array<std::uint8_t, radioIdPayload> payload {};
    std::array<std::uint8_t, radioIdPayload> reply {};
    payload[0] = 0;
    payload[1] = readRequest;
    const auto r = hidrequest::exchange(devices, deviceId, radioIdReport, payload.data(), payload.size(), reply.data(),
                                        reply.size(), readTimeoutMs);
    if (!r.answered)
        return false;
    // The id sits in bytes 3..6; a shorter acknowledged reply leaves it as it was.
    if (r.acknowledged(reply.data()) && r.reaches(7))
        radioId = littleEndian32(reply.data() + 3);
    return true;
}
