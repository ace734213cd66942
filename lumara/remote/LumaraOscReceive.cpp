// The handlers of received device, disk and network messages, and the
// dispatcher's direct writes. Arguments are read by position: a missing one,
// or one of another OSC type, reads as 0 or the empty text, and no message is
// refused for its arguments. A value of a member with a sending bridge goes
// through the bridge's SetFromRemote, so it is never sent back; the others
// are set plainly.
#include "lumara/remote/LumaraOscRemoteControl.h"

#include "common/ThreadChecks.h"
#include "lumara/osc/OscNdiBridges.h"
#include "lumara/osc/OscSettingsBridges.h"
#include "lumara/osc/OscVideoInputBridges.h"
#include "lumara/osc/OscPacket.h"

#include <juce_osc/juce_osc.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ctime>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace {

juce::int32 intAt(const juce::OSCMessage& message, int k)
{
    return k < message.size() && message[k].isInt32() ? message[k].getInt32() : 0;
}

juce::String textAt(const juce::OSCMessage& message, int k)
{
    return k < message.size() && message[k].isString() ? message[k].getString() : juce::String();
}

// Most significant byte first, in decimal.
juce::String ipv4Text(juce::int32 value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    return juce::String(bits >> 24) + "." + juce::String((bits >> 16) & 255u) + "." + juce::String((bits >> 8) & 255u)
           + "." + juce::String(bits & 255u);
}

// A bridge is gone only while the remote control is torn down.
template <typename Bridge, typename Value>
void applyFromRemote(const std::unique_ptr<Bridge>& bridge, Value value)
{
    if (bridge != nullptr)
        bridge->SetFromRemote(std::move(value));
}

// The C library's atoll reading (leading blanks and a sign, digits up to the
// first other character, none gives 0), held at the int64 range instead of
// overflowing.
std::int64_t decimalOf(const juce::String& text)
{
    auto p = text.getCharPointer();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    constexpr auto limit = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        const int digit = static_cast<int>(*p - '0');
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    return negative ? -value : value;
}

// Day, month from 0, full year, hour, minute, second in the computer's local
// time, daylight saving as the system has it on that day.
juce::Time localTimeOf(const juce::OSCMessage& message)
{
    std::tm fields {};
    fields.tm_mday = intAt(message, 0);
    fields.tm_mon = intAt(message, 1);
    fields.tm_year = static_cast<int>(std::max<std::int64_t>(std::int64_t(intAt(message, 2)) - 1900, INT_MIN));
    fields.tm_hour = intAt(message, 3);
    fields.tm_min = intAt(message, 4);
    fields.tm_sec = intAt(message, 5);
    fields.tm_isdst = -1;
    const std::int64_t seconds = std::mktime(&fields);
    // A year far beyond any clock would not fit in milliseconds.
    constexpr auto limit = std::numeric_limits<std::int64_t>::max() / 1000;
    return juce::Time(std::clamp(seconds, -limit, limit) * 1000);
}

} // namespace

// --- "/device/" ---

