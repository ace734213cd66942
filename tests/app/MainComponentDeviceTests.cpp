// The main component's current device, settings-page device, back request
// and device readiness, over an engine of its own on the virtual HID
// backend, a fake USB list and a stepping clock: records are claimed from
// the session's pool where a device needs one, units are plugged where it
// needs a HID entry.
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
#include "devices/WirelessTxDevice.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/OutputDeviceWatcher.h"
#include "engine/UsbDetector.h"
#include "library/OrvaneContents.h"
#include "lumara/LumaraDevices.h"
#include "platform/storage/FakeInputGain.h"
#include "platform/storage/FakeUsbRegistry.h"
#include "platform/system/FakeAudioSystem.h"
#include "session/OrvaneSession.h"
#include "sync/ConsoleRecords.h"
#include "sync/SyncTree.h"
#include "sync/Vocabulary.h"
#include "tests/support/HidUnits.h"
#include "tests/support/TempFolder.h"
#include "tools/SessionUnitModels.h"
#include "tools/SteppingClock.h"
#include "tools/VirtualHidBackend.h"
#include "ui/common/FactoryResetWindow.h"
#include "ui/common/FirmwareUpdateWindow.h"
#include "ui/common/OrvaneLookAndFeel.h"
#include "ui/console/MxDialogPopup.h"
#include "update/FirmwareDataOTA.h"
#include "update/FirmwareTables.h"
#include "update/FirmwareUpdater.h"
#include "update/GenericFirmwareUpdater.h"
#include "update/OrvaneAppUpdater.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using UID = BaseSessionInfo::UID;
namespace P = ProductIds;

constexpr UID none {};
constexpr UID localEntry { 0, 0x7fffffff };

