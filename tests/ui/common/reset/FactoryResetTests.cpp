// The factory-reset wizard's steps on a real session and HID table over the
// virtual backend: counting devices, choosing one, the updater's and the
// resetter's reports, the USB microphones' factory settings, the excluded
// ids, and the picture box drawn on a software snapshot.
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/reset/FactoryResetFixture.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace factory_reset_test;

// Adds nothing to the fixture; it gives the tests below their suite name and is the base of the
// narrower fixtures further down.
class FactoryResetTest : public FactoryResetFixture
{
};

// --- opening and counting ------------------------------------------------------

TEST_F(FactoryResetTest, OpeningWithOneDeviceStartsAtUnplugAllAndOnlyAReplugMakesItReady)
{
    // The unit is on the table before the wizard exists, so open() counts one device and picks
    // UnplugAll instead of ConnectDevice.
    const auto karst = plug(P::karstMini);
    auto& w = makeWizard();
    open(w);
    EXPECT_EQ(w.state.get(), Step::UnplugAll);
    EXPECT_EQ(w.titleText(), "UNPLUG_ALL_TITLE");
    EXPECT_TRUE(w.hasPicture());

    // The count has to pass through zero: UnplugAll goes to ConnectDevice when the table is empty,
    // and from there a count of one gives Ready. Without the unplug, a count of one would leave
    // the wizard in UnplugAll.
    unplug(karst);
    EXPECT_EQ(w.state.get(), Step::ConnectDevice);
    plug(P::karstMini);
    EXPECT_EQ(w.state.get(), Step::Ready);
    // The expected name and version come from the table's own record, so the test holds whatever
    // the simulated unit reports about itself.
    const auto info = table->GetDeviceInfo(idOf(P::karstMini));
    ASSERT_TRUE(info);
    EXPECT_EQ(w.deviceName(), juce::String(info->name));
    EXPECT_EQ(w.versionText(), juce::String::formatted("VERSION %d.%d.%d", int(info->versionMajor),
                                                       int(info->versionMinor), int(info->versionPatch)));
    EXPECT_TRUE(w.nameLabel().isVisible());
}

TEST_F(FactoryResetTest, OpeningAlwaysNotifiesEvenInTheSameStep)
{
    // Both openings find an empty table and store ConnectDevice, so the second one stores a value
    // equal to the first. Two notifications show that setAlways announces it all the same, which
    // redraws a wizard opened again in the step it was left in.
    auto& w = makeWizard();
    int changes = 0;
    // Declared after the counter it captures by reference, so it disconnects before the counter
    // goes out of scope; the wizard itself lives on until the fixture is torn down.
    sigslot::scoped_connection c = w.state.changed.connect([&](Step) { ++changes; });
    open(w);
    open(w);
    EXPECT_EQ(w.state.get(), Step::ConnectDevice);
    EXPECT_EQ(changes, 2);
}

TEST_F(FactoryResetTest, HubAndItsBootloaderAreNeitherCountedNorChosen)
{
    // Both units stay plugged to the end. If they were counted, the microphone plugged later would
    // make three devices and the step would be UnplugAll, not Ready.
    plug(P::hub);
    plug(0x67);
    ASSERT_EQ(collectDeviceIds(*table).size(), 2u) << "both are listed by the table";
    auto& w = makeWizard();
    open(w);
    EXPECT_EQ(w.CountDevices(), 0);
    EXPECT_EQ(w.state.get(), Step::ConnectDevice);

    plug(P::quillonPlus);
    EXPECT_EQ(w.state.get(), Step::Ready) << "the hub keeps no one waiting in step 0";
    // Confirming checks the choice as well as the count: the target has to be the microphone
    // although the two other ids were listed before it.
    w.buttonClicked(&w.factoryReset());
    w.buttonClicked(&w.imSure());
    EXPECT_EQ(updater->targetId.get(), idOf(P::quillonPlus));
}

// One row of the step table: the devices on the bus, the step the wizard is put in, and the step
// it must be in after the table reports a change.
struct CountCase
{
    // Becomes the suffix of the test's name, so it must be unique in the suite and made of letters
    // and digits, as GoogleTest requires.
    const char* name;
    Step from;
    // Product ids plugged before the wizard is made. The hub that triggers the change is not
    // listed here.
    std::vector<std::uint16_t> connected;
    Step to;
};

class FactoryResetCountTest : public FactoryResetTest, public ::testing::WithParamInterface<CountCase>
{
};

// Each row: the devices connected, the step set, then a hub plugged (not
// counted) raises the table's signal.
TEST_P(FactoryResetCountTest, DeviceListChangeMovesTheStepByTheCount)
{
    const auto& c = GetParam();
    // Plugging comes before makeWizard(), so these refreshes cannot move the step. The hub's
    // refresh is the one the wizard sees, and it leaves the count as it was: with karstMini
    // listed, the wizard still counts one after the hub arrives.
    for (const auto productId : c.connected)
        plug(productId);
    auto& w = makeWizard();
    w.state.set(c.from);
    plug(P::hub);
    EXPECT_EQ(w.state.get(), c.to);
}

