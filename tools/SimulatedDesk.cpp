/*
 * Keeps a table of simulated devices and puts them on a simulated desk: HID units go to a fake
 * backend, the USB-only console to a device registry, and network consoles get a beacon and links
 * on their own address. Names are resolved against the table; plug then passes the unit and its
 * parts to plugOne, which builds the model, prepares firmware, sound card and disk, and makes it
 * visible. What was placed is recorded in onDesk, from which unplug takes it away again. The
 * settings log, media folder, volume folder and required firmware are consulted during plugging,
 * so they have to be set first.
 */
#include "tools/SimulatedDesk.h"

#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "tools/FakeConsole.h"
#include "tools/OutOfBoxConsole.h"
#include "tools/OutOfBoxHidUnits.h"
#include "tools/SteppingClock.h"
#include "tools/UsbMicrophoneUnit.h"
#include "tools/WirelessUnit.h"
#include "update/manifest/FirmwareTables.h"
#include "update/manifest/UpdateConstants.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>

namespace sim {

namespace P = ProductIds;

namespace {

// The first console firmware with every feature the console pages offer
// (calling, quick dial, the current pads); no image of it ships.
constexpr VersionTriple currentConsoleFirmware { 1, 6, 0 };

// The charge case's serial, which its docked receiver reports as its case.
constexpr const char* chargeCaseSerial = "00C0CA5E";
// The number that chargeCaseSerial spells in hex. The two have to change together, or the docked
// receiver would name a case that is not on the desk.
constexpr std::uint32_t chargeCaseId = 0x00C0CA5E;

std::shared_ptr<hidsim::UnitModel> outOfBoxConsole(std::uint16_t productId, const char* serial)
{
    return std::make_shared<hidsim::OutOfBoxConsole>(consoleModelOf(productId), serial,
                                                     formatVersionTriple(outOfBoxFirmware(productId)));
}

std::shared_ptr<hidsim::UnitModel> wirelessUnit(std::uint16_t productId)
{
    return hidsim::outOfBoxWirelessUnit(productId);
}

// A receiver with its system's transmitters in touch, as it comes paired
// from its box.
std::shared_ptr<hidsim::WirelessReceiverUnit> receiverWith(std::uint16_t productId, std::uint16_t transmitterProduct,
                                                           int transmitters, std::uint32_t firstSerial)
{
    auto unit = hidsim::outOfBoxReceiver(productId);
    for (int n = 0; n < transmitters; ++n)
    {
        unit->setByte(std::uint8_t(24 + n), 2); // the slot paired
        // Serials count up from firstSerial: 0x5600 with two transmitters gives 0x5600 and 0x5601.
        // The callers in this file use starts that lie apart, so receivers plugged together do not
        // share a transmitter.
        auto t = hidsim::factoryTransmitterOf(transmitterProduct, firstSerial + std::uint32_t(n),
                                              releaseNumberOf(outOfBoxFirmware(transmitterProduct)));
        // Names count from 1 and slots from 0, so slot 0 holds "TX 1".
        t.name = "TX " + std::to_string(n + 1);
        unit->setTransmitter(n, t);
    }
    return unit;
}

std::shared_ptr<hidsim::UnitModel> minnowReceiver()
{
    return receiverWith(P::minnowRx, P::minnowTx, 1, 0x4D00);
}

std::shared_ptr<hidsim::UnitModel> dockedReceiver()
{
    auto unit = receiverWith(P::vesperRx, P::vesperTx, 2, 0x5600);
    // After a leading 1 comes the case's id, lowest byte first: 0x00C0CA5E is stored as 5E, CA,
    // C0, 00.
    unit->setEntry(32, { 1, std::uint8_t(chargeCaseId), std::uint8_t(chargeCaseId >> 8),
                         std::uint8_t(chargeCaseId >> 16), std::uint8_t(chargeCaseId >> 24) });
    return unit;
}

std::shared_ptr<hidsim::UnitModel> pipitReceiver()
{
    return receiverWith(P::pipitRx, P::pipitTx, 2, 0x5100);
}

std::shared_ptr<hidsim::UnitModel> microphone(std::uint16_t productId)
{
    return hidsim::outOfBoxMicrophone(productId);
}

// A video console's USB link as the USB list shows it.
usb::DeviceInfo usbLinkOf(const std::string& serial)
{
    // Plugging and unplugging both build the device here from the serial alone, so the registry is
    // handed equal values each time.
    usb::DeviceInfo d;
    d.vendorId = makerUsbVendorId;
    d.productId = P::lumaraUsb;
    d.serialNumber = serial;
    d.productName = "Lumara";
    d.releaseNumber = 0x0100;
    return d;
}

// The log's observer of one unit's settings, by the unit's name.
SettingObserver observerOf(const SimulatedDesk::SettingLog& log, const std::string& name)
{
    // The log is captured by copy, so a unit keeps the log that was set when it was plugged,
    // whatever the desk's log becomes later.
    return [log, name](const std::string& what, const std::string& value) { log(name, what, value); };
}

// The attachment counts as well as the product: a video console on the USB list or the network is
// not meant here.
bool isConsole(const SimulatedUnit& unit)
{
    return unit.attachment == Attachment::hid && isConsoleDevice(unit.productId);
}

// A tone of seconds, as the console keeps its pad sounds and the
// transmitters their recordings: 48 kHz, 24 bits, stereo.
bool writeTone(const juce::File& file, double hz, double seconds = 1.0)
{
    if (!file.getParentDirectory().createDirectory())
        return false;
    // JUCE opens an existing file at its end instead of emptying it, so callers write only where
    // no file exists yet.
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    constexpr double rate = 48000.0;
    juce::WavAudioFormat wav;
    // createWriterFor takes over the stream only when it succeeds. Until the null check has
    // passed, the unique_ptr has to keep it, so that a failure still frees it.
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.get(), rate, 2, 24, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    juce::AudioBuffer<float> buffer(2, int(rate * seconds));
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // Fades out over the last 4800 samples, a tenth of a second, so the tone does not stop
        // with a click: with 2400 samples left the factor is 0.5, and before the fade it is held
        // at 1.
        const float fade = std::min(1.0f, float(buffer.getNumSamples() - i) / 4800.0f);
        const float v = 0.3f * fade * float(std::sin(juce::MathConstants<double>::twoPi * hz * i / rate));
        buffer.setSample(0, i, v);
        buffer.setSample(1, i, v);
    }
    return writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
}

// The desk's sound cards, their writes told to the log under the unit's
// name in the table.
class LoggedGains final : public usbaudio::InputGainBackend
{
public:
    // Both are kept as references and must outlive this object. Because the log is not copied, one
    // that the desk gets later is used too.
    LoggedGains(usbaudio::FakeInputGainBackend& c, const SimulatedDesk::SettingLog& l) : cards(c), log(l) {}

