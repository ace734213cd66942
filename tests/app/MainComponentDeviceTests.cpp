// The main component's current device, settings-page device, back request
// and device readiness, over an engine of its own on the virtual HID
// backend, a fake USB list and a stepping clock: records are claimed from
// the session's pool where a device needs one, units are plugged where it
// needs a HID entry.
#include "tests/app/MainComponentOnEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using UID = BaseSessionInfo::UID;
namespace P = ProductIds;

// The value both device properties hold when no device is chosen; the tests compare with it after
// a drop.
constexpr UID none {};
// The UID of the local recordings row, which the session's device list can offer beside real
// devices. It can become the current device but opens no settings page.
constexpr UID localEntry { 0, 0x7fffffff };

// Adds nothing to the fixture; it gives these tests a suite name of their own. GoogleTest builds a
// new object for each test, so devices claimed or plugged in one test are not there in the next.
class CurrentDevice : public app_test::MainComponentOnEngine
{
};

// --- readiness ----------------------------------------------------------------

TEST_F(CurrentDevice, APendingDeviceBecomesCurrentWhenReadyOrIsDroppedAtItsLimit)
{
    // The device that is current before each case. It is not itself requested, so finding it still
    // current at the end shows that a dropped request changed nothing.
    const UID keeper = UID(BaseSessionInfo::Lumara, 90);
    claim(keeper);
    const UID videoConsole = UID(BaseSessionInfo::Lumara, 1);
    claim(videoConsole);
    const UID receiver = plug(P::minnowRx, "RX-1");
    const UID minnowTx = plug(P::minnowTx, "TX-8");
    // The transmitter's disk as the session reports it, set by the test.
    const UID transmitter(BaseSessionInfo::Airlet2Tx, 1601);
    auto& disk = claim(transmitter);
    ASSERT_EQ(minnowTx.kind(), BaseSessionInfo::MinnowTx);
    const auto list = listed();
    // The cases called listed rest on this. A device missing from the list would run into the
    // limit for unlisted ones and fail for a reason the case does not name.
    for (const auto uid : { videoConsole, receiver, minnowTx, transmitter })
        ASSERT_EQ(std::count(list.begin(), list.end(), uid), 1) << uid.kind();
    // Sets state and path together, so that a case does not inherit the path of the one before:
    // the case at 4250 leaves "/media/TX-6" behind, and the next one must start with an empty path
    // again.
    auto setDisk = [&](MassStorageState state, const juce::String& path) {
        disk.massStorageState.set(state);
        disk.massStorageVolume.set(path);
    };

    // One request and its expected outcome. The times are milliseconds since the request, and all
    // cases run one after another on the same engine and clock.
    struct Case
    {
        const char* what;
        UID pending;
        std::function<void()> before;
        // Run at each 50 ms step with the time since the request.
        std::function<void(std::int64_t)> during;
        std::int64_t currentAt; // -1: dropped
        // The first 50 ms step after which the readiness timer is found stopped, whether the
        // device was taken or dropped.
        std::int64_t endsAt;
    };
    const auto nothing = [](std::int64_t) {};
    // Sets the wall clock back by 3,600,000 ms, one hour, half a second into the wait. The two
    // cases using it expect the same 1000 and 3000 as without it, so the wait must not be measured
    // by wall time.
    const auto wallBack = [&](std::int64_t t) {
        if (t == 500)
            clock.manualClock().setWallMs(clock.wallMs() - 3'600'000);
    };
    // The expected times show three rules: a ready device is taken at 1000, an unlisted one is
    // dropped at 3000, and a listed transmitter still waiting for its disk is dropped at 10000. A
    // disk that failed counts as an end to the waiting, so that transmitter is taken at 1000,
    // while one with no disk request waits out the full limit.
    const Case cases[] = {
        { "listed video console", videoConsole, [] {}, nothing, 1000, 1000 },
        { "listed receiver", receiver, [] {}, nothing, 1000, 1000 },
        { "unlisted video console", UID(BaseSessionInfo::Lumara, 77), [] {}, nothing, -1, 3000 },
        { "the USB-attached video console, unlisted", UID(BaseSessionInfo::Lumara, -1), [] {}, nothing, -1, 3000 },
        { "transmitter whose path comes at 4250", transmitter, [&] { setDisk(massStorageRequested, {}); },
          [&](std::int64_t t) {
              // The path is set after the clock has already moved to 4250, so the next step, 4300,
              // is the first at which a check can see it. Hence 4300 and not 4250 in the
              // expectation.
              if (t == 4250)
                  disk.massStorageVolume.set("/media/TX-6");
          },
          4300, 4300 },
        { "transmitter whose disk never comes", transmitter, [&] { setDisk(massStorageRequested, {}); }, nothing, -1,
          10000 },
        { "transmitter whose disk the session gave up", transmitter, [&] { setDisk(massStorageFailed, {}); }, nothing,
          1000, 1000 },
        { "transmitter without a disk request", transmitter, [&] { setDisk(massStorageOff, {}); }, nothing, -1, 10000 },
        { "transmitter without a disk", minnowTx, [] {}, nothing, 1000, 1000 },
        { "a new request at 2500", UID(BaseSessionInfo::Lumara, 78), [] {},
          [&](std::int64_t t) {
              // Replaces a request 500 ms before it would have been dropped. The limit starts anew
              // with the second request: 2500 + 3000 = 5500.
              if (t == 2500)
                  main->pendingDevice.set(UID(BaseSessionInfo::Lumara, 79));
          },
          -1, 5500 },
        { "wall clock an hour back, listed", videoConsole, [] {}, wallBack, 1000, 1000 },
        { "wall clock an hour back, unlisted", UID(BaseSessionInfo::Lumara, 77), [] {}, wallBack, -1, 3000 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Puts the case back to a known start. The settings page follows this device by itself,
        // which the next line makes sure of, since a dropped request is expected to leave both
        // alone.
        engine->currentDevice.set(keeper);
        ASSERT_EQ(engine->settingsPageDevice.get(), keeper);
        // Runs before the recorders below are connected, so whatever it causes is not counted as a
        // change made by the request.
        c.before();

        struct Change
        {
            const char* which;
            UID value;
            std::int64_t at;
        };
        // Declared before the connections that write to it, so that at the end of each case they
        // are cut first. The return to the keeper in the next case is therefore not recorded here.
        std::vector<Change> changes;
        const auto start = clock.nowMs();
        // Both recorders write to one list, which keeps the order between the two properties. The
        // signal carries the new value, and the time is taken relative to the request.
        sigslot::scoped_connection a = engine->currentDevice.changing.connect([&](UID v) {
            changes.push_back({ "current", v, clock.nowMs() - start });
        });
        sigslot::scoped_connection b = engine->settingsPageDevice.changing.connect([&](UID v) {
            changes.push_back({ "settings", v, clock.nowMs() - start });
        });

        main->pendingDevice.set(c.pending);
        std::int64_t stoppedAt = -1;
        // Each step moves the clock, then applies the case's event, then looks at the timer. The
        // bound of 12000 lies above the longest limit of 10000; a timer that does not stop leaves
        // stoppedAt at -1, which matches no case's endsAt.
        for (std::int64_t t = 50; t <= 12000 && stoppedAt < 0; t += 50)
        {
            clock.advance(50);
            c.during(t);
            if (!main->isReadinessTimerRunning())
                stoppedAt = t;
        }
        // The request must be cleared together with the timer, whichever way the case ended;
        // otherwise the next case would start with a request still pending.
        EXPECT_EQ(stoppedAt, c.endsAt);
        EXPECT_EQ(main->pendingDevice.get(), none);
        if (c.currentAt < 0)
        {
            EXPECT_TRUE(changes.empty()) << "the devices are kept";
            EXPECT_EQ(engine->currentDevice.get(), keeper);
            EXPECT_EQ(engine->settingsPageDevice.get(), keeper);
            continue;
        }
        // The current device first; its change closes a waiting
        // transmitter's page, which the check then opens.
        ASSERT_FALSE(changes.empty());
        EXPECT_STREQ(changes.front().which, "current");
        EXPECT_EQ(changes.front().value, c.pending);
        EXPECT_EQ(changes.front().at, c.currentAt);
        EXPECT_STREQ(changes.back().which, "settings");
        EXPECT_EQ(changes.back().value, c.pending);
        EXPECT_EQ(changes.back().at, c.currentAt);
        // An Airlet2Tx gives three changes at the same time: the current device, the page to none,
        // the page to the transmitter. Other devices give two, as their page opens directly with
        // the current device.
        const bool waits = c.pending.kind() == BaseSessionInfo::Airlet2Tx;
        EXPECT_EQ(changes.size(), waits ? 3u : 2u) << "a waiting transmitter's page opens only when ready";
        EXPECT_EQ(engine->currentDevice.get(), c.pending);
        EXPECT_EQ(engine->settingsPageDevice.get(), c.pending);
    }
}

// --- refresh --------------------------------------------------------------------

TEST_F(CurrentDevice, ARefreshDropsADeviceThatIsGoneOrMustBeUpdatedFirstAndKeepsTheRest)
{
    // The order of plugging matters: further down units[0] is unplugged as this receiver and
    // units[1] as the outdated transmitter. A unit plugged before them would shift both.
    const UID receiver = plug(P::minnowRx, "RX-2");
    const UID outdated = plug(P::airlet2Tx, "TX-OLD"); // always to be updated first
    const UID transmitter = plug(P::minnowTx, "TX-3");
    // The two transmitters must differ here, or the table below could not tell a device dropped
    // for its firmware from one dropped for any other reason.
    ASSERT_TRUE(session->MustBeUpdatedFirst(outdated.unit()));
    ASSERT_FALSE(session->MustBeUpdatedFirst(transmitter.unit()));
    const auto list = listed();
    ASSERT_TRUE(std::count(list.begin(), list.end(), outdated) == 1) << "listed as a device to update";
    // Receivers whose first or second attached transmitter the tables hold back.
    const UID heldFirst = plug(P::vesperRx, "VR-1"), heldSecond = plug(P::vesperRx, "VR-2");
    // Makes one of a receiver's transmitters outdated: the tables ask for 2.0.0 and the
    // transmitter reports 0.0.1. The paired transmitter is addressed by its slot as the kind and
    // the receiver's unit as the unit. A failed assertion in here leaves the lambda alone, so the
    // case's own checks still run.
    const auto holdBack = [&](UID receiverUid, std::uint32_t which) {
        auto* tx = session->GetPairedTransmitter(UID(which, receiverUid.unit()));
        ASSERT_NE(tx, nullptr);
        tables.setRequiredFirmwareVersions({ { P::vesperTx, { 2, 0, 0 }, "2.0.0", 0 } });
        tx->productId.set(P::vesperTx);
        tx->firmwareVersion.set({ 0, 0, 1 });
        tx->presenceReset.set(true);
        ASSERT_TRUE(session->IsPairedTransmitterOutdated(UID(which, receiverUid.unit())));
    };

    // The change runs once the device is already current and before the refresh, so a case can
    // show a device that was acceptable when chosen and no longer is.
    struct Case
    {
        const char* what;
        UID device;
        std::function<void()> change;
        bool kept;
    };
    // The rows build on each other. The first heldFirst row shows that receiver being kept before
    // the second one holds it back, and the unplugging comes last because the receiver is needed
    // by an earlier row.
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
              // The test's clock stands still unless moved, so the removal is given 250 ms of it
              // before the refresh is raised.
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
        // Raised by hand, so that the refresh follows the change in every row, also in those where
        // nothing changed.
        main->deviceListChanged();
        EXPECT_EQ(engine->currentDevice.get(), c.kept ? c.device : none);
        EXPECT_EQ(engine->settingsPageDevice.get(), c.kept ? c.device : none);
    }
    EXPECT_FALSE(session->MustBeUpdatedFirst(receiver.unit()));
    // Gone, the unit to update is forgotten with it.
    backend.unplug(units[1]);
    // After the unit has gone its number must no longer count as one to update; a mark left behind
    // would hold back a unit that later came with the same number.
    clock.advance(250);
    EXPECT_FALSE(session->MustBeUpdatedFirst(outdated.unit()));
}