// In the steps before the update, zero devices lead to ConnectDevice and two lead to UnplugAll.
// One device moves ConnectDevice on to Ready but leaves UnplugAll and Confirm alone. From
// FirmwareUpdate onwards the count no longer matters, since the unit being worked on may leave the
// bus and return.
INSTANTIATE_TEST_SUITE_P(
    Steps, FactoryResetCountTest,
    ::testing::Values(
        CountCase { "UnplugAllToConnectWhenEmpty", Step::UnplugAll, {}, Step::ConnectDevice },
        CountCase { "UnplugAllKeptWithOne", Step::UnplugAll, { P::karstMini }, Step::UnplugAll },
        CountCase { "ConnectToReadyWithOne", Step::ConnectDevice, { P::karstMini }, Step::Ready },
        CountCase { "ConnectToUnplugWithTwo", Step::ConnectDevice, { P::karstMini, P::sable2 }, Step::UnplugAll },
        CountCase { "ConnectKeptWhenEmpty", Step::ConnectDevice, {}, Step::ConnectDevice },
        CountCase { "ReadyToConnectWhenEmpty", Step::Ready, {}, Step::ConnectDevice },
        CountCase { "ConfirmToConnectWhenEmpty", Step::Confirm, {}, Step::ConnectDevice },
        CountCase { "ReadyToUnplugWithTwo", Step::Ready, { P::karstMini, P::sable2 }, Step::UnplugAll },
        CountCase { "ConfirmToUnplugWithTwo", Step::Confirm, { P::karstMini, P::sable2 }, Step::UnplugAll },
        CountCase { "ConfirmKeptWithOne", Step::Confirm, { P::karstMini }, Step::Confirm },
        CountCase {
            "SecondDeviceMidUpdateIgnored", Step::FirmwareUpdate, { P::karstMini, P::sable2 }, Step::FirmwareUpdate },
        CountCase { "SecondDeviceMidResetIgnored", Step::Resetting, { P::karstMini, P::sable2 }, Step::Resetting },
        CountCase { "ErrorIgnoresTheBus", Step::Error, {}, Step::Error },
        CountCase { "CompleteIgnoresTheBus", Step::Complete, { P::karstMini, P::sable2 }, Step::Complete }),
    [](const auto& info) { return std::string(info.param.name); });

// --- what each step shows --------------------------------------------------------

struct StepCase
{
    // A plain int, not a Step, so that rows can also hold numbers that no step has.
    int step;
    const char* title;
    const char* message;
    // The last flag stands for three things at once: the shared busy property, the progress page
    // being shown and the main page being hidden.
    bool cancel, imSure, factoryReset, factoryResetEnabled, done, busy;
};

TEST_F(FactoryResetTest, EachStepShowsItsTextsButtonsAndPage)
{
    // The rows run through steps 0 to 7 in order, then one number past each end. Those two must
    // give blank texts and no buttons, yet still show the main page. Step 1 is the row where the
    // reset button is visible but disabled; in step 2 it can be clicked.
    const StepCase cases[] = {
        { 0, "UNPLUG_ALL_TITLE", "UNPLUG_ALL_MESSAGE", true, false, false, false, false, false },
        { 1, "CONNECT_A_DEVICE_TITLE", "CONNECT_A_DEVICE_MESSAGE", true, false, true, false, false, false },
        { 2, "FACTORY_RESET", "FACTORY_RESET_MESSAGE", true, false, true, true, false, false },
        { 3, "FACTORY_RESET", "FACTORY_RESET_CONFIRMATION_MESSAGE", true, true, false, false, false, false },
        { 4, "Firmware Update", "FACTORY_RESET_IN_PROGRESS_MESSAGE", false, false, false, false, false, true },
        { 5, "FACTORY_RESET", "FACTORY_RESET_IN_PROGRESS_MESSAGE", false, false, false, false, false, true },
        { 6, "FACTORY_RESET", "FACTORY_RESET_ERROR_MESSAGE", false, false, false, false, true, false },
        { 7, "FACTORY_RESET", "FACTORY_RESET_COMPLETE_MESSAGE", false, false, false, false, true, false },
        { 8, "", "", false, false, false, false, false, false },
        { -1, "", "", false, false, false, false, false, false },
    };
    auto& w = makeWizard();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.step);
        // setAlways makes the row's step take effect even when it equals the one the wizard is
        // already in, so the first row does not depend on the starting step.
        w.state.setAlways(Step(c.step));
        EXPECT_EQ(w.titleText(), c.title);
        EXPECT_EQ(w.messageText(), c.message);
        EXPECT_EQ(w.cancel().isVisible(), c.cancel);
        EXPECT_EQ(w.imSure().isVisible(), c.imSure);
        EXPECT_EQ(w.factoryReset().isVisible(), c.factoryReset);
        EXPECT_EQ(w.factoryReset().isEnabled(), c.factoryResetEnabled);
        EXPECT_EQ(w.done().isVisible(), c.done);
        EXPECT_EQ(busy.get(), c.busy);
        EXPECT_EQ(w.progressView().isVisible(), c.busy);
        // The two pages are opposites, so exactly one of them is visible in a row, also for the
        // numbers outside the steps.
        EXPECT_EQ(w.main().isVisible(), !c.busy);
    }
}

