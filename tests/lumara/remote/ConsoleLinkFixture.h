// A remote control whose link the fake video console holds, for tables of
// what a model change sends (as oscpack decodes it at the fake) and of what
// a console message leaves in the model (sent by the fake through the link).
#pragma once

#include "lumara/remote/LumaraOscRemoteControl.h"
#include "tests/support/MessagePump.h"
#include "tools/FakeVideoConsole.h"

#include <juce_osc/juce_osc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// "address ,tags arg arg…", each argument as the fake decoded it (strings in
// double quotes), so a table row reads like the wire.
inline std::string describeMessage(const sim::FakeVideoConsole::DecodedMessage& message)
{
    std::string text = message.address + " ," + message.tags;
    for (std::size_t i = 0; i < message.arguments.size(); ++i)
    {
        const auto& argument = message.arguments[i];
        text += ' ';
        if (argument.tag == 's')
            text += '"' + argument.text + '"';
        else
            text += argument.text;
    }
    return text;
}

// RemoteControl is LumaraOscRemoteControl or a class derived from it (a test
// seam, or the device object).
template <typename RemoteControl = LumaraOscRemoteControl>
class ConsoleLinkFixture : public ::testing::Test
{
protected:
    // Each binary's tests run one after another, so one address serves all.
    static constexpr const char* consoleAddress = "127.0.0.31";
    // An address the program never sends.
    static constexpr const char* settleMarker = "/test/settled";

    void SetUp() override
    {
        remote = std::make_unique<RemoteControl>();
        handledLink = remote->connection.onMessage.connect([this](const juce::OSCMessage&) { ++delivered; }, 1);
        ASSERT_TRUE(fake.listening());
        ASSERT_TRUE(remote->connection.Connect(consoleAddress, false));
        ASSERT_TRUE(fake.waitFor([&] { return fake.hasPeer(); }, testing_support::boundedWaitMs(5000)));
        fake.clearLog();
    }

    void TearDown() override
    {
        handledLink.disconnect();
        remote.reset();
    }

    // Waits until at least `count` messages arrived at the fake since the last
    // call, then until 300 ms pass without another, and returns them all.
    std::vector<std::string> sent(std::size_t count)
    {
        EXPECT_TRUE(fake.waitFor([&] { return fake.messageCount() >= count; }, boundedWaitMs(5000)))
            << "fewer than " << count << " messages reached the console";
        return settled();
    }

    // The messages since the last call once 300 ms pass without another:
    // nothing at all when a change must send nothing. A marker sent first
    // arrives behind everything sent before the call (the link is one
    // stream), so those are in however slowly the fake reads; the quiet
    // time is for what the program sends later.
    std::vector<std::string> settled()
    {
        if (remote->connection.Send(juce::OSCMessage(juce::OSCAddressPattern(settleMarker))))
        {
            EXPECT_TRUE(fake.waitFor(
                [&] {
                    const auto all = fake.messages();
                    return std::any_of(all.begin(), all.end(),
                                       [](const auto& message) { return message.address == settleMarker; });
                },
                boundedWaitMs(10000)))
                << "the marker behind the sends never reached the console";
        }
        auto seen = fake.messageCount();
        for (;;)
        {
            pumpFor(300);
            const auto now = fake.messageCount();
            if (now == seen)
                break;
            seen = now;
        }
        std::vector<std::string> lines;
        for (const auto& message : fake.messages())
            if (message.address != settleMarker)
                lines.push_back(describeMessage(message));
        fake.clearLog();
        return lines;
    }

    // Sends one message from the console and waits until the remote control
    // has handled it.
    [[nodiscard]] bool receive(const sim::FakeVideoConsole::Message& message)
    {
        const auto before = delivered;
        return fake.sendMessage(message) && pumpUntil([&] { return delivered > before; });
    }

    sim::FakeVideoConsole fake { consoleAddress };
    std::unique_ptr<RemoteControl> remote;
    std::size_t delivered = 0; // console messages the remote control was handed
    sigslot::scoped_connection handledLink;
};

} // namespace testing_support