TEST_F(CurrentDevice, ARefreshSendsNoReportToAnyDevice)
{
    // Plugged first, so its model is models[0]; the receiver's is models[1].
    const UID transmitter = plug(P::minnowTx, "TX-Q");
    const UID receiver = plug(P::minnowRx, "RX-Q");
    // Shows that the model does record questions put to it, so that the unchanged counts below
    // mean silence and not a recorder that hears nothing.
    ASSERT_GT(models[0]->count('6'), 0) << "asked once, when it arrived";
    for (const auto device : { transmitter, receiver })
    {
        engine->currentDevice.set(device);
        engine->settingsPageDevice.set(device);
        // Cleared only after both properties are set, because choosing a device may itself send
        // something. What is left in the log then comes from the refreshes alone.
        backend.clearOutputLog();
        // Commands are counted over both models, so a refresh that asked the device not selected
        // would show as well.
        const auto asked = models[0]->commands().size() + models[1]->commands().size();
        for (int i = 0; i < 3; ++i)
            main->deviceListChanged();
        EXPECT_TRUE(backend.outputLog().empty()) << device.kind();
        EXPECT_EQ(models[0]->commands().size() + models[1]->commands().size(), asked);
        EXPECT_EQ(engine->currentDevice.get(), device);
    }
}

