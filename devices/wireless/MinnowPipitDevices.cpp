/*
 * Keeps the properties of Minnow and Pipit units in step with the hardware: property slots write
 * parameters out, while synchronisation and polling read them back. The updatingFromDevice flag
 * separates the two directions, so that a value just read is not sent again. Receivers opened with
 * forceSplitOutput hold the unit at split output, remember what they changed and put it back in
 * their destructors. Minnow receivers derive whether split is possible from pairing and
 * microphone, whereas Pipit receivers derive pairing itself from which transmitters answer. Each
 * destructor stops the traffic first, before anything the polls use goes away.
 */
#include "devices/wireless/MinnowPipitDevices.h"

#include "common/ScopedFlag.h"
#include "common/ThreadChecks.h"
#include "devices/common/SetOnce.h"

namespace {

constexpr std::uint8_t receiverMicCommand = 18;
constexpr std::uint8_t routingCommand = 20;
constexpr std::uint8_t outputGainCommand = 62;
constexpr std::uint8_t extraOutputGainCommand = 65;
constexpr int pairingCheckMs = 20000;

constexpr std::uint32_t minnowLongReportsFrom = 0x010101; // 1.1.1

// Inverse of outputGainOf() for the three known gains; a value outside them is sent as 0, which
// outputGainOf() does not accept back.
std::uint8_t outputGainCode(int gain)
{
    switch (gain)
    {
        case WirelessDevice::coarseLow: return 10;
        case WirelessDevice::coarseMid: return 14;
        case WirelessDevice::coarseHigh: return 16;
        default: return 0;
    }
}

std::optional<WirelessDevice::CoarseGain> outputGainOf(std::uint8_t code)
{
    // An unknown code yields no value, so the caller leaves the property as it was instead of
    // guessing a gain.
    switch (code)
    {
        case 10: return WirelessDevice::coarseLow;
        case 14: return WirelessDevice::coarseMid;
        case 16: return WirelessDevice::coarseHigh;
        default: return std::nullopt;
    }
}

// coarseLow has no case of its own: it takes the default, 0, which extraGainOf() reads back as
// coarseLow.
std::uint8_t extraGainCode(int gain)
{
    switch (gain)
    {
        case WirelessDevice::coarseHigh: return 18;
        case WirelessDevice::coarseMid: return 12;
        default: return 0;
    }
}

WirelessDevice::CoarseGain extraGainOf(std::uint8_t code)
{
    // Unlike outputGainOf() this accepts every code: 0 is low, 18 is high and anything else is
    // mid. A unit reporting 5 shows as mid, and choosing mid later writes 12.
    if (code == 0)
        return WirelessDevice::coarseLow;
    return code == 18 ? WirelessDevice::coarseHigh : WirelessDevice::coarseMid;
}

} // namespace

// --- Minnow receiver ---------------------------------------------------------

MinnowRx::MinnowRx(HidDevices& devices, bool forceSplitOutput, bool second)
    : WirelessRxDevice(devices, forceSplitOutput, second),
      WirelessLevelmate(*this, 21),
      WirelessLEDsBrightness(*this, 17, 0, false),
      WirelessPairing(asDevice())
{
    receiverMic.changed.connect([this](unsigned char on) {
        ORVANE_ASSERT_MESSAGE_THREAD();
        if (updatingFromDevice)
            return;
        WriteParameter(receiverMicCommand, &on, 1);
    });
    // After the core's own slot: the re-targeting and synchronisation are done
    // by the time the availability is derived for the new target.
    targetLink = target.changed.connect([this](int id) { OnTargetChanged(id); });
    if (!forceSplitOutput)
        for (auto& transmitter : throughTransmitters)
            transmitter->sendKeepAlive = 1;
}

MinnowRx::~MinnowRx()
{
    // Must come first: a poll still running could otherwise use members that are being destroyed.
    stopTraffic();
    // Writes from here are synchronous exchanges; only the poll and the posts are gone.
    if (forceSplitOutput && target.get() != -1 && targetInfo().has_value() && receiverMicSuppressed)
    {
        // The microphone is turned on again only if this object turned it off, and only while the
        // unit is still listed; one that was already off stays off.
        receiverMicSuppressed = false;
        const std::uint8_t on = 1;
        WriteParameter(receiverMicCommand, &on, 1);
    }
    // These slots capture this, so they are cut before the derived part is gone and a late
    // property change could call into it.
    for (auto& connection : targetConnections)
        connection.disconnect();
    targetLink.disconnect();
}