class CurrentDevice : public testing::Test
{
protected:
    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
        EngineEnvironment env;
        env.clock = &clock;
        env.hidBackend = &backend;
        env.usbDetector = detector;
        env.session.inputGain = &gains;
        env.session.volumeRoots = std::vector<std::string> {};
        env.session.isMountedVolumeOfDevice = [](const std::string&, const std::string&) { return false; };
        env.session.findTransmitterVolume = [](const std::string&) { return std::string(); };
        env.session.makeLumaraDevices = [] { return std::make_unique<LumaraDevices>(); }; // no network
        env.backupFolder = dir;
        engine = std::make_unique<OrvaneEngine>(settings.outputDevice, appUpdater, firmware, tables, sleepFlag, env);
        session = engine->session.get();
        main = std::make_unique<MainComponent>(*engine, *session, settings, watcher, busy, restart,
                                               session->GetSyncClient(), *engine->brightness, *engine->soundPads,
                                               *engine->currentShow, *engine->padRecorder, title);
    }

    void TearDown() override
    {
        main.reset();
        engine.reset();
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
    FakeAudioSystem audio { { "Speakers" }, "Speakers" };
    OutputDeviceWatcher watcher { audio, {} };
    ApplicationSettings settings { watcher, clock, dir.getChildFile("Mixara App.settings") };
    OrvaneAppUpdater appUpdater { "", "0.0.0" };
    FirmwareDataOTA firmware { false, "", "", "" };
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

// --- refresh --------------------------------------------------------------------

TEST_F(CurrentDevice, ARefreshDropsADeviceThatIsGoneOrMustBeUpdatedFirstAndKeepsTheRest)
{
    const UID receiver = plug(P::minnowRx, "RX-2");
    const UID outdated = plug(P::airlet2Tx, "TX-OLD"); // always to be updated first
    const UID transmitter = plug(P::minnowTx, "TX-3");
    ASSERT_TRUE(session->MustBeUpdatedFirst(outdated.unit()));
    ASSERT_FALSE(session->MustBeUpdatedFirst(transmitter.unit()));
    const auto list = listed();
    ASSERT_TRUE(std::count(list.begin(), list.end(), outdated) == 1) << "listed as a device to update";
    // Receivers whose first or second attached transmitter the tables hold back.
    const UID heldFirst = plug(P::vesperRx, "VR-1"), heldSecond = plug(P::vesperRx, "VR-2");
    const auto holdBack = [&](UID receiverUid, std::uint32_t which) {
        auto* tx = session->GetPairedTransmitter(UID(which, receiverUid.unit()));
        ASSERT_NE(tx, nullptr);
        tables.setRequiredFirmwareVersions({ { P::vesperTx, { 2, 0, 0 }, "2.0.0", 0 } });
        tx->productId.set(P::vesperTx);
        tx->firmwareVersion.set({ 0, 0, 1 });
        tx->presenceReset.set(true);
        ASSERT_TRUE(session->IsPairedTransmitterOutdated(UID(which, receiverUid.unit())));
    };

    struct Case
    {
        const char* what;
        UID device;
        std::function<void()> change;
        bool kept;
    };
    const Case cases[] = {
        { "a listed transmitter", transmitter, [] {}, true },
        { "a listed receiver", receiver, [] {}, true },
        { "a unit that must be updated first", outdated, [] {}, false },
        { "a device never listed", UID(BaseSessionInfo::MinnowRx, 4242), [] {}, false },
        { "a receiver before its transmitter is outdated", heldFirst, [] {}, true },
        { "a receiver with an outdated first transmitter", heldFirst,
          [&] { holdBack(heldFirst, BaseSessionInfo::PairedTx1); }, false },
        { "a receiver with an outdated second transmitter", heldSecond,
          [&] { holdBack(heldSecond, BaseSessionInfo::PairedTx2); }, false },
        { "the unplugged receiver", receiver,
          [&] {
              backend.unplug(units[0]);
              clock.advance(250);
          },
          false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A settings page opened for it, then the device made current.
        engine->settingsPageDevice.set(c.device);
        engine->currentDevice.set(c.device);
        c.change();
        main->deviceListChanged();
        EXPECT_EQ(engine->currentDevice.get(), c.kept ? c.device : none);
        EXPECT_EQ(engine->settingsPageDevice.get(), c.kept ? c.device : none);
    }
    EXPECT_FALSE(session->MustBeUpdatedFirst(receiver.unit()));
    // Gone, the unit to update is forgotten with it.
    backend.unplug(units[1]);
    clock.advance(250);
    EXPECT_FALSE(session->MustBeUpdatedFirst(outdated.unit()));
}

TEST_F(CurrentDevice, ARefreshSendsNoReportToAnyDevice)
{
    const UID transmitter = plug(P::minnowTx, "TX-Q");
    const UID receiver = plug(P::minnowRx, "RX-Q");
    ASSERT_GT(models[0]->count('6'), 0) << "asked once, when it arrived";
    for (const auto device : { transmitter, receiver })
    {
        engine->currentDevice.set(device);
        engine->settingsPageDevice.set(device);
        backend.clearOutputLog();
        const auto asked = models[0]->commands().size() + models[1]->commands().size();
        for (int i = 0; i < 3; ++i)
            main->deviceListChanged();
        EXPECT_TRUE(backend.outputLog().empty()) << device.kind();
        EXPECT_EQ(models[0]->commands().size() + models[1]->commands().size(), asked);
        EXPECT_EQ(engine->currentDevice.get(), device);
    }
}

TEST_F(CurrentDevice, AReselectRequestSelectsTheFirstListedDeviceOfItsKindOnce)
{
    const UID first(BaseSessionInfo::MixaraStudio, 501), second(BaseSessionInfo::MixaraStudio, 502);
    claim(second);
    claim(first);
    claim(UID(BaseSessionInfo::Lumara, 3));
    const auto list = listed();
    ASSERT_LT(std::find(list.begin(), list.end(), first), std::find(list.begin(), list.end(), second));

    // Not armed, or of a kind not listed: nothing, and the request waits.
    main->reselectRequest.set({ UID(BaseSessionInfo::MixaraStudio, 7), false });
    main->deviceListChanged();
    EXPECT_EQ(engine->currentDevice.get(), none);
    main->reselectRequest.set({ UID(BaseSessionInfo::Tidel, 7), true });
    main->deviceListChanged();
    EXPECT_EQ(engine->currentDevice.get(), none);
    EXPECT_TRUE(main->reselectRequest.get().second);

    // The unit is not compared; the first console in list order wins.
    main->configTab.set(ConfigTabType(2));
    main->configButton.set(ConfigButtonType(7));
    main->reselectRequest.set({ UID(BaseSessionInfo::MixaraStudio, 7), true });
    main->deviceListChanged();
    EXPECT_EQ(engine->currentDevice.get(), first);
    EXPECT_EQ(engine->settingsPageDevice.get(), first);
    EXPECT_EQ(main->configTab.get(), ConfigTabType(0));
    EXPECT_EQ(main->configButton.get(), ConfigButtonType(5));
    EXPECT_EQ(main->reselectRequest.get(), (std::pair<UID, bool>(none, false)));

    // Disarmed: the next refresh leaves the selection alone.
    engine->currentDevice.set(second);
    main->deviceListChanged();
    EXPECT_EQ(engine->currentDevice.get(), second);
}

TEST_F(CurrentDevice, EachListSourceRefreshesOnceExceptWhileAWindowRunsAJob)
{
    int refreshes = 0;
    sigslot::scoped_connection counting = main->deviceListChanged.connect([&] { ++refreshes; });
    auto& hid = *engine->hidDevices;
    auto& usbList = *engine->usbDetector;
    const Usb::Device stick {};
    struct Source
    {
        const char* what;
        std::function<void()> raise;
    };
    const UID nobody(BaseSessionInfo::MinnowRx, 31337);
    const Source sources[] = {
        { "a record changed", [&] { session->deviceChanged(nobody); } },
        { "an update required", [&] { session->firmwareUpdateRequired(nobody); } },
        { "a paired transmitter gone", [&] { session->pairedTransmitterRemoved(nobody); } },
        { "a HID device added", [&] { hid.deviceAdded(31337); } },
        { "a HID device removed", [&] { hid.deviceRemoved(31337); } },
        { "the updater's state", [&] { engine->firmwareUpdater->stateChanged(FirmwareUpdater::State(0)); } },
        { "a USB device added", [&] { usbList.deviceAdded(stick); } },
        { "a USB device removed", [&] { usbList.deviceRemoved(stick); } },
    };
    for (auto* jobBusy : { &main->firmwareUpdateWindow->busy, &main->factoryResetWindow->busy })
        for (const auto& s : sources)
        {
            SCOPED_TRACE(s.what);
            refreshes = 0;
            s.raise();
            EXPECT_EQ(refreshes, 1) << "no job runs";
            jobBusy->set(true);
            refreshes = 0;
            s.raise();
            s.raise();
            EXPECT_EQ(refreshes, 0) << "while a job runs";
            jobBusy->set(false);
            EXPECT_EQ(refreshes, 1) << "the job's end";
        }
}

} // namespace
