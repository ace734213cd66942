// The video console's audio mixer on the real link, every row of the
// console's address table both ways: a change of the device-side model
// leaves as one frame, as oscpack decodes it at the fake console; a message
// that the fake encodes with oscpack, in the path and in the exact form,
// lands in the model of a LumaraOscRemoteControl through its dispatcher,
// reaches a chained session-side model and is not sent back.
#include "lumara/remote/LumaraOscRemoteControl.h"

#include "lumara/mixer/AudioMixerOscRemoteControl.h"
#include "tests/lumara/remote/ConsoleLinkFixture.h"
#include "tests/lumara/mixer/MixerWireRows.h"
#include "tests/support/MessagePump.h"
#include "tools/FakeVideoConsole.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

using mixer_rows::Argument;
using mixer_rows::Member;
using mixer_rows::Row;
using mixer_rows::slotsOf;
using mixer_rows::Wire;
using sim::FakeVideoConsole;
using testing_support::pumpUntil;

constexpr int sweepTimeoutMs = 30000;

bool isSendLink(const Row& row)
{
    return !row.bus.empty() && row.leaf == "link";
}

// The model links each send to the stream mix (a linked send takes the
// stream mix's mute, and its level and mute when it is linked again); those
// reactions send messages of their own. The sweeps switch the links off
// first, and on again last with equal levels and mutes in place, so that
// every frame at the fake belongs to the row that caused it.
std::vector<const Row*> linksFirst()
{
    std::vector<const Row*> order;
    for (const auto& row : mixer_rows::rows())
        if (isSendLink(row))
            order.push_back(&row);
    for (const auto& row : mixer_rows::rows())
        if (!isSendLink(row))
            order.push_back(&row);
    return order;
}

std::vector<const Row*> linksLast()
{
    std::vector<const Row*> order;
    for (const auto& row : mixer_rows::rows())
        if (!isSendLink(row))
            order.push_back(&row);
    for (const auto& row : mixer_rows::rows())
        if (isSendLink(row))
            order.push_back(&row);
    return order;
}

Wire wireOf(const FakeVideoConsole::DecodedArgument& argument)
{
    Wire wire;
    wire.tag = argument.tag;
    if (argument.tag == 'i')
        wire.i = static_cast<std::int32_t>(argument.number);
    else if (argument.tag == 'f')
        wire.f = static_cast<float>(argument.number);
    else if (argument.tag == 's')
        wire.s = argument.text;
    return wire;
}

std::string textOf(const Wire& wire)
{
    if (wire.tag == 'i')
        return "i " + std::to_string(wire.i);
    if (wire.tag == 'f')
        return "f " + std::to_string(wire.f) + " (bits " + std::to_string(std::bit_cast<std::uint32_t>(wire.f)) + ")";
    return std::string(1, wire.tag) + " \"" + wire.s + '"';
}

// The first lines that name a difference, so that a broken table does not
// print thousands.
class Mismatches
{
public:
    void add(const std::string& line)
    {
        if (++count <= 20)
            lines.push_back(line);
    }
    std::vector<std::string> lines;
    std::size_t count = 0;
};

class MixerLink : public testing_support::ConsoleLinkFixture<>
{
protected:
    mixer_rows::Parts parts() { return { remote->audioSources, remote->masterLevelon, remote->audioDelay }; }

    // The frames since the last call once count have arrived and 300 ms
    // passed without another.
    std::vector<FakeVideoConsole::Frame> framesAfter(std::size_t count)
    {
        EXPECT_TRUE(fake.waitFor([&] { return fake.frameCount() >= count; }, sweepTimeoutMs))
            << "fewer than " << count << " frames reached the console";
        auto seen = fake.frameCount();
        for (;;)
        {
            testing_support::pumpFor(300);
            if (fake.frameCount() == seen)
                break;
            seen = fake.frameCount();
        }
        auto frames = fake.frames();
        fake.clearLog();
        return frames;
    }

    // Each row's frame: one message of its address with one argument of its
    // wire value.
    void expectFrames(const std::vector<const Row*>& order, const std::vector<Wire>& wires)
    {
        const auto frames = framesAfter(order.size());
        ASSERT_EQ(frames.size(), order.size());
        Mismatches mismatches;
        for (std::size_t k = 0; k < order.size(); ++k)
        {
            const auto& frame = frames[k];
            const auto& row = *order[k];
            if (!frame.error.empty() || frame.isBundle || frame.messages.size() != 1)
            {
                mismatches.add(row.address + ": not one message (" + frame.error + ")");
                continue;
            }
            const auto& message = frame.messages[0];
            if (message.address != row.address)
                mismatches.add(row.address + ": sent as " + message.address);
            else if (message.arguments.size() != 1)
                mismatches.add(row.address + ": arguments ," + message.tags);
            else if (!(wireOf(message.arguments[0]) == wires[k]))
                mismatches.add(row.address + ": " + textOf(wireOf(message.arguments[0])) + " instead of "
                               + textOf(wires[k]));
        }
        EXPECT_EQ(mismatches.count, 0u);
        EXPECT_EQ(mismatches.lines, std::vector<std::string> {});
    }

