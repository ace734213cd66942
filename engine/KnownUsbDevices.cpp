/*
 * Builds one constant product table and answers two kinds of question from it. The free functions
 * go through builtInProduct, which searches the whole table by normal product id and ignores the
 * vendor; a miss becomes a neutral default. RecognisedProducts searches its own copy of the rows,
 * which can be narrowed, and its lookups also compare the vendor and, except for the exact one,
 * the bootloader id. The difference shows with 61, which is both Siskin Digital's bootloader id
 * and SHRIKE TX's normal id.
 */
#include "engine/KnownUsbDevices.h"

#include "common/ThreadChecks.h"
#include "engine/UsbVendorIds.h"

#include <algorithm>

namespace {

// Row order is part of the behaviour, since searches stop at the first match and consoleProductIds
// lists ids in this order. A field left out of a row keeps its default from the struct, so a row
// without a bootloader id holds noBootloaderProductId, not 0.
std::vector<KnownUsbDevice> makeKnownUsbDevices()
{
    namespace P = ProductIds;
    using C = ConsoleModel;
    using W = WirelessRole;
    using F = FirmwareFirst;
    using H = ConsoleHosting;
    constexpr std::uint16_t maker = makerUsbVendorId;
    // The consoles' first product ids also answer on this page.
    constexpr std::uint16_t consolePage = 0x00FF;

    // Normal product ids are unique across these rows, but bootloader ids are not: both Linnet 5th
    // Gen rows have 77. A new row whose normal id repeats an earlier one would be hidden from
    // builtInProduct, even under another vendor.
    return {
        { .vendorId = maker, .productId = P::dunlin, .bootloaderProductId = 9, .family = 2, .name = "Dunlin" },
        { .vendorId = maker, .productId = P::karstOne, .bootloaderProductId = 11, .family = 2, .name = "Karst One" },
        { .vendorId = maker, .productId = P::quillon, .bootloaderProductId = 4, .family = 2, .name = "Quillon" },
        { .vendorId = maker, .productId = P::quillonMini, .bootloaderProductId = 22, .family = 2,
          .name = "Quillon Mini", .hosting = H::hosted },
        { .vendorId = maker, .productId = P::sableEgret, .bootloaderProductId = 27, .family = 2, .name = "Sable Egret",
          .hosting = H::hostedFlagB },
        { .vendorId = maker, .productId = P::airlet2Tx, .name = "Airlet II", .wireless = W::transmitter,
          .firmwareFirst = F::alwaysRefused },
        { .vendorId = maker, .productId = P::airlet2Rx, .name = "Airlet II", .wireless = W::receiver,
          .firmwareFirst = F::alwaysRefused },
        { .vendorId = maker, .productId = P::airlet2TxC, .name = "Airlet II", .wireless = W::transmitter,
          .firmwareFirst = F::askOtaRunning },
        { .vendorId = maker, .productId = P::airlet2RxC, .name = "Airlet II", .wireless = W::receiver,
          .firmwareFirst = F::askOtaRunning },
        { .vendorId = maker, .productId = P::airlet2TxB, .name = "Airlet II", .wireless = W::transmitter,
          .firmwareFirst = F::askOtaRunning },
        { .vendorId = maker, .productId = P::airlet2RxB, .name = "Airlet II", .wireless = W::receiver,
          .firmwareFirst = F::askOtaRunning, .hosting = H::hosted },
        { .vendorId = maker, .productId = P::minnowTx, .name = "Minnow", .wireless = W::transmitter,
          .firmwareFirst = F::askOtaRunning },
        { .vendorId = maker, .productId = P::minnowRx, .name = "Minnow", .wireless = W::receiver,
          .firmwareFirst = F::askOtaRunning, .hosting = H::hosted },
        { .vendorId = maker, .productId = P::siskinDigital, .bootloaderProductId = 61, .family = 2,
          .name = "Siskin Digital" },
        { .vendorId = maker, .productId = P::vesperTx, .name = "Vesper", .wireless = W::transmitter,
          .firmwareFirst = F::askOtaRunning },
        { .vendorId = maker, .productId = P::vesperRx, .name = "Vesper", .wireless = W::receiver,
          .firmwareFirst = F::askOtaRunning, .hosting = H::hosted },
        { .vendorId = maker, .productId = P::airlet3Tx, .name = "Airlet", .wireless = W::transmitter,
          .firmwareFirst = F::askOtaRunning },
        { .vendorId = maker, .productId = P::airlet3Rx, .name = "Airlet", .wireless = W::receiver,
          .firmwareFirst = F::askOtaRunning, .hosting = H::hosted },
        { .vendorId = maker, .productId = P::sedge, .name = "Sedge", .wireless = W::transmitter,
          .firmwareFirst = F::askUpdateFlagFirst },
        { .vendorId = maker, .productId = P::pipitTx, .name = "Pipit", .wireless = W::transmitter,
          .pipitFamily = true },
        { .vendorId = maker, .productId = P::pipitRx, .name = "Pipit", .wireless = W::receiver, .pipitFamily = true,
          .hosting = H::hosted },
        { .vendorId = maker, .productId = P::pipitCameraRx, .name = "Pipit CAMERA", .wireless = W::receiver,
          .pipitFamily = true, .hosting = H::hosted },
        { .vendorId = maker, .productId = P::pipitCameraKitRx, .name = "Pipit CAMERA", .wireless = W::receiver,
          .pipitFamily = true },
        { .vendorId = maker, .productId = P::corvidIITx, .family = 1, .name = "KELMLink II", .wireless = W::transmitter,
          .firmwareFirst = F::askOtaRunning },
        { .vendorId = maker, .productId = P::corvidIIRx, .family = 1, .name = "KELMLink II", .wireless = W::receiver,
          .firmwareFirst = F::askOtaRunning, .hosting = H::hosted },
        { .vendorId = maker, .productId = P::sableFinch, .family = 2, .name = "Sable Finch" },
        { .vendorId = maker, .productId = P::sable2, .bootloaderProductId = 29, .family = 2, .name = "Sable 2",
          .hosting = H::hostedFlagB },
        { .vendorId = maker, .productId = P::karstMini, .family = 2, .name = "Karst Mini" },
        { .vendorId = maker, .productId = P::orcaAlpha, .bootloaderProductId = 52, .family = 2, .name = "Orca Alpha",
          .hosting = H::hosted },
        { .vendorId = maker, .productId = P::mixaraStudio, .family = 2, .name = "Mixara Studio", .console = C::flagship,
          .secondUsagePage = consolePage },
        { .vendorId = maker, .productId = P::mixaraStudioB, .family = 2,
          .name = "Mixara Studio", .console = C::flagship },
        { .vendorId = maker, .productId = P::mixaraStudioC, .family = 2,
          .name = "Mixara Studio", .console = C::flagship },
        { .vendorId = maker, .productId = P::mixaraStudioD, .family = 2,
          .name = "Mixara Studio", .console = C::flagship },
        { .vendorId = maker, .productId = P::mixaraCompact, .family = 2,
          .name = "Mixara COMPACT", .console = C::compact,
          .secondUsagePage = consolePage },
        { .vendorId = maker, .productId = P::mixaraCompactB, .family = 2,
          .name = "Mixara COMPACT", .console = C::compact },
        { .vendorId = maker, .productId = P::mixaraCompactC, .family = 2,
          .name = "Mixara COMPACT", .console = C::compact },
        { .vendorId = maker, .productId = P::mixaraCompactD, .family = 2,
          .name = "Mixara COMPACT", .console = C::compact },
        { .vendorId = maker, .productId = P::orcaGamma, .bootloaderProductId = 59, .family = 2, .name = "Orca Gamma" },
        { .vendorId = maker, .productId = P::orcaBeta, .bootloaderProductId = 63, .family = 2, .name = "Orca Beta",
          .hosting = H::hosted },
        { .vendorId = maker, .productId = P::quillonPlus, .bootloaderProductId = 54, .family = 2, .name = "Quillon+",
          .hosting = H::hosted },
        { .vendorId = maker, .productId = P::brambleUsb, .bootloaderProductId = 75, .family = 2, .name = "Bramble USB",
          .hosting = H::hostedFlagA, .ownHostedProcessing = true },
        { .vendorId = maker, .productId = P::linnetFifthGen, .bootloaderProductId = 77, .family = 2,
          .name = "Linnet 5th Gen" },
        { .vendorId = maker, .productId = P::linnetFifthGenB, .bootloaderProductId = 77, .family = 2,
          .name = "Linnet 5th Gen",
          .hosting = H::hosted, .ownHostedProcessing = true },
        { .vendorId = maker, .productId = P::tidel, .name = "Tidel", .console = C::streaming },
        { .vendorId = maker, .productId = P::tidelB, .name = "Tidel", .console = C::streaming },
        { .vendorId = maker, .productId = P::vesperChargeCase, .bootloaderProductId = 91, .family = 1,
          .name = "Charge Case (Vesper)" },
        { .vendorId = maker, .productId = P::hub, .bootloaderProductId = 103, .family = 1, .name = "Kelm Hub" },
        { .vendorId = maker, .productId = P::rudodeZava, .bootloaderProductId = 123, .family = 1,
          .name = "Rudode Zava (Zadazo)" },
        { .vendorId = shrikeUsbVendorId, .productId = P::shrikeTx, .name = "SHRIKE TX", .wireless = W::transmitter,
          .firmwareFirst = F::askUpdateFlagFirst },
    };
}

// Compares ids only, so the caller must check the vendor. For Siskin Digital both 60 and 61 match.
bool matches(const KnownUsbDevice& row, std::uint16_t productId)
{
    // The sentinel test keeps an incoming 0xFFFF from matching each row that has no bootloader id.
    return row.productId == productId
           || (row.bootloaderProductId != noBootloaderProductId && row.bootloaderProductId == productId);
}

} // namespace

