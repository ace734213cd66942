// The units the whole program can be shown with, one table by short name, and
// the desk they are plugged into: the virtual HID backend, the USB list, the
// loopback network with its video consoles and the sound cards' input gains,
// everything the engine takes from the system to find devices. The
// whole-program tests and the demo build on it. Message thread, but for what
// the simulators themselves do on their threads.
#pragma once

#include "engine/UsbDetector.h"
#include "platform/net/FakeNetworkInterfaces.h"
#include "platform/storage/FakeInputGain.h"
#include "platform/storage/FakeUsbRegistry.h"
#include "tools/FakeConsoleBeacon.h"
#include "tools/FakeVideoConsole.h"
#include "tools/VirtualHidBackend.h"
#include "tools/WirelessReceiverUnit.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class FirmwareTables;

namespace sim {

// How a unit reaches the program.
enum class Attachment
{
    hid,     // a HID unit on the virtual backend
    usbList, // a video console's USB link, seen on the USB list only
    network  // a video console announcing itself on the loopback network
};

struct SimulatedUnit
{
    const char* name;    // the short name a command line gives
    const char* product; // as the program lists it
    Attachment attachment;
    std::uint16_t productId; // hid, usbList
    const char* serial;
    // hid: the model that answers; null: writes are only logged, as with a
    // unit in its bootloader.
    std::function<std::shared_ptr<hidsim::UnitModel>()> model;
    const char* address = nullptr;       // network: its own 127.0.0.x
    const char* announcedName = nullptr; // network: the name it announces
};

// Every unit the desk can hold.
const std::vector<SimulatedUnit>& simulatedUnits();
// Null for a name the table does not hold.
const SimulatedUnit* findSimulatedUnit(std::string_view name);
// The short names, comma-separated, for messages.
std::string simulatedUnitNames();

// The units a comma-separated list of short names chooses, in its order;
// error names the first name that is empty, unknown or repeated (a unit is
// plugged once) and the known ones, and units is then empty.
struct UnitChoice
{
    std::vector<const SimulatedUnit*> units;
    std::string error;
};
UnitChoice chooseSimulatedUnits(std::string_view names);

// A wireless unit that answers the session's arrival queries at once: no
// update flagged ('8'), no update running ('6'), no battery profile to send ('w').
template <typename Unit>
std::shared_ptr<Unit> answeringArrival(std::shared_ptr<Unit> unit)
{
    unit->setUpdateReply('8', std::vector<std::uint8_t> { 1 });
    unit->setUpdateReply('6', std::vector<std::uint8_t> { 0 });
    unit->setUpdateReply('w', std::vector<std::uint8_t> { 0 });
    return unit;
}

// A receiver of the smallest system with both its transmitters in touch.
std::shared_ptr<hidsim::WirelessReceiverUnit> pipitKit();

// Every built-in product taken on, not only the consoles start-up keeps
// (call it after start-up has narrowed them, before the engine reads them).
void recogniseEveryProduct(FirmwareTables& tables);

// A video console on the loopback network: its discovery answer and its OSC port.
struct NetworkConsole
{
    NetworkConsole(const std::string& address, const std::string& serial, const std::string& name);
    FakeConsoleBeacon beacon;
    FakeVideoConsole osc;
};

class SimulatedDesk
{
public:
    // onLoopback: the network lists one wired interface on loopback, where
    // the video consoles announce themselves; else none (no discovery
    // broadcast leaves the program). The USB list is polled on the system
    // clock.
    explicit SimulatedDesk(bool onLoopback = true);
    ~SimulatedDesk();

    SimulatedDesk(const SimulatedDesk&) = delete;
    SimulatedDesk& operator=(const SimulatedDesk&) = delete;

    // Plugs unit as the table describes it; a HID unit also gets its sound
    // card's input gains. Its HID handle (none for the others).
    hidsim::UnitHandle plug(const SimulatedUnit& unit);
    // A video console's USB link with this serial, the list polled at once.
    void plugUsbConsole(const std::string& serial);
    // A video console at address (127.0.0.x) announcing serial and name.
    void plugNetworkConsole(const std::string& address, const std::string& serial, const std::string& name);
    // Every unit plugged so far leaves.
    void unplugAll();

    // The HID description the table's unit is plugged with.
    static hid::DeviceDesc descriptionOf(const SimulatedUnit& unit);

    hidsim::VirtualHidBackend backend; // outlives the program, which talks to it
    usb::FakeRegistry registry;
    std::shared_ptr<Usb::Detector> usbList;
    netif::FakeInterfaceLister interfaces;
    usbaudio::FakeInputGainBackend gains;
    std::vector<std::unique_ptr<NetworkConsole>> consoles;
    std::vector<hidsim::UnitHandle> plugged;
};

} // namespace sim
