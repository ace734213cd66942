/*
 * Fills a folder with packages, MD5 files and manifests and has a loopback HTTPS server serve
 * them. packingOf sorts a unit into a family, and that choice decides its file name, its bytes and
 * the manifest that lists it. The constructor starts the server first and then calls writeDocroot,
 * because the manifests name addresses that contain the server's port. The static methods compute
 * offers and paths from the unit alone, so callers get the same answers that writeDocroot uses. A
 * failure at any stage leaves its reason in why, which running() tests.
 */
#include "tools/UnitsUpdateHost.h"

#include "engine/KnownUsbDevices.h"
#include "platform/storage/Md5.h"
#include "tools/SimulatedDesk.h"
#include "tools/SimulatedFirmware.h"
#include "update/manifest/FirmwareTables.h"
#include "update/manifest/UpdateConstants.h"
#include "update/updaters/LumaraFirmwareUpdater.h"

#include <juce_core/juce_core.h>

#include <array>
#include <fstream>

namespace sim {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The images a package brings: a console's archive, a microphone's image,
// a wireless unit's radio image (written at radioAddress of its flash), a
// video console's package (some seconds of its download).
constexpr std::size_t consoleArchiveBytes = 256 * 1024;
// At videoConsoleBytesPerSecond, which is 64 KiB, this takes eight seconds.
constexpr std::size_t videoConsolePackageBytes = 512 * 1024;
constexpr std::size_t microphoneImageBytes = 16 * 1024;
constexpr std::size_t radioImageBytes = 4096;
// The radio image fills 0x1000 to 0x1FFF, all within one 64 KiB range, so its HEX text needs a
// single address record.
constexpr std::uint32_t radioAddress = 0x1000;

// How the update host packs a unit's firmware, by its updater's family.
enum class Packing
{
    // The unit gets no offer, no path and no manifest entry.
    none,
    console,      // an operating-system archive, copied to the console's volume
    wireless,     // a zip of the radio image (Intel HEX) and the main images
    image,        // the image a USB bootloader writes
    videoConsole, // a package uploaded to the console's file service
};

// The stem of the wireless model's archive entries, as its updater looks
// them up ("<stem>_rx" and "_ota"); "" for a model the host has none for.
std::string wirelessStem(std::uint16_t productId)
{
    // A receiver and its transmitter share one stem, so the archive of either holds entries for
    // both roles.
    return productId == ProductIds::minnowRx || productId == ProductIds::minnowTx ? "minnow" : "";
}

Packing packingOf(const SimulatedUnit& unit)
{
    const auto productId = unit.productId;
    // The attachment is tested before the product id, so a network unit is a video console
    // whatever its id says.
    if (unit.attachment == Attachment::network)
        return Packing::videoConsole;
    if (isConsoleDevice(productId))
        return Packing::console;
    if (isWirelessReceiver(productId) || isWirelessTransmitter(productId))
        return wirelessStem(productId).empty() ? Packing::none : Packing::wireless;
    return manifestNameOf(productId).empty() ? Packing::none : Packing::image;
}

// The package's file name.
std::string packageFile(const SimulatedUnit& unit, const VersionTriple& version)
{
    switch (packingOf(unit))
    {
        case Packing::console: return "archive.tar.gz";
        // Of all these names only this one contains the version, such as "minnow_1.5.0.zip". The
        // other families ignore the argument, so packagePath may pass a default version for a
        // video console.
        case Packing::wireless: return wirelessStem(unit.productId) + "_" + formatVersionTriple(version) + ".zip";
        case Packing::image: return "firmware.bin";
        case Packing::videoConsole: return "lumara.fwupd";
        case Packing::none: break;
    }
    return {};
}

// Gives the package's contents; they depend only on the unit's family, product id and version, so
// each call yields the same images. Empty for a unit without packing.
Bytes packageBytes(const SimulatedUnit& unit, const VersionTriple& version)
{
    const auto productId = unit.productId;
    switch (packingOf(unit))
    {
        case Packing::console: return simulatedImage(productId, version, consoleArchiveBytes);
        case Packing::wireless:
        {
            const auto stem = wirelessStem(productId), v = formatVersionTriple(version);
            // The role shows in the entry's name only: both radio entries hold the same image, as
            // do both main entries. The HEX text is stored as plain bytes and deflated at level 6.
            const auto radio = [&](const char* role) {
                const auto hex = intelHex(simulatedImage(productId, version, radioImageBytes), radioAddress);
                return ZipItem { std::string("airlet2.5_nordic_") + role + "_" + v + "_sim.hex",
                                 Bytes(hex.begin(), hex.end()), 6 };
            };
            const auto main = [&](const char* role) {
                return ZipItem { stem + "_" + role + "_" + v + "_ota.bin",
                                 simulatedImage(productId, version, wirelessMainImageBytes), 6 };
            };
            return makeZip({ radio("rx"), radio("tx"), main("rx"), main("tx") });
        }
        case Packing::image: return simulatedImage(productId, version, microphoneImageBytes);
        // The version here is the default one when writeDocroot calls, since offeredTo gives none
        // for a video console; its offered version stands in the manifest as text.
        case Packing::videoConsole: return simulatedImage(productId, version, videoConsolePackageBytes);
        case Packing::none: break;
    }
    return {};
}

// Creates the parent folders first, because each unit's package lies in a folder that does not
// exist yet on a first run.
bool writeFile(const juce::File& file, const void* data, std::size_t size)
{
    return file.getParentDirectory().createDirectory() && file.replaceWithData(data, size);
}

juce::var entry(const char* versionKey, const std::string& version, const char* urlKey, const std::string& url,
                const char* md5Key, const std::string& md5)
{
    auto* e = new juce::DynamicObject;
    e->setProperty(versionKey, juce::String(version));
    e->setProperty(urlKey, juce::String(url));
    e->setProperty(md5Key, juce::String(md5));
    // The returned var takes a counted reference to the new object, which is then freed with the
    // last var that holds it.
    return e;
}

// Wraps a value in an object of one member, so nested calls build a path: member("a", member("b",
// v)) is {"a":{"b":v}}.
juce::var member(const std::string& name, const juce::var& value)
{
    auto* o = new juce::DynamicObject;
    o->setProperty(juce::Identifier(juce::String(name)), value);
    return o;
}

// The var must already hold a DynamicObject. Copies of a var share that object, so the change
// shows in all of them. A member that has this name already is replaced, not merged.
void put(juce::var& object, const std::string& name, const juce::var& value)
{
    object.getDynamicObject()->setProperty(juce::Identifier(juce::String(name)), value);
}

} // namespace