    std::unique_ptr<usbaudio::InputGainDevice> open(const usbaudio::UsbAudioKey& key) override
    {
        auto device = cards.open(key);
        if (device == nullptr)
            return nullptr;
        // The serial stands in as the name for a card that no table row matches.
        std::string name = key.serial;
        // Product and serial must both match. A card with the Karst Mini's product and serial
        // "KM-1" is logged as "karst-mini".
        for (const auto& unit : simulatedUnits())
            if (unit.productId == key.productId && key.serial == unit.serial)
                name = unit.name;
        return std::make_unique<Device>(std::move(device), name, log);
    }

private:
    class Device final : public usbaudio::InputGainDevice
    {
    public:
        Device(std::unique_ptr<usbaudio::InputGainDevice> d, std::string n, const SimulatedDesk::SettingLog& l)
            : inner(std::move(d)), name(std::move(n)), log(l)
        {
        }
        bool isAlive() override { return inner->isAlive(); }
        std::optional<usbaudio::GainRange> inputGainRange(int element) override
        {
            return inner->inputGainRange(element);
        }
        std::optional<float> inputGainDb(int element) override { return inner->inputGainDb(element); }
        bool setInputGainDb(int element, float db) override
        {
            // The value is read back before and after the write, and the log hears of it only if
            // the card's value moved. It gets what the card now holds, not what was asked for,
            // with one decimal, as in "12.5 dB".
            const auto before = inner->inputGainDb(element);
            const bool set = inner->setInputGainDb(element, db);
            if (set && log && before != inner->inputGainDb(element))
                log(name, "input gain " + std::to_string(element),
                    juce::String(*inner->inputGainDb(element), 1).toStdString() + " dB");
            return set;
        }

    private:
        std::unique_ptr<usbaudio::InputGainDevice> inner;
        std::string name;
        const SimulatedDesk::SettingLog& log;
    };

    usbaudio::FakeInputGainBackend& cards;
    const SimulatedDesk::SettingLog& log;
};

// What the video console shows, with the networks its Wi-Fi finds and the
// password of the one that needs one.
const char* videoConsoleShows()
{
    // Built once and kept for the rest of the program, because the table stores only the pointer
    // that c_str() returns.
    static const std::string text = [] {
        std::string t =
            "the video console: Scene Builder, media library, Audio Mixer and settings tabs; its Wi-Fi finds";
        for (const auto& n : AnsweringVideoConsole::wifiNetworks())
            t += std::string(" \"") + n.name + "\""
                 + (*n.password != '\0' ? std::string(" (password ") + n.password + ")" : std::string(" (open)"));
        return t;
    }();
    return text.c_str();
}

} // namespace