bool LumaraOscRemoteControl::HandleDeviceMessage(juce::String address, const juce::OSCMessage& message)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    using Status = LumaraInfo::ConnectionStatus;
    const auto leaf = address.substring(8);
    auto& net = network;

    if (leaf == "name")
        applyFromRemote(deviceNameBridge, textAt(message, 0));
    else if (leaf == "time_zone")
        applyFromRemote(timeZoneBridge, int(intAt(message, 0)));
    else if (leaf == "time24H")
        applyFromRemote(time24HBridge, intAt(message, 0) != 0);
    else if (leaf == "timeDateTime")
        applyFromRemote(timeDateTimeBridge, localTimeOf(message));
    else if (leaf == "brightness/buttons")
        applyFromRemote(brightnessBridge, static_cast<float>(intAt(message, 0)));
    else if (leaf.startsWith("fan"))
        applyFromRemote(fanBridge, int(intAt(message, 0)));
    else if (leaf.startsWith("usb1Role"))
        applyFromRemote(usb1RoleBridge, static_cast<LumaraInfo::UsbRoleType>(intAt(message, 0)));
    else if (leaf.startsWith("updateMode"))
        applyFromRemote(updateModeBridge, static_cast<LumaraInfo::LmrUpdateMode>(intAt(message, 0)));
    else if (leaf.startsWith("wired/"))
    {
        if (leaf.substring(6) != "status")
            return true;
        if (const auto wired = intAt(message, 0); wired != 0)
        {
            net.wiredAddress.set(ipv4Text(wired));
            net.wiredSubnetMask.set(ipv4Text(intAt(message, 1)));
            net.wiredGateway.set(ipv4Text(intAt(message, 2)));
            applyFromRemote(wiredStatusBridge, Status::connected);
        }
        else
        {
            net.wiredAddress.set({});
            net.wiredSubnetMask.set({});
            net.wiredGateway.set({});
            applyFromRemote(wiredStatusBridge, Status::notConnected);
        }
    }
    else if (leaf.startsWith("wifi/"))
    {
        if (leaf.substring(5) != "status")
            return true;
        // The enable flag is bridged for sending: applied without echo, and
        // only when the report carries it, so a short report cannot switch
        // the console's Wi-Fi off.
        if (message.size() > 7 && message[7].isInt32())
            applyFromRemote(wifiEnabledBridge, intAt(message, 7) == 1);
        const auto wifi = intAt(message, 0);
        if (intAt(message, 5) == 1)
        {
            net.wifiAddress.set({});
            net.wifiReportText.set(textAt(message, 6));
            applyFromRemote(wifiStatusBridge, Status::wirelessFlagged);
        }
        else if (wifi != 0)
        {
            net.wifiAddress.set(ipv4Text(wifi));
            net.wifiReportText.set(textAt(message, 6));
            applyFromRemote(wifiStatusBridge, Status::connected);
        }
        else
        {
            net.wifiAddress.set({});
            net.wifiReportText.set({});
            applyFromRemote(wifiStatusBridge, Status::notConnected);
        }
    }
    else if (leaf.startsWith("usbtether/"))
    {
        if (leaf.substring(10) == "status")
            net.usbTetherStatus.set(intAt(message, 0) == 1 ? Status::connected : Status::notConnected);
    }
    else if (leaf.startsWith("usb2/"))
    {
        if (leaf.substring(5) == "status")
            net.usb2Status.set(intAt(message, 0) == 1 ? Status::connected : Status::notConnected);
    }
    else if (leaf.startsWith("bt"))
    {
        const auto rest = leaf.substring(2);
        if (rest.contains("status"))
        {
            // The paired name only while the first text says a device is paired.
            bluetooth.btText1.set(textAt(message, 0).isEmpty() ? juce::String() : textAt(message, 1));
            bluetooth.btText2.set(textAt(message, 2));
        }
        else if (rest.contains("discover"))
            applyFromRemote(btDiscoverBridge, intAt(message, 0) != 0);
    }
    else if (leaf.startsWith("buttons/"))
    {
        auto rest = leaf.substring(8);
        if (rest == "numColumns")
            return true;
        const int n = Osc::parseOscAddressIndex(rest);
        if (n < 0 || n >= buttonCount)
            return true;
        auto& button = buttons[std::size_t(n)];
        if (rest == "colour")
            button.colour.set(intAt(message, 0));
        else if (rest == "flash")
            button.flash.set(intAt(message, 0) != 0);
        else
            return false;
    }
    else if (leaf.startsWith("pipLayout/"))
    {
        auto rest = leaf.substring(10);
        if (rest == "type")
        {
            // The console counts its types from 1; no number at all is "none".
            const bool given = message.size() > 0 && message[0].isInt32();
            const auto type = given ? std::int64_t(intAt(message, 0)) - 1 : -1;
            applyFromRemote(pipLayoutTypeBridge, static_cast<int>(std::max<std::int64_t>(type, INT_MIN)));
            deviceSettings.pipLayoutElements.set({});
            return true;
        }
        if (rest == "element")
            return true;
        const int n = Osc::parseOscAddressIndex(rest);
        if (n <= 0)
            return false;
        if (rest != "element")
            return true;
        if (n > maxPipLayoutPosition)
        {
            connection.Log("[Receive] picture-in-picture element " + juce::String(n) + " ignored: above "
                           + juce::String(maxPipLayoutPosition));
            return true;
        }
        auto elements = deviceSettings.pipLayoutElements.get();
        elements[n - 1] = LumaraInfo::PipLayoutElement { sourceKindOf(textAt(message, 0)), textAt(message, 1) };
        deviceSettings.pipLayoutElements.set(elements);
    }
    return true;
}

