// The whole program in process on the simulated desk: FakeShellPlatform with
// the desk's HID backend, USB list, interfaces and gains, the main component
// started before each test and ended after it. A fixture adds its settings
// and platform answers through the two hooks, before the program starts.
// The steps the stories share: a unit's tile selected through the window's
// peer, a console's first sync awaited, clicks and waits, the window grabbed
// as shown; a console's tree watched; the calling stories' console.
#pragma once

#include "tests/app/ConsoleAtRest.h"
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/sidebar/ConsoleTiles.h"
#include "app/sidebar/Sidebar.h"
#include "app/sidebar/SpecialTiles.h"
#include "assembly/OrvaneEngine.h"
#include "engine/HidDevices.h"
#include "engine/UsbVendorIds.h"
#include "session/OrvaneSession.h"
#include "sync/tree/SyncTree.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TreesAgree.h"
#include "tests/ui/console/channels/ConsoleSources.h"
#include "tools/FakeConsole.h"
#include "tools/SimulatedDesk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>

namespace app_test {

// A console is listed first as outdated, until its version is read.
inline bool listedUpToDate(DeviceComponent& tile)
{
    return dynamic_cast<OutdatedDevice*>(&tile) == nullptr;
}

inline bool listedAsMixara2(DeviceComponent& tile)
{
    return dynamic_cast<Mixara2Device*>(&tile) != nullptr;
}

// A three-slot console at rest as the calling stories start it: quiet
// sources, input sources 16 to 18 on calling slots 1 to 3, every slot idle
// with no address and not hosting, each slot's quality set when given.
// Channels 0 to 9 on source 0 but those in sources ({channel, source}).
inline juce::ValueTree callingConsoleTree(std::initializer_list<std::pair<int, int>> sources,
                                          std::optional<int> quality = std::nullopt)
{
    using namespace SyncIds;
    auto tree = hidsim::FakeConsole::makeConsoleTree(3);
    putConsoleAtRest(tree);
    tile_test::setQuietSources(tree);
    for (int c = 0; c < 10; ++c)
        child(tree, CHANNEL, c).setProperty(channelInputSource, 0, nullptr);
    for (auto [c, source] : sources)
        child(tree, CHANNEL, c).setProperty(channelInputSource, source, nullptr);
    for (int s = 0; s < 19; ++s)
        child(tree, INPUTSOURCE, s).setProperty(inputSipCallSlot, s >= 16 ? s - 16 : -1, nullptr);
    for (int s = 0; s < 3; ++s)
    {
        auto slot = child(tree, SIPCALLSLOTS, s)
                        .setProperty(sipCallSlotId, s, nullptr)
                        .setProperty(sipSlotCallState, "Idle", nullptr)
                        .setProperty(sipSlotCallAddress, "", nullptr);
        if (quality)
            slot.setProperty(sipSlotCallQuality, *quality, nullptr);
        slot.setProperty(sipSlotCallIsHost, false, nullptr);
    }
    return tree;
}

class ProgramOnDesk : public testing::Test
{
protected:
    // onLoopback: the desk's video consoles and beacons on the namespace's loopback.
    explicit ProgramOnDesk(bool onLoopback = true) : desk(onLoopback) {}

    void SetUp() override
    {
        const auto settingsFile = folder.getChildFile("Mixara App.settings");
        ASSERT_TRUE(writeSettingsFile(settingsFile, settings()));
        auto platform = std::make_unique<FakeShellPlatform>(settingsFile);
        platform->hid = &backend;
        platform->usb = desk.usbList;
        platform->interfaces = &desk.interfaces;
        platform->gains = &desk.gains;
        fake = platform.get();
        configure(*platform);
        if (HasFatalFailure())
            return;
        app = makeApplication(std::move(platform));
        main = startMainComponent(*app);
        ASSERT_NE(main, nullptr);
        engine = app->engineObject();
    }

    void TearDown() override { endApplication(app); }

    virtual std::map<juce::String, juce::String> settings() const { return {}; }
    virtual void configure(FakeShellPlatform&) {}

