// A streaming console (product 56) simulated on the virtual HID backend and
// synced into a session, current, with its tree edited as the console would;
// strips and pages are built over it with a manual clock of their own.
#pragma once

#include "tests/session/SessionTestSupport.h"
#include "tests/support/BackendPump.h"
#include "tests/support/PeerMouse.h"

#include "engine/KnownUsbDevices.h"
#include "session/OrvanePropertyEngine.h"
#include "sync/devices/SyncTreeDevice.h"
#include "sync/tree/SyncProperty.h"
#include "sync/tree/Vocabulary.h"
#include "tools/FakeConsole.h"
#include "update/manifest/RequiredFirmwareVersions.h"

namespace tidel_test {

using UID = BaseSessionInfo::UID;

class TidelConsole : public session_test::SessionFixture
{
protected:
    void SetUp() override
    {
        firmwareTables.setRequiredFirmwareVersions(consoleFirmwareTable({ 1, 0, 0 }, { 1, 0, 0 }, { 1, 0, 0 }));
        auto desc = hidsim::FakeConsole::consoleDescription("TD-1");
        desc.productId = ProductIds::tidel;
        desc.releaseNumber = 0x0115;
        unit = plug(desc, console);
        start();
        tick();
        uid = UID(BaseSessionInfo::Tidel, idOf(ProductIds::tidel, "TD-1"));
        auto* record = session->FindDevice(uid);
        ASSERT_NE(record, nullptr);
        auto* device = dynamic_cast<SyncTreeDevice*>(record->device.get());
        ASSERT_NE(device, nullptr);
        record->info.console.consoleFlag.set(true);
        ASSERT_TRUE(until([&] { return device->commsActive.get(); }));
        currentDevice.set(uid);
    }

    [[nodiscard]] bool until(const std::function<bool()>& c) { return testing_support::pumpFlushingUntil(backend, c); }
    // Before the console's log is cleared: what was sent so far is in.
    void settle() { EXPECT_TRUE(settleWith(*console)); }

    juce::ValueTree streamNode(int i)
    {
        return synctree::getChildOfTypeAtIndex(console->tree(), SyncIds::TIDELSTREAMMIX, i);
    }
    float consoleStream(int i) { return float(streamNode(i)[SyncIds::streammixmixLevel]); }
    ConsoleChannelInfo& channel(int i)
    {
        return getTidelSessionInfo(session->devices(), uid).channels[static_cast<std::size_t>(i)];
    }
    SyncMultiClient& client() { return session->GetSyncClient(); }

    std::shared_ptr<hidsim::FakeConsole> console = std::make_shared<hidsim::FakeConsole>(
        hidsim::FakeConsole::makeStreamingConsoleTree(5));
    hidsim::UnitHandle unit;
    UID uid;
    Property_Base<UID> currentDevice;
    ManualClock pageClock;
};

// A press at from, a move to to, a release there, through the peer.
inline void dragThroughPeer(juce::ComponentPeer& peer, juce::Point<float> from, juce::Point<float> to)
{
    using testing_support::sendMouse;
    sendMouse(peer, from, 0);
    sendMouse(peer, from, juce::ModifierKeys::leftButtonModifier);
    for (int step = 1; step <= 4; ++step)
        sendMouse(peer, from + (to - from) * (float(step) / 4.0f), juce::ModifierKeys::leftButtonModifier);
    sendMouse(peer, to, 0);
    testing_support::pumpFor(20);
}

} // namespace tidel_test
