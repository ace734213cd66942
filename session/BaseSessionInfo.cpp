/*
 * Turns a USB product id into a device kind through a table built at compile time, and sorts kinds
 * into the groups the session tests. The table is constant, so lookups share no changing state and
 * need no set-up call. The group tests work on the bare kind numbers, so renumbering the enum
 * means going through each of them as well.
 */
#include "session/BaseSessionInfo.h"

namespace {

constexpr std::array<std::uint64_t, 102> makeTable()
{
    // Zero-filled first, so an id that no line below lists reads as kind 0, None.
    std::array<std::uint64_t, 102> t {};
    const auto put = [&t](int productId, std::uint32_t kind) {
        // An id outside 28 to 129 would index past the array, which stops the build because the
        // table is a constant expression; an id listed twice compiles and keeps the later kind.
        t[static_cast<std::size_t>(productId - firstKindProductId)] = std::uint64_t(kind) << 32;
    };
    using T = BaseSessionInfo;
    for (int id : { 48, 55, 114, 120 })
        put(id, T::MixaraStudio);
    for (int id : { 79, 80, 115, 121 })
        put(id, T::MixaraCompact);
    for (int id : { 56, 85 })
        put(id, T::Tidel);
    for (int id : { 31, 42, 46 })
        put(id, T::Airlet2Rx);
    for (int id : { 30, 41, 45 })
        put(id, T::Airlet2Tx);
    put(70, T::MinnowRx);
    put(68, T::MinnowTx);
    for (int id : { 90, 91, 122, 123 })
        put(id, T::ChargeCase);
    put(88, T::VesperRx);
    put(86, T::VesperTx);
    put(95, T::Airlet3Tx);
    put(97, T::Airlet3Rx);
    put(99, T::Sedge);
    put(106, T::PipitRx);
    put(105, T::PipitTx);
    put(125, T::PipitCameraRx);
    put(129, T::PipitCameraKitRx);
    put(112, T::CorvidIIRx);
    put(110, T::CorvidIITx);
    put(61, T::ShrikeTx);
    put(35, T::KarstMini);
    for (int id : { 28, 29 })
        put(id, T::Sable2);
    for (int id : { 51, 52 })
        put(id, T::OrcaAlpha);
    for (int id : { 53, 54 })
        put(id, T::QuillonPlus);
    for (int id : { 58, 59 })
        put(id, T::OrcaGamma);
    for (int id : { 62, 63 })
        put(id, T::OrcaBeta);
    for (int id : { 74, 75 })
        put(id, T::BrambleUsb);
    for (int id : { 76, 77, 84 })
        put(id, T::LinnetFifthGen);
    for (int id : { 101, 103 })
        put(id, T::Hub);
    return t;
}

constexpr auto table = makeTable();

} // namespace

const std::array<std::uint64_t, 102>& productIdKinds()
{
    return table;
}

BaseSessionInfo::Type deviceKindForProductId(std::uint16_t productId)
{
    // Must come before the subtraction: id 27 would give -1, a huge index once cast.
    if (productId < firstKindProductId || productId > lastKindProductId)
        return BaseSessionInfo::None;
    // Id 97 reads entry 69, which holds 13 in its upper half: Airlet3Rx.
    return BaseSessionInfo::Type(table[static_cast<std::size_t>(productId - firstKindProductId)] >> 32);
}

bool isConsoleKind(std::uint32_t kind)
{
    return kind >= 1 && kind <= 3;
}

bool isReceiverKind(std::uint32_t kind)
{
    switch (kind)
    {
        case 5: case 7: case 10: case 13: case 15: case 17: case 18: case 19:
            return true;
        default:
            return false;
    }
}

bool isUsbTransmitterKind(std::uint32_t kind)
{
    switch (kind)
    {
        case 6: case 8: case 11: case 12: case 14: case 16: case 20: case 21:
            return true;
        default:
            return false;
    }
}

bool isPairedTransmitterKind(std::uint32_t kind)
{
    return kind == 22 || kind == 23;
}

bool isWirelessKind(std::uint32_t kind)
{
    // Two ranges, to leave out 9, the ChargeCase.
    return (kind >= 5 && kind <= 8) || (kind >= 10 && kind <= 23);
}

bool isUsbMicrophoneKind(std::uint32_t kind)
{
    return kind >= 24 && kind <= 31;
}

bool hasNoDeviceObject(std::uint32_t kind)
{
    return kind == 0 || kind == 4 || kind == 9 || kind == 33;
}
