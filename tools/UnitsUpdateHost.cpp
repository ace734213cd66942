#include "tools/UnitsUpdateHost.h"

#include "engine/KnownUsbDevices.h"
#include "platform/storage/Md5.h"
#include "tools/SimulatedDesk.h"
#include "tools/SimulatedFirmware.h"
#include "update/manifest/UpdateConstants.h"

#include <juce_core/juce_core.h>

#include <fstream>

namespace sim {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The images a package brings: a console's archive, a microphone's image,
// a wireless unit's radio image (written at radioAddress of its flash).
constexpr std::size_t consoleArchiveBytes = 256 * 1024;
constexpr std::size_t microphoneImageBytes = 16 * 1024;
constexpr std::size_t radioImageBytes = 4096;
constexpr std::uint32_t radioAddress = 0x1000;

// The stem of a wireless model's archive entries, as its updater looks
// them up ("<stem>_rx" and "_ota"); "" for a model the host has no archive for.
std::string wirelessStem(std::uint16_t productId)
{
    using namespace ProductIds;
    switch (productId)
    {
        case minnowTx:
        case minnowRx: return "minnow";
        case vesperTx:
        case vesperRx: return "vesper";
        case airlet3Tx:
        case airlet3Rx: return "airlet3";
        default: return {};
    }
}

bool isWireless(std::uint16_t productId)
{
    return isWirelessReceiver(productId) || isWirelessTransmitter(productId);
}

// One unit's package: its file's name and bytes.
struct Package
{
    std::string file;
    Bytes bytes;
};

std::optional<Package> packageOf(const SimulatedUnit& unit, const VersionTriple& version)
{
    const auto id = unit.productId;
    const auto v = formatVersionTriple(version);
    if (isConsoleDevice(id))
        return Package { "archive.tar.gz", simulatedImage(id, version, consoleArchiveBytes) };
    if (isWireless(id))
    {
        const auto stem = wirelessStem(id);
        if (stem.empty())
            return std::nullopt;
        const auto radio = [&](const char* role) {
            const auto hex = intelHex(simulatedImage(id, version, radioImageBytes), radioAddress);
            return ZipItem { std::string("airlet2.5_nordic_") + role + "_" + v + "_sim.hex",
                             Bytes(hex.begin(), hex.end()), 6 };
        };
        return Package {
            stem + "_" + v + ".zip",
            makeZip({ radio("rx"),
                      radio("tx"),
                      { stem + "_rx_" + v + "_ota.bin", simulatedImage(id, version, wirelessMainImageBytes), 6 },
                      { stem + "_tx_" + v + "_ota.bin", simulatedImage(id, version, wirelessMainImageBytes), 6 } })
        };
    }
    if (manifestNameOf(id).empty())
        return std::nullopt;
    return Package { "firmware.bin", simulatedImage(id, version, microphoneImageBytes) };
}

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
    return e;
}

juce::var member(const std::string& name, const juce::var& value)
{
    auto* o = new juce::DynamicObject;
    o->setProperty(juce::Identifier(juce::String(name)), value);
    return o;
}

void put(juce::var& object, const std::string& name, const juce::var& value)
{
    object.getDynamicObject()->setProperty(juce::Identifier(juce::String(name)), value);
}

} // namespace

UnitsUpdateHost::UnitsUpdateHost(const std::string& f, int readyWithinMs) : folder(f)
{
    const juce::File root(folder);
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
    if (!unit.startsBehind || !packageOf(unit, {}))
        return std::nullopt;
    return nextVersionOf(outOfBoxFirmware(unit.productId));
}

std::string UnitsUpdateHost::packagePath(const SimulatedUnit& unit)
{
    const auto version = offeredTo(unit);
    if (!version)
        return {};
    return "/firmware/" + std::string(unit.name) + "/" + packageOf(unit, *version)->file;
}

std::string UnitsUpdateHost::servedFile(const std::string& path) const
{
    return server != nullptr ? server->docroot() + path : std::string();
}

std::size_t UnitsUpdateHost::gets(const std::string& path) const
{
    if (server == nullptr)
        return 0;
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

    for (const auto& unit : simulatedUnits())
    {
        const auto version = offeredTo(unit);
        if (!version)
            continue;
        const auto package = packageOf(unit, *version);
        const auto path = packagePath(unit);
        const auto digest = crypto::md5(package->bytes.data(), package->bytes.size());
        const auto md5Path = path.substr(0, path.rfind('/') + 1) + "archive.md5";
        if (!digest || !writeFile(docroot.getChildFile(path.substr(1)), package->bytes.data(), package->bytes.size()))
            return false;
        const auto md5 = crypto::toHex(*digest) + "\n";
        if (!writeFile(docroot.getChildFile(md5Path.substr(1)), md5.data(), md5.size()))
            return false;

        using namespace FirmwareEntryKeys;
        const auto v = formatVersionTriple(*version);
        const auto channel = std::string(releaseChannelOf(unit.productId));
        if (isConsoleDevice(unit.productId))
        {
            const auto os = entry(osVersion, v, osUrl, at(path), osMd5, at(md5Path));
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

    for (const auto& [path, manifest] :
         { std::pair { devicesManifestPath, devices }, std::pair { flagshipConsoleManifestPath, flagship },
           std::pair { compactConsoleManifestPath, compact } })
    {
        const auto text = juce::JSON::toString(manifest).toStdString();
        if (!writeFile(docroot.getChildFile(juce::String(path).substring(1)), text.data(), text.size()))
            return false;
    }
    return true;
}

} // namespace sim