TEST_F(FactoryResetTest, ButtonsGetTheirColours)
{
    // Holds a reference to the wizard's own button, so the colours are read from the live
    // component and not from a copy.
    struct Case
    {
        juce::TextButton& button;
        juce::uint32 fill;
    };
    auto& w = makeWizard();
    for (const auto& c : { Case { w.cancel(), 0xFF787C7C }, Case { w.factoryReset(), 0xFF787C7C },
                           Case { w.done(), 0xFF3D8AE4 }, Case { w.imSure(), 0xFFCD5E46 } })
    {
        SCOPED_TRACE(c.button.getButtonText().toStdString());
        // JUCE keeps separate colours for the off and on states. Both must be set to the same
        // fill, or the button would change colour when its toggle state changed.
        EXPECT_EQ(c.button.findColour(juce::TextButton::buttonColourId).getARGB(), c.fill);
        EXPECT_EQ(c.button.findColour(juce::TextButton::buttonOnColourId).getARGB(), c.fill);
    }
    // White text is required of the two coloured buttons; nothing is checked here for the text of
    // the two grey ones.
    for (auto* b : { &w.done(), &w.imSure() })
    {
        EXPECT_EQ(b->findColour(juce::TextButton::textColourOffId).getARGB(), 0xFFFFFFFFu);
        EXPECT_EQ(b->findColour(juce::TextButton::textColourOnId).getARGB(), 0xFFFFFFFFu);
    }
}

TEST_F(FactoryResetTest, DisabledFactoryResetInStepOneDoesNothingWhenClicked)
{
    auto& w = makeWizard();
    w.setVisible(true);
    open(w);
    // triggerClick goes through JUCE's own click handling, which checks that the button is
    // enabled. Calling buttonClicked directly, as other tests do, would skip that check. JUCE
    // delivers the click asynchronously, so without the pump the test would pass before anything
    // had been tried.
    w.factoryReset().triggerClick();
    pump();
    EXPECT_EQ(w.state.get(), Step::ConnectDevice);
}

TEST_F(FactoryResetTest, CancelAndDoneAskToClose)
{
    auto& w = makeWizard();
    int closes = 0;
    // The wizard does not close itself; it raises this signal and leaves the closing to its owner.
    // The signal is raised during the click, so no pump is needed before counting.
    sigslot::scoped_connection c = w.closeRequested.connect([&] { ++closes; });
    w.buttonClicked(&w.cancel());
    w.buttonClicked(&w.done());
    EXPECT_EQ(closes, 2);
}

TEST_F(FactoryResetTest, DeviceWithoutInformationCountsButIsNeverChosen)
{
    auto& w = makeWizard();
    // Replaces the wizard's lookup of device information with one that finds nothing for any id.
    // The count comes from the table's list and does not depend on this lookup, which is why the
    // step can reach Ready while name and version stay blank.
    w.readDeviceInfo = [](int) { return std::optional<HidDeviceInfo>(); };
    open(w);
    plug(P::quillonPlus);
    EXPECT_EQ(w.state.get(), Step::Ready) << "it counts";
    EXPECT_EQ(w.deviceName(), "");
    EXPECT_EQ(w.versionText(), "");
    w.buttonClicked(&w.factoryReset());
    EXPECT_EQ(w.state.get(), Step::Confirm);
    // With no device chosen, the confirmation does nothing: the updater's target stays at -1, the
    // retry flag is not set and the step remains Confirm.
    w.buttonClicked(&w.imSure());
    EXPECT_EQ(updater->targetId.get(), -1);
    EXPECT_EQ(updater->retryCalls, 0);
    EXPECT_TRUE(w.targetDevice().isNone());

    // Another job's update report does not start a reset without a device.
    updater->stateChanged(FirmwareUpdater::Updating);
    pump();
    EXPECT_EQ(w.state.get(), Step::Confirm);
}

// Follows one confirmation from the click to the progress page. The click only hands the target to
// the updater; the step changes when the updater reports a state and that report has been
// delivered by the pump.
TEST_F(FactoryResetTest, ImSureTargetsTheUpdaterOnceAndItsFirstStateStartsStepFour)
{
    auto& w = makeWizard();
    open(w);
    plug(P::sable2);
    w.buttonClicked(&w.factoryReset());
    w.buttonClicked(&w.imSure());
    EXPECT_EQ(updater->targetId.get(), idOf(P::sable2));
    EXPECT_EQ(updater->retryCalls, 1);
    // The wizard keeps the kind together with the id, because the session finds its records by
    // both.
    EXPECT_EQ(w.targetDevice(), UID(BaseSessionInfo::Sable2, idOf(P::sable2)));
    EXPECT_EQ(w.state.get(), Step::Confirm) << "the updater's report moves it on, not the click";

    // Downloading serves here where confirmAndStartUpdate uses Updating: either report, arriving
    // in Confirm with a target set, starts the update step.
    updater->stateChanged(FirmwareUpdater::Downloading);
    EXPECT_EQ(w.state.get(), Step::Confirm) << "reports arrive through the message loop";
    pump();
    EXPECT_EQ(w.state.get(), Step::FirmwareUpdate);
    EXPECT_TRUE(busy.get());
    updater->message.set("Device");
    updater->progress.set(0.25);
    pump();
    EXPECT_EQ(w.statusText(), "Device");
    EXPECT_DOUBLE_EQ(w.progress(), 0.25);
}

// --- results -------------------------------------------------------------------

struct ResultCase
{
    int result;
    Step to;
};