TEST_F(CurrentDevice, TheLocalRecordingsRowStaysChosenAcrossARefresh)
{
    // The row depends on this folder: setting it makes the list non-empty, which hides the overlay
    // and gives the title its device colour, without any device being attached.
    settings.localContentsPath.set(dir.getFullPathName());
    EXPECT_FALSE(main->noDevicesOverlay->isVisible());
    EXPECT_EQ(title.get(), juce::Colour(MainComponent::deviceTitleColour));
    engine->currentDevice.set(localEntry);
    EXPECT_EQ(engine->settingsPageDevice.get(), none) << "the row has no settings page";
    // The row has neither a record nor a HID entry, so a refresh that looked for those alone would
    // drop it as gone.
    main->deviceListChanged();
    EXPECT_EQ(engine->currentDevice.get(), localEntry);

    // Without the folder the row goes, and with it the choice.
    settings.localContentsPath.set({});
    // No refresh is raised here: clearing the path has to bring it about by itself, along with the
    // overlay and the title colour.
    EXPECT_EQ(engine->currentDevice.get(), none);
    EXPECT_TRUE(main->noDevicesOverlay->isVisible());
    EXPECT_EQ(title.get(), juce::Colour(MainComponent::noDeviceTitleColour));
}

TEST_F(CurrentDevice, AReselectRequestSelectsTheFirstListedDeviceOfItsKindOnce)
{
    const UID first(BaseSessionInfo::MixaraStudio, 501), second(BaseSessionInfo::MixaraStudio, 502);
    // Claimed in the opposite order to the one listed, so that the device found first in the list
    // is not also the one claimed first.
    claim(second);
    claim(first);
    claim(UID(BaseSessionInfo::Lumara, 3));
    const auto list = listed();
    ASSERT_LT(std::find(list.begin(), list.end(), first), std::find(list.begin(), list.end(), second));

    // Not armed, or of a kind not listed: nothing, and the request waits.
    main->reselectRequest.set({ UID(BaseSessionInfo::MixaraStudio, 7), false });
    main->deviceListChanged();
    EXPECT_EQ(engine->currentDevice.get(), none);
    // Armed, but no Tidel is listed. The request must outlive this refresh, so that a device of
    // that kind can still be selected when it turns up later.
    main->reselectRequest.set({ UID(BaseSessionInfo::Tidel, 7), true });
    main->deviceListChanged();
    EXPECT_EQ(engine->currentDevice.get(), none);
    EXPECT_TRUE(main->reselectRequest.get().second);

    // The unit is not compared; the first console in list order wins.
    main->configTab.set(ConfigTabType(2));
    // Neither this nor the tab above is the value expected afterwards: the selection must move the
    // tab from 2 to 0 and the button from 7 to 5. Starting from the expected values would prove
    // nothing.
    main->configButton.set(ConfigButtonType(7));
    main->reselectRequest.set({ UID(BaseSessionInfo::MixaraStudio, 7), true });
    main->deviceListChanged();
    EXPECT_EQ(engine->currentDevice.get(), first);
    EXPECT_EQ(engine->settingsPageDevice.get(), first);
    EXPECT_EQ(main->configTab.get(), ConfigTabType(0));
    EXPECT_EQ(main->configButton.get(), ConfigButtonType(5));
    // The request is used up by the selection. Were it still armed, each later refresh would take
    // the user back to the first console, as the step below checks.
    EXPECT_EQ(main->reselectRequest.get(), (std::pair<UID, bool>(none, false)));

    // Disarmed: the next refresh leaves the selection alone.
    engine->currentDevice.set(second);
    main->deviceListChanged();
    EXPECT_EQ(engine->currentDevice.get(), second);
}

