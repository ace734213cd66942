// The audio mixer's receive path: which family and form an address has,
// which bridge its leaf names, and the value its argument gives. Addresses
// compare as text, case-sensitive; wildcards are plain characters, so they
// match no name.
#include "lumara/mixer/AudioMixerOscRemoteControl.h"

#include "common/ThreadChecks.h"
#include "lumara/osc/OscPacket.h"
#include "lumara/mixer/MixerLeaves.h"

#include <juce_osc/juce_osc.h>

#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace ml = mixer_leaves;
using Mixer = AudioMixerOscRemoteControl;

namespace {

using Args = const juce::OSCArgument*;

// The argument at `at` as T. Only T's own OSC type counts (int32 for
// switches, integers and enumerations, float32 for floats, a string for the
// name): a missing argument or one of another type gives none, and the
// property stays as it is rather than taking a zero.
template <typename T>
std::optional<T> valueOf(Args args, int numArgs, int at)
{
    if (at < 0 || at >= numArgs)
        return std::nullopt;
    const auto& argument = args[at];
    if constexpr (std::is_same_v<T, float>)
        return argument.isFloat32() ? std::optional<T>(argument.getFloat32()) : std::nullopt;
    else if constexpr (std::is_same_v<T, std::string>)
        return argument.isString() ? std::optional<T>(argument.getString().toStdString()) : std::nullopt;
    else
    {
        if (!argument.isInt32())
            return std::nullopt;
        const auto number = argument.getInt32();
        if constexpr (std::is_same_v<T, bool>)
            return number != 0;
        else
            return static_cast<T>(number); // the low bits of a narrower integer; an enumeration's number unchecked
    }
}

std::optional<int> indexArgument(Args args, int numArgs, int at)
{
    if (at >= numArgs || !args[at].isInt32())
        return std::nullopt;
    return args[at].getInt32();
}

juce::String textArgument(Args args, int numArgs, int at)
{
    if (at >= numArgs || !args[at].isString())
        return {};
    return args[at].getString();
}

template <typename Record, typename Bridges, typename T>
void apply(const ml::Value<Record, Bridges, T>& value, Bridges& bridges, Args args, int numArgs, int valueArg)
{
    auto& bridge = bridges.*value.bridge;
    if (bridge == nullptr)
        return;
    if (auto received = valueOf<T>(args, numArgs, valueArg))
        bridge->SetFromRemote(std::move(*received));
}

// The arguments of an action are not read.
template <typename Record, typename Bridges>
void apply(const ml::Action<Record, Bridges>& action, Bridges& bridges, Args, int, int)
{
    if (auto& bridge = bridges.*action.bridge)
        bridge->EmitFromRemote();
}

// The first key, in key order, whose text is exactly leaf.
std::optional<int> keyOf(const Mixer::LeafNames& table, const juce::String& leaf)
{
    for (const auto& [key, text] : table)
        if (text == leaf)
            return key;
    return std::nullopt;
}

// Hands the value to the bridge of leaf; false when the table has no such
// leaf.
template <typename Row, std::size_t N, typename Bridges>
bool applyLeaf(const Mixer::LeafNames& table, const std::array<Row, N>& rows, Bridges& bridges,
               const juce::String& leaf, Args args, int numArgs, int valueArg)
{
    const auto key = keyOf(table, leaf);
    if (!key)
        return false;
    for (const auto& row : rows)
        if (row.key == *key)
        {
            std::visit([&](const auto& carried) { apply(carried, bridges, args, numArgs, valueArg); }, row.carried);
            return true;
        }
    return false;
}

// What follows "<family>/" in address; none for an address of another form.
std::optional<juce::String> pathAfter(const juce::String& address, const char* family)
{
    if (!address.startsWith(family))
        return std::nullopt;
    // The family names are ASCII: one character per byte.
    const auto rest = address.getCharPointer() + static_cast<int>(std::strlen(family));
    if (*rest != '/')
        return std::nullopt;
    return juce::String(rest + 1);
}

// The source a path's number segment names (counted from 1), rest becoming
// what follows the segment. A segment without digits or beyond the int range
// (which the parse holds at the range's ends) names no source.
int sourceOfSegment(juce::String& rest)
{
    const int number = Osc::parseOscAddressIndex(rest);
    return number > 0 ? number - 1 : -1;
}

// The text before the first "/" of rest, rest becoming what follows it;
// without a "/" the name is empty and rest stays.
juce::String nameSegment(juce::String& rest)
{
    const int slash = rest.indexOfChar('/');
    if (slash < 0)
        return {};
    auto name = rest.substring(0, slash);
    rest = rest.substring(slash + 1);
    return name;
}

} // namespace

