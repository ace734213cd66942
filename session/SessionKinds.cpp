// One row per device kind: the object the factory builds for it and the
// table that links it to the record. The steps around the links are those of
// the kind's role (console, receiver, transmitter, microphone), written once
// each; the rows differ only in types, tables and a few hooks.
#include "session/Session.h"

#include "session/DeviceChains.h"
#include "session/PostUpdateRules.h"

#include "devices/usb/UsbMicrophones.h"
#include "devices/wireless/WirelessDevices.h"
#include "engine/HidDevices.h"
#include "engine/UsbVendorIds.h"
#include "sync/devices/MixaraStudio.h"
#include "sync/devices/Tidel.h"

#include <algorithm>
#include <array>

namespace {

using K = BaseSessionInfo;
using Device = Session::Device;
using InputGain = std::optional<float>;

// --- the objects, as each kind has its own built ----------------------------

SyncTreeDeviceEnvironment consoleEnvironment(Session& s)
{
    SyncTreeDeviceEnvironment env;
    env.ejector = s.GetVolumeEjector();
    return env;
}
auto newMixaraStudio(Session& s, Device&)
{
    return std::make_unique<MixaraStudio>(s.GetSyncClient(), s.GetHidDevices(), consoleEnvironment(s));
}
auto newTidel(Session& s, Device&)
{
    return makeTidel(s.GetSyncClient(), s.GetHidDevices(), consoleEnvironment(s));
}
auto newAirlet2Rx(Session& s, Device&)
{
    return std::make_unique<Airlet2Rx>(s.GetHidDevices(), false);
}
auto newMinnowRx(Session& s, Device&)
{
    return std::make_unique<MinnowRx>(s.GetHidDevices(), false, false);
}
// Product 97 answers without timecode commands.
template <bool TimecodeOptional>
auto newVesperRx(Session& s, Device&)
{
    return std::make_unique<VesperRx>(s.GetHidDevices(), false, TimecodeOptional);
}
// Products 125 and 129 have a second output gain.
template <bool HasExtraOutput>
auto newPipitRx(Session& s, Device&)
{
    return std::make_unique<PipitRx>(s.GetHidDevices(), false, HasExtraOutput);
}
auto newCorvidIIRx(Session& s, Device&)
{
    return std::make_unique<CorvidIIRx>(s.GetHidDevices(), false);
}
auto newAirlet2Tx(Session& s, Device&)
{
    return std::make_unique<Airlet2Tx>(s.GetHidDevices());
}
auto newMinnowTx(Session& s, Device&)
{
    return makeMinnowTx(s.GetHidDevices());
}
auto newVesperTx(Session& s, Device&)
{
    return std::make_unique<VesperTx>(s.GetHidDevices());
}
auto newSedge(Session& s, Device&)
{
    return std::make_unique<Sedge>(s.GetHidDevices());
}
auto newPipitTx(Session& s, Device&)
{
    return std::make_unique<PipitTx>(s.GetHidDevices());
}
auto newCorvidIITx(Session& s, Device&)
{
    return std::make_unique<CorvidIITx>(s.GetHidDevices());
}
auto newKarstMini(Session& s, Device&)
{
    return makeKarstMini(s.GetHidDevices(), false, -1);
}
auto newSable2(Session& s, Device&)
{
    return makeSable2(s.GetHidDevices(), false, -1);
}
// The Orca rule runs before the target is set.
template <auto Make>
auto newOrca(Session& s, Device& record)
{
    auto mic = Make(s.GetHidDevices(), false, -1);
    applyOrcaPostUpdate(s.postUpdateDeviceIds, *mic, record.info.uid.unit());
    return mic;
}
auto newQuillonPlus(Session& s, Device&)
{
    return makeQuillonPlus(s.GetHidDevices(), true, -1, true);
}
auto newBrambleUsb(Session& s, Device&)
{
    return makeBrambleUsb(s.GetHidDevices(), ZarnexFx::fxEnabled, -1);
}
auto newLinnetFifthGen(Session& s, Device&)
{
    return makeLinnetFifthGen(s.GetHidDevices(), true);
}

// --- hooks of single kinds ---------------------------------------------------

void brambleAfterTarget(Session& s, Device& record, BrambleUsb& mic, InputGain&)
{
    applyBramblePostUpdate(s.postUpdateDeviceIds, mic, record.info.uid.unit());
}

void linnetAfterTarget(Session& s, Device& record, LinnetFifthGen& mic, InputGain& gain)
{
    // The list holds the id the microphone had before its update, when it
    // showed its first product id.
    const auto info = s.GetHidDevices().GetDeviceInfo(record.info.uid.unit());
    if (!info)
        return;
    const int before = HidDevices::MakeDeviceId(makerUsbVendorId, ProductIds::linnetFifthGen, info->serialNumber);
    float value = 0.0f;
    bool set = false;
    applyLinnetPostUpdate(s.postUpdateDeviceIds, mic, before, value, set);
    if (set)
        gain = value;
}

void resetChargeCase(SessionInfo& r)
{
    r.chargeCaseSwitch4.set(false);
    r.chargeCaseText.set({});
}

void resetAirlet3ChargeCase(SessionInfo& r)
{
    // Its record's high-pass slots go as a Vesper receiver's do, although
    // this receiver has no filter to link.
    r.highPass[0].changed.disconnect_all();
    resetChargeCase(r);
}

} // namespace