// Refreshes raised while a window's job runs are held back and made up for by a single one when
// the job ends. Without that the list, and with it the current device, could change under a
// running update or reset.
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
    // Names no claimed or plugged device: the signal alone must cause the refresh, whatever device
    // it speaks of.
    const UID nobody(BaseSessionInfo::MinnowRx, 31337);
    // The signals are raised directly on their owners, one at a time, so a source left unconnected
    // fails under its own name.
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
    // Both windows are tried with all eight sources, sixteen rounds in all, as each busy flag must
    // hold the refresh back by itself.
    for (auto* jobBusy : { &main->firmwareUpdateWindow->busy, &main->factoryResetWindow->busy })
        for (const auto& s : sources)
        {
            SCOPED_TRACE(s.what);
            refreshes = 0;
            s.raise();
            EXPECT_EQ(refreshes, 1) << "no job runs";
            jobBusy->set(true);
            refreshes = 0;
            // Raised twice while busy, yet the count at the job's end is one: the refreshes held
            // back are merged and not replayed one by one.
            s.raise();
            s.raise();
            EXPECT_EQ(refreshes, 0) << "while a job runs";
            jobBusy->set(false);
            EXPECT_EQ(refreshes, 1) << "the job's end";
        }
}

// --- current-device change -------------------------------------------------------