    juce::ComponentPeer& windowPeer() { return *app->mainWindowObject()->getPeer(); }
    // p of c in the main window.
    juce::Point<int> at(juce::Component& c, juce::Point<int> p)
    {
        return app->mainWindowObject()->getLocalPoint(&c, p);
    }
    // p of c clicked through the window's peer.
    void click(juce::Component& c, juce::Point<int> p)
    {
        testing_support::clickThroughPeer(windowPeer(), at(c, p).toFloat());
    }
    void clickCentre(juce::Component& c) { click(c, c.getLocalBounds().getCentre()); }
    // Pumps, the backend flushed, until c holds or ms have passed.
    [[nodiscard]] bool until(const std::function<bool()>& c, int ms = testing_support::boundedWaitMs())
    {
        return testing_support::pumpFlushingUntil(backend, c, ms);
    }
    // A few rounds for what a click or a console's change set going.
    void settle() { testing_support::pumpFlushing(backend, 4, 15); }
    // Before the console's log is cleared: everything sent either way is in.
    [[nodiscard]] ::testing::AssertionResult settleWith(hidsim::FakeConsole& console)
    {
        return testing_support::pumpUntilTreesAgree(backend, console.tree(), engine->session->GetSyncClient().tree);
    }

    // The sidebar's only tile, once it is enabled and listed as `listed`
    // says within listedWithinMs, clicked through the window's peer; passes
    // once it is the current device within currentWithinMs.
    testing::AssertionResult selectOnlyTile(const std::function<bool(DeviceComponent&)>& listed,
                                            int currentWithinMs = testing_support::boundedWaitMs(),
                                            int listedWithinMs = testing_support::boundedWaitMs())
    {
        auto& tiles = main->sidebar->getDeviceList().getTiles();
        if (!testing_support::pumpFlushingUntil(
                backend, [&] { return tiles.size() == 1 && listed(*tiles[0]) && tiles[0]->isEnabled(); },
                listedWithinMs))
        {
            if (tiles.size() != 1)
                return testing::AssertionFailure() << "not listed: no single tile";
            const auto& tile = *tiles[0];
            return testing::AssertionFailure()
                   << "not listed: " << typeid(tile).name() << "; " << arrivalState(tile.uid);
        }
        auto* window = app->mainWindowObject();
        testing_support::clickThroughPeer(*window->getPeer(),
                                          window->getLocalPoint(tiles[0], juce::Point<int>(250, 75)).toFloat());
        const auto uid = tiles[0]->uid;
        if (!testing_support::pumpFlushingUntil(
                backend, [&] { return engine->currentDevice.get() == uid; }, currentWithinMs))
            return testing::AssertionFailure() << "its click did not make it the current device";
        return testing::AssertionSuccess();
    }

    // A unit model plugged as the maker's wireless HID interface, answering
    // the arrival queries; its UID (and its handle, for unplugging).
    template <typename Model>
    BaseSessionInfo::UID plugWirelessUnit(std::uint16_t productId, const char* serial, std::shared_ptr<Model> model,
                                          hidsim::UnitHandle* handle = nullptr)
    {
        hid::DeviceDesc d;
        d.vendorId = makerUsbVendorId;
        d.productId = productId;
        d.usagePage = 0xFF00;
        d.releaseNumber = 0x0233;
        d.serial = serial;
        d.maxInputReportSize = 65;
        d.hasReportIds = true;
        const auto plugged = backend.plug({ d, sim::answeringArrival(model) });
        if (handle != nullptr)
            *handle = plugged;
        return { deviceKindForProductId(productId), HidDevices::MakeDeviceId(makerUsbVendorId, productId, serial) };
    }

    // The sidebar's tile of uid, or none.
    DeviceComponent* tileOf(BaseSessionInfo::UID uid)
    {
        for (auto* tile : main->sidebar->getDeviceList().getTiles())
            if (tile->uid == uid)
                return tile;
        return nullptr;
    }