struct Session::KindRow
{
    std::uint32_t kind;
    // Builds the object, targets and links it and stores it in the record; a
    // Linnet rule may hand the record's first audio input a starting gain.
    void (*attach)(Session&, Device&, int target, InputGain& firstInputGain);
    // Removes what attach linked, while the object still lives.
    void (*detach)(Session&, Device&);

    template <typename D>
    static D* objectOf(Device& record)
    {
        return dynamic_cast<D*>(record.device.get());
    }

    // --- consoles -------------------------------------------------------------

    template <typename D, const auto& Links, auto Make>
    static void attachConsole(Session& s, Device& record, int target, InputGain&)
    {
        auto console = Make(s, record);
        // The chain then gives the record these two as the object starts.
        console->syncEnabled.set(false);
        console->commsActive.set(false);
        console->target.set(target);
        chains::link(Links, *console, record.info);
        record.device = std::move(console);
        // The next volume scan assigns the volumes again.
        s.consoleVolumes.clear();
        s.padVolumes.clear();
    }

    template <typename D, const auto& Links, bool ResetsOutputMultiMode>
    static void detachConsole(Session& s, Device& record)
    {
        auto& c = record.info.console;
        if (auto* console = objectOf<D>(record))
        {
            chains::unlink(Links, *console, record.info);
            c.consoleFlag.set(false);
            c.transferMode.set(TransferModeType(0));
            c.consoleText.set({});
            if constexpr (ResetsOutputMultiMode)
                c.outputMultiMode.set(OutputMultiModeType(0));
        }
        s.consoleVolumes.clear();
        s.padVolumes.clear();
    }

    template <typename D, const auto& Links, auto Make, bool ResetsOutputMultiMode>
    static constexpr KindRow console(std::uint32_t kind)
    {
        return { kind, &attachConsole<D, Links, Make>, &detachConsole<D, Links, ResetsOutputMultiMode> };
    }

    // --- receivers: each follows its two transmitters' presence -------------

    static void followTransmitters(Session& s, Device& record, WirelessRxDevice& receiver)
    {
        const int unit = record.info.uid.unit();
        const bool wasSuppressed = s.announceSuppressed;
        s.announceSuppressed = true;
        for (int which = 0; which < 2; ++which)
        {
            // Not kept: it lasts as long as the transmitter object.
            auto& present = receiver.throughTransmitters[std::size_t(which)]->presenceReset;
            present.changed.connect([&s, unit, which](bool now) { s.OnPairedTransmitterChanged(now, unit, which); });
            s.OnPairedTransmitterChanged(present.get(), unit, which);
        }
        if (const auto again = s.hidDevices.GetDeviceInfo(unit))
            record.info.serialNumber = juce::String(again->serialNumber);
        s.announceSuppressed = wasSuppressed;
    }

    static void releaseTransmitters(Session& s, Device& record, WirelessRxDevice& receiver)
    {
        const int unit = record.info.uid.unit();
        const bool wasSuppressed = s.announceSuppressed;
        s.announceSuppressed = true;
        for (int which = 0; which < 2; ++which)
        {
            receiver.throughTransmitters[std::size_t(which)]->presenceReset.changed.disconnect_all();
            s.OnPairedTransmitterChanged(false, unit, which);
            // A transmitter kept because its settings are pending would stay
            // linked to the object about to be destroyed: free it now.
            const UID tx(which == 0 ? K::PairedTx1 : K::PairedTx2, unit);
            if (s.FindDevice(tx) != nullptr)
            {
                auto& pending = s.pendingTransmitters;
                pending.erase(std::remove(pending.begin(), pending.end(), tx), pending.end());
                s.DetachDevice(tx);
            }
        }
        s.announceSuppressed = wasSuppressed;
    }