bool MinnowRx::Poll(bool storeNow)
{
    // A failed base poll fails the whole tick, and the pairing states are then not read.
    if (!WirelessRxDevice::Poll(storeNow))
        return false;
    return WirelessPairing::Poll(storeNow);
}

void MinnowRx::SyncWithDevice()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (unitRole() == 2)
        return;
    WirelessRxDevice::SyncWithDevice();
    WirelessLevelmate::Poll(true);
    WirelessLEDsBrightness::Poll();

    std::uint8_t mic = 0;
    // If the read fails, neither the microphone nor its property is touched.
    if (ReadParameter(receiverMicCommand, &mic, 1))
    {
        if (forceSplitOutput)
        {
            // The held split output wants the receiver's own microphone off.
            if (mic != 0)
            {
                // Noted so the destructor can restore it. The receiverMic property is left alone
                // in this branch, so it does not show the forced off state as a user setting.
                receiverMicSuppressed = true;
                const std::uint8_t off = 0;
                WriteParameter(receiverMicCommand, &off, 1);
            }
        }
        else
            setOnce(receiverMic, mic); // unguarded: a differing stored value is sent back
    }
    // Comes after the microphone value is stored, because splitPossible() reads that property.
    setOnce(splitAvailable, splitPossible());
}

bool MinnowRx::UsesShortReports(std::uint32_t firmwareVersion) const
{
    return firmwareBelow(firmwareVersion, minnowLongReportsFrom);
}

bool MinnowRx::splitPossible() const
{
    // Split needs two sources: both transmitters, or one transmitter and the receiver's own
    // microphone. One paired transmitter with the microphone at 0 gives false, with it at 1 true;
    // the microphone alone is not enough.
    const bool first = pairingState1.get() == paired;
    const bool second = pairingState2.get() == paired;
    const bool mic = receiverMic.get() == 1;
    return (first && second) || ((first || second) && mic);
}

void MinnowRx::rederiveSplit()
{
    // Before synchronisation the pairing and microphone properties need not describe this unit, so
    // nothing is derived from them yet.
    if (synchronised)
        setOnce(splitAvailable, splitPossible());
}

void MinnowRx::OnTargetChanged(int id)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The old links go before splitAvailable is set to true below, so that reset does not run the
    // slot and repeated target changes do not stack up connections. With no target the property
    // simply stays true.
    for (auto& connection : targetConnections)
        connection.disconnect();
    splitAvailable.set(true);
    if (id == -1)
        return;
    targetConnections[0] = receiverMic.changed.connect([this](unsigned char) { rederiveSplit(); });
    targetConnections[1] = pairingState1.changed.connect([this](PairingState) { rederiveSplit(); });
    targetConnections[2] = pairingState2.changed.connect([this](PairingState) { rederiveSplit(); });
    targetConnections[3] = splitAvailable.changed.connect([this](bool on) { OnSplitAvailableChanged(on); });
    // Replaces the provisional true now that the links exist. On a synchronised unit with one
    // transmitter and its microphone off, availability drops to false here and the slot switches
    // the output to merged.
    rederiveSplit();
}

void MinnowRx::OnSplitAvailableChanged(bool available)
{
    // Two outputs need two sources: without them the receiver merges.
    if (!available)
        setOnce(outputMode, 1);
}

// --- Minnow transmitter ------------------------------------------------------

MinnowTx::MinnowTx(HidDevices& devices)
    : WirelessTxDevice(devices, Automatic), WirelessLevelmate(*this, 21), WirelessLEDsBrightness(*this, 12, 0, false)
{
}

MinnowTx::~MinnowTx()
{
    stopTraffic();
}

void MinnowTx::SyncWithDevice()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (unitRole() == 2)
        return;
    // The base synchronises first; the two feature parts then read their own parameters from the
    // same unit.
    WirelessTxDevice::SyncWithDevice();
    WirelessLevelmate::Poll(true);
    WirelessLEDsBrightness::Poll();
}

