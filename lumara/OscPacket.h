// The OSC 1.0 packets carried on the video console's link: the reader and
// writer of messages and bundles (tags i, f, s, b, r only), and the two
// helpers the senders and the dispatcher share.
#pragma once

#include <juce_osc/juce_osc.h>

#include <cstddef>
#include <variant>

namespace Osc {

// Nested bundles deeper than this are refused: an unbounded depth would let
// a peer overflow the reader's stack.
constexpr int maxBundleDepth = 32;

// What one element read gives: the message, the bundle, or why the bytes
// are malformed (with the reader's own texts; an address JUCE refuses gives
// JUCE's text).
using ReadResult = std::variant<juce::OSCMessage, juce::OSCBundle, juce::OSCFormatError>;

struct PacketReader
{
    // Reads exactly `size` bytes from the stream's position as one message or
    // bundle. Never throws: a malformed packet is reported in the result.
    static ReadResult ReadElement(juce::MemoryInputStream& input, std::size_t size);
};

struct PacketWriter
{
    // False as soon as the stream refuses a write.
    static bool WriteMessage(juce::OutputStream& output, const juce::OSCMessage& message);
    static bool WriteBundle(juce::OutputStream& output, const juce::OSCBundle& bundle);
};

// Appends a loosely typed value: bool and int as one int32, int64 as two
// int32 (low half first), text as a string, anything else as one float32.
void addOscArgument(juce::OSCMessage& message, const juce::var& value);

// The decimal index before the cursor's first '/' (read as atoi does, but
// saturating instead of overflowing); the cursor becomes what follows that
// '/', or empty when there is none.
int parseOscAddressIndex(juce::String& cursor);

} // namespace Osc
