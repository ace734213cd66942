// The session-side model of one device: every setting and status value the
// pages bind to, for every device family side by side. A record's chains use
// only the members of its own kind; the others keep what they hold.
//
// Moving a record (done only while the session fills its pool) gives every
// property new, empty signals and moves its value; plain signals take their
// slots along and scoped connections their link. So a record is linked to
// its device object only once it stands in the pool.
#pragma once

#include "lumara/model/LumaraInfo.h"
#include "lumara/model/LumaraTypes.h"
#include "records/ConsoleModels.h"
#include "records/ConsoleTypes.h"
#include "records/ProcessingRecords.h"
#include "records/UsbMicrophoneTypes.h"
#include "records/WirelessTypes.h"
#include "records/ZarnexParams.h"
#include "session/BaseSessionInfo.h"
#include "session/LazyLumaraInfo.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>

class CommsInputDevice;
class CommsTargeteable;

// Mirror of one Core Audio input object.
struct InputGainInfo
{
    Property_Base<float> inputGain { 0.0f };
    Property_Base<float> inputGainMin { 0.0f };
    Property_Base<float> inputGainMax { 0.0f };
    Property_Base<float> inputGainStep { 1.0f };
    Property_Base<bool> hasInputGain { false };

    InputGainInfo() = default;
    InputGainInfo(InputGainInfo&&) = default;
    InputGainInfo& operator=(InputGainInfo&&) = default;
};

struct QuillonPlusSessionInfo
{
    Property_Base<bool> processingSwitch1 { false };
    Property_Base<bool> processingSwitch2 { false };
    sigslot::signal_st<> processingRequest; // forwarded to the device
    sigslot::scoped_connection processingRequestLink;
    sigslot::signal_st<bool> processingResult; // the device's answer: stored or not
    sigslot::scoped_connection processingResultLink;

    QuillonPlusSessionInfo() = default;
    QuillonPlusSessionInfo(QuillonPlusSessionInfo&&) = default;
    QuillonPlusSessionInfo& operator=(QuillonPlusSessionInfo&&) = default;
};

// Shared by the three console kinds.
struct ConsoleSessionInfo
{
    Property_Base<bool> consoleFlag { false };
    Property_Base<bool> commsActive { false };
    Property_Base<TransferModeType> transferMode {};
    Property_Base<juce::String> consoleText; // the console's storage path
    Property_Base<OutputMultiModeType> outputMultiMode {};
    Property_Base<int> consoleValue { 0 };

    ConsoleSessionInfo() = default;
    ConsoleSessionInfo(ConsoleSessionInfo&&) = default;
    ConsoleSessionInfo& operator=(ConsoleSessionInfo&&) = default;
};

// One console channel (input source).
struct ConsoleChannelInfo
{
    Property_Base<float> channelLevel { 0.0f };
    Property_Base<bool> channelSwitch1 { false };
    Property_Base<bool> channelSwitch2 { false };
    Property_Base<bool> channelSwitch3 { false };
    Property_Base<int> channelValue1 { 0 };
    Property_Base<int> channelValue2 { 0 };
    Property_Base<int> channelValue3 { 0 };
    Property_Base<int> channelValue4 { 0 };
    Property_Base<int> channelValue5 { 65535 };

    ConsoleChannelInfo() = default;
    ConsoleChannelInfo(ConsoleChannelInfo&&) = default;
    ConsoleChannelInfo& operator=(ConsoleChannelInfo&&) = default;
};

struct MixaraSessionInfo
{
    std::array<ConsoleChannelInfo, 20> channels;
    std::array<ChannelProcessingProperties, 10> processing;
    std::array<Property_Base<MxSyncTypes::EqParam::EQParamMode>, 3> eqModes {};

    MixaraSessionInfo() = default;
    MixaraSessionInfo(MixaraSessionInfo&&) = default;
    MixaraSessionInfo& operator=(MixaraSessionInfo&&) = default;
};