bool MinnowTx::UsesShortReports(std::uint32_t firmwareVersion) const
{
    return firmwareBelow(firmwareVersion, minnowLongReportsFrom);
}

std::unique_ptr<MinnowTx> makeMinnowTx(HidDevices& devices)
{
    return std::make_unique<MinnowTx>(devices);
}

// --- Pipit receiver ----------------------------------------------------------

PipitRx::PipitRx(HidDevices& devices, bool forceSplitOutput, bool extra)
    : WirelessRxDevice(devices, forceSplitOutput, extra),
      WirelessMicroPairing(asDevice()),
      WirelessLEDsBrightness(*this, 12, 0, false),
      hasExtraOutput(extra),
      pairingCheck(clock(), [this] { pairingCheckDue(); })
{
    usesLedCommand61 = true;
    // Its transmitters answer the 'U' status; commands 5 and 6 are not read,
    // and the receiver has no gain of the base's kind.
    usePollMicro = true;
    gainModeEnabled = false;

    routing.changed.connect(&PipitRx::OnRoutingChanged, this);
    outputGain.changed.connect(&PipitRx::OnOutputGainChanged, this);
    extraOutputGain.changed.connect(&PipitRx::OnExtraOutputGainChanged, this);
    // The index is captured by value because the slots outlive the loop. The links are kept so the
    // destructor can cut them before this part of the object is gone.
    for (int n = 0; n < 2; ++n)
        presenceLinks[std::size_t(n)] = throughTransmitters[std::size_t(n)]->presenceReset.changed.connect(
            [this, n](bool present) { OnPresenceChanged(n, present); });
    // After the pairing part's own slot, so the request is out before the wait starts.
    pairingState1.changed.connect([this](PairingState state) { OnPairingStateChanged(state); });
}

PipitRx::~PipitRx()
{
    stopTraffic();
    pairingCheck.stop();
    for (auto& link : presenceLinks)
        link.disconnect();
    // The receiver base releases the held split with its own write after this one.
    if (forceSplitOutput && !splitSeen && target.get() != -1 && targetInfo().has_value())
    {
        const std::uint8_t merged = 1;
        WriteParameter(routingCommand, &merged, 1);
    }
}

bool PipitRx::Poll(bool storeNow)
{
    const int unit = addressedUnit();
    if (unit == -1)
        return false;

    std::uint8_t routingByte = 0;
    const bool routingRead = ReadParameter(routingCommand, &routingByte, 1);
    // The extra gain is optional: a failed read leaves this empty and the property unchanged,
    // whereas a failed routing read fails the tick.
    std::optional<std::uint8_t> extraByte;
    if (hasExtraOutput)
    {
        std::uint8_t e = 0;
        if (ReadParameter(extraOutputGainCommand, &e, 1))
            extraByte = e;
    }
    if (!routingRead)
        return false; // nor the transmitters: the whole tick fails

    if (storeNow)
    {
        // Only the immediate poll records this. A posted poll runs after SyncWithDevice() has
        // written split, so it would read 0 and make the destructor leave a merged unit at split.
        splitSeen = routingByte == 0;
        storeRouting(routingByte, extraByte);
    }
    else
        post([this, unit, routingByte, extraByte] {
            // Read from a unit no longer addressed: not this one's values.
            if (addressedUnit() == unit)
                storeRouting(routingByte, extraByte);
        });
    return WirelessRxDevice::Poll(storeNow);
}

void PipitRx::storeRouting(std::uint8_t routingByte, std::optional<std::uint8_t> extraByte)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Makes the changed slots return early, so values read from the unit are not written straight
    // back to it.
    ScopedFlag storing(updatingFromDevice);
    // While split is held, the byte read is this object's own setting, so it is kept out of the
    // routing property.
    if (!forceSplitOutput)
        routing.set(VesperRxTypes::RoutingType(routingByte));
    if (hasExtraOutput && extraByte.has_value())
        extraOutputGain.set(extraGainOf(*extraByte));
}