    // Sends every message from the fake at once, then waits until the remote
    // control has been handed them all.
    void receiveAll(const std::vector<FakeVideoConsole::Message>& messages)
    {
        const auto before = delivered;
        for (const auto& message : messages)
            ASSERT_TRUE(fake.sendMessage(message));
        ASSERT_TRUE(pumpUntil([&] { return delivered >= before + messages.size(); }, sweepTimeoutMs));
    }
};

TEST_F(MixerLink, EveryBridgeSendsOneFrameOfItsAddressAndValueOnlyWhenTheValueChanges)
{
    auto model = parts();
    const auto order = linksFirst();
    ASSERT_EQ(order.size(), 3953u);

    mixer_rows::ValuePicker values;
    std::vector<mixer_rows::Change> changes;
    std::vector<Wire> wires;
    for (const auto* row : order)
    {
        changes.push_back(values.changeOf(row->member(model)));
        changes.back().apply();
        wires.push_back(changes.back().wire);
    }
    expectFrames(order, wires);

    // The cases of the address table are among them.
    auto wireAt = [&](const std::string& address) {
        for (std::size_t k = 0; k < order.size(); ++k)
            if (order[k]->address == address)
                return wires[k];
        return Wire {};
    };
    EXPECT_EQ(textOf(wireAt("/audioSource/1/scene_mute_ms")), "i -1294967296");
    EXPECT_EQ(textOf(wireAt("/audioSource/2/scene_mute_ms")), "i -1");
    EXPECT_EQ(wireAt("/audioProcessing/1/hpf/freq").f, 0.1f);
    EXPECT_EQ(wireAt("/audioSource/1/name").s.rfind("B\xc3\xbchne \xe2\x80\x93 \xce\xa9", 0), 0u);
    EXPECT_EQ(textOf(wireAt("/usbHostingAudioSource/24/pid")), "i 65535");
    EXPECT_EQ(textOf(wireAt("/audioSource/33/reset")), "f 0.000000 (bits 0)");

    // The value each already holds: nothing.
    for (const auto& change : changes)
        change.applyAgain();
    EXPECT_TRUE(framesAfter(0).empty());

    // The same values again, unconditionally: each once more.
    for (const auto& change : changes)
        change.applyAlways();
    expectFrames(order, wires);

    // An empty name is one empty string.
    remote->audioSources[1].name.set({});
    EXPECT_EQ(sent(1), std::vector<std::string> { "/audioSource/2/name ,s \"\"" });
}

TEST_F(MixerLink, NothingIsSentOnceTheMixerIsGone)
{
    remote->mixerControl.reset();
    auto model = parts();
    mixer_rows::ValuePicker values;
    for (const auto* row : linksFirst())
        values.changeOf(row->member(model)).apply();
    EXPECT_TRUE(framesAfter(0).empty());
}

