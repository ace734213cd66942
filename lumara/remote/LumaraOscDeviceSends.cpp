// The device, network and service senders and commands. Each builds one
// message (two for the brightness) and hands it to the link; the result is
// not looked at, and nothing is queued or retried.
#include "lumara/remote/LumaraOscRemoteControl.h"

#include "common/ThreadChecks.h"

#include <juce_osc/juce_osc.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace {

void addArgument(juce::OSCMessage& message, int value)
{
    message.addInt32(static_cast<juce::int32>(value));
}

void addArgument(juce::OSCMessage& message, const juce::String& text)
{
    message.addString(text);
}

// Builds and sends one message. JUCE's message types throw on an invalid
// address and on allocation failure; then nothing is sent.
template <typename... Args>
void sendMessage(Osc::Connection& connection, const juce::String& address, const Args&... args)
{
    try
    {
        juce::OSCMessage message { juce::OSCAddressPattern(address) };
        (addArgument(message, args), ...);
        connection.Send(message);
    }
    catch (const std::exception&)
    {
    }
}

// The value plus one, without the overflow at the top of the range (the
// console counts from 1).
int plusOne(int value)
{
    return value == INT_MAX ? INT_MAX : value + 1;
}

// Truncated toward zero; a value outside the int range (or NaN) has no
// integer, so it is held at the range's ends (NaN as 0) instead of being
// undefined.
int truncatedToInt(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}

std::mutex& factoryResetCodeMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<juce::String()>& factoryResetCodeSource()
{
    static std::function<juce::String()> source;
    return source;
}

// The setting's text as an int32: optional blanks around one decimal number
// with an optional minus sign, nothing else.
std::optional<juce::int32> factoryResetCode()
{
    juce::String text;
    {
        std::lock_guard<std::mutex> lock(factoryResetCodeMutex());
        if (!factoryResetCodeSource())
            return std::nullopt;
        text = factoryResetCodeSource()();
    }
    const std::string digits = text.trim().toStdString();
    if (digits.empty())
        return std::nullopt;
    juce::int32 code = 0;
    const auto* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, code);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return code;
}

} // namespace

void LumaraOscRemoteControl::SetFactoryResetCodeSource(std::function<juce::String()> source)
{
    std::lock_guard<std::mutex> lock(factoryResetCodeMutex());
    factoryResetCodeSource() = std::move(source);
}

bool LumaraOscRemoteControl::HasFactoryResetCode()
{
    return factoryResetCode().has_value();
}

bool LumaraOscRemoteControl::SendButton(int index, bool value)
{
    juce::OSCMessage message("/device/button");
    message.addInt32(index);
    message.addInt32(value ? 1 : 0);
    return connection.Send(message);
}

// --- property senders ---

void LumaraOscRemoteControl::SendDeviceName(const juce::String& name)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    sendMessage(connection, "/device/name", name);
}

// The computer's local date and time, month from 0, as the console reads it
// back; its own time zone plays no part.
void LumaraOscRemoteControl::SendTimeDateTime(const juce::Time& time)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    sendMessage(connection, "/device/timeDateTime", time.getDayOfMonth(), time.getMonth(), time.getYear(),
                time.getHours(), time.getMinutes(), time.getSeconds());
}

void LumaraOscRemoteControl::SendTime24H(bool on)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    sendMessage(connection, "/device/time24H", on ? 1 : 0);
}

void LumaraOscRemoteControl::SendTimeZone(int zone)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    sendMessage(connection, "/device/time_zone", zone);
}

// One level for the display and the buttons alike, display first.
void LumaraOscRemoteControl::SendBrightness(float brightness)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const int level = truncatedToInt(brightness);
    sendMessage(connection, "/device/brightness/display", level);
    sendMessage(connection, "/device/brightness/buttons", level);
}

void LumaraOscRemoteControl::SendUsb1Role(LumaraInfo::UsbRoleType role)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    sendMessage(connection, "/device/usb1Role", static_cast<int>(role));
}

void LumaraOscRemoteControl::SendPipLayoutType(int type)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    sendMessage(connection, "/device/pipLayout/type", plusOne(type));
}

void LumaraOscRemoteControl::SendUpdateMode(LumaraInfo::LmrUpdateMode mode)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    sendMessage(connection, "/device/updateMode", static_cast<int>(mode));
}

void LumaraOscRemoteControl::SendWifiEnabled(bool on)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    sendMessage(connection, on ? "/wifiAPs/enable" : "/wifiAPs/disable");
}

void LumaraOscRemoteControl::SendBtDiscover(bool on)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    sendMessage(connection, "/device/bt/discover", on ? 1 : 0);
}

// --- commands ---

// Sends the element, then keeps it in the model's map; nothing is bridged on
// the map, so storing it sends nothing more. Runs on the emitting thread.
void LumaraOscRemoteControl::OnSendPipLayoutElement(const std::pair<int, LumaraInfo::PipLayoutElement>& element)
{
    const auto& [position, value] = element;
    sendMessage(connection, "/device/pipLayout/" + juce::String(std::int64_t(position) + 1) + "/element",
                sourceKindName(value.kind), value.text);

    auto elements = deviceSettings.pipLayoutElements.get();
    elements[position] = value;
    deviceSettings.pipLayoutElements.set(elements);
}

void LumaraOscRemoteControl::OnTimeGet()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    sendMessage(connection, "/device/timeGet");
}

void LumaraOscRemoteControl::OnRefresh()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    sendMessage(connection, "/device/refresh");
}

void LumaraOscRemoteControl::OnBtUnpair()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    sendMessage(connection, "/device/bt/unpair");
}

void LumaraOscRemoteControl::OnWifiScan()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    sendMessage(connection, "/wifiAPs/scan");
}

// The key travels as a value of the message only; the link's log shows it
// as "***".
void LumaraOscRemoteControl::OnWifiConnect(const std::pair<juce::String, juce::String>& networkAndKey)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    sendMessage(connection, "/wifiAPs/connect", networkAndKey.first, networkAndKey.second);
}

// The network the console last reported joining.
void LumaraOscRemoteControl::OnWifiDelete()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    sendMessage(connection, "/wifiAPs/delete", network.wifiReportText.get());
}

void LumaraOscRemoteControl::OnEraseMedia()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    sendMessage(connection, "/device/eraseMedia");
}

void LumaraOscRemoteControl::OnEjectMedia()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    sendMessage(connection, "/device/ejectMedia");
}

void LumaraOscRemoteControl::OnEraseRecordings()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    sendMessage(connection, "/device/eraseRecordings");
}

void LumaraOscRemoteControl::OnEjectRecordings()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    sendMessage(connection, "/device/ejectRecordings");
}

void LumaraOscRemoteControl::OnRequestShow()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    sendMessage(connection, "/show");
}

// The stored layouts are forgotten without a notice first, so the answer is
// a change (and reaches every listener) even when it repeats them.
void LumaraOscRemoteControl::OnRequestPipLayouts()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    pipLayouts = std::remove_reference_t<decltype(pipLayouts)>();
    sendMessage(connection, "/pipLayouts");
}

void LumaraOscRemoteControl::OnLoadShow(const juce::String& name)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (name == "__DefaultShow__")
        sendMessage(connection, "/show/loaddefault");
    else
        sendMessage(connection, "/show/load", juce::String(), name);
}

// Without the installation's code the console is not asked at all.
void LumaraOscRemoteControl::OnFactoryReset()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (const auto code = factoryResetCode())
        sendMessage(connection, "/factoryReset", static_cast<int>(*code));
}
