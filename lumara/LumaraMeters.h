// The meter values of one video console and the requests that choose them.
#pragma once

#include "common/Property.h"
#include "lumara/LumaraInfo.h"

#include <array>
#include <atomic>
#include <vector>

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
    Property_Base<bool> enabled { false };
    Property_Base<LumaraInfo::MixType> mix { LumaraInfo::MixType(14) };
    Property_Base<unsigned long long> sourceMask1 { 0 }; // bit k: audio source k (the strips)
    Property_Base<unsigned long long> sourceMask2 { 0 }; // bit k: audio source k (the processing panel)
};

// Stand-in: the "/meters/masks" requests and "/meters/values" replies come
// with the meters client proper; here only the request properties exist.
class LumaraOscMetersClient : public LumaraMetersClient
{
public:
    explicit LumaraOscMetersClient(Osc::Connection& connection);
    ~LumaraOscMetersClient();

    void OnEnabledChanged(bool on);

    Osc::Connection& connection;

private:
    std::vector<sigslot::scoped_connection> connections;
    sigslot::scoped_connection enabledLink;
};