// The table is built on first use and never changes, so pointers to its rows stay valid and serve
// as identity: plug and chooseSimulatedUnits compare addresses. The order of the rows is the order
// of the listings and of "all".
const std::vector<SimulatedUnit>& simulatedUnits()
{
    using A = Attachment;
    // Columns go by position: name, product, attachment, product id, serial, model maker, address,
    // announced name, what it shows, and the unit it is part of. The maker is a function, so each
    // plugging starts with a fresh model. A HID row without one, such as orca-alpha, is listed but
    // has no model to answer.
    static const std::vector<SimulatedUnit> units {
        { "orca-alpha", "Orca Alpha (in its bootloader)", A::hid, bootloaderProductIdOf(P::orcaAlpha), "OA-1", nullptr,
          nullptr, nullptr, "a microphone waiting in its bootloader: listed as to be updated" },
        { "lumara-usb", "Lumara (its USB link)", A::usbList, P::lumaraUsb, "LMR-A", nullptr, nullptr, nullptr,
          "the video console seen on USB only: its tile" },
        { "mixara-studio", "Mixara Studio", A::hid, P::mixaraStudio, "MXS-1",
          [] { return outOfBoxConsole(P::mixaraStudio, "MXS-1"); }, nullptr, nullptr,
          "the flagship console: home, input setup, channel windows, pads, settings, calling" },
        { "mixara-compact", "Mixara Compact", A::hid, P::mixaraCompact, "MXC-1",
          [] { return outOfBoxConsole(P::mixaraCompact, "MXC-1"); }, nullptr, nullptr,
          "the compact console: its home, input setup, pads and settings" },
        { "tidel", "Tidel", A::hid, P::tidel, "TDL-1", [] { return outOfBoxConsole(P::tidel, "TDL-1"); }, nullptr,
          nullptr, "the streaming console: audio setup, quick setup, mixes, settings" },
        { "stage", "Lumara on the network", A::network, 0, "LMR-B", nullptr, "127.0.0.2", "Stage",
          videoConsoleShows() },
        { "karst-mini", "Karst Mini", A::hid, P::karstMini, "KM-1", [] { return microphone(P::karstMini); }, nullptr,
          nullptr, "the two-input interface: its page with both inputs' levels" },
        { "sable-2", "Sable 2", A::hid, P::sable2, "S2-1", [] { return microphone(P::sable2); }, nullptr, nullptr,
          "a studio microphone: level, pad and monitoring" },
        { "quillon-plus", "Quillon Plus", A::hid, P::quillonPlus, "QP-1", [] { return microphone(P::quillonPlus); },
          nullptr, nullptr, "a microphone that stores its settings: \"Save to Microphone\"" },
        { "bramble-usb", "Bramble USB", A::hid, P::brambleUsb, "BR-1", [] { return microphone(P::brambleUsb); },
          nullptr, nullptr, "a broadcast microphone: gain, Depth, Sparkle, Punch and its processors" },
        { "linnet-5th-gen", "Linnet 5th Gen", A::hid, P::linnetFifthGen, "L5-1",
          [] { return microphone(P::linnetFifthGen); }, nullptr, nullptr,
          "a microphone with the audio setup and its 32-bit notice" },
        { "airlet-2-rx", "Airlet 2 RX", A::hid, P::airlet2RxC, "A2R-1",
          [] { return receiverWith(P::airlet2RxC, P::airlet2TxC, 1, 0x2A00); }, nullptr, nullptr,
          "the second-generation wireless receiver with a transmitter in touch" },
        { "airlet-2-tx", "Airlet 2 TX", A::hid, P::airlet2TxC, "A2T-1", [] { return wirelessUnit(P::airlet2TxC); },
          nullptr, nullptr, "its transmitter on USB: recordings, disk jobs" },
        { "minnow-rx", "Minnow RX", A::hid, P::minnowRx, "MRX-1", [] { return minnowReceiver(); }, nullptr, nullptr,
          "a compact wireless receiver, its transmitter paired" },
        { "minnow-tx", "Minnow TX", A::hid, P::minnowTx, "MTX-1", [] { return wirelessUnit(P::minnowTx); }, nullptr,
          nullptr, "its transmitter on USB" },
        { "vesper-rx", "Vesper RX", A::hid, P::vesperRx, "VRX-1",
          [] { return receiverWith(P::vesperRx, P::vesperTx, 2, 0x5700); }, nullptr, nullptr,
          "the timecode receiver with two transmitters: routing, gain modes, timecode" },
        { "vesper-tx", "Vesper TX", A::hid, P::vesperTx, "VTX-1", [] { return wirelessUnit(P::vesperTx); }, nullptr,
          nullptr, "its transmitter on USB: storage, button modes" },
        { "vesper-case", "Vesper charge case", A::hid, P::vesperChargeCase, chargeCaseSerial,
          [] { return wirelessUnit(P::vesperChargeCase); }, nullptr, nullptr,
          "the charge case with a Vesper receiver docked: the case's tile holding it" },
        { "vesper-rx-docked", "Vesper RX (in the charge case)", A::hid, P::vesperRx, "VRX-2",
          [] { return dockedReceiver(); }, nullptr, nullptr, nullptr, "vesper-case" },
        { "airlet-3-rx", "Airlet 3 RX", A::hid, P::airlet3Rx, "A3R-1",
          [] { return receiverWith(P::airlet3Rx, P::airlet3Tx, 2, 0x3A00); }, nullptr, nullptr,
          "the third-generation receiver with two transmitters (the Vesper page)" },
        { "airlet-3-tx", "Airlet 3 TX", A::hid, P::airlet3Tx, "A3T-1", [] { return wirelessUnit(P::airlet3Tx); },
          nullptr, nullptr, "its transmitter on USB" },
        { "sedge", "Sedge", A::hid, P::sedge, "SDG-1", [] { return wirelessUnit(P::sedge); }, nullptr, nullptr,
          "the plug-on transmitter on USB (the Vesper page)" },
        { "pipit-rx", "Pipit RX with two transmitters", A::hid, P::pipitRx, "PRX-1", [] { return pipitReceiver(); },
          nullptr, nullptr, "the smallest system: its receiver and both transmitters" },
    };
    return units;
}

