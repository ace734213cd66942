// The console's calling state (Parlo, over SIP): the service, its account
// registrations, the call slots and the phone book, and the reading of a
// slot's state text.
#pragma once

#include "common/RefusedTextNotices.h"
#include "sync/tree/SyncArray.h"
#include "sync/tree/SyncProperty.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

namespace MxSyncTypes {

struct SIPRegistration
{
    SIPRegistration(SyncMultiClient& client, int registration);

    SyncProperty<int> sipRegistrationIndex;
    SyncProperty<juce::String> sipRegistrationDetails;
    SyncProperty<bool> sipRegistrationIsRegistered;
};

struct SIPCalling
{
    // Stored as text in a phone-book entry's transportType.
    enum TransportType : int
    {
        TransportAuto = 0,
        TransportUdp = 1,
        TransportTcp = 2,
        TransportTls = 3
    };

    explicit SIPCalling(SyncMultiClient& client);
    ~SIPCalling();
    SIPCalling(const SIPCalling&) = delete;
    SIPCalling& operator=(const SIPCalling&) = delete;

    std::array<std::optional<SIPRegistration>, 2> registrations;
    SyncProperty<bool> sipCallHostingEnabled;
    SyncProperty<bool> sipCallHostingToggleEnabled;
    SyncProperty<juce::String> sipKelmCode;
    SyncSignal<juce::String> sipIncomingCallAccept;
    SyncSignal<juce::String> sipIncomingCallDetails;
    SyncSignal<juce::String> sipOutgoingCallDetails;
    SyncProperty<int> sipSlotPendingCallSetup;
    SyncSignal<bool> sipHeartbeat;
    SyncSignal<juce::String> sipCallRating;
};

struct SIPCallSlot
{
    enum CallStateType : int
    {
        Idle = 0,
        Connecting = 1,
        Active = 2,
        Expiring = 3
    };

    SIPCallSlot(SyncMultiClient& client, int slot);
    SIPCallSlot(const SIPCallSlot&) = delete;
    SIPCallSlot& operator=(const SIPCallSlot&) = delete;

    SyncProperty<int> sipCallSlotId;
    SyncProperty<juce::String> sipSlotCallState;
    SyncProperty<juce::String> sipSlotCallUUID;
    SyncProperty<juce::String> sipSlotCallAddress;
    SyncProperty<int> sipSlotCallQuality;
    SyncProperty<float> sipSlotCallJitter;
    SyncProperty<float> sipSlotCallBitrate;
    SyncProperty<float> sipSlotCallPacketLoss;
    SyncSignal<bool> sipSlotCallDisconnect;
    SyncSignal<bool> sipSlotCallExtend;
    SyncProperty<bool> sipSlotCallIsHost;
    SyncProperty<int> sipSlotCallMode;
};

// One child of SIPPHONEBOOKARRAY, keyed by phoneBookIdx.
struct SIPPhoneBookEntry
{
    enum CodecType : int
    {
        CodecOpus = 0,
        CodecG722 = 1,
        CodecPCMA = 2,
        CodecPCMU = 3,
        CodecL16 = 4
    };
    enum Bitrate : int
    {
    };
    enum CallType : int
    {
    };

    SIPPhoneBookEntry(SyncMultiClient& client, const std::vector<juce::Identifier>& path, int ordinal, int key);

    SyncProperty<juce::String> phoneBookCallAddress;
    SyncProperty<int> phoneBookIdx;
    SyncProperty<int> phoneBookCallType;
    SyncProperty<juce::String> entryName;
    SyncProperty<juce::String> transportType;
    SyncProperty<juce::String> codecType;
    SyncProperty<int> bitRate;
};

struct SIPPhoneBookEntries : SyncArray::Indexed<SIPPhoneBookEntry>
{
    explicit SIPPhoneBookEntries(SyncMultiClient& client);
};

// The tree texts of the phone-book enumerations; unknown values give "" and
// unknown texts nothing.
juce::String transportTypeText(SIPCalling::TransportType t);
std::optional<SIPCalling::TransportType> parseTransportType(const juce::String& text);
juce::String codecTypeText(SIPPhoneBookEntry::CodecType c);
std::optional<SIPPhoneBookEntry::CodecType> parseCodecType(const juce::String& text);
// Bits per second of a bit-rate step (0 to 6), and back; 0 / nothing when unknown.
int bitsPerSecond(SIPPhoneBookEntry::Bitrate b);
std::optional<SIPPhoneBookEntry::Bitrate> bitrateOf(int bitsPerSecond);

} // namespace MxSyncTypes

// A slot's state from its text: "Connecting", "Active" or "Expiring" (exact,
// case-sensitive), either plain or as the member "state" of a JSON object;
// anything else is Idle. A text that begins with "{" is read as JSON within
// the consoles' text limits (peerTextLimits: 64 KiB, 64 levels); one
// refused is Idle, and notices says so.
MxSyncTypes::SIPCallSlot::CallStateType parseSipSlotCallState(const juce::String& state,
                                                              RefusedTextNotices& notices = refusedTextNotices());

namespace MxSyncTypes {

// The console's SIP client settings (SIPADVANCED), in the console's order.
// The console owns and applies them; the advanced calling settings edit them.
struct SIPAdvanced
{
    explicit SIPAdvanced(SyncMultiClient& client);
    SIPAdvanced(const SIPAdvanced&) = delete;
    SIPAdvanced& operator=(const SIPAdvanced&) = delete;

    SyncProperty<bool> forceCodecChoice;
    SyncProperty<bool> enableVideoStream;
    SyncProperty<bool> enableRFCDuplication;
    SyncProperty<bool> incomingNameFilter;
    SyncProperty<bool> usbNumberPad;
    SyncProperty<bool> nonHTTPSInterface;
    SyncProperty<bool> autoReconnect;
    SyncProperty<juce::String> incomingAudioRouting;
    SyncProperty<juce::String> dtmfMode;
    SyncProperty<juce::String> kelmCallQuality;
    SyncProperty<int> receiveJitterBufferMin;
    SyncProperty<int> receiveJitterBufferMax;
    SyncSignal<juce::String> sipWebPassword;
    SyncProperty<juce::String> sipAccountRegister;
    SyncProperty<juce::String> sipAccountUsername;
    SyncProperty<juce::String> sipAccountPassword;
    SyncProperty<juce::String> sipAccountAuthUsername;
    SyncProperty<juce::String> sipAccountDomain;
    SyncProperty<juce::String> sipAccountProxyAddress;
    SyncProperty<juce::String> sipAccountTransport;
    SyncProperty<juce::String> sipNATTraversalMode;
    SyncProperty<juce::String> sipNATTraversalServer;
    SyncProperty<juce::String> sipNATTraversalUsername;
    SyncProperty<juce::String> sipNATTraversalPassword;
    SyncProperty<juce::String> sipUnitName;
};

} // namespace MxSyncTypes
// Why a slot's last call ended, from the member "reason" of a JSON state
// text (substrings, case-sensitive, in this order): 1 "404 Not Found",
// 2 "408 Request Timeout", 3 "486 Rejected", 4 "Remote drop", 5 "Local
// drop", else 0. Plain words and texts parseSipSlotCallState refuses give 0.
int parseSipSlotCallReason(const juce::String& state, RefusedTextNotices& notices = refusedTextNotices());
// The member "reason" of a JSON state text as it stands, read as
// parseSipSlotCallState reads it; empty for plain words and refused texts.
juce::String sipSlotCallReasonText(const juce::String& state, RefusedTextNotices& notices = refusedTextNotices());
