#include "devices/usb/UsbMicrophoneDevice.h"

#include "devices/common/HidRequest.h"
#include "engine/UsbVendorIds.h"

#include <array>

UsbMicrophoneDevice::UsbMicrophoneDevice(HidDevices& devices, int keepAlive)
    : CommsTargeteable(devices), keepAliveValue(keepAlive), timer(devices.clock(),
            [this] {
                MessageThreadPoster::Batch answers(poster);
                hiResTimerCallback();
            })
{
}

UsbMicrophoneDevice::~UsbMicrophoneDevice()
{
    stopTraffic();
}

bool UsbMicrophoneDevice::SendCommand(std::uint8_t command, std::uint8_t value, int timeoutMs)
{
    // A buffer per call: the tick and the message thread both exchange.
    std::array<std::uint8_t, hidrequest::usbMicrophonePayload> reply {};
    return hidrequest::usbMicrophoneWrite(hidDevices, unitId.load(), command, value, reply.data(), timeoutMs)
           && reply[1] == 'A';
}

bool UsbMicrophoneDevice::QueryCommand(std::uint8_t command, std::uint8_t& value)
{
    std::array<std::uint8_t, hidrequest::usbMicrophonePayload> reply {};
    return hidrequest::usbMicrophoneRead(hidDevices, unitId.load(), command, value, reply.data());
}

void UsbMicrophoneDevice::sendSetting(std::uint8_t command, std::uint8_t value, int timeoutMs)
{
    if (syncing || !hasUnit())
        return;
    SendCommand(command, value, timeoutMs);
}

void UsbMicrophoneDevice::sendMonitorSwitch(bool on, std::uint8_t switchCommand, std::uint8_t levelCommand,
                                            std::uint8_t level, bool withLevel, int timeoutMs)
{
    if (syncing || !hasUnit())
        return;
    if (on && withLevel)
        SendCommand(levelCommand, level, timeoutMs);
    SendCommand(switchCommand, on ? 1 : 0, timeoutMs);
}

void UsbMicrophoneDevice::openUnit(int id)
{
    hidHandle = std::make_unique<HidDeviceHandle>(hidDevices, id);
    unitId.store(id);
}

void UsbMicrophoneDevice::closeUnit()
{
    unitId.store(-1);
    hidHandle.reset();
}

void UsbMicrophoneDevice::startTimer(int intervalMs)
{
    timer.start(intervalMs);
}

void UsbMicrophoneDevice::stopTimer()
{
    timer.stop();
}

void UsbMicrophoneDevice::postToMessageThread(std::function<void()> fn)
{
    poster.post(std::move(fn));
}

void UsbMicrophoneDevice::stopTraffic()
{
    timer.stop();
    poster.cancel();
}

std::optional<std::uint16_t> UsbMicrophoneDevice::targetProduct(int id) const
{
    const auto info = hidDevices.GetDeviceInfo(id);
    if (!info || info->vendorId != makerUsbVendorId)
        return std::nullopt;
    return info->productId;
}