const std::vector<KnownUsbDevice>& knownUsbDevices()
{
    // Built on the first call, with initialisation that is thread-safe in C++, and constant
    // afterwards. Pointers to its rows therefore stay valid while the program runs.
    static const std::vector<KnownUsbDevice> rows = makeKnownUsbDevices();
    return rows;
}

// Bootloader ids are not searched here. Dunlin is found by 8 but not by 9, so the rule getters
// below answer with their defaults for a unit that reports its bootloader id. The exception is 61,
// which finds the SHRIKE TX row.
const KnownUsbDevice* builtInProduct(int productId)
{
    // Ids that do not fit 16 bits end here, so 65544 finds nothing and is not taken for 8, its low
    // 16 bits.
    if (productId < 0 || productId > 0xFFFF)
        return nullptr;
    const auto& rows = knownUsbDevices();
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [productId](const KnownUsbDevice& r) { return r.productId == productId; });
    return it != rows.end() ? &*it : nullptr;
}

// Maps 8 to 9. The sentinel comes back both for a product without a bootloader id, such as 30, and
// for an unknown product, so the result cannot tell these two apart.
std::uint16_t bootloaderProductIdOf(std::uint16_t productId)
{
    const auto* row = builtInProduct(productId);
    return row != nullptr ? row->bootloaderProductId : noBootloaderProductId;
}

