// A session on the loopback network with one fake video console ("Stage" at
// 127.0.0.2) found by discovery and on line, and a target property for the
// panels under test. Panels bind at the target's first change (bind()).
#pragma once

#include "tests/session/SessionTestSupport.h"

#include "lumara/link/LumaraDevices.h"
#include "platform/net/FakeNetworkInterfaces.h"
#include "tests/support/MessagePump.h"
#include "tools/FakeConsoleBeacon.h"
#include "tools/FakeVideoConsole.h"

#include <algorithm>
#include <string>
#include <vector>

namespace lumara_ui_test {

class LumaraConsoleRig : public session_test::SessionFixture
{
protected:
    LumaraConsoleRig() : beacon("127.0.0.2"), osc("127.0.0.2")
    {
        sim::FakeConsoleBeacon::Identity identity;
        identity.serial = "LMR-A1";
        identity.name = "Stage";
        beacon.setIdentity(identity);
    }

    void SetUp() override
    {
        ASSERT_TRUE(beacon.ready() && osc.listening());
        interfaces.set({ netif::loopbackEthernet() });
        makeLumaraDevices = [this] { return std::make_unique<LumaraDevices>(interfaces); };
        firmwareTables.setLatestLumaraVersions(defaultLatestLumaraVersion, defaultLatestLumaraVersion);
        start();
        using testing_support::pumpUntil;
        ASSERT_TRUE(pumpUntil([&] { return findStage() != nullptr; }, 8000));
        record = findStage();
        uid = record->uid;
        record->lumaraConnectRequest();
        ASSERT_TRUE(osc.waitFor([&] { return osc.hasPeer(); }, 5000));
        // The link goes on line at the console's first message after its
        // requests; say the name until it does.
        for (int i = 0; i < 40 && !record->lumaraOnline.get(); ++i)
        {
            ASSERT_TRUE(osc.sendMessage({ "/device/name", { std::string("Stage") } }));
            pumpUntil([&] { return record->lumaraOnline.get(); }, 200);
        }
        ASSERT_TRUE(record->lumaraOnline.get());
        testing_support::pumpFor(50);
        osc.clearLog();
    }

    void TearDown() override { session.reset(); }

    SessionInfo* findStage()
    {
        for (auto& r : session->devices())
            if (r.info.uid.kind() == BaseSessionInfo::Lumara && r.info.name.get() == "Stage")
                return &r.info;
        return nullptr;
    }

    void bind() { target.set(uid); }
    LumaraInfo& model() { return GetLumaraInfo(*session, uid); }

    // The messages under address the fake has read, in order.
    std::vector<sim::FakeVideoConsole::DecodedMessage> sent(const std::string& address) const
    {
        std::vector<sim::FakeVideoConsole::DecodedMessage> found;
        for (const auto& m : osc.messages())
            if (m.address == address)
                found.push_back(m);
        return found;
    }
    // Waits for count messages under address.
    bool awaitSent(const std::string& address, std::size_t count)
    {
        return testing_support::pumpUntil([&] { return sent(address).size() >= count; }, 5000);
    }
    // The fake's message reaching the model.
    bool tell(const sim::FakeVideoConsole::Message& message, const std::function<bool()>& arrived)
    {
        return osc.sendMessage(message) && testing_support::pumpUntil(arrived, 5000);
    }

    netif::FakeInterfaceLister interfaces;
    sim::FakeConsoleBeacon beacon;
    sim::FakeVideoConsole osc;
    SessionInfo* record = nullptr;
    BaseSessionInfo::UID uid;
    Property_Base<BaseSessionInfo::UID> target;
};

} // namespace lumara_ui_test