    template <typename D, const auto& Links, auto Make>
    static void attachReceiver(Session& s, Device& record, int target, InputGain&)
    {
        auto rx = Make(s, record);
        rx->target.set(target);
        rx->pollingActive.set(true);
        chains::link(Links, *rx, record.info);
        auto& receiver = *rx;
        record.device = std::move(rx);
        followTransmitters(s, record, receiver);
    }

    template <typename D, const auto& Links, auto Reset>
    static void detachReceiver(Session& s, Device& record)
    {
        if (auto* rx = objectOf<D>(record))
        {
            chains::unlink(Links, *rx, record.info);
            if constexpr (Reset != nullptr)
                Reset(record.info);
            releaseTransmitters(s, record, *rx);
        }
    }

    template <typename D, const auto& Links, auto Make, auto Reset = nullptr>
    static constexpr KindRow receiver(std::uint32_t kind)
    {
        return { kind, &attachReceiver<D, Links, Make>, &detachReceiver<D, Links, Reset> };
    }

    // --- transmitters with a USB link of their own ------------------------------

    template <typename D, const auto& Links, auto Make, bool DiskListener>
    static void attachTransmitter(Session& s, Device& record, int target, InputGain&)
    {
        auto tx = Make(s, record);
        tx->target.set(target);
        chains::link(Links, *tx, record.info);
        if constexpr (DiskListener)
        {
            // Not kept: the detach drops every slot of the state.
            const int index = s.PoolIndex(record);
            record.info.massStorageState.changed.connect(
                [&s, index](MassStorageState state) { s.MassStorageChanged(index, state); });
        }
        tx->pollingActive.set(true);
        record.device = std::move(tx);
    }

    template <typename D, const auto& Links>
    static void detachTransmitter(Session&, Device& record)
    {
        if (auto* tx = objectOf<D>(record))
        {
            chains::unlink(Links, *tx, record.info);
            // The disk listener, and whatever else follows the disk, must
            // not survive into the record's next use.
            record.info.massStorageState.disconnectAll();
            record.info.massStorageVolume.disconnectAll();
        }
    }

    template <typename D, const auto& Links, auto Make, bool DiskListener = true>
    static constexpr KindRow transmitter(std::uint32_t kind)
    {
        return { kind, &attachTransmitter<D, Links, Make, DiskListener>, &detachTransmitter<D, Links> };
    }

    // --- transmitters reached through a receiver -----------------------------

    static void attachPaired(Session& s, Device& record, int, InputGain&)
    {
        // The receiver owns the object; without one nothing is linked.
        auto& r = record.info;
        if (auto* tx = s.GetPairedTransmitter(r.uid))
        {
            ChainWirelessTxThru(r, *tx, s.changedTransmitters, s.pendingTransmitters);
            r.serialNumber = tx->serialText.get();
            r.firmwareVersion = tx->firmwareVersion.get();
        }
    }

    static void detachPaired(Session& s, Device& record)
    {
        // Found as GetPairedTransmitter finds it; without one only the
        // record's slots go.
        UnchainWirelessTxThru(record.info, s.GetPairedTransmitter(record.info.uid));
    }

    static constexpr KindRow paired(std::uint32_t kind) { return { kind, &attachPaired, &detachPaired }; }

    // --- USB microphones and the interface ---------------------------------------

    template <typename D, const auto& Links, auto Make, auto AfterTarget>
    static void attachMicrophone(Session& s, Device& record, int target, InputGain& gain)
    {
        auto mic = Make(s, record);
        mic->target.set(target);
        if constexpr (AfterTarget != nullptr)
            AfterTarget(s, record, *mic, gain);
        chains::link(Links, *mic, record.info);
        record.device = std::move(mic);
    }

    template <typename D, const auto& Links>
    static void detachMicrophone(Session&, Device& record)
    {
        if (auto* mic = objectOf<D>(record))
            chains::unlink(Links, *mic, record.info);
    }

    template <typename D, const auto& Links, auto Make, auto AfterTarget = nullptr>
    static constexpr KindRow microphone(std::uint32_t kind)
    {
        return { kind, &attachMicrophone<D, Links, Make, AfterTarget>, &detachMicrophone<D, Links> };
    }