// False also covers wired and unknown products, so it does not imply a receiver;
// isWirelessReceiver has to be asked separately.
bool isWirelessTransmitter(int productId)
{
    const auto* row = builtInProduct(productId);
    return row != nullptr && row->wireless == WirelessRole::transmitter;
}

bool isWirelessReceiver(int productId)
{
    const auto* row = builtInProduct(productId);
    return row != nullptr && row->wireless == WirelessRole::receiver;
}

// True for the streaming model as well as the two mixing models, because anything other than none
// counts.
bool isConsoleDevice(int productId)
{
    return consoleModelOf(productId) != ConsoleModel::none;
}

// Several ids lead to one model: 48, 55, 114 and 120 all give flagship.
ConsoleModel consoleModelOf(int productId)
{
    const auto* row = builtInProduct(productId);
    return row != nullptr ? row->console : ConsoleModel::none;
}

// For flagship the result is 48, 55, 114, 120.
std::vector<std::uint16_t> consoleProductIds(ConsoleModel model)
{
    std::vector<std::uint16_t> ids;
    // Without this exit, none would match each row that is not a console and return their ids as
    // if they formed a model.
    if (model == ConsoleModel::none)
        return ids;
    for (const auto& row : knownUsbDevices())
        if (row.console == model)
            ids.push_back(row.productId);
    return ids;
}

