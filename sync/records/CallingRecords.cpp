/*
 * Binds the calling part of the synced tree to typed members and translates its texts. Each
 * constructor hands its members the client, a node path, a property name and a default;
 * registrations, call slots and phone-book entries add an index that picks one node among several
 * on the same path. Three tables serve pairs of converters between enumeration values and what is
 * stored for them. A slot's state text is read by three free functions that share one bounded JSON
 * step, so a refused text ends as Idle, 0 or an empty string.
 */
#include "sync/records/CallingRecords.h"

#include "common/JsonVar.h"
#include "common/RefusedTextNotices.h"
#include "sync/tree/Vocabulary.h"

#include <string_view>

using namespace SyncIds;

namespace MxSyncTypes {

namespace {
using Path = std::vector<juce::Identifier>;
}

// All three members get the same r, so registration 1 reads its index, details and flag from one
// SIPREGISTRATION node below SIPCALLING.
SIPRegistration::SIPRegistration(SyncMultiClient& c, int r)
    : sipRegistrationIndex(c, r, Path { SIPCALLING, SIPREGISTRATION }, SyncIds::sipRegistrationIndex, 0),
      sipRegistrationDetails(c, r, Path { SIPCALLING, SIPREGISTRATION }, SyncIds::sipRegistrationDetails, juce::String()),
      sipRegistrationIsRegistered(c, r, Path { SIPCALLING, SIPREGISTRATION }, SyncIds::sipRegistrationIsRegistered, false)
{
}

// The registrations are optionals because SIPRegistration has no default constructor and needs its
// number; they stay empty while this list runs.
SIPCalling::SIPCalling(SyncMultiClient& c)
    : sipCallHostingEnabled(c, Path { SIPCALLING }, SyncIds::sipCallHostingEnabled, false),
      sipCallHostingToggleEnabled(c, Path { SIPCALLING }, SyncIds::sipCallHostingToggleEnabled, false),
      sipKelmCode(c, Path { SIPCALLING }, SyncIds::sipKelmCode, juce::String()),
      sipIncomingCallAccept(c, Path { SIPCALLING }, SyncIds::sipIncomingCallAccept, juce::String()),
      sipIncomingCallDetails(c, Path { SIPCALLING }, SyncIds::sipIncomingCallDetails, juce::String()),
      sipOutgoingCallDetails(c, Path { SIPCALLING }, SyncIds::sipOutgoingCallDetails, juce::String()),
      sipSlotPendingCallSetup(c, Path { SIPCALLING }, SyncIds::sipSlotPendingCallSetup, 0),
      sipHeartbeat(c, Path { SIPCALLING }, SyncIds::sipHeartbeat, false),
      sipCallRating(c, Path { SIPCALLING }, SyncIds::sipCallRating, juce::String())
{
    // The registrations come first in the record but are filled here; they
    // hang under SIPCALLING, which the members above have made sure exists.
    for (size_t i = 0; i < registrations.size(); ++i)
        registrations[i].emplace(c, static_cast<int>(i));
}

SIPCalling::~SIPCalling()
{
    // The array is declared first, so left alone it would be destroyed last, after the members it
    // was filled behind. Resetting it in the destructor body removes the registrations before any
    // other member goes, the highest index first.
    for (size_t i = registrations.size(); i-- > 0;)
        registrations[i].reset();
}

// The twelve members share slot number s below SIPCALLSLOTS. sipSlotCallState holds the raw text,
// not a CallStateType; parseSipSlotCallState turns it into one.
SIPCallSlot::SIPCallSlot(SyncMultiClient& c, int s)
    : sipCallSlotId(c, s, Path { SIPCALLSLOTS }, SyncIds::sipCallSlotId, 0),
      sipSlotCallState(c, s, Path { SIPCALLSLOTS }, SyncIds::sipSlotCallState, juce::String()),
      sipSlotCallUUID(c, s, Path { SIPCALLSLOTS }, SyncIds::sipSlotCallUUID, juce::String()),
      sipSlotCallAddress(c, s, Path { SIPCALLSLOTS }, SyncIds::sipSlotCallAddress, juce::String()),
      sipSlotCallQuality(c, s, Path { SIPCALLSLOTS }, SyncIds::sipSlotCallQuality, 0),
      sipSlotCallJitter(c, s, Path { SIPCALLSLOTS }, SyncIds::sipSlotCallJitter, 0.0f),
      sipSlotCallBitrate(c, s, Path { SIPCALLSLOTS }, SyncIds::sipSlotCallBitrate, 0.0f),
      sipSlotCallPacketLoss(c, s, Path { SIPCALLSLOTS }, SyncIds::sipSlotCallPacketLoss, 0.0f),
      sipSlotCallDisconnect(c, s, Path { SIPCALLSLOTS }, SyncIds::sipSlotCallDisconnect, false),
      sipSlotCallExtend(c, s, Path { SIPCALLSLOTS }, SyncIds::sipSlotCallExtend, false),
      sipSlotCallIsHost(c, s, Path { SIPCALLSLOTS }, SyncIds::sipSlotCallIsHost, false),
      sipSlotCallMode(c, s, Path { SIPCALLSLOTS }, SyncIds::sipSlotCallMode, 0)
{
}

// ordinal says which child node the members address, while key is only handed to phoneBookIdx, in
// the place where the others take their default. The two may differ: an entry at ordinal 0 can
// have key 7.
SIPPhoneBookEntry::SIPPhoneBookEntry(SyncMultiClient& c, const Path& path, int ordinal, int key)
    : phoneBookCallAddress(c, ordinal, path, SyncIds::phoneBookCallAddress, juce::String()),
      phoneBookIdx(c, ordinal, path, SyncIds::phoneBookIdx, key),
      phoneBookCallType(c, ordinal, path, SyncIds::phoneBookCallType, 0),
      entryName(c, ordinal, path, SyncIds::entryName, juce::String()),
      transportType(c, ordinal, path, SyncIds::transportType, juce::String()),
      codecType(c, ordinal, path, SyncIds::codecType, juce::String()),
      bitRate(c, ordinal, path, SyncIds::bitRate, 0)
{
}

SIPPhoneBookEntries::SIPPhoneBookEntries(SyncMultiClient& c)
    : SyncArray::Indexed<SIPPhoneBookEntry>(c, Path { SIPPHONEBOOKARRAY, SIPPHONEBOOK }, phoneBookIdx)
{
}

namespace {
// The position in the table is the enumeration value, so entry 3, "tls", is TransportTls. The
// converters use the literal count 4; a new transport needs the enumerator, the text and both
// bounds changed together.
const char* const transportTexts[] = { "auto", "udp", "tcp", "tls" };
// Same order as CodecType, and the spelling is matched exactly: "opus" is known, "Opus" is not.
const char* const codecTexts[] = { "opus", "G722", "PCMA", "PCMU", "L16" };
// Bitrate has no named enumerators, so the position here is the only meaning of a step: step 3 is
// 64000.
const int bitrates[] = { 8000, 16000, 32000, 64000, 128000, 256000, 510000 };
} // namespace

juce::String transportTypeText(SIPCalling::TransportType t)
{
    // An enumeration with underlying type int can carry any int, for example one cast from a
    // stored number. The range test keeps 4 or -1 from indexing outside the table.
    const int i = static_cast<int>(t);
    return i >= 0 && i < 4 ? juce::String(transportTexts[i]) : juce::String();
}

std::optional<SIPCalling::TransportType> parseTransportType(const juce::String& text)
{
    for (int i = 0; i < 4; ++i)
        if (text == transportTexts[i])
            return static_cast<SIPCalling::TransportType>(i);
    // An unknown text is not mapped to TransportAuto, so the caller can tell it from a stored
    // "auto".
    return std::nullopt;
}

juce::String codecTypeText(SIPPhoneBookEntry::CodecType c)
{
    const int i = static_cast<int>(c);
    // The last valid value is 4, "L16"; 5 already gives the empty string.
    return i >= 0 && i < 5 ? juce::String(codecTexts[i]) : juce::String();
}

std::optional<SIPPhoneBookEntry::CodecType> parseCodecType(const juce::String& text)
{
    for (int i = 0; i < 5; ++i)
        if (text == codecTexts[i])
            return static_cast<SIPPhoneBookEntry::CodecType>(i);
    return std::nullopt;
}

int bitsPerSecond(SIPPhoneBookEntry::Bitrate b)
{
    const int i = static_cast<int>(b);
    // Step 4 gives 128000 and step 7 gives 0. No table entry is 0, so that result can't be
    // mistaken for a rate.
    return i >= 0 && i < 7 ? bitrates[i] : 0;
}

std::optional<SIPPhoneBookEntry::Bitrate> bitrateOf(int bps)
{
    // Only exact rates match, with no rounding to the nearest step: 64000 gives step 3, 48000
    // gives nothing.
    for (int i = 0; i < 7; ++i)
        if (bitrates[i] == bps)
            return static_cast<SIPPhoneBookEntry::Bitrate>(i);
    return std::nullopt;
}

} // namespace MxSyncTypes

