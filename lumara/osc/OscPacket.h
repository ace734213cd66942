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
    // bundle and moves the position past them. Never throws: a malformed
    // packet is reported in the result and leaves the position where it was.
    // Every count in the data is held against what remains before use; a
    // string that is not valid UTF-8 makes the packet malformed.
    static ReadResult ReadElement(juce::MemoryInputStream& input, std::size_t size);
};

struct PacketWriter
{
    // False as soon as the stream refuses a write (or a blob or element
    // outgrows the int32 byte count). An empty address pattern (JUCE's form
    // of "/") is written as "/".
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
