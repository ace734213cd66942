#include "tools/OutOfBoxHidUnits.h"

#include "devices/usb/ZarnexFx.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "records/ZarnexParams.h"
#include "tools/SimulatedDesk.h"
#include "tools/VirtualHidBackend.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace hidsim {

namespace P = ProductIds;

namespace {

constexpr std::uint8_t ledsBright = 223;

bool isAirlet2Transmitter(std::uint16_t productId)
{
    return productId == P::airlet2Tx || productId == P::airlet2TxB || productId == P::airlet2TxC;
}

bool isVesperTransmitter(std::uint16_t productId)
{
    return productId == P::vesperTx || productId == P::airlet3Tx;
}

// Charged, its clock the local wall clock (seconds since 1970 of the local
// time read as UTC) and running, and answering the arrival's queries.
template <typename Unit>
std::shared_ptr<Unit> charged(std::shared_ptr<Unit> unit, std::uint16_t productId)
{
    for (const auto& setting : factorySettingsOf(productId))
        unit->setEntry(setting.command, setting.bytes);
    unit->setByte(0, 100); // its battery, in percent
    const auto now = juce::Time::getCurrentTime();
    unit->setU32(WirelessUnit::clockCommand, std::uint32_t(now.toMilliseconds() / 1000 + now.getUTCOffsetSeconds()));
    unit->setClockRunning(true);
    return sim::answeringArrival(std::move(unit));
}

// The Depth, Sparkle and Punch the microphone's simple mode starts from.
struct Macros
{
    std::uint8_t depth, sparkle, punch;
};

std::optional<Macros> factoryMacrosOf(std::uint16_t productId)
{
    switch (productId)
    {
        case P::brambleUsb: return Macros { 75, 80, 70 };
        case P::linnetFifthGen:
        case P::linnetFifthGenB: return Macros { 70, 74, 70 };
        default: return std::nullopt;
    }
}

} // namespace

// One entry a line, which clang-format would pack.
// clang-format off
std::vector<FactoryEntry> factorySettingsOf(std::uint16_t productId)
{
    switch (productId)
    {
        case P::airlet2Rx:
        case P::airlet2RxB:
        case P::airlet2RxC:
            return { { 4, { 1 } },      // backlight on
                     { 5, { 1, 6 } },   // the fine gain at -12 dB
                     { 6, { 0 } },      // split
                     { 7, { 0 } },      // no safety channel
                     { 10, { 0 } } };   // no marker
        case P::airlet2Tx:
        case P::airlet2TxB:
        case P::airlet2TxC:
            return { { 4, { 0 } },      // the second button flag
                     { 5, { 0 } },      // not recording as a backup
                     { 6, { 1 } },      // uncompressed
                     { 10, { 1 } },     // the button a marker
                     { 12, { ledsBright } },
                     { 13, { 0 } },     // not always recording
                     { 14, { 1 } },     // the lavalier gain
                     { 15, { 0 } } };   // not recording by its button
        case P::minnowRx:
            return { { 5, { 0, 0 } },   // coarse gain low
                     { 6, { 1 } },      // merged
                     { 17, { ledsBright } },
                     { 18, { 0 } },     // its own microphone off
                     { 20, { 0 } },
                     { 21, { 0, 0 } } }; // Levelmate auto
        case P::minnowTx:
            return { { 12, { ledsBright } },
                     { 21, { 0, 0 } } };
        case P::vesperRx:
        case P::airlet3Rx:
            return { { 4, { 1 } },      // never dimming
                     { 5, { 1, 6 } },   // manual gain at -12 dB
                     { 6, { 1 } },      // merged
                     { 7, { 0 } },      // no safety channel
                     { 10, { 0 } },     // the button doing nothing
                     { 19, { 0 } },
                     { 21, { 0, 20 } }, // Levelmate auto, its manual level 20
                     { 36, { 1 } },     // plug-in detection on
                     { 37, { 0 } },     // no filter
                     { 39, { 0 } },     // timecode off
                     { 40, { 0, 0, 0, 0, 0 } } }; // at 24 frames, from 0
        case P::vesperTx:
        case P::airlet3Tx:
        case P::sedge:
            return { { 4, { std::uint8_t(productId == P::sedge ? 0 : 1) } }, // the mute button (Sedge: the lock-mute)
                     { 5, { 0 } },      // not recording as a backup
                     { 6, { 1 } },      // uncompressed
                     { 10, { 0 } },     // no marker
                     { 11, { 0xFF, 0xFF, 0xFF } }, // the Sedge's three bytes
                     { 12, { ledsBright } },
                     { 13, { 0 } },     // not always recording
                     { 19, { 1 } },     // recording started by its button
                     { 21, { 0, 20 } }, // Levelmate auto, its manual level 20
                     { 33, { 0 } },     // no drop-out markers
                     { 35, { 1 } },     // the time-out on
                     { 37, { 0 } } };   // no filter
        case P::pipitRx:
            return { { 20, { 1 } },     // merged
                     { 61, { 0 } },     // the LEDs bright (code 0)
                     { 62, { 14 } } };  // the output gain medium
        default: return {};
    }
}
// clang-format on