TEST_F(CurrentDevice, OnlyTheSelectedConsoleIsMarkedAndItsSyncStateDrivesTheOverlay)
{
    const UID studio(BaseSessionInfo::MixaraStudio, 601), compact(BaseSessionInfo::MixaraCompact, 602),
        tidel(BaseSessionInfo::Tidel, 603);
    std::vector<SessionInfo*> consoles { &claim(studio), &claim(compact), &claim(tidel) };
    auto& overlay = *main->syncingOverlay;
    // The receiver in the fourth place is no console, so selecting it must take the mark from all
    // three. The compact console comes twice, to show that it is connected anew after having been
    // left.
    const UID order[] = { compact, studio, tidel, UID(BaseSessionInfo::MinnowRx, 5), compact };
    for (const auto current : order)
    {
        SCOPED_TRACE(current.kind());
        // The first console starts each round out of sync. The flags of the other two carry over
        // from the rounds before.
        consoles[0]->console.commsActive.set(false);
        engine->currentDevice.set(current);
        for (auto* c : consoles)
            EXPECT_EQ(c->console.consoleFlag.get(), c->uid == current) << c->uid.kind();
        const auto selected = std::find_if(consoles.begin(), consoles.end(),
                                           [&](SessionInfo* c) { return c->uid == current; });
        if (selected == consoles.end())
        {
            EXPECT_FALSE(overlay.shown.get()) << "no console: no overlay";
            consoles[0]->console.commsActive.set(true);
            consoles[0]->console.commsActive.set(false);
            EXPECT_FALSE(overlay.shown.get()) << "another console's flag does not reach it";
            continue;
        }
        auto& synced = (*selected)->console.commsActive;
        // Compared with the flag as it stands, which need not be false. The compact console ends
        // round one synced, is flipped to false in round two and back to true in round three, so
        // in the last round the overlay must be hidden as soon as it is selected.
        EXPECT_EQ(overlay.shown.get(), !synced.get());
        synced.set(true);
        EXPECT_FALSE(overlay.shown.get());
        synced.set(false);
        EXPECT_TRUE(overlay.shown.get());
        synced.set(true);
        for (auto* other : consoles)
            if (other != *selected)
            {
                // Each flag is flipped from whatever it was, so a real change is signalled. The
                // selected console is synced at this point, and an overlay still listening to
                // another one could show itself here.
                other->console.commsActive.set(!other->console.commsActive.get());
                EXPECT_FALSE(overlay.shown.get()) << "another console's flag does not reach it";
            }
    }
}