namespace {

using State = MxSyncTypes::SIPCallSlot::CallStateType;

State stateOfName(const juce::String& name)
{
    if (name == "Connecting")
        return State::Connecting;
    if (name == "Active")
        return State::Active;
    if (name == "Expiring")
        return State::Expiring;
    // An empty, unknown or differently cased name ends here, as does "Idle" itself.
    return State::Idle;
}

} // namespace

namespace {

// The JSON object of a state text within the bounds, else nothing.
std::optional<juce::var> parsedStateObject(const juce::String& state, RefusedTextNotices& notices)
{
    // The two reason functions pass any text straight in, so plain words such as "Active" must
    // stop here, before the JSON reader and the notices see them.
    if (!state.startsWithChar('{'))
        return std::nullopt;
    static constexpr JsonSource from { "a call slot's state from the console", "the slot reads as idle" };
    auto parsed = readOutsideJson(state, peerTextLimits, from, notices);
    // An engaged result is always an object, so the callers can ask for members without a test of
    // their own.
    if (!parsed.has_value() || parsed->getDynamicObject() == nullptr)
        return std::nullopt;
    return parsed;
}

} // namespace

MxSyncTypes::SIPCallSlot::CallStateType parseSipSlotCallState(const juce::String& state, RefusedTextNotices& notices)
{
    // Plain words must branch off first: parsedStateObject returns nothing for them, which would
    // turn "Active" into Idle.
    if (!state.startsWithChar('{'))
        return stateOfName(state);
    const auto parsed = parsedStateObject(state, notices);
    if (!parsed.has_value())
        return State::Idle;
    // A missing "state" member gives a void var, whose text is empty and so reads as Idle.
    // {"state":"Active"} gives Active.
    return stateOfName(parsed->getProperty("state", juce::var()).toString());
}

