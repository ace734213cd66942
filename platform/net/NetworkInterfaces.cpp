/*
 * Lists the system's network interfaces with their IPv4 addresses, and uses sysfs to tell Ethernet
 * from Wi-Fi and to spot USB adapters. getifaddrs yields one entry per address, so list() merges
 * entries by name and classifies a name when it first appears. Failures show as empty or default
 * values, not as errors.
 */
#include "platform/net/NetworkInterfaces.h"

#include "platform/system/SysfsTree.h"

#include <algorithm>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace netif {

namespace {

constexpr int arphrdEther = 1;

std::string dotted(const sockaddr* address)
{
    if (address == nullptr || address->sa_family != AF_INET)
        return {};
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) == nullptr)
        return {};
    return text;
}

// In host byte order, so that masks can be combined arithmetically; the overload below converts
// back.
std::uint32_t addressBits(const sockaddr* address)
{
    if (address == nullptr || address->sa_family != AF_INET)
        return 0;
    return ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
}

std::string dotted(std::uint32_t bits)
{
    in_addr a {};
    a.s_addr = htonl(bits);
    char text[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &a, text, sizeof text) == nullptr)
        return {};
    return text;
}

} // namespace

Classification classifyInterface(const std::string& sysRoot, const std::string& name)
{
    Classification c;
    // The name becomes part of a path, so it is checked before any lookup.
    if (!sysfs::isPlainName(name))
        return c;
    const sysfs::Tree tree(sysRoot);
    const std::string folder = "/class/net/" + name;
    if (!tree.exists(folder))
        return c;

    // Links without hardware (bridges, veth, tunnels) have no device node.
    const auto device = tree.resolve(folder + "/device");
    if (device)
    {
        // Climbs from the device towards the root, because the USB link may sit on a parent. The
        // depth limit ends the walk in any case.
        std::string here = *device;
        for (int depth = 0; depth < 64 && here != "/"; ++depth)
        {
            const auto subsystem = tree.resolve(here + "/subsystem");
            if (subsystem && sysfs::baseName(*subsystem) == "usb")
            {
                c.usb = true;
                break;
            }
            here = sysfs::parentOf(here);
        }
    }

    // Wireless interfaces can carry the Ethernet type too, hence the further checks below. The usb
    // flag is kept even when the kind stays at its default.
    const int type = sysfs::parseInt(tree.read(folder + "/type").value_or(""));
    if (type != arphrdEther || !device)
        return c;
    const bool wireless = tree.isDirectory(folder + "/wireless") || tree.exists(folder + "/phy80211")
                       || tree.ueventValue(folder, "DEVTYPE") == "wlan";
    c.kind = wireless ? Kind::WiFi : Kind::Ethernet;
    return c;
}

SystemInterfaceLister::SystemInterfaceLister(std::string root) : sysRoot(std::move(root)) {}

std::vector<Interface> SystemInterfaceLister::list()
{
    std::vector<Interface> interfaces;
    ifaddrs* all = nullptr;
    if (::getifaddrs(&all) != 0)
        return interfaces;

    for (const ifaddrs* a = all; a != nullptr; a = a->ifa_next)
    {
        if (a->ifa_name == nullptr)
            continue;
        const std::string name = a->ifa_name;
        // An interface with two addresses comes up repeatedly; its later entries add to the first.
        auto it = std::find_if(interfaces.begin(), interfaces.end(), [&](const Interface& i) { return i.name == name; });
        if (it == interfaces.end())
        {
            Interface i;
            i.name = name;
            const auto c = classifyInterface(sysRoot, name);
            i.kind = c.kind;
            i.usb = c.usb;
            interfaces.push_back(std::move(i));
            it = interfaces.end() - 1;
        }
        it->up = it->up || (a->ifa_flags & IFF_UP) != 0;
        it->running = it->running || (a->ifa_flags & IFF_RUNNING) != 0;
        it->loopback = it->loopback || (a->ifa_flags & IFF_LOOPBACK) != 0;

        // Entries of other families have still contributed the name and flags, so an interface
        // without IPv4 is listed with no addresses.
        if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET)
            continue;
        Ipv4Address v4;
        v4.address = dotted(a->ifa_addr);
        v4.netmask = dotted(a->ifa_netmask);
        if ((a->ifa_flags & IFF_BROADCAST) != 0)
        {
            v4.broadcast = dotted(a->ifa_broadaddr);
            if (v4.broadcast.empty() && a->ifa_netmask != nullptr)
                v4.broadcast = dotted(addressBits(a->ifa_addr) | ~addressBits(a->ifa_netmask));
        }
        if (!v4.address.empty())
            it->ipv4.push_back(std::move(v4));
    }
    ::freeifaddrs(all);
    return interfaces;
}

} // namespace netif
