// The meter values of one video console and the requests that choose them:
// "/meters/masks" asks for a mix and a set of audio sources, the console's
// "/meters/values" replies fill the tables.
#pragma once

#include "common/Property.h"
#include "lumara/model/LumaraInfo.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <vector>

namespace juce {
class MemoryInputStream;
class OSCMessage;
} // namespace juce

namespace Osc {
class Connection;
}

// Written on the message thread, read by the views from their timers: every
// value is one atomic 32-bit float.
struct LumaraMeters
{
    static constexpr int tableCount = 15; // mixes 0 to 13, then the inputs
    using Levels = std::array<std::atomic<float>, 4>;

    std::array<std::atomic<float>, 4> overallLevels {};
    std::array<std::array<Levels, LumaraInfo::audioSourceCount>, tableCount> channelLevels {};
};

class LumaraMetersClient : public LumaraMeters
{
public:
    LumaraMetersClient();
    LumaraMetersClient(const LumaraMetersClient&) = delete;
    LumaraMetersClient& operator=(const LumaraMetersClient&) = delete;

    Property_Base<bool> enabled { false };
    Property_Base<LumaraInfo::MixType> mix { LumaraInfo::MixType(14) };
    Property_Base<unsigned long long> sourceMask1 { 0 }; // bit k: audio source k (the strips)
    Property_Base<unsigned long long> sourceMask2 { 0 }; // bit k: audio source k (the processing panel)

    // While one lasts, changes of mix and the masks are not announced; the
    // last to end announces once what they then are, if one changed. A view
    // that sets several at once (its strips bound one by one) asks the
    // console once. Holds nest. Message thread only.
    class RequestHold
    {
    public:
        explicit RequestHold(LumaraMetersClient& client);
        ~RequestHold();
        RequestHold(const RequestHold&) = delete;
        RequestHold& operator=(const RequestHold&) = delete;

    private:
        LumaraMetersClient& client;
    };

    // The request's values changed: at each change of mix or a mask outside
    // a hold, and once at the end of holds that saw one.
    sigslot::signal_st<> requestChanged;

private:
    void OnRequestValueChanged();

    int holds = 0;
    bool changedWhileHeld = false;
    std::vector<sigslot::scoped_connection> requestLinks; // last: they go first
};

// The meters' side of the console's OSC link. While `enabled` is true it
// reads every "/meters/values" reply and sends "/meters/masks" at each
// announced change of `mix` or a mask (requestChanged); switching it on or
// off sends nothing by itself.
// Message thread only, like the properties it watches.
class LumaraOscMetersClient : public LumaraMetersClient
{
public:
    // The request: the mix's low byte, then both masks, little-endian.
    static constexpr std::size_t requestSize = 17;
    static constexpr int inputTable = tableCount - 1; // carried after every mix table

    explicit LumaraOscMetersClient(Osc::Connection& connection);
    ~LumaraOscMetersClient();

    LumaraOscMetersClient(const LumaraOscMetersClient&) = delete;
    LumaraOscMetersClient& operator=(const LumaraOscMetersClient&) = delete;

    // Drops every link, then (when on) listens to the connection's messages
    // and to the request properties. Message thread only.
    void OnEnabledChanged(bool on);

    // Sends "/meters/masks" from the current values; a failed send is not
    // retried (the next change sends again). Message thread only.
    void SendMetersRequest();

    // Reads a "/meters/values" reply into the tables; other messages are
    // ignored. Values read before a reply ends short stay stored, nothing is
    // cleared between replies. Message thread only.
    void OnOscMessage(const juce::OSCMessage& message);

    // One table from the stream's position into channelLevels[table]: a
    // 64-bit mask, then four floats for each of sources 0 to 32 whose bit is
    // set. False when the stream ends first. table is 0 to 14.
    bool ReadChannelTable(juce::MemoryInputStream& input, int table);

    Osc::Connection& connection;

private:
    std::vector<sigslot::scoped_connection> connections; // filled while enabled
    sigslot::scoped_connection enabledLink;
};
