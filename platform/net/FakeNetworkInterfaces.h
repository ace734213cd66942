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

} // namespace netif
