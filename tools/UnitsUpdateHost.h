// The update host of the simulated units (the demo's): the loopback HTTPS
// server in a folder of its own, serving the program's three manifests and,
// for each unit of the table that starts behind, the next version of its
// firmware in its family's package with its MD5 file: a console's archive,
// a wireless unit's zip (its radio image in Intel HEX and its main images),
// a USB microphone's image; every image one made for the simulated units
// (tools/SimulatedFirmware.h); and the video console's package, with the
// two video-console manifests. The devices manifest names the running
// program's own version, so that no program update is offered and firmware
// is taken for products other than the consoles. Nothing of it wakes while
// nobody asks; it serves until the object goes.
#pragma once

#include "tools/LoopbackHttpsServer.h"
#include "update/manifest/VersionTriple.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace sim {

struct SimulatedUnit;

class UnitsUpdateHost
{
public:
    // Serves from folder, which it makes (with what it needs below it);
    // waits at most readyWithinMs for the server. Check running().
    UnitsUpdateHost(const std::string& folder, int readyWithinMs);
    ~UnitsUpdateHost();

    UnitsUpdateHost(const UnitsUpdateHost&) = delete;
    UnitsUpdateHost& operator=(const UnitsUpdateHost&) = delete;

    bool running() const { return why.empty(); }
    // Why it does not run; empty while it does.
    const std::string& failure() const { return why; }

    // The program's UpdateHost setting ("127.0.0.1:port") and the CA its
    // fetcher must trust.
    std::string host() const;
    std::string caBundle() const;

    // The version it offers the unit; none for a unit that does not start
    // behind, and for a video console, whose versions are texts of their own:
    // the one it offers a video console that starts behind, "" for any other.
    static std::optional<VersionTriple> offeredTo(const SimulatedUnit& unit);
    static std::string videoConsoleOffer(const SimulatedUnit& unit);
    // Where it serves the unit's package (the path below the host); "" for
    // none. And the path its manifest names, which the program asks for: a
    // video console's package, a large one, comes at videoConsoleBytesPerSecond.
    static std::string packagePath(const SimulatedUnit& unit);
    static std::string downloadPath(const SimulatedUnit& unit);
    static constexpr int videoConsoleBytesPerSecond = 64 * 1024;

    // Where the file served at path lies on this machine.
    std::string servedFile(const std::string& path) const;
    // How often path was asked for so far.
    std::size_t gets(const std::string& path) const;

private:
    // The manifests and packages, once the server's port is known.
    bool writeDocroot();

    std::string folder;
    std::unique_ptr<LoopbackHttpsServer> server;
    std::string why;
};

} // namespace sim