// The name must match exactly. Parts are found as well, which lets chooseSimulatedUnits say what
// they belong to instead of calling them unknown.
const SimulatedUnit* findSimulatedUnit(std::string_view name)
{
    for (const auto& unit : simulatedUnits())
        if (name == unit.name)
            return &unit;
    return nullptr;
}

// Parts are left out, as they cannot be chosen by themselves.
std::string simulatedUnitNames()
{
    std::string names;
    for (const auto& unit : simulatedUnits())
        if (unit.partOf == nullptr)
            names += (names.empty() ? "" : ", ") + std::string(unit.name);
    return names;
}

// The column is as wide as the longest name in the table, the part's included: "vesper-rx-docked"
// has 16 letters and signs, so "sedge" is padded to 16 before the two spaces.
std::vector<std::string> simulatedUnitListing()
{
    std::size_t width = 0;
    for (const auto& unit : simulatedUnits())
        width = std::max(width, std::string(unit.name).size());
    std::vector<std::string> lines;
    for (const auto& unit : simulatedUnits())
        if (unit.partOf == nullptr)
        {
            std::string name = unit.name;
            name.resize(width, ' ');
            lines.push_back(name + "  " + unit.product + ": " + (unit.shows != nullptr ? unit.shows : ""));
        }
    return lines;
}

std::vector<const SimulatedUnit*> partsOf(const SimulatedUnit& unit)
{
    std::vector<const SimulatedUnit*> parts;
    // The string_view makes this a comparison of text. Two plain const char pointers would be
    // compared by address.
    for (const auto& row : simulatedUnits())
        if (row.partOf != nullptr && std::string_view(row.partOf) == unit.name)
            parts.push_back(&row);
    return parts;
}

// The first word of the typed form is what findDeskCommand matches; anything after a space is only
// shown to the reader.
const std::vector<DeskCommand>& deskCommands()
{
    static const std::vector<DeskCommand> table {
        { DeskCommand::plug, "plug NAME", "plugs in the unit NAME, one of those below" },
        { DeskCommand::unplug, "unplug NAME", "unplugs it, and what came with it" },
        { DeskCommand::units, "units", "which units are plugged in and which are not" },
        { DeskCommand::help, "help", "these commands and the units' names" },
    };
    return table;
}

const DeskCommand* findDeskCommand(std::string_view word)
{
    for (const auto& command : deskCommands())
    {
        const std::string_view typed = command.typed;
        // "plug NAME" is cut to "plug". "units" has no space, so find gives npos and substr keeps
        // the whole word.
        if (typed.substr(0, typed.find(' ')) == word)
            return &command;
    }
    return nullptr;
}

std::string deskCommandNames()
{
    const auto& commands = deskCommands();
    std::string names;
    // The last command is joined with " or " and those between with a comma, which gives "plug
    // NAME, unplug NAME, units or help".
    for (std::size_t i = 0; i < commands.size(); ++i)
        names += (i == 0 ? "" : i + 1 == commands.size() ? " or " : ", ") + std::string(commands[i].typed);
    return names;
}

std::vector<std::string> deskCommandListing()
{
    std::size_t width = 0;
    for (const auto& command : deskCommands())
        width = std::max(width, std::string_view(command.typed).size());
    std::vector<std::string> lines;
    for (const auto& command : deskCommands())
    {
        std::string typed = command.typed;
        typed.resize(width, ' ');
        lines.push_back(typed + "  " + command.does);
    }
    return lines;
}

// Takes "all" or names separated by commas, and keeps their order. The first problem ends the
// search: the result then has an error and no units, never a partial choice. Spaces are not
// trimmed, so "tidel, stage" is refused for " stage".
UnitChoice chooseSimulatedUnits(std::string_view names)
{
    UnitChoice choice;
    if (names == "all")
    {
        for (const auto& unit : simulatedUnits())
            if (unit.partOf == nullptr)
                choice.units.push_back(&unit);
        return choice;
    }
    // Clears what was collected so far before it sets the error, and returns a copy of the choice.
    const auto refuse = [&](std::string problem) {
        choice.units.clear();
        choice.error = problem + "; the units are: " + simulatedUnitNames() + " (or all)";
        return choice;
    };
    for (std::size_t start = 0;;)
    {
        // With no further comma, find gives npos and min turns it into the end of the text. In
        // "tidel,stage" the first name ends at 5, the next starts at 6 and ends at 11, the size,
        // which finishes the loop.
        const auto end = std::min(names.find(',', start), names.size());
        const auto name = names.substr(start, end - start);
        const auto* unit = findSimulatedUnit(name);
        // Catches an empty argument, a doubled comma and a trailing one: after "tidel," start
        // equals the size, where substr still gives an empty name.
        if (name.empty())
            return refuse("an empty unit name in \"" + std::string(names) + "\"");
        if (unit == nullptr)
            return refuse("no unit is called \"" + std::string(name) + "\"");
        if (unit->partOf != nullptr)
            return refuse("\"" + std::string(name) + "\" comes only with " + unit->partOf);
        // Rows are unique objects, so comparing pointers is enough to find a repeated name.
        if (std::find(choice.units.begin(), choice.units.end(), unit) != choice.units.end())
            return refuse("\"" + std::string(name) + "\" is named twice");
        choice.units.push_back(unit);
        if (end == names.size())
            return choice;
        start = end + 1;
    }
}

