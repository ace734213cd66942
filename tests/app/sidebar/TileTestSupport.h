// The sidebar tiles over a session on the virtual HID backend and a stepping
// clock: records are claimed from the session's pool by the test, units are
// plugged where a tile needs a real HID entry; pixels are probed on software
// snapshots, presses go through a window's peer on the virtual display.
#pragma once

#include "app/sidebar/DeviceTile.h"
#include "tests/session/IsolatedSessionEnvironment.h"

#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "platform/storage/FakeInputGain.h"
#include "session/Session.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/session/SettleArrivals.h"
#include "tests/support/HidUnits.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Screenshots.h"
#include "tests/sync/SyncTestSupport.h"
#include "tools/SteppingClock.h"
#include "tools/VirtualHidBackend.h"
#include "ui/common/OrvaneLookAndFeel.h"
#include "ui/common/UIColours.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/manifest/FirmwareTables.h"
#include "update/updaters/FirmwareUpdater.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace juce {
inline void PrintTo(const Colour& c, std::ostream* os)
{
    *os << "0x" << c.toDisplayString(true);
}
template <typename T>
inline void PrintTo(const Rectangle<T>& r, std::ostream* os)
{
    *os << "(" << r.toString() << ")";
}
} // namespace juce

namespace tile_tests {

using UID = BaseSessionInfo::UID;
namespace P = ProductIds;

// Within tolerance per channel, alpha included.
inline bool near(juce::Colour a, juce::Colour b, int tolerance = 2)
{
    const auto close = [tolerance](int x, int y) { return std::abs(x - y) <= tolerance; };
    return close(a.getAlpha(), b.getAlpha()) && close(a.getRed(), b.getRed()) && close(a.getGreen(), b.getGreen())
           && close(a.getBlue(), b.getBlue());
}

// A plain parent painted like the device list, for snapshots of a tile on it.
class ListBackground : public juce::Component
{
public:
    explicit ListBackground(juce::Component& tile, int width = 311, int height = 90)
    {
        setOpaque(true);
        setSize(width, height);
        addAndMakeVisible(tile);
        tile.setBounds(0, 0, width, height);
    }
    void paint(juce::Graphics& g) override { g.fillAll(GetUIColour(28)); }
    juce::Image snapshot() { return createComponentSnapshot(getLocalBounds(), true, 1.0f); }
};

// On the virtual display, where the name editor can take the focus.
[[nodiscard]] inline bool showOnDesktop(juce::Component& c)
{
    c.setTopLeftPosition(100, 100);
    c.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    c.setVisible(true);
    return testing_support::pumpUntil([&] { return c.isShowing(); }, testing_support::boundedWaitMs(10000));
}

// A console's system node with three storage volumes.
inline juce::ValueTree consoleTree()
{
    juce::ValueTree tree("Mixara");
    juce::ValueTree system(SyncIds::SYSTEM);
    for (int i = 0; i < 3; ++i)
        system.appendChild(juce::ValueTree(SyncIds::STORAGEVOLUME), nullptr);
    tree.appendChild(system, nullptr);
    return tree;
}

// The storage volumes of a console whose tree the test edits.
struct SyncedVolumes
{
    // As the console reports it: capacity|free|inserted|mounted|formatted.
    void setVolume(int index, const juce::String& state)
    {
        synced.client.tree.getChildWithName(SyncIds::SYSTEM)
            .getChild(index)
            .setProperty(SyncIds::storageVolumeState, state, nullptr);
    }

    synctest::SyncedClient synced { consoleTree() };
    MxSyncTypes::StorageVolumes volumes { synced.client };
};

class FirmwareUpdaterStub final : public FirmwareUpdater
{
public:
    using FirmwareUpdater::FirmwareUpdater;
    void FlashTarget() override {}
    void PrepareFirmware(int) override {}
    void SetRetryFlag() override {}
};

class TileTest : public ::testing::Test
{
protected:
    TileTest()
    {
        juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
        table = std::make_unique<HidDevices>(backend, clock, tables.recognisedProducts);
        FirmwareDataOTAOptions options;
        options.startThread = false;
        options.clock = &clock;
        firmwareData = std::make_unique<FirmwareDataOTA>(false, "", "", "", options);
        updater = std::make_unique<FirmwareUpdaterStub>(*firmwareData);
    }
    ~TileTest() override
    {
        session.reset();
        updater.reset();
        table.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    void startSession()
    {
        const auto env = session_test::isolatedSessionEnvironment(gains, &clock);
        session = std::make_unique<Session>(*table, *updater, tables, sleepFlag, env);
    }

    void SetUp() override { startSession(); }

    // A free record of the pool made the device's: connected, named, with
    // firmware 1.2.3 unless told otherwise.
    SessionInfo& record(UID uid, const juce::String& name = "Unit", FirmwareVersion version = { 1, 2, 3 })
    {
        for (auto& r : session->devices())
            if (r.info.uid.isNone() || r.info.uid == uid)
            {
                r.info.uid = uid;
                r.info.name.set(name);
                r.info.firmwareVersion = version;
                r.info.connected.set(true);
                return r.info;
            }
        ADD_FAILURE() << "pool full";
        return session->devices().front().info;
    }

    std::unique_ptr<OrvaneDevice> tile(SessionInfo& info)
    {
        auto made = std::make_unique<OrvaneDevice>(*session, info, *table, current, settings);
        made->setSize(311, 90);
        return made;
    }

    // Plugs a unit and lets the HID table and the session take it on; its id.
    int arrive(std::uint16_t productId, const std::string& serial)
    {
        handles.push_back(backend.plug({ testing_support::unitDesc(productId, serial), nullptr }));
        clock.advance(250);
        EXPECT_TRUE(session_test::settleArrivals(*session));
        return HidDevices::MakeDeviceId(makerUsbVendorId, productId, serial);
    }

    OrvaneLookAndFeel lookAndFeel;
    sim::SteppingClock clock;
    hidsim::VirtualHidBackend backend { clock };
    usbaudio::FakeInputGainBackend gains;
    FirmwareTables tables;
    std::unique_ptr<HidDevices> table;
    std::unique_ptr<FirmwareDataOTA> firmwareData;
    std::unique_ptr<FirmwareUpdater> updater;
    Property_Base<bool> sleepFlag { false };
    std::unique_ptr<Session> session;
    std::vector<hidsim::UnitHandle> handles;
    Property_Base<UID> current;
    Property_Base<UID> settings;
};

} // namespace tile_tests