TEST_F(CurrentDevice, TheSelectedVideoConsoleIsAskedToSynchroniseAndItsFailureOffersARetry)
{
    const UID first(BaseSessionInfo::Lumara, 1), second(BaseSessionInfo::Lumara, 2);
    SessionInfo* consoles[] = { &claim(first), &claim(second) };
    int connects[2] = {}, disconnects[2] = {};
    std::vector<sigslot::scoped_connection> counting;
    for (int i = 0; i < 2; ++i)
    {
        // The index is captured by value because the loop variable is gone by the time the signal
        // fires; the counters are captured by reference and outlive the connections.
        counting.emplace_back(consoles[i]->lumaraConnectRequest.connect([&, i] { ++connects[i]; }));
        counting.emplace_back(consoles[i]->lumaraDisconnectRequest.connect([&, i] { ++disconnects[i]; }));
    }
    auto& overlay = *main->syncingOverlay;

    // Selecting one video console asks it to connect and asks the others to disconnect, also one
    // that was not selected before: that is why the second console's count is already 1.
    engine->currentDevice.set(first);
    EXPECT_EQ(connects[0], 1);
    EXPECT_EQ(disconnects[0], 0);
    EXPECT_EQ(connects[1], 0);
    EXPECT_EQ(disconnects[1], 1);
    EXPECT_TRUE(overlay.shown.get()) << "not online yet";
    EXPECT_EQ(engine->settingsPageDevice.get(), first);

    consoles[0]->lumaraDisconnected("Connection refused");
    EXPECT_EQ(overlay.failureText.get(), juce::String("Connection refused"));
    // A retry clears the failure text and sends the connect request again, which takes the count
    // from 1 to 2.
    overlay.retryRequest();
    EXPECT_TRUE(overlay.failureText.get().isEmpty());
    EXPECT_EQ(connects[0], 2) << "asked again";
    // A blocked request sends nothing, the text is cleared all the same.
    consoles[0]->lumaraDisconnected("Again");
    consoles[0]->lumaraConnectRequest.block();
    overlay.retryRequest();
    consoles[0]->lumaraConnectRequest.unblock();
    EXPECT_EQ(connects[0], 2);
    EXPECT_TRUE(overlay.failureText.get().isEmpty());

    // The overlay follows the online flag in both directions; losing the connection later shows it
    // again without a new selection.
    consoles[0]->lumaraOnline.set(true);
    EXPECT_FALSE(overlay.shown.get());
    consoles[0]->lumaraOnline.set(false);
    EXPECT_TRUE(overlay.shown.get());

    // Another video console: the first is let go and reaches the overlay no more.
    engine->currentDevice.set(second);
    EXPECT_EQ(disconnects[0], 1);
    EXPECT_EQ(connects[1], 1);
    consoles[1]->lumaraOnline.set(true);
    EXPECT_FALSE(overlay.shown.get());
    // Everything the first console signals from here on must go unheard: its failure text would
    // otherwise appear over the second console, and its going offline would bring up the overlay
    // of a console that is online.
    consoles[0]->lumaraDisconnected("Stale");
    consoles[0]->lumaraOnline.set(true);
    consoles[0]->lumaraOnline.set(false);
    EXPECT_TRUE(overlay.failureText.get().isEmpty());
    EXPECT_FALSE(overlay.shown.get());
    overlay.retryRequest();
    EXPECT_EQ(connects[0], 2) << "the retry is the second console's";
    EXPECT_EQ(connects[1], 2);
}

TEST_F(CurrentDevice, TheSettingsPageOpensForTheCurrentDeviceUnlessItWaitsOrHasNone)
{
    struct Case
    {
        UID device;
        bool page;
    };
    // None of these devices is claimed or plugged in this test, so the outcome follows from the
    // UID alone. Compare the two transmitters with unit 11: the Airlet2Tx gets no page on
    // selection, the MinnowTx does.
    const Case cases[] = {
        { UID(BaseSessionInfo::Airlet2Tx, 11), false },
        { UID(BaseSessionInfo::VesperTx, 11), false },
        { UID(BaseSessionInfo::Airlet3Tx, 11), false },
        { UID(BaseSessionInfo::Sedge, 11), false },
        { UID(BaseSessionInfo::PipitTx, 11), false },
        { UID(BaseSessionInfo::ShrikeTx, 11), false },
        { UID(BaseSessionInfo::ConsoleVolume, 2), false },
        { localEntry, false },
        { UID(BaseSessionInfo::MinnowTx, 11), true },
        { UID(BaseSessionInfo::CorvidIITx, 11), true },
        { UID(BaseSessionInfo::MixaraStudio, 11), true },
        { UID(BaseSessionInfo::MinnowRx, 11), true },
        { UID(BaseSessionInfo::Lumara, -1), true },
        { UID(BaseSessionInfo::KarstMini, 11), true },
        { none, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.device.kind() << "/" << c.device.unit());
        // Each row starts from the same other device and not from the row before it, so selecting
        // the row's device is a change made under equal conditions.
        engine->currentDevice.set(UID(BaseSessionInfo::Sable2, 99));
        engine->currentDevice.set(c.device);
        EXPECT_EQ(engine->settingsPageDevice.get(), c.page ? c.device : none);
    }
}