// The first built-in image that gives the product a version decides. Only without one does a
// console fall back to 1.6.0 and anything else to 1.0.0.
VersionTriple outOfBoxFirmware(std::uint16_t productId)
{
    for (const auto& image : builtInImages())
        if (image.givesVersionTo(productId))
            return image.version;
    if (isConsoleDevice(productId))
        return currentConsoleFirmware;
    return { 1, 0, 0 };
}

// Packs the major number into the high byte and minor and patch into four bits each: 1.6.0 becomes
// 0x0160 and 1.12.3 becomes 0x01C3. A minor or patch above 15 keeps only its low four bits.
std::uint16_t releaseNumberOf(const VersionTriple& v)
{
    return std::uint16_t(v.major << 8 | (v.minor & 0x0F) << 4 | (v.patch & 0x0F));
}

// Maps control elements to their ranges in dB. An empty result leaves the unit's card without gain
// controls.
std::vector<std::pair<int, usbaudio::GainRange>> soundCardGains(std::uint16_t productId)
{
    // The interface has a control per input (elements 1 and 2); the
    // microphones one for their capsule.
    switch (productId)
    {
        case P::karstMini: return { { 1, { 0.0f, 60.0f } }, { 2, { 0.0f, 60.0f } } };
        case P::sable2: return { { 0, { -10.0f, 30.0f } } };
        case P::quillonPlus: return { { 0, { 0.0f, 41.0f } } };
        case P::brambleUsb: return { { 0, { 0.0f, 40.0f } } };
        case P::linnetFifthGen:
        case P::linnetFifthGenB: return { { 0, { 0.0f, 40.0f } } };
        default: return {};
    }
}

// Fills in the transmitters by hand with a fixed version, where receiverWith asks
// outOfBoxFirmware. The kit therefore stays the same when the built-in images change.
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

namespace {

// Lets the NetworkConsole constructor build the whole identity in its initialiser list. The beacon
// is constructed from that member, so identity has to be declared before beacon in the class.
FakeConsoleBeacon::Identity identityOf(const std::string& serial, const std::string& name, const std::string& version)
{
    FakeConsoleBeacon::Identity identity;
    identity.serial = serial;
    identity.name = name;
    identity.version = version;
    return identity;
}

FakeVideoConsole::Options consoleLinks()
{
    FakeVideoConsole::Options options;
    options.peers = 2;
    return options;
}

} // namespace

// The beacon answers as this console from its first broadcast: one under
// another serial would be a second console at the same address.
NetworkConsole::NetworkConsole(const std::string& address, const std::string& serial, const std::string& name,
                               const std::string& version)
    : identity(identityOf(serial, name, version)), beacon(address, identity), osc(address, consoleLinks())
{
}

void NetworkConsole::restartInto(const std::string& version)
{
    // A copy, so identity keeps the version the console was created with.
    auto now = identity;
    now.version = version;
    beacon.setIdentity(now);
    // Closed after the beacon has its new identity, so a client that comes back already meets the
    // new version.
    beacon.closeLinks();
}

SimulatedDesk::SimulatedDesk(bool onLoopback) : usbList(std::make_shared<Usb::Detector>(registry, systemClock()))
{
    if (onLoopback)
        interfaces.set({ netif::loopbackEthernet() });
}

// The backend and the USB list share the given clock, so stepping it moves both; the other
// constructor puts the USB list on the system clock.
SimulatedDesk::SimulatedDesk(SteppingClock& clock, bool onLoopback)
    : backend(clock), usbList(std::make_shared<Usb::Detector>(registry, clock))
{
    if (onLoopback)
        interfaces.set({ netif::loopbackEthernet() });
}

SimulatedDesk::~SimulatedDesk() = default;