struct TidelInputPair
{
    Property_Base<bool> on { false };
    Property_Base<unsigned char> value { 0 };

    TidelInputPair() = default;
    TidelInputPair(TidelInputPair&&) = default;
    TidelInputPair& operator=(TidelInputPair&&) = default;
};

struct TidelSessionInfo
{
    Property_Base<bool> tidelSwitch1 { false };
    Property_Base<MxSyncTypes::MiscSystemTypes::PresenterSoftwareType> presenterSoftware {};
    Property_Base<bool> tidelSwitch2 { false };
    Property_Base<WirelessMicrophoneType> wirelessMicrophoneType { WirelessMicrophoneType(-1) };
    Property_Base<WirelessDeviceTypes::LevelmateMode> levelmateMode { WirelessDeviceTypes::LevelmateMode(2) };
    Property_Base<bool> tidelSwitch3 { false };
    std::array<TidelInputPair, 7> inputPairs;
    std::array<ConsoleChannelInfo, 8> channels;
    std::array<ChannelProcessingProperties, 8> processing;
    std::array<Property_Base<MxSyncTypes::EqParam::EQParamMode>, 3> eqModes {};

    TidelSessionInfo() = default;
    TidelSessionInfo(TidelSessionInfo&&) = default;
    TidelSessionInfo& operator=(TidelSessionInfo&&) = default;
};

