// The links between a record's session-side model and its device object:
// one table per device family (see session/ChainSupport.h), which both
// chains.link, right after the device object is built, and chains.unlink,
// before it is destroyed, walk. Families that share parts compose the shared
// tables. What is no plain link is a rule, defined beside its family's links.
#pragma once

#include "devices/UsbMicrophones.h"
#include "devices/WirelessDevices.h"
#include "engine/CommsInputDevice.h"
#include "session/ChainSupport.h"
#include "session/SessionInfo.h"
#include "sync/MixaraStudio.h"
#include "sync/Tidel.h"

#include <tuple>
#include <vector>

namespace chains {

// An element of one array with the same element of another.
inline constexpr auto sameElement = std::tuple { both(self, self) };

// --- wireless units: every slot of a linked record member goes at unchain ----

inline constexpr auto wirelessBaseLinks = std::tuple {
    oneWay(&WirelessDevice::status, &SessionInfo::wirelessStatus),
    both(&WirelessDevice::clock, &SessionInfo::deviceTime),
    both(&WirelessDevice::name, &SessionInfo::name),
    both(&WirelessDevice::statusSwitch, &SessionInfo::deviceSwitch),
};

inline constexpr auto receiverLinks = std::tuple_cat(wirelessBaseLinks, std::tuple {
    both(&WirelessRxDevice::outputGainMode, &SessionInfo::outputGainMode),
    both(&WirelessRxDevice::coarseGain, &SessionInfo::coarseGain),
    both(&WirelessRxDevice::outputFineGain, &SessionInfo::outputFineGain),
    both(&WirelessRxDevice::outputPresetGain, &SessionInfo::outputPresetGain),
    both(&WirelessRxDevice::setting, &SessionInfo::receiverSetting),
});

inline constexpr auto transmitterLinks = std::tuple_cat(wirelessBaseLinks, std::tuple {
    both(&WirelessTxDevice::recordingFormat, &SessionInfo::recordingQuality),
    both(&WirelessTxDevice::txSwitch, &SessionInfo::transmitterSwitch),
});

inline constexpr auto levelmateLinks = std::tuple {
    both(&WirelessLevelmate::levelmateMode, &SessionInfo::levelmateMode),
    both(&WirelessLevelmate::levelmateLevel, &SessionInfo::levelmateLevel),
};

inline constexpr auto ledBrightnessLinks = std::tuple {
    both(&WirelessLEDsBrightness::ledsBrightness, &SessionInfo::ledBrightness),
};

// Always and button recording are uncompressed: recordingQuality springs back
// to 1 while the mode is 1 or 3.
void forceUncompressedRecording(WirelessRecMode& device, SessionInfo& info);
void endForcedUncompressedRecording(WirelessRecMode* device, SessionInfo& info);

inline constexpr auto recordingModeLinks = std::tuple {
    // Before the link, so the record's first copy of the mode applies it.
    rule(&forceUncompressedRecording, &endForcedUncompressedRecording),
    both(&WirelessRecMode::recordingMode, &SessionInfo::recordingMode),
};

// The record's vesperRequest makes the receiver send its timecode setting; at
// most one forwarder a record (kept in vesperRequestLink).
void forwardTimecodeRequest(VesperRx& device, SessionInfo& info);
void endTimecodeRequestForward(VesperRx* device, SessionInfo& info);

inline constexpr auto airlet2RxLinks = family(Drop::all, receiverLinks, std::tuple {
    both(&Airlet2Rx::buttonMode, &SessionInfo::buttonMode),
    both(&Airlet2Rx::backlight, &SessionInfo::backlightLevel),
    both(&Airlet2Rx::safetyChannel, &SessionInfo::safetyChannel),
});

inline constexpr auto airlet2TxLinks = family(Drop::all, transmitterLinks, recordingModeLinks, std::tuple {
    both(&Airlet2Tx::buttonMode, &SessionInfo::buttonMode),
    both(&Airlet2Tx::lavGain, &SessionInfo::lavGain),
    both(&Airlet2Tx::ledsBrightness, &SessionInfo::ledBrightness),
});

inline constexpr auto minnowRxLinks = family(Drop::all, receiverLinks, levelmateLinks, ledBrightnessLinks, std::tuple {
    both(&MinnowRx::pairingState1, &SessionInfo::pairingState),
    both(&MinnowRx::pairingState2, &SessionInfo::secondPairingState),
    both(&MinnowRx::ownSetting, &SessionInfo::pairingValue),
    both(&MinnowRx::ownSwitch, &SessionInfo::pairingSwitch),
});

inline constexpr auto minnowTxLinks = family(Drop::all, transmitterLinks, levelmateLinks, ledBrightnessLinks);

// The receiver's safety channel stays unlinked.
inline constexpr auto vesperRxLinks = family(Drop::all, receiverLinks,
    std::tuple {
        both(&VesperRx::pairingState1, &SessionInfo::pairingState),
        both(&VesperRx::pairingState2, &SessionInfo::secondPairingState),
        both(&VesperRx::backlight, &SessionInfo::backlightLevel),
    },
    levelmateLinks,
    std::tuple {
        both(&VesperRx::inChargeCase, &SessionInfo::chargeCaseSwitch4),
        both(&VesperRx::chargeCaseId, &SessionInfo::chargeCaseText),
        both(&VesperRx::buttonMode, &SessionInfo::buttonMode),
        both(&VesperRx::routing, &SessionInfo::routing),
        both(&VesperRx::intValueB, &SessionInfo::receiverValueA),
        both(&VesperRx::intValueA, &SessionInfo::receiverValueB),
        both(&VesperRx::switchA, &SessionInfo::chargeCaseSwitch1),
        both(&VesperRx::frameRate, &SessionInfo::timecodeFrameRate),
        both(&VesperRx::switchB, &SessionInfo::chargeCaseSwitch2),
        both(&VesperRx::value, &SessionInfo::chargeCaseValue),
        both(&VesperRx::ownSetting, &SessionInfo::chargeCaseByte),
        both(&VesperRx::switchC, &SessionInfo::chargeCaseSwitch3),
        rule(&forwardTimecodeRequest, &endTimecodeRequestForward),
    });

// The Vesper receiver proper has a high-pass filter; the Airlet 3 receiver,
// the same class, has none.
inline constexpr auto vesperRxWithFilterLinks = family(Drop::all, vesperRxLinks, std::tuple {
    both(&VesperRx::highPass, item(&SessionInfo::highPass, 0), Drop::postChange),
});

inline constexpr auto vesperTxLinks = family(Drop::all, transmitterLinks, levelmateLinks, ledBrightnessLinks,
    recordingModeLinks,
    std::tuple {
        both(&VesperTx::inChargeCase, &SessionInfo::chargeCaseSwitch4),
        both(&VesperTx::chargeCaseId, &SessionInfo::chargeCaseText),
        both(&VesperTx::dropoutEnabled, &SessionInfo::dropoutEnabled),
        both(&VesperTx::buttonMode, &SessionInfo::buttonMode),
        both(&VesperTx::timeoutEnabled, &SessionInfo::timeoutEnabled),
        both(&VesperTx::highPass, item(&SessionInfo::highPass, 0), Drop::postChange),
    });

inline constexpr auto sedgeLinks = family(Drop::all, transmitterLinks, levelmateLinks, ledBrightnessLinks,
    recordingModeLinks,
    std::tuple {
        both(&Sedge::dropoutEnabled, &SessionInfo::dropoutEnabled),
        both(&Sedge::buttonMode, &SessionInfo::buttonMode),
        both(&Sedge::timeoutEnabled, &SessionInfo::timeoutEnabled),
        both(&Sedge::lockMute, &SessionInfo::lockMute),
        both(&Sedge::dropoutValue1, &SessionInfo::dropoutValue1),
        both(&Sedge::dropoutValue2, &SessionInfo::dropoutValue2),
        both(&Sedge::dropoutValue3, &SessionInfo::dropoutValue3),
        both(&Sedge::highPass, item(&SessionInfo::highPass, 0), Drop::postChange),
    });

inline constexpr auto pipitRxLinks = family(Drop::all, receiverLinks, std::tuple {
    both(&PipitRx::pairingState1, &SessionInfo::pairingState),
    both(&PipitRx::pairingState2, &SessionInfo::secondPairingState),
    both(&PipitRx::ledsBrightness, &SessionInfo::ledBrightness),
    both(&PipitRx::routing, &SessionInfo::routing),
    // coarseGain a second time: the record ends with the first channel's
    // gain, and a change of it goes to both device properties.
    both(&PipitRx::coarseGain1, &SessionInfo::coarseGain),
    both(&PipitRx::coarseGain2, &SessionInfo::secondCoarseGain),
});

inline constexpr auto corvidIIRxLinks = family(Drop::all, receiverLinks);
inline constexpr auto corvidIITxLinks = family(Drop::all, transmitterLinks);

// Nothing a page sets in a Pipit transmitter's record reaches the object.
inline constexpr std::tuple<> pipitTxLinks {};

// --- USB microphones and the interface: the record member's post-change
// slots go at unchain --------------------------------------------------------

inline constexpr auto inputControlLinks = std::tuple {
    both(&InputControlInfo::inputSwitch, &InputControlInfo::inputSwitch),
    both(&InputControlInfo::inputLevel, &InputControlInfo::inputLevel),
};

inline constexpr auto fxParameterLinks = std::tuple {
    both(&AllAudioFxParams::compressor, &AllAudioFxParams::compressor),
    both(&AllAudioFxParams::noiseGate, &AllAudioFxParams::noiseGate),
    both(&AllAudioFxParams::airglow, &AllAudioFxParams::airglow),
    both(&AllAudioFxParams::deepwell, &AllAudioFxParams::deepwell),
};

// The record's applyRequest re-emits the device's (kept in the record's
// applyLink, so chaining again replaces it).
void forwardApplyRequest(AllAudioFxParams& device, AllAudioFxParams& record);
void endApplyRequestForward(AllAudioFxParams* device, AllAudioFxParams& record);

inline constexpr auto zarnexFxLinks =
    std::tuple_cat(fxParameterLinks, std::tuple { rule(&forwardApplyRequest, &endApplyRequestForward) });

// macroGroup is not linked.
inline constexpr auto depthSparklePunchLinks = std::tuple {
    both(&DepthSparklePunchInfo::depth, &DepthSparklePunchInfo::depth),
    both(&DepthSparklePunchInfo::sparkle, &DepthSparklePunchInfo::sparkle),
    both(&DepthSparklePunchInfo::punch, &DepthSparklePunchInfo::punch),
    both(&DepthSparklePunchInfo::advanced, &DepthSparklePunchInfo::advanced),
    both(&DepthSparklePunchInfo::processing, &DepthSparklePunchInfo::processing),
};

// The record's processingRequest makes the microphone send its command.
void forwardProcessingRequest(QuillonPlus& device, SessionInfo& info);
void endProcessingRequestForward(QuillonPlus* device, SessionInfo& info);

inline constexpr auto karstMiniLinks = family(Drop::postChange, std::tuple {
    both(&KarstMini::channelMode, &SessionInfo::karstMiniChannelMode),
    part(item(&KarstMini::inputControl, 0), item(&SessionInfo::inputControl, 0), inputControlLinks),
    part(item(&KarstMini::inputControl, 1), item(&SessionInfo::inputControl, 1), inputControlLinks),
    part(path(item(&KarstMini::inputs, 0), &UsbInputProcessing::fx), item(&SessionInfo::zarnexFx, 0), zarnexFxLinks),
    part(path(item(&KarstMini::inputs, 1), &UsbInputProcessing::fx), item(&SessionInfo::zarnexFx, 1), zarnexFxLinks),
    both(item(&KarstMini::highPass, 0), item(&SessionInfo::highPass, 0)),
    both(item(&KarstMini::highPass, 1), item(&SessionInfo::highPass, 1)),
});

inline constexpr auto sable2Links = family(Drop::postChange, std::tuple {
    each(&Sable2::switches, &SessionInfo::sable2Switch, Span::all, sameElement),
    part(&Sable2::inputControl, item(&SessionInfo::inputControl, 0), inputControlLinks),
    part(path(&Sable2::input, &UsbInputProcessing::fx), item(&SessionInfo::zarnexFx, 0), zarnexFxLinks),
    both(&Sable2::highPass, item(&SessionInfo::highPass, 0)),
});

// Switches: the model's pair of the record (orcaAlphaSwitch, ...).
template <auto Switches>
inline constexpr auto orcaSeriesLinks = family(Drop::postChange, std::tuple {
    each(&OrcaSeries::switches, Switches, Span::all, sameElement),
    part(&OrcaSeries::inputControl, item(&SessionInfo::inputControl, 0), inputControlLinks),
    part(path(&OrcaSeries::input, &UsbInputProcessing::fx), item(&SessionInfo::zarnexFx, 0), zarnexFxLinks),
    both(&OrcaSeries::highPass, item(&SessionInfo::highPass, 0)),
});

inline constexpr auto quillonPlusLinks = family(Drop::postChange, std::tuple {
    both(item(&QuillonPlus::switches, 0), path(&SessionInfo::quillonPlus, &QuillonPlusSessionInfo::processingSwitch1)),
    both(item(&QuillonPlus::switches, 1), path(&SessionInfo::quillonPlus, &QuillonPlusSessionInfo::processingSwitch2)),
    rule(&forwardProcessingRequest, &endProcessingRequestForward),
    part(&QuillonPlus::inputControl, item(&SessionInfo::inputControl, 0), inputControlLinks),
    part(path(&QuillonPlus::input, &UsbInputProcessing::fx), item(&SessionInfo::zarnexFx, 0), zarnexFxLinks),
    both(&QuillonPlus::highPass, item(&SessionInfo::highPass, 0)),
});

// The microphone's third switch stays unlinked.
inline constexpr auto brambleUsbLinks = family(Drop::postChange, std::tuple {
    both(item(&BrambleUsb::switches, 0), item(&SessionInfo::brambleUsbSwitch, 0)),
    both(item(&BrambleUsb::switches, 1), item(&SessionInfo::brambleUsbSwitch, 1)),
    part(path(&BrambleUsb::input, &UsbInputProcessing::fx), item(&SessionInfo::zarnexFx, 0), zarnexFxLinks),
    both(&BrambleUsb::highPass, item(&SessionInfo::highPass, 0)),
    part(&BrambleUsb::inputControl, item(&SessionInfo::inputControl, 0), inputControlLinks),
    part(deref(&BrambleUsb::dsp), &SessionInfo::depthSparklePunch, depthSparklePunchLinks),
});

// No input control.
inline constexpr auto linnetFifthGenLinks = family(Drop::postChange, std::tuple {
    both(&LinnetFifthGen::linnetSwitch, &SessionInfo::linnetSwitch),
    part(path(&LinnetFifthGen::input, &UsbInputProcessing::fx), item(&SessionInfo::zarnexFx, 0), zarnexFxLinks),
    both(&LinnetFifthGen::highPass, item(&SessionInfo::highPass, 0)),
    part(deref(&LinnetFifthGen::dsp), &SessionInfo::depthSparklePunch, depthSparklePunchLinks),
});

// A record's Core Audio input object and its mirror, for every kind.
inline constexpr auto audioInputLinks = family(Drop::postChange, std::tuple {
    both(&CommsInputDevice::inputGain, &InputGainInfo::inputGain),
    both(&CommsInputDevice::inputGainMin, &InputGainInfo::inputGainMin),
    both(&CommsInputDevice::inputGainMax, &InputGainInfo::inputGainMax),
    both(&CommsInputDevice::inputGainStep, &InputGainInfo::inputGainStep),
    both(&CommsInputDevice::hasInputGain, &InputGainInfo::hasInputGain),
});

// --- consoles: pages' slots on the record survive the unchain --------------

inline constexpr auto consoleDeviceLinks = std::tuple {
    both(&SyncTreeDevice::syncEnabled, &ConsoleSessionInfo::consoleFlag),
    both(&SyncTreeDevice::commsActive, &ConsoleSessionInfo::commsActive),
    both(&SyncTreeDevice::transferMode, &ConsoleSessionInfo::transferMode),
    both(&SyncTreeDevice::volumePath, &ConsoleSessionInfo::consoleText),
    both(&SyncTreeDevice::outputMultiMode, &ConsoleSessionInfo::outputMultiMode),
    both(&SyncTreeDevice::usbHostMode, &ConsoleSessionInfo::consoleValue),
};

// channelSwitch1 and channelValue5 stay unlinked.
inline constexpr auto channelLinks = std::tuple {
    both(&SourceInfo::level, &ConsoleChannelInfo::channelLevel),
    both(&SourceInfo::power, &ConsoleChannelInfo::channelSwitch2),
    both(&SourceInfo::phaseFlip, &ConsoleChannelInfo::channelSwitch3),
    both(&SourceInfo::microphoneType, &ConsoleChannelInfo::channelValue4),
    both(&SourceInfo::microphoneGain, &ConsoleChannelInfo::channelValue3),
    both(&SourceInfo::instrumentGain, &ConsoleChannelInfo::channelValue2),
    both(&SourceInfo::digitalGain, &ConsoleChannelInfo::channelValue1),
};

// The second USB port's input.
inline constexpr auto lastChannelLinks = std::tuple {
    both(&SourceInfo::usbHostOnUsb2, &ConsoleChannelInfo::channelValue5),
    both(&SourceInfo::digitalGain, &ConsoleChannelInfo::channelValue1),
};

inline constexpr auto eqLinks = std::tuple {
    both(&EQInfo::on, &EQInfo::on),
    both(&EQInfo::lowOn, &EQInfo::lowOn),
    both(&EQInfo::lowShelf, &EQInfo::lowShelf),
    both(&EQInfo::lowGain, &EQInfo::lowGain),
    both(&EQInfo::lowQ, &EQInfo::lowQ),
    both(&EQInfo::midOn, &EQInfo::midOn),
    both(&EQInfo::midBell, &EQInfo::midBell),
    both(&EQInfo::midGain, &EQInfo::midGain),
    both(&EQInfo::midQ, &EQInfo::midQ),
    both(&EQInfo::highOn, &EQInfo::highOn),
    both(&EQInfo::highBell, &EQInfo::highBell),
    both(&EQInfo::highGain, &EQInfo::highGain),
    both(&EQInfo::highQ, &EQInfo::highQ),
};

inline constexpr auto deesserLinks = std::tuple {
    both(&DeesserInfo::on, &DeesserInfo::on),
    both(&DeesserInfo::threshold, &DeesserInfo::threshold),
    both(&DeesserInfo::ratio, &DeesserInfo::ratio),
    both(&DeesserInfo::attack, &DeesserInfo::attack),
    both(&DeesserInfo::release, &DeesserInfo::release),
    both(&DeesserInfo::gain, &DeesserInfo::gain),
    both(&DeesserInfo::frequency, &DeesserInfo::frequency),
};

inline constexpr auto panningLinks = std::tuple {
    both(&PanningInfo::on, &PanningInfo::on),
    both(&PanningInfo::pan, &PanningInfo::pan),
    both(&PanningInfo::panL, &PanningInfo::panL),
    both(&PanningInfo::panR, &PanningInfo::panR),
};

// The device record's applyRequest re-emits the session record's (kept in
// the device record's applyLink).
void forwardDeviceApplyRequest(AllAudioFxParams& device, AllAudioFxParams& record);
void endDeviceApplyRequestForward(AllAudioFxParams* device, AllAudioFxParams& record);

using ChannelProcessing = ChannelProcessingProperties;

// Every processing record but the last: the device takes the record's
// macros and processing chain (and loses their post-change slots at
// unchain); hpf's options stay unlinked.
inline constexpr auto processingLinks = std::tuple {
    recordFirst(&ChannelProcessing::dsp, &ChannelProcessing::dsp, depthSparklePunchLinks, Drop::postChange),
    recordFirst(&ChannelProcessing::fx, &ChannelProcessing::fx,
                std::tuple_cat(fxParameterLinks,
                               std::tuple { rule(&forwardDeviceApplyRequest, &endDeviceApplyRequestForward) }),
                Drop::postChange),
    part(&ChannelProcessing::hpf, &ChannelProcessing::hpf, std::tuple {
        both(&HPFInfo::on, &HPFInfo::on),
        both(&HPFInfo::frequency, &HPFInfo::frequency),
        both(&HPFInfo::slope, &HPFInfo::slope),
    }),
    part(&ChannelProcessing::eq, &ChannelProcessing::eq, eqLinks),
    part(&ChannelProcessing::deesser, &ChannelProcessing::deesser, deesserLinks),
    part(&ChannelProcessing::panning, &ChannelProcessing::panning, panningLinks),
};

// The last (hosted) processing record: only its macros go the other way,
// and its processing chain has no forwarder.
inline constexpr auto lastProcessingLinks = std::tuple {
    part(&ChannelProcessing::fx, &ChannelProcessing::fx, std::tuple {
        both(&AllAudioFxParams::noiseGate, &AllAudioFxParams::noiseGate),
        both(&AllAudioFxParams::compressor, &AllAudioFxParams::compressor),
        both(&AllAudioFxParams::airglow, &AllAudioFxParams::airglow),
        both(&AllAudioFxParams::deepwell, &AllAudioFxParams::deepwell),
    }),
    part(&ChannelProcessing::hpf, &ChannelProcessing::hpf, std::tuple {
        both(&HPFInfo::on, &HPFInfo::on),
        both(&HPFInfo::frequency, &HPFInfo::frequency),
        both(&HPFInfo::slope, &HPFInfo::slope),
        both(&HPFInfo::option1, &HPFInfo::option1),
        both(&HPFInfo::option2, &HPFInfo::option2),
    }),
    part(&ChannelProcessing::eq, &ChannelProcessing::eq, eqLinks),
    part(&ChannelProcessing::deesser, &ChannelProcessing::deesser, deesserLinks),
    part(&ChannelProcessing::panning, &ChannelProcessing::panning, panningLinks),
    recordFirst(&ChannelProcessing::dsp, &ChannelProcessing::dsp, depthSparklePunchLinks, Drop::postChange),
};

template <typename Console, typename Info>
inline constexpr auto consoleModelLinks = std::tuple {
    each(&Console::sources, &Info::channels, Span::allButLast, channelLinks),
    each(&Console::processing, &Info::processing, Span::allButLast, processingLinks),
    each(&Console::sources, &Info::channels, Span::last, lastChannelLinks),
    each(&Console::processing, &Info::processing, Span::last, lastProcessingLinks),
    both(item(&Console::eqModes, 0), item(&Info::eqModes, 0)),
    both(item(&Console::eqModes, 1), item(&Info::eqModes, 1)),
    both(item(&Console::eqModes, 2), item(&Info::eqModes, 2)),
};

inline constexpr auto mixaraStudioLinks = family(Drop::none, std::tuple {
    part(self, &SessionInfo::console, consoleDeviceLinks),
    part(self, &SessionInfo::mixara, consoleModelLinks<MixaraStudio, MixaraSessionInfo>),
});

// The input pairs stay unlinked.
inline constexpr auto tidelLinks = family(Drop::none, std::tuple {
    part(self, &SessionInfo::console, consoleDeviceLinks),
    part(self, &SessionInfo::tidel,
         std::tuple_cat(std::tuple {
                            both(&Tidel::presentationMode, &TidelSessionInfo::tidelSwitch1),
                            both(&Tidel::presenterSoftware, &TidelSessionInfo::presenterSoftware),
                            both(&Tidel::emergencyMute, &TidelSessionInfo::tidelSwitch2),
                            both(&Tidel::wirelessMicrophoneType, &TidelSessionInfo::wirelessMicrophoneType),
                            both(&Tidel::levelmateMode, &TidelSessionInfo::levelmateMode),
                            both(&Tidel::transmitterPad, &TidelSessionInfo::tidelSwitch3),
                        },
                        consoleModelLinks<Tidel, TidelSessionInfo>)),
});

// --- transmitters reached through a receiver --------------------------------
// Recording mode, button mode and format flow from the transmitter only;
// neither switch is linked. The unchain takes the post-change slots of every
// linked record member (both signals of noiseReduction).

inline constexpr auto pairedTransmitterLinks = family(Drop::postChange, std::tuple {
    oneWay(&WirelessTxThruDevice::status, &SessionInfo::wirelessStatus),
    both(&WirelessTxThruDevice::clock, &SessionInfo::deviceTime),
    both(&WirelessTxThruDevice::name, &SessionInfo::name),
    both(&WirelessTxThruDevice::lavGain, &SessionInfo::lavGain),
    both(&WirelessTxThruDevice::productId, &SessionInfo::transmitterProductId),
    both(&WirelessTxThruDevice::levelmateMode, &SessionInfo::levelmateMode),
    both(&WirelessTxThruDevice::levelmateLevel, &SessionInfo::levelmateLevel),
    both(&WirelessTxThruDevice::ledsBrightness, &SessionInfo::ledBrightness),
    both(&WirelessTxThruDevice::timeoutEnabled, &SessionInfo::timeoutEnabled),
    both(&WirelessTxThruDevice::lockMute, &SessionInfo::lockMute),
    both(&WirelessTxThruDevice::noiseReduction, &SessionInfo::noiseReduction, Drop::all),
    oneWay(&WirelessTxThruDevice::recordingMode, &SessionInfo::recordingMode),
    oneWay(&WirelessTxThruDevice::buttonMode, &SessionInfo::buttonMode),
    oneWay(&WirelessTxThruDevice::recordingFormat, &SessionInfo::recordingQuality),
    both(&WirelessTxThruDevice::highPass, item(&SessionInfo::highPass, 0)),
});

} // namespace chains

// Pulls the record's values, connects the settings' slots (the changed list
// and the button-record coupling), then links by pairedTransmitterLinks.
void ChainWirelessTxThru(SessionInfo& info, WirelessTxThruDevice& device,
                         Property_Base<std::vector<BaseSessionInfo::UID>>& changed,
                         std::vector<BaseSessionInfo::UID>& pending);
void PullWirelessTxThru(SessionInfo& info, WirelessTxThruDevice& device);
void MarkTransmitterChanged(SessionInfo& info, WirelessTxThruDevice& device,
                            Property_Base<std::vector<BaseSessionInfo::UID>>& changed,
                            std::vector<BaseSessionInfo::UID>& pending);
// Every link ChainWirelessTxThru made and every slot of the record members a
// page may follow; without a transmitter object only the slots.
void UnchainWirelessTxThru(SessionInfo& info, WirelessTxThruDevice* device);
// Whether the record's three user settings differ from the transmitter's.
bool transmitterSettingsDiffer(const SessionInfo& info, const WirelessTxThruDevice& device);
