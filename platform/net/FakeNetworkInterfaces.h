// In-process interface list for tests: never a real interface.
#pragma once

#include "platform/net/NetworkInterfaces.h"

#include <mutex>

namespace netif {

class FakeInterfaceLister final : public InterfaceLister
{
public:
    std::vector<Interface> list() override
    {
        std::lock_guard lock(mutex);
        return interfaces;
    }
    void set(std::vector<Interface> i)
    {
        std::lock_guard lock(mutex);
        interfaces = std::move(i);
    }

private:
    std::mutex mutex;
    std::vector<Interface> interfaces;
};

// A wired interface on the loopback network, up and running: what discovery
// listens on in tests, inside their private network namespace.
inline Interface loopbackEthernet()
{
    Interface wired;
    wired.name = "eth0";
    wired.kind = Kind::Ethernet;
    wired.up = wired.running = true;
    wired.ipv4.push_back({ "127.0.0.1", "255.0.0.0", "127.255.255.255" });
    return wired;
}

} // namespace netif
