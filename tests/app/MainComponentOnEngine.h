// The main component over an engine of its own on the virtual HID backend,
// a fake USB list and a stepping clock, for the tests of what it holds:
// records are claimed from the session's pool where a device needs one,
// units are plugged where it needs a HID entry. A test that needs another
// devices manifest sets devicesManifest before SetUp.
#pragma once

#include "app/ApplicationSettings.h"
#include "app/main/AppSettings.h"
#include "app/main/MainComponent.h"
#include "app/popups/AudioSetupOverlay.h"
#include "app/popups/ChanConfigPopup.h"
#include "app/popups/EffectsPopup.h"
#include "app/popups/SIPCallRatingPopup.h"
#include "app/popups/SIPConfigPopup.h"
#include "app/sidebar/ConnectedDevices.h"
#include "assembly/OrvaneEngine.h"
#include "devices/wireless/WirelessTxDevice.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/OutputDeviceWatcher.h"
#include "engine/UsbDetector.h"
#include "library/OrvaneContents.h"
#include "lumara/link/LumaraDevices.h"
#include "platform/desktop/FakeAudioSystem.h"
#include "platform/net/FakeHttpsFetcher.h"
#include "platform/storage/FakeInputGain.h"
#include "platform/storage/FakeUsbRegistry.h"
#include "session/OrvaneSession.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/tree/SyncTree.h"
#include "sync/tree/Vocabulary.h"
#include "tests/session/IsolatedSessionEnvironment.h"
#include "tests/session/SettleArrivals.h"
#include "tests/support/HidUnits.h"
#include "tests/support/TempFolder.h"
#include "tools/SessionUnitModels.h"
#include "tools/SteppingClock.h"
#include "tools/VirtualHidBackend.h"
#include "ui/common/OrvaneLookAndFeel.h"
#include "ui/common/firmware/FirmwareUpdateWindow.h"
#include "ui/common/reset/FactoryResetWindow.h"
#include "ui/console/kit/windows/MxDialogPopup.h"
#include "update/app/OrvaneAppUpdater.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/firmware/FirmwareImages.h"
#include "update/manifest/FirmwareTables.h"
#include "update/updaters/FirmwareUpdater.h"
#include "update/updaters/GenericFirmwareUpdater.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace app_test {

using UID = BaseSessionInfo::UID;

class MainComponentOnEngine : public testing::Test
{
protected:
    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
        FirmwareDataOTAOptions options;
        options.fetcher = &fetcher;
        options.clock = &clock;
        options.cacheFolder = dir.getChildFile("firmware").getFullPathName().toStdString();
        options.images = &noImages;
        options.startThread = false;
        firmwareObject = std::make_unique<FirmwareDataOTA>(allowNonConsoleFirmware, devicesManifest.toStdString(), "",
                                                           "", options);
        EngineEnvironment env;
        env.clock = &clock;
        env.hidBackend = otherBackend != nullptr ? otherBackend : &backend;
        env.usbDetector = detector;
        env.session = session_test::isolatedSessionEnvironment(otherGains != nullptr ? *otherGains : gains, &clock);
        env.session.makeLumaraDevices = [] { return std::make_unique<LumaraDevices>(); }; // no network
        env.backupFolder = dir;
        engine = std::make_unique<OrvaneEngine>(settings.outputDevice, appUpdater, *firmwareObject, tables, sleepFlag,
                                                env);
        session = engine->session.get();
        main = std::make_unique<MainComponent>(*engine, *session, settings, watcher, busy, restart,
                                               session->GetSyncClient(), *engine->brightness, *engine->soundPads,
                                               *engine->currentShow, *engine->padRecorder, title);
    }

    void TearDown() override
    {
        main.reset();
        engine.reset();
        firmwareObject.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    // A free record of the pool made the device's, connected; a record whose
    // unit is no HID id is listed while the session counts it as restarting.
    SessionInfo& claim(UID uid, bool listed = true)
    {
        for (auto& r : session->devices())
            if (r.info.uid.isNone() || r.info.uid == uid)
            {
                r.info.uid = uid;
                r.info.connected.set(true);
                if (listed && uid.kind() != BaseSessionInfo::Lumara)
                    session->busyDeviceIds.push_back(uid.unit());
                return r.info;
            }
        ADD_FAILURE() << "pool full";
        return session->devices().front().info;
    }

    // Plugs a unit that answers the firmware queries and lets the HID table
    // and the session take it on; its UID.
    UID plug(std::uint16_t productId, const std::string& serial)
    {
        auto model = std::make_shared<hidsim::FirmwareQueryModel>();
        models.push_back(model);
        units.push_back(backend.plug({ testing_support::unitDesc(productId, serial), model }));
        clock.advance(250);
        EXPECT_TRUE(session_test::settleArrivals(*session));
        return UID(deviceKindForProductId(productId), HidDevices::MakeDeviceId(makerUsbVendorId, productId, serial));
    }

    std::vector<UID> listed() { return getConnectedDevices(*session, *engine->hidDevices, *engine->usbDetector); }

    OrvaneLookAndFeel lookAndFeel;
    testing_support::TempFolder temp;
    juce::File dir { temp.path() };
    sim::SteppingClock clock;
    hidsim::VirtualHidBackend backend { clock };
    usb::FakeRegistry registry;
    std::shared_ptr<Usb::Detector> detector = std::make_shared<Usb::Detector>(registry, clock);
    usbaudio::FakeInputGainBackend gains;
    // Taken in place of backend and gains when a fixture sets them before SetUp.
    hid::Backend* otherBackend = nullptr;
    usbaudio::InputGainBackend* otherGains = nullptr;
    FakeAudioSystem audio { { "Speakers" }, "Speakers" };
    OutputDeviceWatcher watcher { audio, {} };
    ApplicationSettings settings { watcher, clock, dir.getChildFile("Mixara App.settings") };
    OrvaneAppUpdater appUpdater { "", "0.0.0" };
    // What the firmware object is built from; no built-in images, no downloads.
    juce::String devicesManifest;
    bool allowNonConsoleFirmware = false;
    FakeHttpsFetcher fetcher;
    FirmwareImageTable noImages;
    std::unique_ptr<FirmwareDataOTA> firmwareObject;
    FirmwareTables tables;
    Property_Base<bool> sleepFlag { false };
    std::vector<std::shared_ptr<hidsim::FirmwareQueryModel>> models;
    std::vector<hidsim::UnitHandle> units;
    std::unique_ptr<OrvaneEngine> engine;
    OrvaneSession* session = nullptr;
    Property_Base<bool> busy { false };
    Property_Base<juce::Colour> title;
    sigslot::signal_st<> restart;
    std::unique_ptr<MainComponent> main;
};

} // namespace app_test
