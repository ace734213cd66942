// How each value type of a synced property sits in the console tree, and the
// conversions back. The console may hold a var of any kind where a number is
// expected; every conversion here is defined for every input (JUCE's own
// (int) of a double is undefined out of range, so numbers are clamped here).
#pragma once

#include <juce_core/juce_core.h>

#include <concepts>
#include <type_traits>
#include <utility>

namespace syncvalue {

// Truncates toward zero, saturating at the 64-bit limits; NaN gives 0.
long long truncateSaturating(double v);

long long toInt64(const juce::var& v);
int toInt(const juce::var& v);
double toDouble(const juce::var& v);
float toFloat(const juce::var& v);
bool toBool(const juce::var& v);

// The leading decimal integer of a text (after white space and an optional
// sign), saturating at the int64 limits; 0 when there is none.
long long parseLeadingInteger(const juce::String& text);

// A number as JUCE writes it without a given number of decimals: six
// significant digits, general notation, a full stop whatever the locale.
juce::String formatNumber(double value);

} // namespace syncvalue

// A record value kept in the tree as one text (member pieces joined by "|").
template <typename T>
concept SyncTextRecord = requires(const T& t, const juce::String& s) {
    { t.toTreeText() } -> std::same_as<juce::String>;
    { T::fromTreeText(s) } -> std::same_as<T>;
};

template <typename T, typename Enable = void>
struct SyncValueTraits;

template <>
struct SyncValueTraits<bool>
{
    static juce::var toVar(bool v) { return juce::var(v); }
    static bool fromVar(const juce::var& v) { return syncvalue::toBool(v); }
};

template <>
struct SyncValueTraits<int>
{
    static juce::var toVar(int v) { return juce::var(v); }
    static int fromVar(const juce::var& v) { return syncvalue::toInt(v); }
};

template <>
struct SyncValueTraits<long long>
{
    static juce::var toVar(long long v) { return juce::var(static_cast<juce::int64>(v)); }
    static long long fromVar(const juce::var& v) { return syncvalue::toInt64(v); }
};

template <>
struct SyncValueTraits<float>
{
    static juce::var toVar(float v) { return juce::var(static_cast<double>(v)); }
    static float fromVar(const juce::var& v) { return syncvalue::toFloat(v); }
};

template <>
struct SyncValueTraits<double>
{
    static juce::var toVar(double v) { return juce::var(v); }
    static double fromVar(const juce::var& v) { return syncvalue::toDouble(v); }
};

template <>
struct SyncValueTraits<juce::String>
{
    static juce::var toVar(const juce::String& v) { return juce::var(v); }
    static juce::String fromVar(const juce::var& v) { return v.toString(); }
};

// Enumerations travel as their 32-bit value.
template <typename E>
struct SyncValueTraits<E, std::enable_if_t<std::is_enum_v<E>>>
{
    static_assert(sizeof(std::underlying_type_t<E>) == sizeof(int), "console enumerations are 32-bit");
    static juce::var toVar(E v) { return juce::var(static_cast<int>(v)); }
    static E fromVar(const juce::var& v) { return static_cast<E>(syncvalue::toInt(v)); }
};

template <SyncTextRecord R>
struct SyncValueTraits<R>
{
    static juce::var toVar(const R& v) { return juce::var(v.toTreeText()); }
    static R fromVar(const juce::var& v) { return R::fromTreeText(v.toString()); }
};

// A one-shot trigger's tree value: the payload var, then the flip flag (a
// bool var), both in juce::var stream form, in one memory block.
juce::MemoryBlock EncodeSignalVar(const juce::var& payload, const juce::var& flip);

// The payload and flag of a trigger value; a void payload when the var is no
// memory block or its bytes are not two well-formed vars (console bytes are
// checked before JUCE's trusting reader sees them).
std::pair<juce::var, bool> DecodeSignalVar(const juce::var& value);
