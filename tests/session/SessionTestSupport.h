// A session over the virtual HID backend, a stepping clock and fake audio
// inputs, with every outside source in reach of the test.
#pragma once

#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "platform/storage/FakeInputGain.h"
#include "session/Session.h"
#include "sync/tree/SyncTree.h"
#include "tests/session/SettleArrivals.h"
#include "tests/support/HidUnits.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TreesAgree.h"
#include "tools/HidUnitModels.h"
#include "tools/SessionUnitModels.h"
#include "tools/SteppingClock.h"
#include "tools/VirtualHidBackend.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/manifest/FirmwareTables.h"
#include "update/updaters/GenericFirmwareUpdater.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace session_test {

namespace P = ProductIds;

inline hid::DeviceDesc unitDesc(std::uint16_t productId, std::string serial, std::uint16_t release = 0x0100,
                                std::uint16_t vendor = makerUsbVendorId)
{
    return testing_support::unitDesc(productId, std::move(serial), {.vendorId = vendor, .releaseNumber = release});
}

// Records every announcement of a session, in order.
struct Announcements
{
    std::vector<std::string> log;

    void follow(Session& s)
    {
        links.emplace_back(s.firmwareUpdateRequired.connect([this](BaseSessionInfo::UID u) { add("required", u); }));
        links.emplace_back(s.firmwareUpdateAvailable.connect([this](BaseSessionInfo::UID u) { add("available", u); }));
        links.emplace_back(s.deviceChanged.connect([this](BaseSessionInfo::UID u) { add("changed", u); }));
        links.emplace_back(s.pairedTransmitterAdded.connect([this](BaseSessionInfo::UID u) { add("txAdded", u); }));
        links.emplace_back(
            s.pairedTransmitterRemoved.connect([this](BaseSessionInfo::UID u) { add("txRemoved", u); }));
    }
    static std::string text(const std::string& what, BaseSessionInfo::UID u)
    {
        return what + " " + std::to_string(u.kind()) + ":" + std::to_string(u.unit());
    }
    void add(const std::string& what, BaseSessionInfo::UID u) { log.push_back(text(what, u)); }
    std::vector<std::string> take() { return std::exchange(log, {}); }

    std::vector<sigslot::scoped_connection> links;
};

// An updater the test drives by hand: it raises nothing of its own, so the
// test's started/finished calls are the only ones the session sees.
class ScriptedFirmwareUpdater : public FirmwareUpdater
{
public:
    using FirmwareUpdater::FirmwareUpdater;
    void FlashTarget() override { ++flashCalls; }
    void PrepareFirmware(int) override {}
    void SetRetryFlag() override {}
    int flashCalls = 0;
};

class SessionFixture : public ::testing::Test
{
protected:
    ~SessionFixture() override
    {
        session.reset();
        updater.reset();
        table.reset();
    }

    hidsim::UnitHandle plug(hid::DeviceDesc desc, std::shared_ptr<hidsim::UnitModel> model = nullptr)
    {
        return backend.plug({ std::move(desc), std::move(model) });
    }

    // Before a test clears the console's log or edits the console: see
    // pumpUntilTreesAgree.
    template <typename Console>
    [[nodiscard]] ::testing::AssertionResult settleWith(Console& console)
    {
        return testing_support::pumpUntilTreesAgree(backend, console.tree(), session->GetSyncClient().tree);
    }

    static int idOf(std::uint16_t productId, const std::string& serial, std::uint16_t vendor = makerUsbVendorId)
    {
        return HidDevices::MakeDeviceId(vendor, productId, serial);
    }

    // The HID table, then the session over it (devices already plugged are
    // added by the session's constructor).
    // The real front object when asked, else one the test drives by hand.
    void start(bool realUpdater = false)
    {
        table = std::make_unique<HidDevices>(backend, clock, firmwareTables.recognisedProducts);
        firmwareData = std::make_unique<FirmwareDataOTA>(false, devicesManifest, flagshipManifest, compactManifest);
        if (realUpdater)
            updater = std::make_unique<GenericFirmwareUpdater>(*firmwareData, *table);
        else
            updater = std::make_unique<ScriptedFirmwareUpdater>(*firmwareData);
        startSession();
        settleArrivals();
    }

    // The start-up manifests on their way when the session is made.
    bool awaitingFirmwareTables = false;

    void startSession()
    {
        SessionEnvironment env;
        env.clock = &clock;
        env.inputGain = &gains;
        env.volumeRoots = volumeRoots;
        env.isMountedVolumeOfDevice = isMountedVolumeOfDevice;
        env.findTransmitterVolume = findTransmitterVolume;
        env.makeLumaraDevices = makeLumaraDevices;
        env.volumeEjector = volumeEjector;
        env.awaitingFirmwareTables = awaitingFirmwareTables;
        session = std::make_unique<Session>(*table, *updater, firmwareTables, sleepFlag, env);
        announcements.follow(*session);
    }

    // One HID refresh tick (250 ms), which announces arrivals and departures;
    // the answers of units asked on arrival are in when it returns.
    void tick()
    {
        clock.advance(250);
        settleArrivals();
    }
    // Dispatches the arrivals the table announced, each a message of its
    // own, and then until no arrival answer is out.
    void settleArrivals()
    {
        if (session)
        {
            EXPECT_TRUE(session_test::settleArrivals(*session));
        }
    }

    // Empty: the session's discovery is inert and tests fill its table.
    std::function<std::unique_ptr<LumaraDevices>()> makeLumaraDevices;
    sim::SteppingClock clock;
    hidsim::VirtualHidBackend backend { clock };
    usbaudio::FakeInputGainBackend gains;
    // What start-up would hand the engine; every product recognised, nothing required.
    FirmwareTables firmwareTables;
    juce::String devicesManifest, flagshipManifest, compactManifest;
    std::unique_ptr<FirmwareDataOTA> firmwareData;
    std::unique_ptr<FirmwareUpdater> updater;
    Property_Base<bool> sleepFlag { false };
    std::vector<std::string> volumeRoots;
    std::function<bool(const std::string&, const std::string&)> isMountedVolumeOfDevice =
        [](const std::string&, const std::string&) { return false; };
    std::function<std::string(const std::string&)> findTransmitterVolume = [](const std::string&) {
        return std::string();
    };
    storage::VolumeEjector* volumeEjector = nullptr; // null: the system's tools
    std::unique_ptr<HidDevices> table;
    std::unique_ptr<Session> session;
    Announcements announcements;
};

} // namespace session_test
