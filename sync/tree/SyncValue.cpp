/*
 * Turns vars of any kind into numbers and flags without undefined casts, and packs or unpacks
 * trigger values. Integer results go through toInt64, which saturates doubles and parses text;
 * DecodeSignalVar checks both stored vars before JUCE reads them.
 */
#include "sync/tree/SyncValue.h"

#include "sync/wire/SyncWire.h"

#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>

namespace syncvalue {

long long truncateSaturating(double v)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(v))
        return 0;
    // This is 2^63, as LLONG_MAX itself has no exact double; hence >=, since 2^63 is already one
    // too many.
    if (v >= 9.2233720368547758e18)
        return LLONG_MAX;
    if (v <= -9.2233720368547758e18)
        return LLONG_MIN;
    return static_cast<long long>(v);
}

long long parseLeadingInteger(const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }
    unsigned long long magnitude = 0;
    bool saturated = false;
    for (;;)
    {
        const auto c = *p;
        if (c < '0' || c > '9')
            break;
        const unsigned digit = static_cast<unsigned>(c - '0');
        // Tests whether the next step would overflow before taking it. Later digits are still
        // consumed, but the flag decides the result.
        if (magnitude > (ULLONG_MAX - digit) / 10)
            saturated = true;
        else
            magnitude = magnitude * 10 + digit;
        ++p;
    }
    // The negative side reaches one further than the positive. Negating while unsigned avoids
    // signed overflow: "-12 dB" gives 0 - 12, which wraps and casts to -12.
    if (negative)
        return (saturated || magnitude > static_cast<unsigned long long>(LLONG_MAX) + 1) ? LLONG_MIN
                                                                                        : static_cast<long long>(0 - magnitude);
    return (saturated || magnitude > static_cast<unsigned long long>(LLONG_MAX)) ? LLONG_MAX : static_cast<long long>(magnitude);
}

long long toInt64(const juce::var& v)
{
    if (v.isInt())
        return static_cast<int>(v);
    if (v.isInt64())
        return static_cast<juce::int64>(v);
    if (v.isBool())
        return static_cast<bool>(v) ? 1 : 0;
    if (v.isDouble())
        return truncateSaturating(static_cast<double>(v));
    if (v.isString())
        return parseLeadingInteger(v.toString());
    return 0;
}

int toInt(const juce::var& v)
{
    // Clamped from 64 bits, so 3000000000 becomes 2147483647 instead of wrapping negative.
    const long long x = toInt64(v);
    return static_cast<int>(std::clamp<long long>(x, INT_MIN, INT_MAX));
}

double toDouble(const juce::var& v)
{
    if (v.isInt() || v.isInt64() || v.isDouble() || v.isBool())
        return static_cast<double>(v);
    if (v.isString())
        return v.toString().getDoubleValue();
    return 0.0;
}

float toFloat(const juce::var& v)
{
    const double d = toDouble(v);
    // A finite 1e300 becomes FLT_MAX; infinities and NaN pass through unchanged.
    if (std::isfinite(d) && std::abs(d) > FLT_MAX)
        return d > 0 ? FLT_MAX : -FLT_MAX;
    return static_cast<float>(d);
}

bool toBool(const juce::var& v)
{
    if (v.isBool())
        return static_cast<bool>(v);
    if (v.isInt() || v.isInt64())
        return toInt64(v) != 0;
    // Compared without truncating, so the double 0.5 is true, while the text "0.5" is false
    // because its leading integer is 0.
    if (v.isDouble())
        return static_cast<double>(v) != 0.0;
    if (v.isString())
    {
        const auto text = v.toString();
        return parseLeadingInteger(text) != 0 || text.trim().equalsIgnoreCase("true");
    }
    return false;
}

juce::String formatNumber(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    if (result.ec != std::errc())
        return "0";
    // to_chars writes no terminator, so the length has to be passed.
    return juce::String(buffer, static_cast<size_t>(result.ptr - buffer));
}

} // namespace syncvalue

juce::MemoryBlock EncodeSignalVar(const juce::var& payload, const juce::var& flip)
{
    juce::MemoryOutputStream out;
    payload.writeToStream(out);
    juce::var(static_cast<bool>(flip)).writeToStream(out);
    return out.getMemoryBlock();
}

std::pair<juce::var, bool> DecodeSignalVar(const juce::var& value)
{
    const auto* block = value.getBinaryData();
    // Callers can't tell this result from a stored void payload with a false flag.
    if (block == nullptr)
        return { juce::var(), false };

    const auto* bytes = static_cast<const std::uint8_t*>(block->getData());
    const size_t size = block->getSize();
    size_t payloadSize = 0, flipSize = 0;
    // The two vars lie back to back with no separator: the first check yields the payload's size,
    // which is where the second starts. It runs only if the first passed.
    if (syncwire::validateVar(bytes, size, payloadSize) != syncwire::Verdict::ok
        || syncwire::validateVar(bytes + payloadSize, size - payloadSize, flipSize) != syncwire::Verdict::ok)
        return { juce::var(), false };

    // Reads the block in place without copying, and ends after the two checked vars, so trailing
    // bytes are ignored.
    juce::MemoryInputStream in(bytes, payloadSize + flipSize, false);
    juce::var payload = juce::var::readFromStream(in);
    const bool flip = syncvalue::toBool(juce::var::readFromStream(in));
    return { payload, flip };
}
