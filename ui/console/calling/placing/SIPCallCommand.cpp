/*
 * Converts a call target between captions, stored values and enumerators through fixed tables, and
 * writes the JSON text that places a call. A table's row number is the enumerator's integer value,
 * so a caption is found by index and an enumerator by searching for its caption. Input that
 * matches no row comes back as an empty string or the unknown enumerator, which callers have to
 * check for. No function keeps state, so the order of calls does not matter.
 */
#include "ui/console/calling/placing/SIPCallCommand.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace SIPUtils {

namespace {

// The unknown enumerators equal the row counts (4, 5 and 7), so adding a row to a table means
// moving both its count and its unknown enumerator.
const char* const transportLabels[transportCount] = { "Auto", "UDP", "TCP", "TLS" };
const char* const codecLabels[codecCount] = { "Opus", "G722", "G711a", "G711u", "PCM" };
const char* const bitrateLabels[bitrateCount] = { "8kbp/s",   "16kbp/s",  "32kbp/s", "64kbp/s",
                                                  "128kbp/s", "256kbp/s", "510kbp/s" };
const char* const streamSchemes[] = { "rtsp://", "icecast://", "rtsps://", "icecasts://" };

// The match is exact and case-sensitive: "TLS" gives 3 in the transport table, "tls" gives -1.
template <size_t N>
int rowOfLabel(const char* const (&labels)[N], const juce::String& label)
{
    for (size_t i = 0; i < N; ++i)
        if (label == labels[i])
            return int(i);
    return -1;
}

template <size_t N>
juce::String labelOfRow(const char* const (&labels)[N], int row)
{
    // The range check is what makes the unknown enumerators read as empty: unknownCodec is 5 and
    // the codec rows end at 4.
    return row >= 0 && row < int(N) ? juce::String(labels[row]) : juce::String();
}

// The writer takes UTF-8 with its length, so a NUL inside a text stays.
void writeString(rapidjson::Writer<rapidjson::StringBuffer>& w, const juce::String& s)
{
    w.String(s.toRawUTF8(), rapidjson::SizeType(s.getNumBytesAsUTF8()));
}

} // namespace

juce::String transportLabel(TransportType t)
{
    return labelOfRow(transportLabels, int(t));
}
juce::String codecLabel(CodecType c)
{
    return labelOfRow(codecLabels, int(c));
}
juce::String bitrateLabel(Bitrate b)
{
    return labelOfRow(bitrateLabels, int(b));
}

juce::String TransportLabelToValue(const juce::String& label)
{
    const int row = rowOfLabel(transportLabels, label);
    // The row has to be checked before the cast, since -1 is no enumerator.
    return row < 0 ? juce::String() : MxSyncTypes::transportTypeText(TransportType(row));
}
juce::String CodecLabelToValue(const juce::String& label)
{
    const int row = rowOfLabel(codecLabels, label);
    return row < 0 ? juce::String() : MxSyncTypes::codecTypeText(CodecType(row));
}
juce::String BitrateLabelToValue(const juce::String& label)
{
    const int row = rowOfLabel(bitrateLabels, label);
    return row < 0 ? juce::String() : juce::String(MxSyncTypes::bitsPerSecond(Bitrate(row)));
}

TransportType transportOfValue(const juce::String& value)
{
    return MxSyncTypes::parseTransportType(value).value_or(unknownTransport);
}
CodecType codecOfValue(const juce::String& value)
{
    return MxSyncTypes::parseCodecType(value).value_or(unknownCodec);
}
Bitrate bitrateOfValue(int bps)
{
    return MxSyncTypes::bitrateOf(bps).value_or(unknownBitrate);
}

bool isSipAddress(const juce::String& address)
{
    return address.contains("sip:");
}

bool isStreamAddress(const juce::String& address)
{
    for (const auto* scheme : streamSchemes)
        if (address.startsWith(scheme))
            return true;
    return false;
}

// Codec and transport are written as given, so the caller passes stored values such as "L16", not
// captions such as "PCM".
juce::String sipAddressCallCommand(const juce::String& dest, const juce::String& codec, const juce::String& transport,
                                   int bitrate, int slot)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("dest");
    writeString(w, dest);
    w.Key("codec");
    writeString(w, codec);
    w.Key("transport");
    writeString(w, transport);
    w.Key("bitrate");
    w.Int(bitrate);
    w.Key("sip_slot");
    w.Int(slot);
    w.EndObject();
    // GetSize counts bytes, which is the length fromUTF8 expects; a character count would cut off
    // non-ASCII addresses.
    return juce::String::fromUTF8(buffer.GetString(), int(buffer.GetSize()));
}

juce::String codeCallCommand(const juce::String& code, int slot)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("dest");
    // The prefix marks the destination as a code: "AB12CD" on slot 2 gives
    // {"dest":"kelm:AB12CD","sip_slot":2}.
    writeString(w, "kelm:" + code);
    w.Key("sip_slot");
    w.Int(slot);
    w.EndObject();
    return juce::String::fromUTF8(buffer.GetString(), int(buffer.GetSize()));
}

} // namespace SIPUtils
