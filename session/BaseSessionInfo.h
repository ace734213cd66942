// A device's identity in the session: the device kind in the upper 32 bits,
// the unit (the HID device id, a receiver's id for its transmitters, a pool
// index for an unclaimed console volume, a discovery number for a video
// console) in the lower 32 bits.
#pragma once

#include "records/FirmwareVersion.h"

#include <array>
#include <cstdint>

struct BaseSessionInfo
{
    enum Type : std::uint32_t
    {
        None = 0,
        MixaraStudio = 1,
        MixaraCompact = 2,
        Tidel = 3,
        ConsoleVolume = 4,
        Airlet2Rx = 5,
        Airlet2Tx = 6,
        MinnowRx = 7,
        MinnowTx = 8,
        ChargeCase = 9,
        VesperRx = 10,
        VesperTx = 11,
        Airlet3Tx = 12,
        Airlet3Rx = 13,
        Sedge = 14,
        PipitRx = 15,
        PipitTx = 16,
        PipitCameraRx = 17,
        PipitCameraKitRx = 18,
        CorvidIIRx = 19,
        CorvidIITx = 20,
        ShrikeTx = 21,
        PairedTx1 = 22,
        PairedTx2 = 23,
        KarstMini = 24,
        Sable2 = 25,
        OrcaAlpha = 26,
        QuillonPlus = 27,
        OrcaGamma = 28,
        OrcaBeta = 29,
        BrambleUsb = 30,
        LinnetFifthGen = 31,
        Lumara = 32,
        Hub = 33,
    };

    // Packed as one 64-bit value; equal when both halves are.
    struct UID
    {
        std::uint64_t value = 0x00000000FFFFFFFFull; // none: kind 0, unit -1

        constexpr UID() = default;
        constexpr explicit UID(std::uint64_t packed) : value(packed) {}
        constexpr UID(std::uint32_t kind, std::int32_t unit)
            : value((std::uint64_t(kind) << 32) | std::uint64_t(std::uint32_t(unit)))
        {
        }

        constexpr std::uint32_t kind() const { return std::uint32_t(value >> 32); }
        constexpr std::int32_t unit() const { return std::int32_t(std::uint32_t(value & 0xFFFFFFFFull)); }
        constexpr bool isNone() const { return value == 0x00000000FFFFFFFFull; }

        constexpr bool operator==(const UID&) const = default;
    };
};

// Kind 0, unit -1: a free record, and no device at all.
inline constexpr BaseSessionInfo::UID noDeviceUid {};

// The product id table: one entry for each product id from 28 to 129, each
// already shaped as a UID of unit 0 (kind in the upper half).
inline constexpr int firstKindProductId = 28;
inline constexpr int lastKindProductId = 129;
const std::array<std::uint64_t, 102>& productIdKinds();

// Kind 0 for product ids outside the table and for ids it does not list;
// the vendor id plays no part.
BaseSessionInfo::Type deviceKindForProductId(std::uint16_t productId);

inline BaseSessionInfo::UID makeUid(std::uint32_t kind, std::int32_t unit)
{
    return BaseSessionInfo::UID(kind, unit);
}

// Kind groups the session tests.
// MixaraStudio, MixaraCompact, Tidel
bool isConsoleKind(std::uint32_t kind);
// Airlet2Rx, MinnowRx, VesperRx, Airlet3Rx, PipitRx, PipitCameraRx, PipitCameraKitRx, CorvidIIRx
bool isReceiverKind(std::uint32_t kind);
// Airlet2Tx, MinnowTx, VesperTx, Airlet3Tx, Sedge, PipitTx, CorvidIITx, ShrikeTx: on a USB link of their own
bool isUsbTransmitterKind(std::uint32_t kind);
// PairedTx1, PairedTx2: seen through a receiver
bool isPairedTransmitterKind(std::uint32_t kind);
// Airlet2Rx to MinnowTx and VesperRx to PairedTx2: every wireless kind but ChargeCase
bool isWirelessKind(std::uint32_t kind);
// KarstMini to LinnetFifthGen
bool isUsbMicrophoneKind(std::uint32_t kind);
// None, ConsoleVolume, ChargeCase, Hub: a record alone
bool hasNoDeviceObject(std::uint32_t kind);


// A transmitter's USB disk: 0 not wanted, 1 wanted, 2 switching failed.
enum MassStorageState : int
{
    massStorageOff = 0,
    massStorageRequested = 1,
    massStorageFailed = 2,
};