TEST_F(FactoryResetTest, UpdaterResultsOtherThanSuccessEndInError)
{
    // A charge case has no settings step: success completes at once.
    const ResultCase cases[] = { { FirmwareUpdater::Failed, Step::Error },
                                 { FirmwareUpdater::Succeeded, Step::Complete },
                                 { FirmwareUpdater::Idle, Step::Error },
                                 { FirmwareUpdater::Installing, Step::Error },
                                 { 6, Step::Error },
                                 { -1, Step::Error } };
    // Plugged once for the whole loop. Each row makes a new wizard and sets Ready by hand, which
    // stands in for unplugging and replugging the unit.
    plug(P::vesperChargeCase);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.result);
        auto& w = makeWizard();
        w.state.set(Step::Ready);
        confirmAndStartUpdate(w);
        ASSERT_EQ(w.state.get(), Step::FirmwareUpdate);
        updater->finished(FirmwareUpdater::State(c.result));
        pump();
        EXPECT_EQ(w.state.get(), c.to);
        // The target is dropped after success and failure alike, so a later report cannot act on a
        // device from a finished run.
        EXPECT_TRUE(w.targetDevice().isNone());
    }
}

TEST_F(FactoryResetTest, UpdaterFinishingOutsideStepFourIsIgnored)
{
    plug(P::vesperChargeCase);
    auto& w = makeWizard();
    w.state.set(Step::Ready);
    // No state report is raised between the confirmation and the finish, so the wizard has a
    // target but is still in Confirm. A success arriving there must not count as the end of its
    // own update.
    w.buttonClicked(&w.factoryReset());
    w.buttonClicked(&w.imSure());
    updater->finished(FirmwareUpdater::Succeeded);
    pump();
    EXPECT_EQ(w.state.get(), Step::Confirm);
}

// Takes a wireless unit through a successful firmware update, the point where the wizard hands
// over to the resetter.
class FactoryResetWirelessTest : public FactoryResetTest
{
protected:
    // A wireless unit (by default the 0x1E transmitter) updated; the
    // resetter is started.
    FactoryResetComponent& updatedTransmitter(std::uint16_t productId = P::airlet2Tx)
    {
        auto& w = makeWizard();
        open(w);
        plug(productId);
        confirmAndStartUpdate(w);
        updater->finished(FirmwareUpdater::Succeeded);
        pump();
        return w;
    }
    // The transmitter returns under product id 0x2D but keeps its serial, so the id is built from
    // the serial of the original product: 0x1E is 30, which gives "FR-30".
    const int returningId = HidDevices::MakeDeviceId(makerUsbVendorId, 0x2D, serialOf(P::airlet2Tx));
};

TEST_F(FactoryResetWirelessTest, UnitsAreResetUnderTheIdTheyComeBackWith)
{
    // The rows and returningId write the returning product ids as numbers. This stops the build if
    // the starting ids they belong to ever change.
    static_assert(P::airlet2Tx == 0x1E && P::airlet2Rx == 0x1F);
    struct Case
    {
        std::uint16_t productId;
        std::uint32_t kind;
        std::uint16_t returningProductId;
    };
    for (const auto c : { Case { P::airlet2Tx, BaseSessionInfo::Airlet2Tx, 0x2D },
                          Case { P::airlet2Rx, BaseSessionInfo::Airlet2Rx, 0x2E },
                          Case { P::minnowTx, BaseSessionInfo::MinnowTx, P::minnowTx } })
    {
        SCOPED_TRACE(c.productId);
        // Put on the bus without a refresh. The table announces the unit at the tick below, when
        // the wizard is already waiting in ConnectDevice, and that announcement moves it to Ready.
        const auto unit = backend.plug({ testing_support::unitDesc(c.productId, serialOf(c.productId)), nullptr });
        auto& w = makeWizard();
        w.state.set(Step::ConnectDevice);
        tick();
        ASSERT_EQ(w.state.get(), Step::Ready);
        confirmAndStartUpdate(w);
        updater->finished(FirmwareUpdater::Succeeded);
        pump();
        // The product id changes, the serial and the kind do not. The 0x1F receiver is expected as
        // 0x2E with serial "FR-31", while the minnowTx unit returns under its own id.
        const int id = HidDevices::MakeDeviceId(makerUsbVendorId, c.returningProductId, serialOf(c.productId));
        EXPECT_EQ(resetter->target.get(), id);
        EXPECT_EQ(w.targetDevice(), UID(c.kind, id));
        EXPECT_EQ(w.state.get(), Step::Resetting) << "the resetter's started signal";
        resetter->progress.set(0.5);
        pump();
        EXPECT_DOUBLE_EQ(w.progress(), 0.5);
        resetter->finished(Airlet2FactoryResetter::reset);
        pump();
        EXPECT_EQ(w.state.get(), Step::Complete);
        // The wizard was built on the resetter that is replaced below, so it has to go first. The
        // unit is unplugged too: left on the bus, it would make the next row count two devices and
        // end in UnplugAll.
        wizard.reset();
        backend.unplug(unit);
        tick();
        // The job never ran; a new run needs the end notice it now had.
        resetter = std::make_unique<Airlet2FactoryResetter>(*table, jobThread);
    }
}

TEST_F(FactoryResetWirelessTest, ResetterGivingUpAtItsLimitEndsInErrorAndKeepsTheExcludedId)
{
    // The list holds the id the unit would return with, since that is the wizard's target once the
    // reset has started.
    session->removeDeviceIds.set({ returningId });
    auto& w = updatedTransmitter();
    ASSERT_EQ(w.state.get(), Step::Resetting);
    // The job's slices, run here: the unit never comes back.
    for (int ms = 0; ms <= Airlet2FactoryResetter::runLimitMs + 1000 && w.state.get() == Step::Resetting;
         ms += Airlet2FactoryResetter::sliceMs)
    {
        resetter->useTimeSlice();
        clock.advance(Airlet2FactoryResetter::sliceMs);
        pump();
    }
    EXPECT_EQ(w.state.get(), Step::Error);
    EXPECT_EQ(session->removeDeviceIds.get(), std::vector<int> { returningId }) << "step 6 keeps it";
}

