/*
 * Converts numbers and switches to the text form used in show messages and back, and sends a list
 * of such texts as one OSC message. The readers report no errors: text without a number comes back
 * as 0, so callers cannot tell it from a real zero. The functions share no state.
 */
#include "lumara/osc/OscTexts.h"

#include "lumara/osc/OscConnection.h"

#include <juce_osc/juce_osc.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <string_view>

juce::String oscFloatText(float value)
{
    // std::to_chars is the "%g" form without the locale's decimal separator.
    char text[32] {};
    const auto result = std::to_chars(text, text + sizeof(text), static_cast<double>(value), std::chars_format::general,
                                      6);
    if (result.ec != std::errc())
        return {};
    // to_chars writes no terminating zero, so the length comes from the end pointer it returns.
    return juce::String(text, static_cast<size_t>(result.ptr - text));
}

juce::String oscBoolText(bool on)
{
    return on ? "true" : "false";
}

int oscIntegerOf(const juce::String& text)
{
    const std::string utf8 = text.toStdString();
    std::string_view s(utf8);
    while (!s.empty() && (s.front() == ' ' || (s.front() >= '\t' && s.front() <= '\r')))
        s.remove_prefix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-'))
    {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    long long magnitude = 0;
    for (const char c : s)
    {
        if (c < '0' || c > '9')
            break;
        // The cap of 2^32 keeps the next multiplication far from overflow however many digits
        // follow, yet lies beyond int for both signs, so the clamp below still saturates:
        // "99999999999" stops at 4294967296 and returns 2147483647.
        magnitude = std::min(magnitude * 10 + (c - '0'), 1LL << 32);
    }
    const long long value = negative ? -magnitude : magnitude;
    return int(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

float oscFloatOf(const juce::String& text)
{
    const double value = text.getDoubleValue();
    // Unlike the integer reader this does not saturate: "1e39" gives 0.
    if (!std::isfinite(value) || std::abs(value) > double(std::numeric_limits<float>::max()))
        return 0.0f;
    return static_cast<float>(value);
}

void oscSendStrings(Osc::Connection& connection, const juce::String& address, const juce::StringArray& texts)
{
    try
    {
        juce::OSCMessage message { juce::OSCAddressPattern(address) };
        for (const auto& text : texts)
            message.addString(text);
        connection.Send(message);
    }
    catch (const std::exception&)
    {
    }
}
