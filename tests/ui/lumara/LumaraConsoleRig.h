// A session on the loopback network with one fake video console ("Stage" at
// 127.0.0.2) found by discovery and on line, and a target property for the
// panels under test. Panels bind at the target's first change (bind()).
#pragma once

#include "tests/session/SessionTestSupport.h"

#include "lumara/link/LumaraDevices.h"
#include "lumara/link/LumaraSFTPClient.h"
#include "lumara/link/LumaraSshKeys.h"
#include "platform/net/FakeNetworkInterfaces.h"
#include "tests/lumara/remote/ConsoleLinkFixture.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SshdServer.h"
#include "tests/support/TempFolder.h"
#include "tools/FakeConsoleBeacon.h"
#include "tools/FakeVideoConsole.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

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
        ASSERT_TRUE(pumpUntil([&] { return findStage() != nullptr; }));
        record = findStage();
        uid = record->uid;
        record->lumaraConnectRequest();
        ASSERT_TRUE(osc.waitFor([&] { return osc.hasPeer(); }, testing_support::boundedWaitMs(5000)));
        // The link goes on line at the console's first message after its
        // requests; say the name until it does.
        for (int i = 0; i < 40; ++i)
        {
            ASSERT_TRUE(osc.sendMessage({ "/device/name", { std::string("Stage") } }));
            if (pumpUntil([&] { return record->lumaraOnline.get(); }, 200))
                break;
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
    // What the fake decoded under address after 300 ms of quiet, one line a
    // message.
    std::vector<std::string> decoded(const std::string& address)
    {
        testing_support::pumpFor(300);
        std::vector<std::string> lines;
        for (const auto& m : sent(address))
            lines.push_back(testing_support::describeMessage(m));
        return lines;
    }
    // Waits for count messages under address.
    [[nodiscard]] bool awaitSent(const std::string& address, std::size_t count)
    {
        return testing_support::pumpUntil([&] { return sent(address).size() >= count; });
    }
    // The fake's message reaching the model.
    [[nodiscard]] bool tell(const sim::FakeVideoConsole::Message& message, const std::function<bool()>& arrived)
    {
        return osc.sendMessage(message) && testing_support::pumpUntil(arrived);
    }

    netif::FakeInterfaceLister interfaces;
    sim::FakeConsoleBeacon beacon;
    sim::FakeVideoConsole osc;
    SessionInfo* record = nullptr;
    BaseSessionInfo::UID uid;
    Property_Base<BaseSessionInfo::UID> target;
};

// The slots on the client's signals a view may use, in one fixed order:
// equal before a bind and after the unbind.
inline std::vector<std::size_t> clientSlotCounts(LumaraSFTPClient& client)
{
    return {
        client.listChanged.slot_count(),        client.taskStarted.slot_count(), client.taskDone.slot_count(),
        client.taskFailed.slot_count(),         client.message.slot_count(),     client.progress.changed.slot_count(),
        client.mediaFolder.changed.slot_count()
    };
}

// The rig with the console's file service: OpenSSH's sshd at the console's
// address (127.0.0.2:22) with the installation's own key (made under a test
// XDG_CONFIG_HOME) authorized for the account the settings name, and a
// media folder on it that the console reports with startMediaFolder().
class LumaraFileServiceRig : public LumaraConsoleRig
{
protected:
    LumaraFileServiceRig() = default;
    // The file service's account, in place of the default one.
    explicit LumaraFileServiceRig(const std::string& account) : server(optionsFor(account)) {}
    static testing_support::SshdServer::Options optionsFor(const std::string& account)
    {
        testing_support::SshdServer::Options o;
        o.account = account;
        return o;
    }

    void SetUp() override
    {
        const auto why = testing_support::SshdServer::unavailableReason();
        ASSERT_TRUE(why.empty()) << why;
        // Before the session's threads start: they read the environment.
        configHome.emplace("XDG_CONFIG_HOME", config.path().c_str());
        LumaraSftpAccount::setSource([this] { return juce::String(server.settings().account); });
        const auto id = LumaraSshKeys().loadOrCreate();
        ASSERT_TRUE(id.ok()) << id.error;
        server.authorize(id.publicLine);
        ASSERT_TRUE(server.start()) << server.error();
        ASSERT_EQ(::mkdir(local(mediaFolder).c_str(), 0755), 0);
        LumaraConsoleRig::SetUp();
    }

    void TearDown() override
    {
        LumaraConsoleRig::TearDown();
        LumaraSftpAccount::setSource({});
        configHome.reset();
    }

    LumaraSFTPClient& client() { return session->GetLumaraSFTPClient(uid); }
    std::string local(const std::string& serverPath) const { return server.local(serverPath); }
    // Puts a file of that text into the media folder on the server.
    void putMedia(const std::string& name, const std::string& text = "x")
    {
        juce::File(juce::String(local(mediaFolder + "/" + name))).replaceWithText(juce::String(text));
    }
    // The console reports its media folder (editable) and the client has
    // listed count files from it.
    [[nodiscard]] bool reportMediaFolder(std::size_t count, bool editable = true)
    {
        return tell({ "/show/mediaPath", { mediaFolder, std::int32_t(editable ? 1 : 0) } },
                    [&] { return client().mediaFolder.get() == juce::String(mediaFolder); })
               && testing_support::pumpUntil([&] { return client().items.size() == count; });
    }

    testing_support::TempFolder config;
    std::optional<testing_support::ScopedEnv> configHome;
    testing_support::SshdServer server;
    const std::string mediaFolder = server.home() + "/media";
};

} // namespace lumara_ui_test
