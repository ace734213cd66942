// PowerEvents from logind over D-Bus (sd-bus): the signal PrepareForSleep
// of org.freedesktop.login1.Manager, with a "delay" sleep inhibitor that
// gives the program its chance to post the notice before the system sleeps.
#pragma once

#include "platform/desktop/PowerEvents.h"

#include <memory>
#include <string>

class LinuxPowerEvents final : public PowerEvents
{
public:
    // busAddress empty: the system bus ($DBUS_SYSTEM_BUS_ADDRESS, else the
    // standard socket). A test gives the address of its own bus.
    explicit LinuxPowerEvents(std::string busAddress = {});
    ~LinuxPowerEvents() override;

    // False when the bus cannot be reached (no system bus in a container or
    // on a build machine); nothing is reported then.
    bool start(Handler handler) override;
    void stop() override;

private:
    struct Connection;
    std::string address;
    std::unique_ptr<Connection> connection;
};
