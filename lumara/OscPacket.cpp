/*
 * Answers each packet call with a fixed result: reading gives a format error, writing gives false,
 * and the helpers leave their arguments untouched.
 */
#include "lumara/OscPacket.h"

// Being written.
namespace Osc {

ReadResult PacketReader::ReadElement(juce::MemoryInputStream&, std::size_t)
{
    // The error is returned as one alternative of ReadResult, not thrown.
    return juce::OSCFormatError("OSC input stream: invalid bundle element content");
}

bool PacketWriter::WriteMessage(juce::OutputStream&, const juce::OSCMessage&)
{
    return false;
}

bool PacketWriter::WriteBundle(juce::OutputStream&, const juce::OSCBundle&)
{
    return false;
}

void addOscArgument(juce::OSCMessage&, const juce::var&)
{
}

int parseOscAddressIndex(juce::String&)
{
    return 0;
}

} // namespace Osc
