// A simulated console on the virtual HID backend, its tree synced over the
// HID link as the engine links it: what the console benchmarks drive their
// pages against. Message thread only.
#pragma once

#include "common/Clock.h"
#include "engine/HidDevices.h"
#include "sync/tree/HidSyncMultiClientConnection.h"
#include "tools/FakeConsole.h"
#include "tools/VirtualHidBackend.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace console_bench {

struct HidLinkedConsole
{
    // Plugged with tree and returns once the link has synced it.
    explicit HidLinkedConsole(juce::ValueTree tree = hidsim::FakeConsole::makeConsoleTree())
        : console(std::make_shared<hidsim::FakeConsole>(std::move(tree)))
    {
        backend.plug({ hidsim::FakeConsole::consoleDescription(), console });
        devices = std::make_unique<HidDevices>(backend, clock);
        const int id = collectDeviceIds(*devices).front();
        handle = std::make_unique<HidDeviceHandle>(*devices, id);
        link = std::make_shared<HidSyncMultiClientConnection>(*devices, id);
        client.addConnection(link);
        link->Start();
        while (!client.synced)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    ~HidLinkedConsole()
    {
        link->Stop();
        handle.reset();
    }

    // Pumps until three rounds of 20 ms pass with nothing sent or applied.
    void awaitQuiet()
    {
        for (int quiet = 0; quiet < 3;)
        {
            const auto before = console->counters().messagesSent + console->counters().changesApplied;
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
            const auto after = console->counters().messagesSent + console->counters().changesApplied;
            quiet = after == before ? quiet + 1 : 0;
        }
    }

    ManualClock clock;
    hidsim::VirtualHidBackend backend { clock };
    std::shared_ptr<hidsim::FakeConsole> console;
    std::unique_ptr<HidDevices> devices;
    std::unique_ptr<HidDeviceHandle> handle;
    SyncMultiClient client;
    std::shared_ptr<HidSyncMultiClientConnection> link;
};

} // namespace console_bench