TEST_F(CurrentDevice, ADeviceChangeClosesWhatBelongedToThePreviousDevice)
{
    struct Popup
    {
        const char* name;
        RequestedPopup* popup;
    };
    const Popup popups[] = {
        { "effects", main->effectsPopup.get() },
        { "update prompt", main->updatePrompt.get() },
        { "save preset", main->savePresetPopup.get() },
        { "delete preset", main->deletePresetPopup.get() },
        { "calling", main->sipConfigPopup.get() },
        { "call rating", main->sipCallRatingPopup.get() },
        // Opened last: the calling dialog and the rating close it.
        { "channel", main->chanConfigPopup.get() },
    };
    std::vector<std::string> closed;
    std::vector<sigslot::scoped_connection> links;
    for (const auto& p : popups)
    {
        // Opened before the recorder is connected, so that the list holds closings only. The name
        // is copied into the lambda, and the popup itself stays owned by the main component.
        p.popup->show(true);
        links.emplace_back(p.popup->show.connect([&closed, name = p.name](bool shown) {
            if (!shown)
                closed.push_back(name);
        }));
    }
    auto& selection = engine->contents->selectedIndex;
    // A real selection, made before the two recorders are connected; the signals expected below
    // are then those of its being dropped.
    selection.set(4);
    std::vector<std::string> selectionSignals;
    links.emplace_back(
        selection.changing.connect([&](int v) { selectionSignals.push_back("before " + std::to_string(v)); }));
    links.emplace_back(
        selection.changed.connect([&](int v) { selectionSignals.push_back("after " + std::to_string(v)); }));
    // These three are set away from their resting state, so that the device change has something
    // to undo: a visible settings panel, a chosen channel and a shown overlay.
    main->appSettings->setVisible(true);
    main->tidelSelectedChannel.set(3);
    main->audioSetupOverlay->shown.set(true);

    engine->currentDevice.set(UID(BaseSessionInfo::MixaraStudio, 700));
    // The channel configuration first closes itself, its device having no
    // HID record.
    EXPECT_EQ(closed, (std::vector<std::string> { "channel", "effects", "update prompt", "save preset", "delete preset",
                                                  "channel", "calling", "call rating" }));
    for (const auto& p : popups)
        EXPECT_FALSE(p.popup->isVisible()) << p.name;
    EXPECT_EQ(selection.get(), -1);
    // The recordings panel, first to hear of the change, hands its list the
    // console's (empty) folder, then clears it for the console not in
    // transfer mode: each drops the selection with both signals.
    EXPECT_EQ(selectionSignals, (std::vector<std::string> { "before -1", "after -1", "before -1", "after -1" }));
    EXPECT_FALSE(main->appSettings->isVisible());
    EXPECT_EQ(main->tidelSelectedChannel.get(), -1);
    EXPECT_FALSE(main->audioSetupOverlay->shown.get()) << "the new settings page";

    // A blocked show signal sends nothing; with nothing selected the main
    // component signals nothing.
    closed.clear();
    selectionSignals.clear();
    // Everything is closed already, and the signals still come: seven popups less the blocked one
    // make six. The channel configuration does not add a closing of its own this time.
    main->effectsPopup->show.block();
    engine->currentDevice.set(UID(BaseSessionInfo::MixaraStudio, 701));
    main->effectsPopup->show.unblock();
    EXPECT_EQ(closed.size(), 6u);
    EXPECT_EQ(selectionSignals, (std::vector<std::string> { "before -1", "after -1", "before -1", "after -1" }))
        << "the recordings list's alone";
}

TEST_F(CurrentDevice, AConsolesSynchronisationListsItsPresetsAnewAndKeepsThemInTheTree)
{
    const UID studio(BaseSessionInfo::MixaraStudio, 801);
    auto& record = claim(studio);
    auto& tree = session->GetSyncClient().tree;
    // The presets need a root to hang their node on. A tree that already exists is kept, as
    // replacing it would cut off whatever holds on to it.
    if (!tree.isValid())
        tree = juce::ValueTree("Mixara");
    engine->fxPresets->buildArray();
    auto node = engine->fxPresets->getNode();
    ASSERT_TRUE(node.isValid());
    // The presets are put straight into the tree after the array was built, with no undo manager.
    // The keys have gaps, so that an entry looked up by position instead of by key would not be
    // found.
    for (const int key : { 3, 5, 9 })
    {
        juce::ValueTree preset(SyncIds::FXPRESET);
        preset.setProperty(SyncIds::fxPresetIdx, key, nullptr);
        node.appendChild(preset, nullptr);
    }

    engine->currentDevice.set(studio);
    ASSERT_EQ(engine->settingsPageDevice.get(), studio);
    // Listing the presets anew must not empty the node they are read from: the tree holds the
    // console's own data, and removing the children would lose the presets themselves. Both the
    // node and the list must therefore come out at three.
    record.console.commsActive.set(true);
    EXPECT_EQ(node.getNumChildren(), 3) << "the console's presets stay";
    EXPECT_EQ(engine->fxPresets->size(), 3u);
    for (const int key : { 3, 5, 9 })
        EXPECT_NE(engine->fxPresets->GetEntry(key), nullptr) << key;
}

