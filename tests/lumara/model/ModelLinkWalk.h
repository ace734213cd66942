// A walk over every property and request signal of two linked
// video-console models, shared by the model link's tests and the session's:
// each property's pair with a counting slot on both sides and a probe bridge
// on the device side, the members the link leaves apart, and every request
// with arguments to send.
#pragma once

#include "lumara/model/LumaraInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace model_link_walk {

// The two-way links the model link makes itself, and the properties inside
// the record links it calls (6 video inputs of 43, 7 scenes of 7 + 10 x 6,
// 7 media scenes of 12, 4 NDI sources of 25, 33 equalisers of 13).
constexpr std::size_t ownLinks = 4575;
constexpr std::size_t linkedProperties = ownLinks + 6 * 43 + 7 * 67 + 7 * 12 + 4 * 25 + 33 * 13;

struct Counters
{
    std::vector<int> device, session, probe;

    void reset()
    {
        std::fill(device.begin(), device.end(), 0);
        std::fill(session.begin(), session.end(), 0);
        std::fill(probe.begin(), probe.end(), 0);
    }
};

struct Entry
{
    virtual ~Entry() = default;
    virtual const void* deviceAddress() const = 0;
    virtual bool equal() const = 0;
    virtual void setDeviceNew() = 0;
    virtual void setSessionNew() = 0;
    virtual void receiveNew() = 0; // through the probe bridge
    virtual void setDeviceSame() = 0;
    virtual void setSessionSame() = 0;
    virtual std::size_t deviceSlots() const = 0;
    virtual std::size_t sessionSlots() const = 0;
    virtual std::size_t preChangeSlots() const = 0; // both sides
    // A slot on both post-change signals in group 0 and in the last group,
    // appending to order (one list per side).
    virtual void probeOrder(std::vector<sigslot::scoped_connection>& keep, const std::string& tag) = 0;
    virtual void emitBoth() = 0;
    // Counting slots on both post-change signals and the probe bridge on the
    // device side.
    virtual void attach(Counters& c, std::size_t i, std::vector<sigslot::scoped_connection>& keep) = 0;

    std::vector<std::string> deviceOrder, sessionOrder;
};

// The pairs of the two models, in the model's own property order.
class ModelLinkWalk
{
public:
    ModelLinkWalk(LumaraInfo& device, LumaraInfo& session);
    // Ends the counting slots and the probe bridges; both models must still live.
    ~ModelLinkWalk();

    ModelLinkWalk(const ModelLinkWalk&) = delete;
    ModelLinkWalk& operator=(const ModelLinkWalk&) = delete;

    // Every linked property edited on the session side, then received on the
    // device side, then set to its own value on both; every other property
    // changed on each side alone. With othersQuiet, no other property may
    // notify (the sends of one audio source follow each other).
    void walkBothWays(bool othersQuiet = true);
    void expectOthersQuiet(std::size_t i, const char* what);

    std::vector<std::unique_ptr<Entry>> entries;
    std::vector<bool> linked;
    // Device-side properties linked to one more partner besides the session
    // model (the record's own name): each change comes back once more.
    std::set<const void*> alsoLinkedElsewhere;
    std::vector<int> mixSource; // the audio source of a mix send, else -1
    Counters counters;
    std::vector<sigslot::scoped_connection> links;
};

enum class Way
{
    toDevice,
    toSession,
    apart, // not forwarded either way
};

// One request signal of both models, type-erased for the tables below.
struct EventRow
{
    std::string name;
    Way way;
    bool ofModel; // forwarded by the model link itself (else by a record link, or not at all)
    std::function<void()> emitDevice, emitSession;
    std::function<std::size_t()> deviceSlots, sessionSlots;
    // Recorders of what each side heard, as text, into device and session.
    std::function<void(std::vector<sigslot::scoped_connection>&, std::vector<std::string>&, std::vector<std::string>&,
                       const std::string&, sigslot::group_id)>
        record;
};

// Every request signal of the two models, with arguments to send.
std::vector<EventRow> eventRows(LumaraInfo& d, LumaraInfo& s);

// Each request crosses once, in its direction only, after the page slots of
// the emitting side (also those connected after the link); the others stay
// on their side. modelForwards counts the model link's own forwards.
void expectEventsCross(LumaraInfo& d, LumaraInfo& s, std::size_t* modelForwards = nullptr);

} // namespace model_link_walk