UnitsUpdateHost::UnitsUpdateHost(const std::string& f, int readyWithinMs) : folder(f)
{
    const juce::File root(folder);
    // On failure the server pointer stays null, which is why the accessors below test it and
    // answer with an empty text or 0.
    if (!root.getChildFile("server").createDirectory() || !root.getChildFile("docroot").createDirectory())
    {
        why = "cannot make its folders in " + folder;
        return;
    }
    server = std::make_unique<LoopbackHttpsServer>(root.getChildFile("server").getFullPathName().toStdString(),
                                                   root.getChildFile("docroot").getFullPathName().toStdString(),
                                                   readyWithinMs);
    if (!server->started())
        why = server->failure();
    else if (!writeDocroot())
        why = "cannot write its manifests and packages in " + server->docroot();
}

UnitsUpdateHost::~UnitsUpdateHost() = default;

std::string UnitsUpdateHost::host() const
{
    return server != nullptr ? "127.0.0.1:" + std::to_string(server->httpsPort) : std::string();
}

std::string UnitsUpdateHost::caBundle() const
{
    return server != nullptr ? server->caBundle() : std::string();
}

std::optional<VersionTriple> UnitsUpdateHost::offeredTo(const SimulatedUnit& unit)
{
    // A video console is left out because its versions have more parts than a VersionTriple;
    // videoConsoleOffer answers for it instead.
    const auto packing = packingOf(unit);
    if (!unit.startsBehind || packing == Packing::none || packing == Packing::videoConsole)
        return std::nullopt;
    // Counts from the product's out-of-box version: 1.4.7 there makes the offer 1.5.0.
    return nextVersionOf(outOfBoxFirmware(unit.productId));
}

std::string UnitsUpdateHost::videoConsoleOffer(const SimulatedUnit& unit)
{
    if (!unit.startsBehind || packingOf(unit) != Packing::videoConsole)
        return {};
    return nextVideoConsoleVersionOf(defaultLatestLumaraVersion);
}

std::string UnitsUpdateHost::packagePath(const SimulatedUnit& unit)
{
    // A unit has at most one of the two offers, as each method refuses the other's family. With
    // neither there is no path, and writeDocroot skips the unit.
    if (!offeredTo(unit) && videoConsoleOffer(unit).empty())
        return {};
    return "/firmware/" + std::string(unit.name) + "/" + packageFile(unit, offeredTo(unit).value_or(VersionTriple {}));
}

std::string UnitsUpdateHost::downloadPath(const SimulatedUnit& unit)
{
    const auto path = packagePath(unit);
    if (path.empty() || packingOf(unit) != Packing::videoConsole)
        return path;
    // Only the address changes: the file itself is written at packagePath, without this prefix.
    return "/via/throttle/" + std::to_string(videoConsoleBytesPerSecond) + path;
}

std::string UnitsUpdateHost::servedFile(const std::string& path) const
{
    return server != nullptr ? server->docroot() + path : std::string();
}