TEST_F(FactoryResetWirelessTest, ResetterResultsOtherThanResetEndInError)
{
    const ResultCase cases[] = { { Airlet2FactoryResetter::failed, Step::Error },
                                 { Airlet2FactoryResetter::reset, Step::Complete },
                                 { Airlet2FactoryResetter::idle, Step::Error },
                                 { Airlet2FactoryResetter::sending, Step::Error },
                                 { 9, Step::Error } };
    // One wizard serves all the rows. Setting Resetting by hand skips the update and needs no
    // device, because here the step alone decides whether the resetter's result is taken.
    auto& w = makeWizard();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.result);
        w.state.set(Step::Resetting);
        resetter->finished(Airlet2FactoryResetter::State(c.result));
        pump();
        EXPECT_EQ(w.state.get(), c.to);
    }
}

TEST_F(FactoryResetTest, CompleteRemovesTheIdFromTheExcludedListOnceAndErrorNever)
{
    plug(P::vesperChargeCase);
    const int id = idOf(P::vesperChargeCase);
    // The neighbours 11 and 12 show that just the one id is taken out and that the order of the
    // rest is kept.
    session->removeDeviceIds.set({ 11, id, 12 });
    int before = 0, after = 0;
    // Counts both notifications over the failed and the successful run together. One of each means
    // that the failure wrote nothing and that the success replaced the list in a single write.
    sigslot::scoped_connection a = session->removeDeviceIds.changing.connect(
        [&](const std::vector<int>&) { ++before; });
    sigslot::scoped_connection b = session->removeDeviceIds.changed.connect([&](const std::vector<int>&) { ++after; });

    auto& w = makeWizard();
    w.state.set(Step::Ready);
    confirmAndStartUpdate(w);
    updater->finished(FirmwareUpdater::Failed);
    pump();
    ASSERT_EQ(w.state.get(), Step::Error);
    EXPECT_EQ(session->removeDeviceIds.get(), (std::vector<int> { 11, id, 12 }));

    // The same wizard and the same unit go round again; setting Ready by hand takes the place of a
    // new opening after the error.
    w.state.set(Step::Ready);
    confirmAndStartUpdate(w);
    updater->finished(FirmwareUpdater::Succeeded);
    pump();
    ASSERT_EQ(w.state.get(), Step::Complete);
    EXPECT_EQ(session->removeDeviceIds.get(), (std::vector<int> { 11, 12 }));
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);

    // A list without the id is left alone.
    w.state.set(Step::Ready);
    confirmAndStartUpdate(w);
    updater->finished(FirmwareUpdater::Succeeded);
    pump();
    EXPECT_EQ(w.state.get(), Step::Complete);
    EXPECT_EQ(after, 1);
}

// --- USB microphones -------------------------------------------------------------

class FactoryResetMicrophoneTest : public FactoryResetTest
{
protected:
    // Opened with nothing plugged, the microphone plugged, confirmed and
    // updated: the session holds it back until the update ends.
    FactoryResetComponent& updatedMicrophone(std::uint16_t productId)
    {
        auto& w = makeWizard();
        open(w);
        unit = plug(productId, std::make_shared<hidsim::UsbMicrophoneUnit>(productId));
        confirmAndStartUpdate(w);
        EXPECT_EQ(w.state.get(), Step::FirmwareUpdate);
        return w;
    }

    // Null while the session holds the microphone back or does not have it. The pointer leads into
    // the session's own device, so look it up again after the unit has been unplugged or the hold
    // has changed.
    SessionInfo* record(std::uint16_t productId, std::uint32_t kind)
    {
        auto* device = session->FindDevice(UID(kind, idOf(productId)));
        return device ? &device->info : nullptr;
    }

    // Kept so that a test can take the microphone off the bus in the middle of the update.
    hidsim::UnitHandle unit;
};

TEST_F(FactoryResetMicrophoneTest, InterfaceGainsAreTheRoundedFifthOfTheirRangeOnBothChannels)
{
    auto& audio = gains.addUnit({ makerUsbVendorId, P::karstMini, serialOf(P::karstMini) });
    // The target is the minimum plus a fifth of the span: -20 + 22.5 / 5 = -15.5 and 0 + 62.5 / 5
    // = 12.5. The pair settles the rounding: rounding halves up would give -15 for the first, and
    // rounding them to even would give 12 for the second.
    audio.ranges = { { 1, { -20.0f, 2.5f } }, { 2, { 0.0f, 62.5f } } }; // -15.5 and 12.5 before rounding
    audio.gains = { { 1, 0.0f }, { 2, 0.0f } };
    auto& w = updatedMicrophone(P::karstMini);
    EXPECT_EQ(record(P::karstMini, BaseSessionInfo::KarstMini), nullptr) << "held back by the session";

    updater->finished(FirmwareUpdater::Succeeded);
    pump();
    EXPECT_FALSE(session->suspended.get()) << "the wizard lifts the hold";
    EXPECT_EQ(w.state.get(), Step::Complete);
    auto* r = record(P::karstMini, BaseSessionInfo::KarstMini);
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->audioInputGain[0].inputGain.get(), -16.0f) << "halves away from zero";
    EXPECT_FLOAT_EQ(r->audioInputGain[1].inputGain.get(), 13.0f);
    // Comparing the whole list also shows that each channel is written once, in channel order,
    // with no intermediate value sent to the device.
    EXPECT_EQ(audio.writes, (std::vector<std::pair<int, float>> { { 1, -16.0f }, { 2, 13.0f } }))
        << "written through the record to the audio device";
    for (std::size_t ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ(r->highPass[ch].get(), highPassOff);
        EXPECT_TRUE(r->inputControl[ch].inputSwitch.get());
        EXPECT_EQ(r->inputControl[ch].inputLevel.get(), 40);
    }
    EXPECT_EQ(r->karstMiniChannelMode.get(), KarstMiniTypes::ChannelModeType(0));
}