bool AudioMixerOscRemoteControl::HandleOscMessage(const juce::String& address, const juce::OSCMessage& message)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const Args args = message.begin();
    const int n = message.size();

    // The exact forms carry the source index (from 0) and the names as
    // arguments; an index that is missing or no int32 names no source.
    if (address == ml::sourceFamily)
    {
        const auto source = indexArgument(args, n, 0);
        return source && HandleAudioSource(*source, textArgument(args, n, 1), args, n, 2);
    }
    if (address == ml::wirelessFamily)
    {
        const auto source = indexArgument(args, n, 0);
        return source && HandleWirelessAudioSource(*source, textArgument(args, n, 1), args, n, 2);
    }
    if (address == ml::usbHostingFamily)
    {
        const auto source = indexArgument(args, n, 0);
        return source && HandleUsbHostingAudioSource(*source, textArgument(args, n, 1), args, n, 2);
    }
    if (address == ml::processingFamily)
    {
        const auto source = indexArgument(args, n, 0);
        return source && HandleAudioProcessing(*source, textArgument(args, n, 1), textArgument(args, n, 2), args, n, 3);
    }
    if (address == ml::submixFamily)
    {
        const auto source = indexArgument(args, n, 1);
        return source && HandleSubmix(textArgument(args, n, 0), *source, textArgument(args, n, 2), args, n, 3);
    }
    if (address == ml::masterFamily)
        return HandleMasterAudioProcessing(textArgument(args, n, 0), textArgument(args, n, 1), args, n, 2);

    // The path forms count the sources from 1, as the senders write them;
    // the value is the first argument.
    if (auto rest = pathAfter(address, ml::sourceFamily))
    {
        const int source = sourceOfSegment(*rest);
        return HandleAudioSource(source, *rest, args, n, 0);
    }
    if (auto rest = pathAfter(address, ml::wirelessFamily))
    {
        const int source = sourceOfSegment(*rest);
        return HandleWirelessAudioSource(source, *rest, args, n, 0);
    }
    if (auto rest = pathAfter(address, ml::usbHostingFamily))
    {
        const int source = sourceOfSegment(*rest);
        return HandleUsbHostingAudioSource(source, *rest, args, n, 0);
    }
    if (auto rest = pathAfter(address, ml::processingFamily))
    {
        const int source = sourceOfSegment(*rest);
        const auto block = nameSegment(*rest);
        return HandleAudioProcessing(source, block, *rest, args, n, 0);
    }
    if (auto rest = pathAfter(address, ml::submixFamily))
    {
        const auto bus = nameSegment(*rest);
        const int source = sourceOfSegment(*rest);
        return HandleSubmix(bus, source, *rest, args, n, 0);
    }
    if (auto rest = pathAfter(address, ml::masterFamily))
    {
        const auto block = nameSegment(*rest);
        return HandleMasterAudioProcessing(block, *rest, args, n, 0);
    }
    return false;
}

bool AudioMixerOscRemoteControl::HandleAudioSource(int sourceIndex, const juce::String& leaf, Args args, int numArgs,
                                                   int valueArg)
{
    if (sourceIndex < 0 || sourceIndex >= int(sourceBridges.size()))
        return false;
    return applyLeaf(sourceLeafNames, ml::sourceRows, *sourceBridges[std::size_t(sourceIndex)], leaf, args, numArgs,
                     valueArg);
}

bool AudioMixerOscRemoteControl::HandleWirelessAudioSource(int sourceIndex, const juce::String& leaf, Args args,
                                                           int numArgs, int valueArg)
{
    if (sourceIndex < firstWirelessSource || sourceIndex > lastWirelessSource
        || sourceIndex >= int(sourceBridges.size()))
        return false;
    auto& set = sourceBridges[std::size_t(sourceIndex)]->wireless;
    return set != nullptr && applyLeaf(wirelessLeafNames, ml::wirelessRows, *set, leaf, args, numArgs, valueArg);
}

bool AudioMixerOscRemoteControl::HandleUsbHostingAudioSource(int sourceIndex, const juce::String& leaf, Args args,
                                                             int numArgs, int valueArg)
{
    if (sourceIndex < firstUsbHostingSource || sourceIndex > lastUsbHostingSource
        || sourceIndex >= int(sourceBridges.size()))
        return false;
    auto& set = sourceBridges[std::size_t(sourceIndex)]->usbHosting;
    return set != nullptr && applyLeaf(usbHostingLeafNames, ml::usbHostingRows, *set, leaf, args, numArgs, valueArg);
}

bool AudioMixerOscRemoteControl::HandleAudioProcessing(int sourceIndex, const juce::String& block,
                                                       const juce::String& leaf, Args args, int numArgs, int valueArg)
{
    if (sourceIndex < 0 || sourceIndex >= int(sourceBridges.size()))
        return false;
    auto& processing = *sourceBridges[std::size_t(sourceIndex)]->processing;
    bool matched = false;
    bool applied = false;
    ml::forEachBlock([&](const auto& each) {
        if (matched || block != each.name)
            return;
        matched = true;
        applied = applyLeaf(this->*each.leaves, *each.rows, processing.*each.group, leaf, args, numArgs, valueArg);
    });
    return applied;
}

bool AudioMixerOscRemoteControl::HandleSubmix(const juce::String& bus, int sourceIndex, const juce::String& leaf,
                                              Args args, int numArgs, int valueArg)
{
    const auto send = keyOf(busNames, bus);
    if (!send || sourceIndex < 0 || sourceIndex >= int(sourceBridges.size()))
        return false;
    auto& mixes = sourceBridges[std::size_t(sourceIndex)]->mixes;
    if (*send < 0 || *send >= int(mixes.size()))
        return false;
    return applyLeaf(sendLeafNames, ml::sendRows, *mixes[std::size_t(*send)], leaf, args, numArgs, valueArg);
}

bool AudioMixerOscRemoteControl::HandleMasterAudioProcessing(const juce::String& block, const juce::String& leaf,
                                                             Args args, int numArgs, int valueArg)
{
    if (block == ml::masterCompBlock)
        return levelonBridges != nullptr
               && applyLeaf(compLeafNames, ml::compRows, *levelonBridges, leaf, args, numArgs, valueArg);
    if (block == ml::masterDelayBlock)
        return delayBridges != nullptr
               && applyLeaf(delayLeafNames, ml::delayRows, *delayBridges, leaf, args, numArgs, valueArg);
    return false;
}