// --- "/diskStatus/" ---

// The first text names the storage; the index in the address selects
// nothing, but must be there, followed by "disk".
bool LumaraOscRemoteControl::HandleDiskStatusMessage(juce::String address, const juce::OSCMessage& message)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto rest = address.substring(12);
    auto& mediaDisk = disks[0];
    auto& recordingsDisk = disks[1];
    if (rest == "clear")
    {
        mediaDisk.Reset();
        recordingsDisk.Reset();
        return true;
    }
    if (Osc::parseOscAddressIndex(rest) == 0 || rest != "disk")
        return false;

    const auto storage = textAt(message, 0);
    DiskInfo* disk = nullptr;
    if (storage == "uSD" || storage == "EMMC")
        disk = &mediaDisk;
    else if (storage == "USB")
        disk = &recordingsDisk;
    if (disk == nullptr)
        return true;

    disk->name.set(textAt(message, 1));
    disk->size1.set(static_cast<std::uint64_t>(decimalOf(textAt(message, 2))));
    disk->size2.set(static_cast<std::uint64_t>(decimalOf(textAt(message, 3))));
    disk->present.set(true);
    return true;
}

// --- the dispatcher's direct writes ---

void LumaraOscRemoteControl::ApplyTargetLocked(const juce::OSCMessage& message)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    targetLock.set(static_cast<LumaraInfo::LockType>(intAt(message, 0)));
}

// Groups of a key, a count and that many texts; the map is replaced whole,
// and a group still open at the end is dropped. The count only says when a
// group is complete: nothing is reserved by it.
void LumaraOscRemoteControl::ApplyNdiStreams(const juce::String&, const juce::OSCMessage& message)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    NDIStreamMapBridge::StreamMap received;
    juce::String key;
    std::vector<juce::String> texts;
    std::int64_t seen = 0; // the group's texts, also those beyond what is kept
    std::int64_t expected = 0;
    bool dropped = false;

    const auto complete = [&] {
        const bool fits = seen <= std::int64_t(maxNdiStreamTexts)
                          && (received.size() < maxNdiStreamKeys || received.count(key) != 0);
        if (fits)
            received[key] = std::move(texts);
        dropped = dropped || !fits;
        texts.clear();
        seen = 0;
        key = {};
    };
    for (const auto& argument : message)
    {
        if (key.isEmpty())
        {
            if (argument.isString())
                key = argument.getString();
            continue;
        }
        if (seen == 0 && argument.isInt32())
        {
            expected = argument.getInt32();
            // A name without streams ends its group here; waiting for a text
            // would swallow the next name and lose every group after it.
            if (expected <= 0)
                complete();
            continue;
        }
        if (texts.size() < maxNdiStreamTexts)
            texts.push_back(argument.isString() ? argument.getString() : juce::String());
        if (++seen == expected)
            complete();
    }
    if (dropped)
        connection.Log("[Receive] NDI streams above " + juce::String(int(maxNdiStreamKeys)) + " names or "
                       + juce::String(int(maxNdiStreamTexts)) + " streams a name dropped");
    if (ndiStreamMapBridge != nullptr)
        ndiStreamMapBridge->ApplyReceived(std::move(received));
}

void LumaraOscRemoteControl::ApplyPipLayouts(const juce::OSCMessage& message)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    pipLayouts.set(textAt(message, 0));
}