int parseSipSlotCallReason(const juce::String& state, RefusedTextNotices& notices)
{
    const auto parsed = parsedStateObject(state, notices);
    if (!parsed.has_value())
        return 0;
    const auto reason = parsed->getProperty("reason", juce::var()).toString();
    static constexpr const char* reasons[] = { "404 Not Found", "408 Request Timeout", "486 Rejected", "Remote drop",
                                               "Local drop" };
    // The first match wins and the code is its position plus one, leaving 0 for no match. "Call
    // ended: 486 Rejected" matches at i = 2 and gives 3. Reordering the table would change the
    // returned codes.
    for (int i = 0; i < 5; ++i)
        if (reason.contains(reasons[i]))
            return i + 1;
    return 0;
}

juce::String sipSlotCallReasonText(const juce::String& state, RefusedTextNotices& notices)
{
    const auto parsed = parsedStateObject(state, notices);
    // An object without a "reason" also gives an empty string, so the result doesn't tell that
    // case from a refused text.
    return parsed.has_value() ? parsed->getProperty("reason", juce::var()).toString() : juce::String();
}

namespace MxSyncTypes {

namespace {
// Made on first use: the node names are themselves statics of another file.
const std::vector<juce::Identifier>& advancedPath()
{
    // A function-local static is initialised once, even when threads race to it, and the returned
    // reference stays valid until the program's static objects are destroyed.
    static const std::vector<juce::Identifier> path { SIPADVANCED };
    return path;
}
} // namespace

// All members sit on the one SIPADVANCED node and take no index. They are constructed in the
// header's declaration order whatever this list says, so keep the two in step.
SIPAdvanced::SIPAdvanced(SyncMultiClient& c)
    : forceCodecChoice(c, advancedPath(), SyncIds::forceCodecChoice, false),
      enableVideoStream(c, advancedPath(), SyncIds::enableVideoStream, false),
      enableRFCDuplication(c, advancedPath(), SyncIds::enableRFCDuplication, false),
      incomingNameFilter(c, advancedPath(), SyncIds::incomingNameFilter, false),
      usbNumberPad(c, advancedPath(), SyncIds::usbNumberPad, false),
      nonHTTPSInterface(c, advancedPath(), SyncIds::nonHTTPSInterface, false),
      autoReconnect(c, advancedPath(), SyncIds::autoReconnect, false),
      incomingAudioRouting(c, advancedPath(), SyncIds::incomingAudioRouting, juce::String()),
      dtmfMode(c, advancedPath(), SyncIds::dtmfMode, juce::String()),
      kelmCallQuality(c, advancedPath(), SyncIds::kelmCallQuality, juce::String()),
      receiveJitterBufferMin(c, advancedPath(), SyncIds::receiveJitterBufferMin, 0),
      receiveJitterBufferMax(c, advancedPath(), SyncIds::receiveJitterBufferMax, 0),
      sipWebPassword(c, advancedPath(), SyncIds::sipWebPassword, juce::String()),
      sipAccountRegister(c, advancedPath(), SyncIds::sipAccountRegister, juce::String()),
      sipAccountUsername(c, advancedPath(), SyncIds::sipAccountUsername, juce::String()),
      sipAccountPassword(c, advancedPath(), SyncIds::sipAccountPassword, juce::String()),
      sipAccountAuthUsername(c, advancedPath(), SyncIds::sipAccountAuthUsername, juce::String()),
      sipAccountDomain(c, advancedPath(), SyncIds::sipAccountDomain, juce::String()),
      sipAccountProxyAddress(c, advancedPath(), SyncIds::sipAccountProxyAddress, juce::String()),
      sipAccountTransport(c, advancedPath(), SyncIds::sipAccountTransport, juce::String()),
      sipNATTraversalMode(c, advancedPath(), SyncIds::sipNATTraversalMode, juce::String()),
      sipNATTraversalServer(c, advancedPath(), SyncIds::sipNATTraversalServer, juce::String()),
      sipNATTraversalUsername(c, advancedPath(), SyncIds::sipNATTraversalUsername, juce::String()),
      sipNATTraversalPassword(c, advancedPath(), SyncIds::sipNATTraversalPassword, juce::String()),
      sipUnitName(c, advancedPath(), SyncIds::sipUnitName, juce::String())
{
}

} // namespace MxSyncTypes