// Folds a model's several ids into one. A console with id 55 is flagship by consoleModelOf, and
// this then gives 48, the id of that model's first row.
std::uint16_t manifestProductIdOf(ConsoleModel model)
{
    switch (model)
    {
        case ConsoleModel::flagship:
            return ProductIds::mixaraStudio;
        case ConsoleModel::compact:
            return ProductIds::mixaraCompact;
        case ConsoleModel::streaming:
            return ProductIds::tidel;
        case ConsoleModel::none:
            break;
    }
    // Reached for none and for a value outside the enum. No built-in row has product id 0, so the
    // result cannot be mistaken for a product.
    return 0;
}

bool isPipitFamily(int productId)
{
    const auto* row = builtInProduct(productId);
    return row != nullptr && row->pipitFamily;
}

// An unknown product gives notAsked, the same answer as a known one whose row sets no firmware
// rule.
FirmwareFirst firmwareFirstOf(int productId)
{
    const auto* row = builtInProduct(productId);
    return row != nullptr ? row->firmwareFirst : FirmwareFirst::notAsked;
}

ConsoleHosting consoleHostingOf(int productId)
{
    const auto* row = builtInProduct(productId);
    return row != nullptr ? row->hosting : ConsoleHosting::notHosted;
}

// Set per row, not per name: of the two Linnet 5th Gen rows, 84 gives true and 76 gives false.
bool keepsOwnProcessingWhenHosted(int productId)
{
    const auto* row = builtInProduct(productId);
    return row != nullptr && row->ownHostedProcessing;
}

// ---------------------------------------------------------------------------

RecognisedProducts::RecognisedProducts() : rows(knownUsbDevices()) {}

// Ids are looked up in the full built-in table, not in the current list, so a later call can bring
// back rows that an earlier one removed. An empty argument leaves nothing recognised, a repeated
// id adds its row twice, and a bootloader id such as 9 adds nothing.
void RecognisedProducts::RestrictSupportedUsbDevices(const std::vector<std::uint16_t>& productIds)
{
    // The rows have no lock, so replacing them must not overlap a lookup on another thread.
    ORVANE_ASSERT_MESSAGE_THREAD();
    std::vector<KnownUsbDevice> kept;
    for (const auto id : productIds)
        if (const auto* row = builtInProduct(id))
            kept.push_back(*row);
    // Replaces the row storage, so references to single rows taken earlier through
    // supportedUsbDevices no longer hold.
    rows = std::move(kept);
}

// The vendor decides what 61 means: the maker's is Siskin Digital in its bootloader, the other
// vendor's is SHRIKE TX. The result does not say which id matched; IsBootloaderProductId tells
// that. For 77 the first Linnet row in the list wins, which is 76 in the full table, so the second
// row's hosting rules do not show.
std::optional<KnownUsbDevice> RecognisedProducts::FindSupportedUsbDevice(std::uint16_t vendorId,
                                                                         std::uint16_t productId) const
{
    for (const auto& row : rows)
        if (row.vendorId == vendorId && matches(row, productId))
            return row;
    return std::nullopt;
}

std::optional<KnownUsbDevice> RecognisedProducts::FindSupportedUsbDeviceExact(std::uint16_t vendorId,
                                                                              std::uint16_t productId) const
{
    for (const auto& row : rows)
        if (row.vendorId == vendorId && row.productId == productId)
            return row;
    return std::nullopt;
}

bool RecognisedProducts::IsBootloaderProductId(std::uint16_t vendorId, std::uint16_t productId) const
{
    if (productId == noBootloaderProductId)
        return false;
    return std::any_of(rows.begin(), rows.end(), [&](const KnownUsbDevice& r) {
        return r.vendorId == vendorId && r.bootloaderProductId == productId;
    });
}

std::string RecognisedProducts::GetUsbDeviceDisplayName(std::uint16_t productId) const
{
    const auto row = FindSupportedUsbDevice(makerUsbVendorId, productId);
    return row ? row->name : std::string();
}

const RecognisedProducts& everyKnownProduct()
{
    static const RecognisedProducts all;
    return all;
}