// A console starts from the fake console's description and gets its own product id. Other units
// are described here, on usage page 0xFF00, which HID leaves to vendors. The release number is set
// last, for both kinds.
hid::DeviceDesc SimulatedDesk::descriptionOf(const SimulatedUnit& unit)
{
    hid::DeviceDesc d;
    if (isConsole(unit))
    {
        d = hidsim::FakeConsole::consoleDescription(unit.serial);
        d.productId = unit.productId;
    }
    else
    {
        d.vendorId = makerUsbVendorId;
        d.productId = unit.productId;
        d.usagePage = 0xFF00;
        d.serial = unit.serial;
        d.maxInputReportSize = 65;
        d.hasReportIds = true;
    }
    // A unit in its bootloader tells no firmware of its product.
    d.releaseNumber = unit.model ? releaseNumberOf(outOfBoxFirmware(unit.productId)) : 0x0100;
    return d;
}

// Takes the higher of the out-of-box and the required version, so a requirement can raise a unit's
// firmware but not lower it: with 1.6.0 out of the box, requiring 1.7.2 gives 1.7.2 and requiring
// 1.5.0 changes nothing.
VersionTriple SimulatedDesk::firmwareOf(const SimulatedUnit& unit) const
{
    auto version = outOfBoxFirmware(unit.productId);
    if (const auto it = required.find(unit.productId); it != required.end())
        version = std::max(version, it->second);
    return version;
}

// Repeated calls add up, and for a product named again the later version counts. Units already
// plugged keep the firmware they have.
void SimulatedDesk::requireFirmware(const FirmwareTables& tables)
{
    for (const auto& row : tables.requiredFirmwareVersions())
        required[row.productId] = row.version;
}

// Made on the first call and reused, so callers share one wrapper. It refers to the desk's own
// gains and settingLog members, so a log set afterwards still reaches it.
usbaudio::InputGainBackend& SimulatedDesk::loggedGains()
{
    if (gainLog == nullptr)
        gainLog = std::make_unique<LoggedGains>(gains, settingLog);
    return *gainLog;
}

// Everything about disks hangs on this folder: "consoles" holds the volumes on offer, "stored"
// those put aside, and "transmitters" the recordings. With no folder set, the functions below give
// empty results or do nothing.
void SimulatedDesk::keepVolumesIn(const juce::File& folder)
{
    volumes = folder;
}

std::vector<std::string> SimulatedDesk::volumeRoots() const
{
    if (volumes == juce::File())
        return {};
    return { volumes.getChildFile("consoles").getFullPathName().toStdString() };
}

// Gives the path whether or not the volume is there at the moment; callers check for themselves.
juce::File SimulatedDesk::volumeOf(const std::string& serial) const
{
    return volumes == juce::File() ? juce::File() : volumes.getChildFile("consoles").getChildFile(juce::String(serial));
}

bool SimulatedDesk::isVolumeOf(const std::string& volumeFolder, const std::string& serial) const
{
    // The first test matters when no folder is set: volumeOf then gives an empty File, which an
    // empty volumeFolder would equal.
    return volumes != juce::File() && juce::File(juce::String(volumeFolder)) == volumeOf(serial);
}

// Handed to a network console when it is plugged, so one already on the desk does not see a
// change.
void SimulatedDesk::serveMediaFrom(const std::string& path, const juce::File& folder)
{
    mediaPath = path;
    mediaFolder = folder;
}

// A sibling of "consoles", so a search of the folder from volumeRoots does not come across volumes
// put aside.
juce::File SimulatedDesk::storedVolumeOf(const std::string& serial) const
{
    return volumes == juce::File() ? juce::File() : volumes.getChildFile("stored").getChildFile(juce::String(serial));
}

// Offers or withdraws a console's volume by moving its whole folder, so the files survive. A
// repeated call changes nothing, because the folder has already left its source.
void SimulatedDesk::offerVolume(const std::string& serial, bool offered) const
{
    const auto mounted = volumeOf(serial), stored = storedVolumeOf(serial);
    if (mounted == juce::File())
        return;
    // The move runs only if the parent folder exists or could be made. The check that the target
    // does not exist protects its contents from being replaced.
    if (offered && stored.isDirectory() && !mounted.exists())
        mounted.getParentDirectory().createDirectory() && stored.moveFileTo(mounted);
    else if (!offered && mounted.isDirectory() && !stored.exists())
        stored.getParentDirectory().createDirectory() && mounted.moveFileTo(stored);
}

void SimulatedDesk::writeVolume(const SimulatedUnit& unit) const
{
    // Kept aside until the console offers it (offerVolume).
    const auto volume = volumeOf(unit.serial).exists() ? volumeOf(unit.serial) : storedVolumeOf(unit.serial);
    if (volume == juce::File())
        return;
    // Only missing sounds are written, so a pad file that was changed is kept over replugs.
    for (const auto& sound : hidsim::OutOfBoxConsole::padSounds())
        if (const auto file = volume.getChildFile("pads").getChildFile(sound.file); !file.existsAsFile())
            writeTone(file, sound.hz);
}

// Keeps 24 bits of the hash and sets bit 20: a hash of 0 gives 0x00100000, and 0x12000005 gives
// 0x00100005. The id has to come out the same on each run, because the transmitter's disk folder
// is named after it.
std::uint32_t SimulatedDesk::radioIdOf(const SimulatedUnit& unit)
{
    // Its serial's own, never 0 (no id).
    return (std::uint32_t(juce::String(unit.serial).hashCode()) & 0x00FFFFFF) | 0x00100000;
}

