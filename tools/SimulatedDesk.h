// The units the whole program can be shown with, one table by short name, and
// the desk they are plugged into: the virtual HID backend, the USB list, the
// loopback network with its video consoles, the sound cards' input gains and
// the consoles' storage volumes, everything the engine takes from the system
// to find devices. Every unit of the table comes as one out of its box: the
// current firmware of its product (at least what the program requires), its
// sound card's gain ranges, a console's plain tree and pad sounds, a wireless
// unit's or microphone's factory settings (tools/OutOfBoxHidUnits.h), a
// transmitter's disk with two recordings, a video console that answers. The whole-program tests and the demo build on
// it. Message thread, but for what the simulators themselves do on their threads.
#pragma once

#include "engine/UsbDetector.h"
#include "platform/net/FakeNetworkInterfaces.h"
#include "platform/storage/FakeInputGain.h"
#include "platform/storage/FakeUsbRegistry.h"
#include "tools/AnsweringVideoConsole.h"
#include "tools/FakeConsoleBeacon.h"
#include "tools/FakeVideoConsole.h"
#include "tools/VirtualHidBackend.h"
#include "tools/WirelessReceiverUnit.h"
#include "update/manifest/VersionTriple.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class FirmwareTables;

namespace sim {

class SteppingClock;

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
    // What it shows, one line (scripts/demo --help); null for a unit a test
    // makes up.
    const char* shows = nullptr;
    // A unit that comes only with another, as a receiver sitting in its
    // charge case: that unit's name. Plugged and unplugged with it, never
    // chosen on its own.
    const char* partOf = nullptr;
};

// Every row of the table, parts too.
const std::vector<SimulatedUnit>& simulatedUnits();
// Null for a name the table does not hold.
const SimulatedUnit* findSimulatedUnit(std::string_view name);
// The names a command line may give, comma-separated, for messages.
std::string simulatedUnitNames();
// One line a unit: its name, its product and what it shows.
std::vector<std::string> simulatedUnitListing();
// The rows that come with unit.
std::vector<const SimulatedUnit*> partsOf(const SimulatedUnit& unit);

// The units a comma-separated list of short names chooses, in its order
// ("all": every unit); error names the first name that is empty, unknown,
// repeated (a unit is plugged once) or a part, and the known ones, and units
// is then empty.
struct UnitChoice
{
    std::vector<const SimulatedUnit*> units;
    std::string error;
};
UnitChoice chooseSimulatedUnits(std::string_view names);

// What a person at the demo's terminal types once it runs, one command a
// line: the one table its reader, its help and its tests name them from.
struct DeskCommand
{
    enum Kind
    {
        plug,
        unplug,
        units,
        help
    };
    Kind kind;
    const char* typed; // as typed, its word and what follows it: "plug NAME"
    const char* does;  // scripts/demo --help
};
const std::vector<DeskCommand>& deskCommands();
// The command a line's first word names; null for none.
const DeskCommand* findDeskCommand(std::string_view word);
// "plug NAME, unplug NAME, units or help", for messages.
std::string deskCommandNames();
// One line a command: as typed and what it does.
std::vector<std::string> deskCommandListing();

// The firmware a unit of the product comes with: the version of the image
// the program carries for it, else the first with every feature the
// program's pages offer (consoles) or 1.0.0.
VersionTriple outOfBoxFirmware(std::uint16_t productId);
// A version as a USB release number (and a receiver's status word) carry it:
// major in the high byte, minor and patch a nibble each.
std::uint16_t releaseNumberOf(const VersionTriple& version);

// The input gain controls of the product's sound card: each element with an
// input volume and its range in dB; none for a product without one.
std::vector<std::pair<int, usbaudio::GainRange>> soundCardGains(std::uint16_t productId);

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

// A video console on the loopback network: its discovery answer and its OSC
// port (the program's device link and its firmware updater's at once), and
// for a unit of the table the console's own answers.
struct NetworkConsole
{
    NetworkConsole(const std::string& address, const std::string& serial, const std::string& name,
                   const std::string& version = defaultLatestLumaraVersion);
    // Back from a restart into version: its presence links end, and its
    // discovery answer names that version from now on. Any thread.
    void restartInto(const std::string& version);

    const FakeConsoleBeacon::Identity identity; // as it was plugged
    FakeConsoleBeacon beacon;
    FakeVideoConsole osc;
    std::unique_ptr<AnsweringVideoConsole> answers;
};

class SimulatedDesk
{
public:
    // onLoopback: the network lists one wired interface on loopback, where
    // the video consoles announce themselves; else none (no discovery
    // broadcast leaves the program). The USB list is polled on the system
    // clock.
    explicit SimulatedDesk(bool onLoopback = true);
    // The same on a stepping clock: the HID backend and the USB list follow
    // its steps (the backend flushed after each).
    explicit SimulatedDesk(SteppingClock& clock, bool onLoopback = true);
    ~SimulatedDesk();

    SimulatedDesk(const SimulatedDesk&) = delete;
    SimulatedDesk& operator=(const SimulatedDesk&) = delete;

