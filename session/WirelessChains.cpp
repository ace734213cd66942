// The chains of the wireless units connected over USB: their tables' walks,
// compiled here once, and the rules beside the tables in
// WirelessChainTables.h.
#include "session/WirelessChainTables.h"

namespace chains {

constinit const FamilyLinks<Airlet2Rx, SessionInfo, Airlet2RxTable> airlet2RxLinks = compiled();
constinit const FamilyLinks<Airlet2Tx, SessionInfo, Airlet2TxTable> airlet2TxLinks = compiled();
constinit const FamilyLinks<MinnowRx, SessionInfo, MinnowRxTable> minnowRxLinks = compiled();
constinit const FamilyLinks<MinnowTx, SessionInfo, MinnowTxTable> minnowTxLinks = compiled();
constinit const FamilyLinks<VesperRx, SessionInfo, VesperRxTable> vesperRxLinks = compiled();
constinit const FamilyLinks<VesperRx, SessionInfo, VesperRxWithFilterTable> vesperRxWithFilterLinks = compiled();
constinit const FamilyLinks<VesperTx, SessionInfo, VesperTxTable> vesperTxLinks = compiled();
constinit const FamilyLinks<Sedge, SessionInfo, SedgeTable> sedgeLinks = compiled();
constinit const FamilyLinks<PipitRx, SessionInfo, PipitRxTable> pipitRxLinks = compiled();
constinit const FamilyLinks<PipitTx, SessionInfo, PipitTxTable> pipitTxLinks = compiled();
constinit const FamilyLinks<CorvidIIRx, SessionInfo, CorvidIIRxTable> corvidIIRxLinks = compiled();
constinit const FamilyLinks<CorvidIITx, SessionInfo, CorvidIITxTable> corvidIITxLinks = compiled();

void forceUncompressedRecording(WirelessRecMode&, SessionInfo& info)
{
    const auto force = [&info] {
        const int mode = info.recordingMode.get();
        if (mode == 1 || mode == 3)
            info.recordingQuality.set(1);
    };
    info.recordingMode.changed.connect([force](WirelessTxDevice::RecordingModeType) { force(); });
    info.recordingQuality.changed.connect([force](unsigned char) { force(); });
}

void endForcedUncompressedRecording(WirelessRecMode*, SessionInfo& info)
{
    // The slots are kept nowhere: they go with every post-change slot of the
    // two members, as the table's own drop takes them anyway.
    info.recordingMode.changed.disconnect_all();
    info.recordingQuality.changed.disconnect_all();
}

void forwardTimecodeRequest(VesperRx& device, SessionInfo& info)
{
    // Storing it ends an earlier chain's forwarder.
    info.vesperRequestLink = info.vesperRequest.connect([&device] { device.resetTimecode(); });
}

void endTimecodeRequestForward(VesperRx*, SessionInfo& info)
{
    info.vesperRequestLink.disconnect();
}

} // namespace chains