// Today's model chain links the sources' names of the mixer's members; the
// full chain links every one. The session side is checked on each row whose
// member the chain has linked (a slot of its own on the session's member),
// so the check covers more rows as the chain grows.
TEST_F(MixerLink, EveryAddressInBothFormsSetsTheModelWithoutEchoAndTheSessionFollows)
{
    auto device = parts();
    auto session = std::make_unique<LumaraInfo>();
    auto bare = std::make_unique<LumaraInfo>();
    mixer_rows::Parts sessionParts { session->audioSources, session->masterLevelon, session->audioDelay };
    mixer_rows::Parts bareParts { bare->audioSources, bare->masterLevelon, bare->audioDelay };
    chain(*remote, *session);

    const auto& all = mixer_rows::rows();
    std::vector<bool> linked(all.size());
    std::size_t linkedCount = 0;
    std::vector<int> emitted(all.size());
    std::vector<sigslot::scoped_connection> actionCounts;
    for (std::size_t r = 0; r < all.size(); ++r)
    {
        const auto member = all[r].member(device);
        if (mixer_rows::isAction(member))
            actionCounts.push_back(std::get<mixer_rows::Action*>(member)->connect([&emitted, r] { ++emitted[r]; }));
        else
            linked[r] = slotsOf(all[r].member(sessionParts)) > slotsOf(all[r].member(bareParts));
        linkedCount += linked[r] ? 1 : 0;
        if (all[r].leaf == "name" && all[r].exact == "/audioSource")
        {
            EXPECT_TRUE(linked[r]) << all[r].address << ": the names are linked from the start";
        }
    }
    std::cout << "[ info ] the session side is checked on " << linkedCount << " of " << all.size() << " rows\n";

    // Each pass: a new value per row, sent in one form, then found on both
    // sides with nothing sent back.
    auto pass = [&](const std::vector<const Row*>& order, bool exact) {
        mixer_rows::ValuePicker values;
        std::vector<FakeVideoConsole::Message> messages;
        std::vector<Wire> wires;
        for (const auto* row : order)
        {
            auto wire = values.changeOf(row->member(device)).wire;
            // Linked again last, a send must find the stream mix's level.
            if (exact && !row->bus.empty() && row->leaf == "level")
                wire.f = 0.5f;
            auto arguments = exact ? row->names : std::vector<Argument> {};
            arguments.push_back(mixer_rows::argumentOf(wire));
            messages.push_back({ exact ? row->exact : row->address, arguments });
            wires.push_back(wire);
        }
        receiveAll(messages);

        Mismatches mismatches;
        for (std::size_t k = 0; k < order.size(); ++k)
        {
            const auto& row = *order[k];
            const auto r = std::size_t(&row - all.data());
            const auto member = row.member(device);
            if (mixer_rows::isAction(member))
            {
                if (emitted[r] != (exact ? 2 : 1))
                    mismatches.add(row.address + ": emitted " + std::to_string(emitted[r]) + " times");
                continue;
            }
            if (!(mixer_rows::wireOf(member) == wires[k]))
                mismatches.add(row.address + ": holds " + mixer_rows::textOf(member));
            if (linked[r] && !(mixer_rows::wireOf(row.member(sessionParts)) == wires[k]))
                mismatches.add(row.address + ": the session holds " + mixer_rows::textOf(row.member(sessionParts)));
        }
        EXPECT_EQ(mismatches.count, 0u) << (exact ? "exact forms" : "path forms");
        EXPECT_EQ(mismatches.lines, std::vector<std::string> {});
        EXPECT_TRUE(settled().empty()) << "only keep-alives go back";
    };
    pass(linksFirst(), false);
    pass(linksLast(), true);
    unchain(*remote, *session);
}

TEST_F(MixerLink, ATrailingSlashIsDroppedOnTheWayIn)
{
    ASSERT_TRUE(receive({ "/audioProcessing/1/eq/on/", { std::int32_t(1) } }));
    EXPECT_TRUE(remote->audioSources[0].channelProcessing.eq.on.get());
    ASSERT_TRUE(receive({ "/submix/ndi/33/level///", { 0.25f } }));
    EXPECT_EQ(remote->audioSources[32].mixes[13].level.get(), 0.25f);
    EXPECT_TRUE(settled().empty());
}

// Malformed mixer messages over the link change nothing, send nothing and
// leave the link up.
TEST_F(MixerLink, MalformedMixerMessagesChangeNothing)
{
    int changes = 0;
    auto watching = watchEveryPropertyChange(*remote, [&] { ++changes; });
    const std::vector<FakeVideoConsole::Message> messages {
        { "/audioSource", {} },
        { "/audioSource", { 0.0f, std::string("level"), std::int32_t(5) } },
        { "/audioSource/4294967297/level", { std::int32_t(5) } },
        { "/audioSource/99999999999999999999999999/level", { std::int32_t(5) } },
        { "/audioSource/1/level", { std::string("5") } },
        { "/audioSource/1/level", {} },
        { "/audioSource/1/name", { std::int32_t(0) } },
        { "/audioSource/1/lev*", { std::int32_t(5) } },
        { "/audioProcessing/1/eq/on/x", { std::int32_t(1) } },
        { "/submix//1/mute", { std::int32_t(1) } },
        { "/submix", { std::string("stream"), 0.0f, std::string("mute"), std::int32_t(1) } },
        { "/wirelessAudioSource/1/state", { std::int32_t(1) } },
        { "/usbHostingAudioSource/24/pid", { FakeVideoConsole::Blob { { 1, 2, 3 } } } },
        { "/masterAudioProcessing/comp/threshold", { std::int32_t(3) } },
        { "/masterAudioProcessing/delay", { std::int32_t(3) } },
    };
    receiveAll(messages);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(settled().empty());
    EXPECT_TRUE(remote->connection.IsConnected());
}

} // namespace