WirelessReceiverUnit::Transmitter factoryTransmitterOf(std::uint16_t productId, std::uint32_t serial,
                                                       std::uint16_t version)
{
    WirelessReceiverUnit::Transmitter t;
    t.productId = productId;
    t.serial = serial;
    t.version = version;
    t.battery = 90;
    if (isAirlet2Transmitter(productId))
    {
        t.parameter6 = 1;
        t.markerFlag = 1;
        t.lavGain = 1;
        t.leds = ledsBright;
    }
    else if (productId == P::minnowTx)
        t.leds = ledsBright;
    else if (isVesperTransmitter(productId) || productId == P::sedge)
    {
        t.lockMute = productId == P::sedge ? 0 : 1;
        t.parameter6 = 1;
        t.leds = ledsBright;
        t.buttonFlag = 1;
        t.levelmateLevel = 20;
        t.timeoutAndHighPass = 0x01; // the time-out on, no filter
    }
    // A Pipit transmitter: LED code 0 (bright), no noise reduction.
    return t;
}

std::shared_ptr<WirelessUnit> outOfBoxWirelessUnit(std::uint16_t productId)
{
    auto unit = charged(std::make_shared<WirelessUnit>(), productId);
    // A transmitter formats its disk when told.
    if (isWirelessTransmitter(productId))
        unit->setUpdateReply(WirelessUnit::formatCommand, std::vector<std::uint8_t> {});
    return unit;
}

std::shared_ptr<WirelessReceiverUnit> outOfBoxReceiver(std::uint16_t productId)
{
    return charged(std::make_shared<WirelessReceiverUnit>(), productId);
}

namespace {

template <typename Unit>
std::shared_ptr<Unit> withFactoryMacros(std::shared_ptr<Unit> unit, std::uint16_t productId)
{
    if (const auto macros = factoryMacrosOf(productId))
    {
        unit->setMacro(0, macros->depth);
        unit->setMacro(1, macros->sparkle);
        unit->setMacro(2, macros->punch);
    }
    return unit;
}

} // namespace

std::shared_ptr<UsbMicrophoneUnit> outOfBoxMicrophone(std::uint16_t productId)
{
    return withFactoryMacros(std::make_shared<UsbMicrophoneUnit>(productId), productId);
}

std::shared_ptr<UsbBootloaderUnit> bootloaderMicrophone(std::uint16_t productId)
{
    UsbBootloaderUnit::Config config;
    config.normalProductId = productId;
    config.bootloaderProductId = bootloaderProductIdOf(productId);
    config.startsInBootloader = true;
    return withFactoryMacros(std::make_shared<UsbBootloaderUnit>(config), productId);
}

void storeFactoryProcessing(const std::shared_ptr<UsbMicrophoneUnit>& unit, const hid::DeviceDesc& description)
{
    const std::uint16_t productId = description.productId;
    VirtualHidBackend bench;
    const auto handle = bench.plug({ description, unit });
    {
        HidDevices table(bench);
        table.Refresh();
        const int id = HidDevices::MakeDeviceId(description.vendorId, productId, description.serial);
        HidDeviceHandle open(table, id);
        const int chains = productId == P::karstMini ? 2 : 1;
        for (int chain = 0; chain < chains; ++chain)
        {
            ZarnexFx fx(table, chain);
            fx.targetId.set(id);
            CompressorParams compressorRecord;
            compressorRecord.mode = fx.TargetGeneration().compressorLayout;
            Property_Base<CompressorParams> compressor(compressorRecord);
            Property_Base<NoiseGateParams> noiseGate;
            Property_Base<AirglowParams> airglow;
            Property_Base<DeepwellParams> deepwell;
            ApplyCompressorDefaults(compressor, productId);
            ApplyNoiseGateDefaults(noiseGate, productId);
            ApplyAirglowDefaults(airglow, productId);
            ApplyDeepwellDefaults(deepwell, productId);
            fx.SendCompressor(compressor.get());
            fx.SendNoiseGate(noiseGate.get());
            fx.SendAirglow(airglow.get());
            fx.SendDeepwell(deepwell.get());
        }
    }
    bench.unplug(handle);
    unit->clearZarnexWrites();
}

} // namespace hidsim