    // --- the video console: hooked up on discovery, not by the factory ------

    static void detachVideoConsole(Session& s, Device& record) { s.UnchainVideoConsole(record); }

    static constexpr KindRow videoConsole(std::uint32_t kind) { return { kind, nullptr, &detachVideoConsole }; }

    static const KindRow* find(std::uint32_t kind);
};

const Session::KindRow* Session::KindRow::find(std::uint32_t kind)
{
    // Kinds 0, 4, 9 and 33 have no object and nothing to unlink.
    static constexpr std::array rows {
        console<MixaraStudio, chains::mixaraStudioLinks, newMixaraStudio, false>(K::MixaraStudio),
        console<MixaraStudio, chains::mixaraStudioLinks, newMixaraStudio, false>(K::MixaraCompact),
        console<Tidel, chains::tidelLinks, newTidel, true>(K::Tidel),
        receiver<Airlet2Rx, chains::airlet2RxLinks, newAirlet2Rx>(K::Airlet2Rx),
        transmitter<Airlet2Tx, chains::airlet2TxLinks, newAirlet2Tx>(K::Airlet2Tx),
        receiver<MinnowRx, chains::minnowRxLinks, newMinnowRx>(K::MinnowRx),
        transmitter<MinnowTx, chains::minnowTxLinks, newMinnowTx, false>(K::MinnowTx),
        receiver<VesperRx, chains::vesperRxWithFilterLinks, newVesperRx<false>, resetChargeCase>(K::VesperRx),
        transmitter<VesperTx, chains::vesperTxLinks, newVesperTx>(K::VesperTx),
        transmitter<VesperTx, chains::vesperTxLinks, newVesperTx>(K::Airlet3Tx),
        receiver<VesperRx, chains::vesperRxLinks, newVesperRx<true>, resetAirlet3ChargeCase>(K::Airlet3Rx),
        transmitter<Sedge, chains::sedgeLinks, newSedge>(K::Sedge),
        receiver<PipitRx, chains::pipitRxLinks, newPipitRx<false>>(K::PipitRx),
        transmitter<PipitTx, chains::pipitTxLinks, newPipitTx>(K::PipitTx),
        receiver<PipitRx, chains::pipitRxLinks, newPipitRx<true>>(K::PipitCameraRx),
        receiver<PipitRx, chains::pipitRxLinks, newPipitRx<true>>(K::PipitCameraKitRx),
        receiver<CorvidIIRx, chains::corvidIIRxLinks, newCorvidIIRx>(K::CorvidIIRx),
        transmitter<CorvidIITx, chains::corvidIITxLinks, newCorvidIITx>(K::CorvidIITx),
        transmitter<Sedge, chains::sedgeLinks, newSedge>(K::ShrikeTx),
        paired(K::PairedTx1),
        paired(K::PairedTx2),
        microphone<KarstMini, chains::karstMiniLinks, newKarstMini>(K::KarstMini),
        microphone<Sable2, chains::sable2Links, newSable2>(K::Sable2),
        microphone<OrcaSeriesWithInputMute, chains::orcaAlphaLinks, newOrca<makeOrcaAlpha>>(K::OrcaAlpha),
        microphone<QuillonPlus, chains::quillonPlusLinks, newQuillonPlus>(K::QuillonPlus),
        microphone<OrcaGamma, chains::orcaGammaLinks, newOrca<makeOrcaGamma>>(K::OrcaGamma),
        microphone<OrcaSeriesWithInputMute, chains::orcaBetaLinks, newOrca<makeOrcaBeta>>(K::OrcaBeta),
        microphone<BrambleUsb, chains::brambleUsbLinks, newBrambleUsb, brambleAfterTarget>(K::BrambleUsb),
        microphone<LinnetFifthGen, chains::linnetFifthGenLinks, newLinnetFifthGen, linnetAfterTarget>(
            K::LinnetFifthGen),
        videoConsole(K::Lumara),
    };
    for (const auto& row : rows)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

void Session::AttachByKind(Device& record, int target, std::optional<float>& firstInputGain)
{
    if (const auto* row = KindRow::find(record.info.uid.kind()); row != nullptr && row->attach != nullptr)
        row->attach(*this, record, target, firstInputGain);
}

void Session::UnchainRecord(Device& record)
{
    if (const auto* row = KindRow::find(record.info.uid.kind()); row != nullptr && row->detach != nullptr)
        row->detach(*this, record);
}