    // Where a unit's arrival stands, for a tile that stays outdated: its
    // record, what holds arrivals back, and the arrival work still out.
    std::string arrivalState(BaseSessionInfo::UID uid)
    {
        auto& session = *engine->session;
        const int unit = uid.unit();
        const auto* record = session.FindDeviceByUnit(unit);
        const auto has = [](const std::vector<int>& ids, int id) {
            return std::find(ids.begin(), ids.end(), id) != ids.end();
        };
        std::string text = "record ";
        text += record == nullptr ? "none" : record->info.connected.get() ? "connected" : "not connected";
        text += session.GetHidDevices().GetDeviceInfo(unit) ? ", HID info read" : ", no HID info";
        text += std::string(", held ") + (session.IsHeld() ? "yes" : "no");
        text += session.suspended.get() ? " (jobs)" : "";
        text += session.sleeping.get() ? " (sleep)" : "";
        text += std::string(", firmware window busy ") + (session.firmwareBusy.get() ? "yes" : "no");
        text += std::string(", busy ") + (has(session.busyDeviceIds, unit) ? "yes" : "no");
        text += std::string(", update required ") + (session.MustBeUpdatedFirst(unit) ? "yes" : "no");
        text += std::string(", removal listed ") + (has(session.removeDeviceIds.get(), unit) ? "yes" : "no");
        const bool transmitterOutdated =
            session.IsPairedTransmitterOutdated(BaseSessionInfo::UID(BaseSessionInfo::PairedTx1, unit))
            || session.IsPairedTransmitterOutdated(BaseSessionInfo::UID(BaseSessionInfo::PairedTx2, unit));
        text += std::string(", a paired transmitter outdated ") + (transmitterOutdated ? "yes" : "no");
        text += ", arrival reads out " + std::to_string(session.PendingArrivalReads());
        text += ", arrivals queued " + std::to_string(session.QueuedArrivals());
        // A queue that stays as it is once a message posted now has run was
        // never handed to the message thread, or is stuck in its handling.
        const bool markerRan = testing_support::pumpPosted(testing_support::boundedWaitMs(5000));
        text += std::string(", after a posted marker ") + (markerRan ? "ran" : "did not run");
        text += ": " + std::to_string(session.QueuedArrivals());
        return text;
    }

    // uid's tile, once enabled, clicked through the window's peer; passes
    // once the settings page follows that unit. The window comes to the
    // front and the tile gets its time to settle; a tile the list made anew
    // in that time (busy, so disabled) is waited for again. So is the
    // outdated tile, which a unit can show for a while as it arrives (not
    // connected yet, or a transmitter not yet known to be current): it
    // opens no settings.
    testing::AssertionResult selectTileOf(BaseSessionInfo::UID uid)
    {
        auto* window = app->mainWindowObject();
        DeviceComponent* tile = nullptr;
        for (int round = 0;; ++round)
        {
            if (!testing_support::pumpFlushingUntil(
                    backend,
                    [&] {
                        tile = tileOf(uid);
                        return tile != nullptr && tile->isEnabled() && dynamic_cast<OutdatedDevice*>(tile) == nullptr;
                    },
                    20000))
                return testing::AssertionFailure()
                       << "no enabled tile: " << (tile == nullptr ? "none" : typeid(*tile).name()) << "; "
                       << arrivalState(uid);
            window->toFront(false);
            testing_support::pumpFor(300);
            if (tileOf(uid) == tile && tile->isEnabled())
                break;
            if (round == 10)
                return testing::AssertionFailure() << "the tile never stayed for 300 ms";
        }
        const auto at = window->getLocalPoint(tile, juce::Point<int>(250, 75));
        const auto before = engine->settingsPageDevice.get();
        auto* hit = window->getComponentAt(at);
        const std::string hitName = hit == nullptr ? "nothing" : typeid(*hit).name();
        testing_support::clickThroughPeer(*window->getPeer(), at.toFloat());
        if (!testing_support::pumpFlushingUntil(backend, [&] { return engine->settingsPageDevice.get() == uid; }))
        {
            // Which of the ways a click can miss: the page already on it (a
            // click closes it), a modal window over the list, another target.
            const auto shown = [&](BaseSessionInfo::UID page) {
                return page == uid ? "this unit" : page.isNone() ? "none" : "another unit";
            };
            return testing::AssertionFailure()
                   << "the settings page did not follow the tile's click: the click landed on " << hitName
                   << "; the page showed " << shown(before) << " before and "
                   << shown(engine->settingsPageDevice.get()) << " after; "
                   << (juce::Component::getCurrentlyModalComponent() != nullptr ? "a" : "no") << " modal window";
        }
        return testing::AssertionSuccess();
    }

