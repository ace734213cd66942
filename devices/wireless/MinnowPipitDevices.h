// The phone-oriented system (Minnow) and the smallest system (Pipit): model
// classes over the wireless device bases.
#pragma once

#include "common/Clock.h"
#include "devices/wireless/WirelessFeatures.h"
#include "devices/wireless/WirelessRxDevice.h"
#include "devices/wireless/WirelessTxDevice.h"
#include "records/WirelessTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class MinnowRx : public WirelessRxDevice,
                 public WirelessLevelmate,
                 public WirelessLEDsBrightness,
                 public WirelessPairing
{
public:
    // The second flag is only handed to the receiver base.
    MinnowRx(HidDevices& devices, bool forceSplitOutput, bool second);
    ~MinnowRx() override;

    Property_Base<unsigned char> receiverMic { 0 }; // command 18: the receiver's own microphone
    Property_Base<bool> splitAvailable { true };    // two sources present: split output makes sense

    bool Poll(bool storeNow) override;
    void SyncWithDevice() override;
    bool UsesShortReports(std::uint32_t firmwareVersion) const override;

private:
    void OnTargetChanged(int id);
    void OnSplitAvailableChanged(bool available);
    // Both transmitters paired, or one paired while the receiver's own microphone is on.
    bool splitPossible() const;
    void rederiveSplit();

    bool receiverMicSuppressed = false; // the forced split mode switched command 18 off
    std::array<sigslot::scoped_connection, 4> targetConnections;
    sigslot::scoped_connection targetLink;
};

class MinnowTx : public WirelessTxDevice, public WirelessLevelmate, public WirelessLEDsBrightness
{
public:
    explicit MinnowTx(HidDevices& devices);
    ~MinnowTx() override;

    void SyncWithDevice() override;
    bool UsesShortReports(std::uint32_t firmwareVersion) const override;
};

std::unique_ptr<MinnowTx> makeMinnowTx(HidDevices& devices);

class PipitRx : public WirelessRxDevice, public WirelessMicroPairing, public WirelessLEDsBrightness
{
public:
    PipitRx(HidDevices& devices, bool forceSplitOutput, bool hasExtraOutput);
    ~PipitRx() override;

    Property_Base<VesperRxTypes::RoutingType> routing {}; // command 20
    Property_Base<CoarseGain> outputGain {};              // command 62
    Property_Base<CoarseGain> extraOutputGain {};         // command 65, with the extra output only

    const bool hasExtraOutput;

    bool Poll(bool storeNow) override;
    void SyncWithDevice() override;
    bool UsesShortReports(std::uint32_t firmwareVersion) const override;

private:
    void OnRoutingChanged(VesperRxTypes::RoutingType routing);
    void OnOutputGainChanged(CoarseGain gain);
    void OnExtraOutputGainChanged(CoarseGain gain);

    void OnPresenceChanged(int transmitter, bool present);
    void OnPairingStateChanged(PairingState state);
    void pairingCheckDue();
    // A routing read: the routing and, when it was read, the extra gain.
    void storeRouting(std::uint8_t routingByte, std::optional<std::uint8_t> extraByte);
    bool firstTransmitterPresent() const;

    bool splitSeen = false; // the routing read at synchronisation was 0
    // Owned, so the check dies with the receiver; restarted by every new pairing.
    ClockTimer pairingCheck;
    std::array<sigslot::scoped_connection, 2> presenceLinks;
};

class PipitTx : public WirelessTxDevice
{
public:
    explicit PipitTx(HidDevices& devices);
    ~PipitTx() override;

    void SyncWithDevice() override;
    bool UsesShortReports(std::uint32_t firmwareVersion) const override;
};
