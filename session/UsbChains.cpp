// The chains of the USB microphones, the interface and the audio inputs:
// their tables' walks, compiled here once, and the forwarded request signals
// beside the tables in UsbChainTables.h.
#include "session/UsbChainTables.h"

namespace chains {

constinit const FamilyLinks<KarstMini, SessionInfo, KarstMiniTable> karstMiniLinks = compiled();
constinit const FamilyLinks<Sable2, SessionInfo, Sable2Table> sable2Links = compiled();
constinit const FamilyLinks<OrcaSeriesWithInputMute, SessionInfo, OrcaAlphaTable> orcaAlphaLinks = compiled();
constinit const FamilyLinks<OrcaGamma, SessionInfo, OrcaGammaTable> orcaGammaLinks = compiled();
constinit const FamilyLinks<OrcaSeriesWithInputMute, SessionInfo, OrcaBetaTable> orcaBetaLinks = compiled();
constinit const FamilyLinks<QuillonPlus, SessionInfo, QuillonPlusTable> quillonPlusLinks = compiled();
constinit const FamilyLinks<BrambleUsb, SessionInfo, BrambleUsbTable> brambleUsbLinks = compiled();
constinit const FamilyLinks<LinnetFifthGen, SessionInfo, LinnetFifthGenTable> linnetFifthGenLinks = compiled();
constinit const FamilyLinks<CommsInputDevice, InputGainInfo, AudioInputTable> audioInputLinks = compiled();

void forwardApplyRequest(AllAudioFxParams& device, AllAudioFxParams& record)
{
    // Storing the forwarder ends one that an earlier chain left.
    record.applyLink = record.applyRequest.connect([&device] { device.applyRequest(); });
}

void endApplyRequestForward(AllAudioFxParams*, AllAudioFxParams& record)
{
    record.applyLink.disconnect();
}

void forwardProcessingRequest(QuillonPlus& device, SessionInfo& info)
{
    info.quillonPlus.processingRequestLink =
        info.quillonPlus.processingRequest.connect([&device] { device.saveToMicrophone(); });
    info.quillonPlus.processingResultLink = device.saveResult.connect(
        [&info](bool stored) { info.quillonPlus.processingResult(stored); });
}

void endProcessingRequestForward(QuillonPlus*, SessionInfo& info)
{
    info.quillonPlus.processingRequestLink.disconnect();
    info.quillonPlus.processingResultLink.disconnect();
}

} // namespace chains
