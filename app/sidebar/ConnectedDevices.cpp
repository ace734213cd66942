#include "app/sidebar/ConnectedDevices.h"

#include "common/ThreadChecks.h"
#include "engine/HidDevices.h"
#include "engine/UsbDetector.h"
#include "lumara/link/LumaraDevices.h"
#include "session/Session.h"

#include <algorithm>
#include <string>

namespace {

using UID = BaseSessionInfo::UID;

// A video console on its USB link that discovery does not know on the network.
constexpr UID usbAttachedVideoConsole { BaseSessionInfo::Lumara, -1 };

template <typename T>
bool contains(const std::vector<T>& list, const T& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

void removeUnitsOf(std::vector<int>& ids, const std::vector<UID>& records)
{
    std::erase_if(ids, [&records](int id) {
        return std::any_of(records.begin(), records.end(), [id](UID uid) { return uid.unit() == id; });
    });
}

} // namespace

std::vector<BaseSessionInfo::UID> getConnectedDevices(Session& session, HidDevices& hid, Usb::DeviceDetector& detector)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto hidIds = collectDeviceIds(hid);
    const auto& updateTargets = session.busyDeviceIds;
    auto& discovery = session.GetLumaraDevices();
    auto consoleIds = discovery.GetDeviceIndices();

    // Paired transmitters show inside their receiver's tile; a record whose
    // HID device is gone stays only while it restarts for an update.
    auto records = collectConnectedDeviceUids(session.devices());
    std::erase_if(records, [&](UID uid) {
        const auto kind = uid.kind();
        if (isPairedTransmitterKind(kind))
            return true;
        if (kind == BaseSessionInfo::Lumara)
            return false;
        return !contains(hidIds, int(uid.unit())) && !contains(updateTargets, int(uid.unit()));
    });
    removeUnitsOf(hidIds, records);

    std::vector<UID> result;

    std::vector<std::string> networkSerials;
    for (const int index : consoleIds)
        if (const auto found = discovery.GetDevice(index))
            networkSerials.push_back(found->serialNumber.toStdString());

    // An empty serial on the network begins every serial, so it hides every
    // USB-attached console: discovery may yet announce the one plugged in.
    std::vector<std::string> usbSerials;
    for (const auto& device : detector.getDevices())
    {
        const auto& serial = device.serialNumber;
        const bool onNetwork = std::any_of(networkSerials.begin(), networkSerials.end(),
                                           [&serial](const std::string& known) { return serial.starts_with(known); });
        if (onNetwork || contains(usbSerials, serial))
            continue;
        usbSerials.push_back(serial);
        result.push_back(usbAttachedVideoConsole);
    }

    removeUnitsOf(consoleIds, records);

    // A second console seen only over HID is not listed beside a console's record.
    const bool consoleRecorded = std::any_of(records.begin(), records.end(),
                                             [](UID uid) { return isConsoleKind(uid.kind()); });
    for (const int id : hidIds)
    {
        const auto info = hid.GetDeviceInfo(id);
        if (!info)
            continue;
        const auto kind = deviceKindForProductId(info->productId);
        if (consoleRecorded && isConsoleKind(kind))
            continue;
        result.emplace_back(kind, id);
    }

    for (const int index : consoleIds)
        if (discovery.GetDevice(index))
            result.emplace_back(BaseSessionInfo::Lumara, index);

    result.insert(result.end(), records.begin(), records.end());
    return result;
}
