// The network interfaces of the machine with their kind and IPv4 state.
#pragma once

#include <string>
#include <vector>

namespace netif {

enum class Kind
{
    Ethernet,
    WiFi,
    Other // loopback, tunnels, bridges and other links without hardware
};

struct Ipv4Address
{
    std::string address;   // dotted text, "192.168.1.20"
    std::string netmask;   // "255.255.255.0"
    std::string broadcast; // "" when the link has no broadcast

    bool operator==(const Ipv4Address&) const = default;
};

struct Interface
{
    std::string name; // "eth0", "wlp2s0"
    Kind kind = Kind::Other;
    bool usb = false;     // the link's hardware hangs on USB (a USB network adapter or gadget)
    bool up = false;      // administratively up
    bool running = false; // up with a carrier
    bool loopback = false;
    std::vector<Ipv4Address> ipv4;

    bool operator==(const Interface&) const = default;
};

class InterfaceLister
{
public:
    virtual ~InterfaceLister() = default;
    virtual std::vector<Interface> list() = 0;
};

// getifaddrs, with the kind from /sys/class/net (root injectable).
class SystemInterfaceLister final : public InterfaceLister
{
public:
    explicit SystemInterfaceLister(std::string sysRoot = "/sys");
    std::vector<Interface> list() override;

private:
    std::string sysRoot;
};

struct Classification
{
    Kind kind = Kind::Other;
    bool usb = false;
};

// Kind of the interface of this name from sysfs: type 1 (Ethernet framing)
// on real hardware is Ethernet, or Wi-Fi when it has a wireless/phy80211
// node; a device under USB sets usb.
Classification classifyInterface(const std::string& sysRoot, const std::string& name);

} // namespace netif