    // Plugs unit as the table describes it, and its parts; a HID unit also
    // gets its sound card's input gains (kept over replugs, as a sound card
    // the system still lists), a console the files of its storage volume
    // once volumes have a folder. Its HID handle (none for the others).
    hidsim::UnitHandle plug(const SimulatedUnit& unit);
    // The table's unit and its parts leave; false when it was not plugged.
    bool unplug(const SimulatedUnit& unit);
    bool isPlugged(const SimulatedUnit& unit) const;
    // The model a plugged unit of the table answers with (its first, for a
    // unit with parts); null when it is not plugged or has none.
    std::shared_ptr<hidsim::UnitModel> modelOf(const SimulatedUnit& unit) const;
    // A video console's USB link with this serial, the list polled at once.
    void plugUsbConsole(const std::string& serial);
    // A video console at address (127.0.0.x) announcing serial, name and
    // version, sending only what a test scripts.
    void plugNetworkConsole(const std::string& address, const std::string& serial, const std::string& name,
                            const std::string& version = defaultLatestLumaraVersion);
    // Every unit plugged so far leaves.
    void unplugAll();

    // The HID description the table's unit is plugged with.
    static hid::DeviceDesc descriptionOf(const SimulatedUnit& unit);
    // Its firmware: out of its box, at least what requireFirmware gave.
    VersionTriple firmwareOf(const SimulatedUnit& unit) const;

    // Units plugged from now on come with at least the console firmware the
    // tables require of their products.
    void requireFirmware(const FirmwareTables& tables);

    // The consoles' storage volumes (their pad sounds, one a serial, under
    // volumeRoots(), where the session looks for them, while the console is
    // in pad transfer mode) and the transmitters' disks live in folder from
    // now on.
    void keepVolumesIn(const juce::File& folder);
    std::vector<std::string> volumeRoots() const;
    // Whether volumeFolder is the volume of the unit with serial.
    bool isVolumeOf(const std::string& volumeFolder, const std::string& serial) const;
    juce::File volumeOf(const std::string& serial) const;

    // A transmitter's disk, which it offers on USB: its recordings, found by
    // the disk identifier the session looks it up by (its radio id in
    // lower-case hexadecimal); "" while there is none.
    std::string transmitterVolume(const std::string& diskIdentifier) const;
    // The radio id a transmitter of the table comes with.
    static std::uint32_t radioIdOf(const SimulatedUnit& unit);

    // The video consoles' file service, for those plugged from now on: the
    // media folder as they name it and where it lies on this machine.
    void serveMediaFrom(const std::string& mediaPath, const juce::File& folder);
    // The firmware of the table's video consoles plugged from now on (out of
    // their box: the version the program knows as newest, and an update
    // installs it again); an install has the console restart into the
    // version it installs, so that the program finds it anew with it.
    void setVideoConsoleFirmware(VideoConsoleFirmware firmware) { videoConsoleFirmware = std::move(firmware); }

    // The video consoles plugged from now on take their time (a join, a log
    // collection, an erase, their times) on clock, which must outlive them;
    // until then on the system clock.
    void timeVideoConsolesOn(Clock& clock) { consoleClock = &clock; }

    // Each setting a unit plugged from now on receives: the unit's name,
    // what it is and its value. Any thread; null: told to nobody.
    using SettingLog = std::function<void(const std::string& unit, const std::string& what, const std::string& value)>;
    void logSettings(SettingLog log) { settingLog = std::move(log); }
    // The sound cards' gains, each change of one (a value it does not hold
    // already) told to the log as the unit's "input gain".
    usbaudio::InputGainBackend& loggedGains();

    hidsim::VirtualHidBackend backend; // outlives the program, which talks to it
    usb::FakeRegistry registry;
    std::shared_ptr<Usb::Detector> usbList;
    netif::FakeInterfaceLister interfaces;
    usbaudio::FakeInputGainBackend gains;
    std::vector<std::unique_ptr<NetworkConsole>> consoles;
    std::vector<hidsim::UnitHandle> plugged;

private:
    // What one table unit put on the desk.
    struct OnDesk
    {
        std::vector<hidsim::UnitHandle> handles;
        std::vector<std::shared_ptr<hidsim::UnitModel>> models;
        NetworkConsole* console = nullptr;
    };
    // outOfBox: a unit of the table; else one a test made up, plugged as before.
    void plugOne(const SimulatedUnit& unit, OnDesk& onDesk, bool outOfBox);
    void writeVolume(const SimulatedUnit& unit) const;
    // A console's volume appears under volumeRoots() while it offers its
    // pad storage, and is kept aside while it does not.
    juce::File storedVolumeOf(const std::string& serial) const;
    void offerVolume(const std::string& serial, bool offered) const;
    void writeTransmitterDisk(const SimulatedUnit& unit) const;
    // A transmitter's disk, by its radio id; none while volumes have no folder.
    juce::File transmitterDiskOf(const SimulatedUnit& unit) const;
    // What formatting leaves of its disk: nothing (on the unit's writer's thread).
    void formatTransmitterDisk(const SimulatedUnit& unit) const;

    std::map<std::string, OnDesk> onDesk; // by the table's names
    std::map<std::uint16_t, VersionTriple> required;
    juce::File volumes;
    std::string mediaPath;
    juce::File mediaFolder;
    VideoConsoleFirmware videoConsoleFirmware;
    Clock* consoleClock = nullptr;
    SettingLog settingLog;
    std::unique_ptr<usbaudio::InputGainBackend> gainLog;
};

} // namespace sim