void PipitRx::SyncWithDevice()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (unitRole() == 2)
        return;
    // Its core synchronisation polls at once, which notes whether the unit was at split.
    WirelessRxDevice::SyncWithDevice();
    WirelessLEDsBrightness::Poll();

    // Covers the rest of the method. The base synchronisation above runs before this flag is set,
    // and the final split write is unaffected because it goes to the unit directly and not through
    // the property.
    ScopedFlag storing(updatingFromDevice);
    std::uint8_t gain = 0;
    if (ReadParameter(outputGainCommand, &gain, 1))
        if (const auto value = outputGainOf(gain))
            outputGain.set(*value);
    if (hasExtraOutput)
    {
        std::uint8_t extra = 0;
        if (ReadParameter(extraOutputGainCommand, &extra, 1))
            extraOutputGain.set(extraGainOf(extra));
    }
    // The base's split flag is 1 where this unit's routing 1 means merged.
    if (forceSplitOutput)
    {
        // Must stay last: the base synchronisation works with the opposite meaning of the byte,
        // and its poll has to see the unit's earlier routing before this write replaces it. Split
        // is 0 here and merged is 1.
        const std::uint8_t split = VesperRxTypes::routingSplit;
        WriteParameter(routingCommand, &split, 1);
    }
}

bool PipitRx::UsesShortReports(std::uint32_t) const
{
    return false;
}

void PipitRx::OnRoutingChanged(VesperRxTypes::RoutingType value)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // While split is held, a routing change stays in the property and is not sent, since it would
    // undo the hold.
    if (updatingFromDevice || forceSplitOutput)
        return;
    const std::uint8_t byte = std::uint8_t(value);
    WriteParameter(routingCommand, &byte, 1);
}

void PipitRx::OnOutputGainChanged(CoarseGain gain)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (updatingFromDevice)
        return;
    const std::uint8_t code = outputGainCode(gain);
    WriteParameter(outputGainCommand, &code, 1);
}

void PipitRx::OnExtraOutputGainChanged(CoarseGain gain)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Units without the extra output never get this command, even if the property is changed.
    if (updatingFromDevice || !hasExtraOutput)
        return;
    const std::uint8_t code = extraGainCode(gain);
    WriteParameter(extraOutputGainCommand, &code, 1);
}

bool PipitRx::firstTransmitterPresent() const
{
    return throughTransmitters[0]->presenceReset.get();
}

// The unit has no pairing states of its own: a transmitter that answers is paired.
void PipitRx::OnPresenceChanged(int transmitter, bool present)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (transmitter == 0)
    {
        // The first transmitter's presence decides pairingState1 outright, so it also ends a
        // pairing in progress, in either direction.
        pairingState1.set(present ? paired : notPaired);
        return;
    }
    if (!present)
    {
        pairingState2.set(notPaired);
        return;
    }
    pairingState2.set(paired);
    // A pairing in progress is shown in pairingState1 only. If the second transmitter is the one
    // that answers, the first state must leave pairing too: it becomes paired if the first
    // transmitter is present, otherwise not paired.
    if (pairingState1.get() == pairing)
        pairingState1.set(firstTransmitterPresent() ? paired : notPaired);
}

void PipitRx::OnPairingStateChanged(PairingState state)
{
    // Gives the pairing 20 seconds. Leaving the pairing state earlier does not stop the timer; the
    // check then finds another state and changes nothing.
    if (state == pairing)
        pairingCheck.start(pairingCheckMs);
}

void PipitRx::pairingCheckDue()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Stopped before the state is examined, so one start leads to one check.
    pairingCheck.stop();
    // A pairing that found no transmitter in time falls back to not paired.
    if (pairingState1.get() == pairing)
        pairingState1.set(firstTransmitterPresent() ? paired : notPaired);
}

// --- Pipit transmitter -------------------------------------------------------

PipitTx::PipitTx(HidDevices& devices) : WirelessTxDevice(devices, Automatic) {}

PipitTx::~PipitTx()
{
    stopTraffic();
}

// Deliberately does not call the base version, so none of its reads or writes reach the unit.
void PipitTx::SyncWithDevice()
{
    // The unit answers none of the common settings.
}

bool PipitTx::UsesShortReports(std::uint32_t) const
{
    return false;
}