// Gives the path only for a disk whose folder exists. The identifier has to be the hex text that
// transmitterDiskOf uses as the folder name.
std::string SimulatedDesk::transmitterVolume(const std::string& diskIdentifier) const
{
    if (volumes == juce::File() || diskIdentifier.empty())
        return {};
    const auto disk = volumes.getChildFile("transmitters").getChildFile(juce::String(diskIdentifier));
    return disk.isDirectory() ? disk.getFullPathName().toStdString() : std::string();
}

void SimulatedDesk::writeTransmitterDisk(const SimulatedUnit& unit) const
{
    const auto disk = transmitterDiskOf(unit);
    if (disk == juce::File())
        return;
    const auto first = disk.getChildFile("REC00001.WAV"), second = disk.getChildFile("REC00002.WAV");
    // Files that are there stay untouched. After a format both are gone, and the next plugging
    // writes them again.
    if (!first.existsAsFile())
        writeTone(first, 330.0, 4.0);
    if (!second.existsAsFile())
        writeTone(second, 440.0, 2.5);
}

juce::File SimulatedDesk::transmitterDiskOf(const SimulatedUnit& unit) const
{
    if (volumes == juce::File())
        return {};
    // Lower-case hex without leading zeros, so an id of 0x00100005 has the folder "100005".
    return volumes.getChildFile("transmitters").getChildFile(juce::String::toHexString(int(radioIdOf(unit))));
}

void SimulatedDesk::formatTransmitterDisk(const SimulatedUnit& unit) const
{
    const auto disk = transmitterDiskOf(unit);
    if (disk == juce::File())
        return;
    // Empties the folder but keeps it, so transmitterVolume still finds the disk after a format.
    // The iterator lists just the top level, since deleteRecursively takes subfolders with all
    // they hold.
    for (const auto& entry : juce::RangedDirectoryIterator(disk, false, "*", juce::File::findFilesAndDirectories))
        entry.getFile().deleteRecursively();
}

// Does the work for one unit and notes in placed what unplug will need. outOfBox is true for rows
// of the table; a made-up unit gets firmware 1.0.0, no preset gains and no disk contents.
void SimulatedDesk::plugOne(const SimulatedUnit& unit, OnDesk& placed, bool outOfBox)
{
    switch (unit.attachment)
    {
        case Attachment::hid:
        {
            // So that a microphone's tile takes clicks once its comms answer;
            // kept over replugs, as a sound card the system still lists. A
            // unit a test makes up has a card without controls unless the
            // test gives it some.
            const usbaudio::UsbAudioKey key { makerUsbVendorId, unit.productId, unit.serial };
            auto* card = gains.unit(key);
            if (card == nullptr)
                card = &gains.addUnit(key);
            if (outOfBox)
                for (const auto& [element, range] : soundCardGains(unit.productId))
                    if (card->ranges.count(element) == 0)
                    {
                        card->ranges[element] = range;
                        card->gains[element] = (range.minDb + range.maxDb) / 2;
                    }
            auto model = unit.model ? unit.model() : nullptr;
            auto description = descriptionOf(unit);
            const auto firmware = outOfBox ? firmwareOf(unit) : VersionTriple { 1, 0, 0 };
            // Brings the USB release number in line with the firmware set here, which a
            // requirement may have raised. A unit without a model keeps the number from
            // descriptionOf.
            if (unit.model)
                description.releaseNumber = releaseNumberOf(firmware);
            if (auto* console = dynamic_cast<hidsim::OutOfBoxConsole*>(model.get()); console != nullptr && outOfBox)
            {
                console->reportFirmware(formatVersionTriple(firmware));
                writeVolume(unit);
            }
            // Set for made-up consoles as well. The callback uses the desk, so the model must not
            // call it once the desk is gone; the serial is copied into it.
            if (auto* console = dynamic_cast<hidsim::OutOfBoxConsole*>(model.get()))
                console->padStorageOffered = [this, serial = std::string(unit.serial)](bool offered) {
                    offerVolume(serial, offered);
                };
            if (auto* wireless = dynamic_cast<hidsim::WirelessUnit*>(model.get());
                wireless != nullptr && outOfBox && isWirelessTransmitter(unit.productId))
            {
                wireless->setRadioId(radioIdOf(unit));
                writeTransmitterDisk(unit);
                // Keeps a reference to the unit. That holds because outOfBox is set only for table
                // rows, which live as long as the program.
                wireless->onDiskFormat([this, &unit] { formatTransmitterDisk(unit); });
            }
            if (auto mic = std::dynamic_pointer_cast<hidsim::UsbMicrophoneUnit>(model); mic != nullptr && outOfBox)
                hidsim::storeFactoryProcessing(mic, description);
            if (auto* reporter = dynamic_cast<ReportsSettings*>(model.get()); reporter != nullptr && settingLog)
                reporter->observeSettings(observerOf(settingLog, unit.name));
            // Copied into placed before the next line moves the pointer away. By then the model is
            // fully set up, so whoever opens the unit on arrival finds it ready.
            placed.models.push_back(model);
            plugged.push_back(backend.plug({ description, std::move(model) }));
            placed.handles.push_back(plugged.back());
            return;
        }
        // Leaves nothing in placed; unplug finds this unit in the registry by its serial.
        case Attachment::usbList: plugUsbConsole(unit.serial); return;
        case Attachment::network:
        {
            plugNetworkConsole(unit.address, unit.serial, unit.announcedName,
                               outOfBox ? videoConsoleFirmware.version : defaultLatestLumaraVersion);
            // The consoles are held by unique_ptr, so this reference stays good when the vector
            // grows. The installed callback and placed.console rely on that.
            auto& console = *consoles.back();
            placed.console = &console;
            // A made-up console has its beacon and links but nothing that answers, which leaves
            // the replies to the caller.
            if (!outOfBox)
                return;
            AnsweringVideoConsole::Options options;
            options.name = unit.announcedName;
            options.firmware = videoConsoleFirmware;
            options.installed = [&console](const std::string& version) { console.restartInto(version); };
            if (!mediaPath.empty())
                options.mediaPath = mediaPath;
            if (mediaFolder != juce::File())
                options.mediaFolder = mediaFolder.getFullPathName().toStdString();
            options.clock = consoleClock;
            console.answers = std::make_unique<AnsweringVideoConsole>(console.osc, options);
            if (settingLog)
                console.answers->observeSettings(observerOf(settingLog, unit.name));
            return;
        }
    }
}