std::size_t UnitsUpdateHost::gets(const std::string& path) const
{
    if (server == nullptr)
        return 0;
    // The log is read afresh on each call, and one that cannot be opened counts as no requests.
    std::ifstream log(server->requestLog());
    std::size_t n = 0;
    for (std::string line; std::getline(log, line);)
        if (line.rfind("GET " + path + " ", 0) == 0)
            ++n;
    return n;
}

bool UnitsUpdateHost::writeDocroot()
{
    const juce::File docroot(server->docroot());
    // "127.0.0.1:port/path", as manifests name addresses.
    const auto at = [this](const std::string& path) { return host() + path; };
    const auto object = [] { return juce::var(new juce::DynamicObject); };
    auto devices = object(), flagship = object(), compact = object();
    // The video consoles' two models; a console keeps its lowest version
    // allowed, so that one behind is still taken on while offered its update.
    std::array<juce::var, 2> videoConsoles { object(), object() };
    // Both models get the minimum version, though only the first is given an update entry below.
    for (auto& manifest : videoConsoles)
        put(manifest, minimumVideoConsoleVersionKey,
            member(VideoConsoleEntryKeys::version, juce::String(defaultLatestLumaraVersion)));

    for (const auto& unit : simulatedUnits())
    {
        const auto path = packagePath(unit);
        if (path.empty())
            continue;
        const auto version = offeredTo(unit).value_or(VersionTriple {});
        const auto package = packageBytes(unit, version);
        const auto digest = crypto::md5(package.data(), package.size());
        // Swaps the file name and keeps the folder: "/firmware/x/firmware.bin" gives
        // "/firmware/x/archive.md5".
        const auto md5Path = path.substr(0, path.rfind('/') + 1) + "archive.md5";
        // The leading slash is dropped because getChildFile takes a path that begins with one as
        // absolute and would leave the docroot.
        if (!digest || !writeFile(docroot.getChildFile(path.substr(1)), package.data(), package.size()))
            return false;
        // The newline belongs to the file only; the video console's manifest entry takes the bare
        // digits.
        const auto md5 = crypto::toHex(*digest) + "\n";
        if (!writeFile(docroot.getChildFile(md5Path.substr(1)), md5.data(), md5.size()))
            return false;

        if (packingOf(unit) == Packing::videoConsole)
        {
            // Its MD5 in the manifest itself, not in a file beside the package.
            namespace K = VideoConsoleEntryKeys;
            // The address is the throttled one from downloadPath, not the path that the package
            // was written to.
            put(videoConsoles[0], videoConsoleChannels[0].key,
                entry(K::version, videoConsoleOffer(unit), K::url, at(downloadPath(unit)), K::md5,
                      crypto::toHex(*digest)));
            continue;
        }
        using namespace FirmwareEntryKeys;
        const auto v = formatVersionTriple(version);
        const auto channel = std::string(releaseChannelOf(unit.productId));
        if (packingOf(unit) == Packing::console)
        {
            const auto os = entry(osVersion, v, osUrl, at(path), osMd5, at(md5Path));
            // The flagship and compact models have manifests of their own with the channel at the
            // top level. Any other console goes into the devices manifest, where the channel sits
            // below the product's name.
            switch (consoleModelOf(unit.productId))
            {
                case ConsoleModel::flagship: put(flagship, channel, os); break;
                case ConsoleModel::compact: put(compact, channel, os); break;
                default: put(devices, std::string(manifestNameOf(unit.productId)), member(channel, os)); break;
            }
            continue;
        }
        put(devices, std::string(manifestNameOf(unit.productId)),
            member(channel, entry(updateVersion, v, firmwareUrl, at(path), firmwareMd5, at(md5Path))));
    }
    // The program's own entry: the running version, so nothing is offered.
    auto version = object();
    put(version, AppUpdateKeys::version, juce::String(formatVersionTriple(runningProgramVersion)));
    put(devices, AppUpdateKeys::entry, member(AppUpdateKeys::platform, member(AppUpdateKeys::mainChannel, version)));

    // All five manifests are written, even one that no unit added to, so a request for it finds a
    // JSON object rather than no file. They come after the packages that they name.
    for (const auto& [path, manifest] :
         { std::pair { devicesManifestPath, devices }, std::pair { flagshipConsoleManifestPath, flagship },
           std::pair { compactConsoleManifestPath, compact }, std::pair { lumaraManifestPaths[0], videoConsoles[0] },
           std::pair { lumaraManifestPaths[1], videoConsoles[1] } })
    {
        const auto text = juce::JSON::toString(manifest).toStdString();
        if (!writeFile(docroot.getChildFile(juce::String(path).substring(1)), text.data(), text.size()))
            return false;
    }
    return true;
}

} // namespace sim
