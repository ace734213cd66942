#include "tools/SimulatedDesk.h"

#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "tools/FakeConsole.h"
#include "tools/UsbMicrophoneUnit.h"
#include "tools/WirelessUnit.h"
#include "update/manifest/FirmwareTables.h"

#include <algorithm>

namespace sim {

namespace P = ProductIds;

const std::vector<SimulatedUnit>& simulatedUnits()
{
    static const std::vector<SimulatedUnit> units {
        { "orca-alpha", "Orca Alpha (in its bootloader)", Attachment::hid, bootloaderProductIdOf(P::orcaAlpha), "OA-1",
          nullptr },
        { "lumara-usb", "Lumara (its USB link)", Attachment::usbList, P::lumaraUsb, "LMR-A", nullptr },
        { "mixara-studio", "Mixara Studio", Attachment::hid, P::mixaraStudio, "MXS-1",
          [] { return std::make_shared<hidsim::FakeConsole>(); } },
        { "minnow-rx", "Minnow RX", Attachment::hid, P::minnowRx, "MRX-1",
          [] { return answeringArrival(std::make_shared<hidsim::WirelessReceiverUnit>()); } },
        { "minnow-tx", "Minnow TX", Attachment::hid, P::minnowTx, "MTX-1",
          [] { return answeringArrival(std::make_shared<hidsim::WirelessUnit>()); } },
        { "pipit-rx", "Pipit RX with two transmitters", Attachment::hid, P::pipitRx, "PRX-1",
          [] { return pipitKit(); } },
        { "vesper-tx", "Vesper TX", Attachment::hid, P::vesperTx, "VTX-1",
          [] { return answeringArrival(std::make_shared<hidsim::WirelessUnit>()); } },
        { "bramble-usb", "Bramble USB", Attachment::hid, P::brambleUsb, "BR-1",
          [] { return std::make_shared<hidsim::UsbMicrophoneUnit>(P::brambleUsb); } },
        { "karst-mini", "Karst Mini", Attachment::hid, P::karstMini, "KM-1",
          [] { return std::make_shared<hidsim::UsbMicrophoneUnit>(P::karstMini); } },
        { "sable-2", "Sable 2", Attachment::hid, P::sable2, "S2-1",
          [] { return std::make_shared<hidsim::UsbMicrophoneUnit>(P::sable2); } },
        { "stage", "Lumara on the network", Attachment::network, 0, "LMR-B", nullptr, "127.0.0.2", "Stage" },
    };
    return units;
}

const SimulatedUnit* findSimulatedUnit(std::string_view name)
{
    for (const auto& unit : simulatedUnits())
        if (name == unit.name)
            return &unit;
    return nullptr;
}

std::string simulatedUnitNames()
{
    std::string names;
    for (const auto& unit : simulatedUnits())
        names += (names.empty() ? "" : ", ") + std::string(unit.name);
    return names;
}

UnitChoice chooseSimulatedUnits(std::string_view names)
{
    UnitChoice choice;
    const auto refuse = [&](std::string problem) {
        choice.units.clear();
        choice.error = problem + "; the units are: " + simulatedUnitNames();
        return choice;
    };
    for (std::size_t start = 0;;)
    {
        const auto end = std::min(names.find(',', start), names.size());
        const auto name = names.substr(start, end - start);
        const auto* unit = findSimulatedUnit(name);
        if (name.empty())
            return refuse("an empty unit name in \"" + std::string(names) + "\"");
        if (unit == nullptr)
            return refuse("no unit is called \"" + std::string(name) + "\"");
        if (std::find(choice.units.begin(), choice.units.end(), unit) != choice.units.end())
            return refuse("\"" + std::string(name) + "\" is named twice");
        choice.units.push_back(unit);
        if (end == names.size())
            return choice;
        start = end + 1;
    }
}

std::shared_ptr<hidsim::WirelessReceiverUnit> pipitKit()
{
    auto unit = answeringArrival(std::make_shared<hidsim::WirelessReceiverUnit>());
    for (int n = 0; n < 2; ++n)
    {
        hidsim::WirelessReceiverUnit::Transmitter t;
        t.productId = P::pipitTx;
        t.serial = 0x5100u + std::uint32_t(n);
        t.version = 0x0100u; // 1.0.0, the release of the kit's receiver
        t.battery = 70;
        unit->setTransmitter(n, t);
    }
    unit->setByte(62, 16); // the output gain code of coarseHigh, which a page shows
    return unit;
}

void recogniseEveryProduct(FirmwareTables& tables)
{
    tables.recognisedProducts = RecognisedProducts();
}

NetworkConsole::NetworkConsole(const std::string& address, const std::string& serial, const std::string& name)
    : beacon(address), osc(address)
{
    FakeConsoleBeacon::Identity identity;
    identity.serial = serial;
    identity.name = name;
    identity.version = defaultLatestLumaraVersion;
    beacon.setIdentity(identity);
}

SimulatedDesk::SimulatedDesk(bool onLoopback) : usbList(std::make_shared<Usb::Detector>(registry, systemClock()))
{
    if (onLoopback)
        interfaces.set({ netif::loopbackEthernet() });
}

SimulatedDesk::~SimulatedDesk() = default;

hid::DeviceDesc SimulatedDesk::descriptionOf(const SimulatedUnit& unit)
{
    if (unit.productId == P::mixaraStudio)
        return hidsim::FakeConsole::consoleDescription(unit.serial);
    hid::DeviceDesc d;
    d.vendorId = makerUsbVendorId;
    d.productId = unit.productId;
    d.usagePage = 0xFF00;
    d.releaseNumber = 0x0100;
    d.serial = unit.serial;
    d.maxInputReportSize = 65;
    d.hasReportIds = true;
    return d;
}

hidsim::UnitHandle SimulatedDesk::plug(const SimulatedUnit& unit)
{
    switch (unit.attachment)
    {
        case Attachment::hid:
            // So that a microphone's tile takes clicks once its comms answer;
            // kept over replugs, as a sound card the system still lists.
            if (const usbaudio::UsbAudioKey key { makerUsbVendorId, unit.productId, unit.serial };
                gains.unit(key) == nullptr)
                gains.addUnit(key);
            plugged.push_back(backend.plug({ descriptionOf(unit), unit.model ? unit.model() : nullptr }));
            return plugged.back();
        case Attachment::usbList: plugUsbConsole(unit.serial); return {};
        case Attachment::network: plugNetworkConsole(unit.address, unit.serial, unit.announcedName); return {};
    }
    return {};
}

void SimulatedDesk::plugUsbConsole(const std::string& serial)
{
    usb::DeviceInfo d;
    d.vendorId = makerUsbVendorId;
    d.productId = P::lumaraUsb;
    d.serialNumber = serial;
    d.productName = "Lumara";
    d.releaseNumber = 0x0100;
    registry.plug(d);
    usbList->timerCallback();
}

void SimulatedDesk::plugNetworkConsole(const std::string& address, const std::string& serial, const std::string& name)
{
    consoles.push_back(std::make_unique<NetworkConsole>(address, serial, name));
}

void SimulatedDesk::unplugAll()
{
    for (const auto& unit : plugged)
        backend.unplug(unit);
    plugged.clear();
    registry.set({});
    usbList->timerCallback();
    consoles.clear();
}

} // namespace sim