hidsim::UnitHandle SimulatedDesk::plug(const SimulatedUnit& unit)
{
    // A unit a test makes up is plugged as it is, each time.
    const bool tableUnit = findSimulatedUnit(unit.name) == &unit;
    OnDesk placed;
    plugOne(unit, placed, tableUnit);
    if (tableUnit)
        for (const auto* part : partsOf(unit))
            plugOne(*part, placed, true);
    // The unit itself goes before its parts, so the first handle is its own. Units on the USB list
    // or the network have none, and the caller gets an empty handle.
    const auto first = placed.handles.empty() ? hidsim::UnitHandle {} : placed.handles.front();
    // Made-up units get no entry, so isPlugged, modelOf and unplug do not know them by this route.
    // Their handles are still in plugged, where unplugAll finds them.
    if (tableUnit)
        onDesk[unit.name] = std::move(placed);
    return first;
}

// A part that came with another unit has no entry of its own and is not reported as plugged.
bool SimulatedDesk::isPlugged(const SimulatedUnit& unit) const
{
    return onDesk.count(unit.name) != 0;
}

// The front model is the unit's own, since parts follow it. The result is null for a unit that is
// not plugged, has no model, or sits on the network or the USB list.
std::shared_ptr<hidsim::UnitModel> SimulatedDesk::modelOf(const SimulatedUnit& unit) const
{
    const auto it = onDesk.find(unit.name);
    return it == onDesk.end() || it->second.models.empty() ? nullptr : it->second.models.front();
}

bool SimulatedDesk::unplug(const SimulatedUnit& unit)
{
    const auto it = onDesk.find(unit.name);
    if (it == onDesk.end())
        return false;
    // A console that leaves takes its storage with it. The folder moves aside, so its files are
    // there again when the volume is next offered.
    if (isConsole(unit))
        offerVolume(unit.serial, false);
    // The handles include those of the parts, so a charge case takes its docked receiver along.
    // Dropping them from plugged keeps unplugAll from unplugging them a second time.
    for (const auto handle : it->second.handles)
    {
        backend.unplug(handle);
        plugged.erase(std::remove(plugged.begin(), plugged.end(), handle), plugged.end());
    }
    if (unit.attachment == Attachment::usbList)
    {
        registry.unplug(usbLinkOf(unit.serial));
        // Runs the detector's check by hand, so the change is noticed now instead of at its next
        // tick.
        usbList->timerCallback();
    }
    if (auto* console = it->second.console)
        consoles.erase(
            std::remove_if(consoles.begin(), consoles.end(), [console](const auto& c) { return c.get() == console; }),
            consoles.end());
    // Comes last because it still points to this entry in the steps above.
    onDesk.erase(it);
    return true;
}

void SimulatedDesk::plugUsbConsole(const std::string& serial)
{
    registry.plug(usbLinkOf(serial));
    usbList->timerCallback();
}

void SimulatedDesk::plugNetworkConsole(const std::string& address, const std::string& serial, const std::string& name,
                                       const std::string& version)
{
    consoles.push_back(std::make_unique<NetworkConsole>(address, serial, name, version));
}

// Works from plugged rather than onDesk, so it also reaches made-up units. The sound cards stay in
// gains, as they do after a single unplug.
void SimulatedDesk::unplugAll()
{
    for (const auto& unit : plugged)
        backend.unplug(unit);
    plugged.clear();
    registry.set({});
    usbList->timerCallback();
    consoles.clear();
    onDesk.clear();
}

} // namespace sim