TEST_F(FactoryResetMicrophoneTest, VideoMicrophoneGetsItsSettingsAndBothSwitchesOff)
{
    // No audio unit is registered in gains here, so the gain is checked on the session's record
    // alone.
    auto& w = updatedMicrophone(P::sable2);
    updater->finished(FirmwareUpdater::Succeeded);
    pump();
    ASSERT_EQ(w.state.get(), Step::Complete);
    auto* r = record(P::sable2, BaseSessionInfo::Sable2);
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->audioInputGain[0].inputGain.get(), 0.0f);
    EXPECT_EQ(r->highPass[0].get(), highPassOff);
    EXPECT_TRUE(r->inputControl[0].inputSwitch.get());
    EXPECT_EQ(r->inputControl[0].inputLevel.get(), 40);
    EXPECT_FALSE(r->sable2Switch[0].get());
    EXPECT_FALSE(r->sable2Switch[1].get());
}

TEST_F(FactoryResetMicrophoneTest, StudioMicrophoneGetsTheDefaultsOfItsProductWithTheGateOff)
{
    auto& w = updatedMicrophone(P::quillonPlus);
    updater->finished(FirmwareUpdater::Succeeded);
    pump();
    ASSERT_EQ(w.state.get(), Step::Complete);
    auto* r = record(P::quillonPlus, BaseSessionInfo::QuillonPlus);
    ASSERT_NE(r, nullptr);
    const auto& fx = r->zarnexFx[0];
    // The expected values are made by running the same default functions on fresh properties; the
    // test then sets the enabled flag itself. The gate must end up off, the other three effects
    // on, whatever the defaults say about it.
    Property_Base<NoiseGateParams> gate;
    ApplyNoiseGateDefaults(gate, 53);
    auto expectedGate = gate.get();
    expectedGate.enabled = false;
    EXPECT_TRUE(fx.noiseGate.get() == expectedGate);
    Property_Base<DeepwellParams> deepwell;
    ApplyDeepwellDefaults(deepwell, 53);
    auto expectedDeepwell = deepwell.get();
    expectedDeepwell.enabled = true;
    EXPECT_TRUE(fx.deepwell.get() == expectedDeepwell);
    Property_Base<AirglowParams> airglow;
    ApplyAirglowDefaults(airglow, 53);
    auto expectedAirglow = airglow.get();
    expectedAirglow.enabled = true;
    EXPECT_TRUE(fx.airglow.get() == expectedAirglow);
    // The mode is taken from the record because it comes from the unit, not from the wizard. The
    // defaults are then applied to the same parameter layout that the record uses.
    Property_Base<CompressorParams> compressor { CompressorParams { .mode = fx.compressor.get().mode } };
    ApplyCompressorDefaults(compressor, 53);
    auto expectedCompressor = compressor.get();
    expectedCompressor.enabled = true;
    EXPECT_TRUE(fx.compressor.get() == expectedCompressor);
    EXPECT_FLOAT_EQ(r->audioInputGain[0].inputGain.get(), 12.0f);
    EXPECT_EQ(r->highPass[0].get(), highPassOff);
}

// Plain copies of the four effects' values. The record's own properties go on changing as the unit
// answers, so a reference to them would not keep the moment of completion.
struct AllAudioFxValues
{
    NoiseGateParams noiseGate;
    CompressorParams compressor;
    DeepwellParams deepwell;
    AirglowParams airglow;
};

// The initialiser follows the member order of AllAudioFxValues; keep the two in step.
AllAudioFxValues valuesOf(const AllAudioFxParams& fx)
{
    return { fx.noiseGate.get(), fx.compressor.get(), fx.deepwell.get(), fx.airglow.get() };
}

// Holds just the values in which the two models differ. Those they share are written out in the
// test body.
struct BroadcastCase
{
    const char* name;
    std::uint16_t productId;
    std::uint32_t kind;
    float gain;
    float gateAttack;
    float deepwellDrive;
    float airglowHarmonics;
    unsigned char depth, sparkle, punch;
    bool processing;
};

class FactoryResetBroadcastTest : public FactoryResetMicrophoneTest, public ::testing::WithParamInterface<BroadcastCase>
{
};