// One line per message, in arrival order, until "clear"; the index selects
// no position.
void LumaraOscRemoteControl::ApplyShowList(const juce::String& address, const juce::OSCMessage& message)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto leaf = address.substring(10);
    if (leaf == "clear")
    {
        showList.set({});
        return;
    }
    if (Osc::parseOscAddressIndex(leaf) <= 0)
        return;
    const auto line = textAt(message, 0) + "(" + textAt(message, 1) + ")[" + textAt(message, 2) + "]["
                      + textAt(message, 3) + "]";
    const auto& list = showList.get();
    if (list.isEmpty())
    {
        if (int(line.getNumBytesAsUTF8()) <= maxShowListBytes)
            showList.set(line);
        else
            connection.Log("[Receive] show list line dropped: longer than the list may be");
        return;
    }
    const int lines = list.retainCharacters("\n").length() + 1;
    const auto bytes = list.getNumBytesAsUTF8() + 1 + line.getNumBytesAsUTF8();
    if (lines >= maxShowListLines || bytes > std::size_t(maxShowListBytes))
    {
        connection.Log("[Receive] show list full: line dropped");
        return;
    }
    showList.set(list + "\n" + line);
}

// One message per network; a name already listed keeps its place and takes
// the new values.
void LumaraOscRemoteControl::ApplyWifiAccessPoints(const juce::String& address, const juce::OSCMessage& message)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto leaf = address.substring(9);
    auto& net = network;
    if (leaf == "clear")
    {
        net.accessPoints.set({});
        return;
    }
    if (leaf == "scanComplete")
    {
        net.scanComplete();
        return;
    }

    WifiAccessPoint entry;
    entry.name = textAt(message, 0);
    entry.firstFlag = intAt(message, 1) == 1;
    entry.level = static_cast<float>(intAt(message, 2)) / 100.0f;
    entry.secondFlag = intAt(message, 4) != 0;

    auto list = net.accessPoints.get();
    const auto same = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.name == entry.name; });
    if (same != list.end())
        *same = std::move(entry);
    else if (list.size() >= maxWifiNetworks || int(entry.name.getNumBytesAsUTF8()) > maxWifiNameBytes)
    {
        connection.Log("[Receive] Wi-Fi network dropped: the list is full or its name too long");
        return;
    }
    else
        list.push_back(std::move(entry));
    net.accessPoints.set(list);
}

void LumaraOscRemoteControl::ApplyMenuSelected(const juce::OSCMessage& message)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    menuSelected.set(textAt(message, 0));
}

void LumaraOscRemoteControl::ApplyUiButtonMode(const juce::OSCMessage& message)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    uiButtonMode.set(static_cast<LumaraInfo::eButtonMode>(intAt(message, 0)));
}

void LumaraOscRemoteControl::ApplyWiredAddress(const juce::String& address, const juce::OSCMessage& message)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (wiredAddressBridge == nullptr)
        return;
    auto& wired = *wiredAddressBridge;
    auto value = wired.property.get();
    if (address == wired.prefix + "dhcp")
        value.mode = 0; // the texts stay for a later switch back to static
    else if (address == wired.prefix + "static")
    {
        value.mode = 1;
        int position = 0;
        for (auto* text :
             { &value.ipAddress, &value.subnetMask, &value.gateway, &value.primaryDns, &value.secondaryDns })
            *text = textAt(message, position++);
    }
    else
        return;
    wired.bridge->SetFromRemote(value);
}

bool LumaraOscRemoteControl::HandleVideoInMessage(juce::String address, const juce::OSCMessage& message)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    static const juce::String prefix("/videoIn/");
    if (!address.startsWith(prefix))
        return false;
    juce::String leaf = address.substring(prefix.length());
    const int number = Osc::parseOscAddressIndex(leaf);
    if (number <= 0 || number > static_cast<int>(videoSourceBridges.size()))
        return false;
    // Every value travels as a string; anything else reads as the empty text.
    const juce::String text = message.size() > 0 && message[0].isString() ? message[0].getString() : juce::String();
    return videoSourceBridges[static_cast<std::size_t>(number - 1)]->ApplyFromRemote(leaf, text);
}