    // The console's first full tree sent and the syncing veil down.
    [[nodiscard]] bool syncedAndShown(hidsim::FakeConsole& console, int timeoutMs = testing_support::boundedWaitMs())
    {
        return testing_support::pumpFlushingUntil(
            backend, [&] { return console.counters().fullSyncsSent > 0 && !main->syncingOverlay->isVisible(); },
            timeoutMs);
    }

    // Until c holds, each look after the console has taken what reached it.
    [[nodiscard]] bool untilConsoleHolds(hidsim::FakeConsole& console, const std::function<bool()>& c,
                                         int timeoutMs = testing_support::boundedWaitMs())
    {
        return testing_support::pumpFlushingUntil(
            backend,
            [&] {
                console.processPending();
                return c();
            },
            timeoutMs);
    }

    // The main window as the X server's own grab shows it now, kept under name.
    juce::Image grabMainWindow(const char* name)
    {
        auto* peer = app->mainWindowObject()->getPeer();
        const auto shot = testing_support::grabPeer(*peer);
        testing_support::keepScreenshot(shot, name);
        return shot;
    }

    // The window as the X server shows it (the title bar above the content),
    // grabbed until ready says it is drawn or timeoutMs have passed; kept
    // under name.
    juce::Image grabWindowUntil(const char* name, const std::function<bool(const juce::Image&)>& ready,
                                int timeoutMs = testing_support::boundedWaitMs(10000))
    {
        juce::Image image;
        EXPECT_TRUE(testing_support::pumpFlushingUntil(
            backend,
            [&] {
                image = testing_support::grabPeer(windowPeer());
                return image.isValid() && ready(image);
            },
            timeoutMs))
            << name << " as its probes wait for it";
        if (image.isValid())
            testing_support::keepScreenshot(image, name);
        return image;
    }

    testing_support::TempFolder temp;
    juce::File folder { temp.path() };
    sim::SimulatedDesk desk; // outlives the program, which talks to it
    hidsim::VirtualHidBackend& backend = desk.backend;
    std::unique_ptr<OrvaneApplication> app;
    FakeShellPlatform* fake = nullptr; // owned by app
    OrvaneEngine* engine = nullptr;
    MainComponent* main = nullptr;
};

// The program with a fixture listening (its juce::ValueTree::Listener
// callbacks) to one tree, a console's own, from watch() until the program
// ends or another tree is watched.
class ProgramWatchingTree : public ProgramOnDesk, protected juce::ValueTree::Listener
{
protected:
    void TearDown() override
    {
        watch({});
        ProgramOnDesk::TearDown();
    }

    // tree in place of the one watched so far; none for no tree.
    void watch(juce::ValueTree tree)
    {
        if (watched.isValid())
            watched.removeListener(this);
        watched = tree;
        if (watched.isValid())
            watched.addListener(this);
    }

private:
    juce::ValueTree watched;
};

// The program with one video console on the namespace's loopback, named
// "Stage"; fake() is the console's side.
class StageOnDesk : public ProgramOnDesk
{
protected:
    void SetUp() override
    {
        ProgramOnDesk::SetUp();
        if (HasFatalFailure())
            return;
        desk.plugNetworkConsole("127.0.0.2", "LMR-B", "Stage");
    }

    void TearDown() override
    {
        ProgramOnDesk::TearDown();
        desk.consoles.clear();
    }

    sim::FakeVideoConsole& fake() { return desk.consoles.front()->osc; }
};

} // namespace app_test
