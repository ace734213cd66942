// The links between a record's session-side model and its device object:
// one table per device family (see session/ChainSupport.h), which both
// chains.link, right after the device object is built, and chains.unlink,
// before it is destroyed, walk.
//
// The tables are in WirelessChainTables.h, UsbChainTables.h and
// ConsoleChainTables.h; each family's walks are compiled once, in
// WirelessChains.cpp, PairedTransmitterChain.cpp, UsbChains.cpp and
// ConsoleChains.cpp. This header names only what they compiled, so a source
// that links a device needs none of the tables. A new family is its table,
// its FamilyLinks declared here and defined as compiled() in its source.
#pragma once

#include "session/BaseSessionInfo.h"
#include "session/ChainSupport.h"

#include <vector>

class Airlet2Rx;
class Airlet2Tx;
class MinnowRx;
class MinnowTx;
class VesperRx;
class VesperTx;
class Sedge;
class PipitRx;
class PipitTx;
class CorvidIIRx;
class CorvidIITx;
class WirelessTxThruDevice;
class KarstMini;
class Sable2;
class OrcaSeries;
class OrcaSeriesWithInputMute;
class OrcaGamma;
class QuillonPlus;
class BrambleUsb;
class LinnetFifthGen;
class CommsInputDevice;
class MixaraStudio;
class Tidel;
struct SessionInfo;
struct InputGainInfo;

namespace chains {

// --- wireless units (WirelessChainTables.h) -----------------------------------

struct Airlet2RxTable;
struct Airlet2TxTable;
struct MinnowRxTable;
struct MinnowTxTable;
struct VesperRxTable;
struct VesperRxWithFilterTable;
struct VesperTxTable;
struct SedgeTable;
struct PipitRxTable;
struct PipitTxTable;
struct CorvidIIRxTable;
struct CorvidIITxTable;
struct PairedTransmitterTable;

extern const FamilyLinks<Airlet2Rx, SessionInfo, Airlet2RxTable> airlet2RxLinks;
extern const FamilyLinks<Airlet2Tx, SessionInfo, Airlet2TxTable> airlet2TxLinks;
extern const FamilyLinks<MinnowRx, SessionInfo, MinnowRxTable> minnowRxLinks;
extern const FamilyLinks<MinnowTx, SessionInfo, MinnowTxTable> minnowTxLinks;
// The Airlet 3 receiver: a Vesper receiver without the high-pass filter.
extern const FamilyLinks<VesperRx, SessionInfo, VesperRxTable> vesperRxLinks;
extern const FamilyLinks<VesperRx, SessionInfo, VesperRxWithFilterTable> vesperRxWithFilterLinks;
extern const FamilyLinks<VesperTx, SessionInfo, VesperTxTable> vesperTxLinks;
extern const FamilyLinks<Sedge, SessionInfo, SedgeTable> sedgeLinks;
extern const FamilyLinks<PipitRx, SessionInfo, PipitRxTable> pipitRxLinks;
extern const FamilyLinks<PipitTx, SessionInfo, PipitTxTable> pipitTxLinks;
extern const FamilyLinks<CorvidIIRx, SessionInfo, CorvidIIRxTable> corvidIIRxLinks;
extern const FamilyLinks<CorvidIITx, SessionInfo, CorvidIITxTable> corvidIITxLinks;
// Used by ChainWirelessTxThru and UnchainWirelessTxThru below.
extern const FamilyLinks<WirelessTxThruDevice, SessionInfo, PairedTransmitterTable> pairedTransmitterLinks;

// --- USB microphones, the interface and the audio inputs (UsbChainTables.h) -

struct KarstMiniTable;
struct Sable2Table;
struct OrcaAlphaTable;
struct OrcaGammaTable;
struct OrcaBetaTable;
struct QuillonPlusTable;
struct BrambleUsbTable;
struct LinnetFifthGenTable;
struct AudioInputTable;

extern const FamilyLinks<KarstMini, SessionInfo, KarstMiniTable> karstMiniLinks;
extern const FamilyLinks<Sable2, SessionInfo, Sable2Table> sable2Links;
extern const FamilyLinks<OrcaSeriesWithInputMute, SessionInfo, OrcaAlphaTable> orcaAlphaLinks;
extern const FamilyLinks<OrcaGamma, SessionInfo, OrcaGammaTable> orcaGammaLinks;
extern const FamilyLinks<OrcaSeriesWithInputMute, SessionInfo, OrcaBetaTable> orcaBetaLinks;
extern const FamilyLinks<QuillonPlus, SessionInfo, QuillonPlusTable> quillonPlusLinks;
extern const FamilyLinks<BrambleUsb, SessionInfo, BrambleUsbTable> brambleUsbLinks;
extern const FamilyLinks<LinnetFifthGen, SessionInfo, LinnetFifthGenTable> linnetFifthGenLinks;
// A record's Core Audio input object and its mirror, for every kind.
extern const FamilyLinks<CommsInputDevice, InputGainInfo, AudioInputTable> audioInputLinks;

// --- consoles (ConsoleChainTables.h) ----------------------------------------

struct MixaraStudioTable;
struct TidelTable;

extern const FamilyLinks<MixaraStudio, SessionInfo, MixaraStudioTable> mixaraStudioLinks;
extern const FamilyLinks<Tidel, SessionInfo, TidelTable> tidelLinks;

} // namespace chains

// --- transmitters reached through a receiver ----------------------------------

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
