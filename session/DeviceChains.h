// The links between a record's session-side model and its device object,
// one chain and one unchain function per device family. Chains run right
// after the device object is built, unchains before it is destroyed.
#pragma once

#include "devices/UsbMicrophones.h"
#include "devices/WirelessDevices.h"
#include "session/SessionInfo.h"
#include "sync/MixaraStudio.h"
#include "sync/Tidel.h"

#include <vector>

class CommsInputDevice;

// --- wireless units ---------------------------------------------------------
void ChainWirelessDevice(SessionInfo& info, WirelessDevice& device);
void UnchainWirelessDevice(SessionInfo& info, WirelessDevice& device);
void ChainWirelessRecMode(SessionInfo& info, WirelessRecMode& device);
void UnchainWirelessRx(SessionInfo& info, WirelessRxDevice& device);
void UnchainWirelessTx(SessionInfo& info, WirelessTxDevice& device);

void ChainAirlet2Rx(SessionInfo& info, Airlet2Rx& device);
void UnchainAirlet2Rx(SessionInfo& info, Airlet2Rx& device);
void ChainAirlet2Tx(SessionInfo& info, Airlet2Tx& device);
void UnchainAirlet2Tx(SessionInfo& info, Airlet2Tx& device);
void ChainMinnowRx(SessionInfo& info, MinnowRx& device);
void UnchainMinnowRx(SessionInfo& info, MinnowRx& device);
void ChainMinnowTx(SessionInfo& info, MinnowTx& device);
void UnchainMinnowTx(SessionInfo& info, MinnowTx& device);
void ChainVesperRx(SessionInfo& info, VesperRx& device);
void UnchainVesperRx(SessionInfo& info, VesperRx& device);
void ChainVesperTx(SessionInfo& info, VesperTx& device);
void UnchainVesperTx(SessionInfo& info, VesperTx& device);
void ChainSedge(SessionInfo& info, Sedge& device);
void UnchainSedge(SessionInfo& info, Sedge& device);
void ChainPipitRx(SessionInfo& info, PipitRx& device);
void UnchainPipitRx(SessionInfo& info, PipitRx& device);
void ChainCorvidIIRx(SessionInfo& info, CorvidIIRx& device);
void ChainCorvidIITx(SessionInfo& info, CorvidIITx& device);

// --- USB microphones and the interface ---------------------------------------
// The first argument takes the second's values; its applyRequest is then
// forwarded to the second's (kept in the first's applyLink).
void ChainZarnexFx(AllAudioFxParams& taker, AllAudioFxParams& source);
// Drops the post-change slots of the first argument's four parameters.
void UnchainZarnexFx(AllAudioFxParams& taker, AllAudioFxParams& source);
void ChainInputControl(InputControlInfo& record, InputControlInfo& device);
void UnchainInputControl(InputControlInfo& record, InputControlInfo& device);
void ChainHighPassFilter(Property_Base<HighPassFiltrable>& record, Property_Base<HighPassFiltrable>& device);
void UnchainHighPassFilter(Property_Base<HighPassFiltrable>& record, Property_Base<HighPassFiltrable>& device);
void ChainDepthSparklePunch(DepthSparklePunchInfo& record, DepthSparklePunchInfo& device);
// Also drops every post-change slot of the first argument's five members.
void UnchainDepthSparklePunch(DepthSparklePunchInfo& taker, DepthSparklePunchInfo& source);

void ChainKarstMini(Property_Base<KarstMini::ChannelModeType>& record, KarstMini& device);
void UnchainKarstMini(Property_Base<KarstMini::ChannelModeType>& record, KarstMini& device);
void ChainSable2(std::array<Property_Base<bool>, 3>& record, Sable2& device);
void UnchainSable2(std::array<Property_Base<bool>, 3>& record, Sable2& device);
void ChainOrcaSeries(std::array<Property_Base<bool>, 2>& record, OrcaSeries& device);
void UnchainOrcaSeries(std::array<Property_Base<bool>, 2>& record, OrcaSeries& device);
void ChainQuillonPlus(QuillonPlusSessionInfo& record, QuillonPlus& device);
void UnchainQuillonPlus(QuillonPlusSessionInfo& record, QuillonPlus& device);
void ChainBrambleUsb(std::array<Property_Base<bool>, 2>& record, BrambleUsb& device);
void UnchainBrambleUsb(std::array<Property_Base<bool>, 2>& record, BrambleUsb& device);
void UnchainLinnetFifthGen(Property_Base<bool>& record, LinnetFifthGen& device);

// The record's side takes the input object's values first.
void ChainCommsInputDevice(InputGainInfo& gain, CommsInputDevice& device);
void UnchainCommsInputDevice(InputGainInfo& gain, CommsInputDevice& device);

// --- consoles ---------------------------------------------------------------
void ChainConsoleDevice(ConsoleSessionInfo& info, SyncTreeDevice& device);
void UnchainConsoleDevice(ConsoleSessionInfo& info, SyncTreeDevice& device);
void ChainMixaraStudio(MixaraSessionInfo& info, MixaraStudio& device);
void UnchainMixaraStudio(MixaraSessionInfo& info, MixaraStudio& device);
void ChainTidel(TidelSessionInfo& info, Tidel& device);
void UnchainTidel(TidelSessionInfo& info, Tidel& device);

// --- transmitters reached through a receiver --------------------------------
void ChainWirelessTxThru(SessionInfo& info, WirelessTxThruDevice& device,
                         Property_Base<std::vector<BaseSessionInfo::UID>>& changed,
                         std::vector<BaseSessionInfo::UID>& pending);
void PullWirelessTxThru(SessionInfo& info, WirelessTxThruDevice& device);
void MarkTransmitterChanged(SessionInfo& info, WirelessTxThruDevice& device,
                            Property_Base<std::vector<BaseSessionInfo::UID>>& changed,
                            std::vector<BaseSessionInfo::UID>& pending);
// Every link ChainWirelessTxThru made, and the record members' slots.
void UnchainWirelessTxThru(SessionInfo& info, WirelessTxThruDevice* device);
// Whether the record's three user settings differ from the transmitter's.
bool transmitterSettingsDiffer(const SessionInfo& info, const WirelessTxThruDevice& device);