TEST_P(FactoryResetBroadcastTest, BroadcastMicrophoneGetsItsModelsRowWithSwitchesKept)
{
    const auto& c = GetParam();
    auto& w = updatedMicrophone(c.productId);
    // The unit's replies later snap the record to the steps the unit can
    // hold; what the wizard wrote is what the record held when it completed.
    std::optional<AllAudioFxValues> written;
    // The changing signal passes the step about to be taken, so the copy is made when the wizard
    // has finished writing and before the next replies are handled. The connection is declared
    // after the variable it fills and so is cut first.
    sigslot::scoped_connection watch = w.state.changing.connect([&](Step s) {
        // The record is looked up inside the callback because the session still holds the
        // microphone back when the connection is made. If it were missing at completion, the copy
        // would stay empty and the check for it below would fail.
        if (auto* r = record(c.productId, c.kind); r && s == Step::Complete)
            written = valuesOf(r->zarnexFx[0]);
    });
    updater->finished(FirmwareUpdater::Succeeded);
    pump();
    ASSERT_EQ(w.state.get(), Step::Complete);
    auto* r = record(c.productId, c.kind);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(written);
    const auto& fx = *written;
    // Gain, high pass and the depth, sparkle and punch values are read from the live record; the
    // effects come from the copy.
    EXPECT_FLOAT_EQ(r->audioInputGain[0].inputGain.get(), c.gain);
    EXPECT_EQ(r->highPass[0].get(), highPassOff);
    const auto gate = fx.noiseGate;
    EXPECT_FLOAT_EQ(gate.threshold, -38.0f);
    EXPECT_FLOAT_EQ(gate.attack, c.gateAttack);
    EXPECT_FLOAT_EQ(gate.hold, 0.05f);
    EXPECT_FLOAT_EQ(gate.release, 0.2f);
    EXPECT_FLOAT_EQ(gate.range, -9.0f);
    EXPECT_FLOAT_EQ(gate.hysteresis, 0.2f);
    const auto compressor = fx.compressor;
    // Stops here on another mode, since the numbers that follow are those expected for this
    // layout.
    ASSERT_EQ(compressor.mode, 2) << "the unit model reports the parameter layout";
    EXPECT_FLOAT_EQ(compressor.threshold, -25.0f);
    EXPECT_FLOAT_EQ(compressor.ratio, 2.0f);
    EXPECT_FLOAT_EQ(compressor.attack, 0.7f);
    EXPECT_FLOAT_EQ(compressor.release, 21.0f);
    EXPECT_FLOAT_EQ(compressor.gain, 2.0f);
    EXPECT_FLOAT_EQ(fx.deepwell.drive, c.deepwellDrive);
    EXPECT_FLOAT_EQ(fx.deepwell.tune, 90.0f);
    EXPECT_FLOAT_EQ(fx.deepwell.aux, 110.0f);
    EXPECT_FLOAT_EQ(fx.airglow.harmonics, c.airglowHarmonics);
    EXPECT_FLOAT_EQ(fx.airglow.tune, 3500.0f);
    EXPECT_FLOAT_EQ(fx.airglow.aux, 200.0f);
    EXPECT_FALSE(r->depthSparklePunch.advanced.get());
    EXPECT_EQ(r->depthSparklePunch.depth.get(), c.depth);
    EXPECT_EQ(r->depthSparklePunch.sparkle.get(), c.sparkle);
    EXPECT_EQ(r->depthSparklePunch.punch.get(), c.punch);
    EXPECT_EQ(r->depthSparklePunch.processing.get(), c.processing);
}

INSTANTIATE_TEST_SUITE_P(Models, FactoryResetBroadcastTest,
                         ::testing::Values(BroadcastCase { "Bramble", P::brambleUsb, BaseSessionInfo::BrambleUsb, 50.0f,
                                                           0.3f, 65.0f, 70.0f, 75, 80, 70, true },
                                           BroadcastCase { "Linnet", P::linnetFifthGen, BaseSessionInfo::LinnetFifthGen,
                                                           24.0f, 30.0f, 63.0f, 66.6f, 70, 74, 70, false }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FactoryResetMicrophoneTest, MicrophoneNotBackWithinFifteenSecondsEndsInErrorWithTheHoldLifted)
{
    auto& w = updatedMicrophone(P::sable2);
    // The microphone leaves before the update is reported as finished, so the wizard finds no
    // record and has to wait for one.
    backend.unplug(unit);
    tick();
    updater->finished(FirmwareUpdater::Succeeded);
    pump();
    EXPECT_FALSE(session->suspended.get());
    // The wait is measured on the stepping clock from the moment the finish is delivered. At 100
    // ms below the limit the wizard is still waiting; exactly at the limit it gives up. The timer
    // fires inside advance(), so no pump is needed.
    clock.advance(FactoryResetComponent::microphoneReturnLimitMs - 100);
    EXPECT_EQ(w.state.get(), Step::FirmwareUpdate);
    clock.advance(100);
    EXPECT_EQ(w.state.get(), Step::Error);

    // The timer is stopped: the microphone returning later writes nothing.
    backend.plug({ testing_support::unitDesc(P::sable2, serialOf(P::sable2)),
                   std::make_shared<hidsim::UsbMicrophoneUnit>(P::sable2) });
    tick();
    auto* r = record(P::sable2, BaseSessionInfo::Sable2);
    ASSERT_NE(r, nullptr);
    // A value different from the factory level of 40. If the wizard were still polling, it would
    // find the record during the next second and put 40 back.
    r->inputControl[0].inputLevel.set(7);
    clock.advance(1000);
    EXPECT_EQ(r->inputControl[0].inputLevel.get(), 7);
    EXPECT_EQ(w.state.get(), Step::Error);
}

TEST_F(FactoryResetMicrophoneTest, MicrophoneBackAfterSomeTicksCompletesThen)
{
    auto& w = updatedMicrophone(P::sable2);
    backend.unplug(unit);
    tick();
    updater->finished(FirmwareUpdater::Succeeded);
    pump();
    // Well inside the limit, so the wizard must still be waiting and not have failed.
    clock.advance(3000);
    EXPECT_EQ(w.state.get(), Step::FirmwareUpdate);
    // The test keeps its own reference to the model so that it can read what actually arrived at
    // the unit, and not just what the session's record says.
    const auto sable = std::make_shared<hidsim::UsbMicrophoneUnit>(P::sable2);
    backend.plug({ testing_support::unitDesc(P::sable2, serialOf(P::sable2)), sable });
    tick();
    // The tick lets the table and the session find the microphone; one full poll period then makes
    // sure that the wizard looks again after that.
    clock.advance(FactoryResetComponent::microphonePollMs);
    pump();
    EXPECT_EQ(w.state.get(), Step::Complete);
    auto* r = record(P::sable2, BaseSessionInfo::Sable2);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->inputControl[0].inputLevel.get(), 40);
    EXPECT_EQ(sable->setting(4), 40) << "the level reached the unit";
}