// --- back ---------------------------------------------------------------------------

TEST_F(CurrentDevice, BackLeavesTheSubPageFirstThenTheDevice)
{
    const UID console(BaseSessionInfo::MixaraStudio, 901);
    const UID videoConsole(BaseSessionInfo::Lumara, 4);
    claim(console);
    claim(videoConsole);
    const UID airlet = plug(P::airlet2Tx, "BK-30");
    const UID minnow = plug(P::minnowTx, "BK-68");
    const UID corvid = plug(P::corvidIITx, "BK-110");
    const UID receiver = plug(P::minnowRx, "BK-70");
    // Sets this transmitter apart from the last case's 4711, for which no unit is plugged and so
    // no HID information exists.
    ASSERT_TRUE(engine->hidDevices->GetDeviceInfo(airlet.unit()).has_value());
    ASSERT_EQ(corvid.kind(), BaseSessionInfo::CorvidIITx);

    // A single back request from a given device and page. The modes after it are listed for both
    // kinds of console, so a request that also reset the mode of the other kind would show.
    struct Case
    {
        const char* what;
        UID device;
        MXSUIMode consoleMode;
        int lumaraMode;
        MXSUIMode modeAfter;
        int lumaraModeAfter;
        bool currentKept, pageKept;
    };
    const auto Home = MXSUIMode::Home, Pads = MXSUIMode::Pads;
    // One request goes back one level. A console on its pads returns to Home and stays selected
    // with its page; from Home both go. The Airlet2Tx loses only its page, as it stays current
    // behind it, and in the last row the mode stays at Pads because no console is selected.
    const Case cases[] = {
        { "console on its pads page", console, Pads, 0, Home, 0, true, true },
        { "console on its main page", console, Home, 0, Home, 0, false, false },
        { "video console on a sub-page", videoConsole, Home, 2, Home, 0, true, true },
        { "video console on its main page", videoConsole, Home, 0, Home, 0, false, false },
        { "transmitter 30", airlet, Home, 0, Home, 0, true, false },
        { "transmitter 68", minnow, Home, 0, Home, 0, false, false },
        { "transmitter 110", corvid, Home, 0, Home, 0, false, false },
        { "receiver", receiver, Home, 0, Home, 0, false, false },
        { "a transmitter without HID information", UID(BaseSessionInfo::Airlet2Tx, 4711), Pads, 0, Pads, 0, true,
          false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        engine->currentDevice.set(c.device);
        // Set explicitly, since selecting an Airlet2Tx does not open its page. The modes follow
        // after the device, so that the device change cannot alter the state the case starts from.
        engine->settingsPageDevice.set(c.device);
        engine->uiMode.set(c.consoleMode);
        main->lumaraUIMode.set(LumaraUIMode(c.lumaraMode));
        // Shown anew for each case, because a back request closes this panel whatever else it
        // does.
        main->appSettings->setVisible(true);
        engine->backRequest();
        EXPECT_EQ(engine->uiMode.get(), c.modeAfter);
        EXPECT_EQ(int(main->lumaraUIMode.get()), c.lumaraModeAfter);
        EXPECT_EQ(engine->currentDevice.get(), c.currentKept ? c.device : none);
        EXPECT_EQ(engine->settingsPageDevice.get(), c.pageKept ? c.device : none);
        EXPECT_FALSE(main->appSettings->isVisible());
    }

    // Nothing open: the current device goes.
    engine->currentDevice.set(airlet);
    ASSERT_EQ(engine->settingsPageDevice.get(), none);
    engine->backRequest();
    EXPECT_EQ(engine->currentDevice.get(), none);
}

} // namespace
