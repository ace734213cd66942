// Discovery of video consoles on the local network. Consoles are numbered
// in the order they are found; the signals carry that number and are
// emitted on the message thread.
//
// Stand-in: the broadcast, the replies and the presence link come with the
// discovery proper (its own thread "LumaraDevices", loopback-tested). Here
// the table is filled by whoever holds the object (tests, a later
// discovery), and announce() emits the matching signal on the calling thread.
#pragma once

#include "common/sigslot.h"

#include <juce_core/juce_core.h>

#include <map>
#include <optional>

class LumaraDevices
{
public:
    struct Record
    {
        juce::String name;
        juce::String address;
        juce::String serialNumber;
        juce::String softwareVersion;
        juce::String updateMode;
        bool simulator = false; // the reply carried a simulator element
        int transport = 0;
        int model = 0; // 0 to 3
    };

    using Signal = sigslot::signal_st<int>;

    LumaraDevices() = default;
    virtual ~LumaraDevices() = default;
    LumaraDevices(const LumaraDevices&) = delete;
    LumaraDevices& operator=(const LumaraDevices&) = delete;

    Signal deviceFound;
    Signal deviceLost;
    Signal deviceChanged;
    Signal devicesListed; // not followed by the session

    std::optional<Record> GetDevice(int index) const;

    // Table upkeep for the stand-in discovery.
    void SetDevice(int index, Record record);
    void RemoveDevice(int index);

private:
    std::map<int, Record> devices;
};
