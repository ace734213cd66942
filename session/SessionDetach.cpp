// Ending a device's attachment: its links first, while the device object is
// still alive, then the object, then the record goes back to the pool.
#include "session/Session.h"

#include "session/DeviceChains.h"

#include "devices/UsbMicrophones.h"
#include "devices/WirelessDevices.h"
#include "engine/CommsInputDevice.h"
#include "sync/MixaraStudio.h"
#include "sync/Tidel.h"

#include <algorithm>

namespace {

template <typename T>
T* as(Session::Device& record)
{
    return dynamic_cast<T*>(record.device.get());
}

} // namespace

void Session::UnchainRecord(Device& record, std::uint32_t kind)
{
    auto& r = record.info;
    const int unit = r.uid.unit();

    const auto receiverSteps = [&](WirelessRxDevice& receiver) {
        const bool wasSuppressed = announceSuppressed;
        announceSuppressed = true;
        for (int which = 0; which < 2; ++which)
        {
            receiver.transmitter(which).present.changed.disconnect_all();
            OnPairedTransmitterChanged(false, unit, which);
            // A transmitter kept because its settings are pending would stay
            // linked to the object about to be destroyed: free it now.
            const UID tx(which == 0 ? BaseSessionInfo::PairedTx1 : BaseSessionInfo::PairedTx2, unit);
            if (FindDevice(tx) != nullptr)
            {
                pendingTransmitters.erase(std::remove(pendingTransmitters.begin(), pendingTransmitters.end(), tx),
                                          pendingTransmitters.end());
                DetachDevice(tx);
            }
        }
        announceSuppressed = wasSuppressed;
    };

    switch (kind)
    {
        case BaseSessionInfo::MixaraStudio:
        case BaseSessionInfo::MixaraCompact:
        case BaseSessionInfo::Tidel:
            if (auto* console = as<SyncTreeDevice>(record))
            {
                UnchainConsoleDevice(r.console, *console);
                if (auto* mixara = dynamic_cast<MixaraStudio*>(console))
                    UnchainMixaraStudio(r.mixara, *mixara);
                if (auto* tidel = dynamic_cast<Tidel*>(console))
                    UnchainTidel(r.tidel, *tidel);
                r.console.consoleFlag.set(false);
                r.console.transferMode.set(TransferModeType(0));
                r.console.consoleText.set({});
                if (kind == BaseSessionInfo::Tidel)
                    r.console.outputMultiMode.set(OutputMultiModeType(0));
            }
            consoleVolumes.clear();
            padVolumes.clear();
            break;
        case BaseSessionInfo::Airlet2Rx:
            if (auto* rx = as<Airlet2Rx>(record))
            {
                UnchainAirlet2Rx(r, *rx);
                receiverSteps(*rx);
            }
            break;
        case BaseSessionInfo::MinnowRx:
            if (auto* rx = as<MinnowRx>(record))
            {
                UnchainMinnowRx(r, *rx);
                receiverSteps(*rx);
            }
            break;
        case BaseSessionInfo::Airlet2Tx:
            if (auto* tx = as<Airlet2Tx>(record))
                UnchainAirlet2Tx(r, *tx);
            break;
        case BaseSessionInfo::MinnowTx:
            if (auto* tx = as<MinnowTx>(record))
                UnchainMinnowTx(r, *tx);
            break;
        case BaseSessionInfo::VesperRx:
        case BaseSessionInfo::Airlet3Rx:
            if (auto* rx = as<VesperRx>(record))
            {
                UnchainVesperRx(r, *rx);
                UnchainHighPassFilter(r.highPass[0], rx->highPass);
                r.chargeCaseSwitch4.set(false);
                r.chargeCaseText.set({});
                receiverSteps(*rx);
            }
            break;
        case BaseSessionInfo::VesperTx:
        case BaseSessionInfo::Airlet3Tx:
            if (auto* tx = as<VesperTx>(record))
            {
                UnchainVesperTx(r, *tx);
                UnchainHighPassFilter(r.highPass[0], tx->highPass);
            }
            break;
        case BaseSessionInfo::Sedge:
        case BaseSessionInfo::ShrikeTx:
            if (auto* tx = as<Sedge>(record))
            {
                UnchainSedge(r, *tx);
                UnchainHighPassFilter(r.highPass[0], tx->highPass);
            }
            break;
        case BaseSessionInfo::PipitRx:
        case BaseSessionInfo::PipitCameraRx:
        case BaseSessionInfo::PipitCameraKitRx:
            if (auto* rx = as<PipitRx>(record))
            {
                UnchainPipitRx(r, *rx);
                receiverSteps(*rx);
            }
            break;
        case BaseSessionInfo::CorvidIIRx:
            if (auto* rx = as<CorvidIIRx>(record))
            {
                UnchainWirelessRx(r, *rx);
                receiverSteps(*rx);
            }
            break;
        case BaseSessionInfo::CorvidIITx:
            if (auto* tx = as<CorvidIITx>(record))
                UnchainWirelessTx(r, *tx);
            break;
        case BaseSessionInfo::PipitTx:
            // No links, but the session's mass-storage listener must not
            // survive into the record's next use.
            r.massStorageState.disconnectAll();
            r.massStorageVolume.disconnectAll();
            break;
        case BaseSessionInfo::PairedTx1:
        case BaseSessionInfo::PairedTx2:
            // Found as GetPairedTransmitter finds it; without one only the
            // record's slots go.
            UnchainWirelessTxThru(r, GetPairedTransmitter(r.uid));
            break;
        case BaseSessionInfo::KarstMini:
            if (auto* mic = as<KarstMini>(record))
            {
                UnchainKarstMini(r.karstMiniChannelMode, *mic);
                for (std::size_t i = 0; i < 2; ++i)
                    UnchainZarnexFx(r.zarnexFx[i], mic->inputs[i].fx);
                for (std::size_t i = 0; i < 2; ++i)
                    UnchainHighPassFilter(r.highPass[i], mic->highPass[i]);
                for (std::size_t i = 0; i < 2; ++i)
                    UnchainInputControl(r.inputControl[i], mic->inputControl[i]);
            }
            break;
        case BaseSessionInfo::Sable2:
            if (auto* mic = as<Sable2>(record))
            {
                UnchainSable2(r.sable2Switch, *mic);
                UnchainInputControl(r.inputControl[0], mic->inputControl);
                UnchainZarnexFx(r.zarnexFx[0], mic->input.fx);
                UnchainHighPassFilter(r.highPass[0], mic->highPass);
            }
            break;
        case BaseSessionInfo::OrcaAlpha:
        case BaseSessionInfo::OrcaGamma:
        case BaseSessionInfo::OrcaBeta:
            if (auto* mic = as<OrcaSeries>(record))
            {
                auto& switches = kind == BaseSessionInfo::OrcaAlpha   ? r.orcaAlphaSwitch
                                 : kind == BaseSessionInfo::OrcaGamma ? r.orcaGammaSwitch
                                                                      : r.orcaBetaSwitch;
                UnchainOrcaSeries(switches, *mic);
                UnchainInputControl(r.inputControl[0], mic->inputControl);
                UnchainZarnexFx(r.zarnexFx[0], mic->input.fx);
                UnchainHighPassFilter(r.highPass[0], mic->highPass);
            }
            break;
        case BaseSessionInfo::QuillonPlus:
            if (auto* mic = as<QuillonPlus>(record))
            {
                UnchainQuillonPlus(r.quillonPlus, *mic);
                UnchainInputControl(r.inputControl[0], mic->inputControl);
                UnchainZarnexFx(r.zarnexFx[0], mic->input.fx);
                UnchainHighPassFilter(r.highPass[0], mic->highPass);
            }
            break;
        case BaseSessionInfo::BrambleUsb:
            if (auto* mic = as<BrambleUsb>(record))
            {
                UnchainBrambleUsb(r.brambleUsbSwitch, *mic);
                UnchainZarnexFx(r.zarnexFx[0], mic->input.fx);
                UnchainHighPassFilter(r.highPass[0], mic->highPass);
                UnchainDepthSparklePunch(r.depthSparklePunch, *mic->dsp);
                UnchainInputControl(r.inputControl[0], mic->inputControl);
            }
            break;
        case BaseSessionInfo::LinnetFifthGen:
            if (auto* mic = as<LinnetFifthGen>(record))
            {
                UnchainLinnetFifthGen(r.linnetSwitch, *mic);
                UnchainZarnexFx(r.zarnexFx[0], mic->input.fx);
                UnchainHighPassFilter(r.highPass[0], mic->highPass);
                UnchainDepthSparklePunch(r.depthSparklePunch, *mic->dsp);
            }
            break;
        case BaseSessionInfo::Lumara:
            UnchainVideoConsole(record);
            break;
        default:
            break;
    }
}

void Session::DetachDevice(UID uid)
{
    Device* found = FindDevice(uid);
    if (found == nullptr)
        return;
    auto& record = *found;
    auto& r = record.info;
    const auto kind = uid.kind();

    UnchainRecord(record, kind);

    record.device.reset();
    r.connected.set(false);

    if (isWirelessKind(kind))
    {
        r.massStorageState.set(massStorageOff);
        r.massStorageVolume.set({});
        r.massStorageFlag = false;
        r.transmitterSwitch.set(false);
    }

    UnchainCommsInputDevice(r.audioInputGain[0], *record.audioInput);
    record.audioInput->target.set(-1);
    if (kind == BaseSessionInfo::KarstMini)
    {
        UnchainCommsInputDevice(r.audioInputGain[1], *record.audioInput2);
        record.audioInput2->target.set(-1);
    }

    r.uid = UID();

    // The record's disk timer must not act on whatever uses the record next.
    const int index = PoolIndex(record);
    stopTimer(index);
    startTimes[static_cast<std::size_t>(index)] = 0;
    firstLookupTimes[static_cast<std::size_t>(index)] = 0;

    if (announceSuppressed)
        return;
    deviceChanged(uid);
}
