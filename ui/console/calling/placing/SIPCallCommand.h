// The vocabulary of a call target (transport, codec and bit rate as the
// user reads them, as the console stores them and as the pages keep them)
// and the call command, the compact JSON text that starts an outgoing call
// when written into the console's sipOutgoingCallDetails.
#pragma once

#include "sync/records/CallingRecords.h"

#include <juce_core/juce_core.h>

namespace SIPUtils {

using TransportType = MxSyncTypes::SIPCalling::TransportType;
using CodecType = MxSyncTypes::SIPPhoneBookEntry::CodecType;
using Bitrate = MxSyncTypes::SIPPhoneBookEntry::Bitrate;

// The enumerators that stand for a value no table row has.
inline constexpr TransportType unknownTransport = TransportType(4);
inline constexpr CodecType unknownCodec = CodecType(5);
inline constexpr Bitrate unknownBitrate = Bitrate(7);
// A new target's choices: UDP, Opus, 128 kbit/s.
inline constexpr TransportType defaultTransport = TransportType(1);
inline constexpr CodecType defaultCodec = CodecType(0);
inline constexpr Bitrate defaultBitrate = Bitrate(4);
inline constexpr Bitrate fixedBitrate = Bitrate(3); // every codec but Opus: 64 kbit/s

// Row counts of the three tables.
inline constexpr int transportCount = 4, codecCount = 5, bitrateCount = 7;

// Captions of the enumerators; empty beyond the tables.
juce::String transportLabel(TransportType t);
juce::String codecLabel(CodecType c);
juce::String bitrateLabel(Bitrate b);
// Caption to stored value ("PCM" gives "L16", "64kbp/s" "64000"); empty for
// any other text.
juce::String TransportLabelToValue(const juce::String& label);
juce::String CodecLabelToValue(const juce::String& label);
juce::String BitrateLabelToValue(const juce::String& label);
// Stored value to enumerator; the unknown enumerator when no row matches.
TransportType transportOfValue(const juce::String& value);
CodecType codecOfValue(const juce::String& value);
Bitrate bitrateOfValue(int bitsPerSecond);

// Address forms: a SIP address holds "sip:" anywhere; a stream URL begins
// with one of the stream schemes; anything else is another console's code.
bool isSipAddress(const juce::String& address);
bool isStreamAddress(const juce::String& address);

// {"dest":...,"codec":...,"transport":...,"bitrate":n,"sip_slot":n}, with
// dest escaped as a JSON string.
juce::String sipAddressCallCommand(const juce::String& dest, const juce::String& codec, const juce::String& transport,
                                   int bitrate, int slot);
// {"dest":"kelm:<code>","sip_slot":n}; code as given.
juce::String codeCallCommand(const juce::String& code, int slot);

} // namespace SIPUtils