// Every member of a record but the video console's model, which is reset on
// its own way (see SessionInfo).
struct SessionInfoValues
{
    Property_Base<juce::String> name;
    Property_Base<bool> connected { false };
    BaseSessionInfo::UID uid;
    juce::String serialNumber;
    FirmwareVersion firmwareVersion = FirmwareVersion::unknown();
    std::array<Property_Base<HighPassFiltrable>, 2> highPass {};
    std::array<AllAudioFxParams, 2> zarnexFx;
    std::array<InputGainInfo, 2> audioInputGain;
    std::array<InputControlInfo, 2> inputControl;
    DepthSparklePunchInfo depthSparklePunch;
    Property_Base<unsigned char> wirelessStatus { 0 };
    Property_Base<unsigned int> deviceTime { 0 };
    Property_Base<unsigned char> backlightLevel { 0 };
    Property_Base<WirelessDeviceTypes::OutputGainMode> outputGainMode {};
    Property_Base<WirelessDeviceTypes::CoarseGain> coarseGain {};
    Property_Base<WirelessDeviceTypes::CoarseGain> secondCoarseGain {};
    Property_Base<WirelessDeviceTypes::OutputFineGain> outputFineGain {};
    Property_Base<WirelessDeviceTypes::OutputPresetGain> outputPresetGain {};
    Property_Base<unsigned char> receiverSetting { 0 };
    Property_Base<unsigned char> safetyChannel { 0 };
    Property_Base<unsigned char> recordingQuality { 0 };
    Property_Base<WirelessDeviceTypes::LEDsBrightnessType> ledBrightness { WirelessDeviceTypes::LEDsBrightnessType(223) };
    Property_Base<unsigned char> lavGain { 0 };
    Property_Base<bool> transmitterSwitch { false };
    Property_Base<MassStorageState> massStorageState { massStorageOff };
    Property_Base<juce::String> massStorageVolume;
    bool massStorageFlag = false;
    Property_Base<WirelessDeviceTypes::LevelmateMode> levelmateMode { WirelessDeviceTypes::LevelmateMode(2) };
    Property_Base<unsigned char> levelmateLevel { 20 };
    Property_Base<unsigned char> pairingValue { 0 };
    Property_Base<unsigned short> transmitterProductId { 0 };
    Property_Base<WirelessDeviceTypes::PairingState> pairingState {};
    Property_Base<WirelessDeviceTypes::PairingState> secondPairingState {};
    Property_Base<bool> pairingSwitch { true };
    Property_Base<bool> deviceSwitch { false };
    Property_Base<WirelessDeviceTypes::ButtonModeType> buttonMode {};
    Property_Base<WirelessTxDeviceTypes::RecordingModeType> recordingMode {};
    Property_Base<VesperRxTypes::RoutingType> routing {};
    Property_Base<int> receiverValueA { 0 };
    Property_Base<int> receiverValueB { 0 };
    Property_Base<bool> chargeCaseSwitch1 { false };
    Property_Base<VesperRxTypes::FrameRate> timecodeFrameRate {};
    Property_Base<bool> chargeCaseSwitch2 { false };
    Property_Base<unsigned int> chargeCaseValue { 0 };
    Property_Base<unsigned char> chargeCaseByte { 0 };
    Property_Base<bool> chargeCaseSwitch3 { false };
    Property_Base<bool> chargeCaseSwitch4 { false };
    Property_Base<juce::String> chargeCaseText;
    Property_Base<bool> dropoutEnabled { true };
    Property_Base<bool> timeoutEnabled { false };
    Property_Base<bool> lockMute { false };
    Property_Base<unsigned char> dropoutValue1 { 0 };
    Property_Base<unsigned char> dropoutValue2 { 0 };
    Property_Base<unsigned char> dropoutValue3 { 0 };
    Property_Base<WirelessDeviceTypes::NoiseReductionMode> noiseReduction {};
    sigslot::signal_st<> vesperRequest; // forwarded to a Vesper receiver
    sigslot::scoped_connection vesperRequestLink;
    Property_Base<KarstMiniTypes::ChannelModeType> karstMiniChannelMode {};
    std::array<Property_Base<bool>, 3> sable2Switch {};
    std::array<Property_Base<bool>, 2> orcaGammaSwitch {};
    std::array<Property_Base<bool>, 2> orcaBetaSwitch {};
    std::array<Property_Base<bool>, 2> orcaAlphaSwitch {};
    QuillonPlusSessionInfo quillonPlus;
    std::array<Property_Base<bool>, 2> brambleUsbSwitch {};
    Property_Base<bool> linnetSwitch { false };
    ConsoleSessionInfo console;
    Property_Base<juce::String> consoleLabel; // not linked to the device object
    MixaraSessionInfo mixara;
    TidelSessionInfo tidel;
    Property_Base<juce::String> lumaraSoftwareVersion;
    Property_Base<juce::String> lumaraAddress;
    Property_Base<LumaraTransportType> lumaraTransport { LumaraTransportType(3) };
    Property_Base<LumaraBoardConfig::Model> lumaraModel { LumaraBoardConfig::Model(3) };
    sigslot::signal_st<> lumaraConnectRequest;
    sigslot::signal_st<> lumaraDisconnectRequest;
    sigslot::signal_st<> lumaraConnected;
    sigslot::signal_st<juce::String> lumaraDisconnected;
    Property_Base<bool> lumaraOnline { false };
    // The record's links to its video console's device object: they end
    // with the device object, and the pages' slots on the same signals stay.
    std::vector<sigslot::scoped_connection> lumaraLinks;

    SessionInfoValues();
    SessionInfoValues(SessionInfoValues&&);
    SessionInfoValues& operator=(SessionInfoValues&&);
    ~SessionInfoValues();
};

struct SessionInfo : SessionInfoValues
{
    // Some 6,000 values: building one is the bulk of a record's cost, so it
    // is made when the record first serves a video console, and the
    // session's fallback record does not rebuild it on each miss.
    LazyLumaraInfo lumara;

    // Out of line: building and destroying the record's members instantiates
    // every property's signals, which would otherwise be done again in every
    // file that names a record.
    SessionInfo();
    SessionInfo(SessionInfo&&);
    // Values move over without a signal; the target keeps its property slots.
    SessionInfo& operator=(SessionInfo&&);
    ~SessionInfo();
};
