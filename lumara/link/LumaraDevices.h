// Discovery of video consoles on the local network. A live discovery runs on
// its own thread "LumaraDevices": it broadcasts "KelmBroadcast" by UDP on
// every Ethernet and Wi-Fi IPv4 interface, reads the consoles' XML replies,
// and keeps a TCP presence link to each console it hears of. A console is
// listed while its presence link holds. Consoles are numbered in the order
// they are first found, and a console keeps its number for the life of the
// object (the numbers of the last maxRememberedSerials serials are kept; past
// that the longest-known absent one is forgotten). The signals carry that
// number and are emitted on the message thread, after the table already
// shows what they announce.
//
// A default-constructed object is inert: no thread, no socket; its table is
// filled by whoever holds it (SetDevice, RemoveDevice) and the signals are
// emitted by hand.
#pragma once

#include "common/Clock.h"
#include "common/sigslot.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace netif {
class InterfaceLister;
}

class LumaraDevices
{
public:
    struct Record
    {
        juce::String name;
        juce::String address; // where the reply came from, dotted IPv4
        juce::String serialNumber;
        juce::String softwareVersion;
        juce::String updateMode;
        bool simulator = false; // the reply carried a simulator element
        int transport = 0;      // 0 Ethernet, 1 Wi-Fi, 2 USB network link, 3 unknown
        int model = 0;          // 0 to 3

        bool operator==(const Record&) const = default;
    };

    enum Transport : int
    {
        ethernet = 0,
        wifi = 1,
        usbLink = 2,
        unknownTransport = 3
    };

    using Signal = sigslot::signal_base<sigslot::detail::null_mutex, int>;

    static constexpr int broadcastPort = 9999;
    static constexpr int presencePort = 9998;
    static constexpr int searchIntervalMs = 1000; // between broadcasts while no console is listed
    static constexpr int listedIntervalMs = 5000; // between broadcasts otherwise
    static constexpr int pingIntervalMs = 500;
    static constexpr int presenceTimeoutMs = 3000; // connecting, and unacknowledged data on the link
    static constexpr int maxReplyBytes = 3000;
    static constexpr int maxConsoles = 32; // listed or being connected, at once (the session's pool)
    static constexpr int maxRememberedSerials = 1024;

    // Other ports than the consoles' own, for tests that share a network.
    struct Ports
    {
        int broadcast = broadcastPort;
        int presence = presencePort;
    };

    LumaraDevices();
    // Starts discovery on the interfaces that interfaces lists (it must
    // outlive the object). With a clock other than systemClock() the thread's waits
    // are that clock's sleepMs, so a test's stepping clock moves as the
    // thread waits and such a clock must be the discovery's own.
    explicit LumaraDevices(netif::InterfaceLister& interfaces, Clock& clock = systemClock());
    LumaraDevices(netif::InterfaceLister& interfaces, Clock& clock, Ports ports);
    // Stops the thread (at once: a stop wakes its wait) and closes every link;
    // message thread.
    virtual ~LumaraDevices();
    LumaraDevices(const LumaraDevices&) = delete;
    LumaraDevices& operator=(const LumaraDevices&) = delete;

    Signal deviceFound;   // its presence link is up
    Signal deviceLost;    // its presence link ended
    Signal deviceChanged; // a later reply says something else of the console
    Signal devicesListed; // after found and after lost: the list of numbers changed

    // Any thread.
    std::optional<Record> GetDevice(int index) const;
    // The numbers in the table, ascending: the order in which the consoles
    // were first found.
    std::vector<int> GetDeviceIndices() const;

    // Table upkeep by hand; message thread. A live discovery overwrites what
    // it finds itself.
    void SetDevice(int index, Record record);
    void RemoveDevice(int index);

private:
    class Discovery;

    mutable std::mutex tableMutex;
    std::map<int, Record> devices;
    std::unique_ptr<Discovery> discovery;
};

// A console's reply to the broadcast: the first element that has the
// children serial_no (not empty), sw_version, name and device_model, with
// updateMode ("master-version" when absent) and simulator (its presence)
// optional. device_model is a number 0 to 3 or one of lumaraModelNames(),
// anything else reads as 3. A text the bounded XML reader refuses (larger
// than maxReplyBytes, nested deeper than 64 levels, a declaration, not
// UTF-8, not well-formed) and one without such an element give nothing;
// error then tells why. address is left empty and transport unknown.
std::optional<LumaraDevices::Record> readLumaraReply(std::string_view reply, juce::String* error = nullptr);