// --- threads and lifetime ----------------------------------------------------------

TEST_F(FactoryResetTest, ReportsFromAnotherThreadReachTheWizardOnlyThroughTheMessageLoop)
{
    auto& w = makeWizard();
    // The values are set on a thread that is not the message thread. After join() the reports are
    // certain to have been raised, so a progress still at zero shows that they are waiting in the
    // queue, not that they are late.
    std::thread worker([this] {
        updater->progress.set(0.75);
        updater->message.set("Bootloader");
    });
    worker.join();
    EXPECT_DOUBLE_EQ(w.progress(), 0.0);
    pump();
    EXPECT_DOUBLE_EQ(w.progress(), 0.75);
    EXPECT_EQ(w.statusText(), "Bootloader");
}

TEST_F(FactoryResetTest, ReportsPostedBeforeTheWizardEndsNeverRun)
{
    plug(P::vesperChargeCase);
    auto& w = makeWizard();
    w.state.set(Step::Ready);
    confirmAndStartUpdate(w);
    // These two reports are queued but not delivered when the wizard is destroyed, so the first
    // pump runs them without it. The finish raised afterwards covers the other case, a new report
    // once the wizard's connections are gone.
    updater->finished(FirmwareUpdater::Succeeded);
    updater->progress.set(1.0);
    wizard.reset();
    pump();
    updater->finished(FirmwareUpdater::Succeeded);
    pump();
    SUCCEED() << "nothing ran on the destroyed wizard (ASan watches)";
}

// --- drawing -----------------------------------------------------------------------

TEST_F(FactoryResetTest, PictureBoxIsFilledAndOutlinedExceptInTheProgressSteps)
{
    auto& w = makeWizard();
    struct Case
    {
        // The flag tells whether the box is expected; in the progress steps the same pixels must
        // show the plain background.
        Step step;
        bool box;
    };
    for (const auto c :
         { Case { Step::UnplugAll, true }, Case { Step::ConnectDevice, true }, Case { Step::Error, true },
           Case { Step::FirmwareUpdate, false }, Case { Step::Resetting, false } })
    {
        SCOPED_TRACE(int(c.step));
        w.state.set(c.step);
        const auto image = drawing::snapshot(w);
        const auto box = FactoryResetComponent::pictureBox();
        // A point near the window's corner, outside the box, gives the background colour that the
        // cases without a box are compared with.
        EXPECT_EQ(drawing::hex(image.getPixelAt(5, 5)), "ff1e1e1e");
        // Left edge and top edge at their middles; inside near the corner.
        const auto edge = c.box ? "ff656565" : "ff1e1e1e";
        const auto fill = c.box ? "ff444548" : "ff1e1e1e";
        EXPECT_EQ(drawing::hex(image.getPixelAt(box.getX(), box.getCentreY())), edge);
        // getRight() is one past the last column, so a box from x 10 with width 100 has its right
        // edge at pixel 109, not 110.
        EXPECT_EQ(drawing::hex(image.getPixelAt(box.getRight() - 1, box.getCentreY())), edge);
        EXPECT_EQ(drawing::hex(image.getPixelAt(box.getCentreX(), box.getY())), edge);
        // Three pixels in from the corner is past the outline and still clear of the picture, so
        // the plain fill shows there.
        EXPECT_EQ(drawing::hex(image.getPixelAt(box.getX() + 3, box.getY() + 3)), fill);
        // The pixel just left of the box must be background, which shows that the outline is drawn
        // inside the bounds.
        EXPECT_EQ(drawing::hex(image.getPixelAt(box.getX() - 1, box.getCentreY())), "ff1e1e1e");
    }
}

TEST_F(FactoryResetTest, StepPictureIsDrawnInsideTheBox)
{
    auto& w = makeWizard();
    w.state.set(Step::UnplugAll);
    const auto image = drawing::snapshot(w);
    // Five pixels are trimmed from each side so that the outline is not counted as part of the
    // drawing.
    const auto box = FactoryResetComponent::pictureBox().reduced(5);
    // Counts the pixels that differ from the box's fill; each comparison adds 0 or 1. The limit is
    // low on purpose of the check: it asks whether something was drawn, not what it looks like, so
    // the picture can change without breaking the test.
    int drawn = 0;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            drawn += drawing::hex(image.getPixelAt(x, y)) != "ff444548";
    EXPECT_GT(drawn, 50) << "the unplug drawing";
}

} // namespace
